// Windows metafiles translated into enhanced records: each record becomes its enhanced
// counterpart (objects move from the lowest free slot to explicit indexes, 16-bit coordinates
// widen), so that the one player draws both kinds.
#include "platform/gdi/MetafilePlayer.h"

#include "platform/gdi/MetafileBytes_p.h"
#include "platform/gdi/MetafilePlayer_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <queue>

namespace {

// ReadLayout compares this with the first four bytes, read lowest byte first. A match means that
// 22 bytes holding the picture's box and units per inch come before the ordinary header.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// A metafile that states no size is given this many pixels on its longer side at most.
constexpr int kUnsizedSide = 1024;

// For the bitmap records the high byte of the number also counts parameter words: Translate
// compares it with the record's size to find those that carry no bitmap.
enum : std::uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_CREATEPALETTE = 0x00F7, META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107, META_RESTOREDC = 0x0127, META_INVERTREGION = 0x012A,
  META_PAINTREGION = 0x012B, META_SELECTCLIPREGION = 0x012C, META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E, META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_OFFSETWINDOWORG = 0x020F,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_OFFSETCLIPRGN = 0x0220,
  META_FILLREGION = 0x0228, META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324, META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418, META_FLOODFILL = 0x0419, META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F, META_FRAMEREGION = 0x0429, META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538, META_EXTFLOODFILL = 0x0548, META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D, META_CREATEREGION = 0x06FF, META_ARC = 0x0817, META_PIE = 0x081A,
  META_CHORD = 0x0830, META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41, META_SETDIBTODEV = 0x0D33, META_STRETCHDIB = 0x0F43
};

// One record of the Windows metafile: its function and parameter bytes.
struct TWmfRecord {
  // Params starts after the size and function words, so offset 0 is the first parameter. It is a
  // view into the caller's data, which must outlive the record.
  std::uint16_t Function = 0;
  std::string_view Params;
  // The count is compared with what is left after offset, so a huge offset or count cannot wrap
  // round and pass.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= Params.size() && count <= Params.size() - offset;
  }
  // Bytes outside the record read as 0, so a short record yields zeros instead of a read past its
  // end. Handlers for which zeros would not do call Has first.
  std::uint16_t U16(std::size_t at) const {
    return Has(at, 2) ? std::uint16_t(std::uint8_t(Params[at]) | std::uint8_t(Params[at + 1]) << 8) : 0;
  }
  std::int16_t I16(std::size_t at) const { return std::int16_t(U16(at)); }
  // The two halves are checked apart: when just the low one lies inside the record, the high one
  // counts as 0.
  std::uint32_t U32(std::size_t at) const { return U16(at) | std::uint32_t(U16(at + 2)) << 16; }
  // The k-th 16-bit parameter, signed.
  int W(std::size_t k) const { return I16(2 * k); }
};

// Walks the records after the header; false for a malformed record (those before it are
// passed on). The callback returns false to stop.
template <class F>
bool ForEachRecord(std::string_view data, std::size_t at, F&& f) {
  // Counts records so that a long run of tiny ones stops at kMaxMetafileRecords, which is reported
  // as malformed.
  std::size_t count = 0;
  // A record takes at least six bytes, four for its size and two for its function. Fewer bytes
  // left over end the walk as a success, even when no META_EOF was met.
  while (at + 6 <= data.size()) {
    std::uint32_t words = std::uint32_t(std::uint8_t(data[at])) | std::uint32_t(std::uint8_t(data[at + 1])) << 8 |
                          std::uint32_t(std::uint8_t(data[at + 2])) << 16 | std::uint32_t(std::uint8_t(data[at + 3])) << 24;
    // The size is in 16-bit words and includes the three of the record's head. Fewer than 3 would
    // make the parameter length below wrap, and a size of 0 would keep the walk in place. Dividing
    // the remaining bytes by two avoids doubling an unchecked size.
    if (words < 3 || words > (data.size() - at) / 2 || ++count > kMaxMetafileRecords) return false;
    TWmfRecord r;
    r.Function = std::uint16_t(std::uint8_t(data[at + 4]) | std::uint8_t(data[at + 5]) << 8);
    r.Params = data.substr(at + 6, std::size_t(words) * 2 - 6);
    // The end record is not passed to the callback, and a callback that stops the walk still
    // counts as success.
    if (r.Function == META_EOF || !f(r, words)) return true;
    at += std::size_t(words) * 2;
  }
  return true;
}

// Box, in logical units, and Inch, the units per inch, come from the placeable header or else from
// UnstatedBox. Right may lie left of Left and Bottom above Top; Run sorts them. Objects is the
// size of the object table.
struct TWmfLayout {
  std::size_t Records = 0;  // offset of the first record
  bool Placeable = false;
  int Left = 0, Top = 0, Right = 0, Bottom = 0, Inch = 0;
  std::uint16_t Objects = 0;
};

// Fills in where the records start and, for a placeable metafile, the box and scale. Data too
// short for the key reads as 0 and goes on to the ordinary header's check, which then refuses it.
bool ReadLayout(std::string_view data, TWmfLayout& l) {
  TWmfRecord all;
  all.Params = data;
  std::size_t at = 0;
  if (all.U32(0) == kPlaceableKey) {
    if (!all.Has(0, 22)) return false;
    l.Placeable = true;
    l.Left = all.I16(6), l.Top = all.I16(8), l.Right = all.I16(10), l.Bottom = all.I16(12);
    l.Inch = all.U16(14);
    at = 22;
  }
  // The ordinary header must state type 1 or 2 and its own length of 9 words, the 18 bytes skipped
  // to reach the records. With a placeable header before it the records start at 22 + 18 = 40.
  std::uint16_t type = all.U16(at), headerWords = all.U16(at + 2);
  if (!all.Has(at, 18) || (type != 1 && type != 2) || headerWords != 9) return false;
  l.Objects = all.U16(at + 10);
  l.Records = at + 18;
  return true;
}

