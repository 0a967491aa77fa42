// The export dialog's quality bar drawn offscreen: pointer thumb, ticks every 5 below the
// groove and the value label centred below. With QB_SHOT_DIR set the picture is saved there as
// export-quality-trackbar.png.
#include "controls/panels/TrackBar.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

TEST(TrackBarShot, ExportQualityBar) {
  TCustomControl dialog;
  dialog.SetBounds(0, 0, 320, 80);
  dialog.SetColor(clBtnFace);
  TAdvTrackBar bar;
  bar.SetParent(&dialog);
  bar.SetBounds(10, 10, 300, 60);
  bar.SetMin(1);
  bar.SetMax(100);
  bar.SetPageSize(5);
  bar.SetPosition(90);
  bar.TrackLabel().SetVisible(true);
  bar.TrackLabel().SetPosition(TTrackBarLabel::lpBottomCenter);
  bar.TrackLabel().SetFormat(u"%d");
  bar.Thumb().SetShape(tsPointer);
  bar.TickMark().SetShowImageAtSteps(5);
  TPixelImage shot = dialog.PaintToImage();

  // A tick every 5 values: 20 tick lines below the groove.
  TRect bottom;
  bar.GetBottomTickRect(bottom);
  int y = 10 + bottom.Bottom - 1, ticks = 0;
  for (int x = 10; x < 310; ++x) ticks += shot.Pixel(x, y) == 0xFF000000u;
  EXPECT_EQ(ticks, 20);
  TRect label = bar.GetLabelRect(false);
  EXPECT_GT(label.Top, bottom.Top);

  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/export-quality-trackbar.png", png);
  }
}

// The export dialog's bar with the value label on and nothing else set, the label above or
// below: the value text shows inside the bar and so does a row of tick marks.
TEST(TrackBarShot, ValueLabelAndTicksOfAPlainBar) {
  struct TCase {
    TTrackBarLabel::TLabelPosition position;
    int height;
    const char* shot;
  };
  const TCase cases[] = {{TTrackBarLabel::lpBottomCenter, 56, "trackbar-label-below.png"},
                         {TTrackBarLabel::lpTopCenter, 56, "trackbar-label-above.png"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shot);
    TCustomControl dialog;
    dialog.SetBounds(0, 0, 320, c.height + 20);
    dialog.SetColor(clBtnFace);
    TAdvTrackBar bar;
    bar.SetParent(&dialog);
    bar.SetBounds(10, 10, 300, c.height);
    bar.SetMin(1);
    bar.SetMax(100);
    bar.SetPageSize(5);
    bar.SetPosition(90);
    bar.TrackLabel().SetFormat(u"%d%% (きれいになる程ファイルサイズも増えます)");
    bar.TrackLabel().SetPosition(c.position);
    bar.TrackLabel().SetVisible(true);
    TPixelImage shot = dialog.PaintToImage();
    if (const char* dir = std::getenv("QB_SHOT_DIR")) {
      std::string png;
      ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
      AtomicWriteFile(Utf8ToString(dir) + u"/" + Utf8ToString(c.shot), png);
    }
    TRect label = bar.GetLabelRect(false);
    int text = 0;
    for (int y = 10 + std::max(0, label.Top); y < 10 + std::min(c.height, label.Bottom); ++y)
      for (int x = 10 + label.Left; x < 10 + label.Right; ++x) text += shot.Pixel(x, y) == 0xFF000000u;
    EXPECT_GT(text, 100) << "the value text";
    int ticks = 0;
    for (int y = 10; y < 10 + c.height; ++y) {
      int dark = 0;
      for (int x = 10; x < 310; ++x) dark += shot.Pixel(x, y) == 0xFF000000u;
      if (y < 10 + label.Top || y >= 10 + label.Bottom) ticks = std::max(ticks, dark);
    }
    EXPECT_GE(ticks, 10) << "a row of tick marks";
  }
}
