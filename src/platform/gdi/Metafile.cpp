// The enhanced-metafile recorder and enumerator.
#include "platform/gdi/Metafile.h"

#include "platform/gdi/MetafileBytes_p.h"
#include "platform/image/PackedPixels.h"
#include "platform/image/PixelImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The float's four bytes are copied as they stand, since a cast would convert the value: 1.0f goes
// out as 0x3F800000, not as 1. F32 on the reading side turns it back the same way.
void PutFloat(std::string& s, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(s, v);
}

void PutRect(std::string& s, const TRect& r) {
  for (int v : {r.Left, r.Top, r.Right, r.Bottom}) Put32(s, std::uint32_t(v));
}

void PutXForm(std::string& s, const TXForm& x) {
  for (float f : {x.M11, x.M12, x.M21, x.M22, x.Dx, x.Dy}) PutFloat(s, f);
}

// Rounds the string's own length up to a multiple of 4 with zero bytes: 13 becomes 16, and 16
// stays. For a payload this also aligns the place in the record, because the type and size before
// it take 8 bytes.
void Pad4(std::string& s) { s.resize((s.size() + 3) & ~std::size_t(3), '\0'); }

// The bytes of a row of a 24-bit device-independent bitmap: three a pixel, padded to four.
std::size_t RowBytes24(int w) { return (std::size_t(w) * 3 + 3) & ~std::size_t(3); }

}  // namespace

// --- reading ------------------------------------------------------------------------------------

std::uint32_t TEmfRecord::U32(std::size_t offset) const {
  // Returning 0 for a field past the end lets callers read optional fields without a test of their
  // own. Where 0 is also a valid value, they need Has to tell the two apart.
  if (!Has(offset, 4)) return 0;
  std::uint32_t v = 0;
  // Built from the highest byte down, so the result does not depend on the machine's byte order or
  // alignment: 78 56 34 12 reads as 0x12345678. The cast to an unsigned byte keeps a char of 0x80
  // or more from spreading its sign over the higher bits.
  for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(Bytes[offset + std::size_t(i)]);
  return v;
}

std::uint16_t TEmfRecord::U16(std::size_t offset) const {
  if (!Has(offset, 2)) return 0;
  return std::uint16_t(std::uint8_t(Bytes[offset]) | std::uint8_t(Bytes[offset + 1]) << 8);
}

float TEmfRecord::F32(std::size_t offset) const {
  std::uint32_t v = U32(offset);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// The four corners are taken as stored, with no change from inclusive to exclusive edges. Each is
// checked on its own, so a rectangle cut off by the end of the record has zeros for its missing
// corners.
TRect TEmfRecord::Rect(std::size_t offset) const {
  return {I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)};
}

bool EnumEnhMetaFileRecords(std::string_view data,
                            const std::function<bool(const TEmfRecord&)>& callback) {
  std::size_t at = 0;
  bool first = true;
  while (at < data.size()) {
    TEmfRecord record;
    // The view first covers all the remaining data, so that type and size can be read before the
    // length is known. With fewer than 8 bytes left the size field reads as 0 and the test below
    // ends the walk.
    record.Bytes = data.substr(at);
    std::uint32_t type = record.U32(0), size = record.U32(4);
    // A size under 8 could not hold its own type and size fields, and 0 would keep the loop in
    // place for ever. Comparing with what is left, instead of adding the size to the position,
    // cannot overflow.
    if (size < 8 || size % 4 != 0 || size > data.size() - at) return false;
    record.Type = type;
    record.Bytes = data.substr(at, size);
    // Tested before the callback, so a callback never sees records of data that lacks the header
    // or its signature. Offset 40 follows the type, the size and two rectangles of 16 bytes.
    if (first && (type != EMR_HEADER || record.U32(40) != kEmfSignature)) return false;
    first = false;
    // A stop asked for by the callback counts as success; false is kept for malformed data.
    if (!callback(record)) return true;
    if (type == EMR_EOF) return true;
    at += size;
  }
  // Reached when the data runs out exactly at a record's end without EMR_EOF, which is accepted.
  // Empty data leaves first set and gives false.
  return !first;
}

