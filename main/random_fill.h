#pragma once
// The draw of one random-fill column, apart from the window: repeated sampling into the empty
// places of a six-place buffer, away from the numbers already there and from the excluded ones.
#include <cstdint>
#include <functional>

#include "main/coupon_sheet.h"

// The C library's generator, the one the fill has always used: one seed per fill from the time
// in whole seconds, so two fills within one second draw the same numbers.
void SeedRandom(std::int64_t seconds);
// The generator's next output modulo n; 0 for n = 0.
int RandomBelow(int n);

// True when every empty place of `d` can still get its own number: there are at least as many
// numbers of 1..49 outside `d` and `excluded` as there are places holding 0.
bool CanDrawColumn(const std::int16_t (&d)[kPlaces], const std::int16_t (&excluded)[kNumbers]);

// Fills the places of `d` that hold 0, in place order. Each try takes randomBelow(49) + 1 and is
// thrown away while it equals another place of `d` or any place of `excluded`; every try uses
// one output. Only for a buffer that CanDrawColumn accepts, else it would never end.
void DrawColumn(std::int16_t (&d)[kPlaces], const std::int16_t (&excluded)[kNumbers],
                const std::function<int(int)>& randomBelow = RandomBelow);
