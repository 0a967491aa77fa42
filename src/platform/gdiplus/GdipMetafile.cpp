// Metafile images of the GDI+ stand-in: reading, recording through a graphics object, drawing
// and enumerating, all through the metafile recorder and player of the GDI layer.
#include "platform/gdiplus/GdipMetafile.h"

#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/image/PixelImage_p.h"
#include "platform/runtime/Files.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

// A recording carries the EMF id; for an image read from bytes, the kind of the source data
// decides between the two.
const TGUID ImageFormatEMF{{0xB9, 0x6B, 0x3C, 0xAC, 0x07, 0x28, 0x11, 0xD3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatWMF{{0xB9, 0x6B, 0x3C, 0xAD, 0x07, 0x28, 0x11, 0xD3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Has two phases. While recorder is set, the drawing is still being collected and records is
// empty; GdipMetafileGraphicsDeleted then fills records and header and drops the recorder. Data
// read from bytes starts in the second phase.
struct GpMetafileData {
  std::string records;  // the finished enhanced records
  TEnhMetaHeader header;
  // While recorded: the recorder and the graphics object that draws into it.
  std::unique_ptr<TMetafile> target;
  // Declared after target, because it is built on a reference to *target: members are destroyed in
  // reverse order, so the recorder goes first.
  std::unique_ptr<TMetafileCanvas> recorder;
  // Not owned. Its address tells the recording graphics from others, and a non-null value keeps a
  // second one from being attached.
  GpGraphics* recording = nullptr;
  // During an enumeration: the player the callback's records go to.
  TEnhMetaPlayer* player = nullptr;
  // The last drawing size the picture was rendered at (in the image's scaled pixels).
  int renderedWidth = 0, renderedHeight = 0;
};

namespace {

// A recording's layer, a 256 MB surface at most.
constexpr std::int64_t kMaxRecordingPixels = std::int64_t(1) << 26;
// A picture is rendered for drawing at this many pixels at most.
constexpr std::int64_t kMaxRenderPixels = std::int64_t(1) << 26;

// True from GdipRecordMetafile until the recording graphics is deleted, including the time before
// a graphics object is attached. In that phase there are no finished records to play or copy.
bool Recording(const GpImage& image) { return image.metafile && image.metafile->recorder; }

// Keeps enhanced records for both kinds of metafile, so the rest of the code has one form to play.
// *metafile is written on success only.
GpStatus MetafileFromBytes(std::string_view data, GpMetafile** metafile) {
  std::optional<std::string> records = EnhancedMetafileOf(data);
  if (!records) return GpStatus::UnknownImageFormat;
  auto md = std::make_shared<GpMetafileData>();
  if (!ReadEnhMetaHeader(*records, md->header)) return GpStatus::UnknownImageFormat;
  std::optional<TSize> size = EnhMetaPictureSize(md->header);
  if (!size) return GpStatus::OutOfMemory;
  md->records = std::move(*records);
  auto* image = new (std::nothrow) GpImage;
  if (!image) return GpStatus::OutOfMemory;
  // The stored records no longer tell which kind came in, so the format is read from the original
  // data.
  image->rawFormat = IsEnhancedMetafile(data) ? ImageFormatEMF : ImageFormatWMF;
  // Only the size is set here, no pixels: GdipMetafileMaterialize or GdipMetafilePixels plays the
  // records when they are needed.
  image->width = size->cx;
  image->height = size->cy;
  image->fromFile = true;
  image->metafile = std::move(md);
  *metafile = image;
  return GpStatus::Ok;
}

// The layer's drawing so far becomes a translucent bitmap record; the layer is cleared.
void FlushLayer(GpImage& image) {
  TPixelImage& layer = image.pixels;
  // The box of pixels with non-zero alpha starts inside out, so a layer without any leaves right
  // <= left and adds no record. Pixels at (3, 5) and (7, 6) give left 3, top 5, right 8, bottom 7:
  // a part of 5 x 2, with right and bottom exclusive.
  int left = layer.Width(), top = layer.Height(), right = 0, bottom = 0;
  for (int y = 0; y < layer.Height(); ++y) {
    const std::uint32_t* row = layer.ScanLine(y);
    for (int x = 0; x < layer.Width(); ++x)
      if (row[x] >> 24) left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y), bottom = y + 1;
  }
  if (right <= left || bottom <= top) return;
  TPixelImage part(right - left, bottom - top);
  // Copied, then cleared: without the clearing, the next flush would blend the same pixels into
  // the recording a second time. Clearing the box is enough, since outside it every alpha is
  // already zero.
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = layer.ScanLine(y);
    std::copy(row + left, row + right, part.ScanLine(y - top));
    std::fill(row + left, row + right, 0u);
  }
  image.metafile->recorder->AlphaBlend({left, top, right, bottom}, part);
}

// The record bytes of a record handed to a callback.
std::string RecordBytes(int type, std::uint32_t size, const std::uint8_t* data) {
  // Builds an eight-byte head of type and total size, then the data, then zeros up to a multiple
  // of four. Five data bytes make 13 bytes, and (13 + 3) & ~3 gives 16.
  std::string r(8, '\0');
  std::uint32_t words[2] = {std::uint32_t(type), std::uint32_t(size + 8)};
  // Written low byte first by shifting, so the layout doesn't depend on the byte order of the
  // machine.
  for (int i = 0; i < 8; ++i) r[std::size_t(i)] = char(words[i / 4] >> (8 * (i % 4)));
  r.append(reinterpret_cast<const char*>(data), size);
  r.resize((r.size() + 3) & ~std::size_t(3), '\0');
  return r;
}

// Enumerates the part src (picture pixels; null for all) drawn onto the parallelogram of three
// points (world coordinates).
GpStatus Enumerate(GpGraphics* g, const GpMetafile* m, const QPointF dest[3], const QRectF* src,
                   EnumerateMetafileProc callback, void* callbackData) {
  QB_GDIP_GRAPHICS(g, m && callback);
  // There is one player slot for each metafile, so a callback that starts another enumeration of
  // the same metafile gets WrongState rather than replacing the running player.
  if (!m->metafile || Recording(*m) || m->metafile->player) return GpStatus::WrongState;
  GpMetafileData& md = *m->metafile;
  QRectF part = src ? *src : QRectF(0, 0, m->width, m->height);
  // The size test is written as a negation so that a NaN width or height fails it too.
  if (!(part.width() > 0 && part.height() > 0) || !GdipFinite({dest[0].x(), dest[0].y(), dest[1].x(), dest[1].y(), dest[2].x(), dest[2].y()}))
    return GpStatus::InvalidParameter;
  double l, t, w, h;
  EnhMetaFrameInDevice(md.header, l, t, w, h);
  // Device units of the recorded frame for each picture pixel. With a frame 200 wide and a picture
  // 100 wide, kx is 2, and a part at x 10 with width 50 starts at l + 20 and is 100 wide.
  double kx = w / m->width, ky = h / m->height;
  // Takes the part to the unit square. In Qt's products the left factor is applied first: move the
  // corner to the origin, then scale.
  QTransform toUnit = QTransform::fromTranslate(-(l + part.x() * kx), -(t + part.y() * ky)) *
                      QTransform::fromScale(1 / (part.width() * kx), 1 / (part.height() * ky));
  // Takes (0, 0), (1, 0) and (0, 1) to the three points; the fourth corner follows from them. For
  // (10, 10), (110, 10), (10, 60) the corner (1, 1) lands on (110, 60).
  QTransform toDest(dest[1].x() - dest[0].x(), dest[1].y() - dest[0].y(), dest[2].x() - dest[0].x(),
                    dest[2].y() - dest[0].y(), dest[0].x(), dest[0].y());
  // From the frame over the unit square and world coordinates to device pixels, in that order;
  // swapping factors would change the picture's place and shape.
  QTransform all = toUnit * toDest * GdipDeviceTransform(g->state);
  // The smallest whole-pixel box around the part on the device. For a rotated or sheared
  // destination it is larger than the parallelogram itself.
  QRect box = all.mapRect(QRectF(l + part.x() * kx, t + part.y() * ky, part.width() * kx, part.height() * ky)).toAlignedRect();
  HDC dc = nullptr;
  // Once this succeeds the DC has to go back through GdipReleaseDC, so the argument checks that
  // can return early all stand before it.
  GpStatus status = GdipGetDC(g, &dc);
  if (status != GpStatus::Ok) return status;
  QRegion clip;
  if (GdipClipPixels(*g, clip)) {
    std::vector<TRect> rects;
    // QRect's right and bottom name the last pixel inside, TRect's the first one outside: a single
    // pixel at x 4 has right() 4 and becomes 4 to 5.
    for (const QRect& r : clip) rects.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    TRegion region = TRegion::FromRects(rects);
    // Selected before the intersection below, which narrows the clip already in place; in the
    // other order the graphics object's region would replace the box.
    dc->SelectClipRgn(&region);
  }
  // Only the part drawn shows, not the rest of the picture around it.
  dc->IntersectClipRect({box.left(), box.top(), box.right() + 1, box.bottom() + 1});
  // Empties the player slot even if the callback throws; otherwise md.player would point to a
  // destroyed local and later enumerations would be refused.
  struct TEnumeration {
    GpMetafileData& md;
    ~TEnumeration() { md.player = nullptr; }
  } guard{md};
  {
    // The player lives in its own block so that it is gone before the DC it draws on is released.
    // Its work budget follows from the box and the length of the records.
    TEnhMetaPlayer player(*dc, md.header, {all.m11(), all.m12(), all.m21(), all.m22(), all.dx(), all.dy()},
                          MetafileWorkBudget({box.left(), box.top(), box.right() + 1, box.bottom() + 1},
                                             md.records.size()));
    // From here GdipPlayMetafileRecord can reach the player. The enumeration itself draws nothing:
    // a record shows only if the callback passes it on.
    md.player = &player;
    std::size_t count = 0;
    (void)EnumEnhMetaFileRecords(md.records, [&](const TEmfRecord& r) {
      // The count is tested before the call, so the callback isn't run for a record beyond the
      // limit. The callback gets the data after the eight-byte head, with the length reduced to
      // match, and ends the enumeration by returning 0. Stopping early is no error: the status
      // still comes from GdipReleaseDC.
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.Bytes.data());
      return ++count <= kMaxMetafileRecords &&
             callback(int(r.Type), 0, std::uint32_t(r.Bytes.size() - 8), bytes + 8, callbackData) != 0;
    });
    md.player = nullptr;
  }
  return GdipReleaseDC(g, dc);
}

GpStatus EnumerateAt(GpGraphics* g, const GpMetafile* m, QPointF at, const QRectF* src,
                     EnumerateMetafileProc callback, void* data) {
  // m is tested ahead of Enumerate because its width and height are read below. A library that
  // isn't started is reported in preference to the bad argument.
  if (!m) return GdipStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
  // The picture, or its part, at its size at 96 dpi.
  double w = src ? src->width() : m->width, h = src ? src->height() : m->height;
  // Top left, top right, bottom left: the order Enumerate expects. One picture pixel becomes one
  // world unit, and the graphics object's transform still applies on top.
  QPointF dest[3] = {at, at + QPointF(w, 0), at + QPointF(0, h)};
  return Enumerate(g, m, dest, src, callback, data);
}

GpStatus EnumerateRect(GpGraphics* g, const GpMetafile* m, QRectF r, const QRectF* src,
                       EnumerateMetafileProc callback, void* data) {
  QPointF dest[3] = {r.topLeft(), r.topRight(), r.bottomLeft()};
  return Enumerate(g, m, dest, src, callback, data);
}

template <class P>
GpStatus EnumeratePoints(GpGraphics* g, const GpMetafile* m, const P* points, int count,
                         const QRectF* src, EnumerateMetafileProc callback, void* data) {
  // Exactly three points are taken, as they already fix the parallelogram; the fourth corner is
  // implied.
  if (!points || count != 3) return GdipStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
  QPointF dest[3] = {QPointF(points[0].X, points[0].Y), QPointF(points[1].X, points[1].Y),
                     QPointF(points[2].X, points[2].Y)};
  return Enumerate(g, m, dest, src, callback, data);
}

// A source rectangle in srcUnit as picture pixels.
std::optional<QRectF> SourceRect(const GpRectF& r, GpUnit unit) {
  // A unit without a positive factor gives no rectangle, which the callers turn into
  // InvalidParameter. With a factor of 96, the rectangle (0.5, 0, 1, 1) becomes (48, 0, 96, 96).
  double k = GdipUnitPixels(unit);
  if (k <= 0) return std::nullopt;
  return QRectF(r.X * k, r.Y * k, r.Width * k, r.Height * k);
}

}  // namespace

// --- hooks of the image and graphics families -----------------------------------------------

GpStatus GdipMetafileMaterialize(GpImage& image) {
  // A recording already has its layer as pixels, and a picture played once keeps them, so repeated
  // calls cost nothing. The image must have metafile data; that isn't tested here.
  if (Recording(image) || !image.pixels.Empty()) return GpStatus::Ok;
  // Played into a local image and moved over at the end, so a failure leaves image.pixels empty
  // and a later call tries again.
  TPixelImage pixels(image.width, image.height);
  if (pixels.Empty()) return GpStatus::OutOfMemory;
  TDeviceContext dc(&pixels);
  // The pixels become the image's own (locked, saved, drawn with): a picture that a limit cut
  // short has none.
  if (PlayEnhMetaFile(dc, image.metafile->records, {0, 0, image.width, image.height}) == TMetaPlay::Cut)
    return GpStatus::Aborted;
  image.pixels = std::move(pixels);
  return GpStatus::Ok;
}

// On return srcRect is changed from picture pixels to pixels of the rendered image, so a caller
// must use it together with the pixels from the same call.
GpStatus GdipMetafilePixels(GpImage& image, QRectF& srcRect, QSizeF dstSize, QImage& pixels) {
  if (Recording(image)) return GpStatus::WrongState;
  GpMetafileData& md = *image.metafile;
  // Played at the size it is drawn at (within a limit), so that it stays sharp.
  double fx = srcRect.width() > 0 ? std::fabs(dstSize.width()) / srcRect.width() : 1;
  double fy = srcRect.height() > 0 ? std::fabs(dstSize.height()) / srcRect.height() : 1;
  // The whole picture is rendered, not just the part, at the scale the part is drawn at; each side
  // is held between one pixel and kMaxMetafileSide.
  double w = std::clamp(std::nearbyint(image.width * fx), 1.0, double(kMaxMetafileSide));
  double h = std::clamp(std::nearbyint(image.height * fy), 1.0, double(kMaxMetafileSide));
  if (w * h > double(kMaxRenderPixels)) {
    // Both sides shrink by the square root of the excess, which keeps the proportions. A size of
    // 16384 x 16384, where the side limit admits it, is four times the allowed 2^26 pixels: k is
    // 0.5 and 8192 x 8192 is left. Rounding down keeps the product within the limit.
    double k = std::sqrt(double(kMaxRenderPixels) / (w * h));
    w = std::max(1.0, std::floor(w * k));
    h = std::max(1.0, std::floor(h * k));
  }
  // The rendering is reused while the size stays the same. A stored size of 0 matches no request,
  // as w and h are at least 1, so a picture that was cut short is played again next time.
  if (int(w) != md.renderedWidth || int(h) != md.renderedHeight || image.scaled.Empty()) {
    TPixelImage rendered(static_cast<int>(w), static_cast<int>(h));
    if (rendered.Empty()) return GpStatus::OutOfMemory;
    TDeviceContext dc(&rendered);
    const bool cut = PlayEnhMetaFile(dc, md.records, {0, 0, int(w), int(h)}) == TMetaPlay::Cut;
    image.scaled = std::move(rendered);
    // A drawing that a limit cut short is shown this once, not kept as the picture at that size.
    md.renderedWidth = cut ? 0 : int(w);
    md.renderedHeight = cut ? 0 : int(h);
  }
  // The real ratios after rounding and limiting, not fx and fy. A picture 100 wide whose 50-pixel
  // part is drawn 100 wide is rendered 200 wide, so sx is 2 and the part becomes 100 wide.
  double sx = w / image.width, sy = h / image.height;
  srcRect = QRectF(srcRect.x() * sx, srcRect.y() * sy, srcRect.width() * sx, srcRect.height() * sy);
  pixels = QImageOf(image.scaled);
  return GpStatus::Ok;
}

GpStatus GdipMetafileGraphics(GpImage& image, GpGraphics& graphics) {
  GpMetafileData& md = *image.metafile;
  // Needs a recording that hasn't ended and has no graphics object yet. A finished metafile has no
  // recorder left, so it can't be drawn into again.
  if (!md.recorder || md.recording) return GpStatus::WrongState;
  md.recording = &graphics;
  return GpStatus::Ok;
}

// Ends the recording when the graphics object attached to it goes away; for other graphics objects
// it does nothing.
void GdipMetafileGraphicsDeleted(GpGraphics& graphics) {
  GpImage* image = graphics.image;
  if (!image || !image->metafile || image->metafile->recording != &graphics) return;
  GpMetafileData& md = *image->metafile;
  // The order counts: the remaining drawing must reach the recorder before Close, and the records
  // are taken from target after Close and before target is released.
  FlushLayer(*image);
  md.recorder->Close();
  md.records = md.target->Data();
  (void)ReadEnhMetaHeader(md.records, md.header);
  // The recorder refers to *target, so it is released first. From here Recording is false and the
  // metafile can be played.
  md.recorder.reset();
  md.target.reset();
  md.recording = nullptr;
  // The layer was emptied by the flush. If it stayed, GdipMetafileMaterialize would take it for
  // the finished picture and not play the records.
  image->pixels = TPixelImage();
}

GpStatus GdipMetafileComment(GpGraphics& graphics, std::string_view data) {
  GpImage* image = graphics.image;
  // A comment on a graphics object that isn't recording has nowhere to go and counts as success.
  if (!image || !image->metafile || image->metafile->recording != &graphics) return GpStatus::Ok;
  // The drawing before the comment stays before it.
  FlushLayer(*image);
  image->metafile->recorder->GdiComment(data);
  return GpStatus::Ok;
}

GpStatus GdipMetafileImageFromBytes(std::string_view data, GpImage** image) { return MetafileFromBytes(data, image); }

// Renders the given area of the picture, in picture pixels, into a new bitmap of width x height.
// The area's sides are divisors below, so they must not be zero.
GpStatus GdipMetafileReduced(GpImage& image, int x, int y, int areaWidth, int areaHeight, int width, int height,
                             GpBitmap** bitmap) {
  if (Recording(image)) return GpStatus::WrongState;
  const GpMetafileData& md = *image.metafile;
  TPixelImage pixels(width, height);
  if (pixels.Empty()) return GpStatus::OutOfMemory;
  // Over the white a metafile is drawn for: such a picture ends as opaque pixels (a photo's
  // display picture, kept as a JPEG), where what it leaves undrawn would otherwise turn black.
  pixels.Fill(0xFFFFFFFFu);
  // The whole picture scaled so that the area fills the bitmap; what lies outside it is clipped.
  const double sx = double(width) / areaWidth, sy = double(height) / areaHeight;
  // Clamped before the cast, since a small area in a large picture can scale the edges beyond what
  // an int holds.
  auto at = [](double v) { return int(std::clamp(std::nearbyint(v), -2147483647.0, 2147483647.0)); };
  // For a picture of 400 x 300, the area (100, 50) of 200 x 100 and a bitmap of 100 x 50, both
  // factors are 0.5 and dest is (-50, -25, 150, 125): the area covers the bitmap exactly.
  const TRect dest{at(-x * sx), at(-y * sy), at((image.width - x) * sx), at((image.height - y) * sy)};
  TDeviceContext dc(&pixels);
  // The pixels stand for the picture wherever they go: a part of it is not handed out as the whole.
  if (PlayEnhMetaFile(dc, md.records, dest, OwnSizeMetafileBudget(md.records.size())) == TMetaPlay::Cut)
    return GpStatus::Aborted;
  *bitmap = GdipNewImage(std::move(pixels), PixelFormat32bppARGB, ImageFormatMemoryBMP);
  return *bitmap ? GpStatus::Ok : GpStatus::OutOfMemory;
}

// Gives a plain bitmap that keeps no records, unlike GdipMetafileImageFromBytes. After a failed
// rendering, a picture size that can still be read shows that the data was a metafile.
GpStatus GdipBitmapFromMetafileBytes(std::string_view data, GpBitmap** bitmap) {
  TPixelImage pixels;
  // A metafile that a limit cut short is no unknown format: its drawing was aborted.
  if (!RenderMetafileData(data, pixels))
    return MetafilePictureSize(data) ? GpStatus::Aborted : GpStatus::UnknownImageFormat;
  *bitmap = GdipNewImage(std::move(pixels), PixelFormat32bppARGB,
                         IsEnhancedMetafile(data) ? ImageFormatEMF : ImageFormatWMF);
  return *bitmap ? GpStatus::Ok : GpStatus::OutOfMemory;
}

// --- the flat API ---------------------------------------------------------------------------

GpStatus GdipCreateMetafileFromFile(const char16_t* filename, GpMetafile** metafile) {
  QB_GDIP_REQUIRE(filename && metafile);
  *metafile = nullptr;
  // The result is already null here and MetafileFromBytes writes it on success only, so each
  // failure below leaves it null.
  return GdipGuarded([&] {
    String path(filename);
    // Asked first so that an absent file gets its own status; a file that exists but can't be read
    // is Win32Error.
    if (!FileExists(path)) return GpStatus::FileNotFound;
    std::string data;
    try {
      data = ReadPictureFile(path);
    } catch (const Exception&) {
      return GpStatus::Win32Error;
    }
    return MetafileFromBytes(data, metafile);
  });
}

GpStatus GdipCreateMetafileFromStream(TStream* stream, GpMetafile** metafile) {
  QB_GDIP_REQUIRE(stream && metafile);
  *metafile = nullptr;
  return GdipGuarded([&] {
    std::string data;
    try {
      // Only what lies beyond the current position counts, and it is measured before reading so
      // that an oversized stream isn't loaded first.
      if (stream->Size() - stream->Position() > std::int64_t(kMaxPictureFileBytes)) return GpStatus::OutOfMemory;
      data = stream->ReadAll();
    } catch (const Exception&) {
      return GpStatus::GenericError;
    }
    return MetafileFromBytes(data, metafile);
  });
}

GpStatus GdipRecordMetafile(HDC referenceHdc, int type, const GpRectF* frameRect, int frameUnit,
                            const char16_t*, GpMetafile** metafile) {
  QB_GDIP_REQUIRE(metafile && type >= EmfTypeEmfOnly && type <= EmfTypeEmfPlusDual);
  *metafile = nullptr;
  // Pixels at 96 dpi for one frame unit, in the order of the unit constants from
  // MetafileFrameUnitPixel to MetafileFrameUnitGdi. A width of 210 millimetres gives 210 * 96 /
  // 25.4 = 793.7, rounded to 794.
  static const double kPixels[] = {1, 96.0 / 72, 96, 96.0 / 300, 96 / 25.4, 96 / 2540.0};
  // Must come before the table is indexed, which has entries for these six units alone.
  if (frameUnit < MetafileFrameUnitPixel || frameUnit > MetafileFrameUnitGdi) return GpStatus::InvalidParameter;
  double k = kPixels[frameUnit - MetafileFrameUnitPixel], w = 0, h = 0;
  // Without a frame of positive size the reference DC's surface gives the size. With neither, w
  // and h stay 0 and are refused below.
  if (frameRect && frameRect->Width > 0 && frameRect->Height > 0) {
    if (!GdipFinite({frameRect->Width, frameRect->Height})) return GpStatus::InvalidParameter;
    w = std::nearbyint(frameRect->Width * k);
    h = std::nearbyint(frameRect->Height * k);
  } else if (referenceHdc && referenceHdc->Surface()) {
    w = referenceHdc->Surface()->Width();
    h = referenceHdc->Surface()->Height();
  }
  if (!(w >= 1 && h >= 1 && w <= kMaxMetafileSide && h <= kMaxMetafileSide)) return GpStatus::InvalidParameter;
  if (w * h > double(kMaxRecordingPixels)) return GpStatus::OutOfMemory;
  // The image's pixels are the layer that the graphics object draws on; FlushLayer moves its
  // content into the recorder. The metafile data is attached last, once the image exists.
  return GdipGuarded([&] {
    auto md = std::make_shared<GpMetafileData>();
    md->target = std::make_unique<TMetafile>();
    md->target->SetWidth(int(w));
    md->target->SetHeight(int(h));
    md->recorder = std::make_unique<TMetafileCanvas>(*md->target, 96);
    TPixelImage layer(static_cast<int>(w), static_cast<int>(h));
    if (layer.Empty()) return GpStatus::OutOfMemory;
    *metafile = GdipNewImage(std::move(layer), PixelFormat32bppARGB, ImageFormatEMF);
    if (!*metafile) return GpStatus::OutOfMemory;
    (*metafile)->metafile = std::move(md);
    return GpStatus::Ok;
  });
}

GpStatus GdipRecordMetafileI(HDC referenceHdc, int type, const GpRect* frameRect, int frameUnit,
                             const char16_t* description, GpMetafile** metafile) {
  GpRectF r;
  // A null frame stays null in the call below, so the size still falls back to the reference DC
  // instead of coming from an empty rectangle.
  if (frameRect) r = GdipRectF(*frameRect);
  return GdipRecordMetafile(referenceHdc, type, frameRect ? &r : nullptr, frameUnit, description, metafile);
}

GpStatus GdipGetMetafileRecords(GpMetafile* metafile, std::string* records) {
  QB_GDIP_REQUIRE(metafile && records && metafile->metafile);
  // The records are complete only after the recording graphics is deleted.
  if (Recording(*metafile)) return GpStatus::WrongState;
  return GdipGuarded([&] {
    *records = metafile->metafile->records;
    return GpStatus::Ok;
  });
}

GpStatus GdipPlayMetafileRecord(const GpMetafile* metafile, int recordType, std::uint32_t,
                                std::uint32_t dataSize, const std::uint8_t* data) {
  // The size limit keeps the sum with the eight-byte head in RecordBytes from overflowing 32 bits.
  // Null data is accepted for a record without any.
  QB_GDIP_REQUIRE(metafile && (data || dataSize == 0) && dataSize <= (1u << 30));
  // A player exists only while Enumerate runs, so this works from within the enumeration callback.
  if (!metafile->metafile || !metafile->metafile->player) return GpStatus::WrongState;
  return GdipGuarded([&] {
    std::string bytes = RecordBytes(recordType, dataSize, data);
    TEmfRecord record;
    record.Type = std::uint32_t(recordType);
    record.Bytes = bytes;
    metafile->metafile->player->Play(record);
    return GpStatus::Ok;
  });
}

GpStatus GdipEnumerateMetafileDestPoint(GpGraphics* g, const GpMetafile* m, const GpPointF* p,
                                        EnumerateMetafileProc callback, void* data,
                                        const GpImageAttributes*) {
  // Tested here because p is dereferenced in the next line; m, g and the callback are checked
  // further down.
  if (!p) return GpStatus::InvalidParameter;
  return EnumerateAt(g, m, QPointF(p->X, p->Y), nullptr, callback, data);
}

GpStatus GdipEnumerateMetafileDestPointI(GpGraphics* g, const GpMetafile* m, const GpPoint* p,
                                         EnumerateMetafileProc callback, void* data,
                                         const GpImageAttributes*) {
  if (!p) return GpStatus::InvalidParameter;
  return EnumerateAt(g, m, QPointF(p->X, p->Y), nullptr, callback, data);
}

GpStatus GdipEnumerateMetafileDestRect(GpGraphics* g, const GpMetafile* m, const GpRectF* r,
                                       EnumerateMetafileProc callback, void* data,
                                       const GpImageAttributes*) {
  if (!r) return GpStatus::InvalidParameter;
  return EnumerateRect(g, m, QRectF(r->X, r->Y, r->Width, r->Height), nullptr, callback, data);
}

GpStatus GdipEnumerateMetafileDestRectI(GpGraphics* g, const GpMetafile* m, const GpRect* r,
                                        EnumerateMetafileProc callback, void* data,
                                        const GpImageAttributes*) {
  if (!r) return GpStatus::InvalidParameter;
  return EnumerateRect(g, m, QRectF(r->X, r->Y, r->Width, r->Height), nullptr, callback, data);
}

GpStatus GdipEnumerateMetafileDestPoints(GpGraphics* g, const GpMetafile* m, const GpPointF* p,
                                         int count, EnumerateMetafileProc callback, void* data,
                                         const GpImageAttributes*) {
  // Points and count are passed on untested: EnumeratePoints checks both before reading a point.
  return EnumeratePoints(g, m, p, count, nullptr, callback, data);
}

GpStatus GdipEnumerateMetafileDestPointsI(GpGraphics* g, const GpMetafile* m, const GpPoint* p,
                                          int count, EnumerateMetafileProc callback, void* data,
                                          const GpImageAttributes*) {
  return EnumeratePoints(g, m, p, count, nullptr, callback, data);
}

GpStatus GdipEnumerateMetafileSrcRectDestPoint(GpGraphics* g, const GpMetafile* m,
                                               const GpPointF* p, const GpRectF* src, GpUnit unit,
                                               EnumerateMetafileProc callback, void* data,
                                               const GpImageAttributes*) {
  // A null rectangle and an unusable unit both end as an empty s, so one test below covers them. s
  // lives in this frame, and the pointer to it is good because the enumeration ends before the
  // call returns.
  std::optional<QRectF> s = src ? SourceRect(*src, unit) : std::nullopt;
  if (!p || !s) return GpStatus::InvalidParameter;
  return EnumerateAt(g, m, QPointF(p->X, p->Y), &*s, callback, data);
}

GpStatus GdipEnumerateMetafileSrcRectDestPointI(GpGraphics* g, const GpMetafile* m,
                                                const GpPoint* p, const GpRect* src, GpUnit unit,
                                                EnumerateMetafileProc callback, void* data,
                                                const GpImageAttributes*) {
  std::optional<QRectF> s = src ? SourceRect(GdipRectF(*src), unit) : std::nullopt;
  if (!p || !s) return GpStatus::InvalidParameter;
  return EnumerateAt(g, m, QPointF(p->X, p->Y), &*s, callback, data);
}

GpStatus GdipEnumerateMetafileSrcRectDestRect(GpGraphics* g, const GpMetafile* m,
                                              const GpRectF* r, const GpRectF* src, GpUnit unit,
                                              EnumerateMetafileProc callback, void* data,
                                              const GpImageAttributes*) {
  std::optional<QRectF> s = src ? SourceRect(*src, unit) : std::nullopt;
  if (!r || !s) return GpStatus::InvalidParameter;
  // The part is stretched to fill the destination: 50 x 50 picture pixels into a 100 x 100
  // rectangle are drawn at twice their size, with the rest of the picture clipped away.
  return EnumerateRect(g, m, QRectF(r->X, r->Y, r->Width, r->Height), &*s, callback, data);
}

GpStatus GdipEnumerateMetafileSrcRectDestRectI(GpGraphics* g, const GpMetafile* m,
                                               const GpRect* r, const GpRect* src, GpUnit unit,
                                               EnumerateMetafileProc callback, void* data,
                                               const GpImageAttributes*) {
  std::optional<QRectF> s = src ? SourceRect(GdipRectF(*src), unit) : std::nullopt;
  if (!r || !s) return GpStatus::InvalidParameter;
  return EnumerateRect(g, m, QRectF(r->X, r->Y, r->Width, r->Height), &*s, callback, data);
}

GpStatus GdipEnumerateMetafileSrcRectDestPoints(GpGraphics* g, const GpMetafile* m,
                                                const GpPointF* p, int count, const GpRectF* src,
                                                GpUnit unit, EnumerateMetafileProc callback,
                                                void* data, const GpImageAttributes*) {
  std::optional<QRectF> s = src ? SourceRect(*src, unit) : std::nullopt;
  if (!s) return GpStatus::InvalidParameter;
  return EnumeratePoints(g, m, p, count, &*s, callback, data);
}

GpStatus GdipEnumerateMetafileSrcRectDestPointsI(GpGraphics* g, const GpMetafile* m,
                                                 const GpPoint* p, int count, const GpRect* src,
                                                 GpUnit unit, EnumerateMetafileProc callback,
                                                 void* data, const GpImageAttributes*) {
  // The integer rectangle is widened to floats before the unit factor is applied, so fractions of
  // a pixel survive.
  std::optional<QRectF> s = src ? SourceRect(GdipRectF(*src), unit) : std::nullopt;
  if (!s) return GpStatus::InvalidParameter;
  return EnumeratePoints(g, m, p, count, &*s, callback, data);
}