// --- recording ----------------------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, int logPixels)
    : FMetafile(metafile), FLogPixels(logPixels > 0 ? logPixels : 96), FRecords(kHeaderSize, '\0') {}

// The metafile is held by reference and written to here, so it must outlive the canvas. After an
// explicit Close this does nothing.
TMetafileCanvas::~TMetafileCanvas() { Close(); }

void TMetafileCanvas::AppendRecord(std::uint32_t type, std::string_view payload) {
  if (FClosed) return;
  // Every record is a multiple of 4 bytes long, so the records end 4-aligned.
  const std::size_t size = (8 + payload.size() + 3) & ~std::size_t(3);
  // The size is rounded up before the padding is written, and the two agree because the buffer
  // starts at 108 bytes and grows by multiples of 4. A payload of 5 bytes gives a size of 16: 8 +
  // 5 bytes, then 3 of padding.
  Put32(FRecords, type);
  Put32(FRecords, std::uint32_t(size));
  FRecords.append(payload);
  Pad4(FRecords);
  ++FRecordCount;
}

// The words are 64-bit so that signed coordinates and unsigned values such as 0x80000000 fit one
// list. The low 32 bits are stored, so -1 becomes 0xFFFFFFFF.
void TMetafileCanvas::Record(std::uint32_t type, std::initializer_list<std::int64_t> words) {
  std::string payload;
  for (std::int64_t w : words) Put32(payload, std::uint32_t(w));
  AppendRecord(type, payload);
}

void TMetafileCanvas::Include(int x, int y) {
  // The first point sets all four edges. Starting from a zero rectangle instead would pull the
  // origin into the bounds of a picture drawn far from it.
  if (!FHasBounds) {
    FBounds = {x, y, x, y};
    FHasBounds = true;
    return;
  }
  FBounds.Left = std::min(FBounds.Left, x);
  FBounds.Top = std::min(FBounds.Top, y);
  FBounds.Right = std::max(FBounds.Right, x);
  FBounds.Bottom = std::max(FBounds.Bottom, y);
}

void TMetafileCanvas::IncludeRect(const TRect& r) {
  if (r.IsEmpty()) return;
  Include(r.Left, r.Top);
  // Rectangles exclude their right and bottom edges while the bounds include theirs: {10, 10, 20,
  // 20} adds the points 10 and 19 on both axes.
  Include(r.Right - 1, r.Bottom - 1);
}

// Numbers are not reused after DeleteObject, so FHandles stays one above the highest handle given
// out. Close writes it as the size of the object table, in which entry 0 is reserved.
int TMetafileCanvas::NewHandle() { return FHandles++; }

