// The image list box's layout: the display list in both flows, splitter bars and collapsed
// groups, the scroll range, scrolling an item into view, picture fitting and placement.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

using namespace RidIZER;

namespace {

// The box of the acceptance cases: 600 x 450, transparent, both bars 50 high without border,
// no scroll bar.
struct TBox {
  TAdvSmoothImageListBox box;
  explicit TBox(int items = 0) {
    box.SetTransparent(true);
    box.SetShowScrollBar(false);
    box.Items().BeginUpdate();
    for (int i = 0; i < items; ++i) box.Items().Add();
    box.Items().EndUpdate();
  }
  // Takes a place in the display list, not an item index; the two part ways once items are hidden
  // or collapsed. EntryAt gives null past the end, so a test checks the count first wherever the
  // number of entries may change.
  TGPRectF Rect(int position) const { return box.DisplayList().EntryAt(position)->Rect; }
};

// Compares the top left corner alone; width and height are checked separately where they matter.
// Exact float comparison works because the layout deals in whole and half pixels.
void ExpectAt(const TGPRectF& r, float x, float y) {
  EXPECT_FLOAT_EQ(r.X, x);
  EXPECT_FLOAT_EQ(r.Y, y);
}

}  // namespace

// With three rows the first tile sits at x 10 and y 60, the header's 50 plus the spacing of 10.
// The step is 80, a 70-pixel tile plus spacing, so item 3 finds no fourth row and opens the next
// column at 10 + 80 = 90.
TEST(ImageListBoxLayout, DefaultRowsFillColumnsTopToBottom) {
  TBox b(4);
  ASSERT_EQ(b.box.DisplayList().Count(), 4);
  EXPECT_EQ(b.box.Rows(), 3);
  EXPECT_EQ(b.box.Columns(), 0);
  ExpectAt(b.Rect(0), 10, 60);
  ExpectAt(b.Rect(1), 10, 140);
  ExpectAt(b.Rect(2), 10, 220);
  ExpectAt(b.Rect(3), 90, 60);
  EXPECT_FLOAT_EQ(b.Rect(0).Width, 70);
  EXPECT_TRUE(b.box.LayoutValid());
}

TEST(ImageListBoxLayout, ScrollRangeAndScrollingTheLastItemIntoView) {
  TBox b(30);
  // Thirty items in three rows make ten columns. The last one starts at 10 + 9 x 80 = 730 and ends
  // at 800; with 10 of spacing the content is 810 wide, and 810 - 600 leaves 210 to scroll.
  EXPECT_EQ(b.box.MaxScrollPosition(), 210);
  b.box.ScrollItemIntoView(29);
  EXPECT_EQ(b.box.CurrentScrollPosition(), 210);
  EXPECT_EQ(b.box.TargetScrollPosition(), 210);
  // The layout follows the position: item 29 ends at the control's right edge less the spacing.
  ExpectAt(b.Rect(29), 730 - 210, 220);
  // At position 210 item 0 lies at x -200, outside the view, so bringing it back has to return the
  // position all the way to 0.
  b.box.ScrollItemIntoView(0);
  EXPECT_EQ(b.box.CurrentScrollPosition(), 0);
}

// Setting a positive count in one direction resets the other to 0, which also selects the flow:
// columns fill row by row, rows fill column by column. With four columns item 3 is at 10 + 3 x 80
// = 250 and item 4 wraps to y 140.
TEST(ImageListBoxLayout, ColumnsAndRowsExcludeEachOther) {
  TBox b(5);
  b.box.SetColumns(4);
  EXPECT_EQ(b.box.Rows(), 0);
  ExpectAt(b.Rect(0), 10, 60);
  ExpectAt(b.Rect(3), 250, 60);
  ExpectAt(b.Rect(4), 10, 140);
  b.box.SetColumns(4);  // the same value changes nothing
  EXPECT_EQ(b.box.Rows(), 0);
  // Switching back to rows clears the column count. With two rows, items 0 and 1 fill the first
  // column and item 2 opens the second at x 90.
  b.box.SetRows(2);
  EXPECT_EQ(b.box.Columns(), 0);
  ExpectAt(b.Rect(2), 90, 60);
}

