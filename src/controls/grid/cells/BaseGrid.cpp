// TBaseGrid: cell records, merge-aware Cells and Objects, the display-text events, settings and
// the base behaviour of the overridable operations.
#include "controls/grid/cells/BaseGrid.h"

#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/editing/FlagScope.h"

#include "controls/foundation/AdvUtil.h"

#include <algorithm>
#include <vector>

// Keeps a TCellProperties record as the store object of each cell that needs more than text, and
// builds merging, graphics and attached objects on it. Text reads and writes go through the record
// to the merge's base cell; reads then pass the display events, and writes notify the overridable
// hooks. Records are made on demand with the look from GetDefaultCellAppearance and freed through
// ReleaseRecord. The inherited drawing and line width stay off, while this class keeps the
// requested settings in its own fields.
TBaseGrid::TBaseGrid() {
  TStringGrid::SetDefaultDrawing(false);
  TStringGrid::SetGridLineWidth(0);
}

TBaseGrid::~TBaseGrid() {
  // Set first, so that SetGraphicObjects does nothing during the teardown.
  FDestroying = true;
  SetUndoRedo(nullptr);
  // Records kept beyond the counts (the store keeps shrunk-away cells) are freed as well.
  std::vector<TCellProperties*> records;
  CellStore().ForEachObject([&](int, int, void* object) {
    if (auto* r = dynamic_cast<TCellProperties*>(static_cast<TObject*>(object))) records.push_back(r);
  });
  // The store is emptied before the records are deleted, so a lookup made during deletion finds no
  // dangling pointer.
  CellStore().Clear();
  for (TCellProperties* r : records) ReleaseRecord(r, true);
}

// --- records ---

TCellProperties* TBaseGrid::RecordAt(int ACol, int ARow) const {
  // The cast is unchecked: whatever lies in the store as a cell's object must be a
  // TCellProperties. Callers' own objects belong in the record's CellObject, through SetObjects.
  return static_cast<TCellProperties*>(static_cast<TObject*>(Store().Object(ACol, ARow)));
}

TObject* TBaseGrid::GridObjects(int ACol, int ARow) const {
  return static_cast<TObject*>(Store().Object(ACol, ARow));
}

// Cells and SetCells rely on this test before they dereference RecordAt. Columns are checked
// against GetAllColCount, which a derived grid can override, not against ColCount.
bool TBaseGrid::HasCellProperties(int ACol, int ARow) const {
  return ACol >= 0 && ACol < GetAllColCount() && ARow >= 0 && ARow < RowCount() &&
         Store().Object(ACol, ARow) != nullptr;
}

TObject* TBaseGrid::GetPropertiesGraphic(const TCellProperties* Properties) {
  return Properties ? Properties->GraphicObject : nullptr;
}

TCellProperties* TBaseGrid::NewRecord(int ACol, int ARow, bool SetCalcType) {
  auto* p = new TCellProperties(this, ACol, ARow);
  // The record is stored before the default look is requested, so an override that asks for this
  // cell's record finds this one instead of creating another.
  CellStore().SetObject(ACol, ARow, p);
  TFont font;
  TBrush brush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment align = taLeftJustify;
  TVAlignment valign = vtaTop;
  bool wrap = FWordWrap;
  TCellGradientDirection direction = GradientVertical;
  GetDefaultCellAppearance(ACol, ARow, font, brush, colorTo, mirror, mirrorTo, align, valign, wrap,
                           direction);
  if (SetCalcType) p->CalcType = acNONE;
  p->Alignment = align;
  p->FVAlignment = valign;
  p->FWordWrap = wrap;
  p->FontName = font.Name();
  p->FontSize = font.Size();
  p->FontStyle = font.Style();
  p->FontColor = font.Color();
  p->FBrushColor = brush.Color();
  p->FBrushColorTo = colorTo;
  p->GradientDirection = direction;
  return p;
}

// Asking creates: the result is not null, and a plain cell gains a record. Use HasCellProperties
// to test without that effect.
TCellProperties* TBaseGrid::CellProperties(int ACol, int ARow) {
  if (TCellProperties* p = RecordAt(ACol, ARow)) return p;
  return NewRecord(ACol, ARow, true);
}

// The old record is deleted first, so Value must not be the record the cell already holds. The old
// record's graphic is not freed.
void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* Value) {
  if (TCellProperties* old = RecordAt(ACol, ARow)) ReleaseRecord(old, false);
  CellStore().SetObject(ACol, ARow, Value);
}

// The graphic is deleted only on request, when its class name is exactly TCellGraphic and it says
// it is freed with its cell. The store is not touched, so the caller must clear or replace the
// cell's pointer.
void TBaseGrid::ReleaseRecord(TCellProperties* Record, bool WithGraphic) {
  TObject* graphic = Record->GraphicObject;
  if (WithGraphic && graphic && graphic->ClassName() == u"TCellGraphic") {
    const auto* g = dynamic_cast<const TCellGraphic*>(graphic);
    if (!g || g->FreedWithCell()) delete graphic;
  }
  delete Record;
}

