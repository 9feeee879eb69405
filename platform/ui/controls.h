#pragma once
// The widget model: plain objects that hold every property the program reads back. A backend
// (real windows or the test backend) paints them and feeds user events in through the funnels
// of events.h; it never keeps state of its own that the program could read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/property.h"
#include "platform/sysutils/sysutils.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The keys the controls answer, under the class library's virtual-key numbers; any other key
// is VK_NONE to them.
enum TVirtualKey : int {
  VK_NONE = 0, VK_TAB = 9, VK_RETURN = 13, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
  VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
};
enum TShiftStateBit : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;  // a set of TShiftStateBit

// Owns the components created with it as owner and deletes them with itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  int Tag = 0;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }

 protected:
  // Deletes the owned components now (last created first); for owners whose members they use.
  void DestroyComponents();

 private:
  void RemoveComponent(TComponent* component);
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TWinControl;
class TForm;
class ControlPeer;

// What a control is drawn as. A backend keeps one table with an entry per kind, in this order.
enum class ControlKind {
  kPlain,      // a windowed control shows its colour, a graphic one nothing
  kSelfDrawn,  // draws itself on a canvas (grids, data-aware texts)
  kLabel,
  kImage,
  kPanel,
  kButton,
  kSpeedButton,
  kCheckBox,
  kRadioButton,
  kUpDown,
  kPageControl,
  kScrollBox,
  kProgressBar,
  kAnimate,
};
constexpr int kControlKinds = static_cast<int>(ControlKind::kAnimate) + 1;

// Assigning a parent moves the control into that parent's child list (last = topmost).
class ParentProperty {
 public:
  explicit ParentProperty(class TControl* self) : self_(self) {}
  ParentProperty(const ParentProperty&) = delete;
  ParentProperty& operator=(TWinControl* parent);
  ParentProperty& operator=(const ParentProperty& other) { return *this = other.get(); }
  operator TWinControl*() const { return parent_; }
  TWinControl* operator->() const { return parent_; }
  TWinControl* get() const { return parent_; }

 private:
  friend class TControl;
  class TControl* self_;
  TWinControl* parent_ = nullptr;
};

class TControl : public TComponent, public PropertyOwner {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  virtual ControlKind Kind() const { return ControlKind::kPlain; }

  ParentProperty Parent{this};
  Prop<int> Left{this, 0};
  Prop<int> Top{this, 0};
  Prop<int> Width{this, 0};
  Prop<int> Height{this, 0};
  Prop<bool> Visible{this, true};
  Prop<bool> Enabled{this, true};
  Prop<TColor> Color{this, clBtnFace};
  // While ParentColor / ParentFont hold, the control follows its parent's colour / font; setting
  // Color or any font property clears them, as the class library does.
  Prop<bool> ParentColor{this, true};
  Prop<bool> ParentFont{this, true};
  TFont* const Font;
  Prop<std::string> Caption{this, ""};
  Prop<TAlignment> Alignment{this, taLeftJustify};

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void Show() { Visible = true; }
  void Hide() { Visible = false; }
  void BringToFront();
  // Painting is deferred anyway; these only ask for it.
  void Invalidate();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }

  // The funnels every user event goes through, whichever backend delivered it.
  virtual void Click();
  virtual void DblClick();
  // The same with the point in the control's own coordinates; controls that care where they
  // were hit (grids) override these, the rest just click.
  virtual void MouseClick(int /*X*/, int /*Y*/) { Click(); }
  virtual void MouseDblClick(int /*X*/, int /*Y*/) { DblClick(); }
  // A quick second press on it is one more click, not a double click (buttons and their kin).
  virtual bool RepeatPressIsClick() const { return false; }

  // A graphic control (label, speed button, image) paints on its parent and lets a click pass to
  // the parent while disabled; a windowed control swallows it.
  virtual bool IsWindowed() const { return false; }
  // True when this control and every parent up to its form is visible.
  bool Showing() const;
  TForm* ParentForm() const;
  // Top-left corner in the coordinates of the form's client area (scroll offsets applied).
  void PositionInForm(int& x, int& y) const;

  void PropertyChanged(const void* property) override;

  // Backend's slot: the peer that paints this control, created on first show of its form.
  std::unique_ptr<ControlPeer> peer;

 protected:
  friend class ParentProperty;
  friend class TWinControl;
  // Called after a property changed and the control was marked for repaint.
  virtual void Changed(const void* /*property*/) {}
  void ParentFontChanged();
  void ParentColorChanged();
  bool applyingParent_ = false;
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

