// Focus, tab order and the keys the controls answer, typed through the one key funnel.
#include <string>
#include <vector>

#include "platform/ui/grids.h"
#include "ui_fixture.h"

namespace {

// Base fixture for the key tests. Each control added through Named gets a name and an OnClick that
// appends that name to clicks, so a test can compare the exact order and count of the clicks that
// keys or the mouse produced.
class Keys : public UiTest {
 protected:
  template <class T>
  T* Named(TWinControl* parent, const std::string& name, int left, int top, int width = 75, int height = 25) {
    T* control = Add<T>(parent, left, top, width, height);
    control->Name = name;
    // The handler captures the control and reads its Name at click time, so the recorded name is
    // the one the control has when it is clicked.
    control->OnClick = [this, control](TObject*) { clicks.push_back(control->Name); };
    return control;
  }
  // The names the focus visits on `count` presses of Tab (with `shift`).
  std::vector<std::string> Walk(int count, TShiftState shift = 0) {
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
      ui.Key(VK_TAB, shift);
      // The focus is read from whichever form is active after each key, and no focused control is
      // recorded as "-".
      TWinControl* focused = ui.Active()->ActiveControl();
      seen.push_back(focused ? focused->Name : "-");
    }
    return seen;
  }
  std::vector<std::string> clicks;
};

// A row of buttons and a panel holding a check box, with every kind of control Tab passes by.
class TabOrder : public Keys {
 protected:
  // Creation order sets the starting tab orders on the form: first 0, panel 1, hidden 2, disabled
  // 3, notStop 4 and last 5, with the label taking none. Inside the panel, box is 0 and inPanel 1.
  // The form is not shown here, so a test can set its active control before Show.
  void SetUp() override {
    form = NewForm();
    first = Named<TButton>(form, "first", 0, 0);
    panel = Add<TPanel>(form, 0, 40, 200, 60);
    box = Named<TCheckBox>(panel, "box", 4, 4);
    inPanel = Named<TButton>(panel, "inPanel", 100, 4);
    Add<TLabel>(form, 0, 120, 50, 17);
    hidden = Named<TButton>(form, "hidden", 0, 140);
    hidden->Visible = false;
    disabled = Named<TButton>(form, "disabled", 80, 140);
    disabled->Enabled = false;
    notStop = Named<TButton>(form, "notStop", 160, 140);
    notStop->TabStop = false;
    last = Named<TButton>(form, "last", 0, 200);
  }
  TForm* form;
  TPanel* panel;
  TButton *first, *inPanel, *hidden, *disabled, *notStop, *last;
  TCheckBox* box;
};

TEST_F(TabOrder, TabWalksTheUsableTabStopsInTabOrderAndWrapsBothWays) {
  form->Show();
  EXPECT_EQ(form->ActiveControl(), first) << "the first tab stop has the focus when the form is shown";
  // From first, Tab skips the label and the hidden, disabled and non-tab-stop buttons, enters the
  // panel in the panel's own order, and wraps from last to first. Shift+Tab walks the same ring
  // backwards.
  EXPECT_EQ(Walk(4), (std::vector<std::string>{"box", "inPanel", "last", "first"}));
  EXPECT_EQ(Walk(4, ssShift), (std::vector<std::string>{"last", "inPanel", "box", "first"}));

  // A new order: the panel (with what it holds) before everything, "last" first inside the form.
  last->TabOrder = 0;
  panel->TabOrder = 0;
  inPanel->TabOrder = 0;
  EXPECT_EQ(panel->TabOrder, 0);
  // Assigning an order shifts the others along rather than swapping. last to 0 gives last 0, first
  // 1, panel 2; then panel to 0 gives panel 0, last 1, first 2.
  EXPECT_EQ(last->TabOrder, 1);
  EXPECT_EQ(first->TabOrder, 2);
  // The walk starts from first, where the previous walk ended, and inPanel now comes before box
  // inside the panel.
  EXPECT_EQ(Walk(4), (std::vector<std::string>{"inPanel", "box", "last", "first"}));

  hidden->Visible = true;
  disabled->Enabled = true;
  panel->Enabled = false;
  // Orders are now panel 0, last 1, first 2, hidden 3, disabled 4, notStop 5. From first, the
  // newly usable hidden and disabled buttons come next, notStop is still skipped, and the disabled
  // panel drops out with its children.
  EXPECT_EQ(Walk(4), (std::vector<std::string>{"hidden", "disabled", "last", "first"}));
}

