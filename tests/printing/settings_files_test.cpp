/*
 * Tests the window's settings buttons against files in the yazici folder. Button[3] saves to
 * sabit.prt, Button[4] saves under a chosen name, Button[5] loads a chosen file, and Button[6]
 * resets without writing. Each test writes the files it needs, starts the window, and queues a
 * file name or a cancel for each dialog a button opens. It then checks the file bytes, Profile and
 * the controls laid out from it. Odd differs from the factory profile in offset, grid, box width
 * and the coupon-number setting, so any load or save of it shows.
 */
#include <sys/stat.h>

#include "printing_fixture.h"

namespace {

class SettingsFiles : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    // Coupon 5's first column gets six numbers, so choosing coupon 5 shows six marks.
    WriteHandoff(HandoffWith(5, 0, {1, 2, 3, 4, 5, 6}));
  }
  PrinterProfile Odd() {
    PrinterProfile p = FactoryPrinterProfile();
    p.CouponTop = -7;
    p.LayoutGrid[5] = 100;
    p.LayoutGrid[47] = 10;
    p.BoxWidth = 3;
    p.PrintCouponNumber = 0;
    return p;
  }
};

TEST_F(SettingsFiles, FixedSaveAfterResetWritesTheFactoryLayout) {
  WriteProfile(Odd());
  Start();
  Click(form().Button[6]);
  EXPECT_EQ(home.Read("yazici/sabit.prt"), EncodePrinterProfile(Odd()));  // reset writes no file
  // Animate[1]'s width changing to 12 shows the reset reached the window even though no file
  // changed.
  EXPECT_EQ(form().Animate[1]->Width, 12);
  Click(form().Button[3]);
  EXPECT_EQ(home.Read("yazici/sabit.prt"), EncodePrinterProfile(FactoryPrinterProfile()));
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(SettingsFiles, SaveAsThenLoadGivesTheLayoutBack) {
  WriteProfile(Odd());
  Start();
  Click(form().Button[6]);
  // The queued name answers the next file dialog the button opens. The dialog's title, folder,
  // name, extension and filter are then read back from FileDialogs.
  ui->QueueFileName(home.Path("yazici/mine.prt"));
  Click(form().Button[4]);
  ASSERT_TRUE(ui->UnexpectedDialogs().empty());
  const auto& asked = ui->FileDialogs().back();
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.title, "Kayıt Penceresi");
  EXPECT_EQ(asked.initialDir, home.Path("yazici"));
  EXPECT_EQ(asked.fileName, "sabit");
  EXPECT_EQ(asked.defaultExt, "prt");
  EXPECT_EQ(asked.filter, "Yazıcı Dosyaları (*.prt)|*.prt|Tüm Dosyalar (*.*)|*.*");

  // sabit.prt still holds Odd, so loading it gives Odd. The later load of mine.prt, saved after
  // the reset, gives the factory profile.
  ui->QueueFileName(home.Path("yazici/sabit.prt"));
  Click(form().Button[5]);
  EXPECT_EQ(Profile, Odd());
  EXPECT_EQ(form().Panel[1]->Top, -7);
  // Odd sets LayoutGrid[5] to 100 and LayoutGrid[47] to 10. These show as Animate[50]'s Left and
  // Animate[1]'s Top.
  EXPECT_EQ(form().Animate[50]->Left, 100);  // X mark of A
  EXPECT_EQ(form().Animate[1]->Top, 10);
  // A PrintCouponNumber of 0 unchecks the check box.
  EXPECT_FALSE(form().CheckBox1->Checked);

  ui->QueueFileName(home.Path("yazici/mine.prt"));
  Click(form().Button[5]);
  EXPECT_EQ(Profile, FactoryPrinterProfile());
  EXPECT_EQ(ui->FileDialogs().back().fileName, home.Path("yazici/sabit.prt"));  // the last choice is offered
}

TEST_F(SettingsFiles, ALoadReturnsToTheTestCouponAndASaveDoesNot) {
  WriteProfile(FactoryPrinterProfile(), "yazici/a.prt");
  Start();
  ChooseCoupon(5);
  Click(form().Button[3]);
  // Saving keeps coupon 5 chosen with its six marks. A load then switches to the test coupon with
  // all kMarks marks.
  EXPECT_TRUE(form().RadioButton[5]->Checked);
  EXPECT_EQ(VisibleMarks(), 6);

  ui->QueueFileName(home.Path("yazici/a.prt"));
  Click(form().Button[5]);
  EXPECT_FALSE(form().RadioButton[5]->Checked);
  EXPECT_TRUE(form().RadioButton[21]->Checked);
  EXPECT_EQ(VisibleMarks(), kMarks);
  EXPECT_EQ(form().Panel[5]->Caption, "Test Kuponu");
  EXPECT_EQ(form().CouponLabel()->Caption, "Test Kuponu");
}

