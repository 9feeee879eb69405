/*
 * Defines the single MainProgramState and binds the windows' names to its members, so a handler
 * that writes CouponColumns or Form1 writes into MainProgram. Each reference is bound once to a
 * member of that one object. The reset functions assign a fresh value into the same object rather
 * than replacing it, so every reference keeps pointing at live storage and sees the start values
 * afterwards.
 */
#include "main/program_state.h"

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/startup.h"
#include "main/zuvana.h"

MainProgramState MainProgram;

// The names the windows use.
decltype(CouponSheet::CouponColumns)& CouponColumns = MainProgram.Sheet.CouponColumns;
decltype(CouponSheet::CouponBanko)& CouponBanko = MainProgram.Sheet.CouponBanko;
decltype(CouponSheet::CouponExcluded)& CouponExcluded = MainProgram.Sheet.CouponExcluded;
decltype(CouponSheet::CouponColumnOn)& CouponColumnOn = MainProgram.Sheet.CouponColumnOn;
decltype(CouponSheet::CouponRandomOn)& CouponRandomOn = MainProgram.Sheet.CouponRandomOn;
decltype(CouponSheet::CouponPickCount)& CouponPickCount = MainProgram.Sheet.CouponPickCount;
decltype(CouponSheet::ColumnPicks)& ColumnPicks = MainProgram.Sheet.ColumnPicks;
decltype(CouponSheet::ColumnPickCount)& ColumnPickCount = MainProgram.Sheet.ColumnPickCount;
decltype(CouponSheet::ColumnOn)& ColumnOn = MainProgram.Sheet.ColumnOn;
decltype(CouponSheet::BankoList)& BankoList = MainProgram.Sheet.BankoList;
decltype(CouponSheet::ExcludedList)& ExcludedList = MainProgram.Sheet.ExcludedList;
decltype(CouponSheet::BankoCount)& BankoCount = MainProgram.Sheet.BankoCount;
decltype(CouponSheet::ExcludedCount)& ExcludedCount = MainProgram.Sheet.ExcludedCount;
decltype(CouponSheet::CheckNumbers)& CheckNumbers = MainProgram.Sheet.CheckNumbers;
decltype(CouponSheet::CheckCount)& CheckCount = MainProgram.Sheet.CheckCount;
decltype(CouponSheet::CheckCandidate)& CheckCandidate = MainProgram.Sheet.CheckCandidate;
decltype(CouponSheet::CheckHits)& CheckHits = MainProgram.Sheet.CheckHits;

// These names point into MainProgram.Statistics, so they follow every reset of it, including
// DrawsSinceSeen going back to 1.0 for each number.
decltype(StatisticsState::StatsSavedWidth)& StatsSavedWidth = MainProgram.Statistics.StatsSavedWidth;
decltype(StatisticsState::StatsSavedHeight)& StatsSavedHeight = MainProgram.Statistics.StatsSavedHeight;
decltype(StatisticsState::DrawCountReal)& DrawCountReal = MainProgram.Statistics.DrawCountReal;
decltype(StatisticsState::DrawsSinceSeen)& DrawsSinceSeen = MainProgram.Statistics.DrawsSinceSeen;
decltype(StatisticsState::NumberFrequency)& NumberFrequency = MainProgram.Statistics.NumberFrequency;
decltype(StatisticsState::FrequencyReal)& FrequencyReal = MainProgram.Statistics.FrequencyReal;
decltype(StatisticsState::MeanFrequency)& MeanFrequency = MainProgram.Statistics.MeanFrequency;
decltype(StatisticsState::YipScore)& YipScore = MainProgram.Statistics.YipScore;
decltype(StatisticsState::ListNumber)& ListNumber = MainProgram.Statistics.ListNumber;
decltype(StatisticsState::ListCount)& ListCount = MainProgram.Statistics.ListCount;
decltype(StatisticsState::ListRow)& ListRow = MainProgram.Statistics.ListRow;
decltype(StatisticsState::GroupPick)& GroupPick = MainProgram.Statistics.GroupPick;
decltype(StatisticsState::GroupPickCount)& GroupPickCount = MainProgram.Statistics.GroupPickCount;
decltype(StatisticsState::GroupDraw)& GroupDraw = MainProgram.Statistics.GroupDraw;
decltype(StatisticsState::GroupMatches)& GroupMatches = MainProgram.Statistics.GroupMatches;
decltype(StatisticsState::GroupSize)& GroupSize = MainProgram.Statistics.GroupSize;
decltype(StatisticsState::GroupHits)& GroupHits = MainProgram.Statistics.GroupHits;
decltype(StatisticsState::SelectedMonth)& SelectedMonth = MainProgram.Statistics.SelectedMonth;
decltype(StatisticsState::MonthCount)& MonthCount = MainProgram.Statistics.MonthCount;
decltype(StatisticsState::CompanionCount)& CompanionCount = MainProgram.Statistics.CompanionCount;

// These are references to pointers: assigning Form1 stores the pointer in MainProgram.
// ResetProgramState sets all five back to nullptr, which does not destroy the windows they pointed
// to.
TForm1*& Form1 = MainProgram.Form1;
TForm2*& Form2 = MainProgram.Form2;
TForm3*& Form3 = MainProgram.Form3;
TForm4*& Form4 = MainProgram.Form4;
TForm5*& Form5 = MainProgram.Form5;
// The saved sizes and the version-check values are top-level fields, so only ResetProgramState
// clears them; the two narrower resets leave them as they are.
decltype(MainProgramState::SavedWidth)& SavedWidth = MainProgram.SavedWidth;
decltype(MainProgramState::SavedHeight)& SavedHeight = MainProgram.SavedHeight;
decltype(MainProgramState::VersionFetchCount)& VersionFetchCount = MainProgram.VersionFetchCount;
decltype(MainProgramState::RemoteDrawNumber)& RemoteDrawNumber = MainProgram.RemoteDrawNumber;
decltype(MainProgramState::LocalDrawCount)& LocalDrawCount = MainProgram.LocalDrawCount;

// Replaces only the coupon sheet; the statistics, window pointers and saved sizes keep their
// values.
void ResetCouponSheet() { MainProgram.Sheet = CouponSheet{}; }
// Replaces only the statistics: DrawsSinceSeen is filled with 1.0 again by its initializer, and
// the other counts return to zero.
void ResetStatisticsState() { MainProgram.Statistics = StatisticsState{}; }
// Replaces everything, sheet and statistics included, in one assignment.
void ResetProgramState() { MainProgram = MainProgramState{}; }
