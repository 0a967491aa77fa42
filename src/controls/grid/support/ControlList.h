// TControlList: the controls placed in grid cells, each item a column, a row and a control that
// the list does not own.
#pragma once

#include "platform/windows/Controls.h"

#include <memory>
#include <vector>

struct TControlItem {
  int X = 0;  // column
  int Y = 0;  // row
  TCustomControl* Control = nullptr;
};

class TControlList {
public:
  void AddControl(int ACol, int ARow, TCustomControl* Control);
  int Count() const { return static_cast<int>(FItems.size()); }
  // An index outside 0 .. Count - 1 raises EListError.
  TControlItem& Control(int Index) const;
  void DeleteControlItem(int Index);

private:
  std::vector<std::unique_ptr<TControlItem>> FItems;
};
