// The string grid's model and layout: counts, sizes, cells, the current cell and selection,
// scrolling and the scroll bars, row and column moves.
#include "platform/windows/StringGrid.h"

#include <algorithm>
#include <climits>

namespace {

// The maps of sizes are sparse: they hold only the rows or columns whose size differs from the
// default, so a missing index means fallback.
int SizeOf(const std::map<int, int>& sizes, int index, int fallback) {
  auto it = sizes.find(index);
  return it == sizes.end() ? fallback : it->second;
}

// Index From goes to To; the indexes between shift by one toward From's old place.
void MoveSize(std::map<int, int>& sizes, int From, int To) {
  // The new keys are gathered in a separate map, because renumbering in place would run into keys
  // not yet moved. With From 1 and To 3, {1: 50, 3: 70} becomes {2: 70, 3: 50}.
  std::map<int, int> moved;
  auto first = sizes.lower_bound(std::min(From, To)), last = sizes.upper_bound(std::max(From, To));
  for (auto it = first; it != last; ++it)
    moved[it->first == From ? To : (From < To ? it->first - 1 : it->first + 1)] = it->second;
  // The old range has to go first: insert leaves an existing key as it is, so a stale size would
  // win over the moved one.
  sizes.erase(first, last);
  sizes.insert(moved.begin(), moved.end());
}
constexpr char16_t kSFixedRowTooBig[] = u"Fixed row count must be less than row count";
constexpr char16_t kSFixedColTooBig[] = u"Fixed column count must be less than column count";
constexpr char16_t kSIndexOutOfRange[] = u"Grid index out of range";
}  // namespace

// --- TGridStrings ---

int TGridStrings::Count() const { return FIsRow ? FGrid.ColCount() : FGrid.RowCount(); }

// FIndex is the fixed coordinate, the row's number when FIsRow and the column's otherwise; Index
// runs along the other axis. The setters and the object accessors below use the same rule.
String TGridStrings::operator[](int Index) const {
  return FIsRow ? FGrid.Cells(Index, FIndex) : FGrid.Cells(FIndex, Index);
}

void TGridStrings::SetString(int Index, const String& Value) {
  if (FIsRow) FGrid.SetCells(Index, FIndex, Value);
  else FGrid.SetCells(FIndex, Index, Value);
}

TObject* TGridStrings::Objects(int Index) const {
  return FIsRow ? FGrid.Objects(Index, FIndex) : FGrid.Objects(FIndex, Index);
}

void TGridStrings::SetObject(int Index, TObject* Value) {
  if (FIsRow) FGrid.SetObjects(Index, FIndex, Value);
  else FGrid.SetObjects(FIndex, Index, Value);
}

// Writes every cell of the row or column: cells past the end of Values become empty, and values
// past Count are ignored. The objects stay as they are.
void TGridStrings::Assign(const std::vector<String>& Values) {
  int n = Count();
  for (int i = 0; i < n; ++i) SetString(i, i < static_cast<int>(Values.size()) ? Values[i] : String());
}

void TGridStrings::Clear() {
  for (int i = 0, n = Count(); i < n; ++i) {
    SetString(i, String());
    SetObject(i, nullptr);
  }
}

// Every cell is followed by a line end, the last one too: cells "a" and "b" give "a\r\nb\r\n".
String TGridStrings::Text() const {
  String s;
  for (int i = 0, n = Count(); i < n; ++i) s += (*this)[i] + u"\r\n";
  return s;
}

// --- TStringGrid: life cycle ---

