// Zipped XML workbooks (.xlsx): the workbook part lists the sheets and names each sheet's part
// through its relationships; the shared-strings part holds the texts that cells refer to by
// index. Every part is unpacked within the bounds before it is parsed, and parsed by Qt's XML
// stream reader, which expands no external entity. The workbook, its relationships, the shared
// strings and the styles are read when the workbook opens; a sheet's part when the sheet is
// first asked for.
#include "platform/automation/Spreadsheet_p.h"

#include "platform/runtime/ZipLibrary.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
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

// A part's bytes; false when it is missing. A part that unpacks beyond the bounds or cannot be
// unpacked raises.
bool ReadPart(zip_t* Zip, const String& FileName, zip_int64_t index, std::string& Out) {
  zip_stat_t st;
  Lib().statInit(&st);
  if (index < 0) return false;
  if (Lib().statIndex(Zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      !(st.valid & ZIP_STAT_COMP_SIZE))
    RaiseNotAWorkbook(FileName);
  const std::uint64_t limit = std::min<std::uint64_t>(
      static_cast<std::uint64_t>(kMaxWorkbookBytes),
      std::max<std::uint64_t>(st.comp_size, 1) * static_cast<std::uint64_t>(kMaxWorkbookCompression));
  if (st.size > limit) RaiseWorkbookTooLarge(FileName);
  zip_file_t* file = Lib().fopenIndex(Zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) RaiseNotAWorkbook(FileName);
  Out.clear();
  Out.resize(static_cast<std::size_t>(st.size));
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

// "B3" into column and row from 1; false when malformed.
bool CellPlace(QStringView ref, int& Col, int& Row) {
  std::int64_t col = 0, row = 0;
  qsizetype i = 0;
  for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i)
    if ((col = col * 26 + (ref[i].unicode() - u'A' + 1)) > 16384) return false;
  const qsizetype digits = i;
  for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9'; ++i)
    if ((row = row * 10 + (ref[i].unicode() - u'0')) > 1048576) return false;
  if (col == 0 || i == digits || i != ref.size() || row == 0) return false;
  Col = static_cast<int>(col);
  Row = static_cast<int>(row);
  return true;
}

// The text of the current element's <t> descendants (rich runs joined), phonetic runs left out;
// reads to the element's end through Next (the reader's next token). Stops adding past the text
// bound, which makes the value unreadable.
template <class TNext>
String CollectText(QXmlStreamReader& x, TNext Next) {
  String text;
  int depth = 1, skip = 0;
  bool inT = false;
  while (depth > 0) {
    switch (Next()) {
      case QXmlStreamReader::StartElement:
        ++depth;
        if (x.name() == u"rPh" || x.name() == u"phoneticPr") ++skip;
        inT = x.name() == u"t";
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        if (x.name() == u"rPh" || x.name() == u"phoneticPr") --skip;
        inT = false;
        break;
      case QXmlStreamReader::Characters:
        if (inT && !skip && text.size() <= kMaxWorkbookTextUnits) text += S(x.text());
        break;
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::EndDocument:
        return text;
      default: break;
    }
  }
  return text;
}
String CollectText(QXmlStreamReader& x) {
  return CollectText(x, [&x] { return x.readNext(); });
}

// A part parsed while it is unpacked, a piece at a time, so that a large sheet never sits in
// memory whole. What the part holds beyond its declared size, or short of it, is damage.
class TPartXml {
public:
  TPartXml(zip_t* Zip, const String& FileName, zip_int64_t Index) : FFileName(FileName) {
    zip_stat_t st;
    Lib().statInit(&st);
    if (Index < 0 || Lib().statIndex(Zip, static_cast<zip_uint64_t>(Index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE))
      RaiseNotAWorkbook(FileName);
    const std::uint64_t limit = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(kMaxWorkbookBytes),
        std::max<std::uint64_t>(st.comp_size, 1) * static_cast<std::uint64_t>(kMaxWorkbookCompression));
    if (st.size > limit) RaiseWorkbookTooLarge(FileName);
    FSize = st.size;
    FFile = Lib().fopenIndex(Zip, static_cast<zip_uint64_t>(Index), 0);
    if (!FFile) RaiseNotAWorkbook(FileName);
  }
  ~TPartXml() {
    if (FFile) Lib().fclose(FFile);
  }
  TPartXml(const TPartXml&) = delete;
  TPartXml& operator=(const TPartXml&) = delete;

  QXmlStreamReader& Xml() { return FXml; }
  // The next token, unpacking more of the part when the parser needs it; Invalid at the end of
  // the part or at an error.
  QXmlStreamReader::TokenType Next() {
    for (;;) {
      const QXmlStreamReader::TokenType t = FXml.readNext();
      if (t != QXmlStreamReader::Invalid || FXml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !Feed()) return t;
    }
  }
private:
  bool Feed() {
    if (FEnded) return false;
    char buffer[65536];
    const zip_int64_t n = Lib().fread(FFile, buffer, sizeof buffer);
    if (n < 0) RaiseNotAWorkbook(FFileName);
    FRead += static_cast<std::uint64_t>(n);
    if (FRead > FSize || (n == 0 && FRead != FSize)) RaiseNotAWorkbook(FFileName);
    if (n == 0) {
      FEnded = true;
      return false;
    }
    FXml.addData(QByteArray(buffer, static_cast<qsizetype>(n)));
    return true;
  }

  const String& FFileName;
  zip_file_t* FFile = nullptr;
  std::uint64_t FSize = 0, FRead = 0;
  bool FEnded = false;
  QXmlStreamReader FXml;
};

std::vector<String> ReadSharedStrings(const String& FileName, const std::string& Xml, TWorkbookBudget& Budget) {
  std::vector<String> strings;
  QXmlStreamReader x(QByteArray::fromRawData(Xml.data(), static_cast<qsizetype>(Xml.size())));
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

// A sheet's cells, read as its part unpacks; the reading stops at the end of the cells.
void ReadSheetXml(const String& FileName, TPartXml& Part, const std::vector<String>& Strings,
                  const TDateStyles& Styles, TWorkbookBudget& Budget, TWorksheetData& Sheet) {
  QXmlStreamReader& x = Part.Xml();
  const auto next = [&Part] { return Part.Next(); };
  int row = 0, col = 0, depth = 0;
  // Reached the end of the cells, or of the document: anything else that ends the reading (an
  // error, a part cut short) is damage.
  bool complete = false;
  for (QXmlStreamReader::TokenType token = Part.Next(); token != QXmlStreamReader::Invalid; token = Part.Next()) {
    if (token == QXmlStreamReader::EndElement) {
      if (--depth == 0 || x.name() == u"sheetData") {
        complete = true;
        break;
      }
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    if (x.name() != u"c") {
      ++depth;
      if (x.name() == u"row") {
        bool ok = false;
        const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
        row = ok && r > 0 && r <= 1048576 ? r : row + 1;
        col = 0;
      }
      continue;
    }
    const QXmlStreamAttributes a = x.attributes();
    int c = 0, r = 0;
    if (a.hasAttribute(QLatin1String("r"))) {
      if (!CellPlace(a.value(QLatin1String("r")), c, r)) RaiseNotAWorkbook(FileName);
    } else {
      c = col + 1;
      r = std::max(row, 1);
      if (c > 16384) RaiseNotAWorkbook(FileName);
    }
    row = r;
    col = c;
    const QString type = a.value(QLatin1String("t")).toString();
    const std::uint32_t style = a.value(QLatin1String("s")).toUInt();
    String v;
    bool hasV = false;
    String inlineText;
    bool hasInline = false;
    // The cell's children: its value, its inline text, its formula (passed over).
    for (int inner = 1, inV = 0; inner > 0;) {
      const QXmlStreamReader::TokenType t = Part.Next();
      if (t == QXmlStreamReader::Invalid) break;
      if (t == QXmlStreamReader::StartElement) {
        if (x.name() == u"is" && inner == 1) {
          inlineText = CollectText(x, next);
          hasInline = true;
          continue;
        }
        ++inner;
        if (x.name() == u"v" && inner == 2) inV = 1, hasV = true;
      } else if (t == QXmlStreamReader::EndElement) {
        if (--inner == 1) inV = 0;
      } else if (t == QXmlStreamReader::Characters && inV) {
        v += S(x.text());
      }
    }
    TSheetValue value;
    if (type == u"inlineStr") {
      if (hasInline) value = TextValue(std::move(inlineText));
    } else if (!hasV) {
      continue;
    } else if (type == u"s") {
      bool ok = false;
      const qulonglong i = QStringView(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size())).trimmed().toULongLong(&ok);
      if (ok && i < Strings.size())
        value = TextValue(Strings[i]);
      else
        value.Kind = TSheetValue::TKind::Unreadable;
    } else if (type == u"str") {
      value = TextValue(std::move(v));
    } else if (type == u"b") {
      value = TextValue(v == u"1" ? String(u"True") : String(u"False"));
    } else if (type == u"e") {
      value.Kind = TSheetValue::TKind::Error;
      value.Text = std::move(v);
    } else if (type == u"d") {
      // A date as text, in the ISO form.
      String text;
      if (IsoDateText(v, text))
        value = TextValue(std::move(text));
      else if (!v.empty())
        value.Kind = TSheetValue::TKind::Unreadable;
    } else if (type.isEmpty() || type == u"n") {
      const bool isDate = style < Styles.DateXf.size() && Styles.DateXf[style];
      value = NumberValue(QStringView(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size())), isDate,
                          Styles.Date1904);
    } else {
      value.Kind = TSheetValue::TKind::Unreadable;
    }
    if (value.Kind == TSheetValue::TKind::Empty) continue;
    Budget.TakeCell(Sheet.Name);
    Budget.TakeText(Sheet.Name, value.Text.size());
    Sheet.Add(r, c, std::move(value));
  }
  if (!complete) RaiseNotAWorkbook(FileName);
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
    TPartXml part(FZip.archive, FFileName, FSheetParts.at(static_cast<std::size_t>(Index)));
    ReadSheetXml(FFileName, part, FStrings, FStyles, FBudget, Sheet);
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
        names.push_back(S(a.value(QLatin1String("name"))));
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
