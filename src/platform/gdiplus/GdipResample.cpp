// The GDI+ stand-in's own resampler for the bicubic and high-quality interpolation modes: a
// separable filter over premultiplied pixels, edges extended by their outermost pixels.
#include "platform/gdiplus/GdipFlat_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keys' cubic with a = -0.5 (Catmull-Rom), support 2.
double Cubic(double x) {
  x = std::fabs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

double Triangle(double x) { return std::max(0.0, 1 - std::fabs(x)); }

// The source pixels and weights of each target pixel along one axis.
struct TTaps {
  std::vector<int> first, count;
  std::vector<int> index;
  std::vector<double> weight;
};

// Target pixel j's centre lies at (j + 0.5) * from / to - 0.5 in source pixels; the filter is
// widened by the shrink factor when prefiltered, so that every source pixel counts.
TTaps TapsOf(int from, int to, bool cubic, bool prefilter) {
  TTaps t;
  const double ratio = double(from) / to;
  const double widen = prefilter && ratio > 1 ? ratio : 1;
  const double radius = (cubic ? 2 : 1) * widen;
  for (int j = 0; j < to; ++j) {
    const double centre = (j + 0.5) * ratio - 0.5;
    const int lo = int(std::ceil(centre - radius)), hi = int(std::floor(centre + radius));
    t.first.push_back(int(t.index.size()));
    double total = 0;
    const std::size_t start = t.weight.size();
    for (int i = lo; i <= hi; ++i) {
      const double d = (i - centre) / widen;
      const double w = cubic ? Cubic(d) : Triangle(d);
      if (w == 0) continue;
      t.index.push_back(std::clamp(i, 0, from - 1));
      t.weight.push_back(w);
      total += w;
    }
    if (total != 0)
      for (std::size_t k = start; k < t.weight.size(); ++k) t.weight[k] /= total;
    t.count.push_back(int(t.weight.size() - start));
  }
  return t;
}

int Byte(double v) { return int(std::nearbyint(std::clamp(v, 0.0, 255.0))); }

}  // namespace

QImage GdipResample(const QImage& pixels, QSize size, int mode) {
  if (pixels.isNull() || size.isEmpty()) return QImage();
  const QImage source = pixels.format() == QImage::Format_ARGB32_Premultiplied
                            ? pixels
                            : pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (source.isNull()) return QImage();
  const bool cubic = mode != InterpolationModeHighQualityBilinear;
  const bool prefilter = mode != InterpolationModeBicubic;
  const int sw = source.width(), sh = source.height(), dw = size.width(), dh = size.height();
  const TTaps across = TapsOf(sw, dw, cubic, prefilter), down = TapsOf(sh, dh, cubic, prefilter);
  QImage result(size, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return result;
  // Each target row: the source rows down first (one row of the source's width held), then
  // across.
  std::vector<double> column(std::size_t(sw) * 4);
  for (int i = 0; i < dh; ++i) {
    std::fill(column.begin(), column.end(), 0.0);
    for (int k = down.first[std::size_t(i)], n = k + down.count[std::size_t(i)]; k < n; ++k) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(
          source.constScanLine(down.index[std::size_t(k)]));
      const double w = down.weight[std::size_t(k)];
      for (int x = 0; x < sw; ++x)
        for (int c = 0; c < 4; ++c) column[std::size_t(x) * 4 + std::size_t(c)] += w * double((in[x] >> (8 * c)) & 0xFF);
    }
    auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(i));
    for (int j = 0; j < dw; ++j) {
      double acc[4] = {0, 0, 0, 0};
      for (int k = across.first[std::size_t(j)], n = k + across.count[std::size_t(j)]; k < n; ++k) {
        const double* p = &column[std::size_t(across.index[std::size_t(k)]) * 4];
        const double w = across.weight[std::size_t(k)];
        for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
      }
      // Premultiplied colours never exceed their alpha.
      const int a = Byte(acc[3]);
      std::uint32_t px = std::uint32_t(a) << 24;
      for (int c = 0; c < 3; ++c) px |= std::uint32_t(std::min(Byte(acc[c]), a)) << (8 * c);
      out[j] = px;
    }
  }
  return result;
}
