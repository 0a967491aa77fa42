// The PDF object classes, the cross-reference table and the trailer.
#include "pdf/objects/PdfObjects.h"

#include "pdf/document/PdfDocument.h"
#include "pdf/support/AnsiConvert.h"
#include "pdf/support/Deflate.h"
#include "pdf/support/TextRoutines.h"

#include <algorithm>
#include <cstring>

namespace {

// Streams below this size are stored raw.
constexpr std::int64_t kDeflateThreshold = 100;
constexpr int kDeflateLevel = 7;

// The object a container stores for value: a reference for an indirect object.
TPdfObject* Containable(TPdfObject* value) {
  // Indirect objects belong to the table, so the container gets a small reference of its own to
  // delete. A direct value is returned as is, and its ownership passes to the container.
  if (value->ObjectType() == TPdfObjectType::otIndirectObject)
    return new TPdfVirtualObject(value->ObjectNumber());
  return value;
}

// A reference held without a table, or with a number the table doesn't have, resolves to null.
// Direct values pass through, so callers need not know how a value was stored.
TPdfObject* Resolve(TPdfObject* value, TPdfObjectMgr* table) {
  if (value && value->ObjectType() == TPdfObjectType::otVirtualObject)
    return table ? table->ObjectByNumber(value->ObjectNumber()) : nullptr;
  return value;
}

// FEFF is the byte order mark that tells a PDF reader the string is UTF-16BE. An empty text gives
// <FEFF>.
void WriteUtf16Hex(TPdfWrite& w, const String& text) {
  w.PutText("<FEFF").PutUnicodeHex(text.data(), text.size()).PutChar('>');
}

}  // namespace

// --- TPdfObject ---------------------------------------------------------------------------------

void TPdfObject::WriteBody(TPdfWrite&) {}

// The number decides the type: 0 or less turns the object back into a direct one, which WriteRef
// then writes in place.
void TPdfObject::AssignNumber(int n) {
  FObjectNumber = n;
  FObjectType = n > 0 ? TPdfObjectType::otIndirectObject : TPdfObjectType::otDirectObject;
}

// Containers write each item through this, so a direct child is nested in full while a reference
// to object 12 comes out as "12 0 R".
void TPdfObject::WriteRef(TPdfWrite& w) {
  if (FObjectType == TPdfObjectType::otDirectObject) {
    WriteBody(w);
    return;
  }
  w.PutIntSp(FObjectNumber).PutIntSp(FGenerationNumber).PutChar('R');
}

void TPdfObject::WriteValueTo(TPdfWrite& w) {
  // A direct object has no number and a reference has no body of its own, so neither can be
  // written as a numbered object.
  if (FObjectType != TPdfObjectType::otIndirectObject)
    throw EPdfInvalidOperation(u"WriteValueTo");
  w.PutIntSp(FObjectNumber).PutIntSp(FGenerationNumber).PutText("obj\n");
  WriteBody(w);
  w.PutText("\nendobj\n");
}

TPdfVirtualObject::TPdfVirtualObject(int number) {
  FObjectType = TPdfObjectType::otVirtualObject;
  FObjectNumber = number;
}

void TPdfNull::WriteBody(TPdfWrite& w) { w.PutText("null"); }
void TPdfBoolean::WriteBody(TPdfWrite& w) { w.PutText(FValue ? "true" : "false"); }
void TPdfNumber::WriteBody(TPdfWrite& w) { w.PutInt(FValue); }
void TPdfReal::WriteBody(TPdfWrite& w) { w.PutReal(FValue); }

void TPdfText::WriteBody(TPdfWrite& w) {
  // One lead byte anywhere switches the whole string to hex, because the bytes can then no longer
  // be read one character at a time.
  bool doubleByte = std::any_of(FValue.begin(), FValue.end(),
                                [](char c) { return IsCp932LeadByte(std::uint8_t(c)); });
  if (doubleByte) w.PutText("<FEFF").PutAnsiAsUnicodeHex(FValue).PutChar('>');
  else w.PutChar('(').PutEscaped(FValue).PutChar(')');
}

void TPdfRawText::WriteBody(TPdfWrite& w) { w.PutText(FValue); }