void TBaseGrid::FreeCellProperties(int ACol, int ARow) {
  if (TCellProperties* p = RecordAt(ACol, ARow)) ReleaseRecord(p, false);
  CellStore().SetObject(ACol, ARow, nullptr);
}

// Mind the parameter order: both rows stand between the two columns, unlike the order
// ForEachCellIn takes. Graphics are released too, which FreeCellProperties does not do.
void TBaseGrid::FreeCellPropertiesRange(int Col1, int Row1, int Row2, int Col2) {
  if (!FHasCellProperties) return;
  // Only the stored cells are visited, so the cost follows them, not the range's area.
  std::vector<TGridCoord> held;
  // The coordinates are collected first, so the store is not changed while it is being walked.
  Store().ForEachCellIn(std::max(Col1, 0), Row1, Col2, Row2, [&](int c, int r) {
    if (Store().Object(c, r)) held.push_back({c, r});
  });
  for (const TGridCoord& at : held)
    if (TCellProperties* p = RecordAt(at.X, at.Y)) {
      ReleaseRecord(p, true);
      CellStore().SetObject(at.X, at.Y, nullptr);
    }
}

// For a record that is no longer in the store; null is accepted.
void TBaseGrid::FreeHeldCellProperties(void* Object) {
  if (Object) ReleaseRecord(static_cast<TCellProperties*>(static_cast<TObject*>(Object)), true);
}

// Reaches only cells within the current counts; records beyond them wait for the destructor.
void TBaseGrid::FreeAllCellProperties() { FreeCellPropertiesRange(0, 0, RowCount() - 1, ColCount() - 1); }

TObject* TBaseGrid::GraphicObjects(int ACol, int ARow) const {
  TCellProperties* p = RecordAt(ACol, ARow);
  return p ? p->GraphicObject : nullptr;
}

// --- cells ---

String TBaseGrid::Cells(int ACol, int ARow) {
  if (HasCellProperties(ACol, ARow)) {
    // A covered cell shows its base cell's text, and the display events below receive the base
    // coordinates as well.
    TGridCoord b = RecordAt(ACol, ARow)->GetBaseCell(ACol, ARow);
    ACol = b.X;
    ARow = b.Y;
  }
  String value = Store().Text(ACol, ARow);
  // Rows from FNormalRowCount on return their stored text without passing the display events.
  if (ARow < FNormalRowCount) {
    GetDisplText(ACol, ARow, value);
    if (OnGetDisplWideText) {
      String wide = DecodeWideCellText(value);
      GetDisplWideText(ACol, ARow, wide);
      value = EncodeWideCellText(wide);
    }
  }
  return value;
}

void TBaseGrid::SetCells(int ACol, int ARow, const String& Value) {
  TGridCoord at{ACol, ARow};
  if (HasCellProperties(ACol, ARow)) at = RecordAt(ACol, ARow)->GetBaseCell(ACol, ARow);
  // Compared before the write, while the old text is still there. The comparison is skipped for
  // quiet writes and when nothing watches.
  const bool changed = !FQuietWrites && WatchesCellWrites() && Store().Text(at.X, at.Y) != Value;
  TStringGrid::SetCells(at.X, at.Y, Value);
  // Only a cell with a record reports CellTextChanged and repaints its merged area here.
  if (HasCellProperties(ACol, ARow)) {
    CellTextChanged(at.X, at.Y);
    if (HasParent()) InvalidateMergedCell(ACol, ARow);
  }
  if (HideLastRow && RowCount() == ARow + 1) LastRowChanged();
  // Reported last, when the new text is stored and the other notifications have run.
  if (changed) CellWritten(at.X, at.Y);
}

TObject* TBaseGrid::Objects(int ACol, int ARow) const {
  TCellProperties* p = RecordAt(ACol, ARow);
  return p ? p->CellObject : nullptr;
}

void TBaseGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  // Written through Cells around the record's creation, as a text write: the cell repaints and
  // CellTextChanged runs; an empty cell ends empty, its text never changed.
  bool blank = Cells(ACol, ARow).empty();
  TFlagScope quiet(FQuietWrites, true);
  if (blank) SetCells(ACol, ARow, u" ");
  CellProperties(ACol, ARow)->CellObject = Value;
  // The record exists by now, so this write gets the CellTextChanged call and the repaint that
  // SetCells reserves for cells with a record.
  if (blank) SetCells(ACol, ARow, String());
}

void TBaseGrid::SetGraphicObjects(int ACol, int ARow, TObject* Value) {
  if (FDestroying) return;
  bool blank = Cells(ACol, ARow).empty();
  TFlagScope quiet(FQuietWrites, true);
  if (blank) SetCells(ACol, ARow, u" ");
  TCellProperties* p = RecordAt(ACol, ARow);
  // Passing false leaves CalcType as the record's constructor set it, where CellProperties would
  // make it acNONE.
  if (!p) p = NewRecord(ACol, ARow, false);
  // The previous graphic is only replaced, not freed.
  p->GraphicObject = Value;
  if (blank) SetCells(ACol, ARow, String());
}