TStringGrid::TStringGrid() {
  FStore.SetRowCapacityHint(FColCount);
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
  for (TScrollBar* bar : {&FHorzBar, &FVertBar}) {
    bar->SetParent(this);
    bar->SetTabStop(false);
    bar->SetVisible(false);
    bar->SetSmallChange(1);
  }
  FHorzBar.SetKind(sbHorizontal);
  FVertBar.SetKind(sbVertical);
  // Both bars share this handler. A bar counts from the first cell after the fixed ones, so with
  // one fixed row position 4 means top row 5.
  auto onScroll = [this](TScrollBar* bar, TScrollCode code, int& pos) {
    // While the thumb is being dragged the grid follows only with goThumbTracking.
    if (code == scEndScroll || (code == scTrack && !(FOptions & goThumbTracking))) return;
    bool horizontal = bar == &FHorzBar;
    int fixed = horizontal ? FFixedCols : FFixedRows;
    // A page-long range reaches past the last first row (column): keep the view full.
    if (ProportionalThumbs())
      pos = std::min(pos, std::max(MaxTopLeft(horizontal), horizontal ? FTopLeft.X : FTopLeft.Y) - fixed);
    if (horizontal) SetTopLeft(fixed + pos, FTopLeft.Y);
    else SetTopLeft(FTopLeft.X, fixed + pos);
    // SetTopLeft may have clamped the request, so the bar is given the position really reached and
    // its thumb agrees with the view.
    pos = (horizontal ? FTopLeft.X : FTopLeft.Y) - fixed;
  };
  FHorzBar.OnScroll = onScroll;
  FVertBar.OnScroll = onScroll;
  UpdateScrollBars();
}

TStringGrid::~TStringGrid() = default;

// --- counts ---

void TStringGrid::SetColCount(int Value) {
  // A grid has at least one column, and the fixed ones stay fewer than all of them. ClampCurrent
  // and SetTopLeft depend on this, since std::clamp needs its lower bound not to exceed its upper
  // one.
  Value = std::max(Value, 1);
  if (Value == FColCount) return;
  int oldCols = FColCount;
  // Must come before ClampCurrent, which uses FFixedCols as a lower bound. Going from 5 columns to
  // 2 with 3 fixed leaves 1 fixed.
  if (Value <= FFixedCols) FFixedCols = Value - 1;
  FColCount = Value;
  FStore.SetRowCapacityHint(Value);
  // Widths of dropped columns are forgotten, so columns added again later start at the default
  // width.
  FColWidths.erase(FColWidths.lower_bound(Value), FColWidths.end());
  ClampCurrent();
  SizeChanged(oldCols, FRowCount);
  UpdateScrollBars();
  Invalidate();
}

void TStringGrid::SetRowCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == FRowCount) return;
  int oldRows = FRowCount;
  if (Value <= FFixedRows) FFixedRows = Value - 1;
  FRowCount = Value;
  // GridHeight adds up every entry of this map, so heights of rows that no longer exist must not
  // stay in it.
  FRowHeights.erase(FRowHeights.lower_bound(Value), FRowHeights.end());
  ClampCurrent();
  SizeChanged(FColCount, oldRows);
  UpdateScrollBars();
  Invalidate();
}

// Zero is allowed, but at least one column must remain to scroll. The current cell, the anchor and
// the left column all go to the first column after the fixed ones, without asking OnSelectCell.
void TStringGrid::SetFixedCols(int Value) {
  if (Value < 0) throw EInvalidGridOperation(kSIndexOutOfRange);
  if (Value >= FColCount) throw EInvalidGridOperation(kSFixedColTooBig);
  FFixedCols = Value;
  FCurrent.X = FAnchor.X = FTopLeft.X = Value;
  // With whole-row selection the anchor sits in the last column, so that anchor and current cell
  // span the row.
  if (FOptions & goRowSelect) FAnchor.X = FColCount - 1;
  UpdateScrollBars();
  Invalidate();
}

void TStringGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EInvalidGridOperation(kSIndexOutOfRange);
  if (Value >= FRowCount) throw EInvalidGridOperation(kSFixedRowTooBig);
  FFixedRows = Value;
  FCurrent.Y = FAnchor.Y = FTopLeft.Y = Value;
  UpdateScrollBars();
  Invalidate();
}

void TStringGrid::SetFixedColor(TColor Value) {
  if (FFixedColor == Value) return;
  FFixedColor = Value;
  Invalidate();
}

// Brings the coordinates back inside the grid after a count has shrunk. The current cell and the
// anchor are limited only from above; the top left cell must also stay clear of the fixed cells.
void TStringGrid::ClampCurrent() {
  FCurrent.X = std::min(FCurrent.X, FColCount - 1);
  FCurrent.Y = std::min(FCurrent.Y, FRowCount - 1);
  FAnchor.X = std::min(FAnchor.X, FColCount - 1);
  FAnchor.Y = std::min(FAnchor.Y, FRowCount - 1);
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, FColCount - 1);
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, FRowCount - 1);
}

