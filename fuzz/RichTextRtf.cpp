// Runs arbitrary bytes through the rich edit's RTF reader, then writes the runs and reads them
// back: the second reading must give the same runs.
#include "platform/windows/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRichText text = ParseRtf(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!(ParseRtf(WriteRtf(text)) == text)) std::abort();
  return 0;
}