void TPdfName::WriteBody(TPdfWrite& w) { w.PutChar('/').PutName(FValue); }

void TPdfTextUTF8::WriteBody(TPdfWrite& w) {
  // The literal form takes one byte per character, so it is used only if the whole text converts;
  // a single character outside the set sends all of it to UTF-16.
  const TVyrAnsiFixedWidth* winAnsi = WinAnsiConverter();
  if (winAnsi->IsUtf8InFixedAnsi(FValue))
    w.PutChar('(').PutEscaped(winAnsi->Utf8ToAnsiString(FValue)).PutChar(')');
  else
    WriteUtf16Hex(w, Utf8ToString(FValue));
}

String TPdfTextUTF8::ValueAsUnicode() const { return Utf8ToString(FValue); }

TPdfTextString::TPdfTextString(StringView text) : TPdfTextUTF8(StringToUtf8(text)) {}

// --- TPdfArray ----------------------------------------------------------------------------------

TPdfArray::TPdfArray(TPdfObjectMgr* table, std::initializer_list<int> values) : FObjectMgr(table) {
  for (int v : values) Add(new TPdfNumber(v));
}

TPdfArray::TPdfArray(TPdfObjectMgr* table, const std::vector<std::uint16_t>& values)
    : FObjectMgr(table) {
  for (std::uint16_t v : values) Add(new TPdfNumber(v));
}

TPdfArray::TPdfArray(TPdfObjectMgr* table, std::initializer_list<const char*> names)
    : FObjectMgr(table) {
  for (const char* n : names) Add(new TPdfName(n));
}

TPdfArray::TPdfArray(TPdfObjectMgr* table, const std::vector<double>& values) : FObjectMgr(table) {
  for (double v : values) Add(new TPdfReal(v));
}

TPdfArray::~TPdfArray() {
  for (TPdfObject* item : FItems) delete item;
}

void TPdfArray::WriteBody(TPdfWrite& w) {
  w.PutChar('[');
  for (TPdfObject* item : FItems) {
    item->WriteRef(w);
    w.PutChar(' ');
  }
  w.PutChar(']');
}

// Duplicates are matched by identity, not by value: two separate number objects holding 5 are both
// kept. An indirect object matches an earlier reference with its number, because the array holds
// the reference and not the object.
int TPdfArray::Add(TPdfObject* object) {
  if (!object) throw EPdfInvalidValue(u"TPdfArray.Add");
  bool indirect = object->ObjectType() == TPdfObjectType::otIndirectObject;
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    TPdfObject* item = FItems[i];
    bool same = item == object ||
                (indirect && item->ObjectType() == TPdfObjectType::otVirtualObject &&
                 item->ObjectNumber() == object->ObjectNumber());
    if (same) return int(i);
  }
  FItems.push_back(Containable(object));
  return int(FItems.size() - 1);
}

// The index is not checked; it must lie between 0 and ItemCount() - 1.
TPdfObject* TPdfArray::ResolvedItem(int index) const { return Resolve(Items(index), FObjectMgr); }

// Only items stored directly are examined; a reference to a name object is not followed.
TPdfName* TPdfArray::NameItem(const std::string& text) const {
  for (TPdfObject* item : FItems)
    if (auto* name = dynamic_cast<TPdfName*>(item); name && name->Value() == text) return name;
  return nullptr;
}

bool TPdfArray::DropName(const std::string& text) {
  TPdfName* name = NameItem(text);
  if (!name) return false;
  // The pointer is taken out of the list before the name is deleted, so the destructor can't
  // delete it a second time.
  FItems.erase(std::find(FItems.begin(), FItems.end(), name));
  delete name;
  return true;
}

// --- TPdfDictionary -----------------------------------------------------------------------------

TPdfDictionaryElement::TPdfDictionaryElement(const std::string& key, TPdfObject* value, bool hidden)
    : Key(std::make_unique<TPdfName>(key)), Value(value), Hidden(hidden) {
  if (!value) throw EPdfInvalidValue(u"TPdfDictionaryElement");
}

TPdfDictionaryElement::~TPdfDictionaryElement() { delete Value; }

TPdfDictionary::~TPdfDictionary() = default;

