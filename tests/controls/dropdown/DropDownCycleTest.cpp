// The drop-down edit's open-place-size-close cycle: events and their order, vetoes, closing by
// keys, footer buttons and the loss of activation, the remembered size, placement against the
// work area, and the text a cancelled close brings back.
#include "controls/dropdown/AdvDropDown.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/HandleException.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Takes a drop-down edit through opening, placing, sizing and closing, and checks what it reports
// on the way. The fixture logs four events, which for an opening and a cancel read "before",
// "dropdown", "pos", "up cancelled". Tests clear the log after the opening when only the close
// matters, and a test that sets a handler of its own replaces the logging one. Sizes and text
// carry over from one opening to the next, so the order of steps within a test counts. The tests
// without the fixture build their own edit, mostly to control when it is destroyed.
struct DropDownFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvCustomDropDown dd;
  std::vector<std::string> log;

  DropDownFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(400, 400, 500, 300);
    dd.SetParent(&form);
    dd.SetBounds(20, 30, 200, 21);
    form.Show();
    dd.OnBeforeDropDown = [this](TAdvCustomDropDown*) { log.push_back("before"); };
    dd.OnDropDown = [this](TAdvCustomDropDown*, bool&) { log.push_back("dropdown"); };
    dd.OnGetDropDownPos = [this](TAdvCustomDropDown*, TPoint&) { log.push_back("pos"); };
    dd.OnDropUp = [this](TAdvCustomDropDown*, bool cancelled) {
      log.push_back(cancelled ? "up cancelled" : "up accepted");
    };
  }
  ~DropDownFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  // The rectangle is copied into the member before its address is handed over, because the
  // argument may be a temporary that ends with the call.
  void SetArea(const TRect& r) {
    area = r;
    SetScreenWorkAreaForTesting(&area);
  }
  TDropDownForm& Popup() { return *dd.DropDownForm(); }
  TRect PopupRect() { return Popup().BoundsRect(); }
  TPoint EditOnScreen() { return dd.ClientToScreen({0, 0}); }
};
}  // namespace

TEST_F(DropDownFixture, OpenAndCancelFireEventsInOrder) {
  dd.ShowDropDown();
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_TRUE(Popup().IsOpen());
  dd.HideDropDown(true);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_FALSE(Popup().IsOpen());
  EXPECT_EQ(log, (std::vector<std::string>{"before", "dropdown", "pos", "up cancelled"}));
}

TEST_F(DropDownFixture, VetoedOpeningShowsNothingAndFiresNoDropUp) {
  // The veto falls between OnBeforeDropDown and the placing, so "before" is logged and "pos" is
  // not. The HideDropDown below then finds nothing open and fires nothing.
  dd.OnDropDown = [this](TAdvCustomDropDown*, bool& accept) {
    log.push_back("dropdown");
    accept = false;
  };
  dd.ShowDropDown();
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_FALSE(Popup().IsOpen());
  EXPECT_FALSE(Popup().Visible());
  dd.HideDropDown(false);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "dropdown"}));
}

TEST_F(DropDownFixture, DisabledOrReadOnlyEditsDoNotOpen) {
  dd.SetReadOnly(true);
  dd.ShowDropDown();
  EXPECT_FALSE(dd.DroppedDown());
  dd.SetReadOnly(false);
  dd.SetEnabled(false);
  dd.ShowDropDown();
  EXPECT_FALSE(dd.DroppedDown());
  // Not even "before" is logged: the refusal comes ahead of the first event.
  EXPECT_TRUE(log.empty());
}

