// Message boxes and file dialogs, with Turkish buttons.
#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/ui/events.h"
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

// While a dialog runs, a key that was already down when it came does not reach it until it has
// been let go: an Enter held down, or left down by a tool that pressed it through the server and
// ended before the release, repeats and would answer each new message box the moment it opens.
// Keys another program sends straight to the window are not the server's and always count.
class HeldKeysIgnored {
 public:
  HeldKeysIgnored() {
    XQueryKeymap(fl_display, held_);
    if (guards_.empty()) Fl::add_system_handler(Filter, nullptr);
    guards_.push_back(this);
  }
  ~HeldKeysIgnored() {
    guards_.pop_back();
    if (guards_.empty()) Fl::remove_system_handler(Filter);
  }
  HeldKeysIgnored(const HeldKeysIgnored&) = delete;
  HeldKeysIgnored& operator=(const HeldKeysIgnored&) = delete;

 private:
  static int Filter(void* event, void*) {
    auto* e = static_cast<XEvent*>(event);
    if ((e->type != KeyPress && e->type != KeyRelease) || e->xkey.send_event || guards_.empty()) return 0;
    return guards_.back()->Swallows(e->xkey);
  }
  // Told by the events in the order they came, not by the keys' state at the server: a program
  // running behind the server would take a repeat it has yet to read for a new press.
  bool Swallows(const XKeyEvent& key) {
    const unsigned code = key.keycode;
    if (!IsDown(held_, code)) return false;
    if (key.type == KeyRelease) {
      released_ = {code, key.time};
      return true;
    }
    // X repeats a held key as a release and a press of the same moment. Any other press is a new
    // one, also when the old release went to a window that was not yet ours.
    if (released_.code == code && key.time - released_.time <= 1) return true;
    held_[code / 8] &= static_cast<char>(~(1 << (code % 8)));
    return false;
  }
  static bool IsDown(const char* keys, unsigned code) { return code < 256 && (keys[code / 8] & (1 << (code % 8))); }

  char held_[32] = {};
  struct {
    unsigned code = 0;
    Time time = 0;
  } released_;  // the last release of a held key
  static inline std::vector<HeldKeysIgnored*> guards_;  // nested dialogs: the newest decides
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
constexpr DialogButton kOkButton{mbOK, "Tamam", mrOk};

// A label whose "@" is a letter, not the start of one of FLTK's symbols.
class PlainText : public Fl_Box {
 public:
  using Fl_Box::Fl_Box;
  void draw() override {
    draw_box();
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    fl_draw(label(), x(), y(), w(), h(), align(), nullptr, 0);
  }
};

// The text as rows no wider than a message box may be on this screen: at most `widest`, and
// inside the work area beside the icon and the margins, with room for a window frame.
std::string FitMessage(const std::string& text, int widest, int besideText, int& width, int& height) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int limit = std::max(1, std::min(widest, sw - besideText));
  auto measure = [](const std::string& s) { return static_cast<int>(fl_width(s.c_str(), static_cast<int>(s.size()))); };
  const std::vector<std::string> lines = FittedLines(text, limit, measure);
  std::string fitted;
  width = 0;
  for (const auto& line : lines) {
    width = std::max(width, measure(line));
    fitted += (fitted.empty() ? "" : "\n") + line;
  }
  height = fl_height() * static_cast<int>(lines.size());
  return fitted;
}

