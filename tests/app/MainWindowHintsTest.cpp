// What the user meets over the page and in its menus: the hints that photos and memos show under
// the mouse, the pictures of the menu commands and the thumbnails of the backgrounds.
#include "MainWindowFixture.h"

#include "app/MenuImages.h"
#include "canvas/panel/FlexPanel.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Actions.h"
#include "platform/windows/Menus.h"

#include <set>

namespace {
// The helpers stand in for a resting mouse and a walk through the menus. RestOn reads the hint
// after simulated input, and Walk hands each item to a callback, so the tests compare what is
// really shown and not what was set.
class MainWindowHints : public MainWindowFixture {
protected:
  // The hint is taken down here because this destructor runs before the fixture's own.
  ~MainWindowHints() override { TCustomControl::CancelHint(); }
  // The mouse comes to rest on the control's centre: the tool tip shown there.
  static String RestOn(TFlexPanel& canvas, TFlexControl* control) {
    const TRect r = control->PaintRect();
    const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    canvas.Window().SimulateMouseMove(p.X, p.Y);
    canvas.Window().SimulateHintRequest(p.X, p.Y);
    return ShownHintText();
  }
  static String Lines(String text) {
    for (size_t at; (at = text.find(u"\r\n")) != String::npos;) text.replace(at, 2, u"\n");
    while (!text.empty() && text.back() == u'\n') text.pop_back();
    return text;
  }
  // Every item of the menu and its submenus.
  static void Walk(TMenuItem& item, const std::function<void(TMenuItem&)>& visit) {
    // Depth first: an item is visited before its own children, and the item passed in first is not
    // visited itself. An item without children ends the recursion.
    for (int i = 0; i < item.Count(); ++i) {
      visit(item.Items(i));
      Walk(item.Items(i), visit);
    }
  }
};
}  // namespace

TEST_F(MainWindowHints, PhotosShowTheirShootingDataAndMemosTheirHint) {
  QB_REQUIRE_PHOTO_FIXTURES();
  const String exif = PhotoFixturesDir() + u"Canon_40D.jpg";
  if (!FileExists(exif)) GTEST_SKIP() << "the shared photo fixtures are not here";
  const String plain = WriteJpeg(u"plain.jpg", 400, 300);
  // The first box ends at 10000 + 120000 = 130000, short of the second's left edge at 250000, so
  // the mouse never rests over both photos.
  TQB_Page& page = PageWith({{exif, {10000, 60000, 120000, 90000}}, {plain, {250000, 60000, 120000, 90000}}});
  TFlexPanel& canvas = *Window().CurrentCanvas();
  struct Case {
    const char* what;
    TFlexControl* control;
    String shown;
  } cases[] = {
      {"a photo with Exif data", page.Photos().GetItem(0)->FlexControl(),
       u"ファイル: Canon_40D.jpg\n日時: 2008/05/30 15:56:01\nカメラ: Canon EOS 40D\n露光時間: 1/160s \n"
       u"絞り: f/7.1\n焦点距離: 135mm\nISO: 100\n露光制御: マニュアル\n測光モード: 分割測光"},
      {"the page-title memo", page.PageCaption().FlexControl(), u"ダブルクリックして編集"},
      {"a photo without Exif data", page.Photos().GetItem(1)->FlexControl(), u""},
  };
  // The order matters: the photo without a hint comes last, right after the memo's text was up, so
  // an empty result also shows that the earlier hint does not linger.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.control, nullptr);
    EXPECT_EQ(RestOn(canvas, c.control), c.shown);
  }
}

// A generated JPEG has no hint of its own, as the test above expects, so the text found here can
// come only from SetHint.
TEST_F(MainWindowHints, ARenamedPhotoShowsItsNewTitle) {
  const String file = WriteJpeg(u"land.jpg", 400, 300);
  TQB_Page& page = PageWith({{file, {10000, 60000, 120000, 90000}}});
  TFlexControl* control = page.Photos().GetItem(0)->FlexControl();
  control->SetHint(u"夏の山");  // as renaming it in the album tree does
  EXPECT_EQ(RestOn(*Window().CurrentCanvas(), control), u"夏の山");
}

