// The sort, drag-and-drop, modified-row and auto-colour settings of the grid.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

// Checks the rules of the settings for sorting, modified rows, drag and drop and automatic
// colours. Most of it is about when a setter acts: SetRow can refuse a value, some setters notify
// even without a change, and registering a drop target depends on the Designing switch. Handlers
// that only count calls stand in for the real reactions.
TEST(SortSettings, RowMustBeBelowTheFixedRows) {
  TAdvStringGrid g;
  g.SetFixedRows(2);
  g.SortSettings.SetRow(1);
  EXPECT_EQ(g.SortSettings.Row(), 1);
  // A try block instead of EXPECT_THROW, because the message is checked too. Rows count from 0, so
  // with two fixed rows 0 and 1 are allowed and 2 is refused.
  try {
    g.SortSettings.SetRow(2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Sort row should be smaller than number of fixed rows");
  }
  EXPECT_EQ(g.SortSettings.Row(), 1);
  // With no fixed rows even row 0 is out of range.
  g.SetFixedRows(0);
  EXPECT_THROW(g.SortSettings.SetRow(0), Exception);
}

TEST(SortSettings, DefaultsAndAssign) {
  TAdvStringGrid a, b;
  EXPECT_EQ(a.SortSettings.DefaultFormat, ssAutomatic);
  EXPECT_EQ(a.SortSettings.Column, -1);
  EXPECT_TRUE(a.SortSettings.Full);
  EXPECT_TRUE(a.SortSettings.SortOnVirtualCells);
  a.SortSettings.Column = 3;
  a.SortSettings.IgnoreCase = true;
  a.SortSettings.SortOnVirtualCells = false;
  a.SortSettings.SetHeaderColor(0x123456);
  a.SortSettings.SetShow(true);
  TBitmap up(4, 4);
  a.SortSettings.SetUpGlyph(up);
  b.SetSortSettings(a.SortSettings);
  EXPECT_EQ(b.SortSettings.Column, 3);
  EXPECT_EQ(b.SortSettings.HeaderColor(), static_cast<TColor>(0x123456));
  EXPECT_TRUE(b.SortSettings.Show());
  EXPECT_EQ(b.SortSettings.UpGlyph().Width(), 4);
  // Not copied.
  EXPECT_FALSE(b.SortSettings.IgnoreCase);
  // The source was set to false, so true is the target's own default.
  EXPECT_TRUE(b.SortSettings.SortOnVirtualCells);
}

TEST(ShowModified, ColorAlwaysNotifies) {
  TShowModified s;
  int changes = 0;
  s.OnChange = [&](TShowModified*) { ++changes; };
  s.SetColor(s.Color());
  s.SetColor(0xFF);
  EXPECT_EQ(changes, 2);
  TShowModified t;
  s.Enabled = true;
  t.Assign(s);
  EXPECT_TRUE(t.Enabled);
  EXPECT_EQ(t.Color(), static_cast<TColor>(0xFF));
}

TEST(DragDropSettings, DropTargetRegistration) {
  TDragDropSettings d;
  int registered = 0, revoked = 0;
  // Returns true, which reports a successful registration.
  d.RegisterDropTarget = [&] { return ++registered > 0; };
  d.RevokeDropTarget = [&] { ++revoked; };
  d.Designing = true;
  d.SetOleDropTarget(true);
  EXPECT_EQ(registered, 0);
  d.Designing = false;
  // The same value again, but now outside design mode, so this call registers. Of the two calls
  // with false below, only the first revokes.
  d.SetOleDropTarget(true);
  d.SetOleDropTarget(false);
  d.SetOleDropTarget(false);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(revoked, 1);
  d.SetOleDropRTF(true);
  EXPECT_TRUE(OleDropAcceptsRTF());
  // The flag is read through a free function, not from d, so it is switched off again for later
  // tests.
  d.SetOleDropRTF(false);
  EXPECT_FALSE(OleDropAcceptsRTF());
}

TEST(AutoColor, HasColorsAndNotifications) {
  TAutoColor a;
  int changes = 0;
  a.OnChange = [&](TAutoColor*) { ++changes; };
  EXPECT_FALSE(a.HasColors());
  a.PositiveNumber().SetTextColor(0xFF);
  a.PositiveNumber().SetTextColor(0xFF);
  EXPECT_TRUE(a.HasColors());
  EXPECT_EQ(changes, 1);
  TAutoColor b;
  b.Assign(a);
  EXPECT_EQ(b.PositiveNumber().TextColor(), static_cast<TColor>(0xFF));
}
