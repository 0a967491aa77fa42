// The view's own drawing of thumbnail cells, checked on pixels, and its check-box mouse rules.
#include "ThumbnailViewFixture.h"
#include "platform/windows/Application.h"
#include "support/TestColors.h"

#include <chrono>
#include <cstdlib>

using namespace thumbnail_test;

namespace {
constexpr std::uint32_t kTicked = 0xFFAAAAFFu;     // $FFAAAA: blue FF, green AA, red AA
// Pixels are compared as opaque ARGB, while the $ value runs blue, green, red: $66FFFF is blue 66,
// green FF, red FF, so it becomes FFFF66 behind an alpha of FF.
constexpr std::uint32_t kAlbumPhoto = 0xFFFFFF66u; // $66FFFF
}  // namespace

// Sets up a thumbnail-style view with one wide red photo and one tall blue one. The tests change a
// setting or send mouse input, then read item state or sample a painted image at points worked out
// from the items' display rectangles, so that no cell position is hard-coded.
class ImageListViewPaintTest : public ThumbnailViewTest {
protected:
  void SetUp() override {
    ThumbnailViewTest::SetUp();
    view->SetThumbSize(40);
    view->SetViewStyle(TImageViewStyle::ivsThumbnail);
    view->SetCheckBoxes(true);
    view->SetThumbCheckBoxes(true);
    view->SetBounds(0, 0, 400, 300);
    // Opposite shapes at thumbnail size 40: 80 x 40 shrinks to 40 x 20 and 40 x 80 to 20 x 40. The
    // 40 and 20 in the pixel checks come from here, so changing a photo or the thumbnail size
    // means changing them too.
    red = view->Items().Add(Photo(u"red.jpg", SolidJpeg(80, 40, 0xFF0000)));
    blue = view->Items().Add(Photo(u"blue.jpg", SolidJpeg(40, 80, 0x0000FF)));
  }
  TPixelImage Paint() { return view->PaintToImage(); }
  TRect BoundsOf(TImageListItem* item) { return item->DisplayRect(TDisplayCode::drBounds); }
  TRect IconOf(TImageListItem* item) { return item->DisplayRect(TDisplayCode::drIcon); }

  // Pointers to items in the view's list. The test that recreates the window fetches its items
  // again by index instead of relying on these.
  TImageListItem* red = nullptr;
  TImageListItem* blue = nullptr;
};

TEST_F(ImageListViewPaintTest, PicturesAreCentredInTheirCells) {
  TPixelImage image = Paint();
  TRect cell = BoundsOf(red), icon = IconOf(red);
  // The rectangles count as one pixel short of the cell, hence the + 1. Sideways the picture is
  // centred in the whole cell, but vertically in the icon part, which is why the height comes from
  // the other rectangle.
  int cellWidth = cell.Width() + 1, cellHeight = icon.Height() + 1;
  // Top-left corner of the 40 x 20 picture. With a cell 60 wide the margin would be (60 - 40) / 2
  // = 10.
  int x = cell.Left + (cellWidth - 40) / 2, y = icon.Top + (cellHeight - 20) / 2;
  // (The check box covers the picture's top-left corner.)
  EXPECT_TRUE(Near(Rgb(image, x, y + 5), 0xFF0000));
  // The left and right edges are checked to the pixel: column x - 1 is white, x + 39 is the
  // picture's last column and x + 40 is white again, so a shift of one pixel fails.
  EXPECT_EQ(image.Pixel(x - 1, y + 5), kWhite);
  EXPECT_TRUE(Near(Rgb(image, x + 39, y + 19), 0xFF0000));
  EXPECT_EQ(image.Pixel(x + 40, y + 19), kWhite);
  // Vertically there is one pixel of slack: rows y - 1 and y + 20 are not looked at.
  EXPECT_EQ(image.Pixel(x + 20, y - 2), kWhite);
  EXPECT_EQ(image.Pixel(x + 20, y + 21), kWhite);
  TRect blueIcon = IconOf(blue);
  EXPECT_TRUE(Near(Rgb(image, BoundsOf(blue).Left + (BoundsOf(blue).Width() + 1) / 2,
                       blueIcon.Top + (blueIcon.Height() + 1) / 2), 0x0000FF));
}