TEST_F(TabOrder, TabOrderIsThePlaceAmongTheParentsWindowedControlsAndIsKeptInRange) {
  EXPECT_EQ(first->TabOrder, 0);
  EXPECT_EQ(panel->TabOrder, 1) << "labels have none";
  EXPECT_EQ(last->TabOrder, 5);
  EXPECT_EQ(inPanel->TabOrder, 1) << "counted in its own parent";
  // An order past the end is clamped to the last place, which is 5 with six windowed controls. The
  // others move up one, so last goes from 5 to 4.
  first->TabOrder = 99;
  EXPECT_EQ(first->TabOrder, 5);
  EXPECT_EQ(last->TabOrder, 4);
  // Deleting a control closes its gap: panel 0, disabled 1, notStop 2, last 3, first 4.
  delete hidden;
  EXPECT_EQ(last->TabOrder, 3);
  // After the deletion the form holds five windowed controls with orders 0 to 4, so inPanel
  // joining it takes 5.
  inPanel->Parent = form;
  EXPECT_EQ(inPanel->TabOrder, 5) << "a control joins at the end of its new parent's order";
  // The button is constructed with only the form as argument and no Parent, so it has no place in
  // any order.
  auto* loose = new TButton(form);
  EXPECT_EQ(loose->TabOrder, -1);
}

TEST_F(TabOrder, AShownFormFocusesItsActiveControlAndAClickFocusesWhatItPresses) {
  // Setting the active control before Show makes Show focus it instead of the first tab stop.
  form->SetActiveControl(inPanel);
  form->Show();
  EXPECT_TRUE(inPanel->Focused());
  ui.Click(box);
  EXPECT_TRUE(box->Focused()) << "a click focuses a check box as it toggles it";
  EXPECT_TRUE(box->Checked);
  ui.Click(notStop);
  EXPECT_TRUE(notStop->Focused()) << "a button not in the tab order too";
  // Tab moves on from notStop by its place in the order (4), reaching last, even though notStop
  // itself is no tab stop.
  EXPECT_EQ(Walk(1), std::vector<std::string>{"last"});
}

TEST_F(TabOrder, AFocusedControlHiddenOrDisabledPassesTheFocusOn) {
  form->Show();
  ui.Click(inPanel);
  // The focus passes to the next usable tab stop after inPanel in Tab order, which is last, not
  // back to first.
  inPanel->Enabled = false;
  EXPECT_EQ(form->ActiveControl(), last);
  ui.Click(box);
  panel->Visible = false;
  EXPECT_EQ(form->ActiveControl(), last) << "hiding a parent takes the focus out of it";
  // notStop stays visible and enabled, but it is no tab stop, so it is not given the passed focus.
  first->Enabled = false;
  last->Visible = false;
  EXPECT_EQ(form->ActiveControl(), nullptr) << "nothing is left to take it";
  clicks.clear();
  // With no focused control, Enter and Space reach no click handler.
  ui.Key(VK_RETURN);
  ui.Key(VK_SPACE);
  EXPECT_TRUE(clicks.empty());
}

// A button disabled while it works takes the focus back when enabled, as long as nothing else
// took it meanwhile; one that never had it takes nothing.
TEST_F(Keys, AControlDisabledWithTheFocusTakesItBackWhenEnabledIntoAWindowWithoutFocus) {
  TForm* form = NewForm();
  auto* start = Named<TButton>(form, "start", 0, 0);
  auto* other = Named<TButton>(form, "other", 100, 0);
  // The progress bar takes no focus, so while other is disabled nothing is left to take it from
  // start.
  Add<TProgressBar>(form, 0, 40, 200, 16);
  other->Enabled = false;
  form->Show();
  ASSERT_TRUE(start->Focused());
  start->Enabled = false;
  ASSERT_EQ(form->ActiveControl(), nullptr);
  // Enabling other does not give it the focus, because it was not the control that lost the focus
  // by being disabled.
  other->Enabled = true;
  EXPECT_EQ(form->ActiveControl(), nullptr) << "it never had the focus";
  start->Enabled = true;
  EXPECT_TRUE(start->Focused());
  ui.Key(VK_RETURN);
  EXPECT_EQ(clicks, std::vector<std::string>{"start"});

  // This time other can take the passed focus. The form then has a focused control, so start does
  // not take the focus back.
  start->Enabled = false;
  EXPECT_TRUE(other->Focused());
  start->Enabled = true;
  EXPECT_TRUE(other->Focused()) << "the window has a focused control";
}

