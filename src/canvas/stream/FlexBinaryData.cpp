// TFlexBinaryData: command records, the dictionary and the translation from and to text lines.
#include "canvas/stream/FlexBinaryData.h"

#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Both the writing and the reading helpers use this one order, so changing it changes the stream
// format for both sides at once.
constexpr TByteOrder kLE = TByteOrder::LittleEndian;
constexpr char kMarker[] = "flexbinary\r\n";
constexpr std::int64_t kMaxKeyLength = 1073741823;
constexpr std::int64_t kReadChunk = 65536;
constexpr size_t kDataHexBytesPerLine = 32;
// Flag bits of a key record.
constexpr std::uint8_t kWidthMask = 3, kReference = 4, kDontStore = 8;

// The code goes into the low two bits of a key's flag byte: 200 gives 1, 300 gives 2 and 70000
// gives 3, which WidthBytes turns into four bytes. Code 0 is never produced, and ReadCommand
// treats it as a read error.
int WidthCode(std::uint64_t Value) { return Value < 256 ? 1 : Value <= 65535 ? 2 : 3; }
int WidthBytes(int Code) { return Code == 3 ? 4 : Code; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool EndsWith(const std::string& S, char C) { return !S.empty() && S.back() == C; }
void TrimTrailingSpaces(std::string& S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
}

// A value that writes as a 32-bit integer: two characters at least, digits after the first,
// and its decimal text is the value exactly.
bool IsIntegerText(const String& V, int& Value) {
  if (V.size() < 2 || !std::all_of(V.begin() + 1, V.end(), IsDigit)) return false;
  return TryStrToInt(V, Value) && IntToStr(Value) == V;
}

// The cast to 64 bits extends the sign, and only the low sizeof(T) bytes are asked for, so a
// std::int16_t of -2 goes out as FE FF. T therefore fixes the field width in the stream, which is
// why callers name it explicitly.
template <typename T>
void AppendValue(std::string& Out, T Value) {
  AppendUnsigned(Out, static_cast<std::uint64_t>(Value), sizeof(T), kLE);
}

// The first four data bytes hold the property type, so the value starts at offset 4. There is no
// bounds check here: the caller must have made sure that Size bytes follow the type.
std::uint64_t PayloadUnsigned(const std::string& D, size_t Size) { return ReadUnsigned(D.data() + 4, int(Size), kLE); }

// This table decides which property types are known and how many payload bytes ReadCommandData
// demands before decoding. A string has a payload of 4 because its data holds only a key number;
// its text travels as a key of the record.
struct TTypeInfo {
  int Type;
  size_t Payload;  // bytes, 0 for the types of variable size
};
constexpr TTypeInfo kTypes[] = {{fbpSmallint, 2}, {fbpInteger, 4}, {fbpSingle, 4},   {fbpDouble, 8},
                                {fbpCurrency, 8}, {fbpDate, 8},    {fbpBoolean, 4},  {fbpShortInt, 1},
                                {fbpByte, 1},     {fbpWord, 2},    {fbpLongWord, 4}, {fbpInt64, 8},
                                {fbpString, 4},   {fbpStrList, 0}, {fbpHexData, 0}};
const TTypeInfo* FindType(int Type) {
  for (const TTypeInfo& t : kTypes)
    if (t.Type == Type) return &t;
  return nullptr;
}
}  // namespace

TFlexBinaryData::TFlexBinaryData(TFlexFiler& AOwner) : FOwner(AOwner) { Reset(); }

// Entry 0 of a fresh dictionary is the empty string, so the first stored key gets number 1. Writer
// and reader must start from the same state, since references are plain entry numbers. The
// capacity and delete count are left as they were set.
void TFlexBinaryData::Reset() {
  FDictionary.assign(1, std::string());
  FDicIndex.clear();
  FDicIndex.emplace(std::string(), 0);
  FProcess = ppUnknown;
  FFinished = false;
  FCmdKeys.clear();
  FCmdKeysSize = 0;
  FCmdReadHeader = TFlexBinHeader();
  FCmdReadDataSize = 0;
  FCmdReadUserData.clear();
  FCmdReadDataAhead = FCmdReadDataFetched = FCmdReadDataConsumed = false;
  FReadPropLines.clear();
  FReadPropLine = 0;
  FWritePropType = 0;
  FWritePropName.clear();
  FWritePropData.clear();
}

// Accepted only until the first record is written or read; after that the call is ignored without
// notice.
void TFlexBinaryData::SetDicCapacity(int Value) {
  if (FProcess == ppUnknown) FDicCapacity = Value;
}

