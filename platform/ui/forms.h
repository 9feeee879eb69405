#pragma once
// Forms, the application object, the screen, message boxes and file dialogs.
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"

enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TScrollingWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Width and Height are the outer size, frame and title bar included, as the program stores it;
  // the client area is what a backend's window shows. A new BorderStyle keeps the client size.
  // A form starts hidden; Visible = true is Show().
  Prop<TFormStyle> FormStyle{this, fsNormal};
  Prop<TPosition> Position{this, poDesigned};
  Prop<TBorderStyle> BorderStyle{this, bsSizeable};

  TNotifyEvent OnCreate;    // run once by DoCreate: CreateForm calls it after the constructor
  TNotifyEvent OnActivate;  // the form became the active window
  TNotifyEvent OnShow;      // the form is becoming visible
  TNotifyEvent OnClose;     // Close or the close box, before the form hides or ends the program
  // Screen pixels per inch the form was designed at; a printed pixel is 1/PixelsPerInch inch.
  int PixelsPerInch = 96;

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientSize(int width, int height);
  // Frame size added to the client area for this border style.
  int FrameWidth() const;
  int FrameHeight() const;

  // Shows the form modeless, or brings it forward and activates it when already shown.
  void Show();
  void Hide();
  // The main form ends the program; any other form hides.
  void Close();
  bool Active() const;
  // Prints an image of the client area as it is painted now (hidden controls absent, whatever
  // lies outside cut off) as one page on the default printer, its top-left corner at the top-left
  // corner of the page's printable area. `pictureTaken` runs as soon as the image is taken, before
  // the page is sent: the form may take back its usual looks there, and the user sees and uses it
  // while the print waits. One print at a time: another meanwhile is refused with an Exception,
  // as is a failed one. A print cut short by closing the form returns quietly.
  void Print(const std::function<void()>& pictureTaken = {});

  // The control with the focus while the form is active; nullptr for none. Setting it repaints
  // the control losing and the one taking the focus, and scrolls the scroll boxes holding it
  // so that it shows whole where it can (the form itself stays where the user scrolled it).
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // The form became active: without an active control the first tab stop takes the focus.
  void FocusFirst();
  // Tab and Shift+Tab: the focus goes to the next (or previous) tab stop that can take it, in
  // tab order (each parent's windowed controls in their TabOrder, a container's own controls
  // right after it), round the end; from no focus, to the first (or last).
  void SelectNext(bool forward);
  // `control` is being hidden or disabled: when it holds the focus, the focus goes on to the
  // next tab stop after it, or to none; with none, the form remembers who lost it.
  void FocusLeaving(TControl* control);
  // `control` was shown or enabled again: FocusComingBack decides who takes the focus.
  void FocusReturning(TControl* control);
  // Who takes the focus back as `control` is shown or enabled again: the control that lost it by
  // being hidden or disabled, itself or inside a container, while no other control took it since,
  // once `control` is or holds it and it can take the focus again (the form's own visibility
  // aside: a hidden form gets it back as its focused control, shown when the form is), as after
  // a button disabled while it works or a panel hidden while the window prints. nullptr for none.
  TWinControl* FocusComingBack(const TControl* control) const;
  // The arrows on a control that takes none itself: the focus goes to the next (or previous)
  // control of the focused one's parent that can take it, in tab order, round the end; tab
  // stop or not, as long as it is of a kind that takes the focus.
  void SelectNextSibling(bool forward);
  // Focus marks show from the first key the user presses in the form, as on the desktop the
  // program was written for.
  bool ShowsFocusMarks() const { return keyboardUsed_; }
  void NoteKeyboardUsed();

  // Whether the size is one cut to fit a screen smaller than the size asked for: the screen's
  // choice, not one to keep for the next run. A cut sets it (DispatchScreenFit, or the program's
  // own); a size the program sets or the user gives clears it.
  bool SizeCutToScreen() const { return sizeCutToScreen_; }
  void SetSizeCutToScreen(bool cut) { sizeCutToScreen_ = cut; }

  // Centres the form on the desktop now (poDesktopCenter on first show does the same).
  void CenterOnDesktop();
  // Runs OnCreate once; a form created directly (not through CreateForm) calls it itself.
  void DoCreate();

 protected:
  void Changed(const void* property) override;

 private:
  friend class TApplication;
  void ShowWindow();
  void HideWindow();
  friend class TWinControl;
  bool shownOnce_ = false;
  bool keyboardUsed_ = false;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusLost_ = nullptr;  // while no other control took the focus
  bool created_ = false;
  bool sizeCutToScreen_ = false;
  int frameWidth_, frameHeight_;  // of the border style the size was last kept for
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize() {}
  bool MainFormOnTaskBar = false;
  std::string Title;
  TForm* MainForm() const { return mainForm_; }

  // Sets `reference` before the form's constructor runs, as the program relies on; the first
  // form created this way becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    try {
      new (memory) T(this);
    } catch (...) {
      reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    FormCreated(reference);
  }

  void ProcessMessages();
  // Shows the main form and runs the message loop until the main form closes or Terminate
  // is called; returns at once when Terminate came first.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The standard error box.
  void ShowException(const std::exception& e);
  // Runs one event handler of `form` (nullptr: of no form): an exception leaving it is shown and
  // the loop goes on. Meanwhile FormAtWork() tells the form, so that what the handler opens
  // belongs to it.
  template <class F>
  void HandleEvent(TForm* form, F&& handler) {
    AtWork scope(form);
    try {
      handler();
    } catch (const std::exception& e) {
      ShowException(e);
    } catch (...) {
      ShowException(Exception());
    }
  }
  template <class F>
  void HandleEvent(F&& handler) {
    HandleEvent(nullptr, std::forward<F>(handler));
  }
  // The form whose code runs now: the one of the innermost running handler (an event's form, a
  // timer's owner's); nullptr for code with no form behind it (a dialog's own, work ended aside,
  // none running). A box shown now belongs to it.
  TForm* FormAtWork() const { return atWork_.empty() ? nullptr : atWork_.back(); }
  // Marks the code run while it lives as `form`'s, or, with nullptr, as no form's.
  class AtWork {
   public:
    explicit AtWork(TForm* form);
    ~AtWork();
    AtWork(const AtWork&) = delete;
    AtWork& operator=(const AtWork&) = delete;
  };

  // The forms in creation order, and timers, for backends.
  const std::vector<TForm*>& Forms() const { return forms_; }
  void RegisterTimer(TTimer* timer);
  void UnregisterTimer(TTimer* timer);
  // Fires every timer that is due on the backend's clock; returns the next due time or -1.
  std::int64_t FireDueTimers();
  // Runs the `done` of one piece of work started aside (aside::Start) that has ended, as an event
  // handler; false when none has ended.
  bool RunEndedWork();
  void FormAdded(TForm* form);  // every form's constructor
  void FormDestroyed(TForm* form);
  // Repaints the focused controls of the form losing and of the form taking the activation.
  void NoteActiveForm(TForm* form);
  TForm* ActiveForm() const { return activeForm_; }
  // Whether the keyboard is with the program's windows, not another program's; the active
  // form stays active meanwhile, as it is when the user comes back.
  bool Active() const { return active_; }
  void NoteActive(bool active);  // repaints the focused control
  // The last left press that may begin a double click (events.cpp tells them apart).
  struct Press {
    const TForm* form = nullptr;
    int x = 0, y = 0;
    std::int64_t timeMs = 0;
  };
  const Press& LastPress() const { return lastPress_; }
  void NotePress(const Press& press) { lastPress_ = press; }
  // A key that went down and is not let go yet: the form it went down in and the control that
  // had the focus then (events.cpp decides by it what a repeat and a release may do).
  struct HeldKey {
    TVirtualKey key = VK_NONE;
    const TForm* form = nullptr;
    TWinControl* control = nullptr;  // compared, or repainted while it lives
  };
  void NoteKeyDown(const HeldKey& held);
  // Forgets the key and tells where it went down ({} when it was not seen going down).
  HeldKey TakeKeyDown(TVirtualKey key);
  const HeldKey* FindHeldKey(TVirtualKey key) const;
  // Forgets the keys that went down in the form, repainting the controls they held.
  void ForgetKeysHeldIn(const TForm* form);
  // The control a held Space will click when let go (drawn pushed in meanwhile), or nullptr.
  TWinControl* HeldBySpace() const;
  void ControlGone(const TWinControl* control);  // every windowed control's destructor

 private:
  void FormCreated(TForm* form);
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  std::vector<TForm*> forms_;
  std::vector<TTimer*> timers_;
  Press lastPress_;
  std::vector<HeldKey> heldKeys_;
  std::vector<TForm*> atWork_;  // innermost last; a destroyed form's place holds nullptr
  friend class TForm;
  bool printing_ = false;
  bool terminated_ = false;
  bool active_ = true;
};

