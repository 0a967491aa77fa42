// The grid's cell stream, tab text, copy, cut and paste with the smart fills.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/io/ImportLimits.h"
#include "controls/grid/stream/GridCellStream.h"
#include "controls/grid/support/FilePicture.h"
#include "controls/grid/support/IntList.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/ClipboardFormats.h"
#include "platform/windows/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// A carried file picture names a file of the user's: one that is no longer a regular file holding
// a readable picture carries no graphic.
std::unique_ptr<TFilePicture> OpenFilePicture(const String& FileName) {
  // A missing file and one whose loading raises both give null, which makes ReadCellStream keep
  // the cell's text and properties but leave its graphic as it was.
  if (!FileExists(FileName)) return nullptr;
  auto picture = std::make_unique<TFilePicture>();
  try {
    picture->SetFilename(FileName);
  } catch (const Exception&) {
    return nullptr;
  }
  return picture;
}

constexpr char16_t kRtfFormatName[] = u"Rich Text Format";
// RETROCOMP: earlier builds put the cell stream under this name; a paste still reads it.
constexpr char16_t kOldGridFormatName[] = u"TAdvStringGrid Cells";

// The grid-cells format the unit registers at start-up (the same number before it ran), which
// drags carry too.
unsigned GridFormat() { return RegisterClipboardFormat(kGridCellsFormatName); }
unsigned RtfFormat() { return RegisterClipboardFormat(kRtfFormatName); }

// The format that holds a cell stream on the clipboard; 0 when none does.
unsigned ClipboardGridFormat() {
  // The current name wins when both are present. The result 0 doubles as "no stream", so
  // PasteClipboardAt falls through to rich text and plain text.
  if (ClipboardHasFormat(GridFormat())) return GridFormat();
  const unsigned old = RegisterClipboardFormat(kOldGridFormatName);
  return ClipboardHasFormat(old) ? old : 0;
}

// With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The long time format in the formatter's tokens: "h" hours, "n" minutes (a time format has no
// month).
String TimeFormatTokens() {
  // Works on a copy, so the shared format settings stay as they are: "H:mm:ss" comes back as
  // "h:nn:ss".
  String f = FormatSettings().LongTimeFormat;
  for (char16_t& ch : f) {
    if (ch == u'H') ch = u'h';
    else if (ch == u'm' || ch == u'M') ch = u'n';
  }
  return f;
}

