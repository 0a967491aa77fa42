// The metafile player: each record kind against the same drawing made directly on a device
// context, the recorder's metafiles played back, the enhanced and Windows fixtures, and hostile
// metafiles.
#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdi/MetafilePlayer_p.h"
#include "platform/gdi/PenDashes.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "support/CostlyMetafiles.h"
#include "support/GeneratedPictures.h"
#include "support/TestColors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr int kW = 64, kH = 48;

TPixelImage White(int w = kW, int h = kH) {
  TPixelImage image(w, h);
  image.Fill(kWhite);
  return image;
}

int Differences(const TPixelImage& a, const TPixelImage& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

std::string Words(std::initializer_list<std::int64_t> words) {
  std::string s;
  for (std::int64_t w : words)
    for (int i = 0; i < 4; ++i) s.push_back(char(std::uint32_t(w) >> (8 * i)));
  return s;
}

std::string Record(const std::function<void(TMetafileCanvas&)>& draw, int w = kW, int h = kH) {
  TMetafile metafile;
  metafile.SetWidth(w);
  metafile.SetHeight(h);
  {
    TMetafileCanvas canvas(metafile);
    draw(canvas);
  }
  return metafile.Data();
}

TPixelImage Played(const std::string& emf, int w = kW, int h = kH, TMetaPlay end = TMetaPlay::Whole) {
  TPixelImage image = White(w, h);
  TDeviceContext dc(&image);
  EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, w, h}), end);
  return image;
}

std::string Fixture(const char* name) {
  return ReadFileBytes(TestsSourceDir() + u"platform/gdi/data/" + Utf8ToString(name), 1 << 20);
}

TPixelImage Picture4x3() {
  TPixelImage image(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.SetPixel(x, y, 0xFF000000u | std::uint32_t(x * 60) << 16 | std::uint32_t(y * 100) << 8 | 0x40);
  return image;
}

const TLogFont kFont = [] {
  TLogFont f;
  f.Height = -14;
  f.FaceName = u"Liberation Sans";
  return f;
}();

// 16-bit words, as Windows metafiles hold them.
std::string Shorts(std::initializer_list<int> words) {
  std::string s;
  for (int w : words) s += {char(w), char(w >> 8)};
  return s;
}

// A placeable Windows metafile of kW x kH pixels at 96 units an inch holding the records
// (function, parameters), and room for 8 objects.
std::string PlaceableWmf(const std::vector<std::pair<int, std::string>>& records) {
  std::string body;
  int largest = 3;
  for (auto [function, params] : records) {
    if (params.size() % 2 != 0) params.push_back('\0');
    int words = 3 + int(params.size() / 2);
    body += Shorts({words, 0, function}) + params;
    largest = std::max(largest, words);
  }
  body += Shorts({3, 0, 0});
  int words = 9 + int(body.size() / 2);
  return Shorts({0xCDD7, 0x9AC6, 0, 0, 0, kW, kH, 96, 0, 0, 0}) + Shorts({1, 9, 0x300, words, 0, 8, largest, 0, 0}) + body;
}

struct TRecordCase {
  const char* What;
  std::function<void(TMetafileCanvas&)> Record;
  std::function<void(TDeviceContext&)> Direct;
};

}  // namespace

// Every record kind the recorder writes, and the others through raw records: playing it 1:1
// paints what the device context paints for the same call.
TEST(MetafilePlayer, EachRecordKindPaintsAsTheDeviceContextDoes) {
  const TRecordCase cases[] = {
      {"rectangle with pen and brush",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreatePen(PS_SOLID, 1, 0x0000FF));
         c.SelectObject(c.CreateBrush(BS_SOLID, 0xFF0000));
         c.Rectangle({5, 6, 30, 20});
       },
       [](TDeviceContext& dc) {
         dc.SelectPen({PS_SOLID, 1, 0x0000FF});
         dc.SelectBrush({BS_SOLID, 0xFF0000, 0});
         dc.Rectangle(5, 6, 30, 20);
       }},
      {"ellipse without a pen",
       [](TMetafileCanvas& c) {
         c.SelectStockObject(NULL_PEN);
         c.SelectObject(c.CreateBrush(BS_SOLID, 0x00FF00));
         c.Ellipse({3, 4, 50, 40});
       },
       [](TDeviceContext& dc) {
         dc.SelectPen({PS_NULL, 0, 0});
         dc.SelectBrush({BS_SOLID, 0x00FF00, 0});
         dc.Ellipse(3, 4, 50, 40);
       }},
      {"round rectangle with a wide pen",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreatePen(PS_SOLID, 3, 0x202020));
         c.RoundRect({4, 4, 40, 30}, 10, 8);
       },
       [](TDeviceContext& dc) {
         dc.SelectPen({PS_SOLID, 3, 0x202020});
         dc.RoundRect(4, 4, 40, 30, 10, 8);
       }},
      {"polygon, polyline and bezier",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_SOLID, 0x8080FF));
         c.Polygon({{10, 2}, {20, 40}, {2, 15}, {25, 15}, {4, 40}});
         c.Polyline({{30, 5}, {60, 10}, {35, 30}});
         c.PolyBezier({{30, 40}, {40, 20}, {50, 60}, {62, 30}});
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_SOLID, 0x8080FF, 0});
         dc.Polygon({{10, 2}, {20, 40}, {2, 15}, {25, 15}, {4, 40}});
         dc.Polyline({{30, 5}, {60, 10}, {35, 30}});
         dc.PolyBezier({{30, 40}, {40, 20}, {50, 60}, {62, 30}});
       }},
      {"dashed lines from the current position",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreatePen(PS_DASH, 0, 0x00AA00));
         c.MoveTo(2, 2);
         c.LineTo(60, 40);
         c.LineTo(5, 45);
       },
       [](TDeviceContext& dc) {
         dc.SelectPen({PS_DASH, 0, 0x00AA00});
         dc.MoveTo(2, 2);
         dc.LineTo(60, 40);
         dc.LineTo(5, 45);
       }},
      {"pixels and a pattern fill",
       [](TMetafileCanvas& c) {
         c.SetPixel(3, 3, 0x123456);
         c.SetPixel(60, 44, 0x654321);
         c.SelectObject(c.CreateBrush(BS_SOLID, 0x00FFFF));
         c.PatBlt({10, 10, 30, 25});
       },
       [](TDeviceContext& dc) {
         dc.SetPixel(3, 3, 0x123456);
         dc.SetPixel(60, 44, 0x654321);
         dc.SelectBrush({BS_SOLID, 0x00FFFF, 0});
         dc.PatBlt(10, 10, 20, 15, PATCOPY);
       }},
      {"a path stroked and filled",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_SOLID, 0xFF00FF));
         c.SelectObject(c.CreatePen(PS_SOLID, 2, 0));
         c.BeginPath();
         c.MoveTo(5, 5);
         c.LineTo(50, 10);
         c.LineTo(30, 40);
         c.CloseFigure();
         c.EndPath();
         c.StrokeAndFillPath();
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_SOLID, 0xFF00FF, 0});
         dc.SelectPen({PS_SOLID, 2, 0});
         dc.BeginPath();
         dc.MoveTo(5, 5);
         dc.LineTo(50, 10);
         dc.LineTo(30, 40);
         dc.CloseFigure();
         dc.EndPath();
         dc.StrokeAndFillPath();
       }},
      {"text with its font, colours and advances",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateFont(kFont));
         c.SetTextColor(0x0000C0);
         c.SetBkMode(TRANSPARENT);
         c.ExtTextOut(4, 6, 0, nullptr, u"Abc");
         c.ExtTextOut(4, 26, 0, nullptr, u"xyz", {12, 12, 12});
       },
       [](TDeviceContext& dc) {
         dc.SelectFont(kFont);
         dc.SetTextColor(0x0000C0);
         dc.SetBkMode(TRANSPARENT);
         dc.ExtTextOut(4, 6, 0, nullptr, u"Abc");
         std::vector<int> dx{12, 12, 12};
         dc.ExtTextOut(4, 26, 0, nullptr, u"xyz", &dx);
       }},
      {"stretched picture",
       [](TMetafileCanvas& c) { c.StretchDraw({10, 10, 40, 30}, Picture4x3()); },
       [](TDeviceContext& dc) { dc.StretchBlt(10, 10, 30, 20, Picture4x3(), 0, 0, 4, 3, SRCCOPY); }},
      {"clipping kept by a saved state",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_SOLID, 0x0000FF));
         c.SaveDC();
         c.IntersectClipRect({10, 10, 30, 30});
         c.Rectangle({0, 0, 64, 48});
         c.RestoreDC(-1);
         c.Rectangle({40, 5, 60, 20});
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_SOLID, 0x0000FF, 0});
         dc.SaveDC();
         dc.IntersectClipRect({10, 10, 30, 30});
         dc.Rectangle(0, 0, 64, 48);
         dc.RestoreDC(-1);
         dc.Rectangle(40, 5, 60, 20);
       }},
      {"hatched brush",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_HATCHED, 0x008000));
         c.Rectangle({2, 2, 40, 40});
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_HATCHED, 0x008000, HS_HORIZONTAL});
         dc.Rectangle(2, 2, 40, 40);
       }},
      {"arc, pie and chord",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_SOLID, 0xC0C000));
         c.AppendRecord(EMR_ARC, Words({2, 2, 30, 30, 30, 2, 2, 30}));
         c.AppendRecord(EMR_PIE, Words({32, 2, 62, 30, 62, 16, 32, 2}));
         c.AppendRecord(EMR_CHORD, Words({2, 30, 40, 47, 40, 38, 2, 30}));
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_SOLID, 0xC0C000, 0});
         dc.Arc(2, 2, 30, 30, 30, 2, 2, 30);
         dc.Pie(32, 2, 62, 30, 62, 16, 32, 2);
         dc.Chord(2, 30, 40, 47, 40, 38, 2, 30);
       }},
      {"world transform",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_SOLID, 0x404040));
         c.SetWorldTransform({2, 0, 0, 2, 5, 3});
         c.Rectangle({2, 2, 10, 8});
         c.ModifyWorldTransform({}, 1);
         c.Rectangle({40, 30, 50, 40});
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_SOLID, 0x404040, 0});
         dc.Rectangle(9, 7, 25, 19);
         dc.Rectangle(40, 30, 50, 40);
       }},
      {"window mapped onto the viewport",
       [](TMetafileCanvas& c) {
         c.SelectObject(c.CreateBrush(BS_SOLID, 0x80FF80));
         c.SetMapMode(8);
         c.SetWindowOrg(10, 10);
         c.SetWindowExt(100, 100);
         c.SetViewportExt(50, 50);
         c.Rectangle({20, 20, 60, 80});
       },
       [](TDeviceContext& dc) {
         dc.SelectBrush({BS_SOLID, 0x80FF80, 0});
         dc.Rectangle(5, 5, 25, 35);
       }},
      {"a picture's pattern brush and a monochrome one, tiled from the brush origin",
       [](TMetafileCanvas& c) {
         // 2 x 2 pictures, bottom row first: 24-bit black and white on the diagonal, and the same
         // as one bit a pixel with a black-and-white palette.
         const std::string colour = Words({40, 2, 2, 0x00180001, 0, 16, 0, 0, 0, 0}) +
                                    std::string("\xFF\xFF\xFF\0\0\0\0\0\0\0\0\xFF\xFF\xFF\0\0", 16);
         // Two handles of the table, made again as the pattern brushes.
         const int first = c.CreateBrush(BS_SOLID, 0), second = c.CreateBrush(BS_SOLID, 0);
         ASSERT_EQ(first, 1);
         ASSERT_EQ(second, 2);
         c.AppendRecord(EMR_CREATEDIBPATTERNBRUSHPT, Words({1, 0, 32, 40, 72, 16}) + colour);
         const std::string mono = Words({40, 2, 2, 0x00010001, 0, 8, 0, 0, 2, 0, 0, 0xFFFFFF}) + Words({0x80, 0x40});
         c.AppendRecord(EMR_CREATEMONOBRUSH, Words({2, 0, 32, 48, 80, 8}) + mono);
         c.AppendRecord(EMR_SELECTOBJECT, Words({1}));
         c.AppendRecord(EMR_SELECTOBJECT, Words({0x80000008}));  // the null pen
         c.Rectangle({3, 4, 20, 15});
         c.SetTextColor(static_cast<TColor>(0x0000FF));
         c.SetBkColor(static_cast<TColor>(0xFF0000));
         c.AppendRecord(EMR_SELECTOBJECT, Words({2}));
         c.Rectangle({30, 4, 50, 15});
       },
       [](TDeviceContext& dc) {
         auto diagonal = std::make_shared<TPixelImage>(2, 2);
         diagonal->Fill(kWhite);
         diagonal->SetPixel(0, 0, 0xFF000000u);
         diagonal->SetPixel(1, 1, 0xFF000000u);
         dc.SelectPen({PS_NULL, 0, 0});
         dc.SelectBrush({BS_PATTERN, 0, 0, diagonal});
         dc.Rectangle(3, 4, 20, 15);
         dc.SetTextColor(0x0000FF);
         dc.SetBkColor(0xFF0000);
         dc.SelectBrush({BS_PATTERN, 0, 0, diagonal, true});
         dc.Rectangle(30, 4, 50, 15);
       }},
      {"regions filled and inverted",
       [](TMetafileCanvas& c) {
         int brush = c.CreateBrush(BS_SOLID, 0x0080FF);
         std::string region = Words({32, 1, 2, 32, 0, 0, 0, 0, 4, 4, 20, 20, 30, 10, 50, 40});
         c.AppendRecord(EMR_FILLRGN, Words({0, 0, 0, 0, 64, brush}) + region);
         c.AppendRecord(EMR_INVERTRGN, Words({0, 0, 0, 0, 64}) + region.substr(0, 32) + Words({10, 10, 40, 20}) + Words({0, 0, 0, 0}));
       },
       [](TDeviceContext& dc) {
         TRegion region = TRegion::FromRects({{4, 4, 20, 20}, {30, 10, 50, 40}});
         dc.FillRgn(region, {BS_SOLID, 0x0080FF, 0});
         dc.InvertRgn(TRegion::FromRects({{10, 10, 40, 20}, {0, 0, 0, 0}}));
       }},
  };
  for (const TRecordCase& c : cases) {
    SCOPED_TRACE(c.What);
    TPixelImage expected = White();
    {
      TDeviceContext dc(&expected);
      c.Direct(dc);
    }
    TPixelImage played = Played(Record(c.Record));
    EXPECT_EQ(Differences(played, expected), 0);
    EXPECT_NE(Differences(played, White()), 0);  // the case draws something
  }
}