// A message with its buttons, sized to the text. The first button answers Enter; Escape and the
// close box answer as the last one does.
int RunMessageBox(FltkBackend::Impl& backend, const std::string& title, const std::string& text, const char* icon,
                  const std::vector<DialogButton>& buttons) {
  constexpr int kMargin = 10, kIcon = 50, kButtonHeight = 25, kButtonWidth = 90, kMaxTextWidth = 560;
  constexpr int kFrame = 2 * kMargin;  // the window manager's border on both sides
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  int textWidth = 0, textHeight = 0;
  const std::string fitted = FitMessage(text, kMaxTextWidth, 3 * kMargin + kIcon + kFrame, textWidth, textHeight);
  std::vector<int> widths;
  int buttonsWidth = -kMargin;
  for (const auto& b : buttons) {
    widths.push_back(std::max(kButtonWidth, static_cast<int>(fl_width(b.label)) + 2 * kMargin));
    buttonsWidth += widths.back() + kMargin;
  }
  const int boxHeight = std::max(textHeight, kIcon);
  const int width = std::max(3 * kMargin + kIcon + textWidth, 2 * kMargin + buttonsWidth);
  Fl_Double_Window window(width, 3 * kMargin + boxHeight + kButtonHeight);
  Fl_Box iconBox(kMargin, kMargin, kIcon, kIcon, icon);
  iconBox.box(FL_THIN_UP_BOX);
  iconBox.color(FL_WHITE);
  iconBox.labelfont(FL_TIMES_BOLD);
  iconBox.labelsize(34);
  iconBox.labelcolor(FL_BLUE);
  PlainText message(2 * kMargin + kIcon, kMargin, width - 3 * kMargin - kIcon, boxHeight);
  message.copy_label(fitted.c_str());
  message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);

  int answer = buttons.back().result;
  struct Choice {
    int* answer;
    int result;
  };
  std::vector<Choice> choices;
  for (const auto& b : buttons) choices.push_back({&answer, b.result});
  auto pressed = [](Fl_Widget* button, void* data) {
    auto* choice = static_cast<Choice*>(data);
    *choice->answer = choice->result;
    button->window()->hide();
  };
  const int y = 2 * kMargin + boxHeight;
  int x = width - kMargin - buttonsWidth;
  for (std::size_t i = 0; i < buttons.size(); ++i) {  // the window deletes them
    Fl_Button* button = i == 0 ? new Fl_Return_Button(x, y, widths[i], kButtonHeight, buttons[i].label)
                               : new Fl_Button(x, y, widths[i], kButtonHeight, buttons[i].label);
    button->callback(pressed, &choices[i]);
    x += widths[i] + kMargin;
  }
  window.end();
  window.callback([](Fl_Widget* w, void*) { w->hide(); });
  window.copy_label(title.c_str());
  TimerPump pump;
  HeldKeysIgnored heldKeys;
  backend.ShowDialog(window);
  while (window.shown()) Fl::wait();
  return answer;
}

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

// A window that places its widgets itself whenever its size changes.
class LaidOutWindow : public Fl_Double_Window {
 public:
  LaidOutWindow(int w, int h, std::function<void(int, int)> layout)
      : Fl_Double_Window(w, h), layout_(std::move(layout)) {}
  void resize(int x, int y, int w, int h) override {
    Fl_Double_Window::resize(x, y, w, h);
    layout_(w, h);
  }

 private:
  std::function<void(int, int)> layout_;
};

// A list that tells a double click on a line by the rule of the program's own windows, not by
// FLTK's longer one.
class FileList : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;
  std::function<void()> onDoubleClick;

  int handle(int event) override {
    const bool second = event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE && NotePress();
    const int used = Fl_Hold_Browser::handle(event);  // selects the line first
    if (second && onDoubleClick) onDoubleClick();
    return used;
  }

 private:
  // Whether the press being handled, on a line, makes a double click with the one before; timed
  // by the server, as the program's windows time theirs.
  bool NotePress() {
    const TApplication::Press press{nullptr, Fl::event_x_root(), Fl::event_y_root(),
                                    static_cast<std::int64_t>(fl_xevent->xbutton.time)};
    const bool second = last_ && find_item(Fl::event_y()) && IsSecondPressOfDoubleClick(*last_, press);
    if (second) {
      last_.reset();  // a third press begins afresh
    } else {
      last_ = press;
    }
    return second;
  }
  std::optional<TApplication::Press> last_;
};