extern TApplication* Application;
// Deletes the application object with its forms and timers and makes a fresh one (tests).
void ResetApplication();

class TScreen {
 public:
  int Width() const;
  int Height() const;
};
extern TScreen* Screen;

// Message boxes.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn bits
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Which window a box shown now belongs to: the form whose code asks for it while that form is on
// screen, whichever window is active; else a dialog of ours already running (the box is its own,
// or came from code of no form meanwhile); else the active form, else the main form, on screen;
// else none.
enum class BoxOwner { kAsking, kDialog, kActive, kMain, kNone };
BoxOwner ChooseBoxOwner(bool askingOnScreen, bool dialogRunning, bool activeOnScreen, bool mainOnScreen);

void ShowMessage(const std::string& Msg);
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);

// File dialogs; Execute returns true with FileName set when the user chose a file.
enum TOpenOption : unsigned {
  ofOverwritePrompt = 1, ofHideReadOnly = 2, ofPathMustExist = 4, ofFileMustExist = 8,
  ofEnableSizing = 16,
};
using TOpenOptions = unsigned;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
  std::string Title;
  std::string Filter;  // "Zuvmar Dosyası (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*"
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string FileName;
  std::string InitialDir;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
  virtual bool Execute();
  virtual bool IsSaveDialog() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  bool IsSaveDialog() const override { return true; }
};
