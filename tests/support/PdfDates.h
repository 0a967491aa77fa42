// PDF files compared across runs: their dates are the moment each was written.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// The bytes with the digits of every PDF date ("D:" and 14 digits) taken out. Copied by runs
// between the dates found, not byte by byte: the files compared may be whole pages of pixels.
inline std::string WithoutPdfDates(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t from = 0;
  for (std::size_t at = bytes.find("D:"); at != std::string_view::npos; at = bytes.find("D:", at + 1)) {
    if (bytes.size() - at < 16 ||
        !std::all_of(bytes.begin() + at + 2, bytes.begin() + at + 16, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    out.append(bytes.substr(from, at + 2 - from));
    from = at + 16;
    at = from - 1;
  }
  out.append(bytes.substr(from));
  return out;
}
