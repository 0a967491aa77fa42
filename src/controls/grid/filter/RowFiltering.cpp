// Row filtering: testing a row against Filter, filter levels of hidden rows, the FilterActive
// switch, type-ahead filtering and a choice in the column filter drop-down list.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/grid/cells/CellGraphic.h"

#include <algorithm>
#include <cmath>

namespace {

// Tests grid rows against the Filter conditions and hides those that fail, one filter level per
// pass. ApplyFilterLevel runs RowPassesFilter over the rows, pushes FHideLevel on FFilterLevels
// and hides the failures; RemoveFilterLevelRows pops that entry and shows the rows again.
// Type-ahead and the drop-down handlers rebuild Filter first, then apply it directly or through
// SetFilterActive. They share the one stack of levels, so levels come off in the reverse order of
// going on.
bool FilterTermMatches(const TFilterData& Item, String V) {
  // The prefix is cut from the cell's text, so the condition is written without it: with prefix
  // "$", a cell "$12" is compared as "12".
  if (!Item.Prefix.empty() && StartsWith(V, Item.Prefix)) V.erase(0, Item.Prefix.size());
  if (!Item.Suffix.empty()) {
    const std::size_t at = V.find(Item.Suffix);
    if (at != String::npos && at + Item.Suffix.size() == V.size()) V.erase(at);
  }
  if (Item.Condition.empty()) return true;
  // Literal conditions bypass the matcher, so "*" and "!" stand for themselves.
  if (Item.Method == fmLiteral) return Item.Condition == V;
  try {
    return MatchFilterExpression(Item.Condition, V, Item.CaseSensitive);
  } catch (const Exception&) {
    // A condition the matcher cannot evaluate does not match.
    return false;
  }
}

// "*Text*", quoted when the text holds a blank.
String ContainsCondition(const String& Text) {
  String c = u"*" + Text + u"*";
  if (Text.find(u' ') != String::npos) c = u"\"" + c + u"\"";
  return c;
}

int Percent(int Done, int Total) {
  // A total of 0 gives 0 instead of a division by zero; 1 of 3 gives 33.
  return Total > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(Done) / Total * 100.0)) : 0;
}

}  // namespace

bool TAdvStringGrid::RowPassesFilter(int ARow) {
  // Without enabled items a row passes. Items combine strictly in order, with no precedence: A,
  // then foOR B, then foAND C gives (A or B) and C.
  bool r = true;
  for (int i = 0; i < Filter.Count(); ++i) {
    const TFilterData& item = Filter.Items(i);
    if (!item.Enabled) continue;
    String v;
    switch (item.Data) {
      case fcVirtual: v = Cells(item.Column, ARow); break;
      case fcNormal: v = GridCells(item.Column, ARow); break;
      case fcStripHTML: v = StrippedCells(item.Column, ARow); break;
      case fcCalculated: GetFormulaCellText(item.Column, ARow, v); break;
      case fcRow: v = Rows(ARow).Text(); break;
    }
    v = Trim(v);
    if (v.find(u"|\\") != String::npos) v = DecodeWideCellText(v);
    // A whole-row condition is a plain search for the text in any case; wildcards, Prefix, Suffix,
    // Method and CaseSensitive play no part in it.
    const bool m = item.Data == fcRow ? UpperCase(v).find(UpperCase(item.Condition)) != String::npos
                                      : FilterTermMatches(item, v);
    switch (item.Operation) {
      // Like foNONE, this replaces the result so far instead of combining with it.
      case foSHORT: r = m; break;
      case foNONE: r = m; break;
      case foAND: r = r && m; break;
      case foXOR: r = r != m; break;
      case foOR: r = r || m; break;
    }
    // A failed foSHORT item settles the row: later items, even foOR ones, are not looked at.
    if (item.Operation == foSHORT && !m) break;
  }
  if (OnCustomFilter) OnCustomFilter(this, ARow, r);
  return r;
}

bool TAdvStringGrid::IsFilterExemptRow(int ARow) {
  // Only column 0 is looked at; a cell without a graphic gives null and is not exempt.
  const auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(0, ARow));
  return g && (g->CellType == ctNode || g->CellType == ctSummary);
}

