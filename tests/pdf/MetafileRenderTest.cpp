// The GDI document front end and the metafile record renderer.
#include "PdfTestUtil.h"

#include "pdf/document/PdfCanvas.h"
#include "pdf/images/PdfImage.h"
#include "pdf/metafile/PdfDocumentGDI.h"
#include "pdf/metafile/PdfEnum.h"
#include "pdf/metafile/PdfPicturePages.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"
#include "support/PdfDates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>

#include <regex>

namespace {

// A GDI document with one A4 page recording onto its metafile canvas.
struct GdiFixture : ::testing::Test {
  TPdfDocumentGDI document;
  TPdfPageGDI* page = nullptr;
  void SetUp() override {
    page = static_cast<TPdfPageGDI*>(document.AddPage());
    page->CreateMetafileCanvas();
  }
  TMetafileCanvas& Canvas() { return *page->MetafileCanvas(); }
  // The page's content after a save.
  std::string Render() {
    SaveToBytes(document);
    return page->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
  }
};

using PdfMetafile = GdiFixture;

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  std::size_t a = text.find(from);
  if (a == std::string::npos) return {};
  std::size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b + to.size() - a);
}

// The first page of a PDF file drawn at 72 pixels an inch (a point a pixel).
struct TRenderedPage {
  int Width = 0, Height = 0;
  std::string Pixels;  // RGB rows
  std::uint32_t At(int x, int y) const {
    std::size_t i = std::size_t(y * Width + x) * 3;
    return std::uint32_t(std::uint8_t(Pixels[i])) << 16 | std::uint8_t(Pixels[i + 1]) << 8 |
           std::uint8_t(Pixels[i + 2]);
  }
};

TRenderedPage RenderFirstPage(const std::string& path, const std::string& name) {
  std::string root = TempPath(name);
  RunTool("pdftoppm -r 72 -singlefile '" + path + "' '" + root + "'");
  // P6 header, then RGB rows.
  std::ifstream in(root + ".ppm", std::ios::binary);
  std::string magic;
  TRenderedPage page;
  int max = 0;
  in >> magic >> page.Width >> page.Height >> max;
  in.get();
  EXPECT_EQ(magic, "P6");
  page.Pixels.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(page.Pixels.size(), std::size_t(page.Width * page.Height * 3));
  if (page.Pixels.size() != std::size_t(page.Width * page.Height * 3)) page.Width = page.Height = 0;
  return page;
}

}  // namespace

TEST(PdfDocumentGDI, PageCanvasSize) {
  TPdfDocumentGDI document;
  EXPECT_EQ(document.GetPageCanvasSize(), (TPoint{0, 0}));
  auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
  EXPECT_EQ(document.GetPageCanvasSize(), (TPoint{0, 0}));
  EXPECT_FALSE(page->MetafileCanvas());
  page->CreateMetafileCanvas();
  EXPECT_EQ(document.GetPageCanvasSize(), (TPoint{793, 1123}));
  document.SetDefaultLandscape(true);
  static_cast<TPdfPageGDI*>(document.AddPage())->CreateMetafileCanvas();
  EXPECT_EQ(document.GetPageCanvasSize(), (TPoint{1123, 793}));
}

TEST(PdfDocumentGDI, StretchedBitmapCoversThePageWithItsQuadrants) {
  const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  TPdfDocumentGDI document;
  document.Info()->SetTitle(u"アルバム");
  auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
  page->CreateMetafileCanvas();
  TPoint size = document.GetPageCanvasSize();
  TPixelImage image(40, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 40; ++x)
      image.SetPixel(x, y, 0xFF000000u | colours[(y < 30 ? 0 : 2) + (x < 20 ? 0 : 1)]);
  page->MetafileCanvas()->StretchDraw({0, 0, size.X, size.Y}, image);
  std::string file = SaveToBytes(document);
  std::string content = page->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
  // Only the clipped image inside the replay's own q ... Q.
  std::regex expected("q\nq\n[-0-9. ]+ re\nW\nn\n[-0-9. ]+cm\n/VyrImg0 Do\nQ\nQ\n");
  EXPECT_TRUE(std::regex_match(content, expected)) << content;
  std::istringstream clipNumbers(Between(content, "q\nq\n", "re").substr(4));
  double x, y, width, height;
  clipNumbers >> x >> y >> width >> height;
  std::string cm = Between(content, "n\n", "cm");
  std::istringstream numbers(cm.substr(2));
  double a, b, c, d, e, f;
  numbers >> a >> b >> c >> d >> e >> f;
  // 793 x 1123 pixels of 0.75 points from the page's top left corner.
  EXPECT_DOUBLE_EQ(a, 594.75);
  EXPECT_DOUBLE_EQ(d, 842.25);
  EXPECT_DOUBLE_EQ(e, 0);
  EXPECT_DOUBLE_EQ(f, -0.25);
  // The clip, the metafile's bounds, takes in the image's last column and row.
  EXPECT_EQ((std::vector<double>{x, y, width, height}), (std::vector<double>{e, f, a, d})) << content;
  std::string path = WriteTempFile("stretched.pdf", file);
  ExpectQpdfCheck(path);
  QB_REQUIRE_TOOL("pdftoppm");
  const TRenderedPage rendered = RenderFirstPage(path, "stretched");
  const int w = rendered.Width, h = rendered.Height;
  ASSERT_GT(w, 0);
  auto at = [&](int x, int y) { return rendered.At(x, y); };
  EXPECT_EQ(at(w / 4, h / 4), 0xFF0000u);
  EXPECT_EQ(at(3 * w / 4, h / 4), 0x00FF00u);
  EXPECT_EQ(at(w / 4, 3 * h / 4), 0x0000FFu);
  EXPECT_EQ(at(3 * w / 4, 3 * h / 4), 0xFFFF00u);
  // The page is covered to within a point of each edge.
  EXPECT_EQ(at(1, 1), 0xFF0000u);
  EXPECT_EQ(at(w - 2, h - 2), 0xFFFF00u);
  EXPECT_EQ(at(w - 2, 1), 0x00FF00u);
  EXPECT_EQ(at(1, h - 2), 0x0000FFu);
}