// "H:mm" or "H:mm:ss" as a fraction of a day.
bool ParseTimeOfDay(const String& S, TDateTime& Value) {
  // Value is written on success alone. "9:30" with ':' as separator is (9 * 3600 + 30 * 60) /
  // 86400 = 34200 / 86400, about 0.3958 of a day.
  const char16_t sep = FormatSettings().TimeSeparator;
  int parts[3] = {0, 0, 0}, count = 0;
  std::size_t i = 0;
  while (count < 3) {
    const std::size_t start = i;
    // Taking at most four digits keeps v at 9999 or less, so it cannot overflow. A fifth digit is
    // then not the separator and fails the parse.
    int v = 0;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9' && i - start < 4) v = v * 10 + (S[i++] - u'0');
    // No digit was read, as for empty text or two separators in a row.
    if (i == start) return false;
    parts[count++] = v;
    if (i == S.size()) break;
    if (S[i] != sep) return false;
    ++i;
  }
  // One number alone is not a time, so at least two parts are needed. 24:00 is refused because the
  // hour ends at 23.
  if (i != S.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  Value = (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
  return true;
}

// The class name is compared before the cast, so a null or an object of another class gives
// nullptr and callers need a single test.
TCellGraphic* CellGraphicOf(TObject* Object) {
  return Object && Object->ClassName() == u"TCellGraphic" ? static_cast<TCellGraphic*>(Object) : nullptr;
}
}  // namespace

// --- cell stream ---

void TAdvStringGrid::WriteCellStream(const TGridRect& R, TStream& Stream) {
  // The records are gathered in one string and written to Stream in a single call at the end, so
  // an exception raised while a cell is being read leaves Stream untouched. Cells go out row by
  // row from the top left, and ReadCellStream depends on that when it takes the first cell as the
  // block's origin.
  TCellStreamHeader h;
  h.ColCount = R.Right - R.Left + 1;
  h.RowCount = R.Bottom - R.Top + 1;
  for (int c = R.Left; c <= R.Right; ++c) h.ColWidths.push_back(ColWidths(c));
  for (int r = R.Top; r <= R.Bottom; ++r) h.RowHeights.push_back(RowHeights(r));
  // Marks a block as large as the whole area outside the fixed rows and columns. On reading, this
  // flag makes the target grid be cleared and resized instead of having a block laid over it.
  h.FullGrid = h.RowCount == RowCount() - FixedRows() && h.ColCount == ColCount() - FixedCols();
  // The grid's address, shifted and cut to an int, serves as its identity. PasteClipboardAt
  // computes the same number to tell whether the stream came from this very grid, so both
  // expressions must stay alike.
  h.ID = static_cast<int>(reinterpret_cast<std::uintptr_t>(this) >> 4);
  std::string out;
  WriteCellStreamHeader(out, h);
  DoCopyProgress(0, R.Top);
  // No percentage equals -1, so a first value of 0 is still reported.
  int last = -1;
  for (int r = R.Top; r <= R.Bottom; ++r) {
    for (int c = R.Left; c <= R.Right; ++c) {
      const bool hasProp = HasCellProperties(c, r);
      WriteCellRecord(out, c, r, Cells(c, r), hasProp);
      if (!hasProp) continue;
      TCellProperties* p = CellProperties(c, r);
      TCellGraphic* g = CellGraphicOf(p->GraphicObject);
      // Decided before the property record is written, because that record tells the reader
      // whether graphic records follow it.
      const bool hasGraphic = g && CellGraphicCarried(*g);
      WriteCellPropRecord(out, *p, hasGraphic);
      if (hasGraphic) WriteGraphicRecords(out, *g);
    }
    DoCopyProgress(5, r);
    if (OnFileProgress) {
      const int p = RoundHalfEven(static_cast<double>(r) / std::max(1, R.Bottom - R.Top) * 100);
      if (p != last) OnFileProgress(this, p);
      last = p;
    }
  }
  DoCopyProgress(2, -1);
  Stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

void TAdvStringGrid::ReadCellStream(TGridCoord Target, TStream& Stream) {
  const std::string bytes = Stream.ReadAll();
  // Parsing raises on malformed data, so it has to finish before the first change to the grid; a
  // bad stream then leaves the cells as they were.
  TCellStreamData d = ParseCellStream(bytes);
  const TCellStreamHeader& h = d.Header;
  TFooterCalcHold footer(*this);
  if (h.FullGrid) {
    ClearAllCells();
    // A grid keeps at least one row and one column, even for a header that counts none.
    SetRowCount(std::max(1, h.RowCount));
    SetColCount(std::max(1, h.ColCount));
    for (int c = 0; c < h.ColCount; ++c) SetColWidths(c, h.ColWidths[static_cast<std::size_t>(c)]);
    for (int r = 0; r < h.RowCount; ++r) SetRowHeights(r, h.RowHeights[static_cast<std::size_t>(r)]);
  }
  // A partial block is moved so that its first cell lands on Target. Copied from column 2, row 5
  // and pasted at column 4, row 1, the cell at (3, 6) goes to 3 + 4 - 2 = 5 and 6 + 1 - 5 = 2. A
  // full grid keeps its own coordinates, shifted by Target.
  TGridCoord origin{0, 0};
  if (!h.FullGrid && !d.Cells.empty()) origin = {d.Cells.front().Col, d.Cells.front().Row};
  struct TMerge {
    int Col, Row, SpanX, SpanY;
  };
  std::vector<TMerge> merges;
  int lastRow = -1, last = -1;
  for (TCellStreamCell& cell : d.Cells) {
    const int c = cell.Col + Target.X - origin.X;
    const int r = cell.Row + Target.Y - origin.Y;
    // Cells that fall outside the grid are dropped one by one; the rest of the block is still
    // placed.
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) continue;
    SetCells(c, r, cell.Text);
    if (r != lastRow && OnFileProgress) {
      const int p = RoundHalfEven(static_cast<double>(r) / std::max(1, RowCount()) * 100);
      if (p != last) OnFileProgress(this, p);
      last = p;
    }
    lastRow = r;
    if (!cell.HasProp) continue;
    TCellProperties* p = CellProperties(c, r);
    // The cell's present merge state is saved here and put back after the record is applied. The
    // record's spans are merely noted in merges; writing them straight into the cell would claim
    // neighbours that know nothing of the merge.
    const int spanX = p->CellSpanX, spanY = p->CellSpanY;
    const bool base = p->IsBaseCell;
    ApplyCellProps(*p, cell.Props);
    // The owner has to be the cell the properties now belong to, not the one they were copied
    // from.
    p->OwnerCol = c;
    p->OwnerRow = r;
    // Merges are made again below through MergeCells, so blocks stay whole and inside the grid.
    if (p->IsBaseCell && (p->CellSpanX > 0 || p->CellSpanY > 0))
      merges.push_back({c, r, std::max(0, p->CellSpanX), std::max(0, p->CellSpanY)});
    p->CellSpanX = spanX;
    p->CellSpanY = spanY;
    p->IsBaseCell = base;
    if (!cell.HasGraphic) continue;
    std::unique_ptr<TFilePicture> filePicture;
    // The file is opened before the graphic is allocated, so leaving here leaks nothing and the
    // cell keeps the graphic it had.
    if (cell.GraphicType == ctFilePicture && !(filePicture = OpenFilePicture(cell.FileName))) continue;
    auto* g = new TCellGraphic();
    ApplyCellGraphic(*g, cell.Graphic);
    g->CellOwned = true;
    switch (cell.GraphicType) {
      case ctBitmap:
      case ctBitButton:
        // release() ends the stream cell's ownership; from here the object is reached through the
        // graphic, and the parsed data will not free it a second time.
        g->SetObject(cell.Bitmap.release());
        g->CellCreated = true;
        break;
      case ctRadio: {
        auto* s = new TStringList();
        for (String& line : cell.Strings) s->Add(std::move(line));
        g->SetObject(s);
        g->CellCreated = true;
        break;
      }
      case ctIcon:
        g->SetIcon(cell.Icon.release());
        g->CellCreated = true;
        break;
      case ctPicture:
        g->SetObject(cell.Picture.release());
        g->CellCreated = true;
        break;
      case ctFilePicture:
        g->SetObject(filePicture.release());
        g->CellCreated = true;
        break;
      case ctImages: {
        auto* list = new TIntList(c, r);
        for (int v : cell.Images) list->Add(v);
        g->SetObject(list);
        break;
      }
      default: break;
    }
    // The old graphic is deleted only if it is one that goes with its cell; others may be in use
    // elsewhere. The pointer is cleared at once so that SetGraphicObjects does not meet a deleted
    // object.
    if (TCellGraphic* old = CellGraphicOf(p->GraphicObject); old && old->FreedWithCell()) delete old;
    p->GraphicObject = nullptr;
    SetGraphicObjects(c, r, g);
  }
  // A stream's merges together cover no more cells than the stream holds, and a block that
  // would overlap another is not made: what merging costs follows the stream's size.
  long long budget = static_cast<long long>(d.Cells.size());
  for (const TMerge& m : merges) {
    // A span counts the cells beyond the base cell, so Col + SpanX is the block's last column and
    // must itself lie inside the grid.
    if (m.Col + m.SpanX >= ColCount() || m.Row + m.SpanY >= RowCount()) continue;
    // Spans of 2 and 1 cover 3 * 2 = 6 cells. The multiplication is done in 64 bits so that large
    // spans cannot wrap round and slip under the budget.
    const long long area = static_cast<long long>(m.SpanX + 1) * (m.SpanY + 1);
    if (area > budget) continue;
    // Charged before the overlap scan, so a block that is then refused has still paid for the
    // cells looked at.
    budget -= area;
    bool overlaps = false;
    for (int c = m.Col; c <= m.Col + m.SpanX && !overlaps; ++c)
      for (int r = m.Row; r <= m.Row + m.SpanY && !overlaps; ++r) overlaps = IsMergedCell(c, r);
    // MergeCells takes widths and heights, not spans, hence the + 1 on both.
    if (!overlaps) MergeCells(m.Col, m.Row, m.SpanX + 1, m.SpanY + 1);
  }
  footer.Release();
}

void TAdvStringGrid::ClearAllCells() {
  // The range call takes the last row before the last column, the reverse of the order
  // ForEachCellIn uses below.
  FreeCellPropertiesRange(0, 0, RowCount() - 1, GetAllColCount() - 1);
  // Only stored cells have a text: the cost follows them, not the grid's area.
  std::vector<TGridCoord> stored;
  Store().ForEachCellIn(0, 0, GetAllColCount() - 1, RowCount() - 1,
                        [&stored](int c, int r) { stored.push_back({c, r}); });
  // The positions were collected first so that the store is not written to while it is being
  // walked.
  for (const TGridCoord& at : stored) SetGridCells(at.X, at.Y, String());
  Invalidate();
}

// --- text ---

bool TAdvStringGrid::IsWideCellText(int ACol, int ARow) {
  const String t = Cells(ACol, ARow);
  return t.size() >= 2 && t[0] == u'|' && t[1] == u'\\';
}

// Fixed cells do not count as selected in any mode. The disjunct modes are asked in the order
// cell, row, column, and the selection rectangle matters when none of them is on.
bool TAdvStringGrid::IsCellSelected(int ACol, int ARow) {
  if (ACol < FixedCols() || ARow < FixedRows()) return false;
  if (MouseActions.DisjunctCellSelect())
    return FSelectedCells.HasCell(ACol, ARow);
  if (MouseActions.DisjunctRowSelect()) return ARow < RowCount() && RowSelect(ARow);
  if (MouseActions.DisjunctColSelect()) return ACol < ColCount() && ColSelect(ACol);
  const TGridRect s = Selection();
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

void TAdvStringGrid::GetRectText(const TGridRect& R, bool SelectedOnly, String& Text) {
  // Remembered for a later paste, which hands it to CellsPasted as the place the cells came from.
  FCopyOrigin = {R.Left, R.Top};
  DoCopyProgress(0, -1);
  Text.clear();
  const bool rowSel = MouseActions.DisjunctRowSelect(), colSel = MouseActions.DisjunctColSelect();
  for (int r = R.Top; r <= R.Bottom; ++r) {
    // With row picking, unpicked rows leave no empty line behind. When column picking is on as
    // well, the columns decide alone.
    if (rowSel && SelectedOnly && !colSel && !RowSelect(r)) continue;
    bool first = true;
    for (int c = R.Left; c <= R.Right; ++c) {
      if (colSel && SelectedOnly && !ColSelect(c)) continue;
      String t = GetFormattedCell(c, r);
      if (t.size() >= 2 && t[0] == u'|' && t[1] == u'\\') t = DecodeWideCellText(t);
      // PasteTextAt ends a row at a carriage return, so one inside a cell would split it. A cell
      // holding a, CR, b becomes a quoted "a LF b", and the paste takes the quotes off again.
      if (t.find(u'\r') != String::npos) {
        std::replace(t.begin(), t.end(), u'\r', u'\n');
        t = u"\"" + t + u"\"";
      }
      if (!Navigation.CopyHTMLTagsToClipboard && t.find(u"</") != String::npos)
        t = StrippedCells(c, r);
      else if (t.find(u"{\\") != String::npos)
        t = ParseRtf(StringToUtf8(t)).PlainText();
      // The tab depends on first rather than on c, because the leading columns may have been
      // skipped.
      if (!first) Text += u'\t';
      Text += t;
      first = false;
    }
    // A single row gets no line end, while in a taller block the last row gets one too.
    // PasteTextAt counts the empty line after it as one more field, and PasteFromClipboard reckons
    // with that.
    if (R.Bottom > R.Top) Text += u"\r\n";
  }
  DoCopyProgress(2, -1);
}

void TAdvStringGrid::CopyRectToClipboard(const TGridRect& R, bool SelectedOnly) {
  String text;
  GetRectText(R, SelectedOnly, text);
  SetClipboardText(text);
  // Rich text and the cell stream accompany the plain text. PasteClipboardAt tries them from
  // richest to plainest: cells, rich text, text.
  if (Navigation.AllowRTFClipboard) CopyCellRTFToClipboard(R.Left, R.Top);
  if (Navigation.AllowFmtClipboard) CopyGridFormatToClipboard(R);
}

void TAdvStringGrid::CopyCellRTFToClipboard(int ACol, int ARow) {
  const String t = Cells(ACol, ARow);
  // Without an RTF group in the block's top left cell no rich text is offered.
  if (t.find(u"{\\") == String::npos) return;
  std::string block;
  // Each UTF-16 unit goes out low byte first, so 'A' becomes 41 00 in hex, and a zero unit closes
  // the block. PasteClipboardAt reads this same layout back and stops at the zero.
  for (char16_t u : t) {
    block.push_back(static_cast<char>(u & 0xFF));
    block.push_back(static_cast<char>(u >> 8));
  }
  block.append(2, '\0');
  SetClipboardData(RtfFormat(), block);
}

void TAdvStringGrid::CopyGridFormatToClipboard(const TGridRect& R) {
  TMemoryStream m;
  WriteCellStream(R, m);
  SetClipboardData(GridFormat(), m.Data());
}

void TAdvStringGrid::ExtendSelectionToMergedCells() {
  TGridRect s = Selection();
  const TGridRect old = s;
  if (IsMergedCell(s.Left, s.Top)) {
    // A corner inside a merged block moves out to the block's base cell, so the block is copied or
    // overwritten from its start.
    const TGridCoord b = GetBaseCell(s.Left, s.Top);
    s.Left = std::min(s.Left, b.X);
    s.Top = std::min(s.Top, b.Y);
  }
  if (IsMergedCell(s.Right, s.Bottom)) {
    const TGridCoord b = GetBaseCell(s.Right, s.Bottom);
    const TGridSpan span = GetCellSpan(b.X, b.Y);
    // The base column plus its span is the last covered column: base 3 with span 1 gives 4.
    s.Right = std::max(s.Right, b.X + span.X);
    s.Bottom = std::max(s.Bottom, b.Y + span.Y);
  }
  if (!(s == old)) SetSelection(s);
}

void TAdvStringGrid::CopySelectionToClipboard() {
  ExtendSelectionToMergedCells();
  const TGridRect s = Selection();
  // The whole area outside the fixed cells is passed and GetRectText filters out what is not
  // picked. A cell stream describes one rectangle and cannot leave rows or columns out, so with
  // that format allowed the plain selection is copied instead.
  if (MouseActions.DisjunctRowSelect() && !Navigation.AllowFmtClipboard)
    CopyRectToClipboard(TGridRect{FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1,
                                  RowCount() - FixedFooters() - 1},
                        true);
  else if (MouseActions.DisjunctColSelect() && !Navigation.AllowFmtClipboard)
    CopyRectToClipboard(TGridRect{FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1,
                                  RowCount() - FixedFooters() - 1},
                        true);
  else
    CopyRectToClipboard(s, false);
  FCopied = true;
}

void TAdvStringGrid::CutSelectionToClipboard() {
  const TGridRect s = Selection();
  // The copy has to come first, since the loops below empty the cells it reads.
  CopySelectionToClipboard();
  TFooterCalcHold footer(*this);
  if (MouseActions.DisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (RowSelect(r)) {
        for (int c = 0; c < ColCount(); ++c) SetCells(c, r, String());
        if (ShowModified.Enabled) SetRowModified(r, true);
      }
  } else if (MouseActions.DisjunctColSelect()) {
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (ColSelect(c))
        for (int r = 0; r < RowCount(); ++r) SetCells(c, r, String());
  } else {
    // The block's changes form one sequence, so a single undo brings all of its texts back.
    if (UndoRedo()) UndoRedo()->StartSequence();
    for (int r = s.Top; r <= s.Bottom; ++r) {
      for (int c = s.Left; c <= s.Right; ++c) {
        // Cells that may not be edited are copied like the others but keep their text.
        if (!Navigation.AllowClipboardAlways && !ClipboardCellCanEdit(RealColIndex(c), r)) continue;
        // Recorded before SetCells, while the old text can still be read.
        if (UndoRedo()) UndoRedo()->AddChange(c, r, Cells(c, r), String());
        SetCells(c, r, String());
      }
      if (ShowModified.Enabled) SetRowModified(r, true);
    }
    if (UndoRedo()) UndoRedo()->EndSequence();
    // Properties are removed only when the cell stream, which carries them, went to the clipboard;
    // otherwise they would be lost.
    if (Navigation.AllowFmtClipboard) FreeCellPropertiesRange(s.Left, s.Top, s.Bottom, s.Right);
  }
  // Must follow CopySelectionToClipboard, which sets the flag. It lets CellsPasted tell a move
  // from a copy.
  FCopied = false;
  CellsChanged(TRect{s.Left, s.Top, s.Right, s.Bottom});
  footer.Release();
}

// --- paste ---

bool TAdvStringGrid::ClipboardCellCanEdit(int ACol, int ARow) {
  return !ReadOnly(ACol, ARow) && CellCanEdit(ACol, ARow);
}

void TAdvStringGrid::SetPastedCell(int ACol, int ARow, const String& Value) {
  const int real = RealColIndex(ACol);
  if (UndoRedo()) UndoRedo()->AddChange(ACol, ARow, Cells(real, ARow), Value);
  TCellGraphic* g = CellGraphicOf(GraphicObjects(real, ARow));
  // A check box shows its state and not its text: a value equal to CheckTrue ticks it and any
  // other value clears it.
  if (g && g->CellType == ctCheckBox)
    g->CellBoolean = Value == CheckTrue;
  else
    SetCells(real, ARow, Value);
  // The text was stored under the real column, so where that differs from the shown one the
  // visible cell needs its own repaint.
  if (real != ACol) RepaintCell(ACol, ARow);
}

void TAdvStringGrid::CellsPasted(TGridCoord, const TGridRect& R, bool) {
  // The origin and the copied flag are not used here; this implementation just marks the pasted
  // rows as modified.
  if (!ShowModified.Enabled) return;
  for (int r = R.Top; r <= R.Bottom; ++r) SetRowModified(r, true);
}

void TAdvStringGrid::DoClipboardPasteDone(const TGridRect& R) {
  if (OnClipboardPasteDone) OnClipboardPasteDone(this, R);
}

int TAdvStringGrid::PasteClipboardAt(int ACol, int ARow, int& Rows, int& Cols) {
  const unsigned gridFormat = UseGridClipboardFormat() ? ClipboardGridFormat() : 0;
  if (gridFormat != 0) {
    TFooterCalcHold footer(*this);
    ClipboardPasteStarting();
    const std::string data = ClipboardData(gridFormat);
    std::size_t pos = 0;
    // The header is read on its own because its counts decide how far the grid must grow.
    const TCellStreamHeader h = ParseCellStreamHeader(data, pos);
    // Parse the whole stream before the grid grows for it.
    ParseCellStream(data);
    if (Navigation.AllowClipboardRowGrow || Navigation.AllowClipboardColGrow ||
        Navigation.ClipboardPasteAction == paInsert) {
      // Three columns pasted at column 2 need 5, so a grid of 4 grows to 5. At exactly 5 the call
      // changes nothing.
      if (Navigation.AllowClipboardColGrow && h.ColCount + ACol >= ColCount()) SetColCount(h.ColCount + ACol);
      if (Navigation.AllowClipboardRowGrow && h.RowCount + ARow >= RowCount()) SetRowCount(h.RowCount + ARow);
      Cols = ColCount();
      Rows = RowCount();
      if (Navigation.ClipboardPasteAction == paInsert) InsertRowsForPaste(ARow, h.RowCount);
    }
    TMemoryStream m(data);
    ReadCellStream({ACol, ARow}, m);
    const TGridRect pasted{ACol, ARow, ACol + h.ColCount - 1, ARow + h.RowCount - 1};
    // FCopyOrigin means something only for cells that came from this grid, so a stream with
    // another ID reports (-1, -1) instead.
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(this) >> 4);
    CellsPasted(h.ID == id ? FCopyOrigin : TGridCoord{-1, -1}, pasted, FCopied);
    ClipboardPasteFinished();
    footer.Release();
    return h.ColCount * h.RowCount;
  }
  if (Navigation.AllowRTFClipboard && ClipboardHasFormat(RtfFormat())) {
    const std::string data = ClipboardData(RtfFormat());
    String t;
    // The pairs are low byte first, as CopyCellRTFToClipboard wrote them. An odd last byte is
    // ignored.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      const char16_t u = static_cast<char16_t>(static_cast<std::uint8_t>(data[i]) |
                                               static_cast<std::uint8_t>(data[i + 1]) << 8);
      if (u == 0) break;
      t += u;
    }
    if (ClipboardCellCanEdit(RealColIndex(ACol), ARow)) SetPastedCell(ACol, ARow, t);
    Rows = 1;
    Cols = 1;
    return 0;
  }
  if (ClipboardHasText()) return PasteTextAt(ACol, ARow, Rows, Cols, ClipboardText());
  return 0;
}

