// The PDF object model: values, arrays, dictionaries and streams, the cross-reference table and
// the trailer. Objects are built in memory and written once, at save time.
//
// Ownership: a direct object belongs to the array, dictionary or stream that holds it; an
// indirect object (one registered in a TPdfXref) belongs to the table. Putting an indirect
// object into an array or a dictionary stores a new reference (TPdfVirtualObject) instead.
#pragma once

#include "pdf/objects/PdfWrite.h"
#include "pdf/support/HeapMemoryStream.h"
#include "pdf/support/PdfErrors.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class TPdfDocument;
class TPdfXref;

enum class TPdfObjectType { otDirectObject, otIndirectObject, otVirtualObject };

class TPdfObject {
public:
  TPdfObject() = default;
  virtual ~TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;

  // Writes the object's value.
  virtual void WriteBody(TPdfWrite& w);

  TPdfObjectType ObjectType() const { return FObjectType; }
  int ObjectNumber() const { return FObjectNumber; }
  int GenerationNumber() const { return FGenerationNumber; }
  // Stores n; the object becomes indirect when n > 0, else direct.
  void AssignNumber(int n);
  // A direct object writes its body, any other "n g R".
  void WriteRef(TPdfWrite& w);
  // "n g obj", the body, "endobj"; raises EPdfInvalidOperation "WriteValueTo" unless indirect.
  void WriteValueTo(TPdfWrite& w);

protected:
  TPdfObjectType FObjectType = TPdfObjectType::otDirectObject;
  int FObjectNumber = -1;
  int FGenerationNumber = 0;
};

// A reference to an indirect object by number.
class TPdfVirtualObject : public TPdfObject {
public:
  explicit TPdfVirtualObject(int number);
};

class TPdfNull : public TPdfObject {
public:
  void WriteBody(TPdfWrite& w) override;
};

class TPdfBoolean : public TPdfObject {
public:
  explicit TPdfBoolean(bool value) : FValue(value) {}
  void WriteBody(TPdfWrite& w) override;
  bool Value() const { return FValue; }
  void SetValue(bool value) { FValue = value; }

private:
  bool FValue;
};

class TPdfNumber : public TPdfObject {
public:
  explicit TPdfNumber(std::int32_t value) : FValue(value) {}
  void WriteBody(TPdfWrite& w) override;
  std::int32_t Value() const { return FValue; }
  void SetValue(std::int32_t value) { FValue = value; }

private:
  std::int32_t FValue;
};

class TPdfReal : public TPdfObject {
public:
  explicit TPdfReal(double value) : FValue(value) {}
  void WriteBody(TPdfWrite& w) override;
  double Value() const { return FValue; }
  void SetValue(double value) { FValue = value; }

private:
  double FValue;
};

// A byte string in the document's ANSI code page: a literal string, or a UTF-16 hex string
// when it holds a double-byte lead byte of the system code page.
class TPdfText : public TPdfObject {
public:
  explicit TPdfText(std::string value) : FValue(std::move(value)) {}
  void WriteBody(TPdfWrite& w) override;
  const std::string& Value() const { return FValue; }
  void SetValue(std::string value) { FValue = std::move(value); }

protected:
  std::string FValue;
};

// Pre-formatted PDF syntax, written unchanged.
class TPdfRawText : public TPdfText {
public:
  using TPdfText::TPdfText;
  void WriteBody(TPdfWrite& w) override;
};

// A name, stored without its slash.
class TPdfName : public TPdfText {
public:
  using TPdfText::TPdfText;
  void WriteBody(TPdfWrite& w) override;
};

// UTF-8 text: a literal WinAnsi string when every character fits, else UTF-16 hex.
class TPdfTextUTF8 : public TPdfObject {
public:
  explicit TPdfTextUTF8(std::string utf8) : FValue(std::move(utf8)) {}
  void WriteBody(TPdfWrite& w) override;
  const std::string& Value() const { return FValue; }
  String ValueAsUnicode() const;

protected:
  std::string FValue;
};

// Built from UTF-16 text; stored and written as TPdfTextUTF8.
class TPdfTextString : public TPdfTextUTF8 {
public:
  explicit TPdfTextString(StringView text);
};

// The object table interface: numbers objects and resolves references.
class TPdfObjectMgr {
public:
  virtual ~TPdfObjectMgr() = default;
  virtual void AddObject(TPdfObject* object) = 0;
  // The object of that number, or null.
  virtual TPdfObject* ObjectByNumber(int number) const = 0;
};

class TPdfArray : public TPdfObject {
public:
  explicit TPdfArray(TPdfObjectMgr* table = nullptr) : FObjectMgr(table) {}
  TPdfArray(TPdfObjectMgr* table, std::initializer_list<int> values);
  TPdfArray(TPdfObjectMgr* table, const std::vector<std::uint16_t>& values);
  TPdfArray(TPdfObjectMgr* table, std::initializer_list<const char*> names);
  TPdfArray(TPdfObjectMgr* table, const std::vector<double>& values);
  ~TPdfArray() override;
  void WriteBody(TPdfWrite& w) override;

