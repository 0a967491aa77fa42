// Grouping: a header row before each run of equal values of one column, optional summary rows,
// the grouped column taken out of the grid and put back by UnGroup.
#include "controls/grid/grouping/Grouping.h"

#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {
// The value comparison starts from a text no cell is expected to hold.
constexpr char16_t kStartMarker[] = u"\uF8F3\uF8F2";
}  // namespace

void TGrouping::Assign(const TGrouping& Source) {
  GroupCountFormat = Source.GroupCountFormat;
  HeaderColor = Source.HeaderColor;
  HeaderColorTo = Source.HeaderColorTo;
  HeaderTextColor = Source.HeaderTextColor;
  HeaderUnderline = Source.HeaderUnderline;
  MergeHeader = Source.MergeHeader;
  MergeSummary = Source.MergeSummary;
  ShowGroupCount = Source.ShowGroupCount;
  SummaryColor = Source.SummaryColor;
  SummaryColorTo = Source.SummaryColorTo;
  SummaryTextColor = Source.SummaryTextColor;
  SummaryLine = Source.SummaryLine;
  AutoCheckGroup = Source.AutoCheckGroup;
  AutoSelectGroup = Source.AutoSelectGroup;
}

int TAdvStringGrid::GetGroupSpan(int ARow) const {
  if (!IsNodeRow(ARow)) return 0;
  const auto* graphic = dynamic_cast<const TCellGraphic*>(GraphicObjects(0, ARow));
  return graphic ? graphic->CellIndex : 0;
}

void TAdvStringGrid::InsertGroupRow(int ARow) {
  // Hidden rows at and behind the new row's place move one down with the shown ones, so each
  // stays between the same neighbours, in the same group.
  const int real = RealRowIndex(ARow);
  for (auto& item : FHiddenRows)
    if (item->Idx >= real) ++item->Idx;
  const int last = RowCount();
  // The new row comes from beyond the old end: clear anything kept there, hidden columns and
  // records included.
  ReleaseRowsBeyond(last, 1);
  TBaseGrid::SetRowCount(last + 1);
  // The new rows pass through the display-text events like the others.
  SetNormalRowCount(last + 1);
  FLargestRowCount = std::max(FLargestRowCount, last + 1);
  if (ARow < last) MoveRow(last, ARow);
}

void TAdvStringGrid::RemoveGroupRow(int ARow) {
  const int real = RealRowIndex(ARow);
  FreeCellPropertiesRange(0, ARow, ARow, GetAllColCount() - 1);
  for (int c = 0; c < ColCount(); ++c) SetCells(c, ARow, String());
  DeleteRow(ARow);
  for (auto& item : FHiddenRows)
    if (item->Idx > real) --item->Idx;
}

namespace {
// The record a hidden row keeps for column ACol.
TCellProperties* HeldRecord(const TGridItem& Item, int ACol) {
  const TStringList& cells = Item.Items();
  return ACol < cells.Count() ? static_cast<TCellProperties*>(static_cast<TObject*>(cells.Objects(ACol))) : nullptr;
}

// The grouped cell a row's record of column ACol holds, taken from it; nullptr when none.
std::unique_ptr<TGroupedCell> TakeGroupedCell(TObject* Holder) {
  auto* record = dynamic_cast<TCellProperties*>(Holder);
  return record ? std::move(record->GroupedCell) : nullptr;
}
}  // namespace

void TAdvStringGrid::ForEachRealRow(const std::function<void(int ARow, TGridItem* Item)>& Visit) {
  std::size_t i = 0;
  int d = 0;
  for (int real = 0; d < RowCount() || i < FHiddenRows.size(); ++real) {
    if (i < FHiddenRows.size() && (FHiddenRows[i]->Idx <= real || d >= RowCount()))
      Visit(-1, FHiddenRows[i++].get());
    else
      Visit(d++, nullptr);
  }
}

