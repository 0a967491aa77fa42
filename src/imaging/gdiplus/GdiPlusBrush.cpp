// Brushes and blends: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusBrush.h"

#include "imaging/gdiplus/GdiPlusMatrix.h"
#include "imaging/gdiplus/GdiPlusNative_p.h"

namespace {

// Carries out each brush operation as a GDI+ flat call and raises EGdipError through GdipCheck
// when the status is not Ok. A maker starts from a null native pointer, lets GDI+ fill it and
// wraps it only after the check has passed; from then on the wrapper owns the handle and its
// destructor deletes it. Blends own no native object: they are plain arrays whose data pointers
// GDI+ reads or fills during a call. Images and matrices passed in go through RequiredHandle, so a
// nil one fails the assertion before GDI+ is reached.
GpImage* RequiredImageOf(const IGPImage& image) { return RequiredHandle<GpImage>(image); }

}  // namespace

IGPBlend TGPBlend::Create(int count) { return IGPBlend(new TGPBlend(count)); }

// A negative count is taken as 0, so -3 gives two empty arrays and 4 gives four factors and four
// positions. FPositions takes its length from FFactors, which works because FFactors is declared,
// and so initialised, first.
TGPBlend::TGPBlend(int count)
    : FFactors(std::size_t(count < 0 ? 0 : count)), FPositions(FFactors.size()) {}

IGPColorBlend TGPColorBlend::Create(int count) { return IGPColorBlend(new TGPColorBlend(count)); }

// As in TGPBlend, a negative count becomes 0 and FPositions depends on FColors being declared
// before it. New colours are ARGB 0, fully transparent.
TGPColorBlend::TGPColorBlend(int count)
    : FColors(std::size_t(count < 0 ? 0 : count)), FPositions(FColors.size()) {}

// Takes over nativeHandle: the destructor will delete it, so the caller must neither delete it nor
// wrap it a second time.
IGPBrush TGPBrush::Create(GpBrush* nativeHandle) { return IGPBrush(new TGPBrush(nativeHandle)); }

IGPBrush TGPBrush::CreateEmpty(int penType) {
  switch (penType) {
    case BrushTypeSolidColor: return IGPBrush(new TGPSolidBrush(nullptr));
    case BrushTypeHatchFill: return IGPBrush(new TGPHatchBrush(nullptr));
    case BrushTypeTextureFill: return IGPBrush(new TGPTextureBrush(nullptr));
    // A path gradient has no wrapper class of its own here, so it gets the plain base class, which
    // still offers GetType and Clone.
    case BrushTypePathGradient: return IGPBrush(new TGPBrush(nullptr));
    case BrushTypeLinearGradient: return IGPBrush(new TGPLinearGradientBrush(nullptr));
    // An unlisted type yields nil rather than an exception, so the caller has to test the result
    // before giving it a handle.
    default: return nullptr;
  }
}

TGPBrush::~TGPBrush() {
  // A wrapper from CreateEmpty may die before it receives a handle, hence the test. The status is
  // dropped because an exception leaving a destructor would end the program.
  if (FNativeHandle) (void)GdipDeleteBrush(Native());
}

int TGPBrush::GetType() {
  int type = 0;
  GdipCheck(GdipGetBrushType(Native(), &type));
  return type;
}

IGPBrush TGPBrush::Clone() {
  GpBrush* clone = nullptr;
  GdipCheck(GdipCloneBrush(Native(), &clone));
  // Create always builds the base class, so Supports finds no TGPSolidBrush in the clone of a
  // solid brush; GetType still reports the native kind.
  return Create(clone);
}

IGPSolidBrush TGPSolidBrush::Create(const TGPColor& color) {
  GpSolidFill* native = nullptr;
  GdipCheck(GdipCreateSolidFill(color.FArgb, &native));
  return IGPSolidBrush(new TGPSolidBrush(native));
}

TGPColor TGPSolidBrush::GetColor() {
  ARGB color = 0;
  GdipCheck(GdipGetSolidFillColor(Native(), &color));
  return color;
}

void TGPSolidBrush::SetColor(const TGPColor& value) {
  GdipCheck(GdipSetSolidFillColor(Native(), value.FArgb));
}

