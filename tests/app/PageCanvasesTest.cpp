// The page canvases the main window keeps: those of the pages near the shown one, within a
// budget of bytes, so that paging through an album does not make memory grow page by page.
#include "MainWindowFixture.h"
#include "app/PageCanvasBudget.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "platform/runtime/Guid.h"
#include "platform/windows/Application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(PageCanvasBudget, TheShownPageAndItsNeighboursNearestFirstWithinTheBudget) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> bytes;
    int shown;
    std::int64_t budget;
    std::vector<bool> kept;
  };
  const Case cases[] = {
      {"all fit", {5, 5, 5, 5}, 1, 100, {true, true, true, true}},
      {"next before previous", {5, 5, 5}, 1, 5, {false, true, true}},
      {"nearest first", {5, 5, 5, 5, 5}, 2, 10, {false, true, true, true, false}},
      {"the shown page whatever its size", {5, 500, 5}, 1, 0, {false, true, false}},
      {"a direction ends at a page that does not fit", {1, 50, 1, 1}, 2, 10, {false, false, true, true}},
      {"pages without a canvas cost nothing", {0, 0, 5, 0, 0}, 0, 4, {true, true, false, false, false}},
      {"no page shown", {5, 5}, -1, 100, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PagesKeptNear(c.bytes, c.shown, c.budget), c.kept);
  }
}

namespace {

class PageCanvases : public MainWindowFixture {};

int CanvasCount(const TQB_Album& Album) {
  int n = 0;
  for (const TQB_Page* page : Album) n += page->FlexPanel.Get() ? 1 : 0;
  return n;
}

const TGraphic* PictureOf(const TQB_Photo& Photo) {
  auto* control = static_cast<TFlexPicture*>(Photo.FlexControl());
  return control ? control->PictureProp()->Graphic() : nullptr;
}

}  // namespace

// Paging through an album keeps the canvases of the last pages only; a page whose canvas was
// given up comes back whole, its photo where the model has it, its picture from the cache.
TEST_F(PageCanvases, PagingThroughAnAlbumKeepsTheCanvasesOfNearPagesOnly) {
  TfrmAlbumMain& w = Window();
  constexpr int kPages = 40;
  const String file = WriteJpeg(u"photo.jpg", 640, 480);
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album& album = *w.CurrentAlbum();
  for (int i = 0; i < kPages; ++i) {
    if (i > 0) album.Add(new TQB_Page(&album.PageTitleDefault(), &w.Albums()->AllPhotos()));
    auto* photo = new TQB_Photo();
    photo->FilePath = file;
    photo->GUID = NewGUIDString();
    photo->Left = 10000 + i * 1000, photo->Top = 20000, photo->Width = 64000, photo->Height = 48000;
    album.GetItem(i)->Photos().Add(photo);
    w.Albums()->AllPhotos().AddObject(file, photo);
  }
  for (int i = 0; i < kPages; ++i) w.ShowPage(&album, i, false);
  EXPECT_LT(CanvasCount(album), kPages);
  EXPECT_EQ(album.GetItem(0)->FlexPanel.Get(), nullptr);
  // The page before the shown one is kept: paging back to it builds nothing.
  TQB_Photo& before = *album.GetItem(kPages - 2)->Photos().GetItem(0);
  ASSERT_NE(album.GetItem(kPages - 2)->FlexPanel.Get(), nullptr);
  const TFlexControl* beforeControl = before.FlexControl();
  w.ShowPage(&album, kPages - 2, false);
  EXPECT_EQ(before.FlexControl(), beforeControl);

  w.ShowPage(&album, 0, false);
  TQB_Photo& first = *album.GetItem(0)->Photos().GetItem(0);
  ASSERT_NE(album.GetItem(0)->FlexPanel.Get(), nullptr);
  const TGraphic* picture = PictureOf(first);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 640);
  EXPECT_EQ(first.FlexControl()->DocRect(), (TRect{10000, 20000, 74000, 68000}));
  EXPECT_EQ(first.Left, 10000);
}

// A page shown again with its canvas kept, nothing in it to build again, is painted once (as it
// is shown), not once more after its view is refreshed; a page with a photo to build again is
// painted again once its picture is in.
TEST_F(PageCanvases, AKeptPageThatNeedsNothingIsPaintedOnceWhenShownAgain) {
  TfrmAlbumMain& w = Window();
  const String file = WriteJpeg(u"photo.jpg", 320, 240, 0xFF3070B0);
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album& album = *w.CurrentAlbum();
  album.Add(new TQB_Page(&album.PageTitleDefault(), &w.Albums()->AllPhotos()));
  for (int i = 0; i < 2; ++i) {
    auto* photo = new TQB_Photo();
    photo->FilePath = file;
    photo->GUID = NewGUIDString();
    photo->Left = 10000, photo->Top = 20000, photo->Width = 64000, photo->Height = 48000;
    album.GetItem(i)->Photos().Add(photo);
    w.Albums()->AllPhotos().AddObject(file, photo);
  }
  w.ShowPage(&album, 0, true);
  w.ShowPage(&album, 1, true);
  Application()->ProcessMessages();
  TFlexPanel* canvas = album.GetItem(0)->FlexPanel.Get();
  ASSERT_NE(canvas, nullptr);
  TQB_Photo& photo = *album.GetItem(0)->Photos().GetItem(0);
  const TFlexControl* control = photo.FlexControl();
  int paints = 0;
  auto paintScheme = canvas->OnPaintScheme;
  canvas->OnPaintScheme = [&](TCanvas& c, TFlexControl* target, bool children, bool selected) {
    ++paints;
    if (paintScheme) paintScheme(c, target, children, selected);
  };
  w.ShowPage(&album, 0, true);
  Application()->ProcessMessages();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(photo.FlexControl(), control);
  ASSERT_NE(PictureOf(photo), nullptr);

  paints = 0;
  w.ShowPage(&album, 1, true);
  photo.RefreshRequested = true;
  w.ShowPage(&album, 0, true);
  Application()->ProcessMessages();
  EXPECT_EQ(paints, 2);
  EXPECT_NE(photo.FlexControl(), control);
  ASSERT_NE(PictureOf(photo), nullptr);
  EXPECT_EQ(PictureOf(photo)->Width(), 320);
}
