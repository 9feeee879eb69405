/*
 * Checks, through a named parameter table, that ColorToRGB turns each TColor into the screen RGB
 * it paints as. It also checks that a control's Color reads back the value written rather than its
 * screen RGB. PrintTo and the name lambda make each case show by its name.
 */
#include "ui_fixture.h"

namespace {

struct ColorCase {
  const char* name;
  TColor color;
  std::uint32_t rgb;
};

// Shown by name in test names and failure messages.
void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.name; }

class Colors : public UiTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(Colors, PaintAsScreenRgb) {
  // On failure the TColor is printed in hex beside the mismatch.
  EXPECT_EQ(ColorToRGB(GetParam().color), GetParam().rgb) << std::hex << GetParam().color;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Colors,
    ::testing::Values(ColorCase{"FreeNumber", 0xF4CEFD, 0xFDCEF4}, ColorCase{"clRed", clRed, 0xFF0000},
                      ColorCase{"clBlue", clBlue, 0x0000FF}, ColorCase{"clMoneyGreen", clMoneyGreen, 0xC0DCC0},
                      ColorCase{"clSkyBlue", clSkyBlue, 0xA6CAF0}, ColorCase{"clCream", clCream, 0xFFFBF0},
                      ColorCase{"clBtnFace", clBtnFace, 0xF0F0F0}, ColorCase{"clWindow", clWindow, 0xFFFFFF},
                      ColorCase{"clWindowText", clWindowText, 0x000000},
                      ColorCase{"clHighlight", clHighlight, 0x0078D7},
                      ColorCase{"clHighlightText", clHighlightText, 0xFFFFFF},
                      ColorCase{"clBtnShadow", clBtnShadow, 0xA0A0A0}, ColorCase{"clGrayText", clGrayText, 0x6D6D6D},
                      ColorCase{"clBtnText", clBtnText, 0x000000},
                      ColorCase{"clBtnHighlight", clBtnHighlight, 0xFFFFFF}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST_F(UiTest, ColoursReadBackExactlyAsWritten) {
  TForm* form = NewForm();
  auto* label = Add<TLabel>(form, 0, 0, 10, 10);
  label->Color = 0xF4CEFD;
  EXPECT_EQ(label->Color, 0xF4CEFD);
  label->Color = clBtnFace;  // a system colour stays itself, not its screen value
  EXPECT_EQ(label->Color, clBtnFace);
  // The stored value is the system colour itself and differs from the RGB it paints as.
  EXPECT_NE(label->Color, static_cast<TColor>(ColorToRGB(clBtnFace)));
}

}  // namespace