void TBaseGrid::ClearColumn(int ACol) {
  for (int r = 0; r < RowCount(); ++r) {
    // With the record out of the store, SetCells finds no merge to follow, so the empty text lands
    // in this very cell and not in a base cell elsewhere.
    CellStore().SetObject(ACol, r, nullptr);
    SetCells(ACol, r, String());
  }
}

void TBaseGrid::ClearRow(int ARow) {
  for (int c = 0; c < ColCount(); ++c) {
    // Detached before the write for the same reason as in ClearColumn.
    CellStore().SetObject(c, ARow, nullptr);
    SetCells(c, ARow, String());
  }
}

void TBaseGrid::ClearCell(int ACol, int ARow) {
  // The order is the reverse of ClearRow: the record is still there, so for a merged cell the base
  // cell's text is emptied and CellTextChanged runs.
  SetCells(ACol, ARow, String());
  CellStore().SetObject(ACol, ARow, nullptr);
}

// --- settings ---

void TBaseGrid::SetGridLineWidth(int Value) {
  FGridLineWidth = Value;
  // The inherited width stays 0 whatever Value is; the requested width lives in FGridLineWidth.
  TStringGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value) {
  FGridLineColor = Value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value) {
  FGridFixedLineColor = Value;
  Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool Value) {
  FDefaultDrawing = Value;
  TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetUndoRedo(TAdvGridUndoRedo* Value) {
  // Setting the same object again must not unlink and relink it. Null is allowed and just ends the
  // link, as the destructor does.
  if (FUndoRedo == Value) return;
  if (FUndoRedo) FUndoRedo->Unlink(this);
  FUndoRedo = Value;
  if (FUndoRedo) FUndoRedo->Link(this);
}

void TBaseGrid::SetActiveRowShow(bool Value) {
  if (FActiveRowShow == Value) return;
  FActiveRowShow = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor Value) {
  if (FActiveRowColor == Value) return;
  FActiveRowColor = Value;
  Invalidate();
}

void TBaseGrid::SetSelectionStyle(int Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  Invalidate();
}

// --- overridable operations ---

bool TBaseGrid::IsFixedCell(int, int) { return false; }
int TBaseGrid::GetNodeIndent(int) { return 0; }
bool TBaseGrid::HasNodes() { return false; }

void TBaseGrid::DrawCellContent(TCanvas& Canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState) {
  String text = Cells(ACol, ARow);
  TSize size = Canvas.TextExtent(text);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // Centres the text: in a cell 100 wide, a text 40 wide starts 30 from the left edge. A text
  // wider than the cell gets a negative offset and starts left of it.
  Canvas.TextRect(Rect, Rect.Left + (Rect.Width() - size.cx) / 2, Rect.Top + (Rect.Height() - size.cy) / 2, text);
  // The brush ends solid whatever style it had before the call.
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TBaseGrid::LastRowChanged() {}

// Cells calls this with the stored text, and the handler changes Value in place. An override that
// calls it first, as TAdvStringGrid does, works on the handler's result.
void TBaseGrid::GetDisplText(int ACol, int ARow, String& Value) {
  if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDisplWideText(int ACol, int ARow, String& Value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDefaultCellAppearance(int, int, TFont& Font, TBrush& Brush, TColor& ColorTo,
                                         TColor& MirrorColor, TColor& MirrorColorTo,
                                         TAlignment& HAlign, TVAlignment& VAlign, bool& WordWrap,
                                         TCellGradientDirection& GradientDirection) {
  // The parameter hides the grid's Font method, hence the explicit this.
  Font.Assign(this->Font());
  Brush.SetColor(Color());
  ColorTo = MirrorColor = MirrorColorTo = clNone;
  HAlign = taLeftJustify;
  VAlign = vtaTop;
  WordWrap = FWordWrap;
  GradientDirection = GradientVertical;
}

void TBaseGrid::CellTextChanged(int, int) {}
void TBaseGrid::GetCellAppearance(int, int, TFont&, TBrush&, TColor&, TColor&, TColor&, TAlignment&,
                                  TVAlignment&, bool&, TCellGradientDirection&, bool, bool, bool,
                                  TGridDrawState&) {}
bool TBaseGrid::HasCellBorders() { return false; }
bool TBaseGrid::IsStyled() { return false; }
// The base grid hides no columns, so real and displayed indexes are equal; an override of one
// mapping has to agree with the others.
int TBaseGrid::RealColIndex(int ACol) const { return ACol; }
int TBaseGrid::DisplColIndex(int ACol) const { return ACol; }
int TBaseGrid::GetAllColCount() const { return ColCount(); }

void TBaseGrid::Paint() {
  TStringGrid::Paint();
  // Advanced after the inherited paint, so the cells drawn in that pass see one number.
  ++FPaintId;
}
