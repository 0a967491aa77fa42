// TAdvColGrid: the table in the multi-column drop-down's pop-up, a platform string grid with a
// header row of column captions and a row per item, drawn by itself with each column's colour,
// font, alignment, word wrap, ellipsis and images. It hands selection and keys to its drop-down.
#pragma once

#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "platform/windows/StringGrid.h"

class TAdvColGrid : public TStringGrid {
public:
  TAdvColGrid();

  TDropDownColumns& Columns() { return FColumns; }
  void SetColumns(const TDropDownColumns& value) { FColumns.Assign(value); }
  TColor LineColor = 0x808080, FixedLineColor = 0;
  TColor HeaderColor = 0xFFFFFF, HeaderColorTo = 0x808080;
  int HeaderHeight = 25;
  TFont& HeaderFont() { return FHeaderFont; }
  // Width of the lines the table draws itself; the platform's own lines stay at 0.
  int GridLineWidth() const { return FLineWidth; }
  void SetGridLineWidth(int Value);
  const TCustomImageList* Images = nullptr;
  std::function<void(TAdvColGrid*)> OnSelect;
  // Kept for forms that set them; the table never fires them: it fires its drop-down's
  // OnDropDownGetItemText and OnDropDownDrawItem instead.
  std::function<void(TAdvColGrid* Sender, int Column, int Row, String& Text)> OnGetCellText;
  std::function<void(TAdvColGrid* Sender, int Column, int Row, TFont* Font, TColor& AColor, TColor& AColorTo)>
      OnGetCellProp;

  // Remembers the owning drop-down.
  void LinkDropDown(TAdvMultiColumnDropDown* DropDown) { FDropDown = DropDown; }
  TAdvMultiColumnDropDown* DropDown() const { return FDropDown; }
  // Takes columns, items, look and sizes from the drop-down; nothing for null.
  void LoadFromDropDown(TAdvMultiColumnDropDown* D);
  // The width that shows every column, with the scroll bar when not every row shows.
  int NeededWidth() const;
  // Whether every row shows in the height.
  bool AllRowsVisible() const;
  void AutoSizeColumn(int Index);
  void AutoSizeColumns();
  void SizeWrappedRows();
  // The cell's left and top with its width and height; (0, 0, 0, 0) for a negative index.
  void CellBounds(int ACol, int ARow, TRect& R) const;
  // Whether the current row was chosen by a key or a click (a wheel move clears it).
  bool Confirmed() const { return FConfirmed; }
  bool WheelSelecting() const { return FWheelSelecting; }
  virtual void DoSelect();

protected:
  void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) override;

private:
  // Whether the table sits in a drop-down's pop-up, where it can measure texts.
  bool InPopup() const;
  TAdvMultiColumnDropDown* FDropDown = nullptr;
  TDropDownColumns FColumns;
  TFont FHeaderFont;
  int FLineWidth = 1;
  bool FWheelSelecting = false, FConfirmed = false;
  int FMouseRow = -1;
};
