// The GDI+ flat API: images, bitmaps and encoders.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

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

