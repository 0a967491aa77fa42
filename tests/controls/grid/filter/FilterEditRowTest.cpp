// The filter-edit row driven as a user drives it on a shown form: a click opens the row's edit,
// keys typed into the window reach it, Return or leaving it filters the column; the glyph's menu
// chooses the column's filter type; an emptied text shows every row again.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/FixedCellEditors.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<String> kNames = {u"apple", u"pineapple", u"apple pie", u"grape", u"snapple"};

// A header row, the filter row below it and one data row per name in column 1.
struct FilterForm {
  TForm form;
  TAdvStringGrid grid;
  std::vector<std::string> log;
  FilterForm() {
    form.SetBounds(0, 0, 520, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 500, 280);
    grid.SetColCount(3);
    grid.SetRowCount(2 + static_cast<int>(kNames.size()));
    grid.SetFixedRows(2);
    grid.SetColWidths(1, 160);
    grid.SetColWidths(2, 120);
    grid.SetCells(1, 0, u"名前");
    grid.SetCells(2, 0, u"番号");
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      grid.SetCells(1, 2 + static_cast<int>(i), kNames[i]);
      grid.SetCells(2, 2 + static_cast<int>(i), String(1, static_cast<char16_t>(u'1' + i)));
    }
    grid.FilterEdit.SetRow(1);
    grid.FilterEdit.SetEnabled(true);
    grid.OnEditChange = [this](TAdvStringGrid*, int c, int r, const String& v) {
      log.push_back("change " + std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(v));
    };
    grid.OnFilterDone = [this](TAdvStringGrid*) { log.push_back("done"); };
    Application()->ProcessMessages();
  }
  TRect FilterCell(int c) { return grid.CellRect(c, 1); }
  // A click in the edit part of the column's filter cell.
  void ClickEdit(int c) {
    const TRect r = FilterCell(c);
    SimulateClick(grid, TMouseButton::mbLeft, r.Left + 40, (r.Top + r.Bottom) / 2);
    Application()->ProcessMessages();
  }
  // A click on the column's filter glyph, the menu answered with item Choice.
  void ChooseType(int c, int Choice) {
    SetPopupMenuHandlerForTesting([Choice](TPopupMenu&, TPoint) { return Choice; });
    const TRect r = FilterCell(c);
    SimulateClick(grid, TMouseButton::mbLeft, r.Left + 6, r.Top + 6);
    SetPopupMenuHandlerForTesting(nullptr);
    Application()->ProcessMessages();
  }
  // Keys as the window system delivers them to whichever control has the keyboard.
  void Type(const String& Text) {
    for (char16_t ch : Text) {
      const TKey key = ch >= u'a' && ch <= u'z' ? static_cast<TKey>(ch - u'a' + 'A') : static_cast<TKey>(ch);
      SimulateWindowKey(form, key, 0, String(1, ch));
    }
  }
  void Return() { SimulateWindowKey(form, VK_RETURN, 0, u"\r"); }
  // The data rows left (the rows below the filter row).
  std::vector<String> Shown() {
    std::vector<String> shown;
    for (int r = 2; r < grid.RowCount(); ++r) shown.push_back(grid.Cells(1, r));
    return shown;
  }
};

}  // namespace

// Typing goes to the edit that the click opened, each change reaching OnEditChange with the
// filter cell; Return filters (a new column filter contains the text); a type from the glyph's
// menu changes the match; an emptied text shows every row again.
TEST(FilterEditRow, TypingFiltersTheMenuChangesTheMatchAndClearingRestores) {
  FilterForm f;
  f.ClickEdit(1);
  TGridTransEdit& edit = *f.grid.FixedCellEdit();
  ASSERT_TRUE(edit.Visible());
  ASSERT_TRUE(edit.Focused());
  f.Type(u"ap");
  EXPECT_EQ(edit.Text(), u"ap");
  // Opening puts the cell's text into the edit, reported like the typing after it.
  EXPECT_EQ(f.log, (std::vector<std::string>{"change 1,1 ", "change 1,1 a", "change 1,1 ap"}));
  f.Type(u"ple");
  f.Return();
  EXPECT_FALSE(edit.Visible());
  EXPECT_EQ(f.grid.Cells(1, 1), u"apple");
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"apple", u"pineapple", u"apple pie", u"snapple"}));
  EXPECT_EQ(f.log.back(), "done");

  f.ChooseType(1, ftStartsWith);
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"apple", u"apple pie"}));
  EXPECT_EQ(f.grid.Filter.GetColFilter(1).Condition, u"apple*");

  // The type stays when the text changes; the reopened edit has its text selected, so typing
  // replaces it.
  f.ClickEdit(1);
  ASSERT_TRUE(edit.Visible());
  EXPECT_EQ(edit.Text(), u"apple");
  f.Type(u"pine");
  f.Return();
  EXPECT_EQ(f.Shown(), std::vector<String>{u"pineapple"});

  f.ClickEdit(1);
  SimulateWindowKey(f.form, VK_BACK, 0, u"\b");
  EXPECT_EQ(edit.Text(), u"");
  f.Return();
  EXPECT_EQ(f.Shown(), kNames);
  EXPECT_FALSE(f.grid.Filter.GetColFilter(1).Enabled);
  EXPECT_EQ(f.grid.Filter.GetColFilterType(1), ftStartsWith);
}