// Played into a rectangle twice the picture's size, shapes scale with it (within a pixel at their
// curved edges), pen widths included.
TEST(MetafilePlayer, FrameMapsOntoTheDestination) {
  std::string emf = Record([](TMetafileCanvas& c) {
    c.SelectObject(c.CreatePen(PS_SOLID, 2, 0x0000FF));
    c.SelectObject(c.CreateBrush(BS_SOLID, 0xFF0000));
    c.Rectangle({4, 4, 20, 16});
    c.Ellipse({30, 10, 60, 40});
  });
  TPixelImage expected = White(2 * kW, 2 * kH);
  {
    TDeviceContext dc(&expected);
    dc.SelectPen({PS_SOLID, 4, 0x0000FF});
    dc.SelectBrush({BS_SOLID, 0xFF0000, 0});
    dc.Rectangle(8, 8, 40, 32);
    dc.Ellipse(60, 20, 120, 80);
  }
  TPixelImage played = Played(emf, 2 * kW, 2 * kH);
  EXPECT_LE(Differences(played, expected), 40);
  // Nothing outside the destination: played into the middle of a larger surface.
  TPixelImage big = White(200, 200);
  TDeviceContext dc(&big);
  ASSERT_EQ(PlayEnhMetaFile(dc, Record([](TMetafileCanvas& c) {
                               c.SelectObject(c.CreateBrush(BS_SOLID, 0x00FF00));
                               c.Rectangle({-100, -100, 300, 300});
                             }),
                             {50, 60, 50 + kW, 60 + kH}),
            TMetaPlay::Whole);
  EXPECT_EQ(big.Pixel(49, 100), kWhite);
  EXPECT_EQ(big.Pixel(100, 59), kWhite);
  EXPECT_EQ(big.Pixel(50 + kW, 100), kWhite);
  EXPECT_NE(big.Pixel(60, 70), kWhite);
  // The destination's last column and row are the picture's.
  EXPECT_NE(big.Pixel(50 + kW - 1, 60 + kH - 1), kWhite);
}

// A block transfer through a one-bit mask (the source where the mask is set, the destination
// kept elsewhere) and a parallelogram transfer, scaled through a mask and mirrored without one.
TEST(MetafilePlayer, MaskAndParallelogramTransfers) {
  // 2 x 2, 24 bits, bottom row first: red, green over blue, yellow.
  const std::string picture = Words({40, 2, 2, 0x00180001, 0, 16, 0, 0, 0, 0});
  const std::string pixels("\xFF\0\0\0\xFF\xFF\0\0" "\0\0\xFF\0\xFF\0\0\0", 16);
  // One bit a pixel, bottom row first: set at the top left and the bottom right.
  const std::string mask = Words({40, 2, 2, 0x00010001, 0, 8, 0, 0, 2, 0}) + Words({0, 0xFFFFFF});
  const std::string maskBits = Words({0x40, 0x80});
  const std::string identity = Words({0x3F800000, 0, 0, 0x3F800000, 0, 0});
  constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;
  // The foreground copies the source, the background keeps the destination.
  const std::string maskBlt = Words({0, 0, 0, 0, 4, 4, 2, 2, 0xAACC0020, 0, 0}) + identity +
                              Words({0, 0, 128, 40, 168, 16, 0, 0, 0, 184, 48, 232, 8}) + picture + pixels +
                              mask + maskBits;
  const auto plg = [&](std::initializer_list<std::int64_t> corners, bool masked) {
    return Words({0, 0, 0, 0}) + Words(corners) + Words({0, 0, 2, 2}) + identity +
           Words({0, 0, 140, 40, 180, 16, 0, 0, 0, masked ? 196 : 0, masked ? 48 : 0, masked ? 244 : 0,
                  masked ? 8 : 0}) +
           picture + pixels + (masked ? mask + maskBits : std::string());
  };
  const TPixelImage played = Played(Record([&](TMetafileCanvas& c) {
    c.AppendRecord(EMR_MASKBLT, maskBlt);
    c.AppendRecord(EMR_PLGBLT, plg({10, 10, 14, 10, 10, 14}, true));
    c.AppendRecord(EMR_PLGBLT, plg({24, 10, 20, 10, 24, 14}, false));
  }));
  const struct {
    int x, y;
    std::uint32_t colour;
  } expected[] = {
      {4, 4, kRed},    {5, 4, kWhite},   {4, 5, kWhite},   {5, 5, kYellow}, {3, 4, kWhite},  {6, 5, kWhite},
      {10, 10, kRed},  {11, 11, kRed},   {12, 10, kWhite}, {10, 12, kWhite}, {13, 13, kYellow}, {14, 14, kWhite},
      {23, 10, kRed},  {20, 10, kGreen}, {23, 13, kBlue},  {20, 13, kYellow}, {19, 10, kWhite}, {24, 10, kWhite},
  };
  for (const auto& e : expected) EXPECT_EQ(played.Pixel(e.x, e.y), e.colour) << e.x << ", " << e.y;
}

