// TrueType table reading, bounds-checked.
#include "pdf/fonts/TrueTypeFile.h"

#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads big-endian values; anything past the end reads as 0.
struct TReader {
  std::string_view data;
  // Written as a subtraction because offset + count could wrap for a huge count and pass the
  // check. The first test keeps data.size() - offset from going below zero.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= data.size() && count <= data.size() - offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    if (!Has(offset, 2)) return 0;
    return std::uint16_t(std::uint8_t(data[offset]) << 8 | std::uint8_t(data[offset + 1]));
  }
  std::int16_t S16(std::size_t offset) const { return std::int16_t(U16(offset)); }
  std::uint32_t U32(std::size_t offset) const {
    return std::uint32_t(U16(offset)) << 16 | U16(offset + 2);
  }
};

constexpr std::size_t kMaxCharMap = 65536;

}  // namespace

// Each table is looked up by tag and read only when long enough for the fields wanted, so a short
// or missing table leaves the defaults. The views into font are used only during construction;
// what is kept is copied into members, so the bytes need not outlive this call for the object's
// sake.
TPdfTTF::TPdfTTF(std::string_view font) {
  FHasOutlines = !Table(font, "glyf").empty();
  TReader head{Table(font, "head")};
  TReader hhea{Table(font, "hhea")};
  std::string_view hmtx = Table(font, "hmtx");
  if (head.Has(0, 54)) {
    FUnitsPerEm = head.U16(18);
    XMin = head.S16(36);
    YMin = head.S16(38);
    XMax = head.S16(40);
    YMax = head.S16(42);
  }
  int metricsCount = 0;
  if (hhea.Has(0, 36)) {
    Ascender = hhea.S16(4);
    Descender = hhea.S16(6);
    metricsCount = hhea.U16(34);
  }
  WinAscent = Ascender;
  // hhea gives the descender as a signed value, normally negative below the baseline, while
  // WinDescent is a positive distance: -400 becomes 400. A long enough OS/2 table replaces both
  // values.
  WinDescent = -Descender;
  TReader os2{Table(font, "OS/2")};
  if (os2.Has(0, 78)) {
    WinAscent = os2.U16(74);
    WinDescent = os2.U16(76);
  }
  TReader post{Table(font, "post")};
  if (post.Has(0, 16)) {
    // A 16.16 fixed-point number, signed before the division: 0xFFF40000 gives -12.0.
    ItalicAngle = std::int32_t(post.U32(4)) / 65536.0;
    FixedPitch = post.U32(12) != 0;
  }
  TReader maxp{Table(font, "maxp")};
  if (maxp.Has(0, 6)) NumGlyphs = maxp.U16(4);
  // Each full hmtx entry is four bytes, advance then side bearing. The count claimed by hhea is
  // cut to what is present: 10 bytes hold at most 2 entries.
  metricsCount = std::min<int>(metricsCount, int(hmtx.size() / 4));
  for (int i = 0; i < metricsCount; ++i) FAdvances.push_back(TReader{hmtx}.U16(std::size_t(i) * 4));
  // The range also excludes zero, which To1000 would otherwise divide by.
  FHasMetrics = FUnitsPerEm >= 16 && FUnitsPerEm <= 16384 && !FAdvances.empty();
  ReadCmap(Table(font, "cmap"));
  ReadName(Table(font, "name"));
}

// Walks the 16-byte directory records that follow the 12-byte header. An absent tag and a table
// reaching past the end of the file both give an empty view, which callers treat alike.
std::string_view TPdfTTF::Table(std::string_view font, const char* tag) const {
  TReader file{font};
  std::size_t count = file.U16(4);
  for (std::size_t i = 0; i < count && file.Has(12 + 16 * i, 16); ++i) {
    std::size_t record = 12 + 16 * i;
    if (font.compare(record, 4, tag, 4) != 0) continue;
    std::uint32_t offset = file.U32(record + 8), length = file.U32(record + 12);
    if (!file.Has(offset, length)) return {};
    return font.substr(offset, length);
  }
  return {};
}

