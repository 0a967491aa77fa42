// Byte-order stream routines, the JPEG marker-segment walker and Photoshop resource blocks.
#include "imaging/metadata/JPEGUtils.h"

#include "platform/runtime/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <typeinfo>

// --- Byte-order stream routines -----------------------------------------------------------

std::uint32_t SwapLongWord(std::uint32_t value) {
  // Each byte moves to its mirrored place, and the masks drop the neighbours that shift along with
  // it: 0x11223344 becomes 0x44332211.
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

std::int32_t SwapLongInt(std::int32_t value) {
  // Going through the unsigned type keeps the right shifts from copying the sign bit into the
  // upper bytes.
  return static_cast<std::int32_t>(SwapLongWord(static_cast<std::uint32_t>(value)));
}

std::uint8_t ReadByte(TStream& stream) {
  std::uint8_t b = 0;
  stream.ReadBuffer(&b, 1);
  return b;
}

namespace {

TByteOrder Order(TEndianness e) { return e == BigEndian ? TByteOrder::BigEndian : TByteOrder::LittleEndian; }

// A value of sizeof(T) bytes in the given byte order.
template <class T>
bool TryReadValue(TStream& stream, TEndianness endianness, T& value) {
  using U = std::make_unsigned_t<T>;
  constexpr int n = sizeof(T);
  std::uint8_t b[n];
  // A short read leaves value untouched, but the bytes it did consume are not put back.
  if (stream.Read(b, n) != n) return false;
  // The cast to the unsigned type of the same width comes first, so the top bit then turns into
  // the sign: big-endian FF FE read as a 16-bit signed value gives 0xFFFE, then -2.
  value = static_cast<T>(static_cast<U>(ReadUnsigned(b, n, Order(endianness))));
  return true;
}

template <class T>
T ReadValue(TStream& stream, TEndianness endianness) {
  T v = 0;
  if (!TryReadValue(stream, endianness, v)) throw EReadError(kSReadError);
  return v;
}

template <class T>
void WriteValue(TStream& stream, T value, TEndianness endianness) {
  constexpr int n = sizeof(T);
  std::uint8_t b[n];
  // The same-width unsigned cast hands a 16-bit -2 on as 0xFFFE, not as a sign-extended wider
  // number.
  WriteUnsigned(b, static_cast<std::make_unsigned_t<T>>(value), n, Order(endianness));
  stream.WriteBuffer(b, n);
}

}  // namespace

bool TryReadWord(TStream& stream, TEndianness endianness, std::uint16_t& value) {
  return TryReadValue(stream, endianness, value);
}

bool TryReadSmallInt(TStream& stream, TEndianness endianness, std::int16_t& value) {
  return TryReadValue(stream, endianness, value);
}

bool TryReadLongWord(TStream& stream, TEndianness endianness, std::uint32_t& value) {
  return TryReadValue(stream, endianness, value);
}

bool TryReadLongInt(TStream& stream, TEndianness endianness, std::int32_t& value) {
  return TryReadValue(stream, endianness, value);
}

std::uint16_t ReadWord(TStream& stream, TEndianness endianness) {
  return ReadValue<std::uint16_t>(stream, endianness);
}

std::int16_t ReadSmallInt(TStream& stream, TEndianness endianness) {
  return ReadValue<std::int16_t>(stream, endianness);
}

std::uint32_t ReadLongWord(TStream& stream, TEndianness endianness) {
  return ReadValue<std::uint32_t>(stream, endianness);
}

std::int32_t ReadLongInt(TStream& stream, TEndianness endianness) {
  return ReadValue<std::int32_t>(stream, endianness);
}

void WriteByte(TStream& stream, std::uint8_t value) { stream.WriteBuffer(&value, 1); }

void WriteWord(TStream& stream, std::uint16_t value, TEndianness endianness) {
  WriteValue(stream, value, endianness);
}

void WriteSmallInt(TStream& stream, std::int16_t value, TEndianness endianness) {
  WriteValue(stream, value, endianness);
}

void WriteLongInt(TStream& stream, std::int32_t value, TEndianness endianness) {
  WriteValue(stream, value, endianness);
}

// --- TStreamCursor ------------------------------------------------------------------------

TStreamCursor::TStreamCursor(TStream& stream) : FStream(stream), FPosition(stream.Position()) {
  // Exact types only: telling them costs less than a cast, and others are read through.
  if (typeid(stream) == typeid(TFileHeadStream)) {
    FHead = static_cast<TFileHeadStream*>(&stream);
    std::string_view loaded = FHead->Loaded();
    FWindow = loaded.data();
    FWindowSize = static_cast<std::int64_t>(loaded.size());
  } else if (typeid(stream) == typeid(TMemoryStream)) {
    // The window points straight into the memory stream's string and its size is taken once, so
    // that stream must not be written or resized while the cursor is in use.
    FMemory = &static_cast<TMemoryStream&>(stream).Data();
    FWindow = FMemory->data();
    FWindowSize = static_cast<std::int64_t>(FMemory->size());
  }
}

std::string_view TStreamCursor::Fetch(std::int64_t position, std::int64_t count) {
  if (FHead) {
    std::string_view got = FHead->Bytes(position, count);
    // The window is taken again after the call, because fetching may have changed where the loaded
    // bytes lie and how many there are.
    std::string_view loaded = FHead->Loaded();
    FWindow = loaded.data();
    FWindowSize = static_cast<std::int64_t>(loaded.size());
    return got;
  }
  if (FMemory) {
    // The range test must come before substr, which throws for a start beyond the end; substr
    // itself shortens a count that runs past it.
    if (count <= 0 || position < 0 || position >= FWindowSize) return {};
    return std::string_view(*FMemory).substr(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
  }
  std::int64_t size = FStream.Size();
  if (count <= 0 || position < 0 || position >= size) return {};
  std::int64_t saved = FStream.Position();
  // Ten bytes asked for at position 95 of a 100-byte stream shrink to five here, and shrink again
  // below if the read falls short.
  FStorage.resize(static_cast<std::size_t>(std::min(count, size - position)));
  FStream.SetPosition(position);
  std::int64_t got = FStream.Read(FStorage.data(), static_cast<std::int64_t>(FStorage.size()));
  FStorage.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  // The cursor keeps its own position, so a fetch puts the stream back where it found it.
  FStream.SetPosition(saved);
  // The view points into FStorage and holds only until a later fetch overwrites it.
  return FStorage;
}

void TStreamCursor::RaiseShortRead() {
  // The stream is brought to the cursor's position before the error leaves, so a handler does not
  // see a stale one.
  Sync();
  throw EReadError(kSReadError);
}

std::uint8_t TStreamCursor::ReadByte() {
  std::uint8_t value = 0;
  if (!TryReadByte(value)) RaiseShortRead();
  return value;
}

std::uint16_t TStreamCursor::ReadWord(TEndianness endianness) {
  std::uint16_t value = 0;
  if (!TryReadWord(endianness, value)) RaiseShortRead();
  return value;
}

namespace {

std::int64_t BytesLeft(TStream& stream) { return stream.Size() - stream.Position(); }

// Reads count bytes after checking that the stream holds them, so a bogus size allocates nothing.
std::string ReadChecked(TStream& stream, std::int64_t count) {
  if (count < 0 || count > BytesLeft(stream)) throw EReadError(kSReadError);
  std::string out(static_cast<std::size_t>(count), '\0');
  stream.ReadBuffer(out.data(), count);
  return out;
}

constexpr char kPhotoshop30[] = "Photoshop 3.0";  // with its zero byte: 14 bytes
constexpr char kPhotoshop25[] = "Adobe_Photoshop2.5:";  // 19 bytes

// In JPEG, markers 00 and 01, the restart markers D0 to D7, and D8 and D9 for start and end of
// image stand alone, with no length field after them.
bool HasLength(std::uint8_t marker) { return marker >= 2 && !(marker >= 0xD0 && marker <= 0xD9); }

}  // namespace

// --- TAdobeBlock --------------------------------------------------------------------------

TAdobeBlock::TAdobeBlock() : FSignature("8BIM") {}

TAdobeBlock::TAdobeBlock(TStream* stream) : TAdobeBlock() {
  if (stream) LoadFromStream(*stream);
}

void TAdobeBlock::SetSignature(std::string_view value) {
  // The result always has four characters. A shorter value is ended by a zero byte and the rest
  // stays blank: "AB" becomes A, B, zero, space.
  std::string sig = "    ";
  std::size_t n = std::min<std::size_t>(value.size(), 4);
  std::memcpy(sig.data(), value.data(), n);
  if (n < 4) sig[n] = '\0';
  FSignature = sig;
}

bool TAdobeBlock::HasIPTCData() const {
  // An IPTC dataset starts with 0x1C and has a header of at least five bytes, so anything shorter
  // cannot hold one.
  return FTypeID == IPTCTypeID && FData.Data().size() > 4 && FData.Data()[0] == '\x1C';
}

void TAdobeBlock::LoadFromStream(TStream& stream) {
  FSignature = ReadChecked(stream, 4);
  FTypeID = ReadWord(stream, BigEndian);
  // An empty name takes two bytes, its zero length and a pad; a three-character name takes four
  // and needs no pad.
  std::uint8_t nameLen = ReadByte(stream);
  FName = ReadChecked(stream, nameLen);
  // The name with its length byte takes an even number of bytes.
  if (nameLen % 2 == 0) ReadByte(stream);
  std::int32_t size = ReadLongInt(stream, BigEndian);
  // A negative size counts as no data, and reading goes on right behind the size field.
  if (size < 0) size = 0;
  FData.Clear();
  std::string data = ReadChecked(stream, size);
  FData.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  FData.SetPosition(0);
  // The pad byte after odd data may be missing at the very end of the segment.
  if (size % 2 == 1 && BytesLeft(stream) > 0) stream.Seek(1, TSeekOrigin::soCurrent);
}

void TAdobeBlock::SaveToStream(TStream& stream) const {
  std::string sig = FSignature;
  sig.resize(4, '\0');
  stream.WriteBuffer(sig.data(), 4);
  WriteWord(stream, FTypeID, BigEndian);
  // The length must fit one byte, so a longer name is cut to 255 bytes.
  std::size_t nameLen = std::min<std::size_t>(FName.size(), 255);
  WriteByte(stream, static_cast<std::uint8_t>(nameLen));
  stream.WriteBuffer(FName.data(), static_cast<std::int64_t>(nameLen));
  if (nameLen % 2 == 0) WriteByte(stream, 0);
  const std::string& data = FData.Data();
  WriteLongInt(stream, static_cast<std::int32_t>(data.size()), BigEndian);
  stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  // The pad is written even for the last block, although loading accepts its absence there.
  if (data.size() % 2 == 1) WriteByte(stream, 0);
}

// --- Segments -----------------------------------------------------------------------------

TUserJPEGSegment::TUserJPEGSegment(std::uint8_t markerNum) : FMarkerNum(markerNum) {}

TUserJPEGSegment::TUserJPEGSegment(std::uint8_t markerNum, std::string data)
    : FData(std::move(data)), FMarkerNum(markerNum) {}

bool TUserJPEGSegment::IsAdobeApp13() {
  const std::string& d = FData.Data();
  // Twenty bytes cover the longer 19-byte header plus at least one byte of content, which also
  // keeps both comparisons inside the data.
  if (FMarkerNum != jmApp13 || d.size() < 20) return false;
  if (std::memcmp(d.data(), kPhotoshop30, 14) == 0) {
    // The size is stored as a side effect of the test; GetAdobeBlocks depends on it to find the
    // first block.
    FAdobeHeaderSize = 14;
    return true;
  }
  if (std::memcmp(d.data(), kPhotoshop25, 19) == 0) {
    FAdobeHeaderSize = 19;
    return true;
  }
  return false;
}

TAdobeApp13Enumerator TUserJPEGSegment::GetAdobeBlocks() {
  // Any other segment starts at its end, so the first MoveNext returns false. The enumerator
  // points at FData, so the segment must outlive it.
  std::int64_t start = IsAdobeApp13() ? FAdobeHeaderSize : FData.Size();
  return TAdobeApp13Enumerator(&FData, start);
}

TFoundJPEGSegment::TFoundJPEGSegment(std::uint8_t markerNum, std::string data, std::int64_t offset,
                                     bool hasLength)
    : TUserJPEGSegment(markerNum, std::move(data)), FOffset(offset), FHasLength(hasLength) {}

TAdobeApp13Enumerator::TAdobeApp13Enumerator(TStream* data, std::int64_t start)
    : FData(data), FNextPos(start) {}

bool TAdobeApp13Enumerator::MoveNext() {
  // The fixed fields of a block with an empty name and no data take 4 + 2 + 2 + 4 = 12 bytes; the
  // walk goes on only while more than that is left.
  if (!FData || FNextPos >= FData->Size() - 12) return false;
  FData->SetPosition(FNextPos);
  auto block = std::make_shared<TAdobeBlock>();
  block->LoadFromStream(*FData);
  // The current block and the next position change only after a complete load, so an exception
  // leaves both as they were. Blocks handed out earlier are separate objects and stay intact.
  FCurrent = std::move(block);
  FNextPos = FData->Position();
  return true;
}

// --- TJPEGHeaderParser --------------------------------------------------------------------

TJPEGHeaderParser::TJPEGHeaderParser(TStream* stream, TJPEGMarkers markersToLookFor,
                                     TStreamOwnership ownership)
    : FStream(stream), FOwnership(ownership), FMarkers(markersToLookFor) {
  FStartPos = FStream->Position();
  std::uint8_t soi[2] = {0, 0};
  if (FStream->Read(soi, 2) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) {
    // The destructor does not run when a constructor throws, so an owned stream has to be released
    // here.
    ReleaseStream();
    throw EInvalidJPEGHeader(u"JPEG header is not valid");
  }
  FSavedPos = FStartPos + 2;
}

TJPEGHeaderParser::~TJPEGHeaderParser() { ReleaseStream(); }

void TJPEGHeaderParser::ReleaseStream() {
  if (FStream && FOwnership == TStreamOwnership::soOwned) delete FStream;
  // Clearing the pointer makes a second release harmless and tells MoveNext that the walk is over.
  FStream = nullptr;
}

bool TJPEGHeaderParser::MoveNext() {
  FCurrent.reset();
  if (!FStream || FLastMarker == jmEndOfImage) return false;
  TStreamCursor in(*FStream);
  // Each call resumes from the saved position, so the caller may move the stream between calls.
  in.SetPosition(FSavedPos);
  std::uint8_t b = 0;
  // Once a start-of-scan segment has been returned, entropy-coded data follows and not a marker,
  // so only the end-of-image search remains.
  bool walk = FLastMarker != jmStartOfScan;
  while (walk && in.TryReadByte(b) && b == 0xFF) {
    std::int64_t ffPos = in.Position() - 1;
    std::uint8_t marker = in.ReadByte();
    while (marker == 0xFF) {  // fill bytes
      // The reported offset is that of the last FF before the marker: for FF FF E1 at 100 it is
      // 101.
      ffPos = in.Position() - 1;
      marker = in.ReadByte();
    }
    FLastMarker = marker;
    std::int64_t dataSize = 0;
    bool hasLength = HasLength(marker);
    if (hasLength) {
      std::uint16_t len = in.ReadWord(BigEndian);
      if (len < 2) break;  // a bogus length would step backwards
      // The length counts its own two bytes, so 00 10 means 14 bytes of data.
      dataSize = len - 2;
    }
    if (FMarkers.Contains(marker)) {
      // The data is read from the stream itself, which must first catch up with the cursor.
      in.Sync();
      std::string data = hasLength ? ReadChecked(*FStream, dataSize) : std::string();
      FCurrent = std::make_shared<TFoundJPEGSegment>(marker, std::move(data), ffPos, hasLength);
      FSavedPos = FStream->Position();
      return true;
    }
    // Marker walking cannot pass the scan. When it was not asked for, its header data is left
    // unread and the search below starts there.
    if (marker == jmEndOfImage || marker == jmStartOfScan) break;
    in.Skip(dataSize);
  }
  in.Sync();
  // This search can read the whole rest of the stream, so it runs only when the end marker was
  // asked for.
  if (FLastMarker == jmStartOfScan && FMarkers.Contains(jmEndOfImage) && FindEndOfImage()) return true;
  ReleaseStream();
  return false;
}

// Searches the entropy-coded data for FF D9, in blocks.
bool TJPEGHeaderParser::FindEndOfImage() {
  char buf[65536];
  // Carried from block to block, so an FF ending one and a D9 opening the next still match.
  bool prevFF = false;
  for (;;) {
    std::int64_t n = FStream->Read(buf, sizeof buf);
    if (n <= 0) break;
    for (std::int64_t i = 0; i < n; ++i) {
      auto c = static_cast<std::uint8_t>(buf[i]);
      if (prevFF && c == 0xD9) {
        // The stream already stands behind the whole block. With 65536 bytes read from 1000 and D9
        // at index 9, this gives 66536 - 65536 + 9 + 1 = 1010, and the FF lies at 1008.
        std::int64_t after = FStream->Position() - n + i + 1;
        FStream->SetPosition(after);
        FCurrent = std::make_shared<TFoundJPEGSegment>(jmEndOfImage, std::string(), after - 2, false);
        FSavedPos = after;
        FLastMarker = jmEndOfImage;
        return true;
      }
      prevFF = c == 0xFF;
    }
  }
  FStream->Seek(0, TSeekOrigin::soEnd);
  return false;
}

// Raises EInvalidJPEGHeader at once when the stream does not start with FF D8 at its current
// position.
IJPEGHeaderParser JPEGHeader(TStream* stream, TJPEGMarkers markersToLookFor, TStreamOwnership ownership) {
  return std::make_unique<TJPEGHeaderParser>(stream, markersToLookFor, ownership);
}
