// Window-size files: the record, the size a window is built with, and the timer's writes.
#include <sys/stat.h>

#include "main/analiz.h"
#include "shared/window_size.h"
#include "tests/main/shell/shell_fixture.h"

namespace {

// Builds the exact bytes the program stores for a width and height, so whole files can be compared
// against a size.
std::string Record(std::int32_t width, std::int32_t height) { return EncodeWindowSize({width, height}); }

TEST(WindowSizeRecord, IsWidthThenHeightLittleEndian) {
  EXPECT_EQ(Record(900, 600), std::string("\x84\x03\x00\x00\x58\x02\x00\x00", 8));
  // A round trip of -1 and 70000 shows that negative values and values wider than 16 bits come
  // back unchanged.
  const auto back = DecodeWindowSize(Record(-1, 70000));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, -1);
  EXPECT_EQ(back->height, 70000);
  // A string of seven bytes is one byte short of a record, so DecodeWindowSize gives no value.
  EXPECT_FALSE(DecodeWindowSize(std::string(7, '\0')));
}

// The main window built with "zuvmar1.dll" holding `stored`.
class StoredSize : public MainWindowTest {
 protected:
  // Writes the record before the window is built, so the window reads it at start; when stored
  // holds no value no file is written, which is the "Missing" case.
  void PrepareInstall() override {
    MainWindowTest::PrepareInstall();
    if (stored) install.Write("zuvmar1.dll", *stored);
  }
  // DispatchResize takes a client size, so the frame is taken off the wanted outer size: a call
  // for 900 x 600 sends 900 - FrameWidth() by 600 - FrameHeight(), and the file later holds 900 x
  // 600 again.
  void ResizeTo(TForm* window, int width, int height) {
    DispatchResize(window, width - window->FrameWidth(), height - window->FrameHeight());
  }
  // This is the default of 1200 x 800; derived fixtures set stored in their own PrepareInstall
  // before they call this one.
  std::optional<std::string> stored = Record(1200, 800);
};

TEST_F(StoredSize, MainWindowOpensAtTheStoredSizeCentred) {
  EXPECT_EQ(form().Width, 1200);
  EXPECT_EQ(form().Height, 800);
  // The test screen is 1280 x 1024, so centring gives Left (1280 - 1200) / 2 = 40 and Top (1024 -
  // 800) / 2 = 112.
  EXPECT_EQ(form().Left, (1280 - 1200) / 2);
  EXPECT_EQ(form().Top, (1024 - 800) / 2);
  // The size read from the file is also kept in SavedWidth and SavedHeight; UnusableSizeFile shows
  // SavedWidth staying 0 when the file is rejected.
  EXPECT_EQ(SavedWidth, 1200);
  EXPECT_EQ(SavedHeight, 800);
}

TEST_F(StoredSize, ANewSizeIsWrittenAtTheNextTick) {
  ResizeTo(Form1, 900, 600);
  // The main window's timer ticks every 2000 ms, so at 1999 ms the old record is still there and
  // the write comes with the last millisecond.
  ui->Advance(1999);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(1200, 800));
  ui->Advance(1);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(900, 600));
}

TEST_F(StoredSize, ResizingBackOrMovingWritesNothing) {
  // Nothing else in the test creates the file, so its return would show that something was
  // written.
  std::filesystem::remove(install.Path("zuvmar1.dll"));  // any write would bring it back
  ResizeTo(Form1, 900, 600);
  // Back at 1200 x 800 before the tick, the window matches its stored size and the tick writes
  // nothing; changing Left and Top moves the window without resizing it, so the second tick writes
  // nothing either.
  ResizeTo(Form1, 1200, 800);
  ui->Advance(2000);
  Form1->Left = 5;
  Form1->Top = 7;
  ui->Advance(2000);
  EXPECT_FALSE(install.Exists("zuvmar1.dll"));
}

