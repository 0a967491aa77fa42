// The graphics classes of the class library: pens, brushes, fonts, canvases over device
// contexts, and graphics (bitmaps) held by pictures.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

QB_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
QB_DECLARE_EXCEPTION(EInvalidOperation, Exception)

inline constexpr char16_t kSNoCanvasHandle[] = u"Canvas does not allow drawing";
// "%s" is the extension without its dot.
inline constexpr char16_t kSUnknownExtension[] = u"Unknown picture file extension (.%s)";

// Every font-size computation uses this resolution.
inline constexpr int kPixelsPerInch = 96;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame,
                       psUserStyle, psAlternate };
enum class TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
                      pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask,
                      pmNotMask, pmXor, pmNotXor };
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
                         bsCross, bsDiagCross };
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
// How glyphs are drawn: the desktop's aliased text by default, or smoothed.
enum class TFontQuality { fqDefault, fqNonAntialiased, fqAntialiased };
// Font styles as bits of TFontStyles.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
using TFontCharset = std::uint8_t;
enum class TTransparentMode { tmAuto, tmFixed };
enum class TFillStyle { fsSurface, fsBorder };

// The binary raster operation of a pen mode.
int PenModeToRop2(TPenMode mode);

// Base of pens, brushes and fonts: OnChange follows every real change.
class TGraphicsObject {
public:
  virtual ~TGraphicsObject() = default;
  std::function<void(TGraphicsObject*)> OnChange;

protected:
  void Changed();
};

class TPen : public TGraphicsObject {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);
  // The pen given to the device context. SetHandle gives the pen a ready-made one (a geometric
  // pen with caps and joins, say), kept until the colour, width or style change.
  TLogPen Handle() const;
  void SetHandle(const TLogPen& pen);
  void Assign(const TPen& source);

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = TPenStyle::psSolid;
  TPenMode FMode = TPenMode::pmCopy;
  bool FHasHandle = false;
  TLogPen FHandle;
};

class TBrush : public TGraphicsObject {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  TLogBrush Handle() const;
  void Assign(const TBrush& source);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// A font: Height < 0 is the em height in pixels, > 0 the cell height; Size is in points at
// PixelsPerInch. A new font is "Tahoma", 8 points (Height -11), colour clWindowText.
class TFont : public TGraphicsObject {
public:
  TFont();
  const String& Name() const { return FName; }
  void SetName(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  // -MulDiv(Height, 72, PixelsPerInch); setting it sets Height to -MulDiv(value, PPI, 72).
  int Size() const;
  void SetSize(int value);
  // The turn of the text, tenths of a degree counter-clockwise (the escapement of the handle).
  int Orientation() const { return FOrientation; }
  void SetOrientation(int value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  // Values of 0 or below are ignored.
  void SetPixelsPerInch(int value);
  // The logical font given to the device context; SetHandle takes name, height, style,
  // charset, pitch and quality from one.
  const TLogFont& Handle() const;
  void SetHandle(const TLogFont& font);
  // Copies everything, pixels per inch included.
  void Assign(const TFont& source);
  bool operator==(const TFont& other) const;

private:
  String FName = u"Tahoma";
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = TFontPitch::fpDefault;
  TFontStyles FStyle = 0;
  int FHeight = -11;
  int FOrientation = 0;
  TFontQuality FQuality = TFontQuality::fqDefault;
  int FPixelsPerInch = kPixelsPerInch;
  mutable std::optional<TLogFont> FHandle;  // made on demand, dropped on change
  void Changed();
};

class TGraphic;

// A drawing surface: a device context with a pen, a brush and a font. The context is owned by
// whoever gave it (a bitmap, a window, a caller); drawing without one raises EInvalidOperation
// "Canvas does not allow drawing".
class TCanvas {
public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  // The device context, or null.
  TDeviceContext* Handle() const { return FHandle; }
  void SetHandle(TDeviceContext* dc) { FHandle = dc; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  std::uint32_t CopyMode() const { return FCopyMode; }
  void SetCopyMode(std::uint32_t rop) { FCopyMode = rop; }

  TPoint PenPos() const;
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int left, int top, int right, int bottom);
  void RoundRect(int left, int top, int right, int bottom, int width, int height);
  // Arcs counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void PolyBezier(const std::vector<TPoint>& points);
  void PolyBezierTo(const std::vector<TPoint>& points);
  // With the brush; right and bottom edges left out.
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  // Fills with the brush from (x, y) up to pixels of color (fsBorder) or over pixels of color
  // (fsSurface).
  void FloodFill(int x, int y, TColor color, TFillStyle style);
  void DrawFocusRect(const TRect& rect);
  // Text in the font's colour; the background is filled with the brush colour when the brush is
  // solid.
  void TextOut(int x, int y, const String& text);
  // Text clipped to rect, whose background is filled unless the brush is clear.
  void TextRect(const TRect& rect, int x, int y, const String& text);
  TSize TextExtent(const String& text);
  int TextWidth(const String& text) { return TextExtent(text).cx; }
  // The height of a line of text in the font, whatever the text.
  int TextHeight(const String& text);
  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& rect, TGraphic& graphic);
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);
  // The clip box of the context (all zero without one).
  TRect ClipRect() const;