TEST_F(TabOrder, TheFocusComesBackIntoAContainerEnabledAgain) {
  form->Show();
  ui.Click(inPanel);
  first->Enabled = false;
  last->Enabled = false;
  notStop->Enabled = false;
  panel->Enabled = false;
  ASSERT_EQ(form->ActiveControl(), nullptr);
  panel->Enabled = true;
  EXPECT_TRUE(inPanel->Focused());
}

// Who takes the focus back as a control is shown or enabled again: a button inside a panel loses
// it, by itself or the panel being hidden or disabled, while another button outside takes it or
// cannot, and something is shown or enabled again.
struct FocusReturnCase {
  // The name of the case, shown by SCOPED_TRACE when one fails.
  const char* what;
  // When true, other is enabled, so the focus has somewhere to go when the button loses it.
  bool otherCanTakeIt;
  // Makes the focused button lose the focus, by hiding or disabling it or its panel.
  void (*lose)(TPanel* panel, TButton* button, TButton* other);
  // Tries to bring the button back. spare starts hidden, so a case can show a control that never
  // had the focus.
  void (*back)(TForm* form, TPanel* panel, TButton* button, TButton* other, TButton* spare);
  const char* focused;  // the form's focused control afterwards, "-" for none
};

const FocusReturnCase kFocusReturns[] = {
    {"button hidden, shown", false, [](TPanel*, TButton* b, TButton*) { b->Visible = false; },
     [](TForm*, TPanel*, TButton* b, TButton*, TButton*) { b->Visible = true; }, "button"},
    {"panel hidden, shown", false, [](TPanel* p, TButton*, TButton*) { p->Visible = false; },
     [](TForm*, TPanel* p, TButton*, TButton*, TButton*) { p->Visible = true; }, "button"},
    {"button disabled, enabled", false, [](TPanel*, TButton* b, TButton*) { b->Enabled = false; },
     [](TForm*, TPanel*, TButton* b, TButton*, TButton*) { b->Enabled = true; }, "button"},
    {"panel disabled, enabled", false, [](TPanel* p, TButton*, TButton*) { p->Enabled = false; },
     [](TForm*, TPanel* p, TButton*, TButton*, TButton*) { p->Enabled = true; }, "button"},
    {"button hidden, panel hidden and shown", false, [](TPanel*, TButton* b, TButton*) { b->Visible = false; },
     [](TForm*, TPanel* p, TButton*, TButton*, TButton*) {
       // The button itself is still hidden, so the panel coming back has nothing to refocus.
       p->Visible = false;
       p->Visible = true;
     },
     "-"},
    {"panel hidden, button disabled meanwhile, panel shown", false,
     [](TPanel* p, TButton*, TButton*) { p->Visible = false; },
     [](TForm*, TPanel* p, TButton* b, TButton*, TButton*) {
       // The button is disabled while the panel is hidden, so showing the panel cannot refocus it.
       // The next case shows that enabling it afterwards still does.
       b->Enabled = false;
       p->Visible = true;
     },
     "-"},
    {"panel hidden, button disabled meanwhile, panel shown, button enabled", false,
     [](TPanel* p, TButton*, TButton*) { p->Visible = false; },
     [](TForm*, TPanel* p, TButton* b, TButton*, TButton*) {
       b->Enabled = false;
       p->Visible = true;
       b->Enabled = true;
     },
     "button"},
    {"button hidden, another control shown", false, [](TPanel*, TButton* b, TButton*) { b->Visible = false; },
     [](TForm*, TPanel*, TButton*, TButton*, TButton* s) { s->Visible = true; }, "-"},
    {"panel hidden with the focus going elsewhere, shown", true,
     [](TPanel* p, TButton*, TButton*) { p->Visible = false; },
     [](TForm*, TPanel* p, TButton*, TButton*, TButton*) { p->Visible = true; }, "other"},
    {"button disabled with the focus going elsewhere, enabled", true,
     [](TPanel*, TButton* b, TButton*) { b->Enabled = false; },
     [](TForm*, TPanel*, TButton* b, TButton*, TButton*) { b->Enabled = true; }, "other"},
    {"panel hidden, another control focused and hidden since, panel shown", false,
     [](TPanel* p, TButton*, TButton*) { p->Visible = false; },
     [](TForm* f, TPanel* p, TButton*, TButton* o, TButton*) {
       // other takes the focus and then loses it by hiding, so the form had a focused control
       // meanwhile. The button is then expected not to get the focus when the panel shows.
       o->Enabled = true;
       f->SetActiveControl(o);
       o->Visible = false;
       p->Visible = true;
     },
     "-"},
    {"panel hidden, shown while the form is hidden", false,
     [](TPanel* p, TButton*, TButton*) { p->Visible = false; },
     [](TForm* f, TPanel* p, TButton*, TButton*, TButton*) {
       // The panel is shown while the form itself is hidden, and the button still gets the focus
       // back.
       f->Hide();
       p->Visible = true;
     },
     "button"},
};

