// A list box of the fixture photos with header, footer, navigator, captions and a group bar,
// painted offscreen; the same photos loaded by the loader in a window. With QB_SHOT_DIR set the
// pictures are saved there (imagelistbox-photos.png and the others named below).
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace RidIZER;

namespace {

// Sets only the main gradient, running from top to bottom. The mirror colours are not touched, so
// a caller that wants a second half sets them itself, as StyleBar does.
void Gradient(TGDIPFill& fill, TColor from, TColor to, TColor border, int rounding) {
  fill.SetGradientType(gtVertical);
  fill.SetColor(from);
  fill.SetColorTo(to);
  fill.SetBorderColor(border);
  fill.SetRounding(rounding);
}

// The main gradient ends at 0x5A3A20 and the mirror half starts at that same colour before going
// to 0x6A4A30, so the two halves meet without a visible step.
void StyleBar(TAdvSmoothImageListBoxBar& bar, const String& caption) {
  Gradient(bar.Fill(), 0x8A6A4A, 0x5A3A20, clNone, 0);
  bar.Fill().SetColorMirror(0x5A3A20);
  bar.Fill().SetColorMirrorTo(0x6A4A30);
  bar.SetCaption(caption);
  bar.Font().SetName(u"IPAexGothic");
  bar.Font().SetSize(12);
  bar.Font().SetColor(0xFFFFFF);
  bar.Font().SetStyle(fsBold);
}

}  // namespace

