// Base64, MD5 (RFC 1321) and the pseudo-random generator.
#include "platform/runtime/Codecs.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1. "=" gives -1 too, so Base64Decode tests for
// padding before it calls this.
int DecodeChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::string_view in, bool lineBreaks) {
  std::string out;
  out.reserve(in.size() * 4 / 3 + in.size() / 38 + 8);
  int column = 0;
  // The break goes in before the 77th character of a line, not after the 76th, so output that ends
  // exactly at a full line has no trailing CR LF.
  auto put = [&](char c) {
    if (lineBreaks && column == 76) {
      out += "\r\n";
      column = 0;
    }
    out.push_back(c);
    ++column;
  };
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                 (static_cast<unsigned char>(in[i + 1]) << 8) | static_cast<unsigned char>(in[i + 2]);
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  size_t rest = in.size() - i;
  // One or two bytes are left over, their missing low bits taken as zero. The single byte 0x4D
  // gives the indexes 19 and 16, hence "TQ==".
  if (rest) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    put('=');
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (char ch : text) {
    if (ch == '=') {
      // Padding ends a group: its leftover bits are dropped and decoding goes on.
      acc = 0;
      bits = 0;
      continue;
    }
    int v = DecodeChar(static_cast<unsigned char>(ch));
    if (v < 0) continue;
    // The accumulator is not masked: spent bits move up and fall off the top, and the 0xFF below
    // picks out just the new byte. At most 6 bits wait between characters. "TQ" gives 19 * 64 + 16
    // = 1232, and 1232 >> 4 is 0x4D; the 4 bits left at the end are dropped.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

namespace {
// The sines' table of RFC 1321: the integer part of 2^32 |sin(i + 1)|.
const std::array<std::uint32_t, 64>& Md5Sines() {
  static const std::array<std::uint32_t, 64> table = [] {
    std::array<std::uint32_t, 64> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
    return t;
  }();
  return table;
}

// Mixes one 64-byte block into h. The blocks of a message must come in order, since each starts
// from the state the last one left.
void Md5Block(std::array<std::uint32_t, 4>& h, const unsigned char* block) {
  static constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  const std::array<std::uint32_t, 64>& k = Md5Sines();
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
           std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) f = (b & c) | (~b & d), g = i;
    else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
    else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
    else f = c ^ (b | ~d), g = (7 * i) % 16;
    f += a + k[std::size_t(i)] + m[g];
    // The shifts run from 4 to 23, so 32 - s below stays a valid shift for a 32-bit value.
    const int s = kShifts[i / 16][i % 4];
    a = d;
    d = c;
    c = b;
    b += (f << s) | (f >> (32 - s));
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d;
}
}  // namespace

TMD5Digest MD5(std::string_view bytes) {
  std::array<std::uint32_t, 4> h = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) Md5Block(h, data + at);
  // The rest, the 0x80 marker, zeros and the length in bits (little-endian) in one or two blocks.
  unsigned char tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (rest > 0) std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  // The marker and the length take 9 bytes: a rest of 55 just fills one block (55 + 1 + 8 = 64),
  // while 56 needs a second.
  const std::size_t tailSize = rest < 56 ? 64 : 128;
  const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 8 + std::size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
  for (std::size_t at = 0; at < tailSize; at += 64) Md5Block(h, tail + at);
  TMD5Digest digest{};
  for (std::size_t i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (8 * (i % 4)));
  return digest;
}

String MD5ToHex(const TMD5Digest& digest) {
  char buf[33];
  // Each call also writes a terminating zero, which the next pair overwrites; the last one lands
  // in buf[32], hence 33 bytes.
  for (size_t i = 0; i < digest.size(); ++i) std::snprintf(buf + 2 * i, 3, "%02x", digest[i]);
  return U(std::string_view(buf, 32));
}

std::uint32_t RandSeed = 0;

void Randomize() {
  auto t = std::chrono::steady_clock::now().time_since_epoch().count();
  RandSeed = static_cast<std::uint32_t>(t ^ (t >> 32));
}

// Scales the new seed as a fraction of 2^32: a seed of 0x80000000 with range 10 gives 5. The seed
// moves on even when range is not positive, so such a call still uses up one step of the sequence.
int Random(int range) {
  RandSeed = RandSeed * 0x08088405u + 1u;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(range)) >> 32);
}

// A double holds each 32-bit seed exactly, so the largest result, 4294967295 / 4294967296, stays
// below 1.
double RandomFloat() {
  RandSeed = RandSeed * 0x08088405u + 1u;
  return RandSeed / 4294967296.0;
}