// Bitmaps of run-length encoded indexes (BI_RLE8, BI_RLE4), as office suites write masks and
// small pictures: each draws as the same bitmap uncompressed, in runs and in absolute groups,
// with a row ended early and the bitmap ended on its top row. Runs that claim more pixels than
// their bytes can make, stop before the bitmap ends or step past it draw nothing.
TEST(MetafilePlayer, RunLengthEncodedBitmapsDrawAsTheirUncompressedSame) {
  // 6 x 4, top row first; the palette white, red, green, blue.
  constexpr int kIndexes[4][6] = {{1, 1, 1, 2, 3, 0}, {0, 0, 0, 0, 0, 0}, {3, 2, 1, 3, 2, 1}, {2, 2, 2, 2, 2, 2}};
  constexpr std::uint32_t kColours[] = {kWhite, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  const std::string palette = Words({0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF});
  const auto info = [&](int bits, int compression, std::size_t bytes, int width = 6, int height = 4) {
    return Words({40, width, height, 1 | bits << 16, compression, std::int64_t(bytes), 0, 0, 4, 0}) + palette;
  };
  // The whole bitmap 2 x 2 times at (10, 10).
  const auto stretched = [&](const std::string& header, const std::string& bits) {
    const std::int64_t bmi = 80, at = bmi + std::int64_t(header.size());
    return Record([&](TMetafileCanvas& c) {
      c.AppendRecord(EMR_STRETCHDIBITS, Words({0, 0, 0, 0, 10, 10, 0, 0, 6, 4, bmi, std::int64_t(header.size()), at,
                                               std::int64_t(bits.size()), 0, SRCCOPY, 12, 8}) +
                                            header + bits);
    });
  };
  std::string plain;
  for (int y = 3; y >= 0; --y) {
    for (int x = 0; x < 6; ++x) plain.push_back(char(kIndexes[y][x]));
    plain += std::string(2, '\0');
  }
  const TPixelImage expected = Played(stretched(info(8, 0, plain.size()), plain));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(expected.Pixel(10 + 2 * x + 1, 10 + 2 * y + 1), kColours[kIndexes[y][x]]);

  // Bottom row first: a run; an absolute group; a run then the end of the row; runs then the end
  // of the bitmap.
  using namespace std::string_literals;
  const std::string rle8 = "\x06\x02\0\0" "\0\x06\x03\x02\x01\x03\x02\x01\0\0" "\x06\0\0\0"
                           "\x03\x01\x01\x02\x01\x03\x01\0\0\x01"s;
  const std::string rle4 = "\x06\x22\0\0" "\0\x06\x32\x13\x21\0\0\0" "\x06\0\0\0"
                           "\x03\x11\x01\x20\x01\x30\x01\0\0\x01"s;
  // asPlain: the picture is the uncompressed one's; else it stays white (nothing drawn, or a
  // bitmap whose pixels the runs skipped, which keep the palette's first colour).
  const struct {
    const char* what;
    std::string header, bits;
    bool asPlain;
  } cases[] = {
      {"8 bits", info(8, 1, rle8.size()), rle8, true},
      {"4 bits", info(4, 2, rle4.size()), rle4, true},
      // 4,096 x 4,096 pixels claimed by 4 bytes.
      {"more pixels than the runs can make", info(8, 1, 4, 4096, 4096), "\xFF\x01\0\x01"s, false},
      {"cut before the last row", info(8, 1, 8), rle8.substr(0, 8), false},
      // A step of 255 rows down and columns across, past the end, then pixels out there.
      {"stepping past the bitmap", info(8, 1, 10), "\0\x02\xFF\xFF\x05\x01\0\0\0\x01"s, false},
      {"compression of another depth", info(8, 2, rle8.size()), rle8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Differences(Played(stretched(c.header, c.bits)), c.asPlain ? expected : White()), 0);
  }
}

TEST(MetafilePlayer, GradientsAndAlphaBlending) {
  // A horizontal gradient from red to blue over (0, 0)-(64, 10).
  std::string gradient = Words({0, 0, 63, 9, 2, 1, 0}) + Words({0, 0}) + std::string("\0\xFF\0\0\0\0\0\0", 8) +
                         Words({64, 10}) + std::string("\0\0\0\0\0\xFF\0\0", 8) + Words({0, 1});
  // Half-transparent red (premultiplied) over the white surface, in (10, 20)-(30, 40).
  std::string pixel = Words({0x80800000});
  std::string blend = Words({0, 0, 0, 0, 10, 20, 20, 20, 0x01FF0000, 0, 0}) + Words({0, 0, 0, 0, 0, 0}) +
                      Words({0, 0, 108, 40, 148, 4, 1, 1}) +
                      Words({40, 1, 1}) + std::string("\1\0\x20\0", 4) + Words({0, 4, 0, 0, 0, 0}) + pixel;
  std::string emf = Record([&](TMetafileCanvas& c) {
    c.AppendRecord(EMR_GRADIENTFILL, gradient);
    c.AppendRecord(EMR_ALPHABLEND, blend);
  });
  TPixelImage played = Played(emf);
  auto red = [](std::uint32_t p) { return int(p >> 16 & 0xFF); };
  auto blue = [](std::uint32_t p) { return int(p & 0xFF); };
  EXPECT_GE(red(played.Pixel(0, 5)), 250);
  EXPECT_LE(blue(played.Pixel(0, 5)), 5);
  EXPECT_GE(blue(played.Pixel(63, 5)), 250);
  EXPECT_NEAR(red(played.Pixel(32, 5)), 128, 6);
  EXPECT_NEAR(blue(played.Pixel(32, 5)), 128, 6);
  // Red over white at half strength: red stays full, green and blue halve.
  std::uint32_t blended = played.Pixel(20, 30);
  EXPECT_EQ(red(blended), 255);
  EXPECT_NEAR(blue(blended), 127, 2);
  EXPECT_EQ(played.Pixel(9, 30), kWhite);
}

// The header's micrometres size the reference device only where they are header fields (the
// record reaches them and no description or pixel format starts before their end) and agree with
// its millimetres; otherwise the millimetres do. 1024 x 768 pixels over 320 x 240 mm, a frame of
// 40 x 30 mm: 128 pixels across at 3.2 pixels a millimetre.
TEST(MetafilePlayer, HeaderMicrometresCountOnlyAsFields) {
  const struct {
    const char* What;
    std::uint32_t Size, DescriptionAt, PixelFormatAt;
    std::int64_t At100, At104;  // what the record holds where the micrometres would be
    double Width;
  } cases[] = {
      {"the first fields only", 88, 0, 0, 0, 0, 128},
      {"micrometres a little finer than the millimetres", 108, 0, 0, 320500, 240375, 40 * 1024 / 320.5},
      {"a description right after the first fields", 128, 88, 0, 0x00610043, 0x00E90066, 128},
      {"a description between the pixel format and the micrometres", 128, 100, 0, 320500, 240375, 128},
      {"a pixel format over the micrometres", 148, 0, 100, 320500, 240375, 128},
      {"micrometres ten times off the millimetres", 108, 0, 0, 32000, 24000, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::string header = Words({EMR_HEADER, c.Size, 0, 0, 127, 95, 0, 0, 4000, 3000, 0x464D4520, 0x10000, c.Size, 1, 1,
                                c.DescriptionAt ? 10 : 0, c.DescriptionAt, 0, 1024, 768, 320, 240,
                                c.PixelFormatAt ? 40 : 0, c.PixelFormatAt, 0, c.At100, c.At104});
    header.resize(c.Size, 'a');
    TEnhMetaHeader h;
    ASSERT_TRUE(ReadEnhMetaHeader(header, h));
    double left, top, width, height;
    EnhMetaFrameInDevice(h, left, top, width, height);
    EXPECT_NEAR(width, c.Width, 1e-6);
    EXPECT_NEAR(height, c.Width * 3 / 4, 1e-6);
  }
}

// Byte text is in the code page of the selected font's character set, split into characters by
// that page's lead bytes, each character taking the advances of its bytes: an enhanced
// metafile's byte-text record and a Windows metafile's text records draw what the same text in
// UTF-16 draws.
TEST(MetafilePlayer, ByteTextTakesTheCodePageOfTheFontsCharacterSet) {
  const struct {
    const char* What;
    std::uint8_t CharSet;
    std::string Bytes;
    std::vector<int> ByteAdvances;
    std::u16string Text;
    std::vector<int> Advances;
  } cases[] = {
      {"western accents", 0, "Caf\xE9 na\xEFve Gr\xF6\xDF" "e", {}, u"Café naïve Größe", {}},
      {"western signs", 0, "\xA9 \xAE \xB0 \xBD \xA3", {}, u"© ® ° ½ £", {}},
      {"greek", 161, "\xE1\xE2\xE3", {}, u"αβγ", {}},
      {"simplified chinese with advances", 134, "\xD6\xD0\xCE\xC4", {9, 9, 9, 8}, u"中文", {18, 17}},
      {"japanese with advances", 128, "\x93\xFA" "a\x96\x7B", {8, 8, 7, 8, 8}, u"日a本", {16, 7, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TLogFont font = kFont;
    font.CharSet = c.CharSet;
    TPixelImage expected = White();
    {
      TDeviceContext dc(&expected);
      dc.SelectFont(font);
      dc.SetBkMode(TRANSPARENT);
      dc.ExtTextOut(4, 6, 0, nullptr, c.Text, c.Advances.empty() ? nullptr : &c.Advances);
    }
    ASSERT_NE(Differences(expected, White()), 0);
    TPixelImage enhanced = Played(Record([&](TMetafileCanvas& m) {
      m.SelectObject(m.CreateFont(font));
      m.SetBkMode(TRANSPARENT);
      m.ExtTextOutA(4, 6, 0, nullptr, c.Bytes, c.ByteAdvances);
    }));
    EXPECT_EQ(Differences(enhanced, expected), 0);

    std::string face = "Liberation Sans";
    face.push_back('\0');
    std::string text = c.Bytes;
    if (text.size() % 2 != 0) text.push_back('\0');
    std::string record;
    int function;
    if (c.ByteAdvances.empty()) {
      function = 0x0521;  // TEXTOUT: length, text, y, x
      record = Shorts({int(c.Bytes.size())}) + text + Shorts({6, 4});
    } else {
      function = 0x0A32;  // EXTTEXTOUT: y, x, length, options, text, advances
      record = Shorts({6, 4, int(c.Bytes.size()), 0}) + text;
      for (int a : c.ByteAdvances) record += Shorts({a});
    }
    TMetafile windows;
    TMemoryStream stream(PlaceableWmf({
        {0x02FB, Shorts({-14, 0, 0, 0, 400}) + std::string{0, 0, 0, char(c.CharSet), 0, 0, 0, 0} + face},
        {0x012D, Shorts({0})},
        {0x0102, Shorts({TRANSPARENT})},
        {function, record},
    }));
    windows.LoadFromStream(stream);
    TBitmap target(kW, kH);
    windows.Draw(target.Canvas(), {0, 0, kW, kH});
    EXPECT_EQ(Differences(target.Image(), expected), 0);
  }
}

// Byte text is decoded in one conversion however long, yet as its characters decoded apart: a
// converter that joins two characters (a Hebrew letter and its point) or lets a broken one take
// its neighbour's byte along is checked, and those characters are decoded on their own.
TEST(MetafilePlayer, ByteTextIsDecodedInOneConversionAsItsCharactersApart) {
  const struct {
    const char* What;
    std::uint8_t CharSet;
    std::string Bytes;
    std::u16string Text;
    std::vector<int> Advances;  // of bytes advancing 1, 2, 3, ...
    std::uint64_t MostConversions;
  } cases[] = {
      {"sound japanese", 128, "\x93\xFA" "a\x96\x7B", u"日a本", {3, 3, 9}, 1},
      {"a broken pair whose second byte would lead the next", 128, "\x85\x81\x40", u"\uFFFD\uFFFD@", {3, 0, 3}, 5},
      {"a lead byte at the end", 128, "a\x93", u"a\uFFFD", {1, 2}, 3},
      {"a hebrew letter and its point", 177, "\xE0\xC7 ", u"\u05D0\u05B7 ", {1, 2, 3}, 5},
      {"western", 0, "Caf\xE9", u"Café", {1, 2, 3, 4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<int> byteAdvances;
    for (std::size_t i = 0; i < c.Bytes.size(); ++i) byteAdvances.push_back(int(i) + 1);
    std::vector<int> advances;
    const std::uint64_t before = FontByteConversions();
    EXPECT_EQ(DecodeFontBytes(c.Bytes, c.CharSet, &byteAdvances, &advances), c.Text);
    EXPECT_LE(FontByteConversions() - before, c.MostConversions);
    EXPECT_EQ(advances, c.Advances);
  }

  // Records of 16,384 bytes of Japanese text played: one conversion each.
  std::string bytes;
  while (bytes.size() < 16384) bytes += "\x93\xFA\x96\x7B\x8C\xEA" "abc";
  bytes.resize(16384);
  const std::string emf = Record([&](TMetafileCanvas& m) {
    TLogFont font = kFont;
    font.CharSet = 128;
    m.SelectObject(m.CreateFont(font));
    for (int i = 0; i < 4; ++i) m.ExtTextOutA(0, 10 * i, 0, nullptr, bytes);
  });
  const std::uint64_t before = FontByteConversions();
  Played(emf);
  EXPECT_EQ(FontByteConversions() - before, 4u);
}

// Text of right-to-left and joined scripts at its advances, as an office suite writes it (wide
// characters in reading order, an advance a character): shaped and in visual order, each
// cluster where the advances before it end, so it draws as the canvas draws the same text, in
// letters of the ordinary size and in letters large enough to be filled from their outlines.
TEST(MetafilePlayer, RightToLeftAndJoinedTextAtItsAdvancesDrawsAsTheCanvasDoes) {
  const std::u16string lines[] = {u"مرحبا بالعالم", u"שלום עולם"};
  for (const int scale : {1, 19}) {
    SCOPED_TRACE(std::to_string(scale) + " pixels a unit");
    const int width = 240 * scale, height = 60 * scale, line = 26 * scale;
    TLogFont font = kFont;
    font.Height *= scale;
    TPixelImage canvas = White(width, height);
    std::vector<std::vector<int>> advances;
    {
      TDeviceContext dc(&canvas);
      dc.SelectFont(font);
      dc.SetBkMode(TRANSPARENT);
      for (std::size_t k = 0; k < std::size(lines); ++k) {
        dc.ExtTextOut(10 * scale, 6 * scale + line * int(k), 0, nullptr, lines[k]);
        // Each character's advance: what it adds to the width of the text before it, both
        // joined on as in the whole text.
        advances.emplace_back();
        const auto joined = [&](std::size_t n) {
          return dc.GetTextExtent(lines[k].substr(0, n) + (n < lines[k].size() ? u"\u200D" : u"")).cx;
        };
        for (std::size_t i = 0; i < lines[k].size(); ++i) advances.back().push_back(joined(i + 1) - joined(i));
      }
    }
    const TPixelImage played = Played(Record([&](TMetafileCanvas& m) {
      m.SelectObject(m.CreateFont(font));
      m.SetBkMode(TRANSPARENT);
      for (std::size_t k = 0; k < std::size(lines); ++k)
        m.ExtTextOut(10 * scale, 6 * scale + line * int(k), 0, nullptr, lines[k], advances[k]);
    }, width, height), width, height);
    for (int half = 0; half < 2; ++half) {
      SCOPED_TRACE(half == 0 ? "arabic" : "hebrew");
      int ink = 0, differences = 0;
      for (int y = line * half; y < line * (half + 1); ++y)
        for (int x = 0; x < width; ++x) {
          ink += canvas.Pixel(x, y) != kWhite;
          differences += canvas.Pixel(x, y) != played.Pixel(x, y);
        }
      ASSERT_GT(ink, 100 * scale * scale);
      EXPECT_LE(differences, ink / 50);
    }

    // Spread by six pixels a character, the Hebrew line keeps its leftmost letter (the last it
    // reads) where it was, and its first moves right by the eight spreads before it.
    std::vector<int> spread = advances[1];
    for (int& a : spread) a += 6 * scale;
    const TPixelImage spreadOut = Played(Record([&](TMetafileCanvas& m) {
      m.SelectObject(m.CreateFont(font));
      m.SetBkMode(TRANSPARENT);
      m.ExtTextOut(10 * scale, 6 * scale, 0, nullptr, lines[1], spread);
    }, width, height), width, height);
    const auto inkColumns = [&](const TPixelImage& image, int top) {
      int left = width, right = -1;
      for (int y = top; y < top + line; ++y)
        for (int x = 0; x < width; ++x)
          if (image.Pixel(x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
      return std::pair{left, right};
    };
    const auto [left, right] = inkColumns(canvas, line);
    EXPECT_EQ(inkColumns(spreadOut, 0), std::pair(left, right + 6 * scale * int(lines[1].size() - 1)));
  }
}

// Text written with right-to-left reading, as an office suite writes each right-to-left run of
// a mixed paragraph (the flag in the record's options, or in the text alignment): its base
// direction is right to left, so brackets beside right-to-left text are mirrored and end
// punctuation stands at its left. It draws as its pieces in visual order drawn one by one
// without the flag, at the same fixed advances; letters large enough to be filled from their
// outlines keep that order and their joins.
TEST(MetafilePlayer, TextWrittenRightToLeftReadsRightToLeft) {
  constexpr int kWidth = 240, kHeight = 30, kAdvance = 12, kBaseX = 60;
  struct TPiece {
    std::u16string Text;
    int Slot;  // its first character's place in visual order, kAdvance pixels a place
  };
  const struct {
    const char* What;
    std::u16string Text;  // in reading order
    bool InAlignment;     // the flag in the text alignment, not in the record's options
    std::vector<TPiece> Visual;
  } cases[] = {
      {"a bracket alone is mirrored", u"(", false, {{u")", 0}}},
      {"a year in brackets and a full stop after hebrew", u"שלום (2024).", false,
       {{u".", 0}, {u"(", 1}, {u"2024", 2}, {u")", 6}, {u"שלום", 8}}},
      {"the flag in the text alignment", u"שלום (2024).", true,
       {{u".", 0}, {u"(", 1}, {u"2024", 2}, {u")", 6}, {u"שלום", 8}}},
      {"an exclamation mark after arabic", u"مرحبا!", false, {{u"!", 0}, {u"مرحبا", 1}}},
  };
  // Pixels a unit: the ordinary size, and one whose letters are more than 256 pixels high.
  for (const int scale : {1, 19}) {
    const int width = kWidth * scale, height = kHeight * scale, advance = kAdvance * scale;
    TLogFont font = kFont;
    font.Height *= scale;
    const auto advances = [&](std::size_t n) { return std::vector<int>(n, advance); };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + " at " + std::to_string(scale) + " pixels a unit");
      // A left-to-right run, then the right-to-left one, on one line.
      const TPixelImage flagged = Played(Record([&](TMetafileCanvas& m) {
        m.SelectObject(m.CreateFont(font));
        m.SetBkMode(TRANSPARENT);
        m.ExtTextOut(4 * scale, 8 * scale, 0, nullptr, u"Year", advances(4));
        if (c.InAlignment) m.SetTextAlign(TA_RTLREADING);
        m.ExtTextOut(kBaseX * scale, 8 * scale, c.InAlignment ? 0 : ETO_RTLREADING, nullptr, c.Text,
                     advances(c.Text.size()));
      }, width, height), width, height);
      const TPixelImage pieces = Played(Record([&](TMetafileCanvas& m) {
        m.SelectObject(m.CreateFont(font));
        m.SetBkMode(TRANSPARENT);
        m.ExtTextOut(4 * scale, 8 * scale, 0, nullptr, u"Year", advances(4));
        for (const TPiece& piece : c.Visual)
          m.ExtTextOut((kBaseX + kAdvance * piece.Slot) * scale, 8 * scale, 0, nullptr, piece.Text,
                       advances(piece.Text.size()));
      }, width, height), width, height);
      int ink = 0;
      for (int y = 0; y < height; ++y)
        for (int x = kBaseX * scale; x < width; ++x) ink += pieces.Pixel(x, y) != kWhite;
      ASSERT_GT(ink, 10 * scale * scale);
      EXPECT_LE(Differences(flagged, pieces), ink / 50);
    }
  }
}

// An extended pen's own dash style: its lengths in pixels for a one-pixel cosmetic pen (an odd
// count runs twice, swapping dashes and gaps), in logical units for a geometric pen, mapped as its
// width is (as drawing programs write them); the alternate style lights every other pixel.
TEST(MetafilePlayer, ExtendedPensDrawTheirDashStyle) {
  constexpr std::uint32_t kGeometricFlat = PS_GEOMETRIC | PS_ENDCAP_FLAT;
  const struct {
    const char* What;
    std::uint32_t Style;
    int Width;
    std::vector<int> Entries;
    std::vector<int> Runs;  // the drawn pixels of the line's row, from its start: on, off, on, ...
    int UnitsAPixel = 1;    // logical units a pixel, both ways
  } cases[] = {
      {"cosmetic, user style", PS_USERSTYLE, 1, {4, 2, 1, 2}, {4, 2, 1, 2}},
      {"cosmetic, user style of an odd count", PS_USERSTYLE, 1, {3, 1, 1}, {3, 1, 1, 3, 1, 1}},
      {"cosmetic, alternate", PS_ALTERNATE, 1, {}, {1, 1}},
      {"geometric, user style in logical units", kGeometricFlat | PS_USERSTYLE, 4, {4, 12}, {4, 12}},
      {"geometric, user style under a mapping of ten units a pixel", kGeometricFlat | PS_USERSTYLE, 20,
       {40, 20, 10, 20}, {4, 2, 1, 2}, 10},
      {"geometric, user style of an odd count", kGeometricFlat | PS_USERSTYLE, 2, {5, 2, 3}, {5, 2, 3, 5, 2, 3}},
  };
  constexpr std::uint32_t kInk = 0xFF0000FFu;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<std::int64_t> pen = {0, 0, 0, 0, 0, c.Style, c.Width, BS_SOLID, 0xFF0000, 0, std::int64_t(c.Entries.size())};
    pen.insert(pen.end(), c.Entries.begin(), c.Entries.end());
    TPixelImage played = Played(Record([&](TMetafileCanvas& m) {
      int handle = m.CreatePen(PS_SOLID, 0, 0);
      pen[0] = handle;
      std::string words;
      for (std::int64_t w : pen) words += Words({w});
      m.AppendRecord(EMR_EXTCREATEPEN, words);
      m.SelectObject(handle);
      if (c.UnitsAPixel != 1) {
        m.SetMapMode(8);
        m.SetWindowExt(c.UnitsAPixel, c.UnitsAPixel);
        m.SetViewportExt(1, 1);
      }
      m.MoveTo(2 * c.UnitsAPixel, 20 * c.UnitsAPixel);
      m.LineTo(62 * c.UnitsAPixel, 20 * c.UnitsAPixel);
    }));
    // The row's runs, from the line's start; the last one is cut by the line's end.
    std::vector<int> drawn;
    for (int x = 2; x < 62; ++x) {
      const bool on = played.Pixel(x, 20) == kInk;
      ASSERT_TRUE(on || played.Pixel(x, 20) == kWhite) << x;
      ASSERT_TRUE(on || !drawn.empty()) << "the line starts with a dash";
      if (drawn.size() % 2 == std::size_t(on ? 0 : 1)) drawn.push_back(0);
      ++drawn.back();
    }
    ASSERT_FALSE(drawn.empty());
    drawn.pop_back();
    ASSERT_GE(drawn.size(), c.Runs.size());
    // A geometric pen's dash ends fall on pixel centres, and the recorder's frame maps the
    // picture a hair off one to one: a run there may gain or lose its end pixel.
    const int slack = c.Style & PS_GEOMETRIC ? 1 : 0;
    for (std::size_t k = 0; k < drawn.size(); ++k)
      EXPECT_NEAR(drawn[k], c.Runs[k % c.Runs.size()], slack) << "run " << k;
  }
}

// A drawing program's dashed shapes keep their dashes: dashed-shapes.emf is what Inkscape 1.2
// exported from dashed-shapes.svg, its pens' dash lengths in its own units, twelve and a half a
// pixel. The rectangle's two-pixel outline dashes 8, 3, 2 and 3 pixels along every side.
TEST(MetafilePlayer, DashedShapesFromADrawingProgramKeepTheirDashes) {
  TMetafile metafile;
  TMemoryStream stream(Fixture("dashed-shapes.emf"));
  metafile.LoadFromStream(stream);
  TBitmap target(400, 300);
  metafile.Draw(target.Canvas(), {0, 0, 400, 300});
  const TPixelImage& played = target.Image();
  constexpr std::uint32_t kGreen = 0xFF008800u;
  // The green runs along a side, inside its corners: on, off, on, ...
  auto runs = [&](TPoint from, TPoint step, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      const bool on = played.Pixel(from.X + i * step.X, from.Y + i * step.Y) == kGreen;
      if (out.empty() && !on) out.push_back(0);
      if (out.size() % 2 == std::size_t(on ? 0 : 1)) out.push_back(0);
      ++out.back();
    }
    return out;
  };
  const struct {
    const char* What;
    TPoint From, Step;
    int Length;
  } sides[] = {
      {"top", {40, 40}, {1, 0}, 118},
      {"right", {159, 42}, {0, 1}, 76},
      {"bottom", {158, 119}, {-1, 0}, 116},
      {"left", {40, 118}, {0, -1}, 76},
  };
  for (const auto& side : sides) {
    SCOPED_TRACE(side.What);
    std::vector<int> drawn = runs(side.From, side.Step, side.Length);
    // Whole runs only: the first and last are cut by the corners.
    ASSERT_GE(drawn.size(), 12u);
    int ink = 0, all = 0;
    for (std::size_t k = 1; k + 1 < drawn.size(); ++k) {
      EXPECT_LE(drawn[k], 9) << "run " << k;
      EXPECT_GE(drawn[k], 1) << "run " << k;
      all += drawn[k];
      if (k % 2 == 0) ink += drawn[k];
    }
    // Ten pixels of sixteen are drawn.
    EXPECT_NEAR(double(ink) / all, 10.0 / 16, 0.08);
  }
}

// A drawing program's picture turned a quarter: rotated-image.emf is what Inkscape 1.2 exported
// from rotated-image.svg, a 2 x 2 picture (red, green over blue, black) stretched over 60 x 40
// pixels under a world transform that turns it about (60, 50). It lands on (60, 10)-(100, 70),
// its top-left corner at the top right: blue, red over black, green; turned, not mirrored.
TEST(MetafilePlayer, BitmapsTurnWithTheWorldTransform) {
  TMetafile metafile;
  TMemoryStream stream(Fixture("rotated-image.emf"));
  metafile.LoadFromStream(stream);
  constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00A000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;
  const struct {
    int X, Y;
    std::uint32_t Colour;
  } expected[] = {
      {70, 20, kBlue}, {90, 20, kRed}, {70, 60, kBlack}, {90, 60, kGreen},
      {55, 40, kWhite}, {105, 40, kWhite}, {80, 5, kWhite}, {80, 75, kWhite},
  };
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    TBitmap target(metafile.Width() * k, metafile.Height() * k);
    metafile.Draw(target.Canvas(), {0, 0, metafile.Width() * k, metafile.Height() * k});
    for (const auto& e : expected)
      EXPECT_EQ(target.Image().Pixel(e.X * k, e.Y * k), e.Colour) << e.X << ", " << e.Y;
  }
}

// The recorder's metafile as a picture: loaded back by its extension, it keeps its size and
// draws what was recorded.
TEST(MetafilePlayer, RecorderToPictureToPixelsRoundTrip) {
  auto draw = [](TMetafileCanvas& c) {
    c.SelectObject(c.CreateBrush(BS_SOLID, 0x3366CC));
    c.Ellipse({5, 5, 60, 40});
    c.SelectObject(c.CreateFont(kFont));
    c.ExtTextOut(10, 15, 0, nullptr, u"Hi");
  };
  TTempDir dir;
  String file = dir.File(u"recorded.emf");
  WriteTestFile(file, Record(draw));
  TPicture picture;
  picture.LoadFromFile(file);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_STREQ(picture.Graphic()->ClassName(), "TMetafile");
  EXPECT_EQ(picture.Width(), kW);
  EXPECT_EQ(picture.Height(), kH);
  TBitmap target(kW, kH);
  target.Canvas().StretchDraw({0, 0, kW, kH}, *picture.Graphic());
  EXPECT_EQ(Differences(target.Image(), Played(Record(draw))), 0);
  // Packed: a length counting its own four bytes, then the file.
  TMemoryStream packed;
  picture.WriteData(packed);
  std::int32_t length = 0;
  std::memcpy(&length, packed.Data().data() + 10, 4);
  EXPECT_EQ(std::size_t(length), Record(draw).size() + 4);
  packed.SetPosition(0);
  TPicture back;
  back.ReadData(packed);
  ASSERT_NE(back.Graphic(), nullptr);
  EXPECT_EQ(back.Width(), kW);
}

// The fixtures: the same picture as an enhanced metafile written record by record and as a
// placeable Windows metafile, at its own size and twice it.
TEST(MetafilePlayer, EnhancedAndWindowsFixturesDrawTheSamePicture) {
  for (const char* name : {"picture.emf", "picture.wmf"}) {
    SCOPED_TRACE(name);
    TMetafile metafile;
    TMemoryStream stream(Fixture(name));
    metafile.LoadFromStream(stream);
    EXPECT_EQ(metafile.Width(), 40);
    EXPECT_EQ(metafile.Height(), 30);
    EXPECT_EQ(metafile.Enhanced(), std::string(name) == "picture.emf");
    for (int k : {1, 2}) {
      TBitmap target(40 * k, 30 * k);
      metafile.Draw(target.Canvas(), {0, 0, 40 * k, 30 * k});
      const TPixelImage& p = target.Image();
      EXPECT_EQ(p.Pixel(5 * k, 5 * k), 0xFFFF0000u);
      EXPECT_EQ(p.Pixel(30 * k, 12 * k), 0xFF0000FFu);
      EXPECT_EQ(p.Pixel(20 * k, 28 * k), 0xFF00FF00u);
      EXPECT_EQ(p.Pixel(1, 1), kWhite);
      EXPECT_EQ(p.Pixel(39 * k, 2), kWhite);
    }
    // Saved as it was read.
    TMemoryStream saved;
    metafile.SaveToStream(saved);
    EXPECT_EQ(saved.Data(), Fixture(name));
  }
  // Without its placeable header the Windows metafile takes its window as its size.
  TMetafile bare;
  TMemoryStream stream(Fixture("picture.wmf").substr(22));
  bare.LoadFromStream(stream);
  EXPECT_EQ(bare.Width(), 400);
  EXPECT_EQ(bare.Height(), 300);
  TBitmap target(400, 300);
  bare.Draw(target.Canvas(), {0, 0, 400, 300});
  EXPECT_EQ(target.Image().Pixel(50, 50), 0xFFFF0000u);
  EXPECT_EQ(target.Image().Pixel(200, 280), 0xFF00FF00u);
}

// Every prefix of the fixtures either loads or is refused with the metafile message; whatever
// loads draws without fault.
TEST(MetafilePlayer, TruncatedMetafilesLoadOrAreRefused) {
  for (const char* name : {"picture.emf", "picture.wmf"}) {
    std::string whole = Fixture(name);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE(n);
      TMetafile metafile;
      TMemoryStream stream(whole.substr(0, n));
      try {
        metafile.LoadFromStream(stream);
      } catch (const EInvalidGraphic& e) {
        // An enhanced metafile cut inside its header record, past its type and signature, is
        // told as a damaged header.
        const bool header = std::string(name) == "picture.emf" && n >= 44;
        EXPECT_EQ(e.Message(), header ? String(u"メタファイルのヘッダーが壊れています（ヘッダーの長さがファイルと合いません）")
                                      : String(kSInvalidMetafile));
        EXPECT_TRUE(metafile.Empty());
        continue;
      }
      TBitmap target(40, 30);
      metafile.Draw(target.Canvas(), {0, 0, 40, 30});
    }
  }
}

TEST(MetafilePlayer, HostileMetafilesAreBounded) {
  // A picture larger than the limit is made smaller in its shape.
  std::string huge = Record([](TMetafileCanvas&) {}, 1, 1);
  std::string frame = Words({0, 0, 100000 * 2540 / 96, 100000 * 2540 / 96});
  huge.replace(24, 16, frame);
  TMetafile metafile;
  TMemoryStream hugeStream(huge);
  metafile.LoadFromStream(hugeStream);
  EXPECT_LE(std::int64_t(metafile.Width()) * metafile.Height(), kMaxMetafilePixels);
  EXPECT_EQ(metafile.Width(), metafile.Height());

  // Saved states nested deeper than the limit end the playback there.
  std::string deep = Record([](TMetafileCanvas& c) {
    c.SelectObject(c.CreateBrush(BS_SOLID, 0));
    for (int i = 0; i < 10; ++i) c.SaveDC();
    c.Rectangle({0, 0, 10, 10});
    for (int i = 0; i < 100; ++i) c.SaveDC();
    c.Rectangle({20, 20, 30, 30});
  });
  TPixelImage played = Played(deep, kW, kH, TMetaPlay::Cut);
  EXPECT_EQ(played.Pixel(5, 5), 0xFF000000u);
  EXPECT_EQ(played.Pixel(25, 25), kWhite);

  // Objects beyond the table, bitmaps claiming more than they hold and a region of too many
  // rectangles change nothing.
  std::string odd = Record([](TMetafileCanvas& c) {
    c.AppendRecord(EMR_CREATEPEN, Words({70000, 0, 5, 0, 0xFF}));
    c.AppendRecord(EMR_SELECTOBJECT, Words({5000}));
    c.AppendRecord(EMR_STRETCHDIBITS, Words({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 40, 120, 1 << 30, 0, SRCCOPY, 10, 10}) +
                                          Words({40, 1 << 20, 1 << 20, 0x00180001, 0, 0, 0, 0, 0, 0}));
    c.AppendRecord(EMR_EXTSELECTCLIPRGN, Words({48, 5, 32, 1, 1 << 30, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    // A real one-pixel bitmap whose source width is the most negative number.
    c.AppendRecord(EMR_STRETCHDIBITS, Words({0, 0, 0, 0, 30, 30, 0, 0, INT32_MIN, 1, 80, 40, 120, 4, 0, SRCCOPY, 10, 10}) +
                                          Words({40, 1, 1, 0x00180001, 0, 4, 0, 0, 0, 0, 0x000000FF}));
    c.Rectangle({1, 1, 5, 5});
  });
  played = Played(odd);
  EXPECT_EQ(played.Pixel(2, 2), kWhite);  // the default white brush
  EXPECT_EQ(played.Pixel(1, 1), 0xFF000000u);  // the default black pen

  // Drawing work beyond the budget stops the playback; a surface-sized budget is not endless.
  std::string busy = Record([](TMetafileCanvas& c) {
    c.SelectObject(c.CreateBrush(BS_SOLID, 0x00FF00));
    for (int i = 0; i < 20000; ++i) c.Rectangle({-1000, -1000, 1000, 1000});
  });
  TPixelImage image = White();
  TDeviceContext dc(&image);
  TEnhMetaHeader header;
  ASSERT_TRUE(ReadEnhMetaHeader(busy, header));
  TEnhMetaPlayer player(dc, header, FrameToRect(header, {0, 0, kW, kH}), 1 << 20);
  int played_records = 0;
  EnumEnhMetaFileRecords(busy, [&](const TEmfRecord& r) {
    ++played_records;
    return player.Play(r);
  });
  EXPECT_TRUE(player.BudgetSpent());
  EXPECT_LT(played_records, 1000);
  EXPECT_EQ(image.Pixel(10, 10), 0xFF00FF00u);
}

namespace {

// Plays emf 1:1 into a white surface with the given work budget; true when it was spent.
bool SpendsBudget(const std::string& emf, std::int64_t budget, TPixelImage* image = nullptr) {
  TPixelImage surface = White();
  TDeviceContext dc(&surface);
  TEnhMetaHeader header;
  EXPECT_TRUE(ReadEnhMetaHeader(emf, header));
  bool spent = false;
  {
    TEnhMetaPlayer player(dc, header, FrameToRect(header, {0, 0, kW, kH}), budget);
    EnumEnhMetaFileRecords(emf, [&](const TEmfRecord& r) { return player.Play(r); });
    spent = player.BudgetSpent();
  }
  if (image) *image = surface;
  return spent;
}

// Cubic pieces along row y that swing far out on both sides: each flattens into 512 points.
std::vector<TPoint> SwingingCurves(int pieces, int y) {
  std::vector<TPoint> points{{0, y}};
  for (int i = 0; i < pieces; ++i) points.insert(points.end(), {{30000, y}, {-30000, y}, {0, y}});
  return points;
}

}  // namespace

// The work of lines and curves is weighed before they are drawn: curves by the points they
// flatten into, lines by their length times the pen's width and, with a dashed geometric pen, by
// the dashes along it, seen or not (the pen of the metafile's state, whether or not it was drawn
// with yet); lines that a geometric or wide pen strokes through a mask also by the mask's box;
// arcs and curved shapes by their box and their length, like lines.
TEST(MetafilePlayer, LinesAndCurvesAreChargedTheirFlattenedPointsAndPenWidth) {
  auto widePen = [](TMetafileCanvas& c) { c.SelectObject(c.CreatePen(PS_SOLID, 40, 0)); };
  // A one-pixel geometric pen of dots a pixel apart.
  auto dottedPen = [](TMetafileCanvas& c) {
    const int handle = c.CreatePen(PS_SOLID, 0, 0);
    std::string words;
    for (std::int64_t w : {std::int64_t(handle), std::int64_t(0), std::int64_t(0), std::int64_t(0), std::int64_t(0),
                           std::int64_t(std::uint32_t(PS_GEOMETRIC) | PS_USERSTYLE | PS_ENDCAP_FLAT), std::int64_t(1),
                           std::int64_t(BS_SOLID), std::int64_t(0), std::int64_t(0), std::int64_t(2), std::int64_t(1),
                           std::int64_t(1)})
      words += Words({w});
    c.AppendRecord(EMR_EXTCREATEPEN, words);
    c.SelectObject(handle);
  };
  // A one-pixel geometric pen, stroked as an outline like a wide one.
  auto thinGeometricPen = [](TMetafileCanvas& c) {
    const int handle = c.CreatePen(PS_SOLID, 0, 0);
    c.AppendRecord(EMR_EXTCREATEPEN, Words({handle, 0, 0, 0, 0, std::int64_t(std::uint32_t(PS_GEOMETRIC) | PS_SOLID), 1,
                                            BS_SOLID, 0, 0, 0}));
    c.SelectObject(handle);
  };
  // Twenty diagonals across the picture: short, thin lines whose boxes are the whole picture.
  auto diagonals = [](TMetafileCanvas& c) {
    for (int i = 0; i < 20; ++i) c.MoveTo(0, 0), c.LineTo(kW - 1, kH - 1);
  };
  // Box, start and end of an arc record far wider than the picture, through its top rows.
  const std::string farArc = Words({-20000000, 0, 20000000, 30, 0, 0, 0, 0});
  struct Case {
    const char* what;
    std::function<void(TMetafileCanvas&)> draw;
    std::int64_t budget;
    bool spent;
  } cases[] = {
      {"curves on one row flattened into many points",
       [](TMetafileCanvas& c) { c.PolyBezier(SwingingCurves(60, 10)); }, 100000, true},
      {"a short curve", [](TMetafileCanvas& c) { c.PolyBezier({{2, 2}, {20, 40}, {40, 2}, {60, 30}}); }, 100000, false},
      {"a polyline with a wide pen", [&](TMetafileCanvas& c) { widePen(c), c.Polyline({{2, 24}, {62, 24}}); }, 3000, true},
      {"a polyline with a one-pixel pen", [](TMetafileCanvas& c) { c.Polyline({{2, 24}, {62, 24}}); }, 3000, false},
      {"a line with a wide pen just selected",
       [&](TMetafileCanvas& c) { c.MoveTo(2, 24), widePen(c), c.LineTo(62, 24); }, 3000, true},
      {"lines of a poly-draw record with a wide pen",
       [&](TMetafileCanvas& c) {
         widePen(c);
         c.AppendRecord(EMR_POLYDRAW16, Words({0, 0, 0, 0, 2}) + Words({2 | 24 << 16, 62 | 24 << 16}) +
                                            std::string("\x06\x02\0\0", 4));
       },
       3000, true},
      {"thin diagonals with a geometric pen, each stroked as an outline with its caps and joins",
       [&](TMetafileCanvas& c) { thinGeometricPen(c), diagonals(c); }, 40000, true},
      {"thin diagonals with a cosmetic pen", [&](TMetafileCanvas& c) { diagonals(c); }, 40000, false},
      {"a dotted line", [&](TMetafileCanvas& c) { dottedPen(c), c.MoveTo(2, 24), c.LineTo(62, 24); }, 100000, false},
      {"a dotted line far beyond the picture",
       [&](TMetafileCanvas& c) { dottedPen(c), c.MoveTo(-20000000, 24), c.LineTo(20000000, 24); },
       std::int64_t(1) << 32, true},
      {"a dotted ellipse", [&](TMetafileCanvas& c) { dottedPen(c), c.Ellipse({4, 4, 60, 40}); }, 100000, false},
      {"a dotted ellipse far beyond the picture",
       [&](TMetafileCanvas& c) { dottedPen(c), c.Ellipse({-20000000, 0, 20000000, 30}); }, std::int64_t(1) << 32, true},
      {"a dotted arc far beyond the picture", [&](TMetafileCanvas& c) { dottedPen(c), c.AppendRecord(EMR_ARC, farArc); },
       std::int64_t(1) << 32, true},
      {"a solid arc as wide, with a wide pen, a join at each of its points",
       [&](TMetafileCanvas& c) { widePen(c), c.AppendRecord(EMR_ARCTO, farArc); }, std::int64_t(1) << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SpendsBudget(Record(c.draw), c.budget), c.spent);
  }
}

// Text is charged the box of its cell turned by its escapement, into which its glyphs and the
// background under them are drawn: two small glyphs spread across the picture by their advances
// and turned fill masks of the whole picture; upright and side by side they fill little.
TEST(MetafilePlayer, TextIsChargedTheBoxOfItsTurnedCell) {
  auto text = [](int escapement, bool spread) {
    return Record([=](TMetafileCanvas& c) {
      TLogFont font;
      font.Height = -4;
      font.Escapement = escapement;
      font.FaceName = u"Arial";
      c.SelectObject(c.CreateFont(font));
      for (int i = 0; i < 10; ++i) {
        if (spread) c.ExtTextOut(0, kH - 1, 0, nullptr, u"ab", {kW, kW});
        else c.ExtTextOut(0, kH - 1, 0, nullptr, u"ab");
      }
    });
  };
  EXPECT_TRUE(SpendsBudget(text(450, true), 20000));
  EXPECT_FALSE(SpendsBudget(text(0, false), 20000));
}

// A path selected as the clipping clips only inside the picture's clipping, and is filled only
// there: a triangle of three points reaching 4,000 pixels beyond a small picture was filled into
// a mask of its whole box (258 MB; 36 s for ten of them).
TEST(MetafilePlayer, APathSelectedAsClippingIsFilledOnlyWhereItClips) {
  std::string emf = Record([](TMetafileCanvas& c) {
    c.BeginPath();
    // Its long side is the line x + y = 40, across the picture.
    c.Polygon({{-4000, -4000}, {4040, -4000}, {-4000, 4040}});
    c.EndPath();
    c.AppendRecord(EMR_SELECTCLIPPATH, Words({5 /* copy */}));
    c.SelectStockObject(BLACK_BRUSH);
    c.Rectangle({0, 0, kW, kH});
  });
  TPixelImage image;
  THeapPeak peak;
  peak.Start();
  EXPECT_FALSE(SpendsBudget(emf, std::int64_t(1) << 40, &image));
  EXPECT_LT(peak.Bytes(), std::int64_t(16) << 20);
  EXPECT_EQ(image.Pixel(5, 5), 0xFF000000u);
  EXPECT_EQ(image.Pixel(18, 18), 0xFF000000u);
  EXPECT_EQ(image.Pixel(22, 22), kWhite);
  EXPECT_EQ(image.Pixel(60, 40), kWhite);
}

// A path keeps every flattened point until it is drawn: past the limit the playback ends.
TEST(MetafilePlayer, APathHoldsNoMoreThanItsLimitOfPoints) {
  std::string emf = Record([](TMetafileCanvas& c) {
    c.SelectStockObject(BLACK_BRUSH);
    c.BeginPath();
    c.PolyBezier(SwingingCurves(int(kMaxMetafilePathPoints / 512) + 10, 10));
    c.EndPath();
    c.Rectangle({0, 0, 20, 20});
  });
  TPixelImage image;
  EXPECT_FALSE(SpendsBudget(emf, std::int64_t(1) << 50, &image));
  EXPECT_EQ(image.Pixel(10, 10), kWhite);
}

namespace {

int MetafileInk(const TPixelImage& image) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != kWhite;
  return n;
}

std::string CorpusFile(const char* name) {
  return ReadFileBytes(TestsSourceDir() + u"../fuzz/corpus/MetafilePlayer/" + Utf8ToString(name), 1 << 20);
}

// A drawing as a vector editor writes it: each of its shapes a path of its own, filled, filled
// and outlined, or (a line) stroked, in rows of 20-unit cells over w x h units.
std::string EditorDrawing(int w, int h) {
  return Record(
      [=](TMetafileCanvas& c) {
        c.SelectObject(c.CreatePen(PS_SOLID, 2, 0x202020));
        int shape = 0;
        for (int y = 0; y + 20 <= h; y += 20)
          for (int x = 0; x + 20 <= w; x += 20, ++shape) {
            c.SelectObject(c.CreateBrush(BS_SOLID, TColor(0x40 + shape % 64)));
            c.BeginPath();
            c.MoveTo(x + 3, y + 10);
            c.PolyBezier({{x + 3, y + 10}, {x + 3, y + 2}, {x + 17, y + 2}, {x + 17, y + 10}});
            c.PolyBezier({{x + 17, y + 10}, {x + 17, y + 18}, {x + 3, y + 18}, {x + 3, y + 10}});
            c.CloseFigure();
            c.EndPath();
            switch (shape % 3) {
              case 0: c.FillPath(); break;
              case 1: c.StrokeAndFillPath(); break;
              default:
                c.BeginPath();
                c.MoveTo(x + 2, y + 2);
                c.LineTo(x + 18, y + 18);
                c.EndPath();
                c.StrokePath();
                break;
            }
          }
      },
      w, h);
}

}  // namespace

// A vector editor writes each shape and text run as a path of its own: a path is charged by what
// it holds (its box within the clipping, its points and figures), not by the clipping, so that a
// drawing of thousands of them is drawn whole at every size from a thumbnail to 8 megapixels
// (each used to cost twice the clipping: 256 paths at any size between 0.13 and 8.4 megapixels).
TEST(MetafilePlayer, PathsAreChargedWhatTheyHoldNotTheWholeClipping) {
  // 1,000 separate 10 x 10 filled squares, 400 x 1,000 pixels.
  const std::string squares = CorpusFile("metafile-1000-filled-paths.emf");
  TPixelImage own = White(400, 1000);
  {
    TDeviceContext dc(&own);
    EXPECT_EQ(PlayEnhMetaFile(dc, squares, {0, 0, 400, 1000}), TMetaPlay::Whole);
  }
  // Every square (a mapping that is not quite 1:1 widens a few by a pixel).
  EXPECT_GE(MetafileInk(own), 100000);
  EXPECT_LE(MetafileInk(own), 101000);

  // 2,000 shapes (a third stroked and filled, a third lines), a thumbnail to 8 megapixels.
  const std::string drawing = EditorDrawing(800, 1000);
  struct Size {
    int w, h;
  } sizes[] = {{80, 100}, {894, 1118}, {1265, 1581}, {2530, 3162}};
  for (Size size : sizes) {
    SCOPED_TRACE(size.w);
    TPixelImage image = White(size.w, size.h);
    TDeviceContext dc(&image);
    std::int64_t spent = 0;
    EXPECT_EQ(PlayEnhMetaFile(dc, drawing, {0, 0, size.w, size.h}, 0, &spent), TMetaPlay::Whole);
    // Far from the budget, not just inside it.
    EXPECT_LT(spent, MetafileWorkBudget({0, 0, size.w, size.h}, drawing.size()) / 8);
    // The last shape, a filled one, is there.
    const int x = (790 * size.w) / 800, y = (990 * size.h) / 1000;
    EXPECT_NE(image.Pixel(x, y), kWhite);
  }
}

// A limit that ends a playback is a guard against hostile files; the caller learns of it, and a
// picture so cut is not handed out as the picture's pixels.
TEST(MetafilePlayer, APlaybackCutByItsLimitsSaysSo) {
  // Paths that each fill the whole picture: a hundred within a budget of 300 times its area,
  // four hundred past it.
  auto fills = [](int n, int w = kW, int h = kH) {
    return Record(
        [=](TMetafileCanvas& c) {
          c.SelectStockObject(BLACK_BRUSH);
          for (int i = 0; i < n; ++i) {
            c.BeginPath();
            c.Rectangle({-10, -10, w + 10, h + 10});
            c.EndPath();
            c.FillPath();
          }
        },
        w, h);
  };
  const std::int64_t area = std::int64_t(kW) * kH;
  TPixelImage image = White();
  TDeviceContext dc(&image);
  EXPECT_EQ(PlayEnhMetaFile(dc, fills(100), {0, 0, kW, kH}, 300 * area), TMetaPlay::Whole);
  EXPECT_EQ(PlayEnhMetaFile(dc, fills(400), {0, 0, kW, kH}, 300 * area), TMetaPlay::Cut);
  // Saved states nested past their limit cut the drawing short too; a malformed record is told
  // apart.
  std::string deep = Record([](TMetafileCanvas& c) {
    for (int i = 0; i < 40; ++i) c.SaveDC();
  });
  EXPECT_EQ(PlayEnhMetaFile(dc, deep, {0, 0, kW, kH}), TMetaPlay::Cut);
  std::string broken = Record([](TMetafileCanvas& c) { c.Rectangle({1, 1, 5, 5}); });
  broken.replace(broken.size() - 20 + 4, 4, Words({19}));
  EXPECT_EQ(PlayEnhMetaFile(dc, broken, {0, 0, kW, kH}), TMetaPlay::Malformed);

  // As an image at its own size, a layered drawing of 256 fills of the whole picture (a poster,
  // a filled-contour chart) is drawn whole; one beyond the most work any picture may take is
  // refused, not half drawn.
  constexpr int kSide = 2048;
  static_assert(std::int64_t(kSide) * kSide == kMaxOwnSizeMetafilePixels);
  TPixelImage out;
  EXPECT_TRUE(RenderMetafileData(fills(256, kSide, kSide), out));
  EXPECT_EQ(out.Pixel(kSide / 2, kSide / 2), 0xFF000000u);
  EXPECT_FALSE(RenderMetafileData(fills(int(kMaxMetafileWork / (std::int64_t(kSide) * kSide)) + 2, kSide, kSide), out));
  EXPECT_TRUE(out.Empty());
}

// A picture drawn into transparent pixels (at its own size, for an album photo's display picture
// and thumbnails) is drawn over what shows through them: an office suite's gradient (bands XOR-ed,
// the shape copied in black, the bands XOR-ed again, clipped to the shape's box) leaves the
// corners of the box transparent, where they were opaque black. Over opaque pixels the raster
// operations work as they always did.
TEST(MetafilePlayer, RasterOperationsOverTransparentPixelsKeepTheBackground) {
  constexpr int kSide = 64;
  constexpr std::uint32_t upper = 0xFF000000u | kXorGradientUpper, lower = 0xFF000000u | kXorGradientLower;
  const TPoint corners[] = {{1, 1}, {kSide - 2, 1}, {1, kSide - 2}, {kSide - 2, kSide - 2}};
  TPixelImage own;
  ASSERT_TRUE(RenderMetafileData(XorGradientMetafile(kSide), own));
  EXPECT_EQ(own.Pixel(kSide / 2, kSide / 4), upper);
  EXPECT_EQ(own.Pixel(kSide / 2, 3 * kSide / 4), lower);
  for (TPoint p : corners) EXPECT_EQ(own.Pixel(p.X, p.Y), 0u) << p.X << "," << p.Y;
  // Bands XOR-ed once are the bands over the white a metafile is drawn for.
  ASSERT_TRUE(RenderMetafileData(XorGradientMetafile(kSide, true), own));
  EXPECT_EQ(own.Pixel(1, 1), upper ^ 0xFFFFFFu);
  EXPECT_EQ(own.Pixel(1, kSide - 2), lower ^ 0xFFFFFFu);

  // Over opaque grey: the corners grey, the bands XOR-ed once on the grey.
  for (const bool xorOnly : {false, true}) {
    TPixelImage grey(kSide, kSide);
    grey.Fill(0xFF808080u);
    TDeviceContext dc(&grey);
    ASSERT_EQ(PlayEnhMetaFile(dc, XorGradientMetafile(kSide, xorOnly), {0, 0, kSide, kSide}), TMetaPlay::Whole);
    EXPECT_EQ(grey.Pixel(kSide / 2, kSide / 4), xorOnly ? upper ^ 0x808080u : upper);
    EXPECT_EQ(grey.Pixel(1, 1), xorOnly ? upper ^ 0x808080u : 0xFF808080u);
  }

  // Each kind of operation on a transparent pixel: one whose result does not depend on the
  // background, one that gives the background back, one that gives it inverted (settled over
  // white), one that mixes it (over white at once).
  const struct {
    std::vector<std::uint32_t> rops;
    std::uint32_t pixel;
  } cases[] = {
      {{PATCOPY}, 0xFF2060C0u},
      {{BLACKNESS, PATINVERT}, 0xFF2060C0u},
      {{PATINVERT, PATINVERT}, 0u},
      {{DSTINVERT, DSTINVERT}, 0u},
      {{DSTINVERT}, 0xFF000000u},
      {{PATINVERT, DSTINVERT}, 0xFF2060C0u},
      {{0x00A000C9u /* pattern AND destination */}, 0xFF2060C0u},
      {{PATINVERT, 0x00A000C9u}, 0xFF000000u},
  };
  for (const auto& c : cases) {
    TPixelImage image(4, 4);
    {
      TDeviceContext dc(&image);
      dc.SetTransparentIsBackground(true);
      dc.SelectBrush(TLogBrush{BS_SOLID, 0x00C06020, 0});
      for (std::uint32_t rop : c.rops) dc.PatBlt(0, 0, 4, 4, rop);
      dc.SetTransparentIsBackground(false);
      EXPECT_EQ(image.Pixel(2, 2), c.pixel) << std::hex << c.rops.front() << " x" << c.rops.size();
    }
  }
}

// A file's bytes raise its budget (a drawing's shapes grow with them) only up to a ceiling: a
// large file buys no more drawing than that, however large, and neither does a large
// destination. Here 24 MB of comment before fills of the whole picture a little beyond the
// ceiling.
TEST(MetafilePlayer, AFilesBytesRaiseItsBudgetOnlyUpToACeiling) {
  constexpr int kSide = 2048;
  const int layers = int(kMaxMetafileWork / (std::int64_t(kSide) * kSide)) + 8;
  std::string padded = Record(
      [&](TMetafileCanvas& c) {
        c.GdiComment(std::string(std::size_t(24) << 20, 'x'));
        c.SelectStockObject(NULL_PEN);
        for (int i = 0; i < layers; ++i) {
          c.SelectObject(c.CreateBrush(BS_SOLID, TColor(i)));
          c.Rectangle({0, 0, kSide + 1, kSide + 1});
        }
      },
      kSide, kSide);
  TPixelImage out;
  EXPECT_FALSE(RenderMetafileData(padded, out));
  // Nor does the destination's area: drawn on the screen at twice the size, it is cut too.
  TPixelImage large = White(2 * kSide, 2 * kSide);
  TDeviceContext dc(&large);
  EXPECT_EQ(PlayEnhMetaFile(dc, padded, {0, 0, 2 * kSide, 2 * kSide}), TMetaPlay::Cut);
  EXPECT_NE(ArgbToColorRef(large.Pixel(kSide, kSide)), TColor(layers - 1));
}

// No paint gets more work than the ceiling, however large its destination (a canvas zoomed in, a
// page exported as a large image) and however many bytes its file has: the area's share too.
TEST(MetafilePlayer, NoBudgetPassesTheCeiling) {
  for (const int side : {16, 2048, 2896, 4096, 16384})
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1) << 20, std::size_t(128) << 20, std::size_t(1) << 32}) {
      SCOPED_TRACE(testing::Message() << side << " px, " << bytes << " bytes");
      const std::int64_t budget = MetafileWorkBudget({0, 0, side, side}, bytes);
      EXPECT_LE(budget, kMaxMetafileWork);
      EXPECT_GE(budget, std::min<std::int64_t>(std::int64_t(side) * side * 512, kMaxMetafileWork));
      EXPECT_LE(ThumbnailMetafileBudget(bytes), kMaxMetafileWork);
      EXPECT_LE(OwnSizeMetafileBudget(bytes), kMaxMetafileWork);
    }
}

// Each kind of record is charged what drawing it costs, so that a unit takes about the same time
// whatever the record: a gradient rectangle a band at a time (each band a fill of its own), a text
// run beyond its glyphs' pixels, and a fill by the rows its edges cross, not every vertex across
// every row of its box (a shape of many points, as an office suite writes a gradient's steps,
// was charged a hundred times what it costs). The costliest input of each kind, played within a
// budget, ends at that budget.
TEST(MetafilePlayer, EachKindOfRecordIsChargedWhatItCosts) {
  constexpr int kSide = 1024;
  const auto spent = [&](const std::string& emf, std::int64_t budget = 0) {
    TPixelImage image = White(kSide, kSide);
    TDeviceContext dc(&image);
    std::int64_t work = 0;
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, kSide, kSide}, budget, &work), budget > 0 ? TMetaPlay::Cut : TMetaPlay::Whole);
    return work;
  };
  // One gradient rectangle a pixel high across the picture: a thousand bands of a pixel each.
  const std::string bands = costly::MetafileOfGroups(costly::TKind::GradientBands, 1);
  EXPECT_GT(spent(bands), std::int64_t(kSide) * 256);
  // A one-letter run: more than its glyph's cell.
  const std::string one = costly::MetafileOfGroups(costly::TKind::Text, 1);
  const std::int64_t oneRun = spent(costly::MetafileOfGroups(costly::TKind::Text, 2)) - spent(one);
  EXPECT_GT(oneRun, 1024);
  EXPECT_LT(oneRun, 4096);
  // A run of letters of two scripts in turn, each starting an item of its own, costs more than as
  // many letters of one script; a letter past 0xFFFF is one letter, not two.
  const auto letters = [](std::u16string_view pair) {
    return Record(
        [=](TMetafileCanvas& c) {
          std::u16string run;
          for (int i = 0; i < 64; ++i) run += pair;
          c.ExtTextOut(0, 0, 0, nullptr, StringView(run.data(), run.size()));
        },
        kSide, kSide);
  };
  const std::int64_t oneScript = spent(letters(u"\u0628\u0629")), twoScripts = spent(letters(u"\u0628\u05D0"));
  EXPECT_GT(twoScripts - oneScript, 100 * 2048);
  EXPECT_LT(spent(letters(u"\U0001F600")) - oneScript, 64 * 2048);
  // A tall thin ellipse of 256 points: its few pixels and its edges, not 256 times its 1,000 rows.
  const std::string ellipse = Record(
      [](TMetafileCanvas& c) {
        std::vector<TPoint> points;
        for (int i = 0; i < 256; ++i) {
          const double a = 2 * 3.14159265358979 * i / 256;
          points.push_back({kSide / 2 + int(4 * std::cos(a)), kSide / 2 + int((kSide / 2 - 8) * std::sin(a))});
        }
        c.SelectStockObject(NULL_PEN);
        c.SelectStockObject(BLACK_BRUSH);
        c.Polygon(points);
      },
      kSide, kSide);
  EXPECT_LT(spent(ellipse), 128 * 1024);
  // Each row a fill's edges cross costs as a few dozen pixels (on a large picture each is a wait
  // for memory): the same ellipse as a record of its box is charged the rows of its two sides.
  const std::string boxEllipse = Record(
      [](TMetafileCanvas& c) {
        c.SelectStockObject(NULL_PEN);
        c.SelectStockObject(BLACK_BRUSH);
        c.Ellipse({kSide / 2 - 4, 8, kSide / 2 + 4, kSide - 8});
      },
      kSide, kSide);
  EXPECT_GT(spent(boxEllipse), 2 * 1000 * 16);
  EXPECT_LT(spent(boxEllipse), 128 * 1024);
  // A thin ring across the picture (an office suite's gradient step): its pixels and edges, not
  // its box of a million pixels. The picture less a small ellipse: beyond the same shape with a
  // hollow brush, a unit each pixel it paints with a solid brush copied on, two XOR-ed on.
  const auto circle = [](double radius) { return costly::EllipsePoints(kSide / 2, kSide / 2, radius, radius, 256); };
  const auto polyPolygon = [&](const std::vector<std::vector<TPoint>>& figures, int rop2 = R2_COPYPEN,
                               int brush = BLACK_BRUSH) {
    return Record(
        [&](TMetafileCanvas& c) {
          c.SelectStockObject(NULL_PEN);
          c.SelectStockObject(brush);
          c.AppendRecord(EMR_SETROP2, Words({rop2}));
          c.AppendRecord(EMR_POLYPOLYGON, costly::PolyPolygonPayload({0, 0, kSide, kSide}, figures));
        },
        kSide, kSide);
  };
  const std::int64_t ring = spent(polyPolygon({circle(500), circle(496)}));
  EXPECT_GT(ring, 96 * 1024);
  EXPECT_LT(ring, 256 * 1024);
  const std::vector<TPoint> square{{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
  const double painted = kSide * kSide - 3.14159265358979 * 100 * 100;
  for (const int rop2 : {R2_COPYPEN, R2_XORPEN}) {
    SCOPED_TRACE(rop2);
    const int perPixel = rop2 == R2_COPYPEN ? 1 : 2;
    const std::int64_t lessEllipse =
        spent(polyPolygon({square, circle(100)}, rop2)) - spent(polyPolygon({square, circle(100)}, rop2, NULL_BRUSH));
    EXPECT_GT(double(lessEllipse), perPixel * painted * 0.99);
    EXPECT_LT(double(lessEllipse), perPixel * painted * 1.01);
  }
  // The costliest input of each kind stops at its budget, a record's work beyond it at most (some
  // kinds' records cost more than the whole budget: one of them is charged).
  constexpr std::int64_t kBudget = std::int64_t(1) << 23;
  for (const costly::TKind kind : costly::kKinds) {
    SCOPED_TRACE(costly::KindName(kind));
    const std::int64_t work = spent(costly::Metafile(kind, std::size_t(1) << 20), kBudget);
    EXPECT_GT(work, kBudget);
    TPixelImage image = White(kSide, kSide);
    TDeviceContext dc(&image);
    std::int64_t group = 0;
    (void)PlayEnhMetaFile(dc, costly::MetafileOfGroups(kind, 1), {0, 0, kSide, kSide}, kMaxMetafileWork, &group);
    EXPECT_LT(work, kBudget + std::max(group, kBudget));
  }
}

// Real drawings are drawn whole far from the ceiling of a playback's work, painted large: a
// plotting program's circles, each filled and stroked with a geometric pen 2 to 10 units wide
// (the outline of a wide pen is charged its edges, joins and the pixels it fills, not its lines'
// length times its width), and a slice of an office suite's large drawing of gradient steps over
// small parts, whose whole of 63 MB must fit under the ceiling too.
TEST(MetafilePlayer, RealDrawingsAreDrawnWholeFarFromTheCeiling) {
  const auto spent = [](const std::string& emf, TSize size) {
    TPixelImage image = White(size.cx, size.cy);
    TDeviceContext dc(&image);
    std::int64_t work = 0;
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, size.cx, size.cy}, 0, &work), TMetaPlay::Whole);
    return work;
  };
  EXPECT_LT(spent(costly::PlottedCircles(1000, 2000), {2900, 2900}), kMaxMetafileWork / 3);
  constexpr double kSliceMB = 4, kWholeMB = 62.8;
  const std::optional<std::string> slice =
      EnhancedMetafileOf(costly::OfficeLineDrawing(std::size_t(kSliceMB * (1 << 20))));
  ASSERT_TRUE(slice);
  EXPECT_LT(double(spent(*slice, {4096, 2560})) * kWholeMB / kSliceMB, 0.8 * double(kMaxMetafileWork));
}