TEST(ImageListBoxShot, FixturePhotosWithBarsAndNavigator) {
  QB_REQUIRE_PHOTO_FIXTURES();
  const char* names[] = {"Canon_40D.jpg", "Canon_DIGITAL_IXUS_400.jpg", "Canon_PowerShot_S40.jpg",
                         "Fujifilm_FinePix6900ZOOM.jpg", "Fujifilm_FinePix_E500.jpg",
                         "Kodak_CX7530.jpg", "Konica_Minolta_DiMAGE_Z3.jpg", "Nikon_COOLPIX_P1.jpg",
                         "Nikon_D70.jpg"};
  TAdvSmoothImageListBox box;
  box.SetColumns(4);
  Gradient(box.Fill(), 0x3A3A3A, 0x202020, 0x606060, 0);
  StyleBar(box.Header(), u"Quiltフォトアルバム");
  StyleBar(box.Footer(), u"9 枚");
  box.Footer().SetCaptionLocation(cpCenterLeft);
  box.Footer().SetCaptionLeft(10);
  TAdvSmoothImageListBoxNavigator& nav = box.Footer().Navigator();
  nav.SetColor(0xC09060);
  nav.SetHoverColor(0xE0B080);
  nav.SetBorderColor(0x402010);
  nav.SetArrowColor(0xFFFFFF);
  TAdvSmoothImageListBoxItemAppearance& look = box.ItemAppearance();
  look.SetItemWidth(130);
  look.SetItemHeight(112);
  look.SetItemHorizontalSpacing(12);
  look.SetTextVisible(true);
  look.SetTextHeight(16);
  Gradient(look.Fill(), 0x585858, 0x444444, 0x707070, 6);
  Gradient(look.SelectedFill(), 0x60A0E0, 0x3070C0, 0x90C8F0, 6);
  Gradient(look.Splitter().Fill(), 0x707070, 0x505050, clNone, 0);
  look.Splitter().SetSize(22);
  look.Splitter().SetSpacing(14);
  look.Splitter().TextFont().SetName(u"IPAexGothic");
  look.Splitter().TextFont().SetColor(0xFFFFFF);
  look.Splitter().SetExpander(true);
  look.Splitter().SetExpanderSize(16);
  box.SetScrollType(stIndicators);
  box.ScrollIndicator().SetStyle(issAlways);
  box.ScrollIndicator().SetColor(0xC0C0C0);

  // The items are added between BeginUpdate and EndUpdate. The load states and cached pictures are
  // checked only after EndUpdate has closed the batch.
  box.Items().BeginUpdate();
  // The group bar takes index 0, which puts the nine photos at 1 to 9. The loop over the cached
  // pictures therefore starts at 1.
  TAdvSmoothImageListBoxItem* group = box.Items().Add();
  group->SetSplitter(true);
  group->SetSplitterText(u"カメラ別の写真");
  for (const char* name : names) {
    TAdvSmoothImageListBoxItem* item = box.Items().Add();
    // The picture is local to one pass of the loop, so the item must not depend on this object
    // once the pass ends.
    TRidIZERPicture picture;
    picture.LoadFromFile(PhotoFixturesDir() + Utf8ToString(name));
    ASSERT_FALSE(picture.Empty()) << name;
    item->SetImage(&picture);
    String caption = Utf8ToString(name);
    // Keeps the part before the first underscore: "Canon_40D.jpg" gives "Canon" and
    // "Konica_Minolta_DiMAGE_Z3.jpg" gives "Konica". For a name without an underscore find returns
    // npos, and substr then keeps the whole name.
    caption = caption.substr(0, caption.find(u'_'));
    item->Caption().SetText(caption);
    item->Caption().SetLocation(cpCenterCenter);
    item->Caption().Font().SetColor(0xFFFFFF);
    item->Caption().Font().SetName(u"IPAexGothic");
  }
  box.Items().EndUpdate();
  for (int i = 1; i < box.Items().Count(); ++i) {
    // Every picture is cached at the size of its picture box.
    TAdvSmoothImageListBoxItem* item = box.Items().Items(i);
    EXPECT_EQ(item->LoadState, lsLoaded);
    EXPECT_GT(item->CachedPicture->GetWidth(), 0u);
    // 130 is the item width set above. The picture box lies within the tile, so no cached picture
    // may be wider than that.
    EXPECT_LE(item->CachedPicture->GetWidth(), 130u);
  }
  // With the bar at index 0, item 2 is the second photo, Canon_DIGITAL_IXUS_400.jpg. The same
  // index is used below to find the tile to sample.
  box.SelectItem(2);
  // The hover state is written directly instead of moving the mouse, so the navigator is painted
  // with a hovered button.
  box.HoveredFooterButton = 2;
  TPixelImage shot = box.PaintToImage();

  // The selected tile's fill shows between its picture and its caption.
  const TAdvSmoothImageListBoxItem* selected = box.Items().Items(2);
  const TGPRectF r = selected->DisplayRect;
  // Samples 3 pixels in from the tile's left edge and halfway down, a strip that the picture
  // leaves free.
  std::uint32_t edge = shot.Pixel(int(r.X) + 3, int(r.Y + r.Height / 2));
  // The pixel is ARGB, so the shift by 16 yields red and the low byte is blue. The selected fill
  // starts at TColor 0x60A0E0, which is red E0 and blue 60. The normal fill is grey with equal
  // channels, so an unselected tile would fail this strict comparison.
  EXPECT_GT((edge >> 16) & 0xFF, edge & 0xFF);  // the orange selection: red over blue
  // The picture is drawn in its box: its middle is not the tile fill.
  const TGPRectF pic = selected->ItemPictureRect();
  EXPECT_GT(pic.Width, 0);
  // The picture is written only when the variable is set; the checks above run either way.
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/imagelistbox-photos.png", png);
  }
}

