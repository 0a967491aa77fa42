// Base64, MD5 and the seedable pseudo-random generator.
#pragma once

#include "platform/runtime/String.h"

#include <array>
#include <cstdint>
#include <string>

// Standard alphabet with "=" padding; CR LF after every 76 output characters when lineBreaks.
std::string Base64Encode(std::string_view bytes, bool lineBreaks = true);
// Every character outside the alphabet is skipped; "=" padding ends a group, and decoding goes
// on after it.
std::string Base64Decode(std::string_view text);

using TMD5Digest = std::array<std::uint8_t, 16>;
TMD5Digest MD5(std::string_view bytes);
String MD5ToHex(const TMD5Digest& digest);  // 32 lower-case hex digits

// The platform's linear congruential generator: seed' = seed * 0x08088405 + 1.
extern std::uint32_t RandSeed;
void Randomize();
// 0 <= result < range (0 for range <= 0).
int Random(int range);
// 0 <= result < 1.
double RandomFloat();
