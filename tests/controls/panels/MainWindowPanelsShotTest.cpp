// The program's three panels as their forms set them up (the album pane header, the page pane
// header with its link labels, the photo-list dialog's explanation strip), drawn offscreen. With
// QB_SHOT_DIR set the picture is saved there as main-window-panels.png.
#include "controls/panels/AdvPanel.h"

#include "controls/foundation/HTMLabel.h"
#include "controls/panels/AdvColorSelector.h"
#include "controls/panels/AdvSpinEdit.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MainWindowPanelsShot, HeadersAndStripDraw) {
  TCustomControl form;
  form.SetBounds(0, 0, 880, 120);
  form.SetColor(clBtnFace);

  TAdvPanel albumHeader;  // AdvPanel2
  albumHeader.SetParent(&form);
  albumHeader.SetBounds(4, 4, 150, 23);
  albumHeader.SetBevelOuter(bvNone);
  albumHeader.Font().SetName(u"Tahoma");
  albumHeader.Font().SetSize(8);
  THTMLabel albumLink;
  albumLink.SetParent(&albumHeader);
  albumLink.SetBounds(4, 4, 140, 16);
  albumLink.Font().SetName(u"MS UI Gothic");
  albumLink.Font().SetSize(9);
  albumLink.HTMLText().SetText(u"<a href=\"create\">アルバムを作成</a> | <a href=\"delete\">削除</a>");

  TAdvPanel pageHeader;  // advpnlTopRight
  pageHeader.SetParent(&form);
  pageHeader.SetBounds(160, 4, 537, 41);
  pageHeader.SetColor(clWhite);
  THTMLabel pageMenu, pageNumbers;
  pageMenu.SetParent(&pageHeader);
  pageMenu.SetBounds(6, 4, 520, 16);
  pageMenu.HTMLText().SetText(
      u"<a href=\"add_photo\">写真を追加</a>  |  <a href=\"organize_photo\">レイアウトを変更</a>"
      u"  |  <a href=\"add_page\">ページを追加</a>");
  pageNumbers.SetParent(&pageHeader);
  pageNumbers.SetBounds(6, 21, 520, 16);
  pageNumbers.HTMLText().SetText(
      u"<a href=\"go_back\">&lt;&lt;前ページ</a> <font color=\"#ff0000\"><b>1</b></font>  "
      u"<a href=\"pg1\">2</a>  <a href=\"go_next\">次ページ&gt;&gt;</a>");
  for (THTMLabel* l : {&pageMenu, &pageNumbers}) {
    l->Font().SetName(u"MS UI Gothic");
    l->Font().SetSize(9);
  }

  TAdvPanel strip;  // the photo-list dialog's AdvPanel1
  strip.SetParent(&form);
  strip.SetBounds(4, 60, 870, 25);
  strip.SetBevelOuter(bvNone);
  strip.Font().SetName(u"Meiryo UI");
  strip.Font().SetSize(9);
  strip.SetIndent(3);
  strip.SetTopIndent(3);
  strip.Caption().SetMinMaxButton(true);
  strip.SetFullHeight(200);
  strip.SetText(u"<font face=\"Meiryo UI\">写真の説明を入力して「OK」を押してください。</font>");

  TPixelImage shot = form.PaintToImage();
  // the page header: white face inside its raised bevel
  EXPECT_EQ(shot.Pixel(160 + 530, 4 + 38), 0xFFFFFFFFu);
  EXPECT_EQ(shot.Pixel(160, 4), ColorToArgb(clBtnHighlight));
  EXPECT_EQ(shot.Pixel(160 + 536, 4 + 40), ColorToArgb(clBtnShadow));
  // the strip's text is drawn in the font colour
  int dark = 0;
  for (int y = 60; y < 85; ++y)
    for (int x = 4; x < 400; ++x) dark += (shot.Pixel(x, y) & 0xFFFFFFu) == 0;
  EXPECT_GT(dark, 50);
  EXPECT_EQ(strip.FullHeight(), 200);

  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/main-window-panels.png", png);
  }
}

// A captioned panel (shaded caption, close and min/max buttons, status bar) and the export
// dialog's size edit; saved as panel-controls.png with QB_SHOT_DIR.
TEST(MainWindowPanelsShot, CaptionStatusBarAndSpinEdit) {
  TCustomControl form;
  form.SetBounds(0, 0, 420, 140);
  form.SetColor(clBtnFace);
  TAdvPanel panel;
  panel.SetParent(&form);
  panel.SetBounds(8, 8, 260, 120);
  panel.SetColor(clWhite);
  panel.SetColorTo(static_cast<TColor>(0xE3F0F2));
  panel.Caption().SetVisible(true);
  panel.Caption().SetText(u"<b>写真</b>の情報");
  panel.Caption().SetColor(static_cast<TColor>(0xD68759));
  panel.Caption().SetShadeType(stHShade);
  panel.Caption().SetCloseButton(true);
  panel.Caption().SetMinMaxButton(true);
  panel.StatusBar().SetVisible(true);
  panel.StatusBar().SetText(u"3 枚");
  panel.SetText(u"本文と <a href=\"go\">リンク</a>");
  TAdvSpinEdit size;
  size.SetParent(&form);
  size.SetBounds(290, 20, 80, 22);
  size.SetEditAlign(eaRight);
  size.SetMinValue(10);
  size.SetMaxValue(8192);
  size.SetValue(1600);

  TPixelImage shot = form.PaintToImage();
  // the close cross in the caption's close-button colour (white)
  bool white = false;
  for (int y = 8 + 4; y <= 8 + 10 && !white; ++y)
    for (int x = 8 + 260 - 12; x <= 8 + 260 - 4 && !white; ++x)
      white = shot.Pixel(x, y) == 0xFFFFFFFFu;
  EXPECT_TRUE(white);
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/panel-controls.png", png);
  }
}

// The memo editor's colour selector face and the three pop-up panels side by side; saved as
// colour-popups.png with QB_SHOT_DIR.
TEST(MainWindowPanelsShot, ColourSelectorPopUps) {
  TAdvColorSelector selector;
  selector.SetStyle(ssCombo);
  selector.SetBounds(0, 0, 89, 22);
  selector.SetSelectedColor(0x0000FF);
  TPixelImage shot(89 + 8 + 152 + 8 + 182 + 8 + 150, 180);
  shot.Fill(0xFFD4D0C8u);
  selector.PaintTo(shot, 0, 0);
  int x = 97;
  for (TColorSelectionStyle style : {csDiscrete, csColorCube, csSpectrum}) {
    selector.SetSelectionStyle(style);
    selector.DropDown();
    TAdvCustomSelectorPanel* panel = selector.DropDownWindow()->SelectorPanel();
    ASSERT_NE(panel, nullptr);
    panel->PaintTo(shot, x, 0);
    x += panel->Width() + 8;
    selector.HideDropDown();
  }
  // the cube's white cell at (91, 80) of the cube panel
  EXPECT_EQ(shot.Pixel(97 + 152 + 8 + 91, 80), 0xFFFFFFFFu);
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/colour-popups.png", png);
  }
}
