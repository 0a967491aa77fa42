// The grid's support lists and arrow windows.
#include "controls/grid/support/ArrowWindow.h"
#include "controls/grid/support/ControlList.h"
#include "controls/grid/support/FilePicture.h"
#include "controls/grid/support/IntList.h"
#include "controls/grid/support/RowFlags.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/ThemeParts.h"

#include <gtest/gtest.h>

#include <cstdint>

// The two constructor numbers, 4 and 7, are handed back to the change handler as its c and r on
// each call.
TEST(IntList, CommaTextRoundTripsAndAddsOneByOne) {
  TIntList list(4, 7);
  std::vector<std::pair<int, int>> changes;
  list.OnChange = [&](TIntList*, int c, int r) { changes.emplace_back(c, r); };
  EXPECT_EQ(list.GetAsCommaText(), u"");
  list.SetAsCommaText(u"3,1,2");
  EXPECT_EQ(list.GetAsCommaText(), u"3,1,2");
  // The list started empty, so three calls for three values show that the text is added value by
  // value; one call for the whole assignment would give 1.
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0], (std::pair<int, int>{4, 7}));
  EXPECT_THROW(list.SetAsCommaText(u"1,x"), EConvertError);
}

TEST(IntList, AddDeleteAndSetNotifyInsertDoesNot) {
  TIntList list;
  int changes = 0;
  list.OnChange = [&](TIntList*, int, int) { ++changes; };
  list.Add(5);
  list.Add(6);
  EXPECT_EQ(changes, 2);
  // The list is now 9,5,6 and the count stays at 2, so code that inserts cannot rely on OnChange
  // to hear of it.
  list.Insert(0, 9);
  EXPECT_EQ(changes, 2);
  // Index 1 turns 5 into 8, then index 2 drops the 6, leaving 9,8 and adding one notification
  // each.
  list.SetInteger(1, 8);
  list.Delete(2);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(list.GetAsCommaText(), u"9,8");
  list.DeleteValue(4);  // absent: nothing
  EXPECT_EQ(changes, 4);
  list.DeleteValue(9);
  EXPECT_EQ(changes, 5);
  EXPECT_TRUE(list.HasValue(8));
  EXPECT_FALSE(list.HasValue(9));
  // Only the 8 is left, at index 0, so 1 is the first index out of range.
  EXPECT_THROW(list.Items(1), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
}

TEST(SortIndexList, DescendingColumnsCarryBit31) {
  TSortIndexList list;
  list.AddSortColumn(2, false);
  list.AddSortColumn(5, true);
  // Column 2 with bit 31 set is negative as a signed int, so the comparison is made unsigned.
  // SortColumns strips the bit and gives 2 again.
  EXPECT_EQ(static_cast<std::uint32_t>(list.Items(0)), 0x80000002u);
  EXPECT_EQ(list.SortColumns(0), 2);
  EXPECT_TRUE(list.Descending(0));
  // The result is the position in the list, not the column: 5 was added second, so it is at 1.
  EXPECT_EQ(list.FindSortColumn(5), 1);
  EXPECT_EQ(list.FindSortColumn(3), -1);
  // The argument is a column number, not a position. Clearing the bit leaves the plain 2.
  list.ToggleSortDirection(2);
  EXPECT_EQ(list.Items(0), 2);
  list.ToggleSortDirection(3);  // absent: nothing
  EXPECT_EQ(list.Count(), 2);
}

TEST(ControlList, ItemsHoldCellAndControlWithoutOwningIt) {
  TCustomControl control;
  {
    // The inner scope destroys the list before the control, so the width check after it reads a
    // control that has outlived both its item and the list.
    TControlList list;
    list.AddControl(3, 4, &control);
    EXPECT_EQ(list.Control(0).X, 3);
    EXPECT_EQ(list.Control(0).Y, 4);
    EXPECT_EQ(list.Control(0).Control, &control);
    EXPECT_THROW(list.Control(1), EListError);
    list.DeleteControlItem(0);
    EXPECT_EQ(list.Count(), 0);
  }
  EXPECT_EQ(control.Width(), 100);  // still alive
}

TEST(FilePicture, UnreadableFileRaisesAndAssignCopiesWithoutReading) {
  TFilePicture a;
  EXPECT_ANY_THROW(a.SetFilename(u"/nonexistent/picture.png"));
  TFilePicture b;
  // The name was kept although loading it raised. Reading the file again here would raise as above
  // and fail the test, so Assign has to copy the name alone.
  b.Assign(a);
  EXPECT_EQ(b.Filename(), u"/nonexistent/picture.png");
  EXPECT_EQ(b.Width(), 0);
}

TEST(ArrowWindow, ShapesAreTheDirectionsPolygons) {
  TCustomControl grid;
  struct Case {
    int dir;
    TPoint inside, outside;
  };
  // Each direction has one point its polygon must cover and one in the same window that it must
  // leave out.
  const Case cases[] = {
      {0, {5, 2}, {1, 8}},  // up: the point at the top, the stem below
      {1, {5, 6}, {1, 1}},
      {2, {6, 5}, {1, 1}},
      {3, {2, 5}, {7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    TArrowWindow arrow(&grid, c.dir);
    // The window starts hidden, so it is shown before it is painted.
    EXPECT_FALSE(arrow.Visible());
    EXPECT_EQ(arrow.Parent(), &grid);
    EXPECT_TRUE(arrow.Shape().Contains(c.inside.X, c.inside.Y));
    EXPECT_FALSE(arrow.Shape().Contains(c.outside.X, c.outside.Y));
    arrow.Show();
    TPixelImage img = arrow.PaintToImage();
    EXPECT_EQ(img.Pixel(c.inside.X, c.inside.Y), ColorToArgb(0x00FF00));
    // The shift leaves only the alpha byte, and 0 there means fully transparent.
    EXPECT_EQ(img.Pixel(c.outside.X, c.outside.Y) >> 24, 0u);  // clear outside the shape
  }
}

TEST(PlatformProbes, ThemedWhenVisualStylesAreActive) {
  bool active = true;
  SetVisualStylesActiveForTesting(&active);
  EXPECT_TRUE(IsThemedComCtl6());
  active = false;
  SetVisualStylesActiveForTesting(&active);
  EXPECT_FALSE(IsThemedComCtl6());
  // The flag is a local, so the override is withdrawn before it goes out of scope and later tests
  // do not run under it.
  SetVisualStylesActiveForTesting(nullptr);
}

TEST(CellKeyList, KeysHoldFullColumnAndRowIndexes) {
  TCellKeyList list;
  // Packed as row shl 16 or column, (65536, 0) and (0, 1) would be the same cell.
  EXPECT_TRUE(list.Add(65536, 0));
  // Both cells would pack to 65536, so a packed key would wrongly report this one as present.
  EXPECT_FALSE(list.HasCell(0, 1));
  EXPECT_TRUE(list.Add(0, 1));
  EXPECT_TRUE(list.Add(3, 100000));
  EXPECT_FALSE(list.Add(0, 1));  // listed once
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), (TGridCoord{65536, 0}));
  EXPECT_EQ(list.Items(2), (TGridCoord{3, 100000}));
  EXPECT_THROW(list.Items(3), EListError);

  EXPECT_TRUE(list.Remove(0, 1));
  EXPECT_FALSE(list.Remove(0, 1));
  // Removing the middle cell moves this one from index 2 to 1.
  EXPECT_EQ(list.Items(1), (TGridCoord{3, 100000}));  // order of adding kept
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.HasCell(65536, 0));
}

TEST(RowFlags, LengthFollowsTheHighestIndexTouchedFlagsOnlyTheSetRows) {
  TRowFlags flags;
  flags.Grow(9);
  // Grow takes the highest index, not a length, so 9 gives 10 rows.
  EXPECT_EQ(flags.Count(), 10);
  EXPECT_FALSE(flags.Get(4));
  flags.Set(4, true);
  // The index is close to the int limit of 2,147,483,647, and the length, one more, must still
  // fit.
  flags.Set(2'000'000'000, true);
  EXPECT_EQ(flags.Count(), 2'000'000'001);
  EXPECT_EQ(flags.CountBelow(10), 1);
  EXPECT_EQ(flags.SetIndexes(), (std::vector<int>{4, 2'000'000'000}));
  // Clearing drops the flags but keeps the length.
  flags.ClearFlags();
  EXPECT_FALSE(flags.Get(4));
  EXPECT_EQ(flags.Count(), 2'000'000'001);
}
