// String list and the text encodings of its file I/O.
#include "platform/runtime/StringList.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"

#include <algorithm>

namespace {

// These marks are what EncodeText writes and DecodeText strips; the substr(3) and substr(2) calls
// in DecodeText depend on their lengths of three and two bytes.
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16LE = "\xFF\xFE";
constexpr std::string_view kBomUtf16BE = "\xFE\xFF";

// Swaps each byte pair and leaves the decoding to the little-endian routine. An odd last byte is
// cut off first: five bytes decode as two code units.
String SwapUtf16(std::string_view bytes) {
  std::string swapped(bytes.substr(0, bytes.size() & ~size_t(1)));
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return Utf16LEToString(swapped);
}

}  // namespace

// Only Default lets the bytes choose the encoding. A named encoding strips its own mark and no
// other, and Ansi and Utf7 strip none, so a mark there is decoded as text.
String DecodeText(std::string_view b, TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Default:
      if (b.starts_with(kBomUtf8)) return Utf8ToString(b.substr(3));
      if (b.starts_with(kBomUtf16LE)) return Utf16LEToString(b.substr(2));
      if (b.starts_with(kBomUtf16BE)) return SwapUtf16(b.substr(2));
      return AnsiToString(b);
    case TEncoding::Ansi: return AnsiToString(b);
    case TEncoding::Utf8:
    case TEncoding::Utf8NoBom:
      return Utf8ToString(b.starts_with(kBomUtf8) ? b.substr(3) : b);
    case TEncoding::Utf16LE: return Utf16LEToString(b.starts_with(kBomUtf16LE) ? b.substr(2) : b);
    case TEncoding::Utf16BE: return SwapUtf16(b.starts_with(kBomUtf16BE) ? b.substr(2) : b);
    case TEncoding::Utf7: return Utf7ToString(b);
  }
  return String();
}

// Default does not remember a mark found on loading: a text read as UTF-8 through its mark is
// written as CP932, where unmappable characters become "?".
std::string EncodeText(StringView text, TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Default:
    case TEncoding::Ansi: return StringToAnsi(text);
    case TEncoding::Utf8: return std::string(kBomUtf8) + StringToUtf8(text);
    case TEncoding::Utf8NoBom: return StringToUtf8(text);
    case TEncoding::Utf16LE: return std::string(kBomUtf16LE) + StringToUtf16LE(text);
    case TEncoding::Utf16BE: {
      // "A" is 41 00 in little-endian order and 00 41 after the swap. The mark is added afterwards
      // because kBomUtf16BE is already in big-endian order.
      std::string le = StringToUtf16LE(text);
      for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
      return std::string(kBomUtf16BE) + le;
    }
    // UTF-7 can be loaded but not saved. SaveToFile and SaveToStream encode before they write, so
    // this exception comes before any output.
    case TEncoding::Utf7: throw ENotImplemented(u"UTF-7 encoding is not supported");
  }
  return std::string();
}

namespace {
// Holds a list's change announcements until the scope ends, also when it ends by an exception.
class TUpdateScope {
public:
  // Scopes may nest, since BeginUpdate counts. The list must outlive the scope, which keeps a
  // reference to it.
  explicit TUpdateScope(TStringList& list) : FList(list) { list.BeginUpdate(); }
  ~TUpdateScope() { FList.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
  TStringList& FList;
};
}  // namespace

// Every mutating method ends here. During an update only a flag is set, so any number of changes
// becomes one call of OnChange.
void TStringList::Changed() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange(this);
}

// A call without a matching BeginUpdate does nothing. The flag is cleared before Changed runs, so
// a handler that starts its own update begins with a clean state.
void TStringList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    Changed();
  }
}

// Items are held only under dupAccept, so they are put in place before the rule changes.
void TStringList::SetDuplicates(TDuplicates value) {
  Settle();
  FDuplicates = value;
}

void TStringList::BeginDeferSort() {
  ++FDeferSort;
  BeginUpdate();
}

void TStringList::EndDeferSort() {
  // An unmatched call must stop here; going on to EndUpdate would use up a BeginUpdate that
  // belongs to someone else.
  if (FDeferSort == 0) return;
  if (--FDeferSort == 0) Settle();
  EndUpdate();
}

