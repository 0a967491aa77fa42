// Pens and custom line caps: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusPen.h"

#include "imaging/gdiplus/GdiPlusBrush.h"
#include "imaging/gdiplus/GdiPlusMatrix.h"

#include <vector>

namespace {

// Gives native pens and custom line caps an object interface with checked calls. Simple getters
// pass a lambda to IntOf or FloatOf, and list getters use ArrayOf; these helpers hold the output
// variable and do the check, while setters check their call directly. Native objects that the flat
// API hands back, such as clones and a pen's caps, go into new wrappers whose destructors delete
// them. GetColor and GetBrush read the pen type first, because it decides whether there is a
// single colour and which brush class to make.
template <class Get>
int IntOf(Get get) {
  int value = 0;
  GdipCheck(get(&value));
  return value;
}

// Get receives the address of value and returns a status. A failing status raises, so the initial
// zero is not mistaken for an answer.
template <class Get>
float FloatOf(Get get) {
  float value = 0;
  GdipCheck(get(&value));
  return value;
}

// The count, then the values when there are any.
template <class Count, class Values>
IGPArray<float> ArrayOf(Count count, Values values) {
  // The count sizes the array and is then passed on as the room available to the second call. With
  // a count of 4, four floats are allocated and values gets 4.
  int n = IntOf(count);
  IGPArray<float> array = TGPArray<float>::Create(n);
  // A count of 0 skips the second call and returns the empty array, so callers get an array rather
  // than nil.
  if (n >= 1) GdipCheck(values(array->GetItemPtr(), n));
  return array;
}

// A null native cap means that the pen's end has none, so it becomes nil instead of a wrapper
// round a null handle.
IGPCustomLineCap CapOf(GpCustomLineCap* native) {
  return native ? TGPCustomLineCap::Create(native) : nullptr;
}

}  // namespace

// The new object takes over the handle and deletes it in its destructor, so the caller must not
// delete it as well.
IGPCustomLineCap TGPCustomLineCap::Create(GpCustomLineCap* nativeHandle) {
  return IGPCustomLineCap(new TGPCustomLineCap(nativeHandle));
}

// The status is dropped on purpose: a destructor must not throw. A wrapper without a handle has
// nothing to delete.
TGPCustomLineCap::~TGPCustomLineCap() {
  if (FNativeHandle) (void)GdipDeleteCustomLineCap(Native());
}

int TGPCustomLineCap::GetStrokeJoin() {
  return IntOf([&](int* v) { return GdipGetCustomLineCapStrokeJoin(Native(), v); });
}

void TGPCustomLineCap::SetStrokeJoin(int value) {
  GdipCheck(GdipSetCustomLineCapStrokeJoin(Native(), value));
}

int TGPCustomLineCap::GetBaseCap() {
  return IntOf([&](int* v) { return GdipGetCustomLineCapBaseCap(Native(), v); });
}

void TGPCustomLineCap::SetBaseCap(int value) {
  GdipCheck(GdipSetCustomLineCapBaseCap(Native(), value));
}

float TGPCustomLineCap::GetBaseInset() {
  return FloatOf([&](float* v) { return GdipGetCustomLineCapBaseInset(Native(), v); });
}

void TGPCustomLineCap::SetBaseInset(float value) {
  GdipCheck(GdipSetCustomLineCapBaseInset(Native(), value));
}

float TGPCustomLineCap::GetWidthScale() {
  return FloatOf([&](float* v) { return GdipGetCustomLineCapWidthScale(Native(), v); });
}

void TGPCustomLineCap::SetWidthScale(float value) {
  GdipCheck(GdipSetCustomLineCapWidthScale(Native(), value));
}

// The cloned native cap gets its own wrapper, so the two caps are deleted separately.
IGPCustomLineCap TGPCustomLineCap::Clone() {
  GpCustomLineCap* clone = nullptr;
  GdipCheck(GdipCloneCustomLineCap(Native(), &clone));
  return Create(clone);
}

void TGPCustomLineCap::SetStrokeCap(int strokeCap) { SetStrokeCaps(strokeCap, strokeCap); }

void TGPCustomLineCap::SetStrokeCaps(int startCap, int endCap) {
  GdipCheck(GdipSetCustomLineCapStrokeCaps(Native(), startCap, endCap));
}

void TGPCustomLineCap::GetStrokeCaps(int& startCap, int& endCap) {
  GdipCheck(GdipGetCustomLineCapStrokeCaps(Native(), &startCap, &endCap));
}

IGPPen TGPPen::Create(const TGPColor& color, float width) {
  GpPen* native = nullptr;
  GdipCheck(GdipCreatePen1(color.FArgb, width, UnitWorld, &native));
  return Create(native);
}

