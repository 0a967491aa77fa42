// The XML document model: elements, their owning lists, the writer and file input and output.
#include "model/XmlProject.h"

#include "model/EncodingDetection.h"
#include "model/XmlProject_p.h"
#include "model/StoredNames.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <bit>

namespace {

constexpr StringView kHeader = u"<?xml version=\"1.0\" encoding=\"Unicode\"?>";
constexpr StringView kRootTag = u"ROOT";
constexpr StringView kDefaultPassword = u"vintresk";
constexpr StringView kEncryptedOpen = u"<EncryptedData>";
constexpr StringView kEncryptedClose = u"</EncryptedData>";
// Bytes classified to choose how a file is decoded.
constexpr int kDetectBytes = 1024;
// The error of a data file beyond kMaxDataFileBytes, followed by the file's name.
constexpr StringView kFileTooLarge =
    u"ファイルが大きすぎるため開けませんでした（読み込めるのは 256 MB までです）：\r";
// The errors of a data file that holds what the program never writes, followed by its name.
constexpr StringView kEmptyName =
    u"ファイルの形式が正しくないため開けませんでした（名前のない要素があります）：\r";
constexpr StringView kEncodingUnknown =
    u"ファイルの文字コードを判別できないため開けませんでした（宣言された文字コードでも、Shift_JIS や EUC-JP としても正しく読めません）：\r";
constexpr StringView kTooManyElements =
    u"ファイルの形式が正しくないため開けませんでした（ファイルの大きさに比べて要素が多すぎます）：\r";

}  // namespace

// --- TXMLItemList ---------------------------------------------------------------------------

int TXMLItemList::Add(TXMLItem* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

TXMLItem* TXMLItemList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TXMLItemList::SetItem(int Index, TXMLItem* Item) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  FItems[static_cast<size_t>(Index)] = Item;
}

void TXMLItemList::Clear() {
  // Each item's children are moved onto the work list before it is deleted, so no destructor
  // ever sees a child and deep trees cost no stack.
  std::vector<TXMLItem*> work;
  work.swap(FItems);
  while (!work.empty()) {
    TXMLItem* item = work.back();
    work.pop_back();
    if (!item) continue;
    std::vector<TXMLItem*>& children = item->FItems.FItems;
    work.insert(work.end(), children.begin(), children.end());
    children.clear();
    delete item;
  }
}

// --- TXMLItem -------------------------------------------------------------------------------

TXMLItem::TXMLItem(TXMLItem* AParent, StringView ATag, StringView AValue, bool AUsebase64)
    : FTag(ATag), FParent(AParent), FUseBase64(AUsebase64) {
  if (!AValue.empty()) SetValue(AValue);
}

void* TXMLItem::operator new(size_t size) { return TXMLItemPages::AllocateAlone(size); }

// Element memory is aligned for pointers only.
static_assert(alignof(TXMLItem) <= alignof(void*));

void* TXMLItem::operator new(size_t size, TAttributeRoom room) {
  // An element without attributes needs no block.
  size_t bytes = size + (room.count ? TXMLAttributes::BlockBytes(room.count, room.chars) : 0);
  return room.pages ? room.pages->Allocate(bytes) : TXMLItemPages::AllocateAlone(bytes);
}

void TXMLItem::operator delete(void* memory) { TXMLItemPages::Free(memory); }

void TXMLItem::operator delete(void* memory, TAttributeRoom) { TXMLItemPages::Free(memory); }

TXMLItem* TXMLItem::CreateChild(StringView tag, StringView value) {
  auto* child = new TXMLItem(this, tag, u"", FUseBase64);
  FItems.Add(child);
  child->SetValue(value);
  return child;
}

TXMLItem* TXMLItem::FindChildItemByNodeName(StringView key) const {
  std::vector<const TXMLItem*> work;
  auto pushChildren = [&work](const TXMLItem* item) {
    const auto& children = item->FItems.FItems;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (*it) work.push_back(*it);
  };
  pushChildren(this);
  while (!work.empty()) {
    const TXMLItem* item = work.back();
    work.pop_back();
    if (SameAsciiText(item->FTag, key)) return const_cast<TXMLItem*>(item);
    pushChildren(item);
  }
  return nullptr;
}

