// IPTC-IIM datasets of a JPEG file's Photoshop APP13 segment: reading, editing, writing.
#include "imaging/metadata/IPTC.h"

#include "platform/runtime/ByteOrder.h"

#include <algorithm>
#include <cstdio>

namespace {

// The whole content of the dataset must equal these three bytes to count as the declaration; both
// loading and saving compare against them.
constexpr char kUTF8Marker[] = "\x1B%G";  // coded character set 1:90 declaring UTF-8
constexpr std::uint8_t kCodedCharacterSet = 90;
// Bytes of the priorities ipLowest..ipReserved.
constexpr char kPriorityBytes[] = "876543219" "0";

// Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<std::uint8_t>(s[i]);
    int extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07u;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; this also keeps the reads below within
    // the string.
    if (n - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3Fu);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// Callers check the size first and pass one, two or four bytes, which fit the 32-bit result.
std::uint32_t BigEndianValue(std::string_view d) {
  return static_cast<std::uint32_t>(ReadUnsigned(d.data(), static_cast<int>(d.size()), TByteOrder::BigEndian));
}

// Keeps the low 16 bits, high byte first: 4 becomes 00 04.
std::string WordBytes(int value) {
  std::string bytes;
  AppendUnsigned(bytes, static_cast<std::uint16_t>(value), 2, TByteOrder::BigEndian);
  return bytes;
}

// Formats with fewer than three fields are fine, since printf ignores surplus arguments. Output
// beyond 31 characters would be cut.
String FormatNumber(const char* format, int a, int b = 0, int c = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return U(buf);
}

}  // namespace

// --- TIPTCTag -----------------------------------------------------------------------------

void TIPTCTag::SetDataSize(int size) {
  FData.resize(static_cast<std::size_t>(std::max(size, 0)), '\0');
  Changed(TChangeType::ctData);
}

// The tag stays where it is in the section. Changed then clears the section's sorted flag, so Find
// no longer stops early on the strength of an order that may be gone.
void TIPTCTag::SetID(std::uint8_t value) {
  if (value == FID) return;
  FID = value;
  Changed(TChangeType::ctID);
}

int TIPTCTag::Index() const { return FSection ? FSection->IndexOf(this) : -1; }

void TIPTCTag::SetIndex(int value) {
  if (FSection) FSection->Move(Index(), value);
}

// Numeric datasets are recognized by section and ID, so a tag without a section counts as text.
// SetUTF8Encoded relies on this to leave binary numbers out of the re-encoding.
bool TIPTCTag::IsNumeric() const {
  if (!FSection) return false;
  if (FSection->ID() == 1)
    return FID == 0 || FID == 20 || FID == 22 || FID == 120 || FID == 122;
  return FSection->ID() == 2 && FID == 0;
}

// One and two bytes are read unsigned and four bytes signed: FF FF gives "65535", FF FF FF FF
// gives "-1". A numeric dataset of any other length is shown as text.
String TIPTCTag::AsString() const {
  if (IsNumeric()) {
    switch (FData.size()) {
      case 1:
      case 2:
        return IntToStr(BigEndianValue(FData));
      case 4:
        return IntToStr(static_cast<std::int32_t>(BigEndianValue(FData)));
      default:
        break;
    }
  }
  return ReadString();
}

void TIPTCTag::SetAsString(StringView value) {
  if (IsNumeric())
    UpdateData(WordBytes(StrToInt(value)));
  else
    WriteString(value);
}

String TIPTCTag::ReadString() const {
  bool utf8 = FSection && FSection->Owner() && FSection->Owner()->UTF8Encoded();
  // Decided once from the raw bytes: a declared or valid UTF-8 text is UTF-8, anything else
  // is taken as CP932, the code page of Japanese cameras and editors.
  if (utf8 || IsValidUtf8(FData)) return Utf8ToString(FData);
  return AnsiToString(FData);
}

