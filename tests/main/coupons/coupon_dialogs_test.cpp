#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "coupons_fixture.h"
#include "tests/main/coupons/coupon_file_offsets.h"
#include "tests/support/file_size_limit.h"

namespace {

// Every look the window shows and every table of the sheet and working set, one line each.
std::vector<std::string> Snapshot(TForm1& f) {
  std::vector<std::string> lines;
  auto look = [&](TControl* c) {
    lines.push_back(c->Name + " " + std::to_string(c->Color) + " " +
                    std::to_string(c->Font->Color) + " " + (c->Visible ? "v" : "h") + (c->Enabled ? "e" : "d"));
  };
  for (TLabel* l : f.Label)
    if (l) {
      look(l);
      lines.back() += " " + l->Caption.get();
    }
  for (TPanel* p : f.Panel)
    if (p) look(p);
  for (TSpeedButton* b : f.SpeedButton)
    if (b) look(b);
  for (TCheckBox* b : f.CheckBox)
    if (b) lines.push_back(b->Name + (b->Checked ? " x" : " o"));
  auto table = [&](const char* name, const void* data, std::size_t size) {
    lines.push_back(std::string(name) + " " + std::string(static_cast<const char*>(data), size));
  };
  table("CouponColumns", CouponColumns, sizeof CouponColumns);
  table("CouponBanko", CouponBanko, sizeof CouponBanko);
  table("CouponExcluded", CouponExcluded, sizeof CouponExcluded);
  table("CouponColumnOn", CouponColumnOn, sizeof CouponColumnOn);
  table("CouponRandomOn", CouponRandomOn, sizeof CouponRandomOn);
  table("CouponPickCount", CouponPickCount, sizeof CouponPickCount);
  table("ColumnPicks", ColumnPicks, sizeof ColumnPicks);
  table("ColumnPickCount", ColumnPickCount, sizeof ColumnPickCount);
  table("ColumnOn", ColumnOn, sizeof ColumnOn);
  table("BankoList", BankoList, sizeof BankoList);
  table("ExcludedList", ExcludedList, sizeof ExcludedList);
  lines.push_back(std::to_string(BankoCount) + " " + std::to_string(ExcludedCount));
  return lines;
}

void ExpectSameSnapshot(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) {
      ADD_FAILURE() << "changed: " << before[i].substr(0, 40) << " -> " << after[i].substr(0, 40);
      return;
    }
}

std::int16_t ValueAt(const std::string& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[offset]) |
                                   static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

class CouponFiles : public CouponsTest {
 protected:
  std::string Zezi(const std::string& name = "") { return home.Path("zezi") + (name.empty() ? "" : "/" + name); }

  void PutFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(Zezi());
    home.Write("zezi/" + name, bytes);
  }
  void Save(const std::string& path) {
    ui->QueueFileName(path);
    Click(form().Button[2]);
  }
  void Open(const std::string& path) {
    ui->QueueFileName(path);
    Click(form().Button[1]);
  }

  // A sheet with something in every table, as the window would have stored it: a switched-on
  // column holds the coupon's banko numbers and no excluded number; every column ascending with
  // its empty places last.
  static void FillSheet() {
    for (int k = 1; k <= 20; ++k) {
      StoreBanko(k, {k, k + 21});
      StoreExcluded(k, 43 + k % 4, 45 + k % 4);
      for (int c = 0; c < 8; ++c) {
        const bool on = (k * 3 + c) % 4 != 0;
        CouponColumnOn[k - 1][c] = on;
        CouponRandomOn[k - 1][c] = (k + c * 5) % 3 != 0;
        const int count = on ? 2 + (k + c) % 5 : (k + c) % 7;
        std::set<int> numbers;
        if (on) numbers = {k, k + 21};
        for (int n = 1 + (k + c) % 3; static_cast<int>(numbers.size()) < count; n += 3)
          if (!on || (n != k && n != k + 21 && n < 43)) numbers.insert(n);
        std::int16_t* words = CouponColumns[k - 1][c];
        std::fill(words, words + kPlaces, std::int16_t{0});
        int i = 0;
        for (int n : numbers) words[i++] = static_cast<std::int16_t>(n);
      }
    }
  }
};