// A page holding records that the replay does not write as operators (a region fill, a pie, an
// inverting block transfer) is drawn by the metafile player as one picture showing them and the
// rest; its outline comment still counts.
TEST(PdfDocumentGDI, PageWithRecordsTheReplayLeavesOutIsPlayedAsAPicture) {
  TPdfDocumentGDI document(true);
  auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
  page->CreateMetafileCanvas();
  TMetafileCanvas& c = *page->MetafileCanvas();
  const auto words = [](std::initializer_list<std::int64_t> values) {
    std::string s;
    for (std::int64_t v : values)
      for (int i = 0; i < 4; ++i) s.push_back(char(std::uint32_t(v) >> (8 * i)));
    return s;
  };
  c.SelectObject(c.CreateBrush(BS_SOLID, 0x0000FF));
  c.Rectangle({100, 100, 300, 300});
  const int green = c.CreateBrush(BS_SOLID, 0x00FF00);
  c.AppendRecord(EMR_FILLRGN, words({0, 0, 0, 0, 48, green, 32, 1, 1, 16, 0, 0, 0, 0, 400, 100, 600, 300}));
  c.SelectObject(c.CreateBrush(BS_SOLID, 0xFF0000));
  c.AppendRecord(EMR_PIE, words({100, 500, 300, 700, 300, 600, 200, 500}));
  // White inverted to black over (400, 500)-(600, 700): no bitmap, the destination inverted.
  c.AppendRecord(EMR_BITBLT, words({0, 0, 0, 0, 400, 500, 200, 200, DSTINVERT, 0, 0, 0x3F800000, 0, 0,
                                    0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0}));
  c.MoveTo(0, 100);
  c.GdiComment(std::string("\0\0Chapter", 9));
  const std::string file = SaveToBytes(document);
  const std::string content = page->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
  // One picture inside the replay's own q ... Q, nothing else.
  EXPECT_TRUE(std::regex_match(content, std::regex("q\nq\n[-0-9. ]+cm\n/VyrImg0 Do\nQ\nQ\n"))) << content;
  EXPECT_NE(file.find("/Title (Chapter)"), std::string::npos);
  const std::string path = WriteTempFile("played.pdf", file);
  ExpectQpdfCheck(path);
  QB_REQUIRE_TOOL("pdftoppm");
  const TRenderedPage rendered = RenderFirstPage(path, "played");
  ASSERT_GT(rendered.Width, 0);
  // Reference pixels are three quarters of a point.
  const struct {
    int x, y;
    std::uint32_t colour;
  } expected[] = {{150, 150, 0xFF0000u}, {375, 150, 0x00FF00u}, {187, 412, 0x0000FFu},
                  {375, 450, 0x000000u}, {40, 40, 0xFFFFFFu},   {375, 300, 0xFFFFFFu}};
  // Within the renderer's rounding of the picture's pixels.
  for (const auto& e : expected)
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int(rendered.At(e.x, e.y) >> shift & 0xFF), int(e.colour >> shift & 0xFF), 2) << e.x << ", " << e.y;
}

// A page played as a picture whose drawing a limit against hostile files cuts short (here a
// path of more points than a path may hold) is not written as though it were the whole page.
TEST(PdfDocumentGDI, APagePlayedAsAPictureThatALimitCutsShortIsNotWritten) {
  TPdfDocumentGDI document(true);
  auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
  page->CreateMetafileCanvas();
  TMetafileCanvas& c = *page->MetafileCanvas();
  // A block transfer inverting the page, which only the player draws.
  std::string invert;
  for (std::int64_t v : {0, 0, 0, 0, 400, 500, 200, 200, int(DSTINVERT), 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0,
                         0, 0, 0, 0, 0})
    for (int i = 0; i < 4; ++i) invert.push_back(char(std::uint32_t(v) >> (8 * i)));
  c.AppendRecord(EMR_BITBLT, invert);
  // Pieces that swing far out on both sides, each flattened into 512 points.
  std::vector<TPoint> curves{{0, 10}};
  for (int i = 0; i < 4200; ++i) curves.insert(curves.end(), {{30000, 10}, {-30000, 10}, {0, 10}});
  c.BeginPath();
  c.PolyBezier(curves);
  c.EndPath();
  c.FillPath();
  try {
    SaveToBytes(document);
    ADD_FAILURE() << "saved";
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_EQ(e.Message(), kSPdfMetafileCut);
  }
}

namespace {

std::string EmfWords(std::initializer_list<std::int64_t> values) {
  std::string s;
  for (std::int64_t v : values)
    for (int i = 0; i < 4; ++i) s.push_back(char(std::uint32_t(v) >> (8 * i)));
  return s;
}

// A device-independent bitmap of width x height whose pixel (x, y) (top row first) is
// colour(x, y): 1 bit with black and white in its palette, 8 bits with 256 greys in it (the
// colour's blue), or 24 bits. Its header with the palette, and its rows.
struct TTestDib {
  std::string Header, Rows;
};

TTestDib DibOf(int width, int height, int bits, const std::function<std::uint32_t(int, int)>& colour) {
  TTestDib dib;
  const int stride = ((width * bits + 31) / 32) * 4;
  dib.Header = EmfWords({40, width, height, 1 | bits << 16, 0, std::int64_t(stride) * height, 0, 0,
                         bits == 1 ? 2 : bits == 8 ? 256 : 0, 0});
  if (bits == 1) dib.Header += EmfWords({0x000000, 0xFFFFFF});
  for (int i = 0; bits == 8 && i < 256; ++i) dib.Header += EmfWords({i * 0x010101});
  for (int y = height - 1; y >= 0; --y) {
    std::string row(std::size_t(stride), '\0');
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      if (bits == 1) {
        if (c == 0xFFFFFF) row[std::size_t(x / 8)] = char(row[std::size_t(x / 8)] | (0x80 >> (x % 8)));
      } else if (bits == 8) {
        row[std::size_t(x)] = char(c & 0xFF);
      } else {
        for (int k = 0; k < 3; ++k) row[std::size_t(3 * x + k)] = char(c >> (8 * k));
      }
    }
    dib.Rows += row;
  }
  return dib;
}

