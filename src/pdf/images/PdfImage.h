// Image XObjects: JPEG data (DCTDecode) or deflated RGB or palette rows, and DrawBitmap, which
// stores each distinct bitmap once and draws it into a box of the current page.
#pragma once

#include "pdf/document/PdfCanvas.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/images/DibBitmap.h"

#include <string>

class TBitmap;
class TGraphic;
class TJpegImage;

class TPdfImage : public TPdfXObject {
public:
  // JPEG data: encoded at the document's JpegQuality when that is not 0, else the picture's own
  // (stored or re-encoded) data. Raises EPdfInvalidOperation "TPdfImage: JPEG encoding failed"
  // when no data comes out.
  TPdfImage(TPdfDocument* document, bool unregistered, TJpegImage& jpeg);
  // JPEG data encoded ahead (see PreparePdfJpeg) of a width x height bitmap.
  TPdfImage(TPdfDocument* document, bool unregistered, int width, int height, const std::string& jpeg);
  // Rows of a bitmap: 1, 4 and 8 bits as an Indexed image of 256 entries, any other format as
  // DeviceRGB. A palette that does not give 256 entries raises EPdfInvalidValue "TPdfImage".
  TPdfImage(TPdfDocument* document, bool unregistered, const TDibBitmap& bitmap);
  // Any other graphic, drawn onto a 24-bit bitmap of its size first.
  TPdfImage(TPdfDocument* document, bool unregistered, TGraphic& graphic);

  int PixelWidth() const { return FPixelWidth; }
  int PixelHeight() const { return FPixelHeight; }
  const TPdfImageFingerprint& Fingerprint() const { return FFingerprint; }
  void SetFingerprint(const TPdfImageFingerprint& value) { FFingerprint = value; }

private:
  void InitImage(int width, int height);
  void WriteBitmap(const TDibBitmap& bitmap);
  void FinishImage(TPdfDocument* document, bool unregistered);

  int FPixelHeight = 0;
  int FPixelWidth = 0;
  TPdfImageFingerprint FFingerprint{};
};

// The fingerprint of the bitmap's palette and rows (a device-format bitmap is switched to
// 24 bits first).
TPdfImageFingerprint BitmapFingerprint(TDibBitmap& bitmap);

// The JPEG data that DrawBitmap would make of the 24-bit bitmap of the pixels at the quality, with
// the fingerprint of the image those data make (none for a quality outside 1 to 100, or when the
// encoder fails); safe to run on a worker.
TPdfDocument::TPreparedJpeg PreparePdfJpeg(const TPixelImage& pixels, int quality);

// Stores the bitmap once per distinct picture (unless the document never reuses bitmaps) and,
// with a box, draws it there, clipped to clip when given. Returns the image's name ("VyrImg" and
// a number); "" without a document.
std::string DrawBitmap(TPdfDocument* document, TDibBitmap* bitmap, const TPdfBox* box,
                       const TPdfBox* clip = nullptr);
// A bitmap of the platform, taken as 24 bits.
std::string DrawBitmap(TPdfDocument* document, const TBitmap* bitmap, const TPdfBox* box,
                       const TPdfBox* clip = nullptr);
// DrawBitmap for a width x height 24-bit bitmap whose JPEG data and fingerprint the document
// holds ready (see PreparePdfJpeg), without the bitmap's rows: the same image and drawing. ""
// when the document holds none for that size at its quality (nor stores bitmaps as JPEG).
std::string DrawPreparedBitmap(TPdfDocument* document, int width, int height, const TPdfBox* box,
                               const TPdfBox* clip = nullptr);
