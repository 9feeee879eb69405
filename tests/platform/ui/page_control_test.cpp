/*
 * Tests a multi-line page control with four sheets on a shown form, each sheet holding a button at
 * the same place. The fixture records every OnChange, checking its sender, and every button click
 * by page index. Visibility reports which sheets are visible, so tests can compare what user
 * clicks and code changes did. The tests cover which page is active and visible, tab clicks, how
 * tab rows and sheet bounds follow MultiLine and Width, and reordering, removing and re-parenting
 * sheets.
 */
#include "ui_fixture.h"

namespace {

// Four calibration pages, each with a button on it.
class PageControl : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(400, 460);
    pages = Add<TPageControl>(form, 4, 25, 346, 418);
    pages->MultiLine = true;
    pages->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, pages);
      changes.push_back(pages->ActivePageIndex);
    };
    // The captions are long enough that at width 346 the fourth tab needs a second row, as the
    // layout test expects.
    const char* captions[] = {"Monitör Nokta Aralığı", "Kupon Ayarı", "Kolon Ayarı", "Satır ve Sütun Ayarı"};
    for (int i = 0; i < 4; ++i) {
      sheets[i] = new TTabSheet(form);
      sheets[i]->PageControl = pages;
      sheets[i]->Caption = captions[i];
      buttons[i] = Add<TButton>(sheets[i], 10, 10, 75, 25);
      buttons[i]->OnClick = [this, i](TObject*) { buttonClicks.push_back(i); };
    }
    form->Show();
  }
  std::vector<bool> Visibility() const {
    std::vector<bool> result;
    for (TTabSheet* sheet : sheets) result.push_back(sheet->Visible);
    return result;
  }

  TForm* form;
  TPageControl* pages;
  TTabSheet* sheets[4];
  TButton* buttons[4];
  std::vector<int> changes, buttonClicks;
};

TEST_F(PageControl, TheFirstPageIsActiveAndOnlyTheActivePageIsThere) {
  EXPECT_EQ(pages->PageCount(), 4);
  EXPECT_EQ(pages->ActivePage, sheets[0]);
  EXPECT_EQ(Visibility(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(sheets[2]->PageIndex, 2);
  EXPECT_TRUE(buttons[0]->Showing());
  EXPECT_FALSE(buttons[1]->Showing());
  // The buttons all lie at the same place: a click finds the active page's one.
  ui.Click(buttons[0]);
  pages->ActivePageIndex = 1;
  // The point is in form coordinates: the page control's offset (4, 25) plus the sheet's own
  // offset plus 20, which lands inside the button at 10,10 of the sheet.
  ui.ClickAt(form, 4 + sheets[0]->Left + 20, 25 + sheets[0]->Top + 20);
  EXPECT_EQ(buttonClicks, (std::vector<int>{0, 1}));
  EXPECT_TRUE(changes.empty()) << "code switching pages runs no OnChange";
}

TEST_F(PageControl, ClickingATabSwitchesPagesAndTheActiveTabDoesNothing) {
  ui.ClickTab(pages, 2);
  EXPECT_EQ(pages->ActivePage, sheets[2]);
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, true, false}));
  ui.ClickTab(pages, 2);
  ui.ClickTab(pages, 3);
  EXPECT_EQ(changes, (std::vector<int>{2, 3}));
}

TEST_F(PageControl, PagesFillTheControlBelowTheirTabsAndFollowItsSize) {
  auto tabsBottom = [&] {
    int bottom = 0;
    for (const TRect& tab : pages->TabRects()) bottom = std::max(bottom, tab.Bottom);
    return bottom;
  };
  const std::vector<TRect> tabs = pages->TabRects();
  ASSERT_EQ(tabs.size(), 4u);
  EXPECT_EQ(tabs[1].Left, tabs[0].Right) << "side by side while they fit";
  EXPECT_GT(tabs[3].Top, tabs[0].Top) << "the last one needs a second row";
  auto bounds = [](TControl* c) { return std::vector<int>{c->Left, c->Top, c->Width, c->Height}; };
  // Every sheet has the same bounds, whether or not it is active.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(bounds(sheets[i]), bounds(sheets[0]));
  EXPECT_GE(sheets[0]->Top, tabsBottom());
  EXPECT_EQ(sheets[0]->Left, TPageControl::kBorder);
  EXPECT_EQ(sheets[0]->Left + sheets[0]->Width, pages->Width - TPageControl::kBorder);
  EXPECT_EQ(sheets[0]->Top + sheets[0]->Height, pages->Height - TPageControl::kBorder);

  // One row when rows are not allowed: the pages grow upwards.
  const int twoRowsTop = sheets[0]->Top;
  pages->MultiLine = false;
  EXPECT_EQ(pages->TabRect(3).Top, pages->TabRect(0).Top);
  EXPECT_LT(sheets[0]->Top, twoRowsTop);
  // Narrower: more rows, and every tab still takes its click.
  pages->MultiLine = true;
  // At width 150 the tabs need more rows than two, pushing the sheets lower, and the sheets shrink
  // to the new width less both borders.
  pages->Width = 150;
  EXPECT_GT(sheets[3]->Top, twoRowsTop);
  EXPECT_EQ(sheets[3]->Width, 150 - 2 * TPageControl::kBorder);
  // Clicking from the last tab down checks that each tab's click still reaches it on the wrapped
  // rows.
  for (int i = 3; i >= 0; --i) {
    ui.ClickTab(pages, i);
    EXPECT_EQ(pages->ActivePageIndex, i);
  }
}

TEST_F(PageControl, PagesCanBeReorderedRemovedAndMoved) {
  // Moving the last sheet to index 0 shifts the others up one, giving the order sheets 3, 0, 1, 2.
  sheets[3]->PageIndex = 0;
  EXPECT_EQ(pages->Pages(0), sheets[3]);
  EXPECT_EQ(sheets[0]->PageIndex, 1);

  // The active page goes: the one taking its place in the row becomes active.
  pages->ActivePage = sheets[1];
  // sheets[1] sits at index 2, so after its deletion sheets[2] moves into index 2 and becomes the
  // active page.
  delete sheets[1];
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage, sheets[2]);
  EXPECT_TRUE(sheets[2]->Visible);

  sheets[2]->Parent = form;  // leaves the page control
  EXPECT_EQ(sheets[2]->PageIndex, -1);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_NE(pages->ActivePage, nullptr);
  // The form's controls are now the page control and sheets[2], so deleting the page control
  // leaves one.
  delete pages;  // its remaining pages go with it
  EXPECT_EQ(form->ControlCount(), 1);
}

}  // namespace