void TAdvStringGrid::ApplyFilterLevel() {
  // Taken before any row is hidden; removing a level sets FixedRows back to this.
  FFilterSavedFixedRows = FixedRows();
  // Footers are left out: 10 rows with 1 fixed and 1 footer give last = 8 and total = 8.
  const int last = RowCount() - FixedFooters() - 1;
  const int total = last + 1 - FixedRows();
  int n = 0;
  // Failing rows are gathered and hidden in one call after the loop, so the loop runs over an
  // unchanged grid.
  TIntList failing;
  for (int r = FixedRows(); r <= last; ++r) {
    if (FilterNormalCellsOnly && IsFilterExemptRow(r)) continue;
    if (!RowPassesFilter(r)) failing.Add(r);
    ++n;
    if (OnFilterProgress && total > 0) OnFilterProgress(this, Percent(n, total));
  }
  // Recorded before HideRowList: RemoveFilterLevelRows expects this number to be one below
  // FHideLevel if nothing else was hidden since.
  FFilterLevels.push_back(FHideLevel);
  HideRowList(failing);
  if (OnFilterProgress) OnFilterProgress(this, Percent(n, total));
}

void TAdvStringGrid::RemoveLastFilterLevel() {
  if (FFilterLevels.empty()) return;
  TFooterCalcHold footer(*this);
  RemoveFilterLevelRows();
  SetFixedRows(FFilterSavedFixedRows);
  RestoreSelectionRect();
  RefreshFooters();
  footer.Release();
}

void TAdvStringGrid::RemoveAllFilterLevels() {
  if (FFilterLevels.empty()) {
    Filter.Clear();
    return;
  }
  TFooterCalcHold footer(*this);
  while (!FFilterLevels.empty()) RemoveLastFilterLevel();
  footer.Release();
}

// Each call with true puts another level on top, and false takes off only the newest. To replace a
// filter, call it with false first, as the drop-down handlers do.
void TAdvStringGrid::SetFilterActive(bool Value) {
  TFooterCalcHold footer(*this);
  FilterActive = Value;
  if (Value) {
    // A current cell outside the grid is moved to the first normal cell before filtering.
    if (Row() >= RowCount() || Col() >= ColCount()) SelectSingleCell(FixedCols(), FixedRows());
    BeginUpdate();
    try {
      ApplyFilterLevel();
    } catch (...) {
      // The tests can throw, for instance from an OnCustomFilter handler; the update must be ended
      // on that path too.
      EndUpdate();
      throw;
    }
    EndUpdate();
    FSelectionHidden = false;
  } else if (!FFilterLevels.empty()) {
    RemoveFilterLevelRows();
    SetFixedRows(FFilterSavedFixedRows);
    RestoreSelectionRect();
  }
  SetTopRow(FixedRows());
  RefreshFooters();
  footer.Release();
}

// Works by the difference from the previous text. "ab" after "a" only adds a level, since a text
// without "a" cannot hold "ab"; "a" after "ab" takes that level off; any other change removes all
// levels and starts again.
void TAdvStringGrid::FilterIncremental(const String& Text, int ACol) {
  FixedRowAlways = true;
  auto applyNew = [&] {
    Filter.Clear();
    TFilterData& item = Filter.Add();
    if (ACol == -1) {
      item.Data = fcRow;
      item.Condition = Text;
    } else {
      item.Data = fcNormal;
      item.Condition = ContainsCondition(Text);
    }
    item.CaseSensitive = false;
    item.Column = ACol;
    ApplyFilterLevel();
  };
  const String& prev = FFilterIncrementalText;
  if (!prev.empty() && Text.size() == prev.size() + 1 && StartsWith(Text, prev)) {
    applyNew();
  } else if (!Text.empty() && Text.size() + 1 == prev.size() && StartsWith(prev, Text)) {
    RemoveLastFilterLevel();
  } else {
    RemoveAllFilterLevels();
    // An emptied text leaves the grid without a type-ahead level.
    if (!Text.empty()) applyNew();
  }
  // prev refers to this field, so it is overwritten only after the comparisons.
  FFilterIncrementalText = Text;
}