TEST_F(ImageListViewPaintTest, TickedAndAlbumPhotoFills) {
  TStringList all;
  all.SetSorted(true);
  all.Add(blue->AbsoluteName());
  // The view is given the list's address, so the list stays in scope for the paints that follow.
  view->SetAllPhotos(&all);
  red->SetChecked(true);
  blue->SetChecked(true);
  TPixelImage image = Paint();
  // Four pixels in from the top right corner lies inside the selection frame's columns and away
  // from both the check box on the left and the centred picture, so what is read there is the
  // cell's fill.
  auto inside = [](const TRect& r) { return TPoint{r.Right - 4, r.Top + 4}; };
  TPoint p = inside(BoundsOf(red));
  EXPECT_EQ(image.Pixel(p.X, p.Y), kTicked);
  p = inside(BoundsOf(blue));
  EXPECT_EQ(image.Pixel(p.X, p.Y), kAlbumPhoto) << "the album fill wins over the tick";
  // With both ticks gone the album fill must stay, as it depends on the list and not on the tick,
  // while the red cell goes back to white.
  blue->SetChecked(false);
  red->SetChecked(false);
  image = Paint();
  EXPECT_EQ(image.Pixel(inside(BoundsOf(blue)).X, inside(BoundsOf(blue)).Y), kAlbumPhoto);
  EXPECT_EQ(image.Pixel(inside(BoundsOf(red)).X, inside(BoundsOf(red)).Y), kWhite);
  // Red is ticked again after the switch is off, so a white cell shows that the tick alone does
  // not bring the fill.
  view->SetCheckBoxes(false);
  red->SetChecked(true);
  image = Paint();
  EXPECT_EQ(image.Pixel(inside(BoundsOf(red)).X, inside(BoundsOf(red)).Y), kWhite)
      << "no tick fill without check boxes";
}

TEST_F(ImageListViewPaintTest, Frames) {
  view->SetSelColor(clRed);
  view->SetSelColorEnabled(true);
  // With the selection hidden, a view without focus would not show it, and the silver frame
  // checked further down could not appear.
  view->SetHideSelection(false);
  red->SetSelected(true);
  // Reads the pixel that many columns in from the cell's left edge, halfway down, where only the
  // vertical side of the frame is met.
  auto frameAt = [&](const TPixelImage& image, TImageListItem* item, int inset) {
    TRect r = BoundsOf(item);
    return image.Pixel(r.Left + inset, r.Top + r.Height() / 2);
  };
  view->SetFocused(true);
  TPixelImage image = Paint();
  // The selection frame is three pixels wide and starts one pixel in; column 0 keeps another
  // colour.
  for (int inset : {1, 2, 3}) EXPECT_EQ(frameAt(image, red, inset), 0xFFFF0000u) << inset;
  EXPECT_NE(frameAt(image, red, 0), 0xFFFF0000u);
  EXPECT_EQ(frameAt(image, blue, 0), 0xFFE9E9E9u) << "an unselected cell has a thin light frame";
  EXPECT_EQ(frameAt(image, blue, 1), kWhite);
  view->SetFocused(false);
  image = Paint();
  EXPECT_EQ(frameAt(image, red, 2), 0xFFC0C0C0u) << "silver in an unfocused view";
  // Without its own selection colour the view falls back to the system highlight colour, even
  // though clRed is still set.
  view->SetSelColorEnabled(false);
  view->SetFocused(true);
  image = Paint();
  EXPECT_EQ(frameAt(image, red, 2), ColorToArgb(clHighlight));
}

