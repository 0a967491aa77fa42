// TAdvStringGrid: the string grid over TBaseGrid. The constructor's defaults and the update count
// are in AdvStringGrid.cpp; the counts, fixed cells, the current cell's move permission and the
// per-row and per-column state lists in GridCounts.cpp; the rest of the life cycle in
// GridLifecycle.cpp, the cell property accessors in GridQueries.cpp; a cell's look, the paint
// pipeline and the cell text in painting/.
#pragma once

#include "controls/foundation/AdvHintInfo.h"
#include "controls/foundation/GridProgressAppearance.h"
#include "controls/grid/cells/BaseGrid.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/editors/CellChecker.h"
#include "controls/grid/editing/GridEditState.h"
#include "controls/grid/filter/Filter.h"
#include "controls/grid/filter/DropLists.h"
#include "controls/grid/filter/FilterSettings.h"
#include "controls/grid/focus/FocusFrame.h"
#include "controls/grid/hints/GridHints.h"
#include "controls/grid/footer/FloatingFooter.h"
#include "controls/grid/footer/FooterPanel.h"
#include "controls/grid/grouping/Grouping.h"
#include "controls/grid/layout/DragScroll.h"
#include "controls/grid/layout/ScrollControl.h"
#include "controls/grid/looks/ControlLook.h"
#include "platform/windows/DragDrop.h"
#include "controls/foundation/StyleInterfaces.h"
#include "controls/grid/mouse/MouseState.h"
#include "controls/grid/settings/GridPersistents.h"
#include "controls/grid/settings/GridSettings.h"
#include "controls/grid/settings/SortSettings.h"
#include "controls/grid/sorting/SortKeys.h"
#include "controls/grid/rows/GridItem.h"
#include "controls/grid/support/ArrowWindow.h"
#include "controls/grid/support/ControlList.h"
#include "controls/grid/support/IntList.h"
#include "controls/grid/support/RowFlags.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Menus.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timers.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

QB_DECLARE_EXCEPTION(EAdvGridError, Exception)

class TAdvInplaceEdit;
class TAdvRichEdit;
class TAdvStringGridCheck;
class TEditLink;
class TStream;
class TGridDatePicker;
class TGridTransEdit;
class TCustomEdit;
class TComboBox;
class TGridTransCombo;
class TGridDateTimePicker;
class TCellEditorSet;
// Find and the search footer.
class TSearchPanel;
using TFindOptions = std::uint16_t;
enum : TFindOptions {
  fnMatchCase = 0x0001, fnMatchFull = 0x0002, fnMatchRegular = 0x0004, fnDirectionLeftRight = 0x0008,
  fnMatchStart = 0x0010, fnFindInCurrentRow = 0x0020, fnFindInCurrentCol = 0x0040, fnIncludeFixed = 0x0080,
  fnAutoGoto = 0x0100, fnIgnoreHTMLTags = 0x0200, fnBackward = 0x0400, fnIncludeHiddenColumns = 0x0800,
  fnFindInPresetCol = 0x1000, fnFindInPresetRow = 0x2000, fnSelectedCells = 0x4000, fnIncludeHiddenRows = 0x8000
};
enum TSearchAction { saFindFirst, saFindPrevious, saFindNext };
struct TGridCellEditors;
// drop-down cell editors
class TGridTrackbarDropDown;
class TGridMemoDropDown;
class TGridCalculatorDropDown;
class TGridTimepickerDropDown;
class TGridDetailPickerDropDown;
class TGridGridDropDown;
class TGridColorDropDown;
class TGridImageDropDown;
class TGridAdvGridDropDown;
struct TGridDropDownEditors;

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
// The balloon icons of an invalid entry.
enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };

// The key-down the grid posts to itself (a Tab handed on by its editor).
inline constexpr unsigned kGridKeyDownMessage = 0x0100;
// The Tab the grid hands on to its parent when the Tab move leaves the grid.
inline constexpr unsigned kParentTabMessage = 0x0101;

// Number of entries of the column visibility table.
inline constexpr int kMaxGridColumns = 513;


// A non-activating window that shows a picture of dragged cells.
class THeaderDragButton;

class TDragImageWindow : public TCustomControl {
public:
  TPixelImage Image;
  std::uint8_t Alpha = 192;

protected:
  void Paint() override;
};

class TAdvStringGrid : public TBaseGrid, public IZarnicStyle, public IZarnicTones {
public:
  TAdvStringGrid();
  ~TAdvStringGrid() override;
  TAdvStringGrid(const TAdvStringGrid&) = delete;
  TAdvStringGrid& operator=(const TAdvStringGrid&) = delete;

