// Metafiles that cost the most drawing time a byte of each kind of record: the inputs that the
// player's charging is weighed against (tests of the units charged, and the benchmark that times
// them). Each is a picture of kSide x kSide pixels that repeats one group of records until the
// file reaches the bytes asked for.
#pragma once

#include "platform/gdi/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace costly {

inline constexpr int kSide = 2048;

enum class TKind {
  ThinStrokes,    // 64-point zig-zags corner to corner with a geometric pen 1 unit wide
  WideStrokes,    // the same with a geometric pen 64 units wide
  Text,           // one-letter text runs stacked at one place, Latin and Arabic in turn
  SmallFills,     // 16 x 16 squares, each with a brush of its own (a gradient drawn in steps)
  LargeFills,     // the picture less an ellipse, XOR-ed again and again (an office suite's gradient
                  // steps, each painting most of its box)
  ThinRings,      // a ring 4 pixels wide across the picture, XOR-ed again and again (the steps of an
                  // elliptic gradient: each paints few pixels, on every row)
  GradientBands,  // gradient rectangles a pixel high across the picture, a band a pixel wide each
  Clipping,       // a clip path of a 64-point zig-zag across the picture, selected again and again
  Regions,        // regions of 256 rectangles a checkerboard across the picture, filled
  CrossingEdges,  // a polygon of 250,000 points at random columns of two rows 300 pixels apart, its
                  // edges crossing each other on every row between them
  OutlinedTeeth,  // a polygon of 1,000 teeth 1 or 2 pixels wide across the picture, XOR-ed with the
                  // one-pixel pen round it
  HugeLetters,    // one-letter text runs of the largest font
  ManyScripts,    // text runs of 16,384 letters of 56 scripts, a script a letter
  PlottedCircles, // circles of a plotting program: a path of 120 lines filled, then stroked with a
                  // geometric pen 2 to 10 units wide (PlottedCircles below)
};
inline constexpr TKind kKinds[] = {TKind::ThinStrokes,   TKind::WideStrokes,   TKind::Text,        TKind::SmallFills,
                                   TKind::LargeFills,    TKind::ThinRings,     TKind::GradientBands, TKind::Clipping,
                                   TKind::Regions,       TKind::CrossingEdges, TKind::OutlinedTeeth, TKind::HugeLetters,
                                   TKind::ManyScripts,   TKind::PlottedCircles};

inline const char* KindName(TKind kind) {
  switch (kind) {
    case TKind::ThinStrokes: return "thin strokes";
    case TKind::WideStrokes: return "wide strokes";
    case TKind::Text: return "text runs";
    case TKind::SmallFills: return "small fills";
    case TKind::LargeFills: return "large fills";
    case TKind::ThinRings: return "thin rings";
    case TKind::GradientBands: return "gradient bands";
    case TKind::Clipping: return "clip paths";
    case TKind::Regions: return "regions";
    case TKind::CrossingEdges: return "crossing edges";
    case TKind::OutlinedTeeth: return "outlined teeth";
    case TKind::HugeLetters: return "huge letters";
    case TKind::ManyScripts: return "many scripts";
    default: return "plotted circles";
  }
}

inline std::string Words(std::initializer_list<std::int64_t> values) {
  std::string s;
  for (std::int64_t v : values)
    for (int i = 0; i < 4; ++i) s.push_back(char(std::uint32_t(v) >> (8 * i)));
  return s;
}

// A zig-zag of 64 points from the top left corner to the bottom right one.
inline std::vector<TPoint> ZigZag() {
  std::vector<TPoint> points;
  for (int i = 0; i < 64; ++i) points.push_back({i % 2 ? 0 : kSide - 1, i % 2 ? kSide - 1 : 0});
  return points;
}

// Points of an ellipse of radii rx, ry about (cx, cy).
inline std::vector<TPoint> EllipsePoints(double cx, double cy, double rx, double ry, int points) {
  std::vector<TPoint> out;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * 3.14159265358979 * i / points;
    out.push_back({int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a)))});
  }
  return out;
}

