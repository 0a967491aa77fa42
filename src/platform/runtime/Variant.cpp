// Variant conversions.
#include "platform/runtime/Variant.h"

#include <cmath>
#include <limits>

namespace {
// Converts a tagged value between kinds, and raises an error that names both kinds when a
// conversion has no meaning. The integer conversion is the hub: the narrower integer, boolean,
// floating and text conversions send ordinal kinds through it and handle the other kinds
// themselves. This table is indexed by the kind's number, which is also the index of the
// alternative held in FValue, so the table, TVarType and the variant's alternatives must keep one
// order.
const char16_t* const kTypeNames[] = {u"Empty",   u"Null",   u"Boolean", u"Integer", u"LongWord",
                                       u"Int64",   u"Double", u"String",  u"Array",   u"Bytes"};
}

String Variant::TypeName(TVarType type) { return kTypeNames[static_cast<int>(type)]; }

void Variant::CastError(TVarType to) const {
  throw EVariantTypeCastError(Format(u"Could not convert variant of type (%s) into type (%s)",
                                     {TypeName(VarType()), TypeName(to)}));
}

bool Variant::IsOrdinal() const {
  switch (VarType()) {
    case TVarType::varBoolean:
    case TVarType::varInteger:
    case TVarType::varLongWord:
    case TVarType::varInt64: return true;
    default: return false;
  }
}

std::int64_t Variant::AsInt64() const {
  switch (VarType()) {
    case TVarType::varEmpty: return 0;
    // True is -1 here, so AsInteger and AsDouble also give -1 for it.
    case TVarType::varBoolean: return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::varInteger: return std::get<std::int32_t>(FValue);
    // Widened from unsigned, so 4294967295 stays positive; AsInteger then rejects it instead of
    // wrapping to -1.
    case TVarType::varLongWord: return std::get<std::uint32_t>(FValue);
    case TVarType::varInt64: return std::get<std::int64_t>(FValue);
    case TVarType::varDouble: {
      double d = std::get<double>(FValue);
      // Negating the comparison also catches NaN, which compares false with everything. The bound
      // lies just under 2^63 (about 9.223e18), so llrint always gets a value that fits.
      if (!(std::fabs(d) < 9.2e18)) CastError(TVarType::varInt64);
      // Rounds by the current rounding mode; under the default one ties go to even, so 2.5 gives 2
      // and 3.5 gives 4.
      return std::llrint(d);
    }
    case TVarType::varString: {
      const String& s = std::get<String>(FValue);
      int v32;
      if (TryStrToInt(s, v32)) return v32;
      // Beyond 32 bits only decimal text; StrToInt64Def cannot tell "0" from bad text, so ask twice.
      std::int64_t v = StrToInt64Def(s, 0);
      if (v == 0 && StrToInt64Def(s, 1) == 1)
        throw EConvertError(Format(u"'%s' is not a valid integer value", {s}));
      return v;
    }
    default: CastError(TVarType::varInt64);
  }
}

std::int32_t Variant::AsInteger() const {
  std::int64_t v = AsInt64();
  // Checked before the cast, which would silently drop the high bits: 2147483648 raises instead of
  // becoming negative.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    CastError(TVarType::varInteger);
  return static_cast<std::int32_t>(v);
}

bool Variant::AsBoolean() const {
  switch (VarType()) {
    case TVarType::varEmpty: return false;
    case TVarType::varBoolean: return std::get<bool>(FValue);
    case TVarType::varString: {
      const String& s = std::get<String>(FValue);
      if (SameText(s, u"True")) return true;
      if (SameText(s, u"False")) return false;
      double d;
      // Numeric text counts by its value as a double, so "0.5" is true.
      if (TryFileTextToFloat(s, d)) return d != 0;
      CastError(TVarType::varBoolean);
    }
    case TVarType::varDouble: return std::get<double>(FValue) != 0;
    default:
      if (IsOrdinal()) return AsInt64() != 0;
      CastError(TVarType::varBoolean);
  }
}

double Variant::AsDouble() const {
  switch (VarType()) {
    case TVarType::varDouble: return std::get<double>(FValue);
    case TVarType::varString: return FileTextToFloat(std::get<String>(FValue));
    case TVarType::varEmpty: return 0;
    default:
      // Int64 values beyond 2^53 may be rounded to the nearest double.
      if (IsOrdinal()) return static_cast<double>(AsInt64());
      CastError(TVarType::varDouble);
  }
}

String Variant::AsString() const {
  switch (VarType()) {
    case TVarType::varEmpty: return String();
    // Must come before the ordinal branch, which would print True as "-1".
    case TVarType::varBoolean: return std::get<bool>(FValue) ? u"True" : u"False";
    case TVarType::varDouble: return FloatToStr(std::get<double>(FValue));
    case TVarType::varString: return std::get<String>(FValue);
    default:
      if (IsOrdinal()) return IntToStr(AsInt64());
      CastError(TVarType::varString);
  }
}

const std::vector<Variant>& Variant::Elements() const {
  if (!IsArray()) CastError(TVarType::varArray);
  return std::get<std::vector<Variant>>(FValue);
}

const Bytes& Variant::AsBytes() const {
  if (!IsBytes()) CastError(TVarType::varBytes);
  return std::get<Bytes>(FValue);
}