// The program's own open and save dialog: a folder's list, a name field and the filter. A name
// typed into the field is read once, when the user accepts it, and means a file in the folder
// shown, a folder to go to, or a full path.
class FileDialogWindow {
 public:
  FileDialogWindow(TOpenDialog& dialog, FltkBackend::Impl& backend)
      : dialog_(dialog),
        backend_(backend),
        save_(dialog.IsSaveDialog()),
        filters_(ParseFilter(dialog.Filter)),
        window_(kWidth, kHeight, [this](int w, int h) { Layout(w, h); }),
        folderLabel_(0, 0, 0, 0, "Konum:"),
        folderField_(0, 0, 0, 0),
        upButton_(0, 0, 0, 0, "Yukarı"),
        list_(0, 0, 0, 0),
        nameLabel_(0, 0, 0, 0, "Dosya adı:"),
        nameField_(0, 0, 0, 0),
        okButton_(0, 0, 0, 0, save_ ? "Kaydet" : "Aç"),
        typeLabel_(0, 0, 0, 0, "Dosya türü:"),
        typeChoice_(0, 0, 0, 0),
        cancelButton_(0, 0, 0, 0, "İptal") {
    window_.end();
    Layout(kWidth, kHeight);
    window_.resizable(&list_);
    window_.copy_label(Caption().c_str());
    window_.callback(OnCancel, this);  // Escape and the window's close box
    for (Fl_Box* label : {&folderLabel_, &nameLabel_, &typeLabel_})
      label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    list_.format_char(0);  // names are shown as they are, "@" included
    list_.callback(OnList, this);
    list_.when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    list_.onDoubleClick = [this] { OnListDoubleClick(); };
    upButton_.callback(OnUp, this);
    okButton_.callback(OnOk, this);
    cancelButton_.callback(OnCancel, this);
    for (const auto& f : filters_) typeChoice_.add(ChoiceText(f.name).c_str());
    typeChoice_.callback(OnType, this);
    if (!filters_.empty()) typeChoice_.value(std::clamp(dialog.FilterIndex - 1, 0, int(filters_.size()) - 1));
    StartAt(dialog.FileName, dialog.InitialDir);
  }

  bool Run() {
    backend_.ShowDialog(window_);
    nameField_.take_focus();
    nameField_.position(nameField_.size(), 0);  // the proposed name selected, to be typed over
    window_.size_range(kWidth * 3 / 4, kHeight * 3 / 4);  // shown for its first size, laid out for any
    if (!startNote_.empty()) Refuse(startNote_);
    while (window_.shown()) Fl::wait();
    if (!accepted_) return false;
    dialog_.FileName = result_;
    if (!filters_.empty()) dialog_.FilterIndex = typeChoice_.value() + 1;
    return true;
  }

 private:
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 350;

