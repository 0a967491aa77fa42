// The image picker drop-down: items from an image list, selection with its events, selection by
// image index, the chosen image in the edit, the pop-up's list, keys, look-up and cancelling.
#include "controls/dropdown/AdvImagePickerDropDown.h"

#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A list of n images, image i filled with colour 0xFF000000 | (i * 40) << 16.
TCustomImageList MakeList(int n) {
  TCustomImageList list(16, 16);
  for (int i = 0; i < n; ++i) {
    TPixelImage im(16, 16);
    // The fixed 0x20 in the low byte keeps image 0 from being plain black. With i up to 6 the
    // product stays within one byte, so the images differ: image 4 is 0xFFA00020, as 4 * 40 is
    // 160, or 0xA0.
    im.Fill(0xFF000000u | std::uint32_t(i * 40) << 16 | 0x20);
    list.Add(im);
  }
  return list;
}

struct ImagePickerFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  // Declared before dd, so it is destroyed after the control whose Images points to it.
  TCustomImageList list = MakeList(5);
  TAdvImagePickerDropDown dd;
  std::vector<std::string> log;

  ImagePickerFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 200, 400, 300);
    dd.SetParent(&form);
    dd.SetBounds(20, 30, 120, 24);
    form.Show();
    dd.Images = &list;
    dd.OnChange = [this](TCustomEdit*) { log.push_back("change"); };
    dd.OnSelect = [this](TAdvImagePickerDropDown* p) {
      log.push_back("select " + std::to_string(p->ItemIndex()));
    };
  }
  ~ImagePickerFixture() override {
    // Closing in the destructor body lets handlers that fire on the way still append to log, which
    // is the last member and so the first one destroyed.
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  void Add(const char16_t* caption, int imageIndex) {
    TImageItem* item = dd.Items().Add();
    item->SetCaption(caption);
    item->SetImageIndex(imageIndex);
  }
};
}  // namespace

// The two items added by hand keep indexes 0 and 1, so image i of the list lands at item 2 + i,
// with an empty caption.
TEST_F(ImagePickerFixture, ImageListItemsGoAfterTheOthers) {
  Add(u"一", 4);
  Add(u"二", 3);
  dd.AddImageListItems();
  ASSERT_EQ(dd.Items().Count(), 7);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(dd.Items().Items(2 + i).ImageIndex(), i);
    EXPECT_EQ(dd.Items().Items(2 + i).Caption(), u"");
  }
  // Without an image list the call adds nothing and leaves the seven items alone.
  dd.Images = nullptr;
  dd.AddImageListItems();
  EXPECT_EQ(dd.Items().Count(), 7);
}

TEST_F(ImagePickerFixture, ItemIndexFiresChangeThenSelectOnlyWhenItChanges) {
  dd.AddImageListItems();
  dd.SetItemIndex(2);
  dd.SetItemIndex(2);
  dd.SetItemIndex(5);  // beyond the items
  dd.SetItemIndex(-1);
  // Five items give the indexes 0 to 4. The repeated 2 and the out-of-range 5 leave no entries, so
  // 5 is ignored rather than clamped or treated as a clearing, while -1 clears the selection and
  // reports it.
  EXPECT_EQ(log, (std::vector<std::string>{"change", "select 2", "change", "select -1"}));
}

TEST_F(ImagePickerFixture, SelectionByImageIndex) {
  Add(u"a", 0);
  Add(u"b", 3);
  Add(u"c", 3);
  EXPECT_EQ(dd.GetSelectedImageIndex(), -1);  // no selection, though item 0 has image 0
  // Items 1 and 2 both carry image 3, and the first match wins.
  dd.SetSelectedImageIndex(3);
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.GetSelectedImageIndex(), 3);
  // No item has image 4. The failed search clears the selection instead of keeping item 1.
  dd.SetSelectedImageIndex(4);
  EXPECT_EQ(dd.ItemIndex(), -1);
}

