// Byte streams: the abstract TStream, memory streams and file streams.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <memory>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;
  // Reads or writes up to count bytes; returns how many were transferred.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  virtual void SetSize(std::int64_t size) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  std::int64_t Size();

  // Exact transfers: fewer bytes raise EReadError "Stream read error" or EWriteError
  // "Stream write error".
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from source (all of it from its start when count is 0).
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
  // The rest of the stream from the current position.
  std::string ReadAll();
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string data) : FData(std::move(data)) {}

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;

  const std::uint8_t* Memory() const { return reinterpret_cast<const std::uint8_t*>(FData.data()); }
  std::uint8_t* Memory() { return reinterpret_cast<std::uint8_t*>(FData.data()); }
  const std::string& Data() const { return FData; }
  void Clear();
  void LoadFromFile(const String& fileName);
  // Written atomically.
  void SaveToFile(const String& fileName) const;
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

private:
  std::string FData;
  std::int64_t FPosition = 0;
};

enum TFileMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

// A stream over an open file. Opening failures raise EFOpenError (OpenErrorMessage) or, with
// fmCreate, EFCreateError (CreateErrorMessage).
// Only regular files are opened other than with fmCreate, without waiting: a FIFO, device or
// folder raises EFOpenError at once.
class TFileStream : public TStream {
public:
  TFileStream(const String& fileName, unsigned mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  const String& FileName() const { return FFileName; }

private:
  String FFileName;
  int FHandle = -1;
};

// A file read for parsing its head: opened once, its first bytes read into memory at once and
// more only when a read goes past them (bounded by the file). Reads and seeks then cost no
// system call. Read-only; seeks behave as on a TFileStream.
class TFileHeadStream : public TStream {
public:
  // Raises EFOpenError as TFileStream does (a file that is not regular too).
  explicit TFileHeadStream(const String& fileName);
  // nullptr when fileName is no existing regular file (FileExists false); other opening
  // failures raise EFOpenError.
  static std::unique_ptr<TFileHeadStream> OpenExisting(const String& fileName);
  ~TFileHeadStream() override;
  TFileHeadStream(const TFileHeadStream&) = delete;
  TFileHeadStream& operator=(const TFileHeadStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;  // writes nothing
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;  // raises EWriteError
  // The count bytes at position (fewer at the end of the file) in place, loaded as a read of
  // them would; valid until the stream loads more or ends. The position is not moved.
  std::string_view Bytes(std::int64_t position, std::int64_t count);
  // The bytes loaded so far, from the start of the file; valid as Bytes' views are.
  std::string_view Loaded() const { return {FHead.get(), static_cast<std::size_t>(FLoaded)}; }
  // Reads up to count bytes at position into buffer without loading them (for bytes far into a
  // large file); how many were read (fewer at the end of the file or on a read error).
  std::int64_t ReadAt(std::int64_t position, void* buffer, std::int64_t count);

private:
  TFileHeadStream(int handle, std::int64_t size);
  // Loads the file up to end (at most its size); false when reading fails.
  bool LoadTo(std::int64_t end);
  // As Bytes, at most up to the end of the file.
  std::string_view Load(std::int64_t position, std::int64_t end);

  int FHandle = -1;
  std::int64_t FSize = 0;
  std::int64_t FPosition = 0;
  std::unique_ptr<char[]> FHead;  // the file's first FLoaded bytes, not zero-filled beyond
  std::int64_t FLoaded = 0;
  std::int64_t FCapacity = 0;
};
