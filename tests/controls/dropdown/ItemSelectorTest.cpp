// The item selector: the panel's size for its items and columns, item sizes by layout, the
// colour presets, selection, hot items, navigation and the caption look-up.
#include "controls/dropdown/ItemSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct SelectorFixture : ::testing::Test {
  TAdvCustomItemSelector sel;
  std::vector<int> selected;
  SelectorFixture() {
    sel.OnItemSelect = [this](TAdvCustomItemSelector* s) { selected.push_back(s->ItemIndex()); };
  }
  void Fill(std::initializer_list<const char16_t*> captions) {
    for (const char16_t* c : captions) sel.Items().AddItem()->SetCaption(c);
    sel.UpdateSelectorPanel();
  }
};
}  // namespace

TEST_F(SelectorFixture, PanelHoldsAllItemsInItsColumns) {
  TSize s{0, 0};
  sel.GetPanelSize(s);
  EXPECT_EQ(s.cx, 100);
  EXPECT_EQ(s.cy, 50);
  sel.OnItemSize = [](TCustomControl*, TSize& size) { size = {30, 20}; };
  sel.SetColumns(3);
  sel.SetColumns(0);  // ignored
  EXPECT_EQ(sel.Columns(), 3);
  Fill({u"a", u"b", u"c", u"d", u"e", u"f", u"g"});
  sel.GetPanelSize(s);
  EXPECT_EQ(s.cx, 3 * 30 + 4);
  EXPECT_EQ(s.cy, 3 * 20 + 4);
  const TRect last = sel.SelectorPanel()->ItemRect(6);
  EXPECT_EQ(last.Left, 2);
  EXPECT_EQ(last.Top, 2 + 2 * 20);
  EXPECT_EQ(sel.SelectorPanel()->ItemRect(7).Left, -1);
}

TEST_F(SelectorFixture, ColourItemSizeAddsBoxGapAndCaption) {
  sel.SetSelectorType(stColor);
  sel.Items().AddItem()->SetColor(clRed);
  sel.UpdateSelectorPanel();
  TSize s{0, 0};
  sel.SelectorPanel()->GetItemSize(s);
  EXPECT_EQ(s.cx, 8 + 14);
  EXPECT_EQ(s.cy, 14 + 8);
  sel.Items().Items(0).SetCaption(u"赤");  // re-arranges by itself
  sel.SelectorPanel()->GetItemSize(s);
  EXPECT_GT(s.cx, 8 + 14 + 4 + 4);
}

TEST(ItemAppearance, PresetsAndAssign) {
  TItemAppearance a;
  EXPECT_EQ(a.ColorStyle(), 1);
  EXPECT_EQ(a.ColorHot, TColor(0xD7FFFD));
  a.SetColorStyle(2);
  EXPECT_EQ(a.ColorMirrorHot, clNone);
  EXPECT_EQ(a.BorderColor, TColor(0xFDDE99));
  a.ColorHotText = clRed;
  TItemAppearance b;
  b.Assign(a);
  EXPECT_EQ(b.ColorStyle(), 2);
  EXPECT_EQ(b.EdgeColor, TColor(0xFCEDCB));
  EXPECT_EQ(b.ColorHotText, clRed);
  b.SetColorStyle(7);  // stores only
  EXPECT_EQ(b.BorderColor, TColor(0xFDDE99));
}

TEST_F(SelectorFixture, NavigationSelectsAndStopsAtTheEnds) {
  sel.SelectNextItem();  // no items: nothing
  EXPECT_TRUE(selected.empty());
  Fill({u"one", u"two", u"three"});
  sel.SelectNextItem();
  sel.SelectNextItem();
  sel.SelectLastItem();
  sel.SelectNextItem();  // at the end: nothing, no event
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
  sel.SelectPreviousItem();
  sel.SelectFirstItem();
  sel.SelectPreviousItem();
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 1, 0}));
  sel.HotNextItem();
  sel.HotNextItem();
  EXPECT_EQ(sel.HotItemIndex(), 1);
  sel.UpdateSelectorPanel();  // an arrangement resets the hot item
  EXPECT_EQ(sel.HotItemIndex(), -1);
}

TEST_F(SelectorFixture, LookupFindsTheNextMatchingCaptionAndWraps) {
  Fill({u"<b>Apple</b>", u"Banana", u" apricot", u"Cherry"});
  EXPECT_TRUE(sel.LookupText(u"AP"));
  EXPECT_EQ(sel.ItemIndex(), 0);
  EXPECT_TRUE(sel.LookupText(u"AP"));  // the selected one is skipped
  EXPECT_EQ(sel.ItemIndex(), 2);
  EXPECT_TRUE(sel.LookupText(u"AP"));  // wraps round
  EXPECT_EQ(sel.ItemIndex(), 0);
  EXPECT_FALSE(sel.LookupText(u"ch"));  // callers pass upper case
  EXPECT_FALSE(sel.LookupText(u"Z"));
}

