// Fuzzes the text-encoding detection of buffers and streams.
#include "model/EncodingDetection.h"
#include "platform/runtime/Streams.h"

#include <cstdint>
#include <cstdlib>

// Aborts if detection returns a code outside deUnknown to deUtf7, or if a stream and a buffer of
// the same bytes disagree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int code = DetectEncoding(bytes, 0);
  if (code < deUnknown || code > deUtf7) std::abort();
  if (size > 0) {
    int flags = data[0] & 0x3F;
    int other = DetectEncoding(bytes.substr(1), flags);
    if (other < deUnknown || other > deUtf7) std::abort();
  }
  TMemoryStream stream{std::string(bytes)};
  if (DetectStreamEncoding(stream, 1024, 0) != DetectEncoding(bytes.substr(0, 1024)))
    std::abort();
  // The position must equal the bytes sampled: 10 for a 10-byte input, 1024 for a 5000-byte one.
  if (stream.Position() != static_cast<std::int64_t>(std::min<std::size_t>(size, 1024)))
    std::abort();
  return 0;
}