  // Lock counts nested paints; the canvas itself does not serialise anything.
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  int LockCount() const { return FLockCount; }

  // Called after every drawing call.
  std::function<void()> OnChange;

  // Selects pen, brush and font into the context and returns it; raises without one.
  TDeviceContext& RequireHandle();
  // RequireHandle with the font's colour as text colour (used by the text calls).
  TDeviceContext& RequireTextHandle();
  // Calls OnChange; for callers that draw on Handle() directly.
  void Changed();

private:
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TDeviceContext* FHandle = nullptr;
  std::uint32_t FCopyMode = SRCCOPY;
  int FLockCount = 0;
};

// Base of the graphic kinds a picture holds. ClassName names the kind in packed picture data.
class TGraphic {
public:
  virtual ~TGraphic() = default;
  virtual const char* ClassName() const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);
  // Draws the graphic stretched into rect.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  // Raises EInvalidGraphic for data the kind cannot read.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  // The graphic's part of packed picture data; by default the stream form, whole.
  virtual void ReadData(TStream& stream);
  virtual void WriteData(TStream& stream) const;
  // True for raster graphics (TBitmap and its descendants).
  virtual bool IsBitmap() const { return false; }

  std::function<void(TGraphic*)> OnChange;

protected:
  void Changed();
  bool FTransparent = false;
};

// A 32-bit raster image with a canvas. New pixels are white; TransparentColor is the colour of
// the bottom-left pixel unless a fixed one is set.
class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  const char* ClassName() const override { return "TBitmap"; }
  std::unique_ptr<TGraphic> Clone() const override;
  bool Empty() const override { return FImage.Empty(); }
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  bool IsBitmap() const override { return true; }
  // Keeps the pixels that still fit; new pixels are white.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  const TPixelImage& Image() const { return FImage; }
  // The pixels for direct access; call Modified after writing through them.
  TPixelImage& Image() { return FImage; }
  void SetImage(const TPixelImage& image);
  std::uint32_t* ScanLine(int y) { return FImage.ScanLine(y); }
  void Modified() { Changed(); }
  TCanvas& Canvas();

  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);
  void Assign(const TBitmap& source);

  void Draw(TCanvas& canvas, const TRect& rect) override;
  // A bitmap file image; see ReadBmp and WriteBmp.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // Packed data: a 32-bit length, then the file image.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;

private:
  void ImageReplaced();
  TPixelImage FImage;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
  std::unique_ptr<TDeviceContext> FDC;
  std::unique_ptr<TCanvas> FCanvas;
};

// Makes a new, empty graphic of a registered kind.
using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// Holds at most one graphic. OnChange follows every change of the picture or of its graphic.
class TPicture {
public:
  TPicture();
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // The graphic, or null.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of graphic; null empties the picture.
  void SetGraphic(const TGraphic* graphic);
  void Assign(const TPicture& source);
  // The graphic as a bitmap; a picture without a bitmap gets a new empty one.
  TBitmap& Bitmap();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // Chooses the graphic kind by the file's extension; raises EInvalidGraphic
  // "Unknown picture file extension (.%s)" for an unknown one.
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  // Packed form: one byte with the length of the kind's class name (UTF-8), the name, then the
  // graphic's data. An empty name means no graphic; an unknown name reads as no graphic.
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;

  std::function<void(TPicture*)> OnChange;

  // Graphic kinds by class name and by file extension (without dot, any case).
  static void RegisterClass(const char* className, TGraphicFactory factory);
  static void RegisterFileFormat(const String& extension, const char* className);
  static std::unique_ptr<TGraphic> CreateGraphic(const std::string& className);

private:
  void Attach(std::unique_ptr<TGraphic> graphic);
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};