TEST_F(Keys, AControlThatLostTheFocusByHidingOrDisablingTakesItBackOnlyIntoAFormWithoutFocus) {
  // Each case builds a fresh form, so no focus history carries over, and hides it at the end of
  // its run.
  for (const FocusReturnCase& c : kFocusReturns) {
    SCOPED_TRACE(c.what);
    TForm* form = NewForm();
    TPanel* panel = Add<TPanel>(form, 0, 0, 200, 60);
    TButton* button = Named<TButton>(panel, "button", 4, 4);
    TButton* other = Named<TButton>(form, "other", 0, 80);
    TButton* spare = Named<TButton>(form, "spare", 100, 80);
    spare->Visible = false;
    // Whether other is enabled decides if losing the focus leaves the form with other focused or
    // with no focused control.
    other->Enabled = c.otherCanTakeIt;
    form->Show();
    // The panel holding the button is the first windowed control added, so Show focuses the
    // button.
    ASSERT_EQ(form->ActiveControl(), button);
    c.lose(panel, button, other);
    ASSERT_EQ(form->ActiveControl(), c.otherCanTakeIt ? other : nullptr);
    c.back(form, panel, button, other, spare);
    TWinControl* focused = form->ActiveControl();
    EXPECT_EQ(focused ? focused->Name : "-", c.focused);
    form->Hide();
  }
}

// The arrows on a button or check box walk its parent's controls that take the focus, tab stops
// or not, round the ends; a click is never run.
TEST_F(TabOrder, ArrowsMoveTheFocusAmongTheParentsControlsRoundTheEnds) {
  form->Show();
  struct Step {
    TVirtualKey key;
    const char* focused;
  } steps[] = {
      {VK_RIGHT, "notStop"},  // past the panel, the hidden and the disabled button
      {VK_DOWN, "last"},      {VK_RIGHT, "first"}, {VK_LEFT, "last"}, {VK_UP, "notStop"},
      {VK_UP, "first"},
  };
  // From first: Right skips to notStop, Down goes to last, Right wraps to first, Left wraps back
  // to last, Up goes to notStop, and Up again skips the disabled and hidden buttons and the panel
  // to reach first.
  for (const Step& s : steps) {
    ui.Key(s.key);
    EXPECT_EQ(form->ActiveControl()->Name, s.focused) << "key " << s.key;
  }
  // The click both focuses box and checks it. clicks is cleared afterwards, so only clicks caused
  // by the arrows would be counted.
  ui.Click(box);
  clicks.clear();
  // Inside the panel the arrows circle its two controls only, never leaving for the form's.
  const Step inPanel[] = {{VK_DOWN, "inPanel"}, {VK_RIGHT, "box"}, {VK_LEFT, "inPanel"}, {VK_UP, "box"}};
  for (const Step& s : inPanel) {
    ui.Key(s.key);
    EXPECT_EQ(form->ActiveControl()->Name, s.focused) << "key " << s.key;
  }
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(box->Checked) << "as the click left it";
}

TEST_F(TabOrder, FocusMarksShowFromTheFirstKey) {
  form->Show();
  ui.Click(inPanel);
  EXPECT_FALSE(form->ShowsFocusMarks());
  // The earlier mouse click did not turn the marks on; this first key does.
  ui.Key(VK_TAB);
  EXPECT_TRUE(form->ShowsFocusMarks());
}