void TXMLItem::SetValue(StringView value) {
  FValue = FUseBase64 ? XmlBase64Encode(value) : String(value);
}

void TXMLItem::SetElement(StringView Name, int Value) { SetRawElement(Name, IntToStr(Value)); }

void TXMLItem::SetElement(StringView Name, StringView Value) {
  if (FUseBase64)
    SetRawElement(Name, XmlBase64Encode(Value));
  else
    SetRawElement(Name, Value);
}

void TXMLItem::SetElement(StringView Name, bool Value) {
  SetRawElement(Name, Value ? u"T" : u"F");
}

void TXMLItem::SetElement(StringView Name, double Value) {
  SetRawElement(Name, FloatToStr(Value));
}

String TXMLItem::GetElementAsString(StringView ElementName) const {
  int i = FAttributes.IndexOf(ElementName);
  if (i < 0) return String();
  StringView raw = FAttributes.Value(i);
  return FUseBase64 ? XmlBase64Decode(raw) : String(raw);
}

int TXMLItem::GetElementAsInteger(StringView ElementName, int Default) const {
  int i = FAttributes.IndexOf(ElementName);
  return i < 0 ? Default : StrToIntDef(FAttributes.Value(i), Default);
}

double TXMLItem::GetElementAsFloat(StringView ElementName) const {
  int i = FAttributes.IndexOf(ElementName);
  return i < 0 ? 0.0 : FileTextToFloatDef(FAttributes.Value(i), 0.0);
}

bool TXMLItem::GetElementAsBoolean(StringView ElementName) const {
  int i = FAttributes.IndexOf(ElementName);
  if (i < 0) return false;
  StringView raw = FAttributes.Value(i);
  return !raw.empty() && (raw[0] == u'T' || raw[0] == u't');
}

String TXMLItem::GetStringValue() const { return FUseBase64 ? XmlBase64Decode(FValue) : FValue; }

int TXMLItem::GetIntegerValue() const { return StrToInt(FValue); }

StringView TXMLItem::ElementName(int Index) const {
  if (Index < 0 || Index >= ElementCount()) RaiseListIndexError(Index);
  return FAttributes.Name(Index);
}

StringView TXMLItem::ElementValue(int Index) const {
  if (Index < 0 || Index >= ElementCount()) RaiseListIndexError(Index);
  return FAttributes.Value(Index);
}

TStringList TXMLItem::ElementNames() const {
  TStringList names;
  names.SetCapacity(ElementCount());
  for (int i = 0; i < ElementCount(); ++i) names.Add(String(FAttributes.Name(i)));
  return names;
}

TStringList TXMLItem::ElementValues() const {
  TStringList values;
  values.SetCapacity(ElementCount());
  for (int i = 0; i < ElementCount(); ++i) values.Add(String(FAttributes.Value(i)));
  return values;
}

void TXMLItem::SetRawElement(StringView Name, StringView Value) {
  int i = FAttributes.IndexOf(Name);
  if (i >= 0)
    FAttributes.SetValue(i, Value);
  else
    FAttributes.Append(Name, Value, false);
}

// --- Writer ---------------------------------------------------------------------------------

