// Private to the platform layer: the native objects behind the GDI+ flat API.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdiplus/GdipFlat.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/ImageProperties.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

// A metafile image's records and its recording or enumeration (GdipMetafile.cpp).
struct GpMetafileData;

// A file as it was when an image was read from it.
struct TImageFileOrigin {
  std::u16string path;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modifiedSec = 0, modifiedNsec = 0;
  bool operator==(const TImageFileOrigin&) const = default;
};

struct GpImage {
  PixelFormat format = PixelFormat32bppARGB;
  TGUID rawFormat;
  int width = 0, height = 0;
  float dpiX = 96, dpiY = 96;
  TPixelImage pixels;  // width x height, once decoded
  // A file not decoded yet (every JPEG, and large images of the other formats): the encoded
  // file, its header, and the window of it that this image shows (a clone of an area keeps the
  // source encoded). Drawing it smaller decodes it smaller.
  std::shared_ptr<const std::string> encoded;
  TImageInfo encodedInfo;
  // The file a JPEG was read from, while it is unchanged: encoded is let go after a scaled decode
  // (so the file's bytes and its decoded pixels are not held together while they are scaled) and
  // read again from the file when another decode needs it.
  std::shared_ptr<const TImageFileOrigin> origin;
  int windowX = 0, windowY = 0;
  // The last scaled decode of the file (its scale, pixels of the whole file).
  TDecodeScale scaledBy;
  TPixelImage scaled;
  bool fromFile = false, fileDpi = false;
  std::vector<ARGB> palette;
  std::uint32_t paletteFlags = 0;
  std::vector<TImageProperty> properties;
  // A file of several frames, kept to decode the others.
  std::shared_ptr<const std::string> frames;
  int frameCount = 1, activeFrame = 0;
  TGUID frameDimension = FrameDimensionPage;
  // A lock of LockBits and a multi-page save: never copied with the image.
  template <class T>
  struct TOwnSlot {
    std::unique_ptr<T> p;
    TOwnSlot() = default;
    TOwnSlot(const TOwnSlot&) {}
    TOwnSlot& operator=(const TOwnSlot&) { return *this; }
  };
  struct TLock {
    GpRect rect;
    std::uint32_t flags = 0;
    PixelFormat format = 0;
    std::vector<std::uint8_t> buffer;
    std::uint8_t* scan0 = nullptr;
    int stride = 0;
  };
  struct TSaveSession {
    std::u16string filename;
    std::vector<TPixelImage> pages;
    TImageEncodeOptions options;
  };
  TOwnSlot<TLock> lock;
  TOwnSlot<TSaveSession> session;
  // A metafile: its picture is records, played when it is drawn; while it is recorded, pixels
  // is the layer its graphics object draws on.
  std::shared_ptr<GpMetafileData> metafile;
};

struct GpRegion {
  enum Kind { Infinite, Empty, Area } kind = Infinite;
  QPainterPath area;  // for Area
};

// What Save and BeginContainer keep and Restore and EndContainer bring back.
struct GpGraphicsState {
  GpPoint renderingOrigin;
  int compositingMode = CompositingModeSourceOver;
  int compositingQuality = CompositingQualityDefault;
  int textRenderingHint = TextRenderingHintSystemDefault;
  std::uint32_t textContrast = 4;
  int interpolationMode = InterpolationModeBilinear;
  int smoothingMode = SmoothingModeNone;
  int pixelOffsetMode = PixelOffsetModeDefault;
  QTransform world;
  GpUnit pageUnit = UnitDisplay;
  float pageScale = 1;
  GpRegion clip;  // in the device space of the container
  // The container: its device mapping of world-before-page coordinates and its clip.
  QTransform container;
  GpRegion containerClip;
};

struct GpGraphics {
  GpImage* image = nullptr;       // drawing on an image
  TPixelImage* target = nullptr;  // or on a pixel image
  TDeviceContext* dc = nullptr;   // or on a device context's surface
  GpGraphicsState state;
  struct Saved {
    std::uint32_t id;
    GpGraphicsState state;
  };
  std::vector<Saved> saved;
  std::uint32_t nextStateId = 1;
  std::unique_ptr<TDeviceContext> heldDC;  // handed out by GdipGetDC
};