// A wide pen's lines drawn over each other are charged the pixels they fill once, and their
// outline's edges: not their length times the pen's width for each line.
TEST(MetafilePlayer, AWidePensLinesOverEachOtherAreChargedTheirPixelsOnce) {
  constexpr int kSide = 1024;
  const auto zigzag = [](int lines) {
    return Record(
        [lines](TMetafileCanvas& c) {
      const int handle = c.CreatePen(PS_SOLID, 0, 0);
          const std::int64_t style = std::uint32_t(PS_GEOMETRIC) | PS_SOLID;
          c.AppendRecord(EMR_EXTCREATEPEN, Words({handle, 52, 0, 0, 0, style, 32, BS_SOLID, 0, 0, 0}));
          c.SelectObject(handle);
          std::vector<TPoint> points;
          for (int i = 0; i <= lines; ++i) points.push_back({i % 2 ? kSide - 1 : 0, i % 2 ? kSide * 3 / 4 - 1 : 0});
          c.Polyline(points);
        },
        kSide, kSide * 3 / 4);
  };
  const auto spent = [](const std::string& emf) {
    TPixelImage image = White(kSide, kSide * 3 / 4);
    TDeviceContext dc(&image);
    std::int64_t work = 0;
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, kSide, kSide * 3 / 4}, kMaxMetafileWork, &work), TMetaPlay::Whole);
    return work;
  };
  // Each line more over the same diagonal: its edges and join, far less than its length times
  // the pen's width, which the first line's pixels were charged.
  const std::int64_t one = spent(zigzag(1)), more = (spent(zigzag(17)) - one) / 16;
  const double length = std::hypot(kSide - 1, kSide * 3 / 4 - 1);
  EXPECT_GT(double(one), length * 32 * 0.9);
  EXPECT_LT(double(more), length * 32 / 2);
}

