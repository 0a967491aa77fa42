// TAdvMultiColumnDropDown: a drop-down edit whose pop-up shows a table (TAdvColGrid) with a
// header row of column captions and a row per item. The look-up column gives the edit its text;
// typing in the edit completes from that column, typing in the open table jumps to the first
// row that begins so.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownColumns.h"
#include "controls/dropdown/TableDropDownStyles.h"
#include "platform/windows/Edit.h"

#include <memory>
#include <vector>

class TAdvColGrid;

class TDropDownColumn : public TDropDownColumnLook {
public:
  TFont Font;
  void Assign(const TDropDownColumn& source) {
    TDropDownColumnLook::Assign(source);
    Font.Assign(source.Font);
  }
};

using TDropDownColumns = TDropDownList<TDropDownColumn>;

class TDropDownItem : public TDropDownRow {
public:
  int Tag = 0;
  void Assign(const TDropDownItem& source) {
    TDropDownRow::Assign(source);
    Tag = source.Tag;
  }
};

using TDropDownItems = TDropDownList<TDropDownItem>;

class TAdvMultiColumnDropDown : public TAdvCustomDropDown, public TTableDropDownSettings {
public:
  TAdvMultiColumnDropDown();
  ~TAdvMultiColumnDropDown() override;

  TDropDownColumns& Columns() { return FColumns; }
  void SetColumns(const TDropDownColumns& value) { FColumns.Assign(value); }
  // Run UpdateLookupList after changing the items or LookupColumn.
  TDropDownItems& Items() { return FItems; }
  void SetItems(const TDropDownItems& value) { FItems.Assign(value); }
  int ItemIndex() const { return FItemIndex; }
  // Ignored at or beyond the item count; shows the item's look-up text (empty for -1).
  void SetItemIndex(int Value);

  // The first item whose look-up text is Text exactly; -1 for none.
  int IndexOfLookupText(const String& Text) const;
  String GetEditorText() const { return Text(); }
  void UpdateLookupList();
  const std::vector<String>& LookupList() const { return FLookupList; }
  // The first item whose look-up text begins with Text (by CaseSensitive); false before the
  // pop-up's table exists.
  bool FindLookupPrefix(const String& Text, String& Found, int& Index) const;
  // One character typed in the open table; the item found, or -1.
  int TypeAheadLookup(char16_t Ch);
  const String& TypeAheadText() const { return FTypeAhead; }
  // The pop-up's table.
  TAdvColGrid& Grid() const { return *FGrid; }

  std::function<void(TAdvMultiColumnDropDown*)> OnSelect;
  std::function<void(TAdvMultiColumnDropDown*, int Column, int Row, String& Text)>
      OnDropDownGetItemText;
  // Draws a table cell instead of the standard drawing.
  std::function<void(TAdvMultiColumnDropDown*, int Column, int Row, TCanvas& Canvas,
                     const TRect& Rect)>
      OnDropDownDrawItem;
  // Kept for forms that set it; the table never fires it (each column's look comes from Columns).
  std::function<void(TAdvMultiColumnDropDown*, int Column, int Row, TFont* Font, TColor& AColor,
                     TColor& AColorTo)>
      OnDropDownGetItemProp;

  void Assign(const TAdvMultiColumnDropDown& source);
  void DoHideDropDown(bool Cancelled) override;
  void SetSelectionColorStyle(int Value) override;
  void SetComponentStyle(TZarnicStyle AStyle) override;
  // The header gradient, through the drop-down's gradient painter.
  void PaintGradient(TCanvas& Canvas, TColor From, TColor To, const TRect& R) {
    DrawGradient(Canvas, From, To, true, R, 80);
  }

protected:
  void DoBeforeDropDown() override;
  void AdjustDropDownHeight(int& AHeight) override;
  void DoShowDropDown() override;
  void SizeDropDown() override;
  void DropDownControlKeyDown(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(char16_t& Key) override;
  void DropDownFormResizing() override;
  void SelectNext() override;
  void SelectPrevious() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyUp(TKey& key, TShiftState shift) override;
  void Change() override;

private:
  friend class TAdvColGrid;
  void FitColumnsToWidth();
  void GridSelectCell(int Row);
  void GridSelect();
  void StepItem(TKey key);
  void ShowFound(int Index, const String& Found, std::size_t Typed);
  void WriteQuiet(const String& text);

  std::unique_ptr<TAdvColGrid> FGrid;
  TDropDownColumns FColumns;
  TDropDownItems FItems;
  int FItemIndex = -1;
  std::vector<String> FLookupList;
  String FTypeAhead;
  int FSavedIndex = -1;
  bool FAutoComplete = true;
  bool FCompleted = false;
  int FCompletedIndex = -1;
  int FTypedLength = 0;
  bool FOpening = false;
  bool FQuiet = false;
};
