// Clicks on the filter row: the filter glyph opens the filter-type menu, the edit part the
// filter edit, and the drop-down button of the filter drop-down row opens the column's value
// list (a check list with FilterDropDownCheck).
#include "controls/foundation/AdvUtil.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/StringList.h"

#include <algorithm>

namespace {
// The glyph at a filter cell's top-left corner.
constexpr int kFilterGlyph = 16;
// The frame around a drop list's items.
constexpr int kListEdge = 2;

// The filter text stores a value with a space in quotes, so New York becomes "New York" while
// Paris stays as it is. OpenFilterList compares values in this form.
String Quoted(const String& Value) {
  return Value.find(u' ') == String::npos ? Value : u"\"" + Value + u"\"";
}
}  // namespace

// Columns are display columns here. Unless Columns is fdAll, the fixed columns at both sides are
// ruled out first, so OnHasFilterEdit can take the edit away from a column but cannot give it to
// one refused above.
bool TAdvStringGrid::HasFilterEdit(int ACol, int ARow) {
  if (!FilterEdit.Enabled() || ARow != FilterEdit.Row()) return false;
  if (FilterEdit.Columns() != fdAll && (ACol < FixedCols() || ACol >= ColCount() - FixedRightCols())) return false;
  bool has = true;
  if (OnHasFilterEdit) OnHasFilterEdit(this, ACol, has);
  return has;
}

// Takes a real column index. The call refreshes ColumnFilterValues as a side effect, and
// OpenFilterList later fills its list from that same field.
bool TAdvStringGrid::HasFilterDropDown(int RealCol) {
  GetColumnFilterValues(RealCol);
  // The entry that clears the filter alone offers nothing to filter by.
  const int clear = !FilterDropDownClear.empty() && !FilterDropDownCheck ? 1 : 0;
  // With a clear entry in the plain list, one entry gives false and two give true. For the check
  // list clear is 0, so a single value is enough.
  return ColumnFilterValues.Count() > clear;
}

// Returns true for a press on any part of a filter cell, even one that hits neither the glyph nor
// the edit. The glyph's menu waits for the release, so only its column is noted.
bool TAdvStringGrid::PressFilterCell(int ACol, int ARow, int X, int Y) {
  if (!HasFilterEdit(ACol, ARow)) return false;
  const TRect r = CellRectEx(ACol, ARow);
  if (r.Left < X && X < r.Left + kFilterGlyph && Y < r.Top + kFilterGlyph) FMouse.FilterGlyphCol = ACol;
  // The edit part starts 22 pixels in, clear of the 16 pixel glyph: in a cell with Left 100 the
  // glyph takes X 101 to 115 and the edit begins at 122.
  const TRect edit{r.Left + 4 + 18, r.Top + 4, r.Right - 4, r.Bottom - 4};
  if (edit.Contains(X, Y)) ShowFixedCellEditor(ACol, ARow, true);
  return true;
}

// While filter levels exist, the rows between the present and the saved count of fixed rows
// qualify. With FixedRows at 1 and a saved count of 2, that is row 1.
bool TAdvStringGrid::IsDisplacedFilterCell(int ACol, int ARow) {
  return !FFilterLevels.empty() && ARow >= FixedRows() && ARow < FFilterSavedFixedRows && HasFilterEdit(ACol, ARow);
}

void TAdvStringGrid::CloseFilterList() {
  bool closed = false;
  for (TDropList* list : {FFilterList, static_cast<TDropList*>(FFilterCheckList)}) {
    if (!list->Visible()) continue;
    list->Hide();
    closed = true;
  }
  // The close is reported only if a list was showing, and before the column is reset, since the
  // call needs it.
  if (closed) DoFilterClose(FilterDropDownCol);
  FilterDropDownCol = -1;
}

