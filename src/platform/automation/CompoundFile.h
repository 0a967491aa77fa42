// The compound file that holds a binary workbook: a FAT file system of 512- or 4096-byte sectors
// inside one file. Only reading, and only what a workbook needs: a stream by name, read from the
// file where it is asked for, so that neither the file nor the stream is held whole. Every
// sector number, chain and size is checked against the file; a chain that comes back to a sector
// it passed (a loop) or leaves the file makes the file unreadable.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An open file, read where it is asked for; its size is the one it had when it was opened.
class TFileBytes {
public:
  // Null when the file cannot be opened for reading or is no regular file.
  static std::unique_ptr<TFileBytes> Open(const String& FileName);
  ~TFileBytes();
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;
  std::uint64_t Size() const { return FSize; }
  // Appends the Count bytes from At to Out; fewer past the size or where the file was cut since.
  void Read(std::uint64_t At, std::size_t Count, std::string& Out) const;

private:
  TFileBytes(int Fd, std::uint64_t Size) : FFd(Fd), FSize(Size) {}
  int FFd;
  std::uint64_t FSize;
};

// One stream of a compound file, read through its chain of sectors a window at a time.
class TCompoundStream {
public:
  std::size_t Size() const { return FSize; }
  // From now on, Bytes in place of the stream's own, held whole (a stream decrypted whole).
  void Replace(std::string Bytes) {
    FSmall = std::move(Bytes);
    FSize = FSmall.size();
    FSectors.clear();
    FWindow.clear();
    FWindow.shrink_to_fit();
    FBase = 0;
  }
  // The stream's bytes from At, Count of them (fewer at its end), valid until the next call.
  std::string_view Bytes(std::size_t At, std::size_t Count) {
    // Most reads fall in the window read last.
    if (At >= FBase && At - FBase <= FWindow.size() && FWindow.size() - (At - FBase) >= Count && !FSectors.empty())
      return std::string_view(FWindow).substr(At - FBase, Count);
    return ReadBytes(At, Count);
  }

private:
  std::string_view ReadBytes(std::size_t At, std::size_t Count);
  friend class TCompoundFile;
  const TFileBytes* FFile = nullptr;
  std::size_t FSectorSize = 512, FSize = 0;
  // The stream's sectors in order; none for a small stream, whose bytes are in FSmall.
  std::vector<std::uint32_t> FSectors;
  std::string FSmall;
  // Bytes FBase .. FBase + FWindow.size() of the stream.
  std::string FWindow;
  std::size_t FBase = 0;
};

class TCompoundFile {
public:
  // File must outlive the object and the streams it opens.
  explicit TCompoundFile(const TFileBytes& File) : FFile(File) {}

  // Reads the header and the allocation table; false when the file is no compound file.
  bool Open();
  // The first stream of that name (any case) at the top of the directory, to the end of its
  // chain and at most its declared size. False when no stream has the name or its chain cannot
  // be followed.
  bool OpenStream(StringView Name, TCompoundStream& Stream) const;
  // Whether a stream of that name (any case) is at the top of the directory.
  bool HasStream(StringView Name) const;

private:
  // The directory entry of the first stream of that name: its offset in Dir; false when none.
  bool FindStream(StringView Name, std::string& Dir, std::size_t& At) const;
  // A chain's sectors, at most enough for Limit bytes; false for a chain that leaves the file or
  // comes back to a sector it passed (which would repeat its bytes).
  bool Chain(std::uint32_t Start, std::size_t Limit, std::vector<std::uint32_t>& Sectors) const;
  bool ReadChain(std::uint32_t Start, std::size_t Limit, std::string& Out) const;
  bool ReadMini(std::uint32_t Start, std::size_t Limit, std::string& Out) const;
  std::uint64_t Offset(std::uint32_t Sector) const { return (std::uint64_t(Sector) + 1) * FSector; }

  const TFileBytes& FFile;
  std::size_t FSector = 512, FMiniSector = 64, FSectors = 0;
  std::uint32_t FDirStart = 0, FMiniCutoff = 4096, FMiniFatStart = 0;
  std::vector<std::uint32_t> FFat;
};
