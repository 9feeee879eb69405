#pragma once
// Where single values lie in a coupon file (coupon k 1..20, column c 0..7), written out here apart
// from the encoder, so that the tests check the layout instead of restating it.
#include <cstddef>

constexpr std::size_t BankoOffset(int k, int j) { return 8 * (k - 1) + 2 * j; }
constexpr std::size_t ExcludedOffset(int k, int n) { return 160 + 98 * (k - 1) + 2 * (n - 1); }
constexpr std::size_t NumberOffset(int k, int c, int i) { return 2120 + 96 * (k - 1) + 12 * c + 2 * i; }
constexpr std::size_t ColumnOnOffset(int k, int c) { return 4040 + 40 * c + 2 * (k - 1); }
constexpr std::size_t RandomOnOffset(int k, int c) { return 4360 + 40 * c + 2 * (k - 1); }
