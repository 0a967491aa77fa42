// Deflate compression and the Adler-32 and CRC-32 checksums of the PDF writer, over zlib.
#pragma once

#include "pdf/support/HeapMemoryStream.h"
#include "pdf/support/PdfErrors.h"

#include <cstdint>
#include <initializer_list>

// Adler-32 of the buffer continued from start; 1 for a null buffer.
std::uint32_t Adler32(std::uint32_t start, const void* buffer, std::size_t length);
// CRC-32 of the buffer continued from start; start for a null buffer.
std::uint32_t Crc32(std::uint32_t start, const void* buffer, std::size_t length);

// Deflates the source into dest (zlib format with header and Adler-32 trailer, or raw deflate)
// and returns the number of bytes written; 0 when deflate cannot start. Out of memory raises
// std::bad_alloc; any other deflate error raises EDeflateError, so that no truncated stream is
// ever taken for a whole one.
std::int64_t CompressStream(const void* source, std::size_t length, THeapMemoryStream& dest,
                            int level, bool zlibFormat);

// Returns code when it is accepted; raises std::bad_alloc for -4 (out of memory) and
// EDeflateError "VyrZip: deflate error %d" for any other code.
int CheckZlibResult(int code, std::initializer_list<int> accepted);