// Const because readers call it; it alters only the mutable members. It must use FStore directly,
// as Items() would call back into it. Example: a, c in place with b, A held: the tail sorts to A,
// b, and the merge gives a, A, b, c when case is ignored.
void TStringList::Settle() const {
  if (FHeld == 0) return;
  // Each held item goes after its equals, as one by one: the held ones keep their order among
  // themselves and follow the equals already in place.
  const auto held = FStore.end() - static_cast<std::ptrdiff_t>(FHeld);
  // The merge needs both parts ordered by this same comparison, so whatever changes the comparison
  // has to settle the list first.
  const auto less = [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; };
  std::stable_sort(held, FStore.end(), less);
  std::inplace_merge(FStore.begin(), held, FStore.end(), less);
  FHeld = 0;
}

// The way to the items for code that depends on their order. The reference is to FStore itself, so
// a later add may invalidate references and iterators taken from it.
std::vector<TStringList::Item>& TStringList::Items() {
  Settle();
  return FStore;
}

const std::vector<TStringList::Item>& TStringList::Items() const {
  Settle();
  return FStore;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
}

const String& TStringList::operator[](int index) const {
  CheckIndex(index);
  return Items()[index].s;
}

void TStringList::SetString(int index, String s) {
  CheckIndex(index);
  Items()[index].s = std::move(s);
  Changed();
}

String TStringList::TakeString(int index) {
  CheckIndex(index);
  String s = std::move(Items()[index].s);
  // A moved-from string has an unspecified value, so it is cleared to make the item reliably
  // empty.
  Items()[index].s.clear();
  Changed();
  return s;
}

void* TStringList::Objects(int index) const {
  CheckIndex(index);
  return Items()[index].object;
}

void TStringList::SetObject(int index, void* object) {
  CheckIndex(index);
  Items()[index].object = object;
  Changed();
}