TEST_F(DropDownFixture, KeysCloseAcceptedOrCancelledAndToggle) {
  // Of these keys only Esc cancels. VK_F1 + 3 is F4, as the codes of the function keys follow one
  // another.
  struct Case { TKey key; TShiftState shift; const char* result; } cases[] = {
      {VK_RETURN, 0, "up accepted"},
      {VK_ESCAPE, 0, "up cancelled"},
      {VK_F1 + 3, 0, "up accepted"},
      {VK_DOWN, ssAlt, "up accepted"},
      {VK_UP, ssAlt, "up accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    dd.ShowDropDown();
    ASSERT_TRUE(dd.DroppedDown());
    // Drops the entries of the opening, so the comparison below covers the close alone.
    log.clear();
    SimulateKey(dd, c.key, c.shift);
    EXPECT_FALSE(dd.DroppedDown());
    EXPECT_EQ(log, (std::vector<std::string>{c.result}));
  }
  log.clear();
  SimulateKey(dd, VK_DOWN, ssAlt);  // Alt+Down opens a closed one
  EXPECT_TRUE(dd.DroppedDown());
}

TEST_F(DropDownFixture, LossOfActivationClosesAndTheSameClickDoesNotReopen) {
  dd.ShowDropDown();
  Popup().Deactivate();  // what a click outside the pop-up does
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(log.back(), "up cancelled");
  log.clear();
  dd.DropDownButtonClick();  // the click that deactivated it, within 250 ms
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_TRUE(log.empty());
  // Moves the stored time back a second instead of waiting, so the next click falls outside the
  // 250 ms.
  Popup().LastDeactivateTick -= 1000;  // a later click
  dd.DropDownButtonClick();
  EXPECT_TRUE(dd.DroppedDown());

  // Turns the result of losing the activation from cancelled to accepted.
  Popup().CloseCancels = false;
  log.clear();
  Popup().Deactivate();
  EXPECT_EQ(log, (std::vector<std::string>{"up accepted"}));

  dd.ShowDropDown();
  // While this is set, Deactivate neither closes the pop-up nor touches the stored time, so a
  // later button click is not mistaken for the one that closed it.
  Popup().IgnoreActivation = true;
  const std::uint32_t tick = Popup().LastDeactivateTick;
  Popup().Deactivate();
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_EQ(Popup().LastDeactivateTick, tick);
  Popup().IgnoreActivation = false;
}

TEST_F(DropDownFixture, CancelRestoresTheTextShownAtOpening) {
  // Two texts set in different ways: the cancel has to bring back the one shown at the opening,
  // "cell value", and not the one WriteText set earlier.
  dd.WriteText(u"written");
  dd.SetTextDirect(u"cell value");  // as the grid fills its editor
  int changes = 0;
  dd.OnChange = [&](TCustomEdit*) { ++changes; };
  dd.ShowDropDown();
  dd.WriteText(u"picked in the pop-up");
  // WriteText reports a change of its own, so the count starts again here and the 1 below belongs
  // to the restored text.
  changes = 0;
  dd.HideDropDown(true);
  EXPECT_EQ(dd.Text(), u"cell value");
  EXPECT_EQ(changes, 1);
  dd.ShowDropDown();
  changes = 0;
  dd.HideDropDown(true);  // nothing changed: no change report
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(dd.Text(), u"cell value");
  dd.ShowDropDown();
  dd.WriteText(u"accepted");
  dd.HideDropDown(false);
  EXPECT_EQ(dd.Text(), u"accepted");
}

TEST_F(DropDownFixture, HandlerExceptionsAreReportedAndOpeningGoesOn) {
  std::vector<std::string> reported;
  // The handler refers to the local list of messages, so the previous one is put back before that
  // list goes.
  TExceptionHandler previous = SetApplicationExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reported.push_back(x.what());
    }
  });
  // Three handlers throw at different points of the cycle, and each step after them must still
  // run: the opening, the restoring of the text and the close.
  dd.OnBeforeDropDown = [](TAdvCustomDropDown*) { throw Exception(u"before failed"); };
  dd.OnDropUp = [](TAdvCustomDropDown*, bool) { throw Exception(u"up failed"); };
  dd.OnChange = [](TCustomEdit*) { throw Exception(u"change failed"); };
  dd.ShowDropDown();
  EXPECT_TRUE(dd.DroppedDown());
  dd.WriteText(u"new");
  dd.HideDropDown(true);  // the restored text reports a change that throws too
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.Text(), String());
  SetApplicationExceptionHandler(previous);
  // The first "change failed" comes from WriteText and the second from the cancel, which puts back
  // the empty text. The drop-up event follows the restored text.
  EXPECT_EQ(reported, (std::vector<std::string>{"before failed", "change failed", "change failed",
                                                "up failed"}));
}

