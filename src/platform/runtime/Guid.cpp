// GUID creation from the kernel's random source, formatting and validation.
#include "platform/runtime/Guid.h"

#include "platform/runtime/Exceptions.h"

#include <cstdio>
#include <sys/random.h>

TGUID CreateGUID() {
  TGUID g;
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop requests the remainder until all
  // 16 are filled.
  while (got < g.bytes.size()) {
    ssize_t n = getrandom(g.bytes.data() + got, g.bytes.size() - got, 0);
    if (n <= 0) throw EOutOfResources(u"Cannot create GUID");
    got += static_cast<size_t>(n);
  }
  // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become binary
  // 10, the variant: 0xFF turns into 0x4F and 0xBF.
  g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0F) | 0x40);
  g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);
  return g;
}

String GUIDToString(const TGUID& g) {
  const auto& b = g.bytes;
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return U(buf);
}

String NewGUIDString() { return GUIDToString(CreateGUID()); }

bool IsValidGUIDString(StringView s) {
  // The length is tested first, so front and back are not reached with an empty view.
  if (s.size() != 38 || s.front() != u'{' || s.back() != u'}') return false;
  for (size_t i = 1; i < 37; ++i) {
    char16_t c = s[i];
    // With the brace at 0, groups of 8, 4, 4 and 4 digits put the hyphens at 9, 14, 19 and 24.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != u'-') return false;
    } else if (HexDigitValue(c) < 0) {
      return false;
    }
  }
  return true;
}
