// TCustomAdvGridDropDown: a drop-down edit whose pop-up shows a string grid (TAdvColGrid). Its rows
// come from Items (UseItems) or are the inner grid's own; the edit shows the LookupColumn text of
// the chosen row (ItemIndex). Typed text is completed from the look-up list and selects (lmLookup)
// or narrows (lmNarrowDown) the rows; the keys of the closed edit and the wheel move the choice.
// What the inner grid reports is passed on as the OnGrid... events. These classes live in the
// namespace AdvCustomGridDropDown (the multi-column drop-down has a TAdvColGrid of its own);
// TCustomAdvGridDropDown and TAdvGridDropDown are also named at global scope.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/TableDropDownStyles.h"
#include "controls/grid/dropdown/GridDropDownGrid.h"
#include "controls/grid/dropdown/GridDropDownItems.h"

#include <functional>
#include <memory>
#include <vector>

namespace AdvCustomGridDropDown {

enum TLookupMethod { lmLookup, lmNarrowDown, lmNone };
enum TGridSorting { gsNone, gsSingleColumn, gsMultiColumn };
enum TDropDownStyle { dsDropDown, dsDropDownList };

class TCustomAdvGridDropDown : public TAdvCustomDropDown, public TTableDropDownSettings {
public:
  TCustomAdvGridDropDown();
  ~TCustomAdvGridDropDown() override;

  // --- settings copied into the inner grid at each opening
  bool AutoShowDropDown = false;
  bool AutoSizeColumns = true;
  bool ColumnMoving = false, RowSizing = false, RowMoving = false;
  // The inner grid's cells can be edited; a choice then leaves the pop-up open.
  bool GridEditable = false;
  bool HoverRow = false;
  TColor HoverRowColor = clInfoBk, HoverRowColorTo = clNone;
  TLookupMethod LookupMethod = lmLookup;
  bool RowSelect = true;
  TGridSorting Sorting = gsNone;
  // Rows come from Items (True) or are the inner grid's own (False).
  bool UseItems = true;

  TDropDownItems& Items() { return FItems; }
  void SetItems(const TDropDownItems& Value) { FItems.Assign(Value); }
  TDropDownColumns& Columns() { return FColumns; }
  void SetColumns(const TDropDownColumns& Value) { FColumns.Assign(Value); }
  TSearchFooter& SearchFooter() { return FSearchFooter; }
  void SetSearchFooter(const TSearchFooter& Value) { FSearchFooter.Assign(Value); }
  TBands& Bands() { return FBands; }
  void SetBands(const TBands& Value) { FBands.Assign(Value); }
  TNavigation& Navigation() { return FNavigation; }
  void SetNavigation(const TNavigation& Value) { FNavigation.Assign(Value); }
  TMouseActions& MouseActions() { return FMouseActions; }
  void SetMouseActions(const TMouseActions& Value) { FMouseActions.Assign(Value); }
  // The inner grid's image list; not owned. Handed to the inner grid at once.
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* Value);
  TDropDownStyle Style() const { return FStyle; }
  // dsDropDownList makes the edit not editable.
  void SetStyle(TDropDownStyle Value);
  std::uint32_t GetVersionNr() const override { return 0x06000103; }

  // --- the choice
  // With UseItems an index into Items, else a data row of the inner grid; -1 for none.
  int ItemIndex() const { return FItemIndex; }
  // Ignored at or beyond the count; writes the chosen row's LookupColumn text (empty for -1).
  // Does not move the inner grid's current row.
  void SetItemIndex(int Value);
  // The LookupColumn text that choosing Index shows; empty for -1 or an index out of range.
  String ChoiceText(int Index) const;
  // The item shown in a grid row (its column-0 object); the row itself beyond the grid.
  int ItemIndexOfRow(int ARow) const;
  // The first data row showing item Index; ItemIndex when none does.
  int RowOfItemIndex(int Index) const;
  // Each does nothing while GetListCount() is 0; a page is 10 rows.
  void SelectFirstItem();
  void SelectLastItem();
  void SelectNextItem();
  void SelectPreviousItem();
  void SelectItemPageDown();
  void SelectItemPageUp();