TEST_F(SelectorFixture, ClickSelectsAndHoverMakesHot) {
  sel.OnItemSize = [](TCustomControl*, TSize& size) { size = {30, 20}; };
  sel.SetColumns(2);
  Fill({u"a", u"b", u"c"});
  TCustomItemSelector& p = *sel.SelectorPanel();
  SimulateMouseMove(p, 40, 10);
  EXPECT_EQ(sel.HotItemIndex(), 1);
  SimulateMouseDown(p, TMouseButton::mbLeft, 10, 30);
  EXPECT_EQ(sel.ItemIndex(), 2);
  SimulateMouseMove(p, 90, 90);
  EXPECT_EQ(sel.HotItemIndex(), -1);
}

TEST_F(SelectorFixture, ScrollInViewBringsItemsIntoTheClientArea) {
  sel.OnItemSize = [](TCustomControl*, TSize& size) { size = {30, 20}; };
  sel.SetBounds(0, 0, 60, 50);
  Fill({u"1", u"2", u"3", u"4", u"5", u"6"});
  sel.SetItemIndex(5);
  EXPECT_EQ(sel.ScrollPos(), 2 + 6 * 20 - 50);
  EXPECT_TRUE(sel.VertScrollBar().Visible());
  EXPECT_EQ(sel.VertScrollBar().Position(), sel.ScrollPos());
  sel.SetItemIndex(0);
  EXPECT_EQ(sel.ScrollPos(), 2);
  EXPECT_EQ(sel.ItemsPerPage(), 2);
  sel.VertScrollBar().Scroll(scTrack, 40);  // the panel follows the thumb
  EXPECT_EQ(sel.ScrollPos(), 40);
  EXPECT_EQ(sel.SelectorPanel()->Top(), -40);
  sel.SetBounds(0, 0, 60, 200);  // room for all: no bar, no offset
  EXPECT_FALSE(sel.VertScrollBar().Visible());
  EXPECT_EQ(sel.ScrollPos(), 0);
}

TEST_F(SelectorFixture, ColourItemDrawsItsBoxAndTheSelectedLookWins) {
  sel.SetSelectorType(stColor);
  TSelectorItem* item = sel.Items().AddItem();
  item->SetColor(0x0000FF);
  item->SetCaption(u"赤");
  sel.UpdateSelectorPanel();
  TCustomItemSelector& p = *sel.SelectorPanel();
  TPixelImage plain = p.PaintToImage();
  EXPECT_EQ(plain.Pixel(6, 6), ColorToArgb(clBlack));  // the box's frame at the content's corner
  EXPECT_EQ(plain.Pixel(12, 12), ColorToArgb(0x0000FF));
  EXPECT_EQ(plain.Pixel(20, 12), ColorToArgb(clWindow));  // past the 14-pixel box
  bool caption = false;  // the caption starts 4 pixels right of the box
  for (int y = 2; y < p.Height() - 2; ++y)
    for (int x = 24; x < p.Width() - 2; ++x) caption |= plain.Pixel(x, y) != plain.Pixel(22, 3);
  EXPECT_TRUE(caption);
  sel.ItemAppearance().BorderColorSelected = 0x00FF00;
  sel.ItemAppearance().BorderColorHot = 0xFF0000;
  SimulateMouseMove(p, 10, 10);
  sel.SetItemIndex(0);
  const TPixelImage both = p.PaintToImage();
  EXPECT_EQ(both.Pixel(2, 12), ColorToArgb(0x00FF00));  // the selected border, not the hot one
  // Items neither hot nor selected stand on the selector's colour.
  sel.SetItemIndex(-1);
  SimulateMouseLeave(p);
  sel.SetColor(0xE0F0F0);
  EXPECT_EQ(p.PaintToImage().Pixel(20, 12), ColorToArgb(0xE0F0F0));
}

TEST_F(SelectorFixture, PictureSizesTheItemsAndIsDrawnCentred) {
  TBitmap bmp;
  bmp.SetSize(10, 6);
  bmp.Canvas().Brush().SetColor(0x00FF00);
  bmp.Canvas().FillRect({0, 0, 10, 6});
  TSelectorItem* item = sel.Items().AddItem();
  item->Image.SetGraphic(&bmp);
  sel.Items().AddItem();
  sel.UpdateSelectorPanel();
  TSize s{0, 0};
  sel.SelectorPanel()->GetItemSize(s);
  EXPECT_EQ(s.cx, 8 + 10);
  EXPECT_EQ(s.cy, 8 + 6);
  const TPixelImage img = sel.SelectorPanel()->PaintToImage();
  EXPECT_EQ(img.Pixel(6, 6), ColorToArgb(0x00FF00));
  EXPECT_EQ(img.Pixel(15, 11), ColorToArgb(0x00FF00));
  EXPECT_EQ(img.Pixel(16, 12), ColorToArgb(clWindow));
}

