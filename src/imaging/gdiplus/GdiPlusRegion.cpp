// Regions: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusRegion.h"

#include "imaging/gdiplus/GdiPlusGraphics.h"
#include "imaging/gdiplus/GdiPlusMatrix.h"

#include <cstdlib>
#include <vector>

namespace {
// Wraps a native region that can be combined, moved, tested and read out as rectangles or raw
// data. The five set operations change the region in place: each overload only picks a mode and
// goes to CombineRect, CombinePath or CombineRegion by the type of its argument. Queries that need
// a graphics object take it through RequiredHandle, while the IsVisible tests and the scan lists
// use GraphicsOf and MatrixOf, which let nil through as a null handle. Results of variable length
// take two calls, the size first and the content second.
GpGraphics* GraphicsOf(const IGPGraphics& g) { return static_cast<GpGraphics*>(NativeHandleOf(g)); }
GpMatrix* MatrixOf(const IGPMatrix& m) { return static_cast<GpMatrix*>(NativeHandleOf(m)); }

// R is the wrapper's rectangle and N the flat API's. Call must use the same matrix as the one
// given here, because a transform can change how many rectangles the region breaks into.
template <class R, class N, class Call>
IGPArray<R> Scans(GpRegion* region, GpMatrix* matrix, Call call) {
  std::uint32_t count = 0;
  GdipCheck(GdipGetRegionScansCount(region, &count, matrix));
  IGPArray<R> result = TGPArray<R>::Create(int(count));
  // A region without rectangles skips the second call and gives an empty array.
  if (count >= 1) {
    std::vector<N> rects(count);
    // Goes in as the room in rects and comes back as the number of rectangles written.
    int filled = int(count);
    GdipCheck(call(rects.data(), &filled));
    // Both limits are needed. With a count of 3 and 2 filled, only two items are copied; if filled
    // came back as 5, the loop would still stop at 3, the size of rects and of result.
    for (int i = 0; i < filled && i < int(count); ++i)
      result->SetItem(i, R{rects[std::size_t(i)].X, rects[std::size_t(i)].Y,
                           rects[std::size_t(i)].Width, rects[std::size_t(i)].Height});
  }
  return result;
}
}  // namespace

IGPRegion TGPRegion::Create() {
  GpRegion* native = nullptr;
  GdipCheck(GdipCreateRegion(&native));
  return Create(native);
}

// The new object takes over the handle and its destructor deletes it, so the caller must give up
// ownership.
IGPRegion TGPRegion::Create(GpRegion* nativeHandle) { return IGPRegion(new TGPRegion(nativeHandle)); }

// A failing delete is ignored, since a destructor must not throw.
TGPRegion::~TGPRegion() {
  if (FNativeHandle) (void)GdipDeleteRegion(Native());
}

IGPRegion TGPRegion::Clone() {
  GpRegion* clone = nullptr;
  GdipCheck(GdipCloneRegion(Native(), &clone));
  return Create(clone);
}

void TGPRegion::MakeInfinite() { GdipCheck(GdipSetInfinite(Native())); }

void TGPRegion::MakeEmpty() { GdipCheck(GdipSetEmpty(Native())); }

IGPBuffer TGPRegion::GetData() {
  std::uint32_t size = 0;
  GdipCheck(GdipGetRegionDataSize(Native(), &size));
  // Handled apart because malloc(0) may return null, which the test below would report as out of
  // memory.
  if (size == 0) return TGPBuffer::Create(nullptr, 0);
  void* data = std::malloc(size);
  if (!data) throw EGdipError(TGPStatus::OutOfMemory);
  // The buffer is made round the block before the fill, which then writes through data. This
  // relies on the buffer keeping that very block and not a copy of it.
  IGPBuffer buffer = TGPBuffer::Create(data, size);
  // The size is already known from the first call, so the count of bytes written is not requested.
  GdipCheck(GdipGetRegionData(Native(), static_cast<std::uint8_t*>(data), size, nullptr));
  return buffer;
}