// An EMR_POLYPOLYGON record's payload.
inline std::string PolyPolygonPayload(const TRect& bounds, const std::vector<std::vector<TPoint>>& figures) {
  std::int64_t total = 0;
  for (const auto& f : figures) total += std::int64_t(f.size());
  std::string payload = Words({bounds.Left, bounds.Top, bounds.Right, bounds.Bottom, std::int64_t(figures.size()), total});
  for (const auto& f : figures) payload += Words({std::int64_t(f.size())});
  for (const auto& f : figures)
    for (const TPoint& p : f) payload += Words({p.X, p.Y});
  return payload;
}

// The first letters of 56 scripts.
inline constexpr char16_t kScriptLetters[] = {
    0x0041, 0x0391, 0x0410, 0x0531, 0x05D0, 0x0628, 0x0710, 0x0780, 0x07CA, 0x0905, 0x0985, 0x0A05, 0x0A85, 0x0B05,
    0x0B85, 0x0C05, 0x0C85, 0x0D05, 0x0D85, 0x0E01, 0x0E81, 0x0F40, 0x1000, 0x10D0, 0x1100, 0x1200, 0x13A0, 0x1401,
    0x1681, 0x16A0, 0x1700, 0x1720, 0x1740, 0x1760, 0x1780, 0x1820, 0x1900, 0x1950, 0x1980, 0x1A00, 0x1B05, 0x1B83,
    0x1C00, 0x1C5A, 0x2C00, 0x2D30, 0x3041, 0x30A1, 0x3105, 0x4E00, 0xA000, 0xA500, 0xA840, 0xA882, 0xA90A, 0xAC00};

// A figure of the path being built: a circle of lines about (cx, cy).
inline void CirclePath(TMetafileCanvas& c, int cx, int cy, int radius, int lines) {
  const std::vector<TPoint> p = EllipsePoints(cx, cy, radius, radius, lines);
  c.MoveTo(p[0].X, p[0].Y);
  for (std::size_t i = 1; i < p.size(); ++i) c.LineTo(p[i].X, p[i].Y);
  c.CloseFigure();
}

// A circle as a plotting program writes one into a picture of side pixels: its own brush and
// geometric pen (round joins, 2 to 10 units wide), a path of 120 lines filled, and the same path
// stroked.
inline void PlottedCircle(TMetafileCanvas& c, int side, std::uint32_t& seed) {
  const auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % std::uint32_t(below));
  };
  const int radius = 4 + next(side / 16), cx = next(side), cy = next(side);
  const int brush = c.CreateBrush(BS_SOLID, TColor(next(0xFFFFFF)));
  c.SelectObject(brush);
  const int pen = c.CreatePen(PS_SOLID, 0, 0);
  c.AppendRecord(EMR_EXTCREATEPEN, Words({pen, 52, 0, 0, 0, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                          2 + next(9), BS_SOLID, next(0xFFFFFF), 0, 0}));
  c.SelectObject(pen);
  for (bool stroke : {false, true}) {
    c.BeginPath();
    CirclePath(c, cx, cy, radius, 120);
    c.EndPath();
    if (stroke) c.StrokePath();
    else c.FillPath();
  }
  c.SelectStockObject(BLACK_PEN);
  c.SelectStockObject(WHITE_BRUSH);
  c.DeleteObject(pen);
  c.DeleteObject(brush);
}

