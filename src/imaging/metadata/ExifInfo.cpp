// TExifInfo: the file reader, the TIFF directory parser, the entry model and the error scheme.
#include "imaging/metadata/ExifInfo.h"

#include "imaging/metadata/JPEGUtils.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Files.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Locates the Exif segment of a JPEG stream, decodes its TIFF directories and keeps the entries as
// undecoded bytes in two lists, one for the main image and one for the thumbnail. SetImageFileName
// opens the file and ReadImageFile drives the work: frame size first, then the APP1 search, then
// ReadExifData, which lets TExifParser fill the lists. A broken structure travels as an
// EExifFormat exception up to ReadExifData, turns into a false result there and reaches the caller
// through DoError. Entries decode their bytes on access, using the byte order the parser stored in
// them.
String ExifErrorText(int errCode) {
  switch (errCode) {
    case EXIF_ERR_FILE_NOT_FOUND: return U("ファイルが見つかりません");
    case EXIF_ERR_NOT_EXIF: return U("Exif、またはDCF形式ではありません");
    case EXIF_ERR_USER_COMMENT: return U("ユーザコメントは不明な形式です");
    case EXIF_ERR_NOT_ASCII: return U("ASCII文字以外は書き込みできません");
    case EXIF_ERR_STREAM: return U("不正なストリーム");
    case EXIF_ERR_INDEX: return U("不正なインデックス");
    case EXIF_ERR_TAG_MISSING: return U("タグが見つかりません");
    case EXIF_ERR_DATE: return U("日時は不明です");
    default: return U("不明なエラーです");
  }
}

// The table is indexed by the format code itself, so slot 0 is a filler. The parser takes a result
// of 0 as the sign to skip an entry's value.
int ExifFormatSize(int format) {
  static constexpr int kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return format >= 1 && format <= 12 ? kSizes[format] : 0;
}

// --- TExifRational ------------------------------------------------------------------------

TExifRational::~TExifRational() {
  // Copies made by the copy constructor carry the same owner and notify it too; RationalDestroyed
  // tells them from the shared object by address.
  if (FOwner) FOwner->RationalDestroyed(this);
}

// FOwner stays as it is, so taking over a value never changes which component is notified on
// destruction.
void TExifRational::Assign(const TExifRational& source) {
  FNamerator = source.FNamerator;
  FDenominator = source.FDenominator;
}

void TExifRational::SetValue(std::int32_t namerator, std::int32_t denominator) {
  FNamerator = namerator;
  FDenominator = denominator;
}

String TExifRational::Text() const {
  // Widening to 64 bits before negating keeps -2147483648 valid, whose magnitude does not fit in
  // 32 bits.
  auto magnitude = [](std::int32_t v) { return v < 0 ? -static_cast<std::int64_t>(v) : v; };
  String s = IntToStr(magnitude(FNamerator)) + u"/" + IntToStr(magnitude(FDenominator));
  return (FNamerator < 0) != (FDenominator < 0) ? u"-" + s : s;
}

double TExifRational::Value() const {
  if (FDenominator == 0) throw EZeroDivide(u"Floating point division by zero");
  return static_cast<double>(FNamerator) / FDenominator;
}

// --- TEntryItem ---------------------------------------------------------------------------

namespace {

// Does no bounds check of its own: the parser calls Need first, and the entry getters check the
// index against FDataCount.
std::uint64_t DecodeUnsigned(std::string_view raw, std::size_t offset, int size, bool bigEndian) {
  return ReadUnsigned(raw.data() + offset, size, bigEndian ? TByteOrder::BigEndian : TByteOrder::LittleEndian);
}

}  // namespace

String TEntryItem::GetStringData() const {
  if (FFormat != efAscii || FDataCount == 0) return String();
  // CP932 keeps the ASCII range as it is: such texts are widened without the converter.
  if (std::all_of(FRaw.begin(), FRaw.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; }))
    return String(FRaw.begin(), FRaw.end());
  // Reached when at least one byte is 0x80 or above, where the code page matters.
  return AnsiToString(FRaw);
}

