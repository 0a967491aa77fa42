// Byte-order stream routines, the JPEG marker-segment walker and Photoshop resource blocks.
#pragma once

#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

// --- Byte-order stream routines -----------------------------------------------------------

enum TEndianness : int { SmallEndian = 0, BigEndian = 1 };

std::int32_t SwapLongInt(std::int32_t value);
std::uint32_t SwapLongWord(std::uint32_t value);

// A short read raises EReadError.
std::uint8_t ReadByte(TStream& stream);
// The Try forms answer whether all bytes were read; the others raise EReadError.
[[nodiscard]] bool TryReadWord(TStream& stream, TEndianness endianness, std::uint16_t& value);
[[nodiscard]] bool TryReadSmallInt(TStream& stream, TEndianness endianness, std::int16_t& value);
[[nodiscard]] bool TryReadLongWord(TStream& stream, TEndianness endianness, std::uint32_t& value);
[[nodiscard]] bool TryReadLongInt(TStream& stream, TEndianness endianness, std::int32_t& value);
std::uint16_t ReadWord(TStream& stream, TEndianness endianness);
std::int16_t ReadSmallInt(TStream& stream, TEndianness endianness);
std::uint32_t ReadLongWord(TStream& stream, TEndianness endianness);
std::int32_t ReadLongInt(TStream& stream, TEndianness endianness);
void WriteByte(TStream& stream, std::uint8_t value);
void WriteWord(TStream& stream, std::uint16_t value, TEndianness endianness);
void WriteSmallInt(TStream& stream, std::int16_t value, TEndianness endianness);
void WriteLongInt(TStream& stream, std::int32_t value, TEndianness endianness);

// Reads a stream by position without a call per value: bytes in place where the stream holds
// them in memory (file heads, memory streams), otherwise read through the stream. The cursor
// starts at the stream's position and moves on its own; Sync puts the stream where it is. The
// stream is not to be read otherwise while the cursor is in use.
class TStreamCursor {
public:
  explicit TStreamCursor(TStream& stream);
  TStreamCursor(const TStreamCursor&) = delete;
  TStreamCursor& operator=(const TStreamCursor&) = delete;

  // The count bytes at position (fewer at the end), the cursor not moved. A view lasts until the
  // next call.
  std::string_view Bytes(std::int64_t position, std::int64_t count) {
    if (position >= 0 && count > 0 && count <= FWindowSize - position)
      return {FWindow + position, static_cast<std::size_t>(count)};
    return Fetch(position, count);
  }
  std::int64_t Position() const { return FPosition; }
  void SetPosition(std::int64_t position) { FPosition = position; }
  void Skip(std::int64_t count) { FPosition += count; }
  // Up to count bytes; the cursor moves past those there are.
  std::string_view Read(std::int64_t count) {
    std::string_view got = Bytes(FPosition, count);
    FPosition += static_cast<std::int64_t>(got.size());
    return got;
  }
  // As Read, false when fewer than the value's bytes are left.
  bool TryReadByte(std::uint8_t& value) {
    std::string_view got = Read(1);
    if (got.size() != 1) return false;
    value = static_cast<std::uint8_t>(got[0]);
    return true;
  }
  bool TryReadWord(TEndianness endianness, std::uint16_t& value) {
    std::string_view got = Read(2);
    if (got.size() != 2) return false;
    value = ReadU16(got.data(), endianness == BigEndian ? TByteOrder::BigEndian : TByteOrder::LittleEndian);
    return true;
  }
  // As TryRead, but a short read leaves the stream after the bytes there were and raises
  // EReadError, as the stream routines do.
  std::uint8_t ReadByte();
  std::uint16_t ReadWord(TEndianness endianness);
  void Sync() { FStream.SetPosition(FPosition); }

private:
  std::string_view Fetch(std::int64_t position, std::int64_t count);
  [[noreturn]] void RaiseShortRead();

  TStream& FStream;
  TFileHeadStream* FHead = nullptr;
  const std::string* FMemory = nullptr;
  const char* FWindow = nullptr;  // the stream's first FWindowSize bytes, in memory
  std::int64_t FWindowSize = 0;
  std::string FStorage;
  std::int64_t FPosition;
};

// --- JPEG segments ------------------------------------------------------------------------

// "JPEG header is not valid"
QB_DECLARE_EXCEPTION(EInvalidJPEGHeader, Exception)

inline constexpr std::uint8_t jmApp1 = 0xE1;
inline constexpr std::uint8_t jmApp13 = 0xED;
inline constexpr std::uint8_t jmStartOfScan = 0xDA;
inline constexpr std::uint8_t jmEndOfImage = 0xD9;

// A set of marker bytes.
class TJPEGMarkers {
public:
  TJPEGMarkers() = default;
  TJPEGMarkers(std::initializer_list<std::uint8_t> markers) {
    for (std::uint8_t m : markers) FBits.set(m);
  }
  bool Contains(std::uint8_t marker) const { return FBits.test(marker); }
  static TJPEGMarkers Any() {
    TJPEGMarkers all;
    all.FBits.set();
    return all;
  }

private:
  std::bitset<256> FBits;
};

enum class TStreamOwnership { soReference, soOwned };

class TAdobeBlock;
using IAdobeBlock = std::shared_ptr<TAdobeBlock>;
class TAdobeApp13Enumerator;