// The kind's metafile of groups of records.
inline std::string MetafileOfGroups(TKind kind, std::int64_t groups) {
  TMetafile metafile;
  metafile.SetWidth(kSide);
  metafile.SetHeight(kSide);
  {
    TMetafileCanvas c(metafile);
    // The first handle the canvas gives out, for records it has no call for.
    const auto geometricPen = [&](int width) {
      const int handle = c.CreatePen(PS_SOLID, 0, 0);
      c.AppendRecord(EMR_EXTCREATEPEN, Words({handle, 52, 0, 0, 0, PS_GEOMETRIC | PS_SOLID, width, BS_SOLID, 0, 0, 0}));
      c.SelectObject(handle);
    };
    std::int64_t made = 0;
    const auto more = [&] { return made++ < groups; };
    const std::vector<TPoint> zigzag = ZigZag();
    switch (kind) {
      case TKind::ThinStrokes:
      case TKind::WideStrokes:
        geometricPen(kind == TKind::ThinStrokes ? 1 : 64);
        while (more()) c.Polyline(zigzag);
        break;
      case TKind::Text: {
        TLogFont font;
        font.Height = -12;
        c.SelectObject(c.CreateFont(font));
        for (int i = 0; more(); ++i) {
          const char16_t letter = i % 2 ? char16_t(0x0628) : char16_t(u'a' + i % 26);
          c.ExtTextOut(10, 10, 0, nullptr, StringView(&letter, 1));
        }
        break;
      }
      case TKind::SmallFills:
        c.SelectStockObject(NULL_PEN);
        for (int i = 0; more(); ++i) {
          const int brush = c.CreateBrush(BS_SOLID, TColor(i * 2654435761u & 0xFFFFFF));
          c.SelectObject(brush);
          const int x = (i * 16) % kSide, y = (i / (kSide / 16) * 16) % kSide;
          c.Polygon({{x, y}, {x + 16, y}, {x + 16, y + 16}, {x, y + 16}});
          c.DeleteObject(brush);
        }
        break;
      case TKind::LargeFills: {
        c.SelectStockObject(NULL_PEN);
        c.SelectObject(c.CreateBrush(BS_SOLID, TColor(0x3060C0)));
        c.AppendRecord(EMR_SETROP2, Words({R2_XORPEN}));
        const std::string shape = PolyPolygonPayload(
            {0, 0, kSide, kSide}, {{{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}}, EllipsePoints(kSide / 2, kSide / 2, kSide / 8, kSide / 8, 64)});
        while (more()) c.AppendRecord(EMR_POLYPOLYGON, shape);
        break;
      }
      case TKind::ThinRings: {
        c.SelectStockObject(NULL_PEN);
        c.SelectObject(c.CreateBrush(BS_SOLID, TColor(0x3060C0)));
        c.AppendRecord(EMR_SETROP2, Words({R2_XORPEN}));
        const auto circle = [](int radius) { return EllipsePoints(kSide / 2, kSide / 2, radius, radius, 64); };
        const std::string shape = PolyPolygonPayload({0, 0, kSide, kSide}, {circle(kSide / 2 - 4), circle(kSide / 2 - 8)});
        while (more()) c.AppendRecord(EMR_POLYPOLYGON, shape);
        break;
      }
      case TKind::GradientBands:
        for (int i = 0; more(); ++i) {
          const int y = i % kSide;
          c.AppendRecord(EMR_GRADIENTFILL, Words({0, 0, kSide, kSide, 2, 1, 0 /* horizontal */, 0, y, 0, 0xFF00,
                                                  kSide, y + 1, 0xFF000000, 0, 0, 1}));
        }
        break;
      case TKind::Clipping:
        c.BeginPath();
        c.Polygon(zigzag);
        c.EndPath();
        while (more()) {
          c.AppendRecord(EMR_SELECTCLIPPATH, Words({5 /* copy */}));
          c.BeginPath();
          c.Polygon(zigzag);
          c.EndPath();
        }
        break;
      case TKind::Regions: {
        std::string rects;
        for (int i = 0; i < 256; ++i) {
          const int x = (i % 16) * (kSide / 16), y = (i / 16) * (kSide / 16);
          if ((i + i / 16) % 2 == 0) rects += Words({x, y, x + kSide / 16, y + kSide / 16});
        }
        const std::int64_t count = std::int64_t(rects.size() / 16);
        const std::string region = Words({32, 1, count, std::int64_t(rects.size()), 0, 0, kSide, kSide}) + rects;
        const int brush = c.CreateBrush(BS_SOLID, 0x00C000);
        while (more())
          c.AppendRecord(EMR_FILLRGN, Words({0, 0, kSide, kSide, std::int64_t(region.size()), brush}) + region);
        break;
      }
      case TKind::CrossingEdges: {
        c.SelectStockObject(NULL_PEN);
        c.SelectObject(c.CreateBrush(BS_SOLID, TColor(0x3366CC)));
        std::uint32_t seed = 132;
        while (more()) {
          std::vector<TPoint> points;
          for (int i = 0; i < 250000; ++i) {
            seed = seed * 1103515245u + 12345u;
            points.push_back({int((seed >> 8) % kSide), kSide / 4 + (i % 2) * 300});
          }
          c.Polygon(points);
        }
        break;
      }
      case TKind::OutlinedTeeth: {
        c.SelectObject(c.CreateBrush(BS_SOLID, TColor(0x3060C0)));
        c.AppendRecord(EMR_SETROP2, Words({R2_XORPEN}));
        std::vector<TPoint> teeth;
        for (int k = 0; k < 1000; ++k) {
          const int x = k * kSide / 1000, w = 1 + k % 2;
          teeth.insert(teeth.end(), {{x, kSide - 1}, {x, 0}, {x + w, 0}, {x + w, kSide - 2}});
        }
        while (more()) c.Polygon(teeth);
        break;
      }
      case TKind::HugeLetters: {
        TLogFont font;
        font.Height = -8192;
        c.SelectObject(c.CreateFont(font));
        for (int i = 0; more(); ++i) {
          const char16_t letter = char16_t(u'A' + i % 26);
          c.ExtTextOut(0, 0, 0, nullptr, StringView(&letter, 1));
        }
        break;
      }
      case TKind::ManyScripts: {
        TLogFont font;
        font.Height = -12;
        c.SelectObject(c.CreateFont(font));
        String run;
        for (int i = 0; i < 16384; ++i) run.push_back(char16_t(kScriptLetters[i % std::size(kScriptLetters)] + i / 56 % 8));
        while (more()) c.ExtTextOut(10, 10, 0, nullptr, run);
        break;
      }
      case TKind::PlottedCircles: {
        std::uint32_t seed = 132;
        while (more()) PlottedCircle(c, kSide, seed);
        break;
      }
    }
  }
  return metafile.Data();
}

