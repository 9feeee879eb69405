// "Yardım" of the printing window, with a stand-in xdg-open first on PATH.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "printing_fixture.h"

namespace {

// Puts a bin folder inside the test home ahead of the inherited PATH, so a script installed there
// is found first when the program runs xdg-open.
class Help : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    const char* path = std::getenv("PATH");
    // If PATH is unset, oldPath_ keeps an empty string, and TearDown sets PATH to it.
    oldPath_ = path ? path : "";
    std::filesystem::create_directory(home.Path("bin"));
    setenv("PATH", (home.Path("bin") + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    PrintingTest::TearDown();
  }
  // Writes a shell script from the body and makes it executable; without 0755 it could not be run.
  void InstallOpener(const std::string& body) {
    home.Write("bin/xdg-open", "#!/bin/sh\n" + body + "\n");
    chmod(home.Path("bin/xdg-open").c_str(), 0755);
  }

 private:
  std::string oldPath_;
};

TEST_F(Help, WithoutAViewerSaysSoAndWhereThePageIs) {
  // The opener exits with a failure, which must produce the message naming the page's path.
  InstallOpener("exit 3");
  home.Write("help1.html", "<html></html>");
  Start();
  Click(form().Button[2]);
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{"Yardım sayfalarını gösterecek bir program bulunamadı. Sayfayı "
                                                     "bir web tarayıcısıyla kendiniz açabilirsiniz:\n" +
                                                     home.Path("help1.html")});
}

}  // namespace
