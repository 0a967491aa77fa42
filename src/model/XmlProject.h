// The line-based XML document model through which every data file is written and read.
#pragma once

#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TStream;
class TXMLItem;
class TXMLItemPages;

// Data files (project, album and options files) larger than this are not read: no real album
// comes near it, and a document takes several times its file's size in memory.
inline constexpr std::int64_t kMaxDataFileBytes = std::int64_t(256) << 20;
// A data file holds at most one element for this many bytes beyond kDataFileFreeElements: an
// element takes about 150 bytes of memory, and the shortest the program writes takes 40 bytes
// of its file. An element whose tag has kTagCharsPerElement characters or more counts as one
// more for each such run, as its tag takes memory of its own; the program's tags are shorter.
inline constexpr std::int64_t kDataFileBytesPerElement = 32;
inline constexpr std::int64_t kDataFileFreeElements = 65536;
inline constexpr size_t kTagCharsPerElement = 16;

// A data file's bytes, for a reader that must check the very bytes it then uses: raises as
// TXMLProject::LoadFromFile does for a file that cannot be opened, is no regular file or is
// larger than kMaxDataFileBytes.
std::string ReadDataFileBytes(const String& filename);

// What a read may hold; a data file's elements are bounded by its size, and the program never
// writes an element without a name.
struct TXMLReadLimits {
  size_t maxElements = SIZE_MAX;
  bool refuseEmptyNames = false;
  // Reading ends quietly at the element that would go beyond maxElements, keeping the elements
  // before it as a text cut short there would, instead of failing.
  bool stopAtLimit = false;
};
// What went beyond the limits first.
enum class TXMLReadFault { None, EmptyName, TooManyElements };

// The owning list of an element's children, in document order.
class TXMLItemList {
public:
  TXMLItemList() = default;
  // Frees every item, and so whole subtrees, without recursion.
  ~TXMLItemList() {
    if (!FItems.empty()) Clear();
  }
  TXMLItemList(const TXMLItemList&) = delete;
  TXMLItemList& operator=(const TXMLItemList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Appends and takes ownership; returns the index.
  int Add(TXMLItem* Item);
  // An index outside 0..Count-1 raises EListError.
  TXMLItem* GetItem(int Index) const;
  TXMLItem* operator[](int Index) const { return GetItem(Index); }
  // Puts Item in the slot and takes ownership of it; the item that was there is not freed and
  // becomes the caller's.
  void SetItem(int Index, TXMLItem* Item);
  // Frees every item and empties the list.
  void Clear();

private:
  friend class TXMLItem;
  friend class TXMLLineParser;
  std::vector<TXMLItem*> FItems;
};

// An element's attributes in the order first set, in one allocation: a record per attribute,
// then the characters, each name followed by its value. Names compare as SameText does; from
// some tens of attributes on they are found through a hash index, so that hostile input with
// thousands of attributes on one tag does not take quadratic time.
class TXMLAttributes {
public:
  TXMLAttributes() = default;
  ~TXMLAttributes() = default;
  TXMLAttributes(const TXMLAttributes&) = delete;
  TXMLAttributes& operator=(const TXMLAttributes&) = delete;

