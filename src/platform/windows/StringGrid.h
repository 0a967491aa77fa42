// TStringGrid: the class library's string grid. Cells (a text and an object each) live in a sparse
// store that keeps them when the counts shrink; the grid adds fixed rows and columns, column
// widths and row heights, the current cell with its selection and anchor, scrolling with scroll
// bars, the option switches, painting through a per-cell hook and an in-place editor.
// Display rectangles follow the desktop rules: Right and Bottom are exclusive, and each cell is
// followed by GridLineWidth pixels of grid line.
#pragma once

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Object.h"
#include "platform/windows/Controls.h"
#include "platform/windows/ScrollStyle.h"
#include "platform/windows/Edit.h"
#include "platform/windows/GridCellStore.h"
#include "platform/windows/GridCoords.h"
#include "platform/windows/ScrollBar.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0, goFixedHorzLine = 1u << 1, goVertLine = 1u << 2,
  goHorzLine = 1u << 3, goRangeSelect = 1u << 4, goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6, goColSizing = 1u << 7, goRowMoving = 1u << 8, goColMoving = 1u << 9,
  goEditing = 1u << 10, goTabs = 1u << 11, goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13, goThumbTracking = 1u << 14
};
using TGridOptions = unsigned;
inline constexpr TGridOptions kDefaultGridOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

enum TGridDrawStateBit : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;


// What the left button is doing on the grid between its press and release.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };


// "Fixed row count must be less than row count", "Fixed column count must be less than column
// count": raised by SetFixedRows and SetFixedCols.
QB_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

class TStringGrid;

// A row or a column of the grid seen as a string list (Rows, Cols). Reads and writes go to the
// grid's cells; Count is the grid's column (row) count.
class TGridStrings {
public:
  TGridStrings(TStringGrid& Grid, bool IsRow, int Index) : FGrid(Grid), FIsRow(IsRow), FIndex(Index) {}
  int Count() const;
  String operator[](int Index) const;
  void SetString(int Index, const String& Value);
  TObject* Objects(int Index) const;
  void SetObject(int Index, TObject* Value);
  // Writes the list's strings from index 0 and empties the rest of the row (column).
  void Assign(const std::vector<String>& Values);
  void Clear();
  // The strings each followed by CR LF.
  String Text() const;

private:
  TStringGrid& FGrid;
  bool FIsRow;
  int FIndex;
};

class TStringGrid : public TCustomControl {
public:
  TStringGrid();
  ~TStringGrid() override;