const TCellGraphic* TAdvStringGrid::OutlineMark(int MarkCol, int ARow, const TGridItem* Item) const {
  TObject* graphic = nullptr;
  if (!Item) graphic = GraphicObjects(MarkCol, ARow);
  else if (const TCellProperties* p = HeldRecord(*Item, MarkCol)) graphic = p->GraphicObject;
  const auto* mark = dynamic_cast<const TCellGraphic*>(graphic);
  return mark && (mark->CellType == ctNode || mark->CellType == ctSummary) ? mark : nullptr;
}

String TAdvStringGrid::RealRowText(int ACol, int ARow, const TGridItem* Item) const {
  if (!Item) return GridCells(ACol, ARow);
  return ACol < Item->Items().Count() ? Item->Items()[ACol] : String();
}

void TAdvStringGrid::DropHiddenRow(const TGridItem* Item) {
  const auto it = std::find_if(FHiddenRows.begin(), FHiddenRows.end(),
                               [Item](const std::unique_ptr<TGridItem>& i) { return i.get() == Item; });
  if (it == FHiddenRows.end()) return;
  TStringList& cells = (*it)->Items();
  for (int c = 0; c < cells.Count(); ++c) FreeHeldCellProperties(cells.Objects(c));
  const int real = (*it)->Idx;
  FHiddenRows.erase(it);
  for (auto& item : FHiddenRows)
    if (item->Idx > real) --item->Idx;
}

void TAdvStringGrid::MarkGroupRow(int ARow, TCellType Kind, int Span) {
  auto* graphic = dynamic_cast<TCellGraphic*>(GraphicObjects(0, ARow));
  if (!graphic) {
    graphic = new TCellGraphic;
    SetGraphicObjects(0, ARow, graphic);
  }
  graphic->CellType = Kind;
  graphic->CellIndex = Span;
  graphic->CellValue = -1;  // the sub-grouped column of a sub-group header, -1 for a group
  graphic->CellBoolean = false;  // expanded
}

void TAdvStringGrid::ColourGroupRow(int ARow, bool Header, bool Reset, int TextCol) {
  const bool merge = Header ? Grouping.MergeHeader : Grouping.MergeSummary && Grouping.Summary;
  const TColor color = Header ? Grouping.HeaderColor : Grouping.SummaryColor;
  const TColor colorTo = Header ? Grouping.HeaderColorTo : Grouping.SummaryColorTo;
  const TColor text = Header ? Grouping.HeaderTextColor : Grouping.SummaryTextColor;
  if (merge) {
    if (Reset) {
      if (TextCol < ColCount() && IsMergedCell(TextCol, ARow)) SplitCells(TextCol, ARow);
      return;
    }
    if (ColCount() - TextCol < 1) return;
    MergeCells(TextCol, ARow, ColCount() - TextCol, 1);
    if (color != clNone) SetColors(TextCol, ARow, color);
    if (colorTo != clNone) SetColorsTo(TextCol, ARow, colorTo);
    if (text != clNone) SetFontColors(TextCol, ARow, text);
    return;
  }
  if (Reset) {
    if (color != clNone) {
      SetRowColor(ARow, clNone);
      SetRowColorTo(ARow, clNone);
    }
    return;
  }
  if (color != clNone) SetRowColor(ARow, color);
  if (colorTo != clNone) SetRowColorTo(ARow, colorTo);
  if (text != clNone) SetRowFontColor(ARow, text);
}

