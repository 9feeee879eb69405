// A damaged table file must end in an Exception, never in a crash or in another exception type.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/db/db.h"
#include "platform/db/dates.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

class DamagedTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fixture::Row> rows;
    for (int i = 1; i <= 30; ++i)
      rows.push_back(fixture::DrawRow(2001, 1 + i % 12, 1 + i % 28, std::to_string(i), {i, 7, 13, 21, 34, 49}));
    // Small blocks, so that the chain has several links to damage.
    fixture::WriteTable(Path(), fixture::DrawFields(), rows, {.keyFields = 1, .maxTableSize = 1});
    good = fixture::ReadBytes(Path());
  }
  std::string Path() const { return (fs::path(folder) / "sayisal.DB").string(); }

  // Opens the file and, when it opens, reads every value of every record.
  // Returns whether it opened; any exception but Exception fails the test.
  bool OpenAndReadAll(const Bytes& bytes) {
    fixture::WriteBytes(Path(), bytes);
    TTable table;
    table.DatabaseName = folder;
    table.TableName = "sayisal.db";
    try {
      table.Open();
    } catch (const Exception&) {
      EXPECT_FALSE(table.Active());
      return false;
    }
    for (table.First(); !table.Eof(); table.Next()) {
      for (int i = 0; i < table.FieldCount(); ++i) {
        TField* field = table.Fields(i);
        (void)field->GetAsString();
        (void)table.DisplayText(table.RecNo() - 1, field->FieldName());
        try {
          (void)field->GetAsFloat();
        } catch (const Exception&) {  // text that is no number, a date out of range
        }
      }
    }
    return true;
  }

  void ExpectDamaged(const Bytes& bytes, const char* what) {
    fixture::WriteBytes(Path(), bytes);
    TTable table;
    table.DatabaseName = folder;
    table.TableName = "sayisal.db";
    try {
      table.Open();
      ADD_FAILURE() << what << ": opened";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("bozuk"), std::string::npos) << what << ": " << e.what();
    }
  }

  static void Put16(Bytes& b, size_t at, unsigned v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
  }
  size_t HeaderSize() const { return good[2] | (good[3] << 8); }
  size_t BlockAt(unsigned number) const { return HeaderSize() + (number - 1) * 0x400; }

  TempDir temp;
  std::string folder = temp.Path();
  Bytes good;
};

TEST_F(DamagedTableTest, TheUndamagedFileOpens) { EXPECT_TRUE(OpenAndReadAll(good)); }

TEST_F(DamagedTableTest, TruncatedFilesThrow) {
  std::mt19937 random(1982);
  for (int i = 0; i < 150; ++i) {
    size_t length = std::uniform_int_distribution<size_t>(0, good.size() - 1)(random);
    Bytes cut(good.begin(), good.begin() + static_cast<long>(length));
    EXPECT_FALSE(OpenAndReadAll(cut)) << "cut at " << length;
  }
}

TEST_F(DamagedTableTest, RandomBytesThrow) {
  std::mt19937 random(649);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 100; ++i) {
    Bytes noise(std::uniform_int_distribution<size_t>(0, 2 * good.size())(random));
    for (auto& b : noise) b = static_cast<unsigned char>(byte(random));
    EXPECT_FALSE(OpenAndReadAll(noise)) << "file " << i;
  }
}

// Overwritten bytes may leave a readable table (inside a record) or a damaged one; either way no
// crash. Most land in the header and the block heads, where the checks are.
TEST_F(DamagedTableTest, OverwrittenBytesNeverCrash) {
  std::mt19937 random(2025);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<size_t> hot;
  for (size_t at = 0; at < HeaderSize(); ++at) hot.push_back(at);
  for (size_t at = HeaderSize(); at + 6 <= good.size(); at += 0x400)
    for (size_t k = 0; k < 6; ++k) hot.push_back(at + k);
  int opened = 0;
  for (int i = 0; i < 300; ++i) {
    Bytes bytes = good;
    int changes = std::uniform_int_distribution<int>(1, 8)(random);
    for (int c = 0; c < changes; ++c) {
      size_t at = i % 3 == 0 ? std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)
                             : hot[std::uniform_int_distribution<size_t>(0, hot.size() - 1)(random)];
      bytes[at] = static_cast<unsigned char>(byte(random));
    }
    opened += OpenAndReadAll(bytes);
  }
  EXPECT_GT(opened, 0);  // the run did reach the reading of damaged records
}

TEST_F(DamagedTableTest, BrokenStructuresThrowNamedDamage) {
  const unsigned second = 2;
  struct Case {
    const char* what;
    void (*damage)(Bytes&, size_t firstBlock, size_t secondBlock);
  };
  const Case cases[] = {
      {"chain loops back", [](Bytes& b, size_t first, size_t) { Put16(b, first, 1); }},
      {"chain leaves the file", [](Bytes& b, size_t first, size_t) { Put16(b, first, 0x7000); }},
      {"block holds more than fits", [](Bytes& b, size_t, size_t block) { Put16(b, block + 4, 4 * 206); }},
      {"block size not whole records", [](Bytes& b, size_t, size_t block) { Put16(b, block + 4, 100); }},
      {"record count too high", [](Bytes& b, size_t, size_t) { b[0x06] += 1; }},
      {"header size beyond the file", [](Bytes& b, size_t, size_t) { Put16(b, 0x02, 0xF800); }},
      {"record size unlike the fields", [](Bytes& b, size_t, size_t) { Put16(b, 0x00, 200); }},
      {"unknown field type", [](Bytes& b, size_t, size_t) { b[0x78] = 0x7F; }},
      {"short of the wrong size", [](Bytes& b, size_t, size_t) { b[0x78 + 2 * 2 + 1] = 4; }},
      {"field count zero", [](Bytes& b, size_t, size_t) { Put16(b, 0x21, 0); }},
      {"not a table file", [](Bytes& b, size_t, size_t) { b[0x04] = 1; }},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.damage(bytes, BlockAt(1), BlockAt(second));
    ExpectDamaged(bytes, c.what);
  }
}

TEST_F(DamagedTableTest, FieldNamesWithoutEndThrow) {
  Bytes bytes = good;
  // Everything from the table name to the end of the header without a single NUL.
  size_t tableName = 0x78 + 17 * 2 + 4 + 17 * 4;
  for (size_t at = tableName; at < HeaderSize(); ++at) bytes[at] = 'A';
  ExpectDamaged(bytes, "names without end");
}

// More data blocks than the table engine follows: "too large" when the file holds them all, and
// damage when the count is more than the file holds.
TEST_F(DamagedTableTest, TooManyBlocksIsTooLargeOnlyWhenTheFileHoldsThem) {
  struct Case {
    unsigned blocks;
    bool fileHoldsThem;
    const char* said;
  };
  const Case cases[] = {{32768, true, "çok büyük"}, {65535, true, "çok büyük"}, {32768, false, "bozuk"}};
  for (const Case& c : cases) {
    Bytes bytes = good;
    Put16(bytes, 0x0C, c.blocks);
    fixture::WriteBytes(Path(), bytes);
    if (c.fileHoldsThem) fs::resize_file(Path(), HeaderSize() + c.blocks * 0x400ull);
    TTable table;
    table.DatabaseName = folder;
    table.TableName = "sayisal.db";
    try {
      table.Open();
      ADD_FAILURE() << c.blocks << ": opened";
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.said), std::string::npos) << c.blocks << ": " << message;
      if (c.fileHoldsThem) {
        EXPECT_EQ(message.find("bozuk"), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