IGPPen TGPPen::Create(const IGPBrush& brush, float width) {
  GpPen* native = nullptr;
  GdipCheck(GdipCreatePen2(RequiredHandle<GpBrush>(brush), width, UnitWorld, &native));
  return Create(native);
}

// Adopts the handle: the other makers and Clone end here, and the destructor deletes what was
// passed in.
IGPPen TGPPen::Create(GpPen* nativeHandle) { return IGPPen(new TGPPen(nativeHandle)); }

TGPPen::~TGPPen() {
  if (FNativeHandle) (void)GdipDeletePen(Native());
}

float TGPPen::GetWidth() {
  return FloatOf([&](float* v) { return GdipGetPenWidth(Native(), v); });
}

void TGPPen::SetWidth(float value) { GdipCheck(GdipSetPenWidth(Native(), value)); }

int TGPPen::GetStartCap() {
  return IntOf([&](int* v) { return GdipGetPenStartCap(Native(), v); });
}

void TGPPen::SetStartCap(int value) { GdipCheck(GdipSetPenStartCap(Native(), value)); }

int TGPPen::GetEndCap() {
  return IntOf([&](int* v) { return GdipGetPenEndCap(Native(), v); });
}

void TGPPen::SetEndCap(int value) { GdipCheck(GdipSetPenEndCap(Native(), value)); }

int TGPPen::GetDashCap() {
  return IntOf([&](int* v) { return GdipGetPenDashCap197819(Native(), v); });
}

void TGPPen::SetDashCap(int value) { GdipCheck(GdipSetPenDashCap197819(Native(), value)); }

int TGPPen::GetLineJoin() {
  return IntOf([&](int* v) { return GdipGetPenLineJoin(Native(), v); });
}

void TGPPen::SetLineJoin(int value) { GdipCheck(GdipSetPenLineJoin(Native(), value)); }

// The wrapper returned is a new one for each call and holds a copy, so a change to it reaches the
// pen only through SetCustomStartCap.
IGPCustomLineCap TGPPen::GetCustomStartCap() {
  GpCustomLineCap* cap = nullptr;
  GdipCheck(GdipGetPenCustomStartCap(Native(), &cap));
  return CapOf(cap);
}

// NativeHandleOf is used here rather than RequiredHandle because nil is a valid argument, which
// removes the custom cap.
void TGPPen::SetCustomStartCap(const IGPCustomLineCap& value) {
  GdipCheck(GdipSetPenCustomStartCap(Native(),
                                     static_cast<GpCustomLineCap*>(NativeHandleOf(value))));
}

IGPCustomLineCap TGPPen::GetCustomEndCap() {
  GpCustomLineCap* cap = nullptr;
  GdipCheck(GdipGetPenCustomEndCap(Native(), &cap));
  return CapOf(cap);
}

void TGPPen::SetCustomEndCap(const IGPCustomLineCap& value) {
  GdipCheck(GdipSetPenCustomEndCap(Native(),
                                   static_cast<GpCustomLineCap*>(NativeHandleOf(value))));
}

float TGPPen::GetMiterLimit() {
  return FloatOf([&](float* v) { return GdipGetPenMiterLimit(Native(), v); });
}

void TGPPen::SetMiterLimit(float value) { GdipCheck(GdipSetPenMiterLimit(Native(), value)); }

// The flat API calls the alignment the pen's mode, hence the different names in this pair.
int TGPPen::GetAlignment() {
  return IntOf([&](int* v) { return GdipGetPenMode(Native(), v); });
}

void TGPPen::SetAlignment(int value) { GdipCheck(GdipSetPenMode(Native(), value)); }

// CreateFilled makes a fresh matrix and the flat call writes the pen's transform into it. Editing
// the result leaves the pen alone until SetTransform is called.
IGPMatrix TGPPen::GetTransform() {
  return TGPMatrix::CreateFilled([&](GpMatrix* m) { return GdipGetPenTransform(Native(), m); });
}

void TGPPen::SetTransform(const IGPMatrix& matrix) {
  GdipCheck(GdipSetPenTransform(Native(), RequiredHandle<GpMatrix>(matrix)));
}

int TGPPen::GetPenType() {
  return IntOf([&](int* v) { return GdipGetPenFillType(Native(), v); });
}

TGPColor TGPPen::GetColor() {
  // The type is tested before the colour is requested: a hatch pen, type 1, raises here and
  // GdipGetPenColor is not reached.
  if (GetPenType() != BrushTypeSolidColor) throw EGdipError(TGPStatus::WrongState);
  ARGB color = 0;
  GdipCheck(GdipGetPenColor(Native(), &color));
  return color;
}