  // The list takes what the size leaves; the fields grow with the width; buttons keep their size
  // at the right edge.
  void Layout(int w, int h) {
    constexpr int kMargin = 10, kRow = 24, kGap = 8, kLabel = 90, kButton = 100;
    const int fieldX = kMargin + kLabel, buttonX = w - kMargin - kButton;
    const int fieldW = buttonX - kGap - fieldX;
    const int typeY = h - kMargin - kRow, nameY = typeY - kGap - kRow;
    folderLabel_.resize(kMargin, kMargin, kLabel, kRow);
    folderField_.resize(fieldX, kMargin, fieldW, kRow);
    upButton_.resize(buttonX, kMargin, kButton, kRow);
    list_.resize(kMargin, kMargin + kRow + kGap, w - 2 * kMargin, nameY - kGap - (kMargin + kRow + kGap));
    nameLabel_.resize(kMargin, nameY, kLabel, kRow);
    nameField_.resize(fieldX, nameY, fieldW, kRow);
    okButton_.resize(buttonX, nameY, kButton, kRow);
    typeLabel_.resize(kMargin, typeY, kLabel, kRow);
    typeChoice_.resize(fieldX, typeY, fieldW, kRow);
    cancelButton_.resize(buttonX, typeY, kButton, kRow);
  }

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
    if (ListFolder(folder)) return;
    startNote_ = folder + "\n" + UnreadableFolderText(listError_);  // said once the dialog shows
    ListFolder(HomeFolder());
  }

  // Goes to the folder; one that cannot be read is refused with the reason, and the list stays.
  bool ShowFolder(const std::string& folder) {
    if (ListFolder(folder)) return true;
    Refuse(folder + "\n" + UnreadableFolderText(listError_));
    return false;
  }
  static std::string UnreadableFolderText(std::error_code error) {
    if (error == std::errc::permission_denied) return "Klasör okunamadı: bu klasörü açma izniniz yok.";
    return "Klasör okunamadı: " + error.message();
  }

  // Lists the folder's subfolders and the files the filter lets through; false, with the list
  // unchanged, when the folder cannot be read.
  bool ListFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders, files;
    std::error_code ec;
    const FileFilter* filter = filters_.empty() ? nullptr : &filters_[typeChoice_.value()];
    fs::directory_iterator it(folder, ec);
    if (ec) {
      listError_ = ec;
      return false;
    }
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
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
    folder_ = folder;
    folderField_.value(folder_.c_str());
    list_.clear();
    for (const auto& name : folders) list_.add((name + "/").c_str());
    for (const auto& name : files) list_.add(name.c_str());
    return true;
  }

  std::string SelectedEntry() const {
    int line = list_.value();
    return line > 0 ? list_.text(line) : "";
  }
  static bool IsFolderEntry(const std::string& entry) { return !entry.empty() && entry.back() == '/'; }
  static bool NamesFolder(const std::string& typed) {
    auto last = typed.find_last_not_of(' ');
    return last != std::string::npos && typed[last] == '/';
  }
  static constexpr const char* kNoFolderText = "Klasör bulunamadı. Klasör adını doğrulayıp yeniden deneyin.";

  void Accept(const std::string& typed) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string path = ResolveTypedName(folder_, typed, HomeFolder());
    if (fs::is_directory(path, ec)) {
      if (ShowFolder(path)) nameField_.value("");
      nameField_.take_focus();
      return;
    }
    if (NamesFolder(typed)) {  // "yeni/" is a folder, never a file "yeni.zuv"
      Refuse(path + "\n" + kNoFolderText);
      return;
    }
    std::string withExt = WithDefaultExt(path, dialog_.DefaultExt);
    if (save_ || !fs::exists(path, ec)) path = withExt;
    std::string parent = fs::path(path).parent_path().string();
    if (!fs::is_directory(parent, ec)) {
      Refuse(parent + "\n" + kNoFolderText);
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
  // Says why, and leaves the name selected, to be mended or typed over.
  void Refuse(const std::string& text) {
    Backend()->MessageDlg(text, mtWarning, mbOK);
    nameField_.take_focus();
    nameField_.position(nameField_.size(), 0);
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
  // A click on a file names it.
  static void OnList(Fl_Widget*, void* data) {
    auto* self = static_cast<FileDialogWindow*>(data);
    std::string entry = self->SelectedEntry();
    if (!entry.empty() && !IsFolderEntry(entry)) self->nameField_.value(entry.c_str());
  }
  // A double click opens a folder or accepts a file.
  void OnListDoubleClick() {
    std::string entry = SelectedEntry();
    if (!entry.empty()) Accept(entry);
  }

  TOpenDialog& dialog_;
  FltkBackend::Impl& backend_;
  bool save_;
  std::vector<FileFilter> filters_;
  std::string folder_;
  std::string result_;
  bool accepted_ = false;
  std::error_code listError_;  // why the last folder could not be listed
  std::string startNote_;
  LaidOutWindow window_;
  Fl_Box folderLabel_;
  Fl_Output folderField_;
  Fl_Button upButton_;
  FileList list_;
  Fl_Box nameLabel_;
  Fl_Input nameField_;
  Fl_Return_Button okButton_;
  Fl_Box typeLabel_;
  Fl_Choice typeChoice_;
  Fl_Button cancelButton_;
};

}  // namespace

void FltkBackend::ShowMessage(const std::string& text) { RunMessageBox(*impl_, Title(), text, "i", {kOkButton}); }

void FltkBackend::ShowError(const std::string& text) { RunMessageBox(*impl_, Title(), text, "!", {kOkButton}); }

int FltkBackend::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  static const DialogButton kOrder[] = {
      {mbYes, "Evet", mrYes}, {mbNo, "Hayır", mrNo}, kOkButton, {mbCancel, "İptal", mrCancel}};
  std::vector<DialogButton> shown;
  for (const auto& b : kOrder)
    if (buttons & b.button) shown.push_back(b);
  if (shown.empty()) shown.push_back(kOkButton);

  static const char* const kTitles[] = {"Uyarı", "Hata", "Bilgi", "Onay", ""};
  const char* icon = shown.size() > 1 ? "?" : type == mtWarning || type == mtError ? "!" : "i";
  return RunMessageBox(*impl_, type == mtCustom ? Title() : kTitles[type], text, icon, shown);
}

bool FltkBackend::ExecuteFileDialog(TOpenDialog& dialog) {
  TimerPump pump;
  HeldKeysIgnored heldKeys;
  FileDialogWindow window(dialog, *impl_);
  return window.Run();
}