TEST(ImageListBoxLayout, SplitterBarsInBothFlows) {
  TBox b(3);
  b.box.SetColumns(4);
  b.box.Items().Items(0)->SetSplitter(true);
  ASSERT_EQ(b.box.DisplayList().Count(), 3);
  const TAdvSmoothImageListBoxDisplayListItem* bar = b.box.DisplayList().EntryAt(0);
  EXPECT_EQ(bar->Kind, 1);
  // The bar is 3 high and centred on the line where a tile row would start: 60 - 1.5 = 58.5. Its
  // width is the control's 600 less one.
  ExpectAt(bar->Rect, 0, 58.5f);
  EXPECT_FLOAT_EQ(bar->Rect.Width, 599);
  EXPECT_FLOAT_EQ(bar->Rect.Height, 3);
  // The tiles after a bar start one splitter spacing further down, 60 + 10 = 70, and begin again
  // at the left edge.
  ExpectAt(b.Rect(1), 10, 70);
  // A second splitter right after the first follows it at the splitter spacing.
  b.box.Items().Items(1)->SetSplitter(true);
  EXPECT_FLOAT_EQ(b.Rect(1).Y, 58.5f + 10);
  ExpectAt(b.Rect(2), 10, 80);

  // Horizontal flow: a vertical bar between the header and the footer.
  b.box.SetRows(3);
  // Item 1 becomes a plain tile again, so a single bar is left. The bar is centred on x 10, giving
  // 8.5 for its left edge, and the tile behind it moves on by the spacing of 10 to x 20.
  b.box.Items().Items(1)->SetSplitter(false);
  const TGPRectF v = b.Rect(0);
  ExpectAt(v, 20 - 1.5f - 10, 50);
  EXPECT_FLOAT_EQ(v.Width, 3);
  EXPECT_FLOAT_EQ(v.Height, 449 - 100);
  ExpectAt(b.Rect(1), 20, 60);
}

// A collapsed splitter hides the items after it but stays in the list itself, since it is what the
// user opens the group with. From here on the position in the display list and the item index
// differ.
TEST(ImageListBoxLayout, CollapsedGroupHidesItemsUpToTheNextSplitter) {
  TBox b(6);
  b.box.SetColumns(4);
  TAdvSmoothImageListBoxItems& items = b.box.Items();
  items.Items(0)->SetSplitter(true);
  items.Items(3)->SetSplitter(true);
  items.Items(0)->SetSplitterState(stCollapsed);
  // Bars 0 and 3 stay, items 1 and 2 go, 4 and 5 remain.
  ASSERT_EQ(b.box.DisplayList().Count(), 4);
  EXPECT_EQ(b.box.DisplayList().EntryAt(0)->Item->Index(), 0);
  EXPECT_EQ(b.box.DisplayList().EntryAt(1)->Item->Index(), 3);
  EXPECT_EQ(b.box.DisplayList().EntryAt(2)->Item->Index(), 4);
  // Collapsing stops at the next splitter: item 3 begins a group of its own and keeps its own
  // state.
  EXPECT_FALSE(items.Items(3)->GroupCollapsed);
  items.Items(0)->SetSplitterState(stExpanded);
  EXPECT_EQ(b.box.DisplayList().Count(), 6);
}

// Item 2 moves up into the second place at y 140, so hidden items take no cell in the grid.
TEST(ImageListBoxLayout, InvisibleItemLeavesNoGap) {
  TBox b(4);
  b.box.Items().Items(1)->SetVisible(false);
  ASSERT_EQ(b.box.DisplayList().Count(), 3);
  EXPECT_EQ(b.box.DisplayList().EntryAt(1)->Item->Index(), 2);
  ExpectAt(b.Rect(1), 10, 140);
}

TEST(ImageListBoxLayout, ShortContentDoesNotScroll) {
  TBox b(5);
  b.box.SetColumns(8);  // a single row
  // Five tiles in one row of eight columns fit the height, so the range is 0 and the requested 40
  // is cut back to it.
  b.box.SetScrollPosition(40);
  EXPECT_EQ(b.box.MaxScrollPosition(), 0);
  EXPECT_EQ(b.box.CurrentScrollPosition(), 0);
  EXPECT_FALSE(b.box.ScrollBar().Visible());
}

TEST(ImageListBoxLayout, ZeroRowsAndColumnsFlowInOneColumn) {
  TBox b(3);
  b.box.SetColumns(2);
  // SetColumns(2) has already cleared the rows, so setting the columns to 0 leaves both counts at
  // zero. The layout must then fall back to one column instead of dividing by zero or placing
  // nothing.
  b.box.SetColumns(0);
  EXPECT_EQ(b.box.Rows(), 0);
  ExpectAt(b.Rect(0), 10, 60);
  ExpectAt(b.Rect(1), 10, 140);
  ExpectAt(b.Rect(2), 10, 220);
  // Three stacked tiles need 60 + 2 x 80 + 70 + 10 + 50 = 350, less than the height of 450. The
  // range is held at 0 and does not go negative.
  EXPECT_EQ(b.box.MaxScrollPosition(), 0);
  TBox many(10);
  // Reaches the same state from the other side: columns are 0 by default, so clearing the three
  // default rows is enough.
  many.box.SetRows(0);
  // Ten tiles stacked: 60 + 9 x 80 + 70 + 10 + footer 50 - 450.
  EXPECT_EQ(many.box.MaxScrollPosition(), 60 + 720 + 70 + 10 + 50 - 450);
}