  // --- update count: every call counts; the closing repaint only while the grid is visible ---
  // Cell changes inside the outermost bracket recalculate the floating footer once, at its end.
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
  // the text made a link, then with Grouping.ShowGroupCount a group header's row count.
  void GetDisplText(int ACol, int ARow, String& Value) override;
  // True when OnGetCellBorder is assigned or the grouping draws lines under header rows or above
  // summary rows.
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
  int ColCountWithHidden() const { return ColCount() + NumHiddenColumns(); }
  int RowCountWithHidden() const { return RowCount() + NumHiddenRows(); }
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
  // Points added to every cell's font size: the cumulative zoom of ZoomBy.
  int ZoomOffset() const { return FZoom; }
  std::function<void(TAdvStringGrid* Sender)> OnPainted;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& IsPassword)> OnIsPasswordCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& IsFloat, String& FloatFormat)>
      OnGetFloatFormat;
  // --- cell decorations (painting/CellDecorations.cpp) ---
  // FilterEdit.Enabled on FilterEdit.Row, in the columns it covers (ACol a display column);
  // OnHasFilterEdit may refuse.
  virtual bool HasFilterEdit(int ACol, int ARow);
  std::function<void(TAdvStringGrid* Sender, int ACol, bool& HasFilter)> OnHasFilterEdit;
  // The header cell of the indicator row that shows the sort glyph: the sort column (with
  // IndexShow every indexed column), fixed columns only with SortSettings.FixedCols.
  bool ShowsSortGlyph(int RealCol, int ARow);
  // The sort glyph centred at (X, Y) for real column ACol.
  void DrawSortIndicator(TCanvas& Canvas, int ACol, int Y, int X);
  // Whether the real column shows the filter button in FilterDropDownRow: FilterDropDownAuto
  // over data rows, or OnGetColumnFilter offering a value besides the clearing entry.
  bool ShowsFilterButton(int RealCol);
  std::function<void(TAdvStringGrid* Sender, TCanvas& Canvas, int ACol, int ARow, TGridDrawState AState,
                     const TRect& ARect, bool Printing)>
      OnCustomCellDraw, OnCustomCellBkgDraw;
  // --- mouse, wheel and panning, hints and balloons, border and focus glow (mouse/, hints/) ---
  TBalloonSettings Balloon{[this](TBalloonSettings*) { UpdateBalloon(); }};
  void SetBalloon(const TBalloonSettings& Value) { Balloon.Assign(Value); }
  bool HTMLHint = false;
  int GetVersionNr() const { return 0x07010001; }
  // The published, read-only Version: the four bytes of GetVersionNr, highest first ("7.1.0.1").
  String GetVersion() const;
  String Version() const { return GetVersion(); }
  // Version followed by the release month.
  String GetVersionString() const;
  // Cumulative zoom of Ctrl+wheel, -10 .. 10; ZoomBy outside that range does nothing.
  int Zoom() const { return FZoom; }
  void ZoomBy(int Delta);
  // Lines per wheel notch; the desktop's at creation.
  int WheelLines() const { return FWheelLines; }
  void SetWheelLines(int Value) { FWheelLines = Value; }
  bool Panning() const { return FPanning; }
  TPoint PanOrigin() const { return FPanOrigin; }
  // One tick of the 10 ms pan timer at a client point of the mouse.
  void PanStep(TPoint MousePos);
  // Ends panning (a key or another press does).
  void EndPanning();
  const TGridMouseState& MouseState() const { return FMouse; }
  void ScrollCellIntoView(int ACol, int ARow) { ScrollToCell(ACol, ARow); }
  // The selected cells, tabs between cells, each row ending in CR LF.
  String GetSelectionText();
  // Opens an anchor as a press on it does: "CELL://" moves the current cell, http, https,
  // mailto and ftp go to the desktop's URL opener, anything else is not opened.
  void OpenAnchor(const String& Anchor);
  // The platform's sizing test with OnColumnSize / OnRowSize refusing.
  void CalcSizingState(int X, int Y, TGridState& State, int& Index) override;
  // A picture of the cells of Range (alpha 192), owned by the caller.
  std::unique_ptr<TDragImageWindow> CreateDragImageForm(const TGridRect& Range);
  virtual void DoEllipsClick(const String& Text, String& Result);
  void DropDownHeaderButtonClick(int ButtonIndex);
  void DropDownFooterButtonClick(int ButtonIndex);
  void MemoEditorChange(const String& Lines);
  void UnitEditorUnitChanged(const String& NewUnit);
  // A custom editor's answer to the dialog-code query: with goTabs it wants arrows, tab and
  // characters too.
  unsigned EditLinkDialogCode(unsigned Code) const;
  void BandsChanged() { Invalidate(); }
  void ShowModifiedChanged() { RepaintCol(0); }
  // Creates or destroys the balloon window as Balloon.Enable says.
  void UpdateBalloon();
  bool BalloonActive() const { return FBalloonActive; }
  // The balloon's text for the cell under the client point (empty outside cells); Title and
  // Icon get the balloon's title and icon. Nothing while Balloon.Enable is off.
  bool NeedBalloonText(int X, int Y, String& Title, String& Text, int& Icon);
  const TBalloonWindow* BalloonWindow() const { return FBalloonWindow.get(); }
  // Shows the balloon of the cell under the client point now (what the balloon's delay ends in).
  void ShowBalloonAt(int X, int Y);
  const THTMLHintWindow* HintWindow() const { return FHintWindow.get(); }
  // The ordinary hint of the cell under Info.CursorPos.
  void GetCellHint(THintInfo& Info);
  virtual void DoGridHint(int ACol, int ARow, String& HintStr);
  // The flat border of the flat looks, drawn over the grid's edges.
  void PaintFlatBorder();
  bool FlatBorderShown() const;
  // The focus glow around the current cell's client rectangle R while its editor is open.
  void ShowFocusWindow(const TRect& R);
  void MoveFocusWindow();
  void HideFocusWindow();
  // The arrows of a column (row) move: visible when shown beside a drop place.
  bool MoveArrowsShown(bool Columns) const;
  const TCustomControl* PanMark() const { return FPanMark.get(); }
  // The editor hooks a press and a double click use; the editing flow may take them over.
  virtual void MouseBeginCellEdit() { BeginCellEdit(); }
  virtual void MouseEndCellEdit() { EndCellEdit(); }
  // Reports a selection change (OnSelectionChanged).
  void MouseSelectionChanged(const TGridRect& R);

  std::function<void(TAdvStringGrid*, int ARow, int ACol, bool& Allow)> OnCanClickCell;
  std::function<void(TAdvStringGrid*, int ARow, int ACol)> OnClickCell, OnDblClickCell, OnRightClickCell;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, double& NewRate, bool& Allow)> OnRatingChange;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& Anchor, bool& AutoHandle)> OnAnchorClick;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, String& Anchor)> OnAnchorHint;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& Anchor)> OnAnchorEnter, OnAnchorExit;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& CtrlID, const String& CtrlType,
                     const String& CtrlVal)>
      OnControlClick;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, bool State)> OnCheckBoxClick, OnCheckBoxMouseUp;
  std::function<void(TAdvStringGrid*, int ACol, int ARow)> OnButtonClick, OnFixedCellClick;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, bool& Allow)> OnBeforeExpandNode;
  std::function<void(TAdvStringGrid*, int ACol, bool& Allow)> OnColumnSize, OnColumnMove, OnColumnMoving;
  std::function<void(TAdvStringGrid*, int ARow, bool& Allow)> OnRowSize, OnRowMove, OnRowMoving;
  std::function<void(TAdvStringGrid*, int ACol)> OnEndColumnSize, OnClickSort;
  std::function<void(TAdvStringGrid*, int ARow)> OnEndRowSize;
  std::function<void(TAdvStringGrid*, int ACol, int& AWidth)> OnUpdateColumnSize;
  std::function<void(TAdvStringGrid*, int ACol, int ColumnSize)> OnColumnSizing;
  std::function<void(TAdvStringGrid*, int ARow, int RowSize)> OnRowSizing;
  std::function<void(TAdvStringGrid*, int ACol, bool& DoSort)> OnCanSort;
  // --- mouse: radio items, node glyphs, cell buttons, filter row, scroll-bar cells (mouse/) ---
  // The item of the ctRadio cell (ACol real) at (DX, DY) from the cell's top-left corner becomes
  // the cell's value; a point on an item boundary, before the first or after the last item
  // chooses nothing.
  void ClickRadioCell(int ACol, int ARow, int DX, int DY);
  // Whether client X lies on the node glyph of ARow; anywhere without MouseActions.PreciseNodeClick.
  bool PtInNodeGlyph(int ARow, int X);
  // (page, total) of a ctScrollbar cell; (-1, -1) for any other cell.
  TPoint GetCellScrollRange(int ACol, int ARow);
  // The scroll bar laid over the scroll-bar cell under the mouse; hidden elsewhere, null before
  // the mouse first met such a cell.
  const TScrollBar* CellScrollBar() const { return FCellScrollBar.get(); }
  // The line that follows the mouse while a fixed column (row) is sized; null before the first.
  const TCustomControl* SizingLine() const { return FSizingLine.get(); }
  // What follows the mouse while a column or row is moved: the picture of its cells, or with
  // DragDropSettings.ShowCells off the column's header button; null when not shown.
  const TCustomControl* MovingPicture() const;
  // The menu a fixed cell's drop-down button opens (not owned; null for none).
  TPopupMenu* FixedDropDownMenu = nullptr;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, TPopupMenu*& AMenu, bool& KeepFixedCellHighlighted)>
      OnFixedDropDownClick;
  std::function<void(TAdvStringGrid*, int ARow, int ARowReal)> OnExpandNode, OnContractNode;
  std::function<void(TAdvStringGrid*, int ARow, int ARowReal, bool& Allow)> OnBeforeContractNode;
  std::function<void(TAdvStringGrid*, const TGridRect& Orig, const TGridRect& New)> OnSelectionResize,
      OnSelectionResized;
  std::function<void(TAdvStringGrid*, int ALeft, int ATop, int ARight, int ABottom)> OnSelectionChanged;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& Data, bool& Allow)> OnOleDrag;
  std::function<void(TAdvStringGrid*, int ARow, int ACol)> OnOleDragStart;
  std::function<void(TAdvStringGrid*, int Effect)> OnOleDragStop;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, String& HintStr)> OnGridHint;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, String& Title, String& Text, int& Icon)> OnCellBalloon;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, String& S)> OnEllipsClick;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, int ButtonIndex)> OnDropDownHeaderButtonClick,
      OnDropDownFooterButtonClick;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, const String& NewUnit)> OnUnitChanged;
  std::function<void(TAdvStringGrid*, TShiftState, TPoint MousePos, bool& Handled)> OnMouseWheelDown,
      OnMouseWheelUp;
  // Opens http, https, mailto and ftp anchors; the desktop's opener unless replaced (tests).
  std::function<void(const String& Url)> OpenUrl;
  // ---------------------------------------------------------------------------------------------
  // Keyboard, editing, window messages, hooks and event dispatch (controls/grid/editing).
  // ---------------------------------------------------------------------------------------------

  // --- keys (GridKeyboard.cpp) ---
  // The grid's key-down and key-up steps; also reached from the in-place editor.
  virtual void HandleKeyDown(TKey& Key, TShiftState Shift);
  virtual void HandleKeyUp(TKey& Key, TShiftState Shift);
  // The Tab move; False when the Tab was handed on to the parent window.
  bool AdvanceOnTab(bool Backwards);
  bool CanTabToCell(int ACol, int ARow);
  // -1 when the row has no cell a Tab can reach.
  int FirstTabCol(int ARow);
  int LastTabCol(int ARow);
  int FirstDataCol();
  int VisibleFixedRightCols();
  bool IsLastDataRow();
  void AppendRowAtEnd();
  virtual void MoveToFirstRow();

  // --- editing flow (GridEditFlow.cpp) ---
  void BeginCellEdit();
  void EndCellEdit();
  // OnEditingDone now, OnEditCellDone once the posted "GridEditDone" arrives.
  void NotifyEditingDone(int ACol, int ARow);
  void EndEditAndNavigate(TKey Key, TShiftState Shift);
  void ClickCell(int ACol, int ARow);
  void ShowEditorChar(char16_t Ch) override;
  // The press that opens the editor asks for the caret where the mouse is.
  void RequestCaretAtMouse() { FEditState.CaretAtMouse = true; }
  // Once per edit: OnCellValidate, OnCellsChanged when the text changed, then the cell written.
  virtual bool ValidateEditText(const String& Text);
  virtual bool ValidateWideEditText(const String& Text);
  virtual String GetCurrentCellText();
  virtual String GetCurrentCellDisplText();
  virtual void SetCurrentCellText(const String& Value);
  virtual void SetCurrentEditText(const String& Value);
  virtual String GetStoredCellText(int ACol, int ARow);
  String GetInplaceEditText(int ACol, int ARow);
  void SetInplaceEditText(int ACol, int ARow, const String& Value);
  void CellsChanged(const TRect& R);
  void CellEdited(int ACol);
  // Rich-text cells and the rich-text editor: the cell's RTF (or plain text) loaded, the
  // editor's content back as RTF.
  void CellToRichEdit(int ACol, int ARow, TAdvRichEdit& Editor);
  String RichEditToText(const TAdvRichEdit& Editor);
  const TGridEditState& EditState() const { return FEditState; }
  // Texts the in-place editor completes typed text from (with Lookup).
  TStringList LookupItems;
  // The characters edValidChars accepts when ValidChars is empty.
  std::bitset<256> AllowedCharSet;
  // The in-place editor's text changed: copied into the cell while the edit is open.
  void EditorTextChanged(const String& Text);
  // The in-place editor's balloon for an invalid entry (shown by the hint layer).
  virtual void ShowInvalidEntryBalloon(const String& Title, const String& Text, TInvalidEntryIcon Icon);

  // --- editor dispatch (GridEditorDispatch.cpp) ---
  bool CanShowEditor();
  // The editor of a special kind over the cell.
  void ShowCellEditor(int ACol, int ARow);
  void HideCellEditor(int ACol, int ARow);
  // Places, loads, shows and focuses the control of a special kind over Bounds (real column);
  // False when the grid has no control of that kind, and then no edit opens. The editor parts
  // fill these in.
  virtual bool ShowSpecialEditor(TEditorType Kind, int ACol, int ARow, const TRect& Bounds);
  // Writes the special control's value back into the cell and hides it.
  virtual void HideSpecialEditor(TEditorType Kind, int ACol, int ARow);
  // The rich-text cell editor, made on first use.
  TAdvRichEdit* GetRichEditEditor();
  void RestoreEditStartText();
  void GetEditorProp(int ACol, int ARow, TEditLink* EditLink);
  bool WantsTabKey();
  String GetCellEditText(int ACol, int ARow);
  // The per-cell editing switch run when the current cell moves (real column).
  void UpdateCellEditing(int ACol, int ARow);
  static bool IsTextEditor(TEditorType Kind);
  TAdvInplaceEdit* AdvInplaceEditor() const;

  // --- date and time cell editors (editors/DateCellEditors.cpp) ---
  // The editors, made on first use.
  TGridDatePicker* GetDatePickerEditor();
  TGridDateTimePicker* GetDateTimePickerEditor();
  // The date, time and date-time kinds of ShowSpecialEditor and HideSpecialEditor; False for
  // other kinds.
  bool ShowDateEditor(TEditorType Kind, int ACol, int ARow, const TRect& Bounds);
  bool HideDateEditor(TEditorType Kind, int ACol, int ARow);
  // The editors' handlers.
  void DatePickerCloseUp();
  void DatePickerDropDown();
  void DatePickerChange();
  void DateTimePickerChange();
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol)> OnDatePickerCloseUp,
      OnDatePickerDropDown;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TDateTime Value)> OnDateTimeChange;
  // Converts a cell text to the date editor's value (which starts as today).
  std::function<void(TAdvStringGrid* Sender, const String& Text, TDateTime& Value)> OnCustomStrToDate;
  // The value the date-time editor showed when it opened (Escape restores it).
  TDateTime DateTimeEditStartValue() const { return FDateTimeStartValue; }

  // --- drop-down cell editors (editors/DropDownCellEditors.cpp) ---
  // The editors, made on first use: children of the grid, hidden, in the grid's style and tones.
  TGridTrackbarDropDown* GetTrackBarDropDownEditor();
  TGridMemoDropDown* GetMemoDropDownEditor();
  TGridCalculatorDropDown* GetCalculatorDropDownEditor();
  TGridTimepickerDropDown* GetTimePickerDropDownEditor();
  TGridDetailPickerDropDown* GetDetailDropDownEditor();
  TGridGridDropDown* GetGridDropDownEditor();
  TGridColorDropDown* GetColorPickerDropDownEditor();
  TGridImageDropDown* GetImagePickerDropDownEditor();
  TGridAdvGridDropDown* GetAdvGridDropDownEditor();
  // The drop-down kinds of ShowSpecialEditor and HideSpecialEditor; False for other kinds.
  bool ShowDropDownEditor(TEditorType Kind, int ACol, int ARow, const TRect& Bounds);
  bool HideDropDownEditor(TEditorType Kind, int ACol, int ARow);
  // The colour and image editors' choice (OnColorSelect, OnImageSelect).
  void ColorEditorSelect();
  void ImageEditorSelect();
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TColor Color, const String& Value)>
      OnColorSelect;
  // When the colour editor's edit ends: the colour and text the cell takes may be changed.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TColor& Color, String& Value)>
      OnColorSelected;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int Index)> OnImageSelect;
  // When the image editor's edit ends: the image index the cell takes may be changed.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int& Index)> OnImageSelected;

  // --- fixed-cell editors (editors/FixedCellEditors.cpp) ---
  // Opens the editor of a fixed cell (display column), or of the filter-edit row; an open one
  // is committed first, and a refused value there opens nothing.
  virtual void ShowFixedCellEditor(int ACol, int ARow, bool FilterEdit);
  // The filter row's text of the column as its filter: a new item is ftContains, ftNone keeps the
  // item's type, ftClear empties the text first; the item is enabled when the text is not empty,
  // and the filter is applied again.
  void ApplyFilterEditValue(int ACol, TFilterType FilterType);
  // The edit and combo laid over fixed cells, made on first use.
  TGridTransEdit* FixedCellEdit();
  TGridTransCombo* FixedCellCombo();
  // The fixed-cell edit's or combo's text changed: OnEditChange with the fixed cell.
  void FixedEditChange(TCustomControl* Sender);
  // An item was picked in the fixed-cell combo: OnComboChange with the fixed cell, the item's
  // index and its text (empty when none is selected).
  void FixedComboSelect(TComboBox* Sender);
  // Before a fixed cell's editor opens: the kind and the combo's values may be changed.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TGridFixedCellEditor& AEditor,
                     TStringList& Values)> OnFixedEdit;
  // An item of a combo was picked.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int AItemIndex,
                     const String& ASelection)> OnComboChange;

  // --- editors of mini-HTML form controls (editors/FormControlEditors.cpp) ---
  // Opens the edit ("EDIT", "PASSWORD", "MASK") or the combo ("COMBO") of a form control pressed
  // in a cell, over CtrlRect; other types open nothing.
  virtual void ShowFormControlEditor(const String& CellText, const String& CtrlType,
                                     const String& CtrlID, const String& CtrlValue,
                                     const TRect& CtrlRect, int ACol, int ARealCol, int ARow);
  // The open form-control editor's value goes into its control's VALUE in the cell text.
  void FormControlEditDone();
  void FormControlComboSelect();
  // Return (Tab) typed into a form-control editor: its value goes into the cell, then the grid
  // takes the focus (moves on to the next cell with Navigation.AdvanceAuto, else to the cell's
  // next form control).
  void FormControlKeyed(bool Tab);
  TCustomEdit* FormControlEdit();
  TComboBox* FormControlCombo();
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, const String& CtrlID,
                     const String& CtrlType, const String& CtrlVal, TStringList& Values,
                     bool& Edit, int& DropCount)> OnControlComboList;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, int ItemIndex,
                     const String& CtrlID, const String& CtrlValue)> OnControlComboSelect;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, const String& CtrlID,
                     const String& CtrlType, const String& CtrlVal)> OnControlEditDone;

  // --- custom cell editors (editors/CustomEditors.cpp) ---
  // The link edCustom cells edit with; null: they open nothing. Not owned.
  TEditLink* EditLink() const { return FEditLink; }
  void SetEditLink(TEditLink* Value) { FEditLink = Value; }
  bool ShowCustomEditor(int ACol, int ARow, const TRect& Bounds);
  bool HideCustomEditor(int ACol, int ARow);

  // --- advancing after an edit and typed keys (GridAdvance.cpp) ---
  void AdvanceToNextCell(int ACol, int ARow, bool Force, bool AutoEdit, bool Forward, bool Retry,
                         bool ShowEdit);
  // Moves on to the next form control of a cell's HTML; a cell without one gives the grid the
  // focus.
  void FocusNextCellControl(int ACol, int ARow, const String& ControlID);
  // The first data row whose tag-free text in the sort column, upper-cased, begins with Prefix
  // (upper case); -1 for none.
  virtual int FindSortColumnPrefix(const String& Prefix);

  // --- window messages, focus and timers (GridWindowMessages.cpp) ---
  // Posts a registered grid message to the grid itself; it is handled from the message loop.
  void PostGridMessage(unsigned Msg, int WParam, int LParam);
  virtual void DispatchGridMessage(unsigned Msg, int WParam, int LParam);
  void LockUpdate() { ++FUpdateCount; }
  void ClearUpdateLock() {
    FUpdateCount = 0;
    FlushFooterRecalc();
  }
  void RememberColWidths();
  void UpdateCellControls(bool Rebuild);
  // One tick of the grid timer (500 ms).
  virtual void GridTimerTick();
  int TimerTicks() const { return FEditState.TimerTicks; }
  bool BlinkOn() const { return FEditState.BlinkOn; }
  const String& LookupText() const { return FEditState.LookupText; }

  // --- hooks (GridHooks.cpp) ---
  virtual void SelectionChanged(int ALeft, int ATop, int ARight, int ABottom);
  virtual void DoInplaceEditKeyUp(const String& Text, TPoint Caret, int CaretPos);
  virtual void InsertRowAt(int ARow);
  virtual void RemoveRowAt(int ARow);
  virtual void DoFilterDone();
  virtual void DoFilterShow(int ACol, bool& Allow);
  virtual void DoFilterClose(int ACol);
  virtual void GetFormulaCellText(int ACol, int ARow, String& Text);
  virtual void GetCellSaveText(int ACol, int ARow, String& Value);
  virtual void SetCellLoadText(int ACol, int ARow, const String& Value);
  virtual void RememberEditCell(int ACol, int ARow);
  virtual bool KeepViewOnRowChange() { return false; }
  virtual void RefreshFooters();
  virtual void DoPasteProgress(int, int) {}
  virtual void SelectAllHook(const TGridRect&) {}
  virtual void F2Hook() {}

  // --- event dispatch (GridEventDispatch.cpp) ---
  virtual void CanEditCellEvent(int ACol, int ARow, bool& CanEdit);
  virtual void CellButtonClick(int ACol, int ARow);
  virtual void CellExpandClick(int ACol, int ARow, bool Expanded);
  virtual void ComboCloseUp(int ARow, int ACol);
  virtual void ComboDropDown(int ARow, int ACol);
  virtual void GetCellCursor(int ACol, int ARow, int X, int Y);
  virtual void GetCellHint(int ACol, int ARow, String& WideHint, String& Hint);
  virtual void GetCellColor(int ACol, int ARow, TGridDrawState State, TBrush* Brush, TFont* Font);
  virtual void GetCellPrintColor(int ACol, int ARow, TGridDrawState State, TBrush* Brush, TFont* Font);
  virtual void GetCellBorder(int ACol, int ARow, unsigned& Borders, TPen* Pen);
  virtual void GetCellPrintBorder(int ACol, int ARow, TPen* Pen, unsigned& Borders);
  virtual void GetCellAlignmentEvent(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
  virtual void GetCellFormat(int ACol, TSortStyle& Style, String& Prefix, String& Suffix);
  virtual void GetEditorTypeForSpin(int ACol, int ARow, TEditorType& Editor);
  virtual void GetEditorType(int ACol, int ARow, TEditorType& Editor);
  virtual bool IsEditorNone(int ACol, int ARow);
  virtual void CanEditCell(int ACol, int ARow, bool& CanEdit);
  virtual void IsPasswordCell(int ACol, int ARow, bool& IsPassword);
  virtual void GetWordWrapEvent(int ACol, int ARow, bool& WordWrap);
  virtual bool HasComboBox(int ACol, int ARow);
  virtual bool HasEditButton(int ACol, int ARow);
  virtual bool HasSpinEdit(int ACol, int ARow);
  virtual void FilterEditUpdate(int ACol, const String& Condition, TFilterType FilterType);
  virtual void GetCheckTrue(int ACol, int ARow, String& Value);
  virtual void GetCheckFalse(int ACol, int ARow, String& Value);
  virtual void CanAddRow(bool& CanAdd);
  virtual void CanInsertRow(int ARow, bool& CanInsert);
  virtual void CheckBoxChange(int ACol, int ARow, bool State);
  virtual bool RatingChange(int ACol, int ARow, double& NewRate);
  void ButtonEditorClick();
  // Fills ColumnFilterValues with the column's texts for its filter drop-down; True when it
  // holds any.
  virtual bool GetColumnFilterValues(int ACol);
  TStringList ColumnFilterValues;
  // (ACol, FixedRows) and the row below it hold text check boxes (cells/ControlCells.cpp).
  virtual bool IsTextCheckBoxColumn(int ACol);

  // --- edit permission and control cells (basic forms until their own parts arrive) ---
  // A cell holding a clickable graphic (check box, radio, button): its base cell decides.
  virtual bool IsControlCell(int ACol, int ARow);
  // Editable and not fixed, on the base cell (real column).
  bool CellAllowsEdit(int ACol, int ARow);
  // CellAllowsEdit, and editing possible at all (goEditing, RangeSelectAndEdit or always-edit).
  bool CellCanEdit(int ACol, int ARow);
  // The read-only flag and OnCanEditCell, Allow in and out.
  virtual void QueryCanEditCell(int ACol, int ARow, bool& Allow);
  // Space on a control cell: the check-box and radio operations (cells/ControlCells.cpp).
  virtual bool ToggleCheckBox(int ACol, int ARow, bool CheckEditable);
  virtual bool GetCheckBoxState(int ACol, int ARow, bool& State);
  virtual bool CycleCellRadio(int ACol, int ARow, bool CheckEditable);
  virtual bool GetRadioIndex(int ACol, int ARow, int& Index);
  // Checks the column's radio button in ARow and clears the others; False when the cell holds
  // none.
  virtual bool SelectColumnRadioButton(int ACol, int ARow);
  int GetRealCol() const { return RealColIndex(Col()); }

  // --- events of keys, editing and dispatch ---
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TEditorType& AEditor)> OnGetEditorType;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TEditLink* AEditLink)> OnGetEditorProp;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value, bool& Valid)>
      OnCellValidate, OnCellValidateWide;
  std::function<void(TAdvStringGrid* Sender, const TRect& R)> OnCellsChanged;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow)> OnEditCellDone;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, const String& Value)> OnEditChange;
  // Sender: the grid, or its in-place editor for a paste, cut or copy inside the editor.
  std::function<void(TCustomControl* Sender, bool& Allow)> OnClipboardCut, OnClipboardPaste,
      OnClipboardCopy;
  std::function<void(TCustomControl* Sender, int ACol, int ARow, String& Value, bool& Allow)>
      OnClipboardBeforePasteCell;
  std::function<void(TCustomControl* Sender, int ACol, int ARow, const String& Value)>
      OnClipboardAfterPasteCell;
  std::function<void(TAdvStringGrid* Sender, bool& CanAdd)> OnCanAddRow;
  // --- cell editor controls (GridCellEditors.cpp) ---
  // The spin, combo, check-box, edit-button, unit edit-button and button editors, made with the
  // grid; fill a combo's items or set a spin's range here or in OnGetEditorProp.
  TCellEditorSet& CellEditors();
  // UpDown: the step went up.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int AValue, bool UpDown)>
      OnSpinClick;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, double AValue, bool UpDown)>
      OnFloatSpinClick, OnDateSpinClick, OnTimeSpinClick;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int AItemIndex,
                     const String& ASelection, void* AObject)>
      OnComboObjectChange;
  std::function<void(TAdvStringGrid* Sender, int ARow)> OnAutoAddRow, OnAutoInsertRow,
      OnAutoDeleteRow;
  std::function<void(TAdvStringGrid* Sender, int ACol)> OnAutoInsertCol;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& CanInsert)> OnCanInsertRow;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& CanDelete)> OnCanDeleteRow;
  std::function<void(TAdvStringGrid* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol,
                     bool& Allow)>
      OnAutoAdvance;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool State)> OnCheckBoxChange;
  // OnRadioMouseUp: a release on a ctRadio cell, with the cell's chosen item.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int AIndex)> OnRadioClick, OnRadioMouseUp;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow)> OnRadioButtonClick;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool Expanded)> OnExpandClick;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol)> OnComboCloseUp, OnComboDropDown;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int X, int Y, TCursor& ACursor)>
      OnGetCellCursor;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, String& HintStr)> OnGridWideHint;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TPen* APen, TCellBorders& Borders)>
      OnGetCellPrintBorder;
  std::function<void(TAdvStringGrid* Sender, int ACol, TSortStyle& AStyle, String& APrefix,
                     String& ASuffix)>
      OnGetFormat;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& Value)> OnHasComboBox,
      OnHasEditBtn, OnHasSpinEdit;
  std::function<void(TAdvStringGrid* Sender, int ACol, const String& Condition, TFilterType AType)>
      OnFilterEditUpdate;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value)> OnGetCheckTrue,
      OnGetCheckFalse, OnSaveCell, OnLoadCell;
  std::function<void(TAdvStringGrid* Sender)> OnFilterDone;
  std::function<void(TAdvStringGrid* Sender, int Column, TStringList& Filter)> OnGetColumnFilter;
  std::function<void(TAdvStringGrid* Sender, int ACol, bool& Allow)> OnFilterShow;
  std::function<void(TAdvStringGrid* Sender, int ACol)> OnFilterClose;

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
  // The sorts a header click starts: by SortSettings, by the index list, inside the node
  // groups (by SortSettings, by the index list), and back to the order before the sorts.
  virtual void ApplySort() { SortRows(); }
  virtual void SortByIndexes() { SortRowsIndexed(); }
  virtual void SortGroups() { SortNodeChildren(); }
  virtual void SortGroupsByIndexes() { SortNodeChildrenIndexed(); }
  virtual void RestoreUnsortedOrder() { RestoreRowOrder(); }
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
  // The node rows and hidden columns as the sorts see them.
  int NodeLevelOf(int ARow) { return GetNodeLevel(ARow); }
  bool NodeExpanded(int ARow) { return !GetNodeState(ARow); }  // the state is True when contracted
  int NodeSpanOf(int ARow) { return GetNodeSpan(ARow); }
  int HiddenColumnCount() const { return NumHiddenColumns(); }
  int HiddenRowCount() const { return NumHiddenRows(); }
  TCellType CellTypeOf(int ACol, int ARow) const;
  bool CellChecked(int ACol, int ARow) const;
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

  // --- setters of published looks, removed components (selection/GridProperties.cpp) ---
  // Stored, then the grid (the current row's indicator cell) repainted; the highlight colours
  // also go to the mini-HTML renderer; AutoThemeAdapt applies the Office theme when switched on.
  void SetShowDesignHelper(bool Value);
  void SetRowIndicator(const TBitmap& Value);
  void SetBackGround(const TBackGround& Value);
  void SetHighlightColor(TColor Value);
  void SetHighlightTextColor(TColor Value);
  void SetHovering(bool Value);
  void SetAutoThemeAdapt(bool Value);
  void SetActiveCellShow(bool Value);
  void SetActiveCellColor(TColor Value);
  void SetActiveCellColorTo(TColor Value);
  void SetActiveCellFont(const TFont& Value);
  // A component going away: the grid's references to it (GridImages, the cell checker, the
  // synchronised grid) are cleared.
  void ComponentNotice(const void* Removed);
  bool IsStyled() override;

  // --- edit permission and mouse-position tests (selection/EditPermission.cpp) ---
  // (CellCanEdit and CellAllowsEdit: editing/GridEditorDispatch.cpp.)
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
  virtual void DoCopyProgress(int, int) {}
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
  std::function<void(TCustomControl* Sender, int ACol, int ARow, String& Value, bool& Allow)>
      OnClipboardBeforePasteWideCell;
  std::function<void(TCustomControl* Sender, int ACol, int ARow, const String& Value)>
      OnClipboardAfterPasteWideCell;
  std::function<void(TAdvStringGrid* Sender, const TGridRect& CellRect)> OnClipboardPasteDone;
  std::function<void(TAdvStringGrid* Sender, int Progress)> OnFileProgress;

  // ---------------------------------------------------------------------------------------------
  // Files and streams (controls/grid/io): CSV import, the grid text stream, spreadsheet import,
  // column width and order persistence.
  // ---------------------------------------------------------------------------------------------

  // --- the save range: which cells loads and saves cover ---
  bool SaveFixedCells = true, SaveFixedCols = false, SaveFixedRows = false;
  // 0 with SaveFixedCells or SaveFixedCols, else FixedCols (rows alike).
  int GetSaveFirstCol() const;
  int GetSaveFirstRow() const;
  // ColCount - 1 (RowCount - 1) with the fixed cells saved, else before the right fixed columns
  // (the footer rows).
  int GetSaveLastCol() const;
  int GetSaveLastRow() const;
  int GetSaveColCount() const;
  int GetSaveRowCount() const;
  // The cell as saved (OnSaveCell) and the cell as loaded (OnLoadCell, then GridCells).
  String GetCellForSave(int ACol, int ARow);
  void LoadCell(int ACol, int ARow, const String& Value);

  // --- CSV import (io/CsvImport.cpp) ---
  // The field delimiter; #0 (the value after every load) detects it from the first two lines.
  char16_t Delimiter = 0;
  // Percent of the lines loaded, fired on change; setting it also pre-sizes the grid.
  // MaxRows <= 0 loads every line. An empty file changes nothing; a missing one raises
  // EFOpenError.
  void LoadFromCSV(const String& FileName, int MaxRows = 0);
  void LoadFromCSVFile(const String& FileName, bool Append, int MaxRows);
  // Raises Exception "File is empty" when the stream holds no line.
  void LoadFromCSVStream(TStream& Stream, bool Append, int MaxRows);
  // The delimiter of two first lines among , ; # tab | @ * - + &; #0 when none occurs.
  static char16_t DetectDelimiter(StringView Line1, StringView Line2);

  // --- grid text stream (io/GridTextStream.cpp) ---
  // Appends the save range's size, every column width and every non-empty cell as UTF-16LE lines.
  void SaveToTextStream(TStream& Stream);
  // Reads one grid's lines from the stream's position and stops before the first line that is
  // neither a width nor a cell. A malformed header or width raises EConvertError; a header
  // larger than the stream could describe raises EAdvGridError; lines outside the grid are
  // skipped.
  void LoadFromTextStream(TStream& Stream);
  static void WriteStreamLine(const String& Text, TStream& Stream);
  // Reads up to CR (dropping the LF after it) or the end; returns the line's length.
  static int ReadStreamLine(TStream& Stream, String& Line);

  // --- spreadsheet import (io/SpreadsheetImport.cpp) ---
  // The used range of the named sheet (the active one for an empty name) through the spreadsheet
  // server, after the fixed columns and rows that the save range leaves out. A missing sheet
  // raises EAdvGridError "Excel worksheet <name> not found"; a value that cannot be read raises
  // Exception "Incorrect XLS file" (the cells stored before it stay); a file the server cannot
  // open raises its EOleException.
  void LoadFromXLS(const String& FileName);
  void LoadFromXLSSheet(const String& FileName, const String& SheetName);

  // --- column width and order persistence (io/ColumnPersistence.cpp) ---
  // The store named by ColumnSize (Key and Section; an INI file or the registry's stand-in);
  // nothing happens when Key or Section is empty.
  void SaveColumnWidths();
  void LoadColumnWidths();
  virtual void SaveColumnPositions();
  // A stored order is applied only when it is a permutation of the columns; otherwise the order
  // is reset.
  virtual void LoadColumnPositions();
  void ResetColumnOrder();
  void ApplyColumnOrder();
  // Entry i: the index, before any move, of the real column at position i (hidden columns have
  // their entries too).
  TIntList& ColumnOrder() { return FColumnOrder; }
  // Keep the column order in step with a move of real columns (ColumnMoved calls it), and with
  // real columns removed or inserted (OldTotal: the real column count before). Inserted columns
  // count as standing where Index says before any move, -1: where the column they came before
  // stood.
  void ColumnOrderMoved(int FromIndex, int ToIndex);
  void ColumnOrderRemoved(int ACol, int Count, int OldTotal);
  void ColumnOrderInserted(int ACol, int Count, int OldTotal, int Index = -1);
  // Real columns inserted or removed: the sort column and sort index entries shift with them (a
  // removed sort column ends the sort), and so does the column order.
  void RealColumnsInserted(int ACol, int Count, int OldTotal);
  void RealColumnsRemoved(int ACol, int Count, int OldTotal);
  // The sort column and sort index entries moved to NewIndex of their real columns; an entry
  // mapped to -1 leaves (-1 for the sort column: no sort).
  void FollowSortColumns(const std::function<int(int)>& NewIndex);

  // --- drops onto the grid (controls/grid/dragdrop) ---
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& Data, bool& Allow)> OnOleDrop;
  std::function<void(TAdvStringGrid*, const TGridRect& ARect)> OnOleDropped;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, int DropCol)> OnOleDropCol;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& FileName, bool& Allow)> OnOleDropFile;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& URL, bool& Allow)> OnOleDropURL;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, bool& Allow)> OnOleDragOver;
  // Registers the grid's drop target with its window (DragDropSettings.OleDropTarget); False
  // revokes it.
  void SetOleDropTarget(bool Value);
  bool OleDropTarget() const { return FDropRegistration != nullptr; }
  // The cells a drag from this grid started from; while that drag runs, rows a drop on this grid
  // inserts at or above them move them down, so that a move removes the dragged rows.
  const TGridRect& OleDragSourceRect() const { return FMouse.OriginSelection; }
  bool OleDragRunning() const { return FOleDragRunning; }
  void ShiftOleDragSource(int FromRow, int Count);
  // The after-load step's copy of OleAcceptText, OleAcceptFiles and OleAcceptURLs into a
  // registered drop target.
  void ApplyOleAcceptSettings();

  // --- cell graphics: access and sizes (cells/CellGraphicAccess.cpp) ---
  // The cell's TCellGraphic, nullptr for none or another class.
  virtual TCellGraphic* GetCellGraphic(int ACol, int ARow);
  // ctEmpty for a negative index or a cell without a TCellGraphic.
  virtual TCellType GetCellType(int ACol, int ARow);
  // Frees the cell's graphic and stores a new one for the caller to fill; an empty cell stays
  // empty.
  TCellGraphic* CreateCellGraphic(int ACol, int ARow);
  // False without a graphic; virtual and row check boxes are unhooked, not freed.
  bool RemoveCellGraphic(int ACol, int ARow);
  bool RemoveCellGraphicOfType(int ACol, int ARow, TCellType Kind);
  // The room the graphic claims in its cell (width, height); (0, 0) without one.
  virtual TPoint GetCellGraphicSize(int ACol, int ARow) { return CalcCellGraphicSize(ACol, ARow, 0); }
  virtual TPoint CalcCellGraphicSize(int ACol, int ARow, int HeightReserve);
  // The room the graphic takes in an area of AvailWidth x AvailHeight, by its own size rather
  // than by the cell text beside it.
  virtual TPoint CalcCellGraphicSizeFor(int ACol, int ARow, int AvailWidth, int AvailHeight);
  // The index list of a ctImages cell, nullptr for other cells.
  TIntList* GetCellImages(int ACol, int ARow);
  // A ctBitmap cell's bitmap or a ctIcon cell's icon (as an address), a ctImageList cell's index;
  // -1 for other cells.
  std::intptr_t GetCellGraphicData(int ACol, int ARow);
  // The header row that shows the sort glyph (a merged header: its block's last row).
  bool IsSortIndicatorRow(int ACol, int ARow);
  // The grid's image list for image-list cells (GridImages), nullptr for none.
  TCustomImageList* GridImages = nullptr;
  virtual TCustomImageList* GetGridImageList() { return GridImages; }
  // Sizes of the check box and radio button glyphs.
  static constexpr int kCheckBoxSize = 15, kRadioSize = 13;

  // --- cell graphics: drawing (painting/CellGraphics.cpp) ---
  static int LimitPercent(int X);
  // One check box centred in R (cbGrayed: the tri-state mark).
  void DrawCheckBox(TCanvas& Canvas, const TRect& R, TCheckBoxState State, bool Flat, bool Enabled);
  // Draws the cell's graphic into R beside text of width TextWidth (0: none) and alignment
  // TextAlign; buttons note their offset in CellValue for the mouse.
  void DrawCellGraphic(TCanvas& Canvas, TRect R, TCellGraphic& Graphic, int RealCol, int ARow, int TextWidth,
                       TAlignment TextAlign, TVAlignment CellVAlign);
  // The cell's own border lines from OnGetCellBorder (and OnGetCellBorderProp); the canvas pen is
  // left as it was.
  void DrawCellBorders(TCanvas& Canvas, int ACol, int ARow, TRect R);
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen, TPen* RightPen,
                     TPen* BottomPen)>
      OnGetCellBorderProp;
  // Where a W x H graphic sits in R.
  TRect PlaceCellGraphic(const TRect& R, const TCellGraphic& Graphic, int W, int H, int TextWidth,
                         TAlignment TextAlign) const;


  // --- check-box, radio and control cells (cells/ControlCells.cpp) ---
  // Kind tests on the base cell of a merged block; False for negative indexes.
  bool IsCellTypeIn(int ACol, int ARow, std::initializer_list<TCellType> Kinds);
  bool IsCheckBoxCell(int ACol, int ARow);
  bool IsTextCheckBoxCell(int ACol, int ARow);
  bool IsButtonCell(int ACol, int ARow);
  bool IsRadioCell(int ACol, int ARow);
  bool IsExpandCell(int ACol, int ARow);
  bool IsRatingCell(int ACol, int ARow);
  bool IsScrollBarCell(int ACol, int ARow);
  bool IsRadioButtonCell(int ACol, int ARow);
  bool GetCheckBoxTriState(int ACol, int ARow, TCheckBoxState& State);
  // No events; True when the cell holds a check box.
  bool SetCheckBoxState(int ACol, int ARow, bool State);
  bool SetTriStateCheckBoxState(int ACol, int ARow, TCheckBoxState State);
  // As SetCheckBoxState, firing the change when the state changes (pasting).
  bool SetCheckBoxStateNotify(int ACol, int ARow, bool State);
  // Sets the ctRadioButton cell and clears the others of its column or row group. From a click
  // without ControlLook.RadioAlwaysActive the cell must pass the can-edit check; True when set.
  virtual bool ClickRadioButtonCell(int ACol, int ARow, bool FromClick);
  bool SetRadioIndex(int ACol, int ARow, int Index);
  TStringList* GetRadioItems(int ACol, int ARow);
  bool SetRadioButtonState(int ACol, int ARow, bool State);
  bool ToggleExpandCell(int ACol, int ARow);
  int GetExpandRowHeight(int ACol, int ARow, bool Expanded);
  TRect GetExpandButtonRect(int ACol, int ARow);
  TRect GetCellButtonRect(int ACol, int ARow);
  void SetCellGraphicDown(int ACol, int ARow, bool Down);
  bool IsScrollBarCellActive(int ACol, int ARow);
  int GetCellScrollPos(int ACol, int ARow);
  void SetCellScrollPos(int ACol, int ARow, int Pos);
  bool GetCommentText(int ACol, int ARow, String& Text);
  TColor GetShapeColor(int ACol, int ARow);
  void SetShapeColor(int ACol, int ARow, TColor Color);
  bool GetImageIndex(int ACol, int ARow, int& Index);
  void SetImageIndex(int ACol, int ARow, int Index);
  void GetCellErrorRange(int ACol, int ARow, int& From, int& Len);
  bool GetCellBalloonInfo(int ACol, int ARow, String& Title, String& Text, int& Icon);
  // Answers for the check-box and radio-button kinds only.
  bool PtInCellCheckBox(int ACol, int ARow, int X, int Y);


  // --- typed cell access (cells/TypedCells.cpp); real column, display row ---
  // Blank or "-" reads 0; "Cell does not contain integer value" for any other text that is no
  // number (with a decimal or thousand separator it is read as a number and rounded half to even).
  int Ints(int ACol, int ARow);
  void SetInts(int ACol, int ARow, int Value);
  // The number in the text ("Cell does not contain a float value" when there is none readable).
  double Floats(int ACol, int ARow);
  // Through FloatFormat (GetFloatFormat).
  void SetFloats(int ACol, int ARow, double Value);
  // As Floats, on a real row (hidden rows counted).
  double AllFloats(int ACol, int ARow);
  void SetDates(int ACol, int ARow, TDateTime Value);
  virtual void GetFloatFormat(int ACol, int ARow, String& Format);


  // --- node rows (rows/NodeRows.cpp); display rows unless said ---
  bool IsNode(int ARow);
  bool IsSummaryRow(int ARow);
  // Contracted; False for a row that is no node.
  bool GetNodeState(int ARow);
  // -1 (level, span) or 0 (counter) for a row that is no node.
  int GetNodeLevel(int ARow);
  int GetNodeSpan(int ARow);
  int GetNodeCounter(int ARow);
  void AddNodeCounter(int ARow, int Delta);
  void AddNodeSpan(int ARow, int Delta);
  // The node whose span holds ARow, -1 for none.
  int GetParentNode(int ARow);
  // 0 a node row, 2 a tree line going on below, 1 the last child.
  int GetTreeLineKind(int ARow);
  bool HasNodes() override;
  int GetNodeIndent(int ARow) override;
  // ARow real: a node of Span rows (the node row included) that starts expanded.
  void AddNode(int ARow, int Span);
  void MarkSummaryRow(int ARow);
  void RemoveNode(int ARow);
  void RemoveAllNodes();
  // ARow real; nothing for a row that is no node or is hidden.
  void ExpandNode(int ARow);
  void ExpandNodeCore(int ARow);
  void ContractNode(int ARow);
  void ExpandAll();
  void ContractAll();
  // --- node rows: glyph hit test, rows at the top level and inside nodes (rows/NodeRowEdits.cpp) ---
  // ARow real: one empty row at its display row.
  void InsertTopLevelRow(int ARow);
  // ARow display: the row removed with its cell records.
  void RemoveTopLevelRow(int ARow);
  // ARow real: a row in the node holding ARow (at ARow + Offset; below a node row for Offset 0,
  // the node row's texts moving into it); the enclosing nodes grow by one and are expanded.
  void InsertChildRow(int ARow, int Offset);
  // ARow real: the row removed; the enclosing nodes shrink by one and are expanded.
  void RemoveChildRow(int ARow);


  // --- hidden columns and rows (rows/HiddenRows.cpp) ---
  // Hidden columns keep their cells at ColCount .. ColCount + NumHiddenColumns() - 1; hidden rows
  // are taken out into records ordered by their real index.
  int NumHiddenColumns() const { return FHiddenColCount; }
  int NumHiddenRows() const { return static_cast<int>(FHiddenRows.size()); }
  // The real index of a display row (hidden rows counted), and back; a hidden real row maps to
  // the display row that took its place.
  int RealRowIndex(int ARow) const;
  int DisplRowIndex(int ARow) const;
  int GetRealRow(int ARow) const { return RealRowIndex(ARow); }
  int GetDisplayRow(int ARow) const { return DisplRowIndex(ARow); }
  int DisplayRowToRealRow(int ARow) const { return RealRowIndex(ARow); }
  int RealRowToDisplayRow(int ARow) const { return DisplRowIndex(ARow); }
  // Columns: the visibility table grows with the column count; a hidden column keeps its width
  // to come back with.
  void HideColumn(int ACol) { HideColumns(ACol, ACol); }
  // Skips hidden columns and those beyond the real count; one display column always stays.
  void HideColumns(int FromCol, int ToCol);
  void UnHideColumn(int ACol) { UnHideColumns(ACol, ACol); }
  void UnHideColumns(int FromCol, int ToCol);
  void UnHideColumnsAll() { UnHideColumns(0, ColCount() + NumHiddenColumns()); }
  bool IsHiddenColumn(int ACol) const;
  int GetHiddenColCount() const { return FHiddenColCount; }
  int GetAllColCount() const override { return ColCount() + FHiddenColCount; }
  int RealColToDisplayCol(int ACol) const;
  int DisplayColToRealCol(int ACol) const;
  int RealColIndex(int ACol) const override { return DisplayColToRealCol(ACol); }
  int DisplColIndex(int ACol) const override { return RealColToDisplayCol(ACol); }
  // Rows (real indexes): each hidden row's texts, cell records and height go into a record and
  // the row leaves the grid; nothing happens for rows hidden already.
  void HideRow(int ARow) { HideRows(ARow, ARow); }
  void HideRows(int FromRow, int ToRow);
  void UnHideRow(int ARow) { UnHideRows(ARow, ARow); }
  // Only when FromRow itself is hidden.
  void UnHideRows(int FromRow, int ToRow);
  // Every hidden row back at its real index, in one pass over the rows.
  void UnHideRowsAll();
  // Hides the listed display rows (ascending; others are skipped) as one new hide level, in one
  // pass over the rows.
  void HideRowList(const TIntList& List);
  // Restores the rows of the newest hide level in place; the caller lowers the level count.
  void UnHideRowsLastLevel();
  int HideLevel() const { return FHideLevel; }
  bool IsHiddenRow(int ARow) const;
  int GetHiddenRowCount() const { return NumHiddenRows(); }


  // --- rows and columns: insert, remove, clear (rows/RowOperations.cpp) ---
  // Empties texts and frees the cell records (with their graphics) of the rectangle; in drop
  // mode the records are only unhooked, as they belong to other cells by then.
  virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
  // Nothing for Count <= 0.
  void ClearRows(int ARow, int Count);
  void ClearCols(int ACol, int Count);
  // The selected rows (DisjunctRowSelect), columns (DisjunctColSelect) or the selection.
  void ClearSelectedCells();
  // Every text of the rectangle without leading and trailing blanks and control characters.
  virtual void TrimRect(int ACol1, int ARow1, int ACol2, int ARow2);
  // Count empty rows at the default height before ARow; the rows below keep their cells,
  // records, heights and per-row flags. Nothing for Count <= 0 or ARow outside 0 .. RowCount.
  virtual void InsertRows(int ARow, int Count, bool UpdateControls = true);
  void InsertRowsCore(int ARow, int Count, bool UpdateControls);
  void AddRow();
  // Frees the records of the rows and deletes them; Count is cut to the rows there are.
  virtual void RemoveRows(int ARow, int Count);
  void DeleteRowsCore(int ARow, int Count, bool UpdateControls);
  // As RemoveRows, with the per-row lists (modified, enabled, disjunct selection) following.
  virtual void RemoveRowsShifted(int ARow, int Count);
  // Moves rows up over ARow .. ARow + Count - 1 without freeing their records (the caller took
  // them out).
  virtual void RemoveRowsRaw(int ARow, int Count);
  // Bottom up, so each removal leaves the indexes of the rows still to go.
  void RemoveSelectedRows();
  // Count empty columns at the default width before ACol; hidden columns move along.
  virtual void InsertCols(int ACol, int Count);
  // Count is cut so that the columns exist (hidden ones included).
  virtual void RemoveCols(int ACol, int Count);
  // While set, ClearRect unhooks records instead of freeing them.
  bool DropMode = false;
  // ---------------------------------------------------------------------------------------------
  // Scroll types, scroll hints and bringing a cell into view (controls/grid/layout).
  // ---------------------------------------------------------------------------------------------
  // ssMetro makes two thin bars of the grid's own in place of the scroll bars (once the grid has
  // a window); ssFlat and ssEncarta draw the grid's bars flat, ScrollWidth thick on a track of
  // ScrollColor: ssFlat frames the arrow buttons and the thumb and raises the one under the
  // mouse, ssEncarta frames only the one under the mouse.
  void SetScrollType(TScrollType Value);
  void SetScrollColor(TColor Value);
  void SetScrollWidth(int Value);
  int ScrollBarThickness() const override;
  // Stores and lays the grid's scroll bars out again; on, their thumbs show the visible part
  // (not for the metro bars, whose thumbs always do).
  void SetScrollProportional(bool Value);
  bool ProportionalThumbs() const override { return ScrollProportional && ScrollType != ssMetro; }
  // The metro bars (nullptr unless ScrollType is ssMetro and the grid has a window).
  TScrollControl* MetroBar(bool Vertical) const;
  // The row (column) of a scroll position 0 .. 127.
  int ScrollPositionToIndex(bool Vertical, int Position) const;
  // The hint shown while the thumb is dragged to Position ("Row : n", "Col : n", through
  // OnScrollHint); false when ScrollHints shows none for that bar.
  bool ScrollHintText(bool Vertical, int Position, String& Text);
  // Placement 0 centre, 1 right or bottom edge, 2 left or top edge, other: the first column or
  // row stays.
  void ScrollCellIntoView(int ACol, int ARow, int Placement);
  std::function<void(TAdvStringGrid*, int ARow, String& HintStr)> OnScrollHint;
  // The hint shown while a thumb is dragged (nullptr until the first).
  const THTMLHintWindow* ScrollHintWindow() const;

