// The owned item list of the pickers: items made with a reference to their list (Derived), so
// that an item's change reaches the list's OnChange.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

template <typename Derived, typename Item>
class TPickerItems {
public:
  Item* Add() {
    FItems.push_back(std::make_unique<Item>(static_cast<Derived*>(this)));
    return FItems.back().get();
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  Item& Items(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  const Item& Items(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }
  // Nothing for an index outside the list.
  void Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FItems.erase(FItems.begin() + index);
  }
  void Clear() { FItems.clear(); }
  // Copies of the source's items, through each item's Assign.
  void Assign(const Derived& source) {
    if (&source == this) return;
    FItems.clear();
    for (const auto& item : static_cast<const TPickerItems&>(source).FItems) Add()->Assign(*item);
  }
  // Fired when an item reports a change.
  std::function<void()> OnChange;

private:
  std::vector<std::unique_ptr<Item>> FItems;
};
