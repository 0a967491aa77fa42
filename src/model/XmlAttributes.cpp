// The attribute store of an XML element: records and characters in one allocation.
#include "model/XmlProject.h"
#include "model/XmlProject_p.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Equal names of equal length, compared as SameText does; ASCII characters, nearly all of a
// name's, are folded here. The last characters are tested first, as names of one element
// often share their beginning.
bool SameName(StringView a, StringView b) {
  // The caller has already compared the lengths, so b is empty too; back() below needs at least
  // one character.
  if (a.empty()) return true;
  char16_t x = a.back(), y = b.back();
  // x | y is below 0x80 only when both characters are ASCII; other pairs are left to the loop.
  if (x != y && (x | y) < 0x80 && AsciiLower(x) != AsciiLower(y)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    x = a[i];
    y = b[i];
    if (x == y) continue;
    // Everything before i has matched, so SameText decides on the rest alone.
    if ((x | y) >= 0x80) return SameText(a.substr(i), b.substr(i));
    if (AsciiLower(x) != AsciiLower(y)) return false;
  }
  return true;
}

// Counts and text offsets are stored in 32 bits; a larger size throws here instead of being cut
// off.
std::uint32_t Size32(size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("XML attributes");
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// Index is not checked. The view points into the block, so it is valid only until that block is
// replaced and freed.
StringView TXMLAttributes::Name(int Index) const {
  const TRecord& r = Records()[Index];
  return StringView(Text() + r.start, r.nameLength);
}

StringView TXMLAttributes::Value(int Index) const {
  const TRecord& r = Records()[Index];
  return StringView(Text() + r.start + r.nameLength, r.valueLength);
}

// Uses the hash index once it exists, else scans the records. Both give the first of several equal
// names: the scan stops there, and emplace never overwrites an earlier entry.
int TXMLAttributes::IndexOf(StringView Name) const {
  if (FNameIndex) {
    auto it = FNameIndex->find(AnsiUpperCase(Name));
    return it == FNameIndex->end() ? -1 : it->second;
  }
  if (!FBlock) return -1;
  const TRecord* records = Records();
  const char16_t* text = Text();
  for (std::uint32_t i = 0; i < FBlock->count; ++i) {
    const TRecord& r = records[i];
    if (r.nameLength == Name.size() && SameName(StringView(text + r.start, r.nameLength), Name))
      return static_cast<int>(i);
  }
  return -1;
}

// Layout of a block: the header, then room for count records, then room for chars characters.
size_t TXMLAttributes::BlockBytes(size_t count, size_t chars) {
  return sizeof(THeader) + size_t(Size32(count)) * sizeof(TRecord) +
         size_t(Size32(chars)) * sizeof(char16_t);
}

// The caller's memory must hold at least BlockBytes(count, chars) bytes. The block starts with no
// records and no text.
void TXMLAttributes::UseMemory(void* memory, size_t count, size_t chars) {
  FBlock = TBlock(static_cast<THeader*>(memory));
  *FBlock = THeader{0, Size32(count), 0, Size32(chars), 0, 0};
}

TXMLAttributes::TBlock TXMLAttributes::Reallocate(size_t capacity, size_t textCapacity) {
  TBlock block(static_cast<THeader*>(::operator new(BlockBytes(capacity, textCapacity))));
  *block = THeader{0, Size32(capacity), 0, Size32(textCapacity), 0, 1};
  // From here on block is the old one, empty on first use. It is returned rather than freed, so
  // that callers can still read views into it.
  std::swap(block, FBlock);
  if (!block) return block;
  // The old block's live text, packed in record order.
  const TRecord* from = reinterpret_cast<const TRecord*>(block.get() + 1);
  // The text begins after the full record capacity, not after the records in use.
  const char16_t* fromText = reinterpret_cast<const char16_t*>(from + block->capacity);
  TRecord* to = Records();
  char16_t* toText = Text();
  std::uint32_t size = 0;
  for (std::uint32_t i = 0; i < block->count; ++i) {
    // Only text that a record refers to is copied, so the gaps left by SetValue vanish and the new
    // header's unused count of 0 is right.
    std::uint32_t length = from[i].nameLength + from[i].valueLength;
    std::memcpy(toText + size, fromText + from[i].start, length * sizeof(char16_t));
    to[i] = {size, from[i].nameLength, from[i].valueLength};
    size += length;
  }
  FBlock->count = block->count;
  FBlock->textSize = size;
  return block;
}

// Unused text still counts as occupied here, since only Reallocate wins it back.
bool TXMLAttributes::HasRoom(size_t records, size_t chars) const {
  return FBlock && FBlock->count + records <= FBlock->capacity &&
         FBlock->textSize + chars <= FBlock->textCapacity;
}

// Returns the replaced block, or an empty one when there was room. With 4 of 4 records used, one
// more gives max(5, 8, 4) = 8.
TXMLAttributes::TBlock TXMLAttributes::MakeRoom(size_t records, size_t chars) {
  if (HasRoom(records, chars)) return TBlock();
  size_t count = FBlock ? FBlock->count : 0;
  size_t live = FBlock ? FBlock->textSize - FBlock->unusedText : 0;
  // Attributes set one by one grow the block geometrically.
  size_t capacity = FBlock ? FBlock->capacity : 0;
  size_t textCapacity = FBlock ? FBlock->textCapacity : 0;
  return Reallocate(std::max({count + records, 2 * capacity, size_t(4)}),
                    std::max({live + chars, 2 * textCapacity, size_t(32)}));
}

// Adds a record without looking for an equal name; a caller that wants names to be unique must
// call IndexOf first.
void TXMLAttributes::Append(StringView Name, StringView Value, bool Unescape) {
  // Name and Value may lie in the old block; it is freed on return.
  TBlock old;
  if (!HasRoom(1, Name.size() + Value.size())) old = MakeRoom(1, Name.size() + Value.size());
  char16_t* out = Text() + FBlock->textSize;
  XmlCopyChars(out, Name.data(), Name.size());
  size_t valueLength = Value.size();
  if (Unescape)
    valueLength = XmlUnescapeTo(out + Name.size(), Value);
  else
    XmlCopyChars(out + Name.size(), Value.data(), Value.size());
  Records()[FBlock->count] = {FBlock->textSize, static_cast<std::uint32_t>(Name.size()),
                              static_cast<std::uint32_t>(valueLength)};
  // Room was reserved for the raw value; the text grows only by the length really written, so what
  // unescaping saves stays free.
  FBlock->textSize += static_cast<std::uint32_t>(Name.size() + valueLength);
  int index = static_cast<int>(FBlock->count++);
  if (FNameIndex || index + 1 >= kNameIndexThreshold) AddToIndex(index);
}

// The first call at the threshold indexes every record so far, the new one included; later calls
// add just one. Keys are strings of their own and values are positions, so replacing the block
// does not disturb the index.
void TXMLAttributes::AddToIndex(int index) {
  if (FNameIndex) {
    FNameIndex->emplace(AnsiUpperCase(Name(index)), index);
  } else if (Count() >= kNameIndexThreshold) {
    FNameIndex = std::make_unique<std::unordered_map<String, int>>();
    for (int k = 0; k < Count(); ++k) FNameIndex->emplace(AnsiUpperCase(Name(k)), k);
  }
}

// Name and position of the record stay the same, so the hash index needs no update.
void TXMLAttributes::SetValue(int Index, StringView Value) {
  TRecord* r = &Records()[Index];
  if (Value.size() <= r->valueLength) {
    // In place; a shorter value leaves unused characters behind it.
    std::memmove(Text() + r->start + r->nameLength, Value.data(), Value.size() * sizeof(char16_t));
    FBlock->unusedText += r->valueLength - static_cast<std::uint32_t>(Value.size());
    r->valueLength = static_cast<std::uint32_t>(Value.size());
    return;
  }
  // Name and value move to the end of the text; Value may lie in the old block.
  TBlock old = MakeRoom(0, r->nameLength + Value.size());
  // MakeRoom may have replaced the block, leaving r pointing into the old one.
  r = &Records()[Index];
  char16_t* out = Text() + FBlock->textSize;
  std::memmove(out, Text() + r->start, r->nameLength * sizeof(char16_t));
  std::memmove(out + r->nameLength, Value.data(), Value.size() * sizeof(char16_t));
  // The old lengths must be added before valueLength changes. A name of 2 with a value growing
  // from 3 to 10 adds 5 unused characters and 12 to the text size.
  FBlock->unusedText += r->nameLength + r->valueLength;
  r->start = FBlock->textSize;
  r->valueLength = static_cast<std::uint32_t>(Value.size());
  FBlock->textSize += r->nameLength + r->valueLength;
  // Repacks at the same capacity once more than half the text is unused, say 21 of 40 characters.
  // Value has been copied by now, so the replaced block can go at once.
  if (FBlock->unusedText > FBlock->textSize / 2) {
    TBlock packed = Reallocate(FBlock->capacity, FBlock->textCapacity);
  }
}