private:
  // Hints and ScrollSynch on the grid's own scroll bars.
  void InitScrolling();
  bool ScrollHintShown(bool Vertical) const;
  String ScrollHintFor(bool Vertical, int Index);
  void ShowScrollHint(const String& Text);
  void HideScrollHint();
  std::unique_ptr<THTMLHintWindow> FScrollHintWindow;
  void CreateMetroBars();
  void PlaceMetroBars();
  // Draws one of the grid's scroll bars in the flat or Encarta look.
  void DrawFlatScrollBar(TScrollBar& Bar, TCanvas& Canvas) const;
  std::unique_ptr<TScrollControl> FMetroBars[2];

public:
  // ---------------------------------------------------------------------------------------------
  // Column calculations (controls/grid/calc), floating footer (controls/grid/footer) and
  // grouping (controls/grid/grouping).
  // ---------------------------------------------------------------------------------------------
  // Over display rows FromRow .. ToRow of column ACol (-1 for either: the rows between the fixed
  // rows and the footer rows). Texts without number characters count as 0; texts that are no
  // number are left out; node and summary rows of a grouped grid and covered merged cells too.
  double ColumnSum(int ACol, int FromRow, int ToRow);
  // The sum over the number of rows of the range; 0 for an empty range.
  double ColumnAvg(int ACol, int FromRow, int ToRow);
  // Seeded from the first counted value; 0 when none is counted.
  double ColumnMin(int ACol, int FromRow, int ToRow);
  double ColumnMax(int ACol, int FromRow, int ToRow);
  // Population standard deviation over every row of the range (0 for an empty range); a text
  // that is no number raises "Cell does not contain a float value".
  double ColumnStdDev(int ACol, int FromRow, int ToRow);
  // Different texts, without regard to case.
  double ColumnDistinct(int ACol, int FromRow, int ToRow);
  // A cell's number (tags stripped, cleaned to number characters; none: 0).
  double CellFloat(int ACol, int ARow);
  // Column 0 of the stored row holds a node (summary) graphic; `IsNode` and `IsSummaryRow` ask
  // through the cell type instead.
  bool IsNodeRow(int ARow) const;
  bool RowHasSummary(int ARow) const;

  TFloatingFooter FloatingFooter{this};
  // Recomputes the footer row's calculated cells (-1: every column).
  virtual void CalcFooter(int ACol);
  virtual void RecalcFooter(int ACol) { CalcFooter(ACol); }
  // After cells changed: CalcFooter at once, or, inside an update bracket or one of the grid's
  // own bulk changes, once at the end of the outermost (for every column then). Nothing while the
  // footer does not calculate (hidden, not the last row, EnableCalculation off) or is calculating.
  virtual void UpdateFooter(int ACol);
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value)> OnFooterCalc;
  // The footer row's calculation kind of a column (on the last row's cell).
  TColumnCalcType ColumnCalcType(int ACol);
  void SetColumnCalcType(int ACol, TColumnCalcType Value);
  // The fsCustomPreview text of the current row.
  String FooterPreviewText();
  // Paints a footer cell (fsFixedLastRow, fsColumnPreview) or the strip (fsCustomPaint); Sender
  // is the strip.
  std::function<void(TCustomControl* Sender, int AColumn, TCanvas& Canvas, const TRect& ARect)> OnFooterPaint;
  // The strip that shows the footer (a child of the grid once the grid has a window).
  TFooterPanel* FooterPanel() const { return FFooterPanel.get(); }
  // Repaints the strip; PlaceFooterPanel lays it along the grid's bottom.
  void InvalidateFooterPanel();
  void PlaceFooterPanel();
  std::function<void(TAdvStringGrid* Sender)> OnCreatedFloatingFooter;

  TGrouping Grouping;
  // Groups the rows on ACol (equal runs get a header row; the column leaves the
  // grid); a grouped grid is ungrouped first.
  virtual void Group(int ACol);
  // Puts the grouped column back with its width, header and footer texts and values.
  virtual void UnGroup();
  // Sub-group header rows for the runs of ACol inside the groups (ACol's data cells emptied).
  virtual void SubGroup(int ACol);
  // Removes the sub-group header rows made for ACol and writes their values back into ACol.
  virtual void RemoveSubGroup(int ACol);
  // The grouped real column, -1 when not grouped.
  int GroupColumn() const { return FGroupColumn; }
  // The rows a group header row spans (itself and its data rows), read from its node mark;
  // 0 for other rows. GetNodeSpan is the node rows' own query (-1 for a row that is no node).
  int GetGroupSpan(int ARow) const;