void TFlexBinaryData::SetDicDeleteCount(int Value) {
  if (FProcess == ppUnknown) FDicDeleteCount = Value;
}

int TFlexBinaryData::DictionaryCount() const { return static_cast<int>(FDictionary.size()); }

// --- Writing ------------------------------------------------------------------------------

void TFlexBinaryData::BeginWrite() {
  // WriteRecord calls this for every record, so the marker goes out once at most, before the first
  // record. The 12 bytes are the marker without its terminating zero.
  if (FProcess != ppUnknown) return;
  FProcess = ppSave;
  if (!FOwner.CompleteBinary()) FOwner.WriteBinaryBuf(kMarker, 12);
}

// Makes room before a record that brings NewKeys new entries, dropping the newest ones. With a
// capacity of 100, a delete count of 10, 99 entries and 2 new keys, 101 exceeds 100, so entries 89
// to 98 go and 89 remain. A capacity or delete count of zero or less turns trimming off.
void TFlexBinaryData::TrimWriteDictionary(int NewKeys) {
  if (FDicCapacity <= 0 || FDicDeleteCount <= 0) return;
  if (static_cast<std::int64_t>(FDictionary.size()) + NewKeys <= FDicCapacity) return;
  // The reader keeps (count - N) entries, at least one: the writer drops the same ones.
  std::int64_t keep = std::max<std::int64_t>(1, static_cast<std::int64_t>(FDictionary.size()) - FDicDeleteCount);
  // The index must lose the same entries as the dictionary; otherwise a later key would be written
  // as a reference to a number the reader has already dropped or given to another text.
  for (size_t i = static_cast<size_t>(keep); i < FDictionary.size(); ++i) FDicIndex.erase(FDictionary[i]);
  FDictionary.resize(static_cast<size_t>(keep));
  std::string data;
  AppendValue<std::uint32_t>(data, static_cast<std::uint32_t>(FDicDeleteCount));
  // This record has no keys, so the nested WriteRecord call skips the trimming step and cannot
  // recurse further.
  WriteRecord(fbcReduceDictionary, {}, data.data(), 4);
}

// Writes an 8-byte header (command, key count, total size including the header), then the keys,
// then the data. A key is a flag byte, a number and, unless it is a reference, its text. A new key
// "Name" takes 1 + 1 + 4 = 6 bytes; if it was stored as entry 1, its next use takes 2 bytes, flags
// 5 and number 1.
void TFlexBinaryData::WriteRecord(int Command, const std::vector<TWriteKey>& Keys, const void* Data,
                                  std::int64_t DataSize) {
  BeginWrite();
  if (!Keys.empty()) {
    int fresh = 0;
    // The new entries are counted first because a trim has to be written as a complete record
    // ahead of this one, and before any key is turned into a reference. A text that occurs twice
    // in the same record counts once, as its second use becomes a reference.
    for (size_t i = 0; i < Keys.size(); ++i) {
      bool seenBefore = std::any_of(Keys.begin(), Keys.begin() + static_cast<std::ptrdiff_t>(i),
                                    [&](const TWriteKey& k) { return !k.DontStore && k.Text == Keys[i].Text; });
      if (!Keys[i].DontStore && !seenBefore && !FDicIndex.count(Keys[i].Text)) ++fresh;
    }
    TrimWriteDictionary(fresh);
  }
  std::string keys;
  for (const TWriteKey& key : Keys) {
    if (static_cast<std::int64_t>(key.Text.size()) > kMaxKeyLength) FOwner.WriteError();
    // A key marked DontStore is written out in full even when the dictionary already has its text,
    // and it takes no entry number.
    auto found = key.DontStore ? FDicIndex.end() : FDicIndex.find(key.Text);
    if (found != FDicIndex.end()) {
      int code = WidthCode(found->second);
      keys += static_cast<char>(code | kReference);
      AppendUnsigned(keys, found->second, WidthBytes(code), kLE);
      continue;
    }
    int code = WidthCode(key.Text.size());
    keys += static_cast<char>(code | (key.DontStore ? kDontStore : 0));
    AppendUnsigned(keys, key.Text.size(), WidthBytes(code), kLE);
    keys += key.Text;
    if (!key.DontStore) {
      // The number is the dictionary size before the push, which is the position the reader's own
      // push_back will use. Both containers must grow together.
      FDicIndex.emplace(key.Text, static_cast<std::uint32_t>(FDictionary.size()));
      FDictionary.push_back(key.Text);
    }
  }
  std::int64_t size = 8 + static_cast<std::int64_t>(keys.size()) + DataSize;
  // The size field is read back as a signed 32-bit number, so a larger record could not be
  // represented.
  if (size > INT32_MAX) FOwner.WriteError();
  std::string header;
  AppendValue<std::uint16_t>(header, static_cast<std::uint16_t>(Command));
  AppendValue<std::uint16_t>(header, static_cast<std::uint16_t>(Keys.size()));
  AppendValue<std::uint32_t>(header, static_cast<std::uint32_t>(size));
  FOwner.WriteBinaryBuf(header.data(), 8);
  if (!keys.empty()) FOwner.WriteBinaryBuf(keys.data(), static_cast<std::int64_t>(keys.size()));
  if (DataSize > 0) FOwner.WriteBinaryBuf(Data, DataSize);
  if (Command == fbcBinaryEnd) FFinished = true;
}

