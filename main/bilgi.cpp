/*
 * Builds the about window: a resizable cream window centred on the desktop, holding one bold
 * italic Turkish-charset label with the product line.
 */
#include "main/bilgi.h"

#include "platform/ui/form_building.h"

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form4";
  Caption = "Hakkında";
  BorderStyle = bsSizeable;
  SetClientSize(321, 234);
  Color = clCream;
  Position = poDesktopCenter;
  SetFont(this, "Tahoma", -11, clWindowText, 0);

  Label2 = NewControl<TLabel>(this, this, "Label2", 8, 39, 310, 26);
  // AutoSize off keeps the label at its 310 by 26 bounds, so taCenter and tlCenter centre the text
  // within them.
  Label2->AutoSize = false;
  Label2->Alignment = taCenter;
  Label2->Layout = tlCenter;
  SetFont(Label2, "Tahoma", -19, clBlack, fsBold | fsItalic, TURKISH_CHARSET);
  Label2->Caption = "Zuvmar Pro 1.00";
}