IGPTextureBrush TGPTextureBrush::Create(const IGPImage& image, GpWrapMode wrapMode) {
  GpTexture* native = nullptr;
  GdipCheck(GdipCreateTexture(RequiredImageOf(image), wrapMode, &native));
  return IGPTextureBrush(new TGPTextureBrush(native));
}

IGPTextureBrush TGPTextureBrush::Create(const IGPImage& image, GpWrapMode wrapMode,
                                        const TGPRectF& rect) {
  GpTexture* native = nullptr;
  GdipCheck(GdipCreateTexture2(RequiredImageOf(image), wrapMode, rect.X, rect.Y, rect.Width, rect.Height,
                               &native));
  return IGPTextureBrush(new TGPTextureBrush(native));
}

// The integer rectangle goes to the flat API's integer call directly, without a conversion to
// float.
IGPTextureBrush TGPTextureBrush::Create(const IGPImage& image, GpWrapMode wrapMode,
                                        const TGPRect& rect) {
  GpTexture* native = nullptr;
  GdipCheck(GdipCreateTexture2I(RequiredImageOf(image), wrapMode, rect.X, rect.Y, rect.Width,
                                rect.Height, &native));
  return IGPTextureBrush(new TGPTextureBrush(native));
}

// The lambda has GDI+ write the transform into the matrix supplied by CreateFilled and hands back
// the status. The result is separate from the brush: changing it has no effect on painting until
// it is passed to SetTransform.
IGPMatrix TGPTextureBrush::GetTransform() {
  return TGPMatrix::CreateFilled([&](GpMatrix* m) { return GdipGetTextureTransform(Native(), m); });
}

void TGPTextureBrush::SetTransform(const IGPMatrix& matrix) {
  GdipCheck(GdipSetTextureTransform(Native(), RequiredHandle<GpMatrix>(matrix)));
}

GpWrapMode TGPTextureBrush::GetWrapMode() {
  GpWrapMode mode = 0;
  GdipCheck(GdipGetTextureWrapMode(Native(), &mode));
  return mode;
}

void TGPTextureBrush::SetWrapMode(GpWrapMode value) {
  GdipCheck(GdipSetTextureWrapMode(Native(), value));
}

IGPImage TGPTextureBrush::GetImage() {
  GpImage* image = nullptr;
  GdipCheck(GdipGetTextureImage(Native(), &image));
  return TGPImage::Create(image);
}

void TGPTextureBrush::ResetTransform() { GdipCheck(GdipResetTextureTransform(Native())); }

void TGPTextureBrush::MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order) {
  GdipCheck(GdipMultiplyTextureTransform(Native(), RequiredHandle<GpMatrix>(matrix), order));
}

// The order decides whether the move is itself transformed. On a brush already scaled by 2, a dx
// of 10 shifts the texture by 20 with prepend, because the scale is applied after it, and by 10
// with append.
void TGPTextureBrush::TranslateTransform(float dx, float dy, GpMatrixOrder order) {
  GdipCheck(GdipTranslateTextureTransform(Native(), dx, dy, order));
}

void TGPTextureBrush::ScaleTransform(float sx, float sy, GpMatrixOrder order) {
  GdipCheck(GdipScaleTextureTransform(Native(), sx, sy, order));
}

void TGPTextureBrush::RotateTransform(float angle, GpMatrixOrder order) {
  GdipCheck(GdipRotateTextureTransform(Native(), angle, order));
}

IGPLinearGradientBrush TGPLinearGradientBrush::Create(const TGPPointF& point1,
                                                      const TGPPointF& point2,
                                                      const TGPColor& color1,
                                                      const TGPColor& color2) {
  GpLineGradient* native = nullptr;
  // The flat API takes the points by address, so they are converted into locals that live through
  // the call.
  GpPointF p1 = ToNative(point1), p2 = ToNative(point2);
  // The wrap mode is fixed to tiling at creation, in all three makers; SetWrapMode changes it
  // afterwards.
  GdipCheck(GdipCreateLineBrush(&p1, &p2, color1.FArgb, color2.FArgb, WrapModeTile, &native));
  return IGPLinearGradientBrush(new TGPLinearGradientBrush(native));
}