class TWinControl : public TControl {
  // Declared before the property that names them.
  int GetTabOrder() const;
  void SetTabOrder(int order);

 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  const std::vector<TControl*>& ChildList() const { return controls_; }
  // Tab and Shift+Tab stop at it; the first one takes the focus when its form first becomes active.
  bool TabStop = false;
  // Place among the parent's windowed controls for Tab, from 0; a control joins at the end.
  // Setting it moves the control there and the ones between by one; -1 without a parent.
  Computed<TWinControl, int, &TWinControl::GetTabOrder, &TWinControl::SetTabOrder> TabOrder{this};
  // The windowed children in tab order.
  const std::vector<TWinControl*>& TabList() const { return tabList_; }
  // It has the keyboard focus: it is its form's active control and the form is the active one.
  bool Focused() const;
  void SetFocus();
  // It and every parent up to its form are visible and enabled: it may have the focus.
  bool CanFocus() const;
  // A press on it moves the focus to it, tab stop or not (buttons, boxes, grids).
  virtual bool TakesFocusOnPress() const { return false; }
  // While it has the focus, Space (when let go) clicks it, and Enter too where PressedByEnter.
  virtual bool PressedBySpace() const { return false; }
  virtual bool PressedByEnter() const { return false; }
  // A key pressed (or repeating) while it has the focus, other than Tab, Space and Enter; true
  // when the control used it. Runs inside the event's handler.
  virtual bool KeyDown(TVirtualKey /*Key*/, TShiftState /*Shift*/) { return false; }
  // It uses the arrow keys itself (grids, radio buttons, page tabs, lists, text fields); on any
  // other control they move the focus among its parent's controls.
  virtual bool TakesArrows() const { return false; }

  // Scroll offset of the client area (scroll boxes and auto-scrolling forms); 0 elsewhere.
  virtual int ScrollX() const { return 0; }
  virtual int ScrollY() const { return 0; }

  // The control a click at (x, y) of this control's client area reaches: hidden controls are
  // not there; windowed children lie above graphic ones, a later sibling above an earlier one;
  // a disabled graphic control is transparent (the click goes to what lies below, in the end
  // this control); a disabled windowed control takes it and does nothing (result nullptr).
  TControl* ControlAtPoint(int x, int y);

 protected:
  void Changed(const void* property) override;

 private:
  friend class ParentProperty;
  friend class TControl;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool destroying_ = false;  // children leaving now need not tell us
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kLabel; }
  Prop<bool> AutoSize{this, true};
  Prop<TTextLayout> Layout{this, tlTop};
  Prop<bool> Transparent{this, false};
  Prop<bool> WordWrap{this, false};

 protected:
  void Changed(const void* property) override;
  // Sizes the label to its caption (an empty caption measures as one blank).
  void AdjustBounds();
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kPanel; }
  Prop<TBevelCut> BevelOuter{this, bvRaised};
  Prop<TBevelCut> BevelInner{this, bvNone};
  Prop<int> BevelWidth{this, 1};
  Prop<TVerticalAlignment> VerticalAlignment{this, taVerticalCenter};
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kButton; }
  bool RepeatPressIsClick() const override { return true; }
  bool TakesFocusOnPress() const override { return true; }
  bool PressedBySpace() const override { return true; }
  bool PressedByEnter() const override { return true; }
};

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kSpeedButton; }
  Prop<bool> Flat{this, false};
  bool RepeatPressIsClick() const override { return true; }
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kCheckBox; }
  // A new value, from code or from a click, fires OnClick at once; the same value fires nothing.
  Prop<bool> Checked{this, false};
  void Click() override;  // the user's click: toggles Checked
  bool RepeatPressIsClick() const override { return true; }
  bool TakesFocusOnPress() const override { return true; }
  bool PressedBySpace() const override { return true; }

 protected:
  void Changed(const void* property) override;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kRadioButton; }
  // Turning it on clears the other radio buttons of the parent and then fires OnClick, from code
  // as from a click; turning it off, or setting the value it has, fires nothing. Only the
  // selected button of a group is a tab stop: Tab enters the group there.
  Prop<bool> Checked{this, false};
  void Click() override;  // the user's click: selects it, and does nothing when it is selected
  bool RepeatPressIsClick() const override { return true; }
  bool TakesFocusOnPress() const override { return true; }
  bool PressedBySpace() const override { return true; }
  // The arrows move the focus and the selection to the next or previous button of the group
  // (the radio buttons of the parent, in tab order, round the end), as a click would.
  bool KeyDown(TVirtualKey Key, TShiftState Shift) override;
  bool TakesArrows() const override { return true; }

 protected:
  void Changed(const void* property) override;
};

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

