// What the metafile writers and readers share: the signature of an enhanced metafile's header
// and the little-endian values of records being written.
#pragma once

#include "platform/runtime/ByteOrder.h"

#include <cstdint>
#include <string>

// " EMF" in the header record of an enhanced metafile.
constexpr std::uint32_t kEmfSignature = 0x464D4520;

inline void Put32(std::string& s, std::uint32_t v) { AppendUnsigned(s, v, 4, TByteOrder::LittleEndian); }
inline void Put16(std::string& s, std::uint16_t v) { AppendUnsigned(s, v, 2, TByteOrder::LittleEndian); }