// Leaving the edit for another cell commits it too, and "Clear" in the menu empties the text and
// shows every row again.
TEST(FilterEditRow, LeavingTheEditFiltersAndClearFromTheMenuRestores) {
  FilterForm f;
  f.ClickEdit(1);
  f.Type(u"gr");
  const TRect data = f.grid.CellRect(2, 3);
  SimulateClick(f.grid, TMouseButton::mbLeft, data.Left + 5, data.Top + 5);
  Application()->ProcessMessages();
  EXPECT_FALSE(f.grid.FixedCellEdit()->Visible());
  EXPECT_EQ(f.Shown(), std::vector<String>{u"grape"});

  f.ChooseType(1, ftClear);
  EXPECT_EQ(f.grid.Cells(1, 1), u"");
  EXPECT_EQ(f.Shown(), kNames);
  EXPECT_EQ(f.grid.Filter.GetColFilterType(1), ftContains);
  EXPECT_TRUE(f.grid.FilterActive);
}

// Each filter type, chosen before anything is typed, filters by the text typed afterwards; a
// text with a blank matches as one piece.
TEST(FilterEditRow, EachFilterTypeMatchesTheTypedText) {
  struct Case {
    TFilterType type;
    const char16_t* typed;
    std::vector<String> shown;
  } cases[] = {
      {ftStartsWith, u"apple", {u"apple", u"apple pie"}},
      {ftEndsWith, u"apple", {u"apple", u"pineapple", u"snapple"}},
      {ftContains, u"apple", {u"apple", u"pineapple", u"apple pie", u"snapple"}},
      {ftNotContains, u"apple", {u"grape"}},
      {ftEqual, u"apple", {u"apple"}},
      {ftNotEqual, u"apple", {u"pineapple", u"apple pie", u"grape", u"snapple"}},
      {ftContains, u"e p", {u"apple pie"}},
      {ftNotContains, u"e p", {u"apple", u"pineapple", u"grape", u"snapple"}},
      {ftEqual, u"Apple", {}},
      {ftNotEqual, u"Apple", kNames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + StringToUtf8(c.typed));
    FilterForm f;
    f.ChooseType(1, c.type);
    // Nothing typed yet: the chosen type filters nothing.
    EXPECT_EQ(f.Shown(), kNames);
    f.ClickEdit(1);
    f.Type(c.typed);
    f.Return();
    EXPECT_EQ(f.Shown(), c.shown);
    EXPECT_EQ(f.grid.Filter.GetColFilterType(1), c.type);
  }
}

// A text that no row matches leaves only the header and the filter row, which the grid then no
// longer counts among its fixed rows; a press there still opens the row's edit and its type
// menu, so the filter can be undone.
TEST(FilterEditRow, AFilterThatHidesEveryRowCanBeUndoneFromTheFilterRow) {
  for (const bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu ? "Clear from the menu" : "text deleted");
    FilterForm f;
    f.ClickEdit(1);
    f.Type(u"zzz");
    f.Return();
    ASSERT_EQ(f.grid.RowCount(), 2);
    if (fromMenu) {
      f.ChooseType(1, ftClear);
    } else {
      f.ClickEdit(1);
      TGridTransEdit& edit = *f.grid.FixedCellEdit();
      ASSERT_TRUE(edit.Visible());
      EXPECT_EQ(edit.Text(), u"zzz");
      SimulateWindowKey(f.form, VK_BACK, 0, u"\b");
      f.Return();
    }
    EXPECT_EQ(f.grid.Cells(1, 1), u"");
    EXPECT_EQ(f.Shown(), kNames);
    EXPECT_EQ(f.grid.FixedRows(), 2);
  }
}
