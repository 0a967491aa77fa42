// Header lists, search highlighting and the automatic merging of listed columns.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/core/AdvStringGrid.h"

namespace {
// Copies the two header lists into the grid's first row and first column, marks search matches
// inside cells and removes the marks again, and keeps the cells of listed columns merged. The list
// accessors install change handlers on first use, so a later edit of a list rewrites the cells.
// Highlighting writes the marked-up text into the cells themselves, and un-highlighting finds
// those cells by the same tag, the one below, which the column and grid variants share.
constexpr char16_t kHighlightTag[] = u"hi";
}  // namespace

void TAdvStringGrid::LinkHeaderLists() {
  // The flag keeps the handlers from being installed twice. Setting it first also holds when a
  // handler leads back into an accessor.
  if (FHeaderListsLinked) return;
  FHeaderListsLinked = true;
  FColumnHeaders.OnChange = [this](TStringList*) {
    ColumnHeadersChanged();
    ApplyColumnHeaders();
  };
  FRowHeaders.OnChange = [this](TStringList*) { ApplyRowHeaders(); };
}

TStringList& TAdvStringGrid::ColumnHeaders() {
  LinkHeaderLists();
  return FColumnHeaders;
}

TStringList& TAdvStringGrid::RowHeaders() {
  LinkHeaderLists();
  return FRowHeaders;
}

void TAdvStringGrid::SetColumnHeaders(const TStringList& Value) {
  LinkHeaderLists();
  // The handler is held aside while Assign runs, so the cells are rewritten once, below, and not
  // from inside the list's own change.
  auto keep = std::move(FColumnHeaders.OnChange);
  FColumnHeaders.Assign(Value);
  FColumnHeaders.OnChange = std::move(keep);
  // A shorter new list would otherwise leave old texts behind: going from 5 entries to 3, columns
  // 3 and 4 would keep theirs.
  if (FixedRows() > 0) ClearColumnHeaders();
  ApplyColumnHeaders();
}

void TAdvStringGrid::SetRowHeaders(const TStringList& Value) {
  LinkHeaderLists();
  auto keep = std::move(FRowHeaders.OnChange);
  FRowHeaders.Assign(Value);
  FRowHeaders.OnChange = std::move(keep);
  if (Designing && FixedCols() > 0) ClearRowHeaders();
  ApplyRowHeaders();
}

void TAdvStringGrid::ClearColumnHeaders() {
  for (int c = 0; c < GetAllColCount(); ++c) SetCells(c, 0, String());
}

void TAdvStringGrid::ClearRowHeaders() {
  for (int r = 0; r < RowCount(); ++r) SetCells(0, r, String());
}

void TAdvStringGrid::ApplyColumnHeaders() {
  // Without a fixed row, row 0 holds data, which the headers must not overwrite.
  if (FixedRows() == 0) return;
  // The shorter of list and grid ends the loop: surplus entries are ignored, and columns without
  // an entry keep their text.
  for (int i = 0; i < FColumnHeaders.Count() && i < GetAllColCount(); ++i)
    SetCells(i, 0, ExpandNewlineEscapes(FColumnHeaders[i]));
}

void TAdvStringGrid::ApplyRowHeaders() {
  if (FixedCols() == 0) return;
  // Entry 0 goes to the corner cell (0, 0), which ColumnHeaders also fills from its entry 0, so
  // the list applied last wins there.
  for (int i = 0; i < FRowHeaders.Count() && i < RowCount(); ++i) SetCells(0, i, ExpandNewlineEscapes(FRowHeaders[i]));
}

