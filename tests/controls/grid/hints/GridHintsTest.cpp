// Cell hints, the sizing hint, balloon texts and windows, and the flat border.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/hints/GridHints.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {
// A grid of 5 columns by 8 rows with fixed bounds, made afresh by each test that needs one, so
// switches and events set in one test do not reach another. The tests set texts and options, aim
// at a cell through its middle, and then either ask the grid for the hint or balloon text directly
// or simulate the mouse and look at the window that appears.
struct HintGrid {
  TAdvStringGrid g;
  HintGrid() {
    g.SetColCount(5);
    g.SetRowCount(8);
    g.SetBounds(0, 0, 400, 250);
  }
  TPoint Centre(int c, int r) {
    TRect rc = g.CellRect(c, r);
    return {(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  }
};
}  // namespace

// Leading line breaks and tabs are dropped and inner tabs become spaces. Text of up to 2048
// characters is kept; longer text is cut to 2045 plus three dots, which is 2048 again. Titles
// follow the same pattern with a limit of 100: 101 characters become 97 plus the dots.
TEST(GridBalloon, CellTextRules) {
  struct Case {
    String in, out;
  };
  const String long3000(3000, u'x');
  const Case cases[] = {
      {u"plain", u"plain"},
      {u"\r\n\tstarts late", u"starts late"},
      {u"a\tb\tc", u"a b c"},
      {String(2048, u'y'), String(2048, u'y')},
      {long3000, String(2045, u'x') + u"..."},
  };
  for (const Case& k : cases) EXPECT_EQ(BalloonCellText(k.in), k.out);
  EXPECT_EQ(BalloonTitle(String(100, u't')), String(100, u't'));
  EXPECT_EQ(BalloonTitle(String(101, u't')), String(97, u't') + u"...");
}

TEST(GridBalloon, NeedTextTakesTheCellAndTheEvent) {
  HintGrid f;
  f.g.SetCells(2, 3, String(3000, u'z'));
  f.g.SetCells(1, 1, u"<b>bold</b> text");
  TPoint p = f.Centre(2, 3);
  String title, text;
  int icon = -1;
  EXPECT_FALSE(f.g.NeedBalloonText(p.X, p.Y, title, text, icon));  // balloons off
  f.g.Balloon.SetEnable(true);
  ASSERT_TRUE(f.g.BalloonActive());
  ASSERT_TRUE(f.g.NeedBalloonText(p.X, p.Y, title, text, icon));
  EXPECT_EQ(text.size(), 2048u);
  EXPECT_EQ(text.substr(2045), u"...");
  // Without an event the title is a single space, not an empty string, and the icon is 1.
  EXPECT_EQ(title, u" ");
  EXPECT_EQ(icon, 1);
  p = f.Centre(1, 1);
  ASSERT_TRUE(f.g.NeedBalloonText(p.X, p.Y, title, text, icon));
  EXPECT_EQ(text, u"bold text");
  // The event gets title, text and icon by reference, and what it leaves there is what the caller
  // receives, in place of the cell's own text.
  f.g.OnCellBalloon = [](TAdvStringGrid*, int c, int r, String& t, String& s, int& i) {
    t = u"title " + IntToStr(c) + IntToStr(r);
    s = u"changed";
    i = 3;
  };
  ASSERT_TRUE(f.g.NeedBalloonText(p.X, p.Y, title, text, icon));
  EXPECT_EQ(title, u"title 11");
  EXPECT_EQ(text, u"changed");
  EXPECT_EQ(icon, 3);
  f.g.Balloon.SetEnable(false);
  EXPECT_FALSE(f.g.BalloonActive());
  EXPECT_EQ(f.g.BalloonWindow(), nullptr);
}

TEST(GridBalloon, WindowShowsTheTextWithItsTransparency) {
  for (int transparency : {0, 55}) {
    HintGrid f;
    f.g.Balloon.Transparency = static_cast<std::uint8_t>(transparency);
    f.g.Balloon.SetEnable(true);
    f.g.SetCells(2, 3, u"balloon text");
    TPoint p = f.Centre(2, 3);
    f.g.ShowBalloonAt(p.X, p.Y);
    ASSERT_NE(f.g.BalloonWindow(), nullptr);
    EXPECT_TRUE(f.g.BalloonWindow()->Showing());
    EXPECT_EQ(f.g.BalloonWindow()->Text(), u"balloon text");
    // Transparency is the inverse of alpha: 0 gives 255 (opaque) and 55 gives 200.
    EXPECT_EQ(f.g.BalloonWindow()->Alpha(), 255 - transparency);
    // Another cell pops it.
    p = f.Centre(3, 5);
    SimulateMouseMove(f.g, p.X, p.Y);
    EXPECT_FALSE(f.g.BalloonWindow()->Showing());
  }
}

// The work area is replaced by a fixed 800 by 600 so that the limits do not depend on the machine.
// The checks in the loop are non-fatal, so the reset at the end is reached even when one of them
// fails.
TEST(GridBalloon, ALongBalloonStaysOnTheScreen) {
  const TRect area{0, 0, 800, 600};
  SetScreenWorkAreaForTesting(&area);
  struct Case {
    const char* what;
    int length;
    TPoint at;
  };
  const Case cases[] = {
      {"short, in the middle", 20, {300, 200}},
      {"short, at the right edge", 20, {790, 200}},
      {"taller than the screen", 3000, {790, 500}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TBalloonWindow b;
    b.ShowAt(k.at, u"題", String(static_cast<std::size_t>(k.length), u'長'), 1, clNone, clNone, 255);
    const TRect r = b.BoundsRect();
    EXPECT_GE(r.Left, area.Left);
    EXPECT_GE(r.Top, area.Top);
    EXPECT_LE(r.Right, area.Right);
    EXPECT_LE(r.Bottom, area.Bottom);
    // The balloon starts at the point when its width fits to the right of it. At X = 790 only 10
    // pixels remain, so a wider balloon has to move left and this check is skipped.
    if (k.at.X + r.Width() <= area.Right) {
      EXPECT_EQ(r.Left, k.at.X);
    }
    // Never over the mouse, 20 pixels above the point.
    EXPECT_TRUE(r.Top >= k.at.Y || r.Bottom <= k.at.Y - 20) << r.Top << " " << r.Bottom;
  }
  SetScreenWorkAreaForTesting(nullptr);
}

// One cell hint is asked for again and again while switches change: nothing with both off, the
// cell text with HintShowCells, and its tags kept only with HTMLHint. HintShowLargeText then gives
// the text of a cell too narrow for it, placed at the cell's left edge in screen coordinates.
TEST(GridHints, CellTextsLargeTextsAndTheHintEvent) {
  HintGrid f;
  f.g.SetCells(2, 3, u"<b>short</b>");
  f.g.SetCells(3, 3, u"a text that is far too wide for its cell of sixty-four pixels");
  THintInfo info;
  info.CursorPos = f.Centre(2, 3);
  f.g.GetCellHint(info);
  EXPECT_EQ(info.HintStr, u"");
  f.g.HintShowCells = true;
  f.g.GetCellHint(info);
  EXPECT_EQ(info.HintStr, u"short");  // tags removed without HTMLHint
  f.g.HTMLHint = true;
  f.g.GetCellHint(info);
  EXPECT_EQ(info.HintStr, u"<b>short</b>");
  f.g.HintShowCells = false;
  f.g.HintShowLargeText = true;
  THintInfo large;
  large.CursorPos = f.Centre(3, 3);
  f.g.GetCellHint(large);
  EXPECT_EQ(large.HintStr, f.g.Cells(3, 3));
  const TRect cell = f.g.CellRect(3, 3);
  EXPECT_EQ(large.HintPos.X, f.g.ClientToScreen({cell.Left, cell.Top}).X);
  // The event receives the text already chosen and may rewrite it, so the cell's position ends up
  // in front of it.
  f.g.OnGridHint = [](TAdvStringGrid*, int r, int c, String& s) { s = IntToStr(c) + u"," + IntToStr(r) + u":" + s; };
  f.g.GetCellHint(large);
  EXPECT_EQ(large.HintStr.substr(0, 4), u"3,3:");
}

TEST(GridHints, ColumnSizingShowsTheWidthHint) {
  HintGrid f;
  f.g.SetOptions(f.g.Options() | goColSizing);
  f.g.HintShowSizing = true;
  std::vector<int> sizes;
  f.g.OnColumnSizing = [&](TAdvStringGrid*, int, int size) { sizes.push_back(size); };
  const TRect r = f.g.CellRect(1, 0);
  // The drag starts on the right edge of column 1 in the header row, which sizes the column only
  // with goColSizing set. The hint shows while the button is held and goes on release, leaving the
  // width at 64 + 20 = 84.
  SimulateMouseDown(f.g, TMouseButton::mbLeft, r.Right, 5);
  SimulateMouseMove(f.g, r.Right + 20, 5, ssLeft);
  ASSERT_NE(f.g.HintWindow(), nullptr);
  EXPECT_TRUE(f.g.HintWindow()->Showing());
  EXPECT_EQ(f.g.HintWindow()->Text().substr(0, 6), u"cw=<b>");
  ASSERT_FALSE(sizes.empty());
  SimulateMouseUp(f.g, TMouseButton::mbLeft, r.Right + 20, 5);
  EXPECT_FALSE(f.g.HintWindow()->Showing());
  EXPECT_EQ(f.g.ColWidths(1), 64 + 20);
}

TEST(GridBorder, FlatLooksOnlyAndNotDuringAnUpdate) {
  // Two colours give two rectangles of four lines. The first is one pixel in (x = 1 and x = 98 of
  // 100), the second reaches the outermost column, x = 99. With clNone as the second colour only
  // four lines remain.
  const auto lines = FlatBorderLines(100, 50, 0x123456, 0xABCDEF);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].X1, 1);
  EXPECT_EQ(lines[0].Y1, 50);
  EXPECT_EQ(lines[2].X1, 98);
  EXPECT_EQ(lines[6].X1, 99);
  EXPECT_EQ(FlatBorderLines(100, 50, 0x123456, clNone).size(), 4u);

