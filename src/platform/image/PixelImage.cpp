// TPixelImage over QImage (Format_ARGB32).
#include "platform/image/PixelImage.h"

#include "platform/image/PixelImage_p.h"

#include <QPainter>

#include <climits>
#include <cstdlib>

TPixelImage::TPixelImage() : FImpl(std::make_unique<Impl>()) {}

namespace {
// Pixels of the C library's heap taken over by the image, zeroed or as they are.
void Allocate(TPixelImage::Impl& Image, int width, int height, bool zeroed) {
  if (width <= 0 || height <= 0 || width > INT_MAX / 4) return;
  void* data = zeroed ? std::calloc(std::size_t(height), std::size_t(width) * 4)
                      : std::malloc(std::size_t(height) * std::size_t(width) * 4);
  if (!data) return;
  Image.image = QImage(static_cast<uchar*>(data), width, height, qsizetype(width) * 4, QImage::Format_ARGB32,
                       [](void* p) { std::free(p); }, data);
  if (Image.image.isNull()) std::free(data);  // a size Qt refuses: the image never took it
}
}  // namespace

TPixelImage::TPixelImage(int width, int height) : FImpl(std::make_unique<Impl>()) {
  // Zeroed by calloc: fresh pages are not written until the pixels are.
  Allocate(*FImpl, width, height, true);
}

TPixelImage TPixelImage::Unfilled(int width, int height) {
  TPixelImage image;
  Allocate(*image.FImpl, width, height, false);
  return image;
}

TPixelImage::TPixelImage(const TPixelImage& other) : FImpl(std::make_unique<Impl>(*other.FImpl)) {}

TPixelImage& TPixelImage::operator=(const TPixelImage& other) {
  if (this != &other) FImpl->image = other.FImpl->image;
  return *this;
}

TPixelImage::TPixelImage(TPixelImage&& other) noexcept : FImpl(std::make_unique<Impl>()) {
  std::swap(FImpl->image, other.FImpl->image);
}

TPixelImage& TPixelImage::operator=(TPixelImage&& other) noexcept {
  std::swap(FImpl->image, other.FImpl->image);
  return *this;
}

TPixelImage::~TPixelImage() = default;

int TPixelImage::Width() const { return FImpl->image.width(); }
int TPixelImage::Height() const { return FImpl->image.height(); }
bool TPixelImage::Empty() const { return FImpl->image.isNull(); }

std::uint32_t* TPixelImage::ScanLine(int y) {
  return reinterpret_cast<std::uint32_t*>(FImpl->image.scanLine(y));
}

const std::uint32_t* TPixelImage::ScanLine(int y) const {
  return reinterpret_cast<const std::uint32_t*>(FImpl->image.constScanLine(y));
}

std::int64_t TPixelImage::Identity() const { return FImpl->image.cacheKey(); }

int TPixelImage::BytesPerLine() const { return static_cast<int>(FImpl->image.bytesPerLine()); }

std::uint32_t TPixelImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  return ScanLine(y)[x];
}

void TPixelImage::SetPixel(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  ScanLine(y)[x] = argb;
}

void TPixelImage::Fill(std::uint32_t argb) {
  if (!Empty()) FImpl->image.fill(argb);
}

bool TPixelImage::operator==(const TPixelImage& other) const {
  return FImpl->image == other.FImpl->image;
}

TPixelImage PixelImageFromQImage(const QImage& image) {
  TPixelImage p;
  QImageOf(p) = image.format() == QImage::Format_ARGB32 ? image
                                                         : image.convertToFormat(QImage::Format_ARGB32);
  return p;
}

namespace {
bool AllOpaque(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // The row's alphas together, tested once a row.
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb all = 0xFFFFFFFFu;
    for (int x = area.left(); x <= area.right(); ++x) all &= row[x];
    if (qAlpha(all) != 255) return false;
  }
  return true;
}
}  // namespace

void DrawPixels(QPainter& painter, QPoint target, const TPixelImage& image, const QRect& source, bool opaque) {
  const QImage& pixels = QImageOf(image);
  const QRect area = source.intersected(pixels.rect());
  if (area.isEmpty()) return;
  target += area.topLeft() - source.topLeft();
  if (opaque || AllOpaque(pixels, area)) {
    // The same pixels read without their alpha are copied, where blending them would take
    // Qt's slower (and threaded) path.
    const QImage solid(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                       QImage::Format_RGB32);
    painter.drawImage(target, solid, area);
  } else {
    painter.drawImage(target, pixels, area);
  }
}
