// The Exif metadata of a JPEG file as property items: the entries of IFD0, the Exif IFD and the
// GPS IFD. Untrusted input: every offset and count is checked against the segment, directories
// are visited once each and their entries are limited.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TImageProperty {
  std::uint32_t id = 0;    // the tag
  std::uint16_t type = 0;  // the TIFF field type, 1..12
  std::string value;       // the value bytes, numbers in little-endian order
};

// The entries in file order (IFD0, then the Exif and GPS directories where IFD0 points to
// them); empty when the file holds no readable Exif segment.
std::vector<TImageProperty> ReadExifProperties(std::string_view jpeg);
