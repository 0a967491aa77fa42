// Zipped XML workbooks (.xlsx): the workbook part lists the sheets and names each sheet's part
// through its relationships; the shared-strings part holds the texts that cells refer to by
// index. The workbook, its relationships, the shared strings and the styles are read when the
// workbook opens, each unpacked within the bounds and parsed by Qt's XML stream reader, which
// expands no external entity. A sheet's part is read when the sheet is first asked for, by a
// markup reader of our own while the part unpacks (a sheet's part is by far the largest, and
// holds only elements, attributes and texts), which refuses any document type declaration.
#include "platform/automation/Spreadsheet_p.h"

#include "platform/runtime/ZipLibrary.h"

#include <QBuffer>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace {
// The library, opened by the first workbook read here.
const TZipLibrary& Lib() { return ZipLibrary(); }

String S(QStringView s) { return String(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())); }

struct TZip {
  zip_t* archive = nullptr;
  zip_source_t* source = nullptr;
  ~TZip() {
    if (archive)
      Lib().discard(archive);
    else if (source)
      Lib().sourceFree(source);
  }
};

// The index of a part by its name (any case); -1 when it is missing.
zip_int64_t PartIndex(zip_t* Zip, const std::string& Name) { return Lib().nameLocate(Zip, Name.c_str(), ZIP_FL_NOCASE); }

