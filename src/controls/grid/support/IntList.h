// TIntList: a list of integers that reports its changes with the cell it belongs to;
// TSortIndexList: the sort columns, each entry a column with bit 31 set for a descending one.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <vector>

class TIntList {
public:
  TIntList(int ACol = 0, int ARow = 0) : Col(ACol), Row(ARow) {}
  virtual ~TIntList() = default;

  // Passed to OnChange.
  int Col, Row;
  // After SetInteger, Add and Delete (also through DeleteValue and SetAsCommaText's Adds).
  std::function<void(TIntList* Sender, int Col, int Row)> OnChange;

  int Count() const { return static_cast<int>(FItems.size()); }
  // An index outside 0 .. Count - 1 raises EListError.
  int Items(int Index) const;
  void SetInteger(int Index, int Value);
  int Add(int Value);
  void Delete(int Index);
  // No OnChange.
  void Insert(int Index, int Value);
  void Clear() { FItems.clear(); }
  // -1 when absent.
  int IndexOf(int Value) const;
  // Deletes the first entry equal to Value; nothing when absent.
  void DeleteValue(int Value);
  bool HasValue(int Value) const { return IndexOf(Value) >= 0; }
  // "3,1,2"; empty for an empty list.
  String GetAsCommaText() const;
  // Clears the list (no OnChange) and adds each comma-text item; an item that is no integer
  // raises EConvertError.
  void SetAsCommaText(StringView Text);

private:
  void Changed();
  std::vector<int> FItems;
};

class TSortIndexList : public TIntList {
public:
  static constexpr std::uint32_t kDescending = 0x80000000u;
  using TIntList::TIntList;
  // Appends ACol, with bit 31 when not Ascending.
  void AddSortColumn(int ACol, bool Ascending);
  // The position of ACol's entry, -1 when absent.
  int FindSortColumn(int ACol) const;
  // The entry's column (bit 31 cleared).
  int SortColumns(int Index) const;
  bool Descending(int Index) const;
  // Flips ACol's direction (with OnChange); nothing when absent.
  void ToggleSortDirection(int ACol);
};
