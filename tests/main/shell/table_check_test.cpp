// What a staged set of table files must be to replace the live table, and how much room a file
// of the set may take while it arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "main/table_check.h"
#include "main/table_update.h"
#include "main/update_failure.h"
#include "platform/db/dates.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDraws = 60;

// Row i of a sane set: one draw a week from 2000 on, numbers 1 to 49.
fixture::Row SaneRow(int i) {
  const dates::CivilDate date = dates::CivilFromDays(dates::DaysFromCivil(2000, 1, 1) + 7 * i);
  return fixture::DrawRow(date.year, date.month, date.day, std::to_string(i + 1),
                          {1 + i % 44, 2 + i % 44, 3 + i % 44, 4 + i % 44, 5 + i % 44, 49});
}

struct SetCase {
  const char* name;
  std::function<void(std::vector<fixture::Row>&)> change;
  int minimumDraws;
  const char* fault;  // part of the message; "" for a set that is taken
  friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class StagedSet : public ::testing::TestWithParam<SetCase> {
 protected:
  void WriteSet(const std::function<void(std::vector<fixture::Row>&)>& change, int codePage = 1254) {
    std::vector<fixture::Row> rows;
    for (int i = 0; i < kDraws; ++i) rows.push_back(SaneRow(i));
    if (change) change(rows);
    fixture::WriteTable(dir.Path("sayisal.DB"), fixture::DrawFields(), rows,
                        {.keyFields = 1, .maxTableSize = 2, .codePage = codePage});
    fixture::WritePrimaryIndex(dir.Path("sayisal.DB"), dir.Path("sayisal.PX"));
    fixture::WriteSecondaryIndexes(dir.Path("sayisal.DB"), kDraws);
  }
  TempDir dir;
};

TEST_P(StagedSet, IsTakenOnlyWhenWholeAndSane) {
  const SetCase& c = GetParam();
  WriteSet(c.change);
  const std::string fault = StagedSetFault(dir.Path(), c.minimumDraws);
  if (std::string(c.fault).empty())
    EXPECT_EQ(fault, "");
  else
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
}

// Field places in a draw row: TARIH 0, ÇEKILIS 1, R1..R6 2..7. Set changes the 31st record,
// Newest the last one.
auto Set(int place, fixture::Value value) {
  return [place, value](std::vector<fixture::Row>& rows) { rows[30][place] = value; };
}
auto Newest(int place, fixture::Value value) {
  return [place, value](std::vector<fixture::Row>& rows) { rows.back()[place] = value; };
}
auto NewestNumbers(std::vector<long> numbers) {
  return [numbers](std::vector<fixture::Row>& rows) {
    std::copy(numbers.begin(), numbers.end(), rows.back().begin() + 2);
  };
}
// The newest draw `days` after the one before it.
auto NewestAfter(long days) {
  return [days](std::vector<fixture::Row>& rows) { rows.back()[0] = std::get<long>(rows[rows.size() - 2][0]) + days; };
}
const fixture::Value kEmpty = std::monostate{};
long ParadoxDay(int year, int month, int day) { return dates::ParadoxDayFromCivil({year, month, day}); }

INSTANTIATE_TEST_SUITE_P(
    Shell, StagedSet,
    ::testing::Values(
        SetCase{"Sane", {}, kDraws, ""},
        SetCase{"FiftyFiveMarksAnUncountedDraw", Set(2, 55L), kDraws, ""},
        SetCase{"FewerDrawsThanWanted", {}, kDraws + 1, "60 çekiliş var"},
        SetCase{"LargestSmallInteger", Set(2, 32767L), kDraws, "32767"},
        // stored as all bytes zero, which is an empty field
        SetCase{"SmallestSmallInteger", Set(4, -32768L), kDraws, "olamayacak bir sayı: 0"},
        SetCase{"Thousand", Set(7, 1000L), kDraws, "1000"},
        SetCase{"Fifty", Set(3, 50L), kDraws, "50"},
        SetCase{"FiftyFiveOutsideR1", Set(6, 55L), kDraws, "55"},
        SetCase{"Zero", Set(5, 0L), kDraws, "sayı: 0"},
        SetCase{"EmptyNumber", Set(7, kEmpty), kDraws, "sayı: 0"},
        SetCase{"EmptyDate", Set(0, kEmpty), kDraws, "31. kayıtta tarih"},
        SetCase{"DayZero", Set(0, 0L), kDraws, "tarih"},
        SetCase{"BeforeYear100", Set(0, ParadoxDay(99, 12, 31)), kDraws, "tarih"},
        SetCase{"AfterYear9999", Set(0, ParadoxDay(10000, 1, 1)), kDraws, "tarih"},
        SetCase{"FarOutDay", Set(0, 2000000000L), kDraws, "tarih"},
        // The newest draw, as a server could spoil it: a plain history only.
        SetCase{"NumberTwiceInADraw", NewestNumbers({5, 5, 10, 20, 30, 40}), kDraws,
                "60. kayıtta bir sayı iki kez çekilmiş: 5"},
        SetCase{"NumbersInDrawOrder", NewestNumbers({40, 30, 5, 20, 10, 1}), kDraws, ""},
        SetCase{"DateFarAhead", Newest(0, ParadoxDay(2099, 12, 31)), kDraws, "60. kayıtta tarih ileride: 31.12.2099"},
        SetCase{"DateYearsBack", Newest(0, ParadoxDay(1965, 2, 6)), kDraws,
                "60. kayıtta tarih bir önceki çekilişten önce"},
        SetCase{"DateADayBack", Set(0, ParadoxDay(2000, 7, 21)), kDraws, "31. kayıtta tarih bir önceki"},
        SetCase{"SameDateAsThePrevious", NewestAfter(0), kDraws, ""},
        SetCase{"DrawNumberRepeated", Newest(1, std::string("59")), kDraws,
                "60. kayıtta çekiliş numarası bir öncekinden büyük değil: 59"},
        SetCase{"DrawNumberFalls", Set(1, std::string("29")), kDraws, "31. kayıtta çekiliş numarası bir öncekinden"},
        SetCase{"DrawNumberEmpty", Newest(1, kEmpty), kDraws, "60. kayıtta çekiliş numarası yok"},
        SetCase{"DrawNumberBlank", Newest(1, std::string("   ")), kDraws, "çekiliş numarası yok"},
        SetCase{"DrawNumberNotANumber", Newest(1, std::string("60a")), kDraws, "çekiliş numarası geçersiz: 60a"},
        SetCase{"DrawNumberZero", Set(1, std::string("0")), kDraws, "31. kayıtta çekiliş numarası geçersiz: 0"},
        SetCase{"DrawNumberWithBlanks", Newest(1, std::string(" 60 ")), kDraws, ""},
        SetCase{"DrawNumberJumps", Newest(1, std::string("9999")), kDraws, "çekiliş numarası 59 iken 9999 olmuş"},
        // Draws a week apart: up to seven may be missing from the history, not eight.
        SetCase{"SkipsNoMoreThanTheDays", Newest(1, std::string("66")), kDraws, ""},
        SetCase{"SkipsMoreThanTheDays", Newest(1, std::string("67")), kDraws, "59 iken 67 olmuş; aradaki 7 günde"},
        SetCase{"NewestACopyOfThePrevious",
                [](std::vector<fixture::Row>& rows) { rows.back() = rows[rows.size() - 2]; }, kDraws,
                "60. kayıtta çekiliş numarası bir öncekinden büyük değil"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StagedSet, AMissingOrForeignFileIsRefused) {
  WriteSet({});
  fs::copy_file(dir.Path("sayisal.YG0"), dir.Path("sayisal.XG0"), fs::copy_options::overwrite_existing);
  EXPECT_NE(StagedSetFault(dir.Path(), kDraws).find("sayisal.XG0"), std::string::npos);
  fs::remove(dir.Path("sayisal.XG0"));
  EXPECT_NE(StagedSetFault(dir.Path(), kDraws).find("sayisal.XG0"), std::string::npos);
  fs::remove(dir.Path("sayisal.DB"));
  EXPECT_NE(StagedSetFault(dir.Path(), kDraws), "");
}

TEST_F(StagedSet, ATableInAnotherCodePageIsRefused) {
  WriteSet({}, 1252);
  EXPECT_NE(StagedSetFault(dir.Path(), kDraws).find("kod sayfası 1254 değil: 1252"), std::string::npos);
  WriteSet({}, 0);
  EXPECT_NE(StagedSetFault(dir.Path(), kDraws).find("kod sayfası"), std::string::npos);
}

// Today on the user's calendar, as the table counts days.
long Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ParadoxDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

TEST_F(StagedSet, TheNewestDrawMayBeTodaysButNotTomorrows) {
  for (;;) {  // again if midnight passes meanwhile
    const long today = Today();
    WriteSet(Newest(0, today));
    const std::string todays = StagedSetFault(dir.Path(), kDraws);
    WriteSet(Newest(0, today + 1));
    const std::string tomorrows = StagedSetFault(dir.Path(), kDraws);
    if (Today() != today) continue;
    EXPECT_EQ(todays, "");
    EXPECT_NE(tomorrows.find("tarih ileride"), std::string::npos) << tomorrows;
    break;
  }
}

// The real history: draws missing from it, dates out of order mended by the converter.
TEST_F(StagedSet, TheSampleHistoryIsTaken) {
  for (const char* name : {"sayisal.DB", "sayisal.PX"})
    fs::copy_file(std::string(ZUV_SAMPLE_TABLE_DIR) + "/" + name, dir.Path(name));
  fixture::WriteSecondaryIndexes(dir.Path("sayisal.DB"), 3622);
  EXPECT_EQ(StagedSetFault(dir.Path(), 3622), "");
}

TEST_F(StagedSet, ATableOfOtherFieldsIsRefused) {
  WriteSet({});
  fixture::WriteTable(dir.Path("sayisal.DB"), {{"TARIH", 2, 4}, {"R1", 3, 2}}, {}, {.keyFields = 1});
  EXPECT_NE(StagedSetFault(dir.Path(), 0), "");
}

class Allowance : public ::testing::Test {
 protected:
  std::int64_t FreeBytes() const { return static_cast<std::int64_t>(fs::space(dir.Path()).available); }
  TempDir dir;
};

TEST_F(Allowance, EachFileGetsItsOwnLimitAndWhatIsLeftOfTheSets) {
  const DownloadLimits limits{.table = 3000, .index = 1000, .set = 5000, .reserve = 0};
  EXPECT_EQ(DownloadAllowance(dir.Path(), "sayisal.DB", limits), 3000);
  EXPECT_EQ(DownloadAllowance(dir.Path(), "sayisal.YG0", limits), 1000);
  EXPECT_EQ(RoomFor(dir.Path(), "sayisal.DB", limits).bound, RoomBound::kFile);
  dir.Write("sayisal.YG0", std::string(1000, 'y'));
  dir.Write("sayisal.XG0", std::string(1000, 'x'));
  dir.Write("sayisal.PX", std::string(900, 'p'));
  EXPECT_EQ(DownloadAllowance(dir.Path(), "sayisal.DB", limits), 2100);
  EXPECT_EQ(RoomFor(dir.Path(), "sayisal.DB", limits).bound, RoomBound::kSet);
  EXPECT_EQ(RoomFor(dir.Path(), "sayisal.DB", {.table = 2100, .set = 5000, .reserve = 0}).bound, RoomBound::kFile);
}

// Other programs write to the same disk meanwhile, so the room is judged against the free space
// it was worked out from.
TEST_F(Allowance, TheDiskKeepsItsReserve) {
  for (const std::int64_t beyondFree : {std::int64_t{1} << 20, std::int64_t{-4096}}) {
    DownloadLimits limits;
    limits.reserve = FreeBytes() + beyondFree;
    const DownloadRoom room = RoomFor(dir.Path(), "sayisal.DB", limits);
    EXPECT_EQ(room.bytes, std::max<std::int64_t>(0, room.freeBytes - limits.reserve)) << beyondFree;
    EXPECT_EQ(room.bound, RoomBound::kDisk) << beyondFree;
  }
}

// A disk too full for a file leaves the update needing its reserve, the files already staged, the
// refused file at its announced size and the live files still to be replaced.
TEST_F(Allowance, ADiskTooFullIsToldTheRoomTheWholeSetNeeds) {
  dir.Write("sayisal.DB", std::string(3000, 'd'));
  dir.Write("sayisal.px", std::string(200, 'p'));  // found whatever the case of its letters
  const DownloadLimits limits{.reserve = 1 << 20};
  const DownloadRoom room{.bytes = 100, .bound = RoomBound::kDisk, .staged = 500, .freeBytes = (1 << 20) + 100};
  const std::size_t kXg0 = 1, kDb = 3;  // in the order of kRemoteTableFiles
  EXPECT_EQ(NoRoomFailure(kXg0, room, 1000, limits, dir.Path()).diskNeed, (1 << 20) + 500 + 1000 + 200 + 3000);
  EXPECT_EQ(NoRoomFailure(kDb, room, 0, limits, dir.Path()).diskNeed, (1 << 20) + 500 + 3000);
  EXPECT_EQ(NoRoomFailure(kDb, room, 5000, limits, dir.Path()).diskNeed, (1 << 20) + 500 + 5000);
  const UpdateFailure tooLarge = NoRoomFailure(kDb, {.bytes = 100, .bound = RoomBound::kSet}, 5000, limits, dir.Path());
  EXPECT_EQ(tooLarge.diskNeed, 0);
  EXPECT_NE(tooLarge.reason.find("\"/veri/sayisal1.txt\" bir çekiliş dosyası için fazla büyük (en çok 100 bayt"),
            std::string::npos);
}

TEST_F(Allowance, AFolderThatCannotBeReadGetsNothing) {
  EXPECT_EQ(DownloadAllowance(dir.Path("gone"), "sayisal.DB", DownloadLimits{}), 0);
}

// The set goes in whole or not at all: when a file cannot take its place, the files already moved
// go back (a new one where there was none goes again), and the staging folder goes with its object.
TEST(StagedTable, AReplacementThatFailsHalfwayPutsBackWhatItMoved) {
  TempDir install;
  install.Write("sayisal.YG0", "eski YG0");
  install.Write("sayisal.px", "eski PX");  // its name in other letters
  fs::create_directories(install.Path("sayisal.DB/dolu"));  // no file can take this place
  const std::vector<std::string> names{"sayisal.YG0", "sayisal.XG0", "sayisal.PX", "sayisal.DB"};
  {
    StagedDrawTable staging(FindTableHome(install.Path()));
    ASSERT_TRUE(staging.Ready());
    for (const std::string& name : names) std::ofstream(staging.PathOf(name), std::ios::binary) << "yeni";
    EXPECT_EQ(staging.ReplaceLive(names).state, SetState::kOldSet);
  }
  EXPECT_EQ(install.Read("sayisal.YG0"), "eski YG0");
  EXPECT_EQ(install.Read("sayisal.px"), "eski PX");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(install.Path())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"sayisal.DB", "sayisal.YG0", "sayisal.px"}));
}

}  // namespace