void TMetafileCanvas::Close() {
  if (FClosed) return;
  // Must come before FClosed is set, or AppendRecord would drop it. The words are no palette
  // entries, their offset, and the record's own size repeated at its end: 8 + 12 = 20 bytes.
  Record(EMR_EOF, {0, 16, 20});
  FClosed = true;
  // With nothing drawn the bounds are written as an empty inclusive rectangle, its right and
  // bottom one less than its left and top.
  TRect bounds = FHasBounds ? FBounds : TRect{0, 0, -1, -1};
  // The size is read at this point, so it must be set on the metafile before the canvas closes.
  int w = FMetafile.Width(), h = FMetafile.Height();
  std::string header;
  Put32(header, EMR_HEADER);
  Put32(header, 108);
  PutRect(header, bounds);
  // In 64 bits: a picture of tens of thousands of pixels passes the integers in micrometres.
  auto hundredths = [&](int pixels) { return int((std::int64_t(pixels) * 2540 + FLogPixels / 2) / FLogPixels - 1); };
  // The frame is in hundredths of a millimetre with inclusive edges, hence the 1 taken off. At 96
  // pixels an inch, 96 pixels give (243840 + 48) / 96 - 1 = 2539, which is one inch of 2540 units.
  PutRect(header, {0, 0, hundredths(w), hundredths(h)});
  Put32(header, kEmfSignature);
  Put32(header, 0x10000);
  // The buffer has held room for the header from the start, so its length is already that of the
  // whole metafile.
  Put32(header, std::uint32_t(FRecords.size()));
  // The end record was counted when it was appended; the 1 added is for the header, which is
  // written apart from the others.
  Put32(header, std::uint32_t(FRecordCount + 1));
  Put16(header, std::uint16_t(FHandles));
  Put16(header, 0);
  Put32(header, 0);  // no description
  Put32(header, 0);
  Put32(header, 0);  // no palette
  // The reference device is described as being as large as the picture, in pixels here and in
  // millimetres and micrometres below, so that their ratio gives the recording's resolution.
  Put32(header, std::uint32_t(w));
  Put32(header, std::uint32_t(h));
  Put32(header, std::uint32_t(w * 254 / (FLogPixels * 10)));
  Put32(header, std::uint32_t(h * 254 / (FLogPixels * 10)));
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, 0);
  // Micrometres keep what whole millimetres lose: 96 pixels at 96 an inch are 25400 here but 25
  // above, where 25.4 is cut.
  Put32(header, std::uint32_t(std::int64_t(w) * 25400 / FLogPixels));
  Put32(header, std::uint32_t(std::int64_t(h) * 25400 / FLogPixels));
  // The header takes the room kept for it, so the records (a page's pixels among them) are not
  // moved.
  FRecords.replace(0, kHeaderSize, header);
  // Moved, not copied, as the records may hold large bitmaps. The clear after it puts the
  // moved-from string in a known, empty state.
  FMetafile.SetData(std::move(FRecords));
  FRecords.clear();
}

int TMetafileCanvas::CreatePen(int style, int width, TColor color) {
  int handle = NewHandle();
  // The pen's width is stored as a point, of which x is the width and y is the 0 written here.
  Record(EMR_CREATEPEN, {handle, style, width, 0, color});
  return handle;
}

int TMetafileCanvas::CreateBrush(int style, TColor color) {
  int handle = NewHandle();
  Record(EMR_CREATEBRUSHINDIRECT, {handle, style, color, 0});
  return handle;
}

int TMetafileCanvas::CreateFont(const TLogFont& font) {
  int handle = NewHandle();
  std::string payload;
  Put32(payload, std::uint32_t(handle));
  // The escapement is written twice: the second one fills the orientation field, so the characters
  // turn together with their baseline.
  for (int v : {font.Height, font.Width, font.Escapement, font.Escapement, font.Weight})
    Put32(payload, std::uint32_t(v));
  for (int v : {int(font.Italic), int(font.Underline), int(font.StrikeOut), int(font.CharSet), 0,
                0, 0, int(font.PitchAndFamily)})
    payload.push_back(char(v));
  // The face name is a fixed field of 32 units. At most 31 are taken from the name and the rest
  // are zeros, so a longer name is cut and still ends with a terminator.
  for (std::size_t i = 0; i < 32; ++i) Put16(payload, i < font.FaceName.size() && i < 31 ? font.FaceName[i] : 0);
  AppendRecord(EMR_EXTCREATEFONTINDIRECTW, payload);
  return handle;
}

void TMetafileCanvas::SelectObject(int handle) { Record(EMR_SELECTOBJECT, {handle}); }
void TMetafileCanvas::SelectStockObject(std::uint32_t index) {
  // The high bit marks a stock object instead of an entry of the object table: BLACK_PEN, 7, is
  // stored as 0x80000007. Stock objects therefore need no create record.
  Record(EMR_SELECTOBJECT, {std::int64_t(ENHMETA_STOCK_OBJECT | index)});
}
void TMetafileCanvas::DeleteObject(int handle) { Record(EMR_DELETEOBJECT, {handle}); }

