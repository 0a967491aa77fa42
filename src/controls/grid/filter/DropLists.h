// The grid's filter drop-down lists: a plain list that closes on a choice and a check list that
// stays open while values are checked. Both draw themselves.
#pragma once

#include "platform/runtime/StringList.h"
#include "platform/windows/Controls.h"

#include <functional>
#include <vector>

class TAdvStringGrid;

class TDropList : public TCustomControl {
public:
  explicit TDropList(TAdvStringGrid* Grid);
  TStringList Items;
  int ItemIndex() const { return FItemIndex; }
  // -1 for none; other values outside the items are ignored.
  void SetItemIndex(int Value);
  int ItemHeight();
  // The item under a client point, -1 for none.
  int ItemAt(int Y);
  // A choice (the plain list) or a clicked check box (the check list).
  std::function<void(TDropList* Sender, int ItemIndex)> OnSelect;
  // The form cancelled modes: with the mouse outside the list, the grid's OnFilterClose fires for
  // the open column, which is then forgotten, and the list hides.
  void CancelMode();

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  // Whether a choice closes the list.
  virtual bool ClosesOnChoice() const { return true; }
  virtual void PaintItemMark(int, const TRect&) {}
  // Room left of the item texts.
  virtual int MarkWidth() const { return 0; }
  void Choose();
  TAdvStringGrid* FGrid;
  int FItemIndex = -1;
};

class TDropCheckList : public TDropList {
public:
  using TDropList::TDropList;
  bool Checked(int Index) const;
  // Grows the check states to the item.
  void SetChecked(int Index, bool Value);
  // The check box of the item was clicked: toggled, then OnSelect; the list stays open.
  void ClickCheck(int Index);

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool ClosesOnChoice() const override { return false; }
  void PaintItemMark(int Index, const TRect& R) override;
  int MarkWidth() const override { return 18; }

private:
  std::vector<bool> FChecked;
};
