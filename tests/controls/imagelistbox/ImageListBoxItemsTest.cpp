// The image list box's items: load states, the picture cache, sorting, assignment, selection and
// the reload check for grown picture boxes.
#include "ImageListBoxTestPictures.h"
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RidIZER;

// An item without a location has nothing to load and counts as loaded at once. Its cached picture
// object exists from the start, and a width of 0 is what marks it as empty.
TEST(ImageListBoxItems, NewItemIsLoadedWithoutACache) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxItem* item = box.Items().Add();
  EXPECT_EQ(item->LoadState, lsLoaded);
  EXPECT_EQ(item->CachedPicture->GetWidth(), 0u);
}

TEST(ImageListBoxItems, OwnPictureBuildsTheCacheForThePictureBox) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxItem* item = box.Items().Add();
  TRidIZERPicture picture;
  LoadSolid(picture, 200, 100);
  item->SetImage(&picture);
  EXPECT_EQ(item->LoadState, lsLoaded);
  // Picture box: 70 - 3 - 3 - 1 = 63 wide, 63 high; the caption is hidden.
  EXPECT_EQ(item->CachedPicture->GetWidth(), 63u);
  EXPECT_EQ(item->CachedPicture->GetHeight(), 32u);
  // The cache records the width of the box it was built for as well as the picture's original
  // width. The later decision about reloading needs both. The height of 32 is 31.5 rounded.
  EXPECT_EQ(item->CachedBoxWidth, 63);
  EXPECT_FLOAT_EQ(item->SourceWidth, 200);
}

TEST(ImageListBoxItems, LocationMakesPendingOnlyWhenItChanges) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxItem* item = box.Items().Add();
  item->SetLocation(u"/a.jpg");
  EXPECT_EQ(item->LoadState, lsPending);
  EXPECT_TRUE(box.FileLoading);
  // Set by hand in place of a finished load. Giving the same location again must not start another
  // one.
  item->LoadState = lsLoaded;
  item->SetLocation(u"/a.jpg");
  EXPECT_EQ(item->LoadState, lsLoaded);
  item->SetLocation(u"/b.jpg");
  EXPECT_EQ(item->LoadState, lsPending);
  // Assign leaves the target's location and load state.
  TAdvSmoothImageListBoxItem* other = box.Items().Add();
  // The tag proves that Assign copied something, while the location and load state show what it
  // leaves alone.
  other->SetTag(7);
  item->LoadState = lsLoaded;
  item->Assign(*other);
  EXPECT_EQ(item->Location(), u"/b.jpg");
  EXPECT_EQ(item->LoadState, lsLoaded);
  EXPECT_EQ(item->Tag(), 7);
}

TEST(ImageListBoxItems, SortByCaptionIgnoringCase) {
  TAdvSmoothImageListBox box;
  // The third caption sorts by its visible text "c". With its markup counted, the "<" would put it
  // before both letters.
  for (const char16_t* text : {u"b", u"A", u"<b>c</b>"}) box.Items().Add()->Caption().SetText(text);
  box.Items().SortItems();
  EXPECT_EQ(box.Items().Items(0)->Caption().Text(), u"A");
  EXPECT_EQ(box.Items().Items(1)->Caption().Text(), u"b");
  EXPECT_EQ(box.Items().Items(2)->Caption().Text(), u"<b>c</b>");
  // Sorting moves the items themselves, so their indexes are renumbered and the display list must
  // follow the new order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(box.Items().Items(i)->Index(), i);
  EXPECT_EQ(box.DisplayList().EntryAt(0)->Item, box.Items().Items(0));
}

TEST(ImageListBoxItems, SortingManyEqualAndReversedCaptions) {
  TAdvSmoothImageListBox box;
  box.Items().BeginUpdate();
  // Three hundred equal captions are mixed with 150 different ones that occur twice each. Adding
  // 1000 keeps every number at four digits, so text order and number order agree.
  for (int i = 600; i > 0; --i)
    box.Items().Add()->Caption().SetText(i % 2 ? u"same" : Utf8ToString("k" + std::to_string(i % 300 + 1000)));
  box.Items().EndUpdate();
  box.Items().SortItems();
  // All lower case and plain: the captions' own order is the sort order.
  for (int i = 1; i < box.Items().Count(); ++i)
    EXPECT_LE(box.Items().Items(i - 1)->Caption().Text(), box.Items().Items(i)->Caption().Text());
}