void TMetafileCanvas::SetTextColor(TColor color) { Record(EMR_SETTEXTCOLOR, {color}); }
void TMetafileCanvas::SetBkColor(TColor color) { Record(EMR_SETBKCOLOR, {color}); }
void TMetafileCanvas::SetTextAlign(std::uint32_t align) { Record(EMR_SETTEXTALIGN, {align}); }
void TMetafileCanvas::SetBkMode(int mode) { Record(EMR_SETBKMODE, {mode}); }
void TMetafileCanvas::SetMapMode(int mode) { Record(EMR_SETMAPMODE, {mode}); }
void TMetafileCanvas::SetPolyFillMode(int mode) { Record(EMR_SETPOLYFILLMODE, {mode}); }
void TMetafileCanvas::SetWindowOrg(int x, int y) { Record(EMR_SETWINDOWORGEX, {x, y}); }
void TMetafileCanvas::SetWindowExt(int cx, int cy) { Record(EMR_SETWINDOWEXTEX, {cx, cy}); }
void TMetafileCanvas::SetViewportOrg(int x, int y) { Record(EMR_SETVIEWPORTORGEX, {x, y}); }
void TMetafileCanvas::SetViewportExt(int cx, int cy) { Record(EMR_SETVIEWPORTEXTEX, {cx, cy}); }

void TMetafileCanvas::SetWorldTransform(const TXForm& xform) {
  std::string payload;
  PutXForm(payload, xform);
  AppendRecord(EMR_SETWORLDTRANSFORM, payload);
}

void TMetafileCanvas::ModifyWorldTransform(const TXForm& xform, int mode) {
  std::string payload;
  PutXForm(payload, xform);
  Put32(payload, std::uint32_t(mode));
  AppendRecord(EMR_MODIFYWORLDTRANSFORM, payload);
}

void TMetafileCanvas::SaveDC() { Record(EMR_SAVEDC, {}); }
void TMetafileCanvas::RestoreDC(int relative) { Record(EMR_RESTOREDC, {relative}); }

void TMetafileCanvas::IntersectClipRect(const TRect& r) {
  Record(EMR_INTERSECTCLIPRECT, {r.Left, r.Top, r.Right, r.Bottom});
}

void TMetafileCanvas::MoveTo(int x, int y) {
  // The position is remembered but not added to the bounds, because a move draws nothing. LineTo
  // adds it once a line really starts there.
  FPosition = {x, y};
  Record(EMR_MOVETOEX, {x, y});
}

void TMetafileCanvas::LineTo(int x, int y) {
  // The start must be taken in before FPosition moves on to the end, or the bounds would miss the
  // first point of a line.
  Include(FPosition.X, FPosition.Y);
  Include(x, y);
  FPosition = {x, y};
  Record(EMR_LINETO, {x, y});
}

void TMetafileCanvas::Rectangle(const TRect& r) {
  // An empty rectangle leaves the bounds alone, but its record is still written.
  IncludeRect(r);
  Record(EMR_RECTANGLE, {r.Left, r.Top, r.Right, r.Bottom});
}

void TMetafileCanvas::Ellipse(const TRect& r) {
  IncludeRect(r);
  Record(EMR_ELLIPSE, {r.Left, r.Top, r.Right, r.Bottom});
}

void TMetafileCanvas::RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  IncludeRect(r);
  Record(EMR_ROUNDRECT, {r.Left, r.Top, r.Right, r.Bottom, cornerWidth, cornerHeight});
}

