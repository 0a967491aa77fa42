// TBaseGrid: the cell-model layer of the string grid over the platform's TStringGrid. Cells get a
// TCellProperties record on first use; Cells reads and writes go to a merged block's base cell
// and pass the display-text events; merged blocks, their rectangles and the navigation that keeps
// the current cell on a base cell are in MergedCells.cpp.
#pragma once

#include "controls/grid/cells/CellProperties.h"
#include "controls/grid/cells/GridTypes.h"
#include "controls/grid/cells/GridUndoRedo.h"
#include "platform/windows/StringGrid.h"

#include <functional>

// The platform grid with objects per cell; no members of its own.
class TObjStringGrid : public TStringGrid {};

struct TGridSpan {
  int X = 0, Y = 0;
  bool operator==(const TGridSpan&) const = default;
};

class TBaseGrid : public TObjStringGrid {
public:
  TBaseGrid();
  // Frees every cell record with its TCellGraphic graphic, also records beyond the counts.
  ~TBaseGrid() override;

  // --- cells ---
  // The merge-aware text: the base cell's stored text; rows below the normal row count pass
  // GetDisplText and, when OnGetDisplWideText is assigned, GetDisplWideText on the wide form.
  String Cells(int ACol, int ARow);
  // Writes the base cell of a cell with properties (then CellTextChanged and a repaint of the
  // merged rectangle); a cell without properties is stored directly and repainted. A write that
  // changes the stored text ends with CellWritten.
  void SetCells(int ACol, int ARow, const String& Value);
  // The user's object: nil without properties; reading never creates properties.
  TObject* Objects(int ACol, int ARow) const;
  // Creates the properties when missing; an empty cell stays empty.
  void SetObjects(int ACol, int ARow, TObject* Value);
  // The stored text and raw object slot, without redirection, events or notifications.
  const String& GridCells(int ACol, int ARow) const { return Store().Text(ACol, ARow); }
  void SetGridCells(int ACol, int ARow, const String& Value) { CellStore().SetText(ACol, ARow, Value); }
  TObject* GridObjects(int ACol, int ARow) const;
  // Writing does not free what the slot held.
  void SetGridObjects(int ACol, int ARow, TObject* Value) { CellStore().SetObject(ACol, ARow, Value); }
  // The cell's record, created (with the appearance defaults) when missing.
  TCellProperties* CellProperties(int ACol, int ARow);
  // Frees the slot's record (not its graphic) and stores Value.
  void SetCellProperties(int ACol, int ARow, TCellProperties* Value);
  // The graphic of the cell's record, nil without a record.
  TObject* GraphicObjects(int ACol, int ARow) const;
  // Creates the record when missing (an empty cell stays empty); the old graphic is not freed.
  void SetGraphicObjects(int ACol, int ARow, TObject* Value);
  // 0 <= ACol < GetAllColCount(), 0 <= ARow < RowCount() and the slot holds a record.
  bool HasCellProperties(int ACol, int ARow) const;
  static TObject* GetPropertiesGraphic(const TCellProperties* Properties);
  void FreeCellProperties(int ACol, int ARow);
  // Frees the records of the range (and their TCellGraphic graphics); nothing until a record was
  // ever made.
  void FreeCellPropertiesRange(int Col1, int Row1, int Row2, int Col2);
  // Frees a cell's record, graphic included, that a cell object slot held and that now lives
  // outside the store (a hidden row's); nullptr is ignored.
  void FreeHeldCellProperties(void* Object);
  void FreeAllCellProperties();
  // Empty the slots and texts; the records are the callers' to free first.
  void ClearColumn(int ACol);
  void ClearRow(int ARow);
  void ClearCell(int ACol, int ARow);

  // --- merged cells (MergedCells.cpp) ---
  virtual void MergeCells(int ACol, int ARow, int NumCols, int NumRows);
  virtual void SplitCells(int ACol, int ARow);
  TGridCoord GetBaseCell(int ACol, int ARow) const;
  // True and the cell itself when it has no record or is a base cell; else False and its base.
  bool CheckBaseCell(int ACol, int ARow, int& BaseCol, int& BaseRow) const;
  bool IsBaseCell(int ACol, int ARow) const;
  bool IsMergedCell(int ACol, int ARow) const;
  bool IsCoveredCell(int ACol, int ARow) const;
  bool IsMergedHorizontally(int ACol, int ARow) const;
  bool IsMergedVertically(int ACol, int ARow) const;
  // The base cell's spans, (0, 0) for a cell that is not merged.
  TGridSpan GetCellSpan(int ACol, int ARow) const;
  bool RowsInSameMergedBlock(int Row1, int Row2) const;
  // Client rectangle of any cell, also one scrolled out of view.
  TRect CalcCellRect(int ACol, int ARow) const;
  // The rectangle of the cell's merged block (ACol a display column).
  TRect CellRectEx(int ACol, int ARow) const;
  TGridSpan CellSizeEx(int ACol, int ARow) const;
  void InvalidateMergedCell(int ACol, int ARow);
  void MoveToBaseCell();
  int MergeCount() const { return FMergeCount; }

  // --- painting (painting/CellPainting.cpp) ---
  // Paints one cell (ACol a display column): background, hover and active row, the rounded
  // selection, the grid lines inside the cell, then DrawCellContent when WithContent. A covered
  // cell of a merged block paints its block once per paint pass.
  void PaintCell(TCanvas& Canvas, int ACol, int ARow, TRect Rect, TGridDrawState State, bool WithContent);
  void PaintCellWithContent(TCanvas& Canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    PaintCell(Canvas, ACol, ARow, Rect, State, true);
  }
  void PaintCellFrame(TCanvas& Canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    PaintCell(Canvas, ACol, ARow, Rect, State, false);
  }
  int FixedColsWidth() const;
  int FixedRowsHeight() const;