private:
  void CalcRange(int& FromRow, int& ToRow) const;
  bool CalcCountsRow(int ACol, int ARow) const;
  // A real row counted by the calculations: a shown row as CalcCountsRow of its display row, a
  // hidden row by its own record.
  bool CalcCountsRealRow(int ACol, int ARow) const;
  // One calculation (acSUM .. acSTDDEV, acDISTINCT) over rows FromRow .. ToRow, real rows
  // (hidden rows included) when RealRows, else display rows; -1 for either row: the default range.
  double ColumnCalc(TColumnCalcType Kind, int ACol, int FromRow, int ToRow, bool RealRows);
  // Whether a range given to the public calculations means real rows: it reaches beyond the
  // shown rows while rows are hidden.
  bool CalcRealRows(int ToRow) const { return NumHiddenRows() > 0 && ToRow > RowCount() - 1; }
  // The user's row count change takes the floating footer's row along to the new last row.
  void MoveFooterRow(int OldCount, int NewCount);
  // Held while the grid changes many cells at once (pasting, cutting, loading, validating an
  // edit): the footer recalculations they ask for wait, and Release runs one after the outermost
  // hold. Left by an exception, a hold runs none; the next change recalculates.
  class TFooterCalcHold {
  public:
    explicit TFooterCalcHold(TAdvStringGrid& Grid) : FGrid(Grid) { ++FGrid.FFooterCalcHeld; }
    ~TFooterCalcHold() {
      if (!FReleased) --FGrid.FFooterCalcHeld;
    }
    TFooterCalcHold(const TFooterCalcHold&) = delete;
    TFooterCalcHold& operator=(const TFooterCalcHold&) = delete;
    void Release();

  private:
    TAdvStringGrid& FGrid;
    bool FReleased = false;
  };
  // Held while the grid moves its own rows (inserting, removing, hiding, showing, sorting): the
  // row-count setter then leaves the footer's row where the row operation puts it, and the
  // footer is recalculated once, by Release, after the outermost operation (a calculation hold
  // as well).
  class TFooterRowHold {
  public:
    explicit TFooterRowHold(TAdvStringGrid& Grid) : FGrid(Grid), FCalc(Grid) { ++FGrid.FFooterRowHeld; }
    ~TFooterRowHold() {
      if (!FReleased) --FGrid.FFooterRowHeld;
    }
    TFooterRowHold(const TFooterRowHold&) = delete;
    TFooterRowHold& operator=(const TFooterRowHold&) = delete;
    void Release();

  private:
    TAdvStringGrid& FGrid;
    TFooterCalcHold FCalc;
    bool FReleased = false;
  };
  // The footer shows the last row and calculates it.
  bool FooterCalculates() const;
  // The recalculation that brackets and holds put off, once none of them runs any more.
  void FlushFooterRecalc();
  int FFooterRowHeld = 0, FFooterCalcHeld = 0;
  bool FFooterRecalcPending = false, FFooterCalculating = false;
  std::unique_ptr<TFooterPanel> FFooterPanel = std::make_unique<TFooterPanel>(this);
  void InsertGroupRow(int ARow);
  void RemoveGroupRow(int ARow);
  void MarkGroupRow(int ARow, TCellType Kind, int Span);
  // Nodes spanning ARow grow (shrink) by Delta rows.
  void ResizeEnclosingNodes(int ARow, int Delta);
  // Row colours, or with MergeHeader (MergeSummary) one merged cell from TextCol to the end.
  void ColourGroupRow(int ARow, bool Header, bool Reset, int TextCol);
  // Makes the header rows the grid's nodes: each row's level counts the spans it lies in, so
  // contracting a header row hides its rows. Every row must be shown.
  void RebuildGroupNodes();
  // Every row in real order, shown (Item nullptr, ARow its display row) and hidden (ARow -1).
  void ForEachRealRow(const std::function<void(int ARow, TGridItem* Item)>& Visit);
  // A row's node or summary mark in real column MarkCol and its text in real column ACol, shown
  // or hidden.
  const TCellGraphic* OutlineMark(int MarkCol, int ARow, const TGridItem* Item) const;
  String RealRowText(int ACol, int ARow, const TGridItem* Item) const;
  // A hidden row leaves the grid, its records released; the hidden rows behind it move up.
  void DropHiddenRow(const TGridItem* Item);
  int FGroupColumn = -1, FGroupColumnWidth = 0;
  String FGroupHeaderText, FGroupFooterText;
  // The grouped column was hidden; the sort was on it; its column-order entry (-1: none).
  bool FGroupColumnHidden = false, FGroupSortColumn = false;
  int FGroupOrderIndex = -1;