void TIPTCTag::WriteString(StringView value) {
  bool utf8 = FSection && FSection->Owner() && FSection->Owner()->UTF8Encoded();
  UpdateData(utf8 ? StringToUtf8(value) : StringToAnsi(value));
}

void TIPTCTag::WriteBytes(std::string value) { UpdateData(std::move(value)); }

void TIPTCTag::UpdateData(std::string data) {
  FData = std::move(data);
  Changed(TChangeType::ctData);
}

void TIPTCTag::UpdateData(std::int64_t size, TStream& stream) {
  // The length is checked before the buffer is allocated, and the data is read into a local
  // string, so a failed read leaves the tag's old bytes untouched.
  if (size < 0 || size > stream.Size() - stream.Position()) throw EReadError(kSReadError);
  std::string data(static_cast<std::size_t>(size), '\0');
  stream.ReadBuffer(data.data(), size);
  UpdateData(std::move(data));
}

// Passes a change up to the section, which keeps the modified state. Only a new ID can disturb the
// order, so a data change leaves the sorted flag alone.
void TIPTCTag::Changed(TChangeType kind) {
  if (!FSection) return;
  FSection->Changed();
  if (kind == TChangeType::ctID) FSection->FSorted = false;
}

// --- TIPTCSection -------------------------------------------------------------------------

TIPTCTag& TIPTCSection::GetTag(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return *FTags[static_cast<std::size_t>(index)];
}

int TIPTCSection::IndexOf(const TIPTCTag* tag) const {
  for (int i = 0; i < Count(); ++i)
    if (FTags[static_cast<std::size_t>(i)].get() == tag) return i;
  return -1;
}

// Searches from the end for a lower ID and returns the place after it. For the IDs 5, 25, 25, 80
// the ID 25 gives 1, ahead of the tags with the same ID.
int TIPTCSection::InsertPos(std::uint8_t id) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (FTags[static_cast<std::size_t>(i)]->ID() < id) return i + 1;
  return 0;
}

TIPTCTag& TIPTCSection::Add(std::uint8_t id) {
  return Insert(id == 0 ? Count() : InsertPos(id), id);
}

TIPTCTag& TIPTCSection::Append(std::uint8_t id) { return Insert(Count(), id); }

// Comparing with the two neighbours is enough to keep the sorted flag true to the list. Insertion
// may clear the flag but never sets it. The returned reference survives later insertions, because
// the vector holds pointers and the tag itself doesn't move.
TIPTCTag& TIPTCSection::Insert(int index, std::uint8_t id) {
  index = std::clamp(index, 0, Count());
  auto idx = static_cast<std::size_t>(index);
  if ((idx < FTags.size() && FTags[idx]->ID() < id) || (idx > 0 && FTags[idx - 1]->ID() > id))
    FSorted = false;
  auto it = FTags.insert(FTags.begin() + index, std::make_unique<TIPTCTag>(this, id));
  Changed();
  return **it;
}

TIPTCTag& TIPTCSection::AddOrUpdate(std::uint8_t id, std::string data) {
  TIPTCTag* tag = Find(id);
  if (!tag) tag = &Add(id);
  tag->UpdateData(std::move(data));
  return *tag;
}

// Returns the first tag with the ID. The early stop depends on FSorted: if the flag were true for
// an unordered list, tags behind a higher ID would not be found.
TIPTCTag* TIPTCSection::Find(std::uint8_t id) const {
  for (const auto& tag : FTags) {
    if (tag->ID() == id) return tag.get();
    if (FSorted && tag->ID() > id) break;
  }
  return nullptr;
}

String TIPTCSection::GetStringValue(std::uint8_t id) const {
  TIPTCTag* tag = Find(id);
  return tag ? tag->AsString() : String();
}