// The declared unpacked size of an existing part; a part whose sizes are unknown raises, and so
// does one that would unpack beyond the bounds: far more than its packed size (damage, or bytes
// made to fill memory), or beyond the bytes a workbook may have.
zip_uint64_t BoundedPartSize(zip_t* Zip, const String& FileName, zip_int64_t index) {
  zip_stat_t st;
  Lib().statInit(&st);
  if (Lib().statIndex(Zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      !(st.valid & ZIP_STAT_COMP_SIZE))
    RaiseNotAWorkbook(FileName);
  const std::uint64_t packed = std::max<std::uint64_t>(st.comp_size, 1);
  const std::uint64_t ratio = static_cast<std::uint64_t>(kMaxWorkbookCompression);
  if (packed <= UINT64_MAX / ratio && st.size > packed * ratio) RaisePartDenserThanFile(FileName);
  if (st.size > static_cast<std::uint64_t>(kMaxWorkbookBytes)) RaiseWorkbookTooLarge(FileName);
  return st.size;
}

// A part's bytes; false when it is missing. A part that unpacks beyond the bounds or cannot be
// unpacked raises.
bool ReadPart(zip_t* Zip, const String& FileName, zip_int64_t index, std::string& Out) {
  if (index < 0) return false;
  const zip_uint64_t size = BoundedPartSize(Zip, FileName, index);
  zip_file_t* file = Lib().fopenIndex(Zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) RaiseNotAWorkbook(FileName);
  Out.clear();
  Out.resize(static_cast<std::size_t>(size));
  // The declared size is not trusted: what the entry holds beyond it is refused.
  std::size_t done = 0;
  bool ok = true;
  while (ok) {
    char extra;
    char* into = done < Out.size() ? Out.data() + done : &extra;
    const zip_uint64_t want = done < Out.size() ? Out.size() - done : 1;
    const zip_int64_t n = Lib().fread(file, into, want);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (done >= Out.size()) ok = false;
    done += static_cast<std::size_t>(n);
  }
  Lib().fclose(file);
  if (!ok || done != Out.size()) RaiseNotAWorkbook(FileName);
  return true;
}
bool ReadPart(zip_t* Zip, const String& FileName, const std::string& Name, std::string& Out) {
  return ReadPart(Zip, FileName, PartIndex(Zip, Name), Out);
}

// The main namespace of the workbook's elements, in the transitional and the strict form; an
// element of an extension (such as a later version's own "workbookPr") is in another.
bool MainNamespace(QStringView Uri) {
  return Uri.isEmpty() || Uri == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
         Uri == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// The bytes of a part as it unpacks; what it holds beyond its declared size, or short of it, is
// damage.
class TPartBytes {
public:
  TPartBytes(zip_t* Zip, const String& FileName, zip_int64_t Index) : FFileName(FileName) {
    if (Index < 0) RaiseNotAWorkbook(FileName);
    FSize = BoundedPartSize(Zip, FileName, Index);
    FFile = Lib().fopenIndex(Zip, static_cast<zip_uint64_t>(Index), 0);
    if (!FFile) RaiseNotAWorkbook(FileName);
  }
  ~TPartBytes() {
    if (FFile) Lib().fclose(FFile);
  }
  TPartBytes(const TPartBytes&) = delete;
  TPartBytes& operator=(const TPartBytes&) = delete;

  const String& FileName() const { return FFileName; }
  // Up to Max bytes into Into; 0 at the end of the part.
  std::size_t Read(char* Into, std::size_t Max) {
    if (FEnded) return 0;
    const zip_int64_t n = Lib().fread(FFile, Into, Max);
    if (n < 0) RaiseNotAWorkbook(FFileName);
    FRead += static_cast<std::uint64_t>(n);
    if (FRead > FSize || (n == 0 && FRead != FSize)) RaiseNotAWorkbook(FFileName);
    FEnded = n == 0;
    return static_cast<std::size_t>(n);
  }

private:
  const String& FFileName;
  zip_file_t* FFile = nullptr;
  std::uint64_t FSize = 0, FRead = 0;
  bool FEnded = false;
};

// A sheet part's markup, read as it unpacks: tags with their names less any prefix, texts with
// the predefined entities and character references decoded; the declaration, comments,
// processing instructions and CDATA sections as XML has them. A document type declaration (no
// sheet has one), an end tag that does not match, or anything else not well formed is damage.
// The part is UTF-8, or UTF-16 with its byte-order mark, turned into UTF-8 first.
class TSheetMarkup {
public:
  enum TToken : std::uint8_t { kNone, kStart, kEnd, kText };
  explicit TSheetMarkup(TPartBytes& Part) : FPart(Part) {
    Fill();
    if (FBuf.size() >= 2 && (FBuf.compare(0, 2, "\xFF\xFE") == 0 || FBuf.compare(0, 2, "\xFE\xFF") == 0)) {
      // UTF-16: the whole part, once, as UTF-8.
      while (Fill()) {
      }
      const bool little = FBuf[0] == '\xFF';
      QStringDecoder decode(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
      const QString text = decode(QByteArrayView(FBuf.data() + 2, static_cast<qsizetype>(FBuf.size() - 2)));
      if (decode.hasError()) Damaged();
      const QByteArray utf8 = text.toUtf8();
      FBuf.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    } else if (FBuf.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      FPos = 3;
    }
  }

  // The next tag or text; kNone once the part ends (where every element must have ended). A
  // tag that closes itself comes as its start, then its end.
  TToken Next() {
    if (FSelfClosing) {
      FSelfClosing = false;
      return EndElement();
    }
    for (;;) {
      if (FPos >= FBuf.size() && !Fill()) {
        if (!FOpen.empty() || !FSeenRoot) Damaged();
        return kNone;
      }
      if (FBuf[FPos] != '<') return ReadText();
      const std::size_t end = FindTagEnd();
      const std::string_view tag(FBuf.data() + FPos + 1, end - FPos - 1);
      FPos = end + 1;
      if (tag.empty()) Damaged();
      if (tag[0] == '/') {
        FName = LocalName(Trimmed(tag.substr(1)));
        if (FOpen.empty() || FOpen.back() != FName) Damaged();
        return EndElement();
      }
      if (tag[0] == '?' || tag.substr(0, 3) == "!--") continue;
      if (tag.substr(0, 8) == "![CDATA[") {
        FText.clear();
        AppendUtf8(tag.substr(8, tag.size() - 10), false);
        return kText;
      }
      if (tag[0] == '!') Damaged();  // a document type declaration
      return StartElement(tag);
    }
  }

  // The tag's name without its prefix (kStart, kEnd).
  std::string_view Name() const { return FName; }
  // The start tag's attribute of that local name, decoded; false when it has none.
  bool Attribute(std::string_view Local, String& Value) {
    for (const TAttribute& a : FAttributes)
      if (a.Name == Local) {
        FText.clear();
        AppendUtf8(a.Value, true);
        Value = FText;
        return true;
      }
    return false;
  }
  // The text (kText).
  const String& Text() const { return FText; }

private:
  struct TAttribute {
    std::string_view Name, Value;
  };

  [[noreturn]] void Damaged() const { RaiseNotAWorkbook(FPart.FileName()); }

  // More bytes behind what was not read yet; false at the end of the part.
  bool Fill() {
    if (FPos > 0 && FPos >= FBuf.size() / 2) {
      FBuf.erase(0, FPos);
      FPos = 0;
    }
    char chunk[65536];
    const std::size_t n = FPart.Read(chunk, sizeof chunk);
    FBuf.append(chunk, n);
    return n > 0;
  }

  // The ">" that ends the tag at FPos ("-->" for a comment, "]]>" for CDATA), reading on as
  // needed; what was searched is not searched again.
  std::size_t FindTagEnd() {
    while (FBuf.size() - FPos < 9 && Fill()) {
    }
    const std::string_view head(FBuf.data() + FPos, std::min<std::size_t>(9, FBuf.size() - FPos));
    const char* marker = head.substr(0, 4) == "<!--" ? "-->" : head == "<![CDATA[" ? "]]>" : nullptr;
    std::size_t done = marker ? (marker[0] == '-' ? 4 : 9) : 1;  // searched, from FPos
    char quote = 0;
    for (;;) {
      if (marker) {
        const std::size_t e = FBuf.find(marker, FPos + done);
        if (e != std::string::npos) return e + 2;
        done = std::max(done, FBuf.size() - FPos - std::min<std::size_t>(2, FBuf.size() - FPos));
      } else {
        // Quotes may hold ">".
        for (; FPos + done < FBuf.size(); ++done) {
          const char c = FBuf[FPos + done];
          if (quote) {
            if (c == quote) quote = 0;
          } else if (c == '"' || c == '\'') {
            quote = c;
          } else if (c == '>') {
            return FPos + done;
          }
        }
      }
      if (!Fill()) Damaged();
    }
  }

  TToken EndElement() {
    FName = FOpen.back();
    FOpen.pop_back();
    return kEnd;
  }

  TToken StartElement(std::string_view Tag) {
    std::size_t i = 0;
    while (i < Tag.size() && !IsSpace(Tag[i]) && Tag[i] != '/') ++i;
    const std::string_view name = LocalName(Tag.substr(0, i));
    if (name.empty() || (FOpen.empty() && FSeenRoot)) Damaged();
    FSeenRoot = true;
    FAttributes.clear();
    for (;;) {
      while (i < Tag.size() && IsSpace(Tag[i])) ++i;
      if (i == Tag.size()) break;
      if (Tag[i] == '/') {
        if (i + 1 != Tag.size()) Damaged();
        FSelfClosing = true;
        break;
      }
      const std::size_t start = i;
      while (i < Tag.size() && Tag[i] != '=' && !IsSpace(Tag[i])) ++i;
      const std::string_view attr = Tag.substr(start, i - start);
      while (i < Tag.size() && IsSpace(Tag[i])) ++i;
      if (i == Tag.size() || Tag[i] != '=') Damaged();
      ++i;
      while (i < Tag.size() && IsSpace(Tag[i])) ++i;
      if (i == Tag.size() || (Tag[i] != '"' && Tag[i] != '\'')) Damaged();
      const char quote = Tag[i++];
      const std::size_t close = Tag.find(quote, i);
      if (close == std::string_view::npos || attr.empty()) Damaged();
      FAttributes.push_back({LocalName(attr), Tag.substr(i, close - i)});
      i = close + 1;
    }
    FOpen.emplace_back(name);
    FName = FOpen.back();
    return kStart;
  }

  TToken ReadText() {
    std::size_t done = 0;  // searched, from FPos
    std::size_t lt;
    while ((lt = FBuf.find('<', FPos + done)) == std::string::npos) {
      done = FBuf.size() - FPos;
      if (!Fill()) {
        // Text after the document: only white space.
        if (FBuf.find_first_not_of(" \t\r\n", FPos) != std::string::npos || !FOpen.empty()) Damaged();
        FPos = FBuf.size();
        return Next();
      }
    }
    FText.clear();
    AppendUtf8(std::string_view(FBuf.data() + FPos, lt - FPos), true);
    FPos = lt;
    return kText;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
  }
  static std::string_view LocalName(std::string_view s) {
    const std::size_t colon = s.rfind(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
  }

  void AppendCode(std::uint32_t c) {
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) Damaged();
    if (c >= 0x10000) {
      c -= 0x10000;
      FText += static_cast<char16_t>(0xD800 + (c >> 10));
      FText += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      FText += static_cast<char16_t>(c);
    }
  }
  // UTF-8 into FText, with entities and references decoded when Entities.
  void AppendUtf8(std::string_view s, bool Entities) {
    for (std::size_t i = 0; i < s.size();) {
      const auto b = static_cast<std::uint8_t>(s[i]);
      if (b < 0x80) {
        if (b == '&' && Entities) {
          const std::size_t semi = s.find(';', i);
          if (semi == std::string_view::npos) Damaged();
          const std::string_view e = s.substr(i + 1, semi - i - 1);
          if (e == "lt") FText += u'<';
          else if (e == "gt") FText += u'>';
          else if (e == "amp") FText += u'&';
          else if (e == "quot") FText += u'"';
          else if (e == "apos") FText += u'\'';
          else if (e.size() >= 2 && e[0] == '#') {
            const bool hex = e[1] == 'x';
            std::uint32_t v = 0;
            const auto [p, ec] = std::from_chars(e.data() + (hex ? 2 : 1), e.data() + e.size(), v, hex ? 16 : 10);
            if (ec != std::errc() || p != e.data() + e.size()) Damaged();
            AppendCode(v);
          } else {
            Damaged();
          }
          i = semi + 1;
          continue;
        }
        if (b == '<' && Entities) Damaged();  // not in an attribute; CDATA may hold it
        FText += static_cast<char16_t>(b);
        ++i;
        continue;
      }
      const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
      if (extra < 0 || b > 0xF4 || s.size() - i <= static_cast<std::size_t>(extra)) Damaged();
      std::uint32_t c = b & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<std::uint8_t>(s[i + k]);
        if ((t & 0xC0) != 0x80) Damaged();
        c = c << 6 | (t & 0x3F);
      }
      if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000)) Damaged();
      AppendCode(c);
      i += static_cast<std::size_t>(extra) + 1;
    }
  }

  TPartBytes& FPart;
  std::string FBuf;
  std::size_t FPos = 0;
  std::vector<std::string> FOpen;
  std::string FName;
  std::vector<TAttribute> FAttributes;
  String FText;
  bool FSelfClosing = false, FSeenRoot = false;
};

