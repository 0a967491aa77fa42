// Fuzz target: the JPEG segment walker over every marker, and the Photoshop blocks of APP13.
#include "imaging/metadata/JPEGUtils.h"

#include <cstdint>
#include <string>

// Parses the same bytes once per marker filter and walks each segment found down to its Adobe
// blocks, dropping the results: only a crash or an uncaught exception counts as failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (TJPEGMarkers wanted : {TJPEGMarkers::Any(), TJPEGMarkers{jmApp13}, TJPEGMarkers{jmEndOfImage}}) {
    // Caught inside the loop, so input rejected under one filter is still tried under the next.
    try {
      // A new stream for each pass, as the last one may have stopped anywhere.
      TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
      IJPEGHeaderParser parser = JPEGHeader(&stream, wanted);
      while (parser->MoveNext()) {
        const IFoundJPEGSegment& segment = parser->GetCurrent();
        segment->TotalSize();
        TAdobeApp13Enumerator blocks = segment->GetAdobeBlocks();
        while (blocks.MoveNext()) blocks.Current()->HasIPTCData();
      }
    } catch (const EInvalidJPEGHeader&) {
    } catch (const EReadError&) {
    }
  }
  return 0;
}
