// Unsigned integers of one to eight bytes in either byte order, read from memory and written to
// memory or appended to byte strings. The one place where bytes become numbers and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TByteOrder { LittleEndian, BigEndian };

// The size-byte unsigned value at data (size 1 to 8).
inline std::uint64_t ReadUnsigned(const void* data, int size, TByteOrder order) {
  auto* p = static_cast<const std::uint8_t*>(data);
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v = v << 8 | p[order == TByteOrder::BigEndian ? i : size - 1 - i];
  return v;
}

inline std::uint16_t ReadU16(const void* data, TByteOrder order) {
  return static_cast<std::uint16_t>(ReadUnsigned(data, 2, order));
}

inline std::uint32_t ReadU32(const void* data, TByteOrder order) {
  return static_cast<std::uint32_t>(ReadUnsigned(data, 4, order));
}

// The low size bytes of value written at data (size 1 to 8).
inline void WriteUnsigned(void* data, std::uint64_t value, int size, TByteOrder order) {
  auto* p = static_cast<std::uint8_t*>(data);
  for (int i = 0; i < size; ++i)
    p[order == TByteOrder::BigEndian ? size - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The low size bytes of value appended to out.
inline void AppendUnsigned(std::string& out, std::uint64_t value, int size, TByteOrder order) {
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(size));
  WriteUnsigned(out.data() + at, value, size, order);
}
