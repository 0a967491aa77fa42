// Owner-drawn controls: painting into images, input through the window system's event path,
// hints and timers.
#include "platform/windows/Controls.h"

#include "platform/windows/Application.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/CursorResources.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Timers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Records every call as a short line.
class TProbe : public TCustomControl {
public:
  // Tests compare this whole list, so the order of the calls matters as much as their content.
  std::vector<std::string> log;
  int paints = 0;
  // With clNone no box is drawn and the control shows just what the base class paints.
  TColor box = clNone;
  // The key code that KeyDown answers by setting the key to 0.
  TKey swallow = 0;

protected:
  void Paint() override {
    ++paints;
    // The base paint comes first because it fills the background; called after the box it would
    // cover it.
    TCustomControl::Paint();
    if (box != clNone) {
      Canvas().Brush().SetColor(box);
      Canvas().FillRect({2, 2, 6, 6});
    }
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    // The shift state is logged for presses but left out for releases and moves, so those lines
    // say nothing about it.
    log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(s) + " " +
                  std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton b, TShiftState, int x, int y) override {
    log.push_back("up " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseMove(TShiftState, int x, int y) override {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void Click() override { log.push_back("click"); }
  void DblClick() override { log.push_back("dblclick"); }
  void MouseEnter() override { log.push_back("enter"); }
  void MouseLeave() override { log.push_back("leave"); }
  bool DoMouseWheel(TShiftState s, int delta, TPoint) override {
    log.push_back("wheel " + std::to_string(delta) + " " + std::to_string(s));
    return true;
  }
  void KeyDown(TKey& key, TShiftState s) override {
    // Logged before the key may be set to 0, so a swallowed key still shows its real code.
    log.push_back("keydown " + std::to_string(key) + " " + std::to_string(s));
    if (key == swallow) key = 0;
  }
  void KeyUp(TKey& key, TShiftState) override { log.push_back("keyup " + std::to_string(key)); }
  void KeyPress(char16_t& key) override { log.push_back("char " + std::to_string(int(key))); }
  void HintShow(THintInfo& info) override {
    // Positions up to 50 leave the hint as it came in, so one probe shows both the plain and the
    // replaced text.
    if (info.CursorPos.X > 50) info.HintStr = u"right half";
  }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Controls, PaintToImageFillsWithColourAndTransparentKeepsTarget) {
  TProbe c;
  c.SetBounds(0, 0, 8, 8);
  c.SetColor(clRed);
  c.box = clBlue;
  TPixelImage img = c.PaintToImage();
  // Pixels read as alpha, red, green, blue from the top byte down, so opaque red is 0xFFFF0000 and
  // the blue box 0xFF0000FF.
  EXPECT_EQ(img.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(img.Pixel(3, 3), 0xFF0000FFu);
  EXPECT_EQ(img.Pixel(7, 7), 0xFFFF0000u);

  c.SetTransparent(true);
  TPixelImage target(8, 8);
  // Green is neither the control's colour nor the box's, so a pixel still green was not painted.
  // Transparency drops the background fill but not what Paint draws itself.
  target.Fill(0xFF00FF00u);
  c.PaintTo(target, 0, 0);
  EXPECT_EQ(target.Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(target.Pixel(3, 3), 0xFF0000FFu);
}

TEST(Controls, PaintToPlacesChildrenAndClipsThemToTheParent) {
  TProbe parent, child;
  parent.SetBounds(0, 0, 10, 10);
  parent.SetColor(clWhite);
  child.SetParent(&parent);
  child.SetBounds(6, 6, 10, 10);  // reaches past the parent's edge
  child.SetColor(clBlack);
  TPixelImage target(20, 20);
  // Painting at (2,2) shifts everything by two. The parent covers 2 to 11 and the child would
  // cover 8 to 17, so (12,12) lies in the child's own bounds but past the parent's edge.
  parent.PaintTo(target, 2, 2);
  EXPECT_EQ(target.Pixel(1, 1), 0u);             // outside the parent
  EXPECT_EQ(target.Pixel(2, 2), 0xFFFFFFFFu);    // parent
  EXPECT_EQ(target.Pixel(8, 8), 0xFF000000u);    // child at (6,6) of the parent
  EXPECT_EQ(target.Pixel(12, 12), 0u);           // child beyond the parent is clipped
  child.SetVisible(false);
  // The image is cleared because it still holds the first painting. Now painted at (0,0), the
  // point (7,7) falls where the child would be, and the parent's white shows that a hidden child
  // is skipped.
  target.Fill(0);
  parent.PaintTo(target, 0, 0);
  EXPECT_EQ(target.Pixel(7, 7), 0xFFFFFFFFu);
}

TEST(Controls, ClickIsPressAndReleaseInsideTheControl) {
  TProbe c;
  c.SetBounds(0, 0, 100, 40);
  SimulateClick(c, TMouseButton::mbLeft, 10, 5);
  // A press line gives the button, the shift state and the place; 8 is the state with the left
  // button down. The click arrives before the release.
  EXPECT_EQ(c.log, (Log{"down 0 8 10,5", "click", "up 0 10,5"}));

  c.log.clear();
  SimulateMouseDown(c, TMouseButton::mbLeft, 10, 5);
  // The control is 100 wide, so x = 150 is outside. The release still reaches the control that got
  // the press, but no click comes of it.
  SimulateMouseUp(c, TMouseButton::mbLeft, 150, 5);  // released outside
  EXPECT_EQ(c.log, (Log{"down 0 8 10,5", "up 0 150,5"}));

  c.log.clear();
  SimulateClick(c, TMouseButton::mbRight, 3, 4);
  // The right button gives a press with state 16 and a release, but no click.
  EXPECT_EQ(c.log, (Log{"down 1 16 3,4", "up 1 3,4"}));

  c.log.clear();
  SimulateDoubleClick(c, 1, 2);
  // The second press carries 72, the left button's 8 plus 64 for a double click. The double click
  // is reported before that press and there is no second click.
  EXPECT_EQ(c.log, (Log{"down 0 8 1,2", "click", "up 0 1,2", "dblclick", "down 0 72 1,2",
                        "up 0 1,2"}));
}

TEST(Controls, FirstMoveEntersAndLeaveLeavesOnce) {
  TProbe c;
  SimulateMouseMove(c, 5, 6);
  SimulateMouseMove(c, 7, 8);
  SimulateMouseLeave(c);
  // The pointer has already left, so this second leave adds nothing to the log.
  SimulateMouseLeave(c);
  EXPECT_EQ(c.log, (Log{"enter", "move 5,6", "move 7,8", "leave"}));
  EXPECT_FALSE(c.MouseInControl());
}

TEST(Controls, KeysSplitIntoKeyDownAndCharacters) {
  TProbe c;
  c.swallow = 'B';
  SimulateKey(c, 'A', ssShift, u"A");
  SimulateKey(c, 'B', 0, u"b");  // key-down sets the key to 0: the character still comes
  // No text is given with this key, so there is a key-down and a key-up but no character between
  // them.
  SimulateKey(c, VK_LEFT);
  SimulateKey(c, VK_RETURN, 0, u"\r");
  SimulateKey(c, VK_NUMPAD0 + 5, 0, u"5");
  // The numeric pad's 5 shows its key code 101 as a key but 53, the digit's character code, as a
  // character.
  EXPECT_EQ(c.log, (Log{"keydown 65 1", "char 65", "keyup 65", "keydown 66 0", "char 98",
                        "keyup 66", "keydown 37 0", "keyup 37", "keydown 13 0", "char 13",
                        "keyup 13", "keydown 101 0", "char 53", "keyup 101"}));
}

TEST(Controls, WheelAndDisabledControls) {
  TProbe c;
  SimulateMouseWheel(c, -120, 4, 4, ssCtrl);
  EXPECT_EQ(c.log, (Log{"wheel -120 4"}));
  c.log.clear();
  // Once disabled, the control gets neither mouse, key nor wheel calls, so the log must stay
  // empty.
  c.SetEnabled(false);
  SimulateClick(c, TMouseButton::mbLeft, 1, 1);
  SimulateKey(c, 'A', 0, u"a");
  SimulateMouseWheel(c, 120, 4, 4);
  EXPECT_TRUE(c.log.empty());
}

TEST(Controls, EventsFireFromTheDefaultHandlers) {
  // A plain control, not the probe: the probe's overrides do not call the base class, whose
  // handlers are what fire these events.
  TCustomControl c;
  Log log;
  c.OnMouseDown = [&](TCustomControl*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  c.OnClick = [&](TCustomControl*) { log.push_back("click"); };
  c.OnMouseEnter = [&](TCustomControl*) { log.push_back("enter"); };
  c.OnMouseLeave = [&](TCustomControl*) { log.push_back("leave"); };
  c.OnKeyPress = [&](TCustomControl*, char16_t& ch) { log.push_back("char " + std::to_string(int(ch))); };
  c.OnMouseWheel = [&](TCustomControl*, TShiftState, int d, TPoint, bool& handled) {
    log.push_back("wheel " + std::to_string(d));
    handled = true;
  };
  SimulateMouseMove(c, 1, 1);
  SimulateClick(c, TMouseButton::mbLeft, 2, 3);
  SimulateKey(c, 'X', 0, u"x");
  SimulateMouseWheel(c, 240, 1, 1);
  SimulateMouseLeave(c);
  // Releases, moves and key-downs happen too but have no event set, so they leave no line. The
  // click after the move does not enter a second time.
  EXPECT_EQ(log, (Log{"enter", "down 2,3", "click", "char 120", "wheel 240", "leave"}));
}

TEST(Controls, HintsFollowShowHintAndTheControlsHandler) {
  TProbe c;
  c.SetHint(u"plain");
  // A hint text alone is not enough: while ShowHint is off the request comes back without text.
  EXPECT_TRUE(c.HandleHintRequest(10, 10).HintStr.empty());
  c.SetShowHint(true);
  THintInfo left = c.HandleHintRequest(10, 10);
  EXPECT_EQ(left.HintStr, u"plain");
  EXPECT_EQ(left.HintControl, &c);
  EXPECT_EQ(left.CursorPos, (TPoint{10, 10}));
  EXPECT_EQ(c.HandleHintRequest(60, 10).HintStr, u"right half");
}

TEST(Controls, CursorPositionFollowsTheSimulatedPointer) {
  TProbe c;
  c.SetCursor(crHandPoint);
  EXPECT_EQ(c.Cursor(), crHandPoint);
  // The position set by the simulated move is read back in the control's own coordinates.
  SimulateMouseMove(c, 12, 34);
  EXPECT_EQ(c.CursorPos(), (TPoint{12, 34}));
}

namespace {
// A shown form with a probe on it, both painted once.
struct TShownProbe {
  TForm form;
  TProbe c;
  // The probe is attached after the form is shown. The message pass at the end lets the first
  // paints happen here, so a test can count from a settled state.
  TShownProbe() {
    form.SetBounds(0, 0, 200, 100);
    form.Show();
    c.SetParent(&form);
    c.SetBounds(5, 5, 50, 20);
    Application()->ProcessMessages();
  }
};
}  // namespace

TEST(Controls, InvalidatedControlOnAShownFormPaintsOnUpdate) {
  TShownProbe shown;
  TProbe& c = shown.c;
  int before = c.paints;
  c.InvalidateRect({0, 0, 10, 10});
  // Update has to paint by itself here, as no message pass follows before the count is compared.
  c.Update();
  EXPECT_GT(c.paints, before);
  EXPECT_TRUE(c.HasParent());
}

// A window whose paints are held paints nothing, however asked; let go, it is painted whole at
// the next pass of the message loop, the controls that changed while held included.
TEST(Controls, AWindowWithItsPaintsHeldPaintsAgainWholeWhenLetGo) {
  TShownProbe shown;
  TForm& form = shown.form;
  TProbe& c = shown.c;
  EXPECT_FALSE(form.PaintsHeld());
  const int before = c.paints;
  form.HoldPaints(true);
  EXPECT_TRUE(form.PaintsHeld());
  // Three ways of asking for a paint follow: the control's own update, the window's update and a
  // pass of the message loop. None of them may raise the count.
  c.InvalidateRect({0, 0, 10, 10});
  c.Update();
  form.Update();
  Application()->ProcessMessages();
  EXPECT_EQ(c.paints, before);
  // A control made while held is held too.
  TProbe later;
  later.SetParent(&form);
  later.SetBounds(60, 5, 50, 20);
  Application()->ProcessMessages();
  EXPECT_EQ(later.paints, 0);
  // Letting go does not have to paint at once; the counts are compared after the message pass
  // below.
  form.HoldPaints(false);
  EXPECT_FALSE(form.PaintsHeld());
  Application()->ProcessMessages();
  EXPECT_GT(c.paints, before);
  EXPECT_GT(later.paints, 0);
}

TEST(Controls, ControlOutlivingItsFormStaysUsable) {
  TProbe c;
  {
    // The form is destroyed at the end of this block while the probe, declared outside it, lives
    // on. The probe must be detached and not deleted, since the form does not own it.
    TForm form;
    c.SetParent(&form);
    EXPECT_TRUE(c.HasParent());
  }
  EXPECT_FALSE(c.HasParent());
  c.SetBounds(0, 0, 4, 4);
  SimulateClick(c, TMouseButton::mbLeft, 1, 1);
  // The three lines are press, click and release, as for a control that never had a parent.
  EXPECT_EQ(c.log.size(), 3u);
}

TEST(Controls, AnchoredControlsFollowTheirParentsSize) {
  struct Case {
    const char* name;
    TAnchors anchors;
    // Rectangles are left, top, right, bottom. Right and bottom anchors move by the full growth,
    // 10 + 40 = 50 and 20 + 20 = 40; with no anchors the child moves by half of it, to 30 and 30.
    TRect after;  // the child at (10, 20, 60x30) once the parent grew by 40 x 20
  } cases[] = {
      {"left and top: stays", akLeft | akTop, {10, 20, 70, 50}},
      {"all four: stretches", akLeft | akTop | akRight | akBottom, {10, 20, 110, 70}},
      {"right and bottom: moves", akRight | akBottom, {50, 40, 110, 70}},
      {"none: keeps its middle place", 0, {30, 30, 90, 60}},
      {"left and right: wider only", akLeft | akRight | akTop, {10, 20, 110, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In another control.
    TProbe parent, child;
    parent.SetBounds(0, 0, 200, 100);
    child.SetParent(&parent);
    child.SetBounds(10, 20, 60, 30);
    // The anchors are set once parent and child have their starting sizes, which are what the
    // later growth is measured against.
    child.SetAnchors(c.anchors);
    // The parent is moved as well as grown. Its new place must not show in the child's bounds,
    // which are relative to the parent.
    parent.SetBounds(5, 5, 240, 120);
    EXPECT_EQ(child.BoundsRect(), c.after);
    // Shrinking back must give the exact starting rectangle, so no rounding or drift may stay
    // behind from the growth.
    parent.SetBounds(0, 0, 200, 100);  // and back
    EXPECT_EQ(child.BoundsRect(), (TRect{10, 20, 70, 50}));
    // On a form, shown or hidden when sized.
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(shown);
      TForm form;
      form.SetClientSize(200, 100);
      if (shown) form.Show();
      TProbe onForm;
      onForm.SetParent(&form);
      onForm.SetBounds(10, 20, 60, 30);
      onForm.SetAnchors(c.anchors);
      form.SetClientSize(240, 120);
      // The message pass comes before the check, so a resize that the window system delivers late
      // has been handled by then.
      Application()->ProcessMessages();
      EXPECT_EQ(onForm.BoundsRect(), c.after);
      form.Hide();
    }
  }
}

TEST(Timers, FireOnlyWhenEnabledWithIntervalAndHandler) {
  TTimer a, b, c;
  int fa = 0, fb = 0, fc = 0;
  a.OnTimer = [&](TTimer*) { ++fa; };
  b.OnTimer = [&](TTimer*) { ++fb; };
  c.OnTimer = [&](TTimer* t) {
    ++fc;
    // The timer switches itself off from inside its own handler, so it fires in the first round
    // and not in the second.
    t->SetEnabled(false);
  };
  b.SetEnabled(false);
  FireTimersForTesting();
  FireTimersForTesting();
  EXPECT_EQ(fa, 2);
  EXPECT_EQ(fb, 0);
  EXPECT_EQ(fc, 1);
  // An interval of 0 stops the timer although it is still enabled and has a handler.
  a.SetInterval(0);
  EXPECT_FALSE(a.Running());
  FireTimersForTesting();
  EXPECT_EQ(fa, 2);
}

TEST(Controls, TabOrderOfTheWindowIsDepthFirstInEachParentsOrder) {
  TForm form;
  TCustomControl a, panel, inner1, inner2, hidden, b;
  // Order of attaching gives the first tab order: a 0, panel 1, hidden 2, b 3.
  for (TCustomControl* c : {&a, &panel, &hidden, &b}) c->SetParent(&form);
  inner1.SetParent(&panel);
  inner2.SetParent(&panel);
  for (TCustomControl* c : {&a, &inner1, &inner2, &hidden, &b}) c->SetTabStop(true);
  hidden.SetVisible(false);
  EXPECT_EQ(a.TabOrder(), 0);
  EXPECT_EQ(b.TabOrder(), 3);
  // Counted among the panel's children, not across the window, hence 1 although other controls
  // come before it.
  EXPECT_EQ(inner2.TabOrder(), 1);
  TCustomControl loose;
  // Without a parent there is no order to have a place in, which is reported as -1.
  EXPECT_EQ(loose.TabOrder(), -1);

  b.SetTabOrder(1);  // a, b, panel (inner1, inner2), hidden
  inner2.SetTabOrder(0);  // ... panel (inner2, inner1)
  EXPECT_EQ(b.TabOrder(), 1);
  EXPECT_EQ(panel.TabOrder(), 2);
  EXPECT_EQ(inner1.TabOrder(), 1);
  a.SetTabOrder(99);  // beyond the last: the last
  EXPECT_EQ(a.TabOrder(), 3);

  // b, panel, inner2, inner1, hidden, a: the panel is no tab stop, hidden cannot take the focus.
  const struct {
    TCustomControl* from;
    bool forward;
    TCustomControl* next;
  } steps[] = {{&b, true, &inner2}, {&inner2, true, &inner1}, {&inner1, true, &a},
               {&a, true, &b},       {&b, false, &a},         {&inner2, false, &b}};
  for (const auto& s : steps) EXPECT_EQ(FindNextControl(s.from, s.forward, true), s.next);
  EXPECT_EQ(FindNextControl(&b, true, false), &panel) << "without checking tab stops";
  // With the panel disabled, inner2 and inner1 drop out although they are enabled themselves. The
  // hidden control is passed over too, so a follows b.
  panel.SetEnabled(false);  // its children with it
  EXPECT_EQ(FindNextControl(&b, true, true), &a);
  EXPECT_EQ(FindNextControl(&loose, true, true), nullptr);
}

TEST(Controls, CursorsOfTheProgramsArtworkComeFromItsDataResources) {
  constexpr TCursor kId = 30001;
  // Clears the number first, so that finding it unregistered below tells of the failed call and
  // not of an earlier state.
  DestroyScreenCursor(kId);
  EXPECT_FALSE(RegisterScreenCursorResource(kId, u"NO_SUCH_CURSOR.png", 0, 0));
  EXPECT_FALSE(ScreenCursorRegistered(kId));
  ASSERT_TRUE(RegisterScreenCursorResource(kId, u"CURSOR13.png", 10, 10)) << "shipped in the share folder";
  EXPECT_TRUE(ScreenCursorRegistered(kId));
  DestroyScreenCursor(kId);
}

// A window paints any part of a control at the origin of a part-sized image, the control's
// origin moved there: the part's pixels are those of the whole control painted at its origin,
// hatches included (their pattern stays put in the control).
TEST(Controls, APartPaintedAtAnImagesOriginHasTheWholePaintsPixels) {
  class THatched : public TCustomControl {
  protected:
    void Paint() override {
      Canvas().Brush().SetColor(0x204080);
      Canvas().Brush().SetStyle(TBrushStyle::bsDiagCross);
      // Two hatches lie over each other with text on top, so a pattern starting at the image's
      // corner instead of the control's would differ in many pixels.
      Canvas().FillRect(ClientRect());
      Canvas().Brush().SetStyle(TBrushStyle::bsCross);
      Canvas().FillRect({5, 3, 23, 19});
      Canvas().Brush().SetStyle(TBrushStyle::bsClear);
      Canvas().TextOut(4, 6, u"Ab");
    }
  } control;
  control.SetBounds(0, 0, 40, 30);
  TPixelImage whole(40, 30);
  TControlAccess::PaintInto(control, whole, {0, 0, 40, 30}, {0, 0});
  for (TRect part : {TRect{3, 5, 23, 22}, TRect{7, 1, 16, 10}, TRect{1, 0, 40, 29}}) {
    SCOPED_TRACE(std::to_string(part.Left) + "," + std::to_string(part.Top));
    TPixelImage piece(part.Width(), part.Height());
    // The origin is moved by minus the part's corner. For the part at (3,5) the image is 20 by 17
    // and the origin (-3,-5), so its pixel (0,0) shows the control's (3,5).
    TControlAccess::PaintInto(control, piece, {0, 0, part.Width(), part.Height()}, {-part.Left, -part.Top});
    // Differences are counted and checked once, so a shifted pattern gives one failure instead of
    // one for each pixel.
    int differing = 0;
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < part.Width(); ++x)
        differing += piece.Pixel(x, y) != whole.Pixel(part.Left + x, part.Top + y);
    EXPECT_EQ(differing, 0);
  }
}

// A control with transparent parts is blended over its window a band of rows at a time: each row
// of a tall one shows the control's paint or the window where it belongs.
TEST(Controls, ATallControlWithTransparentRowsShowsEachRowInPlace) {
  class TStripes : public TCustomControl {
  protected:
    void Paint() override {
      Canvas().Brush().SetColor(clBlue);
      // Three rows in every seven are painted and the next four left transparent.
      for (int y = 0; y < Height(); y += 7) Canvas().FillRect({0, y, Width(), y + 3});
    }
  };
  TForm form;
  form.SetBounds(0, 0, 200, 420);
  form.Show();
  TStripes control;
  control.SetTransparent(true);
  control.SetParent(&form);
  // The control starts at row 7 of the window, so its row y is the window's row 7 + y.
  control.SetBounds(10, 7, 100, 397);
  Application()->ProcessMessages();
  const TPixelImage window = form.Grab();
  // A point right of the control, which ends at x = 110, gives the window's own colour. It must
  // differ from the stripes' blue, or rows out of place could not be seen.
  const std::uint32_t behind = window.Pixel(150, 200);
  EXPECT_NE(behind, 0xFF0000FFu);
  int outOfPlace = 0;
  for (int y = 0; y < control.Height(); ++y)
    outOfPlace += window.Pixel(10 + 50, 7 + y) != (y % 7 < 3 ? 0xFF0000FFu : behind);
  EXPECT_EQ(outOfPlace, 0);
}

// Cursors registered for later read their pictures when first asked for, or all at once; one
// whose picture is missing is then not in the table, whichever way it was read.
TEST(Controls, CursorsRegisteredForLaterAreReadWhenFirstAskedFor) {
  constexpr TCursor kId = 30002;
  const struct {
    const char16_t* resource;
    bool allAtOnce, registered;
  } cases[] = {{u"CURSOR13.png", false, true}, {u"CURSOR13.png", true, true},
               {u"NO_SUCH_CURSOR.png", false, false}, {u"NO_SUCH_CURSOR.png", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.resource) + (c.allAtOnce ? " all at once" : " when asked for"));
    // A missing picture is not noticed at this point; it shows when the picture is read, by the
    // call below or by the first question about the cursor.
    RegisterScreenCursorResourceLater(kId, c.resource, 10, 10);
    if (c.allAtOnce) MakeCursorResourcesNow();
    EXPECT_EQ(ScreenCursorRegistered(kId), c.registered);
    // The first question may itself have read the picture, so a second one checks that the answer
    // holds afterwards.
    EXPECT_EQ(ScreenCursorRegistered(kId), c.registered) << "asked again";
    // Leaves the number free for the next case, which uses the same one.
    DestroyScreenCursor(kId);
    EXPECT_FALSE(ScreenCursorRegistered(kId));
  }
}
