// The grid's small settings objects: the search footer, keyboard navigation, mouse actions,
// coupling to another grid, row bands and the focus frame switch. Each is owned by the grid,
// tells it of changes through the notification the grid sets, and copies a fixed list of fields
// in Assign. Fields whose setter does no more than store are plain members.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/StringList.h"

#include <functional>

class TStringGrid;

enum TSearchDirection { sdTopBottom, sdLeftRight };

class TSearchFooter {
public:
  // NewlyPlaced: the grid is being placed on a form in the designer, so captions and hints get
  // their default texts; otherwise they start empty.
  explicit TSearchFooter(bool NewlyPlaced);

  // These setters store and fire OnChange every time.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  const String& FindNextCaption() const { return FFindNextCaption; }
  void SetFindNextCaption(const String& Value);
  const String& FindPrevCaption() const { return FFindPrevCaption; }
  void SetFindPrevCaption(const String& Value);
  const String& HighLightCaption() const { return FHighLightCaption; }
  void SetHighLightCaption(const String& Value);
  const String& MatchCaseCaption() const { return FMatchCaseCaption; }
  void SetMatchCaseCaption(const String& Value);
  const String& HintClose() const { return FHintClose; }
  void SetHintClose(const String& Value);
  const String& HintFindNext() const { return FHintFindNext; }
  void SetHintFindNext(const String& Value);
  const String& HintFindPrev() const { return FHintFindPrev; }
  void SetHintFindPrev(const String& Value);
  const String& HintHighlight() const { return FHintHighlight; }
  void SetHintHighlight(const String& Value);
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  bool ShowClose() const { return FShowClose; }
  void SetShowClose(bool Value);
  // Set by the grid after loading, from its AutoThemeAdapt.
  bool ThemeAdapt() const { return FThemeAdapt; }
  void SetThemeAdapt(bool Value);