TEST_F(DropDownFixture, AutomaticSizeFromBarsControlAndBorder) {
  dd.DropDownHeader().SetVisible(false);
  dd.DropDownFooter().SetVisible(false);
  dd.ShowDropDown();
  // No control: the edit's width; 2 x border raised to the least height 50.
  EXPECT_EQ(PopupRect().Width(), 200);
  EXPECT_EQ(PopupRect().Height(), 50);
  dd.HideDropDown(false);

  TCustomControl list;
  list.SetBounds(0, 0, 260, 90);
  dd.SetDropDownControl(&list);
  dd.DropDownHeader().SetVisible(true);
  dd.DropDownFooter().SetVisible(true);
  // Zero means automatic and is already the setting, and setting an equal value keeps the
  // remembered size. The detour over 1 makes it a real change, so the 200 x 50 of the first
  // opening is not used again.
  dd.SetDropDownWidth(1);  // forgets the remembered size
  dd.SetDropDownWidth(0);
  dd.SetDropDownHeight(1);
  dd.SetDropDownHeight(0);
  dd.ShowDropDown();
  // The control's 260 beats the edit's 200. The border is not added to it, so the control itself
  // shrinks to 258.
  EXPECT_EQ(PopupRect().Width(), 260);
  // Makes 136: two border lines, two bars of 22 and the control's 90. The control therefore runs
  // from 1 + 22 = 23 to 136 - 23 = 113.
  EXPECT_EQ(PopupRect().Height(), 2 + 22 + 22 + 90);
  // The control fills the room between the bars, inside the border.
  EXPECT_EQ(list.BoundsRect(), (TRect{1, 23, 259, 113}));
  dd.HideDropDown(false);
  dd.SetDropDownControl(nullptr);
}

TEST_F(DropDownFixture, UserSizeIsReusedUntilDropDownHeightIsSetAnew) {
  dd.SetDropDownWidth(150);
  dd.SetDropDownHeight(100);
  dd.ShowDropDown();
  // Stands for the user dragging the pop-up to a new size; closing stores it on the edit.
  Popup().UserResize(320, 210);
  dd.HideDropDown(false);
  EXPECT_EQ(dd.UserDropDownWidth(), 320);
  EXPECT_EQ(dd.UserDropDownHeight(), 210);
  dd.ShowDropDown();
  EXPECT_EQ(PopupRect().Width(), 320);
  EXPECT_EQ(PopupRect().Height(), 210);
  dd.HideDropDown(false);
  dd.SetDropDownHeight(100);  // the same value keeps the user's height
  dd.ShowDropDown();
  EXPECT_EQ(PopupRect().Height(), 210);
  dd.HideDropDown(false);
  // A new height drops the remembered height only; the width of 320 stays, as the last check of
  // the width shows.
  dd.SetDropDownHeight(120);
  dd.ShowDropDown();
  EXPECT_EQ(PopupRect().Height(), 120);
  EXPECT_EQ(PopupRect().Width(), 320);
  dd.HideDropDown(false);
  dd.SetDropDownHeight(-5);  // ignored
  EXPECT_EQ(dd.DropDownHeight(), 120);
}