// The type of the fourth argument selects the overload: an int such as 1 is read as a mode here,
// while 45.0f goes to the angle version below. Passing an angle as an int would therefore compile
// and be taken as a mode.
IGPLinearGradientBrush TGPLinearGradientBrush::Create(const TGPRectF& rect,
                                                      const TGPColor& color1,
                                                      const TGPColor& color2, int mode) {
  GpLineGradient* native = nullptr;
  GpRectF r = ToNative(rect);
  GdipCheck(GdipCreateLineBrushFromRect(&r, color1.FArgb, color2.FArgb, mode, WrapModeTile,
                                        &native));
  return IGPLinearGradientBrush(new TGPLinearGradientBrush(native));
}

IGPLinearGradientBrush TGPLinearGradientBrush::Create(const TGPRectF& rect,
                                                      const TGPColor& color1,
                                                      const TGPColor& color2, float angle,
                                                      bool isAngleScalable) {
  GpLineGradient* native = nullptr;
  GpRectF r = ToNative(rect);
  GdipCheck(GdipCreateLineBrushFromRectWithAngle(&r, color1.FArgb, color2.FArgb, angle,
                                                 isAngleScalable, WrapModeTile, &native));
  return IGPLinearGradientBrush(new TGPLinearGradientBrush(native));
}

void TGPLinearGradientBrush::GetLinearColors(TGPLinearColors& colors) {
  // GDI+ writes the start and end colour into this local pair, so if the check raises, the
  // caller's colours keep their old values.
  ARGB native[2] = {0, 0};
  GdipCheck(GdipGetLineColors(Native(), native));
  colors = {native[0], native[1]};
}

void TGPLinearGradientBrush::SetLinearColors(const TGPLinearColors& colors) {
  GdipCheck(GdipSetLineColors(Native(), colors[0].FArgb, colors[1].FArgb));
}

TGPRectF TGPLinearGradientBrush::GetRectangle() {
  TGPRectF rect;
  // The float variable selects the TGPRectF overload below, which does the actual query.
  GetRectangle(rect);
  return rect;
}

bool TGPLinearGradientBrush::GetGammaCorrection() {
  BOOL value = 0;
  GdipCheck(GdipGetLineGammaCorrection(Native(), &value));
  return value != 0;
}

void TGPLinearGradientBrush::SetGammaCorrection(bool value) {
  GdipCheck(GdipSetLineGammaCorrection(Native(), value));
}

// The count is asked first because the arrays must have their full size before GDI+ writes into
// them. A count of 3 gives a blend of three factors and three positions, filled in place; below 1
// the second call is skipped and the empty blend is returned.
IGPBlend TGPLinearGradientBrush::GetBlend() {
  int count = 0;
  GdipCheck(GdipGetLineBlendCount(Native(), &count));
  IGPBlend blend = TGPBlend::Create(count);
  if (count >= 1)
    GdipCheck(GdipGetLineBlend(Native(), blend->GetFactorPtr(), blend->GetPositionPtr(), count));
  return blend;
}

void TGPLinearGradientBrush::SetBlend(const IGPBlend& blend) {
  QB_GDIP_ASSERT(blend != nullptr);
  // One count serves both arrays, since a blend's factors and positions are created with equal
  // length and cannot be resized.
  GdipCheck(GdipSetLineBlend(Native(), blend->GetFactorPtr(), blend->GetPositionPtr(),
                             blend->GetCount()));
}

IGPColorBlend TGPLinearGradientBrush::GetInterpolationColors() {
  int count = 0;
  GdipCheck(GdipGetLinePresetBlendCount(Native(), &count));
  IGPColorBlend blend = TGPColorBlend::Create(count);
  if (count >= 1) {
    // GDI+ writes raw ARGB values while the blend stores TGPColor records, so the colours pass
    // through this array. The positions are floats on both sides and go straight into the blend.
    std::vector<ARGB> colors(std::size_t(count), 0);
    GdipCheck(GdipGetLinePresetBlend(Native(), colors.data(), blend->GetPositionPtr(), count));
    for (int i = 0; i < count; ++i) blend->SetColor(i, colors[std::size_t(i)]);
  }
  return blend;
}

void TGPLinearGradientBrush::SetInterpolationColors(const IGPColorBlend& blend) {
  QB_GDIP_ASSERT(blend != nullptr);
  std::vector<ARGB> colors;
  // Copies the colours in index order, so that colour i still belongs to position i when both
  // arrays reach GDI+.
  for (int i = 0; i < blend->GetCount(); ++i) colors.push_back(blend->GetColor(i).FArgb);
  GdipCheck(GdipSetLinePresetBlend(Native(), colors.data(), blend->GetPositionPtr(),
                                   blend->GetCount()));
}

