#pragma once
// The size of the coupon sheet, the same in both programs and in the print hand-off between them.
constexpr int kCoupons = 20;
constexpr int kColumns = 8;  // A..H
constexpr int kPlaces = 6;   // the numbers of one column