std::uint8_t TEntryItem::GetUByteData(int index) const {
  if (FFormat != efByte || index < 0 || index >= FDataCount) return 0;
  return static_cast<std::uint8_t>(FRaw[static_cast<std::size_t>(index)]);
}

std::uint16_t TEntryItem::GetUShortData(int index) const {
  if (FFormat != efShort || index < 0 || index >= FDataCount) return 0;
  return static_cast<std::uint16_t>(DecodeUnsigned(FRaw, static_cast<std::size_t>(index) * 2, 2, FBigEndian));
}

std::uint32_t TEntryItem::GetULongData(int index) const {
  // The format must match exactly: a SHORT entry yields 0 here. ReadExifData relies on that 0 to
  // treat a directory pointer of another type as absent.
  if (FFormat != efLong || index < 0 || index >= FDataCount) return 0;
  return static_cast<std::uint32_t>(DecodeUnsigned(FRaw, static_cast<std::size_t>(index) * 4, 4, FBigEndian));
}

bool TEntryItem::GetRationalData(int index, std::int32_t& namerator, std::int32_t& denominator) const {
  // On false the two output arguments are left untouched.
  if ((FFormat != efRational && FFormat != efSRational) || index < 0 || index >= FDataCount) return false;
  // A pair takes eight bytes, numerator first: index 2 starts at byte 16, with its denominator at
  // byte 20.
  std::size_t at = static_cast<std::size_t>(index) * 8;
  namerator = static_cast<std::int32_t>(DecodeUnsigned(FRaw, at, 4, FBigEndian));
  denominator = static_cast<std::int32_t>(DecodeUnsigned(FRaw, at + 4, 4, FBigEndian));
  return true;
}

std::string TEntryItem::GetDatas(int index) const {
  // This check also stops parsed entries of unknown format, whose FDataCount stays 0. Past it
  // their element size of 0 would keep the swap loop below from advancing.
  if (index < 0 || index >= FDataCount) RaiseListIndexError(index);
  if (FFormat == efAscii) return FRaw + '\0';
  if (FFormat == efUndefined) return FRaw;
  const int size = ExifFormatSize(FFormat);
  // Rationals are two numbers of four bytes; every other element is one number.
  const int unit = FFormat == efRational || FFormat == efSRational ? 4 : size;
  std::string element = FRaw.substr(static_cast<std::size_t>(index) * static_cast<std::size_t>(size),
                                    static_cast<std::size_t>(size));
  // Swaps when the entry's order differs from the machine's. A big-endian SHORT 300, stored as 01
  // 2C, comes out as 2C 01 on a little-endian machine; a rational has its two halves reversed
  // separately, so the numerator stays first.
  if (FBigEndian != (std::endian::native == std::endian::big))
    for (std::size_t at = 0; at + static_cast<std::size_t>(unit) <= element.size(); at += static_cast<std::size_t>(unit))
      std::reverse(element.begin() + static_cast<std::ptrdiff_t>(at),
                   element.begin() + static_cast<std::ptrdiff_t>(at) + unit);
  return element;
}

void TEntryItem::SetAsciiData(std::string text) {
  FFormat = efAscii;
  FRaw = std::move(text);
  FDataCount = 1;
  // The stored count includes the terminator that FRaw leaves out: a text of five characters
  // counts as 6.
  FExifDataCount = static_cast<std::uint32_t>(FRaw.size() + 1);
}

void TEntryItem::SetUndefinedData(std::string bytes) {
  FFormat = efUndefined;
  FRaw = std::move(bytes);
  FDataCount = 1;
  FExifDataCount = static_cast<std::uint32_t>(FRaw.size());
}