TEST_F(ImageListViewPaintTest, CheckBoxesNeedBothSwitches) {
  TRect icon = IconOf(red);
  TPoint edge{icon.Left + 4, icon.Top + 12};  // the box's left edge: button shadow
  TPixelImage image = Paint();
  EXPECT_EQ(image.Pixel(edge.X, edge.Y), ColorToArgb(clBtnShadow));
  EXPECT_EQ(image.Pixel(icon.Left + 12, icon.Top + 12), kWhite) << "unticked box is empty";
  red->SetChecked(true);
  image = Paint();
  // Counts dark pixels in a 12 x 12 square within the box. The low byte is blue, which is FF in
  // both white and the tick fill, so neither is counted. The exact shape of the tick is left open.
  int dark = 0;
  for (int y = icon.Top + 6; y < icon.Top + 18; ++y)
    for (int x = icon.Left + 6; x < icon.Left + 18; ++x) dark += (image.Pixel(x, y) & 0xFF) < 100;
  EXPECT_GT(dark, 5) << "the tick is drawn";
  // The general check-box switch stays on here, so the missing edge is due to the thumbnail switch
  // alone.
  view->SetThumbCheckBoxes(false);
  image = Paint();
  EXPECT_NE(image.Pixel(edge.X, edge.Y), ColorToArgb(clBtnShadow));
}

TEST_F(ImageListViewPaintTest, DisabledPicturesShowThroughThePattern) {
  view->SetEnabled(false);
  TPixelImage image = Paint();
  TRect cell = BoundsOf(red), icon = IconOf(red);
  int x = cell.Left + (cell.Width() + 1 - 40) / 2, y = icon.Top + (icon.Height() + 1 - 20) / 2;
  // Red OR grey (128) and red OR white, alternating.
  std::uint32_t a = Rgb(image, x + 10, y + 10), b = Rgb(image, x + 11, y + 10);
  // ORing red FF0000 with grey 808080 gives FF8080, and with white FFFFFF. Neighbouring pixels
  // must differ, but which of the two comes first depends on where the cell falls in the pattern,
  // so either order passes.
  EXPECT_NE(a, b);
  EXPECT_TRUE(Near(a, 0xFF8080, 30) || Near(a, 0xFFFFFF, 30)) << std::hex << a;
  EXPECT_TRUE(Near(b, 0xFF8080, 30) || Near(b, 0xFFFFFF, 30)) << std::hex << b;
}

TEST_F(ImageListViewPaintTest, OtherStylesAreDrawnByTheListView) {
  // Ticked so that the last check means something: an unticked cell would lack the fill in any
  // style.
  red->SetChecked(true);
  int before = 0, after = 0;
  view->OnBeforeDrawThumbnail = [&before](TImageListView*, TImageListItem*, TCustomDrawState) { ++before; };
  view->OnAfterDrawThumbnail = [&after](TImageListView*, TImageListItem*, TCustomDrawState) { ++after; };
  Paint();
  // One call for each of the two items in a single paint.
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);
  view->SetViewStyle(TImageViewStyle::ivsIcon);
  TPixelImage image = Paint();
  // Still 2 after a second paint, so the thumbnail drawing was not entered in icon style.
  EXPECT_EQ(before, 2);
  TRect r = BoundsOf(red);
  EXPECT_NE(image.Pixel(r.Right - 4, r.Top + 4), kTicked);
}

TEST_F(ImageListViewPaintTest, ThumbSizeSetsTheCellSize) {
  int small = BoundsOf(red).Width();
  view->SetThumbSize(120);
  EXPECT_EQ(view->ThumbSize(), 120);
  EXPECT_GT(BoundsOf(red).Width(), small);
  // The icon part leaves at least 8 pixels beyond the thumbnail size: 120 + 8 = 128. No paint is
  // needed before the rectangles change.
  EXPECT_GE(IconOf(red).Height(), 128);
}