public:
  // ---------------------------------------------------------------------------------------------
  // Column stretching, size changes and drag scrolling (controls/grid/layout).
  // ---------------------------------------------------------------------------------------------
  // Fits the columns to the client width by ColumnSize (-1: the last column); an index beyond the
  // columns raises "Stretch column index out of range".
  void StretchColumn(int ACol);
  // OnUpdateColumnSize after the user sized a column (after an auto-size).
  virtual void UpdateColumnSize(int ACol, int& AWidth);
  virtual void UpdateAutoColumnSize(int ACol, int& AWidth);
  virtual void BeforeAutoSize() {}
  // The user has sized column ACol (row ARow) from OldSize: AllColumnSize (AllRowSize) scales the
  // others alike, then OnEndColumnSize and OnUpdateColumnSize (OnEndRowSize).
  void UserSizedColumn(int ACol, int OldSize);
  void UserSizedRow(int ARow, int OldSize);
  TDragScrollOptions DragScrollOptions;
  // A drag over the grid (client pixels): inside the margins a timer scrolls, first after
  // InitialDelay, then every RepeatDelay.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void DragScrollStep();
  TDragScrollDirection DragScrollDirection() const { return FDragScrollDirection; }
  const TTimer* DragScrollTimer() const { return FDragScrollTimer.get(); }
  std::function<void(TAdvStringGrid*, int TopRow, int LeftCol, TDragScrollDirection& Dir, bool& CanScroll)>
      OnDragScroll;
  // The glide after a quick touch-style drag: ten steps of Step rows (+1 or -1), one every
  // 10 ms; GlideStep is one tick (a step that would leave the rows is skipped).
  void StartGlide(int Step);
  void GlideStep();
  bool Gliding() const { return FGlideSteps > 0; }