void TAdvStringGrid::InsertRowsForPaste(int ARow, int Count) {
  if (Count <= 0 || ARow < 0 || ARow >= RowCount()) return;
  const int old = RowCount();
  // The new rows come from the end and move up to ARow; the floating footer's row stays last.
  TFooterRowHold hold(*this);
  SetRowCount(old + Count);
  // The last row is moved up Count times. Moving does not change the row count, so the next spare
  // row is again at the end, and the old rows from ARow on shift down by Count.
  for (int i = 0; i < Count; ++i) MoveRow(RowCount() - 1, ARow);
  hold.Release();
}

int TAdvStringGrid::PasteTextAt(int ACol, int ARow, int& Rows, int& Cols, const String& Text) {
  if (ACol < 0 || ARow < 0) return 0;
  if (!(Options() & goEditing) && !Navigation.AllowClipboardAlways && !MouseActions.RangeSelectAndEdit) return 0;
  // Checked before the undo sequence opens and before any cell changes.
  CheckTabTextSize(Text);
  TFooterCalcHold footer(*this);
  if (UndoRedo()) UndoRedo()->StartSequence();
  Rows = 0;
  Cols = 0;
  int count = 0, r = ARow;
  TGridRect pasted{ACol, ARow, ACol, ARow};
  bool any = false;
  std::size_t pos = 0;
  const std::size_t n = Text.size();
  while (true) {
    // A row ends at CR, and an LF right after it is skipped further down. An LF on its own is part
    // of the field, which is how a cell of several lines survives.
    std::size_t e = Text.find(u'\r', pos);
    if (e == String::npos) e = n;
    const StringView line(Text.data() + pos, e - pos);
    ++Rows;
    DoPasteProgress(3, r);
    // An empty line inserts no row, so the line break that closes a block does not push the grid
    // down.
    if (!line.empty() && Navigation.ClipboardPasteAction == paInsert) InsertRowsForPaste(r, 1);
    Cols = 1;
    int c = ACol;
    // True for the empty remainder after a closing line break. It writes no cell but is still
    // counted: a block of 2 by 2 ending in a line break returns 5.
    const bool emptyEnd = line.empty() && e == n;
    std::size_t f = 0;
    while (true) {
      std::size_t t = line.find(u'\t', f);
      const bool last = t == StringView::npos;
      if (last) t = line.size();
      String field(line.substr(f, t - f));
      const bool take = !last || !emptyEnd;
      if (take) {
        // Quotes are taken off only around fields with a line feed, the ones GetRectText quotes.
        // In other fields they are the user's text.
        if (field.find(u'\n') != String::npos) {
          if (!field.empty() && field.front() == u'"') field.erase(0, 1);
          if (!field.empty() && field.back() == u'"') field.pop_back();
        }
        bool inside = r < RowCount();
        if (c >= ColCount()) {
          if (Navigation.AllowClipboardColGrow && inside) SetColCount(c + 1);
          else inside = false;
        }
        if (inside && (Navigation.AllowClipboardAlways || ClipboardCellCanEdit(RealColIndex(c), r))) {
          bool allow = true;
          const bool wide = field.size() >= 2 && field[0] == u'|' && field[1] == u'\\';
          if (wide) {
            // The handler sees the decoded text and may change it or veto it; the result is
            // encoded again because that is the form the cell stores.
            String w = DecodeWideCellText(field);
            if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, c, r, w, allow);
            field = EncodeWideCellText(w);
          } else if (OnClipboardBeforePasteCell) {
            OnClipboardBeforePasteCell(this, c, r, field, allow);
          }
          if (allow) {
            SetPastedCell(c, r, field);
            if (wide && OnClipboardAfterPasteWideCell) OnClipboardAfterPasteWideCell(this, c, r, DecodeWideCellText(field));
            else if (!wide && OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, c, r, field);
            // The rectangle starts at the first cell really written, not at the anchor, which may
            // have been refused.
            if (!any) pasted = {c, r, c, r};
            pasted.Left = std::min(pasted.Left, c);
            pasted.Top = std::min(pasted.Top, r);
            pasted.Right = std::max(pasted.Right, c);
            pasted.Bottom = std::max(pasted.Bottom, r);
            any = true;
          }
        }
      }
      // Fields are counted even when their cell was read-only, vetoed or outside the grid, so the
      // result measures the clipboard's text and not the changes made.
      ++count;
      if (last) {
        if (take) ++c;
        break;
      }
      ++c;
      ++Cols;
      f = t + 1;
    }
    if (e == n) break;
    pos = e + 1;
    if (pos < n && Text[pos] == u'\n') ++pos;
    // The row advances, and the grid may grow, only when more text follows, so a closing line
    // break adds no empty row.
    if (pos < n) {
      ++r;
      const int limit = RowCount();
      if (r == limit && Navigation.AllowClipboardRowGrow) SetRowCount(RowCount() + 1);
    }
  }
  if (UndoRedo()) UndoRedo()->EndSequence();
  CellsPasted(FCopyOrigin, pasted, FCopied);
  CellsChanged(TRect{DisplColIndex(pasted.Left), pasted.Top, DisplColIndex(pasted.Right), pasted.Bottom});
  footer.Release();
  return count;
}

