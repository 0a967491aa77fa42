// The setters that pass a look on, the removal of components the grid refers to, and the
// picture of a dragged header.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/grid/editors/CellChecker.h"
#include "controls/grid/selection/HeaderDragButton.h"
#include "platform/gdi/Colors.h"

#include <gtest/gtest.h>

// Checks three grid duties that reach other objects: dropping references to removed components,
// passing colours and theming on, and drawing a dragged header's caption. The first two read the
// state of the other object after each call. The last paints the button to an image and counts
// dark pixels, so it tests that text appears, not its exact shape.
TEST(GridProperties, RemovedComponentsLeaveOnlyTheirOwnReferences) {
  TAdvStringGrid g, other, third;
  TCustomImageList images, unrelated;
  g.GridImages = &images;
  g.SyncGrid.SetGrid(&other);
  g.ComponentNotice(&unrelated);
  g.ComponentNotice(nullptr);
  EXPECT_EQ(g.GridImages, &images);
  EXPECT_EQ(g.SyncGrid.Grid(), &other);
  g.ComponentNotice(&images);
  EXPECT_EQ(g.GridImages, nullptr);
  EXPECT_EQ(g.SyncGrid.Grid(), &other);
  g.ComponentNotice(&other);
  EXPECT_EQ(g.SyncGrid.Grid(), nullptr);
}

TEST(GridProperties, HighlightColoursReachTheRendererAndThemeAdaptTheSearchFooter) {
  // The highlight colours are read through free functions and outlive the grid, so they are saved
  // here and put back below; otherwise later tests would see the changed ones.
  const TColor back = HtmlHighlightColor(), text = HtmlHighlightTextColor();
  TAdvStringGrid g;
  g.SetHighlightColor(0x00FFFF);
  g.SetHighlightTextColor(0x800000);
  EXPECT_EQ(HtmlHighlightColor(), 0x00FFFF);
  EXPECT_EQ(HtmlHighlightTextColor(), 0x800000);
  SetHtmlHighlightColors(back, text);
  g.SetAutoThemeAdapt(true);
  EXPECT_TRUE(g.SearchFooter.ThemeAdapt());
  g.SetAutoThemeAdapt(false);
  EXPECT_FALSE(g.SearchFooter.ThemeAdapt());
}

TEST(GridProperties, DraggedHeaderShowsItsCaptionPlainOrAsMarkup) {
  TAdvStringGrid g;
  g.SetColCount(3);
  struct Case {
    const char* name;
    String caption;
  } cases[] = {{"plain", u"写真の題名"}, {"markup", u"<b>写真</b>の題名"}, {"empty", u""}};
  int inkOfEmpty = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THeaderDragButton b(&g, 1);
    b.SetBounds(0, 0, 120, 24);
    b.Caption = c.caption;
    const TPixelImage img = b.PaintToImage();
    int dark = 0;
    // Four columns at each side are left out of the count. A pixel counts as dark when its low
    // byte is below 0x60.
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 4; x < img.Width() - 4; ++x)
        if ((img.Pixel(x, y) & 0xFF) < 0x60) ++dark;
    if (c.caption.empty()) inkOfEmpty = dark;
    else EXPECT_GT(dark, 20);
  }
  EXPECT_LT(inkOfEmpty, 20);
}