int TStringList::CompareStrings(StringView a, StringView b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::InsertSorted(String s, void* object) {
  int index;
  // Find gives the first equal item or the insert position. With dupIgnore the new string and its
  // object are both dropped, the existing index is returned and no change is announced. With
  // dupAccept, adding b to a, b, b, c starts at 1 and walks on to 3.
  if (Find(s, index)) {
    if (FDuplicates == TDuplicates::dupIgnore) return index;
    if (FDuplicates == TDuplicates::dupError)
      throw EListError(u"String list does not allow duplicates");
    // Duplicates go after their equals.
    while (index < Count() && CompareStrings(Items()[index].s, s) == 0) ++index;
  }
  Items().insert(Items().begin() + index, Item{std::move(s), object});
  Changed();
  return index;
}

int TStringList::Add(String s) { return AddObject(std::move(s), nullptr); }

int TStringList::AddObject(String s, void* object) {
  // Holding is limited to dupAccept because the other rules must look for an equal item at once.
  // The push goes to FStore directly: Items() would settle the list on every add and lose the
  // gain.
  if (FSorted && FDeferSort > 0 && FDuplicates == TDuplicates::dupAccept) {
    FStore.push_back(Item{std::move(s), object});
    ++FHeld;
    Changed();
    return -1;
  }
  if (FSorted) return InsertSorted(std::move(s), object);
  Items().push_back(Item{std::move(s), object});
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int index, String s) { InsertObject(index, std::move(s), nullptr); }

void TStringList::InsertObject(int index, String s, void* object) {
  if (FSorted) throw EListError(u"Operation not allowed on sorted list");
  // An index equal to Count is allowed and appends.
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  Items().insert(Items().begin() + index, Item{std::move(s), object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Items().erase(Items().begin() + index);
  Changed();
}

void TStringList::DeleteObjects(const std::function<bool(const void*)>& Leaving) {
  const auto kept = std::remove_if(Items().begin(), Items().end(), [&Leaving](const Item& item) { return Leaving(item.object); });
  // When no item leaves, the list is unchanged and nothing is announced.
  if (kept == Items().end()) return;
  Items().erase(kept, Items().end());
  Changed();
}

void TStringList::Clear() {
  if (FStore.empty()) return;
  FStore.clear();
  // FHeld counts items at the end of FStore, so it must drop to zero with them; Settle would
  // otherwise step back past the beginning.
  FHeld = 0;
  Changed();
}

void TStringList::SetCapacity(int count) {
  // The comparison also keeps a negative count from reaching the cast to size_t. Reserving moves
  // no item out of order, so held items can stay held.
  if (count > Count()) FStore.reserve(static_cast<size_t>(count));
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(Items()[a], Items()[b]);
  Changed();
}

// The target is the position in the finished list, as the item is erased before it is inserted:
// Move(0, 2) turns a, b, c, d into b, c, a, d. A target of Count - 1 is then the end, which insert
// accepts.
void TStringList::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  Item item = std::move(Items()[from]);
  Items().erase(Items().begin() + from);
  Items().insert(Items().begin() + to, std::move(item));
  Changed();
}

// Copies items, object pointers and the delimiter settings; sorting, duplicates and case rules
// stay this list's own. The scope joins the announcement from Sort with the final one.
void TStringList::Assign(const TStringList& other) {
  if (this == &other) return;
  TUpdateScope scope(*this);
  Items() = other.Items();
  FDelimiter = other.FDelimiter;
  FQuoteChar = other.FQuoteChar;
  FStrictDelimiter = other.FStrictDelimiter;
  if (FSorted) Sort();
  Changed();
}

int TStringList::IndexOf(StringView s) const {
  if (FSorted) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Items()[i].s, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfObject(const void* object) const {
  const std::vector<Item>& items = Items();
  for (int i = 0; i < Count(); ++i)
    if (items[i].object == object) return i;
  return -1;
}

// The list must already be ordered by CompareStrings; this is not checked. A match does not stop
// the search but moves hi below it, so lo ends on the first equal item. For b in a, b, b, c: mid 1
// matches, mid 0 is less, index is 1. An empty list gives index 0 and false.
bool TStringList::Find(StringView s, int& index) const {
  const std::vector<Item>& items = Items();
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareStrings(items[mid].s, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = lo;
  return found;
}

// Without "=" the result is empty, just as for a line that starts with "=". "a=b=c" has the name
// "a" and the value "b=c".
String TStringList::Names(int index) const {
  const String& s = (*this)[index];
  size_t p = s.find(u'=');
  return p == String::npos ? String() : s.substr(0, p);
}

String TStringList::ValueFromIndex(int index) const {
  const String& s = (*this)[index];
  size_t p = s.find(u'=');
  return p == String::npos ? String() : s.substr(p + 1);
}

// Lines without "=" never match, not even an empty name. The search is linear on sorted lists too,
// as their order is that of whole lines.
int TStringList::IndexOfName(StringView name) const {
  for (int i = 0; i < Count(); ++i) {
    const String& s = Items()[i].s;
    size_t p = s.find(u'=');
    if (p != String::npos && CompareStrings(StringView(s).substr(0, p), name) == 0) return i;
  }
  return -1;
}

// A missing name and a pair with an empty value both give an empty string.
String TStringList::Values(StringView name) const {
  int i = IndexOfName(name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStringList::SetValue(StringView name, StringView value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  String line = String(name) + u"=" + String(value);
  if (i >= 0) {
    TUpdateScope scope(*this);
    // The whole line is replaced, so the name takes the spelling passed in: setting "key" to "2"
    // turns "Key=1" into "key=2" when case is ignored. The item keeps its object.
    Items()[i].s = std::move(line);
    // The value is part of the line being compared, so a new value can change the item's place.
    if (FSorted) Sort();
    Changed();
  } else {
    Add(std::move(line));
  }
}

void TStringList::SetSorted(bool value) {
  Settle();
  if (value && !FSorted) {
    // Set before sorting, so that a handler called from Sort already sees the list as sorted.
    FSorted = true;
    Sort();
  }
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  // Held items are merged under the old comparison, the one the items in place are ordered by;
  // only then may the flag change.
  Settle();
  FCaseSensitive = value;
  if (FSorted) Sort();
}

// Stable, so equal items keep their relative order. It also works on a list that is not marked
// sorted, and leaves that mark alone.
void TStringList::Sort() {
  std::stable_sort(Items().begin(), Items().end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
  Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  // Sort a permutation so that the comparer sees indexes into the unsorted list.
  std::vector<int> order(Items().size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(Items().size());
  // Items are moved only now, when the comparer no longer reads them. Each entry of order is an
  // old index: 2, 0, 1 turns a, b, c into c, a, b.
  for (int i : order) sorted.push_back(std::move(Items()[i]));
  Items() = std::move(sorted);
  Changed();
}

// An empty list gives an empty text and one empty item gives a single CR LF, so SetText can tell
// them apart.
String TStringList::Text() const {
  String out;
  for (const auto& item : Items()) {
    out += item.s;
    out += u"\r\n";
  }
  return out;
}

// Lines go through Add, so a sorted list orders them and applies its duplicates rule. The text
// must not point into this list's own strings, which Clear destroys first. "a\r\n\nb" gives "a",
// an empty line and "b".
void TStringList::SetText(StringView text) {
  TUpdateScope scope(*this);
  Clear();
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      Add(String(text.substr(start, i - start)));
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  // A last line without a line break is still added.
  if (start < text.size()) Add(String(text.substr(start)));
}

String TStringList::DelimitedText() const {
  // Without quotes, one empty item would look the same as an empty list.
  if (Count() == 1 && Items()[0].s.empty()) return String(2, FQuoteChar);
  String out;
  for (int i = 0; i < Count(); ++i) {
    if (i) out.push_back(FDelimiter);
    const String& s = Items()[i].s;
    bool quote = false;
    for (char16_t c : s) {
      // A NUL ends the text the desktop looks at.
      if (c == 0) break;
      if (c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && c <= u' ')) {
        quote = true;
        break;
      }
    }
    if (!quote) {
      out += s;
      continue;
    }
    // The item c"d is written as "c""d".
    out.push_back(FQuoteChar);
    for (char16_t c : s) {
      if (c == FQuoteChar) out.push_back(c);
      out.push_back(c);
    }
    out.push_back(FQuoteChar);
  }
  return out;
}

void TStringList::SetDelimitedText(StringView text) {
  auto isBlank = [this](char16_t c) { return !FStrictDelimiter && c >= 1 && c <= u' '; };
  Clear();
  size_t p = 0, n = text.size();
  while (p < n && isBlank(text[p])) ++p;
  while (p < n) {
    String item;
    // A doubled quote character adds one to the item and a single one ends it: "a""b" gives a"b.
    // If the closing one is missing, the item runs to the end of the text.
    if (text[p] == FQuoteChar) {
      for (++p; p < n; ++p) {
        if (text[p] == FQuoteChar) {
          if (p + 1 < n && text[p + 1] == FQuoteChar) {
            ++p;
          } else {
            ++p;
            break;
          }
        }
        item.push_back(text[p]);
      }
    } else {
      size_t start = p;
      while (p < n && text[p] != FDelimiter && !(text[p] <= u' ' && !FStrictDelimiter)) ++p;
      item = String(text.substr(start, p - start));
    }
    Add(std::move(item));
    while (p < n && isBlank(text[p])) ++p;
    // The delimiter is optional here: what directly follows a closing quote character starts a new
    // item, so "a"b gives a and b.
    if (p < n && text[p] == FDelimiter) {
      // The loop ends after this delimiter, so the empty item behind it has to be added here: "a,"
      // gives "a" and an empty item.
      if (p + 1 == n) Add(String());
      ++p;
      while (p < n && isBlank(text[p])) ++p;
    }
  }
}

// Works on a temporary copy, so this list's delimiter stays as it is and no change is announced.
// The copy quotes with the default double quote, not with FQuoteChar.
String TStringList::DelimitedText(char16_t delimiter) const {
  TStringList view;
  view.Items() = Items();
  view.FDelimiter = delimiter;
  view.FStrictDelimiter = FStrictDelimiter;
  return view.DelimitedText();
}

// A new list brings the comma, the double quote and non-strict rules with it.
String TStringList::CommaText() const {
  TStringList view;
  view.Items() = Items();
  return view.DelimitedText();
}

// Parsing into a separate unsorted list keeps the text's order and repeats; this list's own rules
// apply only in Add. Clear comes after the parsing, so the text may point into this list's
// strings.
void TStringList::SetCommaText(StringView text) {
  TStringList parsed;
  parsed.SetDelimitedText(text);
  Clear();
  for (const Item& item : parsed.Items()) Add(item.s);
}

void TStringList::LoadFromFile(const String& fileName, TEncoding encoding) {
  // Reading and decoding come before SetText clears the list, so an exception from either leaves
  // the items as they were.
  std::string bytes = ReadFileBytes(fileName);
  SetText(DecodeText(bytes, encoding));
}

void TStringList::SaveToFile(const String& fileName, TEncoding encoding) const {
  AtomicWriteFile(fileName, EncodeText(Text(), encoding));
}

void TStringList::LoadFromStream(TStream& stream, TEncoding encoding) {
  // Reads from the current position to the end, not from the start of the stream. At the end
  // already, it reads nothing and the list becomes empty.
  std::string bytes(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  SetText(DecodeText(bytes, encoding));
}

// Writes at the stream's current position, including the byte-order mark when the encoding has
// one.
void TStringList::SaveToStream(TStream& stream, TEncoding encoding) const {
  std::string bytes = EncodeText(Text(), encoding);
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Copies the strings in list order; the objects are left out.
std::vector<String> TStringList::ToVector() const {
  std::vector<String> v;
  v.reserve(Items().size());
  for (const auto& item : Items()) v.push_back(item.s);
  return v;
}