namespace {

// Values as written: escaped, or in base64 mode stripped of the encoder's line breaks, which
// the decoder skips anyway and which would otherwise split the line.
void AppendWrittenValue(String& out, StringView value, bool base64) {
  if (!base64) {
    XmlEscapeAppend(out, value);
    return;
  }
  for (char16_t c : value)
    if (c != u'\r' && c != u'\n') out.push_back(c);
}

void AppendStartTag(String& s, const TXMLItem& item, bool base64) {
  s += u'<';
  s += item.Tag();
  for (int i = 0; i < item.ElementCount(); ++i) {
    s += u' ';
    s += item.ElementName(i);
    s += u"=\"";
    AppendWrittenValue(s, item.ElementValue(i), base64);
    s += u'"';
  }
}

// Deeper elements are written at this indentation, so that writing stays linear in the size of
// the tree; nothing the program writes comes near it.
constexpr size_t kMaxIndentDepth = 64;

// line emptied and, when indented, the indentation of an element at depth.
void StartLine(String& line, size_t depth, bool indented) {
  line.clear();
  if (indented) line.append(std::min(depth, kMaxIndentDepth) * 2, u' ');
}

// line ended with tag's end tag.
void AppendEndTag(String& line, StringView tag) {
  line += u"</";
  line += tag;
  line += u'>';
}

// Writes element and what it holds, its start tag at depth, depth first with an explicit stack;
// out takes each line (Add).
template <class TLines>
void WriteElement(const TXMLItem& element, size_t depth, bool indented, bool base64, TLines& out) {
  std::vector<const TXMLItem*> open;  // the elements whose end tags are still to come
  std::vector<int> next;              // each one's next child
  String line;
  auto startLine = [&](size_t level) { StartLine(line, level, indented); };
  auto write = [&](const TXMLItem& item) {
    startLine(depth + open.size());
    AppendStartTag(line, item, base64);
    if (item.Items().Count() > 0) {
      line += u'>';
      out.Add(line);
      open.push_back(&item);
      next.push_back(0);
      return;
    }
    size_t startTagEnd = line.size();
    line += u'>';
    AppendWrittenValue(line, item.Value(), base64);
    if (line.size() > startTagEnd + 1) {
      AppendEndTag(line, item.Tag());
    } else {
      line.resize(startTagEnd);
      line += u" />";
    }
    out.Add(line);
  };
  write(element);
  while (!open.empty()) {
    const TXMLItemList& items = open.back()->Items();
    if (next.back() >= items.Count()) {
      const TXMLItem* done = open.back();
      open.pop_back();
      next.pop_back();
      startLine(depth + open.size());
      AppendEndTag(line, done->Tag());
      out.Add(line);
      continue;
    }
    if (const TXMLItem* child = items[next.back()++]) write(*child);
  }
}

// Writes the children of root, the document's top-level elements.
template <class TLines>
void WriteTree(const TXMLItem& root, bool indented, bool base64, TLines& out) {
  const TXMLItemList& items = root.Items();
  for (int i = 0; i < items.Count(); ++i)
    if (const TXMLItem* item = items[i]) WriteElement(*item, 0, indented, base64, out);
}

struct TWriterLines {
  TXMLByteWriter& writer;
  void Add(StringView line) { writer.Line(line); }
};

}  // namespace

namespace {

bool IsBomEncoding(int encoding) {
  return encoding == deUtf16LE || encoding == deUtf16BE || encoding == deUtf8Bom || encoding == deUtf32LE ||
         encoding == deUtf32BE;
}

char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool SameAsciiName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpperChar(x) == AsciiUpperChar(y); });
}

// The value of the encoding attribute of a declaration of 8-bit characters at the head's start
// ("<?xml ... encoding="UTF-8" ...?>"); false without declaration or without that attribute.
bool DeclaredEncodingName(std::string_view head, std::string_view& name) {
  using namespace std::string_view_literals;
  if (!head.starts_with("<?xml"sv)) return false;
  const size_t end = head.find("?>"sv);
  if (end == std::string_view::npos) return false;
  std::string_view decl = head.substr(0, end);
  const size_t at = decl.find("encoding"sv);
  if (at == std::string_view::npos) return false;
  size_t i = at + "encoding"sv.size();
  auto skipBlanks = [&decl, &i] {
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
  };
  skipBlanks();
  if (i >= decl.size() || decl[i] != '=') return false;
  ++i;
  skipBlanks();
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return false;
  const char quote = decl[i++];
  const size_t close = decl.find(quote, i);
  if (close == std::string_view::npos) return false;
  name = decl.substr(i, close - i);
  return true;
}