void TGPPen::SetColor(const TGPColor& value) { GdipCheck(GdipSetPenColor(Native(), value.FArgb)); }

// The wrapper is made first, from the pen type, and gets its native brush last. Type 4, for
// example, selects the linear gradient class before any native brush is requested.
IGPBrush TGPPen::GetBrush() {
  IGPBrush result = TGPBrush::CreateEmpty(GetPenType());
  // Leaving before the native brush is fetched means an unknown type has no handle to release.
  if (!result) return nullptr;
  GpBrush* native = nullptr;
  GdipCheck(GdipGetPenBrushFill(Native(), &native));
  // From here the wrapper holds the native brush; the local pointer must not be deleted.
  result->SetNativeHandle(native);
  return result;
}

void TGPPen::SetBrush(const IGPBrush& value) {
  GdipCheck(GdipSetPenBrushFill(Native(), RequiredHandle<GpBrush>(value)));
}

int TGPPen::GetDashStyle() {
  return IntOf([&](int* v) { return GdipGetPenDashStyle(Native(), v); });
}

void TGPPen::SetDashStyle(int value) { GdipCheck(GdipSetPenDashStyle(Native(), value)); }

float TGPPen::GetDashOffset() {
  return FloatOf([&](float* v) { return GdipGetPenDashOffset(Native(), v); });
}

void TGPPen::SetDashOffset(float value) { GdipCheck(GdipSetPenDashOffset(Native(), value)); }

// Two calls on the same pen, count and then values; the pen must not change between them, or the
// count no longer fits.
IGPArray<float> TGPPen::GetDashPattern() {
  return ArrayOf([&](int* n) { return GdipGetPenDashCount(Native(), n); },
                 [&](float* v, int n) { return GdipGetPenDashArray(Native(), v, n); });
}

void TGPPen::SetDashPattern(const IGPArray<float>& pattern) {
  QB_GDIP_ASSERT(pattern != nullptr);
  GdipCheck(GdipSetPenDashArray(Native(), pattern->GetItemPtr(), pattern->GetCount()));
}

// Passes the caller's floats straight through with their number, so the pattern {3, 1} is sent
// with a count of 2.
void TGPPen::SetDashPattern(std::span<const float> pattern) {
  QB_GDIP_ASSERT(!pattern.empty());
  GdipCheck(GdipSetPenDashArray(Native(), pattern.data(), int(pattern.size())));
}

IGPArray<float> TGPPen::GetCompoundArray() {
  return ArrayOf([&](int* n) { return GdipGetPenCompoundCount(Native(), n); },
                 [&](float* v, int n) { return GdipGetPenCompoundArray(Native(), v, n); });
}

void TGPPen::SetCompoundArray(const IGPArray<float>& compoundArray) {
  QB_GDIP_ASSERT(compoundArray != nullptr);
  GdipCheck(GdipSetPenCompoundArray(Native(), compoundArray->GetItemPtr(),
                                    compoundArray->GetCount()));
}

IGPPen TGPPen::Clone() {
  GpPen* clone = nullptr;
  GdipCheck(GdipClonePen(Native(), &clone));
  return Create(clone);
}

// Sets both ends and the dash cap under one status check, where the separate setters would need
// three calls.
void TGPPen::SetLineCap(int startCap, int endCap, int dashCap) {
  GdipCheck(GdipSetPenLineCap197819(Native(), startCap, endCap, dashCap));
}

void TGPPen::ResetTransform() { GdipCheck(GdipResetPenTransform(Native())); }

void TGPPen::MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order) {
  GdipCheck(GdipMultiplyPenTransform(Native(), RequiredHandle<GpMatrix>(matrix), order));
}

// The order matters once the pen has a transform. With a scale of 2 in place, a translation by 10
// ends as an offset of 20 when prepended, since it is scaled afterwards, and as 10 when appended.
void TGPPen::TranslateTransform(float dx, float dy, GpMatrixOrder order) {
  GdipCheck(GdipTranslatePenTransform(Native(), dx, dy, order));
}

// With an offset of 10 in place, a scale of 2 leaves the offset at 10 when prepended and makes it
// 20 when appended.
void TGPPen::ScaleTransform(float sx, float sy, GpMatrixOrder order) {
  GdipCheck(GdipScalePenTransform(Native(), sx, sy, order));
}

void TGPPen::RotateTransform(float angle, GpMatrixOrder order) {
  GdipCheck(GdipRotatePenTransform(Native(), angle, order));
}
