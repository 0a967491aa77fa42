// Pop-up menus: items with captions, tags, pictures and click handlers, separators, submenus and
// items that take caption, picture, shortcut, enabled and visible state from an action; shown at
// a screen point.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <functional>
#include <memory>
#include <vector>

class TAction;
class TCustomImageList;
class TPixelImage;

class TMenuItem {
 public:
  String Caption;   // "-" is a separator
  int Tag = 0;
  bool Enabled = true;
  bool Visible = true;
  // The item shows the action's caption (unless Caption is set), shortcut and state, and a
  // click executes it.
  TAction* Action = nullptr;
  std::function<void(TMenuItem*)> OnClick;
  void Click();
  bool IsSeparator() const { return Caption == u"-"; }
  // The caption shown: Caption, else the action's.
  String ShownCaption() const;
  bool ShownEnabled() const;
  bool ShownVisible() const;
  // The picture: ImageIndex, else the action's, in the image list of the nearest submenu (this
  // item's parent first) that has SubMenuImages, else the menu's Images. -1 and none for no picture.
  int ImageIndex = -1;
  TCustomImageList* SubMenuImages = nullptr;  // the pictures of this item's submenu items
  int ShownImageIndex() const;
  TCustomImageList* ImageList() const;
  // The picture shown; null when there is none.
  const TPixelImage* ShownImage() const;
  TMenuItem* Parent() const { return FParent; }

  // Submenu items, owned.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem& Items(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  TMenuItem& Add(const String& caption);
  TMenuItem& AddAction(TAction* action);
  TMenuItem& AddSeparator() { return Add(u"-"); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
  TMenuItem* FParent = nullptr;
};

class TPopupMenu {
 public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;
  String Name;
  int Count() const { return FRoot.Count(); }
  TMenuItem& Items(int index) { return FRoot.Items(index); }
  // A new item at the end, owned by the menu.
  TMenuItem& Add(const String& caption) { return FRoot.Add(caption); }
  TMenuItem& AddAction(TAction* action) { return FRoot.AddAction(action); }
  TMenuItem& AddSeparator() { return FRoot.AddSeparator(); }
  void Clear() { FRoot.Clear(); }
  TMenuItem& Root() { return FRoot; }
  // The pictures of the items (a submenu's SubMenuImages take over for its items).
  TCustomImageList* Images() const { return FRoot.SubMenuImages; }
  void SetImages(TCustomImageList* Value) { FRoot.SubMenuImages = Value; }
  // Shows the menu at a screen point and runs the chosen item's click (modal).
  void Popup(int x, int y);
  TPoint PopupPoint() const { return FPopupPoint; }

 private:
  TMenuItem FRoot;
  TPoint FPopupPoint{-1, -1};
};

// Test seam: replaces the modal menu; the handler gets the menu and the point and returns the
// index of the top-level item to click (-1 for none). Null restores the real menu.
void SetPopupMenuHandlerForTesting(std::function<int(TPopupMenu&, TPoint)> handler);
