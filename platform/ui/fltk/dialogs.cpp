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
#include <FL/fl_draw.H>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/fltk/fltk_impl.h"
#include "platform/ui/fltk/key_reader.h"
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

// A key pressed in one of our windows: which, and whether the server or another program sent it.
struct KeyPressed {
  Window window = 0;
  unsigned code = 0;
  bool sent = false;
};

// The keys of a running dialog. A key that was already down when it came does not reach it until
// it has been let go: an Enter held down, or left down by a tool that pressed it through the
// server and ended before the release, repeats and would answer each new message box the moment
// it opens. Keys another program sends straight to the window are not the server's and always
// count. A dialog a key closes stays up, taking no input, until that key is let go: the release
// goes where the press went, and a tool that sends the release through the server only to the
// window that has the focus does not leave the key down, repeating into the window behind.
class DialogKeys {
 public:
  DialogKeys() {
    ReadHeld();
    if (guards_.empty()) key_reader::AddReader(Filter, nullptr);
    guards_.push_back(this);
  }
  ~DialogKeys() {
    guards_.pop_back();
    if (guards_.empty()) {
      key_reader::RemoveReader(Filter);
      return;
    }
    // What is still held when a dialog closes is the one below's to ignore until let go.
    guards_.back()->ReadHeld();
  }
  DialogKeys(const DialogKeys&) = delete;
  DialogKeys& operator=(const DialogKeys&) = delete;

  // Call once the dialog's loop has ended, before the window is hidden: the key pressed last in
  // it, not let go yet, keeps it up until it is, for a second at most.
  void AwaitLetGo(Fl_Window& window) {
    if (!window.shown() || pressed_.window != fl_xid(&window)) return;
    closing_ = pressed_;
    const auto until = std::chrono::steady_clock::now() + kLetGoWait;
    while (window.shown() && closing_.window && std::chrono::steady_clock::now() < until) {
      if (!closing_.sent && !IsDown(Keymap().data(), closing_.code)) break;
      Fl::wait(0.02);
    }
    closing_ = {};
  }

 private:
  static constexpr std::chrono::milliseconds kLetGoWait{1000};

  static int Filter(void* event, void*) {
    auto* e = static_cast<XEvent*>(event);
    if (e->type == KeymapNotify && !guards_.empty()) {  // the keys down as one of our windows gets the focus
      for (int i = 0; i < 32; ++i) guards_.back()->held_[i] &= e->xkeymap.key_vector[i];
      return 0;
    }
    const bool key = e->type == KeyPress || e->type == KeyRelease;
    if (guards_.empty() || !(key || e->type == ButtonPress || e->type == ButtonRelease)) return 0;
    return guards_.back()->Swallows(*e);
  }
  bool Swallows(const XEvent& e) {
    const bool key = e.type == KeyPress || e.type == KeyRelease;
    if (closing_.window && e.xany.window == closing_.window) {  // answered: it only waits
      if (e.type == KeyRelease && e.xkey.keycode == closing_.code) closing_.window = 0;
      return true;
    }
    if (!key) return false;
    if (!e.xkey.send_event && IsHeld(e)) return true;  // wherever its release goes
    if (BlockedByDialog(e.xkey.window)) return true;
    if (e.type == KeyPress) {
      pressed_ = {e.xkey.window, e.xkey.keycode, e.xkey.send_event != 0};
    } else if (e.xkey.keycode == pressed_.code) {
      pressed_ = {};
    }
    return false;
  }
  // One of our windows under the dialog: FLTK would hand its key to the dialog's focused button.
  static bool BlockedByDialog(Window window) {
    Fl_Window* modal = Fl::modal();
    return modal && !Fl::grab() && modal->shown() && window != fl_xid(modal) && fl_find(window);
  }
  // Held since before the dialog came: its repeats and its release are swallowed. Told by the
  // events in the order they came, not by the keys' state at the server, which a program running
  // behind it would take for a new press. A key pressed anew (its release went to a window that
  // was not yet ours) counts.
  bool IsHeld(const XEvent& e) {
    const unsigned code = e.xkey.keycode;
    if (!IsDown(held_, code)) return false;
    const key_reader::Stroke stroke = key_reader::Read(e);
    // A press the server sent before it told which keys were down (a key let go and pressed again
    // as the dialog came) went down before the dialog too.
    const bool pressedBefore = stroke == key_reader::Stroke::kPress && e.xkey.serial < heldRead_;
    if (stroke == key_reader::Stroke::kRelease || (stroke == key_reader::Stroke::kPress && !pressedBefore))
      held_[code / 8] &= static_cast<char>(~(1 << (code % 8)));
    return stroke != key_reader::Stroke::kPress || pressedBefore;
  }
  // The keys down now; an event's serial tells whether the server sent it before or after.
  void ReadHeld() {
    heldRead_ = NextRequest(fl_display);
    XQueryKeymap(fl_display, held_);
  }
  static std::array<char, 32> Keymap() {
    std::array<char, 32> keys{};
    XQueryKeymap(fl_display, keys.data());
    return keys;
  }
  static bool IsDown(const char* keys, unsigned code) { return code < 256 && (keys[code / 8] & (1 << (code % 8))); }

