/*
 * Builds the borderless splash window: three panels, each 2 pixels inside its parent and 4 pixels
 * smaller than it, with two centred lines on the innermost. On the 512x232 red form, Panel1
 * (508x228 at 2,2) leaves a 2-pixel red edge on every side. Panel2 and Panel3 then give the white
 * and red rings and the black field.
 */
#include "main/giris.h"

#include "platform/ui/form_building.h"

namespace {

// A bevel-less panel 2 pixels inside its parent: the rings of the frame.
TPanel* NewRing(TForm5* form, const char* name, TWinControl* parent, int width, int height, TColor color) {
  auto* panel = NewControl<TPanel>(form, parent, name, 2, 2, width, height);
  panel->BevelOuter = bvNone;
  panel->Color = color;
  return panel;
}

TLabel* NewLine(TForm5* form, const char* name, int left, int top, int width, const char* text) {
  // The labels sit on the black Panel3, 50 pixels high. AutoSize is off, so the text is centred
  // across the fixed width.
  auto* label = NewControl<TLabel>(form, form->Panel3, name, left, top, width, 50);
  label->AutoSize = false;
  label->Alignment = taCenter;
  label->Layout = tlCenter;
  SetFont(label, "Times New Roman", -37, clYellow, fsBold | fsItalic, TURKISH_CHARSET);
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
  SetFont(this, "Tahoma", -11, clWindowText, 0);

  Panel1 = NewRing(this, "Panel1", this, 508, 228, clWhite);
  Panel2 = NewRing(this, "Panel2", Panel1, 504, 224, clRed);
  Panel3 = NewRing(this, "Panel3", Panel2, 500, 220, clBlack);
  Label1 = NewLine(this, "Label1", 28, 12, 449, "Zuvmar Pro 1.00");
  Label2 = NewLine(this, "Label2", 28, 67, 457, "Sayısal Zezi 6/49 Programı");
}