TEST_F(ImageListViewPaintTest, PressOnThePictureSelectsTheItem) {
  TRect icon = IconOf(blue);
  // 30 pixels in is past the check box, whereas the later clicks at 10 pixels land inside it. The
  // same cell therefore answers in two ways depending on the point.
  view->HandleMouseDown(TMouseButton::mbLeft, ssLeft, icon.Left + 30, icon.Top + 30);
  // The shift state is 0 because the button is no longer held on release.
  view->HandleMouseUp(TMouseButton::mbLeft, 0, icon.Left + 30, icon.Top + 30);
  EXPECT_TRUE(blue->Selected());
  EXPECT_FALSE(blue->Checked());
  // The box ticks and unticks.
  view->HandleMouseDown(TMouseButton::mbLeft, ssLeft, icon.Left + 10, icon.Top + 10);
  view->HandleMouseUp(TMouseButton::mbLeft, 0, icon.Left + 10, icon.Top + 10);
  EXPECT_TRUE(blue->Checked());
  view->HandleMouseDown(TMouseButton::mbLeft, ssLeft, icon.Left + 10, icon.Top + 10);
  view->HandleMouseUp(TMouseButton::mbLeft, 0, icon.Left + 10, icon.Top + 10);
  EXPECT_FALSE(blue->Checked());
}

TEST_F(ImageListViewPaintTest, DraggingCarriesTheSelectedFiles) {
  view->SetDragMode(TDragMode::dmAutomatic);
  view->SetMultiSelect(true);
  red->SetSelected(true);
  blue->SetSelected(true);
  std::vector<String> dragged;
  // Starts the drag's record: if no drag begins, the list stays empty and the final comparison
  // fails. The assertion leaves just this lambda, not the test.
  view->OnStartDrag = [&dragged](TCustomListView*, const PDragPayload& payload) {
    ASSERT_TRUE(payload);
    dragged = payload->FileNames();
  };
  TRect icon = IconOf(red);
  view->HandleMouseDown(TMouseButton::mbLeft, ssLeft, icon.Left + 30, icon.Top + 30);
  // Moving 30 pixels both ways with the button held is what turns the press into a drag. The press
  // lands on an item already selected and must not reduce the selection to it.
  view->HandleMouseMove(ssLeft, icon.Left + 60, icon.Top + 60);
  view->HandleMouseUp(TMouseButton::mbLeft, 0, icon.Left + 60, icon.Top + 60);
  EXPECT_EQ(dragged, (std::vector<String>{red->AbsoluteName(), blue->AbsoluteName()}));
}

TEST_F(ImageListViewPaintTest, ItemsSurviveARecreatedWindow) {
  red->SetChecked(true);
  blue->SetSelected(true);
  blue->SetCaption(u"renamed");
  // Read before the window is recreated, to compare with the item found afterwards.
  std::uint32_t id = blue->ItemID();
  view->RecreateWnd();
  ASSERT_EQ(view->Items().Count(), 2);
  TImageListItem* a = view->Items()[0];
  TImageListItem* b = view->Items()[1];
  EXPECT_TRUE(a->Checked());
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(b->Caption(), u"renamed");
  EXPECT_EQ(b->ItemID(), id);
  EXPECT_TRUE(b->Maked());
}

