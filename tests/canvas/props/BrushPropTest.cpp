// The brush property: canvas set-up, clear brushes, the owned bitmap and its transparency, links,
// gradients under rotation, the alternate fills and the stream form.
#include "PropTestSupport.h"

#include "canvas/props/BrushProp.h"
#include "platform/gdi/PreparedStretches.h"
#include "platform/image/BmpCodec.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The list, its owner and the counter announced come from the base fixture. The tests set
// announced back to 0 wherever earlier steps have already raised it.
struct BrushPropTest : TPropListTest {
  TBrushProp* brush = new TBrushProp(&list, u"Brush");
};
}  // namespace

TEST_F(BrushPropTest, NewBrushIsClearAndWritesNothing) {
  // The missing colour is what makes a new brush clear, as its style is solid. Setup passes this
  // on as a clear canvas brush.
  EXPECT_EQ(brush->Color(), clNone);
  EXPECT_EQ(brush->BrushStyle(), TBrushStyle::bsSolid);
  EXPECT_TRUE(brush->IsClear());
  EXPECT_FALSE(brush->IsPaintAlternate());
  EXPECT_EQ(brush->DisplayValue(), u"(Brush)");
  EXPECT_EQ(SaveListText(list), "");
  TCanvas canvas;
  brush->Setup(&canvas, 100);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
}

TEST_F(BrushPropTest, SetupCopiesTheBrushUnlessTheFillIsPaintedAlternately) {
  TCanvas canvas;
  brush->SetColor(clRed);
  brush->SetBrushStyle(TBrushStyle::bsCross);
  brush->Setup(&canvas, 100);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsCross);
  EXPECT_EQ(canvas.Brush().Color(), clRed);
  // A gradient cannot be expressed as a canvas brush, so Setup hands over a clear one, which keeps
  // the red cross from being painted; PaintAlternate does the fill.
  brush->SetMethod(bmGradient);
  brush->Setup(&canvas, 100);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
}

TEST_F(BrushPropTest, IsClearByMethod) {
  brush->SetColor(clRed);
  EXPECT_FALSE(brush->IsClear());
  brush->SetBrushStyle(TBrushStyle::bsClear);
  EXPECT_TRUE(brush->IsClear());
  // The style is still bsClear from above, but it counts only for the hatch method. A gradient is
  // never clear here, and a bitmap brush is clear as long as it has no bitmap or one without
  // pixels.
  brush->SetMethod(bmGradient);
  EXPECT_FALSE(brush->IsClear());
  brush->SetMethod(bmBitmap);
  EXPECT_TRUE(brush->IsClear());
  brush->InitBitmap(0, 0);
  EXPECT_TRUE(brush->IsClear());
  brush->InitBitmap(2, 2);
  EXPECT_FALSE(brush->IsClear());
}

TEST_F(BrushPropTest, EverySubPropertyRoundTripsInOrder) {
  brush->SetMethod(bmBitmap);
  brush->SetColor(0x123456);
  brush->SetBrushStyle(TBrushStyle::bsDiagCross);
  auto bOwner = Numbered(2, 2);
  TBitmap& b = *bOwner;
  brush->SetBitmap(&b);
  brush->SetBitmapMasked(true);
  brush->SetBitmapMaskColor(0x000100);  // pixel (0, 1)
  brush->SetBitmapCache(true);
  brush->SetBitmapDisplay(bdStretch);
  brush->SetGradStyle(gsBottomRight);
  brush->SetGradBeginColor(0xFF);
  brush->SetGradEndColor(0xFF00);
  std::string text = SaveListText(list);
  std::string hex;
  // The stream holds the whole BMP file as upper-case hex, high digit first. Lines break after 64
  // digits, which is 32 bytes, hence the substr pieces below.
  for (unsigned char c : WriteBmp(b.Image())) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  // Colours are written in decimal: 0x123456 is 1193046 and 0xFF00 is 65280. The order is fixed,
  // with the bitmap ahead of its mask settings.
  EXPECT_EQ(text,
            "property Brush\r\n  Method = bmBitmap\r\n  Color = 1193046\r\n  Style = bsDiagCross\r\n  Bitmap = {\r\n"
            "    " + hex.substr(0, 64) + "\r\n    " + hex.substr(64, 64) + "\r\n    " + hex.substr(128) + " }\r\n"
            "  BitmapMasked = True\r\n  BitmapMaskColor = 256\r\n  BitmapCache = True\r\n"
            "  BitmapDisplay = bdStretch\r\n  GradStyle = gsBottomRight\r\n  GradBeginColor = 255\r\n"
            "  GradEndColor = 65280\r\nend\r\n");
  TPropList in(&owner);
  auto* copy = new TBrushProp(&in, u"Brush");
  LoadListText(in, text);
  ASSERT_NE(copy->Bitmap(), nullptr);
  EXPECT_EQ(copy->Bitmap()->Image(), b.Image());
  // The mask settings are read after the bitmap and must reach the bitmap already loaded, not just
  // the brush.
  EXPECT_TRUE(copy->Bitmap()->Transparent());
  EXPECT_EQ(copy->Bitmap()->TransparentColor(), 0x000100);
  EXPECT_EQ(SaveListText(in), text);
}