namespace {

// A clock of the playbacks' time limit that moves on a second at each reading.
int tClockReadings = 0;
double SecondAReading() { return double(tClockReadings++); }

}  // namespace

// The time limit ends a record that runs long inside it: a polygon whose 250,000 edges cross each
// other on each of its 300 rows stops at the row it has reached once the clock says the time is
// up, a part of its rows filled and the playback cut; with the thread's own clock it is whole.
TEST(MetafilePlayer, TheTimeLimitEndsALongRecordInsideIt) {
  constexpr int kSide = costly::kSide;
  const std::string emf = costly::MetafileOfGroups(costly::TKind::CrossingEdges, 1);
  const auto rowsFilled = [&](TMetaPlay expected) {
    TPixelImage image = White(kSide, kSide);
    TDeviceContext dc(&image);
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, kSide, kSide}, kMaxMetafileWork), expected);
    int rows = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (image.Pixel(x, y) != kWhite) {
          ++rows;
          break;
        }
    return rows;
  };
  EXPECT_EQ(rowsFilled(TMetaPlay::Whole), 300);
  tClockReadings = 0;
  const TMetafileClock before = SetMetafileClock(SecondAReading);
  const int rows = rowsFilled(TMetaPlay::Cut);
  SetMetafileClock(before);
  // The one record was charged and begun: the clock was read inside it, once for each of its rows
  // at least, until the limit.
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 100);
  EXPECT_GT(tClockReadings, rows / 2);
}

