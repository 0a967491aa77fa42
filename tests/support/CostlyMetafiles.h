// Metafiles that cost the most drawing time a byte of each kind of record: the inputs that the
// player's charging is weighed against (tests of the units charged, and the benchmark that times
// them). Each is a picture of kSide x kSide pixels that repeats one group of records until the
// file reaches the bytes asked for.
#pragma once

#include "platform/gdi/Metafile.h"

#include <cmath>
#include <cstdint>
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
  GradientBands,  // gradient rectangles a pixel high across the picture, a band a pixel wide each
  Clipping,       // a clip path of a 64-point zig-zag across the picture, selected again and again
  Regions,        // regions of 256 rectangles a checkerboard across the picture, filled
};
inline constexpr TKind kKinds[] = {TKind::ThinStrokes, TKind::WideStrokes, TKind::Text,     TKind::SmallFills,
                                   TKind::LargeFills,  TKind::GradientBands, TKind::Clipping, TKind::Regions};

inline const char* KindName(TKind kind) {
  switch (kind) {
    case TKind::ThinStrokes: return "thin strokes";
    case TKind::WideStrokes: return "wide strokes";
    case TKind::Text: return "text runs";
    case TKind::SmallFills: return "small fills";
    case TKind::LargeFills: return "large fills";
    case TKind::GradientBands: return "gradient bands";
    case TKind::Clipping: return "clip paths";
    default: return "regions";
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
        std::string shape = Words({0, 0, kSide, kSide, 2, 4 + 64, 4, 64, 0, 0, kSide, 0, kSide, kSide, 0, kSide});
        for (int i = 0; i < 64; ++i) {
          const double a = 2 * 3.14159265358979 * i / 64;
          shape += Words({kSide / 2 + std::lround(kSide / 8 * std::cos(a)), kSide / 2 + std::lround(kSide / 8 * std::sin(a))});
        }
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
    }
  }
  return metafile.Data();
}

// The kind's metafile of about bytes.
inline std::string Metafile(TKind kind, std::size_t bytes) {
  const std::size_t one = MetafileOfGroups(kind, 1).size(), group = MetafileOfGroups(kind, 2).size() - one;
  return MetafileOfGroups(kind, std::int64_t(bytes > one ? (bytes - one) / group + 1 : 1));
}

}  // namespace costly
