// TAdvStringGrid: the string grid over TBaseGrid. The constructor's defaults and the update count
// are in AdvStringGrid.cpp; the counts, fixed cells, the current cell's move permission and the
// per-row and per-column state lists in GridCounts.cpp; the rest of the life cycle in
// GridLifecycle.cpp, the cell property accessors in GridQueries.cpp; a cell's look, the paint
// pipeline and the cell text in painting/.
#pragma once

#include "controls/foundation/GridProgressAppearance.h"
#include "controls/grid/cells/BaseGrid.h"
#include "controls/grid/editors/CellChecker.h"
#include "controls/grid/filter/Filter.h"
#include "controls/grid/focus/FocusFrame.h"
#include "controls/grid/settings/GridPersistents.h"
#include "controls/grid/settings/GridSettings.h"
#include "controls/grid/settings/SortSettings.h"
#include "controls/grid/sorting/SortKeys.h"
#include "controls/grid/support/ArrowWindow.h"
#include "controls/grid/support/ControlList.h"
#include "controls/grid/support/IntList.h"
#include "controls/grid/support/RowFlags.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Timers.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

QB_DECLARE_EXCEPTION(EAdvGridError, Exception)

enum TGridLook {
  glStandard, glSoft, glClassic, glZarnic, glXP, glListView, glVista, glWin7, glOffice2007,
  glCustom
};
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
enum TScrollType { ssNormal, ssFlat, ssEncarta, ssMetro };
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };
enum THoverFixedCells { hfNone, hfAll, hfFixedRows, hfFixedColumns };
enum THintShowLargeTextPos { hpCell, hpCursor };
enum TFilterDropDownColumns { fdNormal, fdAll };
// The balloon icons of an invalid entry.
enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };

// Number of entries of the column visibility table.
inline constexpr int kMaxGridColumns = 513;

class TAdvStringGrid : public TBaseGrid {
public:
  TAdvStringGrid();
  ~TAdvStringGrid() override;
  TAdvStringGrid(const TAdvStringGrid&) = delete;
  TAdvStringGrid& operator=(const TAdvStringGrid&) = delete;

  // --- update count: every call counts; the closing repaint only while the grid is visible ---
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // With IntegralHeight (and no update running) the height shrinks to whole default rows plus the
  // horizontal scroll bar when columns are out of view; the grid draws no border of its own.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // --- counts and fixed cells (GridCounts.cpp) ---
  void SetRowCount(int Value);
  void SetColCount(int Value);
  // 1 when the platform value is 0 and FixedRowAlways (FixedColAlways) is set.
  int FixedRows() const;
  int FixedCols() const;
  // Capped at RowCount - 1 (ColCount - 1) with FixedRowAlways (FixedColAlways); the value asked
  // for is remembered and restored once the grid has room.
  void SetFixedRows(int Value);
  void SetFixedCols(int Value);
  int FixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(int Value);
  int FixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(int Value);
  void SetDefaultRowHeight(int Value);
  int FixedFooters() const { return FFixedFooters; }
  void SetFixedFooters(int Value);
  int FixedRightCols() const { return FFixedRightCols; }
  void SetFixedRightCols(int Value);
  bool ShowSelection() const { return FShowSelection; }
  void SetShowSelection(bool Value);
  bool FixedRowAlways = false;
  bool FixedColAlways = false;
  int LargestRowCount() const { return FLargestRowCount; }
  int LargestColCount() const { return FLargestColCount; }

  // --- current cell ---
  int GetRow() const { return Row(); }
  int GetCol() const { return Col(); }
  // Also the synchronised grid's column when SyncGrid.SelectionColumn is set.
  void SetCol(int Value);
  void MoveToCell(int ACol, int ARow) { FocusCell(ACol, ARow, true); }
  void SelectSingleCell(int ACol, int ARow) { SetSelection(TGridRect{ACol, ARow, ACol, ARow}); }
  TCustomEdit* GetInplaceEditor() const { return InplaceEditor(); }

