#include "ui_fixture.h"

namespace {

// A coupon choice: three radio buttons in one box, one more in another.
class RadioButtons : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm();
    box = Add<TScrollBox>(form, 0, 0, 120, 100);
    for (int i = 0; i < 3; ++i) {
      radios[i] = Add<TRadioButton>(box, 2, 4 + 18 * i, 100, 17);
      radios[i]->OnClick = [this, i](TObject* sender) {
        EXPECT_EQ(sender, radios[i]);
        clicks.push_back(i);
        // The others are already off when the handler runs.
        for (int j = 0; j < 3; ++j)
          if (j != i) {
            EXPECT_FALSE(radios[j]->Checked);
          }
      };
    }
    radios[0]->Checked = true;
    clicks.clear();
    elsewhere = Add<TRadioButton>(form, 150, 4, 100, 17);
    elsewhere->Checked = true;
    form->Show();
  }
  std::vector<bool> States() const { return {radios[0]->Checked, radios[1]->Checked, radios[2]->Checked}; }

  TForm* form;
  TScrollBox* box;
  TRadioButton* radios[3];
  TRadioButton* elsewhere;
  std::vector<int> clicks;  // which OnClick ran, in order
};

TEST_F(RadioButtons, SelectingFromCodeClearsTheOthersOfTheParentAndFiresOnce) {
  radios[2]->Checked = true;
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_TRUE(elsewhere->Checked) << "another parent is another group";

  radios[2]->Checked = true;  // the value it has
  radios[2]->Checked = false;  // turning off fires nothing either
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
}

TEST_F(RadioButtons, AUserClickSelectsAndAClickOnTheSelectedOneDoesNothing) {
  ui.Click(radios[1]);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  ui.Click(radios[1]);
  ui.DblClickAt(form, 10, 4 + 18 + 8);
  EXPECT_EQ(clicks, std::vector<int>{1});

  radios[2]->Enabled = false;
  ui.Click(radios[2]);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(clicks, std::vector<int>{1});
}

}  // namespace