  // Takes a direct object; an indirect one is added as a reference. An object already present
  // is not added twice: its index comes back.
  int Add(TPdfObject* object);
  int ItemCount() const { return int(FItems.size()); }
  // The item as stored (a reference stays a reference).
  TPdfObject* Items(int index) const { return FItems[std::size_t(index)]; }
  // The item with a reference resolved through the table.
  TPdfObject* ResolvedItem(int index) const;
  // The first name item with exactly that text, or null.
  TPdfName* NameItem(const std::string& text) const;
  // Removes that name item; false when there is none.
  bool DropName(const std::string& text);
  TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

private:
  std::vector<TPdfObject*> FItems;  // owned unless indirect (never stored indirect)
  TPdfObjectMgr* FObjectMgr;
};

class TPdfName;

struct TPdfDictionaryElement {
  TPdfDictionaryElement(const std::string& key, TPdfObject* value, bool hidden);
  ~TPdfDictionaryElement();
  TPdfDictionaryElement(const TPdfDictionaryElement&) = delete;
  TPdfDictionaryElement& operator=(const TPdfDictionaryElement&) = delete;
  std::unique_ptr<TPdfName> Key;
  TPdfObject* Value;  // owned
  bool Hidden;
};

class TPdfDictionary : public TPdfObject {
public:
  explicit TPdfDictionary(TPdfObjectMgr* table = nullptr) : FObjectMgr(table) {}
  ~TPdfDictionary() override;
  void WriteBody(TPdfWrite& w) override;

  // Replaces an element of the same key (the new one goes to the end). Takes a direct value;
  // an indirect one is stored as a reference. A null value raises EPdfInvalidValue
  // "TPdfDictionaryElement". Hidden elements are found but never written.
  TPdfObject* Put(const std::string& key, TPdfObject* value, bool hidden = false);
  // The value of the key (case-sensitive), references resolved; null when absent.
  TPdfObject* Find(const std::string& key) const;
  template <class T> T* FindAs(const std::string& key) const {
    return dynamic_cast<T*>(Find(key));
  }
  void Remove(const std::string& key);
  // The text of "Type", or "".
  std::string TypeName() const;
  int ItemCount() const { return int(FItems.size()); }
  const TPdfDictionaryElement& Element(int index) const { return *FItems[std::size_t(index)]; }
  TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

private:
  std::vector<std::unique_ptr<TPdfDictionaryElement>> FItems;
  TPdfObjectMgr* FObjectMgr;
};

// A stream: attributes, a filter array (also the attribute "Filter") and its data, built through
// its writer and deflated at save when it holds 100 bytes or more.
class TPdfStream : public TPdfObject {
public:
  // Registers itself in the document's table unless unregistered; without a document the
  // stream is unregistered and uses code page 1252.
  explicit TPdfStream(TPdfDocument* document, bool unregistered = false);
  ~TPdfStream() override;
  void WriteBody(TPdfWrite& w) override;

  TPdfDictionary& Attributes() { return *FAttributes; }
  // The filter names, or null once an empty filter has been dropped.
  TPdfArray* Filter() const { return FFilter; }
  TPdfWrite& Writer() { return *FWriter; }
  THeapMemoryStream& Data() { return *FData; }
  // Drops the data written so far.
  void Clear();

private:
  std::unique_ptr<TPdfDictionary> FAttributes;
  TPdfArray* FFilter;
  std::unique_ptr<THeapMemoryStream> FData;
  std::unique_ptr<TPdfWrite> FWriter;
};

// The base of external objects such as images.
class TPdfXObject : public TPdfStream {
public:
  using TPdfStream::TPdfStream;
};

struct TPdfXrefEntry {
  std::string EntryType;  // "n" in use, "f" free
  std::int64_t ByteOffset = -1;
  int GenerationNumber = 0;
  std::unique_ptr<TPdfObject> Value;
};

class TPdfXref : public TPdfObjectMgr {
public:
  TPdfXref();
  // Takes the object, gives it the next number. A null or already indirect object raises
  // EPdfInvalidOperation "AddObject".
  void AddObject(TPdfObject* object) override;
  TPdfObject* ObjectByNumber(int number) const override;
  TPdfXrefEntry& GetItem(int index) { return *FEntries[std::size_t(index)]; }
  int ItemCount() const { return int(FEntries.size()); }
  // "xref", "0 n" and one 20-byte line per entry.
  void Emit(TPdfWrite& w);

private:
  std::vector<std::unique_ptr<TPdfXrefEntry>> FEntries;
};

class TPdfTrailer {
public:
  explicit TPdfTrailer(TPdfXref* table);
  TPdfDictionary& Attributes() { return *FAttributes; }
  std::int64_t XrefAddress = 0;
  void Emit(TPdfWrite& w);

private:
  std::unique_ptr<TPdfDictionary> FAttributes;
};

// Info dictionary dates: "D:YYYYMMDDHHMMSS".
std::string DateTimeToPdfDate(TDateTime value);
// False for anything but a valid date of exactly that form.
bool PdfDateToDateTime(const std::string& text, TDateTime& value);