IGPMatrix TGPLinearGradientBrush::GetTransform() {
  return TGPMatrix::CreateFilled([&](GpMatrix* m) { return GdipGetLineTransform(Native(), m); });
}

void TGPLinearGradientBrush::SetTransform(const IGPMatrix& matrix) {
  GdipCheck(GdipSetLineTransform(Native(), RequiredHandle<GpMatrix>(matrix)));
}

GpWrapMode TGPLinearGradientBrush::GetWrapMode() {
  GpWrapMode mode = 0;
  GdipCheck(GdipGetLineWrapMode(Native(), &mode));
  return mode;
}

void TGPLinearGradientBrush::SetWrapMode(GpWrapMode value) {
  GdipCheck(GdipSetLineWrapMode(Native(), value));
}

void TGPLinearGradientBrush::GetRectangle(TGPRectF& rect) {
  GpRectF r;
  // The caller's rect is assigned only after this check, so it stays unchanged when the query
  // fails.
  GdipCheck(GdipGetLineRect(Native(), &r));
  rect = TGPRectF{r.X, r.Y, r.Width, r.Height};
}

// Asks GDI+ for the integer form, so any rounding of a fractional rectangle is GDI+'s and not done
// here.
void TGPLinearGradientBrush::GetRectangle(TGPRect& rect) {
  GpRect r;
  GdipCheck(GdipGetLineRectI(Native(), &r));
  rect = TGPRect{r.X, r.Y, r.Width, r.Height};
}

// GDI+ works out the factors itself and they take the place of a blend set through SetBlend.
void TGPLinearGradientBrush::SetBlendBellShape(float focus, float scale) {
  GdipCheck(GdipSetLineSigmaBlend(Native(), focus, scale));
}

// With focus 0.5 and scale 1 the end colour is reached in the middle and the start colour shows at
// both ends.
void TGPLinearGradientBrush::SetBlendTriangularShape(float focus, float scale) {
  GdipCheck(GdipSetLineLinearBlend(Native(), focus, scale));
}

// Puts the identity matrix back; colours, blend and wrap mode are not affected.
void TGPLinearGradientBrush::ResetTransform() { GdipCheck(GdipResetLineTransform(Native())); }

void TGPLinearGradientBrush::MultiplyTransform(const IGPMatrix& matrix, GpMatrixOrder order) {
  GdipCheck(GdipMultiplyLineTransform(Native(), RequiredHandle<GpMatrix>(matrix), order));
}

void TGPLinearGradientBrush::TranslateTransform(float dx, float dy, GpMatrixOrder order) {
  GdipCheck(GdipTranslateLineTransform(Native(), dx, dy, order));
}

void TGPLinearGradientBrush::ScaleTransform(float sx, float sy, GpMatrixOrder order) {
  GdipCheck(GdipScaleLineTransform(Native(), sx, sy, order));
}

void TGPLinearGradientBrush::RotateTransform(float angle, GpMatrixOrder order) {
  GdipCheck(GdipRotateLineTransform(Native(), angle, order));
}

// foreColor draws the pattern and backColor fills the space between. The class has no setters, so
// a different style or colour means creating another brush.
IGPHatchBrush TGPHatchBrush::Create(int hatchStyle, const TGPColor& foreColor,
                                    const TGPColor& backColor) {
  GpHatch* native = nullptr;
  GdipCheck(GdipCreateHatchBrush(hatchStyle, foreColor.FArgb, backColor.FArgb, &native));
  return IGPHatchBrush(new TGPHatchBrush(native));
}

int TGPHatchBrush::GetHatchStyle() {
  int style = 0;
  GdipCheck(GdipGetHatchStyle(Native(), &style));
  return style;
}

TGPColor TGPHatchBrush::GetForegroundColor() {
  ARGB color = 0;
  GdipCheck(GdipGetHatchForegroundColor(Native(), &color));
  return color;
}

TGPColor TGPHatchBrush::GetBackgroundColor() {
  ARGB color = 0;
  GdipCheck(GdipGetHatchBackgroundColor(Native(), &color));
  return color;
}
