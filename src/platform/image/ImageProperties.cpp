// Exif property items: the JPEG segment walk and the TIFF directory reader.
#include "platform/image/ImageProperties.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kMaxEntries = 1000;  // per directory
constexpr std::uint16_t kExifPointer = 0x8769, kGpsPointer = 0x8825;

// Returns 0 for a type outside 1 to 12, which makes ReadDirectory skip the entry.
int TypeSize(int type) {
  static constexpr int kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return type >= 1 && type <= 12 ? kSizes[type] : 0;
}

// The size of each number of a type, for the byte swap.
int UnitSize(int type) {
  switch (type) {
    case 3: case 8: return 2;
    case 4: case 5: case 9: case 10: case 11: return 4;
    case 12: return 8;
    default: return 1;
  }
}

// Offsets count from the start of d, the TIFF header, as the format's own offsets do. U checks no
// bounds: callers first make sure that at + n lies within d, with n at most 4.
struct TTiff {
  std::string_view d;
  bool big = false;
  std::uint32_t U(std::size_t at, int n) const {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      // Takes the most significant byte first in either order: the bytes 2A 00 give 42 when big is
      // false, 00 2A when it is true.
      auto b = std::uint8_t(d[at + std::size_t(big ? i : n - 1 - i)]);
      v = v << 8 | b;
    }
    return v;
  }
};

void ReadDirectory(const TTiff& t, std::uint32_t offset, std::set<std::uint32_t>& seen,
                   std::vector<TImageProperty>& out, std::vector<std::uint32_t>& subs) {
  // The set is shared by all directories of a file, so pointers that loop or repeat add nothing
  // twice. The sum is widened because a 32-bit offset near its maximum would wrap past the check.
  if (!seen.insert(offset).second || std::uint64_t(offset) + 2 > t.d.size()) return;
  int count = std::min<int>(int(t.U(offset, 2)), kMaxEntries);
  for (int i = 0; i < count; ++i) {
    std::size_t at = std::size_t(offset) + 2 + std::size_t(i) * 12;
    if (at + 12 > t.d.size()) return;
    TImageProperty p;
    p.id = t.U(at, 2);
    p.type = std::uint16_t(t.U(at + 2, 2));
    std::uint64_t n = t.U(at + 4, 4);
    int size = TypeSize(p.type);
    if (size == 0) continue;
    std::uint64_t bytes = n * std::uint64_t(size);
    // Values of up to four bytes sit in the entry itself: two shorts (4 bytes) are read at at + 8,
    // while one rational (8 bytes) is read where the offset there points.
    std::uint64_t from = bytes <= 4 ? at + 8 : t.U(at + 8, 4);
    if (from + bytes > t.d.size()) continue;  // points outside the segment
    p.value.assign(t.d.substr(std::size_t(from), std::size_t(bytes)));
    int unit = UnitSize(p.type);
    if (t.big && unit > 1)
      for (std::size_t k = 0; k + std::size_t(unit) <= p.value.size(); k += std::size_t(unit))
        std::reverse(p.value.begin() + std::ptrdiff_t(k), p.value.begin() + std::ptrdiff_t(k) + unit);
    // The offset is read again from the segment, since p.value may already be byte-swapped. The
    // pointer entry is also kept as a property.
    if ((p.id == kExifPointer || p.id == kGpsPointer) && p.type == 4 && n == 1)
      subs.push_back(t.U(at + 8, 4));
    out.push_back(std::move(p));
  }
}

}  // namespace

std::vector<TImageProperty> ReadExifProperties(std::string_view d) {
  std::vector<TImageProperty> out;
  std::size_t pos = 2;
  if (d.substr(0, 2) != "\xFF\xD8") return out;
  while (pos + 4 <= d.size() && std::uint8_t(d[pos]) == 0xFF) {
    auto marker = std::uint8_t(d[pos + 1]);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    // The length is big-endian whatever the TIFF's order, and counts its own two bytes.
    std::size_t length = std::size_t(std::uint8_t(d[pos + 2])) << 8 | std::uint8_t(d[pos + 3]);
    if (length < 2 || pos + 2 + length > d.size()) break;
    std::string_view segment = d.substr(pos + 4, length - 2);
    if (marker == 0xE1 && segment.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      TTiff t{segment.substr(6)};
      if (t.d.size() < 8) break;
      if (t.d.substr(0, 2) == "MM") t.big = true;
      else if (t.d.substr(0, 2) != "II") break;
      if (t.U(2, 2) != 42) break;
      std::set<std::uint32_t> seen;
      std::vector<std::uint32_t> subs;
      ReadDirectory(t, t.U(4, 4), seen, out, subs);
      for (std::size_t i = 0; i < subs.size() && i < 2; ++i) {
        // Pointers found in a subdirectory land here and are dropped, so nesting ends at one
        // level.
        std::vector<std::uint32_t> none;
        ReadDirectory(t, subs[i], seen, out, none);
      }
      break;
    }
    pos += 2 + length;
  }
  return out;
}