// The encoding an encoding name of a declaration read as 8-bit text stands for. A 16-bit or
// 32-bit name over 8-bit bytes (the program's own declaration, "Unicode", kept by a conversion
// to UTF-8) and a name of no encoding known here mean UTF-8, which an 8-bit XML text is in
// unless it says otherwise.
int EightBitEncodingNamed(std::string_view name) {
  using namespace std::string_view_literals;
  for (std::string_view sjis : {"Shift_JIS"sv, "Shift-JIS"sv, "SJIS"sv, "CP932"sv, "Windows-31J"sv, "MS_Kanji"sv,
                                "x-sjis"sv, "MS932"sv})
    if (SameAsciiName(name, sjis)) return deShiftJIS;
  for (std::string_view euc : {"EUC-JP"sv, "EUCJP"sv, "x-euc-jp"sv})
    if (SameAsciiName(name, euc)) return deEucJP;
  if (SameAsciiName(name, "ISO-2022-JP"sv)) return deIso2022JP;
  if (SameAsciiName(name, "UTF-7"sv)) return deUtf7;
  return deUtf8;
}

// The code page an encoding of 8-bit bytes is decoded with.
const char* CodePageOf(int encoding) {
  switch (encoding) {
    case deShiftJIS: return "CP932";
    case deEucJP: return "EUC-JP";
    case deIso2022JP: return "ISO-2022-JP";
    case deUtf7: return "UTF-7";
    default: return "UTF-8";
  }
}

// Decodes the bytes in the encoding, refusing (false) bytes not valid in it. The escape byte is
// no character of an XML text: in UTF-8 it is taken for bytes of ISO-2022-JP.
bool TryDecodeFile(std::string_view bytes, int encoding, String& text) {
  switch (encoding) {
    case deUtf16LE: text = DecodeText(bytes, TEncoding::Utf16LE); return true;
    case deUtf16BE: text = DecodeText(bytes, TEncoding::Utf16BE); return true;
    case deUtf32LE: return TryDecodeCodePage(bytes.substr(std::min<size_t>(4, bytes.size())), "UTF-32LE", text);
    case deUtf32BE: return TryDecodeCodePage(bytes.substr(std::min<size_t>(4, bytes.size())), "UTF-32BE", text);
    case deUtf8Bom: return TryDecodeFile(bytes.substr(3), deUtf8, text);
    case deUtf8:
      if (bytes.find('\x1B') != std::string_view::npos) return false;
      return TryUtf8ToString(bytes, text);
    default: return TryDecodeCodePage(bytes, CodePageOf(encoding), text);
  }
}

}  // namespace

int XmlFileEncoding(std::string_view head) {
  using namespace std::string_view_literals;
  const int marked = DetectEncoding(head.substr(0, std::min<size_t>(4, head.size())));
  if (IsBomEncoding(marked)) return marked;
  // "<" in UTF-16 without byte-order mark (the zero byte is no character of an 8-bit text).
  if (head.starts_with("<\0"sv)) return deUtf16LE;
  if (head.starts_with("\0<"sv)) return deUtf16BE;
  std::string_view name;
  return DeclaredEncodingName(head, name) ? EightBitEncodingNamed(name) : deUtf8;
}

bool XmlDecodeFile(std::string_view bytes, int encoding, String& text) {
  // A file of a Japanese 8-bit encoding converted to UTF-8 by a tool that left its declaration
  // as it was: bytes beyond ASCII that are valid UTF-8 are practically never meant as Shift_JIS
  // or EUC-JP, and read in those would come out garbled. ASCII reads the same in all three, and
  // faster so.
  if ((encoding == deShiftJIS || encoding == deEucJP) && TryDecodeFile(bytes, deUtf8, text)) return true;
  if (TryDecodeFile(bytes, encoding, text)) return true;
  // Old files were written in a Japanese 8-bit encoding, whatever their declaration says: the
  // guess for them, when it is one and the bytes are valid in it.
  const int guess = DetectEncoding(bytes);
  if (guess == encoding || (guess != deShiftJIS && guess != deEucJP && guess != deIso2022JP)) return false;
  return TryDecodeFile(bytes, guess, text);
}

// --- TXMLProject ----------------------------------------------------------------------------

TXMLProject::TXMLProject(bool AUseBase64)
    : FRootItem(new TXMLItem(nullptr, kRootTag, u"", AUseBase64)), FUseBase64(AUseBase64) {}

TXMLProject::~TXMLProject() { delete FRootItem; }