TEST(ImageListBoxItems, SelectItemMovesTheSingleSelection) {
  TAdvSmoothImageListBox box;
  box.Items().BeginUpdate();
  for (int i = 0; i < 3; ++i) box.Items().Add();
  box.Items().EndUpdate();
  box.SelectItem(1);
  EXPECT_TRUE(box.Items().Items(1)->Selected());
  EXPECT_EQ(box.FocusedItem, 1);
  // The handler can redirect a selection: item 0 is asked for, but item 2 gets selected and item 1
  // loses its mark.
  box.OnItemChange = [](TAdvSmoothImageListBox*, int, int& newItem, bool&) { newItem = 2; };
  box.SelectItem(0);
  EXPECT_FALSE(box.Items().Items(1)->Selected());
  EXPECT_TRUE(box.Items().Items(2)->Selected());
  EXPECT_EQ(box.SelectedItemIndex(), 2);
  // Clearing allow stops the change entirely, and the previous selection stays.
  box.OnItemChange = [](TAdvSmoothImageListBox*, int, int&, bool& allow) { allow = false; };
  box.SelectItem(0);
  EXPECT_EQ(box.SelectedItemIndex(), 2);
}

TEST(ImageListBoxItems, ValidateItemIndexClamps) {
  TAdvSmoothImageListBox box;
  // An empty list has no valid index, so any value becomes -1. With two items, 5 is brought down
  // to 1 and -4 up to 0.
  int index = 5;
  box.ValidateItemIndex(0, index, false);
  EXPECT_EQ(index, -1);
  box.Items().Add();
  box.Items().Add();
  index = 5;
  box.ValidateItemIndex(0, index, false);
  EXPECT_EQ(index, 1);
  index = -4;
  box.ValidateItemIndex(0, index, false);
  EXPECT_EQ(index, 0);
}

TEST(ImageListBoxItems, GrownPictureBoxMarksItemsForReload) {
  // A reload needs three things at once: file loading in use, a box more than 1.3 times the cached
  // width (63 x 1.3 = 81.9), and a source picture with more detail to give.
  struct TCase {
    int itemWidth;
    float sourceWidth;
    bool fileLoading;
    bool pending;
  };
  // Cached for a box 63 wide; the new box is ItemWidth - 7 wide.
  const TCase cases[] = {{88, 400, true, false},   // 81 <= 81.9
                         {89, 400, true, true},    // 82 > 81.9
                         {89, 81, true, false},    // beyond the picture's own size
                         {89, 400, false, false}}; // no file loading
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.itemWidth);
    TAdvSmoothImageListBox box;
    TAdvSmoothImageListBoxItem* item = box.Items().Add();
    // The fields are set directly, as if a picture had been cached for the old tile width, so no
    // file is needed.
    item->CachedBoxWidth = 63;
    item->SourceWidth = c.sourceWidth;
    box.FileLoading = c.fileLoading;
    // Changing the width runs the check over the items at once, without any painting.
    box.ItemAppearance().SetItemWidth(c.itemWidth);
    EXPECT_EQ(item->LoadState == lsPending, c.pending);
  }
}

TEST(ImageListBoxItems, ItemRectsFollowTheAlignments) {
  TAdvSmoothImageListBox box;
  TAdvSmoothImageListBoxItemAppearance& a = box.ItemAppearance();
  const TGPRectF tile = MakeGPRectF(0, 0, 70, 70);
  // Captions are hidden by default, and the picture would then take the full 63 pixels of height.
  a.SetTextVisible(true);
  TGPRectF image = box.ItemImageRect(tile), text = box.ItemTextRect(tile);
  // Picture above a caption strip of 3 + 10 + 3.
  EXPECT_FLOAT_EQ(image.Height, 63 - 16);
  EXPECT_FLOAT_EQ(text.Y, 3 + 63 - 10);
  EXPECT_FLOAT_EQ(text.Height, 10);
  // Side by side, the caption strip moves from the bottom to the right edge: its X is now 56, the
  // value its Y had before.
  a.SetImageAlign(alLeft);
  a.SetTextAlign(alRight);
  image = box.ItemImageRect(tile);
  text = box.ItemTextRect(tile);
  EXPECT_FLOAT_EQ(image.Width, 50);
  EXPECT_FLOAT_EQ(text.X, 3 + 63 - 10);
  a.SetImageAlign(alCustom);
  image = box.ItemImageRect(tile);
  EXPECT_FLOAT_EQ(image.X, 13);
  EXPECT_FLOAT_EQ(image.Width, 50);
}

