// A PDF page of a metafile (the PDF writer's replay of the page's records, and the save) beside
// the same metafile drawn on the screen at its own size (the player into pixels): a drawing
// program's shapes (lines, polygons, ellipses, arcs, pies and chords, a rounded rectangle and
// text), and an office suite's picture with transparent parts (an 800 x 600 photo shown at
// 400 x 300, clipped to an ellipse: a mask or-ed on, then the picture and-ed on), as an EMF and as
// a WMF, as an EMF whose mask has 8 bits with the ellipse's edge in greys, and as the office suite
// writes it with a small run-length encoded mask; and, for
// reference, the page of that photo's picture copied plainly, as any other bitmap file is. Every
// page and drawing is made once before any is timed, so that none pays for the fonts and caches
// the first one fills, whatever order they run in.
#include "BenchApplication.h"
#include "BenchPhotos.h"
#include "CpuClock.h"
#include "pdf/metafile/PdfDocumentGDI.h"
#include "pdf/support/HeapMemoryStream.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 400, kHeight = 300;
// The clipped photo's bitmap: at twice the resolution it is shown at, as an office suite keeps a
// picture's own pixels.
constexpr int kBitmapW = 2 * kWidth, kBitmapH = 2 * kHeight;

std::string Words(std::initializer_list<std::int64_t> values) {
  std::string s;
  for (std::int64_t v : values)
    for (int i = 0; i < 4; ++i) s.push_back(char(std::uint32_t(v) >> (8 * i)));
  return s;
}

std::string Shorts(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += {char(v), char(v >> 8)};
  return s;
}

// A drawing program's figure: outlined and filled shapes, arcs and pies, a spline, text.
std::string ShapesMetafile() {
  TMetafile metafile;
  metafile.SetWidth(kWidth);
  metafile.SetHeight(kHeight);
  {
    TMetafileCanvas c(metafile);
    const int pen = c.CreatePen(PS_SOLID, 2, 0x000000);
    c.SelectObject(pen);
    for (int i = 0; i < 3; ++i) {
      c.SelectObject(c.CreateBrush(BS_SOLID, 0x2040C0 + 0x304000 * i));
      c.Ellipse({20 + 120 * i, 20, 100 + 120 * i, 80});
      c.Rectangle({20 + 120 * i, 100, 100 + 120 * i, 150});
      c.AppendRecord(EMR_PIE, Words({20 + 120 * i, 170, 100 + 120 * i, 250, 100 + 120 * i, 210, 60 + 120 * i, 170}));
      c.AppendRecord(EMR_ARC, Words({30 + 120 * i, 180, 90 + 120 * i, 240, 60 + 120 * i, 240, 30 + 120 * i, 210}));
      c.AppendRecord(EMR_CHORD, Words({20 + 120 * i, 255, 100 + 120 * i, 295, 100 + 120 * i, 275, 20 + 120 * i, 275}));
    }
    c.RoundRect({360, 20, 395, 140}, 12, 12);
    c.Polygon({{360, 160}, {395, 200}, {360, 240}, {380, 200}});
    c.Polyline({{10, 90}, {390, 90}, {390, 95}, {10, 95}});
    c.PolyBezier({{10, 160}, {100, 100}, {200, 260}, {390, 160}});
    TLogFont font;
    font.Height = -14;
    font.FaceName = u"Liberation Sans";
    c.SelectObject(c.CreateFont(font));
    c.SetBkMode(TRANSPARENT);
    c.ExtTextOut(150, 60, 0, nullptr, u"Figure 1: shapes");
  }
  return metafile.Data();
}

// The mask (white inside the ellipse over the picture, 1 bit; or 8 bits of grey, the ellipse's
// edge in the greys of the share of each pixel it covers) and the picture (white outside it, 24
// bits) of the clipped photo, as packed device-independent bitmaps (header, palette, rows).
std::pair<std::string, std::string> ClippedPhotoBitmaps(int maskBits = 1) {
  const TPixelImage photo = PhotoLikeImage(kBitmapW, kBitmapH, 3);
  const auto inside = [](double x, double y) {
    const double dx = (x - kBitmapW / 2.0) / (kBitmapW / 2.0), dy = (y - kBitmapH / 2.0) / (kBitmapH / 2.0);
    return dx * dx + dy * dy <= 1;
  };
  // Sixteenths of the pixel inside the ellipse.
  const auto cover = [&](int x, int y) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += inside(x + (i % 4 + 0.5) / 4, y + (i / 4 + 0.5) / 4);
    return n;
  };
  const int maskStride = ((kBitmapW * maskBits + 31) / 32) * 4, pictureStride = (kBitmapW * 3 + 3) & ~3;
  std::string mask = Words({40, kBitmapW, kBitmapH, 1 | maskBits << 16, 0, maskStride * kBitmapH, 0, 0, 1 << maskBits, 0});
  for (int i = 0; i < (1 << maskBits); ++i) mask += Words({(0xFF * i / ((1 << maskBits) - 1)) * 0x010101});
  std::string picture = Words({40, kBitmapW, kBitmapH, 1 | 24 << 16, 0, pictureStride * kBitmapH, 0, 0, 0, 0});
  for (int y = kBitmapH - 1; y >= 0; --y) {
    std::string maskRow(std::size_t(maskStride), '\0'), pictureRow(std::size_t(pictureStride), '\0');
    for (int x = 0; x < kBitmapW; ++x) {
      const int covered = maskBits == 1 ? 16 * inside(x + 0.5, y + 0.5) : cover(x, y);
      const bool shown = covered > 0;
      if (maskBits == 1 && shown) maskRow[std::size_t(x / 8)] = char(maskRow[std::size_t(x / 8)] | (0x80 >> (x % 8)));
      if (maskBits == 8) maskRow[std::size_t(x)] = char(covered * 255 / 16);
      const std::uint32_t c = shown ? photo.Pixel(x, y) : 0xFFFFFFFFu;
      for (int k = 0; k < 3; ++k) pictureRow[std::size_t(3 * x + k)] = char(c >> (8 * k));
    }
    mask += maskRow;
    picture += pictureRow;
  }
  return {mask, picture};
}

