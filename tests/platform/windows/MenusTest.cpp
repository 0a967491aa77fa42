// Pop-up menu items: the picture each item shows (its own index or its action's, in the image
// list of the nearest submenu with pictures of its own, else the menu's).
#include "platform/windows/Menus.h"

#include "platform/gdi/ImageList.h"
#include "platform/windows/Actions.h"

#include <gtest/gtest.h>

namespace {
// Builds one pop-up menu over two image lists and checks, row by row, which index, list and
// picture an item reports. The pictures are squares of one colour made by Filled. They are
// compared by address, so a row passes only when the item hands out the list's own image, not an
// equal copy. The lists and actions are declared before the menu that points to them, so they
// outlive it.
TPixelImage Filled(int size, std::uint32_t argb) {
  TPixelImage image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.SetPixel(x, y, argb);
  return image;
}
}  // namespace

TEST(Menus, ItemsShowTheirPictureFromTheNearestImageList) {
  TCustomImageList small(16, 16), large(32, 32);
  for (std::uint32_t argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) small.Add(Filled(16, argb));
  large.Add(Filled(32, 0xFF808080u));
  TActionList actions;
  TAction& copy = actions.Add(u"actCopy", u"edit", u"コピー");
  copy.ImageIndex = 2;
  TAction& plain = actions.Add(u"actPlain", u"edit", u"なし");
  TAction& bg = actions.Add(u"actBG", u"bg", u"背景01");
  bg.ImageIndex = 0;

  TPopupMenu menu;
  menu.SetImages(&small);
  TMenuItem& fromAction = menu.AddAction(&copy);
  TMenuItem& own = menu.AddAction(&copy);
  // The action still says 2, so a result of 1 can only come from the item.
  own.ImageIndex = 1;
  TMenuItem& none = menu.AddAction(&plain);
  TMenuItem& beyond = menu.AddAction(&plain);
  // The small list holds indexes 0 to 2; 7 is still reported unchanged but has no picture.
  beyond.ImageIndex = 7;
  TMenuItem& sub = menu.Add(u"台紙を変更");
  sub.SubMenuImages = &large;
  TMenuItem& thumb = sub.AddAction(&bg);
  // The direct parent sets no SubMenuImages, so the search goes one level further up and finds
  // large before the menu's small.
  TMenuItem& nested = sub.Add(u"内側").AddAction(&bg);

  struct Row {
    const char* what;
    TMenuItem& item;
    int index;
    TCustomImageList* list;
  } rows[] = {
      {"the action's picture", fromAction, 2, &small},
      {"the item's own index wins", own, 1, &small},
      {"no picture", none, -1, &small},
      {"an index beyond the list", beyond, 7, &small},
      {"a submenu's own pictures", thumb, 0, &large},
      {"inherited from the enclosing submenu", nested, 0, &large},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.item.ShownImageIndex(), r.index);
    EXPECT_EQ(r.item.ImageList(), r.list);
    const TPixelImage* shown = r.item.ShownImage();
    if (r.index >= 0 && r.index < r.list->Count()) {
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown, &r.list->Image(r.index));
    } else {
      EXPECT_EQ(shown, nullptr);
    }
  }
  // The action's index 2 remains; only the list to look it up in is gone.
  menu.SetImages(nullptr);
  EXPECT_EQ(fromAction.ShownImage(), nullptr) << "a menu without images shows no pictures";
}