TEST_F(CouponFiles, DialogsAskInTheCouponFolderAndCancelChangesNothing) {
  StoreColumn(1, 0, {1, 2, 3});
  ClickCoupon(1);
  const auto before = Snapshot(form());
  ui->QueueCancel();
  Click(form().Button[2]);
  ui->QueueCancel();
  Click(form().Button[1]);

  ASSERT_EQ(ui->FileDialogs().size(), 2u);
  const auto& save = ui->FileDialogs()[0];
  const auto& open = ui->FileDialogs()[1];
  EXPECT_TRUE(save.save);
  EXPECT_FALSE(open.save);
  EXPECT_EQ(save.title, "Kayıt Penceresi");
  EXPECT_EQ(open.title, "Aç Penceresi");
  for (const auto& d : {save, open}) {
    EXPECT_EQ(d.filter, "Data Dosyaları (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*");
    EXPECT_EQ(d.defaultExt, "zuv");
    EXPECT_EQ(d.fileName, "zuvmaro");
    EXPECT_EQ(d.initialDir, Zezi());
  }
  EXPECT_EQ(form().OpenDialog1->FilterIndex, 1);
  EXPECT_EQ(form().SaveDialog1->Options, ofHideReadOnly | ofEnableSizing);
  EXPECT_TRUE(std::filesystem::is_directory(Zezi()));
  EXPECT_TRUE(std::filesystem::is_empty(Zezi()));
  EXPECT_TRUE(ui->Messages().empty());
  ExpectSameSnapshot(before, Snapshot(form()));
}

TEST_F(CouponFiles, SavedBytesFollowTheEditsOfTheSheet) {
  Save(Zezi("start.zuv"));
  const std::string start = home.Read("zezi/start.zuv");
  ASSERT_EQ(start.size(), 4680u);
  EXPECT_EQ(start, EncodeCouponFile(CaptureCouponSheet()));

  // Coupon 2: C switched off, filled at random alone, then dropped from the random fill.
  ClickCoupon(2);
  for (int c : {0, 1, 3, 4, 5, 6, 7}) Click(Box(c));
  Click(form().ColumnLetter(2, 2));
  Click(form().Button[3]);
  Click(Box(2));
  Save(Zezi("edited.zuv"));
  const std::string edited = home.Read("zezi/edited.zuv");
  ASSERT_EQ(edited.size(), 4680u);

  const std::vector<int> c = Stored(2, 2);
  ASSERT_EQ(c.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ValueAt(edited, 2240 + 2 * i), c[i]);
  EXPECT_EQ(ValueAt(edited, 4122), 0);  // column switch C of coupon 2
  EXPECT_EQ(ValueAt(edited, 4442), 0);  // its random-fill switch
  EXPECT_EQ(ValueAt(edited, 4360 + 2), 0);  // random-fill switch A of coupon 2
  EXPECT_EQ(ValueAt(edited, 4360), 1);      // ... and of coupon 1
  // Nothing else moved.
  std::string expected = start;
  for (std::size_t at : {std::size_t{4122}, std::size_t{4442}}) expected.replace(at, 2, edited, at, 2);
  for (int cc : {0, 1, 3, 4, 5, 6, 7}) expected.replace(4360 + 40 * cc + 2, 2, edited, 4360 + 40 * cc + 2, 2);
  expected.replace(2240, 12, edited, 2240, 12);
  EXPECT_EQ(edited, expected);
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(CouponFiles, SaveAndOpenGiveTheSheetBackWithCouponOneSelected) {
  FillSheet();
  form().RebuildAfterOpen();
  ClickCoupon(12);
  CouponColumns[3][2][6] = 5;
  const CouponFileData saved = CaptureCouponSheet();
  Save(Zezi("full.zuv"));
  ASSERT_EQ(home.Read("zezi/full.zuv"), EncodeCouponFile(saved));

  ResetCouponSheet();
  ClickCoupon(12);  // a blank sheet on screen, coupon 12 selected, with a hit shown
  CouponColumns[11][2][6] = 4;
  form().HitCell(12, 2)->Color = clGreen;
  form().HitCell(12, 2)->Font->Color = clYellow;
  Open(Zezi("full.zuv"));

  const CouponFileData opened = CaptureCouponSheet();
  EXPECT_EQ(std::memcmp(&saved, &opened, sizeof saved), 0);
  for (int k = 1; k <= 20; ++k) {
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(CouponColumns[k - 1][c][6], 0);
      EXPECT_EQ(CouponPickCount[k - 1][c], static_cast<int>(Stored(k, c).size())) << k << " " << c;
      EXPECT_EQ(form().ColumnLetter(k, c)->Color, CouponColumnOn[k - 1][c] ? clWhite : clGray) << k << c;
      EXPECT_EQ(form().ColumnLetter(k, c)->Enabled, k == 1);
      EXPECT_EQ(form().HitCell(k, c)->Color, clBlack);
      EXPECT_EQ(form().HitCell(k, c)->Font->Color, clBlack);
    }
    EXPECT_EQ(form().CouponPanel(k)->Color, k == 1 ? clMoneyGreen : clSkyBlue);
    EXPECT_EQ(form().SpeedButton[k]->Enabled, k == 1);
  }
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Box(c)->Checked, CouponRandomOn[0][c] == 1);
    EXPECT_EQ(Marker(c)->Visible, CouponRandomOn[0][c] == 1);
    EXPECT_EQ(ColumnOn[c], CouponColumnOn[0][c]);
  }
  EXPECT_EQ(form().BankoNumber(22)->Color, clBlue);
  ExpectAgreement(1);
}