void TPdfDictionary::WriteBody(TPdfWrite& w) {
  w.PutText("<<\n");
  for (const auto& element : FItems) {
    if (element->Hidden) continue;
    element->Key->WriteBody(w);
    w.PutChar(' ');
    element->Value->WriteRef(w);
    w.PutChar('\n');
  }
  w.PutText(">>");
}

TPdfObject* TPdfDictionary::Put(const std::string& key, TPdfObject* value, bool hidden) {
  // Checked before Remove, so a null value leaves an existing element of that key untouched.
  if (!value) throw EPdfInvalidValue(u"TPdfDictionaryElement");
  Remove(key);
  FItems.push_back(std::make_unique<TPdfDictionaryElement>(key, Containable(value), hidden));
  // Returns the object passed in, even when the element holds only a reference to it, so a caller
  // can go on filling it.
  return value;
}

// A null result can also mean that the key exists but its reference could not be resolved.
TPdfObject* TPdfDictionary::Find(const std::string& key) const {
  for (const auto& element : FItems)
    if (element->Key->Value() == key) return Resolve(element->Value, FObjectMgr);
  return nullptr;
}

void TPdfDictionary::Remove(const std::string& key) {
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [&](const auto& element) { return element->Key->Value() == key; });
  if (it != FItems.end()) FItems.erase(it);
}

std::string TPdfDictionary::TypeName() const {
  // TPdfName derives from TPdfText, so the usual name value such as /Page is found here as well as
  // a string.
  auto* type = FindAs<TPdfText>("Type");
  return type ? type->Value() : std::string();
}

// --- TPdfStream ---------------------------------------------------------------------------------

TPdfStream::TPdfStream(TPdfDocument* document, bool unregistered)
    : FAttributes(std::make_unique<TPdfDictionary>(document ? document->Xref() : nullptr)),
      FData(std::make_unique<THeapMemoryStream>()) {
  // The table takes ownership here, so a registered stream must be created with new and not
  // deleted by its creator.
  if (document && !unregistered) document->Xref()->AddObject(this);
  FAttributes->Put("Length", new TPdfNumber(0));
  FFilter = new TPdfArray(FAttributes->ObjectMgr());
  // The dictionary owns the array from here on. As the array is direct, it is stored itself, and
  // FFilter stays a valid plain pointer to it.
  FAttributes->Put("Filter", FFilter);
  FFilter->Add(new TPdfName("FlateDecode"));
  FWriter = std::make_unique<TPdfWrite>(*FData, document ? document->CodePage() : 1252);
}

TPdfStream::~TPdfStream() = default;

void TPdfStream::WriteBody(TPdfWrite& w) {
  // Data may still sit in the writer's buffer; without the flush the view below would lack its
  // tail. The stream's writer starts at offset 0, so its current offset is also the data size.
  FWriter->Flush();
  std::int64_t size = FWriter->CurrentOffset();
  std::string_view data = FData->View().substr(0, std::size_t(size));
  auto* length = FAttributes->FindAs<TPdfNumber>("Length");
  if (FFilter && FFilter->NameItem("FlateDecode")) {
    if (size >= kDeflateThreshold) {
      THeapMemoryStream packed;
      std::int64_t packedSize = CompressStream(data.data(), data.size(), packed, kDeflateLevel, true);
      // Length must hold the packed size before the attributes are written, since they precede the
      // data in the file.
      length->SetValue(std::int32_t(packedSize));
      FAttributes->WriteBody(w);
      w.PutText("\nstream\n").PutBytes(packed.Memory(), std::size_t(packedSize)).PutText("\nendstream");
      return;
    }
    // With 99 bytes or fewer the data go out raw, so the filter name must go too, or a reader
    // would try to inflate them. Other filter names stay, as they describe data that were already
    // encoded when written.
    FFilter->DropName("FlateDecode");
  }
  length->SetValue(std::int32_t(size));
  if (FFilter && FFilter->ItemCount() == 0) {
    // Removing the element deletes the array, so FFilter is cleared to keep Filter() from
    // returning a dangling pointer.
    FAttributes->Remove("Filter");
    FFilter = nullptr;
  }
  FAttributes->WriteBody(w);
  w.PutText("\nstream\n").PutBytes(data.data(), data.size()).PutText("\nendstream");
}

// --- TPdfXref and TPdfTrailer -------------------------------------------------------------------

