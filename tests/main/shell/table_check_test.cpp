// What a staged set of table files must be to replace the live table, and how much room a file
// of the set may take while it arrives.
#include <gtest/gtest.h>

#include <algorithm>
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
  std::function<void(fixture::Row&)> change;  // of the 31st record
  int minimumDraws;
  const char* fault;  // part of the message; "" for a set that is taken
  friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class StagedSet : public ::testing::TestWithParam<SetCase> {
 protected:
  void WriteSet(const std::function<void(fixture::Row&)>& change) {
    std::vector<fixture::Row> rows;
    for (int i = 0; i < kDraws; ++i) rows.push_back(SaneRow(i));
    if (change) change(rows[30]);
    fixture::WriteTable(dir.Path("sayisal.DB"), fixture::DrawFields(), rows, {.keyFields = 1, .maxTableSize = 2});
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

// Field places in a draw row: TARIH 0, ÇEKILIS 1, R1..R6 2..7.
auto Set(int place, fixture::Value value) {
  return [place, value](fixture::Row& row) { row[place] = value; };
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
        SetCase{"FarOutDay", Set(0, 2000000000L), kDraws, "tarih"}),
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

TEST_F(Allowance, TheDiskKeepsItsReserve) {
  DownloadLimits limits;
  limits.reserve = FreeBytes() + (std::int64_t{1} << 20);
  EXPECT_EQ(DownloadAllowance(dir.Path(), "sayisal.DB", limits), 0);
  EXPECT_EQ(RoomFor(dir.Path(), "sayisal.DB", limits).bound, RoomBound::kDisk);
  limits.reserve = FreeBytes() - 4096;
  EXPECT_LE(DownloadAllowance(dir.Path(), "sayisal.DB", limits), 4096);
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
    StagedDrawTable staging(install.Path());
    ASSERT_TRUE(staging.Ready());
    for (const std::string& name : names) std::ofstream(staging.PathOf(name), std::ios::binary) << "yeni";
    EXPECT_FALSE(staging.ReplaceLive(names));
  }
  EXPECT_EQ(install.Read("sayisal.YG0"), "eski YG0");
  EXPECT_EQ(install.Read("sayisal.px"), "eski PX");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(install.Path())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"sayisal.DB", "sayisal.YG0", "sayisal.px"}));
}

}  // namespace