// The picture's box in logical units when the file states none: its window, else the box of
// what it draws.
bool UnstatedBox(std::string_view data, TWmfLayout& l) {
  // The first window origin and the first extent count; later ones are ignored. The box of the
  // drawing is gathered in the same walk, in case no extent turns up.
  bool org = false, ext = false, any = false;
  int ox = 0, oy = 0, ex = 0, ey = 0;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  auto include = [&](int x, int y) {
    if (!any) minX = maxX = x, minY = maxY = y, any = true;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  // The result of the walk is ignored on purpose: records before a malformed one still give a box.
  // Coordinates are stored y first, hence W(1) for x and W(0) for y.
  ForEachRecord(data, l.Records, [&](const TWmfRecord& r, std::uint32_t) {
    switch (r.Function) {
      case META_SETWINDOWORG: if (!org) oy = r.W(0), ox = r.W(1), org = true; break;
      case META_SETWINDOWEXT: if (!ext) ey = r.W(0), ex = r.W(1), ext = true; break;
      case META_MOVETO: case META_LINETO: include(r.W(1), r.W(0)); break;
      case META_RECTANGLE: case META_ELLIPSE: include(r.W(3), r.W(2)); include(r.W(1), r.W(0)); break;
      case META_POLYGON: case META_POLYLINE:
        // The count is in word 0 and the points follow as x, y pairs of 4 bytes. The Has test ends
        // the loop at the record's end when the count claims more points than there are.
        for (int i = 0; i < r.W(0) && r.Has(2 + 4 * std::size_t(i), 4); ++i) include(r.W(1 + 2 * std::size_t(i)), r.W(2 + 2 * std::size_t(i)));
        break;
      default: break;
    }
    return true;
  });
  // A window extent with a zero side is no use as a size, so the drawn box takes over; that one
  // must have both width and height. A negative extent is accepted and gives a box with its sides
  // swapped.
  if (ext && ex != 0 && ey != 0) {
    l.Left = ox, l.Top = oy, l.Right = ox + ex, l.Bottom = oy + ey;
  } else if (any && maxX > minX && maxY > minY) {
    l.Left = minX, l.Top = minY, l.Right = maxX, l.Bottom = maxY;
  } else {
    return false;
  }
  int longer = std::max(std::abs(l.Right - l.Left), std::abs(l.Bottom - l.Top));
  // At 96 units an inch a unit becomes a pixel. A longer side raises the scale instead: 4096 units
  // give ceil(96 * 4096 / 1024) = 384 an inch, and Run then makes 4096 * 96 / 384 = 1024 pixels.
  // Rounding up keeps the side within the limit.
  l.Inch = longer > kUnsizedSide ? int(std::ceil(96.0 * longer / kUnsizedSide)) : 96;
  return true;
}

// Writes the enhanced records.
class TEmfWriter {
public:
  // Writes a record made of 32-bit words alone. Values come in as 64-bit so that signed
  // coordinates and unsigned colours can share a list; each is cut to its low 32 bits, which keeps
  // negative numbers in two's complement.
  void Record(std::uint32_t type, std::initializer_list<std::int64_t> words) {
    std::string payload;
    for (std::int64_t w : words) Put32(payload, std::uint32_t(w));
    Raw(type, payload);
  }
  // The stated size covers the 8 bytes of type and size and is rounded up to a multiple of four.
  // FRecords is at such a multiple before each call, so padding it gives the same length: a
  // 10-byte payload states 20 and gets two zero bytes.
  void Raw(std::uint32_t type, std::string_view payload) {
    Put32(FRecords, type);
    Put32(FRecords, std::uint32_t((8 + payload.size() + 3) & ~std::size_t(3)));
    FRecords.append(payload);
    FRecords.resize((FRecords.size() + 3) & ~std::size_t(3), '\0');
    ++FCount;
  }
  // Call once, after all other records. The header goes in front last because it states the total
  // size and record count, known only now.
  std::string Finish(int width, int height, int frameWidth, int frameHeight, int handles) {
    // The end record has no palette entries and repeats its own length, 8 + 12 = 20 bytes, as its
    // last word.
    Record(EMR_EOF, {0, 16, 20});
    std::string out;
    Put32(out, EMR_HEADER);
    Put32(out, 108);
    // Bounds in pixels, then the frame in hundredths of a millimetre. Both are inclusive, hence
    // the one taken off: a width of 96 gives 0 to 95.
    for (int v : {0, 0, width - 1, height - 1, 0, 0, frameWidth - 1, frameHeight - 1}) Put32(out, std::uint32_t(v));
    Put32(out, kEmfSignature);
    Put32(out, 0x10000);
    Put32(out, std::uint32_t(108 + FRecords.size()));
    // FCount already includes the end record; the one added is the header itself.
    Put32(out, std::uint32_t(FCount + 1));
    Put16(out, std::uint16_t(handles));
    Put16(out, 0);
    for (int i = 0; i < 3; ++i) Put32(out, 0);  // description and palette
    // The reference device is made as large as the picture at 96 pixels an inch, stated in pixels,
    // whole millimetres and micrometres: 96 pixels are 96 * 254 / 960 = 25 millimetres, rounded
    // down, and 25400 micrometres.
    for (std::int64_t v : {std::int64_t(width), std::int64_t(height), std::int64_t(width) * 254 / 960,
                           std::int64_t(height) * 254 / 960, std::int64_t(0), std::int64_t(0), std::int64_t(0),
                           std::int64_t(width) * 25400 / 96, std::int64_t(height) * 25400 / 96})
      Put32(out, std::uint32_t(v));
    return out + FRecords;
  }

private:
  std::string FRecords;
  int FCount = 0;
};

// Run writes the opening mapping, hands each record to Translate and lets FOut add the header.
// FSlots mirrors the metafile's object table, because creation records name no slot while later
// records refer to one by number. Slot i becomes enhanced object i + 1, as handle 0 stands for the
// metafile itself.
class TWmfTranslator {
public:
  TWmfTranslator(std::string_view data, const TWmfLayout& layout)
      : FData(data), FLayout(layout), FSlots(layout.Objects) {}
  std::optional<std::string> Run();

private:
  // The record's size in words matters only to the bitmap records, where it shows whether a bitmap
  // is there.
  void Translate(const TWmfRecord& r, std::uint32_t words);
  int NewSlot(bool region);
  void Points(std::uint32_t type, const TWmfRecord& r);
  void PolyPolygon(const TWmfRecord& r);
  void Text(int x, int y, std::uint32_t options, const TRect* box, std::string_view bytes,
            const TWmfRecord& r, std::size_t dxAt);
  void Dib(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
           std::uint32_t rop, std::uint32_t usage, std::string_view dib);
  void PatBlt(int x, int y, int w, int h, std::uint32_t rop);
  void CreateFont(int slot, const TWmfRecord& r);
  void RegionRecord(std::uint32_t type, const TWmfRecord& r);
  std::vector<TRect> ReadRegion(const TWmfRecord& r) const;
  void RegionPayload(std::string& payload, const std::vector<TRect>& rects) const;

  // A region is not made into an enhanced object: its rectangles stay here and are written into
  // each record that uses them. CharSet stays -1 for what is not a font, so that selecting a pen
  // or brush leaves the text's code page alone.
  struct TSlot {
    bool Used = false, IsRegion = false;
    std::vector<TRect> Rects;
    int CharSet = -1;  // a font's character set
  };
  std::string_view FData;
  TWmfLayout FLayout;
  std::vector<TSlot> FSlots;
  // Freed slots below FUnused, lowest first; every slot from FUnused on has never been used.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> FFreed;
  // Starting at 0, it moves up by one when no freed slot is waiting. No slot has to be searched
  // for, even in a table of 65535.
  std::size_t FUnused = 0;
  TEmfWriter FOut;
  // The window origin last set, kept because an offset record is written out as an absolute
  // origin.
  int FWindowOrgX = 0, FWindowOrgY = 0;
  std::uint8_t FCharSet = DEFAULT_CHARSET;  // the selected font's
};

// The lowest free slot, as the metafile's own numbering has it; -1 when the table is full.
int TWmfTranslator::NewSlot(bool region) {
  // A freed slot lies below FUnused, so it is lower than a fresh one. With 0 to 2 taken and 1
  // freed, the next object gets 1 and the one after it 3.
  std::size_t i = FUnused;
  if (!FFreed.empty()) {
    i = FFreed.top();
    FFreed.pop();
  } else if (FUnused < FSlots.size()) {
    ++FUnused;
  } else {
    return -1;
  }
  // The whole slot is replaced, so no rectangles or character set of an earlier object remain.
  FSlots[i] = TSlot{true, region, {}};
  return int(i);
}

// Polygons and polylines: a count, then 16-bit points. A record with no points, or with fewer than
// it claims, is dropped whole.
void TWmfTranslator::Points(std::uint32_t type, const TWmfRecord& r) {
  std::uint32_t n = std::uint16_t(r.W(0));
  if (n == 0 || !r.Has(2, std::size_t(n) * 4)) return;
  std::string payload;
  int minX = r.W(1), minY = r.W(2), maxX = minX, maxY = minY;
  for (std::uint32_t i = 0; i < n; ++i) {
    int x = r.W(1 + 2 * i), y = r.W(2 + 2 * i);
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  for (int v : {minX, minY, maxX, maxY}) Put32(payload, std::uint32_t(v));
  Put32(payload, n);
  // The enhanced 16-bit records store points in the same x, y layout, so the bytes are copied
  // without conversion.
  payload.append(r.Params.substr(2, std::size_t(n) * 4));
  FOut.Raw(type, payload);
}

// Word 0 is the number of polygons, followed by a point count for each and then all the points.
// For polygons of 3 and 4 points the counts lie at bytes 2 and 4 and the points at 6, taking 7 * 4
// = 28 bytes. The counts widen to 32 bits; the points are copied as they are.
void TWmfTranslator::PolyPolygon(const TWmfRecord& r) {
  std::uint32_t polys = std::uint16_t(r.W(0));
  if (!r.Has(2, std::size_t(polys) * 2)) return;
  // Summed in 64 bits because the counts are unchecked: 65535 polygons of 65535 points come close
  // to the 32-bit limit, and four bytes a point would pass it.
  std::uint64_t total = 0;
  for (std::uint32_t k = 0; k < polys; ++k) total += std::uint16_t(r.W(1 + k));
  std::size_t points = 2 + std::size_t(polys) * 2;
  if (!r.Has(points, std::size_t(total) * 4)) return;
  std::string payload;
  for (int i = 0; i < 4; ++i) Put32(payload, 0);  // bounds: not used for drawing
  Put32(payload, polys);
  Put32(payload, std::uint32_t(total));
  for (std::uint32_t k = 0; k < polys; ++k) Put32(payload, std::uint16_t(r.W(1 + k)));
  payload.append(r.Params.substr(points, std::size_t(total) * 4));
  FOut.Raw(EMR_POLYPOLYGON16, payload);
}

// Byte text in the code page of the selected font's character set, one character at a time so
// that each keeps its advance.
void TWmfTranslator::Text(int x, int y, std::uint32_t options, const TRect* box,
                          std::string_view bytes, const TWmfRecord& r, std::size_t dxAt) {
  // A dxAt of 0 means that the record gives no advances. They are used only when there is one for
  // each byte of the text.
  bool hasDx = dxAt != 0 && r.Has(dxAt, bytes.size() * 2);
  std::vector<int> byteDx, dx;
  for (std::size_t i = 0; i < bytes.size() && hasDx; ++i) byteDx.push_back(r.I16(dxAt + 2 * i));
  // The metafile has an advance a byte, the enhanced record one a UTF-16 unit. A two-byte
  // character with advances 8 and 8 becomes one unit that advances 16.
  std::u16string text = DecodeFontBytes(bytes, FCharSet, &byteDx, &dx);
  std::string payload;
  TRect clip = box ? *box : TRect{0, 0, -1, -1};
  for (int v : {0, 0, -1, -1}) Put32(payload, std::uint32_t(v));
  Put32(payload, 1);  // compatible graphics mode
  Put32(payload, 0);
  Put32(payload, 0);
  // Offsets count from the record's start: 8 bytes of type and size and 68 of fields put the text
  // at 76. The advances begin at the next multiple of four, so three characters end at 82 and the
  // advances start at 84.
  std::uint32_t stringAt = 76, dxOffset = std::uint32_t((stringAt + text.size() * 2 + 3) & ~std::size_t(3));
  for (std::int64_t v : {std::int64_t(x), std::int64_t(y), std::int64_t(text.size()), std::int64_t(stringAt),
                         std::int64_t(options), std::int64_t(clip.Left), std::int64_t(clip.Top),
                         std::int64_t(clip.Right), std::int64_t(clip.Bottom), std::int64_t(hasDx ? dxOffset : 0)})
    Put32(payload, std::uint32_t(v));
  for (char16_t c : text) Put16(payload, c);
  // Pads the text up to dxOffset. The 8 is added and taken off again because the payload lacks the
  // type and size that the offset counts.
  payload.resize(((payload.size() + 8 + 3) & ~std::size_t(3)) - 8, '\0');
  if (hasDx)
    for (int d : dx) Put32(payload, std::uint32_t(d));
  FOut.Raw(EMR_EXTTEXTOUTW, payload);
}

// A packed device-independent bitmap split into its header (with colours or masks) and bits.
void TWmfTranslator::Dib(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                         int hSrc, std::uint32_t rop, std::uint32_t usage, std::string_view dib) {
  TWmfRecord d;
  // Borrows the record's bounded reads for the bitmap header, so that a short bitmap gives zeros.
  d.Params = dib;
  std::uint32_t header = d.U32(0);
  // Headers of fewer than 40 bytes draw nothing, since the fields read below lie at the offsets of
  // the 40-byte form.
  if (header < 40 || !d.Has(0, header)) return;
  unsigned bits = d.U16(14);
  std::uint32_t compression = d.U32(16), used = d.U32(32);
  // Up to 8 bits a pixel there is a colour table, full unless the header states a smaller number:
  // 4 bits with 5 colours used gives 5, with 0 used gives 16. Deeper bitmaps count no table here.
  std::uint64_t colours = bits <= 8 ? (used && used < (1u << bits) ? used : 1u << bits) : 0;
  // Usage 1 means palette indexes of two bytes in place of four-byte colours. Compression 3 with a
  // 40-byte header has three 4-byte masks after it. An 8-bit bitmap with a full colour table gives
  // 40 + 256 * 4 = 1064.
  std::uint64_t info = header + colours * (usage == 1 ? 2 : 4) + (compression == 3 && header == 40 ? 12 : 0);
  info = (info + 3) & ~std::uint64_t(3);
  if (info > dib.size()) return;
  std::string payload;
  for (int v : {0, 0, -1, -1}) Put32(payload, std::uint32_t(v));
  // The fields end at 8 + 72 = 80, where the bitmap is copied in one piece; its bits therefore
  // start at 80 plus the header part's length.
  std::uint32_t bmiAt = 80, bitsAt = 80 + std::uint32_t(info);
  for (std::int64_t v : {std::int64_t(xDest), std::int64_t(yDest), std::int64_t(xSrc), std::int64_t(ySrc),
                         std::int64_t(wSrc), std::int64_t(hSrc), std::int64_t(bmiAt), std::int64_t(info),
                         std::int64_t(bitsAt), std::int64_t(dib.size() - info), std::int64_t(usage),
                         std::int64_t(rop), std::int64_t(wDest), std::int64_t(hDest)})
    Put32(payload, std::uint32_t(v));
  payload.append(dib);
  FOut.Raw(EMR_STRETCHDIBITS, payload);
}

// Writes a blit that has no source bitmap. It serves the pattern record itself and the bitmap
// records that came without a bitmap.
void TWmfTranslator::PatBlt(int x, int y, int w, int h, std::uint32_t rop) {
  std::string payload;
  for (int v : {x, y, x + w - 1, y + h - 1, x, y, w, h}) Put32(payload, std::uint32_t(v));
  Put32(payload, rop);
  Put32(payload, 0);
  Put32(payload, 0);
  // The source transform is the identity. Its floats are stored by their bit patterns, which
  // memcpy takes over without converting the values to integers.
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(payload, v);
  }
  for (int i = 0; i < 6; ++i) Put32(payload, 0);  // background, usage, no bitmap
  FOut.Raw(EMR_BITBLT, payload);
}

// The object's number comes first, then the font's description. The first five words widen with
// their sign, which keeps a negative height negative, and the eight single bytes after them are
// copied as they are.
void TWmfTranslator::CreateFont(int slot, const TWmfRecord& r) {
  std::string payload;
  Put32(payload, std::uint32_t(slot + 1));
  for (int k = 0; k < 5; ++k) Put32(payload, std::uint32_t(r.W(std::size_t(k))));
  for (std::size_t i = 10; i < 18; ++i) payload.push_back(r.Has(i, 1) ? r.Params[i] : '\0');
  std::string face;
  // The face name ends at a zero byte, after 32 bytes or at the record's end, whichever comes
  // first.
  for (std::size_t i = 18; i < 18 + 32 && r.Has(i, 1) && r.Params[i] != '\0'; ++i) face.push_back(r.Params[i]);
  std::uint8_t charSet = r.Has(13, 1) ? std::uint8_t(r.Params[13]) : std::uint8_t(DEFAULT_CHARSET);
  // Remembered in the slot because text is decoded when it is translated, by the set of the font
  // selected at that point.
  FSlots[std::size_t(slot)].CharSet = charSet;
  String name = DecodeFontBytes(face, charSet, nullptr, nullptr);
  // The name fills exactly 32 units. Unit 31 stays zero, so a long name is cut to 31 and still
  // ends.
  for (std::size_t i = 0; i < 32; ++i) Put16(payload, i < name.size() && i < 31 ? name[i] : 0);
  FOut.Raw(EMR_EXTCREATEFONTINDIRECTW, payload);
}

// A region object's rectangles: its scans, or its box when they do not read.
std::vector<TRect> TWmfTranslator::ReadRegion(const TWmfRecord& r) const {
  // The box lies at bytes 14 to 21 and the scans start at 22. A scan is a count of x values, its
  // top and bottom, the values in left and right pairs, and a closing word: a count of 4 gives two
  // rectangles in 6 + 8 + 2 = 16 bytes.
  TRect box{r.W(7), r.W(8), r.W(9), r.W(10)};
  std::vector<TRect> rects;
  std::size_t at = 22;
  std::uint32_t scans = r.U16(10);
  for (std::uint32_t s = 0; s < scans && rects.size() < kMaxMetafileRegionRects; ++s) {
    std::uint32_t count = r.U16(at);
    // An odd count leaves a left edge without its right one. That, or a scan running past the
    // record, discards the rectangles read so far and gives the whole box.
    if (count % 2 != 0 || !r.Has(at, 6 + std::size_t(count) * 2 + 2)) return {box};
    int top = r.I16(at + 2), bottom = r.I16(at + 4);
    for (std::uint32_t k = 0; k + 1 < count; k += 2)
      rects.push_back({r.I16(at + 6 + 2 * std::size_t(k)), top, r.I16(at + 8 + 2 * std::size_t(k)), bottom});
    at += 6 + std::size_t(count) * 2 + 2;
  }
  return rects.empty() ? std::vector<TRect>{box} : rects;
}

// The standard region data: a 32-byte header with its own size, type 1 for rectangles, their
// number and their size in bytes, then 16 bytes for each rectangle. The bounds in the header are
// left zero.
void TWmfTranslator::RegionPayload(std::string& payload, const std::vector<TRect>& rects) const {
  Put32(payload, 32);
  Put32(payload, 1);
  Put32(payload, std::uint32_t(rects.size()));
  Put32(payload, std::uint32_t(rects.size() * 16));
  for (int i = 0; i < 4; ++i) Put32(payload, 0);
  for (const TRect& q : rects)
    for (int v : {q.Left, q.Top, q.Right, q.Bottom}) Put32(payload, std::uint32_t(v));
}

// The enhanced record carries the region's rectangles itself, so a slot that holds no region gives
// no record. The size written before them must match RegionPayload: two rectangles make 32 + 2 *
// 16 = 64.
void TWmfTranslator::RegionRecord(std::uint32_t type, const TWmfRecord& r) {
  std::size_t region = std::uint16_t(r.W(0));
  if (region >= FSlots.size() || !FSlots[region].IsRegion) return;
  const std::vector<TRect>& rects = FSlots[region].Rects;
  std::string payload;
  for (int i = 0; i < 4; ++i) Put32(payload, 0);
  Put32(payload, std::uint32_t(32 + rects.size() * 16));
  // Filling and framing name a brush by its slot in word 1, one higher in the enhanced numbering.
  // Framing adds the frame's width and height, which the metafile stores height first.
  if (type == EMR_FILLRGN || type == EMR_FRAMERGN) Put32(payload, std::uint32_t(std::uint16_t(r.W(1)) + 1));
  if (type == EMR_FRAMERGN) {
    Put32(payload, std::uint32_t(r.W(3)));
    Put32(payload, std::uint32_t(r.W(2)));
  }
  RegionPayload(payload, rects);
  FOut.Raw(type, payload);
}

// Parameters are stored in the reverse of the call's order, so the word indexes run down: a
// rectangle is bottom, right, top, left in words 0 to 3. Colours take two words.
void TWmfTranslator::Translate(const TWmfRecord& r, std::uint32_t words) {
  auto W = [&](std::size_t k) { return r.W(k); };
  switch (r.Function) {
    case META_SETWINDOWORG:
      FWindowOrgX = W(1), FWindowOrgY = W(0);
      FOut.Record(EMR_SETWINDOWORGEX, {W(1), W(0)});
      break;
    case META_OFFSETWINDOWORG:
      FWindowOrgX += W(1), FWindowOrgY += W(0);
      FOut.Record(EMR_SETWINDOWORGEX, {FWindowOrgX, FWindowOrgY});
      break;
    case META_SETWINDOWEXT: FOut.Record(EMR_SETWINDOWEXTEX, {W(1), W(0)}); break;
    case META_SCALEWINDOWEXT: FOut.Record(EMR_SCALEWINDOWEXTEX, {W(3), W(2), W(1), W(0)}); break;
    case META_SETMAPMODE:
      // The viewport is the picture's frame: only the modes that keep to it apply.
      if (W(0) == MM_ISOTROPIC || W(0) == MM_ANISOTROPIC) FOut.Record(EMR_SETMAPMODE, {W(0)});
      break;
    case META_SETBKMODE: FOut.Record(EMR_SETBKMODE, {W(0)}); break;
    case META_SETROP2: FOut.Record(EMR_SETROP2, {W(0)}); break;
    case META_SETPOLYFILLMODE: FOut.Record(EMR_SETPOLYFILLMODE, {W(0)}); break;
    case META_SETSTRETCHBLTMODE: FOut.Record(EMR_SETSTRETCHBLTMODE, {W(0)}); break;
    case META_SETTEXTALIGN: FOut.Record(EMR_SETTEXTALIGN, {std::uint16_t(W(0))}); break;
    case META_SETBKCOLOR: FOut.Record(EMR_SETBKCOLOR, {r.U32(0)}); break;
    case META_SETTEXTCOLOR: FOut.Record(EMR_SETTEXTCOLOR, {r.U32(0)}); break;
    case META_MOVETO: FOut.Record(EMR_MOVETOEX, {W(1), W(0)}); break;
    case META_LINETO: FOut.Record(EMR_LINETO, {W(1), W(0)}); break;
    case META_RECTANGLE: FOut.Record(EMR_RECTANGLE, {W(3), W(2), W(1), W(0)}); break;
    case META_ELLIPSE: FOut.Record(EMR_ELLIPSE, {W(3), W(2), W(1), W(0)}); break;
    case META_ROUNDRECT: FOut.Record(EMR_ROUNDRECT, {W(5), W(4), W(3), W(2), W(1), W(0)}); break;
    case META_ARC: case META_PIE: case META_CHORD: {
      std::uint32_t type = r.Function == META_ARC ? EMR_ARC : r.Function == META_PIE ? EMR_PIE : EMR_CHORD;
      FOut.Record(type, {W(7), W(6), W(5), W(4), W(3), W(2), W(1), W(0)});
      break;
    }
    case META_POLYGON: Points(EMR_POLYGON16, r); break;
    case META_POLYLINE: Points(EMR_POLYLINE16, r); break;
    case META_POLYPOLYGON: PolyPolygon(r); break;
    case META_SETPIXEL: FOut.Record(EMR_SETPIXELV, {W(3), W(2), r.U32(0)}); break;
    // This record has no mode word and fills up to a border of the given colour; the extended one
    // states its mode in word 0, which shifts its other fields by a word.
    case META_FLOODFILL: FOut.Record(EMR_EXTFLOODFILL, {W(3), W(2), r.U32(0), FLOODFILLBORDER}); break;
    case META_EXTFLOODFILL: FOut.Record(EMR_EXTFLOODFILL, {W(4), W(3), r.U32(2), std::uint16_t(W(0))}); break;
    case META_TEXTOUT: {
      // The text is padded to an even length and the position follows it, y first. Five characters
      // take 6 bytes, so y is at byte 8 and x at 10.
      std::size_t length = std::uint16_t(W(0)), padded = (length + 1) & ~std::size_t(1);
      if (!r.Has(2, padded + 4)) break;
      Text(r.I16(2 + padded + 2), r.I16(2 + padded), 0, nullptr, r.Params.substr(2, length), r, 0);
      break;
    }
    case META_EXTTEXTOUT: {
      std::size_t length = std::uint16_t(W(2)), options = std::uint16_t(W(3));
      bool hasBox = options & (ETO_OPAQUE | ETO_CLIPPED);
      // The box is present only with the opaque or clipping option and moves the text from byte 8
      // to 16. The advances, if there are any, follow the padded text.
      std::size_t at = hasBox ? 16 : 8, padded = (length + 1) & ~std::size_t(1);
      if (!r.Has(at, length)) break;
      TRect box{W(4), W(5), W(6), W(7)};
      bool dx = r.Has(at + padded, length * 2);
      Text(W(1), W(0), options & (ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING), hasBox ? &box : nullptr,
           r.Params.substr(at, length), r, dx ? at + padded : 0);
      break;
    }
    case META_CREATEPENINDIRECT: {
      int slot = NewSlot(false);
      // The colour lies at byte 6 because the pen's width is stored as a point; its second
      // coordinate has no use and is written as 0.
      if (slot >= 0) FOut.Record(EMR_CREATEPEN, {slot + 1, std::uint16_t(W(0)), W(1), 0, r.U32(6)});
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      int slot = NewSlot(false);
      if (slot >= 0) FOut.Record(EMR_CREATEBRUSHINDIRECT, {slot + 1, std::uint16_t(W(0)), r.U32(2), std::uint16_t(W(3))});
      break;
    }
    case META_CREATEPATTERNBRUSH: {
      int slot = NewSlot(false);
      // The bitmap of this older brush is not read: a solid mid-grey brush takes its place, and
      // its slot is filled so that later objects keep their numbers.
      if (slot >= 0) FOut.Record(EMR_CREATEBRUSHINDIRECT, {slot + 1, BS_SOLID, 0x808080, 0});
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      int slot = NewSlot(false);
      // The slot is taken before the bitmap is checked. A brush that cannot be read still counts
      // in the metafile's numbering, and objects after it would otherwise get the wrong slots.
      if (slot < 0 || !r.Has(4, 40)) break;
      std::string_view dib = r.Params.substr(4);
      TWmfRecord d;
      d.Params = dib;
      std::uint32_t header = d.U32(0);
      unsigned bits = d.U16(14);
      std::uint64_t colours = bits <= 8 ? 1ull << bits : 0;
      if (d.U32(32) && d.U32(32) < colours) colours = d.U32(32);
      std::uint64_t info = (header + colours * 4 + 3) & ~std::uint64_t(3);
      if (header < 40 || info > dib.size()) break;
      // Six words after the type and size put the bitmap at byte 32, and its bits at 32 plus the
      // length of header and colours.
      std::string payload;
      for (std::int64_t v : {std::int64_t(slot + 1), std::int64_t(std::uint16_t(W(1))), std::int64_t(32),
                             std::int64_t(info), std::int64_t(32 + info), std::int64_t(dib.size() - info)})
        Put32(payload, std::uint32_t(v));
      payload.append(dib);
      FOut.Raw(EMR_CREATEDIBPATTERNBRUSHPT, payload);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      int slot = NewSlot(false);
      if (slot >= 0) CreateFont(slot, r);
      break;
    }
    // Palettes are not translated, but they hold a place in the object table, so a slot is used
    // up.
    case META_CREATEPALETTE: NewSlot(false); break;
    case META_CREATEREGION: {
      int slot = NewSlot(true);
      if (slot >= 0) FSlots[std::size_t(slot)].Rects = ReadRegion(r);
      break;
    }
    // Selecting a region means clipping to it, so that case runs on into the next one. Selecting a
    // font also switches the code page for the text that follows.
    case META_SELECTOBJECT: {
      std::size_t index = std::uint16_t(W(0));
      if (index >= FSlots.size() || !FSlots[index].Used) break;
      if (!FSlots[index].IsRegion) {
        if (FSlots[index].CharSet >= 0) FCharSet = std::uint8_t(FSlots[index].CharSet);
        FOut.Record(EMR_SELECTOBJECT, {std::int64_t(index + 1)});
        break;
      }
      [[fallthrough]];
    }
    case META_SELECTCLIPREGION: {
      std::size_t index = std::uint16_t(W(0));
      // Region data of zero bytes with the copy mode removes the present clipping, so the new
      // region replaces the old one instead of narrowing it. An index that names no region leaves
      // it at that.
      FOut.Record(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY});
      if (index < FSlots.size() && FSlots[index].IsRegion && !FSlots[index].Rects.empty()) {
        TRect box{};
        // The clipping is one rectangle joined from the region's rectangles, not the region's
        // exact shape.
        for (const TRect& q : FSlots[index].Rects) box = UnionRect(box, q);
        FOut.Record(EMR_INTERSECTCLIPRECT, {box.Left, box.Top, box.Right, box.Bottom});
      }
      break;
    }
    case META_DELETEOBJECT: {
      std::size_t index = std::uint16_t(W(0));
      // Deleting a free slot is ignored. Otherwise it would enter FFreed twice, and two later
      // objects would share it.
      if (index >= FSlots.size() || !FSlots[index].Used) break;
      FSlots[index] = TSlot();
      FFreed.push(index);
      FOut.Record(EMR_DELETEOBJECT, {std::int64_t(index + 1)});
      break;
    }
    case META_SAVEDC: FOut.Record(EMR_SAVEDC, {}); break;
    case META_RESTOREDC: FOut.Record(EMR_RESTOREDC, {W(0)}); break;
    case META_INTERSECTCLIPRECT: FOut.Record(EMR_INTERSECTCLIPRECT, {W(3), W(2), W(1), W(0)}); break;
    case META_EXCLUDECLIPRECT: FOut.Record(EMR_EXCLUDECLIPRECT, {W(3), W(2), W(1), W(0)}); break;
    case META_OFFSETCLIPRGN: FOut.Record(EMR_OFFSETCLIPRGN, {W(1), W(0)}); break;
    case META_PATBLT: PatBlt(W(5), W(4), W(3), W(2), r.U32(0)); break;
    case META_FILLREGION: RegionRecord(EMR_FILLRGN, r); break;
    case META_PAINTREGION: RegionRecord(EMR_PAINTRGN, r); break;
    case META_INVERTREGION: RegionRecord(EMR_INVERTRGN, r); break;
    case META_FRAMEREGION: RegionRecord(EMR_FRAMERGN, r); break;
    // The high byte of the function is 9, so 9 + 3 = 12 words mark the form without a bitmap. That
    // form has an unused word before the height, which puts its place and size one word further
    // on. With a bitmap, the source has the destination's size.
    case META_DIBBITBLT:
      // Without a bitmap the record is a pattern operation, one word longer than its fields.
      if (words == std::uint32_t(r.Function >> 8) + 3) PatBlt(W(8), W(7), W(6), W(5), r.U32(0));
      else if (r.Has(16, 40)) Dib(W(7), W(6), W(5), W(4), W(3), W(2), W(5), W(4), r.U32(0), 0, r.Params.substr(16));
      break;
    case META_DIBSTRETCHBLT:
      // As for the plain blit: 11 + 3 = 14 words mean no bitmap, and the unused word again shifts
      // the destination.
      if (words == std::uint32_t(r.Function >> 8) + 3) PatBlt(W(10), W(9), W(8), W(7), r.U32(0));
      else if (r.Has(20, 40))
        Dib(W(9), W(8), W(7), W(6), W(5), W(4), W(3), W(2), r.U32(0), 0, r.Params.substr(20));
      break;
    case META_STRETCHDIB:
      if (r.Has(22, 40))
        Dib(W(10), W(9), W(8), W(7), W(6), W(5), W(4), W(3), r.U32(0), std::uint16_t(W(2)), r.Params.substr(22));
      break;
    // The record has no raster operation and a single size, so the bitmap is copied unscaled with
    // SRCCOPY.
    case META_SETDIBTODEV:
      if (r.Has(18, 40))
        Dib(W(8), W(7), W(6), W(5), W(4), W(3), W(6), W(5), SRCCOPY, std::uint16_t(W(0)), r.Params.substr(18));
      break;
    default: break;  // palettes, escapes, text spacing: nothing to draw
  }
}

