// TAdvStringGrid: the string grid over TBaseGrid. The constructor's defaults and the update count
// are in AdvStringGrid.cpp; the counts, fixed cells, the current cell's move permission and the
// per-row and per-column state lists in GridCounts.cpp; the rest of the life cycle in
// GridLifecycle.cpp, the cell property accessors in GridQueries.cpp; a cell's look, the paint
// pipeline and the cell text in painting/.
#pragma once

#include "controls/grid/cells/BaseGrid.h"
#include "controls/grid/editors/CellChecker.h"
#include "controls/grid/editing/GridEditState.h"
#include "controls/grid/filter/Filter.h"
#include "controls/grid/filter/DropLists.h"
#include "controls/grid/filter/FilterSettings.h"
#include "controls/grid/focus/FocusFrame.h"
#include "controls/grid/hints/GridHints.h"
#include "controls/grid/mouse/MouseState.h"
#include "controls/grid/settings/GridPersistents.h"
#include "controls/grid/settings/GridSettings.h"
#include "controls/grid/support/ArrowWindow.h"
#include "controls/grid/support/ControlList.h"
#include "controls/grid/support/IntList.h"
#include "controls/grid/support/RowFlags.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Timers.h"

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

QB_DECLARE_EXCEPTION(EAdvGridError, Exception)