// An empty value removes all tags with this ID. Other text goes to the first match, and further
// tags with the same ID keep their data.
void TIPTCSection::SetStringValue(std::uint8_t id, StringView value) {
  if (value.empty()) {
    Remove(id);
    return;
  }
  TIPTCTag* tag = Find(id);
  if (!tag) tag = &Add(id);
  tag->WriteString(value);
}

int TIPTCSection::GetWordValue(std::uint8_t id) const {
  TIPTCTag* tag = Find(id);
  // 65536 lies just outside the range of a word and stands for a missing tag or one of the wrong
  // size. SetWordValue removes the tag for that number, so a value read here can be written back
  // unchanged.
  if (!tag || tag->DataSize() != 2) return 65536;
  return static_cast<int>(BigEndianValue(tag->Data()));
}

void TIPTCSection::SetWordValue(std::uint8_t id, int value) {
  if (value & 0xFF0000)
    Remove(id);
  else
    AddOrUpdate(id, WordBytes(value));
}

TDateTime TIPTCSection::GetDateValue(std::uint8_t id) const {
  TIPTCTag* tag = Find(id);
  if (!tag || tag->DataSize() != 8) return 0;
  const std::string& d = tag->Data();
  // With eight digits assured, stoi can't throw. An impossible date such as 20240231 is then
  // caught by TryEncodeDate. All failures give 0, the value for which SetDateValue removes the
  // tag.
  if (!std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(4, 2)), day = std::stoi(d.substr(6, 2));
  TDateTime result = 0;
  return TryEncodeDate(y, m, day, result) ? result : 0;
}

void TIPTCSection::SetDateValue(std::uint8_t id, TDateTime value) {
  if (value == 0) {
    Remove(id);
    return;
  }
  int y, m, d;
  DecodeDate(value, y, m, d);
  AddOrUpdate(id, StringToUtf8(FormatNumber("%.4d%.2d%.2d", y, m, d)));
}

TIPTCPriority TIPTCSection::GetPriorityValue(std::uint8_t id) const {
  TIPTCTag* tag = Find(id);
  if (!tag || tag->DataSize() != 1) return TIPTCPriority::ipTagMissing;
  for (int i = 0; i < 10; ++i)
    if (tag->Data()[0] == kPriorityBytes[i]) return static_cast<TIPTCPriority>(i + 1);
  return TIPTCPriority::ipTagMissing;
}

void TIPTCSection::SetPriorityValue(std::uint8_t id, TIPTCPriority value) {
  int v = static_cast<int>(value);
  if (v < 1 || v > 10)
    Remove(id);
  else
    AddOrUpdate(id, std::string(1, kPriorityBytes[v - 1]));
}

std::vector<String> TIPTCSection::GetRepeatableValue(std::uint8_t id) const {
  std::vector<String> out;
  for (const auto& tag : FTags)
    if (tag->ID() == id) out.push_back(tag->AsString());
  return out;
}

void TIPTCSection::GetRepeatableValue(std::uint8_t id, TStringList& dest, bool clearDestFirst) const {
  if (clearDestFirst) dest.Clear();
  for (const String& s : GetRepeatableValue(id)) dest.Add(s);
}

// New values take the place of the first old one. For the IDs 5, 25, 25, 80, removing 25 returns
// 1, and the values go in at 1, 2 and so on. If there were none, InsertPos finds the place. An
// empty list just removes the tags.
void TIPTCSection::SetRepeatableValue(std::uint8_t id, const std::vector<String>& values) {
  int pos = Remove(id);
  if (pos < 0) pos = InsertPos(id);
  for (const String& v : values) Insert(pos++, id).WriteString(v);
  Changed();
}

void TIPTCSection::SetRepeatableValue(std::uint8_t id, const TStringList& values) {
  std::vector<String> v;
  for (int i = 0; i < values.Count(); ++i) v.push_back(values[i]);
  SetRepeatableValue(id, v);
}