TPdfXref::TPdfXref() {
  // Entry 0 is the head of the free list that the PDF format requires, with generation 65535. It
  // holds no object, and it makes the first added object number 1.
  auto free = std::make_unique<TPdfXrefEntry>();
  free->EntryType = "f";
  free->GenerationNumber = 65535;
  FEntries.push_back(std::move(free));
}

void TPdfXref::AddObject(TPdfObject* object) {
  // Accepting only direct objects also keeps an object from being registered, and so owned, twice.
  if (!object || object->ObjectType() != TPdfObjectType::otDirectObject)
    throw EPdfInvalidOperation(u"AddObject");
  auto entry = std::make_unique<TPdfXrefEntry>();
  entry->EntryType = "n";
  entry->Value.reset(object);
  // The number is the index the entry is about to take, so it must be assigned before the push.
  // ObjectByNumber and Emit rely on number and index being equal.
  object->AssignNumber(int(FEntries.size()));
  FEntries.push_back(std::move(entry));
}

TPdfObject* TPdfXref::ObjectByNumber(int number) const {
  if (number < 0 || number >= int(FEntries.size())) return nullptr;
  return FEntries[std::size_t(number)]->Value.get();
}

// Each line is 10 digits, a space, 5 digits, a space, the type letter, a space and a newline: 20
// bytes, the fixed size readers use to jump to an entry. An offset still at -1, as in entry 0, is
// written as zeros.
void TPdfXref::Emit(TPdfWrite& w) {
  w.PutText("xref\n0 ").PutInt(std::int64_t(FEntries.size())).PutChar('\n');
  for (const auto& entry : FEntries) {
    w.PutZeroPadded(entry->ByteOffset, 10).PutZeroPadded(entry->GenerationNumber, 5);
    w.PutText(entry->EntryType).PutText(" \n");
  }
}

TPdfTrailer::TPdfTrailer(TPdfXref* table) : FAttributes(std::make_unique<TPdfDictionary>(table)) {
  // Size and XrefAddress are written as they stand when Emit runs, so both must be set before it.
  FAttributes->Put("Size", new TPdfNumber(0));
}

void TPdfTrailer::Emit(TPdfWrite& w) {
  w.PutText("trailer\n");
  FAttributes->WriteBody(w);
  w.PutText("\nstartxref\n").PutInt(XrefAddress).PutText("\n%%EOF\n");
}

// --- dates --------------------------------------------------------------------------------------

std::string DateTimeToPdfDate(TDateTime value) {
  // Index 8 is the separator between the eight date digits and the time, which the PDF form does
  // not have.
  return "D:" + DateTimeToIsoText(false, ' ', value).erase(8, 1);
}

bool PdfDateToDateTime(const std::string& text, TDateTime& value) {
  // The exact length, 2 for the prefix and 14 digits, keeps the digit loop below inside the text.
  if (text.size() != 16 || text.compare(0, 2, "D:") != 0) return false;
  int parts[6];
  const int widths[6] = {4, 2, 2, 2, 2, 2};
  std::size_t at = 2;
  // Reads the fields one after another: D:20240229123000 gives 2024, 2, 29, 12, 30 and 0.
  for (int i = 0; i < 6; ++i) {
    parts[i] = 0;
    for (int k = 0; k < widths[i]; ++k, ++at) {
      if (text[at] < '0' || text[at] > '9') return false;
      parts[i] = parts[i] * 10 + (text[at] - '0');
    }
  }
  TDateTime date;
  if (!TryEncodeDate(parts[0], parts[1], parts[2], date)) return false;
  if (parts[3] >= 24 || parts[4] >= 60 || parts[5] >= 60) return false;
  // Assigned only after every check has passed, so a failed call leaves the caller's value
  // unchanged.
  value = date + EncodeTime(parts[3], parts[4], parts[5], 0);
  return true;
}

void TPdfStream::Clear() {
  // Buffered bytes must reach the stream before it is cut to nothing; left in the buffer, they
  // would turn up at the start of the new data. The final sync resets the writer's counts to the
  // empty stream.
  FWriter->Flush();
  FData->SetSize(0);
  FData->SetPosition(0);
  FWriter->SyncWithStream();
}
