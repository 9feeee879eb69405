// "Aç" on a full coupon file (read, check, twenty selections, one redraw with the identical-column
// pass, hit cells cleared) and "Rasgele" over eight columns, each as one click through the
// headless backend's routing and repaint, as a user's would.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "main/coupon_file.h"
#include "main/zuvana.h"
#include "tests/support/program_windows.h"

namespace {

struct Window : ProgramWindows {
  std::string home = install.Path();
};

// Every column complete; each coupon with two banko numbers in its switched-on columns and
// three exclusions. `identical` gives all 160 columns the same six numbers and no banko
// numbers: the worst case of the identical-column pass.
CouponFileData FullSheet(bool identical) {
  std::mt19937 random(11);
  CouponFileData d{};
  for (int k = 0; k < kCoupons; ++k) {
    const int b1 = 1 + k, b2 = 25 + k % 10;
    if (!identical) {
      d.banko[k][0] = static_cast<std::int16_t>(b1);
      d.banko[k][1] = static_cast<std::int16_t>(b2);
    }
    for (int n : {46, 47, 48}) d.excluded[k][n - 1] = static_cast<std::int16_t>(n);
    for (int c = 0; c < kColumns; ++c) {
      d.columnOn[k][c] = c != 7;
      d.randomOn[k][c] = 1;
      std::array<std::int16_t, 45> pool;  // 1..45: no exclusions among them
      for (int n = 0; n < 45; ++n) pool[n] = static_cast<std::int16_t>(n + 1);
      std::shuffle(pool.begin(), pool.end(), random);
      std::array<std::int16_t, 6> six{};
      if (identical) {
        six = {3, 9, 17, 25, 33, 41};
      } else {
        int i = 0;
        if (d.columnOn[k][c]) {
          six[i++] = static_cast<std::int16_t>(b1);
          six[i++] = static_cast<std::int16_t>(b2);
        }
        for (std::int16_t n : pool)
          if (i < 6 && n != b1 && n != b2) six[i++] = n;
      }
      std::sort(six.begin(), six.end());
      std::copy(six.begin(), six.end(), d.numbers[k][c]);
    }
  }
  return d;
}

void OpenFile(benchmark::State& state, bool identical) {
  Window window;
  const std::string path = window.home + "/sheet.zuv";
  std::ofstream(path, std::ios::binary) << EncodeCouponFile(FullSheet(identical));
  for (auto _ : state) {
    window.ui->QueueFileName(path);
    window.ui->Click(Form1->Button[1]);
  }
  if (!window.ui->Messages().empty()) state.SkipWithError("the file was refused");
  if (CouponPickCount[19][7] != 6) state.SkipWithError("the columns did not come out complete");
}

void OpenCouponFile(benchmark::State& state) { OpenFile(state, false); }
void OpenCouponFileAllIdentical(benchmark::State& state) { OpenFile(state, true); }

void Fill(benchmark::State& state, int excluded) {
  Window window;
  CouponBanko[0][0] = 7;
  CouponBanko[0][1] = 12;
  for (int n = 49; n > 49 - excluded; --n) CouponExcluded[0][n - 1] = static_cast<std::int16_t>(n);
  for (int c = 0; c < kColumns; ++c) {
    CouponColumns[0][c][0] = 7;
    CouponColumns[0][c][1] = 12;
  }
  Form1->SelectCoupon(1);  // shows what was just stored
  for (auto _ : state) window.ui->Click(Form1->Button[3]);
}

// All eight boxes checked at start; banko 7 and 12 in every column.
void RandomFillEightColumns(benchmark::State& state) { Fill(state, 3); }
// 41 exclusions: six numbers left for four places, so most tries are thrown away.
void RandomFillEightColumnsFewNumbersLeft(benchmark::State& state) { Fill(state, 41); }

BENCHMARK(OpenCouponFile)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCouponFileAllIdentical)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomFillEightColumns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RandomFillEightColumnsFewNumbersLeft)->Unit(benchmark::kMicrosecond);

}  // namespace