protected:
  void SizeChanged(int OldColCount, int OldRowCount) override;
  // Another column's new width changes the room of the stretched column: stretched again
  // (not while a stretch runs).
  void ColWidthsChanged() override;

private:
  void StopDragScroll();
  void ScaleSizesLike(bool Columns, int Index, int OldSize);
  bool FStretching = false, FStretchOnWidthChange = true;
  TDragScrollDirection FDragScrollDirection = 0;
  std::unique_ptr<TTimer> FDragScrollTimer;
  TTimer FGlideTimer;
  int FGlideStep = 0, FGlideSteps = 0;

public:
  // ---------------------------------------------------------------------------------------------
  // Look presets, control look, style presets and colour tones (controls/grid/looks).
  // ---------------------------------------------------------------------------------------------
  TControlLook ControlLook{this};
  // Resets a block of colours and styles (GridLooks.cpp); writing the current look changes
  // nothing.
  void SetLook(TGridLook Value);
  // "Standard" .. "Office2007"; Name is left as it is for glCustom.
  static void GetLookName(TGridLook Value, String& Name);
  // Set while settings are read into the grid: the looks then keep the colours that were read.
  bool LoadingSettings = false;
  // IZarnicStyle and IZarnicTones (GridStyles.cpp).
  void SetComponentStyle(TZarnicStyle AStyle) override;
  void SetColorTones(const TColorTones& ATones) override;
  // One style's colour set, after the common reset.
  virtual void ApplyStylePreset(TZarnicStyle AStyle);
  // Passes a style (colour tones) on to the drop-down cell editors that exist; the editor parts
  // fill these in.
  virtual void StyleDropDownEditors(TZarnicStyle AStyle);
  virtual void ToneDropDownEditors(const TColorTones& ATones);
  // AutoThemeAdapt: the style of the Office colour scheme, applied when the scheme changed.
  void ApplyOfficeTheme();
  // The application style's colours; the platform has only the system style ("Windows").
  void ApplyVclStyleColors();
  TZarnicStyle ComponentStyle() const { return FComponentStyle; }
  const TColorTones& ColorTones() const { return FColorTones; }
  bool Styled() const { return FStyled; }
  int LastOfficeTheme() const { return FLastOfficeTheme; }

private:
  friend class TControlLook;
  TZarnicStyle FComponentStyle = tsWindowsXP;
  TColorTones FColorTones;
  int FLastOfficeTheme = -1;
  bool FStyled = false;

public:
  // --- auto-sizing and cell text geometry (layout/AutoSize.cpp) ---
  // Column and row limits; 0 or less is none.
  int MinColWidth = 0, MaxColWidth = 0, MinRowHeight = 0, MaxRowHeight = 0;
  // Every column to its widest cell (a column can shrink) and rows grown to their tallest cell.
  void AutoSizeCells(bool IncludeFixed, int ExtraWidth, int ExtraHeight);
  void AutoSizeColumns(bool IncludeFixed, int AddSize);
  // The column (display index) to its widest cell, then AddSize more (a double click on its
  // border sizes it).
  void AutoSizeColumn(int ACol, int AddSize = 0);
  // The rows of ColumnSize.Rows; GrowOnly never narrows. OnUpdateColumnSize may change the width.
  void FitColumnWidth(int ACol, bool GrowOnly);
  void AutoSizeRow(int ARow, int AddSize);
  // Check-box and radio-button rows are DefaultRowHeight tall.
  void FitRowHeight(int ARow, bool GrowOnly, int AddSize);
  void SizeRowToLines(int ARow, int Lines, int Extra);
  // 1 without Multilinecells.
  int GetRowLineCount(int ARow);
  int GetCellHorzMargin() const;
  int GetCellVertMargin() const;
  // Moves R's top-left to the start point of Text drawn at Angle degrees with the canvas font;
  // VAlign 0 top, 1 centre, 2 bottom; HAlign 0 left, 1 right, 2 centre.
  void GetRotatedTextRect(TRect& R, int Angle, int VAlign, int HAlign, const String& Text);
  // The fixed and active-cell fonts follow a scaling of the grid by M / D.
  void ScaleFonts(int M, int D);
  // Invalidates the union of the corner cells' rectangles.
  void InvalidateCellRange(const TGridRect& R);
  // The room a cell's graphic claims (width, height).
  virtual TPoint AutoSizeGraphicSize(int ACol, int ARow, int HeightReserve) {
    return CalcCellGraphicSize(ACol, ARow, HeightReserve);
  }

  // --- row filtering (filter/RowFiltering.cpp) ---
  // Filter edit row settings (the setter copies) and the drop-down list's look, whose changes
  // repaint the grid.
  TFilterEdit FilterEdit{this};
  void SetFilterEdit(const TFilterEdit& Value) { FilterEdit.Assign(Value); }
  TFilterDropDown FilterDropDown{[this](TFilterDropDown*) { Invalidate(); }};
  // Whether the row passes the enabled items of Filter, then OnCustomFilter.
  virtual bool RowPassesFilter(int ARow);
  // Hides the failing data rows as one more level.
  void ApplyFilterLevel();
  // Nothing without a level applied.
  void RemoveLastFilterLevel();
  // Every level; with none applied, Filter is emptied.
  void RemoveAllFilterLevels();
  // True applies one more level, False removes one; FilterActive records the last switch.
  void SetFilterActive(bool Value);
  // Type-ahead filtering on a column (ACol = -1: on whole rows), narrowing level by level.
  void FilterIncremental(const String& Text, int ACol);
  // A value chosen in the open filter drop-down list of FilterDropDownCol.
  virtual void FilterListSelect(int Index);
  // A click in the open filter check list of FilterDropDownCol: the checked values become one
  // condition of the column, joined with "|".
  virtual void FilterCheckListClick(int Index);
  // The two filter lists, hidden children of the grid bound to the handlers above.
  TDropList& FilterList() { return *FFilterList; }
  TDropCheckList& FilterCheckList() { return *FFilterCheckList; }
  std::function<void(TAdvStringGrid* Sender, int Column, int ItemIndex, const String& FriendlyName,
                     String& FilterCondition, TDropCheckList* CheckList)>
      OnFilterCheck;
  std::function<void(TAdvStringGrid* Sender, int Column, int ItemIndex, bool State, TDropCheckList* CheckList)>
      OnFilterCheckClick;
  // Stored, and the grid repainted, only below FixedRows.
  void SetFilterDropDownRow(int Value);
  void SetFilterDropDownAuto(bool Value);
  // The column whose filter drop-down list is open; -1 for none.
  int FilterDropDownCol = -1;
  // Number of filter levels applied.
  int FilterLevels() const { return static_cast<int>(FFilterLevels.size()); }
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& AcceptRow)> OnCustomFilter;
  std::function<void(TAdvStringGrid* Sender, int Progress)> OnFilterProgress;
  std::function<void(TAdvStringGrid* Sender, int Column, int ItemIndex, const String& FriendlyName,
                     String& FilterCondition)>
      OnFilterSelect;
  // Node and summary rows (a node or summary graphic in column 0), which FilterNormalCellsOnly
  // keeps out of filtering.
  virtual bool IsFilterExemptRow(int ARow);