// A frame measured in metres is a picture larger than the limits, not a damaged one: it loads,
// sized smaller in its shape, and draws as itself. Only a header that is damaged is refused, and
// the message says how.
TEST(MetafilePlayer, AFrameInMetresLoadsSmallerInItsShape) {
  struct Frame {
    int w, h;
  } frames[] = {{32126, 16748}, {38347, 57387}, {200000, 300}};
  for (Frame f : frames) {
    SCOPED_TRACE(f.w);
    // The left half black.
    std::string emf = Record(
        [&](TMetafileCanvas& c) {
          c.SelectStockObject(BLACK_BRUSH);
          c.SelectStockObject(NULL_PEN);
          c.Rectangle({0, 0, f.w / 2 + 1, f.h + 1});
        },
        f.w, f.h);
    TMetafile metafile;
    TMemoryStream stream(emf);
    ASSERT_NO_THROW(metafile.LoadFromStream(stream));
    EXPECT_LE(metafile.Width(), kMaxMetafileSide);
    EXPECT_LE(std::int64_t(metafile.Width()) * metafile.Height(), kMaxMetafilePixels);
    EXPECT_NEAR(metafile.Height(), double(metafile.Width()) * f.h / f.w, 1.0);
    TBitmap target(60, 60);
    metafile.Draw(target.Canvas(), {0, 0, 60, 60});
    EXPECT_EQ(target.Image().Pixel(10, 30), 0xFF000000u);
    EXPECT_NE(target.Image().Pixel(50, 30), 0xFF000000u);
    TPixelImage own;
    ASSERT_TRUE(RenderMetafileData(emf, own));
    EXPECT_LE(std::int64_t(own.Width()) * own.Height(), kMaxOwnSizeMetafilePixels);
    EXPECT_EQ(own.Pixel(own.Width() / 4, own.Height() / 2), 0xFF000000u);
  }

  // The same rule for a Windows metafile whose placeable box, at an inch a unit, is 2,000 x
  // 1,000 inches: the left half black (a black brush, then a rectangle).
  std::string wmf = PlaceableWmf({{0x02FC, Shorts({BS_SOLID, 0, 0, 0})},
                                  {0x012D, Shorts({0})},
                                  {0x041B, Shorts({1000, 1000, 0, 0})}});
  wmf.replace(10, 6, Shorts({2000, 1000, 1}));
  TMetafile windows;
  TMemoryStream wmfStream(wmf);
  ASSERT_NO_THROW(windows.LoadFromStream(wmfStream));
  EXPECT_LE(std::int64_t(windows.Width()) * windows.Height(), kMaxMetafilePixels);
  EXPECT_NEAR(windows.Height(), windows.Width() / 2.0, 1.0);
  TBitmap wmfTarget(60, 60);
  windows.Draw(wmfTarget.Canvas(), {0, 0, 60, 60});
  EXPECT_EQ(wmfTarget.Image().Pixel(10, 30), 0xFF000000u);
  EXPECT_NE(wmfTarget.Image().Pixel(50, 30), 0xFF000000u);

  // Neither frame nor bounds with an extent; a header record longer than the file.
  std::string empty = Record([](TMetafileCanvas&) {}, 10, 10);
  empty.replace(8, 32, Words({0, 0, -1, -1, 5, 5, 5, 5}));
  std::string cut = Record([](TMetafileCanvas& c) { c.Rectangle({1, 1, 5, 5}); });
  cut.replace(4, 4, Words({std::int64_t(cut.size() + 4)}));
  struct Damaged {
    std::string bytes;
    const char16_t* message;
  } damaged[] = {
      {empty, u"メタファイルのヘッダーが壊れています（図の枠にも範囲にも大きさがありません）"},
      {cut, u"メタファイルのヘッダーが壊れています（ヘッダーの長さがファイルと合いません）"},
      {"not a metafile at all", kSInvalidMetafile},
  };
  for (const Damaged& d : damaged) {
    SCOPED_TRACE(StringToUtf8(d.message));
    TMetafile metafile;
    TMemoryStream stream(d.bytes);
    try {
      metafile.LoadFromStream(stream);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), d.message);
      EXPECT_TRUE(metafile.Empty());
    }
  }
}