// The rows and columns a sheet can have.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

// A decimal number of at most nine digits; -1 for any other text.
int RowNumberOf(StringView s) {
  if (s.empty() || s.size() > 9) return -1;
  int n = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c - u'0');
  }
  return n <= kSheetRows ? n : -1;
}

// A text of the workbook's parts as it stands for the cell's or sheet's text: "_x" with four
// hexadecimal digits and "_" is that UTF-16 unit, the writers' way to keep a character that XML
// cannot carry ("_x0001_", "_x000D_") and to keep an underscore that would read so ("_x005F_").
void AppendUnescaped(String& Out, StringView Raw) {
  const auto hex = [](char16_t c) {
    return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
  };
  for (std::size_t i = 0; i < Raw.size(); ++i) {
    if (Raw[i] == u'_' && Raw.size() - i >= 7 && Raw[i + 1] == u'x' && Raw[i + 6] == u'_') {
      int unit = 0;
      std::size_t k = 2;
      for (; k < 6 && hex(Raw[i + k]) >= 0; ++k) unit = unit * 16 + hex(Raw[i + k]);
      if (k == 6) {
        Out += static_cast<char16_t>(unit);
        i += 6;
        continue;
      }
    }
    Out += Raw[i];
  }
}
String Unescaped(StringView Raw) {
  String s;
  s.reserve(Raw.size());
  AppendUnescaped(s, Raw);
  return s;
}