// A bitmap of 4 or 8 bits whose palette runs the other way, from white at index 0 to black at
// the last, as an office suite writes masks; its rows run-length encoded (BI_RLE4, BI_RLE8)
// when runs is set. colour(x, y) is a grey of that palette.
TTestDib WhiteFirstDibOf(int width, int height, int bits, bool runs,
                         const std::function<std::uint32_t(int, int)>& colour) {
  const int last = (1 << bits) - 1;
  const auto index = [&](int x, int y) { return last - int(colour(x, y) & 0xFF) * last / 255; };
  TTestDib dib;
  const int stride = ((width * bits + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    if (!runs) {
      std::string row(std::size_t(stride), '\0');
      for (int x = 0; x < width; ++x) {
        char& byte = row[std::size_t(x * bits / 8)];
        byte = char(byte | index(x, y) << (bits == 4 && x % 2 == 0 ? 4 : 0));
      }
      dib.Rows += row;
      continue;
    }
    for (int x = 0; x < width;) {
      int n = 1;
      while (x + n < width && n < 255 && index(x + n, y) == index(x, y)) ++n;
      dib.Rows += {char(n), char(bits == 4 ? index(x, y) * 0x11 : index(x, y))};
      x += n;
    }
    dib.Rows += {'\0', '\0'};  // end of the row
  }
  if (runs) dib.Rows += {'\0', '\1'};  // end of the bitmap
  dib.Header = EmfWords({40, width, height, 1 | bits << 16, runs ? (bits == 8 ? 1 : 2) : 0,
                         std::int64_t(dib.Rows.size()), 0, 0, last + 1, 0});
  for (int i = 0; i <= last; ++i) dib.Header += EmfWords({(last - i) * 255 / last * 0x010101});
  return dib;
}

// shown(x, y) ? ink : paper.
TTestDib TwoColourDib(int width, int height, int bits, std::uint32_t ink, std::uint32_t paper,
                      const std::function<bool(int, int)>& shown) {
  return DibOf(width, height, bits, [&](int x, int y) { return shown(x, y) ? ink : paper; });
}

// The payload of an EMR_STRETCHDIBITS of the whole bitmap over dest with the raster operation.
std::string StretchDibits(const TRect& dest, int width, int height, std::uint32_t rop, const TTestDib& dib) {
  const std::int64_t header = std::int64_t(dib.Header.size());
  return EmfWords({0, 0, 0, 0, dest.Left, dest.Top, 0, 0, width, height, 80, header, 80 + header,
                std::int64_t(dib.Rows.size()), 0, rop, dest.Width(), dest.Height()}) +
         dib.Header + dib.Rows;
}

// 16-bit words, as Windows metafiles hold them.
std::string WmfWords(std::initializer_list<int> words) {
  std::string s;
  for (int w : words) s += {char(w), char(w >> 8)};
  return s;
}

// A placeable Windows metafile of width x height units at 96 an inch holding the records
// (function, parameters).
std::string PlaceableWindowsMetafile(int width, int height, const std::vector<std::pair<int, std::string>>& records) {
  std::string body;
  int largest = 3;
  for (auto [function, params] : records) {
    if (params.size() % 2 != 0) params.push_back('\0');
    const int words = 3 + int(params.size() / 2);
    body += WmfWords({words & 0xFFFF, words >> 16, function}) + params;
    largest = std::max(largest, words);
  }
  body += WmfWords({3, 0, 0});
  const int words = 9 + int(body.size() / 2);
  return WmfWords({0xCDD7, 0x9AC6, 0, 0, 0, width, height, 96, 0, 0, 0}) +
         WmfWords({1, 9, 0x300, words & 0xFFFF, words >> 16, 8, largest & 0xFFFF, largest >> 16, 0}) + body;
}

// A metafile's records, less its header and end, recorded onto a canvas.
void CopyRecords(const std::string& emf, TMetafileCanvas& c) {
  EnumEnhMetaFileRecords(emf, [&](const TEmfRecord& r) {
    if (r.Type != EMR_HEADER && r.Type != EMR_EOF) c.AppendRecord(r.Type, r.Bytes.substr(8));
    return true;
  });
}

}  // namespace

// Arcs, chords and pies (as drawing programs write their shapes) are written as curves, not
// drawn as a picture of the page: counter-clockwise from the start ray to the end ray, or
// clockwise after a change of the arc direction; an arc continuing the figure draws its line
// from the current position.
TEST(PdfDocumentGDI, ArcsChordsAndPiesAreWrittenAsCurves) {
  TPdfDocumentGDI document;
  auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
  page->CreateMetafileCanvas();
  TMetafileCanvas& c = *page->MetafileCanvas();
  c.SelectObject(c.CreatePen(PS_SOLID, 8, 0x000000));
  c.SelectObject(c.CreateBrush(BS_SOLID, 0x0000FF));
  // The upper right quarter of the circle in (100, 500)-(300, 700).
  c.AppendRecord(EMR_PIE, EmfWords({100, 500, 300, 700, 300, 600, 200, 500}));
  // The upper half of the circle in (400, 100)-(600, 300).
  c.AppendRecord(EMR_CHORD, EmfWords({400, 100, 600, 300, 600, 200, 400, 200}));
  // The upper left quarter of the circle in (100, 100)-(300, 300), stroked only.
  c.AppendRecord(EMR_ARC, EmfWords({100, 100, 300, 300, 200, 100, 100, 200}));
  // Clockwise: all but the upper right quarter of the circle in (100, 800)-(300, 1000).
  c.AppendRecord(EMR_SETARCDIRECTION, EmfWords({2}));
  c.SelectObject(c.CreateBrush(BS_SOLID, 0x00FF00));
  c.AppendRecord(EMR_PIE, EmfWords({100, 800, 300, 1000, 300, 900, 200, 800}));
  // From (400, 500) a line to the top of the circle in (400, 500)-(600, 700), then its arc
  // clockwise to its right.
  c.MoveTo(400, 500);
  c.AppendRecord(EMR_ARCTO, EmfWords({400, 500, 600, 700, 500, 500, 600, 600}));
  const std::string file = SaveToBytes(document);
  const std::string content = page->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
  EXPECT_EQ(content.find(" Do"), std::string::npos) << content;
  EXPECT_NE(content.find(" c\n"), std::string::npos) << content;
  const std::string path = WriteTempFile("arcs.pdf", file);
  ExpectQpdfCheck(path);
  QB_REQUIRE_TOOL("pdftoppm");
  const TRenderedPage rendered = RenderFirstPage(path, "arcs");
  ASSERT_GT(rendered.Width, 0);
  // Reference pixels are three quarters of a point.
  const struct {
    const char* What;
    double x, y;
    std::uint32_t colour;
  } expected[] = {
      {"pie", 250, 550, 0xFF0000u},           {"outside the pie", 150, 650, 0xFFFFFFu},
      {"chord", 500, 150, 0xFF0000u},         {"below the chord", 500, 260, 0xFFFFFFu},
      {"arc", 129.3, 129.3, 0x000000u},       {"not the arc", 270.7, 270.7, 0xFFFFFFu},
      {"inside the arc", 200, 200, 0xFFFFFFu}, {"clockwise pie", 150, 950, 0x00FF00u},
      {"not the clockwise pie", 250, 850, 0xFFFFFFu}, {"arc's line", 450, 500, 0x000000u},
      {"arc to", 570.7, 529.3, 0x000000u},    {"not the arc to", 429.3, 670.7, 0xFFFFFFu},
  };
  for (const auto& e : expected) {
    const std::uint32_t at = rendered.At(int(e.x * 0.75), int(e.y * 0.75));
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int(at >> shift & 0xFF), int(e.colour >> shift & 0xFF), 8) << e.What;
  }
}

