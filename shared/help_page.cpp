#include "shared/help_page.h"

#include "platform/os/process.h"
#include "platform/ui/forms.h"

void OpenHelpPage(const std::string& path) {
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