// FDataCount is the number of values held here, while FExifDataCount is the count field of the
// file format. Edits change the former, so the latter is rebuilt before the size is computed.
int TEntryItem::EntrySize() {
  if (FFormat == efAscii)
    FExifDataCount = FDataCount ? static_cast<std::uint32_t>(FRaw.size() + 1) : 0;
  else if (FFormat == efUndefined)
    FExifDataCount = FDataCount ? static_cast<std::uint32_t>(FRaw.size()) : 0;
  else
    FExifDataCount = static_cast<std::uint32_t>(FDataCount);
  int elem;
  switch (FFormat) {
    case efByte: case efAscii: case efSByte: case efUndefined: elem = 1; break;
    case efShort: case efSShort: elem = 2; break;
    case efLong: case efSLong: case efFloat: elem = 4; break;
    default: elem = 8; break;
  }
  std::uint64_t size = std::uint64_t{FExifDataCount} * static_cast<std::uint64_t>(elem);
  // Values of up to four bytes fit inside the 12-byte entry and cost nothing more: two SHORTs give
  // 12, three give 12 + 6 = 18. The cap keeps the sum within int.
  return size <= 4 ? 12 : static_cast<int>(12 + std::min<std::uint64_t>(size, 0x7FFFFFF0));
}

void TEntryItem::Clear() {
  // Runs from the last value to the first, so the indexes still to be deleted stay valid.
  for (int i = FDataCount - 1; i >= 0; --i) DeleteData(i);
}

void TEntryItem::DeleteData(int index) {
  if (index < 0 || index >= FDataCount) return;
  if (FFormat == efAscii || FFormat == efUndefined) {
    // Text and byte blocks count as one value, so deleting it drops all the bytes. FExifDataCount
    // keeps its old number until EntrySize runs.
    FRaw.clear();
  } else {
    std::size_t size = static_cast<std::size_t>(ExifFormatSize(FFormat));
    FRaw.erase(static_cast<std::size_t>(index) * size, size);
  }
  --FDataCount;
}

// FCollection is not copied: the entry stays tied to the list it was created for.
void TEntryItem::Assign(const TEntryItem& source) {
  FTag = source.FTag;
  FFormat = source.FFormat;
  FIFD = source.FIFD;
  FExifDataCount = source.FExifDataCount;
  FDataCount = source.FDataCount;
  FOffset = source.FOffset;
  FBigEndian = source.FBigEndian;
  FRaw = source.FRaw;
}

// --- TEntryItems --------------------------------------------------------------------------

TEntryItem& TEntryItems::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  // The list hands out its entries for change, as it always has.
  return const_cast<TEntryItem&>(FItems[static_cast<std::size_t>(index)]);
}

// The reference stays valid while further entries are appended, because a deque does not move its
// elements when it grows at the end.
TEntryItem& TEntryItems::Add() { return FItems.emplace_back(this); }

// The item keeps the collection pointer it was built with, so it should be constructed for this
// list, as ReadIFD does.
void TEntryItems::Add(TEntryItem&& item) { FItems.push_back(std::move(item)); }

// The directory is part of the key because the same tag number may occur in several of them. With
// duplicates the first one read wins.
int TEntryItems::IndexOfTag(std::uint16_t tag, TExifIFD ifd) const {
  int i = 0;
  for (const TEntryItem& e : FItems) {
    if (e.Tag() == tag && e.IFDNumber() == ifd) return i;
    ++i;
  }
  return -1;
}

const TEntryItem* TEntryItems::Find(std::uint16_t tag, TExifIFD ifd) const {
  int i = IndexOfTag(tag, ifd);
  return i < 0 ? nullptr : &FItems[static_cast<std::size_t>(i)];
}

TEntryItem* TEntryItems::Find(std::uint16_t tag, TExifIFD ifd) {
  int i = IndexOfTag(tag, ifd);
  return i < 0 ? nullptr : &FItems[static_cast<std::size_t>(i)];
}

int TEntryItems::IFDEntryCount(TExifIFD ifd) const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                        [ifd](const TEntryItem& e) { return e.IFDNumber() == ifd; }));
}

void TEntryItems::Assign(const TEntryItems& source) {
  FCardinalPoint = source.FCardinalPoint;
  FItems.clear();
  // Going through Add gives each copy this list as its collection; FOwner also stays unchanged.
  for (const TEntryItem& e : source.FItems) Add().Assign(e);
}

int TEntryItems::DataSize() {
  int total = 0;
  for (TExifIFD ifd : {eiTIFF, eiExif, eiGPS, eiInteroperability}) {
    int size = 0;
    for (auto& e : FItems)
      if (e.IFDNumber() == ifd) size = (size + e.EntrySize()) & 0xFFFF;
    // Six bytes cover the two-byte entry count and the four-byte next-directory offset, so one
    // entry holding a single SHORT gives 12 + 6 = 18. The entry count is tested as well because a
    // size that wrapped round to exactly 0 still belongs to a directory in use.
    if (size || IFDEntryCount(ifd)) size = (size + 6) & 0xFFFF;
    total = (total + size) & 0xFFFF;
  }
  return total;
}