void TIPTCSection::GetRepeatablePairs(std::uint8_t keyId, std::uint8_t valueId, TStringList& dest,
                                      bool clearDestFirst) const {
  if (clearDestFirst) dest.Clear();
  std::vector<String> keys = GetRepeatableValue(keyId), values = GetRepeatableValue(valueId);
  // Keys and values are paired by position, and the longer list sets the count. Two keys with one
  // value give a second line with nothing after the equals sign.
  std::size_t n = std::max(keys.size(), values.size());
  for (std::size_t i = 0; i < n; ++i) {
    String k = i < keys.size() ? keys[i] : String();
    String v = i < values.size() ? values[i] : String();
    dest.Add(k + u"=" + v);
  }
}

void TIPTCSection::SetRepeatablePairs(std::uint8_t keyId, std::uint8_t valueId, const TStringList& pairs) {
  int pos = Remove({keyId, valueId});
  if (pos < 0) pos = InsertPos(std::min(keyId, valueId));
  for (int i = 0; i < pairs.Count(); ++i) {
    String name = pairs.Names(i), value = pairs.ValueFromIndex(i);
    // A line without an equals sign is taken as a key alone.
    if (pairs[i].find(u'=') == String::npos) name = pairs[i];
    // Keys and values are stored alternately, so a second key can follow a higher value ID. Insert
    // notices this and clears the sorted flag.
    if (!name.empty()) Insert(pos++, keyId).WriteString(name);
    if (!value.empty()) Insert(pos++, valueId).WriteString(value);
  }
  Changed();
}

// The braces select the initializer_list overload; a plain id would make this method call itself.
int TIPTCSection::Remove(std::uint8_t id) { return Remove({id}); }

int TIPTCSection::Remove(std::initializer_list<std::uint8_t> ids) {
  int lowest = -1;
  // Going backwards means that an erase shifts only tags already visited. The last index recorded
  // is then the lowest, still valid as an insertion point; -1 means nothing was removed.
  for (int i = Count() - 1; i >= 0; --i) {
    std::uint8_t tagId = FTags[static_cast<std::size_t>(i)]->ID();
    if (std::find(ids.begin(), ids.end(), tagId) != ids.end()) {
      FTags.erase(FTags.begin() + i);
      lowest = i;
      Changed();
    }
  }
  return lowest;
}

void TIPTCSection::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  FTags.erase(FTags.begin() + index);
  // A list of at most one tag is sorted by nature, so the flag can be restored here.
  if (Count() <= 1) FSorted = true;
  Changed();
}

void TIPTCSection::Clear() {
  if (FTags.empty()) return;
  FTags.clear();
  FSorted = true;
  Changed();
}

// The new index is the position the tag has afterwards: moving 0 to 2 in A, B, C gives B, C, A.
// The order isn't examined again, so the list simply counts as unsorted.
void TIPTCSection::Move(int curIndex, int newIndex) {
  if (curIndex < 0 || curIndex >= Count()) RaiseListIndexError(curIndex);
  if (newIndex < 0 || newIndex >= Count()) RaiseListIndexError(newIndex);
  if (curIndex == newIndex) return;
  auto tag = std::move(FTags[static_cast<std::size_t>(curIndex)]);
  FTags.erase(FTags.begin() + curIndex);
  FTags.insert(FTags.begin() + newIndex, std::move(tag));
  FSorted = false;
  Changed();
}

// --- TIPTCData ----------------------------------------------------------------------------

TIPTCData::TIPTCData()
    : FSections{{{this, 1}, {this, 2}, {this, 3}, {this, 4}, {this, 5}, {this, 6}, {this, 7}, {this, 8}, {this, 9}}} {}

TIPTCSection& TIPTCData::GetSection(int id) {
  if (id < 1 || id > 9) RaiseListIndexError(id);
  return FSections[static_cast<std::size_t>(id - 1)];
}

