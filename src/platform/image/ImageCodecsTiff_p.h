// Private to the platform layer: the chain of a TIFF's directories (its pages), read without
// libtiff, so that counting pages or reaching one costs no more than the file's size.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The offsets of a TIFF's directories (classic or BigTIFF) along its chain, first to last, at
// most most of them, read without their entries: the chain ends at an offset of 0, at a
// directory already met, or at one that has no entries or does not lie whole in data. Empty when
// data is not a TIFF.
std::vector<std::uint64_t> TiffDirectoryOffsets(std::string_view data, int most);
// Pages of a TIFF: its directories along that chain, at most 10,000 (1 when it cannot tell).
int TiffPageCount(std::string_view data);
// Directories libtiff has been asked to read on this thread (each opening reads the first).
std::uint64_t TiffDirectoriesRead();
