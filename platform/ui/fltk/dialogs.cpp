// Message boxes and file dialogs, with Turkish buttons.
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/ui/fltk/fltk_impl.h"
#include "platform/ui/fltk/layout.h"

namespace {

// The program's timers keep ticking while a dialog runs its own loop, as they do on the
// platform the program was written for.
class TimerPump {
 public:
  TimerPump() { Schedule(0); }
  ~TimerPump() { Fl::remove_timeout(Tick, this); }
  TimerPump(const TimerPump&) = delete;
  TimerPump& operator=(const TimerPump&) = delete;

 private:
  static void Tick(void* data) {
    auto* self = static_cast<TimerPump*>(data);
    std::int64_t next = Application ? Application->FireDueTimers() : -1;
    self->Schedule(next);
  }
  void Schedule(std::int64_t dueAt) {
    if (dueAt < 0 || !Backend()) return;
    double seconds = static_cast<double>(std::max<std::int64_t>(0, dueAt - Backend()->NowMs())) / 1000.0;
    Fl::add_timeout(std::max(seconds, 0.001), Tick, this);
  }
};

std::string Title() {
  if (Application && !Application->Title.empty()) return Application->Title;
  return program_invocation_short_name;
}

struct DialogButton {
  TMsgDlgBtn button;
  const char* label;
  int result;
};

}  // namespace

void SetTurkishLabels() {
  fl_ok = "Tamam";
  fl_close = "Tamam";
  fl_cancel = "İptal";
  fl_yes = "Evet";
  fl_no = "Hayır";
  Fl_File_Chooser::add_favorites_label = "Sık kullanılanlara ekle";
  Fl_File_Chooser::all_files_label = "Tüm dosyalar (*)";
  Fl_File_Chooser::custom_filter_label = "Özel süzgeç";
  Fl_File_Chooser::existing_file_label = "Lütfen var olan bir dosya seçin!";
  Fl_File_Chooser::favorites_label = "Sık kullanılanlar";
  Fl_File_Chooser::filename_label = "Dosya adı:";
  Fl_File_Chooser::filesystems_label = "Dosya sistemleri";
  Fl_File_Chooser::manage_favorites_label = "Sık kullanılanları düzenle";
  Fl_File_Chooser::new_directory_label = "Yeni klasör adı:";
  Fl_File_Chooser::new_directory_tooltip = "Yeni bir klasör oluştur.";
  Fl_File_Chooser::preview_label = "Önizleme";
  Fl_File_Chooser::save_label = "Kaydet";
  Fl_File_Chooser::show_label = "Göster:";
  Fl_File_Chooser::hidden_label = "Gizli dosyaları göster";
}

void FltkBackend::ShowMessage(const std::string& text) {
  TimerPump pump;
  fl_message_title(Title().c_str());
  fl_message("%s", text.c_str());
}

void FltkBackend::ShowError(const std::string& text) {
  TimerPump pump;
  fl_message_title(Title().c_str());
  fl_alert("%s", text.c_str());
}

int FltkBackend::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  static const DialogButton kOrder[] = {
      {mbYes, "Evet", mrYes}, {mbNo, "Hayır", mrNo}, {mbOK, "Tamam", mrOk}, {mbCancel, "İptal", mrCancel}};
  std::vector<DialogButton> shown;
  for (const auto& b : kOrder)
    if (buttons & b.button) shown.push_back(b);
  if (shown.empty()) shown.push_back(kOrder[2]);
  if (shown.size() > 3) shown.erase(shown.begin() + 2);  // FLTK has three places; OK never pairs with Yes

  static const char* const kTitles[] = {"Uyarı", "Hata", "Bilgi", "Onay", ""};
  std::string title = type == mtCustom ? Title() : kTitles[type];
  TimerPump pump;
  fl_message_title(title.c_str());
  if (shown.size() == 1) {
    if (type == mtWarning || type == mtError) {
      fl_alert("%s", text.c_str());
    } else {
      fl_message("%s", text.c_str());
    }
    return shown[0].result;
  }
  // FLTK lays its buttons out right to left and makes the second one the default: with the
  // usual order reversed, the first button (Evet) sits left and answers Enter.
  const char* b[3] = {nullptr, nullptr, nullptr};
  for (std::size_t i = 0; i < shown.size(); ++i) b[i] = shown[shown.size() - 1 - i].label;
  int answer = fl_choice("%s", b[0], b[1], b[2], text.c_str());
  return shown[shown.size() - 1 - std::clamp<std::size_t>(answer, 0, shown.size() - 1)].result;
}

bool FltkBackend::ExecuteFileDialog(TOpenDialog& dialog) {
  namespace fs = std::filesystem;
  bool save = dialog.IsSaveDialog();
  std::string title = !dialog.Title.empty() ? dialog.Title : save ? "Farklı kaydet" : "Aç";
  std::string start = dialog.InitialDir.empty() ? fs::current_path().string() : dialog.InitialDir;
  if (!dialog.FileName.empty()) {
    start = dialog.FileName.find('/') != std::string::npos ? dialog.FileName : start + "/" + dialog.FileName;
    // The chooser only accepts an existing file when opening: offer the name with its default
    // extension, the file the user saved under it.
    std::string withExt = WithDefaultExt(start, dialog.DefaultExt);
    if (save || (!fs::exists(start) && fs::exists(withExt))) start = withExt;
  }

  TimerPump pump;
  Fl_File_Chooser chooser(start.c_str(), ChooserFilter(dialog.Filter).c_str(),
                          save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE, title.c_str());
  chooser.preview(0);
  if (dialog.FilterIndex > 0) chooser.filter_value(dialog.FilterIndex - 1);
  while (true) {
    chooser.show();
    while (chooser.shown()) Fl::wait();
    if (!chooser.value()) return false;
    std::string path = WithDefaultExt(chooser.value(), dialog.DefaultExt);
    if (save && (dialog.Options & ofOverwritePrompt) && fs::exists(path) &&
        MessageDlg(path + " zaten var.\nDeğiştirmek istiyor musunuz?", mtWarning, mbYes | mbNo) != mrYes)
      continue;
    dialog.FileName = path;
    dialog.FilterIndex = chooser.filter_value() + 1;
    return true;
  }
}