// The kind's metafile of about bytes.
inline std::string Metafile(TKind kind, std::size_t bytes) {
  const std::size_t one = MetafileOfGroups(kind, 1).size(), group = MetafileOfGroups(kind, 2).size() - one;
  return MetafileOfGroups(kind, std::int64_t(bytes > one ? (bytes - one) / group + 1 : 1));
}

// A plotting program's drawing of side x side pixels: circles, each filled and stroked as a path
// of lines with a geometric pen of its own (PlottedCircle).
inline std::string PlottedCircles(int side, int circles) {
  TMetafile metafile;
  metafile.SetWidth(side);
  metafile.SetHeight(side);
  {
    TMetafileCanvas c(metafile);
    std::uint32_t seed = 2000;
    for (int i = 0; i < circles; ++i) PlottedCircle(c, side, seed);
  }
  return metafile.Data();
}

// A metafile of side x side pixels of shapes filled with gradients as an office suite writes a
// drawing of them: each shape, clipped to its box, has its gradient's steps XOR-ed on, its outline
// copied in black, and its steps XOR-ed on again. The steps of an elliptic gradient are rings
// between ellipses, smaller at each step, those of a linear one stripes across the box.
inline std::string OfficeGradientDrawing(int side, int shapes, int steps = 64) {
  TMetafile metafile;
  metafile.SetWidth(side);
  metafile.SetHeight(side);
  {
    TMetafileCanvas c(metafile);
    const auto rop2 = [&](int rop) { c.AppendRecord(EMR_SETROP2, Words({rop})); };
    std::uint32_t seed = 124;
    const auto next = [&](int below) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % std::uint32_t(below));
    };
    c.SelectStockObject(NULL_PEN);
    for (int shape = 0; shape < shapes; ++shape) {
      const int w = side / 30 + next(side / 4), h = side / 30 + next(side / 4);
      const int left = next(side - w), top = next(side - h);
      const TRect box{left, top, left + w, top + h};
      const bool elliptic = shape % 2 == 0;
      const double cx = left + w / 2.0, cy = top + h / 2.0;
      const auto stepsOn = [&] {
        c.SaveDC();
        c.IntersectClipRect(box);
        rop2(R2_XORPEN);
        for (int step = 0; step < steps; ++step) {
          const int brush = c.CreateBrush(BS_SOLID, TColor((shape * 40503u + step * 2654435761u) & 0xFFFFFF));
          c.SelectObject(brush);
          if (elliptic) {
            // A ring between this step's ellipse and the next's; the first is the box, and more,
            // less the largest ellipse, the last the smallest ellipse alone.
            const auto ellipse = [&](int k) {
              const double scale = 1.0 - double(k) / steps;
              return EllipsePoints(cx, cy, scale * w / 2 + 1, scale * h / 2 + 1, 256);
            };
            const TRect outer{left - w / 4, top - h / 4, left + w + w / 4, top + h + h / 4};
            std::vector<std::vector<TPoint>> ring;
            if (step == 0)
              ring.push_back({{outer.Left, outer.Top}, {outer.Right, outer.Top}, {outer.Right, outer.Bottom},
                              {outer.Left, outer.Bottom}, {outer.Left, outer.Top}});
            else
              ring.push_back(ellipse(step - 1));
            if (step + 1 < steps) ring.push_back(ellipse(step));
            c.AppendRecord(EMR_POLYPOLYGON, PolyPolygonPayload(outer, ring));
          } else {
            const int x0 = left + w * step / steps, x1 = left + w * (step + 1) / steps;
            c.Polygon({{x0, top}, {x1, top}, {x1 + w / 8, top + h}, {x0 + w / 8, top + h}});
          }
          c.DeleteObject(brush);
        }
        c.RestoreDC(-1);
      };
      stepsOn();
      rop2(R2_COPYPEN);
      const int black = c.CreateBrush(BS_SOLID, TColor(0));
      c.SelectObject(black);
      c.Polygon(EllipsePoints(cx, cy, w / 2.0, h / 2.0, 128));
      c.DeleteObject(black);
      stepsOn();
      rop2(R2_COPYPEN);
    }
  }
  return metafile.Data();
}

