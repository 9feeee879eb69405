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
  // The window's size as last read from or written to "zuvmar4.dll".
  std::int32_t StatsSavedWidth = 0;
  std::int32_t StatsSavedHeight = 0;
  // Start-up statistics, computed once while the window is built (number n in place n).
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
  // Frequency list: the row being written and what goes into it; ListRow is 0 between fills.
  std::int16_t ListNumber = 0;
  DrawTally ListCount = 0;
  std::int16_t ListRow = 0;
  // Group analysis.
  std::int16_t GroupPick[kPlaces]{};  // ascending, 0 = empty place, at the end
  std::int16_t GroupPickCount = 0;
  DrawNumbers GroupDraw{};
  std::int16_t GroupMatches = 0;
  std::int16_t GroupSize = 0;
  DrawTally GroupHits = 0;
  // Monthly counts: the chosen month (0: none yet) and its counts, number n in place n - 1.
  std::int16_t SelectedMonth = 0;
  ByPlace MonthCount{};
  // The counts of the companion chart drawn last, number n in place n - 1.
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
  // The main window's size as last read from or written to "zuvmar1.dll".
  std::int32_t SavedWidth = 0;
  std::int32_t SavedHeight = 0;
  // The version check: requests made so far, and the draw number the last one read (0: failed).
  std::int16_t VersionFetchCount = 0;
  std::int16_t RemoteDrawNumber = 0;
  // Records of the main window's table, counted at the start of each update check.
  DrawTally LocalDrawCount = 0;
};

inline MainProgramState MainProgram;

// The names the windows use.
inline auto& CouponColumns = MainProgram.Sheet.CouponColumns;
inline auto& CouponBanko = MainProgram.Sheet.CouponBanko;
inline auto& CouponExcluded = MainProgram.Sheet.CouponExcluded;
inline auto& CouponColumnOn = MainProgram.Sheet.CouponColumnOn;
inline auto& CouponRandomOn = MainProgram.Sheet.CouponRandomOn;
inline auto& CouponPickCount = MainProgram.Sheet.CouponPickCount;
inline auto& ColumnPicks = MainProgram.Sheet.ColumnPicks;
inline auto& ColumnPickCount = MainProgram.Sheet.ColumnPickCount;
inline auto& ColumnOn = MainProgram.Sheet.ColumnOn;
inline auto& BankoList = MainProgram.Sheet.BankoList;
inline auto& ExcludedList = MainProgram.Sheet.ExcludedList;
inline auto& BankoCount = MainProgram.Sheet.BankoCount;
inline auto& ExcludedCount = MainProgram.Sheet.ExcludedCount;
inline auto& CheckNumbers = MainProgram.Sheet.CheckNumbers;
inline auto& CheckCount = MainProgram.Sheet.CheckCount;
inline auto& CheckCandidate = MainProgram.Sheet.CheckCandidate;
inline auto& CheckHits = MainProgram.Sheet.CheckHits;

inline auto& StatsSavedWidth = MainProgram.Statistics.StatsSavedWidth;
inline auto& StatsSavedHeight = MainProgram.Statistics.StatsSavedHeight;
inline auto& DrawCountReal = MainProgram.Statistics.DrawCountReal;
inline auto& DrawsSinceSeen = MainProgram.Statistics.DrawsSinceSeen;
inline auto& NumberFrequency = MainProgram.Statistics.NumberFrequency;
inline auto& FrequencyReal = MainProgram.Statistics.FrequencyReal;
inline auto& MeanFrequency = MainProgram.Statistics.MeanFrequency;
inline auto& YipScore = MainProgram.Statistics.YipScore;
inline auto& ListNumber = MainProgram.Statistics.ListNumber;
inline auto& ListCount = MainProgram.Statistics.ListCount;
inline auto& ListRow = MainProgram.Statistics.ListRow;
inline auto& GroupPick = MainProgram.Statistics.GroupPick;
inline auto& GroupPickCount = MainProgram.Statistics.GroupPickCount;
inline auto& GroupDraw = MainProgram.Statistics.GroupDraw;
inline auto& GroupMatches = MainProgram.Statistics.GroupMatches;
inline auto& GroupSize = MainProgram.Statistics.GroupSize;
inline auto& GroupHits = MainProgram.Statistics.GroupHits;
inline auto& SelectedMonth = MainProgram.Statistics.SelectedMonth;
inline auto& MonthCount = MainProgram.Statistics.MonthCount;
inline auto& CompanionCount = MainProgram.Statistics.CompanionCount;

inline auto& Form1 = MainProgram.Form1;
inline auto& Form2 = MainProgram.Form2;
inline auto& Form3 = MainProgram.Form3;
inline auto& Form4 = MainProgram.Form4;
inline auto& Form5 = MainProgram.Form5;
inline auto& SavedWidth = MainProgram.SavedWidth;
inline auto& SavedHeight = MainProgram.SavedHeight;
inline auto& VersionFetchCount = MainProgram.VersionFetchCount;
inline auto& RemoteDrawNumber = MainProgram.RemoteDrawNumber;
inline auto& LocalDrawCount = MainProgram.LocalDrawCount;

// Back to the values at program start (tests build the windows again after this).
inline void ResetCouponSheet() { MainProgram.Sheet = CouponSheet{}; }
inline void ResetStatisticsState() { MainProgram.Statistics = StatisticsState{}; }
inline void ResetProgramState() { MainProgram = MainProgramState{}; }