void TFlexBinaryData::WriteSimpleCommand(int Command, int KeyCount, const String& Key1, const String& Key2,
                                         bool DontStoreKey1, bool DontStoreKey2) {
  WriteDataCommand(Command, nullptr, 0, KeyCount, Key1, Key2, DontStoreKey1, DontStoreKey2);
}

// Keys beyond the second are not supported: a larger KeyCount still writes two. Keys are converted
// to UTF-8 here, so the lengths in the stream count bytes, not characters.
void TFlexBinaryData::WriteDataCommand(int Command, const void* Data, std::int64_t DataSize, int KeyCount,
                                       const String& Key1, const String& Key2, bool DontStoreKey1,
                                       bool DontStoreKey2) {
  if (!CanWrite()) return;
  std::vector<TWriteKey> keys;
  if (KeyCount >= 1) keys.push_back({StringToUtf8(Key1), DontStoreKey1});
  if (KeyCount >= 2) keys.push_back({StringToUtf8(Key2), DontStoreKey2});
  WriteRecord(Command, keys, Data, DataSize);
}

// Chooses the stream type for a value whose type was not given. Kinds without a case of their own,
// arrays and byte blocks included, fall to fbpString; to write them as a list or as hex data, the
// caller must pass that type itself.
int TFlexBinaryData::GetPropertyType(const Variant& Value) {
  switch (Value.VarType()) {
    case TVarType::varEmpty: return 0;
    case TVarType::varNull: return 1;
    case TVarType::varBoolean: return fbpBoolean;
    case TVarType::varInteger: return fbpInteger;
    case TVarType::varLongWord: return fbpLongWord;
    case TVarType::varInt64: return fbpInt64;
    case TVarType::varDouble: return fbpDouble;
    default: return fbpString;
  }
}