  // These setters fire OnChange only on a change.
  bool ShowFindNext() const { return FShowFindNext; }
  void SetShowFindNext(bool Value);
  bool ShowFindPrev() const { return FShowFindPrev; }
  void SetShowFindPrev(bool Value);
  bool ShowHighLight() const { return FShowHighLight; }
  void SetShowHighLight(bool Value);
  bool ShowMatchCase() const { return FShowMatchCase; }
  void SetShowMatchCase(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  bool AutoSearch = true;
  int SearchColumn = -1;  // -1: all columns
  bool SearchActiveColumnOnly = false;
  bool SearchMatchStart = false;
  bool SearchFixedCells = false;
  bool SearchHiddenRows = false;
  bool AlwaysHighLight = false;
  TSearchDirection SearchDirection = sdTopBottom;

  std::function<void(TSearchFooter*)> OnChange;

  // Not AutoSearch, SearchFixedCells or OnChange; no notification.
  void Assign(const TSearchFooter& Source);

private:
  void Changed();
  template <class T>
  void SetAlways(T& Field, const T& Value) {
    Field = Value;
    Changed();
  }
  template <class T>
  void SetOnChange(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  bool FShowFindPrev = true, FShowFindNext = true;
  String FFindNextCaption, FFindPrevCaption;
  TColor FColorTo = clBtnFace, FColor = 0xFFFFFF;
  bool FVisible = false, FThemeAdapt = false, FShowClose = true, FShowHighLight = true,
       FShowMatchCase = true;
  String FMatchCaseCaption, FHintClose, FHintFindPrev, FHintHighlight, FHintFindNext,
      FHighLightCaption;
  TFont FFont;
};

enum TClipboardPasteAction { paReplace, paInsert };
enum TAdvanceDirection { adLeftRight, adTopBottom, adLeftRightInRow, adTopBottomInCol };
enum TInsertPosition { pInsertBefore, pInsertAfter };
enum THomeEndAction { heFirstLastColumn, heFirstLastRow, heFirstLastCell };
enum TCursorAdvance { caDefault, caSnake, caLoop };

class TNavigation {
public:
  bool AllowInsertRow = false, AllowDeleteRow = false, AdvanceOnEnter = false;
  bool AutoGotoWhenSorted = false, AutoGotoIncremental = false, AutoComboDropSize = false;
  bool AllowClipboardShortCuts = false, AllowRTFClipboard = false, AllowSmartClipboard = false;
  bool AllowClipboardAlways = false, AllowClipboardColGrow = true, AllowClipboardRowGrow = true;
  TClipboardPasteAction ClipboardPasteAction = paReplace;
  bool CopyHTMLTagsToClipboard = true;
  bool AdvanceAutoEdit = true, CursorWalkEditor = false, CursorWalkAlwaysEdit = true;
  bool MoveRowOnSort = false, KeepScrollOnSort = false, ImproveMaskSel = false, AlwaysEdit = false;
  TInsertPosition InsertPosition = pInsertBefore;
  bool LineFeedOnEnter = false;
  THomeEndAction HomeEndKey = heFirstLastColumn;
  bool KeepHorizScroll = false, AllowFmtClipboard = false, TabToNextAtEnd = false;
  bool EditSelectAll = true;
  TAdvanceDirection TabAdvanceDirection = adLeftRight;
  bool SkipFixedCells = true, SkipDisabledRows = true, AllowCtrlEnter = true;
  bool AppendOnArrowDown = false, LeftRightRowSelect = true, MoveScrollOnly = false;
  bool ComboGetUpDown = true;
  bool AdvanceOnEnterLoop = true;
  TCursorAdvance CursorAdvance = caDefault;
  bool AdvanceSkipReadOnlyCells = true, CursorMoveRows = false;

  // Store and notify on a change.
  TAdvanceDirection AdvanceDirection() const { return FAdvanceDirection; }
  void SetAdvanceDirection(TAdvanceDirection Value);
  bool AdvanceInsert() const { return FAdvanceInsert; }
  void SetAdvanceInsert(bool Value);
  // On a change; switching it on also switches AdvanceOnEnter on (no notification).
  bool AdvanceAuto() const { return FAdvanceAuto; }
  void SetAdvanceAuto(bool Value);

  std::function<void(TNavigation*)> OnChange;

  // Every published field except KeepScrollOnSort; no notification.
  void Assign(const TNavigation& Source);

private:
  TAdvanceDirection FAdvanceDirection = adLeftRight;
  bool FAdvanceInsert = false, FAdvanceAuto = false;
};

enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };
enum TGridFixedCellEditor { fceEdit, fceComboEdit, fceComboList };
enum TWheelAction { waMoveSelection, waScroll };
enum TWheelActive { waFocus, waMouseOver };

class TMouseActions {
public:
  bool ColSelect = false, RowSelect = false, AllSelect = false, DirectEdit = false;
  bool DirectComboDrop = false, DirectComboClose = false, DirectDateClose = false;
  bool DirectDateDrop = false;
  bool AllColumnSize = false, AllRowSize = false, CaretPositioning = false;
  bool SizeFixedCol = false, SizeFixedRow = false;
  TGridFixedCellEdit FixedRowsEdit = fceNone, FixedColsEdit = fceNone;
  TGridFixedCellEditor FixedRowsEditor = fceEdit, FixedColsEditor = fceEdit;
  bool RangeSelectAndEdit = false, NoAutoRangeScroll = false, PreciseCheckBoxCheck = false;
  bool PreciseNodeClick = true, CheckAllCheck = false, NodeAllExpandContract = false;
  bool MoveRowOnNodeClick = false, RowSelectPersistent = false, SelectOnRightClick = false;
  bool NoScrollOnPartialRow = false;
  int WheelIncrement = 0;
  bool AutoSizeColOnDblClick = true, DisjunctRowSelectNoCtrl = false;
  bool TouchScroll = false;
  TWheelActive WheelActive = waFocus;
  bool AutoFocus = false;

