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
// Stands in for a bitmap made from a GDI bitmap handle: takes the pixels as 32bppRGB (opaque
// pixels are shared until one side writes them, others made opaque in a copy).
GpStatus GdipCreateBitmapFromPixelImage(const TPixelImage* image, GpBitmap** bitmap);
// Ours, beside the flat API: a new 32bppARGB bitmap of width x height holding the area (x, y,
// areaWidth, areaHeight) of image, in its pixels, drawn into it as DrawImage with the default
// settings draws it; except that a JPEG still compressed is decoded into an area-average
// reduction (DecodeJpegReduced: each pixel the mean of the part of the area it covers), row by
// row at the DCT scale that covers the bitmap, without the whole decode, and comes out opaque.
// A metafile image is played into the bitmap at the size that puts the area onto it, within the
// budget of a picture that stands for an image; Aborted when a limit cut its drawing short
// (WrongState while it is recorded).
GpStatus GdipCreateBitmapReduced(GpImage* image, int x, int y, int areaWidth, int areaHeight, int width,
                                 int height, GpBitmap** bitmap);
// Ours: an image file as GdipCreateBitmapFromFile reads it, except that a metafile becomes a
// metafile image of its records instead of a bitmap of its picture drawn at its own size, so that
// GdipCreateBitmapReduced draws it only at the size it is reduced to.
GpStatus GdipCreateBitmapFromFileToReduce(const char16_t* filename, GpImage** image);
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
// params may be nullptr. The JPEG encoder takes EncoderQuality; the TIFF encoder Compression
// (LZW, CCITT3, CCITT4, Rle, None), ColorDepth and SaveFlag; any other parameter gives
// NotImplemented. The GIF encoder keeps the pixels less than half opaque of an image with alpha
// (or a palette's transparent entry) as its transparent colour. Files are written atomically.
GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                             const EncoderParameters* params);
GpStatus GdipSaveImageToStream(GpImage* image, TStream* stream, const CLSID* encoder,
                               const EncoderParameters* params);


// --- resolution, flags, dimensions ----------------------------------------------------------
// A file's stated resolution, else 96 dots per inch.
GpStatus GdipGetImageHorizontalResolution(GpImage* image, float* resolution);
GpStatus GdipGetImageVerticalResolution(GpImage* image, float* resolution);
// Both above 0.
GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, float xdpi, float ydpi);
GpStatus GdipGetImageFlags(GpImage* image, std::uint32_t* flags);
// A bitmap's size in pixels.
GpStatus GdipGetImageDimension(GpImage* image, float* width, float* height);
GpStatus GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit);
// A new image of the given size (0 and 0: 120 x 120), scaled smoothly; the callback is not
// called.
GpStatus GdipGetImageThumbnail(GpImage* image, std::uint32_t thumbWidth, std::uint32_t thumbHeight,
                               GpImage** thumbImage, void* callback, void* callbackData);

// --- palettes -------------------------------------------------------------------------------
// Indexed images (a GIF's colours) have one; the size of an image without one is 0.
GpStatus GdipGetImagePaletteSize(GpImage* image, int* size);
GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, int size);
// An indexed image's pixels take the new colours of their entries; any image keeps the palette
// for saving as GIF.
GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette);

// --- frames ---------------------------------------------------------------------------------
GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, std::uint32_t* count);
GpStatus GdipImageGetFrameDimensionsList(GpImage* image, TGUID* dimensionIDs, std::uint32_t count);
GpStatus GdipImageGetFrameCount(GpImage* image, const TGUID* dimensionID, std::uint32_t* count);
// Decodes the frame; the image's pixels become it.
GpStatus GdipImageSelectActiveFrame(GpImage* image, const TGUID* dimensionID,
                                    std::uint32_t frameIndex);

// --- property items (a JPEG's Exif entries) -------------------------------------------------
GpStatus GdipGetPropertyCount(GpImage* image, std::uint32_t* numOfProperty);
GpStatus GdipGetPropertyIdList(GpImage* image, std::uint32_t numOfProperty, PROPID* list);
// PropertyNotFound for an identifier the image does not hold.
GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, std::uint32_t* size);
// The item with its value behind it in buffer, which must be of the size given.
GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, std::uint32_t propSize,
                             PropertyItem* buffer);
GpStatus GdipGetPropertySize(GpImage* image, std::uint32_t* totalBufferSize,
                             std::uint32_t* numProperties);
// Every item's header first, their values behind them.
GpStatus GdipGetAllPropertyItems(GpImage* image, std::uint32_t totalBufferSize,
                                 std::uint32_t numProperties, PropertyItem* allItems);
GpStatus GdipRemovePropertyItem(GpImage* image, PROPID propId);
// Adds the item or replaces the one of its identifier.
GpStatus GdipSetPropertyItem(GpImage* image, const PropertyItem* item);

// --- pixel access ---------------------------------------------------------------------------
// Formats 24bppRGB, 32bppRGB, 32bppARGB and 32bppPARGB, and 8bppIndexed for indexed images
// (palette indexes). Read fills the buffer from the pixels; Write takes it back on unlock;
// UserInputBuf uses the caller's Scan0 and Stride. One lock at a time (WrongState).
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, std::uint32_t flags,
                            PixelFormat format, BitmapData* lockedBitmapData);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