void TMetafileCanvas::PointsRecord(std::uint32_t type, const std::vector<TPoint>& points) {
  // Without points there is no first one to start the box from, so nothing is recorded.
  if (points.empty()) return;
  // The record carries a box of its own points, while Include widens the box of the whole picture.
  // Points are inclusive already, so no edge is reduced by 1. For PolyBezier the control points
  // count too, and the box can be larger than the curve.
  TRect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : points) {
    Include(p.X, p.Y);
    box.Left = std::min(box.Left, p.X);
    box.Top = std::min(box.Top, p.Y);
    box.Right = std::max(box.Right, p.X);
    box.Bottom = std::max(box.Bottom, p.Y);
  }
  std::string payload;
  PutRect(payload, box);
  Put32(payload, std::uint32_t(points.size()));
  for (const TPoint& p : points) {
    Put32(payload, std::uint32_t(p.X));
    Put32(payload, std::uint32_t(p.Y));
  }
  AppendRecord(type, payload);
}

void TMetafileCanvas::Polygon(const std::vector<TPoint>& points) { PointsRecord(EMR_POLYGON, points); }
void TMetafileCanvas::Polyline(const std::vector<TPoint>& points) { PointsRecord(EMR_POLYLINE, points); }
void TMetafileCanvas::PolyBezier(const std::vector<TPoint>& points) {
  PointsRecord(EMR_POLYBEZIER, points);
}

void TMetafileCanvas::SetPixel(int x, int y, TColor color) {
  Include(x, y);
  Record(EMR_SETPIXELV, {x, y, color});
}

void TMetafileCanvas::PatBlt(const TRect& r) {
  IncludeRect(r);
  std::string payload;
  // The record's bounds are inclusive, unlike the position and size that follow.
  PutRect(payload, {r.Left, r.Top, r.Right - 1, r.Bottom - 1});
  // 0xF00021 is PATCOPY, which paints with the selected brush and needs no source. The zero bitmap
  // sizes further on are what make the player's Bitmap take its brush branch.
  for (int v : {r.Left, r.Top, r.Width(), r.Height(), 0xF00021, 0, 0}) Put32(payload, std::uint32_t(v));
  PutXForm(payload, TXForm());
  for (int i = 0; i < 6; ++i) Put32(payload, 0);  // background, usage, no bitmap
  AppendRecord(EMR_BITBLT, payload);
}

void TMetafileCanvas::BeginPath() { Record(EMR_BEGINPATH, {}); }
void TMetafileCanvas::EndPath() { Record(EMR_ENDPATH, {}); }
void TMetafileCanvas::CloseFigure() { Record(EMR_CLOSEFIGURE, {}); }
// The path records carry an empty box. What the path covers has already entered the picture's
// bounds through the drawing calls that built it.
void TMetafileCanvas::FillPath() { Record(EMR_FILLPATH, {0, 0, -1, -1}); }
void TMetafileCanvas::StrokePath() { Record(EMR_STROKEPATH, {0, 0, -1, -1}); }
void TMetafileCanvas::StrokeAndFillPath() { Record(EMR_STROKEANDFILLPATH, {0, 0, -1, -1}); }

void TMetafileCanvas::TextRecord(std::uint32_t type, int x, int y, std::uint32_t options,
                                 const TRect* rect, std::string_view bytes, int count,
                                 const std::vector<int>& dx) {
  TRect clip = rect ? *rect : TRect{0, 0, -1, -1};
  int advance = 0;
  for (int d : dx) advance += d;
  // Without a rectangle the extent is estimated from the advances, since the font's measures are
  // not known here. At x = 10, advances of 7, 8 and 7 reach to 32; with none, one pixel at the
  // reference point is taken.
  TRect bounds = rect ? *rect : TRect{x, y, x + std::max(advance, 1), y + 1};
  IncludeRect(bounds);
  // Offsets count from the start of the record: 8 bytes of type and size and 68 of fixed fields
  // put the string at 76.
  const std::size_t head = 76;
  std::size_t stringOffset = head;
  // The advances start at the next multiple of 4 after the string, which Pad4 below brings about.
  // Three 16-bit units take 6 bytes, so the string ends at 82 and the advances start at 84.
  std::size_t dxOffset = (stringOffset + bytes.size() + 3) & ~std::size_t(3);
  std::string payload;
  PutRect(payload, {bounds.Left, bounds.Top, bounds.Right - 1, bounds.Bottom - 1});
  Put32(payload, 1);  // compatible graphics mode
  PutFloat(payload, 0);
  PutFloat(payload, 0);
  for (int v : {x, y, count, int(stringOffset)}) Put32(payload, std::uint32_t(v));
  Put32(payload, options);
  PutRect(payload, clip);
  Put32(payload, dx.empty() ? 0 : std::uint32_t(dxOffset));
  payload.append(bytes);
  Pad4(payload);
  for (int d : dx) Put32(payload, std::uint32_t(d));
  AppendRecord(type, payload);
}

