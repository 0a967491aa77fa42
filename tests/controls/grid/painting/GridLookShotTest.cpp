// The grid's flat and Encarta scroll bars and a rich-text cell in several fonts and sizes,
// painted offscreen. With QB_SHOT_DIR set the pictures are saved there as grid-scroll-flat.png,
// grid-scroll-encarta.png and grid-rich-text.png.
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

namespace {

// 40 rows of photo names on a shown form, scrolled a little way down.
struct ShotPhotoGrid {
  TForm form;
  TAdvStringGrid grid;
  ShotPhotoGrid() {
    form.SetBounds(100, 100, 380, 240);
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 360, 220);
    grid.SetColCount(6);
    grid.SetRowCount(40);
    grid.SetColor(clWhite);
    const char16_t* heads[] = {u"", u"ファイル", u"題名", u"撮影日", u"場所", u"タグ"};
    for (int c = 0; c < 6; ++c) grid.SetCells(c, 0, heads[c]);
    for (int r = 1; r < 40; ++r) {
      grid.SetCells(0, r, IntToStr(r));
      grid.SetCells(1, r, u"IMG_" + IntToStr(1000 + r) + u".JPG");
      grid.SetCells(2, r, r % 2 ? u"海辺の夕焼け" : u"山の朝");
    }
    form.Show();
    grid.SetTopRow(8);
  }
};

}  // namespace

TEST(GridLookShot, FlatAndEncartaScrollBars) {
  struct Case {
    TScrollType type;
    TColor track;
    const char16_t* file;
  } cases[] = {
      {ssFlat, clNone, u"grid-scroll-flat.png"},
      {ssEncarta, 0xF5E6D7, u"grid-scroll-encarta.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.file));
    ShotPhotoGrid f;
    f.grid.SetScrollColor(c.track);
    f.grid.SetScrollWidth(14);
    f.grid.SetScrollType(c.type);
    f.grid.SetScrollProportional(true);
    TScrollBar& vert = f.grid.VertScrollBar();
    ASSERT_TRUE(vert.Visible());
    ASSERT_TRUE(f.grid.HorzScrollBar().Visible());
    EXPECT_EQ(vert.Width(), 14);
    EXPECT_EQ(f.grid.HorzScrollBar().Height(), 14);
    // The mouse over the horizontal thumb: it shows its hot look.
    TScrollBar& horz = f.grid.HorzScrollBar();
    const TScrollBar::TLayout l = horz.Layout();
    SimulateMouseMove(horz, l.thumbStart + l.thumbLength / 2, 7);
    EXPECT_EQ(horz.HotPart(), TScrollBar::TPart::Thumb);
    SaveShot(f.grid.PaintToImage(), c.file);
  }
}

TEST(GridLookShot, RichTextInFontsAndSizes) {
  ShotPhotoGrid f;
  f.grid.SetTopRow(1);
  f.grid.SetColWidths(2, 170);
  f.grid.SetRowHeights(1, 110);
  f.grid.SetCells(2, 1,
                  u"{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil IPAexGothic;}"
                  u"{\\f1\\fmodern Liberation Mono;}{\\f2\\froman Liberation Serif;}}"
                  u"{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green100\\blue0;}"
                  u"\\fs18 \\u28023?\\u-28742? {\\b\\fs32\\cf1 \\u22805?\\u28988?\\u12369?} "
                  u"{\\f2\\i\\fs24 sunset over the bay} {\\f1\\cf2 F2.8 1/250} and more words that wrap"
                  u"\\par\\fs16 \\u23665?\\u12398?\\u26397?}");
  TPoint size;
  f.grid.CalcCellTextSize(2, 1, true, false, size);
  EXPECT_GT(size.Y, 60);  // wrapped onto several lines
  SaveShot(f.grid.PaintToImage(), u"grid-rich-text.png");
}
