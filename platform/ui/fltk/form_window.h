#pragma once
// One form's window: draws the model tree, owns the scroll bars, and turns X events into the
// model's event funnels.
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>

#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/forms.h"
#include "platform/ui/shown_area.h"
#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/fltk/layout.h"
#include "platform/ui/fltk/painter.h"

// Where a control was last painted, so a change can repaint the place it leaves.
class PaintedPeer : public ControlPeer {
 public:
  class FormWindow* window = nullptr;
  Rect painted;
};

class FormWindow : public Fl_Double_Window {
 public:
  static constexpr int kBarSize = 17;

  FormWindow(TForm* form, FltkBackend::Impl& backend);
  ~FormWindow() override;

  TForm* form() const { return form_; }
  // The form is going away: from now on the window only waits to be deleted.
  void Detach();

  // Caption, size, place and stacking from the model.
  void SyncFromModel();
  // Creates and maps the X window, which the window manager takes on with its owner already
  // named: each show makes a new X window.
  void Map();
  // Once the window manager has framed the new window: its frame, now known, goes on the screen.
  void PlaceFramed();
  // Keep-above as the model has it, none while the backend has stepped down.
  void ApplyStayOnTop();
  bool KeptAbove() const { return aboveAsked_; }
  // Owned by the window the backend names; a form kept on top once takes turns with the main
  // form from then on and stands alone.
  void UpdateOwner();
  // A borderless form is a splash: kept off the task bar and pager. Call once it is mapped.
  void MarkSplash();
  // Asks the window manager to bring it to the front and give it the focus, as a window just
  // shown has on the original platform: a manager places a new owned window only above its
  // owner, possibly under the owner's other windows. Call once it is mapped.
  void AskToBeActive();
  // A property of `control` changed: repaint where it was and where it is now.
  void DamageControl(TControl* control);
  // The form itself changed: repaint all only when what it paints changed.
  void FormChanged();
  void DamageRect(const Rect& r);
  // The control is being destroyed.
  void Forget(const TControl* control);

  int handle(int event) override;
  void draw() override;
  void flush() override;
  void resize(int x, int y, int w, int h) override;

  // The client area as painted now, into `rgb` (three bytes a pixel, rows from the top): the form's
  // colour and its visible controls; scroll bars are not part of it. A window cut to the screen
  // gives the whole area the program sized it to.
  void RenderClientArea(int& width, int& height, std::vector<unsigned char>& rgb);

  // The visible rectangle of a control in window coordinates, clipped by its parents.
  Rect VisibleRect(TControl* control) const;

 private:
  struct ScrollInfo {
    TScrollingWinControl* control = nullptr;
    ScrollLayout layout;
    Rect client;  // window coordinates
    Fl_Scrollbar* horizontal = nullptr;
    Fl_Scrollbar* vertical = nullptr;
    bool seen = false;
  };

  static void OnClose(Fl_Widget* widget, void* data);
  static void OnBar(Fl_Widget* widget, void* data);
  static void OnClampDue(void* data);
  static void OnRepeat(void* data);

  Rect FitToScreen(const Rect& client);
  FrameExtents Frame();
  Rect FrameOnScreen(const Rect& client);
  Rect ClientRect(TWinControl* control, const Rect& bounds) const;
  Rect ViewRect(TWinControl* control, const Rect& client) const;
  void LayoutScrollBars();
  void LayoutScrolling(TScrollingWinControl* control, const Rect& client);
  Fl_Scrollbar* MakeBar(TScrollingWinControl* control, bool horizontal);
  void PlaceBar(Fl_Scrollbar* bar, bool show, const Rect& where);
  void UserScrolled(TScrollingWinControl* control);
  void ClampScrollPositions();

  // What a control's children may show in: inside its border and its scroll bars.
  ChildArea ChildView() const;
  void PaintChildren(const Rect& area, const PaintState& state, bool unscrolled = false);
  PaintedPeer& Peer(TControl* control);

  bool OnScrollBarCorner(int x, int y) const;
  TScrollingWinControl* ScrollTargetAt(int x, int y);
  int HandlePush();
  int HandleDrag();
  int HandleRelease();
  // An up-down steps when its arrow goes down and again and again while it is held.
  int PressUpDown(TUpDown* upDown, int x, int y);
  void RepeatUpDown();
  int HandleWheel();
  // A key of this window, into the model's key funnel; 0 for keys no control answers.
  int HandleKey(int event);
  // The dotted frame on the focused control, once the user has used the keyboard in the form.
  void PaintFocusMark();
  void Activate();
  // Buttons and their kin look pressed while held: exactly the controls that take a quick
  // second press as a click.
  static bool ShowsPress(const TControl* control);

  TForm* form_;
  FltkBackend::Impl& backend_;
  ControlPainter& painter_;
  struct Looks {
    TColor color;
    int scrollX, scrollY;
    bool operator==(const Looks&) const = default;
  } looks_{};
  Fl_Group* inner_;  // holds the scroll boxes' bars, clipped to the form's visible area
  // Keyed by the control, which may be half destroyed when it is forgotten: compare, never call.
  std::unordered_map<const TControl*, ScrollInfo> scroll_;
  std::vector<const TControl*> clampDue_;

  int pendingCount_ = 0;  // damaged rectangles since the last paint
  Rect pendingBounds_;
  bool pendingOverflow_ = false;

  TControl* pressed_ = nullptr;  // the control a left press went to, until release
  bool pressedInside_ = false;
  bool forgetting_ = false;  // removing a control's scroll bars: FLTK's focus fix-up must not activate
  bool recordPeers_ = true;  // off while painting into a picture that is not the window
  int pressX_ = 0, pressY_ = 0;  // where it went
  int pointerX_ = 0, pointerY_ = 0;  // where the mouse is while it is held

  bool applying_ = false;                    // resizing from the model, not the user
  bool placing_ = false;                     // being mapped: the program places it
  std::deque<std::pair<int, int>> requested_;  // sizes asked of X whose echo is still due
  int appliedLeft_, appliedTop_;
  Rect designed_;  // the client size the program asked for while the screen cuts it, else empty
  TFormStyle appliedStyle_ = fsNormal;
  bool aboveAsked_ = false;
  bool keptOnTop_ = false;
  unsigned long owner_ = 0;
};