// The data is the 32-bit type followed by the value, and key 0 is the property name. Returns false
// without writing anything if writing is not possible or the type is not in kTypes.
bool TFlexBinaryData::WritePropertyCommand(const String& PropName, int PropType, const Variant& Value,
                                           bool DontStoreValueKey) {
  if (!CanWrite() || !FindType(PropType)) return false;
  std::string data;
  AppendValue<std::uint32_t>(data, static_cast<std::uint32_t>(PropType));
  std::vector<TWriteKey> keys{{StringToUtf8(PropName), (FKeyDontStore & FlexBinKey(fbsPropertyName)) != 0}};
  switch (PropType) {
    case fbpSmallint: AppendValue<std::int16_t>(data, static_cast<std::int16_t>(Value.AsInteger())); break;
    case fbpInteger: AppendValue<std::int32_t>(data, Value.AsInteger()); break;
    case fbpShortInt: AppendValue<std::int8_t>(data, static_cast<std::int8_t>(Value.AsInteger())); break;
    case fbpByte: AppendValue<std::uint8_t>(data, static_cast<std::uint8_t>(Value.AsInteger())); break;
    case fbpWord: AppendValue<std::uint16_t>(data, static_cast<std::uint16_t>(Value.AsInteger())); break;
    case fbpLongWord: AppendValue<std::uint32_t>(data, static_cast<std::uint32_t>(Value.AsInt64())); break;
    case fbpInt64: AppendValue<std::int64_t>(data, Value.AsInt64()); break;
    // True is stored as -1, all 32 bits set; the reader takes any nonzero value as true.
    case fbpBoolean: AppendValue<std::int32_t>(data, Value.AsBoolean() ? -1 : 0); break;
    case fbpSingle: {
      float f = static_cast<float>(Value.AsDouble());
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      AppendValue(data, bits);
      break;
    }
    case fbpDouble:
    case fbpDate: {
      double d = Value.AsDouble();
      std::uint64_t bits;
      std::memcpy(&bits, &d, 8);
      AppendValue(data, bits);
      break;
    }
    case fbpCurrency:
      // Currency is a 64-bit count of ten-thousandths, so 12.5 is stored as 125000. Rounding first
      // matters because the product may lie just below the whole number and the cast would cut it
      // off.
      AppendValue<std::int64_t>(data, static_cast<std::int64_t>(std::nearbyint(Value.AsDouble() * 10000)));
      break;
    case fbpString:
      // The payload is the number of the key holding the text: key 0 is the name and key 1 the
      // value pushed next. This lets repeated values share the dictionary.
      AppendValue<std::uint32_t>(data, 1);
      keys.push_back({StringToUtf8(Value.AsString()), DontStoreValueKey});
      break;
    case fbpStrList: {
      std::vector<std::string> items;
      if (Value.IsArray())
        for (const Variant& v : Value.Elements()) items.push_back(StringToUtf8(v.AsString()));
      // The layout is an item count, then a byte length and the UTF-8 bytes for each item. A value
      // that is not an array gives a count of 0.
      AppendValue<std::uint32_t>(data, static_cast<std::uint32_t>(items.size()));
      for (const std::string& s : items) {
        AppendValue<std::uint32_t>(data, static_cast<std::uint32_t>(s.size()));
        data += s;
      }
      break;
    }
    case fbpHexData:
      if (Value.IsBytes()) data.append(Value.AsBytes().begin(), Value.AsBytes().end());
      break;
  }
  WriteRecord(fbcProperty, keys, data.data(), static_cast<std::int64_t>(data.size()));
  return true;
}

// --- Text lines to records ----------------------------------------------------------------

void TFlexBinaryData::SaveStrBuf(const void* Buf, std::int64_t BufSize) {
  const char* p = static_cast<const char*>(Buf);
  std::int64_t start = 0;
  // The loop runs one step past the end so that a last line without a line break is saved too. CR
  // and LF each end a line, and the empty piece between them in a CRLF pair is dropped, as are
  // blank lines of zero length.
  for (std::int64_t i = 0; i <= BufSize; ++i) {
    if (i < BufSize && p[i] != '\r' && p[i] != '\n') continue;
    if (i > start) SaveStr(Utf8ToString(std::string_view(p + start, static_cast<size_t>(i - start))));
    start = i + 1;
  }
}

// Ends a list or hex value gathered over several lines. Clearing FWritePropType is what makes
// SaveStr treat the next line as an ordinary one again.
void TFlexBinaryData::WriteCollected() {
  std::vector<TWriteKey> keys{
      {StringToUtf8(FWritePropName), (FKeyDontStore & FlexBinKey(fbsPropertyName)) != 0}};
  WriteRecord(fbcProperty, keys, FWritePropData.data(), static_cast<std::int64_t>(FWritePropData.size()));
  FWritePropType = 0;
  FWritePropName.clear();
  FWritePropData.clear();
}

// Takes one further line of a value that SaveValueLine left open. The closing bracket may share
// the line with the last item: "'abc' )" loses the bracket and the space, adds the item abc and
// then writes the record.
void TFlexBinaryData::SaveCollectedLine(const String& S) {
  std::string line = StringToUtf8(S);
  char closing = FWritePropType == fbpStrList ? ')' : '}';
  bool last = EndsWith(line, closing);
  if (last) line.pop_back();
  TrimTrailingSpaces(line);
  if (FWritePropType == fbpStrList) {
    if (line.size() >= 2 && line.front() == '\'' && line.back() == '\'') {
      AppendValue<std::uint32_t>(FWritePropData, static_cast<std::uint32_t>(line.size() - 2));
      FWritePropData.append(line, 1, line.size() - 2);
      // The item count sits right after the 4-byte type. SaveValueLine put a 0 there, and it is
      // raised in place with each item because the total is not known until the closing bracket.
      std::uint32_t count = ReadU32(FWritePropData.data() + 4, kLE) + 1;
      WriteUnsigned(FWritePropData.data() + 4, count, 4, kLE);
    }
  } else if (line.size() >= 2) {
    String text = Utf8ToString(line);
    // Two digits make one byte; an odd digit at the end of a line is dropped and not carried to
    // the next line.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
      FWritePropData += static_cast<char>(HexPairToByte(StringView(text).substr(i, 2)));
  }
  if (last) WriteCollected();
}