TEST_F(BrushPropTest, BitmapAssignmentsAnnounceAndCopy) {
  auto bOwner = Numbered(3, 2);
  TBitmap& b = *bOwner;
  brush->SetBitmap(&b);
  EXPECT_EQ(announced, 1);
  b.Image().SetPixel(0, 0, 0xFFFFFFFF);  // the caller's bitmap stays the caller's
  EXPECT_EQ(brush->Bitmap()->Image().Pixel(0, 0), 0xFF000000u);
  // Assigning the brush its own bitmap must do nothing: freeing the old one first would destroy
  // the source before it is copied.
  brush->SetBitmap(brush->Bitmap());
  EXPECT_EQ(announced, 1);

  Variant bytes = brush->GetPropValue(u"Bitmap");
  ASSERT_TRUE(bytes.IsBytes());
  // The next assignment is counted from zero: it clears the old bitmap and then sets the new one,
  // and each step is announced.
  announced = 0;
  brush->SetPropValue(u"Bitmap", bytes);  // cleared, then assigned
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(brush->Bitmap()->Width(), 3);

  announced = 0;
  brush->Bitmap()->SetSize(5, 5);  // a direct change is announced too
  EXPECT_EQ(announced, 1);
  // An empty variant removes the bitmap, and reading the value back gives an empty variant again.
  brush->SetPropValue(u"Bitmap", Variant());
  EXPECT_EQ(brush->Bitmap(), nullptr);
  EXPECT_TRUE(brush->GetPropValue(u"Bitmap").IsEmptyOrNull());
}

// None replaces none in three ways: by a null pointer, by an empty variant and by an empty block
// in the stream.
TEST_F(BrushPropTest, NoBitmapReplacingNoneAnnouncesNothing) {
  brush->SetBitmap(nullptr);
  brush->SetPropValue(u"Bitmap", Variant());
  LoadListText(list, "property Brush\r\n  Bitmap = { }\r\nend\r\n");
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(brush->Bitmap(), nullptr);
}

TEST_F(BrushPropTest, ReadOnlyBrushWithoutBitmapLoadsNoLink) {
  TTempDir dir;
  String path = dir.Path() + u"late.bmp";
  brush->SetBitmapLinkName(path);  // missing now: the link stays, no bitmap
  ASSERT_EQ(brush->Bitmap(), nullptr);
  // The file appears only after the link was set, so UpdateBitmapLink is the one step that could
  // load it.
  Numbered(2, 2)->SaveToFile(path);
  list.OnPropReadOnly = [](TPropList*, TCustomProp*, bool& readOnly) { readOnly = true; };
  // Setting the link may have been announced; what counts is that the refused update announces
  // nothing.
  announced = 0;
  EXPECT_FALSE(brush->UpdateBitmapLink());
  EXPECT_EQ(brush->Bitmap(), nullptr);
  EXPECT_EQ(announced, 0);
}

TEST_F(BrushPropTest, MaskSettingsGoThroughTheBitmapWithOneAnnouncement) {
  brush->SetBitmapMaskColor(0x0000FF);  // no bitmap: stored
  EXPECT_EQ(announced, 1);
  auto bOwner = Numbered(2, 2);
  TBitmap& b = *bOwner;
  brush->SetBitmap(&b);
  // The colour stored while there was no bitmap is handed to the new one.
  EXPECT_EQ(brush->Bitmap()->TransparentColor(), 0x0000FF);
  announced = 0;
  brush->SetBitmapMasked(true);
  // A change to the owned bitmap is announced by itself, so passing a mask setting through it must
  // not add a second announcement for the brush.
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(brush->Bitmap()->Transparent());
  brush->SetBitmapMaskColor(0x000001);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(brush->Bitmap()->TransparentColor(), 0x000001);
  EXPECT_EQ(brush->BitmapMaskColor(), 0x000001);
}