  // --- per-row and per-column state ---
  // Outside 0 .. RowCount - 1 without RowSelectPersistent: "Invalid row <n> accessed".
  bool RowSelect(int ARow);
  // Below 0, or beyond the rows while non-fixed rows exist: "Invalid row accessed".
  void SetRowSelect(int ARow, bool Value);
  // Outside 0 .. ColCount - 1: "Invalid column accessed".
  bool ColSelect(int ACol);
  void SetColSelect(int ACol, bool Value);
  bool RowModified(int ARow) const;
  void SetRowModified(int ARow, bool Value);
  bool RowEnabled(int ARow) const;
  // Disabling the current row moves the current row to the first enabled row from FixedRows.
  void SetRowEnabled(int ARow, bool Value);
  int GetSelectedRowCount() const;
  void ClearRowSelect();
  void ClearColSelect();
  // The selection's rows (columns) into RowSelect (ColSelect); All also clears the others. Footer
  // rows are left out.
  void SelectionToRowSelect(bool All);
  void SelectionToColSelect(bool All);
  const TIntList& SelectedRowList() const { return FSelectedRowList; }
  // The disjunct cell selection (MouseActions.DisjunctCellSelect): cells by (column, row) key.
  TCellKeyList& SelectedCells() { return FSelectedCells; }

  // --- repaints (invalidation only; nothing for an index outside the grid) ---
  void RepaintCell(int ACol, int ARow);
  void RepaintRow(int ARow);
  void RepaintCol(int ACol);
  void RepaintCellRange(const TGridRect& Range);
  void RepaintActiveHeaders(int OldCol, int OldRow, int NewRow, int NewCol);

  // --- move of the current cell ---
  // Footer rows and fixed columns at the right.
  bool IsFixedCell(int ACol, int ARow) override;
  virtual void DoCellChanging(int ACol, int ARow, bool& Allow);
  // Whether the current cell may move to (ACol, ARow).
  virtual bool CanSelectCell(int ACol, int ARow);