TEST_F(ImagePickerFixture, EditShowsTheChosenImageCentred) {
  dd.SetColor(clWhite);
  Add(u"空", -1);  // no picture, no image
  dd.AddImageListItems();
  TImageItem* pictured = dd.Items().Add();
  TBitmap bitmap;
  TPixelImage px(6, 4);
  px.Fill(0xFF00C000);
  bitmap.SetImage(px);
  pictured->Image().SetGraphic(&bitmap);
  pictured->SetImageIndex(1);  // the picture wins
  // Painted with nothing selected, this is the background that the later pictures are compared
  // with. Item 0 must paint the same, so its caption does not show in the edit either.
  const TPixelImage blank = dd.PaintToImage();
  dd.SetItemIndex(0);
  EXPECT_TRUE(dd.PaintToImage() == blank);
  const TRect r = dd.GetEditRect();
  // The top left corner of a 16 x 16 image centred in the edit's rectangle. The opposite corner is
  // 15 pixels further on, and the pixel to the left of the image must still be background.
  const int cx = r.Left + (r.Width() - 16) / 2, cy = r.Top + (r.Height() - 16) / 2;
  dd.SetItemIndex(1 + 4);  // image 4
  TPixelImage im = dd.PaintToImage();
  EXPECT_EQ(im.Pixel(cx, cy), list.Image(4).Pixel(0, 0));
  EXPECT_EQ(im.Pixel(cx + 15, cy + 15), list.Image(4).Pixel(0, 0));
  EXPECT_EQ(im.Pixel(cx - 1, cy), blank.Pixel(cx - 1, cy));
  // Item 6 follows the captioned item and the five list items. Its own 6 x 4 picture is centred by
  // its own size, and the pixel just past its right edge proves that image 1 was not drawn at 16 x
  // 16.
  dd.SetItemIndex(6);
  im = dd.PaintToImage();
  const int px0 = r.Left + (r.Width() - 6) / 2, py0 = r.Top + (r.Height() - 4) / 2;
  EXPECT_EQ(im.Pixel(px0, py0), 0xFF00C000u);
  EXPECT_EQ(im.Pixel(px0 + 5, py0 + 3), 0xFF00C000u);
  EXPECT_EQ(im.Pixel(px0 + 6, py0), blank.Pixel(px0 + 6, py0));
}

TEST_F(ImagePickerFixture, PopupListsTheItemsAndAClickChooses) {
  dd.AddImageListItems();
  // The long caption has to widen the panel, which the check for more than 80 pixels below relies
  // on.
  dd.Items().Items(2).SetCaption(u"三番目の画像です");
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  TAdvCustomItemSelector& s = *dd.ItemSelector();
  EXPECT_EQ(s.Items().Count(), 5);
  EXPECT_EQ(s.SelectorType(), stImage);
  EXPECT_EQ(s.Items().Items(2).Caption(), u"三番目の画像です");
  EXPECT_EQ(s.Images(), &list);
  TSize panel{0, 0};
  s.GetPanelSize(panel);
  EXPECT_GT(panel.cx, 80);
  EXPECT_EQ(s.Width(), panel.cx);  // the whole list inside the border
  EXPECT_EQ(s.Height(), panel.cy);
  const TRect r = s.SelectorPanel()->ItemRect(3);
  // The click goes to the panel inside the selector, two pixels within item 3's rectangle.
  SimulateClick(*s.SelectorPanel(), TMouseButton::mbLeft, r.Left + 2, r.Top + 2);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 3);
}

TEST_F(ImagePickerFixture, EscAfterArrowKeysRestoresTheOpeningItem) {
  dd.AddImageListItems();
  dd.SetItemIndex(1);
  dd.ShowDropDown();
  SimulateKey(dd, VK_DOWN);
  SimulateKey(dd, VK_DOWN);
  EXPECT_EQ(dd.ItemIndex(), 3);
  EXPECT_TRUE(dd.DroppedDown());
  // -2 is not an index the control uses here, so a handler that never ran could not pass for a
  // restored selection.
  int atDropUp = -2;
  dd.OnDropUp = [&](TAdvCustomDropDown*, bool) { atDropUp = dd.ItemIndex(); };
  SimulateKey(dd, VK_ESCAPE);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(atDropUp, 1);  // back before the close is reported
}