  int Count() const { return FBlock ? static_cast<int>(FBlock->count) : 0; }
  // Index in 0..Count-1.
  StringView Name(int Index) const;
  StringView Value(int Index) const;
  // -1 when the name is not set.
  int IndexOf(StringView Name) const;
  // The bytes of a block for count attributes holding chars characters.
  static size_t BlockBytes(size_t count, size_t chars);
  // Stores an empty list's attributes in memory of BlockBytes(count, chars) that the caller
  // owns and keeps while this list lives; a list that outgrows it moves to a block of its own.
  void UseMemory(void* memory, size_t count, size_t chars);
  // Appends an attribute whose name is not set yet; the value is stored as given or with its
  // entities decoded.
  void Append(StringView Name, StringView Value, bool Unescape);
  void SetValue(int Index, StringView Value);

private:
  struct TRecord {
    std::uint32_t start;
    std::uint32_t nameLength;
    std::uint32_t valueLength;
  };
  // Followed by capacity records and textCapacity characters.
  struct THeader {
    std::uint32_t count;
    std::uint32_t capacity;
    std::uint32_t textSize;
    std::uint32_t textCapacity;
    std::uint32_t unusedText;  // characters of replaced values
    std::uint32_t owned;       // 0 in memory that another object owns
  };
  // Frees a block unless it lies in memory that another object owns; kept in the header
  // rather than the pointer, so that every element's list stays one pointer.
  struct TBlockFree {
    void operator()(THeader* block) const {
      if (block->owned) ::operator delete(block);
    }
  };
  using TBlock = std::unique_ptr<THeader, TBlockFree>;

  TRecord* Records() const { return reinterpret_cast<TRecord*>(FBlock.get() + 1); }
  char16_t* Text() const { return reinterpret_cast<char16_t*>(Records() + FBlock->capacity); }
  // Moves the attributes into a new block, their text packed; returns the old block, which the
  // caller keeps while a name or value given to it may still point into it.
  [[nodiscard]] TBlock Reallocate(size_t capacity, size_t textCapacity);
  // Room for more records and characters; returns the old block when it moved.
  [[nodiscard]] TBlock MakeRoom(size_t records, size_t chars);
  bool HasRoom(size_t records, size_t chars) const;
  // Keeps the name index, which the store builds once it holds many attributes.
  void AddToIndex(int index);

  TBlock FBlock;
  std::unique_ptr<std::unordered_map<String, int>> FNameIndex;
};

// One element: tag, text, attributes in the order first set, and children.
class TXMLItem {
public:
  // A new element that is not added to AParent's Items. In base64 mode the text is stored
  // base64-encoded.
  TXMLItem(TXMLItem* AParent, StringView ATag, StringView AValue, bool AUsebase64);
  ~TXMLItem() = default;
  // An element read from a file comes with the memory for its attributes behind it, in the
  // same allocation, taken from the reader's pages when it gives them:
  // new (TXMLItem::TAttributeRoom{count, chars, pages}) TXMLItem(...).
  struct TAttributeRoom {
    size_t count;
    size_t chars;
    TXMLItemPages* pages = nullptr;
  };
  static void* operator new(size_t size);
  static void* operator new(size_t size, TAttributeRoom room);
  static void operator delete(void* memory);
  static void operator delete(void* memory, TAttributeRoom room);
  TXMLItem(const TXMLItem&) = delete;
  TXMLItem& operator=(const TXMLItem&) = delete;

  const String& Tag() const { return FTag; }
  void SetTag(StringView Value) { FTag = String(Value); }
  // The element that contains this one (not owned); nullptr for a document's root item.
  TXMLItem* Parent() const { return FParent; }
  void SetParent(TXMLItem* Value) { FParent = Value; }
  // The text as stored (base64 text in base64 mode).
  const String& Value() const { return FValue; }
  TXMLItemList& Items() { return FItems; }
  const TXMLItemList& Items() const { return FItems; }
  // Attributes in the order first set: the name as first set and the value as stored (base64
  // text in base64 mode). An index outside 0..ElementCount-1 raises EListError.
  int ElementCount() const { return FAttributes.Count(); }
  StringView ElementName(int Index) const;
  StringView ElementValue(int Index) const;
  bool HasElement(StringView Name) const { return FAttributes.IndexOf(Name) >= 0; }
  // Copies of all names or all values, in order.
  TStringList ElementNames() const;
  TStringList ElementValues() const;
  bool UseBase64() const { return FUseBase64; }
  void SetUseBase64(bool Value) { FUseBase64 = Value; }

  // A new child with this element's base64 mode and the given text, appended to Items.
  TXMLItem* CreateChild(StringView tag, StringView value);
  // The first descendant in depth-first pre-order whose tag equals key, ignoring ASCII case;
  // the element itself is not tested. nullptr when there is none.
  TXMLItem* FindChildItemByNodeName(StringView key) const;