// A metafile drawn at its own size to stand for an image gets a thumbnail's budget, not one
// that grows with the size it claims.
TEST(MetafilePlayer, PicturesDrawnAtTheirOwnSizeGetAThumbnailsBudget) {
  constexpr int kSide = 2048, kFills = int(kOwnSizeMetafileBudget / (std::int64_t(kSide) * kSide)) + 40;
  std::string emf = Record(
      [](TMetafileCanvas& c) {
        c.SelectStockObject(NULL_PEN);
        for (int i = 0; i < kFills; ++i) {
          c.SelectObject(c.CreateBrush(BS_SOLID, TColor(i)));
          c.Rectangle({0, 0, kSide + 1, kSide + 1});
        }
      },
      kSide, kSide);
  TPixelImage out;
  TPixelImage played = White(kSide, kSide);
  {
    TDeviceContext dc(&played);
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, kSide, kSide}, kOwnSizeMetafileBudget), TMetaPlay::Cut);
  }
  std::uint32_t last = ArgbToColorRef(played.Pixel(kSide / 2, kSide / 2));
  EXPECT_GT(last, 0u);
  EXPECT_LT(last, std::uint32_t(kOwnSizeMetafileBudget / (kSide * kSide)) + 1);
  // Cut short, it is no image.
  EXPECT_FALSE(RenderMetafileData(emf, out));

  // A picture that claims more pixels than a thumbnail holds is drawn smaller, in its shape.
  ASSERT_TRUE(RenderMetafileData(Record([](TMetafileCanvas&) {}, 8000, 4000), out));
  EXPECT_LE(std::int64_t(out.Width()) * out.Height(), kMaxOwnSizeMetafilePixels);
  EXPECT_NEAR(double(out.Width()) / out.Height(), 2.0, 0.01);
}