// A <t> element's text is kept whole until the element ends, then unescaped: an escape lies within
// one element. Past this many units it is kept no further, as it cannot unescape to a text within
// the bound (an escape of seven units is one unit of the text).
constexpr std::size_t kMaxEscapedTextUnits = 7 * (kMaxWorkbookTextUnits + 1);

// The text of the current element's <t> descendants (rich runs joined), phonetic runs left out;
// reads to the element's end. Stops adding past the text bound, which makes the value unreadable.
String CollectText(QXmlStreamReader& x) {
  String text, run;
  int depth = 1, skip = 0;
  bool inT = false;
  while (depth > 0 && !x.atEnd()) {
    switch (x.readNext()) {
      case QXmlStreamReader::StartElement:
        ++depth;
        if (x.name() == u"rPh" || x.name() == u"phoneticPr") ++skip;
        inT = x.name() == u"t";
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        if (x.name() == u"rPh" || x.name() == u"phoneticPr") --skip;
        inT = false;
        AppendUnescaped(text, run);
        run.clear();
        break;
      case QXmlStreamReader::Characters:
        if (inT && !skip && text.size() <= kMaxWorkbookTextUnits && run.size() <= kMaxEscapedTextUnits) run += S(x.text());
        break;
      default: break;
    }
  }
  AppendUnescaped(text, run);
  return text;
}