void TAdvStringGrid::PasteFromClipboard() {
  // One footer recalculation for the paste and its fills, whichever way it ends.
  TFooterCalcHold footer(*this);
  DoPasteProgress(0, -1);
  // After this the target below is the base cell of a merged block rather than one of its covered
  // cells.
  ExtendSelectionToMergedCells();
  const TGridRect s = Selection();
  const TGridCoord target = (Options() & goRowSelect) ? TGridCoord{FixedCols(), s.Top} : TGridCoord{s.Left, s.Top};
  int rows = 0, cols = 0;
  const int n = PasteClipboardAt(target.X, target.Y, rows, cols);
  if (!Navigation.AllowSmartClipboard) {
    footer.Release();
    DoClipboardPasteDone(TGridRect{s.Left, s.Top, s.Left + cols, s.Top + rows});
    return;
  }
  const int k = (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
  // Text of several rows counts one extra for its closing line break: a 2 by 2 selection has k = 4
  // and such a text returns 5. It fits exactly and nothing is left to fill.
  if (n == k + 1) {
    footer.Release();
    return;
  }
  auto editable = [&](int c, int r) { return Navigation.AllowClipboardAlways || ClipboardCellCanEdit(RealColIndex(c), r); };
  // v is a copy, so what a handler makes of one cell's value does not carry over to the next.
  auto fill = [&](int c, int r, String v) {
    bool allow = true;
    if (OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, c, r, v, allow);
    if (!allow) return;
    SetPastedCell(c, r, v);
    if (OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, c, r, v);
  };
  const bool oneCol = s.Left == s.Right, oneRow = s.Top == s.Bottom;
  if (n == 1 && k > 1) {
    ClipboardPasteStarting();
    // The value is read back from the grid, so changes made by the paste handlers are repeated
    // too. For a check box it is derived from the state, because SetPastedCell did not store a
    // text there.
    String v = Cells(s.Left, s.Top);
    if (TCellGraphic* g = CellGraphicOf(GraphicObjects(RealColIndex(s.Left), s.Top)); g && g->CellType == ctCheckBox)
      v = g->CellBoolean ? CheckTrue : CheckFalse;
    for (int r = s.Top; r <= s.Bottom; ++r)
      for (int c = s.Left; c <= s.Right; ++c)
        if ((c != s.Left || r != s.Top) && editable(c, r)) {
          fill(c, r, v);
          CellsPasted(FCopyOrigin, TGridRect{c, r, c, r}, FCopied);
        }
    ClipboardPasteFinished();
  } else if (n > 1 && (oneCol || oneRow)) {
    // The first two cells set the start and the step of the series. Kinds are tried in the order
    // date or time, decimal number, whole number, and other text is repeated.
    const String t1 = Cells(s.Left, s.Top);
    const String t2 = oneCol && !oneRow ? Cells(s.Left, s.Top + 1) : Cells(s.Left + 1, s.Top);
    const char16_t dec = FormatSettings().DecimalSeparator;
    double x1 = 0, x2 = 0;
    int i1 = 0, i2 = 0;
    int step = 0;
    auto cellsInOrder = [&](const std::function<bool(int, int)>& Visit) {
      for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r)
          if (!Visit(c, r)) return;
    };
    const char16_t ds = FormatSettings().DateSeparator, ts = FormatSettings().TimeSeparator;
    // Tested ahead of decimals: a date that contains the decimal sign would otherwise enter that
    // branch, fail to convert and fill nothing.
    if (LooksLikeDate(t1) || LooksLikeDate(t2) || t1.find(ts) != String::npos || t2.find(ts) != String::npos) {
      // A date (or time) series; a value that does not exist ends it.
      const bool withDate = t1.find(ds) != String::npos;
      TDateTime d1 = 0, d2 = 0;
      const bool ok = withDate ? ParseLocaleDateTime(t1, d1) && ParseLocaleDateTime(t2, d2)
                               : ParseTimeOfDay(t1, d1) && ParseTimeOfDay(t2, d2);
      if (ok) {
        int y1, m1, dd1, y2, m2, dd2;
        DecodeDate(d1, y1, m1, dd1);
        DecodeDate(d2, y2, m2, dd2);
        const int dy = y2 - y1, dm = m2 - m1, dday = dd2 - dd1;
        // Counts which of year, month and day differ. Exactly one, and not the day, means steps of
        // whole months or years; anything else steps by the plain difference in days.
        const int parts = (dy != 0) + (dm != 0) + (dday != 0);
        const double plain = d2 - d1;
        const double time = d1 - std::floor(d1);
        // The dates the date type can show: 0001/01/01 to the end of 9999/12/31.
        const TDateTime first = EncodeDate(1, 1, 1), end = EncodeDate(9999, 12, 31) + 1;
        int k = 0;
        cellsInOrder([&](int c, int r) {
          // Computed from the start each time, so rounding errors do not add up along the series.
          TDateTime d = d1 + k * plain;
          if (withDate && parts == 1 && dday == 0) {
            // Whole years or months keep the day; a day the month lacks ends the series.
            const long long months = static_cast<long long>(y1) * 12 + (m1 - 1) + static_cast<long long>(k) * (dy * 12 + dm);
            // From 15 January 2024 and 15 March 2024 the step is 2 months; k = 3 gives 2024 * 12 +
            // 6 = 24294, which is year 2024, month 7. From 31 January and 31 March the series
            // reaches 31 July and ends, since September has no 31st.
            if (months < 0 || months / 12 > 9999 || !TryEncodeDate(static_cast<int>(months / 12), static_cast<int>(months % 12) + 1, dd1, d))
              return false;
            // The encoded date is midnight, so the first value's time of day is added back.
            d += time;
          } else if (withDate && !(d >= first && d < end)) {
            return false;
          }
          if (editable(c, r) && (c != s.Left || r != s.Top))
            fill(c, r, FormatDateTime(withDate ? FormatSettings().ShortDateFormat : TimeFormatTokens(), d));
          // Advances past cells that may not be edited as well, so later cells keep the value of
          // their position.
          ++k;
          return true;
        });
      }
    } else if (t1.find(dec) != String::npos || t2.find(dec) != String::npos) {
      if (TryStrToFloat(t1, x1) && TryStrToFloat(t2, x2)) {
        double x = x1;
        const double d = x2 - x1;
        cellsInOrder([&](int c, int r) {
          if (editable(c, r)) {
            if (c != s.Left || r != s.Top) fill(c, r, FormatFloatCell(x));
          }
          x += d;
          return true;
        });
      }
    } else if (TryStrToInt(t1, i1) && TryStrToInt(t2, i2)) {
      step = i2 - i1;
      // Wider than the int inputs, so 2147483646, 2147483647 continues with 2147483648 instead of
      // wrapping.
      long long v = i1;
      cellsInOrder([&](int c, int r) {
        if (editable(c, r) && (c != s.Left || r != s.Top)) fill(c, r, Utf8ToString(std::to_string(v)));
        v += step;
        return true;
      });
    } else if (oneCol) {
      // Each cell copies the one n - 1 rows above. A text of a and b with a closing line break has
      // n = 3, so five rows become a, b, a, b, a, the later ones reading cells this loop has just
      // filled.
      for (int r = s.Top + n - 1; r <= s.Bottom; ++r)
        if (r - (n - 1) >= s.Top && editable(s.Left, r)) fill(s.Left, r, Cells(s.Left, r - (n - 1)));
      CellsPasted(FCopyOrigin, s, FCopied);
    } else {
      for (int c = s.Left + n - 1; c <= s.Right; ++c)
        if (c - (n - 1) >= s.Left && editable(c, s.Top)) fill(c, s.Top, Cells(c - (n - 1), s.Top));
      CellsPasted(FCopyOrigin, s, FCopied);
    }
    CellsChanged(TRect{s.Left, s.Top, s.Right, s.Bottom});
    footer.Release();
    return;
  } else if (s.Bottom > s.Top && s.Right > s.Left) {
    if (rows == 1)
      for (int r = s.Top + 1; r <= s.Bottom; ++r) {
        // Separate counters keep rows and cols at the values of the first paste, which the test
        // for a single column still needs.
        int rr = 0, cc = 0;
        PasteClipboardAt(s.Left, r, rr, cc);
      }
    if (cols == 1)
      for (int c = s.Left + 1; c <= s.Right; ++c) {
        int rr = 0, cc = 0;
        PasteClipboardAt(c, s.Top, rr, cc);
      }
    // Pasting may have moved the selection, so the user's block is set again.
    SetSelection(s);
  }
  DoPasteProgress(2, -1);
  CellsChanged(TRect{s.Left, s.Top, s.Right, s.Bottom});
  footer.Release();
  DoClipboardPasteDone(s);
}

