// The owned item list of the pickers: items made with a reference to their list (Derived), so
// that an item's change reaches the list's OnChange; and the caption-and-image item two of them
// share.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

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

// An item with a caption, an index into its picker's Images and a picture; a change of the
// caption or the index reaches its list's OnChange.
template <typename Items>
class TPickerImageItem {
public:
  explicit TPickerImageItem(Items* Collection) : FCollection(Collection) {}
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value) {
    if (value == FCaption) return;
    FCaption = value;
    Changed();
  }
  // The index in the picker's Images; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    Changed();
  }
  // Drawn instead of the image-list image when it holds a graphic.
  TPicture& Image() { return FImage; }
  const TPicture& Image() const { return FImage; }
  void SetImage(const TPicture& value) { FImage.Assign(value); }

protected:
  // Caption and image index through their setters, and the picture.
  void AssignCaptionAndImage(const TPickerImageItem& source) {
    SetCaption(source.FCaption);
    SetImageIndex(source.FImageIndex);
    FImage.Assign(source.FImage);
  }

private:
  void Changed() {
    if (FCollection && FCollection->OnChange) FCollection->OnChange();
  }
  Items* FCollection;
  String FCaption;
  int FImageIndex = -1;
  TPicture FImage;
};
