// ZIP archives written byte by byte, as a hostile tool would: entries that share one local
// header and its data, sizes declared at will, deflate streams of zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct THostileEntry {
  std::string name;
  std::string data;        // as stored (deflated when method is 8)
  int method = 8;
  std::uint32_t crc = 0;   // of the inflated content
  std::uint64_t size = 0;  // declared inflated size (below 4 GiB)
  int sharesWith = -1;     // an earlier entry whose local header and data this one points at
};

// A raw deflate stream of count zero bytes (quick: one buffer deflated many times), with the
// content's CRC-32.
std::string DeflatedZeros(std::uint64_t count, std::uint32_t& crc);
// A raw deflate stream of the bytes, with their CRC-32.
std::string Deflated(const std::string& bytes, std::uint32_t& crc);
// The archive's bytes: the local records in order (entries with sharesWith get none), then the
// central directory, then its end record. With zip64, the directory's sizes and offsets are in
// ZIP64 extra fields and its end is found through the ZIP64 end record.
std::string HostileZip(const std::vector<THostileEntry>& entries, bool zip64 = false);