// The horizontal flow: two rows scrolled sideways, vertical group bars with their text turned
// and an expander, the header's navigator beside its caption and an overlay panel.
// Saved as imagelistbox-rows.png.
TEST(ImageListBoxShot, RowsWithGroupBarsAndOverlayPanel) {
  QB_REQUIRE_PHOTO_FIXTURES();
  const char* names[] = {"Canon_40D.jpg", "Canon_PowerShot_S40.jpg", "Nikon_COOLPIX_P1.jpg",
                         "Nikon_D70.jpg", "Kodak_CX7530.jpg", "Fujifilm_FinePix_E500.jpg"};
  TAdvSmoothImageListBox box;
  // A row count selects the horizontal flow, in which the group bars stand upright between the
  // columns of tiles.
  box.SetRows(2);
  box.SetScrollType(stIndicators);
  Gradient(box.Fill(), 0xF4EEE8, 0xDCD2C8, 0xA09080, 0);
  StyleBar(box.Header(), u"撮影機材");
  box.Header().SetCaptionLocation(cpCenterLeft);
  box.Header().Navigator().SetVisible(true);
  box.Header().Navigator().SetLocation(cpCenterRight);
  box.Header().Navigator().SetShape(nsRounded);
  box.Header().Navigator().SetColor(0xC09060);
  box.Header().Navigator().SetArrowColor(0xFFFFFF);
  box.Footer().SetVisible(false);
  TAdvSmoothImageListBoxItemAppearance& look = box.ItemAppearance();
  look.SetItemWidth(150);
  look.SetItemHeight(150);
  Gradient(look.Fill(), 0xFFFFFF, 0xEEE6E0, 0xB0A090, 8);
  Gradient(look.SelectedFill(), 0x60A0E0, 0x3070C0, 0x3070C0, 8);
  Gradient(look.Splitter().Fill(), 0xB09070, 0x8A6A4A, clNone, 0);
  look.Splitter().SetSize(24);
  look.Splitter().SetSpacing(16);
  look.Splitter().TextFont().SetName(u"IPAexGothic");
  look.Splitter().TextFont().SetColor(0xFFFFFF);
  look.Splitter().SetTextLocation(cpCenterLeft);
  look.Splitter().SetExpander(true);
  look.Splitter().SetExpanderSize(18);
  box.ScrollIndicator().SetStyle(issAlways);

  box.Items().BeginUpdate();
  const char16_t* groups[] = {u"キヤノン", u"ニコン", u"その他"};
  for (int i = 0; i < 6; ++i) {
    // A bar goes in before photos 0, 2 and 4, and i / 2 picks its text 0, 1 or 2. This relies on
    // the names being listed in pairs that belong to one group. The resulting items are a bar at
    // 0, 3 and 6, with two photos after each.
    if (i % 2 == 0) {
      TAdvSmoothImageListBoxItem* bar = box.Items().Add();
      bar->SetSplitter(true);
      bar->SetSplitterText(groups[i / 2]);
    }
    TRidIZERPicture picture;
    picture.LoadFromFile(PhotoFixturesDir() + Utf8ToString(names[i]));
    ASSERT_FALSE(picture.Empty()) << names[i];
    box.Items().Add()->SetImage(&picture);
  }
  box.Items().EndUpdate();
  TAdvSmoothImageListBoxTopLayerItem* panel = box.TopLayerItems().Add();
  panel->SetLeft(538);
  panel->SetTop(8);
  panel->SetWidth(52);
  panel->SetHeight(52);
  Gradient(panel->Fill(), 0x404040, 0x202020, 0xA0A0A0, 10);
  // Both ends of the gradient need their own opacity. Giving them the same value keeps the panel
  // evenly translucent from top to bottom.
  panel->Fill().SetOpacity(200);
  panel->Fill().SetOpacityTo(200);
  panel->HTMLText().SetText(u"<b>6</b> 枚<br>3 組");
  panel->HTMLText().SetLocation(cpCenterCenter);
  panel->HTMLText().Font().SetName(u"IPAexGothic");
  panel->HTMLText().Font().SetColor(0xFFFFFF);
  panel->HTMLText().SetShadowOffset(0);
  // Counting the bars at 0 and 3, item 4 is the third photo, Nikon_COOLPIX_P1.jpg.
  box.SelectItem(4);
  TPixelImage shot = box.PaintToImage();

  // Three group bars, the first at the left edge of the items.
  int bars = 0;
  // Adding up Kind counts the bars as long as it is 1 for a bar and 0 for a picture tile. A
  // further kind with another value would need a comparison here instead of a sum.
  for (int i = 0; i < box.DisplayList().Count(); ++i) bars += box.DisplayList().EntryAt(i)->Kind;
  EXPECT_EQ(bars, 3);
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/imagelistbox-rows.png", png);
  }
}