  // --- for the string grid's cell editor
  // The inner grid; the rows to fill when UseItems is False.
  TAdvColGrid* GetGrid() const { return FGrid.get(); }
  // The edit's text.
  String GetText() const { return ReadText(); }
  // Items, or the inner grid's data rows without UseItems.
  int GetListCount() const;
  void PrepareEdit() {}
  // Rebuilds the look-up list from Items (needed after changing Items or LookupColumn).
  void UpdateLookupList() { BuildLookupList(); }
  void BuildLookupList();
  const std::vector<String>& LookupList() const { return FLookupList; }
  // The first row whose LookupColumn text begins with Text (by CaseSensitive): an item index
  // with UseItems, else a grid row. False (Index -1) for an empty Text or no match.
  bool LookupPrefix(const String& Text, String& FullText, int& Index) const;
  // One typed character for the look-up by LookupMethod; the item or row chosen, or -1.
  int LookupKey(char16_t Ch);
  const String& TypedLookupText() const { return FLookupText; }

  // --- pop-up geometry
  // Snaps the height to the header row plus whole rows (never fewer than none).
  void AdjustDropDownHeight(int& AHeight) override;
  // Scales the inner grid's column widths to the pop-up's width (Columns keep theirs).
  void SizeColumnsToDropDown();
  void DoHideDropDown(bool Cancelled) override;

  // --- styles
  void SetSelectionColorStyle(int Value) override;
  void SetComponentStyle(TZarnicStyle AStyle) override;

  // --- events
  std::function<void(TCustomAdvGridDropDown* Sender)> OnSelect;
  // Forwarded from the inner grid; Sender is the inner grid unless the type says otherwise.
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& Anchor, bool& AutoHandle)>
      OnGridAnchorClick;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, const String& Anchor)> OnGridAnchorEnter,
      OnGridAnchorExit;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, String& Anchor)> OnGridAnchorHint;
  std::function<void(TAdvStringGrid*, int ACol, int ARow)> OnGridButtonClick;
  std::function<void(TAdvStringGrid*, int ACol, bool& DoSort)> OnGridCanSort;
  std::function<void(TAdvStringGrid*, int ACol)> OnGridClickSort;
  std::function<void(TAdvStringGrid*, const String& Str1, const String& Str2, int& Res)>
      OnGridCustomCompare;
  std::function<void(TAdvStringGrid*, int ACol, int Row1, int Row2, int& Res)> OnGridRawCompare;
  std::function<void(TAdvStringGrid*, int ACol, bool& Allow)> OnGridColumnSize, OnGridColumnMove,
      OnGridColumnMoving;
  std::function<void(TAdvStringGrid*, int ACol, int ColumnSize)> OnGridColumnSizing;
  std::function<void(TAdvStringGrid*, int ACol)> OnGridEndColumnSize;
  std::function<void(TAdvStringGrid*, int ARow, bool& Allow)> OnGridRowSize, OnGridRowMove,
      OnGridRowMoving;
  std::function<void(TAdvStringGrid*, int ARow, int RowSize)> OnGridRowSizing;
  std::function<void(TAdvStringGrid*, int ARow)> OnGridEndRowSize;
  std::function<void(TAdvStringGrid*, int FromIndex, int ToIndex)> OnGridRowMoved,
      OnGridColumnMoved;
  // Hooked only when assigned at the opening.
  std::function<void(TAdvStringGrid*, TCanvas& Canvas, int ACol, int ARow, TGridDrawState AState,
                     const TRect& ARect, bool Printing)>
      OnGridCustomCellDraw, OnGridCustomCellBkgDraw;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, String& ATitle, String& AText, int& AIcon)>
      OnGridCellBalloon;
  // HAlign starts as the column's Alignment.
  std::function<void(TAdvStringGrid*, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)>
      OnGridGetAlignment;
  // The brush starts in the column's Color and the font is the column's Font.
  std::function<void(TAdvStringGrid*, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush,
                     TFont* AFont)>
      OnGridGetCellColor;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                     TColor& ColorMirror, TColor& ColorMirrorTo, TCellGradientDirection& GD)>
      OnGridGetCellGradient;
  // FloatFormat starts empty.
  std::function<void(TAdvStringGrid*, int ACol, int ARow, bool& IsFloat, String& FloatFormat)>
      OnGridGetFloatFormat;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, TEditorType& AEditor)> OnGridGetEditorType;
  std::function<void(TAdvStringGrid*, int ACol, int ARow)> OnGridGetEditorProp;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, bool& CanEdit)> OnGridCanEditCell;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, String& S)> OnGridEllipsClick;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, String& Value)> OnGridGetDiplText;
  std::function<void(TAdvStringGrid*, int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix)>
      OnGridGetFormat;
  std::function<void(TAdvStringGrid*, int ARow, int ACol, String& HintStr)> OnGridHint;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, TAdvHintInfo& OfficeHint)> OnGridOfficeHint;
  std::function<void(TAdvStringGrid*, TShiftState Shift, int X, int Y)> OnGridMouseMove;
  std::function<void(TAdvStringGrid*, TMouseButton Button, TShiftState Shift, int X, int Y)>
      OnGridMouseDown, OnGridMouseUp;
  std::function<void(TCustomAdvGridDropDown*, TKey& Key, TShiftState Shift)> OnGridKeyDown,
      OnGridKeyUp;
  std::function<void(TCustomAdvGridDropDown*, char16_t& Key)> OnGridKeyPress;
  std::function<void(TAdvStringGrid*, int ARow, int ACol)> OnGridRightClickCell;
  std::function<void(TAdvStringGrid*, int ARow, String& HintStr)> OnGridScrollHint;
  std::function<void(TCustomAdvGridDropDown*)> OnGridTopLeftChanged;
  std::function<void(TAdvStringGrid*, const String& Value, bool& DefaultSearch)> OnGridSearchEditChange;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, int AValue, bool UpDown)> OnGridSpinClick;
  std::function<void(TAdvStringGrid*, int ARow)> OnGridAutoAddRow, OnGridInsertRow,
      OnGridDeleteRow;
  std::function<void(TAdvStringGrid*, int ACol)> OnGridInsertCol;
  std::function<void(TAdvStringGrid*, bool& CanAdd)> OnGridCanAddRow;
  std::function<void(TAdvStringGrid*, int ARow, bool& CanInsert)> OnGridCanInsertRow;
  std::function<void(TAdvStringGrid*, int ARow, bool& CanDelete)> OnGridCanDeleteRow;
  std::function<void(TAdvStringGrid*, int ACol, int ARow, bool State)> OnGridCheckBoxClick;