// Works out the picture's size in pixels at 96 an inch, opens with a mapping that fills it, then
// translates the records. Nullopt comes back for a picture under a pixel on either side, or for a
// placeable metafile with a malformed record.
std::optional<std::string> TWmfTranslator::Run() {
  int left = std::min(FLayout.Left, FLayout.Right), right = std::max(FLayout.Left, FLayout.Right);
  int top = std::min(FLayout.Top, FLayout.Bottom), bottom = std::max(FLayout.Top, FLayout.Bottom);
  // Without a scale, 1440 units make an inch, so a box 2880 wide becomes 2880 * 96 / 1440 = 192
  // pixels.
  double inch = FLayout.Inch > 0 ? FLayout.Inch : 1440;
  double w = std::nearbyint((right - left) * 96.0 / inch), h = std::nearbyint((bottom - top) * 96.0 / inch);
  if (!(w >= 1 && h >= 1)) return std::nullopt;
  // A box beyond the limits makes a smaller picture in its shape; the frame stays its match.
  const std::optional<TSize> fit = FitMetafilePicture(w, h);
  // How far the limits shrank each side, 1 when they did not. The frame is multiplied by the same
  // factors, so pixels and physical size stay in step.
  const double shrinkX = fit->cx / w, shrinkY = fit->cy / h;
  w = fit->cx;
  h = fit->cy;
  // The picture's box fills the frame: the window is the box, the viewport the frame's pixels.
  FOut.Record(EMR_SETMAPMODE, {MM_ANISOTROPIC});
  // Written before the metafile's own records, which may then move or resize the window. No
  // translated record sets the viewport, so it stays the picture's pixels.
  FOut.Record(EMR_SETWINDOWORGEX, {left, top});
  FOut.Record(EMR_SETWINDOWEXTEX, {right - left, bottom - top});
  FOut.Record(EMR_SETVIEWPORTORGEX, {0, 0});
  FOut.Record(EMR_SETVIEWPORTEXTEX, {std::int64_t(w), std::int64_t(h)});
  FWindowOrgX = left, FWindowOrgY = top;
  // A metafile without the placeable header is still drawn up to a malformed record.
  if (!ForEachRecord(FData, FLayout.Records, [&](const TWmfRecord& r, std::uint32_t words) {
        Translate(r, words);
        return true;
      }) && FLayout.Placeable)
    return std::nullopt;
  // The frame is in hundredths of a millimetre, 2540 an inch: 1440 units at 1440 an inch give
  // 2540, against 96 pixels. At least 1 is passed on, so the frame is not empty.
  int frameW = int(std::lround((right - left) * 2540.0 / inch * shrinkX));
  int frameH = int(std::lround((bottom - top) * 2540.0 / inch * shrinkY));
  return FOut.Finish(int(w), int(h), std::max(frameW, 1), std::max(frameH, 1), int(FSlots.size()) + 1);
}

}  // namespace

