// Encoding text into any code page iconv knows.
#include "platform/CodePageEncoder.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <iconv.h>

std::string EncodeCodePage(StringView s, const char* codePage) {
  iconv_t cd = iconv_open(codePage, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw Exception(u"Unsupported code page " + Utf8ToString(codePage));
  std::string in = StringToUtf16LE(s);
  std::string out;
  char buffer[4096];
  char* src = in.data();
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An unmappable or broken character: "?" in its place (in the code page's ASCII state).
    size_t skip = 2;
    if (srcLeft >= 4) {
      auto unit = static_cast<unsigned char>(src[0]) | static_cast<unsigned char>(src[1]) << 8;
      if (unit >= 0xD800 && unit <= 0xDBFF) skip = 4;
    }
    skip = skip < srcLeft ? skip : srcLeft;
    src += skip;
    srcLeft -= skip;
    char q[] = {'?', 0, 0, 0};  // "?" in UTF-16LE
    char* qsrc = q;
    size_t qLeft = 2;
    dst = buffer;
    dstLeft = sizeof buffer;
    iconv(cd, &qsrc, &qLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
  }
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);  // back to the initial shift state
  out.append(buffer, static_cast<size_t>(dst - buffer));
  iconv_close(cd);
  return out;
}
