// The header checks of a table's index files: what pxlib writes passes, and a cut, padded,
// foreign or mismatched file is refused with a message that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/db/paradox_index.h"
#include "platform/sysutils/sysutils.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using paradox::IndexKind;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes a 16-bit value low byte first, the order the header fields are stored in; 0x100 becomes
// bytes 0x00, 0x01.
void Put16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// Each test gets its own temporary folder holding a keyed 300-row draw table, its primary index
// and an XG0/YG0 secondary pair, so a case may damage any of them freely.
class IndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fixture::Row> rows;
    // The month is 1 + (i / 28) % 12 and the day 1 + i % 28; i = 30 gives the 3rd of month 2. For
    // i up to 300 no two rows share a date, so the date key is unique.
    for (int i = 1; i <= 300; ++i)
      rows.push_back(fixture::DrawRow(2000, 1 + i / 28 % 12, 1 + i % 28, std::to_string(i), {1, 2, 3, 4, 5, 6}));
    // keyFields 1 keys the table on its first field, TARIH, and maxTableSize 1 gives 1 KiB blocks,
    // so 300 rows fill many blocks.
    fixture::WriteTable(Path("sayisal.DB"), fixture::DrawFields(), rows, {.keyFields = 1, .maxTableSize = 1});
    fixture::WritePrimaryIndex(Path("sayisal.DB"), Path("sayisal.PX"));
    // With 300 entries and one YG0 entry per 400, the YG0 file holds a single entry.
    fixture::WriteSecondaryIndexes(Path("sayisal.DB"), 300);
  }
  std::string Path(const std::string& name) const { return dir.Path(name); }

  // The check's message, "" when it passes.
  std::string Fault(const std::string& name, IndexKind kind) const {
    // A primary index is checked against its table; every other kind is checked on its own header
    // against the expected kind.
    try {
      if (kind == IndexKind::kPrimary)
        paradox::CheckPrimaryIndex(Path(name), Path("sayisal.DB"));
      else
        paradox::CheckIndexFile(Path(name), kind);
    } catch (const Exception& e) {
      // Only this project's Exception becomes a message; any other exception escapes and fails the
      // test.
      return e.Message();
    }
    return {};
  }

  TempDir dir;
};

TEST_F(IndexFileTest, FilesAsPxlibWritesThemPass) {
  EXPECT_EQ(Fault("sayisal.PX", IndexKind::kPrimary), "");
  EXPECT_EQ(Fault("sayisal.XG0", IndexKind::kSecondary), "");
  EXPECT_EQ(Fault("sayisal.YG0", IndexKind::kSecondaryIndex), "");
}

// One damage case: which file to change, which kind it is checked as, the change, and the text the
// refusal must contain.
struct Damage {
  const char* name;
  const char* file;
  IndexKind kind;
  std::function<void(Bytes&)> change;  // on the file's bytes
  const char* fault;                   // part of the message
  // Lets gtest print a case by its name rather than dumping the struct's bytes.
  friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// Deriving from the fixture gives every parameter fresh, undamaged files from SetUp.
class DamagedIndex : public IndexFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedIndex, IsRefused) {
  const Damage& d = GetParam();
  Bytes bytes = fixture::ReadBytes(Path(d.file));
  // The damaged bytes are written back over the file, so the check reads them from disk like a
  // real file.
  d.change(bytes);
  fixture::WriteBytes(Path(d.file), bytes);
  const std::string fault = Fault(d.file, d.kind);
  EXPECT_NE(fault.find(d.fault), std::string::npos) << fault;
  // Besides the fault, the message must name the damaged file.
  EXPECT_NE(fault.find(d.file), std::string::npos) << fault;
}

// The two "beklenen dizin değil" cases swap kinds: an unchanged XG0 checked as the index of the
// index, and a YG0 whose byte 4 is zeroed. The block-size case zeroes byte 5, which holds the
// block size in KiB; 999 at 0x0E names a first block far past the file's end.
INSTANTIATE_TEST_SUITE_P(
    Db, DamagedIndex,
    ::testing::Values(
        Damage{"NotAParadoxFile", "sayisal.XG0", IndexKind::kSecondary, [](Bytes& b) { b.assign({'X', 'G', '0'}); },
               "başlık eksik"},
        Damage{"PrimaryCutAfter100Bytes", "sayisal.PX", IndexKind::kPrimary, [](Bytes& b) { b.resize(100); },
               "başlık boyu"},
        Damage{"SecondaryCutInABlock", "sayisal.XG0", IndexKind::kSecondary, [](Bytes& b) { b.resize(b.size() - 1); },
               "dosya boyu"},
        Damage{"SecondaryPadded", "sayisal.XG0", IndexKind::kSecondary, [](Bytes& b) { b.resize(b.size() + 4096); },
               "dosya boyu"},
        Damage{"IndexOfTheIndexInPlaceOfTheIndex", "sayisal.XG0", IndexKind::kSecondaryIndex, [](Bytes&) {},
               "beklenen dizin değil"},
        Damage{"TableInPlaceOfTheIndex", "sayisal.YG0", IndexKind::kSecondaryIndex, [](Bytes& b) { b[4] = 0; },
               "beklenen dizin değil"},
        Damage{"UnknownBlockSize", "sayisal.YG0", IndexKind::kSecondaryIndex, [](Bytes& b) { b[5] = 0; },
               "blok boyu"},
        Damage{"MoreRecordsThanBlocksHold", "sayisal.XG0", IndexKind::kSecondary,
               [](Bytes& b) { Put16(b, 8, 0x100); }, "kayıt sayısı"},
        Damage{"FirstBlockOutsideTheFile", "sayisal.XG0", IndexKind::kSecondary, [](Bytes& b) { Put16(b, 0x0E, 999); },
               "dosyanın dışında"},
        Damage{"UnknownVersion", "sayisal.PX", IndexKind::kPrimary, [](Bytes& b) { b[0x39] = 0x40; }, "sürüm"},
        Damage{"KeyOfAnotherTable", "sayisal.PX", IndexKind::kPrimary, [](Bytes& b) { Put16(b, 0x21, 2); },
               "anahtarıyla tutmuyor"}),
    [](const auto& info) { return std::string(info.param.name); });

// A large file is judged by its header, not read: a sparse gigabyte is refused at once.
TEST_F(IndexFileTest, AGigabyteIndexIsRefusedByItsHeader) {
  // resize_file extends the file to 1 GiB; the check must find the size wrong from the header
  // alone.
  fs::resize_file(Path("sayisal.XG0"), std::uintmax_t{1} << 30);
  EXPECT_NE(Fault("sayisal.XG0", IndexKind::kSecondary).find("dosya boyu"), std::string::npos);
}

// Rewriting the table with default options and no rows leaves it unkeyed, while the .PX from SetUp
// stays beside it.
TEST_F(IndexFileTest, APrimaryIndexNeedsAKeyedTable) {
  fixture::WriteTable(Path("sayisal.DB"), fixture::DrawFields(), {});
  EXPECT_NE(Fault("sayisal.PX", IndexKind::kPrimary).find("anahtarlı değil"), std::string::npos);
}

}  // namespace