// --- Parser -------------------------------------------------------------------------------

namespace {
// A broken structure inside the APP1 segment; becomes error -5.
struct EExifFormat {};
}  // namespace

// Parses the TIFF structure of one APP1 segment held in memory. Every offset is computed in 64
// bits and checked against the segment before anything is read or allocated.
class TExifParser {
public:
  // The segment is held as a view and must outlive the parser. base is the index of the TIFF
  // header inside it, from which the offsets in the file are counted. The budget allows
  // out-of-line values four times the segment's size in total.
  TExifParser(std::string_view segment, std::int64_t base, bool bigEndian)
      : FData(segment), FBase(base), FBigEndian(bigEndian),
        FBudget(4 * static_cast<std::int64_t>(segment.size())) {}

  std::uint32_t U16(std::int64_t at) const { return static_cast<std::uint32_t>(Unsigned(at, 2)); }
  std::uint32_t U32(std::int64_t at) const { return static_cast<std::uint32_t>(Unsigned(at, 4)); }

  // Reads the directory at base + offset; returns the next-IFD offset. A table cut short keeps
  // the entries read before the break; an entry is added only once it is read whole.
  std::uint32_t ReadIFD(TEntryItems& list, TExifIFD ifd, std::uint32_t offset) {
    std::int64_t at = FBase + offset;
    std::uint32_t count = U16(at);
    for (std::uint32_t i = 0; i < count; ++i) {
      TEntryItem entry(&list);
      // Must come before LoadEntry, since ReadDatas looks at the directory to recognise the user
      // comment.
      entry.SetIFDNumber(ifd);
      // Entries follow the two-byte count at 12 bytes each, so entry 3 starts at at + 38. A count
      // larger than the table ends in EExifFormat from LoadEntry.
      LoadEntry(entry, at + 2 + std::int64_t{i} * 12);
      list.Add(std::move(entry));
    }
    return U32(at + 2 + std::int64_t{count} * 12);
  }

private:
  void Need(std::int64_t at, std::int64_t size) const {
    // Subtracting size from the length, rather than adding it to at, rules out overflow. A size
    // above the segment's length makes the right side negative, so any valid at is rejected.
    if (at < 0 || size < 0 || at > static_cast<std::int64_t>(FData.size()) - size) throw EExifFormat();
  }

  std::uint64_t Unsigned(std::int64_t at, int size) const {
    Need(at, size);
    return DecodeUnsigned(FData, static_cast<std::size_t>(at), size, FBigEndian);
  }

  void LoadEntry(TEntryItem& e, std::int64_t at) {
    // Covers the whole entry at once, including the four value bytes at its end that an inline
    // value is read from.
    Need(at, 12);
    e.FTag = static_cast<std::uint16_t>(U16(at));
    // Formats are one byte wide; a larger code is kept cut, as an unknown format.
    e.FFormat = static_cast<std::uint8_t>(U16(at + 2));
    e.FExifDataCount = U32(at + 4);
    e.FBigEndian = FBigEndian;
    int elem = ExifFormatSize(e.FFormat);
    // The entry still joins the list with its tag, format and count, but FDataCount stays 0 and
    // the getters find no value.
    if (elem == 0) return;  // unknown format: the value is skipped
    std::int64_t size = std::int64_t{elem} * e.FExifDataCount;
    std::int64_t valueAt = at + 8;
    // The last four bytes hold the value itself when it fits, otherwise its offset from base.
    // Three SHORTs need 6 bytes and are stored elsewhere; two are read in place, and FOffset stays
    // 0.
    if (size > 4) {
      e.FOffset = U32(at + 8);
      valueAt = FBase + e.FOffset;
      Need(valueAt, size);
      FBudget -= size;  // values of many entries may overlap; their sum is bounded
      if (FBudget < 0) throw EExifFormat();
    }
    ReadDatas(e, valueAt, size);
  }