// Splits "Name = value" at the first equals sign, so the value may contain others, and picks the
// property type from the look of the value. An opening bracket without its closing one starts a
// collection that later lines complete.
void TFlexBinaryData::SaveValueLine(const String& S) {
  size_t eq = S.find(u'=');
  if (eq == String::npos) FOwner.WriteError();
  String name = Trim(StringView(S).substr(0, eq));
  size_t at = eq + 1;
  while (at < S.size() && S[at] == u' ') ++at;
  String value = S.substr(at);
  bool dontStoreValue = (FKeyDontStore & FlexBinKey(fbsPropertyValue)) != 0;
  char16_t first = value.empty() ? 0 : value[0];
  int number;
  if (first == u'\'') {
    if (value.size() < 2 || value.back() != u'\'') FOwner.WriteError();
    WritePropertyCommand(name, fbpString, value.substr(1, value.size() - 2), dontStoreValue);
  } else if (first == u'(' || first == u'{') {
    int type = first == u'(' ? fbpStrList : fbpHexData;
    std::string data;
    AppendValue<std::uint32_t>(data, static_cast<std::uint32_t>(type));
    // A list starts with its count of 0, while hex data has nothing after the type. If the bracket
    // closes on the same line, this is written as it stands, as an empty list or empty data, which
    // matches the "( )" and "{ }" of ValueText.
    if (type == fbpStrList) AppendValue<std::uint32_t>(data, 0);
    if (value.back() == (first == u'(' ? u')' : u'}')) {
      std::vector<TWriteKey> keys{{StringToUtf8(name), (FKeyDontStore & FlexBinKey(fbsPropertyName)) != 0}};
      WriteRecord(fbcProperty, keys, data.data(), static_cast<std::int64_t>(data.size()));
    } else {
      FWritePropType = type;
      FWritePropName = name;
      FWritePropData = std::move(data);
    }
  } else if ((first == u'-' || (first >= u'1' && first <= u'9')) && IsIntegerText(value, number)) {
    WritePropertyCommand(name, fbpInteger, number, dontStoreValue);
  } else if (value == FlexBoolWord(true) || value == FlexBoolWord(false)) {
    WritePropertyCommand(name, fbpBoolean, value == FlexBoolWord(true), dontStoreValue);
  } else {
    WritePropertyCommand(name, fbpString, value, dontStoreValue);
  }
}

// Turns one text line into at most one record. Leading blanks and control characters are dropped.
// While a list or hex value is open, every line belongs to it, so that check has to come before
// the keywords; a line with no keyword is taken as a property value.
void TFlexBinaryData::SaveStr(const String& S) {
  if (!CanWrite()) return;
  size_t lead = 0;
  while (lead < S.size() && S[lead] <= 32) ++lead;
  String line = S.substr(lead);
  if (FWritePropType != 0) {
    SaveCollectedLine(line);
    return;
  }
  static const struct {
    TFlexKeyword Keyword;
    int Command;
  } kinds[] = {{fkDocument, fbcDocument}, {fkClipboard, fbcClipboard}, {fkLibrary, fbcLibrary},
               {fkObject, fbcObject},     {fkProperty, fbcComplexProperty}, {fkEnd, fbcEnd},
               {fkBinary, 0}};
  for (const auto& kind : kinds) {
    const String& word = FlexKeyword(kind.Keyword);
    if (!SameLeadingText(word, line)) continue;
    size_t restAt = std::min(line.size(), word.size() + 1);
    if (restAt < line.size() && line[restAt] == u' ') ++restAt;
    String rest = line.substr(restAt);
    bool dontStoreName = (FKeyDontStore & FlexBinKey(fbsObjectName)) != 0;
    switch (kind.Command) {
      // The fkBinary line has no record of its own and is passed over.
      case 0: return;
      case fbcClipboard:
      case fbcEnd: WriteSimpleCommand(kind.Command, 0); return;
      case fbcComplexProperty:
        WriteSimpleCommand(kind.Command, 1, rest, String(), (FKeyDontStore & FlexBinKey(fbsPropertyName)) != 0);
        return;
      case fbcObject: {
        // The last colon separates name and class, so an object name may itself contain colons:
        // "A:B: TBox" gives the name "A:B" and the class "TBox".
        size_t colon = line.rfind(u':');
        if (colon == String::npos || colon < word.size()) FOwner.WriteError();
        // With no name before the colon, restAt can lie behind it; the limit keeps the length
        // below from wrapping around.
        size_t nameAt = std::min(restAt, colon);
        WriteSimpleCommand(fbcObject, 2, Trim(StringView(line).substr(nameAt, colon - nameAt)),
                           Trim(StringView(line).substr(colon + 1)), dontStoreName,
                           (FKeyDontStore & FlexBinKey(fbsClassName)) != 0);
        return;
      }
      default: WriteSimpleCommand(kind.Command, 1, rest, String(), dontStoreName); return;
    }
  }
  SaveValueLine(line);
}

