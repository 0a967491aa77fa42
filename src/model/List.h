// The plain typed pointer list the album classes build on: it never frees its items.
#pragma once

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <vector>

template <class T>
class TQB_List {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // An index outside 0..Count-1 raises EListError.
  T* GetItem(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
  }
  T* operator[](int Index) const { return GetItem(Index); }
  // Replaces the slot; the item that was there is not freed.
  void SetItem(int Index, T* Item) {
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)] = Item;
  }
  int Add(T* Item) {
    FItems.push_back(Item);
    return Count() - 1;
  }
  // Index 0..Count; outside raises EListError.
  void Insert(int Index, T* Item) {
    if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
    FItems.insert(FItems.begin() + Index, Item);
  }
  void Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
  }
  // Removes the item from From and inserts it at To.
  void Move(int From, int To) {
    if (From == To) return;
    CheckIndex(From);
    CheckIndex(To);
    T* item = FItems[static_cast<size_t>(From)];
    FItems.erase(FItems.begin() + From);
    FItems.insert(FItems.begin() + To, item);
  }
  // -1 when absent.
  int IndexOf(const T* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
  }
  // Removes the first occurrence without freeing it; its former index, or -1.
  int Remove(const T* Item) {
    int i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
  }
  void Clear() { FItems.clear(); }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

protected:
  // Frees every item, then empties the list.
  void FreeItems() {
    std::vector<T*> items;
    items.swap(FItems);
    for (T*& item : items) {
      T* p = item;
      item = nullptr;
      delete p;
    }
  }

private:
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  }
  std::vector<T*> FItems;
};

// A list whose owner decides how items go in: reading, moving and removing are public, while
// Add, Insert and SetItem are left to the owning class, which wraps them.
template <typename T>
class TQB_GuardedList : protected TQB_List<T> {
public:
  using TQB_List<T>::Count;
  using TQB_List<T>::GetItem;
  using TQB_List<T>::operator[];
  using TQB_List<T>::IndexOf;
  using TQB_List<T>::Remove;
  using TQB_List<T>::Delete;
  using TQB_List<T>::Move;
  using TQB_List<T>::Clear;
  using TQB_List<T>::begin;
  using TQB_List<T>::end;
};