struct GpCachedBitmap {
  TPixelImage pixels;
};

// A font file of a private collection, known to the toolkit (as an application font) for as
// long as the collection or a family or font taken from it lives.
struct TGpFontFile {
  int id = -1;                           // the toolkit's application font
  std::vector<std::u16string> families;  // the file's family names
  TGpFontFile() = default;
  TGpFontFile(const TGpFontFile&) = delete;
  TGpFontFile& operator=(const TGpFontFile&) = delete;
  ~TGpFontFile();
};

struct GpFontFamily {
  std::u16string name;
  std::shared_ptr<const TGpFontFile> file;  // from a private collection; null: installed
};

struct GpFontCollection {
  std::vector<std::shared_ptr<const TGpFontFile>> files;
  // The families, each name once, in the order their files were added; the collection owns
  // them.
  std::vector<std::unique_ptr<GpFontFamily>> families;
};

struct GpFont {
  std::u16string family;
  float emSize = 12;
  int style = 0;
  GpUnit unit = UnitPoint;
  std::shared_ptr<const TGpFontFile> file;
};

struct GpStringFormat {
  int flags = 0;
  int align = StringAlignmentNear, lineAlign = StringAlignmentNear;
  int trimming = StringTrimmingCharacter;
  int hotkeyPrefix = HotkeyPrefixNone;
  std::vector<CharacterRange> ranges;
};

struct GpMatrix {
  QTransform t;
};

// Figures are the path's subpaths, in order; each remembers whether it is closed.
struct GpPath {
  QPainterPath path;
  std::vector<bool> closed;
  bool startNew = true;  // the next point begins a figure
};

struct GpBrush {
  int type = BrushTypeSolidColor;
  ARGB color = 0;  // solid
  int hatchStyle = 0;
  ARGB fore = 0, back = 0;
  // Texture: the image's pixels (immutable, so clones share them) and its format.
  std::shared_ptr<const TPixelImage> texture;
  PixelFormat textureFormat = PixelFormat32bppARGB;
  // Texture and linear gradient: from the brush's space to the surface.
  QTransform transform;
  GpWrapMode wrapMode = WrapModeTile;
  // Linear gradient: t = ta*x + tb*y + tc in the brush's space runs from 0 (colour 1) to 1.
  ARGB lineColors[2] = {0, 0};
  GpRectF lineRect;
  double ta = 0, tb = 0, tc = 0;
  bool gamma = false;
  std::vector<float> blendFactors, blendPositions;
  std::vector<ARGB> presetColors;
  std::vector<float> presetPositions;
  // Path gradient: the outline's figures (flattened), its points, centre and colours.
  QPainterPath outline;
  std::vector<QPointF> outlinePoints;
  QPointF center;
  ARGB centerColor = 0xFFFFFFFFu;
  std::vector<ARGB> surroundColors{0xFFFFFFFFu};
};

// The colour adjustments of one category of image attributes.
struct GpColorAdjustment {
  bool set = false;  // given a setting: the category does not fall back on Default's
  bool noOp = false;
  bool colorKey = false;
  ARGB keyLow = 0, keyHigh = 0;
  bool remap = false;
  std::vector<ColorMap> remapTable;
  bool matrix = false;
  int matrixFlags = ColorMatrixFlagsDefault;
  ColorMatrix colorMatrix{}, grayMatrix{};
  bool gamma = false;
  float gammaValue = 1;
  bool threshold = false;
  float thresholdValue = 0;
  bool outputChannel = false;
  int channel = ColorChannelFlagsC;
  // Whether any adjustment would change a pixel.
  bool Active() const {
    return !noOp && (colorKey || remap || matrix || gamma || threshold || outputChannel);
  }
};

