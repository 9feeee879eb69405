#include "main/bilgi.h"

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form4";
  Caption = "Hakkında";
  BorderStyle = bsSizeable;
  SetClientSize(321, 234);
  Color = clCream;
  Position = poDesktopCenter;
  Font->Name = "Tahoma";
  Font->Height = -11;

  Label2 = new TLabel(this);
  Label2->Name = "Label2";
  Label2->Parent = this;
  Label2->AutoSize = false;
  Label2->SetBounds(8, 39, 310, 26);
  Label2->Alignment = taCenter;
  Label2->Layout = tlCenter;
  Label2->Font->Name = "Tahoma";
  Label2->Font->Height = -19;
  Label2->Font->Style = fsBold | fsItalic;
  Label2->Font->Color = clBlack;
  Label2->Font->Charset = TURKISH_CHARSET;
  Label2->Caption = "Zuvmar Pro 1.00";
}
