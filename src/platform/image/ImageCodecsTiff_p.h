// Private to the platform layer: the chain of a TIFF's directories (its pages), read without
// libtiff, so that counting pages or reaching one costs no more than the file's size.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The offsets of a TIFF's directories (classic or BigTIFF) along its chain, first to last, at
// most most of them, read without their entries: every directory libtiff reads. The chain ends at
// an offset of 0, at a directory already met, at one that has no entries or whose entries do not
// lie whole in data, or after one whose next offset does not (libtiff reads that one as the
// last). Empty when data is not a TIFF.
std::vector<std::uint64_t> TiffDirectoryOffsets(std::string_view data, int most);
// Whether libtiff may be asked to read the directory at offset: what it copies of the entries'
// values (those that do not fit in their entry, as far as they lie in data) comes to at most
// twice the file's size and a megabyte. Entries may point at the same bytes any number of times,
// and libtiff copies each such value apart.
bool TiffDirectoryBounded(std::string_view data, std::uint64_t offset);
// The same for the first directory, which libtiff reads when it opens the file; true when data
// has no directory that lies whole in it (libtiff refuses the file itself).
bool TiffFirstDirectoryBounded(std::string_view data);
// Pages of a TIFF: its directories along that chain, at most 10,000 (1 when it cannot tell).
int TiffPageCount(std::string_view data);
// Directories libtiff has been asked to read on this thread (each opening reads the first).
std::uint64_t TiffDirectoriesRead();
