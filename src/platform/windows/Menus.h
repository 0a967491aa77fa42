// Pop-up menus: items with captions, tags and click handlers, shown at a screen point.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <functional>
#include <memory>
#include <vector>

class TMenuItem {
 public:
  String Caption;
  int Tag = 0;
  std::function<void(TMenuItem*)> OnClick;
  void Click() {
    if (OnClick) OnClick(this);
  }
};

class TPopupMenu {
 public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem& Items(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  // A new item at the end, owned by the menu.
  TMenuItem& Add(const String& caption);
  void Clear() { FItems.clear(); }
  // Shows the menu at a screen point and runs the chosen item's click (modal).
  void Popup(int x, int y);
  TPoint PopupPoint() const { return FPopupPoint; }

 private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
  TPoint FPopupPoint{-1, -1};
};

// Test seam: replaces the modal menu; the handler gets the menu and the point and returns the
// index of the item to click (-1 for none). Null restores the real menu.
void SetPopupMenuHandlerForTesting(std::function<int(TPopupMenu&, TPoint)> handler);