TEST_F(SettingsFiles, APrintCouponNumberOtherThan0Or1LeavesTheSettingAsItWas) {
  PrinterProfile two = FactoryPrinterProfile();
  two.PrintCouponNumber = 2;
  WriteProfile(two, "yazici/two.prt");
  Start();
  ui->QueueFileName(home.Path("yazici/two.prt"));
  Click(form().Button[5]);
  // With 2 loaded, the check box stays checked and the label black, yet Profile keeps the 2 read
  // from the file.
  EXPECT_TRUE(form().CheckBox1->Checked);
  EXPECT_EQ(form().CouponLabel()->Font->Color, clBlack);
  EXPECT_EQ(Profile.PrintCouponNumber, 2);
}

TEST_F(SettingsFiles, CancelledDialogsChangeNothing) {
  Start();
  ChooseCoupon(5);
  ui->QueueCancel();
  Click(form().Button[4]);
  ui->QueueCancel();
  Click(form().Button[5]);
  // Only the folder and the hand-off exist, so neither cancelled dialog wrote a file.
  EXPECT_EQ(home.EntryCount(), 2u);  // yazici/ and yaz.tmp
  EXPECT_TRUE(form().RadioButton[5]->Checked);
  EXPECT_EQ(Profile, FactoryPrinterProfile());
}

// A file that cannot be read whole changes nothing and says so.
TEST_F(SettingsFiles, UnreadableFilesAreRefusedWithAMessage) {
  // At 110 bytes the file is short of a full record, so the load is refused.
  home.Write("yazici/short.prt", EncodePrinterProfile(Odd()).substr(0, 110));
  Start();
  ChooseCoupon(5);
  for (const char* name : {"yazici/short.prt", "yazici/missing.prt"}) {
    ui->QueueFileName(home.Path(name));
    Click(form().Button[5]);
  }
  // There is one message per refused file, and neither file changes Profile or the chosen coupon.
  EXPECT_EQ(ui->Messages().size(), 2u);
  EXPECT_EQ(Profile, FactoryPrinterProfile());
  EXPECT_TRUE(form().RadioButton[5]->Checked);
}

TEST_F(SettingsFiles, ASaveThatCannotBeWrittenIsReported) {
  // With its folder removed, the fixed save fails with a message and does not recreate the folder.
  std::filesystem::remove(home.Path("yazici"));
  Start();
  Click(form().Button[3]);
  EXPECT_EQ(ui->Messages().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(home.Path("yazici")));
}

// A read-only fixed file stays as it is, and the user hears why.
TEST_F(SettingsFiles, AReadOnlyFixedFileIsNotReplaced) {
  WriteProfile(Odd());
  // The file is made read-only, so the save after the reset must leave its bytes those of Odd.
  chmod(home.Path("yazici/sabit.prt").c_str(), 0444);
  Start();
  Click(form().Button[6]);
  Click(form().Button[3]);
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{"Yazıcı ayarları kaydedilemedi: " + home.Path("yazici/sabit.prt") +
                                                     "\nDosya salt okunur; üzerine yazılamaz."});
  EXPECT_EQ(home.Read("yazici/sabit.prt"), EncodePrinterProfile(Odd()));
}

// A fixed file that is a link to a profile kept elsewhere: the save lands there, the link stays.
TEST_F(SettingsFiles, AFixedFileThatIsALinkIsWrittenThrough) {
  home.Write("yazici/mine.prt", EncodePrinterProfile(Odd()));
  std::filesystem::remove(home.Path("yazici/sabit.prt"));
  // The link target is relative, so it resolves inside the yazici folder, and the loaded profile
  // is Odd.
  std::filesystem::create_symlink("mine.prt", home.Path("yazici/sabit.prt"));
  Start();
  EXPECT_EQ(Profile, Odd());
  Click(form().Button[6]);
  Click(form().Button[3]);
  EXPECT_TRUE(ui->Messages().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(home.Path("yazici/sabit.prt")));
  EXPECT_EQ(home.Read("yazici/mine.prt"), EncodePrinterProfile(FactoryPrinterProfile()));
}

}  // namespace