namespace {

// A colour the page shows at a pixel of a masked picture.
struct TMaskProbe {
  const char* What;
  int x, y;  // in the picture's pixels
  std::uint32_t colour;
};

// A page of white with blue beneath the right half of a picture of Side x Side pixels drawn at
// Dest (40 reference pixels a picture pixel) by the records Picture appends: the page holds the
// picture's own pixels drawn inside a clip, not a picture of the whole page, and shows the
// probes' colours.
void ExpectPictureClippedToItsMask(const TRect& Dest, int Side, const std::function<void(TMetafileCanvas&)>& Picture,
                                   const std::string& Name, std::initializer_list<TMaskProbe> Probes) {
  TPdfDocumentGDI document;
  auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
  page->CreateMetafileCanvas();
  TMetafileCanvas& c = *page->MetafileCanvas();
  c.SelectObject(c.CreatePen(PS_NULL, 0, 0));
  c.SelectObject(c.CreateBrush(BS_SOLID, 0xFFFFFF));
  c.Rectangle({0, 0, 794, 1123});
  c.SelectObject(c.CreateBrush(BS_SOLID, 0xFF0000));
  c.Rectangle({Dest.Left + 20 * Side, 50, 800, 600});
  Picture(c);
  const std::string file = SaveToBytes(document);
  const std::string content = page->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
  EXPECT_EQ(std::regex_search(file, std::regex("/Width " + std::to_string(Side) + "\\b")), true);
  EXPECT_EQ(std::regex_search(content, std::regex(" Do\n[\\s\\S]* Do\n")), false) << content;
  EXPECT_NE(content.find("W\nn\n"), std::string::npos) << content;
  const std::string path = WriteTempFile(Name + ".pdf", file);
  ExpectQpdfCheck(path);
  QB_REQUIRE_TOOL("pdftoppm");
  const TRenderedPage rendered = RenderFirstPage(path, Name);
  ASSERT_GT(rendered.Width, 0);
  for (const TMaskProbe& e : Probes) {
    // Each picture pixel is 40 reference pixels, 30 points.
    const int x = int((Dest.Left + 40 * e.x + 20) * 0.75), y = int((Dest.Top + 40 * e.y + 20) * 0.75);
    const std::uint32_t at = rendered.At(x, y);
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int(at >> shift & 0xFF), int(e.colour >> shift & 0xFF), 8) << e.What;
  }
}

}  // namespace

// A picture with transparent parts as an office suite writes it, in an EMF and in a WMF: a mask
// or-ed onto the page, then the picture (white where it is transparent) and-ed onto it. The page
// holds the picture's own bitmap clipped to where its mask shows it, over what lies beneath,
// not a picture of the whole page.
TEST(PdfDocumentGDI, AMaskedBitmapIsWrittenAsItsPictureClippedToItsMask) {
  constexpr int kSide = 8;
  // Shown: the left half below its top two rows, and the bottom row.
  const auto shown = [](int x, int y) { return (x < kSide / 2 && y >= 2) || y == kSide - 1; };
  const TTestDib mask = TwoColourDib(kSide, kSide, 1, 0xFFFFFF, 0x000000, shown);
  const TTestDib picture = TwoColourDib(kSide, kSide, 24, 0x00C000, 0xFFFFFF, shown);
  const TRect dest{100, 100, 100 + 40 * kSide, 100 + 40 * kSide};
  const auto dibParams = [&](const TTestDib& dib, std::uint32_t rop) {
    return EmfWords({rop}).substr(0, 4) +
           WmfWords({0, kSide, kSide, 0, 0, dest.Height(), dest.Width(), dest.Top, dest.Left}) + dib.Header + dib.Rows;
  };
  const std::string wmf = PlaceableWindowsMetafile(794, 1123, {{0x0F43, dibParams(mask, SRCPAINT)}, {0x0F43, dibParams(picture, SRCAND)}});
  const std::optional<std::string> fromWmf = WindowsToEnhancedMetafile(wmf);
  ASSERT_TRUE(fromWmf);
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "wmf" : "emf");
    ExpectPictureClippedToItsMask(
        dest, kSide,
        [&](TMetafileCanvas& c) {
          if (windows) {
            CopyRecords(*fromWmf, c);
          } else {
            c.AppendRecord(EMR_STRETCHDIBITS, StretchDibits(dest, kSide, kSide, SRCPAINT, mask));
            c.AppendRecord(EMR_STRETCHDIBITS, StretchDibits(dest, kSide, kSide, SRCAND, picture));
          }
        },
        "masked",
        {{"shown on white", 1, 3, 0x00C000u},
         {"shown over blue", 6, 7, 0x00C000u},
         {"hidden over blue", 6, 3, 0x0000FFu},
         {"hidden over white", 1, 0, 0xFFFFFFu}});
  }
}

// Masks of every depth, palette order and compression take that way: an office suite writes the
// mask of a picture clipped to a shape with 8 bits and grey edges (the shape's edge drawn smooth),
// run-length encoded with a palette from white to black, or with 24 bits. Every pixel the mask
// does not black out shows the picture; over white the two records draw just that.
TEST(PdfDocumentGDI, AMaskOfEveryDepthWithGreyEdgesClipsItsPicture) {
  constexpr int kSide = 8;
  // White in the left half below the top two rows, grey on its right edge and its top row.
  const auto mask = [](int x, int y) -> std::uint32_t {
    if (x >= kSide / 2 || y < 2) return 0x000000;
    return x == kSide / 2 - 1 || y == 2 ? 0x808080 : 0xFFFFFF;
  };
  const auto picture = [&](int x, int y) -> std::uint32_t { return mask(x, y) ? 0x00C000 : 0xFFFFFF; };
  const TRect dest{100, 100, 100 + 40 * kSide, 100 + 40 * kSide};
  // The same mask at half the picture's resolution, stretched over it.
  const auto halfMask = [&](int x, int y) { return mask(2 * x, 2 * y); };
  const struct {
    const char* What;
    int Side;
    TTestDib Mask;
  } masks[] = {
      {"8 bits", kSide, DibOf(kSide, kSide, 8, mask)},
      {"24 bits", kSide, DibOf(kSide, kSide, 24, mask)},
      {"8 bits, white first", kSide, WhiteFirstDibOf(kSide, kSide, 8, false, mask)},
      {"8 bits, white first, runs", kSide, WhiteFirstDibOf(kSide, kSide, 8, true, mask)},
      {"4 bits, white first, runs", kSide, WhiteFirstDibOf(kSide, kSide, 4, true, mask)},
      {"8 bits, white first, runs, half the picture's pixels", kSide / 2,
       WhiteFirstDibOf(kSide / 2, kSide / 2, 8, true, halfMask)},
  };
  for (const auto& m : masks) {
    SCOPED_TRACE(m.What);
    ExpectPictureClippedToItsMask(
        dest, kSide,
        [&](TMetafileCanvas& c) {
          c.AppendRecord(EMR_STRETCHDIBITS, StretchDibits(dest, m.Side, m.Side, SRCPAINT, m.Mask));
          c.AppendRecord(EMR_STRETCHDIBITS, StretchDibits(dest, kSide, kSide, SRCAND, DibOf(kSide, kSide, 24, picture)));
        },
        "grey-mask",
        {{"shown", 1, 4, 0x00C000u},
         {"grey edge", 3, 5, 0x00C000u},
         {"grey top", 1, 2, 0x00C000u},
         {"hidden", 1, 0, 0xFFFFFFu},
         {"hidden over blue", 6, 4, 0x0000FFu}});
  }
}