class TAdvInplaceEdit;
class TAdvRichEdit;
class TAdvStringGridCheck;
class TEditLink;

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
class TDragImageWindow : public TCustomControl {
public:
  TPixelImage Image;
  std::uint8_t Alpha = 192;

protected:
  void Paint() override;
};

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
  // Points added to every cell's font size: the cumulative zoom of ZoomBy.
  int ZoomOffset() const { return FZoom; }
  std::function<void(TAdvStringGrid* Sender)> OnPainted;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& IsPassword)> OnIsPasswordCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& IsFloat, String& FloatFormat)>
      OnGetFloatFormat;
  std::function<void(TAdvStringGrid* Sender, TCanvas& Canvas, int ACol, int ARow, TGridDrawState AState,
                     const TRect& ARect, bool Printing)>
      OnCustomCellDraw, OnCustomCellBkgDraw;
  // --- mouse, wheel and panning, hints and balloons, border and focus glow (mouse/, hints/) ---
  TSortSettings SortSettings;
  TDragDropSettings DragDropSettings;
  TBalloonSettings Balloon{[this](TBalloonSettings*) { UpdateBalloon(); }};
  bool HTMLHint = false;
  int GetVersionNr() const { return 0x07010001; }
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
  // Sorts the data rows by SortSettings; RestoreUnsortedOrder puts back the order the first sort
  // found.
  void ApplySort();
  void RestoreUnsortedOrder();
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

  // --- advancing after an edit and typed keys (GridAdvance.cpp) ---
  void AdvanceToNextCell(int ACol, int ARow, bool Force, bool AutoEdit, bool Forward, bool Retry,
                         bool ShowEdit);
  // Moves on to the next form control of a cell's HTML; a cell without one gives the grid the
  // focus.
  void FocusNextCellControl(int ACol, int ARow, const String& ControlID);
  // The first data row whose tag-free text in the sort column begins with Prefix; -1 for none
  // (the search part answers; none until it is there).
  virtual int FindSortColumnPrefix(const String&) { return -1; }

  // --- window messages, focus and timers (GridWindowMessages.cpp) ---
  // Posts a registered grid message to the grid itself; it is handled from the message loop.
  void PostGridMessage(unsigned Msg, int WParam, int LParam);
  virtual void DispatchGridMessage(unsigned Msg, int WParam, int LParam);
  void LockUpdate() { ++FUpdateCount; }
  void ClearUpdateLock() { FUpdateCount = 0; }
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
  // The clipboard keys' operations (the grid's clipboard part fills them in).
  virtual void CopySelectionToClipboard() {}
  virtual void CutSelectionToClipboard() {}
  virtual void PasteFromClipboard() {}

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
  // A column of check boxes shown as texts (the control-cell part answers; none until then).
  virtual bool IsTextCheckBoxColumn(int) { return false; }

  // --- edit permission and control cells (basic forms until their own parts arrive) ---
  // A cell holding a clickable graphic (check box, radio, button): its base cell decides.
  virtual bool IsControlCell(int ACol, int ARow);
  // Editable and not fixed, on the base cell (real column).
  bool CellAllowsEdit(int ACol, int ARow);
  // CellAllowsEdit, and editing possible at all (goEditing, RangeSelectAndEdit or always-edit).
  bool CellCanEdit(int ACol, int ARow);
  // The read-only flag and OnCanEditCell, Allow in and out.
  virtual void QueryCanEditCell(int ACol, int ARow, bool& Allow);
  // Space on a control cell: the check-box and radio operations (the control-cell part fills
  // them in; each answers whether it changed the cell).
  virtual bool ToggleCheckBox(int, int, bool) { return false; }
  virtual bool GetCheckBoxState(int, int, bool& State) { return State = false; }
  virtual bool CycleCellRadio(int, int, bool) { return false; }
  virtual bool GetRadioIndex(int, int, int& Index) { return (Index = -1) >= 0; }
  virtual bool SelectColumnRadioButton(int, int) { return false; }
  int DisplayColToRealCol(int ACol) const { return RealColIndex(ACol); }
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
  std::function<void(TAdvStringGrid* Sender, int ARow)> OnAutoAddRow, OnAutoInsertRow,
      OnAutoDeleteRow;
  std::function<void(TAdvStringGrid* Sender, int ACol)> OnAutoInsertCol;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& CanInsert)> OnCanInsertRow;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& CanDelete)> OnCanDeleteRow;
  std::function<void(TAdvStringGrid* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol,
                     bool& Allow)>
      OnAutoAdvance;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool State)> OnCheckBoxChange;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int AIndex)> OnRadioClick;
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
  // The room a cell's graphic claims (width, height); (0, 0) until the graphic sizes answer.
  virtual TPoint AutoSizeGraphicSize(int, int, int) { return {0, 0}; }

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
  // The hidden-row hooks filtering stands on: hide the listed display rows (ascending) as one
  // level, bring back the newest level. Until the hidden-row store takes them over they park the
  // rows below RowCount, cells, objects and heights kept.
  virtual void HideFilterRows(const TIntList& Rows);
  virtual void UnHideFilterLevel();
  // Node and summary rows (a node or summary graphic in column 0), which FilterNormalCellsOnly
  // keeps out of filtering.
  virtual bool IsFilterExemptRow(int ARow);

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
  // A filter type was chosen in the filter-type menu.
  virtual void FilterTypeChosen(int) {}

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
  virtual void BeforeSelectAll(TGridRect&) {}
  // Opens the editor of a mini-HTML form control pressed in a cell (edit and combo controls);
  // the click-opened editors take it over.
  // Opens the editor of a fixed cell (FixedRowsEdit / FixedColsEdit); the click-opened editors
  // take it over.
  virtual void ShowFixedCellEditor(int, int, bool) {}
  virtual void ShowFormControlEditor(const String&, const String&, const String&, const String&, const TRect&,
                                     int, int, int) {}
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
  // Arrows beside the drop place of a moved column (down, up) or row (right, left).
  std::unique_ptr<TArrowWindow> FColArrows[2], FRowArrows[2];
  std::unique_ptr<TCustomControl> FPanMark;
  void ShowMoveArrows(bool Columns, int Index);
  void HideMoveArrows();
  std::vector<int> FUnsortedOrder;  // original row of each data row, for RestoreUnsortedOrder
  String FAnchorHintText;
  // The focus glow's hook forgets the grid when it goes.
  struct TFocusRelease {
    TAdvStringGrid* Grid;
    ~TFocusRelease();
  } FFocusRelease{this};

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
  std::array<std::unique_ptr<TArrowWindow>, 4> FArrows;
  TCursor FNormalCursor = crDefault;
  bool FSelectionHidden = false;
  TGridRect FSavedSelection{};

  // --- keyboard, editing and window messages (controls/grid/editing) ---
  friend class TAdvInplaceEdit;
  void InitEditing();
  void WmChar(char16_t& Key);
  bool AdvanceOnTabStep(bool Backwards);
  bool HomeEndKey(TKey Key, TShiftState Shift, int Row0, int L0);
  bool SkipFixedCells(TKey Key);
  void ReopenEditor(int EditCol, int EditRow);
  TGridEditState FEditState;
  struct TRichEditorDeleter {
    void operator()(TAdvRichEdit* Editor) const;
  };
  std::unique_ptr<TAdvRichEdit, TRichEditorDeleter> FRichEditor;
  std::shared_ptr<int> FAliveToken = std::make_shared<int>(0);

  // --- row filtering state (filter/RowFiltering.cpp) ---
  struct TFilterHiddenRow {
    int Row;     // display row it had when hidden
    int Height;  // its height
  };
  // Per applied level, its rows in ascending order (parked at RowCount .. in that order).
  std::vector<std::vector<TFilterHiddenRow>> FFilterLevels;
  int FFilterSavedFixedRows = 1;
  String FFilterIncrementalText;
  std::unique_ptr<TDropList> CreateFilterList(bool Check);
  std::unique_ptr<TDropList> FFilterListOwner{CreateFilterList(false)};
  std::unique_ptr<TDropList> FFilterCheckListOwner{CreateFilterList(true)};
  TDropList* FFilterList = FFilterListOwner.get();
  TDropCheckList* FFilterCheckList = static_cast<TDropCheckList*>(FFilterCheckListOwner.get());
};