TEST_F(DropDownFixture, PlacementAgainstTheWorkArea) {
  dd.SetDropDownWidth(300);
  dd.SetDropDownHeight(200);
  const TPoint p = EditOnScreen();
  // The edit is 21 high and the pop-up starts at p.Y + 20, overlapping its last line. The fit is
  // judged from p.Y + 21: with 200 pixels to place, an area ending at p.Y + 210 is too short and
  // the pop-up goes to p.Y - 200. With 120 pixels above and 60 below neither side is enough, so
  // the larger one is used and the top is held at the area's edge. At the right, a pop-up of 300
  // in an area ending at p.X + 100 moves left by 200.
  struct Case {
    const char* name;
    TRect area;
    TDropPosition position;
    TPoint expected;
  } cases[] = {
      {"below when it fits", {0, 0, 1280, 800}, dpAuto, {p.X, p.Y + 20}},
      {"above when the bottom is near", {0, 0, 1280, p.Y + 21 + 150}, dpAuto, {p.X, p.Y - 200}},
      // The edit's bottom plus the height decides, not its top.
      {"above when only the top would fit", {0, 0, 1280, p.Y + 210}, dpAuto, {p.X, p.Y - 200}},
      {"larger side clamped", {0, p.Y - 120, 1280, p.Y + 21 + 60}, dpAuto, {p.X, p.Y - 120}},
      {"always down", {0, 0, 1280, p.Y + 100}, dpDown, {p.X, p.Y + 20}},
      {"always up", {0, 0, 1280, 800}, dpUp, {p.X, p.Y - 200}},
      {"right edge", {0, 0, p.X + 100, 800}, dpAuto, {p.X + 100 - 300, p.Y + 20}},
      {"right edge of a monitor left of the primary", {-1280, 0, p.X + 100, 800}, dpAuto,
       {p.X + 100 - 300, p.Y + 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetArea(c.area);
    dd.DropPosition = c.position;
    dd.ShowDropDown();
    EXPECT_EQ((TPoint{PopupRect().Left, PopupRect().Top}), c.expected);
    dd.HideDropDown(false);
    // Changing both settings and setting them back discards the size remembered from this round,
    // so every case starts from 300 x 200.
    dd.SetDropDownWidth(1);
    dd.SetDropDownWidth(300);
    dd.SetDropDownHeight(1);
    dd.SetDropDownHeight(200);
  }
}

TEST_F(DropDownFixture, RightEdgeCorrectionUsesTheRememberedWidth) {
  dd.SetDropDownWidth(100);
  dd.SetDropDownHeight(100);
  const TPoint p = EditOnScreen();
  SetArea({0, 0, p.X + 250, 800});
  dd.ShowDropDown();
  // With the set width of 100 the pop-up would fit and stay at p.X. The remembered 400 passes the
  // area's edge at p.X + 250, so it has to move left to p.X - 150.
  Popup().UserResize(400, 100);
  dd.HideDropDown(false);
  dd.ShowDropDown();
  EXPECT_EQ(PopupRect().Right, p.X + 250);
  EXPECT_EQ(PopupRect().Width(), 400);
}

TEST_F(DropDownFixture, OnGetDropDownPosHasTheLastWord) {
  // The point is taken as given, far from the edit, and no correction follows the event.
  dd.OnGetDropDownPos = [](TAdvCustomDropDown*, TPoint& pos) { pos = {7, 9}; };
  dd.ShowDropDown();
  EXPECT_EQ(PopupRect().Left, 7);
  EXPECT_EQ(PopupRect().Top, 9);
}

TEST(DropDownEdit, NewDropDownLooksLikeOffice2007Luna) {
  TAdvCustomDropDown dd;
  EXPECT_EQ(dd.DropDownColor, 0xF3E5DA);
  EXPECT_EQ(dd.DropDownColorTo, 0xF0DED0);
  EXPECT_EQ(dd.DropDownHeader().Color, 0xFFEFE3);
  EXPECT_EQ(dd.ButtonAppearance().ColorHot, 0xEBFDFF);
  EXPECT_EQ(dd.Version(), u"1.3.1.0");
  // The button starts 16 wide although the setting reads 17; only a change reaches it.
  EXPECT_EQ(dd.DropDownButtonWidth(), 17);
  EXPECT_EQ(dd.DropDownButton()->Width(), 16);
  dd.SetDropDownButtonWidth(17);
  EXPECT_EQ(dd.DropDownButton()->Width(), 16);
  dd.SetDropDownButtonWidth(20);
  EXPECT_EQ(dd.DropDownButton()->Width(), 20);
  // The wider button grows to the left: its right side stays 2 pixels inside the edit.
  EXPECT_EQ(dd.DropDownButton()->Left() + 20, dd.Width() - 2);
}

TEST(DropDownEdit, EscOfAClosedEditSelectsTheValueAndGoesOnToTheParent) {
  // A parent that records the keys reaching it, to show when the edit passes Esc on.
  struct Host : TCustomControl {
    std::vector<TKey> keys;
    void KeyDown(TKey& key, TShiftState) override { keys.push_back(key); }
  } host;
  host.SetBounds(0, 0, 300, 100);
  TAdvCustomDropDown dd;
  dd.SetParent(&host);
  dd.WriteText(u"value");
  dd.SetSelStart(2);
  // Typed at position 2, the x makes "vaxlue", which is why six characters are selected below. It
  // also sets the modified flag that Esc has to clear.
  SimulateKey(dd, 'X', 0, u"x");
  ASSERT_TRUE(dd.Modified());
  SimulateKey(dd, VK_ESCAPE);
  EXPECT_EQ(dd.SelStart(), 0);
  EXPECT_EQ(dd.SelLength(), 6);
  EXPECT_FALSE(dd.Modified());
  EXPECT_TRUE(host.keys.empty());  // posted, not sent
  // Runs the message queue, where the posted key waits until now.
  Application()->ProcessMessages();
  EXPECT_EQ(host.keys, (std::vector<TKey>{VK_ESCAPE}));

  {
    // This edit is destroyed with its key still in the queue, so the queue is run only after the
    // block ends.
    TAdvCustomDropDown gone;
    gone.SetParent(&host);
    SimulateKey(gone, VK_ESCAPE);
  }
  Application()->ProcessMessages();  // the edit went before its post ran: nothing happens
  EXPECT_EQ(host.keys.size(), 1u);
}

TEST(DropDownEdit, AnOpenDropDownCanGoWithItsControl) {
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  // Declared outside the block so that it outlives the edit, whose destruction with the pop-up
  // open is the point of the test.
  TCustomControl list;
  list.SetBounds(0, 0, 120, 60);
  {
    TAdvCustomDropDown dd;
    dd.SetDropDownControl(&list);
    dd.ShowDropDown();
    ASSERT_TRUE(dd.DroppedDown());
    // Opening has moved the control into the pop-up; the edit must undo this when it goes, or the
    // control would keep a parent that no longer exists.
    EXPECT_EQ(list.Parent(), &dd.DropDownForm()->Surface());
  }
  EXPECT_EQ(list.Parent(), nullptr);  // let go, not freed
  SetScreenWorkAreaForTesting(nullptr);
}

TEST(DropDownEdit, WheelOverThePopupSelectsNextAndPrevious) {
  // Counts steps in place of moving through items: up by one for next, down by one for previous.
  struct Stepping : TAdvCustomDropDown {
    int steps = 0;
    void SelectNext() override { ++steps; }
    void SelectPrevious() override { --steps; }
  } dd;
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  TForm form;
  form.SetBounds(100, 100, 300, 200);
  dd.SetParent(&form);
  form.Show();
  dd.ShowDropDown();
  TCustomControl& surface = dd.DropDownForm()->Surface();
  // A negative delta is the wheel turned towards the user and selects the next item. Two of these
  // and one back leave 1.
  SimulateMouseWheel(surface, -120, 5, 5);
  SimulateMouseWheel(surface, -120, 5, 5);
  SimulateMouseWheel(surface, 120, 5, 5);
  EXPECT_EQ(dd.steps, 1);
  dd.HideDropDown(false);
  SimulateMouseWheel(dd, 120, 5, 5);  // over the edit too
  EXPECT_EQ(dd.steps, 0);
  SetScreenWorkAreaForTesting(nullptr);
}

TEST_F(DropDownFixture, NonEditableDropDownOpensOnAClickAndKeepsItsCaret) {
  dd.WriteText(u"choice");
  dd.SetEditorEnabled(false);
  dd.SetSelStart(3);
  // In an editable edit Left would move the caret to 2 and Home to 0.
  SimulateKey(dd, VK_LEFT);
  SimulateKey(dd, VK_HOME);
  EXPECT_EQ(dd.SelStart(), 3);
  // The click lands on the text and not on the button, and still opens the list.
  SimulateClick(dd, TMouseButton::mbLeft, 10, 5);
  EXPECT_TRUE(dd.DroppedDown());
}

TEST_F(DropDownFixture, KeysTypedIntoThePopupReachTheEdit) {
  dd.WriteText(u"a");
  dd.ShowDropDown();
  // The keys go to the pop-up's form, which passes them on: b and c land after the "a" in the edit
  // while the list stays open.
  SimulateFormKey(Popup(), 'B', 0, u"b");
  SimulateFormKey(Popup(), 'C', 0, u"c");
  EXPECT_EQ(dd.Text(), u"abc");
  EXPECT_TRUE(dd.DroppedDown());
  // Enter brings its own character along, and the text afterwards shows that it was not inserted.
  SimulateFormKey(Popup(), VK_RETURN, 0, u"\r");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(log.back(), "up accepted");
  EXPECT_EQ(dd.Text(), u"abc");
  dd.ShowDropDown();
  // Makes "abcd", so the Esc that follows has something to take back.
  SimulateFormKey(Popup(), 'D', 0, u"d");
  SimulateFormKey(Popup(), VK_ESCAPE, 0, u"\x1b");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.Text(), u"abc");  // the text shown at opening
  EXPECT_FALSE(dd.Modified());
}

TEST_F(DropDownFixture, EachOpeningAsksForTheShadowSetThen) {
  dd.ShowDropDown();
  const TRect placed = PopupRect();
  dd.HideDropDown(false);
  // The first opening is expected to have used a shadow. From there false, true, false differs
  // from the state before in every round, so each opening has to change the pop-up's window.
  bool previous = true;
  for (bool shadow : {false, true, false}) {
    SCOPED_TRACE(shadow);
    dd.DropDownShadow = shadow;
    // The setting has changed but the closed pop-up still holds the old value.
    EXPECT_EQ(Popup().DropShadow(), previous) << "taken only at the opening";
    previous = shadow;
    dd.ShowDropDown();
    EXPECT_EQ(Popup().DropShadow(), shadow);
    // The pop-up's window changed: it is still shown borderless where it was placed.
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_TRUE(Popup().Visible());
    EXPECT_FALSE(Popup().HasBorder());
    EXPECT_EQ(PopupRect(), placed);
    dd.HideDropDown(false);
    EXPECT_FALSE(Popup().Visible());
  }
}
