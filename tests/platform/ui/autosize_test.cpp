/*
 * Checks that a TLabel resizes itself from its caption and font. Measure reproduces the headless
 * backend's text metrics. Each test starts from a label at 20,10 sized 65x17 on a fresh form.
 */
#include <cmath>

#include "ui_fixture.h"

namespace {

class AutoSize : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm();
    label = new TLabel(form);
    label->Parent = form;
    label->SetBounds(20, 10, 65, 17);
  }
  // The headless backend's metrics for Font.Height -h.
  static TextSize Measure(int characters, int pixels) {
    // For example, 7 characters at 11 px gives a width of round(46.2) = 46 and a height of 13.
    return {static_cast<int>(std::lround(0.6 * pixels * characters)), pixels + 2};
  }
  TForm* form;
  TLabel* label;
};

TEST_F(AutoSize, CaptionAndFontChangesResizeTheLabel) {
  // The width is counted per character, not per UTF-8 byte, at the default 11 px.
  label->Caption = "Çekiliş";  // 7 characters, 9 bytes
  EXPECT_EQ(label->Width, Measure(7, 11).width);
  EXPECT_EQ(label->Height, Measure(7, 11).height);
  label->Font->Height = -19;
  EXPECT_EQ(label->Width, Measure(7, 19).width);
  EXPECT_EQ(label->Height, 21);
  // Measures as 1 character at 19 px: round(11.4) = 11.
  label->Caption = "";  // measures as one blank
  EXPECT_EQ(label->Width, Measure(1, 19).width);
}

TEST_F(AutoSize, FixedSizeLabelsKeepTheirBounds) {
  // With AutoSize off, the bounds stay 66x17 through caption and font changes.
  label->AutoSize = false;
  label->Width = 66;
  label->Caption = "Banko";
  label->Font->Height = -11;
  EXPECT_EQ(label->Width, 66);
  EXPECT_EQ(label->Height, 17);
}

TEST_F(AutoSize, RightJustifiedLabelsKeepTheirRightEdge) {
  label->Alignment = taRightJustify;
  const int right = label->Left + label->Width;
  label->Caption = "12345";
  EXPECT_EQ(label->Left + label->Width, right);
  // The right edge stays at 85 while the width becomes 33, so Left moves to 52.
  EXPECT_EQ(label->Width, Measure(5, 11).width);
}

}  // namespace
