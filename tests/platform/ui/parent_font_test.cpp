/*
 * Tests how a label in a panel on a form follows its parent's font and colour. A new form starts
 * with a Tahoma font of height -11 in the window text colour. Children take the parent's font when
 * parented and follow later changes through each level. Setting any font property or colour of
 * their own stops the following until ParentFont is set again. The fixture form is never shown.
 */
#include "ui_fixture.h"

namespace {

class ParentFont : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm();
    panel = Add<TPanel>(form, 0, 0, 200, 100);
    label = Add<TLabel>(panel, 0, 0, 20, 14);
  }
  TForm* form;
  TPanel* panel;
  TLabel* label;
};

TEST_F(ParentFont, FormsStartWithTahoma11AndChildrenInheritIt) {
  EXPECT_EQ(form->Font->Name, "Tahoma");
  EXPECT_EQ(form->Font->Height, -11);
  EXPECT_EQ(form->Font->Color, clWindowText);
  EXPECT_TRUE(label->Font->SameAs(*form->Font));
}

TEST_F(ParentFont, AChildTakesItsNewParentsFontAndFollowsItsChanges) {
  auto* other = Add<TPanel>(form, 0, 120, 200, 100);
  other->Font->Name = "Arial";
  other->Font->Style = fsBold;
  // Re-parenting takes the new parent's whole font, style included.
  label->Parent = other;
  EXPECT_EQ(label->Font->Name, "Arial");
  EXPECT_EQ(label->Font->Style, static_cast<TFontStyles>(fsBold));

  label->Parent = panel;
  EXPECT_EQ(label->Font->Name, "Tahoma");
  form->Font->Height = -13;  // reaches through the panel, which follows the form too
  EXPECT_EQ(panel->Font->Height, -13);
  EXPECT_EQ(label->Font->Height, -13);
  EXPECT_EQ(other->Font->Height, -11) << "a panel with a font of its own keeps it";
  EXPECT_TRUE(label->ParentFont);
}

TEST_F(ParentFont, SettingAnOwnFontPropertyStopsFollowing) {
  label->Font->Color = clRed;
  EXPECT_EQ(label->Font->Color, clRed);
  EXPECT_FALSE(label->ParentFont);
  panel->Font->Color = clBlue;
  panel->Font->Name = "Arial";
  EXPECT_EQ(label->Font->Color, clRed);
  EXPECT_EQ(label->Font->Name, "Tahoma");

  label->ParentFont = true;  // asking again takes the parent's font at once
  EXPECT_EQ(label->Font->Color, clBlue);
  EXPECT_EQ(label->Font->Name, "Arial");
}

TEST_F(ParentFont, ParentColorFollowsUntilAColourIsSet) {
  panel->Color = 0xF4CEFD;
  EXPECT_EQ(label->Color, 0xF4CEFD);
  label->Color = clWhite;
  EXPECT_FALSE(label->ParentColor);
  panel->Color = clRed;
  EXPECT_EQ(label->Color, clWhite);
  // A label parented after the panel's colour change takes the current colour at once.
  auto* late = new TLabel(form);
  late->Parent = panel;
  EXPECT_EQ(late->Color, clRed);
}

}  // namespace