void TAdvStringGrid::Group(int ACol) {
  if (ACol < FixedCols()) return;
  if (FGroupColumn != -1) UnGroup();
  // ACol is a real column, shown or hidden: it is read, sized and removed as one.
  const int total = GetAllColCount();
  if (RowCount() - FixedRows() < 1 || ACol >= total) return;
  BeginUpdate();
  const int h = ACol == 1 ? 2 : 1;
  FGroupColumn = ACol;
  FGroupColumnHidden = IsHiddenColumn(ACol);
  FGroupColumnWidth = FGroupColumnHidden ? FSavedColWidths[static_cast<std::size_t>(ACol)]
                                         : ColWidths(RealColToDisplayCol(ACol));
  FGroupOrderIndex = FColumnOrder.Count() == total ? FColumnOrder.Items(ACol) : -1;
  if (FixedRows() > 0) FGroupHeaderText = Cells(ACol, 0);
  if (FixedFooters() > 0) FGroupFooterText = Cells(ACol, RowCount() - 1);
  // Equal values become neighbours first, so each value gets one group. A column already in
  // order is left alone: its rows keep their order inside each group.
  if (SortSettings.AutoSortForGrouping) {
    SortSettings.Column = ACol;
    const int sign = SortSettings.Direction == sdDescending ? -1 : 1;
    bool ordered = true;
    for (int r = FixedRows() + 1; ordered && r < RowCount() - FixedFooters(); ++r)
      ordered = sign * CompareCells(ACol, r - 1, r, SortSettings.Direction) <= 0;
    if (!ordered) SortRows();
  }
  auto closeGroup = [&](int& g, int& r) {
    if (g > FixedRows() && Grouping.Summary) {
      InsertGroupRow(g);
      MarkGroupRow(g, ctSummary, 0);
      if (!Grouping.MergeSummary) ColourGroupRow(g, false, false, h);
      ++g;
      ++r;
    }
    MarkGroupRow(g, ctNode, r - g);
  };
  String prev = kStartMarker;
  int r = FixedRows(), g = -1;
  while (r <= RowCount() - 1 - FixedFooters()) {
    const String v = Cells(ACol, r);
    if (v != prev) {
      if (g != -1) closeGroup(g, r);
      InsertGroupRow(r);
      SetCells(h, r, v);
      if (!Grouping.MergeHeader) ColourGroupRow(r, true, false, h);
      g = r;
      ++r;
    }
    if (r < RowCount() - 1) prev = Cells(ACol, r);
    ++r;
  }
  if (g == -1) {
    MarkGroupRow(FixedRows(), ctNode, r - 1);
  } else {
    // The summary of the group before the last one sits right before the last header.
    closeGroup(g, r);
  }
  if (Grouping.Summary) {
    InsertGroupRow(r);
    MarkGroupRow(r, ctSummary, 0);
    if (!Grouping.MergeSummary) ColourGroupRow(r, false, false, h);
  }
  // The grouped column leaves the grid with its records. The hidden rows, which are in no
  // group, keep their cells of it, text and record, for UnGroup: on their record of the first
  // column that stays, so the cell goes wherever the row goes, shown again or not. Grouped on
  // column 0, the header and summary marks leave with it and are made again on the new column 0.
  const int holder = ACol == 0 ? 1 : 0;
  for (auto& item : FHiddenRows) {
    TStringList& cells = item->Items();
    if (ACol >= cells.Count()) continue;
    auto cell = std::make_unique<TGroupedCell>(cells[ACol], HeldRecord(*item, ACol));
    cells.SetObject(ACol, nullptr);
    // A row without a record there keeps it in its own record until it is shown.
    if (TCellProperties* record = HeldRecord(*item, holder)) record->GroupedCell = std::move(cell);
    else item->GroupedCell = std::move(cell);
  }
  std::vector<std::pair<int, int>> marks;  // row, span (-1: summary)
  if (ACol == 0)
    for (int row = FixedRows(); row < RowCount(); ++row)
      if (IsNodeRow(row) || IsSummaryRow(row)) marks.emplace_back(row, IsNodeRow(row) ? GetGroupSpan(row) : -1);
  FGroupSortColumn = SortSettings.Column == ACol;
  RemoveCols(ACol, 1);
  for (const auto& [row, span] : marks) MarkGroupRow(row, span < 0 ? ctSummary : ctNode, std::max(span, 0));
  // Merged header and summary rows, now that the header texts stand in column 1.
  if (Grouping.MergeHeader || (Grouping.MergeSummary && Grouping.Summary))
    for (int row = FixedRows(); row < RowCount(); ++row) {
      if (IsNodeRow(row) && Grouping.MergeHeader) ColourGroupRow(row, true, false, 1);
      if (Grouping.MergeSummary && Grouping.Summary && IsSummaryRow(row) && (row + 1 == RowCount() || IsNodeRow(row + 1)))
        ColourGroupRow(row, false, false, 1);
    }
  RebuildGroupNodes();
  if (CellNode.ExpandOne)
    for (int row = FixedRows(); row < RowCount(); ++row)
      if (IsNode(row)) {
        ExpandNode(RealRowIndex(row));
        break;
      }
  if (Col() >= ColCount() || Row() >= RowCount()) FocusCell(FixedCols(), FixedRows(), true);
  if (FixedRows() < RowCount()) FocusCell(Col(), FixedRows(), true);
  EndUpdate();
}