// The hostile metafiles of the fuzz corpus: curves on one row that flatten into millions of
// points, 65,535 object slots, a clip region enlarged past the integers, a dashed arc millions
// of pixels long through a small picture, and turned text in a face no font has (the font the
// toolkit falls back to has no family name to compare).
TEST(MetafilePlayer, HostileCorpusFilesPlayWithinTheirBudget) {
  auto seed = [](const char* name) {
    return ReadFileBytes(TestsSourceDir() + u"../fuzz/corpus/MetafilePlayer/" + Utf8ToString(name), 1 << 20);
  };
  std::string curves = seed("metafile-bezier-flatten.emf");
  {
    TPixelImage image = White();
    TDeviceContext dc(&image);
    EXPECT_EQ(PlayEnhMetaFile(dc, curves, {0, 0, kW, kH}), TMetaPlay::Cut);
  }

  EXPECT_TRUE(WindowsToEnhancedMetafile(seed("metafile-wmf-object-slots.wmf")));

  for (const char* name : {"metafile-bezier-flatten.emf", "metafile-wmf-object-slots.wmf",
                           "metafile-clip-region-float-to-int.emf", "metafile-dashed-arc-far-beyond.emf",
                           "metafile-text-in-an-unknown-face.emf"}) {
    SCOPED_TRACE(name);
    TMetafile metafile;
    TMemoryStream stream(seed(name));
    metafile.LoadFromStream(stream);
    TBitmap target(24, 18);
    metafile.Draw(target.Canvas(), {0, 0, 24, 18});
    // As an image: drawn whole, or (cut short by a limit) refused: the curves flatten into more
    // points than a record may hold; the dashed arc's dashes are made only near the picture and
    // its charge stays under the ceiling.
    TPixelImage own;
    const bool drawn = RenderMetafileData(seed(name), own);
    EXPECT_EQ(drawn, !own.Empty());
    EXPECT_EQ(drawn, std::string(name) != "metafile-bezier-flatten.emf");
  }
}

// Crossing strips make a region of as many runs as the square of their number. A clip region's
// rectangles are cut to the picture before they are merged (500 strips each way, of which 50
// cross the picture, cost what those 50 do) and the merging is charged; a filled region likewise.
// Either way the strips' pixels are the ones drawn.
TEST(MetafilePlayer, RegionsOfCrossingStripsAreCutToThePictureAndCharged) {
  constexpr int kSide = 200, kReach = 2000, kEach = kReach / 4;
  std::string region = Words({32, 1, 2 * kEach, 2 * kEach * 16, 0, 0, kReach, kReach});
  for (int i = 0; i < kEach; ++i) region += Words({4 * i, 0, 4 * i + 1, kReach}) + Words({0, 4 * i, kReach, 4 * i + 1});
  const std::int64_t size = std::int64_t(region.size());
  auto black = [](TMetafileCanvas& c) {
    c.AppendRecord(EMR_SELECTOBJECT, Words({std::int64_t(ENHMETA_STOCK_OBJECT | BLACK_BRUSH)}));
    c.AppendRecord(EMR_SELECTOBJECT, Words({std::int64_t(ENHMETA_STOCK_OBJECT | NULL_PEN)}));
  };
  const std::string plain = Record([&](TMetafileCanvas& c) {
    black(c);
    c.AppendRecord(EMR_RECTANGLE, Words({-10, -10, kSide + 10, kSide + 10}));
  }, kSide, kSide);
  const std::string clipped = Record([&](TMetafileCanvas& c) {
    c.AppendRecord(EMR_EXTSELECTCLIPRGN, Words({size, RGN_COPY}) + region);
    black(c);
    c.AppendRecord(EMR_RECTANGLE, Words({-10, -10, kSide + 10, kSide + 10}));
  }, kSide, kSide);
  // Each saved state copies the clipping, and each restored one brings a copy back.
  const std::string saved = Record([&](TMetafileCanvas& c) {
    c.AppendRecord(EMR_EXTSELECTCLIPRGN, Words({size, RGN_COPY}) + region);
    for (int i = 0; i < 10; ++i) c.AppendRecord(EMR_SAVEDC, ""), c.AppendRecord(EMR_RESTOREDC, Words({-1}));
    black(c);
    c.AppendRecord(EMR_RECTANGLE, Words({-10, -10, kSide + 10, kSide + 10}));
  }, kSide, kSide);
  const std::string filled = Record([&](TMetafileCanvas& c) {
    c.AppendRecord(EMR_FILLRGN, Words({0, 0, kReach, kReach, size, std::int64_t(ENHMETA_STOCK_OBJECT | BLACK_BRUSH)}) + region);
  }, kSide, kSide);
  auto play = [&](const std::string& emf, std::int64_t& spent) {
    TPixelImage image = White(kSide, kSide);
    TDeviceContext dc(&image);
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, kSide, kSide}, 0, &spent), TMetaPlay::Whole);
    return image;
  };
  std::int64_t plainWork = 0, clipWork = 0, fillWork = 0, savedWork = 0;
  play(plain, plainWork);
  play(saved, savedWork);
  for (const TPixelImage& image : {play(clipped, clipWork), play(filled, fillWork)})
    for (const TPoint p : {TPoint{0, 1}, TPoint{1, 4}, TPoint{196, 150}, TPoint{150, 196}, TPoint{1, 1}, TPoint{150, 197}})
      EXPECT_EQ(image.Pixel(p.X, p.Y), p.X % 4 == 0 || p.Y % 4 == 0 ? 0xFF000000u : kWhite) << p.X << ", " << p.Y;
  // The 50 strips each way that cross the picture: the vertical ones over its 100 bands of rows.
  EXPECT_GT(clipWork - plainWork, 50 * 100);
  EXPECT_LT(clipWork - plainWork, 4 * 50 * 100);
  EXPECT_LT(fillWork, plainWork + 2 * kEach * 16 + 4 * 50 * 100);
  // The clipping's runs: 50 in each of 150 rows, one in each of the other 50.
  EXPECT_GE(savedWork - clipWork, 20 * (50 * 150 / 3 + 50));
}

// A dashed geometric pen stroking a curve that starts 67 million units beyond a picture painted
// at a normal size: only what can reach the picture is dashed.
TEST(MetafilePlayer, DashedCurveFromFarAwayIsDashedWhereItCanBeSeen) {
  const std::string emf =
      ReadFileBytes(TestsSourceDir() + u"../fuzz/corpus/MetafilePlayer/metafile-dashed-curve-far-away.emf", 1 << 20);
  TPixelImage image = White(1024, 768);
  TDeviceContext dc(&image);
  const std::uint64_t before = DashedOutlineElements();
  (void)PlayEnhMetaFile(dc, emf, {0, 0, 1024, 768});
  EXPECT_LT(DashedOutlineElements() - before, 100000u);
  int painted = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) painted += image.Pixel(x, y) != kWhite;
  EXPECT_GT(painted, 1000) << "the dashes within the picture are drawn";
}

// A clip region far beyond the picture, played through a map that enlarges it, is kept in reach
// of the context's integers: it still lets the drawing inside the picture through.
TEST(MetafilePlayer, FarClipRegionsSaturateAfterTheMap) {
  // The header: a frame 42.2 mm wide on a reference device of a pixel a millimetre, played into
  // 16,000 pixels, so that the map enlarges about 380 times.
  std::string emf = Words({EMR_HEADER, 88, 0, 0, 42, 42, 0, 0, 4220, 4220, 0x464D4520, 0x10000, 0, 5, 2, 0, 0, 0, 100, 100, 100, 100});
  std::string records =
      Words({EMR_EXTSELECTCLIPRGN, 64, 48, 5 /* copy */, 32, 1, 1, 16, 0, 0, 1 << 30, 1 << 30, 0, 0, 1 << 30, 1 << 30}) +
      Words({EMR_SELECTOBJECT, 12, std::int64_t(ENHMETA_STOCK_OBJECT | BLACK_BRUSH)}) +
      Words({EMR_RECTANGLE, 24, 0, 0, 1, 1}) + Words({EMR_EOF, 20, 0, 16, 20});
  emf += records;
  emf.replace(48, 4, Words({std::int64_t(emf.size())}));
  TPixelImage image = White(16, 16);
  TDeviceContext dc(&image);
  ASSERT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, 16000, 16000}), TMetaPlay::Whole);
  EXPECT_EQ(image.Pixel(8, 8), 0xFF000000u);
}