void TMetafileCanvas::ExtTextOut(int x, int y, std::uint32_t options, const TRect* rect,
                                 StringView text, const std::vector<int>& dx) {
  std::string bytes;
  for (char16_t c : text) Put16(bytes, c);
  // The count is in 16-bit units, not bytes, so a character outside the basic plane counts as two.
  TextRecord(EMR_EXTTEXTOUTW, x, y, options, rect, bytes, int(text.size()), dx);
}

void TMetafileCanvas::ExtTextOutA(int x, int y, std::uint32_t options, const TRect* rect,
                                  std::string_view text, const std::vector<int>& dx) {
  TextRecord(EMR_EXTTEXTOUTA, x, y, options, rect, text, int(text.size()), dx);
}

std::size_t TMetafileCanvas::BeginStretchDraw(const TRect& r, int w, int h) {
  IncludeRect(r);
  const std::size_t stride = RowBytes24(w);
  const std::size_t bitsSize = stride * std::size_t(h);
  std::string payload;
  PutRect(payload, {r.Left, r.Top, r.Right - 1, r.Bottom - 1});
  // The fixed part is 8 bytes of type and size, 16 of bounds and 14 words, 80 in all. The 40-byte
  // bitmap header follows, and the bits come after it at 120.
  const std::uint32_t bmiOffset = 80, bitsOffset = 80 + 40;
  for (std::int64_t v : {std::int64_t(r.Left), std::int64_t(r.Top), std::int64_t(0),
                         std::int64_t(0), std::int64_t(w), std::int64_t(h), std::int64_t(bmiOffset),
                         std::int64_t(40), std::int64_t(bitsOffset),
                         std::int64_t(bitsSize), std::int64_t(0),
                         std::int64_t(0x00CC0020), std::int64_t(r.Width()),
                         std::int64_t(r.Height())})
    Put32(payload, std::uint32_t(v));
  // BITMAPINFOHEADER
  for (std::int64_t v : {std::int64_t(40), std::int64_t(w), std::int64_t(h)}) Put32(payload, std::uint32_t(v));
  Put16(payload, 1);
  Put16(payload, 24);
  // 3780 pixels a metre is about 96 an inch. The positive height written before it says that the
  // rows are stored bottom-up.
  for (std::int64_t v : {std::int64_t(0), std::int64_t(bitsSize), std::int64_t(3780),
                         std::int64_t(3780), std::int64_t(0), std::int64_t(0)})
    Put32(payload, std::uint32_t(v));
  if (FClosed) return 0;
  // The bits follow straight in the records (the record is a multiple of 4 bytes long with
  // them). Room is made once, with some over for the records that follow (the end record at
  // least), so that a picture of a whole page is not copied again to make room for them.
  constexpr std::size_t kRoomAfter = 4096;
  FRecords.reserve(FRecords.size() + 8 + payload.size() + bitsSize + kRoomAfter);
  Put32(FRecords, EMR_STRETCHDIBITS);
  // The size already counts the bits that are not there yet. After a result other than 0 the
  // caller must append exactly h rows of the returned stride before anything else is recorded, or
  // the records after this one are read from the wrong place. A 5 by 2 image has a stride of 16
  // and a size of 8 + 112 + 32 = 152.
  Put32(FRecords, std::uint32_t(8 + payload.size() + bitsSize));
  FRecords.append(payload);
  // This record bypasses AppendRecord, so it is counted here.
  ++FRecordCount;
  return stride;
}