struct GpImageAttributes {
  GpColorAdjustment category[5];  // by ColorAdjustType
};

// The adjustments that apply to a category: its own once it has any, else Default's.
const GpColorAdjustment& GdipAdjustmentFor(const GpImageAttributes& attributes, int type);
// Applies the adjustments to pixels (unpremultiplied ARGB), in place.
void GdipAdjustPixels(const GpColorAdjustment& adjustment, ARGB* pixels, std::size_t count);

struct GpCustomLineCap {
  GpPath fill, stroke;
  bool hasFill = false;
  int baseCap = LineCapFlat;
  float baseInset = 0, widthScale = 1;
  int strokeStartCap = LineCapFlat, strokeEndCap = LineCapFlat;
  int strokeJoin = LineJoinMiter;
};

struct GpPen {
  ARGB color = 0;
  float width = 1;
  GpUnit unit = UnitWorld;
  std::shared_ptr<const GpBrush> brush;  // null: the solid colour
  int startCap = LineCapFlat, endCap = LineCapFlat, dashCap = DashCapFlat;
  int lineJoin = LineJoinMiter;
  float miterLimit = 10;
  int alignment = PenAlignmentCenter;
  std::shared_ptr<const GpCustomLineCap> customStart, customEnd;
  QTransform transform;
  int dashStyle = DashStyleSolid;
  float dashOffset = 0;
  std::vector<float> dashes, compound;
};

bool GdipStarted();

// Opens every flat call: outside a started period, or with cond false, it returns the error.
#define QB_GDIP_REQUIRE(cond) \
  do {                        \
    if (!GdipStarted()) return GpStatus::GdiplusNotInitialized; \
    if (!(cond)) return GpStatus::InvalidParameter;             \
  } while (0)

// Runs f, turning a failed allocation into OutOfMemory.
template <class F>
GpStatus GdipGuarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return GpStatus::OutOfMemory;
  }
}

// A new object built from args, or OutOfMemory.
template <class T, class... A>
GpStatus GdipNewObject(T** result, A&&... args) {
  return GdipGuarded([&] {
    *result = new T{std::forward<A>(args)...};
    return GpStatus::Ok;
  });
}

// The Delete/Dispose and Clone calls of a wrapper object.
template <class T>
GpStatus GdipDeleteObject(T* object) {
  QB_GDIP_REQUIRE(object);
  delete object;
  return GpStatus::Ok;
}

template <class T>
GpStatus GdipCloneObject(T* object, T** clone) {
  QB_GDIP_REQUIRE(object && clone);
  *clone = nullptr;
  return GdipNewObject(clone, *object);
}

// Values that are finite and within +-1e9.
bool GdipFinite(std::initializer_list<double> values);
// A point array that is there, not empty, and of finite points.
template <class P>
bool GdipPointsOk(const P* points, int count) {
  if (!points || count <= 0) return false;
  for (int i = 0; i < count; ++i)
    if (!GdipFinite({double(points[i].X), double(points[i].Y)})) return false;
  return true;
}
inline GpRectF GdipRectF(const GpRect& r) { return {float(r.X), float(r.Y), float(r.Width), float(r.Height)}; }
// The 8-bit channel of an ARGB value at the given bit shift (24 alpha, 16 red, 8 green, 0 blue).
inline int GdipChannel(ARGB c, int shift) { return int((c >> shift) & 0xFF); }
// Combines m into t in the given order; false for an unknown order.
bool GdipApplyOrder(QTransform& t, const QTransform& m, GpMatrixOrder order);
// The transform of the elements in GDI+'s order.
inline QTransform GdipTransformOf(double m11, double m12, double m21, double m22, double dx,
                                  double dy) {
  return QTransform(m11, m12, m21, m22, dx, dy);
}