void TGPRegion::CombineRect(const TGPRect& rect, int mode) {
  GpRect r{rect.X, rect.Y, rect.Width, rect.Height};
  GdipCheck(GdipCombineRegionRectI(Native(), &r, mode));
}

void TGPRegion::CombineRect(const TGPRectF& rect, int mode) {
  GpRectF r{rect.X, rect.Y, rect.Width, rect.Height};
  GdipCheck(GdipCombineRegionRect(Native(), &r, mode));
}

void TGPRegion::CombinePath(const IGPGraphicsPath& path, int mode) {
  GdipCheck(GdipCombineRegionPath(Native(), RequiredHandle<GpPath>(path), mode));
}

// Only this region changes; the argument's native handle is just an operand.
void TGPRegion::CombineRegion(const IGPRegion& region, int mode) {
  GdipCheck(GdipCombineRegionRegion(Native(), RequiredHandle<GpRegion>(region), mode));
}

void TGPRegion::Intersect(const TGPRect& rect) { CombineRect(rect, CombineModeIntersect); }
void TGPRegion::Intersect(const TGPRectF& rect) { CombineRect(rect, CombineModeIntersect); }
void TGPRegion::Intersect(const IGPGraphicsPath& path) { CombinePath(path, CombineModeIntersect); }
void TGPRegion::Intersect(const IGPRegion& region) { CombineRegion(region, CombineModeIntersect); }
void TGPRegion::Union(const TGPRect& rect) { CombineRect(rect, CombineModeUnion); }
void TGPRegion::Union(const TGPRectF& rect) { CombineRect(rect, CombineModeUnion); }
void TGPRegion::Union(const IGPGraphicsPath& path) { CombinePath(path, CombineModeUnion); }
void TGPRegion::Union(const IGPRegion& region) { CombineRegion(region, CombineModeUnion); }
void TGPRegion::Xor(const TGPRect& rect) { CombineRect(rect, CombineModeXor); }
void TGPRegion::Xor(const TGPRectF& rect) { CombineRect(rect, CombineModeXor); }
void TGPRegion::Xor(const IGPGraphicsPath& path) { CombinePath(path, CombineModeXor); }
void TGPRegion::Xor(const IGPRegion& region) { CombineRegion(region, CombineModeXor); }
// For a region spanning x from 0 to 10 and a rectangle from 5 to 15 over the same rows, Exclude
// leaves 0 to 5.
void TGPRegion::Exclude(const TGPRect& rect) { CombineRect(rect, CombineModeExclude); }
void TGPRegion::Exclude(const TGPRectF& rect) { CombineRect(rect, CombineModeExclude); }
void TGPRegion::Exclude(const IGPGraphicsPath& path) { CombinePath(path, CombineModeExclude); }
void TGPRegion::Exclude(const IGPRegion& region) { CombineRegion(region, CombineModeExclude); }
// With the same spans as for Exclude, 0 to 10 and 5 to 15, Complement leaves 10 to 15.
void TGPRegion::Complement(const TGPRect& rect) { CombineRect(rect, CombineModeComplement); }
void TGPRegion::Complement(const TGPRectF& rect) { CombineRect(rect, CombineModeComplement); }
void TGPRegion::Complement(const IGPGraphicsPath& path) { CombinePath(path, CombineModeComplement); }
void TGPRegion::Complement(const IGPRegion& region) { CombineRegion(region, CombineModeComplement); }

void TGPRegion::Translate(float dx, float dy) { GdipCheck(GdipTranslateRegion(Native(), dx, dy)); }

void TGPRegion::Translate(int dx, int dy) { GdipCheck(GdipTranslateRegionI(Native(), dx, dy)); }

void TGPRegion::Transform(const IGPMatrix& matrix) {
  GdipCheck(GdipTransformRegion(Native(), RequiredHandle<GpMatrix>(matrix)));
}

// The result goes through a local rectangle, so the caller's rect keeps its old value when the
// call fails.
void TGPRegion::GetBounds(TGPRect& rect, const IGPGraphics& g) {
  GpRect r;
  GdipCheck(GdipGetRegionBoundsI(Native(), RequiredHandle<GpGraphics>(g), &r));
  rect = TGPRect{r.X, r.Y, r.Width, r.Height};
}

