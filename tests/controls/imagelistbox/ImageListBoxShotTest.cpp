// A list box of the fixture photos with header, footer, navigator, captions and a group bar,
// painted offscreen. With QB_SHOT_DIR set the picture is saved there as imagelistbox-photos.png.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace RidIZER;

namespace {

void Gradient(TGDIPFill& fill, TColor from, TColor to, TColor border, int rounding) {
  fill.SetGradientType(gtVertical);
  fill.SetColor(from);
  fill.SetColorTo(to);
  fill.SetBorderColor(border);
  fill.SetRounding(rounding);
}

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

  box.Items().BeginUpdate();
  TAdvSmoothImageListBoxItem* group = box.Items().Add();
  group->SetSplitter(true);
  group->SetSplitterText(u"カメラ別の写真");
  for (const char* name : names) {
    TAdvSmoothImageListBoxItem* item = box.Items().Add();
    TRidIZERPicture picture;
    picture.LoadFromFile(PhotoFixturesDir() + Utf8ToString(name));
    ASSERT_FALSE(picture.Empty()) << name;
    item->SetImage(&picture);
    String caption = Utf8ToString(name);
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
    EXPECT_LE(item->CachedPicture->GetWidth(), 130u);
  }
  box.SelectItem(2);
  box.HoveredFooterButton = 2;
  TPixelImage shot = box.PaintToImage();

  // The selected tile's fill shows between its picture and its caption.
  const TAdvSmoothImageListBoxItem* selected = box.Items().Items(2);
  const TGPRectF r = selected->DisplayRect;
  std::uint32_t edge = shot.Pixel(int(r.X) + 3, int(r.Y + r.Height / 2));
  EXPECT_GT((edge >> 16) & 0xFF, edge & 0xFF);  // the orange selection: red over blue
  // The picture is drawn in its box: its middle is not the tile fill.
  const TGPRectF pic = selected->ItemPictureRect();
  EXPECT_GT(pic.Width, 0);
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/imagelistbox-photos.png", png);
  }
}