// Right after start every pick count is 0; the rebuild derives them before it marks duplicates.
TEST_F(CouponFiles, RebuildMarksDuplicatesOnCouponsNeverSelected) {
  StoreColumn(5, 1, {3, 9, 17, 25, 33, 41});
  StoreColumn(9, 6, {3, 9, 17, 25, 33, 41});
  StoreColumn(14, 0, {2, 4, 6, 8, 10});
  StoreColumn(17, 3, {2, 4, 6, 8, 10});
  StoreColumn(18, 2, {3, 9, 17, 25, 33, 42});
  CouponColumnOn[6][3] = 0;
  for (int c = 0; c < 8; ++c) CouponRandomOn[0][c] = c < 4;
  const std::string bytes = EncodeCouponFile(CaptureCouponSheet());
  ResetCouponSheet();
  PutFile("dups.zuv", bytes);
  Open(Zezi("dups.zuv"));

  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(form().NumberCell(5, 1, i)->Font->Color, clRed);
    EXPECT_EQ(form().NumberCell(9, 6, i)->Font->Color, clRed);
    EXPECT_EQ(form().NumberCell(18, 2, i)->Font->Color, clBlack);
  }
  EXPECT_EQ(form().NumberCell(14, 0, 0)->Font->Color, clBlack);
  EXPECT_EQ(CouponPickCount[13][0], 5);
  EXPECT_EQ(CouponPickCount[4][1], 6);
  EXPECT_EQ(Cells(9, 6), (std::vector<std::string>{"3", "9", "17", "25", "33", "41"}));
  EXPECT_EQ(form().ColumnLetter(7, 3)->Color, clGray);
  EXPECT_EQ(form().ColumnLetter(7, 3)->Font->Color, clWhite);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Box(c)->Checked, c < 4);
    EXPECT_EQ(Marker(c)->Visible, c < 4);
  }
}

TEST_F(CouponFiles, LongerFileIsOpenedFromItsFirstBytes) {
  FillSheet();
  const CouponFileData want = CaptureCouponSheet();
  const std::string bytes = EncodeCouponFile(want) + std::string(64, '\x33');
  ResetCouponSheet();
  PutFile("long.dat", bytes);
  Open(Zezi("long.dat"));
  const CouponFileData got = CaptureCouponSheet();
  EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0);
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(CouponFiles, RefusedFilesLeaveSheetAndWindowAsTheyWere) {
  const std::string good = EncodeCouponFile(CaptureCouponSheet());
  auto withValue = [&](std::size_t offset, std::int16_t value) {
    std::string bytes = good;
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
  };
  std::filesystem::create_directories(Zezi("folder.zuv"));
  struct Case {
    const char* name;
    std::string bytes;  // empty: nothing written
  } cases[] = {
      {"missing.zuv", ""},
      {"folder.zuv", ""},
      {"short.zuv", good.substr(0, 4679)},
      {"banko.zuv", withValue(BankoOffset(2, 0), 50)},
      {"number.zuv", withValue(NumberOffset(20, 7, 5), -1)},
      {"exclusion.zuv", withValue(ExcludedOffset(3, 9), 8)},
  };

  // Something on screen to keep: coupon 4 selected with picks, hits and a switched-off box.
  StoreColumn(4, 0, {5, 6, 7, 8, 9, 10});
  StoreBanko(4, {5});
  CouponRandomOn[3][6] = 0;
  ClickCoupon(4);
  CouponColumns[3][0][6] = 3;
  form().HitCell(4, 0)->Color = clCream;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) PutFile(c.name, c.bytes);
    const auto before = Snapshot(form());
    const std::size_t messages = ui->Messages().size();
    Open(Zezi(c.name));
    ASSERT_EQ(ui->Messages().size(), messages + 1);
    EXPECT_NE(ui->Messages().back().find("Kuponlar değiştirilmedi"), std::string::npos);
    ExpectSameSnapshot(before, Snapshot(form()));
  }
}