TEST_F(StoredSize, AFailedWriteIsTriedAgain) {
  std::filesystem::remove(install.Path("zuvmar1.dll"));
  // A directory with the file's name makes the write fail; no error is shown, and the size is
  // still written at the first tick after the directory is gone.
  std::filesystem::create_directory(install.Path("zuvmar1.dll"));  // in the way of the file
  ResizeTo(Form1, 900, 600);
  ui->Advance(2000);
  EXPECT_TRUE(ui->Errors().empty());
  std::filesystem::remove(install.Path("zuvmar1.dll"));
  ui->Advance(2000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(900, 600));
}

TEST_F(StoredSize, AReadOnlyFileKeepsItsSizeAndALinkIsWrittenThrough) {
  // With mode 0444 the write fails, the file keeps 1200 x 800 and no error is shown.
  chmod(install.Path("zuvmar1.dll").c_str(), 0444);
  ResizeTo(Form1, 900, 600);
  ui->Advance(2000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(1200, 800));
  EXPECT_TRUE(ui->Errors().empty());

  std::filesystem::remove(install.Path("zuvmar1.dll"));
  std::filesystem::create_directory(install.Path("sizes"));
  install.Write("sizes/main.dll", Record(1200, 800));
  // The link target is relative, so it resolves inside the install directory; the write has to go
  // through the link into sizes/main.dll and leave the link in place.
  std::filesystem::create_symlink("sizes/main.dll", install.Path("zuvmar1.dll"));
  ui->Advance(2000);
  EXPECT_TRUE(std::filesystem::is_symlink(install.Path("zuvmar1.dll")));
  EXPECT_EQ(install.Read("sizes/main.dll"), Record(900, 600));
}