  // Expects LoadEntry to have checked the range at..at + size.
  void ReadDatas(TEntryItem& e, std::int64_t at, std::int64_t size) {
    std::string_view raw = FData.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
    // The user comment starts with a character code padded with zero bytes, so cutting it at the
    // first zero would lose the text.
    bool userComment = e.FTag == 0x9286 && e.FIFD == eiExif;
    if (e.FFormat == efAscii && !userComment) {
      // Leaves FDataCount at 0, which separates a missing value from an empty text.
      if (e.FExifDataCount == 0) return;
      // Without a terminator find gives npos and the whole value is kept.
      raw = raw.substr(0, raw.find('\0'));
      e.FDataCount = 1;
    } else if (e.FFormat == efUndefined || e.FFormat == efAscii) {
      e.FFormat = efUndefined;  // a user comment stored as ASCII keeps its raw bytes
      e.FDataCount = 1;
    } else {
      // The count fits in int, because the bytes it stands for were found to lie within the
      // segment.
      e.FDataCount = static_cast<int>(e.FExifDataCount);
    }
    // Copies the bytes, so the entry does not depend on the segment buffer after parsing.
    e.FRaw.assign(raw);
  }

  std::string_view FData;
  std::int64_t FBase;
  bool FBigEndian;
  std::int64_t FBudget;
};

// --- TExifInfo ----------------------------------------------------------------------------

TExifInfo::TExifInfo()
    : FEntrys(this), FThmEntrys(this), FRationalValue(new TExifRational(this)) {}

TExifInfo::~TExifInfo() {
  // Set before the delete: the rational's destructor calls RationalDestroyed, which would
  // otherwise allocate a replacement in the middle of destruction.
  FDestroying = true;
  delete FRationalValue;
}

void TExifInfo::RationalDestroyed(TExifRational* rational) {
  if (!FDestroying && rational == FRationalValue) FRationalValue = new TExifRational(this);
}

// Returns normally when the handler clears allowError, so a caller must stop by itself after the
// call, as ReadImageFile does.
void TExifInfo::DoError(int errCode) {
  bool allowError = true;
  if (OnError) OnError(*this, errCode, allowError);
  if (allowError) throw EExifError(errCode, u"TExifInfo: " + ExifErrorText(errCode));
}

void TExifInfo::DoUpdate() {
  if (!FDestroying && OnUpdate) OnUpdate(*this);
}

bool TExifInfo::TagExists(std::uint16_t tag, TExifIFD ifd) const { return FEntrys.IndexOfTag(tag, ifd) >= 0; }

void TExifInfo::SetImageFileName(const String& value) {
  if (value.empty()) {
    FImageFileName = value;
    return;
  }
  std::unique_ptr<TFileHeadStream> head = TFileHeadStream::OpenExisting(value);
  ReadImageFile(value, head.get());
}

void TExifInfo::ReadImageFile(const String& value, TStream* head) {
  FImageFileName = value;
  if (value.empty()) return;
  // Both lists are emptied before anything is read, so entries of the previous file cannot mix
  // with new ones, even when the read fails.
  FEntrys.Clear();
  FThmEntrys.Clear();
  if (!head) {
    FJpegWidth = 0;
    FJpegHeight = 0;
    // Comes before DoError, which may throw and would then leave the listeners without notice of
    // the emptied lists.
    DoUpdate();
    DoError(EXIF_ERR_FILE_NOT_FOUND);
    return;
  }
  TStream& stream = *head;
  stream.SetPosition(0);
  ReadJpegSize(stream);
  std::int64_t app1 = FindApp1(stream);
  if (app1 < 0) {
    FApp1Position = -1;
    DoError(EXIF_ERR_NOT_EXIF);
    return;
  }
  FApp1Position = app1;
  // A failure here keeps the entries already parsed, and OnUpdate is not fired for them.
  if (!ReadExifData(stream)) DoError(EXIF_ERR_STREAM);
}

bool TExifInfo::IsExif(const String& fileName) {
  TFileHeadStream stream(fileName);
  // A marker found stands behind the two-byte start-of-image, so its position is at least 2 and
  // failure is -1.
  return FindApp1(stream) > 0;
}