TXMLProject::TScrambleKey TXMLProject::DeriveKey(StringView password) {
  String k(password);
  while (!k.empty() && k.size() < 8) k += password;
  k.resize(8);
  int K[8];
  for (int i = 0; i < 8; ++i) K[i] = k[static_cast<size_t>(i)];
  int S = 0;
  for (int i = 0; i < 4; ++i) {
    int j = 7 - i;
    int T = K[i];
    S += K[i] + K[j];
    K[i] = (K[j] + S) & 255;
    K[j] = (T + S) & 255;
  }
  TScrambleKey r;
  for (int i = 0; i < 8; ++i) r.key[static_cast<size_t>(i)] = static_cast<std::uint8_t>(K[i]);
  r.seed = S & 255;
  if (r.seed < 10) r.seed += 57;
  if (r.seed % 2 == 0) r.seed += 1;
  return r;
}

TXMLProject::TScrambleKey TXMLProject::EffectiveKey() const {
  return FPassword.empty() ? DeriveKey(kDefaultPassword) : FKey;
}

void TXMLProject::SetPassword(StringView Value) {
  FPassword = Trim(Value);
  if (FPassword.size() < 3) FPassword.clear();
  if (FPassword.empty()) {
    FEncrypted = false;
    return;
  }
  FEncrypted = true;
  FKey = DeriveKey(FPassword);
}

TXMLItem* TXMLProject::FindItemByNodeName(const TXMLItem* fromNode, StringView key) const {
  if (!fromNode) fromNode = FRootItem;
  return fromNode ? fromNode->FindChildItemByNodeName(key) : nullptr;
}

TStringList TXMLProject::SaveToStringList() const {
  TStringList out;
  out.Add(String(kHeader));
  if (!FRootItem) return out;
  if (!FEncrypted) {
    WriteTree(*FRootItem, FIndented, FUseBase64, out);
    return out;
  }
  TStringList body;
  WriteTree(*FRootItem, FIndented, FUseBase64, body);
  if (body.Count() == 0) return out;
  // The start and end tag of the top-level element stay readable around the scrambled block;
  // a single line is scrambled whole.
  bool outer = body.Count() >= 2;
  int first = outer ? 1 : 0;
  int last = outer ? body.Count() - 2 : 0;
  if (outer) out.Add(body[0]);
  out.Add(String(kEncryptedOpen));
  out.Add(u"<CipherData>");
  out.Add(u"<CipherValue>");
  String plain;
  for (int i = first; i <= last; ++i) plain += body[i] + u"\r\n";
  TScrambleKey key = EffectiveKey();
  String cipher = XmlScramble(plain, key.key, key.seed);
  for (StringView line : XmlSplitLines(cipher)) out.Add(String(line));
  out.Add(u"</CipherValue>");
  out.Add(u"</CipherData>");
  out.Add(String(kEncryptedClose));
  if (outer) out.Add(body[body.Count() - 1]);
  return out;
}

std::string TXMLProject::SaveToBytes() const {
  if (!FEncrypted) {
    // Straight into the bytes: no line is held beside them.
    TXMLByteWriter writer(FUseBase64, FIndented);
    if (FRootItem)
      for (int i = 0; i < FRootItem->Items().Count(); ++i)
        if (const TXMLItem* item = FRootItem->Items()[i]) writer.Write(*item, 0);
    return writer.Take();
  }
  TStringList lines = SaveToStringList();
  size_t units = 1;  // the byte-order mark
  for (int i = 0; i < lines.Count(); ++i) units += lines[i].size() + 2;
  std::string bytes;
  bytes.reserve(units * 2);
  AppendUtf16LE(bytes, u"\uFEFF");
  for (int i = 0; i < lines.Count(); ++i) {
    AppendUtf16LE(bytes, lines[i]);
    AppendUtf16LE(bytes, u"\r\n");
  }
  return bytes;
}

// --- TXMLByteWriter --------------------------------------------------------------------------

TXMLByteWriter::TXMLByteWriter(bool UseBase64, bool Indented) : FUseBase64(UseBase64), FIndented(Indented) {
  AppendUtf16LE(FBytes, u"\uFEFF");
  Line(kHeader);
}