std::vector<String> ReadSharedStrings(const String& FileName, const std::string& Xml, TWorkbookBudget& Budget) {
  std::vector<String> strings;
  // Read through a device, a window at a time: given the bytes at once, the reader would copy
  // them and decode them whole, three times the part's size beside it.
  QBuffer bytes;
  bytes.setData(QByteArray::fromRawData(Xml.data(), static_cast<qsizetype>(Xml.size())));
  bytes.open(QIODevice::ReadOnly);
  QXmlStreamReader x(&bytes);
  while (!x.atEnd()) {
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") {
      strings.push_back(CollectText(x));
      Budget.TakeText(String(), strings.back().size());
    }
  }
  if (x.hasError()) RaiseNotAWorkbook(FileName);
  return strings;
}

// What the number formats say of dates: by cell format (a cell's "s"), whether it shows a date;
// and the workbook's date system.
struct TDateStyles {
  std::vector<bool> DateXf;
  bool Date1904 = false;
};

// The cell formats of the styles part, each by its number format: a built-in one, or one of the
// part's own codes.
void ReadDateStyles(const String& FileName, const std::string& Xml, TDateStyles& Styles) {
  QXmlStreamReader x(QByteArray::fromRawData(Xml.data(), static_cast<qsizetype>(Xml.size())));
  std::map<std::uint32_t, bool> dateCodes;
  bool inCellXfs = false;
  while (!x.atEnd()) {
    const QXmlStreamReader::TokenType t = x.readNext();
    if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
    if (t != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = x.attributes();
    if (x.name() == u"cellXfs") {
      inCellXfs = true;
    } else if (x.name() == u"numFmt") {
      dateCodes[a.value(QLatin1String("numFmtId")).toUInt()] = FormatShowsDate(S(a.value(QLatin1String("formatCode"))));
    } else if (x.name() == u"xf" && inCellXfs) {
      const std::uint32_t id = a.value(QLatin1String("numFmtId")).toUInt();
      const auto code = dateCodes.find(id);
      Styles.DateXf.push_back(code != dateCodes.end() ? code->second : BuiltInDateFormat(id));
    }
  }
  if (x.hasError()) RaiseNotAWorkbook(FileName);
}

// A number as the application's variant gives it as text: the general float format, or a date
// when its cell's format shows one.
TSheetValue NumberValue(QStringView v, bool IsDate, bool Date1904) {
  // A formula whose result is the empty text, as some writers save every formula: no value.
  if (v.trimmed().isEmpty()) return TSheetValue();
  const StringView text(reinterpret_cast<const char16_t*>(v.utf16()), static_cast<std::size_t>(v.size()));
  if (!IsDate && IsNumberText(text)) return TextValue(String(text));
  bool ok = false;
  const double d = v.trimmed().toDouble(&ok);
  TSheetValue out;
  if (!ok) {
    out.Kind = TSheetValue::TKind::Unreadable;
    return out;
  }
  return TextValue(IsDate ? SerialDateText(d, Date1904) : NumberText(d));
}

// A cell's value by its type ("t"), from its value's text, or its inline text; empty when it
// has neither.
TSheetValue CellValue(const String& type, String V, bool HasV, String InlineText, bool HasInline, std::uint32_t Style,
                      const std::vector<String>& Strings, const TDateStyles& Styles) {
  TSheetValue value;
  if (type == u"inlineStr") {
    if (HasInline) value = TextValue(std::move(InlineText));
  } else if (!HasV) {
    return value;
  } else if (type == u"s") {
    bool ok = false;
    const qulonglong i = QStringView(reinterpret_cast<const QChar*>(V.data()), static_cast<qsizetype>(V.size())).trimmed().toULongLong(&ok);
    if (ok && i < Strings.size())
      value = TextValue(Strings[i]);
    else
      value.Kind = TSheetValue::TKind::Unreadable;
  } else if (type == u"str") {
    value = TextValue(Unescaped(V));
  } else if (type == u"b") {
    value = TextValue(V == u"1" ? String(u"True") : String(u"False"));
  } else if (type == u"e") {
    value.Kind = TSheetValue::TKind::Error;
    value.Text = std::move(V);
  } else if (type == u"d") {
    // A date as text, in the ISO form.
    String text;
    if (IsoDateText(V, text))
      value = TextValue(std::move(text));
    else if (!V.empty())
      value.Kind = TSheetValue::TKind::Unreadable;
  } else if (type.empty() || type == u"n") {
    const bool isDate = Style < Styles.DateXf.size() && Styles.DateXf[Style];
    value = NumberValue(QStringView(reinterpret_cast<const QChar*>(V.data()), static_cast<qsizetype>(V.size())), isDate,
                        Styles.Date1904);
  } else {
    value.Kind = TSheetValue::TKind::Unreadable;
  }
  return value;
}

// "B3" into column and row from 1; false when malformed.
bool CellPlace(StringView ref, int& Col, int& Row) {
  std::int64_t col = 0, row = 0;
  std::size_t i = 0;
  for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i)
    if ((col = col * 26 + (ref[i] - u'A' + 1)) > kSheetColumns) return false;
  const std::size_t digits = i;
  for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9'; ++i)
    if ((row = row * 10 + (ref[i] - u'0')) > kSheetRows) return false;
  if (col == 0 || i == digits || i != ref.size() || row == 0) return false;
  Col = static_cast<int>(col);
  Row = static_cast<int>(row);
  return true;
}