TEST(PdfDocumentGDI, OnlyPagesWithAMetafileAreReplayedAndASecondSaveRepeatsNothing) {
  TPdfDocumentGDI document;
  auto* first = static_cast<TPdfPageGDI*>(document.AddPage());
  first->CreateMetafileCanvas();
  first->MetafileCanvas()->Rectangle({10, 10, 50, 50});
  document.AddPage();
  document.AddPage();
  std::string once = SaveToBytes(document);
  std::string content = first->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
  EXPECT_EQ(std::count(content.begin(), content.end(), 'B'), 0);
  EXPECT_NE(content.find(" re\nS\n"), std::string::npos) << content;
  EXPECT_FALSE(first->MetafileCanvas());
  for (TPdfPage* p : {document.Pages()[1], document.Pages()[2]})
    EXPECT_EQ(p->FindAs<TPdfStream>("Contents")->Writer().ToBytes(), "");
  SaveToBytes(document);
  EXPECT_EQ(first->FindAs<TPdfStream>("Contents")->Writer().ToBytes(), content);
  ExpectQpdfCheck(WriteTempFile("three.pdf", once));
}

// Picture pages take JPEG data encoded from their pictures' pixels; the file is the one that
// encoding the bitmap of each page's replay gives: with rows padded or not, pictures with and
// without alpha, and a picture shown again (stored once, so the data made for it is not taken
// by the next page's picture of the same size), and with bitmaps never reused.
TEST(PdfDocumentGDI, PicturePagesMakeTheFileOfTheirReplayedBitmaps) {
  auto picture = [](int width, int seed, std::uint32_t alpha) {
    TPixelImage image(width, 90);
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < width; ++x)
        image.SetPixel(x, y, alpha | std::uint32_t((x * 7 + seed * 50) & 0xFF) << 16 |
                                 std::uint32_t((y * 3 + seed * 20) & 0xFF) << 8 | std::uint32_t(seed * 60 & 0xFF));
    return image;
  };
  const TPixelImage pictures[] = {picture(121, 0, 0xFF000000u), picture(124, 1, 0u), picture(121, 0, 0xFF000000u),
                                  picture(121, 2, 0x40000000u), picture(124, 3, 0xFF000000u)};
  struct TCase {
    int quality;
    bool neverReuse;
  } cases[] = {{85, false}, {0, false}, {85, true}};
  for (const auto [quality, neverReuse] : cases) {
    SCOPED_TRACE(testing::Message() << quality << (neverReuse ? " never reusing" : ""));
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
      TPdfDocumentGDI document;
      document.JpegQuality = quality;
      document.NeverReuseBitmaps = neverReuse;
      // Both files carry one creation date: the two documents may be made in different seconds.
      document.Info()->SetCreationDate(EncodeDate(2026, 1, 2));
      if (run == 0) {
        TPdfPicturePages pages(document, true, nullptr);
        for (const TPixelImage& p : pictures) pages.Add(p);
        pages.Finish();
      } else {
        // Each page recorded and replayed as it is, over the page rounded up to whole pixels.
        for (const TPixelImage& p : pictures) {
          auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
          page->SetLandscape(true);
          page->CreateMetafileCanvas();
          const TPoint size = document.GetPageCanvasSize();
          const int dpi = document.ScreenLogPixels();
          page->MetafileCanvas()->StretchDraw({0, 0, std::max(size.X, (page->MediaWidth() * dpi + 71) / 72),
                                               std::max(size.Y, (page->MediaHeight() * dpi + 71) / 72)},
                                              p);
          document.ReplayPage(*page);
        }
      }
      files[run] = SaveToBytes(document);
    }
    EXPECT_NE(files[0].find("/VyrImg3 "), std::string::npos);
    // The third picture is the first's, stored again only where bitmaps are never reused.
    EXPECT_EQ(files[0].find("/VyrImg4 ") != std::string::npos, neverReuse);
    EXPECT_TRUE(files[0] == files[1]);
  }
}

// A save begun ahead takes each page's picture into its temporary file as the page is replayed,
// and ends in a file that holds the same objects as the one written in one piece (in another
// order: a reader that rewrites both in its own order makes the same file of them).
TEST(PdfDocumentGDI, PicturePagesSavedAheadMakeTheFileWrittenInOnePiece) {
  QB_REQUIRE_TOOL("qpdf");
  TTempDir dir;
  std::string normalised[2];
  for (int run = 0; run < 2; ++run) {
    TPdfDocumentGDI document;
    document.JpegQuality = 80;
    document.Info()->SetCreationDate(EncodeDate(2026, 1, 2));
    const String file = dir.File(run == 0 ? u"ahead.pdf" : u"whole.pdf");
    if (run == 0) {
      ASSERT_TRUE(document.BeginSaveAhead(file));
    }
    {
      TPdfPicturePages pages(document, true, nullptr);
      for (int i = 0; i < 3; ++i) {
        TPixelImage picture(160, 100);
        for (int y = 0; y < 100; ++y)
          for (int x = 0; x < 160; ++x) picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(x * 0x010203 + y * 0x030100 + i * 0x400000));
        pages.Add(picture);
      }
      pages.Finish();
    }
    if (run == 0) {
      // The pictures are in the folder before the save; the file itself is not yet.
      const std::vector<TDirEntry> entries = ListDirectory(dir.Path());
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_GT(entries[0].size, 3 * 500);
      EXPECT_FALSE(FileExists(file));
    }
    ASSERT_TRUE(document.SaveToFile(file));
    ExpectQpdfCheck(StringToUtf8(file));
    const std::string qdf = StringToUtf8(dir.File(u"normalised.pdf"));
    int status = 0;
    const std::string out =
        RunTool("qpdf --qdf --object-streams=disable --static-id '" + StringToUtf8(file) + "' '" + qdf + "'", &status);
    ASSERT_EQ(status, 0) << out;
    normalised[run] = WithoutPdfDates(ReadFileBytes(Utf8ToString(qdf)));
    DeleteFile(Utf8ToString(qdf));
  }
  EXPECT_FALSE(normalised[0].empty());
  EXPECT_TRUE(normalised[0] == normalised[1]);
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 2u);  // no temporary file left
}

