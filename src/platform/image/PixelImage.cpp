// TPixelImage over QImage (Format_ARGB32).
#include "platform/image/PixelImage.h"

#include "platform/image/PixelImage_p.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

TPixelImage::TPixelImage() : FImpl(std::make_unique<Impl>()) {}

namespace {
bool Allocatable(int width, int height) { return width > 0 && height > 0 && width <= INT_MAX / 4; }

// Data as the pixels of a width x height image; the image calls Release(Info) when its last
// copy is let go. False (and nothing taken over) where Qt refuses the size.
bool TakeOver(TPixelImage::Impl& Image, void* data, int width, int height, QImageCleanupFunction Release,
              void* Info) {
  Image.image = QImage(static_cast<uchar*>(data), width, height, qsizetype(width) * 4, QImage::Format_ARGB32,
                       Release, Info);
  return !Image.image.isNull();
}

// Pixels of the C library's heap taken over by the image, zeroed or as they are.
void Allocate(TPixelImage::Impl& Image, int width, int height, bool zeroed) {
  if (!Allocatable(width, height)) return;
  void* data = zeroed ? std::calloc(std::size_t(height), std::size_t(width) * 4)
                      : std::malloc(std::size_t(height) * std::size_t(width) * 4);
  if (data && !TakeOver(Image, data, width, height, [](void* p) { std::free(p); }, data)) std::free(data);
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
constexpr int kRowsDrawnAtOnce = 16;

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
  // Opaque pixels are read without their alpha and copied, where blending them would take Qt's
  // slower path.
  const QImage drawn = opaque || AllOpaque(pixels, area)
                           ? QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                                    QImage::Format_RGB32)
                           : pixels;
  // Qt's raster engine hands a drawing of more than some 96 spans (a row, or a row's part between
  // the windows on top) that it cannot copy whole (one it blends, or one clipped to the part of a
  // window exposed) to its own thread pool, in bands of 64, while the calling thread waits: with
  // the process's workers busy on every core (an export, a folder's thumbnails), the GUI thread
  // then sleeps until the pool's threads get a core, for each control it paints. Bands of few rows
  // are drawn on the calling thread.
  const double scale = std::max(1.0, std::abs(painter.deviceTransform().m22()));
  const int band = std::max(1, int(kRowsDrawnAtOnce / scale));
  for (int y = area.top(); y <= area.bottom(); y += band) {
    const QRect rows(area.left(), y, area.width(), std::min(band, area.bottom() + 1 - y));
    painter.drawImage(target + (rows.topLeft() - area.topLeft()), drawn, rows);
  }
}

// ---- recycled pixels

struct TPixelBlocks {
  std::mutex mutex;
  std::size_t kept = 0;
  std::vector<std::pair<std::size_t, void*>> blocks;  // bytes and block, the one let go last at the end
  ~TPixelBlocks() {
    for (const auto& block : blocks) std::free(block.second);
  }
};

namespace {
// A block lent to a picture, and the blocks it goes back to.
struct TLentBlock {
  void* data;
  std::size_t bytes;
  std::shared_ptr<TPixelBlocks> owner;
};

void GiveBack(void* info) {
  std::unique_ptr<TLentBlock> lent(static_cast<TLentBlock*>(info));
  {
    std::lock_guard<std::mutex> lock(lent->owner->mutex);
    auto& blocks = lent->owner->blocks;
    if (blocks.size() < lent->owner->kept) {
      blocks.emplace_back(lent->bytes, lent->data);
      lent->data = nullptr;
    }
  }
  std::free(lent->data);
}
}  // namespace

TPixelRecycler::TPixelRecycler(int Kept) : FBlocks(std::make_shared<TPixelBlocks>()) {
  FBlocks->kept = std::size_t(std::max(0, Kept));
}

TPixelImage TPixelRecycler::Unfilled(int width, int height) {
  TPixelImage image;
  if (!Allocatable(width, height)) return image;
  const std::size_t bytes = std::size_t(height) * std::size_t(width) * 4;
  void* data = nullptr;
  std::vector<void*> otherSizes;
  {
    std::lock_guard<std::mutex> lock(FBlocks->mutex);
    auto& blocks = FBlocks->blocks;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
      if (it->first == bytes) {
        data = it->second;
        blocks.erase(std::next(it).base());
        break;
      }
    // Pictures of another size are not made any more.
    for (auto it = blocks.begin(); it != blocks.end();)
      if (it->first != bytes) {
        otherSizes.push_back(it->second);
        it = blocks.erase(it);
      } else {
        ++it;
      }
  }
  for (void* block : otherSizes) std::free(block);
  if (!data) data = std::malloc(bytes);
  if (!data) return image;
  auto* lent = new TLentBlock{data, bytes, FBlocks};
  if (!TakeOver(*image.impl(), data, width, height, GiveBack, lent)) {
    std::free(data);
    delete lent;
  }
  return image;
}
