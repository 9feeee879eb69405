#pragma once
// The page of either printing window is the window as designed, not as the user scrolled it: the
// coupon area lands at CouponLeft, CouponTop and the dot-pitch bar at its place whatever the scroll
// position. A window smaller than its contents still cuts the page at its client size.
#include "platform/ui/forms.h"

// Prints `form` scrolled to its origin, then puts the scroll position back (also after a failed
// print, whose exception goes on).
void PrintUnscrolled(TForm& form);