  HintGrid f;
  for (TGridLook look : {glClassic, glStandard}) {
    f.g.Look = look;
    EXPECT_FALSE(f.g.FlatBorderShown());
  }
  f.g.Look = glXP;
  EXPECT_TRUE(f.g.FlatBorderShown());
  f.g.BorderColor = clNone;
  EXPECT_FALSE(f.g.FlatBorderShown());
  // A new grid shows the border of its look; a change shows at the next border paint, not
  // during an update.
  f.g.BorderColor = 0x3366CC;  // not grey: classic fixed cells have grey edges
  // Column 1 lies on the inner border line. The mask drops the alpha byte, so only the colours are
  // compared. The new BorderColor is already set, yet the look's own colour is still there because
  // no border paint has happened since.
  EXPECT_EQ(f.g.PaintToImage().Pixel(1, 20) & 0xFFFFFF, ColorToArgb(0xB99D7F) & 0xFFFFFF);
  f.g.BeginUpdate();
  // Inside an update this call changes nothing; the same call after EndUpdate brings the new
  // colour.
  f.g.PaintFlatBorder();
  EXPECT_EQ(f.g.PaintToImage().Pixel(1, 20) & 0xFFFFFF, ColorToArgb(0xB99D7F) & 0xFFFFFF);
  f.g.EndUpdate();
  f.g.PaintFlatBorder();
  EXPECT_EQ(f.g.PaintToImage().Pixel(1, 20) & 0xFFFFFF, ColorToArgb(0x3366CC) & 0xFFFFFF);
  f.g.Look = glClassic;
  f.g.PaintFlatBorder();
  EXPECT_NE(f.g.PaintToImage().Pixel(1, 20) & 0xFFFFFF, ColorToArgb(0x3366CC) & 0xFFFFFF);
}

