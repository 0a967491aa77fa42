// Pens, brushes, fonts, canvases, bitmaps and pictures over the device-context stand-in.
#include "platform/gdi/Graphics.h"

#include "platform/gdi/Metafile.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/BmpCodec.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SystemErrors.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

// ---- pens, brushes, fonts

int PenModeToRop2(TPenMode mode) {
  // Indexed by the numeric value of the mode, so the entries must stay in the order of TPenMode's
  // enumerators, with one entry for each.
  static constexpr int kRops[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
                                  R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                                  R2_MERGEPEN, R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN,
                                  R2_XORPEN, R2_NOTXORPEN};
  return kRops[static_cast<int>(mode)];
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

namespace {

// Tells whether the field really changed, so that setters notify listeners for a new value and
// stay silent for an equal one.
template <class T>
bool Assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Assign for a pen part: a handle set earlier no longer describes the pen, which counts as a
// change too.
template <class T>
bool AssignDroppingHandle(bool& hasHandle, T& field, const T& value) {
  // The flag is cleared before the values are compared. Setting width 3 on a pen whose handle
  // already had width 3 therefore still reports a change, because Handle() is from now on built
  // from the separate fields.
  const bool hadHandle = std::exchange(hasHandle, false);
  return Assign(field, value) || hadHandle;
}

}  // namespace

void TPen::SetColor(TColor value) {
  if (AssignDroppingHandle(FHasHandle, FColor, value)) Changed();
}
void TPen::SetWidth(int value) {
  if (AssignDroppingHandle(FHasHandle, FWidth, value)) Changed();
}
void TPen::SetStyle(TPenStyle value) {
  if (AssignDroppingHandle(FHasHandle, FStyle, value)) Changed();
}
void TPen::SetMode(TPenMode value) {
  // The mode is no part of TLogPen, so a handle set earlier stays in force. The :: is needed
  // because the member Assign would hide the helper.
  if (::Assign(FMode, value)) Changed();
}

TLogPen TPen::Handle() const {
  // A handle given whole is returned as it came, including style bits that the separate fields
  // cannot express.
  if (FHasHandle) return FHandle;
  int style = static_cast<int>(FStyle);
  // The user and alternate styles draw solid here.
  unsigned ps = style <= static_cast<int>(TPenStyle::psInsideFrame) ? unsigned(style) : PS_SOLID;
  return {ps, FWidth, ColorToRGB(FColor)};
}

// Keeps the handle and also copies its parts into the fields, so that the fields describe the pen
// once a later setter drops the handle.
void TPen::SetHandle(const TLogPen& pen) {
  FHasHandle = true;
  FHandle = pen;
  FWidth = pen.Width;
  FColor = static_cast<TColor>(pen.Color);
  // Styles beyond PS_INSIDEFRAME have no counterpart in the field and count as psSolid there,
  // while FHandle keeps the original style.
  unsigned s = pen.Style & PS_STYLE_MASK;
  FStyle = s <= PS_INSIDEFRAME ? static_cast<TPenStyle>(s) : TPenStyle::psSolid;
  Changed();
}

// Copies the handle and its flag along with the fields, so the copy draws like the source. The
// change is reported even when both pens were equal, and the copy's own listener stays in place.
void TPen::Assign(const TPen& source) {
  FColor = source.FColor;
  FWidth = source.FWidth;
  FStyle = source.FStyle;
  FMode = source.FMode;
  FHasHandle = source.FHasHandle;
  FHandle = source.FHandle;
  Changed();
}

void TBrush::SetColor(TColor value) {
  // Both fields are settled before the one notification, so listeners do not see the new colour
  // with the old clear style.
  bool changed = ::Assign(FColor, value);
  // A clear brush given a colour becomes solid, as on the desktop.
  if (FStyle == TBrushStyle::bsClear) changed |= ::Assign(FStyle, TBrushStyle::bsSolid);
  if (changed) Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (::Assign(FStyle, value)) Changed();
}

TLogBrush TBrush::Handle() const {
  switch (FStyle) {
    case TBrushStyle::bsSolid: return {BS_SOLID, ColorToRGB(FColor), 0};
    case TBrushStyle::bsClear: return {BS_NULL, 0, 0};
    // The hatch number is the distance from bsHorizontal, which itself gives 0. This relies on the
    // hatched styles following it in the order of the hatch numbers.
    default:
      return {BS_HATCHED, ColorToRGB(FColor),
              static_cast<int>(FStyle) - static_cast<int>(TBrushStyle::bsHorizontal)};
  }
}

void TBrush::Assign(const TBrush& source) {
  FColor = source.FColor;
  FStyle = source.FStyle;
  Changed();
}

TFont::TFont() = default;

void TFont::SetName(const String& value) {
  // An empty name is ignored and the current one stays.
  if (!value.empty() && ::Assign(FName, value)) Changed();
}
void TFont::SetColor(TColor value) {
  if (::Assign(FColor, value)) Changed();
}
void TFont::SetCharset(TFontCharset value) {
  if (::Assign(FCharset, value)) Changed();
}
void TFont::SetPitch(TFontPitch value) {
  if (::Assign(FPitch, value)) Changed();
}
void TFont::SetStyle(TFontStyles value) {
  // Bits above the four style flags are dropped before the comparison, so 0x1F is stored as 0x0F
  // and setting it again changes nothing.
  if (::Assign(FStyle, value & 0x0Fu)) Changed();
}
void TFont::SetHeight(int value) {
  if (::Assign(FHeight, value)) Changed();
}
void TFont::SetOrientation(int value) {
  if (::Assign(FOrientation, value)) Changed();
}
void TFont::SetQuality(TFontQuality value) {
  if (::Assign(FQuality, value)) Changed();
}
// The size in points comes from the height with its sign turned: height -16 at 96 pixels per inch
// is 12 points. A positive height therefore gives a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(int value) { SetHeight(-MulDiv(value, FPixelsPerInch, 72)); }
// The height is kept, so the point size shifts: -16 is 12 points at 96 pixels per inch but 6 at
// 192. Zero and negative values are refused, as Size() divides by this.
void TFont::SetPixelsPerInch(int value) {
  if (value > 0 && ::Assign(FPixelsPerInch, value)) Changed();
}

void TFont::Changed() {
  // Dropped before the listeners run, so that one calling Handle() gets a font built from the new
  // values.
  FHandle.reset();
  TGraphicsObject::Changed();
}

// Built on first use and kept until Changed() drops it. The reference points into this object, so
// it must not be held across a change of the font.
const TLogFont& TFont::Handle() const {
  if (FHandle) return *FHandle;
  TLogFont& lf = FHandle.emplace();
  lf.Height = FHeight;
  lf.Weight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.Italic = FStyle & fsItalic;
  lf.Underline = FStyle & fsUnderline;
  lf.StrikeOut = FStyle & fsStrikeOut;
  lf.CharSet = FCharset;
  lf.PitchAndFamily = FPitch == TFontPitch::fpFixed      ? FIXED_PITCH
                      : FPitch == TFontPitch::fpVariable ? VARIABLE_PITCH
                                                         : DEFAULT_PITCH;
  lf.FaceName = FName;
  // The font's orientation travels in Escapement; SetHandle reads it back from there.
  lf.Escapement = FOrientation;
  lf.Quality = FQuality == TFontQuality::fqAntialiased      ? ANTIALIASED_QUALITY
               : FQuality == TFontQuality::fqNonAntialiased ? NONANTIALIASED_QUALITY
                                                            : DEFAULT_QUALITY;
  return lf;
}

// Takes the logical font apart into the fields and does not keep it, so details without a field
// are lost. Colour and pixels per inch are not part of it and stay as they were.
void TFont::SetHandle(const TLogFont& lf) {
  FHeight = lf.Height;
  // Weight is reduced to bold or not: a weight of 600 is below FW_BOLD and comes back from
  // Handle() as FW_NORMAL.
  FStyle = (lf.Weight >= FW_BOLD ? fsBold : 0u) | (lf.Italic ? fsItalic : 0u) |
           (lf.Underline ? fsUnderline : 0u) | (lf.StrikeOut ? fsStrikeOut : 0u);
  FCharset = lf.CharSet;
  // The low two bits hold the pitch; the family bits above them are dropped.
  unsigned pitch = lf.PitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH      ? TFontPitch::fpFixed
           : pitch == VARIABLE_PITCH ? TFontPitch::fpVariable
                                     : TFontPitch::fpDefault;
  if (!lf.FaceName.empty()) FName = lf.FaceName;
  FOrientation = lf.Escapement;
  FQuality = lf.Quality == ANTIALIASED_QUALITY      ? TFontQuality::fqAntialiased
             : lf.Quality == NONANTIALIASED_QUALITY ? TFontQuality::fqNonAntialiased
                                                    : TFontQuality::fqDefault;
  Changed();
}

// The source's cached handle is not copied; Changed() drops this font's own, and the next Handle()
// builds it anew.
void TFont::Assign(const TFont& source) {
  FName = source.FName;
  FColor = source.FColor;
  FCharset = source.FCharset;
  FPitch = source.FPitch;
  FStyle = source.FStyle;
  FHeight = source.FHeight;
  FOrientation = source.FOrientation;
  FQuality = source.FQuality;
  FPixelsPerInch = source.FPixelsPerInch;
  Changed();
}

// Leaves out FHandle, which is derived from these fields and may or may not have been built yet.
bool TFont::operator==(const TFont& o) const {
  return FName == o.FName && FColor == o.FColor && FCharset == o.FCharset && FPitch == o.FPitch &&
         FStyle == o.FStyle && FHeight == o.FHeight && FOrientation == o.FOrientation &&
         FQuality == o.FQuality && FPixelsPerInch == o.FPixelsPerInch;
}

// ---- canvas

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

// The drawing methods get their context here. Setting a pen, brush or font does not touch the
// context, so their current values are handed over before each operation. Throws EInvalidOperation
// while the canvas has no context.
TDeviceContext& TCanvas::RequireHandle() {
  if (!FHandle) throw EInvalidOperation(kSNoCanvasHandle);
  FHandle->SelectPen(FPen.Handle());
  FHandle->SetROP2(PenModeToRop2(FPen.Mode()));
  FHandle->SelectBrush(FBrush.Handle());
  // The font is selected just when it differs from the one in the context; pen and brush are
  // selected each time.
  if (!(FHandle->Font() == FFont.Handle())) FHandle->SelectFont(FFont.Handle());
  // A hatched brush shows the target between its lines, as the class library sets it up.
  if (FBrush.Style() == TBrushStyle::bsSolid) {
    FHandle->SetBkColor(ColorToRGB(FBrush.Color()));
    FHandle->SetBkMode(OPAQUE);
  } else {
    // The gaps' colour is the brush colour inverted within its 24 bits, so 0x0000FF gives
    // 0xFFFF00. Clear brushes take this branch too.
    FHandle->SetBkColor(~ColorToRGB(FBrush.Color()) & 0xFFFFFF);
    FHandle->SetBkMode(TRANSPARENT);
  }
  return *FHandle;
}

// The text colour is set here and not in RequireHandle, so methods that write text must come this
// way.
TDeviceContext& TCanvas::RequireTextHandle() {
  TDeviceContext& dc = RequireHandle();
  dc.SetTextColor(ColorToRGB(FFont.Color()));
  return dc;
}

// Without a context this gives the origin, where the drawing methods would throw.
TPoint TCanvas::PenPos() const { return FHandle ? FHandle->CurrentPosition() : TPoint{}; }

// Paints nothing, so no change is reported.
void TCanvas::MoveTo(int x, int y) { RequireHandle().MoveTo(x, y); }

void TCanvas::LineTo(int x, int y) {
  RequireHandle().LineTo(x, y);
  Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  RequireHandle().Rectangle(left, top, right, bottom);
  Changed();
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  RequireHandle().Ellipse(left, top, right, bottom);
  Changed();
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  RequireHandle().RoundRect(left, top, right, bottom, width, height);
  Changed();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequireHandle().Arc(x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequireHandle().Pie(x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequireHandle().Chord(x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::PolyBezierTo(const std::vector<TPoint>& points) {
  RequireHandle().PolyBezierTo(points);
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  RequireHandle().Polygon(points);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  RequireHandle().Polyline(points);
  Changed();
}

void TCanvas::PolyBezier(const std::vector<TPoint>& points) {
  RequireHandle().PolyBezier(points);
  Changed();
}

void TCanvas::FillRect(const TRect& rect) {
  RequireHandle().FillRect(rect, FBrush.Handle());
  Changed();
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  RequireHandle().ExtFloodFill(x, y, ColorToRGB(color),
                               style == TFillStyle::fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  RequireHandle().FrameRect(rect, FBrush.Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  RequireHandle().DrawFocusRect(rect);
  Changed();
}

void TCanvas::TextOut(int x, int y, const String& text) {
  RequireTextHandle().TextOut(x, y, text);
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const String& text) {
  TDeviceContext& dc = RequireTextHandle();
  // With a clear brush the background of rect is left as it is and just the text is drawn, still
  // clipped to rect.
  unsigned options = ETO_CLIPPED | (FBrush.Style() != TBrushStyle::bsClear ? unsigned(ETO_OPAQUE) : 0u);
  dc.ExtTextOut(x, y, options, &rect, text);
  Changed();
}

TSize TCanvas::TextExtent(const String& text) { return RequireHandle().GetTextExtent(text); }

// The text is ignored: the height comes from the font's metrics and is the same for an empty
// string.
int TCanvas::TextHeight(const String&) { return RequireHandle().GetTextMetrics().Height; }

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  if (graphic.Empty()) return;
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
  // Called for its check and its set-up: a canvas without a context throws here, before the
  // graphic is asked to draw.
  RequireHandle();
  if (graphic.Empty()) return;
  graphic.Draw(*this, rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  TDeviceContext& dc = RequireHandle();
  TDeviceContext& src = source.RequireHandle();
  // A source context without a surface has no pixels to give, so nothing is copied and no change
  // is reported.
  if (!src.Surface()) return;
  dc.StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), *src.Surface(), sourceRect.Left,
                sourceRect.Top, sourceRect.Width(), sourceRect.Height(), FCopyMode);
  Changed();
}

TColor TCanvas::Pixel(int x, int y) {
  return static_cast<TColor>(RequireHandle().GetPixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  RequireHandle().SetPixel(x, y, ColorToRGB(color));
  Changed();
}

TRect TCanvas::ClipRect() const { return FHandle ? FHandle->ClipBox() : TRect{}; }

// ---- graphics

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

void TGraphic::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Changed();
}

void TGraphic::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  // Checked before loading, so an oversized file is refused without its contents being read into
  // memory.
  if (stream.Size() > std::int64_t(kMaxPictureFileBytes))
    throw EFOpenError(OpenErrorMessage(fileName, EFBIG), EFBIG);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const String& fileName) const {
  // The picture is encoded in memory first, so an error while encoding leaves an existing file
  // untouched.
  TMemoryStream stream;
  SaveToStream(stream);
  stream.SaveToFile(fileName);
}

// By default the stored form is the bare file format, with no length before it. TBitmap overrides
// both methods to add one.
void TGraphic::ReadData(TStream& stream) { LoadFromStream(stream); }
void TGraphic::WriteData(TStream& stream) const { SaveToStream(stream); }

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// The copy gets pixels and transparency settings; it has no listener and makes its own canvas when
// asked.
std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(*this);
  return copy;
}

// Must follow each replacement of FImage, so that the context takes up the new pixels and size,
// and must come before Changed(), whose listeners may draw. Does nothing until Canvas() has made
// the context.
void TBitmap::ImageReplaced() {
  if (FDC) FDC->SelectSurface(&FImage);
}

// Keeps the pixels that fit, anchored at the top left: going from 10 by 10 to 20 by 5 copies five
// rows of ten pixels. Negative sizes count as 0.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  // White where the old pixels do not reach: filled once, not cleared first.
  TPixelImage image = TPixelImage::Unfilled(width, height);
  image.Fill(0xFFFFFFFF);
  for (int y = 0; y < std::min(height, Height()); ++y)
    std::copy_n(FImage.ScanLine(y), std::min(width, Width()), image.ScanLine(y));
  FImage = std::move(image);
  ImageReplaced();
  Changed();
}

void TBitmap::SetImage(const TPixelImage& image) {
  FImage = image;
  ImageReplaced();
  Changed();
}

TCanvas& TBitmap::Canvas() {
  // Made on first use, so a bitmap that is just loaded and drawn needs no context. The context
  // points at FImage and the callback at this object, so the bitmap must stay at its address while
  // the canvas exists.
  if (!FCanvas) {
    FDC = std::make_unique<TDeviceContext>(&FImage);
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetHandle(FDC.get());
    // Drawing on the canvas thus counts as a change of the bitmap itself.
    FCanvas->OnChange = [this] { Changed(); };
  }
  return *FCanvas;
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == TTransparentMode::tmFixed && FTransparentColor != clDefault)
    return FTransparentColor;
  // An empty bitmap has no bottom row to read; Height() - 1 would be -1.
  if (Empty()) return clDefault;
  // In automatic mode the bottom-left pixel decides: (0, 7) in a bitmap 8 high. Painting over that
  // pixel changes the transparent colour.
  return static_cast<TColor>(ArgbToColorRef(FImage.Pixel(0, Height() - 1)));
}

void TBitmap::SetTransparentColor(TColor value) {
  if (value == FTransparentColor && FTransparentMode == TTransparentMode::tmFixed) return;
  FTransparentColor = value;
  // Choosing a colour fixes it; choosing clDefault returns to the automatic choice.
  FTransparentMode = value == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  FTransparentMode = value;
  // When going to fixed with clDefault stored, TransparentColor() reads the bottom-left pixel, and
  // that colour is then kept even if the pixel changes later.
  if (value == TTransparentMode::tmAuto) FTransparentColor = clDefault;
  else FTransparentColor = TransparentColor();
  Changed();
}

void TBitmap::Assign(const TBitmap& source) {
  // Beyond saving work, this avoids reporting a change where there is none.
  if (&source == this) return;
  FImage = source.FImage;
  FTransparent = source.FTransparent;
  FTransparentColor = source.FTransparentColor;
  FTransparentMode = source.FTransparentMode;
  ImageReplaced();
  Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty()) return;
  TDeviceContext& dc = canvas.RequireHandle();
  // A transparent bitmap is drawn without regard to the canvas's copy mode, which applies just to
  // the plain copy below.
  if (FTransparent)
    dc.TransparentBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), FImage, 0, 0, Width(),
                      Height(), ColorToRGB(TransparentColor()));
  else
    dc.StretchBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), FImage, 0, 0, Width(),
                  Height(), canvas.CopyMode());
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Takes all that ReadAll gives as one BMP, so a bitmap stored among other data has to be read
  // with ReadData, which knows its length.
  std::string data = stream.ReadAll();
  FImage = ReadBmp(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  ImageReplaced();
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
  // An empty bitmap writes nothing at all here, whereas WriteData still writes a length of 0.
  if (Empty()) return;
  std::string data = WriteBmp(FImage);
  stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

void TBitmap::ReadData(TStream& stream) {
  std::int32_t size = 0;
  stream.ReadBuffer(&size, 4);
  // The length is compared with the bytes left in the stream before memory is taken for it, so a
  // damaged length cannot ask for up to 2 GiB.
  if (size < 0 || size > stream.Size() - stream.Position()) throw EInvalidGraphic(kSInvalidBitmap);
  std::string data(static_cast<size_t>(size), '\0');
  stream.ReadBuffer(data.data(), size);
  // A length of 0 stands for an empty bitmap, as WriteData stores it, and is not handed to the BMP
  // reader.
  if (size == 0) {
    FImage = TPixelImage();
  } else {
    FImage = ReadBmp(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  }
  ImageReplaced();
  Changed();
}

void TBitmap::WriteData(TStream& stream) const {
  std::string data = Empty() ? std::string() : WriteBmp(FImage);
  // The length goes out as four bytes in the machine's own byte order, and ReadData reads it the
  // same way.
  std::int32_t size = static_cast<std::int32_t>(data.size());
  stream.WriteBuffer(&size, 4);
  stream.WriteBuffer(data.data(), size);
}

// ---- pictures

namespace {

// Loading by file name takes two steps, from extension to class name and from class name to
// factory, so several extensions can share one class. Reading from a stream uses the class name
// directly.
struct TGraphicRegistry {
  std::map<std::string, TGraphicFactory> classes;
  std::map<String, std::string> extensions;  // lower-case extension -> class name
  TGraphicRegistry() {
    classes["TBitmap"] = [] { return std::make_unique<TBitmap>(); };
    extensions[u"bmp"] = "TBitmap";
    classes["TJPEGImage"] = [] { return std::make_unique<TJPEGImage>(); };
    classes["TPngImage"] = [] { return std::make_unique<TPngImage>(); };
    classes["TIcon"] = [] { return std::make_unique<TIcon>(); };
    for (const char16_t* ext : {u"jpg", u"jpeg", u"jpe", u"jfif"}) extensions[ext] = "TJPEGImage";
    extensions[u"png"] = "TPngImage";
    extensions[u"ico"] = "TIcon";
    classes["TMetafile"] = [] { return std::make_unique<TMetafile>(); };
    extensions[u"wmf"] = extensions[u"emf"] = "TMetafile";
  }
};

TGraphicRegistry& Registry() {
  // Built on first use, so registrations made while other static objects are being set up find it
  // ready, whatever their order.
  static TGraphicRegistry registry;
  return registry;
}

}  // namespace

void TPicture::RegisterClass(const char* className, TGraphicFactory factory) {
  // Registering a name again replaces its factory, including those of the built-in classes.
  Registry().classes[className] = std::move(factory);
}

void TPicture::RegisterFileFormat(const String& extension, const char* className) {
  // Stored in lower case because LoadFromFile looks it up that way, and to be given without the
  // dot. The class name is not checked here; an unknown one shows up as EInvalidGraphic on
  // loading.
  Registry().extensions[LowerCase(extension)] = className;
}

std::unique_ptr<TGraphic> TPicture::CreateGraphic(const std::string& className) {
  auto it = Registry().classes.find(className);
  // Unknown names give null and no exception; LoadFromFile turns that into an error, ReadData into
  // a picture without a graphic.
  return it == Registry().classes.end() ? nullptr : it->second();
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Takes ownership and destroys the graphic held before, so references from Bitmap() end here. The
// new graphic's changes are passed on as changes of the picture, and a null graphic clears it.
void TPicture::Attach(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  if (FGraphic) FGraphic->OnChange = [this](TGraphic*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  // The picture's own graphic needs no cloning. Null goes on, so that clearing an empty picture
  // still notifies.
  if (graphic == FGraphic.get() && graphic) return;
  Attach(graphic ? graphic->Clone() : nullptr);
}

void TPicture::Assign(const TPicture& source) {
  if (&source != this) SetGraphic(source.Graphic());
}

TBitmap& TPicture::Bitmap() {
  // A getter with an effect: if the picture holds nothing or another kind of graphic, that is
  // replaced by a new empty bitmap and a change is reported. The cast below relies on this check.
  if (!FGraphic || !FGraphic->IsBitmap()) Attach(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*FGraphic);
}

void TPicture::LoadFromFile(const String& fileName) {
  String ext = ExtractFileExt(fileName);
  // Drops the leading dot, so "photo.JPG" gives "JPG", which is found as "jpg" and leads to
  // TJPEGImage.
  if (!ext.empty()) ext.erase(0, 1);
  auto it = Registry().extensions.find(LowerCase(ext));
  std::unique_ptr<TGraphic> graphic =
      it == Registry().extensions.end() ? nullptr : CreateGraphic(it->second);
  if (!graphic) throw EInvalidGraphic(Format(kSUnknownExtension, {ext}));
  // Loaded before it is attached, so a failing load leaves the current picture in place.
  graphic->LoadFromFile(fileName);
  Attach(std::move(graphic));
}

void TPicture::SaveToFile(const String& fileName) const {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

// Reads one byte of name length, the class name and then that class's own data, the order in which
// WriteData stores them. A length of 0 means no graphic.
void TPicture::ReadData(TStream& stream) {
  std::uint8_t length = 0;
  stream.ReadBuffer(&length, 1);
  std::string name(length, '\0');
  stream.ReadBuffer(name.data(), length);
  std::unique_ptr<TGraphic> graphic = length ? CreateGraphic(name) : nullptr;
  if (graphic) graphic->ReadData(stream);
  Attach(std::move(graphic));
}

void TPicture::WriteData(TStream& stream) const {
  std::string name = FGraphic ? FGraphic->ClassName() : "";
  // The length has one byte, so class names must not exceed 255 characters. A bitmap stores 7,
  // then "TBitmap", then its data; an empty picture stores a single 0.
  std::uint8_t length = static_cast<std::uint8_t>(name.size());
  stream.WriteBuffer(&length, 1);
  stream.WriteBuffer(name.data(), length);
  if (FGraphic) FGraphic->WriteData(stream);
}
