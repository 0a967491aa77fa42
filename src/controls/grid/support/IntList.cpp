// TIntList and TSortIndexList.
#include "controls/grid/support/IntList.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StringList.h"

#include <algorithm>

namespace {
// Keeps integers in a vector and reports edits through OnChange; on top of this the sort list
// packs a column and a direction into one integer. The low 31 bits hold the column and bit 31 the
// descending flag, so sort code reads a column through the mask, while the inherited value
// searches compare whole entries.
constexpr std::uint32_t kColumnMask = 0x7FFFFFFFu;
}

void TIntList::Changed() {
  if (OnChange) OnChange(this, Col, Row);
}

int TIntList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[Index];
}

void TIntList::SetInteger(int Index, int Value) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  FItems[Index] = Value;
  Changed();
}

int TIntList::Add(int Value) {
  FItems.push_back(Value);
  Changed();
  return Count() - 1;
}

void TIntList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TIntList::Insert(int Index, int Value) {
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  FItems.insert(FItems.begin() + Index, Value);
}

int TIntList::IndexOf(int Value) const {
  auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TIntList::DeleteValue(int Value) {
  int i = IndexOf(Value);
  if (i >= 0) Delete(i);
}

String TIntList::GetAsCommaText() const {
  String s;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) s += u',';
    s += IntToStr(FItems[i]);
  }
  return s;
}

void TIntList::SetAsCommaText(StringView Text) {
  TStringList items;
  items.SetCommaText(Text);
  FItems.clear();
  // StrToInt can raise part-way: the list then holds the items before the bad one, and their Adds
  // have already reported changes.
  for (int i = 0; i < items.Count(); ++i) Add(StrToInt(items[i]));
}

void TSortIndexList::AddSortColumn(int ACol, bool Ascending) {
  std::uint32_t entry = static_cast<std::uint32_t>(ACol) & kColumnMask;
  // Column 3 descending is stored as 0x80000003, a negative int; ascending it is plain 3.
  if (!Ascending) entry |= kDescending;
  Add(static_cast<int>(entry));
}

// Entries are compared without their direction bit; a negative ACol keeps its bit 31 and so
// matches none.
int TSortIndexList::FindSortColumn(int ACol) const {
  for (int i = 0; i < Count(); ++i)
    if ((static_cast<std::uint32_t>(Items(i)) & kColumnMask) == static_cast<std::uint32_t>(ACol)) return i;
  return -1;
}

int TSortIndexList::SortColumns(int Index) const {
  return static_cast<int>(static_cast<std::uint32_t>(Items(Index)) & kColumnMask);
}

bool TSortIndexList::Descending(int Index) const {
  return static_cast<std::uint32_t>(Items(Index)) & kDescending;
}

void TSortIndexList::ToggleSortDirection(int ACol) {
  int i = FindSortColumn(ACol);
  if (i >= 0) SetInteger(i, static_cast<int>(static_cast<std::uint32_t>(Items(i)) ^ kDescending));
}