// Looks at the headers alone, so true does not promise that the records translate.
bool IsWindowsMetafile(std::string_view data) {
  TWmfLayout layout;
  return ReadLayout(data, layout);
}

namespace {

// Counts the translations begun on this thread, including those that then fail; data without a
// valid header is not counted.
thread_local std::uint64_t tTranslations = 0;

// Records may be nullopt: a failure is remembered too, so the same unusable metafile is not worked
// through again each time it is drawn.
struct TKeptTranslation {
  std::string Source;
  std::optional<std::string> Records;
};
// The latest first; only metafiles small enough to be worth a copy.
constexpr std::size_t kKeptTranslations = 4;
constexpr std::size_t kMaxKeptBytes = std::size_t(16) << 20;
// Each thread has its own list, so no lock is needed, but one metafile may be kept by several
// threads.
thread_local std::vector<TKeptTranslation> tKept;

}  // namespace

// Finds a metafile by comparing its full bytes, so changed data at the same address is not
// mistaken for the old. The result is a copy, which stays valid when the kept entry is dropped.
std::optional<std::string> KeptWindowsTranslation(std::string_view data) {
  for (auto it = tKept.begin(); it != tKept.end(); ++it)
    if (it->Source == data) {
      // Moves the entry found to the front and the ones before it back by one, so the entry
      // dropped from the end is the one unused for longest.
      std::rotate(tKept.begin(), it, it + 1);
      return tKept.front().Records;
    }
  std::optional<std::string> records = WindowsToEnhancedMetafile(data);
  // Data that is no Windows metafile is not kept: its nullopt would push out a real translation.
  // Larger metafiles are translated anew on each call.
  if (data.size() <= kMaxKeptBytes && IsWindowsMetafile(data)) {
    tKept.insert(tKept.begin(), {std::string(data), records});
    if (tKept.size() > kKeptTranslations) tKept.pop_back();
  }
  return records;
}

std::uint64_t WindowsMetafileTranslations() { return tTranslations; }

// Translates anew at each call; KeptWindowsTranslation puts the cache in front. The box must be
// known before the translator starts, so a metafile without a placeable header is walked twice,
// first by UnstatedBox and then by Run.
std::optional<std::string> WindowsToEnhancedMetafile(std::string_view data) {
  TWmfLayout layout;
  if (!ReadLayout(data, layout)) return std::nullopt;
  ++tTranslations;
  if (!layout.Placeable && !UnstatedBox(data, layout)) return std::nullopt;
  return TWmfTranslator(data, layout).Run();
}