// Two arrow buttons that step Position. The upper (vertical) or right (horizontal) arrow is
// btNext and adds Increment, the other subtracts it; Increment may be negative.
class TUpDown : public TWinControl {
 public:
  explicit TUpDown(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kUpDown; }
  Prop<int> Min{this, 0};
  Prop<int> Max{this, 100};
  Prop<int> Increment{this, 1};
  // Kept as code sets it, even outside Min..Max; only a click is held to the range.
  Prop<int> Position{this, 0};
  Prop<TUDOrientation> Orientation{this, udVertical};
  // Runs after a click on an arrow has changed Position; never for code setting Position, never
  // for a click at the end of the range. (It replaces the plain OnClick of other controls.)
  TUDClickEvent OnClick;

  // The user's click on one arrow.
  void ClickButton(TUDBtnType Button);
  void MouseClick(int X, int Y) override;
  void Click() override {}  // a click that names no arrow does nothing
  bool RepeatPressIsClick() const override { return true; }
  // Which arrow a point of the control lies on.
  TUDBtnType ButtonAt(int X, int Y) const;
};

class TPageControl;

// A page of a page control. Its page control places it and shows it only while it is active.
class TTabSheet : public TWinControl {
  // Declared before the properties that name them.
  TPageControl* GetPageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* pageControl);
  int GetPageIndex() const;
  void SetPageIndex(int index);

 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  // The page control is the parent: `Sheet->PageControl = Pages;` sets Parent.
  Computed<TTabSheet, TPageControl*, &TTabSheet::GetPageControl, &TTabSheet::SetPageControl> PageControl{this};
  // Place among the pages, from 0; -1 while the page belongs to no page control.
  Computed<TTabSheet, int, &TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex> PageIndex{this};

 protected:
  void Changed(const void* property) override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
};

// Pages with their tabs along the top; only the active page is visible.
class TPageControl : public TWinControl {
  TTabSheet* GetActivePage() const { return active_; }
  void SetActivePage(TTabSheet* page);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int index);

 public:
  static constexpr int kBorder = 4;  // between the page and the control's edge

  explicit TPageControl(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kPageControl; }
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(index); }
  // Setting either from code shows that page and hides the one before; OnChange is not run.
  Computed<TPageControl, TTabSheet*, &TPageControl::GetActivePage, &TPageControl::SetActivePage> ActivePage{this};
  Computed<TPageControl, int, &TPageControl::GetActivePageIndex, &TPageControl::SetActivePageIndex>
      ActivePageIndex{this};
  // Tabs that do not fit in one row go on to further rows.
  Prop<bool> MultiLine{this, false};
  // The user chose another page by its tab.
  TNotifyEvent OnChange;

  // A click on a tab makes its page active; elsewhere it is the page control's own click.
  void MouseClick(int X, int Y) override;
  // The user turns to the next or previous page, as by its tab: round the end when `wrap`
  // (Ctrl+Tab), else not past either end (the arrow keys on the tabs). The focus, when it was
  // on the page that goes, comes to the page control.
  void SelectNextPage(bool forward, bool wrap);
  bool KeyDown(TVirtualKey Key, TShiftState Shift) override;
  bool TakesArrows() const override { return true; }
  bool TakesFocusOnPress() const override { return true; }
  bool RepeatPressIsClick() const override { return true; }
  // The tabs in page order, in the control's own coordinates, laid out from the captions'
  // widths in the control's font.
  std::vector<TRect> TabRects() const;
  TRect TabRect(int index) const;
  int IndexOfTabAt(int X, int Y) const;
  // Where the pages go: below the tabs, kBorder inside the other edges.
  TRect PageRect() const;

 protected:
  void Changed(const void* property) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, int index);
  // Tabs moved (a caption, the font, the size): every page takes the new page rectangle.
  void PlacePages();
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

