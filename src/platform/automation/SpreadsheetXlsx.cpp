// Zipped XML workbooks (.xlsx): the workbook part lists the sheets and names each sheet's part
// through its relationships; the shared-strings part holds the texts that cells refer to by
// index. Every part is unpacked within the bounds before it is parsed, and parsed by Qt's XML
// stream reader, which expands no external entity.
#include "platform/automation/Spreadsheet_p.h"

#include "platform/runtime/ZipLibrary.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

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

// A part's bytes; false when it is missing. A part that unpacks beyond the bounds or cannot be
// unpacked raises.
bool ReadPart(zip_t* Zip, const String& FileName, const std::string& Name, std::string& Out) {
  zip_stat_t st;
  Lib().statInit(&st);
  const zip_int64_t index = Lib().nameLocate(Zip, Name.c_str(), ZIP_FL_NOCASE);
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
// reads to the element's end. Stops adding past the text bound, which makes the value unreadable.
String CollectText(QXmlStreamReader& x) {
  String text;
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
        break;
      case QXmlStreamReader::Characters:
        if (inT && !skip && text.size() <= kMaxWorkbookTextUnits) text += S(x.text());
        break;
      default: break;
    }
  }
  return text;
}

std::vector<String> ReadSharedStrings(const String& FileName, const std::string& Xml) {
  std::vector<String> strings;
  QXmlStreamReader x(QByteArray::fromRawData(Xml.data(), static_cast<qsizetype>(Xml.size())));
  while (!x.atEnd()) {
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") strings.push_back(CollectText(x));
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
  bool ok = false;
  const double d = v.trimmed().toDouble(&ok);
  TSheetValue out;
  if (!ok) {
    out.Kind = TSheetValue::TKind::Unreadable;
    return out;
  }
  return TextValue(IsDate ? SerialDateText(d, Date1904) : FloatToStr(d));
}

void ReadSheet(const String& FileName, const std::string& Xml, const std::vector<String>& Strings,
               const TDateStyles& Styles, TTextBudget& Budget, TWorksheetData& Sheet) {
  QXmlStreamReader x(QByteArray::fromRawData(Xml.data(), static_cast<qsizetype>(Xml.size())));
  int row = 0, col = 0;
  while (!x.atEnd()) {
    if (x.readNext() != QXmlStreamReader::StartElement) continue;
    if (x.name() == u"row") {
      bool ok = false;
      const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
      row = ok && r > 0 && r <= 1048576 ? r : row + 1;
      col = 0;
      continue;
    }
    if (x.name() != u"c") continue;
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
    for (int depth = 1; depth > 0 && !x.atEnd();) {
      const QXmlStreamReader::TokenType t = x.readNext();
      if (t == QXmlStreamReader::StartElement) {
        if (x.name() == u"v") {
          v = S(x.readElementText(QXmlStreamReader::IncludeChildElements));
          hasV = true;
        } else if (x.name() == u"is") {
          inlineText = CollectText(x);
          hasInline = true;
        } else {
          ++depth;
        }
      } else if (t == QXmlStreamReader::EndElement) {
        --depth;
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
    } else if (type.isEmpty() || type == u"n") {
      const bool isDate = style < Styles.DateXf.size() && Styles.DateXf[style];
      value = NumberValue(QStringView(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size())), isDate,
                          Styles.Date1904);
    } else {
      value.Kind = TSheetValue::TKind::Unreadable;
    }
    Budget.Take(FileName, value.Text.size());
    Sheet.Add(r, c, std::move(value));
  }
  if (x.hasError()) RaiseNotAWorkbook(FileName);
}

// A relationship target relative to the workbook part's folder, as a part name.
std::string PartName(const QString& Target) {
  QString t = Target;
  if (t.startsWith(u'/')) t.remove(0, 1);
  else t.prepend(QStringLiteral("xl/"));
  return t.toStdString();
}
}  // namespace

std::unique_ptr<TLoadedWorkbook> ReadXlsxWorkbook(const String& FileName, const std::string& Bytes) {
  const std::int64_t fileBytes = static_cast<std::int64_t>(Bytes.size());
  if (!Lib().ok) throw EOleException(U(Lib().error));
  TZip zip;
  zip_error_t error;
  Lib().errorInit(&error);
  zip.source = Lib().sourceBufferCreate(Bytes.data(), Bytes.size(), 0, &error);
  if (zip.source) zip.archive = Lib().openFromSource(zip.source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  Lib().errorFini(&error);
  if (!zip.archive) RaiseNotAWorkbook(FileName);

  std::string part;
  if (!ReadPart(zip.archive, FileName, "xl/_rels/workbook.xml.rels", part)) RaiseNotAWorkbook(FileName);
  std::map<QString, QString> targets;
  {
    QXmlStreamReader x(QByteArray::fromRawData(part.data(), static_cast<qsizetype>(part.size())));
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
        targets[x.attributes().value(QLatin1String("Id")).toString()] = x.attributes().value(QLatin1String("Target")).toString();
    if (x.hasError()) RaiseNotAWorkbook(FileName);
  }
  std::vector<std::pair<String, std::string>> sheets;  // name, part
  TDateStyles styles;
  auto book = std::make_unique<TLoadedWorkbook>();
  if (!ReadPart(zip.archive, FileName, "xl/workbook.xml", part)) RaiseNotAWorkbook(FileName);
  {
    QXmlStreamReader x(QByteArray::fromRawData(part.data(), static_cast<qsizetype>(part.size())));
    while (!x.atEnd()) {
      if (x.readNext() != QXmlStreamReader::StartElement) continue;
      const QXmlStreamAttributes a = x.attributes();
      if (x.name() == u"workbookPr") {
        const QStringView v = a.value(QLatin1String("date1904"));
        styles.Date1904 = v == u"1" || v == u"true";
      } else if (x.name() == u"workbookView") {
        bool ok = false;
        const int tab = a.value(QLatin1String("activeTab")).toInt(&ok);
        if (ok) book->Active = tab;
      } else if (x.name() == u"sheet") {
        if (sheets.size() >= static_cast<std::size_t>(kMaxWorkbookSheets)) RaiseWorkbookTooLarge(FileName);
        QString id;
        for (const QXmlStreamAttribute& at : a)
          if (at.name() == u"id") id = at.value().toString();
        auto t = targets.find(id);
        if (t == targets.end()) RaiseNotAWorkbook(FileName);
        sheets.emplace_back(S(a.value(QLatin1String("name"))), PartName(t->second));
      }
    }
    if (x.hasError()) RaiseNotAWorkbook(FileName);
  }
  std::vector<String> strings;
  if (ReadPart(zip.archive, FileName, "xl/sharedStrings.xml", part)) strings = ReadSharedStrings(FileName, part);
  if (ReadPart(zip.archive, FileName, "xl/styles.xml", part)) ReadDateStyles(FileName, part, styles);
  TTextBudget budget(fileBytes);
  for (auto& [name, partName] : sheets) {
    auto sheet = std::make_shared<TWorksheetData>();
    sheet->Name = name;
    if (!ReadPart(zip.archive, FileName, partName, part)) RaiseNotAWorkbook(FileName);
    ReadSheet(FileName, part, strings, styles, budget, *sheet);
    sheet->Finish(FileName, fileBytes);
    book->Sheets.push_back(std::move(sheet));
  }
  return book;
}
