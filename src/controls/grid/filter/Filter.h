// TFilter: the grid's row filter conditions, a collection of TFilterData items, one or more per
// column.
#pragma once

#include "platform/runtime/String.h"

#include <memory>
#include <vector>

class TStringGrid;

enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };
enum TFilterCells { fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow };
enum TFilterMethod { fmExpression, fmLiteral };
enum TFilterType { ftStartsWith, ftEndsWith, ftContains, ftNotContains, ftEqual, ftNotEqual, ftClear, ftNone };

struct TFilterData {
  // A full column index: kept in 16 bits, a column past 32767 would never be found again.
  int Column = 0;
  String Condition;
  bool CaseSensitive = true;
  String Suffix, Prefix;
  TFilterOperation Operation = foSHORT;
  TFilterCells Data = fcVirtual;
  TFilterMethod Method = fmExpression;
  bool Enabled = true;
  // The filter row's condition type of the column.
  TFilterType FilterType = ftStartsWith;
};

class TFilter {
public:
  // Grid: repainted where a column's filters go (nullptr for none).
  explicit TFilter(TStringGrid* Grid) : FGrid(Grid) {}
  TStringGrid* Owner() const { return FGrid; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // An index outside 0 .. Count - 1 raises EListError.
  TFilterData& Items(int Index) const;
  // A new item: Operation foNONE when it is the only one, else foAND.
  TFilterData& Add();
  void Clear() { FItems.clear(); }
  // The column's first item; added when the column has none.
  TFilterData& GetColFilter(int Col);
  // Deletes every item of the column and repaints its header cell.
  void RemoveColFilter(int Col);
  // The first item's filter-row type; ftContains when the column has none.
  TFilterType GetColFilterType(int Col) const;
  bool HasColFilter(int Col) const;

private:
  TStringGrid* FGrid;
  std::vector<std::unique_ptr<TFilterData>> FItems;
};
