// Hints of the controls under the mouse: which control's hint shows, its text and rectangle,
// the window's and the controls' ShowHint, OnNeedHint and OnShowHint, and the tool tip that the
// window shows for a hint request.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexTestOwner.h"

#include <gtest/gtest.h>

namespace {
// Drives a panel in a 600 x 400 window with simulated mouse moves and hint requests, then compares
// the tip text with what the control's hint, the ShowHint switches and the two events should give.
// RestAt() goes through the window's events, while Request() calls HintShow() directly to see the
// rectangle the panel fills in. The tests share one box, photo, which covers client pixels (150,
// 81) to (250, 131), and its hint has a line break.
struct FlexPanelHintTest : ::testing::Test {
  TScrollWindow host;
  TFlexPanel panel{&host};
  TScrollWindow& window = panel.Window();
  TFlexTestBox* photo;
  FlexPanelHintTest() {
    RegisterControlClass(FlexControlClass<TFlexTestBox>());
    panel.SetBorderStyle(bsNone);  // the client area is the whole window
    window.SetBounds(0, 0, 600, 400);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
    panel.SetInDesign(true);
    panel.SetShowHint(true);
    photo = Box({60000, 30000, 160000, 80000}, u"f/2.8 1/250\r\nISO 100");
  }
  // The shown tip is reached through static calls and belongs to no fixture, so it is cancelled
  // here or the next test could read it.
  ~FlexPanelHintTest() override { TCustomControl::CancelHint(); }
  TFlexTestBox* Box(const TRect& r, const String& hint) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    box->SetHint(hint);
    return box;
  }
  // Client pixel of a document point (origin (-90, -51) at 100 %).
  static TPoint Px(int x, int y) { return {x / 1000 + 90, y / 1000 + 51}; }
  // The mouse comes to rest at p: the hint the window shows there.
  String RestAt(TPoint p) {
    // The move settles which control is the hint control; the request then asks for that control's
    // tip. In the other order the request would still see the previous control.
    window.SimulateMouseMove(p.X, p.Y);
    window.SimulateHintRequest(p.X, p.Y);
    return ShownHintText();
  }
  THintInfo Request(TPoint p) {
    THintInfo info;
    info.CursorPos = p;
    // Starts as the whole client area, so a test can tell that HintShow() narrowed it to the
    // control.
    info.CursorRect = {0, 0, window.ClientWidth(), window.ClientHeight()};
    panel.HintShow(info);
    return info;
  }
};
}  // namespace

TEST_F(FlexPanelHintTest, TheControlUnderTheMouseShowsItsHintLineByLine) {
  EXPECT_EQ(RestAt(Px(100000, 50000)), u"f/2.8 1/250\nISO 100");
  // Left is 60000 / 1000 + 90 = 150 and top is 30000 / 1000 + 51 = 81; right and bottom follow the
  // same way.
  EXPECT_EQ(panel.HintControl(), photo);
  // The tip stays while the mouse is on the photo: its rectangle in client pixels.
  EXPECT_EQ(Request(Px(100000, 50000)).CursorRect, (TRect{150, 81, 250, 131}));
}

TEST_F(FlexPanelHintTest, NothingShowsWhereNoHintApplies) {
  struct Case {
    const char* what;
    std::function<void(FlexPanelHintTest&)> set;
    TPoint at;
  } cases[] = {
      {"empty page: the scheme is the hint control, without text", [](FlexPanelHintTest&) {}, Px(300000, 200000)},
      {"outside the page", [](FlexPanelHintTest&) {}, {5, 5}},
      {"window without ShowHint", [](FlexPanelHintTest& t) { t.panel.SetShowHint(false); }, Px(100000, 50000)},
      {"control without ShowHint", [](FlexPanelHintTest& t) { t.photo->SetShowHint(false); }, Px(100000, 50000)},
      {"OnNeedHint says no", [](FlexPanelHintTest& t) { t.panel.OnNeedHint = [](TObject*, bool& need) { need = false; }; },
       Px(100000, 50000)},
      {"OnShowHint suppresses",
       [](FlexPanelHintTest& t) {
         t.panel.OnShowHint = [](TObject*, TFlexControl*, THintInfo&, bool& show) { show = false; };
       },
       Px(100000, 50000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases change the same panel and photo, so both switches and both events are put back
    // before the next case makes its one change.
    panel.SetShowHint(true);
    photo->SetShowHint(true);
    panel.OnNeedHint = nullptr;
    panel.OnShowHint = nullptr;
    // Pixel (0, 0) is off the page, which starts at (90, 51), so the photo is entered anew by
    // RestAt().
    window.SimulateMouseMove(0, 0);
    c.set(*this);
    EXPECT_EQ(RestAt(c.at), u"");
  }
}

TEST_F(FlexPanelHintTest, HintsThatLookLikeMarkupShowAsTheyAre) {
  const std::pair<String, String> cases[] = {
      {u"<b>夏</b> & <img src=\"/tmp/x.png\">", u"<b>夏</b> & <img src=\"/tmp/x.png\">"},
      {u"<p>a</p>\r\n  b &amp; c", u"<p>a</p>\n  b &amp; c"},
  };
  for (const auto& [hint, shown] : cases) {
    photo->SetHint(hint);
    window.SimulateMouseMove(0, 0);
    EXPECT_EQ(RestAt(Px(100000, 50000)), shown);
  }
}

TEST_F(FlexPanelHintTest, OnShowHintSeesTheHintControlAndMayChangeTheText) {
  TFlexControl* seen = nullptr;
  panel.OnShowHint = [&](TObject*, TFlexControl* control, THintInfo& info, bool&) {
    seen = control;
    // The tip is built from HintStr after the handler has run, so the suffix shows. The last
    // argument is left alone, and the hint still appears.
    info.HintStr += u" (1)";
  };
  EXPECT_EQ(RestAt(Px(100000, 50000)), u"f/2.8 1/250\nISO 100 (1)");
  EXPECT_EQ(seen, photo);
}

TEST_F(FlexPanelHintTest, LeavingTheControlOrDraggingTakesTheShownHintAway) {
  TFlexTestBox* memo = Box({200000, 30000, 260000, 80000}, u"ダブルクリックして編集");
  ASSERT_EQ(RestAt(Px(100000, 50000)), u"f/2.8 1/250\nISO 100");
  TPoint m = Px(230000, 50000);
  // A move without a hint request: the photo's tip must go at once, before the memo's is asked
  // for.
  window.SimulateMouseMove(m.X, m.Y);
  EXPECT_EQ(ShownHintText(), u"") << "another control under the mouse";
  EXPECT_EQ(panel.HintControl(), memo);
  EXPECT_EQ(RestAt(m), u"ダブルクリックして編集");
  window.SimulateMouseDown(TMouseButton::mbLeft, m.X, m.Y);
  window.SimulateMouseMove(m.X + 5, m.Y, ssLeft);
  EXPECT_EQ(panel.ToolMode(), ftmMoving);
  EXPECT_EQ(ShownHintText(), u"") << "no hints while the selection moves";
  window.SimulateMouseUp(TMouseButton::mbLeft, m.X + 5, m.Y);
}
