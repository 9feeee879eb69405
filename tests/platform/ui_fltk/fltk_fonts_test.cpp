#include "fltk_fixture.h"

namespace {

// Bold text drawn on a real window must carry more ink than the same text in the regular
// weight, at every size the windows use.
class FltkFontTest : public FltkTest, public ::testing::WithParamInterface<int> {
 protected:
  TLabel* AddLabel(TForm* form, int top, TFontStyles style, const std::string& caption = "123456 Zuvmar",
                   int left = 10, int width = 300) {
    auto* label = Add<TLabel>(form, left, top, width, 40);
    label->AutoSize = false;
    label->Caption = caption;
    label->Font->Name = "Tahoma";
    label->Font->Height = GetParam();
    label->Font->Color = clRed;
    label->Font->Style = style;
    return label;
  }
  // How much of the label's box the red text covers, in pixels: a pixel the text covers half, as
  // smoothed edges are, counts half.
  int Ink(TForm* form, TLabel* label) {
    XImage* image = XGetImage(x, WindowOf(form), label->Left, label->Top, label->Width, label->Height, AllPlanes,
                              ZPixmap);
    if (!image) return -1;
    int coverage = 0;  // in 255ths of a pixel
    for (int py = 0; py < label->Height; ++py)
      for (int px = 0; px < label->Width; ++px) {
        const auto green = static_cast<int>((XGetPixel(image, px, py) >> 8) & 0xFF);  // red text on white
        coverage += 255 - green;
      }
    XDestroyImage(image);
    return (coverage + 127) / 255;
  }
  // Every label painted, none of them blank or smeared.
  bool Painted(TForm* form, const std::vector<TLabel*>& labels) {
    return Eventually([&] {
      for (TLabel* label : labels) {
        int ink = Ink(form, label);
        if (ink <= 0 || ink > label->Width * label->Height / 4) return false;
      }
      return true;
    });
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
  ASSERT_TRUE(Painted(form, {regular, bold, boldItalic, italic}));
  int regularInk = Ink(form, regular);
  EXPECT_GT(Ink(form, bold), regularInk * 5 / 4) << "regular " << regularInk;
  EXPECT_GT(Ink(form, boldItalic), Ink(form, italic) * 5 / 4) << "italic " << Ink(form, italic);
}

// Each letter of the Turkish alphabet beyond the Latin one is bold in bold text, as its neighbours
// are: a face whose bold set lacks them (or has thin ones) shows them in the regular weight.
TEST_P(FltkFontTest, TurkishLettersAreBoldInBoldText) {
  const std::vector<std::string> letters = {"ç", "ğ", "ı", "ö", "ş", "ü", "Ç", "Ğ", "İ", "Ö", "Ş", "Ü"};
  TForm* form = NewForm(70 * static_cast<int>(letters.size()) + 20, 90);
  form->Color = clWhite;
  std::vector<TLabel*> regular, bold;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const std::string word = letters[i] + letters[i] + letters[i];
    regular.push_back(AddLabel(form, 0, 0, word, 10 + 70 * static_cast<int>(i), 65));
    bold.push_back(AddLabel(form, 45, fsBold, word, 10 + 70 * static_cast<int>(i), 65));
  }
  ShowAndWait(form);
  std::vector<TLabel*> all = regular;
  all.insert(all.end(), bold.begin(), bold.end());
  ASSERT_TRUE(Painted(form, all));
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const int regularInk = Ink(form, regular[i]);
    EXPECT_GT(Ink(form, bold[i]), regularInk * 5 / 4) << letters[i] << " regular " << regularInk;
  }
}

// -9 (the main window's buttons), -11 and -12 have bold bitmaps in the bold file, thin or missing
// for some Turkish letters; -13 up to -16 have regular-weight bitmaps in it; -17 is the statistics
// window's numbers.
INSTANTIATE_TEST_SUITE_P(Heights, FltkFontTest, ::testing::Values(-9, -11, -12, -13, -16, -17, -24));

}  // namespace
