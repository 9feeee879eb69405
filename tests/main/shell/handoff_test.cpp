// "Yazdır": the hand-off file's bytes, and the printing program started only once it is written.
#include <functional>

#include "shared/coupon_handoff.h"
#include "tests/main/shell/shell_fixture.h"

namespace {

int Word(const std::string& bytes, std::size_t offset) {
  const auto low = static_cast<unsigned char>(bytes[offset]);
  const auto high = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

class PrintHandoff : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Stands in for the printing program: notes the size of the file it found.
    WriteScript(install.Path("printer"), "wc -c < \"$DUREVIRORE_HOME/yaz.tmp\" > \"$DUREVIRORE_HOME/printed.tmp\" && "
                                         "mv \"$DUREVIRORE_HOME/printed.tmp\" \"$DUREVIRORE_HOME/printed\"");
    form().PrintingProgram = install.Path("printer");
  }
};

TEST_F(PrintHandoff, EmptySheetIs1920BytesOfZeros) {
  Click(form().Button[4]);
  EXPECT_EQ(install.Read("yaz.tmp"), std::string(1920, '\0'));
  ASSERT_TRUE(WaitForFile(install.Path("printed")));
  EXPECT_EQ(std::stoi(ReadBytes(install.Path("printed"))), 1920);
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(PrintHandoff, EveryColumnGoesAtItsPlaceWithoutItsHitCount) {
  const std::int16_t coupon3B[7] = {5, 12, 33, 0, 0, 0, 4};  // three picks, four hits counted
  std::copy(coupon3B, coupon3B + 7, CouponColumns[2][1]);
  CouponColumnOn[2][1] = 0;  // switched off: written all the same
  CouponColumns[19][7][5] = 49;
  CouponColumns[0][0][0] = -2;  // written as it stands

  Click(form().Button[4]);
  const std::string bytes = install.Read("yaz.tmp");
  ASSERT_EQ(bytes.size(), 1920u);
  std::vector<int> words;
  for (std::size_t offset = 204; offset < 216; offset += 2) words.push_back(Word(bytes, offset));
  EXPECT_EQ(words, (std::vector<int>{5, 12, 33, 0, 0, 0}));
  EXPECT_EQ(Word(bytes, 216), 0);  // column C: the hit count of B is not there
  EXPECT_EQ(Word(bytes, 1918), 49);
  EXPECT_EQ(Word(bytes, 0), -2);
  EXPECT_EQ(DecodeCouponHandoff(bytes)->at(2)[1][2], 33);
}

// The user hears why, as from every other save; an old file stays as it was.
TEST_F(PrintHandoff, AFileThatCannotBeWrittenIsReportedWithWhyAndNothingStarts) {
  const struct {
    const char* name;
    std::function<void()> block;
    const char* why;
  } cases[] = {
      {"ReadOnly",
       [&] {
         install.Write("yaz.tmp", "eski");
         std::filesystem::permissions(install.Path("yaz.tmp"), std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read |
                                                                   std::filesystem::perms::others_read);
       },
       "Dosya salt okunur; üzerine yazılamaz."},
      {"AFolderInTheWay", [&] { std::filesystem::create_directory(install.Path("yaz.tmp")); },
       "Bu adda bir klasör var."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(install.Path("yaz.tmp"));
    c.block();
    const std::size_t told = ui->Messages().size();
    Click(form().Button[4]);
    ASSERT_EQ(ui->Messages().size(), told + 1);
    EXPECT_EQ(ui->Messages().back(), "Kupon bilgileri yazdırma için kaydedilemedi. Lütfen program klasörünü kontrol "
                                     "ediniz.\n" + install.Path("yaz.tmp") + "\n" + c.why);
    if (c.name == std::string("ReadOnly")) {
      EXPECT_EQ(install.Read("yaz.tmp"), "eski");
    }
    // Anything started would have been started by the click; wait until it is done.
    ASSERT_TRUE(WaitFor([] { return !StartedProgramsRunning(); }));
    EXPECT_FALSE(install.Exists("printed"));
  }
  EXPECT_TRUE(std::filesystem::is_directory(install.Path("yaz.tmp")));
}

TEST_F(PrintHandoff, AMissingPrintingProgramIsReported) {
  form().PrintingProgram = install.Path("no-such-program");
  Click(form().Button[4]);
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{"Yazdırma programı başlatılamadı."});
  EXPECT_TRUE(install.Exists("yaz.tmp"));
}

}  // namespace