void TMetafileCanvas::StretchDraw(const TRect& r, const TPixelImage& image) {
  const int w = image.Width(), h = image.Height();
  if (w <= 0 || h <= 0) return;
  const std::size_t stride = BeginStretchDraw(r, w, h);
  // The canvas is closed and FRecords has been handed over; appending rows now would leave bits
  // without a record.
  if (stride == 0) return;
  // Bottom-up rows of blue, green and red, each made in a buffer of its own and appended, so
  // that the room is written once.
  std::vector<std::uint8_t> buffer(stride, 0);
  std::uint8_t* out = buffer.data();
  for (int y = h - 1; y >= 0; --y) {
    PixelsToBgr(image.ScanLine(y), std::size_t(w), out);
    FRecords.append(reinterpret_cast<const char*>(out), stride);
  }
}

void TMetafileCanvas::AlphaBlend(const TRect& r, const TPixelImage& image) {
  int w = image.Width(), h = image.Height();
  // Closing is tested at the start here, which saves premultiplying a whole image that
  // AppendRecord would then drop.
  if (w <= 0 || h <= 0 || FClosed) return;
  IncludeRect(r);
  const std::size_t bitsSize = std::size_t(w) * 4 * std::size_t(h);
  std::string payload;
  PutRect(payload, {r.Left, r.Top, r.Right - 1, r.Bottom - 1});
  // Source over, constant alpha 255, per-pixel alpha.
  for (int v : {r.Left, r.Top, r.Width(), r.Height(), 0x01FF0000, 0, 0}) Put32(payload, std::uint32_t(v));
  PutXForm(payload, TXForm());
  // The fixed part is 108 bytes: 8 of type and size, 16 of bounds, 28 of destination and
  // operation, 24 of transform and 32 of source fields. The two source sizes come last, at 100 and
  // 104, where the player looks for them.
  const std::uint32_t bmiOffset = 108, bitsOffset = 108 + 40;
  for (std::int64_t v : {std::int64_t(0), std::int64_t(0), std::int64_t(bmiOffset), std::int64_t(40),
                         std::int64_t(bitsOffset), std::int64_t(bitsSize), std::int64_t(w), std::int64_t(h)})
    Put32(payload, std::uint32_t(v));
  for (std::int64_t v : {std::int64_t(40), std::int64_t(w), std::int64_t(h)}) Put32(payload, std::uint32_t(v));
  Put16(payload, 1);
  Put16(payload, 32);
  for (std::int64_t v : {std::int64_t(0), std::int64_t(bitsSize), std::int64_t(3780), std::int64_t(3780),
                         std::int64_t(0), std::int64_t(0)})
    Put32(payload, std::uint32_t(v));
  payload.reserve(payload.size() + bitsSize);
  for (int y = h - 1; y >= 0; --y) {
    const std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x], a = p >> 24;
      // Colours are multiplied by alpha and rounded to the nearest: 200 at alpha 130 gives (26000
      // + 127) / 255 = 102, where plain division would give 101. The shifts of 0, 8 and 16 yield
      // blue, green and red, the byte order of the bitmap.
      auto pre = [&](int shift) { return char(((p >> shift & 0xFF) * a + 127) / 255); };
      payload += {pre(0), pre(8), pre(16), char(a)};
    }
  }
  AppendRecord(EMR_ALPHABLEND, payload);
}

void TMetafileCanvas::GdiComment(std::string_view data) {
  std::string payload;
  // The length is stored without padding, so a reader can tell the data from the zeros that fill
  // up the record: 5 bytes of data make a record of 20.
  Put32(payload, std::uint32_t(data.size()));
  payload.append(data);
  AppendRecord(EMR_GDICOMMENT, payload);
}

void TMetafileCanvas::GdiComment(std::string_view data, const TRect& covering) {
  if (FClosed) return;
  IncludeRect(covering);
  GdiComment(data);
}