TEST_F(MainWindowHints, MenuCommandsShowPicturesAndBackgroundsTheirThumbnails) {
  TfrmAlbumMain& w = Window();
  std::set<std::string> commandPictures, thumbnails;
  // Turns the pixels into a string, row by row, so that a set can tell pictures apart. The comma
  // keeps 1,23 from looking like 12,3. The size is not part of the key.
  auto key = [](const TPixelImage& image) {
    std::string bytes;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) bytes += std::to_string(image.Pixel(x, y)) + ",";
    return bytes;
  };
  for (const char16_t* name : {u"AdvPopupMenu1", u"pmPicture", u"pmMemo", u"pmOthers"}) {
    TPopupMenu* menu = w.Menu(name);
    ASSERT_NE(menu, nullptr);
    Walk(menu->Root(), [&](TMenuItem& item) {
      // Only this item is skipped; Walk still goes into its submenu.
      if (!item.Action) return;
      const String action = item.Action->Name;
      const TPixelImage* image = item.ShownImage();
      if (action == u"actBG_Import") {
        EXPECT_EQ(image, nullptr);
        return;
      }
      // A failed ASSERT returns from the lambda only, so the walk goes on with the next item and
      // the message names the action at fault.
      ASSERT_NE(image, nullptr) << std::string(action.begin(), action.end());
      const bool background = action.compare(0, 6, u"actBG_") == 0;
      EXPECT_EQ(image->Width(), background ? 32 : 16);
      (background ? thumbnails : commandPictures).insert(key(*image));
    });
  }
  // Equal pictures fall together in the set, so a background offered by several menus counts once.
  EXPECT_EQ(thumbnails.size(), 11u) << "eleven different backgrounds";
  auto* menuImages = static_cast<TCustomImageList*>(w.FindComponent(u"ilMenu"));
  ASSERT_NE(menuImages, nullptr);
  std::set<std::string> all;
  for (int i = 0; i < menuImages->Count(); ++i) all.insert(key(menuImages->Image(i)));
  EXPECT_EQ(static_cast<int>(all.size()), menuImages->Count()) << "every command picture is its own";
  EXPECT_GE(commandPictures.size(), 40u);
}

TEST_F(MainWindowHints, ABackgroundThatCannotBeReadKeepsItsPlaceInTheThumbnails) {
  // The middle name gets no file: DataFile only supplies the path, while WriteJpeg creates the
  // other two.
  const String files[] = {WriteJpeg(u"red.jpg", 60, 40, 0xFFCC2020), DataFile(u"missing.jpg"),
                          WriteJpeg(u"blue.jpg", 40, 60, 0xFF2020CC)};
  TCustomImageList list(32, 32);
  AddBackgroundThumbnails(list, files, 3);
  // One picture for each file, the unreadable one included; otherwise the blue thumbnail would
  // move from index 2 to 1 and no longer match its file.
  ASSERT_EQ(list.Count(), 3);
  // Picks bits 16 to 23: 0xFFCC2020 gives 0xCC, above 0xA0, and 0xFF2020CC gives 0x20, below 0x60.
  // The wide margins allow for JPEG loss and scaling.
  auto red = [](std::uint32_t argb) { return (argb >> 16) & 0xFF; };
  EXPECT_GT(red(list.Image(0).Pixel(16, 16)), 0xA0u) << "a square from the middle of the picture";
  EXPECT_EQ(list.Image(1).Pixel(16, 16), 0xFFFFFFFFu) << "an empty square";
  EXPECT_LT(red(list.Image(2).Pixel(16, 16)), 0x60u);
  EXPECT_EQ(list.Image(0).Pixel(0, 0), list.Image(1).Pixel(0, 0)) << "every thumbnail is framed";
}

TEST_F(MainWindowHints, BackgroundThumbnailsAreMadeOnceAndAgainWhenTheFileChanges) {
  const String file = WriteJpeg(u"shared.jpg", 60, 40, 0xFFCC2020);
  auto red = [](const TCustomImageList& list) { return (list.Image(0).Pixel(16, 16) >> 16) & 0xFF; };
  TCustomImageList first(32, 32), second(32, 32), changed(32, 32);
  // The counter is compared by difference, since it may already have counted thumbnails made
  // before this test.
  const int before = BackgroundThumbnailsMade();
  AddBackgroundThumbnails(first, &file, 1);
  AddBackgroundThumbnails(second, &file, 1);
  EXPECT_EQ(BackgroundThumbnailsMade() - before, 1) << "the second list shares the first's thumbnail";
  EXPECT_TRUE(first.Image(0) == second.Image(0));
  EXPECT_GT(red(second), 0xA0u);
  // The same path is written over with another size and colour, so a thumbnail kept by path alone
  // would still be red.
  WriteJpeg(u"shared.jpg", 50, 70, 0xFF2020CC);
  AddBackgroundThumbnails(changed, &file, 1);
  EXPECT_EQ(BackgroundThumbnailsMade() - before, 2) << "a changed file is read again";
  EXPECT_LT(red(changed), 0x60u);
  // Two main windows: the second one's menu shows the same pictures without making them again.
  auto* shown = static_cast<TCustomImageList*>(Window().FindComponent(u"ilBackground"));
  ASSERT_NE(shown, nullptr);
  // Taken after the lists above were filled, so the comparison below covers the second window
  // alone.
  const int made = BackgroundThumbnailsMade();
  auto other = std::make_unique<TfrmAlbumMain>();
  auto* again = static_cast<TCustomImageList*>(other->FindComponent(u"ilBackground"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(BackgroundThumbnailsMade(), made);
  ASSERT_EQ(again->Count(), shown->Count());
  for (int i = 0; i < again->Count(); ++i) EXPECT_TRUE(again->Image(i) == shown->Image(i)) << i;
}
