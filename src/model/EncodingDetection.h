// Text-encoding detection of byte buffers, with the Japanese encodings in mind.
#pragma once

#include <string_view>

class TStream;

// Results of DetectEncoding and DetectStreamEncoding.
enum : int {
  deUnknown = -1,  // nothing recognised, empty input, or no single winner
  deShiftJIS = 0,
  deEucJP = 1,
  deIso2022JP = 2,
  deUtf16LE = 3,   // UTF-16 little-endian byte-order mark
  deUtf16BE = 4,   // UTF-16 big-endian byte-order mark
  deUtf8 = 5,      // UTF-8 without byte-order mark
  deUtf8Bom = 6,
  deUtf32LE = 7,   // UTF-32 little-endian byte-order mark
  deUtf32BE = 8,   // UTF-32 big-endian byte-order mark
  deUtf7 = 9,
};

// Flags that switch single tests off; a switched-off test fails with a score of 0.
enum : int {
  dfNoShiftJIS = 0x01,
  dfNoEucJP = 0x02,
  dfNoUtf8 = 0x04,
  dfNoIso2022JP = 0x08,
  dfNoBom = 0x10,
  dfNoUtf7 = 0x20,
};

// Byte-order marks first, then ISO-2022-JP escapes, then a score contest between Shift_JIS,
// EUC-JP, UTF-8 and UTF-7 whose single valid winner with the highest score is the result.
int DetectEncoding(std::string_view Buffer, int Flags = 0);

// deUnknown for an empty stream; otherwise classifies the first N bytes from the stream's start
// (the whole stream when N <= 0 or the stream is shorter). Leaves the position after them.
int DetectStreamEncoding(TStream& Stream, int N, int Flags = 0);