  // counts; ColCount and RowCount are at least 1; the fixed counts stay below them
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);

  // sizes in pixels; a column or row never given a size has the default
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Col) const;
  void SetColWidths(int Col, int Value);
  int RowHeights(int Row) const;
  void SetRowHeights(int Row, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  int GridWidth() const;
  int GridHeight() const;

  // cells
  const String& Cells(int Col, int Row) const { return FStore.Text(Col, Row); }
  void SetCells(int Col, int Row, const String& Value);
  TObject* Objects(int Col, int Row) const { return static_cast<TObject*>(FStore.Object(Col, Row)); }
  void SetObjects(int Col, int Row, TObject* Value);
  TGridStrings Rows(int Row) { return TGridStrings(*this, true, Row); }
  TGridStrings Cols(int Col) { return TGridStrings(*this, false, Col); }
  const TGridCellStore& Store() const { return FStore; }

  // current cell, selection and anchor (display indexes)
  int Col() const { return FCurrent.X; }
  void SetCol(int Value);
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value);
  TGridCoord Anchor() const { return FAnchor; }
  // The selected range, normalised; with goRowSelect it spans the non-fixed columns.
  TGridRect Selection() const;
  // Anchor at the top-left corner, current cell at the bottom-right one.
  void SetSelection(const TGridRect& Value);

  // scrolling
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value);
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value);
  // Scrollable rows (columns) that are fully visible from TopRow (LeftCol).
  int VisibleRowCount() const;
  int VisibleColCount() const;
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TScrollBar& HorzScrollBar() { return FHorzBar; }
  TScrollBar& VertScrollBar() { return FVertBar; }
  // The client area less the visible scroll bars.
  TRect ClientRect() const override;

  // geometry: the cell's rectangle in client pixels, empty when the cell is out of view
  TRect CellRect(int ACol, int ARow) const;
  // The cell under a client point; -1 for each index outside the cells.
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  TGridCoord MouseCoord(int X, int Y) const;

  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);

  // editing
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  // The in-place editor, nullptr before the first edit.
  TCustomEdit* InplaceEditor() const { return FEditor.get(); }
  virtual void ShowEditor();
  virtual void HideEditor();
  // Opens the editor and types Ch into it.
  virtual void ShowEditorChar(char16_t Ch);

  // repainting
  void InvalidateCell(int ACol, int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCol(int ACol);
  void InvalidateGrid() { Invalidate(); }

  // rows and columns
  void DeleteRow(int ARow);
  void DeleteColumn(int ACol);
  // Moves a row (column) with its cells and size; fires RowMoved (ColumnMoved).
  void MoveRow(int FromIndex, int ToIndex);
  // Rows From and below, cells and heights, move by Delta rows without changing RowCount:
  // Delta > 0 leaves From .. From + Delta - 1 empty at the default height; Delta < 0 drops rows
  // From + Delta .. From - 1 first. No RowMoved; the caller adjusts the count.
  void ShiftRows(int From, int Delta);
  void MoveColumn(int FromIndex, int ToIndex);

  // events
  std::function<void(TStringGrid*, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>
      OnDrawCell;
  std::function<void(TStringGrid*, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  std::function<void(TStringGrid*)> OnTopLeftChanged;
  std::function<void(TStringGrid*, int FromIndex, int ToIndex)> OnColumnMoved, OnRowMoved;
  std::function<void(TStringGrid*, int ACol, int ARow, String& Value)> OnGetEditText,
      OnGetEditMask;
  std::function<void(TStringGrid*, int ACol, int ARow, const String& Value)> OnSetEditText;

protected:
  // The per-cell draw hook: default drawing (when on) fills and writes the cell text, then
  // OnDrawCell fires. Canvas() paints into the control's image at the time.
  virtual void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
  // Whether the cell may become current; fires OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void TopLeftChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  // The cells of column FromIndex moving to ToIndex (those between shift by one place), and the
  // cells of column ACol dropped, for MoveColumn and DeleteColumn: a grid that keeps cells of its
  // own beside the store, or maps its columns onto the store's, moves them there too.
  virtual void MoveColumnCells(int FromIndex, int ToIndex);
  virtual void DropColumnCells(int ACol);
  virtual bool CanEditShow();
  virtual String GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const String& Value);
  virtual String GetEditMask(int ACol, int ARow);
  // The in-place editor, made at the first edit.
  virtual std::unique_ptr<TCustomEdit> CreateEditor();
  // Places the shown editor over the current cell's rectangle (CellRect) in the grid's font.
  virtual void PlaceEditor(TCustomEdit& Editor, const TRect& CellRect);
  // The cell store for descendants that keep records in the object slots.
  TGridCellStore& CellStore() { return FStore; }
  // Moves the current cell (and the anchor unless extending a range selection), scrolls it into
  // view; nothing when SelectCell refuses.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // Brings the cell into the scrollable view.
  void ScrollToCell(int ACol, int ARow);
  // The mouse state of the left button; a descendant may end or start one (gsNormal ends it).
  TGridState GridState() const { return FGridState; }
  void SetGridState(TGridState Value) { FGridState = Value; }
  // The column (row) being sized or moved, -1 when none.
  int SizingIndex() const { return FGridState == gsNormal || FGridState == gsSelecting ? -1 : FSizingIndex; }
  // Whether a press at (X, Y) would size a column or row: State gsColSizing or gsRowSizing with
  // its Index, else gsNormal. Descendants may refuse the sizing by answering gsNormal.
  virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index);
  // Whether the scroll bars' thumbs show the visible part of the rows (columns): each bar then
  // gets a page of the visible count, its range one page longer, as a window scroll bar's.
  virtual bool ProportionalThumbs() const { return false; }
  // Thickness of the scroll bars in pixels (the width of the vertical bar, the height of the
  // horizontal one); a descendant that changes its answer calls RefreshScrollBars.
  virtual int ScrollBarThickness() const { return 17; }
  // Called after a column's width (or the default width) changed.
  virtual void ColWidthsChanged() {}
  // Lays the scroll bars out again after a descendant's setting changed them.
  void RefreshScrollBars() { UpdateScrollBars(); }

  void Paint() override;
  void Resize() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  // With goTabs the Tab moves the current cell.
  bool WantTabs() override { return FOptions & goTabs; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) override;

private:
  friend class TGridInplaceEdit;
  // Ends editing without storing the editor's text (Escape).
  void CancelEditor();
  // One axis of the layout: positions of the scrollable cells from the first one shown.
  struct TAxis {
    int fixedCount, count, first, clientExtent, lineWidth;
  };
  TAxis Axis(bool Horizontal) const;
  int Extent(bool Horizontal, int Index) const;
  int FixedExtent(bool Horizontal) const;
  int VisibleCount(bool Horizontal) const;
  int MaxTopLeft(bool Horizontal) const;
  // Client position of the cell's start, or INT_MIN when it is not in view.
  int CellStart(bool Horizontal, int Index) const;
  int CellAt(bool Horizontal, int Pos) const;
  // The last row (column) that shows at least in part; kept until the layout changes.
  int LastVisible(bool Horizontal) const;
  // Whether the cell can show at all: a quick test before measuring it.
  bool MayBeVisible(int ACol, int ARow) const;
  void SetTopLeft(int Left, int Top);
  void UpdateScrollBars();
  void ClampCurrent();
  void MoveCurrentBy(int dCol, int dRow, TShiftState Shift);
  void UpdateEditor();
  void PaintCells(const TRect& Clip);

  TGridCellStore FStore;
  mutable int FLastVisible[2] = {-1, -1};  // columns, rows; -1: to be measured
  int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24, FGridLineWidth = 1;
  // Sizes other than the default, by index: a size set far out costs one entry.
  std::map<int, int> FColWidths, FRowHeights;
  TColor FFixedColor = clBtnFace;
  TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
  TGridOptions FOptions = kDefaultGridOptions;
  TScrollStyle FScrollBars = ssBoth;
  bool FDefaultDrawing = true;
  bool FEditorMode = false;
  std::unique_ptr<TCustomEdit> FEditor;
  TScrollBar FHorzBar, FVertBar;
  // mouse state: selecting with the button down, sizing or moving a column / row
  TGridState FGridState = gsNormal;
  int FSizingIndex = -1, FSizingStart = 0, FSizingOrigin = 0;
  TCursor FCursorBeforeSizing = crDefault;
  bool FSizingCursorShown = false;
};