  // --- events ---
  std::function<void(TAdvStringGrid* Sender, int OldRow, int NewRow, bool& Allow)> OnRowChanging;
  std::function<void(TAdvStringGrid* Sender, int OldCol, int NewCol, bool& Allow)> OnColChanging;
  std::function<void(TAdvStringGrid* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow)>
      OnCellChanging;
  std::function<void(TAdvStringGrid* Sender, int OldRow, int NewRow)> OnRowUpdate;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool AState, bool& Allow)> OnRowDisjunctSelect;
  std::function<void(TAdvStringGrid* Sender, int ARow)> OnRowDisjunctSelected;

  // Cell colour: fired by the paint path before a normal cell is drawn; the handler may change the
  // brush colour and the font.
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush,
                     TFont* AFont)>
      OnGetCellColor;
  // Edit permission of a cell, asked before the in-place editor opens on it.
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, bool& CanEdit)> OnCanEditCell;
  // The in-place editor has closed after an edit.
  std::function<void(TAdvStringGrid* Sender)> OnEditingDone;

  // --- settings objects ---
  TSearchFooter SearchFooter;
  TNavigation Navigation;
  TMouseActions MouseActions;
  TSyncGrid SyncGrid;
  TBands Bands;
  TFocusHelper FocusHelper;
  TPrintSettings PrintSettings;
  THTMLSettings HTMLSettings;
  TColumnSize ColumnSize;
  TCellNode CellNode;
  TSizeWhileTyping SizeWhileTyping;
  TBackGround BackGround;
  TFilter Filter;
  TControlList ControlList;
  TFont FixedFont;
  TFont ActiveCellFont;

  // --- behaviour switches ---
  bool AutoSize = false, AutoNumAlign = false, EnhTextSize = false, EditWithTags = false,
       OemConvert = false, Lookup = false, LookupCaseSensitive = false, LookupHistory = false,
       EnhRowColMove = true, SizeWithForm = false, Multilinecells = false;

  // --- hint and highlight ---
  TColor HintColor = clInfoBk;
  TColor HighlightColor = clHighlight;
  TColor HighlightTextColor = clHighlightText;
  bool HintShowCells = false, HintShowLargeText = false, HintShowSizing = false;
  THintShowLargeTextPos HintShowLargeTextPos = hpCell;
  // Hint text limit.
  std::uint8_t HintTextLimit = 10;
  TColor BorderColor = 0xB99D7F;
  bool ScrollProportional = false;

  // --- selection ---
  TColor SelectionColor = 0xEACAB6;
  TColor SelectionColorTo = clNone;
  bool SelectionColorMixer = false;
  int SelectionColorMixerFactor = 50;
  TColor SelectionMirrorColor = clNone;
  TColor SelectionMirrorColorTo = clNone;
  TColor SelectionTextColor = 0;
  bool SelectionRectangle = false, SelectionRTFKeep = false;
  TVAlignment VAlignment = vtaTop;

  // --- links and scrolling ---
  bool URLShow = false, URLShowInText = false, URLUnderlineOnHover = false, URLFull = false;
  TColor URLColor = 0xFF0000;
  bool URLEdit = false;
  TIntelliPan IntelliPan = ipVertical;
  bool IntelliZoom = true;
  TScrollType ScrollType = ssNormal;
  TColor ScrollColor = clNone;
  int ScrollWidth = 17;
  bool ScrollSynch = false;
  TScrollHintType ScrollHints = shNone;
  bool FixedAsButtons = false, HideFocusRect = false;
  char16_t PasswordChar = u'*';
  String CheckTrue = u"Y", CheckFalse = u"N";
  String EditMask;
  bool EnableHTML = true, EnableWheel = true, Flat = false, AnchorHint = false;
  bool ExcelStyleDecimalSeparator = false, Hovering = false;
  THoverFixedCells HoverFixedCells = hfNone;
  String FloatFormat = u"%.2f";
  int MaxEditLength = 0, MaxComboLength = 0;
  TGridLook Look = glXP;

  // --- filtering and the rest ---
  bool FilterActive = false, FilterNormalCellsOnly = true, AutoFilterUpdate = true;
  bool ActiveCellShow = false;
  bool AutoThemeAdapt = false, IntegralHeight = false, EnableBlink = false;
  TColor ActiveCellColor = 0x808080;
  TColor ActiveCellColorTo = clNone;
  bool SelectionResizer = false;
  TEditorType DefaultEditor = edNormal;
  TAlignment DefaultAlignment = taLeftJustify;
  TColor DisabledFontColor = 0xC0C0C0;
  TScrollBarAlways ScrollBarAlways = saNone;
  int FilterDropDownRow = 0;
  bool FilterDropDownAuto = false, FilterDropDownMultiCol = true, FilterDropDownCheck = false;
  TFilterDropDownColumns FilterDropDownColumns = fdNormal;
  String FilterDropDownClear;
  String InvalidEntryTitle, InvalidEntryText;
  TInvalidEntryIcon InvalidEntryIcon = ieWarning;
  bool ShowDesignHelper = true, UseInternalHintClass = true, AutoHideSelection = false;
  String ValidChars;
  String ExportCharset;
  // Operating-system probes taken at construction.
  bool IsWinXP = false, IsWin7 = false, IsVista = false, IsComCtl6 = false;

  bool ColumnVisible(int ACol) const;

  // --- life cycle (GridLifecycle.cpp) ---
  // Copies settings, counts, sizes and cells from another TAdvStringGrid; other sources change
  // nothing.
  void Assign(TCustomControl* Source);
  // Copies the cells of another TAdvStringGrid; other sources change nothing.
  virtual void CopyFromGrid(TCustomControl* Source);
  // The after-load step of a grid whose settings were read.
  virtual void Loaded();
  // The hiding and disabling of the scroll bars by ScrollBarAlways; HideWhenNone hides the bars
  // of a grid whose content fits when ScrollBarAlways is saNone.
  void ApplyScrollBarAlways(bool HideWhenNone);
  void SetBorderColor(TColor Value) { BorderColor = Value; }
  void SetIntegralHeight(bool Value);
  void SetFocusHelper(const TFocusHelper& Value) { FocusHelper.Assign(Value); }
  // Saves the selection and moves it outside the grid; RestoreSelectionRect brings it back (or
  // selects the first scrollable cell when it no longer fits).
  void HideSelectionRect();
  void RestoreSelectionRect();
  bool SelectionHidden() const { return FSelectionHidden; }
  static bool BoolValue(std::uint8_t Flag) { return Flag != 0; }
  // The 500 ms timer of the grid's window (blink and hover); runs once the grid has a parent.
  TTimer& GridTimer() { return FGridTimer; }
  // The focus frame window and the drop-position arrows (directions 0 up, 1 down, 2 right,
  // 3 left), made with the grid.
  TGridFocusWindow* FocusWindow() const { return FFocusWindow.get(); }
  TArrowWindow* ArrowWindow(int Dir) const { return FArrows.at(static_cast<std::size_t>(Dir)).get(); }
  // The filter-type icons (starts with, ends with, contains, does not contain, equal, not equal,
  // clear) and the pop-up menu offering those types.
  TCustomImageList& FilterImages() { return FFilterImages; }
  TPopupMenu& FilterTypeMenu() { return FFilterTypeMenu; }
  // Lines per wheel notch, read when the window is made.
  int WheelScrollLines() const { return FWheelLines; }
  // The remembered normal cursor; setting the cursor also remembers it.
  TCursor NormalCursor() const { return FNormalCursor; }
  void SetCursor(TCursor Value);

  // --- cell appearance (painting/CellAppearance.cpp) ---
  // The one place that decides a cell's font, colours, gradient, word wrap and alignment. ACol is
  // a display column when ColIsDisplay; AllowSelection colours selected cells.
  void GetCellAppearance(int ACol, int ARow, TCellGradientDirection& GradientDirection, bool& WordWrap,
                         TVAlignment& VAlign, TAlignment& HAlign, TFont& Font, TColor& MirrorColorTo,
                         TColor& MirrorColor, TColor& ColorTo, TBrush& Brush, bool ColIsDisplay,
                         bool AllowSelection, bool Printing, TGridDrawState& State);
  // The cell model's order of the same arguments.
  void GetCellAppearance(int ACol, int ARow, TFont& Font, TBrush& Brush, TColor& ColorTo, TColor& MirrorColor,
                         TColor& MirrorColorTo, TAlignment& HAlign, TVAlignment& VAlign, bool& WordWrap,
                         TCellGradientDirection& GradientDirection, bool ColIsDisplay, bool AllowSelection,
                         bool Printing, TGridDrawState& State) override;

  // --- cell model: default look, fixed cells, borders, wide texts, the checker ---
  // (cells/AdvStringGridCells.cpp; IsFixedCell in GridCounts.cpp)
  // A new record's defaults: the cell's resolved look, without an own background colour for a
  // fixed cell, banded rows, a gradient background or a selected cell.
  void GetDefaultCellAppearance(int ACol, int ARow, TFont& Font, TBrush& Brush, TColor& ColorTo,
                                TColor& MirrorColor, TColor& MirrorColorTo, TAlignment& HAlign,
                                TVAlignment& VAlign, bool& WordWrap,
                                TCellGradientDirection& GradientDirection) override;
  // True while GetDefaultCellAppearance resolves a look (the look then leaves out the disabled
  // text colour).
  bool ComputingDefaultAppearance() const { return FDefaultAppearanceDepth > 0; }
  // Fixed rows and columns, the rows (columns) kept fixed by FixedRowAlways (FixedColAlways);
  // OnIsFixedCell only for a cell that is not fixed already.
  virtual void IsFixedCellEvent(int ACol, int ARow, bool& IsFixed);
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, bool& IsFixed)> OnIsFixedCell;
  // OnGetDisplText, then with URLShowInText the first web, mail, news, file or FTP address of
  // the text made a link.
  void GetDisplText(int ACol, int ARow, String& Value) override;
  // True exactly when OnGetCellBorder is assigned.
  bool HasCellBorders() override;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TPen* APen, TCellBorders& Borders)>
      OnGetCellBorder;
  // Cells as wide text; texts are UTF-16 already, so these are Cells.
  String WideCells(int ACol, int ARow) { return Cells(ACol, ARow); }
  void SetWideCells(int ACol, int ARow, const String& Value) { SetCells(ACol, ARow, Value); }
  // The checker consulted after an edit, nullptr for none; a checker destroyed while referred to
  // leaves nullptr.
  TAdvStringGridCheck* CellChecker() const { return FCellChecker; }
  void SetCellChecker(TAdvStringGridCheck* Value);

  // HAlign in the low byte, VAlign in the high byte.
  std::uint16_t GetCellAlignment(int ACol, int ARow);
  // The font alone, for measuring text.
  void GetCellFont(int ACol, int RealCol, int ARow, TBrush& Brush, TFont& Font, TGridDrawState State);
  TColor BlendSelectionColor(TColor Selection, TColor CellColor, int Percent) const;
  // Set by the mouse handling while the left button selects.
  bool MouseSelecting = false;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush,
                     TFont* AFont)>
      OnGetCellPrintColor;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                     TColor& ColorMirror, TColor& ColorMirrorTo, TCellGradientDirection& GD)>
      OnGetCellGradient;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& WordWrap)> OnGetWordWrap;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)>
      OnGetAlignment;

  // --- the search panel below the cells (GridCounts.cpp) ---
  // The panel's height: 32 while SearchFooter is visible, else 0.
  int SearchPanelHeight() const { return SearchFooter.Visible() ? 32 : 0; }
  // Whether the last row shows whole above the visible search panel.
  bool LastRowAboveSearchPanel() const;
  // Scrolls down until the last row shows above the visible search panel.
  void ScrollAboveSearchPanel();

  // --- fixed-cell gradient and accessors (GridQueries.cpp) ---
  TColor FixedGradientFrom() const { return FFixedGradient[0]; }
  TColor FixedGradientTo() const { return FFixedGradient[1]; }
  TColor FixedGradientMirrorFrom() const { return FFixedGradient[2]; }
  TColor FixedGradientMirrorTo() const { return FFixedGradient[3]; }
  void SetFixedGradientFrom(TColor Value);
  void SetFixedGradientTo(TColor Value);
  void SetFixedGradientMirrorFrom(TColor Value);
  void SetFixedGradientMirrorTo(TColor Value);
  // Real columns; a cell without properties reads as clNone, False or nil without getting any.
  TColor Colors(int ACol, int ARow) const;
  void SetColors(int ACol, int ARow, TColor AColor);
  TColor ColorsTo(int ACol, int ARow) const;
  void SetColorsTo(int ACol, int ARow, TColor AColor);
  TColor FontColors(int ACol, int ARow) const;
  void SetFontColors(int ACol, int ARow, TColor Value);
  // clNone frees the records of cells without a graphic and clears the colour of the others.
  void SetRowColor(int ARow, TColor AColor);
  void SetRowColorTo(int ARow, TColor AColor);
  void SetRowFontColor(int ARow, TColor AColor);
  bool ReadOnly(int ACol, int ARow) const;
  void SetReadOnly(int ACol, int ARow, bool Value);
  TCustomControl* CellControls(int ACol, int ARow) const;
  String StrippedCells(int ACol, int ARow);
  // ARow counts hidden rows; negative indexes give "".
  String AllCells(int ACol, int ARow);
  TObject* GetAllRowObject(int ACol, int ARow) const;
  int ColCountWithHidden() const { return ColCount(); }
  int RowCountWithHidden() const { return RowCount(); }
  bool IsHoverFixedCell(int ACol, int ARow) const;

  // --- fixed cells under the mouse (painting/GridPaint.cpp) ---
  // Kept by the mouse handling: the fixed cell under the mouse ({-1, -1} for none) and whether
  // it is pressed.
  TGridCoord HoveredFixedCell{-1, -1};
  bool FixedCellPressed = false;
  // The grid's copies of the hover and pressed looks of fixed cells (RGB; clNone for none):
  // from, to, mirror from, mirror to, border.
  struct TFixedCellLook {
    TColor From, To, MirrorFrom, MirrorTo, Border;
  };
  const TFixedCellLook& FixedHoverLook() const { return FFixedHoverLook; }
  const TFixedCellLook& FixedDownLook() const { return FFixedDownLook; }
  void SetFixedHoverLook(const TFixedCellLook& Value);
  void SetFixedDownLook(const TFixedCellLook& Value);

  // --- painting (painting/GridPaint.cpp, painting/CellText.cpp) ---
  // Draws the XOR lines shown while a column (row) is sized; drawing one twice removes it.
  void DrawColSizingLine(int X);
  void DrawRowSizingLine(int Y);
  // The BackGround picture or gradient where no cell covers the client area.
  void PaintBackGround();
  void DrawCellContent(TCanvas& Canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
  // The cell's display text, through OnGetFloatFormat when that is assigned.
  String GetFormattedCell(int ACol, int ARow);
  // The text's pixel extent (real column).
  void CalcCellTextSize(int ACol, int ARow, bool ForWidth, bool WithButton, TPoint& Size);
  void GetCellTextSize(int ACol, int ARow, bool ForWidth, bool WithButton, TPoint& Size) {
    CalcCellTextSize(RealColIndex(ACol), ARow, ForWidth, WithButton, Size);
  }
  // Margin between the cell border and its text.
  TPoint CellTextOffset{2, 2};
  // The glyph shown in column 0 of the current row (none while empty).
  TBitmap RowIndicator;
  // Points added to every cell's font size (-10..10).
  int ZoomOffset = 0;
  std::function<void(TAdvStringGrid* Sender)> OnPainted;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& IsPassword)> OnIsPasswordCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& IsFloat, String& FloatFormat)>
      OnGetFloatFormat;
  std::function<void(TAdvStringGrid* Sender, TCanvas& Canvas, int ACol, int ARow, TGridDrawState AState,
                     const TRect& ARect, bool Printing)>
      OnCustomCellDraw, OnCustomCellBkgDraw;

  // --- sorting, drag-and-drop, modification, progress and auto-colour settings ---
  TSortSettings SortSettings{this};
  TDragDropSettings DragDropSettings;
  TShowModified ShowModified{[this](TShowModified*) { Invalidate(); }};
  TGridProgressAppearance ProgressAppearance;
  TAutoColor AutoColor;
  void SetSortSettings(const TSortSettings& Value) { SortSettings.Assign(Value); }
  void SetShowModified(const TShowModified& Value) { ShowModified.Assign(Value); }
  void SetProgressAppearance(const TGridProgressAppearance& Value) { ProgressAppearance.Assign(Value); }
  void SetAutoColor(const TAutoColor& Value) { AutoColor.Assign(Value); }

  // --- sorting (sorting/GridSort.cpp) ---
  // OnGetFormat when assigned; else leaves the arguments.
  virtual void GetCellFormat(int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix);
  // -1, 0 or 1 (ssNatural: the natural compare's result); Dir only places blanks.
  int CompareCells(int ACol, int ARow1, int ARow2, TSortDirection Dir);
  int CompareRowsByColumn(int ACol, int ARow1, int ARow2);
  int CompareRowsByIndex(int Index, int ARow1, int ARow2);
  void QuickSortRows(int ACol, int FromRow, int ToRow);
  void QuickSortRowsIndexed(int Index, int FromRow, int ToRow);
  void QuickSortByRowOrder(int FromRow, int ToRow);
  void SortRangeIndexed(int FromRow, int ToRow);
  virtual void ExchangeRows(int ARow1, int ARow2);
  // Rows FixedRows .. RowCount - FixedFooters - 1 by SortSettings.Column; nothing when negative.
  virtual void SortRows();
  // By SortIndexes(); "No indexes specified for indexed sort" when it is empty.
  virtual void SortRowsIndexed();
  virtual void SortNodeChildren() { SortNodeRows(false); }
  virtual void SortNodeChildrenIndexed() { SortNodeRows(true); }
  void SortNodeRows(bool Indexed);
  // Puts the rows back in the order they had before the sorts since the last re-initialisation.
  virtual void RestoreRowOrder();
  void InitRowOrderList();
  const TIntList& RowOrder() const { return FSortRowOrder; }
  TSortIndexList& SortIndexes() { return FSortIndexList; }
  // Columns that always compare equal.
  TIntList& ExcludedSortColumns() { return FExcludedSortColumns; }
  void SplitColumnCells(int ACol);
  void MergeColumnCells(int ACol, bool FirstColumn);
  // Hooks to the node rows and hidden columns of other parts of the grid: node rows and their
  // spans, check-box states and the image index of a cell. The defaults know no nodes and no
  // hidden columns.
  virtual bool IsNodeRow(int) { return false; }
  virtual int NodeLevelOf(int) { return 0; }
  virtual bool NodeExpanded(int) { return true; }
  virtual int NodeSpanOf(int) { return 1; }
  virtual int HiddenColumnCount() const { return 0; }
  virtual int HiddenRowCount() const { return 0; }
  TCellType CellTypeOf(int ACol, int ARow) const;
  bool CellChecked(int ACol, int ARow) const;
  std::function<void(TAdvStringGrid* Sender, int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix)>
      OnGetFormat;
  std::function<void(TAdvStringGrid* Sender, const String& Str1, const String& Str2, int& Res)> OnCustomCompare;
  std::function<void(TAdvStringGrid* Sender, int ACol, int Row1, int Row2, int& Res)> OnRawCompare;

  // --- cell-move operations and small queries (selection/CellMoves.cpp) ---
  // Moves a column (row) and the controls placed in cells with it.
  void ColumnMovedEx(int FromIndex, int ToIndex);
  void RowMovedEx(int FromIndex, int ToIndex);
  // Moves Count rows from FromIndex so that they start at ToIndex (less Count when ToIndex lies
  // beyond the block); nothing when a row would fall outside the grid.
  void MoveRowBlock(int FromIndex, int ToIndex, int Count);
  bool GetRotatedCellAngle(int ACol, int ARow, int& Angle) const;
  // The smallest rectangle holding every non-empty cell; (0, 0, 0, 0) for an empty grid.
  virtual void GetTextRange(TGridRect& Rect);
  virtual void GrowRowCount() { SetRowCount(RowCount() + 1); }

  // --- edit permission and mouse-position tests (selection/EditPermission.cpp) ---
  // False unless goEditing, MouseActions.RangeSelectAndEdit or Navigation.AlwaysEdit; then
  // CellAllowsEdit.
  bool CellCanEdit(int ACol, int ARow);
  // The base cell of a merged block is asked: OnCanEditCell allows it and it is not fixed
  // (IsFixedCellEvent on its real column).
  bool CellAllowsEdit(int ACol, int ARow);
  bool CellIsPassword(int ACol, int ARow);
  void MouseToCellScreen(TPoint ScreenPoint, int& ACol, int& ARow) const;
  // Within 4 pixels of a column border in the fixed rows (goColSizing) or of a row border in
  // the fixed columns (goRowSizing; this answer wins in the corner).
  bool IsOnFixedSizingBorder(int X, int Y);

  // --- header lists, search highlighting, automatic column merging (headers/HeaderLists.cpp) ---
  // Line i is the text of cell (i, 0) (ColumnHeaders) or (0, i) (RowHeaders), "\n" expanded;
  // a change of either list re-applies it.
  TStringList& ColumnHeaders();
  void SetColumnHeaders(const TStringList& Value);
  TStringList& RowHeaders();
  void SetRowHeaders(const TStringList& Value);
  void ApplyColumnHeaders();
  void ApplyRowHeaders();
  void ClearColumnHeaders();
  void ClearRowHeaders();
  // Called by a change of ColumnHeaders before they are applied.
  virtual void ColumnHeadersChanged() {}
  bool Designing = false;
  // Wraps every occurrence of Text in the "hi" tag; only cells holding a match are rewritten.
  void HighlightInColumn(bool AllCells, bool CaseSensitive, const String& Text, int ACol);
  void HighlightInGrid(bool AllCells, bool CaseSensitive, const String& Text);
  // Only cells holding the tag are rewritten.
  void UnHighlightInColumn(bool AllCells, int ACol);
  void UnHighlightInGrid(bool AllCells);
  void HighlightInRange(const String& Text, const String& Tag, int FromCol, int FromRow, int ToCol, int ToRow,
                        bool CaseSensitive);
  void UnHighlightInRange(const String& Tag, int FromCol, int FromRow, int ToCol, int ToRow);
  void SplitAllColumnMerges();
  void MergeListedColumns();
  // Real columns merged automatically, in priority order; a change splits and merges again.
  TIntList& MergeColumnList();

  // --- cell stream and clipboard (stream/GridClipboard.cpp) ---
  void WriteCellStream(const TGridRect& R, TStream& Stream);
  // Validates the whole stream first; on any error raises EReadError and leaves the grid as it
  // was. Cells that fall outside the grid are dropped.
  void ReadCellStream(TGridCoord Target, TStream& Stream);
  void GetRectText(const TGridRect& R, bool SelectedOnly, String& Text);
  void CopyRectToClipboard(const TGridRect& R, bool SelectedOnly);
  void CopyGridFormatToClipboard(const TGridRect& R);
  void CopyCellRTFToClipboard(int ACol, int ARow);
  void CopySelectionToClipboard();
  void CutSelectionToClipboard();
  void ExtendSelectionToMergedCells();
  void PasteFromClipboard();
  // The number of cells or fields pasted.
  int PasteClipboardAt(int ACol, int ARow, int& Rows, int& Cols);
  int PasteTextAt(int ACol, int ARow, int& Rows, int& Cols, const String& Text);
  virtual void SetPastedCell(int ACol, int ARow, const String& Value);
  virtual void ClipboardPasteStarting() {}
  virtual void ClipboardPasteFinished() {}
  virtual void CellsPasted(TGridCoord Origin, const TGridRect& R, bool FromCopy);
  virtual bool UseGridClipboardFormat() { return Navigation.AllowFmtClipboard; }
  virtual void DoClipboardPasteDone(const TGridRect& R);
  virtual void CellsChanged(const TRect& R);
  virtual void DoCopyProgress(int, int) {}
  virtual void DoPasteProgress(int, int) {}
  // Whether a paste may change the cell (real column): not read-only and CellCanEdit.
  virtual bool ClipboardCellCanEdit(int ACol, int ARow);
  bool IsWideCellText(int ACol, int ARow);
  bool IsCellSelected(int ACol, int ARow);
  // Empties every cell of the real columns and rows, freeing their records.
  void ClearAllCells();
  // Inserts Count empty rows at ARow for a paste that inserts (paInsert).
  virtual void InsertRowsForPaste(int ARow, int Count);
  // A series value of the smart paste in FloatFormat.
  String FormatFloatCell(double Value) const;
  TGridCoord CopyOrigin() const { return FCopyOrigin; }
  bool Copied() const { return FCopied; }
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value, bool& Allow)>
      OnClipboardBeforePasteCell, OnClipboardBeforePasteWideCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, const String& Value)>
      OnClipboardAfterPasteCell, OnClipboardAfterPasteWideCell;
  std::function<void(TAdvStringGrid* Sender, const TGridRect& CellRect)> OnClipboardPasteDone;
  std::function<void(TAdvStringGrid* Sender, const TRect& R)> OnCellsChanged;
  std::function<void(TAdvStringGrid* Sender, int Progress)> OnFileProgress;