  // Sets the text; base64-encoded in base64 mode.
  void SetValue(StringView value);

  // Attribute writers. Names compare case-insensitively; an existing name keeps its position.
  void SetElement(StringView Name, int Value);             // decimal
  void SetElement(StringView Name, StringView Value);      // base64-encoded in base64 mode
  void SetElement(StringView Name, const char16_t* Value) { SetElement(Name, StringView(Value)); }
  void SetElement(StringView Name, bool Value);            // "T" or "F"
  void SetElement(StringView Name, double Value);          // 15 digits, "." as separator

  // Attribute readers: a missing attribute reads as the empty string.
  String GetElementAsString(StringView ElementName) const;  // base64-decoded in base64 mode
  // Default when the attribute is missing or not an integer.
  int GetElementAsInteger(StringView ElementName, int Default) const;
  // "." or "," as separator; 0 when missing or not a number.
  double GetElementAsFloat(StringView ElementName) const;
  // True exactly when the first character is "T" or "t".
  bool GetElementAsBoolean(StringView ElementName) const;

  // The text, base64-decoded in base64 mode.
  String GetStringValue() const;
  // The raw text as an integer; raises EConvertError when it is not one.
  int GetIntegerValue() const;

private:
  friend class TXMLItemList;
  friend class TXMLLineParser;
  // Stores the value as given (no encoding); an existing name keeps its position.
  void SetRawElement(StringView Name, StringView Value);

  String FTag;
  TXMLItem* FParent = nullptr;
  String FValue;
  TXMLItemList FItems;
  TXMLAttributes FAttributes;
  bool FUseBase64 = false;
};

// A document's bytes as TXMLProject::SaveToBytes writes them (not scrambled), made element by
// element: a large document need not be held whole as elements. Starts with the byte-order mark
// and the declaration; the document's top-level elements are at depth 0.
class TXMLByteWriter {
public:
  TXMLByteWriter(bool UseBase64, bool Indented = true);
  // The bytes handed to Piece as they are made, a megabyte or so at a time (the memory of one
  // piece taken again for the next), instead of kept.
  TXMLByteWriter(bool UseBase64, std::function<void(std::string_view)> Piece);
  // An element with all it holds.
  void Write(const TXMLItem& Item, int Depth);
  // An element's start tag alone, its children written after it one level deeper, whatever
  // Item holds; End writes its end tag.
  void Begin(const TXMLItem& Item, int Depth);
  void End(StringView Tag, int Depth);
  // A line as it stands, CR LF after it.
  void Line(StringView Line);
  // The bytes; with Piece, hands it the last piece and returns nothing.
  std::string Take();

private:
  std::function<void(std::string_view)> FPiece;
  // The bytes in pieces of about a megabyte: a large document's bytes are copied once, into the
  // memory they end in, not each time that memory would grow.
  std::vector<std::string> FPieces;
  std::string FBytes;  // the piece being written
  bool FUseBase64, FIndented;
};

// One document. The root item is a pseudo element tagged "ROOT" that is never written; its
// children are the document's top-level elements.
class TXMLProject {
public:
  explicit TXMLProject(bool AUseBase64);
  // Frees the root item with the whole tree.
  ~TXMLProject();
  TXMLProject(const TXMLProject&) = delete;
  TXMLProject& operator=(const TXMLProject&) = delete;

  TXMLItem* RootItem() const { return FRootItem; }
  // Takes ownership of the new root; the old one is not freed and becomes the caller's.
  void SetRootItem(TXMLItem* Value) { FRootItem = Value; }
  bool Indented() const { return FIndented; }
  void SetIndented(bool Value) { FIndented = Value; }
  bool Encrypted() const { return FEncrypted; }
  void SetEncrypted(bool Value) { FEncrypted = Value; }
  const String& Password() const { return FPassword; }
  // Trimmed; shorter than 3 characters clears it and switches scrambling off, otherwise
  // derives the scrambling key and switches scrambling on.
  void SetPassword(StringView Value);
  bool UseBase64() const { return FUseBase64; }