void TAdvStringGrid::FilterListSelect(int Index) {
  SetFocus();
  const int c = FilterDropDownCol;
  if (c < 0 || c >= ColCountWithHidden()) return;
  GetColumnFilterValues(c);
  if (Index < 0 || Index >= ColumnFilterValues.Count()) return;
  String e = ColumnFilterValues[Index];
  // An entry may read friendly=condition: "Low=<10" is reported as "Low" and filters on "<10".
  // Without "=" the entry serves as both.
  const std::size_t eq = e.find(u'=');
  const String friendly = eq == String::npos ? e : e.substr(0, eq);
  // Check-box columns offer the two check texts by name.
  const int r0 = FixedRows();
  if (r0 + 1 < RowCount()) {
    auto isCheck = [&](int r) {
      const auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(c, r));
      return g && (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox ||
                   g->CellType == ctRowCheckBox);
    };
    if (isCheck(r0) && isCheck(r0 + 1)) {
      if (e == FilterDropDown.TextChecked) e = CheckTrue;
      else if (e == FilterDropDown.TextUnChecked) e = CheckFalse;
    }
  }
  // The old level goes before Filter changes, so the new one replaces it instead of stacking on
  // it.
  if (AutoFilterUpdate) SetFilterActive(false);
  // Searched again because e may have become CheckTrue or CheckFalse above.
  const std::size_t eq2 = e.find(u'=');
  String condition = eq2 == String::npos ? e : e.substr(eq2 + 1);
  if (condition == FilterDropDownClear) condition.clear();
  if (OnFilterSelect) OnFilterSelect(this, c, Index, friendly, condition);
  // Unless several columns may filter together, a choice drops the conditions of the other
  // columns.
  if (!FilterDropDownMultiCol) Filter.Clear();
  if (!condition.empty()) Filter.GetColFilter(c).Condition = condition;
  else Filter.RemoveColFilter(c);
  if (AutoFilterUpdate) {
    FixedRowAlways = true;
    SetFilterActive(true);
    if (RowCount() != FixedRows() && RowCount() != 1) SetRow(FixedRows());
    DoFilterDone();
  }
  FilterDropDownCol = -1;
}

void TAdvStringGrid::FilterCheckListClick(int Index) {
  const int c = FilterDropDownCol;
  if (c < 0 || c >= ColCountWithHidden()) return;
  GetColumnFilterValues(c);
  if (AutoFilterUpdate) SetFilterActive(false);
  if (FilterDropDownMultiCol) Filter.RemoveColFilter(c);
  else Filter.Clear();
  TDropCheckList& list = *FFilterCheckList;
  const int n = ColumnFilterValues.Count();
  if (OnFilterCheckClick && Index >= 0 && Index < n) OnFilterCheckClick(this, c, Index, list.Checked(Index), &list);
  // With every value checked there is nothing to filter out, so no condition is added and no level
  // applied.
  bool all = true;
  for (int i = 0; i < n; ++i) all = all && list.Checked(i);
  if (!all) {
    String joined;
    for (int i = 0; i < n; ++i) {
      if (!list.Checked(i)) continue;
      const String& e = ColumnFilterValues[i];
      const std::size_t eq = e.find(u'=');
      const String friendly = eq == String::npos ? e : e.substr(0, eq);
      String condition = eq == String::npos ? e : e.substr(eq + 1);
      if (condition == FilterDropDownClear) condition.clear();
      if (OnFilterCheck) OnFilterCheck(this, c, i, friendly, condition, &list);
      // Alternatives are joined with a bar: "A" and "C" checked give "A|C".
      if (!joined.empty()) joined += u'|';
      joined += condition;
    }
    // Add makes this foAND when conditions of other columns remain, so a row must meet those as
    // well.
    TFilterData& item = Filter.Add();
    item.Condition = joined;
    item.Column = c;
    SetFilterActive(true);
    DoFilterDone();
  }
  list.Invalidate();
}

std::unique_ptr<TDropList> TAdvStringGrid::CreateFilterList(bool Check) {
  std::unique_ptr<TDropList> list =
      Check ? std::make_unique<TDropCheckList>(this) : std::make_unique<TDropList>(this);
  list->SetVisible(false);
  list->SetParent(this);
  list->SetBounds(0, 0, 0, 0);
  // The handlers capture the grid, so the list must not outlive it.
  if (Check) list->OnSelect = [this](TDropList*, int Index) { FilterCheckListClick(Index); };
  else list->OnSelect = [this](TDropList*, int Index) { FilterListSelect(Index); };
  return list;
}

void TAdvStringGrid::SetFilterDropDownRow(int Value) {
  // A row at or past the fixed rows is ignored.
  if (Value >= FixedRows()) return;
  FilterDropDownRow = Value;
  Invalidate();
}

void TAdvStringGrid::SetFilterDropDownAuto(bool Value) {
  FilterDropDownAuto = Value;
  Invalidate();
  if (Value) FixedRowAlways = true;
}

// FFilterLevels must not be empty here; the callers check that first.
void TAdvStringGrid::RemoveFilterLevelRows() {
  // With 2 recorded and FHideLevel at 3, these rows were hidden last and the counter steps down.
  // With FHideLevel at 4 something was hidden later, so only rows of level 2 are shown and the
  // counter stays.
  const int level = FFilterLevels.back();
  FFilterLevels.pop_back();
  // Rows hidden as a level after this one (contracted nodes) stay hidden.
  if (level == FHideLevel - 1) {
    UnHideRowsLastLevel();
    --FHideLevel;
  } else {
    UnHideRowsOfLevel(level);
  }
}
