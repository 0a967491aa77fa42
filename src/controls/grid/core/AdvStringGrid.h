// TAdvStringGrid: the string grid over TBaseGrid. The constructor's defaults and the update count
// are in AdvStringGrid.cpp; the counts, fixed cells, the current cell's move permission and the
// per-row and per-column state lists in GridCounts.cpp.
#pragma once

#include "controls/grid/cells/BaseGrid.h"
#include "controls/grid/editing/GridEditState.h"
#include "controls/grid/filter/Filter.h"
#include "controls/grid/settings/GridPersistents.h"
#include "controls/grid/settings/GridSettings.h"
#include "controls/grid/support/ControlList.h"
#include "controls/grid/support/IntList.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Exceptions.h"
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
enum TFilterDropDownColumns { fdNormal, fdAll };
// The balloon icons of an invalid entry.
enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };

// The key-down the grid posts to itself (a Tab handed on by its editor).
inline constexpr unsigned kGridKeyDownMessage = 0x0100;
// The Tab the grid hands on to its parent when the Tab move leaves the grid.
inline constexpr unsigned kParentTabMessage = 0x0101;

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
  TAdvStringGridCheck* CellChecker = nullptr;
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
  void GridTimerTick();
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
  virtual void IsFixedCellEvent(int ACol, int ARow, bool& IsFixed);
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
  // The cell's horizontal alignment: its own, else DefaultAlignment, then OnGetAlignment.
  TAlignment GetCellAlignment(int ACol, int ARow);

  // --- events of keys, editing and dispatch ---
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TEditorType& AEditor)> OnGetEditorType;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, TEditLink* AEditLink)> OnGetEditorProp;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value, bool& Valid)>
      OnCellValidate, OnCellValidateWide;
  std::function<void(TAdvStringGrid* Sender, const TRect& R)> OnCellsChanged;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow)> OnEditCellDone;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, const String& Value)> OnEditChange;
  std::function<void(TAdvStringGrid* Sender, int ALeft, int ATop, int ARight, int ABottom)>
      OnSelectionChanged;
  // Sender: the grid, or its in-place editor for a paste, cut or copy inside the editor.
  std::function<void(TCustomControl* Sender, bool& Allow)> OnClipboardCut, OnClipboardPaste,
      OnClipboardCopy;
  std::function<void(TCustomControl* Sender, int ACol, int ARow, String& Value, bool& Allow)>
      OnClipboardBeforePasteCell;
  std::function<void(TCustomControl* Sender, int ACol, int ARow, const String& Value)>
      OnClipboardAfterPasteCell;
  std::function<void(TAdvStringGrid* Sender, bool& CanAdd)> OnCanAddRow;
  std::function<void(TAdvStringGrid* Sender, int ARow)> OnAutoAddRow, OnAutoInsertRow,
      OnAutoDeleteRow, OnEndRowSize;
  std::function<void(TAdvStringGrid* Sender, int ACol)> OnAutoInsertCol;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& CanInsert)> OnCanInsertRow;
  std::function<void(TAdvStringGrid* Sender, int ARow, bool& CanDelete)> OnCanDeleteRow;
  std::function<void(TAdvStringGrid* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol,
                     bool& Allow)>
      OnAutoAdvance;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool State)> OnCheckBoxClick,
      OnCheckBoxChange;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int AIndex)> OnRadioClick;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow)> OnRadioButtonClick, OnButtonClick;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool Expanded)> OnExpandClick;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol)> OnComboCloseUp, OnComboDropDown,
      OnDblClickCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, int X, int Y, TCursor& ACursor)>
      OnGetCellCursor;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, String& HintStr)> OnGridHint,
      OnGridWideHint;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TGridDrawState AState,
                     TBrush* ABrush, TFont* AFont)>
      OnGetCellPrintColor;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TPen* APen, unsigned& Borders)>
      OnGetCellBorder, OnGetCellPrintBorder;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, TAlignment& HAlign,
                     TVAlignment& VAlign)>
      OnGetAlignment;
  std::function<void(TAdvStringGrid* Sender, int ACol, TSortStyle& AStyle, String& APrefix,
                     String& ASuffix)>
      OnGetFormat;
  std::function<void(TAdvStringGrid* Sender, int ARow, int ACol, bool& Value)> OnIsFixedCell,
      OnIsPasswordCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, bool& Value)> OnGetWordWrap,
      OnHasComboBox, OnHasEditBtn, OnHasSpinEdit;
  std::function<void(TAdvStringGrid* Sender, int ACol, const String& Condition, TFilterType AType)>
      OnFilterEditUpdate;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value)> OnGetCheckTrue,
      OnGetCheckFalse, OnSaveCell, OnLoadCell;
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, double& NewRate, bool& Allow)>
      OnRatingChange;
  std::function<void(TAdvStringGrid* Sender)> OnFilterDone;
  std::function<void(TAdvStringGrid* Sender, int Column, TStringList& Filter)> OnGetColumnFilter;
  std::function<void(TAdvStringGrid* Sender, int ACol, bool& Allow)> OnFilterShow;
  std::function<void(TAdvStringGrid* Sender, int ACol)> OnFilterClose;

protected:
  // The platform's move permission: CanSelectCell.
  bool SelectCell(int ACol, int ARow) override;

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
  void Resize() override;
  void TopLeftChanged() override;
  void Click() override;
  bool CanEditShow() override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  std::unique_ptr<TCustomEdit> CreateEditor() override;
  void PlaceEditor(TCustomEdit& Editor, const TRect& CellRect) override;
  void ShowEditor() override;
  void HideEditor() override;

private:
  TIntList FSortRowOrder, FSortIndexes, FMergedColumns, FSelectedCells, FRowSelectChecks,
      FModifiedRows, FDisabledRows, FSelectedRowList;
  std::vector<std::uint8_t> FRowSelectFlags, FColSelectFlags;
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

  // --- keyboard, editing and window messages (controls/grid/editing) ---
  friend class TAdvInplaceEdit;
  void InitEditing();
  void WmChar(char16_t& Key);
  bool AdvanceOnTabStep(bool Backwards);
  bool HomeEndKey(TKey Key, TShiftState Shift, int Row0, int L0);
  bool SkipFixedCells(TKey Key);
  void ReopenEditor(int EditCol, int EditRow);
  TGridEditState FEditState;
  TTimer FGridTimer;
  struct TRichEditorDeleter {
    void operator()(TAdvRichEdit* Editor) const;
  };
  std::unique_ptr<TAdvRichEdit, TRichEditorDeleter> FRichEditor;
  std::shared_ptr<int> FAliveToken = std::make_shared<int>(0);
};