// All texts are decoded before the flag changes and encoded after it, since ReadString and
// WriteString both consult the flag. Assigning the field directly would leave old bytes to be read
// under the new encoding.
void TIPTCData::SetUTF8Encoded(bool value) {
  if (value == FUTF8Encoded) return;
  std::vector<std::pair<TIPTCTag*, String>> texts;
  for (const auto& section : FSections)
    for (const auto& tag : section)
      if (!tag->IsNumeric()) texts.emplace_back(tag.get(), tag->ReadString());
  FUTF8Encoded = value;
  for (auto& [tag, text] : texts) tag->WriteString(text);
}

bool TIPTCData::Empty() const {
  return std::all_of(FSections.begin(), FSections.end(), [](const TIPTCSection& s) { return s.Count() == 0; });
}

bool TIPTCData::Modified() const {
  return std::any_of(FSections.begin(), FSections.end(), [](const TIPTCSection& s) { return s.Modified(); });
}

void TIPTCData::SetModified(bool value) {
  for (auto& s : FSections) s.SetModified(value);
}

void TIPTCData::LoadFromJPEG(const String& fileName) {
  TFileHeadStream stream(fileName);
  LoadFromJPEG(stream);
}

// Takes the first Photoshop block that holds IPTC data and ignores later ones. A file without such
// a block leaves the object empty, not with its former content.
void TIPTCData::LoadFromJPEG(TStream& stream) {
  IJPEGHeaderParser parser = JPEGHeader(&stream, {jmApp13}, TStreamOwnership::soReference);
  while (parser->MoveNext()) {
    const IFoundJPEGSegment& segment = parser->GetCurrent();
    TAdobeApp13Enumerator blocks = segment->GetAdobeBlocks();
    while (blocks.MoveNext()) {
      if (blocks.Current()->HasIPTCData()) {
        TMemoryStream& data = blocks.Current()->GetBlockData();
        data.SetPosition(0);
        LoadFromStream(data);
        return;
      }
    }
  }
  Clear();
}

void TIPTCData::LoadFromStream(TStream& stream) {
  Clear();
  bool wasUTF8 = FUTF8Encoded;
  // The flag starts from the configured assumption, and AddFromStream raises it when it meets the
  // UTF-8 declaration. If no dataset was read, the former setting is restored.
  FUTF8Encoded = FAlwaysAssumeUTF8Encoding;
  AddFromStream(stream);
  if (Empty()) FUTF8Encoded = wasUTF8;
  for (auto& section : FSections) {
    bool sorted = true;
    for (int i = 1; i < section.Count() && sorted; ++i)
      sorted = section.GetTag(i).ID() >= section.GetTag(i - 1).ID();
    // The order is worked out afresh because files may list datasets in any order, and because a
    // section emptied by Remove may still carry a false flag. The modified state is reset last,
    // since appending has set it.
    section.SetSorted(sorted);
    section.SetModified(false);
  }
}

// Adds to the existing content without clearing it. Each dataset starts with five bytes: 1C,
// record, dataset number and a 16-bit length, so 1C 02 19 00 05 announces five bytes for dataset
// 25 of section 2. Any other first byte ends the reading quietly, with the position put back on
// it.
void TIPTCData::AddFromStream(TStream& stream) {
  std::int64_t size = stream.Size();
  while (stream.Position() <= size - 5) {
    if (ReadByte(stream) != 0x1C) {
      stream.Seek(-1, TSeekOrigin::soCurrent);
      break;
    }
    std::uint8_t record = ReadByte(stream);
    if (record < 1 || record > 9)
      throw EInvalidIPTCData(Format(u"Invalid IPTC record number (%d)", {IntToStr(record)}));
    std::uint8_t dataset = ReadByte(stream);
    std::uint32_t length = ReadWord(stream, BigEndian);
    // With the top bit set, the low 15 bits tell how many bytes the real length takes: 80 04 is
    // followed by a four-byte length. Sizes other than 1, 2 and 4 are rejected.
    if (length & 0x8000) {
      std::uint32_t count = length & 0x7FFF;
      if (count == 1)
        length = ReadByte(stream);
      else if (count == 2)
        length = ReadWord(stream, BigEndian);
      else if (count == 4)
        length = ReadLongWord(stream, BigEndian);
      else
        throw EInvalidIPTCData(Format(u"Invalid IPTC tag size field (%d)", {IntToStr(count)}));
    }
    // Checked against the bytes left before anything is allocated.
    if (length > static_cast<std::uint64_t>(size - stream.Position())) throw EReadError(kSReadError);
    std::string data(length, '\0');
    stream.ReadBuffer(data.data(), length);
    // Datasets are stored as raw bytes and decoded on reading, so the declaration also applies to
    // those that came before it.
    if (record == 1 && dataset == kCodedCharacterSet && data == kUTF8Marker) FUTF8Encoded = true;
    GetSection(record).Append(dataset).UpdateData(std::move(data));
  }
}

