// The colour picker open in each of its four styles, and the image picker open, on a dialog
// face: what each pop-up shows at its first opening. With QB_SHOT_DIR set each picture (the edit
// with the pop-up painted below it) is saved there as picker-<style>.png; with QB_SHOT_HOLD_MS
// set the pop-up also stays open on the display that long, for a screenshot of the real windows.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvImagePickerDropDown.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace AdvColorPickerDropDown;

namespace {
struct ShotFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TCustomControl face;
  ShotFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetCaption(u"色の選択");
    form.SetBounds(200, 150, 420, 320);
    face.SetParent(&form);
    face.SetBounds(0, 0, 420, 320);
    face.SetColor(clBtnFace);
  }
  ~ShotFixture() override { SetScreenWorkAreaForTesting(nullptr); }

  // The face with the open pop-up painted where it opened; saved and held as the variables ask.
  void Shot(TAdvCustomDropDown& dd, const char* name) {
    ASSERT_TRUE(dd.DroppedDown());
    TDropDownForm& popup = *dd.DropDownForm();
    const TRect pr = popup.BoundsRect();
    TPixelImage canvas(420, 320);
    face.PaintTo(canvas, 0, 0);
    const TPoint origin = face.ClientToScreen({0, 0});
    popup.Surface().PaintTo(canvas, pr.Left - origin.X, pr.Top - origin.Y);
    SaveShot(canvas, u"picker-" + Utf8ToString(name) + u".png");
    if (const char* hold = std::getenv("QB_SHOT_HOLD_MS")) {
      // What the user did in the held pop-up, for a run on a display.
      dd.OnDropUp = [](TAdvCustomDropDown* d, bool cancelled) {
        std::printf("closed %s", cancelled ? "cancelled" : "accepted");
        if (auto* p = dynamic_cast<TAdvColorPickerDropDown*>(d))
          std::printf(" colour %06X item %d", unsigned(p->SelectedColor()), p->ItemIndex());
        if (auto* p = dynamic_cast<TAdvImagePickerDropDown*>(d))
          std::printf(" item %d", p->ItemIndex());
        std::printf("\n");
        std::fflush(stdout);
      };
      RunMessagesFor(std::atoi(hold), [&] { return !dd.DroppedDown(); });
    }
  }

  void Picker(TAdvColorPickerDropDown& dd, TColorSelectionStyle style, TColor colour) {
    dd.SetParent(&face);
    dd.SetBounds(20, 20, 170, 22);
    dd.InitDefaultColors();
    dd.ColorValueText = cvtHTML;
    dd.SetColorSelectionStyle(style);
    dd.SetSelectedColor(colour);
    form.Show();
    dd.ShowDropDown();
  }
};
}  // namespace

TEST_F(ShotFixture, ColourListOpen) {
  TAdvColorPickerDropDown dd;
  dd.SetColumns(2);
  Picker(dd, csList, 0x808080);
  // The list shows every colour in two columns.
  TAdvCustomItemSelector& s = *dd.ItemSelector();
  EXPECT_EQ(s.ItemIndex(), 7);  // opened at Gray
  SimulateMouseMove(*s.SelectorPanel(), s.SelectorPanel()->ItemRect(4).Left + 3,
                    s.SelectorPanel()->ItemRect(4).Top + 3);
  EXPECT_EQ(s.HotItemIndex(), 4);
  TPixelImage im = s.SelectorPanel()->PaintToImage();
  const TRect r = s.SelectorPanel()->ItemRect(12);
  EXPECT_EQ(im.Pixel(r.Left + 4 + 7, r.Top + 4 + 7), ColorToArgb(0xFF0000));  // Blue's box
  Shot(dd, "list");
}

TEST_F(ShotFixture, ColourBoxesOpen) {
  TAdvColorPickerDropDown dd;
  Picker(dd, csDiscrete, 0x7F7F7F);
  TCustomColorSelector& b = *dd.ColorBoxSelector();
  EXPECT_EQ(b.ItemIndex(), 11);
  const TRect hot = b.GetBoxRect(34);
  SimulateMouseEnter(b, hot.Left + 3, hot.Top + 3);
  SimulateMouseMove(b, hot.Left + 3, hot.Top + 3);
  EXPECT_EQ(b.HotItem(), 34);
  Shot(dd, "boxes");
}

TEST_F(ShotFixture, ColourCubeOpen) {
  TAdvColorPickerDropDown dd;
  Picker(dd, csColorCube, 0xFFCC00);
  TAdvColorCubePanel& cube = *dd.ColorCube();
  const TCubeCell* c = cube.Cell(40);
  SimulateMouseMove(cube, c->X, c->Y);
  EXPECT_EQ(cube.HotIndex(), 40);
  Shot(dd, "cube");
}

TEST_F(ShotFixture, ColourSpectrumOpen) {
  TAdvColorPickerDropDown dd;
  Picker(dd, csSpectrum, 0x7F7F7F);
  TAdvColorSpectrumPanel& sp = *dd.Spectrum();
  SimulateMouseMove(sp.SpectrumImage(), 90, 40);
  EXPECT_NE(sp.HotColor(), clNone);
  EXPECT_EQ(sp.SelectedColor(), TColor(0x7F7F7F));
  Shot(dd, "spectrum");
}

TEST_F(ShotFixture, ImagesOpen) {
  TCustomImageList list(16, 16);
  for (int i = 0; i < 6; ++i) {
    TPixelImage im(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool ring = std::abs(x - 8) + std::abs(y - 8) <= 6 - (i % 3);
        im.SetPixel(x, y, ring ? 0xFF000000u | std::uint32_t(0x40 * (i % 4)) << 16 |
                                     std::uint32_t(0x30 * i) << 8 | 0xC0
                               : 0u);
      }
    list.Add(im);
  }
  TAdvImagePickerDropDown dd;
  dd.SetParent(&face);
  dd.SetBounds(20, 20, 120, 24);
  dd.Images = &list;
  const char16_t* captions[] = {u"赤", u"緑", u"青", u"黄", u"空", u"海"};
  for (int i = 0; i < 6; ++i) {
    TImageItem* item = dd.Items().Add();
    item->SetImageIndex(i);
    item->SetCaption(captions[i]);
  }
  dd.SetColumns(2);
  dd.SetItemIndex(2);
  form.Show();
  dd.ShowDropDown();
  EXPECT_EQ(dd.ItemSelector()->ItemIndex(), 2);
  Shot(dd, "images");
}