// Space and Enter on each kind: what a click on it runs, once.
TEST_F(Keys, SpaceAndEnterRunTheClickHandlerOfTheFocusedControlOnce) {
  TForm* form = NewForm();
  auto* button = Named<TButton>(form, "button", 0, 0);
  auto* box = Named<TCheckBox>(form, "box", 0, 40);
  auto* radio = Named<TRadioButton>(form, "radio", 0, 80);
  form->Show();
  // Enter on a check box is expected to click nothing, while Space on it toggles it and clicks.
  struct Case {
    TWinControl* control;
    TVirtualKey key;
    std::vector<std::string> clicks;
  } cases[] = {
      {button, VK_SPACE, {"button"}},
      {button, VK_RETURN, {"button"}},
      {box, VK_SPACE, {"box"}},
      {box, VK_RETURN, {}},
      {radio, VK_SPACE, {"radio"}},
  };
  // For each case the key goes down, repeats three times and comes up, so a handler run on each
  // repeat would show up as extra entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->Name + (c.key == VK_SPACE ? " Space" : " Enter"));
    c.control->SetFocus();
    clicks.clear();
    ui.KeyDown(c.key);
    for (int i = 0; i < 3; ++i) ui.KeyRepeat(c.key);
    ui.KeyUp(c.key);
    EXPECT_EQ(clicks, c.clicks);
  }
  // box got a single Space press, so one toggle leaves it checked.
  EXPECT_TRUE(box->Checked) << "Space toggled it";
  EXPECT_TRUE(radio->Checked);
}

TEST_F(Keys, SpacePressesOnReleaseAndOnlyTheControlItWentDownOn) {
  TForm* form = NewForm();
  auto* one = Named<TButton>(form, "one", 0, 0);
  Named<TButton>(form, "two", 100, 0);
  form->Show();
  ui.KeyDown(VK_SPACE);
  EXPECT_TRUE(clicks.empty()) << "not yet: on release";
  EXPECT_EQ(Application->HeldBySpace(), one) << "drawn pushed in meanwhile";
  // Tab moves the focus to two while Space is held, so the release must click neither one nor two.
  ui.Key(VK_TAB);
  ui.KeyUp(VK_SPACE);
  EXPECT_TRUE(clicks.empty()) << "the focus moved away while it was held";
  ui.KeyUp(VK_SPACE);  // a release whose press went elsewhere
  EXPECT_TRUE(clicks.empty());
  ui.Key(VK_SPACE);
  EXPECT_EQ(clicks, std::vector<std::string>{"two"});
}

TEST_F(Keys, AKeyHeldAcrossAWindowsShowPressesNothingInIt) {
  TForm* main = NewForm();
  TForm* second = NewForm();
  Named<TButton>(second, "inSecond", 0, 0);
  auto* opener = Named<TButton>(main, "opener", 0, 0);
  // Enter runs the click on the press, unlike Space, so second is already shown and active before
  // the repeat and the release arrive.
  opener->OnClick = [&](TObject*) {
    clicks.push_back("opener");
    second->Show();
  };
  main->Show();

  ui.KeyDown(VK_RETURN);  // opens the second window, which takes the keyboard
  ASSERT_EQ(ui.Active(), second);
  // The repeat and the release of that same Enter reach second, yet must not click inSecond.
  ui.KeyRepeat(VK_RETURN);
  ui.KeyUp(VK_RETURN);
  EXPECT_EQ(clicks, std::vector<std::string>{"opener"});

  second->Hide();
  // Space goes down while second is hidden and comes up after it is shown again, so the press and
  // the release land in different windows and neither window gets a click.
  ui.KeyDown(VK_SPACE);
  second->Show();
  ui.KeyRepeat(VK_SPACE);
  ui.KeyUp(VK_SPACE);
  EXPECT_EQ(clicks, std::vector<std::string>{"opener"});

  // Fresh presses inside second click inSecond once per key, Space and Enter alike.
  ui.Key(VK_SPACE);
  ui.Key(VK_RETURN);
  EXPECT_EQ(clicks, (std::vector<std::string>{"opener", "inSecond", "inSecond"})) << "fresh keys work";
}

TEST_F(Keys, KeysReachNothingInADisabledForm) {
  TForm* form = NewForm();
  Named<TButton>(form, "button", 0, 0);
  form->Show();
  form->Enabled = false;
  ui.Key(VK_RETURN);
  ui.Key(VK_SPACE);
  EXPECT_TRUE(clicks.empty());
}