protected:
  void DoBeforeDropDown() override;
  void DoShowDropDown() override;
  void PlaceDropDownControl() override;
  void SizeDropDown() override;
  void DropDownControlKeyDown(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(char16_t& Key) override;
  void DropDownFormResizing() override;
  void SelectNext() override;
  void SelectPrevious() override;
  // The edit's keys, typed characters, completion and focus entry.
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void Change() override;
  void DoEnter() override;

private:
  void HookGridEvents();
  // Runs Body with the pop-up kept open when the activation goes to a dialog of the handler.
  template <class F> void Blocking(F&& Body);
  void GridSelectCell(int ACol, int ARow);
  void GridSelect();
  void GridMouseMove(TShiftState Shift, int X, int Y);
  void InnerGridCanSort();
  void InnerGridClickSort();
  // Moves ItemIndex and the grid's row together; a negative ItemIndex starts at the first row.
  void MoveChoice(int Index, int Row);
  void FinishMove();
  // Edit writes of our own, which complete nothing.
  void WriteQuiet(const String& Text);
  void SelectTail(int From);
  bool HasLookupItems() const { return LookupColumn >= 0 && FItems.Count() > 0; }
  void NarrowDown(const String& T);

  TDropDownItems FItems;
  TDropDownColumns FColumns;
  TSearchFooter FSearchFooter{false};
  TBands FBands;
  TNavigation FNavigation;
  TMouseActions FMouseActions;
  TCustomImageList* FGridImages = nullptr;
  TDropDownStyle FStyle = dsDropDown;
  int FItemIndex = -1;
  std::unique_ptr<TAdvColGrid> FGrid;
  bool FFirstMove = false;
  int FSelectedRow = 0;
  int FIndexAtOpening = -1;
  int FIndexBeforeSort = -1;
  bool FIgnoreSelect = false;
  // look-up state
  bool FAutoComplete = true;
  std::vector<String> FLookupList;
  bool FPendingSelect = false;
  int FPendingIndex = -1, FPendingLength = 0;
  String FLookupText;
  bool FQuiet = false;
};

class TAdvGridDropDown : public TCustomAdvGridDropDown {};

}  // namespace AdvCustomGridDropDown

using AdvCustomGridDropDown::TAdvGridDropDown;
using AdvCustomGridDropDown::TCustomAdvGridDropDown;
