/*
 * Parses an INI file into sections kept in file order, each with its entries and an index from
 * upper-cased name to position, and writes the whole text back when something changed. Access by
 * section name goes through StoredSection, which the registry variant overrides to put its key
 * path in front; the parser and UpdateFile work on the stored names directly. FModified, set by
 * the changing methods and cleared after a successful write, decides whether UpdateFile touches
 * the disk.
 */
#include "platform/runtime/IniFiles.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/SystemErrors.h"

#include <algorithm>
#include <cerrno>

namespace {

// INI files hold settings, never more than this; a larger file is not read.
constexpr std::int64_t kMaxIniSize = 16 * 1024 * 1024;

// "Key\Section"; an empty section gives "Key\", the prefix of every section below the key.
String Qualified(StringView key, StringView section) {
  // Backslashes at both ends of the key are dropped, so "\A\B\" with section "C" gives "A\B\C". A
  // key with nothing left returns the section as it is.
  String k(key);
  while (!k.empty() && k.back() == u'\\') k.pop_back();
  while (!k.empty() && k.front() == u'\\') k.erase(0, 1);
  return k.empty() ? String(section) : k + u"\\" + String(section);
}

}  // namespace

TIniFile::TIniFile(String FileName) : FFileName(std::move(FileName)) {
  if (!FileExists(FFileName)) return;
  // The size is checked before reading, so an oversized file costs no memory; it is reported like
  // a failed open, with EFBIG.
  if (FileSize(FFileName) > kMaxIniSize) throw EFOpenError(OpenErrorMessage(FFileName, EFBIG), EFBIG);
  std::string bytes = ReadFileBytes(FFileName);
  // With the UTF-8 byte order mark left in place, the first line would not start with "[" and its
  // section would be missed.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  // Blanks (code units up to a space) cut from both ends, without a copy. A line is cut as bytes:
  // in UTF-8 those are single bytes, each its own unit in the text.
  auto trimmed = [](auto s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<std::uint32_t>(s[b]) <= 32) ++b;
    while (e > b && static_cast<std::uint32_t>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
  };
  // Points into FSections, which may move its elements when it grows. Here it grows only through
  // RequireStored, whose result replaces this pointer at once.
  TSection* current = nullptr;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line break ends at the end of the text; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = bytes.size();
    // Trimming also removes the carriage return of a CRLF line end.
    const String line = Utf8ToString(trimmed(std::string_view(bytes).substr(start, end - start)));
    start = end + 1;
    if (line.empty() || line[0] == u';') continue;
    if (line.front() == u'[' && line.back() == u']') {
      // The file holds full stored names, so StoredSection is not applied again. A header that
      // comes a second time continues the earlier section.
      current = &RequireStored(StringView(line).substr(1, line.size() - 2));
      continue;
    }
    const std::size_t eq = line.find(u'=');
    if (!current || eq == String::npos) continue;
    // The first "=" divides the line: "a=b=c" is name "a" with value "b=c". A repeated name
    // replaces the value but keeps the first one's place and spelling.
    current->Require(trimmed(StringView(line).substr(0, eq))).Value = trimmed(StringView(line).substr(eq + 1));
  }
  FModified = false;
}

TIniFile::~TIniFile() {
  try {
    UpdateFile();
  } catch (const Exception&) {
  }
}

const TIniFile::TEntry* TIniFile::TSection::Find(StringView Ident) const {
  auto it = Index.find(AnsiUpperCase(Ident));
  return it == Index.end() ? nullptr : &Entries[it->second];
}

TIniFile::TEntry& TIniFile::TSection::Require(StringView Ident) {
  // The size before the append is the position the new entry will get, so index and vector agree.
  // The reference returned holds only until Entries changes again.
  auto [it, added] = Index.try_emplace(AnsiUpperCase(Ident), Entries.size());
  if (added) Entries.push_back({String(Ident), String()});
  return Entries[it->second];
}

void TIniFile::TSection::Erase(StringView Ident) {
  auto it = Index.find(AnsiUpperCase(Ident));
  if (it == Index.end()) return;
  const std::size_t at = it->second;
  Index.erase(it);
  Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(at));
  // Entries behind the erased one have moved down by one, and their indexed positions must follow:
  // after erasing position 1, the entry at 2 is found at 1.
  for (auto& [name, position] : Index)
    if (position > at) --position;
}