TEST(ImageListBoxLayout, DeletingTheLastItemEmptiesTheDisplayList) {
  TBox b(1);
  b.box.Items().Delete(0);
  EXPECT_EQ(b.box.DisplayList().Count(), 0);
  // With no items there is no layout to call valid, and asking for an entry gives null. Callers of
  // EntryAt have to allow for that.
  EXPECT_FALSE(b.box.LayoutValid());
  EXPECT_EQ(b.box.DisplayList().EntryAt(0), nullptr);
}

// Tile 0 spans 10 to 80 across and 60 to 130 down, with the left and top edges inside and the
// right and bottom ones outside. Item 3 starts at x 90, so (95, 65) hits it until it is disabled;
// a disabled item is not reported at all.
TEST(ImageListBoxLayout, ItemAtPointUsesTheItemsArea) {
  TBox b(4);
  EXPECT_EQ(b.box.ItemAtPoint(10, 60), 0);
  EXPECT_EQ(b.box.ItemAtPoint(79, 129), 0);
  EXPECT_EQ(b.box.ItemAtPoint(80, 60), -1);  // right edge is outside
  EXPECT_EQ(b.box.ItemAtPoint(95, 65), 3);
  b.box.Items().Items(3)->SetEnabled(false);
  EXPECT_EQ(b.box.ItemAtPoint(95, 65), -1);
}

TEST(ImageListBoxLayout, AutoSizeOnlyShrinksTiles) {
  TBox b(4);
  b.box.ItemAppearance().SetAutoSize(true);
  b.box.SetColumns(4);
  // Four columns in 600 pixels would allow (599 - 50) / 4 = 137.25 per tile, but the set width of
  // 70 is an upper limit. In the narrow box the quotient falls below it and its fraction is cut
  // off.
  EXPECT_EQ(b.box.ItemAppearance().EffectiveItemWidth(), 70);
  b.box.SetBounds(0, 0, 200, 450);
  // (199 - 10 x 5) / 4 = 37.25
  EXPECT_EQ(b.box.ItemAppearance().EffectiveItemWidth(), 37);
  EXPECT_FLOAT_EQ(b.Rect(0).Width, 37);
}

TEST(ImageListBoxLayout, FitByAspectRatio) {
  struct TCase {
    const char* name;
    TImageStretch stretch;
    bool aspect;
    double srcW, srcH, dstW, dstH;
    int w, h;
  };
  // With the aspect ratio kept, the smaller of the two scales counts: 100 x 50 into 50 x 50 has
  // 0.5 and 1, so 50 x 25 comes out. In the last row 200.5 and 199.5 both give 200, which is
  // rounding halves to the even number.
  const TCase cases[] = {
      {"shrink only keeps a small picture", isShrinkOnly, true, 100, 50, 200, 200, 100, 50},
      {"always stretches", isAlways, true, 100, 50, 200, 200, 200, 100},
      {"shrinks to the box (shrink only)", isShrinkOnly, true, 100, 50, 50, 50, 50, 25},
      {"shrinks to the box (always)", isAlways, true, 100, 50, 50, 50, 50, 25},
      {"tall picture", isAlways, true, 50, 100, 200, 100, 50, 100},
      {"no size gives nothing", isAlways, true, 0, 50, 200, 200, 0, 0},
      {"without aspect ratio the box", isAlways, false, 100, 50, 200.5, 199.5, 200, 200},
  };
  TAdvSmoothImageListBox box;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    box.ItemAppearance().SetStretch(c.stretch);
    box.ItemAppearance().SetAspectRatio(c.aspect);
    // Starting from -1 shows that both results are written in every case, even when the source has
    // no size and the answer is 0.
    int w = -1, h = -1;
    box.FitByAspectRatio(w, h, c.srcW, c.srcH, c.dstW, c.dstH);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

// A 10 x 10 box in a 100 x 50 area: centring gives (100 - 10) / 2 = 45 and (50 - 10) / 2 = 20, the
// far edges give 90 and 40.
TEST(ImageListBoxLayout, PlaceInRect) {
  struct TCase {
    TAdvSmoothImageListBoxLocation location;
    float x, y;
  };
  const TCase cases[] = {{cpTopLeft, 0, 0},        {cpTopCenter, 45, 0},    {cpTopRight, 90, 0},
                         {cpCenterLeft, 0, 20},    {cpCenterCenter, 45, 20}, {cpCenterRight, 90, 20},
                         {cpBottomLeft, 0, 40},    {cpBottomCenter, 45, 40}, {cpBottomRight, 90, 40}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.location));
    float x = -1, y = -1;
    PlaceInRect(x, y, MakeGPRectF(0, 0, 100, 50), c.location, 10, 10);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
  }
}

