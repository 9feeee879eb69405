#include "shared/help_page.h"

#include <algorithm>
#include <vector>

#include "platform/os/process.h"
#include "platform/ui/forms.h"

namespace {

// Pages handed to the desktop whose verdict is awaited. The loop turns meanwhile, and runs the
// second click of a double click on "Yardım": that asks for the page being opened, and is
// answered by the first request's viewer or message, not by a second one.
std::vector<std::string> opening;

class Opening {
 public:
  explicit Opening(const std::string& path) : path_(path) { opening.push_back(path); }
  ~Opening() { opening.erase(std::find(opening.begin(), opening.end(), path_)); }
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

 private:
  const std::string& path_;
};

}  // namespace

void OpenHelpPage(const std::string& path) {
  if (std::find(opening.begin(), opening.end(), path) != opening.end()) return;
  const Opening pending(path);
  constexpr const char* kByHand = " Sayfayı bir web tarayıcısıyla kendiniz açabilirsiniz:\n";
  switch (os::ShellOpen(path)) {
    case os::ShellOpenResult::kOpened:
      return;
    case os::ShellOpenResult::kNoFile:
      ShowMessage("Yardım sayfası bulunamadı:\n" + path);
      return;
    case os::ShellOpenResult::kNoViewer:
      ShowMessage("Yardım sayfalarını gösterecek bir program bulunamadı." + std::string(kByHand) + path);
      return;
    case os::ShellOpenResult::kFailed:
      ShowMessage("Yardım sayfası açılamadı." + std::string(kByHand) + path);
      return;
  }
}