std::string ClippedPhotoEmf(int maskBits = 1) {
  const auto [mask, picture] = ClippedPhotoBitmaps(maskBits);
  TMetafile metafile;
  metafile.SetWidth(kWidth);
  metafile.SetHeight(kHeight);
  {
    TMetafileCanvas c(metafile);
    for (const auto& [dib, rop] : {std::pair{mask, std::uint32_t(SRCPAINT)}, std::pair{picture, std::uint32_t(SRCAND)}}) {
      const std::int64_t header = dib == mask ? 40 + 4 * (std::int64_t(1) << maskBits) : 40;
      c.AppendRecord(EMR_STRETCHDIBITS,
                     Words({0, 0, kWidth - 1, kHeight - 1, 0, 0, 0, 0, kBitmapW, kBitmapH, 80, header, 80 + header,
                            std::int64_t(dib.size()) - header, 0, rop, kWidth, kHeight}) + dib);
    }
  }
  return metafile.Data();
}

std::string ClippedPhotoWmf() {
  const auto [mask, picture] = ClippedPhotoBitmaps();
  std::string body;
  for (const auto& [dib, rop] : {std::pair{mask, std::uint32_t(SRCPAINT)}, std::pair{picture, std::uint32_t(SRCAND)}}) {
    std::string params = Words({rop}) + Shorts({0, kBitmapH, kBitmapW, 0, 0, kHeight, kWidth, 0, 0}) + dib;
    if (params.size() % 2) params.push_back('\0');
    const std::size_t words = 3 + params.size() / 2;
    body += Shorts({int(words & 0xFFFF), int(words >> 16), 0x0F43}) + params;
  }
  body += Shorts({3, 0, 0});
  const std::size_t words = 9 + body.size() / 2;
  return Shorts({0xCDD7, 0x9AC6, 0, 0, 0, kWidth, kHeight, 96, 0, 0, 0}) +
         Shorts({1, 9, 0x300, int(words & 0xFFFF), int(words >> 16), 0, int(words & 0xFFFF), int(words >> 16), 0}) + body;
}

// The clipped photo as an office suite writes it with a mask of 8 bits whose palette runs from
// white at index 0 to black at 255, run-length encoded (BI_RLE8), of 48 x 32 pixels stretched
// over the 800 x 600 picture, which is white where the mask is black (where the mask pixel is that
// holds the picture pixel's centre).
std::string OfficeClippedPhotoEmf() {
  constexpr int kMaskW = 48, kMaskH = 32;
  const TPixelImage photo = PhotoLikeImage(kBitmapW, kBitmapH, 3);
  const auto inside = [](int x, int y) {
    const double dx = (x + 0.5 - kMaskW / 2.0) / (kMaskW / 2.0), dy = (y + 0.5 - kMaskH / 2.0) / (kMaskH / 2.0);
    return dx * dx + dy * dy <= 1;
  };
  std::string runs;
  for (int y = kMaskH - 1; y >= 0; --y) {
    for (int x = 0; x < kMaskW;) {
      int n = 1;
      while (x + n < kMaskW && inside(x + n, y) == inside(x, y)) ++n;
      runs += {char(n), char(inside(x, y) ? 0 : 255)};
      x += n;
    }
    runs += {'\0', '\0'};
  }
  runs += {'\0', '\1'};
  std::string mask = Words({40, kMaskW, kMaskH, 1 | 8 << 16, 1, std::int64_t(runs.size()), 0, 0, 256, 0});
  for (int i = 0; i < 256; ++i) mask += Words({(255 - i) * 0x010101});
  mask += runs;
  const int pictureStride = (kBitmapW * 3 + 3) & ~3;
  std::string picture = Words({40, kBitmapW, kBitmapH, 1 | 24 << 16, 0, pictureStride * kBitmapH, 0, 0, 0, 0});
  for (int y = kBitmapH - 1; y >= 0; --y) {
    std::string row(std::size_t(pictureStride), '\0');
    for (int x = 0; x < kBitmapW; ++x) {
      const bool shown = inside((2 * x + 1) * kMaskW / (2 * kBitmapW), (2 * y + 1) * kMaskH / (2 * kBitmapH));
      const std::uint32_t c = shown ? photo.Pixel(x, y) : 0xFFFFFFFFu;
      for (int k = 0; k < 3; ++k) row[std::size_t(3 * x + k)] = char(c >> (8 * k));
    }
    picture += row;
  }
  TMetafile metafile;
  metafile.SetWidth(kWidth);
  metafile.SetHeight(kHeight);
  {
    TMetafileCanvas c(metafile);
    for (const auto& [dib, rop, w, h] : {std::tuple{mask, std::uint32_t(SRCPAINT), kMaskW, kMaskH},
                                         std::tuple{picture, std::uint32_t(SRCAND), kBitmapW, kBitmapH}}) {
      const std::int64_t header = dib == mask ? 40 + 4 * 256 : 40;
      c.AppendRecord(EMR_STRETCHDIBITS,
                     Words({0, 0, kWidth - 1, kHeight - 1, 0, 0, 0, 0, w, h, 80, header, 80 + header,
                            std::int64_t(dib.size()) - header, 0, rop, kWidth, kHeight}) + dib);
    }
  }
  return metafile.Data();
}