void TPdfTTF::ReadCmap(std::string_view data) {
  TReader cmap{data};
  std::size_t records = cmap.U16(2);
  std::uint32_t subtable = 0;
  for (std::size_t i = 0; i < records && cmap.Has(4 + 8 * i, 8); ++i) {
    std::size_t record = 4 + 8 * i;
    if (cmap.U16(record) != 3) continue;
    std::uint16_t encoding = cmap.U16(record + 2);
    if (encoding == 1) {
      // The Unicode map ends the search. A symbol map (encoding 0) is only remembered, since a
      // Unicode record may still follow.
      subtable = cmap.U32(record + 4);
      break;
    }
    if (encoding == 0) subtable = cmap.U32(record + 4);
  }
  // Odd offsets occur in installed fonts (IPAexGothic); the reads here need no alignment.
  if (subtable == 0 || !cmap.Has(subtable, 14) || cmap.U16(subtable) != 4) return;
  std::size_t segCount = cmap.U16(subtable + 6) / 2;
  // The extra 2 skips the padding word between the end and start codes. With 2 segments, the ends
  // lie at +14, starts at +20, deltas at +24, range offsets at +28 and glyph ids at +32.
  std::size_t ends = subtable + 14, starts = ends + 2 * segCount + 2;
  std::size_t deltas = starts + 2 * segCount, rangeOffsets = deltas + 2 * segCount;
  std::size_t glyphIds = rangeOffsets + 2 * segCount;
  if (!cmap.Has(ends, glyphIds - ends)) return;
  std::vector<std::uint16_t> glyphs(kMaxCharMap, 0);
  std::vector<bool> mapped(kMaxCharMap, false);
  std::size_t budget = kMaxCharMap;  // a sound font maps each code once
  for (std::size_t j = 0; j < segCount && budget > 0; ++j) {
    std::uint32_t end = cmap.U16(ends + 2 * j), start = cmap.U16(starts + 2 * j);
    std::uint16_t delta = cmap.U16(deltas + 2 * j), rangeOffset = cmap.U16(rangeOffsets + 2 * j);
    if (end < start) continue;
    // c is 32 bits wide so that a segment ending at 0xFFFF terminates; a 16-bit counter would wrap
    // to 0. The budget is shared by all segments, so overlapping ones cannot multiply the work.
    for (std::uint32_t c = start; c <= end && budget > 0; ++c, --budget) {
      std::uint16_t glyph;
      if (rangeOffset == 0) {
        // The sum is taken modulo 65536, which lets delta act as a negative number: code 65 with
        // delta 0xFFE3 (-29) gives glyph 36.
        glyph = std::uint16_t(c + delta);
      } else {
        // glyphIdArray[c - start + rangeOffset / 2 + j - segCount]
        std::int64_t index = std::int64_t(c - start) + rangeOffset / 2 + std::int64_t(j) -
                             std::int64_t(segCount);
        // The index can be negative when the range offset points back into its own array, hence
        // signed arithmetic and the test on at. With 2 segments, j = 1 and rangeOffset = 2, the
        // first code reads glyph id 0 of the array.
        std::int64_t at = std::int64_t(glyphIds) + 2 * index;
        glyph = at >= 0 && cmap.Has(std::size_t(at), 2) ? cmap.U16(std::size_t(at)) : 0;
        // Zero means no glyph and must stay zero, so delta is added only to real ids.
        if (glyph != 0) glyph = std::uint16_t(glyph + delta);
      }
      glyphs[c] = glyph;
      mapped[c] = true;
    }
  }
  // Going through the codes in order leaves FCharMap sorted and without duplicates, whatever the
  // segment order. GlyphOf's binary search depends on this.
  for (std::size_t c = 0; c < kMaxCharMap; ++c)
    if (mapped[c]) FCharMap.push_back({char16_t(c), glyphs[c]});
}

void TPdfTTF::ReadName(std::string_view data) {
  TReader name{data};
  std::size_t count = name.U16(2), storage = name.U16(4);
  // Only name id 6 is taken. A Windows record (platform 3) ends the search; otherwise the last
  // usable record of another platform stands.
  for (std::size_t i = 0; i < count && name.Has(6 + 12 * i, 12); ++i) {
    std::size_t record = 6 + 12 * i;
    if (name.U16(record + 6) != 6) continue;
    std::uint16_t platform = name.U16(record);
    std::size_t length = name.U16(record + 8), offset = storage + name.U16(record + 10);
    if (!name.Has(offset, length)) continue;
    std::string text;
    if (platform == 3 || platform == 0) {
      // Names of these platforms are 16-bit units; an odd last byte is ignored. Anything outside
      // printable ASCII, spaces included, becomes '?'.
      for (std::size_t k = 0; k + 1 < length; k += 2) {
        std::uint16_t unit = name.U16(offset + k);
        text.push_back(unit > 32 && unit < 127 ? char(unit) : '?');
      }
    } else {
      for (std::size_t k = 0; k < length; ++k) {
        char c = data[offset + k];
        text.push_back(c > 32 && c < 127 ? c : '?');
      }
    }
    if (!text.empty()) {
      PostScriptName = text;
      if (platform == 3) return;
    }
  }
}

std::uint16_t TPdfTTF::GlyphOf(char16_t c) const {
  auto it = std::lower_bound(FCharMap.begin(), FCharMap.end(), c,
                             [](const TPdfCharGlyph& e, char16_t v) { return e.Char < v; });
  return it != FCharMap.end() && it->Char == c ? it->Glyph : 0;
}

int TPdfTTF::Advance(std::uint16_t glyph) const {
  if (FAdvances.empty()) return 0;
  // Fonts may leave out repeated advances at the end, as fixed-pitch fonts do, so later glyphs
  // share the last one.
  return glyph < FAdvances.size() ? FAdvances[glyph] : FAdvances.back();
}

int TPdfTTF::To1000(int units) const {
  // For example, 1229 units at 2048 per em give 600.
  return FHasMetrics ? int(Round(double(units) * 1000.0 / FUnitsPerEm)) : 0;
}

int TPdfTTF::Width1000(std::uint16_t glyph) const { return To1000(Advance(glyph)); }