String TAdvStringGrid::FormatFloatCell(double Value) const {
  // FloatFormat is a printf-style pattern of one floating conversion.
  char buf[128];
  const std::string f = StringToUtf8(FloatFormat);
  // The pattern goes to snprintf with one double, so it must hold exactly one '%', a floating
  // conversion, and none of the letters s, n, d, x, c or p after the sign. "%.2f" passes; "%d" and
  // "%.2f%%" fall back to "%g".
  const bool ok = f.find('%') != std::string::npos && f.find('%', f.find('%') + 1) == std::string::npos &&
                  f.find_first_of("fegFEG", f.find('%')) != std::string::npos &&
                  f.find_first_of("sndxcp", f.find('%')) == std::string::npos;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int len = ok ? std::snprintf(buf, sizeof buf, f.c_str(), Value) : std::snprintf(buf, sizeof buf, "%g", Value);
#pragma GCC diagnostic pop
  // snprintf returns the length the full text would have had, or a negative number on failure. The
  // clamp limits it to the 127 characters the buffer can hold and turns a failure into an empty
  // text.
  String out = Utf8ToString(std::string_view(buf, static_cast<std::size_t>(std::clamp(len, 0, 127))));
  if (FormatSettings().DecimalSeparator != u'.') std::replace(out.begin(), out.end(), u'.', FormatSettings().DecimalSeparator);
  return out;
}