// --- Reading ------------------------------------------------------------------------------

std::string TFlexBinaryData::ReadKeyText(std::uint32_t Length) {
  // Read in chunks: a claimed length is only believed as far as the stream holds bytes.
  std::string text;
  while (text.size() < Length) {
    size_t n = static_cast<size_t>(std::min<std::int64_t>(kReadChunk, Length - text.size()));
    size_t at = text.size();
    text.resize(at + n);
    FOwner.ReadBinaryBuf(text.data() + at, static_cast<std::int64_t>(n));
  }
  return text;
}

// Reads the data of the current record on first demand. Clearing FCmdReadDataAhead marks the bytes
// as taken from the stream, so that ReadCommand does not skip them a second time.
void TFlexBinaryData::FetchData() {
  if (!FCmdReadDataAhead) return;
  FCmdReadDataAhead = false;
  FCmdReadUserData = ReadKeyText(static_cast<std::uint32_t>(FCmdReadDataSize));
  FCmdReadDataFetched = true;
}

// Mirrors the writer's trim: with 99 entries and a count of 10, 89 stay. The count comes from the
// stream and may exceed the dictionary, but entry 0 always remains.
void TFlexBinaryData::TrimReadDictionary(std::uint32_t Count) {
  std::int64_t keep = std::max<std::int64_t>(1, static_cast<std::int64_t>(FDictionary.size()) - Count);
  if (keep < static_cast<std::int64_t>(FDictionary.size())) FDictionary.resize(static_cast<size_t>(keep));
}

// Reads the header and keys of the next record and leaves its data in the stream until FetchData
// asks for it. Returns false while writing or after the end record. Keys and data of the previous
// record are lost with this call.
bool TFlexBinaryData::ReadCommand() {
  if (FProcess == ppSave || FFinished) return false;
  FProcess = ppLoad;
  // Data nobody asked for still lies in the stream and must be passed over, or its bytes would be
  // read as the next header.
  if (FCmdReadDataAhead) FOwner.SkipBinaryBuf(FCmdReadDataSize);
  FCmdReadDataAhead = FCmdReadDataFetched = FCmdReadDataConsumed = false;
  FCmdReadUserData.clear();
  FCmdReadDataSize = 0;
  FCmdKeys.clear();
  FCmdKeysSize = 0;
  FReadPropLines.clear();
  FReadPropLine = 0;

  std::uint8_t header[8];
  FOwner.ReadBinaryBuf(header, 8);
  FCmdReadHeader.Command = ReadU16(header, kLE);
  FCmdReadHeader.KeyCount = ReadU16(header + 2, kLE);
  FCmdReadHeader.Size = static_cast<std::int32_t>(ReadU32(header + 4, kLE));
  if (FCmdReadHeader.Size < 8) FOwner.ReadError();
  std::int64_t left = FCmdReadHeader.Size - 8;
  // "left" counts the record bytes not yet used, and every read is checked against it, so a key
  // cannot run into the next record. The smallest key takes two bytes, the flags and a one-byte
  // number, which is why two can be read at once.
  for (int k = 0; k < FCmdReadHeader.KeyCount; ++k) {
    if (left < 2) FOwner.ReadError();
    std::uint8_t head[2];
    FOwner.ReadBinaryBuf(head, 2);
    int code = head[0] & kWidthMask;
    if (code == 0) FOwner.ReadError();
    int width = WidthBytes(code);
    if (left < 1 + width) FOwner.ReadError();
    std::uint8_t value[4] = {head[1], 0, 0, 0};
    if (width > 1) FOwner.ReadBinaryBuf(value + 1, width - 1);
    left -= 1 + width;
    std::uint32_t number = static_cast<std::uint32_t>(ReadUnsigned(value, width, kLE));
    if (head[0] & kReference) {
      if (number >= FDictionary.size()) FOwner.ReadError();
      FCmdKeys.push_back(FDictionary[number]);
    } else {
      if (number > left) FOwner.ReadError();
      std::string text = ReadKeyText(number);
      left -= number;
      // Stored keys must be appended in stream order, even if the caller never looks at them,
      // because later references count on these positions.
      if (!(head[0] & kDontStore)) FDictionary.push_back(text);
      FCmdKeys.push_back(std::move(text));
    }
  }
  FCmdKeysSize = FCmdReadHeader.Size - 8 - left;
  FCmdReadDataSize = left;
  FCmdReadDataAhead = left > 0;
  if (FCmdReadHeader.Command == fbcReduceDictionary) {
    if (left < 4) FOwner.ReadError();
    // Applied at once, since the next record's references already assume the shortened dictionary.
    FetchData();
    TrimReadDictionary(ReadU32(FCmdReadUserData.data(), kLE));
  } else if (FCmdReadHeader.Command == fbcBinaryEnd) {
    FFinished = true;
    FOwner.BinaryFinished();
  }
  return true;
}