namespace {

bool IsStartOfFrame(std::uint16_t m) {
  // The gaps at C4, C8 and CC are deliberate: in JPEG these codes are Huffman tables, a reserved
  // code and arithmetic-coding conditioning, not frame headers.
  return (m >= 0xFFC0 && m <= 0xFFC3) || (m >= 0xFFC5 && m <= 0xFFC7) || (m >= 0xFFC9 && m <= 0xFFCB) ||
         (m >= 0xFFCD && m <= 0xFFCF);
}

// Restores the stream position when the scope ends.
class TPositionKeeper {
public:
  explicit TPositionKeeper(TStream& s) : FStream(s), FPos(s.Position()) {}
  ~TPositionKeeper() { FStream.SetPosition(FPos); }
  TPositionKeeper(const TPositionKeeper&) = delete;
  TPositionKeeper& operator=(const TPositionKeeper&) = delete;

private:
  TStream& FStream;
  std::int64_t FPos;
};

}  // namespace

// Walks the segments to the frame header. Stops without a size at a length below 2, at
// start-of-scan, at end-of-image or where no marker stands; a file ending before any of these
// raises EReadError.
void TExifInfo::ReadJpegSize(TStream& stream) {
  // Declared before the cursor and so destroyed after it; the position is restored on early
  // returns and exceptions alike.
  TPositionKeeper keep(stream);
  TStreamCursor in(stream);
  FJpegWidth = 0;
  FJpegHeight = 0;
  std::uint16_t soi = 0;
  if (!in.TryReadWord(BigEndian, soi) || soi != 0xFFD8) return;
  for (;;) {
    std::uint16_t m = in.ReadWord(BigEndian);
    if ((m >> 8) != 0xFF || m == 0xFFD9 || m == 0xFFDA) return;
    if (m == 0xFFFF) {  // a fill byte: the marker starts one byte later
      // For the bytes FF FF C0 the first read takes FF FF; one step back lets the next read see FF
      // C0.
      in.Skip(-1);
      continue;
    }
    std::uint16_t len = in.ReadWord(BigEndian);
    if (IsStartOfFrame(m)) {
      // Passes over the sample precision byte; the frame header stores height before width.
      in.ReadByte();
      FJpegHeight = in.ReadWord(BigEndian);
      FJpegWidth = in.ReadWord(BigEndian);
      return;
    }
    if (len < 2) return;
    // The length counts its own two bytes, which have been read already.
    in.Skip(len - 2);
  }
}

std::int64_t TExifInfo::FindApp1(TStream& stream) {
  TPositionKeeper keep(stream);
  TStreamCursor in(stream);
  try {
    if (in.ReadWord(BigEndian) != 0xFFD8) return -1;
    std::uint16_t m = in.ReadWord(BigEndian);
    // With an application segment right after start-of-image the lengths can be followed;
    // otherwise the bytes are searched one by one.
    if (m >= 0xFFE0 && m <= 0xFFEF) return WalkToApp1(in, m);
    bool found = false;
    int count = 0;
    do {
      std::uint8_t b = in.ReadByte();
      ++count;
      if (b == 0xFF) {
        if (in.ReadByte() == 0xE1)
          found = true;
        else
          in.Skip(-1);
      }
    } while (!found && count <= FSearchBytes);
    return found ? in.Position() - 2 : -1;
  } catch (const EReadError&) {
    // Running out of file during the search counts as having no APP1 segment.
    return -1;
  }
}

// Walks the segments from marker m (just read) for APP1. An APP1 holding "Exif" wins over an
// earlier one holding something else (an XMP packet); without one the first APP1 is taken.
std::int64_t TExifInfo::WalkToApp1(TStreamCursor& in, std::uint16_t m) {
  std::int64_t first = -1;
  while ((m >> 8) == 0xFF && m != 0xFFDA && m != 0xFFD9) {
    std::int64_t markerPos = in.Position() - 2;
    std::uint16_t len = 0;
    bool hasLength = in.TryReadWord(BigEndian, len);
    if (m == 0xFFE1) {
      // A length of 6 is the least that holds its own two bytes and the four letters.
      if (len >= 6 && in.Read(4) == "Exif") return markerPos;
      if (first < 0) first = markerPos;
      // Returns to just behind the length field, because the comparison may have consumed four
      // bytes and the skip below counts from there.
      in.SetPosition(markerPos + 4);
    }
    // Leaves the loop rather than failing, so an APP1 already noted in first is still returned.
    if (!hasLength || len < 2) break;
    in.Skip(len - 2);
    if (!in.TryReadWord(BigEndian, m)) break;
  }
  return first;
}

