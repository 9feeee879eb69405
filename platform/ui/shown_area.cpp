#include "platform/ui/shown_area.h"

#include "platform/ui/forms.h"

namespace {

Rect AreaForChildren(TWinControl& control, const Rect& bounds, const ChildArea& childArea) {
  return childArea ? childArea(control, bounds) : bounds;
}

}  // namespace

void ForEachShown(TWinControl& parent, int originX, int originY, const Rect& area, const ChildArea& childArea,
                  const std::function<void(const ShownControl&)>& visit) {
  for (TControl* child : parent.ChildList()) {
    const Rect bounds{originX + child->Left, originY + child->Top, child->Width, child->Height};
    const Rect visible = child->Visible ? bounds.Intersect(area) : Rect{};
    visit({child, bounds, visible});
    // Children are walked even when hidden, so that a backend hears where they no longer show.
    if (!child->IsWindowed()) continue;
    auto& control = static_cast<TWinControl&>(*child);
    ForEachShown(control, bounds.x - control.ScrollX(), bounds.y - control.ScrollY(),
                 AreaForChildren(control, bounds, childArea).Intersect(visible), childArea, visit);
  }
}

// From the control up: in each parent's scrolled contents, cut to what that parent lets show.
Rect VisibleInForm(const TControl& control, const TForm& form, const Rect& area, const ChildArea& childArea) {
  if (!control.Visible) return {};
  Rect r{control.Left, control.Top, control.Width, control.Height};
  for (TWinControl* parent = control.Parent; parent; parent = parent->Parent) {
    if (!parent->Visible) return {};
    r.x -= parent->ScrollX();
    r.y -= parent->ScrollY();
    if (parent == &form) return r.Intersect(area);
    r = r.Intersect(AreaForChildren(*parent, {0, 0, parent->Width, parent->Height}, childArea));
    r.x += parent->Left;
    r.y += parent->Top;
  }
  return {};
}
