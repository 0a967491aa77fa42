// 32-bit raster images with direct pixel access: rows of 0xAARRGGBB values (not premultiplied).
// Shared by the device-context stand-in, the GDI+ stand-in and the image codecs.
#pragma once

#include <cstdint>
#include <memory>

struct TPixelBlocks;

class TPixelImage {
public:
  TPixelImage();
  // A width x height image, every pixel 0x00000000. Non-positive sizes give an empty image.
  TPixelImage(int width, int height);
  // A width x height image whose pixels are left as the memory holds them, for a caller that
  // writes every one before any is read (a page's picture that its paint fills first).
  static TPixelImage Unfilled(int width, int height);
  // Copies share the pixels until one of them is written (copy on write).
  TPixelImage(const TPixelImage& other);
  TPixelImage& operator=(const TPixelImage& other);
  TPixelImage(TPixelImage&&) noexcept;
  TPixelImage& operator=(TPixelImage&&) noexcept;
  ~TPixelImage();

  int Width() const;
  int Height() const;
  bool Empty() const;
  // Row y, Width() pixels; rows are BytesPerLine() apart.
  std::uint32_t* ScanLine(int y);
  const std::uint32_t* ScanLine(int y) const;
  int BytesPerLine() const;
  // Out-of-range reads give 0; out-of-range writes are ignored.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t argb);
  void Fill(std::uint32_t argb);
  bool operator==(const TPixelImage& other) const;
  // An identity of these pixels: copies that share them have the same, and a write gives the
  // image a new one; never given to other pixels in the process's life.
  std::int64_t Identity() const;

  struct Impl;
  Impl* impl() const { return FImpl.get(); }

private:
  std::unique_ptr<Impl> FImpl;
};

// Pixels for pictures of one size made one after another, such as an export's pages: the pixels
// of a picture made here are kept when its last copy is let go (on any thread), and the next
// picture made here takes them, those let go last first. They are then memory the caches still
// hold and the system has mapped, where a new block would be faulted in page by page. At most
// Kept blocks wait for a picture; the rest are freed. Copies of a recycler share its blocks, and
// a picture may outlive every recycler: the blocks are freed with the last of them.
class TPixelRecycler {
public:
  explicit TPixelRecycler(int Kept);
  // As TPixelImage::Unfilled: the pixels are left as the memory holds them.
  TPixelImage Unfilled(int width, int height);

private:
  std::shared_ptr<TPixelBlocks> FBlocks;
};
