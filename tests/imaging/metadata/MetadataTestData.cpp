// Builders of small JPEG, Exif and IPTC byte strings for the metadata tests.
#include "imaging/metadata/MetadataTestData.h"

#include <tuple>

namespace metadata_test {

// Tests state offsets into these 139 bytes: SOF0 at 69, SOS at 126, EOI at 137. A change to the
// table shifts them.
std::string Frame() {
  static const unsigned char kFrame[] = {
      0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c, 0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12,
      0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1d, 0x28, 0x3a,
      0x33, 0x3d, 0x3c, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37,
      0x38, 0x50, 0x6d, 0x51, 0x57, 0x5f, 0x62, 0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64,
      0x78, 0x5c, 0x65, 0x67, 0x63, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01,
      0x11, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda,
      0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x1f, 0xff, 0xd9};
  // The size is passed because the table contains zero bytes.
  return std::string(reinterpret_cast<const char*>(kFrame), sizeof kFrame);
}

// The length is not checked against the payload, so a test can claim 0, 1 or 0xFFFF.
std::string RawSegment(std::uint8_t marker, std::uint16_t length, const std::string& payload) {
  return std::string{'\xFF', static_cast<char>(marker)} + U16(length, true) + payload;
}

std::string Segment(std::uint8_t marker, const std::string& payload) {
  // The payload may have at most 65533 bytes; one more and the length wraps to 0.
  return RawSegment(marker, static_cast<std::uint16_t>(payload.size() + 2), payload);
}

std::string U16(std::uint16_t v, bool bigEndian) {
  // Shifts make the result independent of the host's byte order: 0x1234 gives 12 34 or 34 12.
  char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  return bigEndian ? std::string{b[1], b[0]} : std::string{b[0], b[1]};
}

std::string U32(std::uint32_t v, bool bigEndian) {
  return bigEndian ? U16(static_cast<std::uint16_t>(v >> 16), true) + U16(static_cast<std::uint16_t>(v), true)
                   : U16(static_cast<std::uint16_t>(v)) + U16(static_cast<std::uint16_t>(v >> 16));
}

namespace {

// Has to agree with Build byte for byte, since later IFDs are placed by these sizes. A pointer
// entry needs a placeholder value of at most 4 bytes, because Build replaces it with a 4-byte
// offset.
std::size_t IfdSize(const std::vector<TIfdEntry>& entries) {
  std::size_t size = 2 + 12 * entries.size() + 4;
  for (const TIfdEntry& e : entries)
    if (!e.useOffset && e.value.size() > 4) size += e.value.size();
  return size;
}

}  // namespace

std::string TTiffBuilder::Build() const {
  // All offsets are worked out before anything is written, so a pointer can name a later IFD. One
  // IFD with two entries, one of them holding 10 bytes, takes 2 + 24 + 4 + 10 = 40, giving 8 and
  // 48; the last element is the end.
  std::vector<std::uint32_t> at{8};
  for (const auto& ifd : ifds) at.push_back(at.back() + static_cast<std::uint32_t>(IfdSize(ifd)));
  std::string out = (bigEndian ? "MM" : "II") + U16(42, bigEndian) + U32(8, bigEndian);
  for (std::size_t i = 0; i < ifds.size(); ++i) {
    std::string table = U16(static_cast<std::uint16_t>(ifds[i].size()), bigEndian), extra;
    // Absolute offset of this IFD's first outlying value: 8 + 2 + 24 + 4 = 38 for two entries in
    // IFD0.
    std::uint32_t dataAt = at[i] + 2 + 12 * static_cast<std::uint32_t>(ifds[i].size()) + 4;
    for (const TIfdEntry& e : ifds[i]) {
      std::string value = e.value;
      for (const auto& [from, tag, target] : pointers)
        if (from == static_cast<int>(i) && tag == e.tag) value = U32(at[static_cast<std::size_t>(target)], bigEndian);
      table += U16(e.tag, bigEndian) + U16(e.format, bigEndian) + U32(e.count, bigEndian);
      // The offset goes out unchecked and the value is ignored, so a test can point anywhere.
      if (e.useOffset) {
        table += U32(e.offset, bigEndian);
      } else if (value.size() <= 4) {
        // Short values sit at the start of the 4-byte field in either byte order, with zeros after
        // them.
        table += value + std::string(4 - value.size(), '\0');
      } else {
        table += U32(dataAt + static_cast<std::uint32_t>(extra.size()), bigEndian);
        extra += value;
      }
    }
    // IFDs are not chained by themselves; 0, the default, ends the chain.
    std::uint32_t next = i < nextOffsets.size() ? nextOffsets[i] : 0;
    out += table + U32(next, bigEndian) + extra;
  }
  return out;
}

std::string ExifJpeg(const std::string& tiff) {
  // Offsets inside the TIFF count from behind the 6-byte identifier.
  return kSOI + Segment(0xE1, std::string("Exif\0\0", 6) + tiff) + Frame();
}

std::string IptcDataset(int record, int dataset, const std::string& data) {
  // Record 2, dataset 120 with "A" gives 1C 02 78 00 01 41.
  return std::string{'\x1C', static_cast<char>(record), static_cast<char>(dataset)} +
         U16(static_cast<std::uint16_t>(data.size()), true) + data;
}

std::string AdobeBlock(std::uint16_t id, const std::string& name, const std::string& data) {
  std::string block = "8BIM" + U16(id, true) + static_cast<char>(name.size()) + name;
  // Length byte and name together must be even, so an even-length name, the empty one included,
  // gets the pad byte.
  if (name.size() % 2 == 0) block += '\0';
  block += U32(static_cast<std::uint32_t>(data.size()), true) + data;
  // This pad byte is not counted in the size written before the data.
  if (data.size() % 2) block += '\0';
  return block;
}

std::string App13(const std::string& blocks) {
  return Segment(0xED, std::string("Photoshop 3.0\0", 14) + blocks);
}

}  // namespace metadata_test
