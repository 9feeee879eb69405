#pragma once
// Everything the main program keeps from one event to the next, with its values at start. The
// names the code uses (CouponColumns, GroupPick, Form1 ...) are references into MainProgram, so
// starting over is assigning a fresh MainProgramState: nothing can be left out of a reset list.
#include <cstdint>

#include "main/coupon_sheet.h"
#include "main/stats_logic.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

// The statistics window's globals (see analiz.h).
struct StatisticsState {
  std::int32_t StatsSavedWidth = 0;
  std::int32_t StatsSavedHeight = 0;
  double DrawCountReal = 0;
  RealByNumber DrawsSinceSeen = [] {
    RealByNumber since{};
    since.fill(1.0);  // the walk only adds to it
    return since;
  }();
  ByNumber NumberFrequency{};
  RealByNumber FrequencyReal{};
  double MeanFrequency = 0;
  double YipScore = 0;
  std::int16_t ListNumber = 0;
  std::int16_t ListCount = 0;
  std::int16_t ListRow = 0;
  std::int16_t GroupPick[kPlaces]{};
  std::int16_t GroupPickCount = 0;
  DrawNumbers GroupDraw{};
  std::int16_t GroupMatches = 0;
  std::int16_t GroupSize = 0;
  std::int16_t GroupHits = 0;
  std::int16_t SelectedMonth = 0;
  ByPlace MonthCount{};
  ByPlace CompanionCount{};
};

struct MainProgramState {
  CouponSheet Sheet;
  StatisticsState Statistics;
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  // The main window's size file (see zuvana.h), the version check and the update window.
  std::int32_t SavedWidth = 0;
  std::int32_t SavedHeight = 0;
  std::int16_t VersionFetchCount = 0;
  std::int16_t RemoteDrawNumber = 0;
  std::int16_t LocalDrawCount = 0;
};

extern MainProgramState MainProgram;