// Switches other than 0 and 1 open as they stand: such a column counts as off and keeps the looks
// the window showed, such a box keeps its state, and a save writes them back until clicked.
TEST_F(CouponFiles, OddSwitchesOpenAsTheyStandAndSaveBack) {
  // Coupon 1: banko 5 and 9, 40 to 42 excluded; odd column switches D (2) and F (-1), odd
  // random-fill switches E (7) and G (-32768).
  StoreBanko(1, {5, 9});
  StoreExcluded(1, 40, 42);
  for (int c : {1, 2, 4, 6, 7}) StoreColumn(1, c, {5, 9});
  StoreColumn(1, 0, {5, 9, 10});
  StoreColumn(1, 3, {1, 2, 3});
  CouponColumnOn[0][3] = 2;
  CouponColumnOn[0][5] = -1;
  CouponRandomOn[0][4] = 7;
  CouponRandomOn[0][6] = -32768;
  // Coupon 2, the one the rebuild selects just before coupon 1: F off, E out of the random fill.
  CouponColumnOn[1][5] = 0;
  CouponRandomOn[1][4] = 0;
  const std::string file = EncodeCouponFile(CaptureCouponSheet());
  ResetCouponSheet();
  PutFile("odd.zuv", file);
  ClickCoupon(1);
  Click(form().ColumnLetter(1, 3));  // on screen before: coupon 1's letter D off
  Open(Zezi("odd.zuv"));

  EXPECT_TRUE(ui->Messages().empty());
  EXPECT_EQ(EncodeCouponFile(CaptureCouponSheet()), file);
  EXPECT_EQ(ColumnOn[3], 2);
  EXPECT_EQ(ColumnOn[5], -1);
  // Letters keep their looks from before the open, the grid panels those of coupon 2.
  EXPECT_EQ(ShownLook(form().ColumnLetter(1, 3)), ColumnOffLook);
  EXPECT_EQ(ShownLook(form().ColumnLetter(1, 5)), ColumnOnLook);
  EXPECT_EQ(form().Panel[5]->Color, clWhite);
  EXPECT_EQ(form().Panel[7]->Color, clYellow);
  // Column D counts as off: no banko or exclusion marks, and its picks hold no panel number.
  EXPECT_TRUE(IsBanko(0, 5) && IsBanko(0, 9));
  EXPECT_FALSE(form().GridNumber(0, 40)->Visible);
  EXPECT_FALSE(form().BankoNumber(10)->Visible);
  EXPECT_TRUE(IsFree(3, 5) && IsFree(3, 9) && IsFree(3, 40));
  EXPECT_TRUE(IsPicked(3, 1) && IsPicked(3, 3));
  EXPECT_EQ(form().GridNumber(3, 1)->Tag, 0);
  EXPECT_TRUE(form().BankoNumber(1)->Visible);
  // Boxes E and G as coupon 2 left them.
  EXPECT_FALSE(Box(4)->Checked);
  EXPECT_FALSE(Marker(4)->Visible);
  EXPECT_TRUE(Box(6)->Checked);
  EXPECT_TRUE(Marker(6)->Visible);
  ExpectAgreement(1);

  Save(Zezi("again.zuv"));
  EXPECT_EQ(home.Read("zezi/again.zuv"), file);

  // A click writes 0 or 1; the other odd switches stay.
  Click(Box(4));
  Click(form().ColumnLetter(1, 3));
  EXPECT_EQ(form().Panel[5]->Color, clWhite);
  EXPECT_TRUE(IsBanko(3, 5));
  Save(Zezi("clicked.zuv"));
  std::string expected = file;
  expected[ColumnOnOffset(1, 3)] = 1;
  expected[RandomOnOffset(1, 4)] = 1;
  const std::string clicked = home.Read("zezi/clicked.zuv");
  ASSERT_EQ(clicked.size(), 4680u);
  EXPECT_EQ(clicked.substr(4040), expected.substr(4040));
  EXPECT_EQ(ValueAt(clicked, ColumnOnOffset(1, 5)), -1);
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(CouponFiles, FailedSaveIsReportedAndTheOldFileKept) {
  FillSheet();
  std::filesystem::create_directories(Zezi());
  const std::string old(4680, '\x01');
  home.Write("zezi/old.zuv", old);

  {
    const FileSizeLimit limit(100);
    Save(Zezi("old.zuv"));
  }

  ASSERT_EQ(ui->Messages().size(), 1u);
  EXPECT_NE(ui->Messages()[0].find("kaydedilemedi"), std::string::npos);
  EXPECT_EQ(home.Read("zezi/old.zuv"), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Zezi()), {}), 1);

  Save(Zezi("no-such-folder/new.zuv"));
  EXPECT_EQ(ui->Messages().size(), 2u);
  Save(Zezi());  // the folder itself
  EXPECT_EQ(ui->Messages().size(), 3u);
  EXPECT_TRUE(std::filesystem::is_directory(Zezi()));
  Save(Zezi(std::string(300, 'k') + ".zuv"));  // longer than any folder takes
  ASSERT_EQ(ui->Messages().size(), 4u);
  EXPECT_NE(ui->Messages()[3].find("Dosya adı çok uzun"), std::string::npos) << ui->Messages()[3];
}