// The clipped photo's picture alone, copied plainly: the page of a bitmap as any other file
// holds one, for reference.
std::string PlainPhotoEmf() {
  const std::string picture = ClippedPhotoBitmaps().second;
  TMetafile metafile;
  metafile.SetWidth(kWidth);
  metafile.SetHeight(kHeight);
  {
    TMetafileCanvas c(metafile);
    c.AppendRecord(EMR_STRETCHDIBITS, Words({0, 0, kWidth - 1, kHeight - 1, 0, 0, 0, 0, kBitmapW, kBitmapH, 80, 40, 120,
                                             std::int64_t(picture.size()) - 40, 0, SRCCOPY, kWidth, kHeight}) +
                                          picture);
  }
  return metafile.Data();
}

// state.range(0): 0 the shapes, 1 the clipped photo's EMF, 2 its WMF, 3 its picture alone, 4 its
// EMF with a mask of 8 bits, 5 as the office suite writes it (a small run-length encoded mask).
constexpr int kFixtures = 6;

std::string Fixture(int which) {
  if (which == 0) return ShapesMetafile();
  if (which == 1) return ClippedPhotoEmf();
  if (which == 3) return PlainPhotoEmf();
  if (which == 4) return ClippedPhotoEmf(8);
  if (which == 5) return OfficeClippedPhotoEmf();
  const std::optional<std::string> emf = WindowsToEnhancedMetafile(ClippedPhotoWmf());
  if (!emf) std::abort();
  return *emf;
}

// The PDF file of a page of the metafile's records.
std::size_t PageBytes(const std::string& emf) {
  TPdfDocumentGDI document;
  auto* gdiPage = static_cast<TPdfPageGDI*>(document.AddPage());
  gdiPage->CreateMetafileCanvas();
  TMetafileCanvas& c = *gdiPage->MetafileCanvas();
  EnumEnhMetaFileRecords(emf, [&](const TEmfRecord& r) {
    if (r.Type != EMR_HEADER && r.Type != EMR_EOF) c.AppendRecord(r.Type, r.Bytes.substr(8));
    return true;
  });
  THeapMemoryStream stream;
  document.SaveToStream(stream);
  return stream.View().size();
}

// The metafile drawn on the screen at its own size.
void DrawOnScreen(const std::string& emf) {
  TPixelImage image(kWidth, kHeight);
  image.Fill(0xFFFFFFFFu);
  TDeviceContext dc(&image);
  benchmark::DoNotOptimize(PlayEnhMetaFile(dc, emf, {0, 0, kWidth, kHeight}));
}

// Our page's and the screen's time in milliseconds of the process's CPU time, and their ratio.
void BM_PdfMetafilePage(benchmark::State& state) {
  EnsureBenchApplication();
  static const bool warm = [] {
    for (int i = 0; i < kFixtures; ++i) {
      const std::string emf = Fixture(i);
      PageBytes(emf);
      DrawOnScreen(emf);
    }
    return true;
  }();
  benchmark::DoNotOptimize(warm);
  const std::string emf = Fixture(int(state.range(0)));
  double page = 0, screen = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    bytes = PageBytes(emf);
    page += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    DrawOnScreen(emf);
    screen += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
  }
  const double n = double(state.iterations());
  state.counters["page_ms"] = page * 1e3 / n;
  state.counters["screen_ms"] = screen * 1e3 / n;
  state.counters["page_per_screen"] = screen > 0 ? page / screen : 0;
  state.counters["emf_bytes"] = double(emf.size());
  state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_PdfMetafilePage)->DenseRange(0, kFixtures - 1)->Unit(benchmark::kMillisecond);

}  // namespace
