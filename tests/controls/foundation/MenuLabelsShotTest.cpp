// The main window's three link-label menus (album menu, page menu, page numbers) as the main
// window writes them, drawn offscreen with Japanese glyphs. With QB_SHOT_DIR set the picture is
// saved there as menu-labels.png.
#include "controls/foundation/HTMLabel.h"

#include "platform/gdi/Fonts.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const String kAlbumMenu =
    u"<a href=\"create\"><img src=\"idx:6\">アルバムを作成</a> | "
    u"<a href=\"delete\"><img src=\"idx:7\">削除</a>";

String PageMenu() {
  return u"<a href=\"add_photo\"><img src=\"idx:3\">写真を追加</a>  |  "
         u"<a href=\"organize_photo\">レイアウトを変更</a>  |  "
         u"<a href=\"add_page\"><img src=\"idx:6\">ページを追加</a> | "
         u"<a href=\"delete_page\"><img src=\"idx:7\">ページを削除</a> | "
         u"<a href=\"selPhoto\"><img src=\"selphoto\">写真...</a> | "
         u"<a href=\"selMemo\"><img src=\"selmemo\">メモ...</a> | "
         u"<a href=\"others\">その他</a>";
}

// Page k of n, as the main window numbers them.
String PageNumbers(int k, int n) {
  String s = k != 0 ? String(u"<a href=\"go_back\">&lt;&lt;前ページ</a>")
                    : String(u"<font color=\"#aaaaaa\">&lt;&lt;前ページ</font>");
  s += u" ";
  for (int i = 0; i < n; ++i) {
    if (i == k) s += u"<font color=\"#ff0000\"><b>" + IntToStr(i + 1) + u"</b></font>  ";
    else s += u"<a href=\"pg" + IntToStr(i) + u"\">" + IntToStr(i + 1) + u"</a>  ";
  }
  s += k < n - 1 ? String(u"<a href=\"go_next\">次ページ&gt;&gt;</a>")
                 : String(u"<font color=\"#aaaaaa\">次ページ&gt;&gt;</font>");
  return u"<p align=\"right\">" + s + u"</p>&nbsp;&nbsp;";
}

// Tool icons: a coloured square with a dark frame per index.
void FillTools(TCustomImageList& list) {
  const std::uint32_t colours[] = {0xFFE57373u, 0xFF64B5F6u, 0xFF81C784u, 0xFFFFB74Du,
                                   0xFFBA68C8u, 0xFF4DB6ACu, 0xFF7986CBu, 0xFFE53935u,
                                   0xFF43A047u, 0xFF1E88E5u};
  for (std::uint32_t c : colours) {
    TPixelImage icon(16, 16);
    icon.Fill(0xFF455A64u);
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) icon.SetPixel(x, y, c);
    list.Add(icon);
  }
}

void AddPicture(TPictureContainer& c, const String& name, std::uint32_t argb) {
  TPixelImage image(16, 16);
  image.Fill(argb);
  std::string png;
  ASSERT_EQ(EncodeImage(image, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  TMemoryStream s;
  s.WriteBuffer(png.data(), static_cast<std::int64_t>(png.size()));
  s.SetPosition(0);
  TPictureItem* item = c.Items().Add();
  item->SetName(name);
  item->Picture().LoadFromStream(s);
}

}  // namespace

TEST(MenuLabelsShot, JapaneseMenusDrawWithGlyphs) {
  ASSERT_TRUE(FontHasGlyphs(u"MS UI Gothic", u"写真を追加ページ")) << "no Japanese font installed";
  TCustomImageList tools(16, 16);
  FillTools(tools);
  TPictureContainer pictures;
  AddPicture(pictures, u"selphoto", 0xFF8D6E63u);
  AddPicture(pictures, u"selmemo", 0xFFFDD835u);

  TCustomControl panel;  // the white top bar the labels sit on
  panel.SetBounds(0, 0, 720, 120);
  panel.SetColor(clWhite);
  THTMLabel album, menu, numbers;
  struct Placed {
    THTMLabel& label;
    String text;
    TRect bounds;
  } placed[] = {
      {album, kAlbumMenu, Bounds(8, 8, 300, 24)},
      {menu, PageMenu(), Bounds(8, 44, 704, 24)},
      {numbers, PageNumbers(2, 12), Bounds(8, 80, 704, 24)},
  };
  for (Placed& p : placed) {
    p.label.SetParent(&panel);
    p.label.SetBounds(p.bounds.Left, p.bounds.Top, p.bounds.Width(), p.bounds.Height());
    p.label.Font().SetName(u"MS UI Gothic");
    p.label.Font().SetSize(9);
    p.label.SetImages(&tools);
    p.label.SetPictureContainer(&pictures);
    p.label.HTMLText().SetText(p.text);
  }
  TPixelImage shot = panel.PaintToImage();

  for (Placed& p : placed) {
    SCOPED_TRACE(StringToUtf8(p.text));
    int blue = 0;
    for (int y = p.bounds.Top; y < p.bounds.Bottom; ++y)
      for (int x = p.bounds.Left; x < p.bounds.Right; ++x) blue += shot.Pixel(x, y) == 0xFF0000FFu;
    EXPECT_GT(blue, 100) << "anchor text in the URL colour";
  }
  // The current page number in red, the icons from the tool list.
  bool red = false;
  for (int y = 80; y < 104 && !red; ++y)
    for (int x = 8; x < 712 && !red; ++x) red = shot.Pixel(x, y) == 0xFFFF0000u;
  EXPECT_TRUE(red);
  EXPECT_EQ(shot.Pixel(8 + 8, 8 + 8), 0xFF7986CBu) << "idx:6 leads the album menu";

  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/menu-labels.png", png);
  }
}

// The current page number is bold: its red strokes are wider than the same digits drawn plain,
// in the right-aligned line of page numbers as the main window writes it.
TEST(MenuLabelsShot, CurrentPageNumberIsBold) {
  auto redPixels = [](String html) {
    THTMLabel label;
    label.SetBounds(0, 0, 360, 24);
    label.SetColor(clWhite);
    label.Font().SetName(u"MS UI Gothic");
    label.Font().SetHeight(-12);
    label.HTMLText().SetText(html);
    TPixelImage shot = label.PaintToImage();
    int red = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) red += shot.Pixel(x, y) == 0xFFFF0000u;
    return red;
  };
  const String bold = PageNumbers(0, 3);
  String plain = bold;
  for (const char16_t* tag : {u"<b>", u"</b>"}) plain.erase(plain.find(tag), String(tag).size());
  const int plainRed = redPixels(plain), boldRed = redPixels(bold);
  ASSERT_GT(plainRed, 5);
  EXPECT_GT(boldRed, plainRed + plainRed / 4);
}