// The records draw writes into a metafile of width x height pixels.
inline std::string DrawnMetafile(int width, int height, const std::function<void(TMetafileCanvas&)>& draw) {
  TMetafile metafile;
  metafile.SetWidth(width);
  metafile.SetHeight(height);
  {
    TMetafileCanvas c(metafile);
    draw(c);
  }
  return metafile.Data();
}

// Lines of ordinary text as an office suite writes them: each line a run in one font, with the
// advance of every character, from the top of box down, in fonts and sizes that take turns.
inline void OfficeTextLines(TMetafileCanvas& c, const TRect& box, int lines) {
  static const char16_t* const kTexts[] = {
      u"夏の写真展のお知らせ　会場：市民ギャラリー第二展示室",
      u"Summer photo exhibition, open daily from 10:00 to 18:00.",
      u"入場無料・どなたでもご覧いただけます。駐車場はございません。",
      u"Prints of the photos on show can be ordered at the desk (A4, A3).",
      u"お問い合わせは写真クラブ事務局まで（平日9時〜17時）",
  };
  static const char16_t* const kFaces[] = {u"IPAexGothic", u"Liberation Serif", u"IPAexGothic", u"Liberation Sans"};
  static const int kHeights[] = {-15, -13, -17, -12};
  int y = box.Top;
  for (int i = 0; i < lines && y < box.Bottom; ++i) {
    TLogFont font;
    font.Height = kHeights[i % 4];
    font.FaceName = kFaces[i % 4];
    font.Weight = i % 7 == 0 ? 700 : 400;
    const int handle = c.CreateFont(font);
    c.SelectObject(handle);
    const std::u16string text = kTexts[i % std::size(kTexts)];
    std::vector<int> dx;
    for (char16_t ch : text) dx.push_back(ch < 0x2000 ? -font.Height * 55 / 100 : -font.Height);
    // Each run in a state of its own, clipped to its line, as office suites write them.
    const TRect line{box.Left, y, box.Right, y - font.Height * 3 / 2};
    c.SaveDC();
    c.IntersectClipRect(line);
    c.ExtTextOut(box.Left, y, ETO_CLIPPED, &line, text, dx);
    c.RestoreDC(-1);
    c.DeleteObject(handle);
    y += -font.Height * 3 / 2;
  }
}