  char held_[32] = {};
  unsigned long heldRead_ = 0;  // the request that read them
  KeyPressed closing_;  // the key that closed it, while it waits for it to be let go
  static inline KeyPressed pressed_;  // the last key pressed in one of our windows and not let go yet
  static inline std::vector<DialogKeys*> guards_;  // nested dialogs: the newest decides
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

// The answer that changes nothing, which Escape and the close box give: "İptal", else "Hayır",
// else the only button there is.
int UnchangingAnswer(const std::vector<DialogButton>& buttons) {
  for (TMsgDlgBtn safe : {mbCancel, mbNo})
    for (const auto& b : buttons)
      if (b.button == safe) return b.result;
  return buttons.back().result;
}

// A dialog's button: pressed by a click, or by Enter or Space while it has the focus. A default
// button also takes Enter from a field. The button Enter presses now wears a dark frame.
class KeyButton : public Fl_Button {
 public:
  KeyButton(int x, int y, int w, int h, const char* label, bool isDefault = false)
      : Fl_Button(x, y, w, h, label), default_(isDefault) {}

  int handle(int event) override {
    switch (event) {
      case FL_KEYBOARD:
        if (Fl::focus() == this && PressingKey(true)) return Press();
        break;
      case FL_SHORTCUT:  // a dialog under a message box takes no keys
        if (default_ && window() == Fl::modal() && PressingKey(false) && !FocusedButton()) return Press();
        break;
      case FL_FOCUS:
      case FL_UNFOCUS:
        if (parent()) parent()->redraw();  // the frame moves
        break;
      default:
        break;
    }
    return Fl_Button::handle(event);
  }
  void draw() override {
    Fl_Button::draw();
    if (Fl::focus() != this && !(default_ && !FocusedButton())) return;
    fl_color(FL_BLACK);
    fl_rect(x(), y(), w(), h());
  }

 private:
  static bool PressingKey(bool spaceToo) {
    if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return false;
    const int key = Fl::event_key();
    return key == FL_Enter || key == FL_KP_Enter || (spaceToo && key == ' ');
  }
  // A button of this window that has the focus, if any.
  KeyButton* FocusedButton() const {
    auto* focused = dynamic_cast<KeyButton*>(Fl::focus());
    return focused && focused->window() == window() ? focused : nullptr;
  }
  int Press() {
    simulate_key_action();
    do_callback();
    return 1;
  }

  bool default_;
};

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

// A dialog's window. The keyboard, when it comes, goes to the widget named for it. A key that
// comes while none of its widgets has the focus (sent by another program to a dialog that came
// up without the keyboard) goes where the keyboard would have gone, as if it had come.
class DialogWindow : public Fl_Double_Window {
 public:
  using Fl_Double_Window::Fl_Double_Window;

  int handle(int event) override {
    if (event == FL_FOCUS && focusNext) {
      Fl_Widget* widget = std::exchange(focusNext, nullptr);
      if (widget->take_focus()) return 1;
    }
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::modal() == this && !HasFocusInside() &&
        TakeFocusAsIfItCame()) {
      for (Fl_Widget* widget = Fl::focus(); widget && widget != this; widget = widget->parent())
        if (widget->handle(FL_KEYBOARD)) return 1;
      if (Fl_Double_Window::handle(FL_KEYBOARD)) return 1;  // Tab moves on from there
    }
    return Fl_Double_Window::handle(event);
  }
  // The widget has the focus now if the window has the keyboard, else once it comes: FLTK would
  // ask the window manager to bring the window forward, taking the keyboard from where it is.
  void Focus(Fl_Widget& widget) {
    if (HasFocusInside()) {
      widget.take_focus();
    } else {
      focusNext = &widget;
    }
  }

  Fl_Widget* focusNext = nullptr;

 private:
  bool HasFocusInside() const { return Fl::focus() && Fl::focus() != this && contains(Fl::focus()); }
  // Not moved by the key itself: a Tab would pass over the widget the keyboard goes to first.
  bool TakeFocusAsIfItCame() {
    const int key = std::exchange(Fl::e_keysym, 0);
    const bool took = take_focus() && HasFocusInside();
    Fl::e_keysym = key;
    return took;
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

// A message with its buttons, sized to the text. The first button has the focus; Enter and Space
// press the one that has it. Escape and the close box give the answer that changes nothing.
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
  DialogWindow window(width, 3 * kMargin + boxHeight + kButtonHeight);
  Fl_Box iconBox(kMargin, kMargin, kIcon, kIcon, icon);
  iconBox.box(FL_THIN_UP_BOX);
  iconBox.color(FL_WHITE);
  iconBox.labelfont(FL_TIMES_BOLD);
  iconBox.labelsize(34);
  iconBox.labelcolor(FL_BLUE);
  PlainText message(2 * kMargin + kIcon, kMargin, width - 3 * kMargin - kIcon, boxHeight);
  message.copy_label(fitted.c_str());
  message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);