TXMLByteWriter::TXMLByteWriter(bool UseBase64, std::function<void(std::string_view)> Piece)
    : TXMLByteWriter(UseBase64) {
  FPiece = std::move(Piece);
}

void TXMLByteWriter::Write(const TXMLItem& Item, int Depth) {
  TWriterLines lines{*this};
  WriteElement(Item, size_t(std::max(Depth, 0)), FIndented, FUseBase64, lines);
}

void TXMLByteWriter::Line(StringView Line) {
  constexpr size_t kPieceBytes = size_t(1) << 20;
  if (FBytes.size() + (Line.size() + 2) * 2 > kPieceBytes && !FBytes.empty()) {
    if (FPiece) {
      FPiece(FBytes);
      FBytes.clear();
    } else {
      FPieces.push_back(std::move(FBytes));
      FBytes = std::string();
    }
    FBytes.reserve(kPieceBytes);
  }
  AppendUtf16LE(FBytes, Line);
  AppendUtf16LE(FBytes, u"\r\n");
}

std::string TXMLByteWriter::Take() {
  if (FPiece) {
    if (!FBytes.empty()) FPiece(FBytes);
    FBytes.clear();
    return std::string();
  }
  if (FPieces.empty()) return std::move(FBytes);
  size_t size = FBytes.size();
  for (const std::string& piece : FPieces) size += piece.size();
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& piece : FPieces) bytes += piece;
  bytes += FBytes;
  FPieces.clear();
  FBytes.clear();
  return bytes;
}

void TXMLByteWriter::Begin(const TXMLItem& Item, int Depth) {
  String line;
  StartLine(line, size_t(std::max(Depth, 0)), FIndented);
  AppendStartTag(line, Item, FUseBase64);
  line += u'>';
  Line(line);
}

void TXMLByteWriter::End(StringView Tag, int Depth) {
  String line;
  StartLine(line, size_t(std::max(Depth, 0)), FIndented);
  AppendEndTag(line, Tag);
  Line(line);
}

bool TXMLProject::SaveToFile(const String& filename) const {
  // Data files hold the service password: readable by the user only.
  AtomicWriteFile(filename, SaveToBytes(), 0600);
  return true;
}

template <class TForEachLine>
TXMLReadFault TXMLProject::LoadLines(TForEachLine forEachLine, TXMLReadLimits limits, bool* Unescaped) {
  // Read beside the document, which keeps its content until the whole text has been read.
  TXMLItem fresh(nullptr, kRootTag, u"", FUseBase64);
  const String password = FPassword;
  const TScrambleKey key = FKey;
  const bool encrypted = FEncrypted;
  TXMLLineParser parser(&fresh, FUseBase64, limits);
  bool inBlock = false;
  String cipher;
  auto endBlock = [&] {
    if (FPassword.empty()) SetPassword(kDefaultPassword);
    String plain = XmlDescramble(cipher, FKey.key, FKey.seed);
    ForEachXmlLine(plain, [&parser](StringView line) { parser.ParseLine(line); });
    cipher.clear();
    inBlock = false;
  };
  forEachLine([&](StringView line) {
    if (parser.Fault() != TXMLReadFault::None || parser.Stopped()) return;
    if (!inBlock) {
      if (line.size() == kEncryptedOpen.size() && SameText(line, kEncryptedOpen))
        inBlock = true;
      else
        parser.ParseLine(line);
    } else if (line.size() == kEncryptedClose.size() && SameText(line, kEncryptedClose)) {
      endBlock();
    } else if (!line.empty() && line[0] != u'<') {
      if (!cipher.empty()) cipher += u"\r\n";
      cipher += line;
    }
  });
  // An unterminated block still yields what it holds.
  if (inBlock && parser.Fault() == TXMLReadFault::None) endBlock();
  const bool cutShort = parser.Finish() != 0;
  if (Unescaped) *Unescaped = parser.Unescaped();
  if (parser.Fault() != TXMLReadFault::None) {
    // A scrambled block read before the fault may have set the built-in password.
    FPassword = password;
    FKey = key;
    FEncrypted = encrypted;
    return parser.Fault();
  }
  if (!FRootItem) FRootItem = new TXMLItem(nullptr, kRootTag, u"", FUseBase64);
  TXMLItemList& items = FRootItem->Items();
  items.Clear();
  FRootItem->SetUseBase64(FUseBase64);
  TXMLItemList& read = fresh.Items();
  for (int i = 0; i < read.Count(); ++i) {
    TXMLItem* item = read[i];
    read.SetItem(i, nullptr);
    item->SetParent(FRootItem);
    items.Add(item);
  }
  FCutShort = cutShort;
  return TXMLReadFault::None;
}