void TAdvStringGrid::RebuildGroupNodes() {
  for (int r = 0; r < RowCount(); ++r)
    if (HasCellProperties(0, r)) CellProperties(0, r)->NodeLevel = 0;
  int nodes = 0;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    auto* graphic = dynamic_cast<TCellGraphic*>(GraphicObjects(0, r));
    if (!graphic || graphic->CellType != ctNode) continue;
    graphic->CellHAlign = haBeforeText;
    graphic->CellVAlign = vaCenter;
    graphic->CellAngle = r;
    ++nodes;
    for (int k = r; k < std::min(r + graphic->CellIndex, RowCount()); ++k) ++CellProperties(0, k)->NodeLevel;
  }
  FNodeCount = nodes;
  Invalidate();
}

void TAdvStringGrid::UnGroup() {
  if (FGroupColumn < 0) return;
  BeginUpdate();
  // Contracted groups give their rows back first.
  const bool expandOne = CellNode.ExpandOne;
  CellNode.ExpandOne = false;
  ExpandAll();
  CellNode.ExpandOne = expandOne;
  // Sub-groups go first, their columns given their values back.
  std::vector<int> subGroups;
  ForEachRealRow([&](int ARow, TGridItem* Item) {
    const TCellGraphic* mark = OutlineMark(0, ARow, Item);
    if (!mark || mark->CellType != ctNode || mark->CellValue < 0) return;
    const int sub = static_cast<int>(mark->CellValue);
    if (std::find(subGroups.begin(), subGroups.end(), sub) == subGroups.end()) subGroups.push_back(sub);
  });
  for (int sub : subGroups) RemoveSubGroup(sub);
  const int col = FGroupColumn;
  // The column comes back at its old real index, with its width and its column-order entry.
  const int total = GetAllColCount();
  InsertCols(col, 1);
  SetColWidths(RealColToDisplayCol(col), FGroupColumnWidth);
  if (FGroupOrderIndex >= 0 && FColumnOrder.Count() == total + 1) {
    ColumnOrderRemoved(col, 1, total + 1);
    ColumnOrderInserted(col, 1, total, FGroupOrderIndex);
  }
  if (FixedRows() > 0) SetCells(col, 0, FGroupHeaderText);
  if (FixedFooters() > 0) SetCells(col, RowCount() - 1, FGroupFooterText);
  // Group wrote the header texts into column 2 for column 1, so they stand in column 1 of the
  // grouped grid, and in column 2 again now that column 1 is back.
  const int textCol = col == 1 ? 2 : 1;
  // Grouped on column 0, the marks and the rows' grouped cells moved into column 1 with the rest
  // of the grid.
  const int markCol = col == 0 ? 1 : 0;
  // The hidden rows in real order among the shown ones: a row that kept its own cell (hidden at
  // Group, shown and hidden again since) gets it back, text and record; a row hidden while
  // grouped takes its group's value, that of the header row before it, shown or hidden. Hidden
  // header and summary rows leave with the outline.
  {
    String v;
    std::vector<const TGridItem*> outline;
    ForEachRealRow([&](int ARow, TGridItem* Item) {
      const TCellGraphic* mark = OutlineMark(markCol, ARow, Item);
      if (mark && mark->CellType == ctNode) v = RealRowText(textCol, ARow, Item);
      if (!Item) return;
      if (mark) {
        outline.push_back(Item);
        return;
      }
      TStringList& cells = Item->Items();
      while (cells.Count() <= col) cells.Add(String());
      std::unique_ptr<TGroupedCell> cell = TakeGroupedCell(HeldRecord(*Item, markCol));
      if (!cell) cell = std::move(Item->GroupedCell);
      cells.SetString(col, cell ? cell->Text : v);
      if (cell) cells.SetObject(col, std::exchange(cell->Record, nullptr));
    });
    for (const TGridItem* item : outline) DropHiddenRow(item);
  }
  auto mark = [&](int Row) {
    const auto* graphic = dynamic_cast<const TCellGraphic*>(GraphicObjects(markCol, Row));
    return graphic;
  };
  auto isNode = [&](int Row) { return mark(Row) && mark(Row)->CellType == ctNode; };
  auto isSummary = [&](int Row) { return mark(Row) && mark(Row)->CellType == ctSummary; };
  String v;
  int r = FixedRows();
  while (r <= RowCount() - 1 - FixedFooters()) {
    if (isNode(r)) {
      v = GridCells(textCol, r);  // the stored value, without a shown group count
      ColourGroupRow(r, true, true, textCol);
      RemoveGroupRow(r);
    } else if (isSummary(r)) {
      ColourGroupRow(r, false, true, textCol);
      RemoveGroupRow(r);
    } else if (const std::unique_ptr<TGroupedCell> cell = TakeGroupedCell(GridObjects(markCol, r))) {
      // A row that kept its own cell: shown again while grouped, wherever it landed.
      SetCells(col, r, cell->Text);
      if (cell->Record) SetGridObjects(col, r, std::exchange(cell->Record, nullptr));
      ++r;
    } else {
      SetCells(col, r, v);
      ++r;
    }
  }
  // The rows stand in the order of the grouped column, as the sort says again.
  if (FGroupSortColumn && SortSettings.Column == -1) SortSettings.Column = col;
  if (FGroupColumnHidden) HideColumn(col);
  FGroupColumn = -1;
  RebuildGroupNodes();
  EndUpdate();
  Invalidate();
}