// Returns null if the record has no data. The pointer leads to the member buffer, which the next
// ReadCommand or Reset clears.
const std::string* TFlexBinaryData::ReadCommandUserData() {
  if (FProcess != ppLoad || FCmdReadDataSize == 0) return nullptr;
  FetchData();
  return FCmdReadDataFetched ? &FCmdReadUserData : nullptr;
}

String TFlexBinaryData::GetReadKey(int Index) const {
  if (FProcess != ppLoad || Index < 0 || static_cast<size_t>(Index) >= FCmdKeys.size()) return String();
  return Utf8ToString(FCmdKeys[static_cast<size_t>(Index)]);
}

// Decodes the data as a property value and returns its type. The result is -1 if there are fewer
// than four bytes or the value was already taken from this record. For a type not in kTypes the
// type is returned and Value stays empty.
int TFlexBinaryData::ReadCommandData(Variant& Value) {
  Value = Variant();
  if (FCmdReadDataConsumed || FCmdReadDataSize < 4 || FProcess != ppLoad) return -1;
  FetchData();
  FCmdReadDataConsumed = true;
  const std::string& d = FCmdReadUserData;
  int type = static_cast<int>(ReadU32(d.data(), kLE));
  const TTypeInfo* info = FindType(type);
  if (!info) return type;
  // The table gives a minimum: extra bytes after a fixed-size value are ignored. Lists have 0
  // there and check their own lengths below.
  size_t payload = d.size() - 4;
  if (payload < info->Payload) FOwner.ReadError();
  switch (type) {
    // Going through the signed 16-bit type restores the sign: FE FF is read as 65534 and becomes
    // -2.
    case fbpSmallint: Value = int(static_cast<std::int16_t>(PayloadUnsigned(d, 2))); break;
    case fbpInteger: Value = int(static_cast<std::int32_t>(PayloadUnsigned(d, 4))); break;
    case fbpShortInt: Value = int(static_cast<std::int8_t>(PayloadUnsigned(d, 1))); break;
    case fbpByte: Value = int(PayloadUnsigned(d, 1)); break;
    case fbpWord: Value = int(PayloadUnsigned(d, 2)); break;
    case fbpLongWord: Value = static_cast<std::uint32_t>(PayloadUnsigned(d, 4)); break;
    case fbpInt64: Value = static_cast<std::int64_t>(PayloadUnsigned(d, 8)); break;
    case fbpBoolean: Value = PayloadUnsigned(d, 4) != 0; break;
    case fbpSingle: {
      std::uint32_t bits = static_cast<std::uint32_t>(PayloadUnsigned(d, 4));
      float f;
      std::memcpy(&f, &bits, 4);
      Value = static_cast<double>(f);
      break;
    }
    case fbpDouble:
    case fbpDate: {
      std::uint64_t bits = PayloadUnsigned(d, 8);
      double x;
      std::memcpy(&x, &bits, 8);
      Value = x;
      break;
    }
    case fbpCurrency: Value = static_cast<double>(static_cast<std::int64_t>(PayloadUnsigned(d, 8))) / 10000; break;
    case fbpString: {
      std::uint64_t key = PayloadUnsigned(d, 4);
      // The key number comes from the stream; without this check GetReadKey would quietly return
      // an empty text for a bad one.
      if (key >= FCmdKeys.size()) FOwner.ReadError();
      Value = GetReadKey(static_cast<int>(key));
      break;
    }
    case fbpStrList: {
      std::vector<Variant> items;
      if (payload > 0) {
        if (payload < 4) FOwner.ReadError();
        std::uint64_t count = PayloadUnsigned(d, 4);
        // Items start at 8, after the type and the count. Lengths are compared with what remains
        // instead of being added to the position first, so a huge length cannot overflow the test.
        size_t at = 8;
        // Every string takes four bytes at least.
        if (count > (d.size() - at) / 4) FOwner.ReadError();
        items.reserve(static_cast<size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
          if (d.size() - at < 4) FOwner.ReadError();
          std::uint32_t length = ReadU32(d.data() + at, kLE);
          at += 4;
          if (length > d.size() - at) FOwner.ReadError();
          items.emplace_back(Utf8ToString(std::string_view(d).substr(at, length)));
          at += length;
        }
      }
      Value = std::move(items);
      break;
    }
    case fbpHexData: Value = Bytes(d.begin() + 4, d.end()); break;
  }
  return type;
}