// A save begun ahead for one name and made to another writes the whole file there, and lets
// the first name's temporary file go.
TEST(PdfDocumentGDI, ASaveBegunAheadForAnotherNameIsDropped) {
  TTempDir dir;
  TPdfDocumentGDI document;
  ASSERT_TRUE(document.BeginSaveAhead(dir.File(u"first.pdf")));
  {
    TPdfPicturePages pages(document, true, nullptr);
    pages.Add(TPixelImage(40, 30));
    pages.Finish();
  }
  ASSERT_TRUE(document.SaveToFile(dir.File(u"second.pdf")));
  ExpectQpdfCheck(StringToUtf8(dir.File(u"second.pdf")));
  const std::vector<TDirEntry> entries = ListDirectory(dir.Path());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, u"second.pdf");
}

TEST_F(PdfMetafile, LinesStrokeEachSegmentAndANullPenStrokesNothing) {
  Canvas().MoveTo(0, 0);
  Canvas().LineTo(10, 0);
  Canvas().LineTo(10, 10);
  Canvas().LineTo(0, 10);
  Canvas().Rectangle({0, 0, 4, 4});
  Canvas().SelectStockObject(NULL_PEN);
  Canvas().LineTo(20, 20);
  std::string out = Render();
  std::regex segment("[0-9. ]+m\n[0-9. ]+l\nS\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(out.begin(), out.end(), segment), std::sregex_iterator()), 3)
      << out;
  // The rectangle first strokes the pending line, then itself.
  EXPECT_NE(out.find("l\nS\nS\n0 "), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "l\nQ\n") << out;
}

TEST_F(PdfMetafile, ObjectsOutsideTheTableAreIgnored) {
  // Creating records with index 0 or past the header's count, and selecting them.
  std::string pen;
  for (std::uint32_t v : {0u, 0u, 5u, 0u, 0x0000FFu}) pen.append(reinterpret_cast<char*>(&v), 4);
  Canvas().AppendRecord(EMR_CREATEPEN, pen);
  pen[0] = 9;
  Canvas().AppendRecord(EMR_CREATEPEN, pen);
  Canvas().SelectObject(0);
  Canvas().SelectObject(9);
  int brush = Canvas().CreateBrush(0, 0x00FF00);
  Canvas().SelectObject(brush);
  Canvas().Rectangle({0, 0, 10, 10});
  std::string out = Render();
  EXPECT_NE(out.find("0 0 0 RG\n"), std::string::npos) << out;  // still the black pen
  EXPECT_NE(out.find("0 1 0 rg\n"), std::string::npos) << out;
  EXPECT_NE(out.find("re\nB\n"), std::string::npos) << out;
}

TEST_F(PdfMetafile, ShortRecordsAreSkipped) {
  const std::uint32_t types[] = {EMR_POLYLINE16, EMR_POLYGON, EMR_POLYPOLYGON16, EMR_EXTTEXTOUTW,
                                 EMR_STRETCHDIBITS, EMR_BITBLT, EMR_GDICOMMENT, EMR_GRADIENTFILL,
                                 EMR_EXTCREATEFONTINDIRECTW, EMR_SETWORLDTRANSFORM};
  for (std::uint32_t type : types) {
    std::string payload(16, '\0');
    payload[12] = char(0xFF);  // counts and offsets far past the record
    payload[13] = char(0x7F);
    Canvas().AppendRecord(type, payload);
  }
  EXPECT_EQ(Render(), "q\nQ\n");
}

TEST_F(PdfMetafile, SavesAndRestoresOfTheDeviceContext) {
  Canvas().SelectObject(Canvas().CreateBrush(0, 0x0000FF));
  Canvas().SaveDC();
  Canvas().SaveDC();
  Canvas().SelectStockObject(NULL_BRUSH);
  Canvas().RestoreDC(-2);  // two levels back: the red brush again
  Canvas().Rectangle({0, 0, 10, 10});
  std::string out = Render();
  EXPECT_NE(out.find("re\nB\n"), std::string::npos) << out;
  // Restoring past the first state fails the save.
  TPdfDocumentGDI bad;
  auto* page = static_cast<TPdfPageGDI*>(bad.AddPage());
  page->CreateMetafileCanvas();
  page->MetafileCanvas()->RestoreDC(-1);
  EXPECT_FALSE(bad.SaveToFile(Utf8ToString(TempPath("bad.pdf"))));
  TPdfDocumentGDI deep;
  page = static_cast<TPdfPageGDI*>(deep.AddPage());
  page->CreateMetafileCanvas();
  for (int i = 0; i < 11; ++i) page->MetafileCanvas()->SaveDC();
  THeapMemoryStream stream;
  EXPECT_THROW(deep.SaveToStream(stream), EPdfInvalidOperation);
}

TEST_F(PdfMetafile, TextScalingWithinBoundsIsDropped) {
  TLogFont font;
  font.Height = -16;  // 12 points at 96 dpi
  font.FaceName = u"Arial";
  Canvas().SelectObject(Canvas().CreateFont(font));
  Canvas().SetTextAlign(24);  // baseline
  struct Case {
    int total;
    const char* expected;
  };
  // Natural width of "HelloHelloHelloHello" in 16-pixel Arial: 145.8, so 146 pixels; one pixel
  // more is within 1 %.
  const Case cases[] = {{146, nullptr}, {147, nullptr}, {120, "Tz"}, {160, "Tz"}};
  for (const Case& c : cases) {
    std::vector<int> dx(20, c.total / 20);
    dx[19] += c.total % 20;
    Canvas().ExtTextOut(100, 100, 0, nullptr, u"HelloHelloHelloHello", dx);
  }
  std::string out = Render();
  std::regex scaled("\n([0-9.]+) Tz\nBT\n");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), scaled); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  ASSERT_EQ(found.size(), 2u) << out;
  EXPECT_NEAR(std::stod(found[0]), 120 * 100 / 146.0, 0.01);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'T') >= 4, true);
  EXPECT_NE(out.find("ET\n100 Tz\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(HelloHelloHelloHello) Tj\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(" Tw\n"), std::string::npos);
}

TEST_F(PdfMetafile, JustifiedLineGetsWordSpacing) {
  TLogFont font;
  font.Height = -16;
  font.FaceName = u"Arial";
  Canvas().SelectObject(Canvas().CreateFont(font));
  // Natural width of "a b c d e" at 16 px: 5 x 8.9 + 4 x 4.45 = 62.3 -> 62; 10 more units.
  std::vector<int> dx = {9, 4, 9, 4, 9, 4, 9, 4, 20};
  Canvas().ExtTextOut(0, 50, 0, nullptr, u"a b c d e", dx);
  std::string out = Render();
  TPdfDocument measure;
  measure.AddPage();
  measure.Canvas()->UseFontByName("Arial", 0, 12);
  double natural = std::round(measure.Canvas()->MeasureText(u"a b c d e") / 0.75);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("\n([0-9.]+) Tw\n"))) << out;
  EXPECT_NEAR(std::stod(m[1]), (72 - natural) * 0.75 / 4, 0.01);
  EXPECT_NE(out.find("ET\n0 Tw\n"), std::string::npos) << out;
}