  // --- settings ---
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TColor GridFixedLineColor() const { return FGridFixedLineColor; }
  void SetGridFixedLineColor(TColor Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }
  bool ActiveRowShow() const { return FActiveRowShow; }
  void SetActiveRowShow(bool Value);
  TColor ActiveRowColor() const { return FActiveRowColor; }
  void SetActiveRowColor(TColor Value);
  TColor ActiveRowColorTo = clNone;
  TColor ActiveRowMirrorColor = clNone;
  TColor ActiveRowMirrorColorTo = clNone;
  int SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(int Value);
  int HoverRowIndex = -1;
  bool HoverRow = false;
  THoverRowCells HoverRowCells = hcNormal | hcSelected;
  TColor HoverRowColor = clInfoBk;
  TColor HoverRowColorTo = clNone;
  bool ShowSel = true;
  // Set while the floating footer shows the last row: that row paints empty.
  bool HideLastRow = false;
  // Rows below this index pass the display-text events (the row-count setter keeps it).
  int NormalRowCount() const { return FNormalRowCount; }
  void SetNormalRowCount(int Value) { FNormalRowCount = Value; }
  int PaintId() const { return FPaintId; }

  // The undo store that records the users' cell changes (nullptr: none). Assigning links the
  // store to this grid; a store destroyed while linked leaves nullptr here.
  TAdvGridUndoRedo* UndoRedo() const { return FUndoRedo; }
  void SetUndoRedo(TAdvGridUndoRedo* Value);

  std::function<void(TBaseGrid* Sender, int ACol, int ARow, String& Value)> OnGetDisplText;
  std::function<void(TBaseGrid* Sender, int ACol, int ARow, String& Value)> OnGetDisplWideText;

  // --- overridable operations, in the order of the grid's slots ---
  virtual bool IsFixedCell(int ACol, int ARow);
  virtual int GetNodeIndent(int ARow);
  virtual bool HasNodes();
  virtual void DrawCellContent(TCanvas& Canvas, int ACol, int ARow, const TRect& Rect,
                               TGridDrawState State);
  virtual void LastRowChanged();
  virtual void GetDisplText(int ACol, int ARow, String& Value);
  virtual void GetDisplWideText(int ACol, int ARow, String& Value);
  virtual void GetDefaultCellAppearance(int ACol, int ARow, TFont& Font, TBrush& Brush,
                                        TColor& ColorTo, TColor& MirrorColor,
                                        TColor& MirrorColorTo, TAlignment& HAlign,
                                        TVAlignment& VAlign, bool& WordWrap,
                                        TCellGradientDirection& GradientDirection);
  virtual void CellTextChanged(int ACol, int ARow);
  // Resolves the cell's look: the font and brush, the gradient colours and direction, the
  // alignments and word wrap, and the draw state. ColIsDisplay: ACol is a display column;
  // AllowSelection: selection colours may apply; Printing: the printer's fonts and colour event.
  // The base leaves what it is given.
  virtual void GetCellAppearance(int ACol, int ARow, TFont& Font, TBrush& Brush, TColor& ColorTo,
                                 TColor& MirrorColor, TColor& MirrorColorTo, TAlignment& HAlign,
                                 TVAlignment& VAlign, bool& WordWrap,
                                 TCellGradientDirection& GradientDirection, bool ColIsDisplay,
                                 bool AllowSelection, bool Printing, TGridDrawState& State);
  virtual bool HasCellBorders();
  virtual bool IsStyled();
  virtual int RealColIndex(int ACol) const;
  virtual int DisplColIndex(int ACol) const;
  virtual int GetAllColCount() const;

protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) override;
  bool SelectCell(int ACol, int ARow) override;
  void TopLeftChanged() override;
  void Paint() override;
  // The per-cell draw hook: PaintCellWithContent on the grid's canvas.
  void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
  // False while no cell has had a record of properties: every cell has none.
  bool AnyCellProperties() const { return FHasCellProperties; }
  // After a write through Cells changed the stored text of (ACol, ARow) (the base cell of a
  // merged block), while WatchesCellWrites; nothing in the base. Writes are compared with the
  // stored text only while they are watched.
  virtual void CellWritten(int, int) {}
  virtual bool WatchesCellWrites() const { return false; }

private:
  friend class TCellProperties;
  TCellProperties* RecordAt(int ACol, int ARow) const;
  TCellProperties* NewRecord(int ACol, int ARow, bool SetCalcType);
  void ReleaseRecord(TCellProperties* Record, bool WithGraphic);

  bool FDefaultDrawing = false;
  int FGridLineWidth = 1;
  TColor FGridLineColor = 0xC0C0C0;
  TColor FGridFixedLineColor = 0x808080;
  int FPaintId = 1;
  int FNormalRowCount = 0;
  bool FWordWrap = true;
  bool FActiveRowShow = false;
  TColor FActiveRowColor = clInfoBk;
  int FSelectionStyle = 0;
  bool FHasCellProperties = false;
  int FMergeCount = 0;
  bool FDestroying = false;
  // Set while a cell's text is written and put back: no change is reported.
  bool FQuietWrites = false;
  TAdvGridUndoRedo* FUndoRedo = nullptr;
};