void TIPTCData::DefineProperties(TBinaryPropertyFiler& filer) {
  filer.DefineBinaryProperty(
      u"Data", [this](TStream& stream) { LoadFromStream(stream); },
      [this](TStream& stream) { SaveToStream(stream); }, !Empty());
}

// Brings dataset 1:90 into line with the encoding flag before writing, which can change the
// envelope section. When the flag is off, just the UTF-8 declaration is removed; one naming
// another character set stays.
void TIPTCData::SaveToStream(TStream& stream) {
  TIPTCSection& envelope = EnvelopeSection();
  if (FUTF8Encoded) {
    envelope.AddOrUpdate(kCodedCharacterSet, kUTF8Marker);
  } else if (TIPTCTag* tag = envelope.Find(kCodedCharacterSet); tag && tag->Data() == kUTF8Marker) {
    envelope.Delete(tag->Index());
  }
  for (auto& section : FSections) {
    for (const auto& tag : section) {
      WriteByte(stream, 0x1C);
      WriteByte(stream, section.ID());
      WriteByte(stream, tag->ID());
      std::size_t n = tag->Data().size();
      // 32767 is the largest length that leaves the top bit clear. Longer data gets 80 04 and a
      // four-byte length, so 40000 bytes are announced as 80 04 00 00 9C 40.
      if (n <= 32767) {
        WriteWord(stream, static_cast<std::uint16_t>(n), BigEndian);
      } else {
        WriteWord(stream, 0x8004, BigEndian);
        WriteLongInt(stream, static_cast<std::int32_t>(n), BigEndian);
      }
      stream.WriteBuffer(tag->Data().data(), static_cast<std::int64_t>(n));
    }
  }
}

void TIPTCData::Clear() {
  for (auto& s : FSections) s.Clear();
}

void TIPTCData::Assign(const TIPTCData* source) {
  if (!source) {
    Clear();
    return;
  }
  // The raw bytes are copied, so their encoding comes along.
  FUTF8Encoded = source->FUTF8Encoded;
  for (std::size_t i = 0; i < FSections.size(); ++i) {
    FSections[i].Clear();
    for (const auto& tag : source->FSections[i]) FSections[i].Add(tag->ID()).UpdateData(tag->Data());
  }
}

TIPTCActionAdvised TIPTCData::ActionAdvised() const {
  // The code is kept as two-digit text: "01" gives 1. Missing or non-numeric text and numbers
  // outside 1 to 99 give 0, the value that makes SetActionAdvised remove the dataset.
  int n = StrToIntDef(Section(2).GetStringValue(42), 0);
  return static_cast<TIPTCActionAdvised>(n >= 1 && n <= 99 ? n : 0);
}

void TIPTCData::SetActionAdvised(TIPTCActionAdvised value) {
  int n = static_cast<int>(value);
  if (n == 0)
    GetSection(2).Remove(42);
  else
    GetSection(2).SetStringValue(42, FormatNumber("%.2d", n));
}