// The text of the current element's <t> descendants (rich runs joined), phonetic runs left out;
// reads to the element's end. Stops adding past the text bound, which makes the value unreadable.
String CollectText(TSheetMarkup& m) {
  String text, run;
  int depth = 1, skip = 0;
  bool inT = false;
  while (depth > 0) {
    switch (m.Next()) {
      case TSheetMarkup::kStart:
        ++depth;
        if (m.Name() == "rPh" || m.Name() == "phoneticPr") ++skip;
        inT = m.Name() == "t";
        break;
      case TSheetMarkup::kEnd:
        --depth;
        if (m.Name() == "rPh" || m.Name() == "phoneticPr") --skip;
        inT = false;
        AppendUnescaped(text, run);
        run.clear();
        break;
      case TSheetMarkup::kText:
        if (inT && !skip && text.size() <= kMaxWorkbookTextUnits && run.size() <= kMaxEscapedTextUnits) run += m.Text();
        break;
      case TSheetMarkup::kNone:
        depth = 0;
        break;
    }
  }
  AppendUnescaped(text, run);
  return text;
}

// A sheet's cells, read as its part unpacks; the reading stops at the end of the cells.
void ReadSheetXml(const String& FileName, TSheetMarkup& m, const std::vector<String>& Strings, const TDateStyles& Styles,
                  TWorkbookBudget& Budget, TWorksheetData& Sheet) {
  int row = 0, col = 0;
  String ref, type, style;
  for (TSheetMarkup::TToken token = m.Next(); token != TSheetMarkup::kNone; token = m.Next()) {
    if (token == TSheetMarkup::kEnd && m.Name() == "sheetData") return;
    if (token != TSheetMarkup::kStart) continue;
    if (m.Name() == "row") {
      int r = 0;
      // A row without its number follows the one before; a number that is no row of a sheet is
      // damage, not a place to guess.
      if (m.Attribute("r", ref) && (r = RowNumberOf(ref)) <= 0) RaiseNotAWorkbook(FileName);
      row = r > 0 ? r : row + 1;
      if (row > kSheetRows) RaiseNotAWorkbook(FileName);
      col = 0;
      continue;
    }
    if (m.Name() != "c") continue;
    int c = 0, r = 0;
    if (m.Attribute("r", ref)) {
      if (!CellPlace(ref, c, r)) RaiseNotAWorkbook(FileName);
    } else {
      c = col + 1;
      r = std::max(row, 1);
      if (c > kSheetColumns || r > kSheetRows) RaiseNotAWorkbook(FileName);
    }
    row = r;
    col = c;
    if (!m.Attribute("t", type)) type.clear();
    std::uint32_t styleIndex = 0;
    if (m.Attribute("s", style)) styleIndex = static_cast<std::uint32_t>(std::max(RowNumberOf(style), 0));
    String v;
    bool hasV = false;
    String inlineText;
    bool hasInline = false;
    // The cell's children: its value, its inline text, its formula (passed over).
    for (int inner = 1, inV = 0; inner > 0;) {
      const TSheetMarkup::TToken t = m.Next();
      if (t == TSheetMarkup::kNone) break;
      if (t == TSheetMarkup::kStart) {
        if (m.Name() == "is" && inner == 1) {
          inlineText = CollectText(m);
          hasInline = true;
          continue;
        }
        ++inner;
        if (m.Name() == "v" && inner == 2) inV = 1, hasV = true;
      } else if (t == TSheetMarkup::kEnd) {
        if (--inner == 1) inV = 0;
      } else if (inV) {
        v += m.Text();
      }
    }
    TSheetValue value = CellValue(type, v, hasV, std::move(inlineText), hasInline, styleIndex, Strings, Styles);
    if (value.Kind == TSheetValue::TKind::Empty) continue;
    Budget.TakeCell(Sheet.Name);
    Budget.TakeText(Sheet.Name, value.Text.size());
    Sheet.Add(r, c, value);
  }
  // A whole part without cells: an empty sheet.
}

