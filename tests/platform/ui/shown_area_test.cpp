/*
 * Tests that ForEachShown, walking down from the form, and VisibleInForm, climbing up from one
 * control, give every control the same visible rectangle in the form's client area. Each parent
 * offsets its children by its scroll position and clips them to its area, which a ChildArea
 * callback may narrow. A hidden parent leaves itself and its children empty.
 */
#include <map>
#include <ostream>

#include "platform/ui/shown_area.h"
#include "ui_fixture.h"

void PrintTo(const Rect& r, std::ostream* out) { *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}"; }

namespace {

// A form scrolled down, a panel cut by the form's edge, a scrolled box with a border the backend
// keeps for itself, and a hidden panel.
class ShownArea : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(300, 200);
    form->VertScrollBar->Range = 400;
    form->VertScrollBar->Position = 10;
    panel = Add<TPanel>(form, 250, 20, 100, 50);
    inPanel = Add<TLabel>(panel, 40, 5, 30, 10);
    box = Add<TScrollBox>(form, 10, 100, 120, 80);
    box->HorzScrollBar->Range = 500;
    box->HorzScrollBar->Position = 30;
    inBox = Add<TLabel>(box, 20, 0, 50, 10);
    hidden = Add<TPanel>(form, 0, 0, 50, 50);
    hidden->Visible = false;
    inHidden = Add<TLabel>(hidden, 0, 0, 10, 10);
    form->Show();
  }
  std::map<const TControl*, Rect> Walk(const ChildArea& childArea) {
    std::map<const TControl*, Rect> shown;
    // The form's scroll offsets are passed negated as the origin, so scrolling down by 10 moves
    // all content up by 10.
    ForEachShown(*form, -form->ScrollX(), -form->ScrollY(), {0, 0, 300, 200}, childArea,
                 [&](const ShownControl& c) { shown[c.control] = c.visible; });
    return shown;
  }
  TForm* form;
  TPanel *panel, *hidden;
  TScrollBox* box;
  TLabel *inPanel, *inBox, *inHidden;
};

TEST_F(ShownArea, EveryParentCutsAndScrollsItsChildren) {
  const ChildArea border = [this](TWinControl& control, const Rect& bounds) {
    // Only the scroll box narrows its children's area, by 2 pixels on each side; every other
    // control keeps its bounds.
    return &control == box ? bounds.Inset(2) : bounds;
  };
  struct Case {
    const TControl* control;
    Rect withoutBorder, withBorder;
  };
  // Traced for the panel: top 20 minus the form's scroll of 10 gives y 10, and its 100 width from
  // x 250 is cut at 300 to 50. For inBox: 20 minus the box's scroll of 30 puts it at x 0, and its
  // 50 width is cut to 40, or to 38 once the 2-pixel border is taken off.
  const Case cases[] = {
      {panel, {250, 10, 50, 50}, {250, 10, 50, 50}},  // cut at the form's right edge
      {inPanel, {290, 15, 10, 10}, {290, 15, 10, 10}},
      {box, {10, 90, 120, 80}, {10, 90, 120, 80}},
      {inBox, {10, 90, 40, 10}, {12, 92, 38, 8}},  // scrolled 30 to the left, then the border
      {hidden, {}, {}},
      {inHidden, {}, {}},
  };
  for (const auto& [childArea, withBorder] : {std::pair<ChildArea, bool>{nullptr, false}, {border, true}}) {
    const auto walked = Walk(childArea);
    EXPECT_EQ(walked.size(), 6u);
    for (const Case& c : cases) {
      const Rect expected = withBorder ? c.withBorder : c.withoutBorder;
      const Rect up = VisibleInForm(*c.control, *form, {0, 0, 300, 200}, childArea);
      // Any empty result is compared as {}, so hidden controls match whatever coordinates their
      // empty rectangle holds.
      EXPECT_EQ(walked.at(c.control).Empty() ? Rect{} : walked.at(c.control), expected) << c.control->Name;
      EXPECT_EQ(up.Empty() ? Rect{} : up, expected) << c.control->Name << " from the control up";
    }
  }
}

}  // namespace