// One case of a rejected file: name gives the test's name and is what PrintTo prints, and bytes is
// the file's content, with no value meaning there is no file.
struct BadFile {
  const char* name;
  std::optional<std::string> bytes;
  friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class UnusableSizeFile : public StoredSize, public ::testing::WithParamInterface<BadFile> {
  // stored has to be set before the base PrepareInstall writes it, so these two lines only work in
  // this order.
  void PrepareInstall() override {
    stored = GetParam().bytes;
    StoredSize::PrepareInstall();
  }
};

// With no usable record the window keeps its design size of 1009 x 655; SavedWidth 0 makes the
// first tick see a change and write that size.
TEST_P(UnusableSizeFile, LeavesTheDesignSizeAndTheNextTickWritesIt) {
  EXPECT_EQ(form().Width, 1009);
  EXPECT_EQ(form().Height, 655);
  EXPECT_EQ(SavedWidth, 0);
  ui->Advance(2000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(1009, 655));
}

// Every case must be rejected: no file, an empty or short file, a zero or negative side, 8 x 34,
// which is only the frame that MaximisedSize adds to 1280 x 1024, and the case that the name
// places near the most negative value.
INSTANTIATE_TEST_SUITE_P(Shell, UnusableSizeFile,
                         ::testing::Values(BadFile{"Missing", std::nullopt}, BadFile{"Empty", ""},
                                           BadFile{"Short", Record(1200, 800).substr(0, 5)},
                                           BadFile{"ZeroWidth", Record(0, 800)},
                                           BadFile{"Negative", Record(1200, -800)},
                                           BadFile{"FrameOnly", Record(8, 34)},
                                           BadFile{"NearTheMostNegative", std::string("\x01\0\0\x80\x01\0\0\x80", 8)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A size the user gave on a larger screen than this 1280 x 1024 one, for both windows: each opens
// at its design size, and its file keeps the user's size for the larger screen until the user
// resizes that window here.
class LargerScreensSize : public StoredSize, public ::testing::WithParamInterface<BadFile> {
  // Both files get the same record, so both windows are checked against one size from a larger
  // screen.
  void PrepareInstall() override {
    stored = GetParam().bytes;
    StoredSize::PrepareInstall();
    install.Write("zuvmar4.dll", *stored);
  }
};

TEST_P(LargerScreensSize, IsKeptUntilTheUserResizesTheWindow) {
  EXPECT_EQ(form().Width, 1009);
  EXPECT_EQ(form().Height, 655);
  EXPECT_EQ(Form2->Width, 1091);
  EXPECT_EQ(Form2->Height, 662);
  // Six seconds are three ticks of the main window's 2000 ms timer and two of the statistics
  // window's 3000 ms timer, and none of them writes the design size over the stored record.
  ui->Advance(6000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), *GetParam().bytes);
  EXPECT_EQ(install.Read("zuvmar4.dll"), *GetParam().bytes);
  // Only a resize by the user makes a window's tick write, and only into that window's own file.
  ResizeTo(Form1, 1100, 700);
  ui->Advance(3000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(1100, 700));
  EXPECT_EQ(install.Read("zuvmar4.dll"), *GetParam().bytes);
  ResizeTo(Form2, 1000, 650);
  ui->Advance(3000);
  EXPECT_EQ(install.Read("zuvmar4.dll"), Record(1000, 650));
}

// "Taller" is 40 pixels over the screen's 1024 while its width of 1000 fits, so one side too large
// is already enough.
INSTANTIATE_TEST_SUITE_P(Shell, LargerScreensSize,
                         ::testing::Values(BadFile{"LargerBothWays", Record(2000, 1500)},
                                           BadFile{"Wider", Record(5000, 800)},
                                           BadFile{"Taller", Record(1000, 1024 + 40)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A maximised window reports its frame around a client area as large as the screen.
class MaximisedSize : public StoredSize {
  void PrepareInstall() override {
    // 1288 x 1058 is bigger than the screen but is exactly the frame around a client area the size
    // of the screen, so it is kept, while LargerScreensSize falls back to the design size.
    stored = Record(1280 + 8, 1024 + 34);
    StoredSize::PrepareInstall();
  }
};

TEST_F(MaximisedSize, IsKept) {
  EXPECT_EQ(form().Width, 1288);
  EXPECT_EQ(form().Height, 1058);
}

// The windows built on an 800 x 600 screen, with the size a larger screen stored.
class SmallScreen : public StoredSize {
  void PrepareInstall() override {
    // The screen size is set first so the windows are built against 800 x 600.
    ui->SetScreenSize(800, 600);
    StoredSize::PrepareInstall();
    install.Write("zuvmar4.dll", Record(1100, 700));
  }
};

TEST_F(SmallScreen, DesignSizeIsCutToTheScreen) {
  // Even the design sizes are wider than this screen, so both windows are cut to 800 wide, and the
  // main window to 600 high.
  EXPECT_EQ(form().Width, 800);
  EXPECT_EQ(form().Height, 600);
  EXPECT_EQ(Form2->Width, 800);
}

// The cut is the small screen's choice: the larger screen's sizes stay for the next run there,
// until the user gives a size here.
TEST_F(SmallScreen, TheCutSizeIsNotStoredButAResizeIs) {
  // Both files still hold the larger screen's records after the timers have ticked.
  ui->Advance(6000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(1200, 800));
  EXPECT_EQ(install.Read("zuvmar4.dll"), Record(1100, 700));
  // A resize by the user on this screen is written, while the statistics window's file keeps its
  // record.
  ResizeTo(Form1, 700, 500);
  ui->Advance(2000);
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(700, 500));
  EXPECT_EQ(install.Read("zuvmar4.dll"), Record(1100, 700));
}

class StatisticsWindowSize : public StoredSize {
  void PrepareInstall() override {
    StoredSize::PrepareInstall();
    install.Write("zuvmar4.dll", Record(1100, 700));
  }
};

TEST_F(StatisticsWindowSize, HasItsOwnFileAndAThreeSecondTimer) {
  EXPECT_EQ(Form2->Width, 1100);
  EXPECT_EQ(Form2->Height, 700);
  EXPECT_EQ(Form2->Caption, "İstatistik ve Grafik Analizi");
  // The statistics window's timer ticks every 3000 ms, so its file is unchanged at 2000 ms and
  // written at 3000 ms; the main window's file keeps its record because that window was not
  // resized.
  ResizeTo(Form2, 1000, 650);
  ui->Advance(2000);
  EXPECT_EQ(install.Read("zuvmar4.dll"), Record(1100, 700));
  ui->Advance(1000);
  EXPECT_EQ(install.Read("zuvmar4.dll"), Record(1000, 650));
  EXPECT_EQ(install.Read("zuvmar1.dll"), Record(1200, 800));
}

}  // namespace