// --- sizes ---

void TStringGrid::SetDefaultColWidth(int Value) {
  // A new default applies to every column: widths set one by one are discarded, even when the
  // default itself does not change.
  FDefaultColWidth = std::max(Value, 0);
  FColWidths.clear();
  UpdateScrollBars();
  Invalidate();
  ColWidthsChanged();
}

void TStringGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::max(Value, 0);
  FRowHeights.clear();
  UpdateScrollBars();
  Invalidate();
}

int TStringGrid::ColWidths(int Col) const {
  if (Col < 0 || Col >= FColCount) RaiseListIndexError(Col);
  return SizeOf(FColWidths, Col, FDefaultColWidth);
}

int TStringGrid::RowHeights(int Row) const {
  if (Row < 0 || Row >= FRowCount) RaiseListIndexError(Row);
  return SizeOf(FRowHeights, Row, FDefaultRowHeight);
}

void TStringGrid::SetColWidths(int Col, int Value) {
  if (Col < 0 || Col >= FColCount) RaiseListIndexError(Col);
  Value = std::max(Value, 0);
  if (ColWidths(Col) == Value) return;
  // A width equal to the default is removed rather than stored, which keeps the map to real
  // exceptions.
  if (Value == FDefaultColWidth) FColWidths.erase(Col);
  else FColWidths[Col] = Value;
  UpdateScrollBars();
  Invalidate();
  ColWidthsChanged();
}

void TStringGrid::SetRowHeights(int Row, int Value) {
  if (Row < 0 || Row >= FRowCount) RaiseListIndexError(Row);
  Value = std::max(Value, 0);
  if (RowHeights(Row) == Value) return;
  if (Value == FDefaultRowHeight) FRowHeights.erase(Row);
  else FRowHeights[Row] = Value;
  UpdateScrollBars();
  Invalidate();
}

void TStringGrid::SetGridLineWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  UpdateScrollBars();
  Invalidate();
}

int TStringGrid::GridWidth() const {
  // Summed in a wider type and capped at INT_MAX, so that very large grids do not overflow. Every
  // column counts with the line after it, the last one included.
  long long w = 0;
  for (int i = 0; i < FColCount; ++i) w += ColWidths(i) + FGridLineWidth;
  return static_cast<int>(std::min<long long>(w, INT_MAX));
}

int TStringGrid::GridHeight() const {
  // Takes all rows at the default height and corrects for the exceptions, so the cost does not
  // grow with the row count. For 1000 rows of 24 with a line of 1 and one row of 40: 25000 + 16 =
  // 25016.
  long long h = static_cast<long long>(FRowCount) * (FDefaultRowHeight + FGridLineWidth);
  for (const auto& [row, height] : FRowHeights) h += height - FDefaultRowHeight;
  return static_cast<int>(std::min<long long>(h, INT_MAX));
}

// --- cells ---

void TStringGrid::SetCells(int Col, int Row, const String& Value) {
  // The text is stored whether or not the cell is in view; only the repaint depends on that.
  FStore.SetText(Col, Row, Value);
  InvalidateCell(Col, Row);
}

void TStringGrid::SetObjects(int Col, int Row, TObject* Value) { FStore.SetObject(Col, Row, Value); }

// --- layout ---

int TStringGrid::Extent(bool Horizontal, int Index) const {
  return Horizontal ? ColWidths(Index) : RowHeights(Index);
}

// The area left for cells, without the visible scroll bars. It changes when a bar appears or goes,
// which is why UpdateScrollBars has to settle the bars before the layout can be relied on.
TRect TStringGrid::ClientRect() const {
  const int bar = ScrollBarThickness();
  int w = Width() - (FVertBar.Visible() ? bar : 0);
  int h = Height() - (FHorzBar.Visible() ? bar : 0);
  return {0, 0, std::max(w, 0), std::max(h, 0)};
}

// Gathers what the layout needs for one direction, so that the methods below serve rows and
// columns with the same code.
TStringGrid::TAxis TStringGrid::Axis(bool Horizontal) const {
  TRect client = ClientRect();
  if (Horizontal) return {FFixedCols, FColCount, FTopLeft.X, client.Width(), FGridLineWidth};
  return {FFixedRows, FRowCount, FTopLeft.Y, client.Height(), FGridLineWidth};
}

