// Enhanced metafiles: a recorder that writes records in the published enhanced-metafile binary
// format, a bounds-checked enumerator of such records, and the metafile graphic of pictures.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TPixelImage;

// Record types used here.
enum : std::uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13, EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_LINETO = 54, EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77,
  EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91, EMR_EXTCREATEPEN = 95, EMR_GRADIENTFILL = 118,
  EMR_OFFSETCLIPRGN = 26, EMR_EXCLUDECLIPRECT = 29, EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32, EMR_ANGLEARC = 41, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
  EMR_EXTFLOODFILL = 53, EMR_ARCTO = 55, EMR_POLYDRAW = 56, EMR_FLATTENPATH = 65,
  EMR_WIDENPATH = 66, EMR_SELECTCLIPPATH = 67, EMR_FILLRGN = 71, EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73, EMR_PAINTRGN = 74, EMR_SETDIBITSTODEVICE = 80, EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_ALPHABLEND = 114,
  EMR_TRANSPARENTBLT = 116, EMR_MASKBLT = 78, EMR_PLGBLT = 79
};

// Text output options (with ETO_OPAQUE, ETO_CLIPPED and ETO_RTLREADING of the device context)
// and stock objects.
enum : std::uint32_t { ETO_GLYPH_INDEX = 16 };
enum : std::uint32_t {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, ENHMETA_STOCK_OBJECT = 0x80000000u
};

// A 2-D transform as GDI stores it: x' = x M11 + y M21 + Dx.
struct TXForm {
  float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};

// Reads little-endian fields of one record; a field past the end reads as 0, and Has tells
// whether a span lies inside the record.
struct TEmfRecord {
  std::uint32_t Type = 0;
  std::string_view Bytes;  // the whole record, type and size included
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= Bytes.size() && count <= Bytes.size() - offset;
  }
  std::uint32_t U32(std::size_t offset) const;
  std::int32_t I32(std::size_t offset) const { return std::int32_t(U32(offset)); }
  std::uint16_t U16(std::size_t offset) const;
  std::int16_t I16(std::size_t offset) const { return std::int16_t(U16(offset)); }
  float F32(std::size_t offset) const;
  TRect Rect(std::size_t offset) const;
};

// Calls back once per record, the header first, up to and including EMR_EOF. False when the
// data does not start with a header or a record's size is not a multiple of 4 at least 8 and
// within the data; the records before the fault have been passed on. The callback returns
// false to stop.
bool EnumEnhMetaFileRecords(std::string_view data,
                            const std::function<bool(const TEmfRecord&)>& callback);

inline constexpr char16_t kSInvalidMetafile[] = u"Metafile is not valid";

// A metafile picture: enhanced-metafile records, played into the rectangle it is drawn in. It is
// what a metafile canvas records into (a size in pixels and, once the canvas closes, the
// bytes), and what loading an enhanced (.emf) or Windows (.wmf, placeable or not) metafile
// gives; a Windows metafile is held as its translation into enhanced records and saved as it
// was read.
class TMetafile : public TGraphic {
public:
  const char* ClassName() const override { return "TMetafile"; }
  std::unique_ptr<TGraphic> Clone() const override;
  bool Empty() const override { return FData.empty(); }
  // The picture's size in pixels at 96 pixels per inch, from the header's frame.
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int value) { FWidth = value; }
  void SetHeight(int value) { FHeight = value; }
  // The enhanced records; empty while a canvas records them.
  const std::string& Data() const { return FData; }
  // Takes recorded records; the size stays as set.
  void SetData(std::string data);
  // False for a picture read from a Windows metafile.
  bool Enhanced() const { return FSource.empty(); }
  // Plays the records with the picture's frame mapped onto rect.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // False when a limit against hostile files cut the last Draw short: what it drew is a part of
  // the picture, not to be kept as the picture.
  bool DrawnWhole() const { return FDrawnWhole; }
  // Raises EInvalidGraphic "Metafile is not valid" for data that is neither kind of metafile
  // or beyond the limits of the player, and with EnhMetaHeaderFault's words for an enhanced
  // metafile whose header is damaged; the graphic is then left empty. A picture larger than
  // the player's limits loads, its size made smaller in its shape (FitMetafilePicture).
  void LoadFromStream(TStream& stream) override;
  // The file as it was read (a Windows metafile stays one), else the enhanced records.
  void SaveToStream(TStream& stream) const override;
  // Packed data: a 32-bit length that counts its own four bytes, then the file.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;