// Saving onto a file replaces whatever it held, without a question.
TEST_F(CouponFiles, SaveReplacesAnExistingFileWithoutAsking) {
  std::filesystem::create_directories(Zezi());
  home.Write("zezi/zuvmaro.zuv", std::string(10000, 'z'));
  Save(Zezi("zuvmaro.zuv"));
  EXPECT_EQ(home.Read("zezi/zuvmaro.zuv"), EncodeCouponFile(CaptureCouponSheet()));
  EXPECT_TRUE(ui->Dialogs().empty());
  EXPECT_TRUE(ui->UnexpectedDialogs().empty());
}

// A read-only coupon file keeps its contents and the save is reported; one reached through a link
// gets the new contents in the file the link names, and the link stays.
TEST_F(CouponFiles, SaveKeepsTheFilesOwnProtection) {
  FillSheet();
  std::filesystem::create_directories(Zezi());
  const std::string old(4680, '\x01');
  home.Write("zezi/locked.zuv", old);
  chmod(Zezi("locked.zuv").c_str(), 0444);
  Save(Zezi("locked.zuv"));
  ASSERT_EQ(ui->Messages().size(), 1u);
  EXPECT_NE(ui->Messages()[0].find("kaydedilemedi"), std::string::npos);
  EXPECT_NE(ui->Messages()[0].find("Dosya salt okunur"), std::string::npos);
  EXPECT_EQ(home.Read("zezi/locked.zuv"), old);

  home.Write("kept.zuv", old);
  std::filesystem::create_symlink(home.Path("kept.zuv"), Zezi("linked.zuv"));
  Save(Zezi("linked.zuv"));
  EXPECT_EQ(ui->Messages().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_symlink(Zezi("linked.zuv")));
  EXPECT_EQ(home.Read("kept.zuv"), EncodeCouponFile(CaptureCouponSheet()));

  // A writable file in a read-only folder cannot be replaced safely, and the message says so.
  home.Write("zezi/open.zuv", old);
  chmod(Zezi().c_str(), 0555);
  Save(Zezi("open.zuv"));
  chmod(Zezi().c_str(), 0755);
  ASSERT_EQ(ui->Messages().size(), 2u);
  EXPECT_NE(ui->Messages()[1].find("Klasör salt okunur olduğundan dosya güvenle değiştirilemez."), std::string::npos);
  EXPECT_EQ(home.Read("zezi/open.zuv"), old);
}

}  // namespace