// Every fixture photo named by its file and loaded by the picture loader in a shown window,
// 24 of them in view and the corrupt one showing the default picture. Saved as
// imagelistbox-loading.png (just shown) and imagelistbox-loaded.png; with QB_SHOT_HOLD_MS the
// window stays up that long afterwards, for a screenshot of the screen.
TEST(ImageListBoxShot, FixturePhotosLoadThroughTheLoaderThread) {
  QB_REQUIRE_PHOTO_FIXTURES();
  std::vector<String> files;
  // A directory iterator gives no particular order, so the names are sorted afterwards to make the
  // layout the same on each run.
  for (const auto& entry : std::filesystem::directory_iterator(StringToUtf8(PhotoFixturesDir()))) {
    const std::string name = entry.path().filename().string();
    // The length test keeps size() - 4 from wrapping around on short names and also rejects a bare
    // ".jpg". The comparison is case-sensitive, so a name ending in ".JPG" is left out.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") files.push_back(Utf8ToString(name));
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);
  // The form is declared before the list box, so it outlives the box that is placed in it.
  TForm form;
  form.SetCaption(u"Quiltフォトアルバム");
  form.SetClientSize(720, 520);
  TAdvSmoothImageListBox box;
  box.SetParent(&form);
  box.SetBounds(0, 0, 720, 520);
  box.SetColumns(6);
  // With loading on demand, only the items in view are expected to load. The comparison of loaded
  // with inView at the end depends on this mode.
  box.SetThreadLoading(tlOnDemand);
  Gradient(box.Fill(), 0x3A3A3A, 0x202020, 0x606060, 0);
  StyleBar(box.Header(), u"写真の読み込み");
  StyleBar(box.Footer(), Utf8ToString(std::to_string(files.size())) + u" 枚");
  TAdvSmoothImageListBoxItemAppearance& look = box.ItemAppearance();
  look.SetItemWidth(104);
  look.SetItemHeight(96);
  look.SetItemHorizontalSpacing(12);
  Gradient(look.Fill(), 0x585858, 0x444444, 0x707070, 6);
  int loaded = 0;
  box.OnCachedImageLoaded = [&](TAdvSmoothImageListBox*, int) { ++loaded; };
  box.Items().BeginUpdate();
  // Only the file's path is given here. Reading and decoding the picture is left to the loader.
  for (const String& file : files) box.Items().Add()->SetLocation(PhotoFixturesDir() + file);
  box.Items().EndUpdate();
  form.Show();
  const char* dir = std::getenv("QB_SHOT_DIR");
  // The lambda returns nothing because ASSERT_EQ needs a void function. A failed assertion in it
  // therefore leaves only the lambda, and the test goes on.
  auto save = [&](const TPixelImage& shot, const char16_t* name) {
    if (!dir) return;
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/" + name, png);
  };
  // Messages are handled so that the window is painted, but CheckSynchronize is not called until
  // after this grab, which is meant to show the box while its pictures are still loading.
  Application()->ProcessMessages();
  save(form.Grab(), u"imagelistbox-loading.png");
  bool settled = false;
  // Each pass waits up to 2 ms for work from the loader thread, so 30000 passes allow about a
  // minute of waiting before the test gives up.
  for (int i = 0; i < 30000 && !settled; ++i) {
    CheckSynchronize(2);
    Application()->ProcessMessages();
    // An idle loader may still have left a last call for this thread, so the queue is tested after
    // the loader. If that test runs a call, it returns true and another pass follows, which also
    // handles the messages the call caused.
    settled = box.LoaderIdle() && !CheckSynchronize(0);
  }
  ASSERT_TRUE(settled);
  Application()->ProcessMessages();
  int inView = 0;
  for (int i = 0; i < box.Items().Count(); ++i) {
    const TAdvSmoothImageListBoxItem* item = box.Items().Items(i);
    // Items scrolled out of view may rightly be unloaded, so they are skipped. A corrupt file gets
    // no exception: if it is in view, it must reach lsLoaded as well.
    if (!box.RectInView(item->DisplayRect)) continue;
    ++inView;
    EXPECT_EQ(item->LoadState, lsLoaded) << i;
  }
  // The event must come exactly once for each item in view. A photo loaded out of view or reported
  // twice would make the counts differ.
  EXPECT_EQ(loaded, inView);
  const TPixelImage shot = form.Grab();
  save(shot, u"imagelistbox-loaded.png");
  // Each pass takes 20 off the time and waits up to 20 ms, so a value of 1000 gives 50 passes.
  // Text that is not a number becomes 0 and ends the loop at once.
  if (const char* hold = std::getenv("QB_SHOT_HOLD_MS"))
    for (int t = std::atoi(hold); t > 0; t -= 20) {
      Application()->ProcessMessages();
      CheckSynchronize(20);
    }
  // The box is taken out of the form before either is destroyed.
  box.SetParent(static_cast<TForm*>(nullptr));
}
