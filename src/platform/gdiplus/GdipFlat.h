// The GDI+ flat API of the platform: opaque handles and status codes over our own image codecs
// and Qt's painter. Only the calls the wrappers use exist; a call that the stand-in cannot honour
// for some argument returns NotImplemented instead of pretending.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/Guid.h"

#include <cstdint>

class TStream;

// Opaque native objects. A bitmap is an image.
struct GpImage;
using GpBitmap = GpImage;
struct GpGraphics;
struct GpPen;

enum class GpStatus : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,  // errno holds the system's error
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

using ARGB = std::uint32_t;
using PixelFormat = std::int32_t;
using GpUnit = std::int32_t;
using RotateFlipType = std::int32_t;
using CLSID = TGUID;

inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

inline constexpr GpUnit UnitWorld = 0;
inline constexpr GpUnit UnitPixel = 2;

// Image types of GdipGetImageType.
inline constexpr int ImageTypeBitmap = 1;

// File-format identifiers (ImageFormat...) and the encoders' class identifiers.
extern const TGUID ImageFormatMemoryBMP;
extern const TGUID ImageFormatBMP;
extern const TGUID ImageFormatJPEG;
extern const TGUID ImageFormatGIF;
extern const TGUID ImageFormatTIFF;
extern const TGUID ImageFormatPNG;
extern const TGUID EncoderQuality;  // one Long, 0..100 (JPEG)

// The native encoder-parameter layout.
struct EncoderParameter {
  TGUID Guid;
  std::uint32_t NumberOfValues;
  std::uint32_t Type;  // EncoderParameterValueType, 1..8
  void* Value;
};
struct EncoderParameters {
  std::uint32_t Count;
  EncoderParameter Parameter[1];  // Count records
};
inline constexpr std::uint32_t EncoderParameterValueTypeLong = 4;

// One record of the encoder list; the strings live as long as the process.
struct ImageCodecInfo {
  CLSID Clsid;
  TGUID FormatID;
  const char16_t* CodecName;
  const char16_t* DllName;
  const char16_t* FormatDescription;
  const char16_t* FilenameExtension;
  const char16_t* MimeType;
  std::uint32_t Flags;
  std::uint32_t Version;
  std::uint32_t SigCount;
  std::uint32_t SigSize;
  const std::uint8_t* SigPattern;
  const std::uint8_t* SigMask;
};

struct GdiplusStartupInput {
  std::uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  int SuppressBackgroundThread = 0;
  int SuppressExternalCodecs = 0;
};

// Start and stop. Every other call returns GdiplusNotInitialized outside a started period.
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(std::uintptr_t token);

// The allocator of wrapper objects.
void* GdipAlloc(std::size_t size);
void GdipFree(void* ptr);

// --- images and bitmaps ---------------------------------------------------------------------
// Loading is bounded: more than 250 megapixels gives OutOfMemory, data that is not an image
// UnknownImageFormat, damaged or early-ending data GenericError; a missing file FileNotFound, a
// file that cannot be read Win32Error. A JPEG stays compressed until its pixels are needed and
// is then decoded at the smallest DCT scale that the drawing needs.
GpStatus GdipCreateBitmapFromFile(const char16_t* filename, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromFileICM(const char16_t* filename, GpBitmap** bitmap);
// Reads the stream from its current position to its end.
GpStatus GdipCreateBitmapFromStream(TStream* stream, GpBitmap** bitmap);
// An encoded image file held in memory.
GpStatus GdipCreateBitmapFromEncodedBytes(const void* data, std::size_t size, GpBitmap** bitmap);
// scan0 nullptr: zero-filled pixels. Otherwise rows of the given format are copied from scan0
// (stride bytes apart). Formats: 24bppRGB, 32bppRGB, 32bppARGB, 32bppPARGB.
GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, PixelFormat format,
                                   std::uint8_t* scan0, GpBitmap** bitmap);
// Stands in for a bitmap made from a GDI bitmap handle: copies the pixels as 32bppRGB.
GpStatus GdipCreateBitmapFromPixelImage(const TPixelImage* image, GpBitmap** bitmap);
// Copies the pixels out (ARGB; opaque for formats without alpha).
GpStatus GdipGetBitmapPixelImage(GpBitmap* bitmap, TPixelImage* image);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipCloneImage(GpImage* image, GpImage** clone);

GpStatus GdipGetImageType(GpImage* image, int* type);
GpStatus GdipGetImageWidth(GpImage* image, std::uint32_t* width);
GpStatus GdipGetImageHeight(GpImage* image, std::uint32_t* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GpStatus GdipGetImageRawFormat(GpImage* image, TGUID* format);
GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType type);

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color);
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color);
GpStatus GdipCloneBitmapAreaI(int x, int y, int width, int height, PixelFormat format,
                              GpBitmap* source, GpBitmap** clone);
GpStatus GdipCloneBitmapArea(float x, float y, float width, float height, PixelFormat format,
                             GpBitmap* source, GpBitmap** clone);

// --- encoders -------------------------------------------------------------------------------
GpStatus GdipGetImageEncodersSize(std::uint32_t* count, std::uint32_t* size);
GpStatus GdipGetImageEncoders(std::uint32_t count, std::uint32_t size, ImageCodecInfo* encoders);
// params may be nullptr. The JPEG encoder takes EncoderQuality; any other parameter gives
// NotImplemented. Files are written atomically.
GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                             const EncoderParameters* params);
GpStatus GdipSaveImageToStream(GpImage* image, TStream* stream, const CLSID* encoder,
                               const EncoderParameters* params);

// --- graphics -------------------------------------------------------------------------------
// A drawing surface on an image. The image must outlive the graphics object.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// Stands in for a graphics object on a device context: draws on the pixel image directly,
// which must outlive the graphics object.
GpStatus GdipCreateFromPixelImage(TPixelImage* target, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Source rectangles are in pixels (srcUnit UnitPixel); other units, image attributes and
// callbacks give NotImplemented.
// Drawing without scaling copies pixels exactly; scaled drawing is smooth.
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void* callbackData);
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit, const void* imageAttributes,
                                void* callback, void* callbackData);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width,
                            int height);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y);
// Outlines without antialiasing: a pen of width w covers the band of w pixels centred on the
// rectangle's edges (pixel centres on integer coordinates); widths below 1 draw 1 pixel.
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                           float height);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height);

// --- pens -----------------------------------------------------------------------------------
// unit must be UnitWorld or UnitPixel (the same here: no transforms exist).
GpStatus GdipCreatePen1(ARGB color, float width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipGetPenWidth(GpPen* pen, float* width);
GpStatus GdipSetPenWidth(GpPen* pen, float width);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
// 0: a solid colour (the only fill here).
GpStatus GdipGetPenFillType(GpPen* pen, int* type);