TEST(GridFocusGlow, LeavesTheCellUncoveredAndReachesFourAndFivePixelsOut) {
  HintGrid f;
  const TRect cell = f.g.CellRect(2, 2);
  f.g.ShowFocusWindow(cell);
  ASSERT_NE(f.g.FocusWindow(), nullptr);
  // The 9 extra pixels are 4 on the left and top plus 5 on the right and bottom, so a cell 64 wide
  // gets a window of 73.
  EXPECT_EQ(f.g.FocusWindow()->Width(), cell.Width() + 9);
  EXPECT_EQ(f.g.FocusWindow()->Height(), cell.Height() + 9);
  f.g.HideFocusWindow();
  EXPECT_FALSE(f.g.FocusWindow()->Visible());
}

// The grid answers the platform's request with an empty text and shows its own window instead, so
// two hints never appear together. That window reads markup, so a plain less-than sign in the cell
// has to reach it as an entity.
TEST(GridHints, CellHintsShowInTheGridsHintWindowUntilTheMouseLeaves) {
  HintGrid f;
  f.g.SetShowHint(true);
  f.g.HintShowCells = true;
  f.g.SetCells(2, 3, u"a < b");
  const TPoint p = f.Centre(2, 3);
  THintInfo shown = f.g.HandleHintRequest(p.X, p.Y);
  EXPECT_EQ(shown.HintStr, u"");  // not the platform's tool tip
  ASSERT_NE(f.g.HintWindow(), nullptr);
  EXPECT_TRUE(f.g.HintWindow()->Showing());
  EXPECT_EQ(f.g.HintWindow()->Text(), u"a &lt; b");
  SimulateMouseMove(f.g, p.X + 1, p.Y);
  EXPECT_TRUE(f.g.HintWindow()->Showing());  // the same cell
  SimulateMouseLeave(f.g);
  EXPECT_FALSE(f.g.HintWindow()->Showing());
}