TEST_F(ImagePickerFixture, ClosedKeysAndLookUp) {
  Add(u"Apple", 0);
  Add(u"Banana", 1);
  Add(u"Blueberry", 2);
  Add(u"Cherry", 3);
  // Down and Up both start at item 0 when nothing is selected, Down stops at the last item, and
  // Right does nothing while the list is closed.
  struct Case {
    int start;
    TKey key;
    int expected;
  } cases[] = {{-1, VK_DOWN, 0}, {1, VK_DOWN, 2}, {3, VK_DOWN, 3}, {2, VK_UP, 1},
               {-1, VK_UP, 0},   {2, VK_HOME, 0}, {0, VK_END, 3},  {1, VK_RIGHT, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
    dd.SetItemIndex(c.start);
    SimulateKey(dd, c.key);
    EXPECT_EQ(dd.ItemIndex(), c.expected);
  }
  dd.SetItemIndex(-1);
  SimulateKey(dd, 'B');
  // The second letter extends the first: "BL" fits Blueberry but not Banana, so the selection ends
  // on item 2.
  SimulateKey(dd, 'L');
  EXPECT_EQ(dd.LookupText(), u"BL");
  EXPECT_EQ(dd.ItemIndex(), 2);
  // The timer ends the look-up. Without that the later C would make "BLC", which fits no caption,
  // instead of starting afresh and finding Cherry.
  FireTimersForTesting();
  EXPECT_EQ(dd.LookupText(), u"");
  SimulateKey(dd, VK_SHIFT);
  EXPECT_EQ(dd.LookupText(), u"");
  SimulateKey(dd, 'C');
  EXPECT_EQ(dd.ItemIndex(), 3);
  EXPECT_FALSE(dd.DroppedDown());
}

TEST_F(ImagePickerFixture, OpenListKeysMoveByColumnsAndPagesAndEnterTakesTheHotItem) {
  for (int i = 0; i < 4; ++i) dd.AddImageListItems();  // 20 items
  dd.SetColumns(2);
  dd.SetDropDownHeight(80);
  struct Case {
    int start;
    TKey key;
    int expected, pages;  // the index expected: expected + pages x the items per page
  } cases[] = {{4, VK_DOWN, 6, 0},    {4, VK_UP, 2, 0},       {1, VK_UP, 1, 0},
               {-1, VK_DOWN, 0, 0},   {4, VK_RIGHT, 5, 0},    {4, VK_LEFT, 3, 0},
               {4, VK_END, 19, 0},    {4, VK_HOME, 0, 0},     {4, VK_NEXT, 4, 1},
               {12, VK_PRIOR, 12, -1}, {18, VK_NEXT, 19, 0},  {1, VK_PRIOR, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
    dd.SetItemIndex(c.start);
    dd.ShowDropDown();
    TAdvCustomItemSelector& s = *dd.ItemSelector();
    const int page = s.ItemsPerPage();
    // These bounds make the table valid for whatever page size the font and height give: at 1 to 5
    // items a page, 4 reaches at most 9 and 12 at least 7, while 18 still gets to 19 and 1 to 0.
    ASSERT_GT(page, 0);
    ASSERT_LT(page, 6);
    SimulateKey(dd, c.key);
    const int expected = c.expected + c.pages * page;
    EXPECT_EQ(dd.ItemIndex(), expected);
    EXPECT_TRUE(dd.DroppedDown());
    // The wheel over the pop-up's border moves the hot item; Enter takes it and closes.
    SimulateMouseWheel(dd.DropDownForm()->Surface(), -120, 0, 0);
    // Read before Enter, so that the result is compared with the item the wheel left hot, not with
    // the one the key selected.
    const int hot = s.HotItemIndex();
    SimulateKey(dd, VK_RETURN);
    EXPECT_FALSE(dd.DroppedDown());
    EXPECT_EQ(dd.ItemIndex(), hot);
  }
}

TEST_F(ImagePickerFixture, StylesReachTheList) {
  dd.AddImageListItems();
  dd.SetComponentStyle(tsOffice2010Blue);
  dd.SetSelectionColorStyle(3);
  dd.ShowDropDown();
  const TItemAppearance& a = dd.ItemSelector()->ItemAppearance();
  EXPECT_EQ(a.ColorStyle(), 3);
  EXPECT_EQ(a.ColorHot, TColor(0xFCEBDC));  // the style 3 preset, applied last
  dd.HideDropDown(false);
  // The same component style is set a second time. It must still be applied, since it has to
  // replace the style 3 colours: whichever of the two setters ran last decides what the list
  // shows.
  dd.SetComponentStyle(tsOffice2010Blue);
  dd.ShowDropDown();
  EXPECT_EQ(dd.ItemSelector()->ItemAppearance().ColorHot, TColor(0xD9F9FD));
}