TEST(ImageListBoxItems, AssignedListBoxKeepsCollapsedGroups) {
  TAdvSmoothImageListBox source;
  source.SetColumns(4);
  // The tags identify the items, so the copy can be checked for order as well as for number.
  for (int i = 0; i < 4; ++i) source.Items().Add()->SetTag(i);
  source.Items().Items(0)->SetSplitter(true);
  source.Items().Items(0)->SetSplitterState(stCollapsed);
  source.Header().SetCaption(u"見出し");
  ASSERT_EQ(source.DisplayList().Count(), 1);
  TAdvSmoothImageListBox copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Columns(), 4);
  EXPECT_EQ(copy.Rows(), 0);
  EXPECT_EQ(copy.Header().Caption(), u"見出し");
  ASSERT_EQ(copy.Items().Count(), 4);
  EXPECT_EQ(copy.Items().Items(3)->Tag(), 3);
  EXPECT_EQ(copy.DisplayList().Count(), 1);
  // Expanding the group in the copy brings back all four entries, which shows that the hidden
  // items were copied and still belong to it.
  copy.Items().Items(0)->SetSplitterState(stExpanded);
  EXPECT_EQ(copy.DisplayList().Count(), 4);
}

TEST(ImageListBoxItems, UnloadedItemShowsTheDefaultCaption) {
  TAdvSmoothImageListBox box;
  box.ItemAppearance().SetTextVisible(true);
  box.DefaultHTMLText().SetText(u"読み込み中");
  TAdvSmoothImageListBoxItem* loaded = box.Items().Add();
  loaded->Caption().SetText(u"自分の見出し");
  TAdvSmoothImageListBoxItem* pending = box.Items().Add();
  pending->Caption().SetText(u"まだ");
  // Setting a location makes the item pending, so the default caption takes the place of its own
  // until it has loaded.
  pending->SetLocation(u"/nowhere.jpg");
  // This item is loaded but has no caption of its own, which is the second way to get the default
  // text.
  TAdvSmoothImageListBoxItem* empty = box.Items().Add();
  (void)empty;
  std::vector<String> shown(3);
  // The event passes the text that is about to be drawn, so painting once into an image collects
  // all three without a window.
  box.OnItemGetDisplayText = [&](TAdvSmoothImageListBox*, int index, String& text) {
    shown[std::size_t(index)] = text;
  };
  box.PaintToImage();
  EXPECT_EQ(shown[0], u"自分の見出し");
  EXPECT_EQ(shown[1], u"読み込み中");
  EXPECT_EQ(shown[2], u"読み込み中");
}

// An item deleted inside BeginUpdate leaves the display list at once: walking it before
// EndUpdate (here the reload check of a new tile width) must not reach the freed item.
TEST(ImageListBoxItems, DeleteInsideUpdateLeavesNoDanglingEntry) {
  TAdvSmoothImageListBox box;
  for (int i = 0; i < 3; ++i) box.Items().Add();
  // Without file loading, the change of tile width further down would have no reason to walk the
  // display list.
  box.FileLoading = true;
  box.Items().BeginUpdate();
  box.Items().Delete(0);
  EXPECT_EQ(box.DisplayList().Count(), 2);
  box.ItemAppearance().SetItemWidth(200);
  // The hit test also reads the display list before EndUpdate, and it must find nothing here.
  EXPECT_EQ(box.ItemAtPoint(95, 65), -1);
  box.Items().EndUpdate();
  // EndUpdate rebuilds the list from the two items left, so its first entry points to the item
  // that has moved up to index 0.
  EXPECT_EQ(box.DisplayList().Count(), 2);
  EXPECT_EQ(box.DisplayList().EntryAt(0)->Item, box.Items().Items(0));
}