TEST_F(BrushPropTest, BadBitmapBytesRaiseAndLeaveNoBitmap) {
  auto bOwner = Numbered(2, 2);
  TBitmap& b = *bOwner;
  brush->SetBitmap(&b);
  std::string file = WriteBmp(b.Image());
  // The samples are a bare signature, a file lacking its last 3 bytes and 40 bytes with a wrong
  // signature. The first also shows that the old bitmap is gone after a failure; the later ones
  // start without one.
  for (std::string bad : {std::string("BM"), file.substr(0, file.size() - 3), std::string(40, 'x')}) {
    EXPECT_THROW(brush->SetPropValue(u"Bitmap", Variant(BytesOf(bad))), EInvalidGraphic);
    EXPECT_EQ(brush->Bitmap(), nullptr);
  }
}

TEST_F(BrushPropTest, LinkedBitmapLoadsAndIsWrittenOnlyByName) {
  TTempDir dir;
  String path = dir.Path() + u"tile.bmp";
  auto bOwner = Numbered(4, 3);
  TBitmap& b = *bOwner;
  b.SaveToFile(path);
  brush->SetBitmapLinkName(path);
  ASSERT_NE(brush->Bitmap(), nullptr);
  EXPECT_EQ(brush->Bitmap()->Image(), b.Image());
  std::string text = SaveListText(list);
  // The search text ends in a space and an equals sign, so it does not match BitmapLinkName. The
  // pixels stay in the file and are not repeated in the stream.
  EXPECT_EQ(text.find("Bitmap ="), std::string::npos);
  EXPECT_NE(text.find("BitmapLinkName = "), std::string::npos);

  TPropList in(&owner);
  auto* copy = new TBrushProp(&in, u"Brush");
  // The copy gets its bitmap by reading the file under the stored name, so the temporary directory
  // must still exist here.
  LoadListText(in, text);
  ASSERT_NE(copy->Bitmap(), nullptr);
  EXPECT_EQ(copy->Bitmap()->Width(), 4);

  // Removing the link also removes the bitmap that came with it.
  brush->SetBitmapLinkName(String());
  EXPECT_EQ(brush->Bitmap(), nullptr);
}

TEST_F(BrushPropTest, MissingLinkedFileFreesTheBitmapButKeepsTheLink) {
  TTempDir dir;
  String path = dir.Path() + u"gone.bmp";
  // Gives the brush a bitmap first, so that setting the link to a missing file has something to
  // free.
  brush->InitBitmap(2, 2);
  brush->SetBitmapLinkName(path);
  EXPECT_EQ(brush->Bitmap(), nullptr);
  EXPECT_FALSE(brush->UpdateBitmapLink());
  // Saved again, the document still names the file.
  EXPECT_EQ(brush->BitmapLinkName(), path);
  EXPECT_NE(SaveListText(list).find("BitmapLinkName"), std::string::npos);
}

TEST_F(BrushPropTest, TranslateTurnsAndMirrorsGradients) {
  // The angle is divided by 90 and rounded, with halves going to the even number: 225 gives 2.5
  // and then 2, 315 gives 3.5 and then 4, which acts as 0. One quarter turn takes top-left to
  // bottom-left, and -90 counts as three turns. Mirroring comes before turning.
  struct Case {
    TGradientStyle style;
    int rotate;
    bool mirror;
    TGradientStyle wantStyle;
    // A straight gradient that ends up running the other way keeps its style and swaps its
    // colours. For gsHorizontal, 180 degrees and a mirror each swap them, so both together cancel
    // out. The square and elliptic styles look the same in every position.
    bool swapped;
  } cases[] = {
      {gsTopLeft, 90, false, gsBottomLeft, false},
      {gsTopLeft, 0, true, gsTopRight, false},
      {gsTopLeft, 315, false, gsTopLeft, false},   // Q = 4 acts as 0
      {gsTopLeft, 225, false, gsBottomRight, false},  // 2.5 rounds to 2
      {gsTopLeft, -90, false, gsTopRight, false},  // Q = 3
      {gsTopRight, 90, true, gsBottomLeft, false},  // mirrored to top-left, then turned
      {gsHorizontal, 90, false, gsVertical, true},
      {gsHorizontal, 180, false, gsHorizontal, true},
      {gsHorizontal, 270, false, gsVertical, false},
      {gsHorizontal, 0, true, gsHorizontal, true},
      {gsHorizontal, 180, true, gsHorizontal, false},
      {gsVertical, 90, false, gsHorizontal, false},
      {gsVertical, 180, false, gsVertical, true},
      {gsVertical, 270, false, gsHorizontal, true},
      {gsVertical, 0, true, gsVertical, false},
      {gsSquare, 90, true, gsSquare, false},
      {gsElliptic, 180, false, gsElliptic, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " by " << c.rotate << (c.mirror ? " mirrored" : ""));
    // Everything is set again for each case, because Translate changes the brush itself. The
    // colours 1 and 2 only need to differ, so that a swap shows.
    brush->SetMethod(bmGradient);
    brush->SetGradStyle(c.style);
    brush->SetGradBeginColor(1);
    brush->SetGradEndColor(2);
    brush->Translate({{0, 0}, c.rotate, c.mirror});
    EXPECT_EQ(brush->GradStyle(), c.wantStyle);
    EXPECT_EQ(brush->GradBeginColor(), c.swapped ? 2 : 1);
  }
  brush->SetMethod(bmHatch);
  brush->Translate({{0, 0}, 90, false});
  EXPECT_EQ(brush->GradStyle(), gsElliptic);
}