bool TExifInfo::ReadExifData(TStream& stream) {
  std::int64_t fileSize = stream.Size();
  std::int64_t segStart = FApp1Position + 2;  // the length field
  stream.SetPosition(segStart);
  std::uint16_t len = 0;
  if (!TryReadWord(stream, BigEndian, len) || len < 2) return false;
  // A segment cut short by the end of the file is read as far as it goes.
  std::int64_t segSize = std::min<std::int64_t>(len, fileSize - segStart);
  TStreamCursor in(stream);
  std::string_view segment = in.Bytes(segStart, segSize);
  stream.SetPosition(segStart + static_cast<std::int64_t>(segment.size()));  // as reading it would
  if (static_cast<std::int64_t>(segment.size()) != segSize) return false;

  // Skip the length and the identifier: past at least two zero bytes, to the first non-zero
  // byte after them.
  std::size_t first = segment.find('\0');
  std::size_t second = first == segment.npos ? first : segment.find('\0', first + 1);
  std::size_t i = second == segment.npos ? second : segment.find_first_not_of('\0', second + 1);
  if (i == segment.npos) return false;
  auto base = static_cast<std::int64_t>(i);
  // The same point as a file position: with APP1 at 2 the segment starts at 4, and index 8 becomes
  // 12.
  FOffsetCardinalPoint = segStart + base;
  FEntrys.SetCardinalPoint(FOffsetCardinalPoint);
  FThmEntrys.SetCardinalPoint(FOffsetCardinalPoint);
  if (segment.size() - i < 8) return false;
  // Must be set before the parser is built, as IsBigEndian reads it. "II" gives 0x4949 and
  // little-endian; other values are taken as big-endian.
  FByteOrder = static_cast<std::uint16_t>(static_cast<std::uint8_t>(segment[i]) << 8 |
                                          static_cast<std::uint8_t>(segment[i + 1]));
  TExifParser parser(segment, base, IsBigEndian());
  try {
    std::uint32_t ifd0 = parser.U32(base + 4);
    std::uint32_t next = parser.ReadIFD(FEntrys, eiTIFF, ifd0);
    auto pointer = [](TEntryItems& list, std::uint16_t tag, TExifIFD ifd) {
      const TEntryItem* e = list.Find(tag, ifd);
      // Zero stands for a missing pointer, one that is not a LONG, or one stored as 0; in each
      // case the directory is skipped.
      return e ? e->GetULongData(0) : 0u;
    };
    if (std::uint32_t p = pointer(FEntrys, 0x8769, eiTIFF)) parser.ReadIFD(FEntrys, eiExif, p);
    if (std::uint32_t p = pointer(FEntrys, 0x8825, eiTIFF)) parser.ReadIFD(FEntrys, eiGPS, p);
    // The interoperability pointer is stored in the Exif directory, so this lookup has to follow
    // the Exif read above.
    if (std::uint32_t p = pointer(FEntrys, 0xA005, eiExif)) parser.ReadIFD(FEntrys, eiInteroperability, p);
    if (next != 0) {
      // The directory chained after the first describes the thumbnail and goes to its own list;
      // the next-directory offset it returns is not followed.
      parser.ReadIFD(FThmEntrys, eiTIFF, next);
      if (std::uint32_t p = pointer(FThmEntrys, 0x8769, eiTIFF)) parser.ReadIFD(FThmEntrys, eiExif, p);
      if (std::uint32_t p = pointer(FThmEntrys, 0xA005, eiExif))
        parser.ReadIFD(FThmEntrys, eiInteroperability, p);
    }
  } catch (const EExifFormat&) {
    return false;
  }
  DoUpdate();
  return true;
}