// Decodes a compressed JPEG image in full; Ok when it already is.
GpStatus GdipMaterialize(GpImage& image);
// The pixels to draw srcRect of image into a destination of dstSize: the image, or a decode at
// a smaller DCT scale, with srcRect mapped into its coordinates.
// The image is still held as its encoded file (in memory, or to be read again from its file).
inline bool GdipStillEncoded(const GpImage& image) { return image.encoded || image.origin; }
GpStatus GdipPixelsForDrawing(GpImage& image, QRectF& srcRect, QSizeF dstSize, QImage& pixels);
bool GdipFormatHasAlpha(PixelFormat format);
// Scales pixels to size by the resampler of the bicubic and high-quality interpolation modes
// (Bicubic, HighQualityBilinear, HighQualityBicubic); the high-quality ones widen their filter
// when shrinking. Premultiplied ARGB; a null image when memory runs out.
QImage GdipResample(const QImage& pixels, QSize size, int mode);
// Writes a file atomically; Win32Error (errno kept) when it cannot be.
GpStatus GdipWriteImageFile(const char16_t* filename, const std::string& bytes);
// Makes every pixel opaque (pixels that all are stay shared); OutOfMemory when the pixels
// cannot be made writable.
GpStatus GdipMakeOpaque(TPixelImage& image);
// A new bitmap image owning pixels, or nullptr when memory runs out.
GpImage* GdipNewImage(TPixelImage pixels, PixelFormat format, const TGUID& raw);

// Metafile images (GdipMetafile.cpp): their pixels at their size, and scaled for a drawing as
// GdipPixelsForDrawing gives them; a graphics object made on one, deleted, and its comments; a
// bitmap of a metafile's picture (UnknownImageFormat for other data).
GpStatus GdipMetafileMaterialize(GpImage& image);
GpStatus GdipMetafilePixels(GpImage& image, QRectF& srcRect, QSizeF dstSize, QImage& pixels);
GpStatus GdipMetafileGraphics(GpImage& image, GpGraphics& graphics);
void GdipMetafileGraphicsDeleted(GpGraphics& graphics);
GpStatus GdipMetafileComment(GpGraphics& graphics, std::string_view data);
GpStatus GdipBitmapFromMetafileBytes(std::string_view data, GpBitmap** bitmap);
// A metafile image of either kind of metafile's bytes, its records kept to be played when drawn
// (UnknownImageFormat for other data).
GpStatus GdipMetafileImageFromBytes(std::string_view data, GpImage** image);
// GdipCreateBitmapReduced of a metafile image: the picture played over white at the size that
// puts the area onto the bitmap, within the budget of a picture that stands for an image
// (OwnSizeMetafileBudget); Aborted when a limit cut its drawing short.
GpStatus GdipMetafileReduced(GpImage& image, int x, int y, int areaWidth, int areaHeight, int width, int height,
                             GpBitmap** bitmap);

// Region arithmetic shared by regions and clipping.
GpStatus GdipCombineRegion(GpRegion& region, const GpRegion& other, int mode);
GpRegion GdipTransformedRegion(const GpRegion& region, const QTransform& t);
// The region of an area: Empty when it covers nothing.
GpRegion GdipAreaRegion(QPainterPath area);
// The pixels of a region by the fill rule, limited to bounds.
QRegion GdipRegionPixels(const GpRegion& region, const QRect& bounds);

// The surface a graphics object draws on (a null image when there is none).
QImage& GdipSurfaceOf(GpGraphics& graphics);
// World coordinates to device pixels: world, page and container transforms, and the pixel
// offset.
QTransform GdipDeviceTransform(const GpGraphicsState& state);
// The clip in device pixels; false when nothing is clipped.
bool GdipClipPixels(GpGraphics& graphics, QRegion& pixels);
// Pixels per page unit at 96 dpi; 0 for units that cannot be page units.
double GdipUnitPixels(GpUnit unit);

// Opens every call on a graphics object: as QB_GDIP_REQUIRE, and ObjectBusy while its device
// context is out.
#define QB_GDIP_GRAPHICS(g, cond)                           \
  do {                                                      \
    QB_GDIP_REQUIRE((g) && (cond));                         \
    if ((g)->heldDC) return GpStatus::ObjectBusy;           \
  } while (0)
