// TAdvColGrid: the string grid in the grid drop-down's pop-up. It takes the drop-down's settings,
// fills itself from the items (each row's column-0 object is its item's index, so the mapping
// survives sorting), measures column widths and wrapped row heights with the pop-up's canvas,
// keeps Tab and Enter to itself and reports a chosen row through OnSelect.
#pragma once

#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dropdown/GridDropDownItems.h"

namespace AdvCustomGridDropDown {

class TCustomAdvGridDropDown;

class TAdvColGrid : public TAdvStringGrid {
public:
  TAdvColGrid();

  // The grid's copy of the drop-down's columns.
  TDropDownColumns& Columns() { return FColumns; }
  void SetColumns(const TDropDownColumns& Value) { FColumns.Assign(Value); }
  // Look values kept for the drop-down; the string grid's own drawing does not read them.
  TColor LineColor = 0x808080, FixedLineColor = 0x000000;
  TColor HeaderColor = 0xFFFFFF, HeaderColorTo = 0x808080;
  int HeaderHeight = 25;
  TFont& HeaderFont() { return FHeaderFont; }
  void SetHeaderFont(const TFont& Value) { FHeaderFont.Assign(Value); }
  int GridLineWidth() const { return FColLineWidth; }
  // Stores the width and takes the string grid's own lines away.
  void SetGridLineWidth(int Value);
  // Image list for ctImage columns when measuring; not owned.
  const TCustomImageList* Images = nullptr;
  std::function<void(TAdvColGrid* Sender)> OnSelect;
  // Kept for forms that set them; the grid never fires them, its cells being drawn by the string
  // grid with the drop-down's column look.
  std::function<void(TAdvColGrid* Sender, int Column, int Row, String& Text)> OnGetCellText;
  std::function<void(TAdvColGrid* Sender, int Column, int Row, TFont* Font, TColor& AColor, TColor& AColorTo)>
      OnGetCellProp;

  TCustomAdvGridDropDown* DropDown() const { return FDropDown; }
  void SetDropDown(TCustomAdvGridDropDown* ADropDown) { FDropDown = ADropDown; }
  // Copies the drop-down's columns, look, row heights and options, then sizes columns and rows;
  // nothing for null.
  void ApplyDropDownSettings(TCustomAdvGridDropDown* ADropDown);
  // Headers and rows from the owning drop-down's items; nothing without one.
  void FillFromItems();
  // The measured width of an AutoSize column; only inside the pop-up, whose canvas measures.
  void SizeColumnToItems(int Index);
  void SizeColumnsToItems();
  // Rows at least 24 pixels high and tall enough for the Wordwrap columns' wrapped texts.
  void SizeRowsToWrappedText();
  // Borders plus all column widths, plus a scroll bar while not every row shows.
  int PreferredWidth();
  // Set by key and mouse presses in the grid and by Enter in the edit; cleared by a wheel step
  // and when the pop-up closes. The drop-down takes the grid's row only while it is set.
  bool Accept = false;
  virtual void DoSelect();

protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  bool WantTabs() override { return true; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) override;

private:
  // The grid sits in a drop-down pop-up, whose canvas measures the texts.
  bool InPopup() const;
  // The text and image that measure the cell of column Col in row Row.
  void MeasuredCell(int Col, int Row, String& Text, int& Image);
  TCustomAdvGridDropDown* FDropDown = nullptr;
  TDropDownColumns FColumns;
  TFont FHeaderFont;
  int FColLineWidth = 1;
};

}  // namespace AdvCustomGridDropDown
