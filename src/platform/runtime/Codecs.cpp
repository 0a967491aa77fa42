// Base64, MD5 over libcrypto, and the pseudo-random generator.
#include "platform/runtime/Codecs.h"

#include <chrono>
#include <cstdio>
#include <openssl/evp.h>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
  auto put = [&](char c) {
    if (lineBreaks && column == 76) {
      out += "\r\n";
      column = 0;
    }
    out.push_back(c);
    ++column;
  };
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                 (static_cast<unsigned char>(in[i + 1]) << 8) | static_cast<unsigned char>(in[i + 2]);
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  size_t rest = in.size() - i;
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
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

TMD5Digest MD5(std::string_view bytes) {
  TMD5Digest digest{};
  unsigned len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &len, EVP_md5(), nullptr);
  return digest;
}

String MD5ToHex(const TMD5Digest& digest) {
  char buf[33];
  for (size_t i = 0; i < digest.size(); ++i) std::snprintf(buf + 2 * i, 3, "%02x", digest[i]);
  return U(std::string_view(buf, 32));
}

std::uint32_t RandSeed = 0;

void Randomize() {
  auto t = std::chrono::steady_clock::now().time_since_epoch().count();
  RandSeed = static_cast<std::uint32_t>(t ^ (t >> 32));
}

int Random(int range) {
  RandSeed = RandSeed * 0x08088405u + 1u;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(range)) >> 32);
}

double RandomFloat() {
  RandSeed = RandSeed * 0x08088405u + 1u;
  return RandSeed / 4294967296.0;
}
