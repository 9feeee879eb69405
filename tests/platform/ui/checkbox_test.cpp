/*
 * Tests a checkbox on a shown form. Its OnClick logs Checked as the handler sees it. Setting
 * Checked from code fires OnClick only when the value really changes. User clicks toggle the box
 * and fire once, and a disabled box ignores them.
 */
#include "ui_fixture.h"

namespace {

class CheckBox : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm();
    box = Add<TCheckBox>(form, 2, 20, 65, 17);
    box->OnClick = [&](TObject* sender) {
      EXPECT_EQ(sender, box);
      // The value recorded is the one already set, so OnClick runs after Checked has changed.
      seen.push_back(box->Checked);
    };
    form->Show();
  }
  TForm* form;
  TCheckBox* box;
  std::vector<bool> seen;  // Checked as each OnClick saw it
};

TEST_F(CheckBox, CodeThatChangesCheckedFiresOnClickAtOnce) {
  box->Checked = true;
  EXPECT_EQ(seen, std::vector<bool>{true});
  box->Checked = true;
  EXPECT_EQ(seen.size(), 1u) << "the same value fires nothing";
  box->Checked = false;
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CheckBox, AUserClickTogglesAndFiresOnce) {
  ui.Click(box);
  EXPECT_TRUE(box->Checked);
  ui.Click(box);
  EXPECT_FALSE(box->Checked);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  box->Enabled = false;
  ui.Click(box);
  EXPECT_FALSE(box->Checked);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