TEST_F(PdfMetafile, ClippedTextBalancesItsStateSaves) {
  TLogFont font;
  font.Height = -20;
  font.FaceName = u"Arial";
  Canvas().SelectObject(Canvas().CreateFont(font));
  Canvas().SelectObject(Canvas().CreateBrush(0, 0xFFFFFF));
  TRect box{10, 10, 200, 40};
  Canvas().AppendRecord(EMR_EXTSELECTCLIPRGN, std::string("\0\0\0\0\5\0\0\0", 8));
  Canvas().ExtTextOut(12, 30, ETO_OPAQUE | ETO_CLIPPED, &box, u"Clip");
  Canvas().ExtTextOut(12, 60, ETO_CLIPPED, &box, u"Again");
  std::string out = Render();
  EXPECT_EQ(std::count(out.begin(), out.end(), 'q'), std::count(out.begin(), out.end(), 'Q')) << out;
  EXPECT_NE(out.find("h\nW\nn\n1 1 1 rg\n"), std::string::npos) << out;
  ExpectQpdfCheck(WriteTempFile("cliptext.pdf", SaveToBytes(document)));
}

TEST_F(PdfMetafile, BottomAndTopAlignmentShiftTheBaseline) {
  TLogFont font;
  font.Height = -100;
  font.FaceName = u"Arial";
  Canvas().SelectObject(Canvas().CreateFont(font));
  for (std::uint32_t align : {24u, 8u, 0u}) {
    Canvas().SetTextAlign(align);
    Canvas().ExtTextOut(0, 500, 0, nullptr, u"x");
  }
  std::string out = Render();
  std::regex td("\n([0-9.]+) ([0-9.]+) Td\n");
  std::vector<double> ys;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), td); it != std::sregex_iterator(); ++it)
    ys.push_back(std::stod((*it)[2]));
  ASSERT_EQ(ys.size(), 3u) << out;
  double baseline = 842 - 500 * 0.75;
  EXPECT_NEAR(ys[0], baseline, 0.01);
  // Bottom: up by the descent (about 21 % of the em in Arial); top: down by the em height.
  EXPECT_NEAR(ys[1] - baseline, 21.2 * 0.75, 1.5);
  EXPECT_NEAR(baseline - ys[2], 100 * 0.75, 0.01);
}

TEST_F(PdfMetafile, CommentsMakeOutlinesBookmarksAndLinks) {
  TPdfDocumentGDI outlined(true);
  auto* p = static_cast<TPdfPageGDI*>(outlined.AddPage());
  p->CreateMetafileCanvas();
  TMetafileCanvas& c = *p->MetafileCanvas();
  c.MoveTo(0, 100);
  c.GdiComment(std::string("\0\0Chapter", 9));
  c.GdiComment(std::string("\1here", 5));
  std::string link("\2", 1);
  for (std::int32_t v : {10, 20, 110, 40}) link.append(reinterpret_cast<char*>(&v), 4);
  c.GdiComment(link + "here");
  c.GdiComment(std::string("\1here", 5));  // duplicate: swallowed
  c.GdiComment(std::string("\0", 1));      // too short
  std::string file = SaveToBytes(outlined);
  EXPECT_NE(file.find("/Title (Chapter)"), std::string::npos);
  EXPECT_TRUE(std::regex_search(file, std::regex("/Dest \\[\\d+ 0 R /XYZ 0 767 0 \\]"))) << file;
  EXPECT_NE(file.find("/Rect [7.5 812 82.5 827 ]"), std::string::npos) << file;
  ExpectQpdfCheck(WriteTempFile("comments.pdf", file));
}

// A comment standing for a bitmap whose JPEG data were made ahead draws the image those data make
// only when data of its size are held ready; otherwise (a stale comment, one from another
// program, one cut short) it draws nothing.
TEST_F(PdfMetafile, APreparedBitmapCommentDrawsOnlyDataHeldReadyForItsSize) {
  TPixelImage picture(40, 20);
  picture.Fill(0xFF336699u);
  struct TCase {
    const char* name;
    int width;
    bool ready, cut, drawn;
  } cases[] = {
      {"ready", 40, true, false, true},
      {"nothing ready", 40, false, false, false},
      {"ready for another size", 41, true, false, false},
      {"cut short", 40, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPdfDocumentGDI doc;
    doc.JpegQuality = 80;
    auto* p = static_cast<TPdfPageGDI*>(doc.AddPage());
    p->CreateMetafileCanvas();
    const TRect dest{10, 20, 110, 70};
    std::string comment = PreparedBitmapComment(dest, c.width, 20);
    if (c.cut) comment.resize(comment.size() - 4);
    p->MetafileCanvas()->GdiComment(comment, dest);
    if (c.ready) doc.SetPreparedJpeg(PreparePdfJpeg(picture, 80));
    doc.ReplayPage(*p);
    doc.ForgetPreparedJpeg();
    const std::string content = p->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
    EXPECT_EQ(content.find("/VyrImg0 Do") != std::string::npos, c.drawn) << content;
    const std::string file = SaveToBytes(doc);
    EXPECT_EQ(file.find("/DCTDecode") != std::string::npos, c.drawn);
    ExpectQpdfCheck(WriteTempFile("prepared.pdf", file));
  }
}

TEST_F(PdfMetafile, ShapesAndPaths) {
  Canvas().SelectObject(Canvas().CreateBrush(0, 0x0000FF));
  Canvas().Ellipse({0, 0, 40, 20});
  Canvas().RoundRect({0, 0, 40, 40}, 8, 8);
  Canvas().Polygon({{0, 0}, {10, 0}, {5, 5}});
  Canvas().BeginPath();
  Canvas().MoveTo(1, 1);
  Canvas().LineTo(5, 5);
  Canvas().CloseFigure();
  Canvas().EndPath();
  Canvas().FillPath();
  Canvas().PatBlt({0, 0, 8, 8});
  Canvas().SetPixel(3, 3, 0x00FF00);
  std::string out = Render();
  EXPECT_NE(out.find(" c\nB\n"), std::string::npos) << out;
  EXPECT_NE(out.find("h\nB\n"), std::string::npos) << out;
  EXPECT_NE(out.find("h\nf\nn\n"), std::string::npos) << out;
  EXPECT_NE(out.find("0 1 0 RG\n"), std::string::npos) << out;
  ExpectQpdfCheck(WriteTempFile("shapes.pdf", SaveToBytes(document)));
}

namespace {

// The graphics state in force at each text show and each stroke of a content stream, following
// "q" and "Q" (every operator stands on its own line).
struct TShownState {
  std::string Fill = "0 0 0", Stroke = "0 0 0", WordSpacing = "0", Scaling = "100";
};
struct TStatesInForce {
  std::vector<TShownState> Shows, Strokes;
};
TStatesInForce StatesInForce(const std::string& content) {
  TStatesInForce result;
  std::vector<TShownState> stack(1);
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    std::size_t space = line.rfind(' ');
    std::string op = space == std::string::npos ? line : line.substr(space + 1);
    std::string operands = space == std::string::npos ? "" : line.substr(0, space);
    TShownState& s = stack.back();
    if (op == "q") stack.push_back(s);
    else if (op == "Q" && stack.size() > 1) stack.pop_back();
    else if (op == "rg") s.Fill = operands;
    else if (op == "RG") s.Stroke = operands;
    else if (op == "Tw") s.WordSpacing = operands;
    else if (op == "Tz") s.Scaling = operands;
    else if (op == "Tj") result.Shows.push_back(s);
    else if (op == "S") result.Strokes.push_back(s);
  }
  return result;
}

}  // namespace