int TStringGrid::FixedExtent(bool Horizontal) const {
  int fixed = Horizontal ? FFixedCols : FFixedRows;
  long long e = 0;
  for (int i = 0; i < fixed; ++i) e += Extent(Horizontal, i) + FGridLineWidth;
  return static_cast<int>(std::min<long long>(e, INT_MAX / 2));
}

// The pixel where a cell begins, or INT_MIN when the index is invalid, scrolled away or past the
// client edge. With one fixed column of 50, others of 64, lines of 1 and first column 3, column 4
// starts at 51 + 65 = 116 and column 2 gives INT_MIN.
int TStringGrid::CellStart(bool Horizontal, int Index) const {
  TAxis a = Axis(Horizontal);
  if (Index < 0 || Index >= a.count) return INT_MIN;
  long long pos = 0;
  if (Index < a.fixedCount) {
    for (int i = 0; i < Index; ++i) pos += Extent(Horizontal, i) + a.lineWidth;
  } else {
    if (Index < a.first) return INT_MIN;
    pos = FixedExtent(Horizontal);
    // Stops at the client edge, so asking for a far cell does not walk the whole grid.
    for (int i = a.first; i < Index && pos < a.clientExtent; ++i) pos += Extent(Horizontal, i) + a.lineWidth;
  }
  return pos < a.clientExtent ? static_cast<int>(pos) : INT_MIN;
}

// The reverse of CellStart: walks the fixed cells, then those from the first scrolled one. The
// line after a cell belongs to it, so with a fixed column of 50 and a line of 1, position 50 is
// still column 0 and 51 is the first scrolled column. Gives -1 outside the cells.
int TStringGrid::CellAt(bool Horizontal, int Pos) const {
  TAxis a = Axis(Horizontal);
  if (Pos < 0 || Pos >= a.clientExtent) return -1;
  long long start = 0;
  for (int i = 0; i < a.fixedCount; ++i) {
    long long end = start + Extent(Horizontal, i) + a.lineWidth;
    if (Pos < end) return i;
    start = end;
  }
  for (int i = a.first; i < a.count; ++i) {
    long long end = start + Extent(Horizontal, i) + a.lineWidth;
    if (Pos < end) return i;
    start = end;
    if (start >= a.clientExtent) break;
  }
  return -1;
}

// Counts only cells after the fixed ones that fit completely; the line after the last one need not
// fit. With 200 pixels, 51 of them fixed, and cells of 64 with lines of 1, two fit (ending at 115
// and 180) and a third would end at 245.
int TStringGrid::VisibleCount(bool Horizontal) const {
  TAxis a = Axis(Horizontal);
  long long pos = FixedExtent(Horizontal);
  int n = 0;
  for (int i = a.first; i < a.count; ++i) {
    if (pos + Extent(Horizontal, i) > a.clientExtent) break;
    pos += Extent(Horizontal, i) + a.lineWidth;
    ++n;
  }
  return n;
}

int TStringGrid::VisibleRowCount() const { return VisibleCount(false); }
int TStringGrid::VisibleColCount() const { return VisibleCount(true); }

// The smallest first index at which the last cell is still fully in view, found by walking back
// from the end. With 10 columns of 64, lines of 1 and room for 149, columns 8 and 9 take 129 and a
// third would need 194, so the result is 8. A last cell larger than the room is itself the result.
int TStringGrid::MaxTopLeft(bool Horizontal) const {
  TAxis a = Axis(Horizontal);
  long long room = static_cast<long long>(a.clientExtent) - FixedExtent(Horizontal);
  int first = a.count - 1;
  long long used = Extent(Horizontal, first);
  while (first > a.fixedCount) {
    long long next = used + a.lineWidth + Extent(Horizontal, first - 1);
    if (next > room) break;
    used = next;
    --first;
  }
  return std::max(first, a.fixedCount);
}