private:
  void Load(std::string bytes);
  int FWidth = 0, FHeight = 0;
  std::string FData;    // enhanced records
  std::string FSource;  // a Windows metafile as read, else empty
  bool FDrawnWhole = true;
};

// Records drawing calls into a metafile; closing (or destroying) the canvas ends the recording.
// Coordinates are logical units, taken as device pixels for the bounds (inclusive-inclusive).
class TMetafileCanvas {
public:
  TMetafileCanvas(TMetafile& metafile, int logPixels = 96);
  ~TMetafileCanvas();
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;
  // Writes the header and the end record into the metafile; later calls are ignored.
  void Close();

  // Objects: the returned handle indexes the metafile's object table (from 1).
  int CreatePen(int style, int width, TColor color);
  int CreateBrush(int style, TColor color);
  int CreateFont(const TLogFont& font);
  void SelectObject(int handle);
  void SelectStockObject(std::uint32_t index);
  void DeleteObject(int handle);

  // State.
  void SetTextColor(TColor color);
  void SetBkColor(TColor color);
  void SetTextAlign(std::uint32_t align);
  void SetBkMode(int mode);
  void SetMapMode(int mode);
  void SetPolyFillMode(int mode);
  void SetWindowOrg(int x, int y);
  void SetWindowExt(int cx, int cy);
  void SetViewportOrg(int x, int y);
  void SetViewportExt(int cx, int cy);
  void SetWorldTransform(const TXForm& xform);
  void ModifyWorldTransform(const TXForm& xform, int mode);
  void SaveDC();
  void RestoreDC(int relative);
  void IntersectClipRect(const TRect& rect);

  // Drawing.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(const TRect& rect);
  void Ellipse(const TRect& rect);
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void PolyBezier(const std::vector<TPoint>& points);
  void SetPixel(int x, int y, TColor color);
  // Fills the rectangle with the selected brush (a pattern copy).
  void PatBlt(const TRect& rect);
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  // Text at the reference point; dx holds the advance of each unit (none: the font's own).
  void ExtTextOut(int x, int y, std::uint32_t options, const TRect* rect, StringView text,
                  const std::vector<int>& dx = {});
  // Single-byte text in the ANSI code page.
  void ExtTextOutA(int x, int y, std::uint32_t options, const TRect* rect, std::string_view text,
                   const std::vector<int>& dx = {});
  // The image stretched over the rectangle (a 24-bit device-independent bitmap).
  void StretchDraw(const TRect& rect, const TPixelImage& image);
  // The image blended over what lies beneath, by its alpha (a 32-bit premultiplied bitmap).
  void AlphaBlend(const TRect& rect, const TPixelImage& image);
  void GdiComment(std::string_view data);
  // A comment that stands for a drawing over the rectangle: the bounds take the rectangle in, as
  // the drawing's own record would.
  void GdiComment(std::string_view data, const TRect& covering);
  // Any record: type and the bytes after the size field.
  void AppendRecord(std::uint32_t type, std::string_view payload);

private:
  void Include(int x, int y);
  void IncludeRect(const TRect& rect);
  void Record(std::uint32_t type, std::initializer_list<std::int64_t> words);
  void TextRecord(std::uint32_t type, int x, int y, std::uint32_t options, const TRect* rect,
                  std::string_view bytes, int count, const std::vector<int>& dx);
  void PointsRecord(std::uint32_t type, const std::vector<TPoint>& points);
  // A stretched bitmap's record up to its bits, which the caller appends; the length of a row of
  // them, or 0 when the canvas is closed (nothing is recorded).
  std::size_t BeginStretchDraw(const TRect& rect, int width, int height);
  int NewHandle();

  TMetafile& FMetafile;
  int FLogPixels;
  static constexpr std::size_t kHeaderSize = 108;
  std::string FRecords;  // room for the header, then the records
  int FRecordCount = 0;
  int FHandles = 1;
  bool FClosed = false;
  bool FHasBounds = false;
  TRect FBounds;
  TPoint FPosition;
};