TEST_F(PdfMetafile, TextAfterABoxedTextIsShownInItsOwnColourSpacingAndScale) {
  TLogFont font;
  font.Height = -16;
  font.FaceName = u"Arial";
  font.Underline = true;
  Canvas().SelectObject(Canvas().CreateFont(font));
  // A red shape and a blue line first: the colours in force outside the boxed text.
  Canvas().SelectObject(Canvas().CreateBrush(0, 0x0000FF));
  Canvas().SelectObject(Canvas().CreatePen(0, 1, 0xFF0000));
  Canvas().Rectangle({0, 0, 10, 10});
  Canvas().MoveTo(0, 20);
  Canvas().LineTo(50, 20);
  Canvas().SelectStockObject(BLACK_PEN);
  // Opaque boxed texts in black: one justified by word spacing, one scaled horizontally.
  TRect box{10, 100, 400, 140};
  Canvas().ExtTextOut(12, 130, ETO_OPAQUE | ETO_CLIPPED, &box, u"a b c d e",
                      {9, 4, 9, 4, 9, 4, 9, 4, 20});
  Canvas().ExtTextOut(12, 130, ETO_OPAQUE | ETO_CLIPPED, &box, u"HelloHello", {20, 20, 20, 20, 20, 20, 20, 20, 20, 20});
  // Then plain black text and a black line.
  Canvas().ExtTextOut(12, 200, 0, nullptr, u"Plain");
  Canvas().MoveTo(0, 300);
  Canvas().LineTo(50, 300);
  std::string out = Render();
  TStatesInForce states = StatesInForce(out);
  ASSERT_EQ(states.Shows.size(), 3u) << out;
  EXPECT_NE(states.Shows[0].WordSpacing, "0") << out;
  EXPECT_NE(states.Shows[1].Scaling, "100") << out;
  const TShownState& plain = states.Shows[2];
  EXPECT_EQ(plain.Fill, "0 0 0") << out;
  EXPECT_EQ(plain.WordSpacing, "0") << out;
  EXPECT_EQ(plain.Scaling, "100") << out;
  ASSERT_FALSE(states.Strokes.empty());
  EXPECT_EQ(states.Strokes.front().Stroke, "0 0 1") << out;
  EXPECT_EQ(states.Strokes.back().Stroke, "0 0 0") << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), 'q'), std::count(out.begin(), out.end(), 'Q')) << out;
}

namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

// A metafile of a header (bounds 0, 0, 100, 100; two handles), the given records and the end.
std::string MetafileBytes(const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& records) {
  std::string body;
  for (const auto& [type, words] : records) {
    Put32(body, type);
    Put32(body, std::uint32_t(8 + 4 * words.size()));
    for (std::uint32_t w : words) Put32(body, w);
  }
  for (std::uint32_t w : {std::uint32_t(EMR_EOF), 20u, 0u, 16u, 20u}) Put32(body, w);
  std::string header;
  for (std::uint32_t w : {std::uint32_t(EMR_HEADER), 88u, 0u, 0u, 100u, 100u, 0u, 0u, 2645u, 2645u,
                          0x464D4520u, 0x10000u, std::uint32_t(88 + body.size()),
                          std::uint32_t(records.size() + 2), 2u, 0u, 0u, 0u, 1024u, 768u, 320u, 240u})
    Put32(header, w);
  return header + body;
}

std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace

// Extreme 32-bit values from a metafile are never negated or subtracted as integers.
TEST(PdfMetafileRecords, ExtremeValuesAreDrawnWithoutOverflow) {
  constexpr std::uint32_t kMin = 0x80000000u;
  std::vector<std::uint32_t> font(24, 0);  // an Arial font of 16 pixels in handle 1
  font[0] = 1;
  font[1] = std::uint32_t(-16);
  for (std::size_t i = 0; i < 5; ++i) font[8 + i / 2] |= std::uint32_t(u"Arial"[i]) << (16 * (i % 2));
  const struct {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> records;
  } cases[] = {
      {"round rectangle corner height", {{EMR_ROUNDRECT, {0, 0, 100, 100, 10, kMin}}}},
      {"round rectangle corner width", {{EMR_ROUNDRECT, {0, 0, 100, 100, kMin, kMin}}}},
      {"isotropic window extent", {{EMR_SETMAPMODE, {7}}, {EMR_SETWINDOWEXTEX, {kMin, kMin}},
                                   {EMR_RECTANGLE, {0, 0, 10, 10}}}},
      // A vanishing horizontal scale makes the text's natural width immense.
      {"text width", {{EMR_EXTCREATEFONTINDIRECTW, font}, {EMR_SELECTOBJECT, {1}},
                      {EMR_SETWORLDTRANSFORM, {FloatBits(1e-30f), 0, 0, FloatBits(1), 0, 0}},
                      {EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 10, 20, 2, 76, 0, 0, 0, 0, 0, 80,
                                         0x00610020, 0xFFFFFFFE, 0xFFFFFFFE}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPdfDocumentGDI document;
    auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
    page->CreateMetafileCanvas();
    page->CloseMetafileCanvas();
    page->Metafile()->SetData(MetafileBytes(c.records));
    std::string file = SaveToBytes(document);
    std::string content = page->FindAs<TPdfStream>("Contents")->Writer().ToBytes();
    EXPECT_EQ(content.find("nan"), std::string::npos) << content;
    EXPECT_EQ(content.find("inf"), std::string::npos) << content;
    ExpectQpdfCheck(WriteTempFile("extreme.pdf", file));
  }
  EXPECT_EQ(MetafileBytes({{EMR_ROUNDRECT, {0, 0, 100, 100, 10, kMin}}}).size(), 140u);
}