// A resource block of a Photoshop APP13 segment (big-endian layout: signature, identifier,
// padded name, data size, padded data).
class TAdobeBlock {
public:
  static constexpr std::uint16_t IPTCTypeID = 0x0404;

  TAdobeBlock();
  // Loads from stream when it is given.
  explicit TAdobeBlock(TStream* stream);

  const std::string& GetSignature() const { return FSignature; }
  // Four blanks overwritten by the first characters of value; a zero byte ends a shorter value.
  void SetSignature(std::string_view value);
  std::uint16_t GetTypeID() const { return FTypeID; }
  void SetTypeID(std::uint16_t value) { FTypeID = value; }
  const std::string& GetName() const { return FName; }
  void SetName(std::string value) { FName = std::move(value); }
  TMemoryStream& GetBlockData() { return FData; }
  // Type 0x0404 with more than 4 bytes of data beginning with the IPTC tag marker 0x1C.
  bool HasIPTCData() const;
  // Reads one block at the stream position; sizes running past the stream raise EReadError
  // before anything is allocated.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

private:
  std::string FSignature;
  std::uint16_t FTypeID = 0;
  std::string FName;
  TMemoryStream FData;
};

class TUserJPEGSegment;
using IJPEGSegment = std::shared_ptr<TUserJPEGSegment>;

// A segment's marker and data (without marker and length).
class TUserJPEGSegment {
public:
  explicit TUserJPEGSegment(std::uint8_t markerNum = 0);
  TUserJPEGSegment(std::uint8_t markerNum, std::string data);
  virtual ~TUserJPEGSegment() = default;

  TMemoryStream& Data() { return FData; }
  std::uint8_t MarkerNum() const { return FMarkerNum; }
  // Marker 0xED with at least 20 data bytes that begin with a Photoshop header.
  bool IsAdobeApp13();
  // The blocks after the Photoshop header; none when this is no Photoshop APP13 segment.
  TAdobeApp13Enumerator GetAdobeBlocks();

private:
  TMemoryStream FData;
  std::uint8_t FMarkerNum;
  int FAdobeHeaderSize = 0;
};

class TFoundJPEGSegment : public TUserJPEGSegment {
public:
  TFoundJPEGSegment(std::uint8_t markerNum, std::string data, std::int64_t offset, bool hasLength);
  // Stream offset of the FF byte directly before the marker byte.
  std::int64_t Offset() const { return FOffset; }
  std::int64_t DataOffset() const { return FOffset + 4; }
  std::int64_t TotalSize() { return Data().Size() + (FHasLength ? 4 : 2); }

private:
  std::int64_t FOffset;
  bool FHasLength;
};
using IFoundJPEGSegment = std::shared_ptr<TFoundJPEGSegment>;

class TAdobeApp13Enumerator {
public:
  // data is not owned; blocks are read from start on.
  TAdobeApp13Enumerator(TStream* data, std::int64_t start);
  // Reads the next block; false when fewer than 13 bytes are left. A block running past the
  // data raises EReadError.
  bool MoveNext();
  const IAdobeBlock& Current() const { return FCurrent; }

private:
  TStream* FData;
  std::int64_t FNextPos;
  IAdobeBlock FCurrent;
};

// Walks the marker segments of a JPEG stream from its current position. The walk stops at
// end-of-image, at start-of-scan, at a segment length below 2, and where no FF byte stands
// where a marker is expected; it never goes backwards.
class TJPEGHeaderParser {
public:
  // Raises EInvalidJPEGHeader unless the stream starts with FF D8 at its position.
  TJPEGHeaderParser(TStream* stream, TJPEGMarkers markersToLookFor, TStreamOwnership ownership);
  ~TJPEGHeaderParser();
  TJPEGHeaderParser(const TJPEGHeaderParser&) = delete;
  TJPEGHeaderParser& operator=(const TJPEGHeaderParser&) = delete;

  // The parser is its own enumerator: for (const IFoundJPEGSegment& s : *parser) walks it.
  TJPEGHeaderParser& GetEnumerator() { return *this; }
  // Moves to the next wanted segment; false at the end of the walk. A truncated segment
  // raises EReadError.
  bool MoveNext();
  const IFoundJPEGSegment& GetCurrent() const { return FCurrent; }

  class TIterator {
  public:
    explicit TIterator(TJPEGHeaderParser* parser) : FParser(parser) {}
    const IFoundJPEGSegment& operator*() const { return FParser->GetCurrent(); }
    TIterator& operator++() {
      if (!FParser->MoveNext()) FParser = nullptr;
      return *this;
    }
    bool operator!=(const TIterator& other) const { return FParser != other.FParser; }

  private:
    TJPEGHeaderParser* FParser;
  };
  // Moves to the first segment.
  TIterator begin() { return ++TIterator(this); }
  TIterator end() { return TIterator(nullptr); }

private:
  void ReleaseStream();
  bool FindEndOfImage();

  TStream* FStream;
  TStreamOwnership FOwnership;
  TJPEGMarkers FMarkers;
  std::int64_t FStartPos;
  std::int64_t FSavedPos;
  int FLastMarker = -1;
  IFoundJPEGSegment FCurrent;
};
using IJPEGHeaderParser = std::unique_ptr<TJPEGHeaderParser>;

IJPEGHeaderParser JPEGHeader(TStream* stream, TJPEGMarkers markersToLookFor,
                             TStreamOwnership ownership = TStreamOwnership::soReference);