// --- sub-groups ---

void TAdvStringGrid::ResizeEnclosingNodes(int ARow, int Delta) {
  for (int p = ARow - 1; p >= 0; --p) {
    auto* graphic = dynamic_cast<TCellGraphic*>(GraphicObjects(0, p));
    if (graphic && graphic->CellType == ctNode && p + graphic->CellIndex > ARow) graphic->CellIndex += Delta;
  }
}

void TAdvStringGrid::SubGroup(int ACol) {
  // ACol is a real column, shown or hidden; its header texts go into the real column after it,
  // which must exist.
  if (ACol < FixedCols() || ACol + 1 >= GetAllColCount()) return;
  BeginUpdate();
  ExpandAll();
  // The grouped column's record stays: UnGroup must still put back the column Group took out.
  const int h = ACol + 1;
  auto outline = [this](int Row) { return IsNodeRow(Row) || IsSummaryRow(Row); };
  auto markSub = [this, ACol](int Row, int Span) {
    MarkGroupRow(Row, ctNode, Span);
    dynamic_cast<TCellGraphic*>(GraphicObjects(0, Row))->CellValue = ACol;
  };
  auto insertChild = [this](int Row) {
    InsertGroupRow(Row);
    ResizeEnclosingNodes(Row, 1);
  };
  String prev = kStartMarker;
  int g = -1, r = FixedRows() + 1;
  // Takes the value of a group's data row and empties its cell.
  auto takeValue = [&] {
    if (r < RowCount() && !outline(r - 1)) {
      prev = Cells(ACol, r);
      SetCells(ACol, r, String());
      ++r;
    } else {
      prev = kStartMarker;
    }
  };
  while (r < RowCount() - FixedFooters()) {
    const String v = Cells(ACol, r);
    if (v != prev || outline(r)) {
      if (g != -1 && !outline(g)) markSub(g, r - g);
      if (!outline(r)) {
        insertChild(r);
        SetCells(h, r, v);
        if (!Grouping.MergeHeader) ColourGroupRow(r, true, false, h);
      }
      g = r;
      ++r;
    }
    takeValue();
  }
  if (g == -1 || !IsSummaryRow(g)) {
    if (g == -1) {
      if (r < RowCount()) {
        insertChild(r);
        markSub(r, 2);
        SetCells(h, r, Cells(ACol, r + 1));
        SetCells(ACol, r + 1, String());
      }
    } else if (!outline(g)) {
      markSub(g, r - g);
      ColourGroupRow(g, true, false, h);
    }
    takeValue();
    if (Grouping.Summary) {
      InsertGroupRow(r);
      MarkGroupRow(r, ctSummary, 0);
      ColourGroupRow(r, false, false, h);
    }
  }
  RebuildGroupNodes();
  if (FixedRows() < RowCount()) FocusCell(Col(), FixedRows(), true);
  EndUpdate();
}