TEST_F(SelectorFixture, WheelScrollsARowPerNotchAlsoOverThePanel) {
  sel.OnItemSize = [](TCustomControl*, TSize& size) { size = {30, 20}; };
  sel.SetBounds(0, 0, 60, 50);
  Fill({u"1", u"2", u"3", u"4", u"5", u"6"});  // a panel 124 high
  struct Case {
    int delta, expected;
  } cases[] = {{-120, 20}, {-240, 60}, {-120, 74}, {120, 54}, {360, 0}, {60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    SimulateMouseWheel(*sel.SelectorPanel(), c.delta, 5, 5);
    EXPECT_EQ(sel.ScrollPos(), c.expected);
    EXPECT_EQ(sel.SelectorPanel()->Top(), -c.expected);
  }
  // Without a bar the wheel moves nothing.
  sel.SetBounds(0, 0, 60, 200);
  SimulateMouseWheel(*sel.SelectorPanel(), -120, 5, 5);
  EXPECT_EQ(sel.ScrollPos(), 0);
  EXPECT_EQ(sel.SelectorPanel()->Top(), 0);
}

TEST_F(SelectorFixture, HorizontalBarSharesTheRoomWithTheVerticalOne) {
  sel.OnItemSize = [](TCustomControl*, TSize& size) { size = {30, 20}; };
  struct Case {
    int columns, items, width, height;
    bool vert, horz;
    int clientWidth, clientHeight, perPage;
  } cases[] = {
      {1, 2, 100, 60, false, false, 100, 60, 3},
      {6, 6, 100, 60, false, true, 100, 43, 12},   // 184 x 24 panel: only across
      {3, 9, 80, 50, true, true, 63, 33, 3},       // 94 x 64: both, each taking room from the other
      {2, 4, 70, 40, true, true, 53, 23, 2},       // 64 x 44: the vertical bar pushes it across
      {2, 6, 65, 50, true, true, 48, 33, 2},       // 64 x 64: the vertical bar pushes it across
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " " << c.items << " " << c.width);
    sel.Items().Clear();
    sel.SetColumns(c.columns);
    sel.SetBounds(0, 0, c.width, c.height);
    for (int i = 0; i < c.items; ++i) sel.Items().AddItem()->SetCaption(u"x");
    sel.UpdateSelectorPanel();
    EXPECT_EQ(sel.VertScrollBar().Visible(), c.vert);
    EXPECT_EQ(sel.HorzScrollBar().Visible(), c.horz);
    EXPECT_EQ(sel.ClientWidth(), c.clientWidth);
    EXPECT_EQ(sel.ClientHeight(), c.clientHeight);
    EXPECT_EQ(sel.ItemsPerPage(), c.perPage);
    if (c.vert) {
      EXPECT_EQ(sel.VertScrollBar().Height(), c.clientHeight);
    }
    if (c.horz) {
      EXPECT_EQ(sel.HorzScrollBar().Width(), c.clientWidth);
    }
  }
  // Only the horizontal bar: the wheel scrolls across, an item a notch, up to the right end.
  sel.Items().Clear();
  sel.SetColumns(6);
  sel.SetBounds(0, 0, 100, 60);
  for (int i = 0; i < 6; ++i) sel.Items().AddItem()->SetCaption(u"x");
  sel.UpdateSelectorPanel();
  SimulateMouseWheel(sel, -120, 5, 5);
  EXPECT_EQ(sel.HorzScrollPos(), 30);
  EXPECT_EQ(sel.SelectorPanel()->Left(), -30);
  SimulateMouseWheel(sel, -600, 5, 5);
  EXPECT_EQ(sel.HorzScrollPos(), 184 - 100);
  sel.HorzScrollBar().Scroll(scTrack, 10);  // the panel follows the thumb
  EXPECT_EQ(sel.SelectorPanel()->Left(), -10);
}

TEST(ItemSelector, ImageListThatGoesIsDropped) {
  TAdvCustomItemSelector sel;
  sel.Items().AddItem()->SetImageIndex(0);
  auto images = std::make_unique<TCustomImageList>(24, 24);
  sel.SetImages(images.get());
  TSize s{0, 0};
  sel.SelectorPanel()->GetItemSize(s);
  EXPECT_EQ(s.cy, 24 + 8);
  images.reset();
  EXPECT_EQ(sel.Images(), nullptr);
  sel.SelectorPanel()->GetItemSize(s);
  EXPECT_EQ(s.cy, 8);
  // A list the selector no longer holds, or that outlives the selector, notifies nobody.
  TCustomImageList kept(16, 16);
  {
    TAdvCustomItemSelector other;
    TCustomImageList first(16, 16);
    other.SetImages(&first);
    other.SetImages(&kept);
  }
}