void TGPRegion::GetBounds(TGPRectF& rect, const IGPGraphics& g) {
  GpRectF r;
  GdipCheck(GdipGetRegionBounds(Native(), RequiredHandle<GpGraphics>(g), &r));
  rect = TGPRectF{r.X, r.Y, r.Width, r.Height};
}

// The local handle starts as null and goes straight into the unique_ptr, which deletes the region
// for the caller. An infinite region gives an empty pointer, so test it before use.
std::unique_ptr<TRegion> TGPRegion::GetHRGN(const IGPGraphics& g) {
  HRGN region = nullptr;
  GdipCheck(GdipGetRegionHRgn(Native(), RequiredHandle<GpGraphics>(g), &region));
  return std::unique_ptr<TRegion>(region);
}

bool TGPRegion::IsEmpty(const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsEmptyRegion(Native(), RequiredHandle<GpGraphics>(g), &result));
  return result != 0;
}

// Callers of GetHRGN can use this to tell beforehand that the result will be null.
bool TGPRegion::IsInfinite(const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsInfiniteRegion(Native(), RequiredHandle<GpGraphics>(g), &result));
  return result != 0;
}

bool TGPRegion::IsVisible(int x, int y, const IGPGraphics& g) {
  return IsVisible(TGPPoint{x, y}, g);
}

bool TGPRegion::IsVisible(const TGPPoint& point, const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleRegionPointI(Native(), point.X, point.Y, GraphicsOf(g), &result));
  return result != 0;
}

bool TGPRegion::IsVisible(float x, float y, const IGPGraphics& g) {
  return IsVisible(TGPPointF{x, y}, g);
}

bool TGPRegion::IsVisible(const TGPPointF& point, const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleRegionPoint(Native(), point.X, point.Y, GraphicsOf(g), &result));
  return result != 0;
}

// Four numbers are an origin and a size, not two corners: 10, 10, 5, 5 reaches to 15, 15.
bool TGPRegion::IsVisible(int x, int y, int width, int height, const IGPGraphics& g) {
  return IsVisible(TGPRect{x, y, width, height}, g);
}

bool TGPRegion::IsVisible(const TGPRect& rect, const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleRegionRectI(Native(), rect.X, rect.Y, rect.Width, rect.Height,
                                     GraphicsOf(g), &result));
  return result != 0;
}

bool TGPRegion::IsVisible(float x, float y, float width, float height, const IGPGraphics& g) {
  return IsVisible(TGPRectF{x, y, width, height}, g);
}

bool TGPRegion::IsVisible(const TGPRectF& rect, const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsVisibleRegionRect(Native(), rect.X, rect.Y, rect.Width, rect.Height,
                                    GraphicsOf(g), &result));
  return result != 0;
}

// Unlike in IsVisible, the graphics object is required here, and so is the other region.
bool TGPRegion::Equals(const IGPRegion& region, const IGPGraphics& g) {
  BOOL result = 0;
  GdipCheck(GdipIsEqualRegion(Native(), RequiredHandle<GpRegion>(region),
                              RequiredHandle<GpGraphics>(g), &result));
  return result != 0;
}

// The lambda captures the same m that Scans uses for the count, which keeps the two calls in
// agreement.
IGPArray<TGPRectF> TGPRegion::GetRegionScans(const IGPMatrix& matrix) {
  GpMatrix* m = MatrixOf(matrix);
  return Scans<TGPRectF, GpRectF>(Native(), m, [&](GpRectF* rects, int* count) {
    return GdipGetRegionScans(Native(), rects, count, m);
  });
}

IGPArray<TGPRect> TGPRegion::GetRegionScansI(const IGPMatrix& matrix) {
  GpMatrix* m = MatrixOf(matrix);
  return Scans<TGPRect, GpRect>(Native(), m, [&](GpRect* rects, int* count) {
    return GdipGetRegionScansI(Native(), rects, count, m);
  });
}