void TAdvStringGrid::RemoveSubGroup(int ACol) {
  auto isSub = [ACol](const TCellGraphic* Mark) {
    return Mark && Mark->CellType == ctNode && Mark->CellValue == ACol;
  };
  // Without a sub-group on ACol there is nothing to give back: the column stays as it is.
  bool any = false;
  ForEachRealRow([&](int ARow, TGridItem* Item) { any = any || isSub(OutlineMark(0, ARow, Item)); });
  if (!any) return;
  BeginUpdate();
  ExpandAll();
  // A data row takes its sub-group's value only where its cell is empty, as SubGroup left it: a
  // row hidden at SubGroup and shown again since keeps its own. The hidden rows first, in real
  // order among the shown ones; hidden sub-group header rows go.
  {
    String v;
    std::vector<const TGridItem*> headers;
    ForEachRealRow([&](int ARow, TGridItem* Item) {
      const TCellGraphic* mark = OutlineMark(0, ARow, Item);
      if (isSub(mark)) {
        v = RealRowText(ACol + 1, ARow, Item);
        if (Item) headers.push_back(Item);
      } else if (mark) {
        if (mark->CellType == ctNode) v.clear();
      } else if (Item && ACol < Item->Items().Count() && Item->Items()[ACol].empty()) {
        Item->Items().SetString(ACol, v);
      }
    });
    for (const TGridItem* item : headers) DropHiddenRow(item);
  }
  String v;
  int r = FixedRows();
  while (r <= RowCount() - 1 - FixedFooters()) {
    const auto* graphic = dynamic_cast<const TCellGraphic*>(GraphicObjects(0, r));
    const bool node = graphic && graphic->CellType == ctNode;
    if (node && graphic->CellValue == ACol) {
      v = GridCells(ACol + 1, r);
      ColourGroupRow(r, true, true, ACol + 1);
      ResizeEnclosingNodes(r, -1);
      RemoveGroupRow(r);
    } else if (node || IsSummaryRow(r)) {
      if (node) v.clear();
      ++r;
    } else {
      if (GridCells(ACol, r).empty()) SetCells(ACol, r, v);
      ++r;
    }
  }
  RebuildGroupNodes();
  EndUpdate();
}