// Stands in for a GDI bitmap: the pixels over the background colour, opaque.
GpStatus GdipCreatePixelImageFromBitmap(GpBitmap* bitmap, TPixelImage* image, ARGB background);
// Stands in for an icon: the pixels with their alpha.
GpStatus GdipCreateIconPixelsFromBitmap(GpBitmap* bitmap, TPixelImage* icon);

// --- encoder parameters and multi-page saving -----------------------------------------------
// JPEG: Quality (a Long range 0..100); TIFF: Compression, ColorDepth and SaveFlag. Other
// encoders have none: NotImplemented.
GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* clsidEncoder,
                                         std::uint32_t* size);
GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* clsidEncoder,
                                     std::uint32_t size, EncoderParameters* buffer);
// After a TIFF file save with SaveFlag MultiFrame: FrameDimensionPage adds the image's active
// frame (GdipSaveAdd) or another image (GdipSaveAddImage) as a page, Flush ends the file. The
// file is rewritten whole at each page. WrongState without a multi-frame save.
GpStatus GdipSaveAdd(GpImage* image, const EncoderParameters* params);
GpStatus GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters* params);

// --- image attributes -----------------------------------------------------------------------
// Colour adjustments for five categories: Default, Bitmap, Brush, Pen and Text. A category that
// has been given any setting (or cleared one) uses its own settings only; the others use
// Default's. Images are drawn with the Bitmap category; the others apply where a picture's
// brushes, pens and text are drawn through the attributes (and to palettes, below). Each pixel
// (its colours unpremultiplied, 0..255) goes through, in this order: the colour key (red, green
// and blue each within the key's range: the pixel becomes transparent), the remap table (an
// exact ARGB match takes the new colour), the colour matrix (the row (r, g, b, a, 1) in 0..1
// times the 5 x 5 matrix, each result clamped to 0..1 and rounded; with SkipGrays a pixel whose
// red, green and blue are equal is left alone, with AltGray it goes through the grey matrix),
// gamma (each colour c becomes 255 (c / 255) ^ gamma), the threshold (each colour at or above
// threshold x 255 becomes 255, below it 0) and the output channel (the pixel becomes a grey of
// one CMYK ink: cyan 255 - red, magenta 255 - green, yellow 255 - blue, black 255 minus the
// largest; the grey is 255 minus the ink, so full ink is black). NoOp turns a category's
// adjustments off until it is cleared. The draw calls take the attributes as their
// imageAttributes; adjustments apply to the image's pixels before they are scaled.
struct GpImageAttributes;
inline constexpr int ColorAdjustTypeDefault = 0;
inline constexpr int ColorAdjustTypeBitmap = 1;
inline constexpr int ColorAdjustTypeBrush = 2;
inline constexpr int ColorAdjustTypePen = 3;
inline constexpr int ColorAdjustTypeText = 4;
inline constexpr int ColorMatrixFlagsDefault = 0;
inline constexpr int ColorMatrixFlagsSkipGrays = 1;
inline constexpr int ColorMatrixFlagsAltGray = 2;
inline constexpr int ColorChannelFlagsC = 0;
inline constexpr int ColorChannelFlagsM = 1;
inline constexpr int ColorChannelFlagsY = 2;
inline constexpr int ColorChannelFlagsK = 3;
struct ColorMatrix {
  float m[5][5];
};
struct ColorMap {
  ARGB oldColor;
  ARGB newColor;
};
GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr);
GpStatus GdipCloneImageAttributes(GpImageAttributes* imageattr, GpImageAttributes** clone);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr);
// Every setter takes a category and whether the setting is on (off clears it; the values may
// then be missing). An unknown category, flag or channel is InvalidParameter.
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                         ARGB colorLow, ARGB colorHigh);
// AltGray needs a grey matrix.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, int type,
                                           BOOL enableFlag, const ColorMatrix* colorMatrix,
                                           const ColorMatrix* grayMatrix, int flags);
// Gamma above 0.
GpStatus GdipSetImageAttributesGamma(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                     float gamma);
// Threshold in 0..1.
GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                         float threshold);
GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* imageattr, int type,
                                             BOOL enableFlag, int channelFlags);
// At least one entry; the first entry of an old colour wins.
GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, int type, BOOL enableFlag,
                                          std::uint32_t mapSize, const ColorMap* map);
GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* imageattr, int type, BOOL enableFlag);
// The colour matrix of the category becomes the identity (on, without flags).
GpStatus GdipSetImageAttributesToIdentity(GpImageAttributes* imageattr, int type);
// The category loses every setting and uses Default's again (Default itself has none after).
GpStatus GdipResetImageAttributes(GpImageAttributes* imageattr, int type);
// The palette's entries through the category's adjustments, in place.
GpStatus GdipGetImageAttributesAdjustedPalette(GpImageAttributes* imageattr,
                                               ColorPalette* colorPalette, int colorAdjustType);