// A group of radio buttons in a scroll box too short for all of them, between two buttons.
class RadioGroup : public Keys {
 protected:
  // Five radios 18 pixels apart and 17 high, from top 4, so the last one ends at 93, past the
  // 60-high box. Tab order is before 0, box 1, after 2. clicks is cleared after checking r1 so
  // each test starts from an empty record.
  void SetUp() override {
    form = NewForm();
    before = Named<TButton>(form, "before", 0, 0);
    box = Add<TScrollBox>(form, 0, 40, 120, 60);
    for (int i = 0; i < 5; ++i) radios[i] = Named<TRadioButton>(box, "r" + std::to_string(i), 2, 4 + 18 * i, 100, 17);
    radios[1]->Checked = true;
    clicks.clear();
    after = Named<TButton>(form, "after", 0, 120);
    form->Show();
  }
  TForm* form;
  TButton *before, *after;
  TScrollBox* box;
  TRadioButton* radios[5];
};

TEST_F(RadioGroup, TabEntersAtTheSelectedButtonAndArrowsMoveTheSelection) {
  // From before, Tab enters the group only at the checked r1, then moves to after, then wraps to
  // before.
  EXPECT_EQ(Walk(3), (std::vector<std::string>{"r1", "after", "before"}));
  // Tab reaches r1 again. Down and Right then each move both the focus and the selection one on,
  // clicking r2 and then r3.
  ui.Key(VK_TAB);
  ui.Key(VK_DOWN);
  ui.Key(VK_RIGHT);
  EXPECT_EQ(clicks, (std::vector<std::string>{"r2", "r3"}));
  EXPECT_TRUE(radios[3]->Checked && radios[3]->Focused());
  EXPECT_FALSE(radios[1]->Checked);
  EXPECT_EQ(Walk(2, ssShift), (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(Walk(1, ssShift), std::vector<std::string>{"r3"}) << "back in at the selected one";

  // With r4 disabled, Down from r3 wraps to r0. Up then wraps back past r4 to r3, and Left goes to
  // r2, each move clicking the radio it selects.
  radios[4]->Enabled = false;
  ui.Key(VK_DOWN);
  EXPECT_TRUE(radios[0]->Checked) << "round the end, past the disabled one";
  ui.Key(VK_UP);
  ui.Key(VK_LEFT);
  EXPECT_EQ(clicks, (std::vector<std::string>{"r2", "r3", "r0", "r3", "r2"}));
}

TEST_F(RadioGroup, AControlFocusedInsideAScrollBoxIsScrolledIntoView) {
  // With no border the numbers below need no border width: the box's 60 pixels are all visible
  // area.
  box->BorderStyle = bsNone;
  radios[4]->Checked = true;
  ui.Key(VK_TAB);
  ASSERT_TRUE(radios[4]->Focused());
  // r4 runs from 76 to 93, so a position of 93 - 60 = 33 puts its bottom at the box's bottom.
  EXPECT_EQ(box->VertScrollBar->Position, 4 + 18 * 4 + 17 - 60) << "its bottom at the box's bottom";
  ui.Key(VK_UP);
  ui.Key(VK_UP);
  ui.Key(VK_UP);
  EXPECT_TRUE(radios[1]->Focused());
  // At position 33, r3 (58 to 75) and r2 (40 to 57) are already in view, so only r1, with its top
  // at 22, scrolls the box back to 22.
  EXPECT_EQ(box->VertScrollBar->Position, 4 + 18) << "its top at the box's top";
}

class Pages : public Keys {
 protected:
  // Three sheets follow a button. Only the first two sheets hold a check box, so the last page has
  // no tab stop. OnChange records the index of the page the control turned to.
  void SetUp() override {
    form = NewForm();
    button = Named<TButton>(form, "button", 0, 0);
    pages = Add<TPageControl>(form, 0, 40, 300, 200);
    pages->Name = "pages";
    for (int i = 0; i < 3; ++i) {
      // The sheets are owned by the form and joined to the page control by setting PageControl.
      sheets[i] = new TTabSheet(form);
      sheets[i]->PageControl = pages;
      sheets[i]->Caption = "Page " + std::to_string(i);
    }
    onFirst = Named<TCheckBox>(sheets[0], "onFirst", 4, 4);
    onSecond = Named<TCheckBox>(sheets[1], "onSecond", 4, 4);
    pages->OnChange = [this](TObject*) { changes.push_back(pages->ActivePageIndex); };
    form->Show();
  }
  TForm* form;
  TButton* button;
  TPageControl* pages;
  TTabSheet* sheets[3];
  TCheckBox *onFirst, *onSecond;
  std::vector<int> changes;
};

TEST_F(Pages, CtrlTabTurnsThePagesRoundAndRunsOnChange) {
  ui.Key(VK_TAB, ssCtrl);
  ui.Key(VK_TAB, ssCtrl);
  ui.Key(VK_TAB, ssCtrl);
  ui.Key(VK_TAB, ssCtrl | ssShift);
  // From page 0, three Ctrl+Tabs go to 1, 2 and round to 0, and Ctrl+Shift+Tab goes back round to
  // 2.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0, 2}));
  EXPECT_TRUE(button->Focused()) << "the focus stays where it was";
}

TEST_F(Pages, ArrowsTurnThePagesWhileTheTabsHaveTheFocusAndStopAtTheEnds) {
  EXPECT_EQ(Walk(2), (std::vector<std::string>{"pages", "onFirst"})) << "the page's controls follow its tabs";
  // Shift+Tab returns from onFirst to the tabs. Left on page 0 stops at the end and records
  // nothing, Right goes to 1, Down to 2, and Right on the last page stops again.
  ui.Key(VK_TAB, ssShift);
  ui.Key(VK_LEFT);
  ui.Key(VK_RIGHT);
  ui.Key(VK_DOWN);
  ui.Key(VK_RIGHT);
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
  // On page 2, Tab from the tabs finds nothing on the page and goes on to button, then back to
  // pages.
  EXPECT_EQ(Walk(2), (std::vector<std::string>{"button", "pages"})) << "the last page holds no tab stop";
}

TEST_F(Pages, TurningAwayTheFocusedControlsPageFocusesThePageControl) {
  ui.Click(onFirst);
  // Ctrl+Tab turns away onFirst's page, so the focus goes to the page control itself.
  ui.Key(VK_TAB, ssCtrl);
  EXPECT_TRUE(pages->Focused());
  ui.ClickTab(pages, 0);
  EXPECT_TRUE(pages->Focused()) << "a click on a tab focuses the tabs";
  EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

// A grid of 100 rows, ten to a screen, out of the tab order.
class FakeGrid : public TCustomGrid {
 public:
  // One column, and each cell shows its row number.
  explicit FakeGrid(TComponent* owner) : TCustomGrid(owner) {
    AddColumn(std::make_unique<TGridColumn>(this));
  }
  int DataRowCount() const override { return rows; }
  std::string CellText(int, int row) const override { return std::to_string(row); }
  int rows = 100;
};

TEST_F(Keys, AGridTakesTheFocusByAClickAndMovesByTheArrowAndPageKeys) {
  TForm* form = NewForm();
  Named<TButton>(form, "button", 0, 0);
  // The height fits ten rows of 19 pixels, the two borders and one more 19-pixel row taken by the
  // titles (goTitles).
  auto* grid = Add<FakeGrid>(form, 0, 40, 200, 10 * 19 + 2 * TCustomGrid::kBorderWidth + 19);
  grid->GridOptions = goColLines | goRowLines | goTitles;
  grid->TabStop = false;
  grid->SetRow(0);
  form->Show();
  ASSERT_EQ(grid->VisibleRowCount(), 10);
  ui.Key(VK_NEXT);
  EXPECT_EQ(grid->Row(), 0) << "not focused yet";
  ui.ClickAt(form, 50, 45);  // on the title row: no row is chosen
  ASSERT_TRUE(grid->Focused());
  ui.Key(VK_LEFT);
  ui.Key(VK_RIGHT);
  EXPECT_TRUE(grid->Focused()) << "it keeps the arrows it has no use for";
  // From row 0: Down gives 1, PageDown moves ten rows to 11, End goes to the last row 99, Down
  // stays there, PageUp moves ten back to 89, Up gives 88, Home gives 0, and Up stays at 0.
  struct Step {
    TVirtualKey key;
    int row;
  } steps[] = {{VK_DOWN, 1}, {VK_NEXT, 11}, {VK_END, 99}, {VK_DOWN, 99}, {VK_PRIOR, 89}, {VK_UP, 88}, {VK_HOME, 0},
               {VK_UP, 0}};
  for (const Step& s : steps) {
    ui.Key(s.key);
    EXPECT_EQ(grid->Row(), s.row) << "key " << s.key;
  }
  EXPECT_EQ(Walk(1), std::vector<std::string>{"button"}) << "Tab leaves it for the next tab stop";
  EXPECT_EQ(Walk(1), std::vector<std::string>{"button"}) << "and never comes back to it";
}

}  // namespace