void TAdvStringGrid::ReleaseFilterCell(int ACol, int ARow, int X, int Y) {
  if (ACol < 0 || ARow < 0) {
    CloseFilterList();
    return;
  }
  const TRect R = CellRectEx(ACol, ARow);
  const int C = RealColIndex(ACol);
  // The filter-type menu of the glyph pressed and released.
  if (HasFilterEdit(ACol, ARow) && R.Left < X && X < R.Left + kFilterGlyph && Y < R.Top + kFilterGlyph &&
      ACol == FMouse.FilterGlyphCol) {
    // The menu click arrives later without a cell, so FilterTypeMenuClick takes the column from
    // here.
    FMouse.FilterMenuCol = ACol;
    const TStringList& names = FilterEdit.TypeNames();
    for (int i = 0; i < FFilterTypeMenu.Count() && i < names.Count(); ++i) FFilterTypeMenu.Items(i).Caption = names[i];
    const TPoint p = ClientToScreen({R.Left, R.Bottom});
    FFilterTypeMenu.Popup(p.X, p.Y);
  }
  // A release on the column whose list is open closes it, which makes the button a toggle.
  if (ARow != FilterDropDownRow || C == FilterDropDownCol) {
    CloseFilterList();
    return;
  }
  // With R.Right at 200 the button spans X 185 to 196. HasFilterDropDown is tested last, so the
  // values are gathered only for a hit on the button, and they are then ready for OpenFilterList.
  if (!(R.Right - 16 < X && X < R.Right - 3 && Y < R.Top + 19) || !HasFilterDropDown(C)) {
    CloseFilterList();
    return;
  }
  OpenFilterList(ACol, C, R);
}

// Expects ColumnFilterValues to hold the values of RealCol already. ACol is the display column,
// used for placing the list, while RealCol is matched against the filter.
void TAdvStringGrid::OpenFilterList(int ACol, int RealCol, const TRect& R) {
  CloseFilterList();
  TDropList& list = FilterDropDownCheck ? static_cast<TDropList&>(*FFilterCheckList) : *FFilterList;
  list.SetColor(FilterDropDown.Color);
  list.Font().Assign(FilterDropDown.Font);
  list.Canvas().Font().Assign(FilterDropDown.Font);
  list.Items.Clear();
  // The column's conditions, split at "|", say which values of the check list are checked.
  std::vector<String> conditions;
  for (int i = 0; i < Filter.Count(); ++i) {
    const TFilterData& f = Filter.Items(i);
    if (f.Column != RealCol) continue;
    TStringList parts;
    SplitToList(u"|", f.Condition, parts);
    for (int k = 0; k < parts.Count(); ++k) conditions.push_back(parts[k]);
  }
  std::vector<bool> checked;
  int widest = 0;
  for (int i = 0; i < ColumnFilterValues.Count(); ++i) {
    const String& entry = ColumnFilterValues[i];
    // An entry such as Paris=12 is listed as Paris. Without an equals sign find gives npos, and
    // substr keeps the whole entry.
    const String value = entry.substr(0, entry.find(u'='));
    const String compared = Quoted(value);
    list.Items.Add(value);
    checked.push_back(std::find(conditions.begin(), conditions.end(), compared) != conditions.end());
    widest = std::max(widest, list.Canvas().TextWidth(compared) + 8);
  }
  if (FilterDropDownCheck) {
    // The indexes agree because Items was cleared and then filled in the same loop as checked.
    for (std::size_t i = 0; i < checked.size(); ++i) FFilterCheckList->SetChecked(static_cast<int>(i), checked[i]);
  } else {
    list.SetItemIndex(list.Items.Count() > 0 ? 0 : -1);
  }
  int left = R.Right - 16, width = FilterDropDown.Width, height = FilterDropDown.Height;
  if (FilterDropDown.AutoSize) {
    // Five items of 16 pixels give 5 * 16 + 4 = 84 pixels.
    height = list.Items.Count() * list.ItemHeight() + 2 * kListEdge;
    width = widest + 2 * kListEdge;
  }
  // Tested after AutoSize, so the column's width wins over the measured one while the height
  // stays.
  if (FilterDropDown.ColumnWidth) {
    width = R.Width();
    left = R.Left;
  }
  // Set before the event so that its handler finds the column in place. A refusal must put back
  // -1, or the next click on this column would count as closing an open list.
  FilterDropDownCol = RealCol;
  bool allow = true;
  DoFilterShow(ACol, allow);
  if (!allow) {
    FilterDropDownCol = -1;
    return;
  }
  // A list that would pass the grid's right edge is aligned to the column's right edge instead. In
  // a grid 400 wide, with that edge at 390 and a width of 150, left goes from 374 to 240.
  if (left + width > Width()) left = std::max(0, CellRectEx(ACol, 0).Right - width);
  list.SetParent(this);
  list.SetBounds(left, R.Top + 16, width, height);
  list.Show();
  list.SetFocus();
}

void TAdvStringGrid::FilterTypeMenuClick(TMenuItem* Sender) {
  const int type = Sender ? Sender->Tag : -1;
  // The item's Tag is used as the filter type, so tags outside the range are dropped before the
  // cast, as is a click with no column noted.
  if (FMouse.FilterMenuCol < 0 || type < ftStartsWith || type > ftClear) return;
  ApplyFilterEditValue(FMouse.FilterMenuCol, static_cast<TFilterType>(type));
}
