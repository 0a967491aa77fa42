// The GDI+ flat API: statuses, values and enumerations shared by every family, start-up and the
// allocator of wrapper objects.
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
struct GpCustomLineCap;
struct GpBrush;  // every kind of brush
using GpSolidFill = GpBrush;
using GpHatch = GpBrush;
using GpTexture = GpBrush;
using GpLineGradient = GpBrush;
struct GpMatrix;
struct GpRegion;
struct GpPath;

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

using BOOL = int;
using GpMatrixOrder = std::int32_t;
using GpWrapMode = std::int32_t;
using GpFillMode = std::int32_t;

struct GpPointF {
  float X = 0, Y = 0;
};
struct GpPoint {
  int X = 0, Y = 0;
};
struct GpRectF {
  float X = 0, Y = 0, Width = 0, Height = 0;
};
struct GpRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

inline constexpr GpMatrixOrder MatrixOrderPrepend = 0;
inline constexpr GpMatrixOrder MatrixOrderAppend = 1;

inline constexpr GpWrapMode WrapModeTile = 0;
inline constexpr GpWrapMode WrapModeTileFlipX = 1;
inline constexpr GpWrapMode WrapModeTileFlipY = 2;
inline constexpr GpWrapMode WrapModeTileFlipXY = 3;
inline constexpr GpWrapMode WrapModeClamp = 4;

inline constexpr GpFillMode FillModeAlternate = 0;
inline constexpr GpFillMode FillModeWinding = 1;

inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

inline constexpr GpUnit UnitWorld = 0;
inline constexpr GpUnit UnitDisplay = 1;
inline constexpr GpUnit UnitPixel = 2;
inline constexpr GpUnit UnitPoint = 3;
inline constexpr GpUnit UnitInch = 4;
inline constexpr GpUnit UnitDocument = 5;
inline constexpr GpUnit UnitMillimeter = 6;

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
inline constexpr std::uint32_t EncoderParameterValueTypeLongRange = 6;
extern const TGUID EncoderCompression;  // Long: EncoderValueCompression... (TIFF)
extern const TGUID EncoderColorDepth;   // Long: 24 or 32 (TIFF)
extern const TGUID EncoderSaveFlag;     // Long: MultiFrame, FrameDimensionPage or Flush
// TIFF compressions: the CCITT ones write the image black and white (one bit per pixel, dark
// below half brightness over white); Rle is PackBits.
inline constexpr std::uint32_t EncoderValueCompressionLZW = 2;
inline constexpr std::uint32_t EncoderValueCompressionCCITT3 = 3;
inline constexpr std::uint32_t EncoderValueCompressionCCITT4 = 4;
inline constexpr std::uint32_t EncoderValueCompressionRle = 5;
inline constexpr std::uint32_t EncoderValueCompressionNone = 6;
inline constexpr std::uint32_t EncoderValueMultiFrame = 18;
inline constexpr std::uint32_t EncoderValueFlush = 20;
inline constexpr std::uint32_t EncoderValueFrameDimensionPage = 23;

// Frame dimensions: a GIF's frames are in time, a TIFF's (and any other image's) on pages.
extern const TGUID FrameDimensionTime;
extern const TGUID FrameDimensionResolution;
extern const TGUID FrameDimensionPage;

// A palette: Count entries follow the header.
struct ColorPalette {
  std::uint32_t Flags;
  std::uint32_t Count;
  ARGB Entries[1];
};
inline constexpr std::uint32_t PaletteFlagsHasAlpha = 1;

// A property item; Value points at Length bytes.
using PROPID = std::uint32_t;
struct PropertyItem {
  PROPID id;
  std::uint32_t length;
  std::uint16_t type;
  void* value;
};

// What GdipBitmapLockBits hands out.
struct BitmapData {
  std::uint32_t Width;
  std::uint32_t Height;
  std::int32_t Stride;
  std::int32_t PixelFormat;
  void* Scan0;
  std::uintptr_t Reserved;
};
inline constexpr std::uint32_t ImageLockModeRead = 1;
inline constexpr std::uint32_t ImageLockModeWrite = 2;
inline constexpr std::uint32_t ImageLockModeUserInputBuf = 4;

// Image flags of GdipGetImageFlags.
inline constexpr std::uint32_t ImageFlagsHasAlpha = 0x2;
inline constexpr std::uint32_t ImageFlagsColorSpaceRGB = 0x10;
inline constexpr std::uint32_t ImageFlagsColorSpaceYCBCR = 0x80;
inline constexpr std::uint32_t ImageFlagsHasRealDPI = 0x1000;
inline constexpr std::uint32_t ImageFlagsHasRealPixelSize = 0x2000;
inline constexpr std::uint32_t ImageFlagsReadOnly = 0x10000;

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