// A relationship target relative to the workbook part's folder, as a part name.
std::string PartName(const QString& Target) {
  QString t = Target;
  if (t.startsWith(u'/')) t.remove(0, 1);
  else t.prepend(QStringLiteral("xl/"));
  return t.toStdString();
}

// The open archive and what its sheets share; reads a sheet's part when it is asked for.
class TXlsxReader : public TSheetSource {
public:
  TXlsxReader(const String& FileName, std::string Bytes)
      : FFileName(FileName), FBytes(std::move(Bytes)), FBudget(FileName, static_cast<std::int64_t>(FBytes.size())) {}

  std::unique_ptr<TLoadedWorkbook> Open(const std::shared_ptr<TXlsxReader>& Self);
  void ReadSheet(int Index, TWorksheetData& Sheet) override {
    TPartBytes part(FZip.archive, FFileName, FSheetParts.at(static_cast<std::size_t>(Index)));
    TSheetMarkup markup(part);
    ReadSheetXml(FFileName, markup, FStrings, FStyles, FBudget, Sheet);
    Sheet.Finish(FFileName);
  }

private:
  const String FFileName;
  const std::string FBytes;
  TZip FZip;
  TWorkbookBudget FBudget;
  std::vector<zip_int64_t> FSheetParts;
  std::vector<String> FStrings;
  TDateStyles FStyles;
};

