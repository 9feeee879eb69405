/*
 * Checks how the os path helpers resolve the install folder from the environment, join names onto
 * it, find the test binary's own folder and match file names regardless of case. The InstallDirEnv
 * fixture saves DUREVIRORE_HOME, XDG_DATA_HOME and HOME before each case and restores them
 * afterwards, so the cases may set or unset them freely. The cases expect DUREVIRORE_HOME first,
 * then XDG_DATA_HOME plus "/durevirore", then HOME plus "/.local/share/durevirore". Empty values
 * and a relative XDG_DATA_HOME are passed over, and trailing slashes are dropped.
 */
#include "platform/os/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/support/temp_dir.h"

namespace {

// Sets the three variables for one case and puts the originals back afterwards.
class InstallDirEnv : public ::testing::Test {
 protected:
  // TearDown pairs each saved value with its name by index, so this order must match the order
  // SetUp pushes into saved_.
  static constexpr const char* kNames[] = {"DUREVIRORE_HOME", "XDG_DATA_HOME", "HOME"};

  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt rather than an empty string, so that TearDown unsets
      // it again instead of leaving it set but empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) Set(kNames[i], saved_[i]);
  }
  // The third argument of 1 lets setenv overwrite a value that is already there; nullopt unsets
  // the variable.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

  std::vector<std::optional<std::string>> saved_;
};

TEST_F(InstallDirEnv, FirstUsableVariableWins) {
  using V = std::optional<std::string>;
  struct Case {
    V own, xdg, home;
    std::string expected;
  };
  // Each case is own, xdg, home, expected. For example, {"", "/data/", ...} skips the empty
  // DUREVIRORE_HOME, trims "/data/" to "/data" and appends "/durevirore".
  const Case cases[] = {
      {"/srv/zuv", "/data", "/home/ali", "/srv/zuv"},
      {"/srv/zuv/", std::nullopt, "/home/ali", "/srv/zuv"},
      {std::nullopt, "/data", "/home/ali", "/data/durevirore"},
      {"", "/data/", "/home/ali", "/data/durevirore"},
      {std::nullopt, std::nullopt, "/home/ali", "/home/ali/.local/share/durevirore"},
      {std::nullopt, "", "/home/ali", "/home/ali/.local/share/durevirore"},
      {std::nullopt, "relative/data", "/home/ali", "/home/ali/.local/share/durevirore"},
  };
  for (const auto& c : cases) {
    Set("DUREVIRORE_HOME", c.own);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    // value_or("-") marks an unset variable in the failure message, so it can be told apart from
    // an empty one.
    EXPECT_EQ(os::InstallDir(), c.expected) << c.own.value_or("-") << " " << c.xdg.value_or("-");
  }
}

TEST_F(InstallDirEnv, InstallPathKeepsTheNameAsGiven) {
  Set("DUREVIRORE_HOME", "/srv/zuv/");
  // The trailing slash of "/srv/zuv/" is not doubled, and the name keeps its case and its
  // subfolders.
  EXPECT_EQ(os::InstallPath("zuvmar1.dll"), "/srv/zuv/zuvmar1.dll");
  EXPECT_EQ(os::InstallPath("yazici/sabit.prt"), "/srv/zuv/yazici/sabit.prt");
  EXPECT_EQ(os::InstallPath("sayisal.DB"), "/srv/zuv/sayisal.DB");
}

TEST(ProgramDir, IsTheFolderOfThisTestBinary) {
  std::string dir = os::ProgramDir();
  ASSERT_FALSE(dir.empty());
  // This holds only while the test binary is built under the name os_tests.
  EXPECT_TRUE(std::filesystem::exists(dir + "/os_tests"));
}

TEST(FindFileNoCase, FindsTheRealNameWhateverTheCase) {
  TempDir dir;
  dir.Write("sayisal.DB", "");
  dir.Write("Sayisal.px", "");
  EXPECT_EQ(os::FindFileNoCase(dir.Path(), "sayisal.db"), dir.Path("sayisal.DB"));
  EXPECT_EQ(os::FindFileNoCase(dir.Path(), "SAYISAL.DB"), dir.Path("sayisal.DB"));
  EXPECT_EQ(os::FindFileNoCase(dir.Path(), "sayisal.PX"), dir.Path("Sayisal.px"));
  // A trailing slash on the folder gives the same joined path as none.
  EXPECT_EQ(os::FindFileNoCase(dir.Path() + "/", "sayisal.px"), dir.Path("Sayisal.px"));
}

// An exact match of the name asked for does not win: the answer must not depend on the spelling.
TEST(FindFileNoCase, TheSameFileWhateverTheCaseAsked) {
  TempDir dir;
  dir.Write("sayisal.XG0", "");
  dir.Write("SAYISAL.xg0", "");
  dir.Write("sayisal.xg0", "");
  // Three files differ only in case. Every spelling asked for must give SAYISAL.xg0, which is also
  // the first of the three names in byte order.
  for (const char* asked : {"sayisal.xg0", "Sayisal.Xg0", "sayisal.XG0", "SAYISAL.XG0"})
    EXPECT_EQ(os::FindFileNoCase(dir.Path(), asked), dir.Path("SAYISAL.xg0")) << asked;
}

TEST(FindFileNoCase, NothingMatchingGivesEmpty) {
  TempDir dir;
  dir.Write("sayisal.DB", "");
  EXPECT_EQ(os::FindFileNoCase(dir.Path(), "sayisal.YG0"), "");
  // A name that matches only the start of a file's name is no match.
  EXPECT_EQ(os::FindFileNoCase(dir.Path(), "sayisal.D"), "");
  // A folder that does not exist gives an empty result.
  EXPECT_EQ(os::FindFileNoCase(dir.Path("missing"), "sayisal.DB"), "");
  std::filesystem::create_directory(dir.Path("SAYISAL.XG0"));  // a folder is no file
  EXPECT_EQ(os::FindFileNoCase(dir.Path(), "sayisal.xg0"), "");
}

}  // namespace