namespace {

// The decoded text of a data file. UTF-16LE files, as the writer makes them, are read straight
// into the characters.
struct TDataFileText {
  std::unique_ptr<char16_t[]> units;
  String decoded;
  StringView text;
  bool ascii = false;
  std::int64_t bytes = 0;
};

// Whether every text and attribute value below root could be a value of base64 mode, and one
// of them shows that it is one: base64 (in groups of four characters; a path's leading "/" is
// taken for a path, as the base64 of a CP932 text practically never begins with it), or a number
// or a boolean, which that mode writes as they are. What shows it is a value that decodes to
// what base64 mode held of every album and project, a GUID or a path; numbers, booleans and the
// account's attributes (base64 in either mode) show nothing, and a word of four or eight letters
// decodes to neither. A text of the program's own, read as such, holds GUIDs, paths or words.
enum class TBase64Look { No, Fits, Shown };
TBase64Look LookForBase64Values(const TXMLItem& root) {
  auto base64Char = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'=';
  };
  auto numberChar = [](char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'E' || c == u'e';
  };
  // A GUID, a folder macro's path or a path with a folder separator.
  auto guidOrPath = [](StringView value) {
    const String text = XmlBase64Decode(value);
    if (IsValidGUIDString(text)) return true;
    if (text.empty() || std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; })) return false;
    return (text[0] == u'%' && text.find(u'%', 1) != String::npos) || text.find(u'\\') != String::npos ||
           text.find(u'/') != String::npos;
  };
  auto accountName = [](StringView name) {
    return (name.size() == kPtzEml.size() && SameAsciiTextAt(name, 0, kPtzEml)) ||
           (name.size() == kPtzPW.size() && SameAsciiTextAt(name, 0, kPtzPW));
  };
  bool shown = false, any = false;
  // Whether the value (of the attribute named name, if any) fits; whether it shows base64 mode
  // is noted on the way, until one has.
  auto fits = [&](StringView value, StringView name) {
    if (value.empty() || value == u"T" || value == u"F" || std::all_of(value.begin(), value.end(), numberChar))
      return true;
    if (value[0] == u'/') return false;
    size_t count = 0;
    for (char16_t c : value) {
      if (c == u'\r' || c == u'\n') continue;
      if (!base64Char(c)) return false;
      ++count;
    }
    if (count % 4 != 0) return false;
    if (!shown && !accountName(name)) {
      any = true;
      shown = guidOrPath(value);
    }
    return true;
  };
  std::vector<const TXMLItem*> work{&root};
  while (!work.empty()) {
    const TXMLItem* item = work.back();
    work.pop_back();
    if (item != &root && !fits(item->Value(), StringView())) return TBase64Look::No;
    for (int i = 0; i < item->ElementCount(); ++i)
      if (!fits(item->ElementValue(i), item->ElementName(i))) return TBase64Look::No;
    for (int i = 0; i < item->Items().Count(); ++i)
      if (const TXMLItem* child = item->Items()[i]) work.push_back(child);
  }
  return shown ? TBase64Look::Shown : any ? TBase64Look::Fits : TBase64Look::No;
}

// Switches every element below and with root to base64 mode, without recursion.
void SetTreeBase64(TXMLItem& root) {
  std::vector<TXMLItem*> work{&root};
  while (!work.empty()) {
    TXMLItem* item = work.back();
    work.pop_back();
    item->SetUseBase64(true);
    for (int i = 0; i < item->Items().Count(); ++i)
      if (TXMLItem* child = item->Items()[i]) work.push_back(child);
  }
}

