// Message boxes and file dialogs, with Turkish buttons.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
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

std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();  // a locale the system does not have
  }
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

// The program's own open and save dialog: a folder's list, a name field and the filter. A name
// typed into the field is read once, when the user accepts it, and means a file in the folder
// shown, a folder to go to, or a full path.
class FileDialogWindow {
 public:
  FileDialogWindow(TOpenDialog& dialog, Fl_Window* over)
      : dialog_(dialog),
        save_(dialog.IsSaveDialog()),
        filters_(ParseFilter(dialog.Filter)),
        window_(kWidth, kHeight),
        folderLabel_(10, 10, 90, 24, "Konum:"),
        folderField_(100, 10, 330, 24),
        upButton_(440, 10, 70, 24, "Yukarı"),
        list_(10, 44, 500, 230),
        nameLabel_(10, 284, 90, 24, "Dosya adı:"),
        nameField_(100, 284, 300, 24),
        okButton_(410, 284, 100, 24, save_ ? "Kaydet" : "Aç"),
        typeLabel_(10, 316, 90, 24, "Dosya türü:"),
        typeChoice_(100, 316, 300, 24),
        cancelButton_(410, 316, 100, 24, "İptal") {
    window_.end();
    window_.copy_label(Caption().c_str());
    window_.set_modal();
    window_.callback(OnCancel, this);  // Escape and the window's close box
    for (Fl_Box* label : {&folderLabel_, &nameLabel_, &typeLabel_})
      label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    list_.format_char(0);  // names are shown as they are, "@" included
    list_.callback(OnList, this);
    list_.when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    upButton_.callback(OnUp, this);
    okButton_.callback(OnOk, this);
    cancelButton_.callback(OnCancel, this);
    for (const auto& f : filters_) typeChoice_.add(ChoiceText(f.name).c_str());
    typeChoice_.callback(OnType, this);
    if (!filters_.empty()) typeChoice_.value(std::clamp(dialog.FilterIndex - 1, 0, int(filters_.size()) - 1));
    StartAt(dialog.FileName, dialog.InitialDir);
    Place(over);
  }

  bool Run() {
    window_.show();
    nameField_.take_focus();
    nameField_.position(nameField_.size(), 0);  // the proposed name selected, to be typed over
    while (window_.shown()) Fl::wait();
    if (!accepted_) return false;
    dialog_.FileName = result_;
    if (!filters_.empty()) dialog_.FilterIndex = typeChoice_.value() + 1;
    return true;
  }

 private:
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 350;