// The rectangle leaves out the grid lines and may reach past the client area for a partly visible
// cell. A cell out of view gives an empty one.
TRect TStringGrid::CellRect(int ACol, int ARow) const {
  int x = CellStart(true, ACol), y = CellStart(false, ARow);
  if (x == INT_MIN || y == INT_MIN) return {};
  return {x, y, x + ColWidths(ACol), y + RowHeights(ARow)};
}

void TStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  ACol = CellAt(true, X);
  ARow = CellAt(false, Y);
  // A point that misses in one direction misses altogether, so callers never get half a cell.
  if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

TGridCoord TStringGrid::MouseCoord(int X, int Y) const {
  TGridCoord c;
  MouseToCell(X, Y, c.X, c.Y);
  return c;
}

// --- current cell and selection ---

TGridRect TStringGrid::Selection() const {
  // The anchor may lie on any side of the current cell, so the corners are sorted: anchor (3, 5)
  // and current (1, 2) give columns 1 to 3 and rows 2 to 5.
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
              std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions & goRowSelect) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

// The anchor takes the top left corner and the current cell the bottom right one. Unlike FocusCell
// this neither asks OnSelectCell nor scrolls.
void TStringGrid::SetSelection(const TGridRect& Value) {
  FAnchor = {Value.Left, Value.Top};
  FCurrent = {Value.Right, Value.Bottom};
  Invalidate();
}

void TStringGrid::SetCol(int Value) {
  if (Value != FCurrent.X) FocusCell(Value, FCurrent.Y, true);
}

void TStringGrid::SetRow(int Value) {
  if (Value != FCurrent.Y) FocusCell(FCurrent.X, Value, true);
}

// OnSelectCell can refuse the move by clearing its last argument; without a handler every cell may
// be selected.
bool TStringGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// The common way to move the current cell. The range check and the question to SelectCell come
// first, so a refused move changes nothing.
void TStringGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
    throw EInvalidGridOperation(kSIndexOutOfRange);
  if (!SelectCell(ACol, ARow)) return;
  // Done before FCurrent changes, while it still names the cell being edited.
  if (FEditorMode && (ACol != FCurrent.X || ARow != FCurrent.Y)) HideEditor();
  FCurrent = {ACol, ARow};
  // The anchor stays behind, extending the selection, only if the caller asks for it and
  // goRangeSelect is on.
  if (MoveAnchor || !(FOptions & goRangeSelect)) FAnchor = FCurrent;
  ScrollToCell(ACol, ARow);
  Invalidate();
}

void TStringGrid::ScrollToCell(int ACol, int ARow) {
  // Finds the least scrolling for one direction: fixed and fully visible cells change nothing, and
  // a cell before the view becomes the first one. A partly visible cell counts as out of view.
  auto target = [this](bool horizontal, int index) {
    TAxis a = Axis(horizontal);
    if (index < a.fixedCount) return a.first;
    if (index < a.first) return index;
    int visible = VisibleCount(horizontal);
    if (index < a.first + visible) return a.first;
    // The first cell that shows the target as its last fully visible one.
    long long room = static_cast<long long>(a.clientExtent) - FixedExtent(horizontal);
    // With cells of 64, lines of 1 and room for 149, reaching index 6 from first index 3 gives 5,
    // as 5 and 6 take 129 together. A cell larger than the room becomes the first one itself.
    int first = index;
    long long used = Extent(horizontal, index);
    while (first > a.fixedCount) {
      long long next = used + a.lineWidth + Extent(horizontal, first - 1);
      if (next > room) break;
      used = next;
      --first;
    }
    return first;
  };
  SetTopLeft(target(true, ACol), target(false, ARow));
}

// --- scrolling ---

void TStringGrid::SetTopRow(int Value) { SetTopLeft(FTopLeft.X, Value); }
void TStringGrid::SetLeftCol(int Value) { SetTopLeft(Value, FTopLeft.Y); }

// Scrolling by the bars, the properties and ScrollToCell ends here. Values out of range are
// clamped, and a position that does not change notifies nobody.
void TStringGrid::SetTopLeft(int Left, int Top) {
  Left = std::clamp(Left, FFixedCols, FColCount - 1);
  Top = std::clamp(Top, FFixedRows, FRowCount - 1);
  if (Left == FTopLeft.X && Top == FTopLeft.Y) return;
  FTopLeft = {Left, Top};
  UpdateScrollBars();
  Invalidate();
  UpdateEditor();
  // Comes last, so that a handler finds the bars and the editor already matching the new position.
  TopLeftChanged();
}