// Shows the folder view over the photo fixtures for QB_SHOW_THUMBNAILS_SECONDS seconds, for a
// look (or a screenshot) under a display; skipped otherwise.
TEST(ImageListViewShow, FixturePhotosOnScreen) {
  const char* seconds = std::getenv("QB_SHOW_THUMBNAILS_SECONDS");
  if (!seconds) GTEST_SKIP() << "QB_SHOW_THUMBNAILS_SECONDS not set";
  QB_REQUIRE_PHOTO_FIXTURES();
  // Declared before the view, so it is destroyed after it, once the view is done with the cache
  // file inside.
  TTempDir dir;
  TImageListView view;
  view.SetCacheFileName(dir.File(u"cache.tmp"));
  view.SetThumbSize(120);
  view.SetThumbnailMode(TIVThumbnailMode::tmDraft);
  view.SetViewStyle(TImageViewStyle::ivsThumbnail);
  view.SetCheckBoxes(true);
  view.SetThumbCheckBoxes(true);
  view.SetSelColorEnabled(true);
  view.SetSelColor(clRed);
  view.SetMultiSelect(true);
  view.IconOptions().AutoArrange = true;
  view.SetBounds(0, 0, 900, 640);
  view.AddImageFiles(PhotoFixturesDir(), true);
  TStringList all;
  all.SetSorted(true);
  // Items 0, 4, 8 and so on are album photos, and the loop below ticks 1, 4, 7 and so on. Item 4
  // is in both sets, so the display also shows a ticked album photo.
  for (int i = 0; i < view.Items().Count(); i += 4) all.Add(view.Items()[i]->AbsoluteName());
  view.SetAllPhotos(&all);
  for (int i = 1; i < view.Items().Count(); i += 3) view.Items()[i]->SetChecked(true);
  if (view.Items().Count() > 2) view.Items()[2]->SetSelected(true);
  view.SetFocused(true);
  view.ShowWindow(u"Quiltbook thumbnails");
  // Text that is not a number becomes 0, which ends the loop at once.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
  while (std::chrono::steady_clock::now() < end) Application()->ProcessMessages();
}

// A thumbnail recorded while the view is shown repaints its own cell; the other cells in view
// are drawn from their thumbnails decoded before, not read and decoded from the cache again. A
// thumbnail recorded for a cell out of sight repaints nothing.
TEST_F(ImageListViewPaintTest, ARecordedThumbnailDecodesNoOtherCellAgain) {
  view->SetBounds(0, 0, 400, 200);
  for (int i = 0; i < 6; ++i) view->Items().Add(Photo(u"g" + IntToStr(i) + u".jpg", SolidJpeg(60, 40, 0x00FF00)));
  Paint();
  const int visible = view->ThumbnailReads();
  // Guards the counts below: enough cells must be in view for a needless second decoding to show
  // up.
  ASSERT_GE(visible, 6);
  Paint();
  EXPECT_EQ(view->ThumbnailReads(), visible) << "a repaint decodes nothing again";
  view->Items().Add(Photo(u"new.jpg", SolidJpeg(60, 40, 0xFFFF00)));
  TImageListItem* added = view->Items()[view->Items().Count() - 1];
  ASSERT_TRUE(added->Maked());
  ASSERT_LT(BoundsOf(added).Top, view->ClientHeight()) << "in view";
  const TPixelImage image = Paint();
  EXPECT_EQ(view->ThumbnailReads(), visible + 1) << "only the new cell's thumbnail is read";
  const TRect icon = IconOf(added);
  EXPECT_TRUE(Near(Rgb(image, (icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2), 0xFFFF00));

  // Shown in a window: the new cell alone is painted again, and a cell below the view not at all.
  view->ShowWindow();
  // Several rounds, so that messages posted while handling others, such as repaints, are dealt
  // with before the counter is read.
  for (int i = 0; i < 3; ++i) Application()->ProcessMessages();
  // A new baseline, because showing the window may itself have caused reads.
  const int shown = view->ThumbnailReads();
  // Adds a photo, lets the window repaint and returns the new item, which is the last in the list.
  auto add = [&](StringView name) {
    view->Items().Add(Photo(name, SolidJpeg(60, 40, 0x00FFFF)));
    for (int i = 0; i < 3; ++i) Application()->ProcessMessages();
    return view->Items()[view->Items().Count() - 1];
  };
  ASSERT_LT(BoundsOf(add(u"newer.jpg")).Top, view->ClientHeight()) << "in view";
  EXPECT_EQ(view->ThumbnailReads(), shown + 1);
  // Adds photos until one lands below the view. The counter is taken afresh each round because
  // cells still in view raise it; the one out of sight must leave it unchanged.
  for (int i = 0;; ++i) {
    const int before = view->ThumbnailReads();
    if (BoundsOf(add(u"more" + IntToStr(i) + u".jpg")).Top < view->ClientHeight()) continue;
    EXPECT_EQ(view->ThumbnailReads(), before) << "out of sight";
    break;
  }
  view->HideWindow();
}