  std::string Caption() const {
    if (!dialog_.Title.empty()) return dialog_.Title;
    return save_ ? "Farklı kaydet" : "Aç";
  }
  // Fl_Choice reads "/" as a submenu and "&" as a shortcut.
  static std::string ChoiceText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
      if (c == '/' || c == '\\' || c == '&' || c == '_') escaped += '\\';
      escaped += c;
    }
    return escaped;
  }

  // A proposed name with a folder opens in that folder; a bare one in the initial folder.
  void StartAt(const std::string& fileName, const std::string& initialDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string folder = initialDir.empty() ? fs::current_path(ec).string() : initialDir;
    std::string name = fileName;
    if (auto slash = fileName.rfind('/'); slash != std::string::npos) {
      folder = slash == 0 ? "/" : fileName.substr(0, slash);
      name = fileName.substr(slash + 1);
    }
    if (!fs::is_directory(folder, ec)) folder = HomeFolder();
    nameField_.value(name.c_str());
    ShowFolder(folder);
  }

  void ShowFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    folder_ = folder;
    folderField_.value(folder_.c_str());
    std::vector<std::string> folders, files;
    std::error_code ec;
    const FileFilter* filter = filters_.empty() ? nullptr : &filters_[typeChoice_.value()];
    for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;  // hidden, as the desktop keeps them
      std::error_code typeError;
      if (it->is_directory(typeError)) {
        folders.push_back(name);
      } else if (!filter || filter->Matches(name)) {
        files.push_back(name);
      }
    }
    const std::locale locale = UserLocale();
    SortForLocale(folders, locale);
    SortForLocale(files, locale);
    list_.clear();
    for (const auto& name : folders) list_.add((name + "/").c_str());
    for (const auto& name : files) list_.add(name.c_str());
  }

  // Centred over the window the dialog was opened from, and inside the screen.
  void Place(Fl_Window* over) {
    int sx, sy, sw, sh;
    if (over && over->shown()) {
      Fl::screen_work_area(sx, sy, sw, sh, over->x() + over->w() / 2, over->y() + over->h() / 2);
      int x = over->x() + (over->w() - kWidth) / 2;
      int y = over->y() + (over->h() - kHeight) / 2;
      window_.position(std::clamp(x, sx, std::max(sx, sx + sw - kWidth)),
                       std::clamp(y, sy, std::max(sy, sy + sh - kHeight)));
    } else {
      Fl::screen_work_area(sx, sy, sw, sh);
      window_.position(sx + (sw - kWidth) / 2, sy + (sh - kHeight) / 2);
    }
  }

  std::string SelectedEntry() const {
    int line = list_.value();
    return line > 0 ? list_.text(line) : "";
  }
  static bool IsFolderEntry(const std::string& entry) { return !entry.empty() && entry.back() == '/'; }

  void Accept(const std::string& typed) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string path = ResolveTypedName(folder_, typed, HomeFolder());
    if (fs::is_directory(path, ec)) {
      ShowFolder(path);
      nameField_.value("");
      nameField_.take_focus();
      return;
    }
    std::string withExt = WithDefaultExt(path, dialog_.DefaultExt);
    if (save_ || !fs::exists(path, ec)) path = withExt;
    std::string parent = fs::path(path).parent_path().string();
    if (!fs::is_directory(parent, ec)) {
      Refuse(parent + "\nKlasör bulunamadı. Klasör adını doğrulayıp yeniden deneyin.");
      return;
    }
    if (!save_ && (dialog_.Options & ofFileMustExist) && !fs::exists(path, ec)) {
      Refuse(path + "\nDosya bulunamadı. Dosya adını doğrulayıp yeniden deneyin.");
      return;
    }
    if (save_ && (dialog_.Options & ofOverwritePrompt) && fs::exists(path, ec) &&
        Backend()->MessageDlg(path + " zaten var.\nDeğiştirmek istiyor musunuz?", mtWarning, mbYes | mbNo) != mrYes)
      return;
    result_ = path;
    accepted_ = true;
    window_.hide();
  }
  void Refuse(const std::string& text) {
    Backend()->MessageDlg(text, mtWarning, mbOK);
    nameField_.take_focus();
  }

  static void OnOk(Fl_Widget*, void* data) {
    auto* self = static_cast<FileDialogWindow*>(data);
    std::string typed = self->nameField_.value();
    if (typed.find_first_not_of(' ') == std::string::npos) {
      std::string entry = self->SelectedEntry();
      if (!IsFolderEntry(entry)) return;  // nothing named yet
      typed = entry;
    }
    self->Accept(typed);
  }
  static void OnCancel(Fl_Widget*, void* data) { static_cast<FileDialogWindow*>(data)->window_.hide(); }
  static void OnUp(Fl_Widget*, void* data) {
    auto* self = static_cast<FileDialogWindow*>(data);
    self->ShowFolder(std::filesystem::path(self->folder_).parent_path().string());
  }
  static void OnType(Fl_Widget*, void* data) {
    auto* self = static_cast<FileDialogWindow*>(data);
    self->ShowFolder(self->folder_);
  }
  // A click on a file names it; a double click opens a folder or accepts a file.
  static void OnList(Fl_Widget*, void* data) {
    auto* self = static_cast<FileDialogWindow*>(data);
    std::string entry = self->SelectedEntry();
    if (entry.empty()) return;
    bool folder = IsFolderEntry(entry);
    if (!folder) self->nameField_.value(entry.c_str());
    if (Fl::event_clicks() > 0 && (Fl::event() == FL_PUSH || Fl::event() == FL_RELEASE)) {
      Fl::event_clicks(0);
      self->Accept(entry);
    }
  }

  TOpenDialog& dialog_;
  bool save_;
  std::vector<FileFilter> filters_;
  std::string folder_;
  std::string result_;
  bool accepted_ = false;
  Fl_Double_Window window_;
  Fl_Box folderLabel_;
  Fl_Output folderField_;
  Fl_Button upButton_;
  Fl_Hold_Browser list_;
  Fl_Box nameLabel_;
  Fl_Input nameField_;
  Fl_Return_Button okButton_;
  Fl_Box typeLabel_;
  Fl_Choice typeChoice_;
  Fl_Button cancelButton_;
};

}  // namespace

void SetTurkishLabels() {
  fl_ok = "Tamam";
  fl_close = "Tamam";
  fl_cancel = "İptal";
  fl_yes = "Evet";
  fl_no = "Hayır";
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
  Fl_Window* over = nullptr;
  TForm* opener = Application ? Application->ActiveForm() : nullptr;
  if (!opener && !impl_->stack.empty()) opener = impl_->stack.back();
  if (opener) over = impl_->WindowOf(opener);
  TimerPump pump;
  FileDialogWindow window(dialog, over);
  return window.Run();
}
