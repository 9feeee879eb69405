#include "main/giris.h"

namespace {

// A bevel-less panel 2 pixels inside its parent: the rings of the frame.
TPanel* NewRing(TForm5* form, const char* name, TWinControl* parent, int width, int height, TColor color) {
  auto* panel = new TPanel(form);
  panel->Name = name;
  panel->Parent = parent;
  panel->BevelOuter = bvNone;
  panel->SetBounds(2, 2, width, height);
  panel->Color = color;
  return panel;
}

TLabel* NewLine(TForm5* form, const char* name, int left, int top, int width, const char* text) {
  auto* label = new TLabel(form);
  label->Name = name;
  label->Parent = form->Panel3;
  label->AutoSize = false;
  label->SetBounds(left, top, width, 50);
  label->Alignment = taCenter;
  label->Layout = tlCenter;
  label->Font->Name = "Times New Roman";
  label->Font->Height = -37;
  label->Font->Style = fsBold | fsItalic;
  label->Font->Color = clYellow;
  label->Font->Charset = TURKISH_CHARSET;
  label->Caption = text;
  return label;
}

}  // namespace

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form5";
  BorderStyle = bsNone;  // a splash: the backend keeps a borderless form off the task bar
  SetClientSize(512, 232);
  Color = clRed;
  Position = poDesktopCenter;
  Font->Name = "Tahoma";
  Font->Height = -11;

  Panel1 = NewRing(this, "Panel1", this, 508, 228, clWhite);
  Panel2 = NewRing(this, "Panel2", Panel1, 504, 224, clRed);
  Panel3 = NewRing(this, "Panel3", Panel2, 500, 220, clBlack);
  Label1 = NewLine(this, "Label1", 28, 12, 449, "Zuvmar Pro 1.00");
  Label2 = NewLine(this, "Label2", 28, 67, 457, "Sayısal Zezi 6/49 Programı");
}