  // FindChildItemByNodeName of fromNode, or of RootItem when fromNode is nullptr.
  TXMLItem* FindItemByNodeName(const TXMLItem* fromNode, StringView key) const;

  // The document as lines, header first.
  TStringList SaveToStringList() const;
  // The file's bytes: the lines as UTF-16LE with byte-order mark and CR LF after every line.
  std::string SaveToBytes() const;
  // Writes SaveToBytes atomically. Returns true; a failed write raises (EFCreateError, EWriteError) and leaves the old file.
  bool SaveToFile(const String& filename) const;
  // Reads a file in the encoding the XML rules give from its first 1024 bytes (XmlFileEncoding):
  // its byte-order mark, else its declaration's, UTF-8 without one; bytes not valid in it are
  // read in the guess for old files, a Japanese 8-bit encoding, when they are valid in that. An
  // 8-bit file of ASCII characters whose values all read as base64, one of them the base64 of a
  // GUID or a path (an old file of base64 mode), switches base64 mode on. Returns true; a file that cannot be opened, is no regular
  // file or is larger than kMaxDataFileBytes raises EFOpenError (with a message for the user in
  // the last case) and leaves the document as it was. So does, with EReadError and a message
  // for the user, a file whose bytes no encoding reads, a file holding an element without a
  // name or more elements than its size allows
  // (one for every kDataFileBytesPerElement bytes, beyond the first kDataFileFreeElements; long
  // tags count more).
  bool LoadFromFile(const String& filename);
  // The same with a data file's bytes read before (ReadDataFileBytes); filename names them in
  // the messages.
  bool LoadFromBytes(std::string_view bytes, const String& filename);
  // Replaces the document's content with the lines of Src; never reports a syntax error.
  bool loadFromStringList(const TStringList& Src);
  // The same with the lines of the texts in turn, each split at CR LF, CR or LF as a string
  // list's text is, without copying them; a text ends its last line. The limits bound the
  // elements read (beyond them, the document is left as it was unless they stop the read).
  bool loadFromTexts(std::initializer_list<StringView> Texts, TXMLReadLimits Limits = {});
  // After a load: the text ended while an element was still open (a file cut short). The
  // elements read are kept.
  bool CutShort() const { return FCutShort; }
  // After a load from a file: an 8-bit file of ASCII characters whose values would all fit
  // base64 mode, though none shows it (no value decodes to a GUID or a path), read as it is.
  // A value that must be a GUID and is none then says the file is an old one of base64 mode
  // whose encoding cannot be told, not a damaged one.
  bool Base64Undecided() const { return FBase64Undecided; }

private:
  bool LoadFromStream(TStream& stream, const String& filename);
  struct TScrambleKey {
    std::array<std::uint8_t, 8> key{};
    int seed = 0;
  };
  static TScrambleKey DeriveKey(StringView password);
  // The key of the password, or of the built-in password when none is set.
  TScrambleKey EffectiveKey() const;
  // Parses the lines that forEachLine hands to the function it is given, replacing scrambled
  // blocks by their plain lines. Returns the parser's fault, having left the document as it
  // was, when the lines go beyond the limits.
  // Unescaped, when given, tells whether a value was stored otherwise than as it stands in the
  // text (TXMLLineParser::Unescaped).
  template <class TForEachLine>
  TXMLReadFault LoadLines(TForEachLine forEachLine, TXMLReadLimits limits, bool* Unescaped = nullptr);

  TXMLItem* FRootItem;
  bool FIndented = true;
  bool FEncrypted = false;
  TScrambleKey FKey;
  String FPassword;
  bool FUseBase64;
  bool FCutShort = false;
  bool FBase64Undecided = false;
};