// A photo of width x height pixels: soft colours that change across it, with grain.
inline TPixelImage OfficePhoto(int width, int height) {
  TPixelImage photo(width, height);
  std::uint32_t seed = 77;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const std::uint32_t grain = (seed >> 16) & 15;
      const std::uint32_t r = (x * 200 / width + grain) & 0xFF, g = (y * 180 / height + 40 + grain) & 0xFF,
                          b = ((x + y) * 120 / (width + height) + 90 + grain) & 0xFF;
      photo.SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
    }
  return photo;
}

// An office suite's flyer of A4 at 96 pixels an inch (794 x 1123): a coloured band with a title,
// a photo kept at 1,600 x 1,032 pixels and stretched smaller, a few filled and outlined shapes,
// rules and a small table of lines, and paragraphs of text runs in several fonts and sizes.
inline std::string OfficeFlyer() {
  constexpr int kWidth = 794, kHeight = 1123;
  return DrawnMetafile(kWidth, kHeight, [](TMetafileCanvas& c) {
    c.SetBkMode(TRANSPARENT);
    const int band = c.CreateBrush(BS_SOLID, TColor(0x7A4A1F));
    c.SelectObject(band);
    c.SelectStockObject(NULL_PEN);
    c.Rectangle({0, 0, kWidth + 1, 161});
    c.SetTextColor(TColor(0xFFFFFF));
    TLogFont title;
    title.Height = -44;
    title.Weight = 700;
    title.FaceName = u"IPAexGothic";
    const int titleFont = c.CreateFont(title);
    c.SelectObject(titleFont);
    c.ExtTextOut(48, 40, 0, nullptr, u"夏の写真展 2026");
    c.SetTextColor(TColor(0));
    c.StretchDraw({48, 190, 746, 640}, OfficePhoto(1600, 1032));
    const int pen = c.CreatePen(PS_SOLID, 2, TColor(0x404040));
    c.SelectObject(pen);
    const int fills[] = {c.CreateBrush(BS_SOLID, TColor(0x3366CC)), c.CreateBrush(BS_SOLID, TColor(0x22AA88)),
                         c.CreateBrush(BS_SOLID, TColor(0xCC8844))};
    for (int i = 0; i < 3; ++i) {
      c.SelectObject(fills[i]);
      const int left = 60 + 240 * i;
      if (i == 0) c.RoundRect({left, 660, left + 200, 740}, 24, 24);
      if (i == 2) c.Polygon({{left + 100, 655}, {left + 200, 745}, {left, 745}});
      if (i != 1) continue;
      // A shape of curves, as a path filled and outlined.
      c.BeginPath();
      c.PolyBezier({{left, 700}, {left, 650}, {left + 200, 650}, {left + 200, 700}, {left + 200, 750}, {left, 750},
                    {left, 700}});
      c.CloseFigure();
      c.EndPath();
      c.StrokeAndFillPath();
    }
    // Rules, and a table of four rows and three columns.
    for (int y : {170, 650, 760}) {
      c.MoveTo(48, y);
      c.LineTo(746, y);
    }
    for (int row = 0; row <= 4; ++row) {
      c.MoveTo(48, 980 + 24 * row);
      c.LineTo(746, 980 + 24 * row);
    }
    for (int x : {48, 280, 514, 746}) {
      c.MoveTo(x, 980);
      c.LineTo(x, 1076);
    }
    OfficeTextLines(c, {48, 775, 746, 975}, 10);
    OfficeTextLines(c, {54, 984, 740, 1076}, 4);
  });
}

// A page of ordinary text: runs of a line each, in the fonts and sizes of OfficeTextLines, from
// the top of A4 at 96 pixels an inch to its foot.
inline std::string OfficeTextPage() {
  return DrawnMetafile(794, 1123, [](TMetafileCanvas& c) {
    c.SetBkMode(TRANSPARENT);
    OfficeTextLines(c, {60, 60, 734, 1063}, 60);
  });
}

