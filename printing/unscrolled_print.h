#pragma once
// The page of either printing window is the window as designed, not as the user scrolled it: the
// coupon area lands at CouponLeft, CouponTop and the dot-pitch bar at its place whatever the scroll
// position. A window smaller than its contents still cuts the page at its client size.
#include <functional>

#include "platform/ui/forms.h"

// Prints `form` scrolled to its origin. The scroll position comes back as soon as the picture is
// taken, then `pictureTaken` runs (TForm::Print); after a failed print too, whose exception goes on.
void PrintUnscrolled(TForm& form, const std::function<void()>& pictureTaken = {});
