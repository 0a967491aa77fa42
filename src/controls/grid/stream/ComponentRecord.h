// The binary record of one small persistent object, as the grid's cell stream carries it:
// "TPF0", the class name, an empty object name, the properties (name, value-type byte, value),
// then two 0 bytes. Little-endian throughout.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TRecordValueKind { List, Integer, Extended, Text, Ident, Boolean, Binary, Set };

struct TRecordValue {
  TRecordValueKind Kind = TRecordValueKind::Integer;
  std::int64_t Int = 0;      // Integer; Boolean as 0 / 1
  double Float = 0;          // Extended
  String Text;               // Text
  std::string Bytes;         // Ident (the member name), Binary
  std::vector<std::string> Members;  // Set
  std::vector<TRecordValue> Items;   // List
};

struct TRecordProperty {
  std::string Name;
  TRecordValue Value;
};

struct TComponentRecord {
  std::string ClassName;
  std::vector<TRecordProperty> Properties;
  const TRecordValue* Find(std::string_view Name) const;
};

// The 10-byte extended-precision form of a double and back (infinities and NaN kept; values
// beyond the double's range become infinities or zeros).
void DoubleToExtended(double Value, std::uint8_t Out[10]);
double ExtendedToDouble(const std::uint8_t In[10]);

// Appends the record to Out. Short strings (names) must be below 256 bytes.
void WriteComponentRecord(std::string& Out, const TComponentRecord& Record);

// Reads one record at Pos and advances it. Every length is checked against the bytes left and
// lists nest at most a few levels; anything else raises EReadError.
TComponentRecord ReadComponentRecord(std::string_view Data, std::size_t& Pos);

// Value builders for the writer.
TRecordValue IntValue(std::int64_t Value);
TRecordValue BoolValue(bool Value);
TRecordValue TextValue(const String& Value);
TRecordValue IdentValue(std::string Name);
TRecordValue FloatValue(double Value);
TRecordValue BinaryValue(std::string Bytes);
TRecordValue SetValue(std::vector<std::string> Members);
TRecordValue ListValue(std::vector<TRecordValue> Items);