TEST(ImageListBoxLayout, FreshControlDefaults) {
  TAdvSmoothImageListBox box;
  EXPECT_EQ(box.Version(), u"2.4.1.0");
  EXPECT_EQ(box.SelectedItemIndex(), -1);
  EXPECT_EQ(box.Width(), 600);
  EXPECT_EQ(box.Height(), 450);
  // Zero and negative factors are raised to 1, the smallest value the property keeps.
  box.SetAnimationFactor(0);
  EXPECT_EQ(box.AnimationFactor(), 1);
  box.SetAnimationFactor(-3);
  EXPECT_EQ(box.AnimationFactor(), 1);
}

TEST(ImageListBoxLayout, BarHeightsRelayOut) {
  TBox b(2);
  b.box.Header().SetHeight(30);
  // The first tile follows the header: 30 + 10 = 40, and once the header is hidden just the
  // spacing of 10 remains.
  ExpectAt(b.Rect(0), 10, 40);
  b.box.Header().SetVisible(false);
  ExpectAt(b.Rect(0), 10, 10);
  b.box.SetColumns(1);
  b.box.Footer().SetHeight(20);
  // One column of two tiles needs 10 + 80 + 70 + 10 + 20 = 190 pixels, well within 450.
  EXPECT_EQ(b.box.MaxScrollPosition(), 0);
}

TEST(ImageListBoxLayout, ScrollBarShowsWhenThereIsSomethingToScroll) {
  TAdvSmoothImageListBox box;
  box.SetTransparent(true);
  box.Items().BeginUpdate();
  for (int i = 0; i < 30; ++i) box.Items().Add();
  box.Items().EndUpdate();
  // Starts at -1 so that a report of position 0 can be told from no report at all.
  int scrolled = -1;
  box.OnScroll = [&](TAdvSmoothImageListBox*, int pos) { scrolled = pos; };
  box.UpdateScrollBar();
  EXPECT_TRUE(box.ScrollBar().Visible());
  // The default flow fills columns and grows to the right, hence a horizontal bar whose maximum is
  // the layout's own scroll range.
  EXPECT_EQ(box.ScrollBar().Kind(), sbHorizontal);
  EXPECT_EQ(box.ScrollBar().Max(), box.MaxScrollPosition());
  EXPECT_EQ(scrolled, 0);
  box.ScrollBar().Scroll(scPosition, 100);
  EXPECT_EQ(box.CurrentScrollPosition(), 100);
  EXPECT_EQ(scrolled, 100);
  // Moving the bar shifts the display list at once, without a paint in between.
  EXPECT_FLOAT_EQ(box.DisplayList().EntryAt(0)->Rect.X, 10 - 100);
}

// Showing the scroll bar while painting lays out again: group bars end at the bar.
TEST(ImageListBoxLayout, ScrollBarShownDuringPaintShortensGroupBars) {
  TAdvSmoothImageListBox box;
  box.SetColumns(4);
  box.Items().BeginUpdate();
  for (int i = 0; i < 30; ++i) box.Items().Add();
  box.Items().EndUpdate();
  box.Items().Items(0)->SetSplitter(true);
  // Before the first paint the scroll bar is not yet shown and the group bar spans the full 599.
  // The 29 tiles in four columns make eight rows, 640 pixels, so the paint will need the bar.
  EXPECT_FLOAT_EQ(box.DisplayList().EntryAt(0)->Rect.Width, 599);
  box.PaintToImage();
  ASSERT_TRUE(box.ScrollBar().Visible());
  EXPECT_FLOAT_EQ(box.DisplayList().EntryAt(0)->Rect.Width, 599 - box.ScrollBar().Width());
}

// On a shown form the paints settle: keeping the child scroll bar in line at every paint does
// not ask for another paint.
TEST(ImageListBoxLayout, PaintingOnAFormSettles) {
  TForm form;
  form.SetBounds(0, 0, 640, 480);
  TAdvSmoothImageListBox box;
  // The box is declared after the form and so is destroyed before it, while its parent still
  // exists.
  box.SetParent(&form);
  for (int i = 0; i < 30; ++i) box.Items().Add();
  int paints = 0;
  // OnScroll serves as the paint counter: updating the scroll bar, which painting does, reports
  // the position even when it has not changed.
  box.OnScroll = [&](TAdvSmoothImageListBox*, int) { ++paints; };
  form.Show();
  for (int i = 0; i < 5; ++i) Application()->ProcessMessages();
  // Forces one paint after the messages from showing the form are used up, so the count taken next
  // is a settled one. If a paint asked for another, the five rounds below would raise it.
  box.Repaint();
  const int settled = paints;
  EXPECT_GT(settled, 0);
  EXPECT_TRUE(box.ScrollBar().Visible());
  for (int i = 0; i < 5; ++i) Application()->ProcessMessages();
  EXPECT_EQ(paints, settled);
}