protected:
  // A data cell's new text recalculates the floating footer (UpdateFooter), watched while the
  // footer calculates.
  void CellWritten(int ACol, int ARow) override;
  bool WatchesCellWrites() const override { return FooterCalculates() && !FFooterCalculating; }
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
  // An item of the filter-type menu was clicked: the filter row's text of the column the menu
  // was opened for becomes that column's filter of the item's type (its Tag).
  virtual void FilterTypeMenuClick(TMenuItem* Sender);

  // --- keyboard, editing and window-message overrides (controls/grid/editing) ---
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void InputMethodCommit(const String& Text) override;
  bool WantTabs() override { return WantsTabKey(); }
  // The typed-key stage: Escape, Enter advancing, the sorted look-up.
  virtual void HandleKeyPress(char16_t& Key);
  void DoEnter() override;
  void DoExit() override;
  // Column widths following the grid's width (SynchWithGrid) and the stretched column; True when
  // the stretch handler took the resize over.
  bool ResizeColumnsWithGrid();
  void TopLeftChanged() override;
  // A click as the mouse handlers decide it: OnClick, and the editor may open on the cell only
  // after a later press.
  void GridClick();
  bool CanEditShow() override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  std::unique_ptr<TCustomEdit> CreateEditor() override;
  void PlaceEditor(TCustomEdit& Editor, const TRect& CellRect) override;
  void ShowEditor() override;
  void HideEditor() override;

private:
  TIntList FSortRowOrder, FSortIndexes, FMergedColumns, FRowSelectChecks, FSelectedRowList;
  std::vector<std::uint8_t> FColSelectFlags;
  // Row lists that grow to any index touched, stored sparsely.
  TRowFlags FRowSelectFlags, FModifiedRows, FDisabledRows;
  TCellKeyList FSelectedCells;
  // --- mouse handlers (mouse/) ---
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  // OnClick fires where the mouse handlers say, not on every press and release.
  void Click() override {}
  void MouseEnter() override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) override;
  void HintShow(THintInfo& Info) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  // Display columns moved or dropped by the platform grid: the real columns they show move,
  // with their visibility entries and the hidden rows' cells.
  void MoveColumnCells(int FromIndex, int ToIndex) override;
  void DropColumnCells(int ACol) override;
  virtual void BeforeSelectAll(TGridRect&) {}
  virtual void WheelStepHook(int, bool&) {}
  bool WheelDownOverride(TShiftState Shift, TPoint MousePos);
  bool WheelUpOverride(TShiftState Shift, TPoint MousePos);

private:
  // --- mouse (mouse/, hints/) ---
  void WMLButtonDown(TShiftState Shift, int X, int Y);
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleMouseMove(TShiftState Shift, int X, int Y);
  void WMLButtonUp(TShiftState Shift, int X, int Y);
  void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void WMLButtonDblClk(TShiftState Shift, int X, int Y);
  void WMRButtonDown(TShiftState Shift, int X, int Y);
  bool PressAnchor(int ACol, int ARow, int RealCol, int X, int Y);
  struct THtmlHit {
    String Anchor, Title, ControlID, ControlType, ControlValue;
    TRect ControlRect;
    int Index = -1;
  };
  // The anchor or form control of the cell's mini-HTML text under a client point.
  bool HitTestAnchor(int ACol, int ARow, int X, int Y, THtmlHit& Hit);
  void HeaderClickSort(int ACol, int ARow, int X, int Y, TShiftState Shift);
  void StartPanning(int X, int Y);
  void StartOleDrag(int ACol, int ARow);
  void ShowSizingHint(const String& Text, int ACol, int ARow);
  void HideSizingHint();
  void BalloonMouseMove(int X, int Y);
  void ApplyMouseCursor(TCursor Cursor);
  TGridMouseState FMouse;
  int FZoom = 0;
  bool FZooming = false;
  int FWheelLines = 3;
  bool FPanning = false;
  TPoint FPanOrigin;
  TCursor FCursorBeforePan = crDefault;
  std::unique_ptr<TTimer> FPanTimer, FFlickTimer, FBalloonTimer;
  int FFlickDirection = 1, FFlickSpeed = 0;
  bool FMoveReentry = false;  // a synchronised grid is moving this one
  bool FSorting = false;
  bool FBalloonActive = false;
  TGridCoord FBalloonCell{-1, -1}, FHintCell{-1, -1};
  TPoint FBalloonPoint;
  std::unique_ptr<TBalloonWindow> FBalloonWindow;
  std::unique_ptr<THTMLHintWindow> FHintWindow;
  std::unique_ptr<TBorderOverlay> FBorder;
  std::unique_ptr<TGridFocusWindow> FFocusWindow;
  std::unique_ptr<TDragImageWindow> FDragImage;
  std::unique_ptr<THeaderDragButton> FHeaderDragButton;
  // Places a moving picture (a child of the top-level window) at grid point P.
  void PlaceMovingPicture(TCustomControl& Picture, TPoint P, int Width, int Height);
  // Arrows beside the drop place of a moved column (down, up) or row (right, left).
  std::unique_ptr<TArrowWindow> FColArrows[2], FRowArrows[2];
  std::unique_ptr<TCustomControl> FPanMark;
  void ShowMoveArrows(bool Columns, int Index);
  void HideMoveArrows();
  // --- mouse: cell targets of a press, the filter row, scroll-bar cells, sizing lines ---
  bool PressNodeGlyph(int ACol, int ARow, int X, TShiftState Shift);
  void PressSpinButtons(int ARow, int RealCol, const TRect& R, int X, int Y);
  void PressCheckBox(int ACol, int ARow, int RealCol, TShiftState Shift, int X, int Y);
  void PressAlwaysVisibleButtons(int ACol, int ARow, int RealCol, const TRect& R, int X, int Y);
  bool PressFilterCell(int ACol, int ARow, int X, int Y);
  // A cell of the filter row that a filter level took out of the fixed rows (it hid every data
  // row, and the platform grid keeps a row below the fixed ones).
  bool IsDisplacedFilterCell(int ACol, int ARow);
  bool PressFixedDropDown(int ACol, int ARow, int X);
  void ReleaseFilterCell(int ACol, int ARow, int X, int Y);
  void CloseFilterList();
  // Fills ColumnFilterValues; whether they offer anything to filter by.
  bool HasFilterDropDown(int RealCol);
  void OpenFilterList(int ACol, int RealCol, const TRect& R);
  void AutoSelectGroupOnRelease(int ACol, int ARow);
  void TrackCellScrollBar(int ACol, int ARow);
  void HideCellScrollBar();
  void ShowSizingLine(bool Columns, int Pos);
  void HideSizingLine();
  std::unique_ptr<TScrollBar> FCellScrollBar;
  TGridCoord FScrollBarCell{-1, -1};
  std::unique_ptr<TCustomControl> FSizingLine;
  String FAnchorHintText;
  // The focus glow's hook forgets the grid when it goes.
  struct TFocusRelease {
    TAdvStringGrid* Grid;
    ~TFocusRelease();
  } FFocusRelease{this};

  void DrawRadioGlyph(TCanvas& Canvas, int X, int Y, bool Checked, bool Enabled);
  void DrawRadioGroup(TCanvas& Canvas, const TRect& R, const TCellGraphic& Graphic, int RealCol, int ARow,
                      bool Enabled);
  void DrawCellButton(TCanvas& Canvas, const TRect& B, const String& Caption, bool Down, bool Enabled);
  void DrawNodeGlyph(TCanvas& Canvas, const TRect& Cell, const TCellGraphic& Graphic, int ARow);
  // The row check box of HotmailRowSelect shown in every cell of column 0.
  std::unique_ptr<TCellGraphic> FRowCheckGraphic;
  // Hidden rows and columns (rows/HiddenRows.cpp).
  std::vector<std::unique_ptr<TGridItem>> FHiddenRows;
  int FHiddenColCount = 0;
  bool FKeepHiddenRowIdx = false;
  int FNodeCount = 0;
  // Set while a node contracts: the rows hidden meanwhile are the node's to show again.
  bool FContracting = false;
  // Shows the hidden rows of the range (real indexes) when FromRow is hidden; with NodeRowsOnly
  // only those that contracting a node hid.
  void ShowHiddenRows(int FromRow, int ToRow, bool NodeRowsOnly);
  // The display row after a node's span (the next node row for a span of 0 or less).
  int NodeEnd(int D);
  // Lowers the levels of a node's span and removes its graphic.
  void LowerSpanLevels(int ARow);
  // Span and counter of Parent and of each node enclosing it changed by Delta (a span of 1 is
  // not lowered), each expanded.
  void AdjustEnclosingNodes(int Parent, int Delta);
  int FHideLevel = 0;
  // Moves the cells of row From onto row To (emptied first); From is left empty.
  void MoveRowCells(int From, int To, int Cols);
  // Empties Count rows from ARow on, at or beyond the row count, freeing their records.
  void ReleaseRowsBeyond(int ARow, int Count);
  // Puts a hidden row's kept cells, objects and height on display row ARow.
  void PutBackHiddenRow(const TGridItem& Item, int ARow);
  // A hidden row shown on display row ARow hands the grouped cell its record kept to the row's
  // record of the first column, made when missing.
  void HandBackGroupedCell(TGridItem& Item, int ARow);
  // Restores the rows hidden as hide level Level, each at the display row of its real index.
  void UnHideRowsOfLevel(int Level);
  // Puts the records of Back (in real order) on the display rows At, made strictly ascending
  // inside the new row count first; the shown rows move down past them in one pass.
  void PutBackHiddenRows(std::vector<std::unique_ptr<TGridItem>>& Back, std::vector<int>& At);
  // Real column From moves to real index To (those between shift by one place): its cells, its
  // cells in the hidden rows' records, its visibility entry and saved width. No event.
  void MoveRealColumn(int From, int To);
  // The real indexes of the display columns the platform grid's last column move moved.
  int FMovedRealFrom = 0, FMovedRealTo = 0;
  // The record of a hidden real row, nullptr when the row is shown.
  const TGridItem* HiddenRowRecord(int ARow) const;
  // SetCheckBoxState for a hidden real row, on its record; False when it has no check box there.
  bool SetHiddenCheckBoxState(int ACol, int ARow, bool State);
  // With Grouping.AutoCheckGroup, after the box at (ACol, ARow) took State: a node row's rows
  // take State; a row of a node's span makes the node's tri-state box show whether they agree.
  void CheckGroupOf(int ACol, int ARow, bool State);
  // Width of each hidden real column when it was hidden.
  std::vector<int> FSavedColWidths;
  // Visibility per real column; columns beyond its end are visible.
  std::vector<bool> FColumnVisible;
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
  // Cell decorations (painting/CellDecorations.cpp). DrawEditorButtons takes the buttons' width
  // from R.Right and returns it; DrawFilterEditGlyph returns the width the glyph takes.
  void DrawSortGlyph(TCanvas& Canvas, int RealCol, TRect T, TAlignment HAlign, TVAlignment VAlign,
                     const String& Text, int GraphicOffset);
  void DrawModifiedMark(TCanvas& Canvas, int ARow, const TRect& R);
  int DrawEditorButtons(TCanvas& Canvas, int ACol, int ARow, TRect& R);
  int DrawFilterEditGlyph(TCanvas& Canvas, int RealCol, const TRect& T, String& Placeholder);
  void DrawTreeLines(TCanvas& Canvas, int ARow, const TRect& R);
  // The filter button's glyph at (T.Right - 16, T.Top); a funnel of our own without one.
  void DrawFilterButton(TCanvas& Canvas, int RealCol, const TRect& T);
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
  std::array<std::unique_ptr<TArrowWindow>, 4> FArrows;
  TCursor FNormalCursor = crDefault;
  bool FSelectionHidden = false;
  TGridRect FSavedSelection{};

  // --- keyboard, editing and window messages (controls/grid/editing) ---
  friend class TAdvInplaceEdit;
  void InitEditing();
  void WmChar(char16_t& Key);
  struct TTabWalk;
  bool AdvanceOnTabStep(bool Backwards, TTabWalk& Walk);
  bool HomeEndKey(TKey Key, TShiftState Shift, int Row0, int L0);
  bool SkipFixedCells(TKey Key);
  void ReopenEditor(int EditCol, int EditRow);
  TGridEditState FEditState;
  struct TRichEditorDeleter {
    void operator()(TAdvRichEdit* Editor) const;
  };
  std::unique_ptr<TAdvRichEdit, TRichEditorDeleter> FRichEditor;
  // date and time cell editors
  struct TDateEditorDeleter {
    void operator()(TGridDatePicker* Editor) const;
    void operator()(TGridDateTimePicker* Editor) const;
  };
  std::unique_ptr<TGridDatePicker, TDateEditorDeleter> FDatePicker;
  std::unique_ptr<TGridDateTimePicker, TDateEditorDeleter> FDateTimePicker;
  TDateTime FDateTimeStartValue = 0;
  // fixed-cell editors
  struct TFixedEditorDeleter {
    void operator()(TGridTransEdit* Editor) const;
    void operator()(TGridTransCombo* Editor) const;
  };
  std::unique_ptr<TGridTransEdit, TFixedEditorDeleter> FFixedEdit;
  std::unique_ptr<TGridTransCombo, TFixedEditorDeleter> FFixedCombo;
  int FFixedEditCol = -1, FFixedEditRow = -1;
  // custom cell editors
  TEditLink* FEditLink = nullptr;
  // editors of mini-HTML form controls
  struct TFormControlCell {
    int Col = -1, Row = -1;  // real column
    String ID, Type;
    bool Editing = false;
  } FFormControl;
  struct TFormEditorDeleter {
    void operator()(TCustomEdit* Editor) const;
    void operator()(TComboBox* Editor) const;
  };
  std::unique_ptr<TCustomEdit, TFormEditorDeleter> FFormEdit;
  std::unique_ptr<TComboBox, TFormEditorDeleter> FFormCombo;
  // --- cell editor controls (GridCellEditors.cpp) ---
  friend class TGridCellEditorHost;
  void CreateCellEditors();
  // True when the cell editor set serves Kind and its editor was shown or hidden.
  bool ShowCellEditorControl(TEditorType Kind, int ACol, int ARow, const TRect& Bounds);
  bool HideCellEditorControl(TEditorType Kind, int ACol, int ARow);
  struct TCellEditorsDeleter {
    void operator()(TGridCellEditors* Editors) const;
  };
  std::unique_ptr<TGridCellEditors, TCellEditorsDeleter> FCellEditors;
  // drop-down cell editors; they go before the cell editors' host they talk to
  struct TDropDownEditorsDeleter {
    void operator()(TGridDropDownEditors* Editors) const;
  };
  std::unique_ptr<TGridDropDownEditors, TDropDownEditorsDeleter> FDropDownEditors;
  std::shared_ptr<int> FAliveToken = std::make_shared<int>(0);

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
  // Sorting over a list of row numbers: whole rows move and no display text is asked for.
  bool CanSortByOrder() const;
  // The sort column's keys for rows FromRow .. ToRow laid out for comparing; nullptr when the
  // column's comparison needs more than its keys (then CompareRowsByColumn compares).
  std::unique_ptr<class TColumnKeys> ColumnKeys(int ACol, int FromRow, int ToRow);
  // The keys of any column for the rows where they stand, in the order given; nullptr as above.
  std::unique_ptr<class TColumnKeys> ReadColumnKeys(int ACol, const std::vector<int>& Rows);
  // Moves rows FromRow .. so that position FromRow + k holds the row that was at Order[k].
  void ApplyRowOrder(int FromRow, const std::vector<int>& Order);
  bool MoveRowsInOrder(int FromRow, const std::vector<int>& Order);

  // --- header lists ---
  TStringList FColumnHeaders, FRowHeaders;
  bool FHeaderListsLinked = false;
  void LinkHeaderLists();

  // --- files and streams (controls/grid/io) ---
  TIntList FColumnOrder;
  // The drop target writes what is dropped under one hold of the footer's recalculation.
  friend class TGridDropTarget;
  struct TDropRegistration;
  std::shared_ptr<TDropRegistration> FDropRegistration;
  bool FOleDragRunning = false;
  // --- row filtering state (filter/RowFiltering.cpp) ---
  // The hide level of each applied filter level, oldest first.
  std::vector<int> FFilterLevels;
  // Restores the rows of the newest filter level.
  void RemoveFilterLevelRows();
  int FFilterSavedFixedRows = 1;
  String FFilterIncrementalText;
  std::unique_ptr<TDropList> CreateFilterList(bool Check);
  std::unique_ptr<TDropList> FFilterListOwner{CreateFilterList(false)};
  std::unique_ptr<TDropList> FFilterCheckListOwner{CreateFilterList(true)};
  TDropList* FFilterList = FFilterListOwner.get();
  TDropCheckList* FFilterCheckList = static_cast<TDropCheckList*>(FFilterCheckListOwner.get());

  // --- the grid drop-down's inner grid (grid/dropdown): the grid's own mouse handling ---
