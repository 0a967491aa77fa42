// Variant: a value of one of a few kinds (the platform's OLE variant in spirit), with the
// conversions between kinds that property values need.
#pragma once

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <variant>
#include <vector>

QB_DECLARE_EXCEPTION(EVariantError, Exception)
QB_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)

enum class TVarType { varEmpty, varNull, varBoolean, varInteger, varLongWord, varInt64, varDouble,
                      varString, varArray, varBytes };

class Variant {
public:
  struct NullTag {};
  Variant() = default;
  Variant(NullTag) : FValue(NullTag{}) {}
  Variant(bool v) : FValue(v) {}
  Variant(int v) : FValue(std::int32_t(v)) {}
  Variant(std::uint32_t v) : FValue(v) {}
  Variant(std::int64_t v) : FValue(v) {}
  Variant(double v) : FValue(v) {}
  Variant(String v) : FValue(std::move(v)) {}
  Variant(const char16_t* v) : FValue(String(v)) {}
  Variant(std::vector<Variant> v) : FValue(std::move(v)) {}
  Variant(Bytes v) : FValue(std::move(v)) {}
  static Variant Null() { return Variant(NullTag{}); }

  TVarType VarType() const { return static_cast<TVarType>(FValue.index()); }
  bool IsEmpty() const { return VarType() == TVarType::varEmpty; }
  bool IsNull() const { return VarType() == TVarType::varNull; }
  bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
  bool IsArray() const { return VarType() == TVarType::varArray; }
  bool IsBytes() const { return VarType() == TVarType::varBytes; }
  bool IsString() const { return VarType() == TVarType::varString; }
  bool IsOrdinal() const;
  bool IsFloat() const { return VarType() == TVarType::varDouble; }

  // Conversions raise EVariantTypeCastError "Could not convert variant of type (%s) into type
  // (%s)", or the platform's EConvertError for text that is no number. Empty converts to 0,
  // False or ""; Null, arrays and bytes convert to nothing but themselves. Text reads as the
  // values of stored files do ("." or "," as decimal separator: FileTextToFloat).
  bool AsBoolean() const;
  std::int32_t AsInteger() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  String AsString() const;
  // Elements of an array; raises unless IsArray.
  const std::vector<Variant>& Elements() const;
  // Bytes; raises unless IsBytes.
  const Bytes& AsBytes() const;

  bool operator==(const Variant& other) const { return FValue == other.FValue; }

  static String TypeName(TVarType type);

private:
  [[noreturn]] void CastError(TVarType to) const;

  std::variant<std::monostate, NullTag, bool, std::int32_t, std::uint32_t, std::int64_t, double,
               String, std::vector<Variant>, Bytes>
      FValue;

  friend bool operator==(NullTag, NullTag) { return true; }
};