void TStringGrid::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  UpdateScrollBars();
  Invalidate();
}

// The last index at least partly in view, cached per direction with -1 for "not known". With no
// scrolled cell in view it falls back to the last fixed one, or 0.
int TStringGrid::LastVisible(bool Horizontal) const {
  int& cached = FLastVisible[Horizontal ? 0 : 1];
  if (cached >= 0) return cached;
  TAxis a = Axis(Horizontal);
  long long pos = FixedExtent(Horizontal);
  int last = a.fixedCount - 1;
  for (int i = a.first; i < a.count && pos < a.clientExtent; ++i) {
    last = i;
    pos += Extent(Horizontal, i) + a.lineWidth;
  }
  cached = std::max(last, 0);
  return cached;
}

// A cheap test on the cached limits: false means out of view, while true still leaves the exact
// answer to CellRect.
bool TStringGrid::MayBeVisible(int ACol, int ARow) const {
  if (ACol > LastVisible(true) || ARow > LastVisible(false)) return false;
  if (ACol >= FFixedCols && ACol < FTopLeft.X) return false;
  return ARow < FFixedRows || ARow >= FTopLeft.Y;
}

void TStringGrid::UpdateScrollBars() {
  // Every change of counts, sizes, scrolling or bounds passes here.
  FLastVisible[0] = FLastVisible[1] = -1;
  bool allowH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  bool allowV = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // A bar takes room from the other axis: settle the pair in two rounds.
  for (int round = 0; round < 2; ++round) {
    // A bar is needed only when the cells after the fixed ones do not all fit, that is, when the
    // view can move past its first position.
    FHorzBar.SetVisible(allowH && MaxTopLeft(true) > FFixedCols);
    FVertBar.SetVisible(allowV && MaxTopLeft(false) > FFixedRows);
  }
  // Showing or hiding a bar changes the client area, so a limit cached while the bars were
  // settling must not survive.
  FLastVisible[0] = FLastVisible[1] = -1;
  int w = Width(), h = Height();
  bool hv = FHorzBar.Visible(), vv = FVertBar.Visible();
  const int bar = ScrollBarThickness();
  // Where both bars show, each stops short of the other and leaves the corner free.
  FVertBar.SetBounds(w - bar, 0, bar, h - (hv ? bar : 0));
  FHorzBar.SetBounds(0, h - bar, w - (vv ? bar : 0), bar);
  auto setBar = [this](TScrollBar& bar, bool horizontal) {
    int fixed = horizontal ? FFixedCols : FFixedRows;
    int top = horizontal ? FTopLeft.X : FTopLeft.Y;
    const int page = ProportionalThumbs() ? std::max(VisibleCount(horizontal), 1) : 0;
    bar.SetMin(0);
    bar.SetPageSize(page);
    // With a page the range runs on to the last cell. For 100 rows, one of them fixed, and 9 in
    // view, MaxTopLeft is 91 and Max is 91 - 1 + 8 = 98; without a page it is 90. The view may
    // already stand past MaxTopLeft, since SetTopLeft allows that, so top takes part to keep the
    // position inside the range.
    bar.SetMax(std::max(MaxTopLeft(horizontal), top) - fixed + std::max(page - 1, 0));
    bar.SetPosition(top - fixed);
    bar.SetLargeChange(std::max(VisibleCount(horizontal), 1));
  };
  setBar(FHorzBar, true);
  setBar(FVertBar, false);
}

void TStringGrid::Resize() {
  UpdateScrollBars();
  UpdateEditor();
  TCustomControl::Resize();
}

void TStringGrid::SetOptions(TGridOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  if (!(FOptions & goEditing) && FEditorMode) HideEditor();
  // goAlwaysShowEditor has an effect only together with goEditing.
  if (FOptions & goAlwaysShowEditor && FOptions & goEditing) SetEditorMode(true);
  Invalidate();
}

void TStringGrid::SetDefaultDrawing(bool Value) {
  if (FDefaultDrawing == Value) return;
  FDefaultDrawing = Value;
  Invalidate();
}