protected:
  void GridMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAdvStringGrid::MouseDown(Button, Shift, X, Y);
  }
  void GridMouseMove(TShiftState Shift, int X, int Y) { TAdvStringGrid::MouseMove(Shift, X, Y); }
  void GridMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAdvStringGrid::MouseUp(Button, Shift, X, Y);
  }
  bool GridMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) {
    return TAdvStringGrid::DoMouseWheel(Shift, Delta, MousePos);
  }
public:
  // --- find and the search footer (search/) ---
  // The next cell after From (before it with fnBackward) in the scan order whose text matches;
  // From (-1, -1) starts at the first (last) cell of the range, and From at the range's end wraps
  // to its other end. (-1, -1) when nothing matches. Columns are display columns and rows display
  // rows unless the options include hidden ones (then real indexes).
  TPoint FindCell(const TPoint& From, const String& Text, TFindOptions Options);
  // The scan of FindCell without the update bracket, the scrolling and the progress ends.
  TPoint FindCellLoop(const TPoint& From, const String& Text, TFindOptions Options);
  // The cell against the text and options of the running search.
  bool MatchFindCell(int ACol, int ARow);
  // Progress of long operations: find reports (0, -1) at a fresh start, (1, row) per tested cell,
  // (2, -1) when nothing was found and (4, -1) when a cell was.
  virtual void DoOperationProgress(int /*Code*/, int /*Value*/) {}
  // The display column of fnFindInPresetCol and the row of fnFindInPresetRow.
  int FindSearchCol = 0, FindSearchRow = 0;
  // The search footer's bar (made on first use, shown with SearchFooter.Visible).
  TSearchPanel& SearchPanel();
  // Captions, hints, colours, font and visibility of the bar from SearchFooter.
  void UpdateSearchPanel();
  // The handlers of the bar's edit, buttons and check box.
  void SearchEditChange();
  void SearchFindNext();
  void SearchFindPrevious();
  void SearchHighlightClick();
  void SearchFooterClose();
  // Ctrl+F with the footer shown: the edit takes the focus.
  void FocusSearchEdit();
  // The footer's last found cell, (-1, -1) when none.
  TPoint SearchLastPos() const { return FSearchLastPos; }
  virtual void SearchFooterAction(const String& Value, int ACol, int ARow, TSearchAction Action);
  std::function<void(TAdvStringGrid* Sender, const String& Value, bool& DefaultSearch)> OnSearchEditChange;
  std::function<void(TAdvStringGrid* Sender, const String& Value, int ACol, int ARow, TSearchAction Action)>
      OnSearchFooterAction;
  std::function<void(TAdvStringGrid* Sender)> OnSearchFooterClose, OnCreatedSearchFooter;

private:
  void InitSearchPanel();
  void PlaceSearchPanel();
  void SearchFind(bool Forward);
  // The options the footer's settings, highlight button and match-case box give.
  TFindOptions SearchFooterOptions(TFindOptions Base, bool WithHidden);
  void FooterHighlight(const String& Text);
  void FooterUnHighlight();
  std::unique_ptr<TSearchPanel> FSearchPanel;
  TFindOptions FFindOptions = 0;
  String FFindText;
  bool FFindFound = false;
  TPoint FSearchLastPos{-1, -1};
  String FSearchLastText;

public:
  // --- property setters and event dispatch (core/GridPropertySetters.cpp) ---
  // Each stores its value and repaints the grid only when the value changed.
  void SetSelectionColor(TColor Value);
  void SetSelectionColorTo(TColor Value);
  void SetSelectionColorMixer(bool Value);
  // Clamped to 0..100.
  void SetSelectionColorMixerFactor(int Value);
  void SetSelectionMirrorColor(TColor Value);
  void SetSelectionMirrorColorTo(TColor Value);
  void SetSelectionTextColor(TColor Value);
  void SetSelectionRectangle(bool Value);
  void SetSelectionResizer(bool Value);
  void SetDefaultAlignment(TAlignment Value);
  // These store and repaint unless an update bracket is open.
  void SetVAlignment(TVAlignment Value);
  // Also the in-place editor's word wrap.
  void SetWordWrap(bool Value);
  void SetFlat(bool Value);
  // True sizes every column to its contents plus 10 pixels.
  void SetAutoSize(bool Value);
  // Also the in-place editor's limit.
  void SetMaxEditLength(int Value);
  void SetFixedFont(const TFont& Value);
  // A change anchors the grid at all four edges of its parent (whichever the value), so that it
  // follows the size of its form.
  void SetSizeWithForm(bool Value);
  void SetDragScrollOptions(const TDragScrollOptions& Value) { DragScrollOptions.Assign(Value); }
  // The grid's Office-style hint: its notes take each cell hint's text before OnOfficeHint.
  TAdvHintInfo OfficeHint;
  void SetOfficeHint(const TAdvHintInfo& Value) { OfficeHint.Assign(Value); }
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TAdvHintInfo& HintInfo)> OnOfficeHint;
  // The selection is drawn: ShowSelection, and with AutoHideSelection only while the grid has the
  // focus.
  virtual bool SelectionVisible();
  // Event dispatch: each fires its event when assigned.
  virtual void DoClickSort(int ACol);
  virtual void DoPrintGetPageNum(int PageNum, int PageColNum, String& Text);
  virtual void DoCheckBoxClick(int ACol, int ARow, bool State);
  // From the scroll bar of a ctScrollbar cell.
  virtual void DoScrollCell(int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax);
  virtual void DoRichEditSelectionChange();
  // True unless OnCanShowFixedDropDown says otherwise.
  virtual bool CanShowFixedDropDown(int ACol);
  std::function<void(TAdvStringGrid* Sender, int PageNum, int PageColNum, String& PageNumString)> OnPrintGetPageNum;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax)>
      OnScrollCell;
  std::function<void(TAdvStringGrid* Sender)> OnRichEditSelectionChange;
  std::function<void(TAdvStringGrid* Sender, int ACol, bool& CanShow)> OnCanShowFixedDropDown;
};