// Returns what follows "Name = ". For a list or hex data that is not empty this is just the
// opening bracket, and the remaining lines are queued in FReadPropLines for the next calls of
// LoadStrCheck.
String TFlexBinaryData::ValueText(int Type, const Variant& Value) {
  switch (Type) {
    case fbpSingle:
    case fbpDouble:
    case fbpCurrency:
    case fbpDate: return FloatToDotText(Value.AsDouble());
    case fbpBoolean: return FlexBoolWord(Value.AsBoolean());
    case fbpString: {
      String s = Value.AsString();
      return NeedsQuotes(s) ? u"'" + s + u"'" : s;
    }
    case fbpStrList: {
      const std::vector<Variant>& items = Value.Elements();
      if (items.empty()) return u"( )";
      for (const Variant& item : items) FReadPropLines.push_back(u"'" + item.AsString() + u"'");
      // The closing bracket joins the last item's line, the form that SaveCollectedLine takes
      // apart.
      FReadPropLines.back() += u" )";
      return u"(";
    }
    case fbpHexData: {
      const Bytes& data = Value.AsBytes();
      if (data.empty()) return u"{ }";
      for (size_t i = 0; i < data.size(); ++i) {
        // A new line starts every 32 bytes: 33 bytes give one line of 64 digits and one with 2
        // digits and the bracket.
        if (i % kDataHexBytesPerLine == 0) FReadPropLines.emplace_back();
        FReadPropLines.back() += ByteToHexPair(data[i]);
      }
      FReadPropLines.back() += u" }";
      return u"{";
    }
    default: return Value.AsString();
  }
}

// Delivers the stream as text, one line per call. Queued lines of a list or hex value go first,
// because ReadCommand would clear them. False means that no line was delivered.
bool TFlexBinaryData::LoadStrCheck(String& S) {
  S.clear();
  if (FProcess == ppSave || FFinished) return false;
  if (FReadPropLine < FReadPropLines.size()) {
    S = std::move(FReadPropLines[FReadPropLine++]);
    if (FReadPropLine == FReadPropLines.size()) {
      FReadPropLines.clear();
      FReadPropLine = 0;
    }
    return true;
  }
  for (;;) {
    if (!ReadCommand()) return false;
    int command = FCmdReadHeader.Command;
    switch (command) {
      case fbcDocument: S = FlexKeyword(fkDocument) + u" " + GetReadKey(0); return true;
      case fbcClipboard: S = FlexKeyword(fkClipboard); return true;
      case fbcLibrary: S = FlexKeyword(fkLibrary) + u" " + GetReadKey(0); return true;
      case fbcObject: S = FlexKeyword(fkObject) + u" " + GetReadKey(0) + u": " + GetReadKey(1); return true;
      case fbcComplexProperty: S = FlexKeyword(fkProperty) + u" " + GetReadKey(0); return true;
      case fbcEnd: S = FlexKeyword(fkEnd); return true;
      case fbcProperty: {
        Variant value;
        int type = ReadCommandData(value);
        // A property with an unknown type or without usable data still returns true, but with an
        // empty line, so loading goes on with the next record.
        if (FindType(type)) S = GetReadKey(0) + u" = " + ValueText(type, value);
        return true;
      }
      // A trim only changes the dictionary: the next record carries the line.
      case fbcReduceDictionary: continue;
      // Commands from fbcUser upwards have no text form and give an empty line; any other command
      // not listed above ends the loading.
      default: return command >= fbcUser;
    }
  }
}
