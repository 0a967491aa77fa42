// Regions of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusArray.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "platform/gdi/Regions.h"

#include <memory>

class TGPRegion : public TGdiplusBase {
public:
  // An infinite region.
  static IGPRegion Create();
  static IGPRegion Create(GpRegion* nativeHandle);
  ~TGPRegion() override;

  IGPRegion Clone();
  void MakeInfinite();
  void MakeEmpty();
  // The region's data, which GdipCreateRegionRgnData reads back.
  IGPBuffer GetData();

  void Intersect(const TGPRect& rect);
  void Intersect(const TGPRectF& rect);
  void Intersect(const IGPGraphicsPath& path);
  void Intersect(const IGPRegion& region);
  void Union(const TGPRect& rect);
  void Union(const TGPRectF& rect);
  void Union(const IGPGraphicsPath& path);
  void Union(const IGPRegion& region);
  void Xor(const TGPRect& rect);
  void Xor(const TGPRectF& rect);
  void Xor(const IGPGraphicsPath& path);
  void Xor(const IGPRegion& region);
  // This region minus the argument.
  void Exclude(const TGPRect& rect);
  void Exclude(const TGPRectF& rect);
  void Exclude(const IGPGraphicsPath& path);
  void Exclude(const IGPRegion& region);
  // The argument minus this region.
  void Complement(const TGPRect& rect);
  void Complement(const TGPRectF& rect);
  void Complement(const IGPGraphicsPath& path);
  void Complement(const IGPRegion& region);

  void Translate(float dx, float dy);
  void Translate(int dx, int dy);
  void Transform(const IGPMatrix& matrix);

  // G is required.
  void GetBounds(TGPRect& rect, const IGPGraphics& g);
  void GetBounds(TGPRectF& rect, const IGPGraphics& g);
  // A new region of the device-context stand-in that the caller owns; null when infinite.
  std::unique_ptr<TRegion> GetHRGN(const IGPGraphics& g);
  bool IsEmpty(const IGPGraphics& g);
  bool IsInfinite(const IGPGraphics& g);
  // G may be nil.
  bool IsVisible(int x, int y, const IGPGraphics& g = nullptr);
  bool IsVisible(const TGPPoint& point, const IGPGraphics& g = nullptr);
  bool IsVisible(float x, float y, const IGPGraphics& g = nullptr);
  bool IsVisible(const TGPPointF& point, const IGPGraphics& g = nullptr);
  bool IsVisible(int x, int y, int width, int height, const IGPGraphics& g = nullptr);
  bool IsVisible(const TGPRect& rect, const IGPGraphics& g = nullptr);
  bool IsVisible(float x, float y, float width, float height, const IGPGraphics& g = nullptr);
  bool IsVisible(const TGPRectF& rect, const IGPGraphics& g = nullptr);
  bool Equals(const IGPRegion& region, const IGPGraphics& g);
  // The rectangles of the region's pixels after matrix (nil: none), top to bottom.
  IGPArray<TGPRectF> GetRegionScans(const IGPMatrix& matrix);
  IGPArray<TGPRect> GetRegionScansI(const IGPMatrix& matrix);

private:
  using TGdiplusBase::TGdiplusBase;
  GpRegion* Native() const { return static_cast<GpRegion*>(FNativeHandle); }
  void CombineRect(const TGPRect& rect, int mode);
  void CombineRect(const TGPRectF& rect, int mode);
  void CombinePath(const IGPGraphicsPath& path, int mode);
  void CombineRegion(const IGPRegion& region, int mode);
};
