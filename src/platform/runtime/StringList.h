// TStringList: a list of strings with optional objects, name=value pairs, sorting and file I/O.
#pragma once

#include "platform/runtime/String.h"

#include <functional>
#include <vector>

class TStream;

// Text encodings for loading and saving text.
enum class TEncoding {
  Default,   // on loading: a byte-order mark is honoured, otherwise CP932; on saving: CP932
  Ansi,      // CP932, no byte-order mark
  Utf8,      // with byte-order mark when saving
  Utf8NoBom,
  Utf16LE,   // with byte-order mark when saving
  Utf16BE,   // with byte-order mark when saving
  Utf7,
};

// Decodes text bytes. A byte-order mark matching the encoding (or any for Default) is skipped.
String DecodeText(std::string_view bytes, TEncoding encoding);
// Encodes text, with the encoding's byte-order mark first when it has one.
std::string EncodeText(StringView text, TEncoding encoding);

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
  TStringList() = default;
  virtual ~TStringList() = default;

  int Count() const { return static_cast<int>(FStore.size()); }
  // Index outside 0..Count-1 raises EListError.
  const String& operator[](int index) const;
  const String& Strings(int index) const { return (*this)[index]; }
  void SetString(int index, String s);
  // The item's text moved out, leaving it empty (a change, as SetString).
  String TakeString(int index);
  void* Objects(int index) const;
  void SetObject(int index, void* object);

  int Add(String s);
  int AddObject(String s, void* object);
  void Insert(int index, String s);
  void InsertObject(int index, String s, void* object);
  void Delete(int index);
  // Deletes, in one pass, every item whose object Leaving answers true for; the order of the
  // others is kept.
  void DeleteObjects(const std::function<bool(const void*)>& Leaving);
  void Clear();
  // Room for count items without reallocating (a hint; Count is unchanged).
  void SetCapacity(int count);
  void Exchange(int a, int b);
  void Move(int from, int to);
  void Assign(const TStringList& other);

  // Comparison follows CaseSensitive: ignoring the case of all letters by default.
  int IndexOf(StringView s) const;
  int IndexOfObject(const void* object) const;
  // Binary search of a sorted list: true when found; index is the match (the first of equal
  // items) or the insert position.
  bool Find(StringView s, int& index) const;

  // name=value pairs: the name is the text before the first "=".
  String Names(int index) const;
  String ValueFromIndex(int index) const;
  int IndexOfName(StringView name) const;
  String Values(StringView name) const;
  // Setting an empty value removes the pair.
  void SetValue(StringView name, StringView value);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

  // Every line followed by CR LF.
  String Text() const;
  // Splits at CR LF, CR or LF; a final line break adds no empty line.
  void SetText(StringView text);
  // Delimited text: items joined by Delimiter; an item holding the quote character, the
  // delimiter or (unless StrictDelimiter) a character up to the blank is quoted, with quote
  // characters inside doubled. A list of one empty item gives two quote characters.
  char16_t Delimiter() const { return FDelimiter; }
  void SetDelimiter(char16_t value) { FDelimiter = value; }
  char16_t QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char16_t value) { FQuoteChar = value; }
  // Only the delimiter separates items; blanks and control characters are kept.
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }
  String DelimitedText() const;
  // Replaces the items by those of the text. Unless StrictDelimiter, blanks and control
  // characters around items are skipped and also end an unquoted item. A quoted item runs to
  // its closing quote character (two in a row stand for one); a delimiter at the very end
  // adds an empty item.
  void SetDelimitedText(StringView text);
  // The same with "," and the double quote, whatever Delimiter and QuoteChar are.
  String CommaText() const;
  void SetCommaText(StringView text);
  String DelimitedText(char16_t delimiter) const;

  void LoadFromFile(const String& fileName, TEncoding encoding = TEncoding::Default);
  void SaveToFile(const String& fileName, TEncoding encoding = TEncoding::Default) const;
  void LoadFromStream(TStream& stream, TEncoding encoding = TEncoding::Default);
  void SaveToStream(TStream& stream, TEncoding encoding = TEncoding::Default) const;

  std::vector<String> ToVector() const;

  // Called after every change of the strings, their objects or their order; calls between
  // BeginUpdate and EndUpdate are held back and announced once by the last EndUpdate.
  std::function<void(TStringList*)> OnChange;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Between BeginDeferSort and the last EndDeferSort, adds to a sorted list that accepts
  // duplicates are held at its end and put in place together by the last EndDeferSort: a load
  // of n items costs n log n instead of a move of what follows each. The order is the same as
  // adding them one by one (each after its equals). Any other use of the list puts the held
  // items in place first, so that nothing reads it out of order; AddObject answers -1 for a held
  // item. Changes are announced once, by the last EndDeferSort.
  void BeginDeferSort();
  void EndDeferSort();

protected:
  int CompareStrings(StringView a, StringView b) const;

private:
  struct Item {
    String s;
    void* object = nullptr;
  };
  // The items, the held ones put in place first.
  std::vector<Item>& Items();
  const std::vector<Item>& Items() const;
  void Settle() const;
  void CheckIndex(int index) const;
  int InsertSorted(String s, void* object);
  void Changed();

  // Mutable: reading a list puts its held items in place (see BeginDeferSort).
  mutable std::vector<Item> FStore;
  // How many items at the end of FStore are held out of place.
  mutable size_t FHeld = 0;
  int FDeferSort = 0;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
  char16_t FDelimiter = u',';
  char16_t FQuoteChar = u'"';
  bool FStrictDelimiter = false;
};

// Holds a sorted list's adds for one sort at the end of the scope, also when it ends by an
// exception (see TStringList::BeginDeferSort).
class TDeferSortScope {
public:
  explicit TDeferSortScope(TStringList* list) : FList(list) {
    if (FList) FList->BeginDeferSort();
  }
  ~TDeferSortScope() {
    if (FList) FList->EndDeferSort();
  }
  TDeferSortScope(const TDeferSortScope&) = delete;
  TDeferSortScope& operator=(const TDeferSortScope&) = delete;

private:
  TStringList* FList;
};