// A page of ordinary text as drawing programs and converters write it: every letter a run of its
// own at its place, in the fonts and sizes of OfficeTextLines, from the top of A4 at 96 pixels an
// inch to its foot; every eighth line turned a quarter.
inline std::string LetterByLetterPage() {
  return DrawnMetafile(794, 1123, [](TMetafileCanvas& c) {
    c.SetBkMode(TRANSPARENT);
    static const char16_t* const kTexts[] = {u"夏の写真展のお知らせ　会場：市民ギャラリー",
                                             u"Summer photo exhibition, open daily from 10:00 to 18:00."};
    int y = 60;
    for (int i = 0; y < 1063; ++i) {
      TLogFont font;
      font.Height = i % 2 ? -13 : -15;
      font.FaceName = i % 2 ? u"Liberation Sans" : u"IPAexGothic";
      font.Escapement = i % 8 == 7 ? 900 : 0;
      const int handle = c.CreateFont(font);
      c.SelectObject(handle);
      const std::u16string text = kTexts[i % 2];
      int x = 60;
      for (char16_t ch : text) {
        const int advance = ch < 0x2000 ? -font.Height * 55 / 100 : -font.Height;
        c.ExtTextOut(x, y, 0, nullptr, std::u16string(1, ch), {advance});
        x += advance;
      }
      c.DeleteObject(handle);
      y += -font.Height * 3 / 2;
    }
  });
}