protected:
  // The platform's move permission: CanSelectCell.
  bool SelectCell(int ACol, int ARow) override;
  // Painting: nothing while an update runs, else PaintControl.
  void Paint() override;
  void PaintControl();
  // The grid's window is made (the grid got a parent): timer, wheel and scroll bars.
  void CreateWnd() override;
  void Resize() override;
  // The grid's EditMask, through OnGetEditMask when that is assigned.
  String GetEditMask(int ACol, int ARow) override;
  // Fired by the grid's window timer every 500 ms.
  virtual void GridTimerTick() {}
  // A filter type was chosen in the filter-type menu.
  virtual void FilterTypeChosen(int) {}

private:
  TIntList FSortRowOrder, FSortIndexes, FMergedColumns, FRowSelectChecks, FSelectedRowList;
  std::vector<std::uint8_t> FColSelectFlags;
  // Row lists that grow to any index touched, stored sparsely.
  TRowFlags FRowSelectFlags, FModifiedRows, FDisabledRows;
  TCellKeyList FSelectedCells;
  std::array<bool, kMaxGridColumns> FColumnVisible{};
  int FUpdateCount = 0;
  int FRequestedFixedRows = 1, FRequestedFixedCols = 1;
  int FLargestRowCount = 0, FLargestColCount = 0;
  int FFixedRowHeight = 22;
  int FFixedFooters = 0, FFixedRightCols = 0;
  bool FShowSelection = true;
  bool FHasDisabledRows = false;
  int FLastReportedRow = -1;
  bool FRowsRearranging = false;
  int FDefaultAppearanceDepth = 0;
  TAdvStringGridCheck* FCellChecker = nullptr;

  // --- life cycle and painting state ---
  int DrawCellText(TCanvas& Canvas, int RealCol, int ARow, TRect R, TGridDrawState State, TAlignment HAlign,
                   TVAlignment VAlign, bool WordWrap, TColor SavedBrush, TColor SavedFont, bool Fixed);
  void DrawRichCell(TCanvas& Canvas, int RealCol, int ARow, const TRect& R);
  void DrawPlainText(TCanvas& Canvas, const String& Text, TRect T, TAlignment HAlign, TVAlignment VAlign,
                     bool WordWrap);
  void DrawFixedCellEdges(TCanvas& Canvas, TRect R);
  // The active cell's header look, the cell properties' colour and font again, then
  // OnGetCellColor (ACol a display column).
  void CellColorStep(int ACol, int ARow, TGridDrawState State, TBrush& Brush, TFont& Font);
  // The BackGround picture or gradient behind one cell's text.
  void DrawCellBackground(TCanvas& Canvas, int RealCol, int ARow, const TRect& T, TGridDrawState State,
                          bool Fixed);
  void ReleaseAllCells();
  std::array<TColor, 4> FFixedGradient{clNone, clNone, clNone, clNone};
  TFixedCellLook FFixedHoverLook{0x808080, 0xFFFFFF, clNone, clNone, 0xC0C0C0};
  TFixedCellLook FFixedDownLook{0x808080, 0xC0C0C0, clNone, clNone, 0x808080};
  // Scrolls down one row at a time while the cell's bottom lies below Limit and the grid can
  // still scroll.
  void ScrollCellAbove(int ACol, int ARow, int Limit);
  TTimer FGridTimer;
  TCustomImageList FFilterImages;
  TPopupMenu FFilterTypeMenu;
  std::unique_ptr<TGridFocusWindow> FFocusWindow;
  std::array<std::unique_ptr<TArrowWindow>, 4> FArrows;
  int FWheelLines = 0;
  TCursor FNormalCursor = crDefault;
  bool FSelectionHidden = false;
  TGridRect FSavedSelection{};

  // --- sorting and clipboard state ---
  TSortIndexList FSortIndexList;
  TIntList FRestoreOrder, FExcludedSortColumns;
  int FSortSign = 1;
  int FTrackedRow = -1;
  TGridCoord FCopyOrigin{-1, -1};
  bool FCopied = false;
  void SortBracket(bool Indexed, bool ColumnSort, const std::function<void()>& Body);
  TSortKeyCache FSortKeys;
  TSortKey* SortKeyOf(int ACol, int ARow);
  // The pivot copy of a row (and of its sort key) into the scratch row Pivot.
  void CopyPivotRow(int ARow, int Pivot);

  // --- header lists ---
  TStringList FColumnHeaders, FRowHeaders;
  bool FHeaderListsLinked = false;
  void LinkHeaderLists();
};