  // Store; switching one on clears the other two while the disjunct-mode query answers True.
  bool DisjunctRowSelect() const { return FDisjunctRowSelect; }
  void SetDisjunctRowSelect(bool Value);
  bool DisjunctColSelect() const { return FDisjunctColSelect; }
  void SetDisjunctColSelect(bool Value);
  bool DisjunctCellSelect() const { return FDisjunctCellSelect; }
  void SetDisjunctCellSelect(bool Value);
  // Store; on also switches DisjunctRowSelect and CheckAllCheck on; OnRowSelectChange every time.
  bool HotmailRowSelect() const { return FHotmailRowSelect; }
  void SetHotmailRowSelect(bool Value);
  // Store; OnWheelActionChange on a change.
  TWheelAction WheelAction() const { return FWheelAction; }
  void SetWheelAction(TWheelAction Value);
  // Store; OnEditDisable every time.
  bool EditOnDblClickOnly() const { return FEditOnDblClickOnly; }
  void SetEditOnDblClickOnly(bool Value);
  const TStringList& FixedComboValues() const { return FFixedComboValues; }
  void SetFixedComboValues(const TStringList& Value) { FFixedComboValues.Assign(Value); }

  std::function<void(TMouseActions*)> OnWheelActionChange, OnRowSelectChange, OnEditDisable;
  // Whether the disjunct modes exclude one another (the grid answers True while designed).
  std::function<bool()> OnDisjunctModeQuery;

  // Every published field except SizeFixedRow, HotmailRowSelect, EditOnDblClickOnly and
  // FixedComboValues; no notification.
  void Assign(const TMouseActions& Source);

private:
  bool Exclusive() const { return OnDisjunctModeQuery && OnDisjunctModeQuery(); }
  bool FDisjunctRowSelect = false, FDisjunctColSelect = false, FDisjunctCellSelect = false;
  bool FHotmailRowSelect = false;
  TWheelAction FWheelAction = waMoveSelection;
  bool FEditOnDblClickOnly = false;
  TStringList FFixedComboValues;
};

class TSyncGrid {
public:
  explicit TSyncGrid(TStringGrid* Owner) : FOwner(Owner) {}
  bool ScrollHorizontal = false, ScrollVertical = false;
  bool SelectionRow = false, SelectionColumn = false, MoveRow = false, MoveColumn = false;
  TStringGrid* Grid() const { return FGrid; }
  // The owning grid is refused: a grid is never coupled to itself.
  void SetGrid(TStringGrid* Value);
  void Assign(const TSyncGrid& Source);

private:
  TStringGrid* FOwner;
  TStringGrid* FGrid = nullptr;
};

class TBands {
public:
  bool Print = false;
  // OnChange on a change.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Store on a change; OnChange only while Active.
  TColor PrimaryColor() const { return FPrimaryColor; }
  void SetPrimaryColor(TColor Value);
  TColor SecondaryColor() const { return FSecondaryColor; }
  void SetSecondaryColor(TColor Value);
  int PrimaryLength() const { return FPrimaryLength; }
  void SetPrimaryLength(int Value);
  int SecondaryLength() const { return FSecondaryLength; }
  void SetSecondaryLength(int Value);
  // PrimaryLength + SecondaryLength.
  int TotalLength() const { return FTotalLength; }

  std::function<void(TBands*)> OnChange;

  // Active, the colours, the lengths (the total follows them) and Print; no notification.
  void Assign(const TBands& Source);

private:
  void Changed();
  bool FActive = false;
  int FTotalLength = 2, FSecondaryLength = 1, FPrimaryLength = 1;
  TColor FSecondaryColor = clWindow, FPrimaryColor = clInfoBk;
};

class TFocusHelper {
public:
  bool Enabled = false;
  void Assign(const TFocusHelper& Source) { Enabled = Source.Enabled; }
};