void ReadDataStream(TStream& stream, const String& filename, TDataFileText& out) {
  out.bytes = stream.Size();
  if (out.bytes > kMaxDataFileBytes) throw EFOpenError(String(kFileTooLarge) + filename);
  std::string head(static_cast<size_t>(std::clamp<std::int64_t>(out.bytes, 0, kDetectBytes)), '\0');
  head.resize(static_cast<size_t>(std::max<std::int64_t>(stream.Read(head.data(), std::int64_t(head.size())), 0)));
  const int code = XmlFileEncoding(head);
  stream.SetPosition(0);
  if (std::endian::native == std::endian::little && code == deUtf16LE) {
    // An odd last byte is dropped and a byte-order mark skipped, as in decoding.
    size_t count = static_cast<size_t>(std::max<std::int64_t>(stream.Size(), 0)) / 2;
    out.units.reset(new char16_t[count]);
    stream.ReadBuffer(out.units.get(), static_cast<std::int64_t>(count * 2));
    out.text = StringView(out.units.get(), count);
    if (out.text.starts_with(u'\uFEFF')) out.text.remove_prefix(1);
    return;
  }
  const std::string bytes = stream.ReadAll();
  if (!XmlDecodeFile(bytes, code, out.decoded)) throw EReadError(String(kEncodingUnknown) + filename);
  out.text = out.decoded;
  // An 8-bit text of ASCII characters only may be one of the old files that held their values
  // base64-encoded.
  out.ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string ReadDataFileBytes(const String& filename) {
  TFileStream stream(filename, fmOpenRead);
  if (stream.Size() > kMaxDataFileBytes) throw EFOpenError(String(kFileTooLarge) + filename);
  return stream.ReadAll();
}

bool TXMLProject::LoadFromFile(const String& filename) {
  TFileStream stream(filename, fmOpenRead);
  return LoadFromStream(stream, filename);
}

bool TXMLProject::LoadFromBytes(std::string_view bytes, const String& filename) {
  TMemoryStream stream{std::string(bytes)};
  return LoadFromStream(stream, filename);
}

bool TXMLProject::LoadFromStream(TStream& stream, const String& filename) {
  TDataFileText file;
  ReadDataStream(stream, filename, file);
  const bool useBase64 = FUseBase64;
  TXMLReadLimits limits;
  limits.maxElements = size_t(kDataFileFreeElements + std::max<std::int64_t>(file.bytes, 0) / kDataFileBytesPerElement);
  limits.refuseEmptyNames = true;
  bool unescaped = false;
  auto load = [&] {
    return LoadLines([&file](auto&& parseLine) { ForEachXmlLine(file.text, parseLine); }, limits, &unescaped);
  };
  TXMLReadFault fault = load();
  FBase64Undecided = false;
  if (fault == TXMLReadFault::None && file.ascii && !FUseBase64) {
    const TBase64Look look = LookForBase64Values(*FRootItem);
    FBase64Undecided = look == TBase64Look::Fits;
    if (look == TBase64Look::Shown) {
      FUseBase64 = true;
      // Values stored as they stand are the values of base64 mode: the elements only change
      // their mode. Others are read again.
      if (unescaped)
        fault = load();
      else
        SetTreeBase64(*FRootItem);
    }
  }
  if (fault == TXMLReadFault::None) return true;
  FUseBase64 = useBase64;
  throw EReadError(String(fault == TXMLReadFault::EmptyName ? kEmptyName : kTooManyElements) + filename);
}

bool TXMLProject::loadFromStringList(const TStringList& Src) {
  (void)LoadLines(
      [&Src](auto&& parseLine) {
        for (int i = 0; i < Src.Count(); ++i) parseLine(Src[i]);
      },
      TXMLReadLimits());
  return true;
}

bool TXMLProject::loadFromTexts(std::initializer_list<StringView> Texts, TXMLReadLimits Limits) {
  (void)LoadLines(
      [&Texts](auto&& parseLine) {
        for (StringView text : Texts) ForEachXmlLine(text, parseLine);
      },
      Limits);
  return true;
}
