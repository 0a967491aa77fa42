// Builders of small JPEG, Exif and IPTC byte strings for the metadata tests.
#pragma once

#include "platform/runtime/String.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace metadata_test {

// A file of the metadata tests' data folder.
inline String DataFile(const char* name) { return TestsSourceDir() + u"imaging/metadata/data/" + U(name); }

// An 8x8 grey baseline frame: DQT, SOF0, DHT, SOS, entropy data and EOI.
std::string Frame();
inline const std::string kSOI = "\xFF\xD8";

// FF marker, big-endian length (payload + 2) and payload.
std::string Segment(std::uint8_t marker, const std::string& payload);
// A segment whose length field is given as is.
std::string RawSegment(std::uint8_t marker, std::uint16_t length, const std::string& payload);

// One IFD entry; value holds the value bytes in the TIFF's byte order. With an offset set the
// entry points there instead of carrying its value.
struct TIfdEntry {
  std::uint16_t tag;
  std::uint16_t format;
  std::uint32_t count;
  std::string value;
  bool useOffset = false;
  std::uint32_t offset = 0;
};

// Encoders in the chosen byte order.
std::string U16(std::uint16_t v, bool bigEndian = false);
std::string U32(std::uint32_t v, bool bigEndian = false);

// A TIFF structure: header, then the IFDs one after the other, each followed by its values.
// Returns the bytes; ifdOffsets receives each IFD's offset. Pointer entries to later IFDs
// are filled in by the caller through `pointers` (tag of IFD i -> index of target IFD).
struct TTiffBuilder {
  bool bigEndian = false;
  std::vector<std::vector<TIfdEntry>> ifds;      // ifds[0] is IFD0
  std::vector<std::uint32_t> nextOffsets;        // optional next-IFD offsets per IFD (raw)
  // (ifd index, tag, target ifd index): the LONG value becomes the target's offset.
  std::vector<std::tuple<int, std::uint16_t, int>> pointers;
  std::string Build() const;
};

// "Exif\0\0" + tiff as an APP1 segment between SOI and the frame.
std::string ExifJpeg(const std::string& tiff);

// IPTC datasets and a Photoshop APP13 segment holding them in one 0x0404 block.
std::string IptcDataset(int record, int dataset, const std::string& data);
std::string AdobeBlock(std::uint16_t id, const std::string& name, const std::string& data);
std::string App13(const std::string& blocks);

}  // namespace metadata_test