// A picture on the form. It has none until its Canvas is first used, which gives it a white
// picture of the image's size at that moment; everything drawn on the canvas goes into that
// picture (and stays, cut at its edges) and shows when the image is painted. Without a
// picture the image paints nothing and what lies below shows through.
class TImage : public TGraphicControl {
  TCanvas* GetCanvas();

 public:
  explicit TImage(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kImage; }
  ~TImage() override;
  ReadOnly<TImage, TCanvas*, &TImage::GetCanvas> Canvas{this};

  // For backends and tests; none of these makes a picture.
  bool HasPicture() const { return canvas_ != nullptr; }
  int PictureWidth() const { return pictureWidth_; }
  int PictureHeight() const { return pictureHeight_; }
  // What was drawn on the picture, oldest first; empty without one.
  const DisplayList& Drawing() const;
  // The picture's canvas, nullptr without one.
  const TCanvas* Picture() const { return canvas_.get(); }

 private:
  std::unique_ptr<TCanvas> canvas_;
  int pictureWidth_ = 0, pictureHeight_ = 0;
};

class TControlScrollBar : public PropertyOwner {
 public:
  explicit TControlScrollBar(TControl* owner) : owner_(owner) {}
  Prop<int> Position{this, 0};
  Prop<int> Range{this, 0};  // 0: the extent of the contents
  Prop<bool> Tracking{this, false};
  Prop<bool> Visible{this, true};
  void PropertyChanged(const void* property) override;

 private:
  TControl* owner_;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  TControlScrollBar* const HorzScrollBar;
  TControlScrollBar* const VertScrollBar;
  Prop<bool> AutoScroll{this, true};
  int ScrollX() const override { return HorzScrollBar->Position; }
  int ScrollY() const override { return VertScrollBar->Position; }
  // Right and bottom edge of the visible children: what the scroll bars must reach.
  void ContentExtent(int& right, int& bottom) const;
  // Client size left for children (the scroll bars a backend shows are not subtracted).
  virtual int ClientWidth() const { return Width; }
  virtual int ClientHeight() const { return Height; }

 private:
  std::unique_ptr<TControlScrollBar> horz_, vert_;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kScrollBox; }
  Prop<TBorderStyle> BorderStyle{this, bsSingle};
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kProgressBar; }
  Prop<int> Min{this, 0};
  Prop<int> Max{this, 100};
  Prop<int> Position{this, 0};
  Prop<int> Step{this, 10};
};

// A small animation player; here it only shows a busy indicator while Active.
class TAnimate : public TWinControl {
 public:
  explicit TAnimate(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kAnimate; }
  Prop<bool> Active{this, false};
};

class TTimer : public TComponent, public PropertyOwner {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  // Changing either restarts the countdown, as the class library does.
  Prop<bool> Enabled{this, true};
  Prop<int> Interval{this, 1000};
  TNotifyEvent OnTimer;

  // For the event loop: when this timer is next due (ms on the backend's clock), or -1.
  std::int64_t DueAt() const { return Enabled && Interval > 0 && OnTimer ? dueAt_ : -1; }
  void Fire(std::int64_t now);  // runs OnTimer and schedules the next tick
  void PropertyChanged(const void* property) override;

 private:
  void Restart();
  std::int64_t dueAt_ = 0;
};