// A Windows metafile of about bytes as an office suite writes a large technical drawing (a car's
// body, its parts shaded by gradients): 1,600 x 1,000 pixels in units of a twentieth of a pixel.
// Each part, clipped to its box (a rectangle, or a region selected as the clipping), has its
// gradient's steps as small polygons, each with a brush created, selected and deleted, or its
// outline as a polyline of a curve flattened, with a pen of its own. The steps of a linear
// gradient are slanted stripes across the box, those of an elliptic one rings between polygons of
// an ellipse, smaller at each step.
inline std::string OfficeLineDrawing(std::size_t bytes) {
  constexpr int kUnits = 20, kWidth = 1600 * kUnits, kHeight = 1000 * kUnits;
  std::string s;
  const auto put16 = [&](int v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
  };
  std::int64_t largest = 0;
  const auto record = [&](int function, std::initializer_list<int> params, const std::vector<TPoint>& points = {}) {
    const std::int64_t words = 3 + std::int64_t(params.size()) + 2 * std::int64_t(points.size());
    put16(int(words & 0xFFFF)), put16(int(words >> 16)), put16(function);
    for (int p : params) put16(p);
    for (const TPoint& p : points) put16(p.X), put16(p.Y);
    largest = std::max(largest, words);
  };
  // The placeable header (an inch is 96 pixels), then the metafile's, completed at the end.
  for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, kWidth, kHeight, 96 * kUnits, 0, 0, 0}) put16(v);
  const std::size_t header = s.size();
  for (int i = 0; i < 9; ++i) put16(0);
  // Handles are the lowest free slots of the object table.
  std::vector<bool> used;
  const auto create = [&](int function, std::initializer_list<int> params, const std::vector<TPoint>& points = {}) {
    const auto free = std::find(used.begin(), used.end(), false);
    const int handle = int(free - used.begin());
    if (free == used.end()) used.push_back(true);
    else *free = true;
    record(function, params, points);
    return handle;
  };
  const auto erase = [&](int handle) {
    record(0x01F0, {handle});
    used[std::size_t(handle)] = false;
  };
  const auto select = [&](int handle) { record(0x012D, {handle}); };
  record(0x0103, {8});                       // SETMAPMODE anisotropic
  record(0x020B, {0, 0});                    // SETWINDOWORG
  record(0x020C, {kHeight, kWidth});         // SETWINDOWEXT
  record(0x0102, {1});                       // SETBKMODE transparent
  record(0x0106, {1});                       // SETPOLYFILLMODE alternate
  const int nullPen = create(0x02FA, {PS_NULL, 0, 0, 0, 0});
  select(nullPen);
  std::uint32_t seed = 628;
  const auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % std::uint32_t(below));
  };
  for (int part = 0; s.size() < bytes; ++part) {
    const int w = (4 + next(56)) * kUnits, h = (4 + next(36)) * kUnits;
    const int left = next(kWidth - w), top = next(kHeight - h);
    const std::uint32_t base = std::uint32_t(next(0xFFFFFF));
    const int steps = 8 + next(57);
    switch (part % 4) {
      case 0:
      case 1: {
        // A linear gradient's slanted stripes, clipped to the part's box.
        record(0x001E, {});                                    // SAVEDC
        record(0x0416, {top + h, left + w, top, left});        // INTERSECTCLIPRECT
        int previous = -1;
        for (int k = 0; k < steps; ++k) {
          const std::uint32_t rgb = (base + std::uint32_t(k) * 0x030201u) & 0xFFFFFF;
          const int brush = create(0x02FC, {BS_SOLID, int(rgb & 0xFFFF), int(rgb >> 16), 0});
          select(brush);
          if (previous >= 0) erase(previous);
          previous = brush;
          const int x0 = left - w / 4 + (w + w / 2) * k / steps, x1 = left - w / 4 + (w + w / 2) * (k + 1) / steps;
          record(0x0324, {4}, {{x0, top}, {x1, top}, {x1 - w / 4, top + h}, {x0 - w / 4, top + h}});
        }
        record(0x0127, {-1});                                  // RESTOREDC
        erase(previous);
        break;
      }
      case 2: {
        // An elliptic gradient's rings, clipped to a region of the part's box less a corner.
        record(0x001E, {});
        const int region = create(0x06FF, {0, 6, 0, 0, 0, 2, 4, left, top, left + w, top + h,
                                           2, top, top + h / 2, left, left + w / 2, 2,
                                           2, top + h / 2, top + h, left, left + w, 2});
        record(0x012C, {region});                              // SELECTCLIPREGION
        const double cx = left + w / 2.0, cy = top + h / 2.0;
        int previous = -1;
        for (int k = 0; k < steps; ++k) {
          const std::uint32_t rgb = (base + std::uint32_t(k) * 0x010203u) & 0xFFFFFF;
          const int brush = create(0x02FC, {BS_SOLID, int(rgb & 0xFFFF), int(rgb >> 16), 0});
          select(brush);
          if (previous >= 0) erase(previous);
          previous = brush;
          const auto ellipse = [&](int step) {
            const double scale = 1.0 - double(step) / steps;
            return EllipsePoints(cx, cy, scale * w / 2 + kUnits, scale * h / 2 + kUnits, 24);
          };
          std::vector<TPoint> ring = ellipse(k), inner = ellipse(k + 1);
          ring.insert(ring.end(), inner.begin(), inner.end());
          record(0x0538, {2, 24, 24}, ring);                   // POLYPOLYGON
        }
        record(0x0127, {-1});
        erase(previous);
        erase(region);
        break;
      }
      default: {
        // The part's outline: a curve flattened into a polyline, with a pen up to three pixels wide.
        const int pen = create(0x02FA, {PS_SOLID, next(4) * kUnits, 0, int(base & 0xFFFF) / 4, 0});
        select(pen);
        std::vector<TPoint> points;
        const int count = 20 + next(100);
        for (int i = 0; i < count; ++i) {
          const double a = 3.14159265358979 * i / count;
          const double bump = 0.8 + 0.2 * ((i * 7) % 5) / 4.0;
          points.push_back({left + int(w * (0.5 - 0.5 * std::cos(a))), top + int(h * (1 - std::sin(a)) * bump)});
        }
        record(0x0325, {count}, points);                      // POLYLINE
        select(nullPen);
        erase(pen);
        break;
      }
    }
  }
  record(0x0000, {});
  // The metafile's header: its size in words, its objects and its largest record.
  const std::int64_t words = std::int64_t(s.size() - header) / 2;
  std::string head;
  std::swap(head, s);
  for (int v : {1, 9, 0x300, int(words & 0xFFFF), int(words >> 16), int(used.size()), int(largest & 0xFFFF),
                int(largest >> 16), 0})
    put16(v);
  head.replace(header, 18, s);
  // The placeable header's checksum: the XOR of its first ten words.
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= std::uint8_t(head[2 * i]) | std::uint8_t(head[2 * i + 1]) << 8;
  head[20] = char(sum & 0xFF), head[21] = char(sum >> 8);
  return head;
}

}  // namespace costly
