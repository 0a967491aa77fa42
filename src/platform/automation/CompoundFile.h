// The compound file that holds a binary workbook: a FAT file system of 512- or 4096-byte sectors
// inside one file. Only reading, and only what a workbook needs: a stream by name. Every
// sector number, chain and size is checked against the bytes; a chain that comes back to a
// sector it passed (a loop) or leaves the file makes the file unreadable.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCompoundFile {
public:
  // Bytes must outlive the object.
  explicit TCompoundFile(const std::string& Bytes) : FBytes(Bytes) {}

  // Reads the header and the allocation table; false when the bytes are no compound file.
  bool Open();
  // The first stream of that name (any case) at the top of the directory, read to the end of
  // its chain and cut to its declared size. False when no stream has the name or its chain
  // cannot be followed.
  bool ReadStream(StringView Name, std::string& Out) const;
  // The same stream as a view: into the file's bytes where its chain runs through consecutive
  // sectors (as writers lay streams out), else into Copy, which then holds the stream.
  bool StreamView(StringView Name, std::string& Copy, std::string_view& Stream) const;
  // Whether a stream of that name (any case) is at the top of the directory.
  bool HasStream(StringView Name) const;

private:
  // The directory entry of the first stream of that name: its offset in Dir; false when none.
  bool FindStream(StringView Name, std::string& Dir, std::size_t& At) const;
  bool ReadChain(std::uint32_t Start, std::size_t Limit, std::string& Out) const;
  bool ReadMini(std::uint32_t Start, std::size_t Limit, std::string& Out) const;
  std::size_t Offset(std::uint32_t Sector) const { return (std::size_t(Sector) + 1) * FSector; }

  const std::string& FBytes;
  std::size_t FSector = 512, FMiniSector = 64, FSectors = 0;
  std::uint32_t FDirStart = 0, FMiniCutoff = 4096, FMiniFatStart = 0;
  std::vector<std::uint32_t> FFat;
};
