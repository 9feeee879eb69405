/*
 * Draws one named field of the current record like a label. The background is filled with Color
 * unless Transparent is set, then the field text is drawn in the control's font and alignment. The
 * text is read fresh on every paint.
 */
#include "platform/dbctrls/dbctrls.h"

TDBText::TDBText(TComponent* AOwner) : TGraphicControl(AOwner) {
  Width.SetQuietly(65);
  Height.SetQuietly(17);
}

TField* TDBText::Field() const {
  TTable* table = DataSource.OpenTable();
  return table ? table->FindField(DataField) : nullptr;
}

std::string TDBText::Text() const {
  TField* field = Field();
  return field ? field->DisplayText() : std::string();
}

void TDBText::Paint() {
  const TRect client{0, 0, Width, Height};
  if (!Transparent) {
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = Color;
    Canvas->FillRect(client);
  }
  const std::string text = Text();
  if (text.empty()) return;
  Canvas->Font->Assign(*Font);
  Canvas->Brush->Style = bsClear;
  int x = 0;
  if (Alignment != taLeftJustify) {
    const int width = Canvas->TextWidth(text);
    // Example: a 40-pixel text in a 65-pixel control starts at x 25 when right-aligned and at x 12
    // when centred.
    x = Alignment == taRightJustify ? client.Right - width : (client.Width() - width) / 2;
  }
  Canvas->TextRect(client, x, 0, text);
}
