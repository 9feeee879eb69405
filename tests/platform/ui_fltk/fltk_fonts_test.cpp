#include "fltk_fixture.h"

namespace {

// Bold text drawn on a real window must carry more ink than the same text in the regular
// weight, at every size the windows use.
class FltkFontTest : public FltkTest, public ::testing::WithParamInterface<int> {
 protected:
  TLabel* AddLabel(TForm* form, int top, TFontStyles style) {
    auto* label = Add<TLabel>(form, 10, top, 300, 40);
    label->AutoSize = false;
    label->Caption = "123456 Zuvmar";
    label->Font->Name = "Tahoma";
    label->Font->Height = GetParam();
    label->Font->Color = clRed;
    label->Font->Style = style;
    return label;
  }
  // Pixels of the label's box that are not the white background.
  int Ink(TForm* form, TLabel* label) {
    XImage* image = XGetImage(x, WindowOf(form), label->Left, label->Top, label->Width, label->Height, AllPlanes,
                              ZPixmap);
    if (!image) return -1;
    int ink = 0;
    for (int py = 0; py < label->Height; ++py)
      for (int px = 0; px < label->Width; ++px) ink += (XGetPixel(image, px, py) & 0xFFFFFF) != 0xFFFFFF;
    XDestroyImage(image);
    return ink;
  }
};

TEST_P(FltkFontTest, BoldStrokesAreHeavierThanRegularOnes) {
  TForm* form = NewForm(320, 180);
  form->Color = clWhite;
  TLabel* regular = AddLabel(form, 0, 0);
  TLabel* bold = AddLabel(form, 45, fsBold);
  TLabel* boldItalic = AddLabel(form, 90, fsBold | fsItalic);
  TLabel* italic = AddLabel(form, 135, fsItalic);
  ShowAndWait(form);
  ASSERT_TRUE(Eventually([&] {
    for (TLabel* label : {regular, bold, boldItalic, italic}) {
      int ink = Ink(form, label);
      if (ink <= 0 || ink > label->Width * label->Height / 4) return false;  // not painted yet
    }
    return true;
  }));
  int regularInk = Ink(form, regular);
  EXPECT_GT(Ink(form, bold), regularInk * 5 / 4) << "regular " << regularInk;
  EXPECT_GT(Ink(form, boldItalic), Ink(form, italic) * 5 / 4) << "italic " << Ink(form, italic);
}

// -11 and -12 have the face's own bold bitmaps; -13 up to -16 have regular-weight bitmaps in
// the bold file; -17 is the statistics window's numbers.
INSTANTIATE_TEST_SUITE_P(Heights, FltkFontTest, ::testing::Values(-11, -13, -16, -17, -24));

}  // namespace