std::unique_ptr<TLoadedWorkbook> TXlsxReader::Open(const std::shared_ptr<TXlsxReader>& Self) {
  if (!Lib().ok) throw EOleException(U(Lib().error));
  zip_error_t error;
  Lib().errorInit(&error);
  FZip.source = Lib().sourceBufferCreate(FBytes.data(), FBytes.size(), 0, &error);
  if (FZip.source) FZip.archive = Lib().openFromSource(FZip.source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  Lib().errorFini(&error);
  if (!FZip.archive) RaiseNotAWorkbook(FFileName);

  std::string part;
  if (!ReadPart(FZip.archive, FFileName, "xl/_rels/workbook.xml.rels", part)) RaiseNotAWorkbook(FFileName);
  std::map<QString, QString> targets;
  {
    QXmlStreamReader x(QByteArray::fromRawData(part.data(), static_cast<qsizetype>(part.size())));
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
        targets[x.attributes().value(QLatin1String("Id")).toString()] = x.attributes().value(QLatin1String("Target")).toString();
    if (x.hasError()) RaiseNotAWorkbook(FFileName);
  }
  std::vector<String> names;
  auto book = std::make_unique<TLoadedWorkbook>();
  if (!ReadPart(FZip.archive, FFileName, "xl/workbook.xml", part)) RaiseNotAWorkbook(FFileName);
  {
    // Each sheet has a part of its own: one part named by many sheets would be read and kept
    // once for each.
    std::set<zip_int64_t> taken;
    QXmlStreamReader x(QByteArray::fromRawData(part.data(), static_cast<qsizetype>(part.size())));
    while (!x.atEnd()) {
      if (x.readNext() != QXmlStreamReader::StartElement || !MainNamespace(x.namespaceUri())) continue;
      const QXmlStreamAttributes a = x.attributes();
      if (x.name() == u"workbookPr") {
        const QStringView v = a.value(QLatin1String("date1904"));
        FStyles.Date1904 = v == u"1" || v == u"true";
      } else if (x.name() == u"workbookView") {
        bool ok = false;
        const int tab = a.value(QLatin1String("activeTab")).toInt(&ok);
        if (ok) book->Active = tab;
      } else if (x.name() == u"sheet") {
        if (names.size() >= static_cast<std::size_t>(kMaxWorkbookSheets)) RaiseWorkbookTooLarge(FFileName);
        QString id;
        for (const QXmlStreamAttribute& at : a)
          if (at.name() == u"id") id = at.value().toString();
        auto t = targets.find(id);
        if (t == targets.end()) RaiseNotAWorkbook(FFileName);
        const zip_int64_t index = PartIndex(FZip.archive, PartName(t->second));
        if (index >= 0 && !taken.insert(index).second) RaiseNotAWorkbook(FFileName);
        names.push_back(Unescaped(S(a.value(QLatin1String("name")))));
        FSheetParts.push_back(index);
      }
    }
    if (x.hasError()) RaiseNotAWorkbook(FFileName);
  }
  if (ReadPart(FZip.archive, FFileName, "xl/sharedStrings.xml", part)) FStrings = ReadSharedStrings(FFileName, part, FBudget);
  if (ReadPart(FZip.archive, FFileName, "xl/styles.xml", part)) ReadDateStyles(FFileName, part, FStyles);
  for (std::size_t i = 0; i < names.size(); ++i)
    book->Sheets.push_back(std::make_shared<TWorksheetData>(std::move(names[i]), Self, static_cast<int>(i)));
  return book;
}
}  // namespace

std::unique_ptr<TLoadedWorkbook> ReadXlsxWorkbook(const String& FileName, std::string Bytes) {
  auto reader = std::make_shared<TXlsxReader>(FileName, std::move(Bytes));
  return reader->Open(reader);
}