void TAdvStringGrid::HighlightInRange(const String& Text, const String& Tag, int FromCol, int FromRow, int ToCol,
                                      int ToRow, bool CaseSensitive) {
  // The search text and the cell text are both escaped before comparing, so a "<" in the search
  // matches a "<" in the cell and is not read as markup.
  const String search = EscapeHtmlText(Text, false);
  for (int r = FromRow; r <= ToRow; ++r)
    for (int c = FromCol; c <= ToCol; ++c) {
      if (IsCoveredCell(c, r)) continue;
      const String cell = EscapeHtmlText(OnGetDisplText ? Cells(c, r) : GridCells(c, r), false);
      String marked = HighlightHtmlText(cell, search, Tag, CaseSensitive);
      // A cell without a match keeps its text as it is (no escaping).
      if (marked != cell) SetCells(c, r, marked);
    }
}

void TAdvStringGrid::UnHighlightInRange(const String& Tag, int FromCol, int FromRow, int ToCol, int ToRow) {
  for (int r = FromRow; r <= ToRow; ++r)
    for (int c = FromCol; c <= ToCol; ++c) {
      if (IsCoveredCell(c, r)) continue;
      const String cell = OnGetDisplText ? Cells(c, r) : GridCells(c, r);
      // Only a cell holding the tag was highlighted (and escaped).
      if (UnHighlightHtmlText(cell, Tag) == cell) continue;
      // The highlighted cell holds escaped text with tags put in, so both steps are needed to get
      // the earlier text back.
      SetCells(c, r, UnHighlightHtmlText(UnescapeHtmlText(cell, false), Tag));
    }
}

// Both row bounds are inclusive. With 10 rows, 1 fixed row and 1 footer, a call without AllCells
// covers rows 1 to 8.
void TAdvStringGrid::HighlightInColumn(bool AllCells, bool CaseSensitive, const String& Text, int ACol) {
  if (AllCells) HighlightInRange(Text, kHighlightTag, ACol, 0, ACol, RowCount() - 1, CaseSensitive);
  else HighlightInRange(Text, kHighlightTag, ACol, FixedRows(), ACol, RowCount() - FixedFooters() - 1, CaseSensitive);
}

void TAdvStringGrid::HighlightInGrid(bool AllCells, bool CaseSensitive, const String& Text) {
  if (AllCells)
    HighlightInRange(Text, kHighlightTag, 0, 0, ColCount() - 1, RowCount() - 1, CaseSensitive);
  else
    HighlightInRange(Text, kHighlightTag, FixedCols(), FixedRows(),
                     ColCount() + HiddenColumnCount() - FixedRightCols() - 1, RowCount() - FixedFooters() - 1,
                     CaseSensitive);
}

void TAdvStringGrid::UnHighlightInColumn(bool AllCells, int ACol) {
  if (AllCells) UnHighlightInRange(kHighlightTag, ACol, 0, ACol, RowCount() - 1);
  else UnHighlightInRange(kHighlightTag, ACol, FixedRows(), ACol, RowCount() - FixedFooters() - 1);
}

void TAdvStringGrid::UnHighlightInGrid(bool AllCells) {
  if (AllCells)
    UnHighlightInRange(kHighlightTag, 0, 0, ColCount() + HiddenColumnCount() - 1, RowCount() - 1);
  else
    UnHighlightInRange(kHighlightTag, FixedCols(), FixedRows(), ColCount() + HiddenColumnCount() - FixedRightCols() - 1,
                       RowCount() - FixedFooters() - 1);
}

void TAdvStringGrid::SplitAllColumnMerges() {
  for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

void TAdvStringGrid::MergeListedColumns() {
  // The second argument is true for the first listed column alone, so the order of the list
  // matters to MergeColumnCells.
  for (int i = 0; i < FMergedColumns.Count(); ++i) MergeColumnCells(FMergedColumns.Items(i), i == 0);
}

TIntList& TAdvStringGrid::MergeColumnList() {
  if (!FMergedColumns.OnChange)
    FMergedColumns.OnChange = [this](TIntList*, int, int) {
      // All columns are split first, since the handler does not look at which entry changed; a
      // column just taken off the list would otherwise stay merged.
      SplitAllColumnMerges();
      MergeListedColumns();
    };
  return FMergedColumns;
}