const TIniFile::TSection* TIniFile::FindStored(StringView Stored) const {
  auto it = FSectionIndex.find(AnsiUpperCase(Stored));
  return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

TIniFile::TSection& TIniFile::RequireStored(StringView Stored) {
  auto [it, added] = FSectionIndex.try_emplace(AnsiUpperCase(Stored), FSections.size());
  if (added) FSections.push_back({String(Stored), {}, {}});
  return FSections[it->second];
}

const TIniFile::TSection* TIniFile::Find(StringView Section) const { return FindStored(StoredSection(Section)); }

TIniFile::TSection& TIniFile::Require(StringView Section) { return RequireStored(StoredSection(Section)); }

String TIniFile::ReadString(StringView Section, StringView Ident, StringView Default) const {
  if (const TSection* s = Find(Section))
    if (const TEntry* e = s->Find(Ident)) return e->Value;
  return String(Default);
}

void TIniFile::WriteString(StringView Section, StringView Ident, StringView Value) {
  // Line breaks would split the line; they are written as blanks.
  String value(Value);
  std::replace(value.begin(), value.end(), u'\r', u' ');
  std::replace(value.begin(), value.end(), u'\n', u' ');
  TSection& s = Require(Section);
  // The count shows whether Require appended an entry. Comparing values alone would miss a new
  // entry with an empty value, and it would not be saved.
  const std::size_t count = s.Entries.size();
  TEntry& e = s.Require(Ident);
  if (s.Entries.size() != count || e.Value != value) FModified = true;
  e.Value = std::move(value);
}

int TIniFile::ReadInteger(StringView Section, StringView Ident, int Default) const {
  int value = 0;
  // A missing value arrives as empty text, which is no number, and so ends at Default as well.
  return TryStrToInt(Trim(ReadString(Section, Ident, u"")), value) ? value : Default;
}

void TIniFile::WriteInteger(StringView Section, StringView Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TIniFile::ReadBool(StringView Section, StringView Ident, bool Default) const {
  int value = 0;
  return TryStrToInt(Trim(ReadString(Section, Ident, u"")), value) ? value != 0 : Default;
}

void TIniFile::WriteBool(StringView Section, StringView Ident, bool Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

bool TIniFile::SectionExists(StringView Section) const { return Find(Section) != nullptr; }

bool TIniFile::ValueExists(StringView Section, StringView Ident) const {
  const TSection* s = Find(Section);
  return s && s->Find(Ident);
}

void TIniFile::ReadSection(StringView Section, TStringList& Strings) const {
  Strings.Clear();
  if (const TSection* s = Find(Section))
    for (const TEntry& e : s->Entries) Strings.Add(e.Name);
}

void TIniFile::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  // With key "A\B" the prefix is "A\B\": stored section "A\B\View" is listed as "View", and "A\B"
  // itself, being shorter, is left out. A plain INI file has an empty prefix and lists every
  // section.
  const String prefix = StoredSection(u"");
  for (const TSection& s : FSections)
    if (s.Name.size() > prefix.size() && StartsText(prefix, s.Name)) Strings.Add(s.Name.substr(prefix.size()));
    else if (prefix.empty()) Strings.Add(s.Name);
}

void TIniFile::EraseSection(StringView Section) {
  auto it = FSectionIndex.find(AnsiUpperCase(StoredSection(Section)));
  if (it == FSectionIndex.end()) return;
  const std::size_t at = it->second;
  FSectionIndex.erase(it);
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(at));
  // Same correction as in TSection::Erase: sections behind the gap moved down by one.
  for (auto& [name, position] : FSectionIndex)
    if (position > at) --position;
  FModified = true;
}

void TIniFile::DeleteKey(StringView Section, StringView Ident) {
  // Tested first because Require would create a missing section, and a deletion that finds nothing
  // must not mark the file as changed.
  if (!Find(Section) || !Find(Section)->Find(Ident)) return;
  Require(Section).Erase(Ident);
  FModified = true;
}

void TIniFile::UpdateFile() {
  if (!FModified) return;
  std::string out;
  for (const TSection& s : FSections) {
    out += "[" + StringToUtf8(s.Name) + "]\n";
    for (const TEntry& e : s.Entries) out += StringToUtf8(e.Name) + "=" + StringToUtf8(e.Value) + "\n";
    out += "\n";
  }
  ForceDirectories(ExtractFileDir(FFileName));
  AtomicWriteFile(FFileName, out);
  // Cleared only after the write succeeded; if a step above throws, the changes stay pending for
  // the next call.
  FModified = false;
}

// The base constructor parses the file before FKey exists, and the base destructor writes it after
// FKey is gone. Both work because they use stored names and do not call StoredSection.
TRegistryIniFile::TRegistryIniFile(StringView Key) : TIniFile(StoreFileName()), FKey(Key) {}

String TRegistryIniFile::StoredSection(StringView Section) const { return Qualified(FKey, Section); }

String TRegistryIniFile::StoreFileName() { return GetSpecialFolder(TSpecialFolder::Config) + u"registry.ini"; }