// A tile scaled below 100 % is the bitmap stretched to the tile's size, repeated from the
// area's corner, every pixel of it.
TEST_F(BrushPropTest, PaintAlternateScalesTheTile) {
  auto tileOwner = Numbered(4, 2);
  brush->SetMethod(bmBitmap);
  brush->SetBitmapDisplay(bdTile);
  brush->SetBitmap(tileOwner.get());
  const struct {
    // At 75 % the bitmap's 2 rows become 1.5 and are drawn as 2; at 25 % half a row still becomes
    // 1, so the tile never vanishes.
    int scale, width, height;  // the tile's size at the scale
  } cases[] = {{50, 2, 1}, {75, 3, 2}, {25, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    TBitmap target(20, 4);
    // Grey is a marker: a pixel the tiles miss keeps it and fails the comparison.
    target.Image().Fill(0xFF808080);
    brush->PaintAlternate(target.Canvas(), {0, 0, 20, 4}, {0, 0, 20, 4}, 100, false, c.scale);
    const TPixelImage tile = StretchWhole(tileOwner->Image(), c.width, c.height);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(target.Image().Pixel(x, y), tile.Pixel(x % c.width, y % c.height)) << x << "," << y;
  }
}

// The stretched tile is made once for the pages that share a background's pixels; it is never
// taken for other pixels of the same size, nor for the brush's own pixels once they are written.
TEST_F(BrushPropTest, PaintAlternateTilesFollowTheBitmapsPixels) {
  brush->SetMethod(bmBitmap);
  brush->SetBitmapDisplay(bdTile);
  // Paints at 75 %, where 4 x 2 becomes 3 x 2, and compares with a tile stretched directly from
  // source. A failed ASSERT leaves only this lambda, not the whole test.
  auto paintShows = [&](const TPixelImage& source) {
    TBitmap target(20, 4);
    brush->PaintAlternate(target.Canvas(), {0, 0, 20, 4}, {0, 0, 20, 4}, 100, false, 75);
    const TPixelImage tile = StretchWhole(source, 3, 2);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(target.Image().Pixel(x, y), tile.Pixel(x % 3, y % 2)) << x << "," << y;
  };
  auto first = Numbered(4, 2);
  brush->SetBitmap(first.get());
  paintShows(first->Image());
  // The second brush gets the same pixels and the same scale, so both brushes ask for the same
  // stretched tile.
  auto* other = new TBrushProp(&list, u"Other");
  other->SetMethod(bmBitmap);
  other->SetBitmapDisplay(bdTile);
  other->SetBitmap(first.get());
  TBitmap shared(20, 4);
  other->PaintAlternate(shared.Canvas(), {0, 0, 20, 4}, {0, 0, 20, 4}, 100, false, 75);
  // Same size as the first bitmap but other pixels, so a tile looked up by size alone would be the
  // wrong one. The single white pixel keeps the image from being uniform.
  auto second = Numbered(4, 2);
  second->Image().Fill(0xFF204060);
  second->Image().SetPixel(3, 1, 0xFFFFFFFF);
  brush->SetBitmap(second.get());
  paintShows(second->Image());
  // Writes straight into the pixels without going through SetBitmap; the tile stretched before
  // must not be used again.
  brush->Bitmap()->Image().SetPixel(0, 0, 0xFF00FF00);
  paintShows(brush->Bitmap()->Image());
  brush->SetBitmap(first.get());
  paintShows(first->Image());
  // After all the changes to the first brush, the second must still paint exactly what it painted
  // before.
  TBitmap again(20, 4);
  other->PaintAlternate(again.Canvas(), {0, 0, 20, 4}, {0, 0, 20, 4}, 100, false, 75);
  EXPECT_TRUE(again.Image() == shared.Image());
}

// A tile scaled up until it covers the area (a page's background): the pixels are those of the
// one tile laid at the area's corner, wherever the area lies on the target (partly off it, as
// the right half of a page is painted) and however little of it is refreshed; nothing outside
// the refreshed part is painted.
TEST_F(BrushPropTest, PaintAlternateStretchesATileThatCoversTheArea) {
  auto tileOwner = Numbered(4, 2);
  brush->SetMethod(bmBitmap);
  brush->SetBitmapDisplay(bdTile);
  brush->SetBitmap(tileOwner.get());
  // At 500 % the tile stops at the size that covers the 10 x 4 area: 11 x 6.
  const TPixelImage tile = StretchWhole(tileOwner->Image(), 11, 6);
  const struct {
    // The rectangles cover a full repaint, a refresh larger than the area, an area starting left
    // of and above the target, and a refresh inside the area.
    TRect paint, refresh;
  } cases[] = {
      {{0, 0, 10, 4}, {0, 0, 10, 4}},
      {{3, 1, 13, 5}, {0, 0, 20, 8}},
      {{-6, -1, 4, 3}, {-6, -1, 4, 3}},
      {{2, 2, 12, 6}, {5, 3, 9, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paint.Left << "," << c.paint.Top);
    TBitmap target(16, 8);
    target.Image().Fill(0xFF808080);
    brush->PaintAlternate(target.Canvas(), c.paint, c.refresh, 100, false, 500);
    // Painting may touch only what lies in both rectangles; right and bottom are exclusive.
    const TRect area = IntersectRect(c.paint, c.refresh);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
        // The tile is counted from the corner of the paint area, not of the refresh area. With
        // paint at (-6, -1), target pixel (0, 0) shows tile pixel (6, 1).
        ASSERT_EQ(target.Image().Pixel(x, y),
                  inside ? tile.Pixel(x - c.paint.Left, y - c.paint.Top) : 0xFF808080u)
            << x << "," << y;
      }
  }
}

TEST_F(BrushPropTest, PaintAlternateDrawsTheGradientOrTheBitmapAndKeepsTheTileCache) {
  TBitmap target(20, 4);
  target.Image().Fill(0xFF808080);
  brush->SetMethod(bmGradient);
  brush->SetGradBeginColor(clBlack);
  brush->SetGradEndColor(clRed);
  brush->PaintAlternate(target.Canvas(), {0, 0, 20, 4}, {0, 0, 20, 4}, 100, false);
  // The gradient reaches its exact end colours in the first and the last pixel.
  EXPECT_EQ(target.Image().Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(target.Image().Pixel(19, 3), 0xFFFF0000u);

  auto tileOwner = Numbered(3, 2);
  TBitmap& tile = *tileOwner;
  brush->SetMethod(bmBitmap);
  brush->SetBitmap(&tile);
  brush->SetBitmapCache(true);
  // Column 4 lies just outside the refresh area below, so this pixel of the gradient must survive.
  std::uint32_t outside = target.Image().Pixel(4, 1);
  brush->PaintAlternate(target.Canvas(), {0, 0, 20, 4}, {5, 1, 20, 4}, 100, false);
  // Tiles start at (0, 0) although the refresh starts at (5, 1): pixel (5, 1) shows tile pixel (2,
  // 1), and (7, 2) shows (1, 0).
  EXPECT_EQ(target.Image().Pixel(5, 1), tile.Image().Pixel(5 % 3, 1));
  EXPECT_EQ(target.Image().Pixel(7, 2), tile.Image().Pixel(1, 0));
  EXPECT_EQ(target.Image().Pixel(4, 1), outside);
  EXPECT_NE(brush->Cache().Handle, nullptr);
  // Resizing the bitmap makes the cached tile stale, so its handle has to go at once and not at
  // the next painting.
  brush->Bitmap()->SetSize(3, 3);
  EXPECT_EQ(brush->Cache().Handle, nullptr);
  // Paints once more with the cache on, so that switching it off has a handle to release.
  brush->PaintAlternate(target.Canvas(), {0, 0, 20, 4}, {0, 0, 20, 4}, 100, false);
  brush->SetBitmapCache(false);
  EXPECT_EQ(brush->Cache().Handle, nullptr);
}