// --- notifications ---

void TStringGrid::SizeChanged(int, int) {}

void TStringGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// --- invalidation ---

void TStringGrid::InvalidateCell(int ACol, int ARow) {
  // SetCells comes here for every text it writes, so cells out of view are turned away before
  // CellRect adds up any sizes.
  if (!MayBeVisible(ACol, ARow)) return;
  TRect r = CellRect(ACol, ARow);
  if (r.IsEmpty()) return;
  // CellRect leaves out the grid lines, so the ones right of and below the cell are added here.
  InvalidateRect({r.Left, r.Top, r.Right + FGridLineWidth, r.Bottom + FGridLineWidth});
}

void TStringGrid::InvalidateRow(int ARow) {
  int y = CellStart(false, ARow);
  if (y == INT_MIN) return;
  InvalidateRect({0, y, ClientRect().Right, y + RowHeights(ARow) + FGridLineWidth});
}

void TStringGrid::InvalidateCol(int ACol) {
  int x = CellStart(true, ACol);
  if (x == INT_MIN) return;
  InvalidateRect({x, 0, x + ColWidths(ACol) + FGridLineWidth, ClientRect().Bottom});
}

// --- rows and columns ---

void TStringGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount)
    throw EInvalidGridOperation(kSIndexOutOfRange);
  if (FromIndex == ToIndex) return;
  // Cells and heights move together before RowMoved, so a handler sees the new order. The current
  // cell and the selection keep their indexes and do not follow the row.
  FStore.MoveRow(FromIndex, ToIndex);
  MoveSize(FRowHeights, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  UpdateScrollBars();
  Invalidate();
}

void TStringGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
    throw EInvalidGridOperation(kSIndexOutOfRange);
  if (FromIndex == ToIndex) return;
  MoveColumnCells(FromIndex, ToIndex);
  MoveSize(FColWidths, FromIndex, ToIndex);
  ColumnMoved(FromIndex, ToIndex);
  UpdateScrollBars();
  Invalidate();
}

// Moves all rows from From on by Delta without changing the row count. A negative Delta runs over
// the rows just before From, so it may not reach below row 0.
void TStringGrid::ShiftRows(int From, int Delta) {
  if (From < 0 || (Delta < 0 && From + Delta < 0)) throw EInvalidGridOperation(kSIndexOutOfRange);
  if (Delta == 0) return;
  FStore.ShiftRows(From, Delta);
  // The first row whose old height is lost. From 5 with Delta -2 drops the heights of rows 3 and
  // 4, and row 5's height goes to row 3; with Delta 2 it goes to row 7, and rows 5 and 6 return to
  // the default.
  const int first = Delta < 0 ? From + Delta : From;
  std::map<int, int> moved;
  for (auto it = FRowHeights.lower_bound(From); it != FRowHeights.end(); ++it)
    moved.emplace_hint(moved.end(), it->first + Delta, it->second);
  FRowHeights.erase(FRowHeights.lower_bound(first), FRowHeights.end());
  FRowHeights.insert(moved.begin(), moved.end());
  UpdateScrollBars();
  Invalidate();
}

void TStringGrid::DeleteRow(int ARow) {
  // Moving the row to the end closes the gap and also checks the index, throwing before anything
  // has changed. Unless it is already the last row, RowMoved is called as for any move.
  MoveRow(ARow, FRowCount - 1);
  // The row's cells go with it: the store keeps cells beyond the count, not deleted ones.
  FStore.ClearRow(FRowCount - 1);
  // SetRowCount does not go below 1, so deleting the only row empties it but leaves it in place.
  SetRowCount(FRowCount - 1);
}

// Works as DeleteRow does: the column goes to the end, its cells are cleared and the count drops,
// with a single column emptied but kept.
void TStringGrid::DeleteColumn(int ACol) {
  MoveColumn(ACol, FColCount - 1);
  DropColumnCells(FColCount - 1);
  SetColCount(FColCount - 1);
}

void TStringGrid::MoveColumnCells(int FromIndex, int ToIndex) { FStore.MoveColumn(FromIndex, ToIndex); }

void TStringGrid::DropColumnCells(int ACol) { FStore.ClearColumn(ACol); }