  struct Answer {
    int result;
    bool given = false;
  } answer{UnchangingAnswer(buttons)};
  struct Choice {
    Answer* answer;
    int result;
  };
  std::vector<Choice> choices;
  for (const auto& b : buttons) choices.push_back({&answer, b.result});
  auto pressed = [](Fl_Widget*, void* data) {
    auto* choice = static_cast<Choice*>(data);
    if (!choice->answer->given) *choice->answer = {choice->result, true};
  };
  const int y = 2 * kMargin + boxHeight;
  int x = width - kMargin - buttonsWidth;
  for (std::size_t i = 0; i < buttons.size(); ++i) {  // the window deletes them
    auto* button = new KeyButton(x, y, widths[i], kButtonHeight, buttons[i].label);
    button->callback(pressed, &choices[i]);
    if (i == 0) window.focusNext = button;
    x += widths[i] + kMargin;
  }
  window.end();
  window.callback([](Fl_Widget*, void* data) { static_cast<Answer*>(data)->given = true; }, &answer);
  window.copy_label(title.c_str());
  TimerPump pump;
  DialogKeys keys;
  backend.ShowDialog(window);  // the first button gets the focus with the keyboard
  while (!answer.given && window.shown()) Fl::wait();
  keys.AwaitLetGo(window);
  backend.CloseDialog(window);
  return answer.result;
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

// A dialog window that places its widgets itself whenever its size changes.
class LaidOutWindow : public DialogWindow {
 public:
  LaidOutWindow(int w, int h, std::function<void(int, int)> layout) : DialogWindow(w, h), layout_(std::move(layout)) {}
  void resize(int x, int y, int w, int h) override {
    DialogWindow::resize(x, y, w, h);
    layout_(w, h);
  }

 private:
  std::function<void(int, int)> layout_;
};

// A list that tells a double click on a line by the rule of the program's own windows, not by
// FLTK's longer one. Down with no line chosen chooses the first line, Up the last (FLTK would
// start from the line shown on top and choose the one after it); the focus mark shows also while
// no line is chosen, round the list's inside.
class FileList : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;
  std::function<void()> onDoubleClick;

  int handle(int event) override {
    if (event == FL_KEYBOARD && ChooseFirstOrLast()) return 1;
    const bool noneChosen = value() == 0;
    const bool second = event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE && NotePress();
    const int used = Fl_Hold_Browser::handle(event);  // selects the line first
    if (noneChosen && value() != 0) redraw();  // the mark round the list goes
    if (second && onDoubleClick) onDoubleClick();
    return used;
  }
  void draw() override {
    Fl_Hold_Browser::draw();
    if (Fl::focus() != this || value() != 0) return;  // FLTK marks the chosen line
    int x = 0, y = 0, w = 0, h = 0;
    bbox(x, y, w, h);
    draw_focus(FL_NO_BOX, x, y, w, h);
  }

 private:
  bool ChooseFirstOrLast() {
    const int key = Fl::event_key();
    if ((key != FL_Down && key != FL_Up) || value() != 0 || size() == 0) return false;
    select_only(key == FL_Down ? item_first() : item_last(), when());  // tells the name field
    redraw();
    return true;
  }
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
        okButton_(0, 0, 0, 0, save_ ? "Kaydet" : "Aç", true),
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
    // The folder shown is read, not typed into (a folder is typed into the name field): it takes
    // no focus and wears the window's colour, as text that cannot be edited does.
    folderField_.clear_visible_focus();
    folderField_.color(FL_BACKGROUND_COLOR);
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

  bool Run(DialogKeys& keys) {
    window_.focusNext = &nameField_;
    backend_.ShowDialog(window_);  // the form's whose code opened it
    const TApplication::AtWork dialogsOwn(nullptr);  // from here on its boxes are the dialog's
    nameField_.position(nameField_.size(), 0);  // the proposed name selected, to be typed over
    window_.size_range(kWidth * 3 / 4, kHeight * 3 / 4);  // shown for its first size, laid out for any
    if (!startNote_.empty()) Refuse(startNote_);
    while (!done_ && window_.shown()) Fl::wait();
    keys.AwaitLetGo(window_);
    backend_.CloseDialog(window_);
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
      window_.Focus(nameField_);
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
    done_ = true;
  }
  // Says why, and leaves the name selected, to be mended or typed over.
  void Refuse(const std::string& text) {
    Backend()->MessageDlg(text, mtWarning, mbOK);
    window_.Focus(nameField_);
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
  static void OnCancel(Fl_Widget*, void* data) { static_cast<FileDialogWindow*>(data)->done_ = true; }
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
  bool done_ = false;
  std::error_code listError_;  // why the last folder could not be listed
  std::string startNote_;
  LaidOutWindow window_;
  Fl_Box folderLabel_;
  Fl_Output folderField_;
  KeyButton upButton_;
  FileList list_;
  Fl_Box nameLabel_;
  Fl_Input nameField_;
  KeyButton okButton_;
  Fl_Box typeLabel_;
  Fl_Choice typeChoice_;
  KeyButton cancelButton_;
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
  DialogKeys keys;
  FileDialogWindow window(dialog, *impl_);
  return window.Run(keys);
}
