// Component records: writer, bounded reader and the extended-precision conversion.
#include "controls/grid/stream/ComponentRecord.h"

#include "controls/grid/support/GridCommon_p.h"
#include "platform/runtime/Exceptions.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Turns component records into bytes and back. WriteComponentRecord appends to a string through
// PutValue, which chooses a type byte to suit each value, while ReadComponentRecord walks the same
// layout with a TReader that shares the caller's position and raises as soon as a length or type
// byte does not fit. Both directions meet in TRecordValue, where Kind decides which field holds
// the payload. Floating values pass through the 10-byte conversion pair, and the builders at the
// end set Kind together with its field.
constexpr char kSignature[] = "TPF0";
// Properties are read at depth 0, so lists at depths 0 to 3 pass and a fifth nested list raises.
// This bounds the recursion in TReader::Value.
constexpr int kMaxListDepth = 4;

enum : std::uint8_t {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12,
  vaWString = 18, vaUTF8String = 20
};

// Sends the low Bytes bytes, lowest first. A negative number keeps its two's complement form, so
// -2 in one byte is 0xFE.
void PutLE(std::string& Out, std::uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
}

// The length travels in one byte, hence the limit of 255. The check comes before this string is
// appended, but whatever was written earlier stays in Out.
void PutShort(std::string& Out, std::string_view Text) {
  if (Text.size() > 255) throw EWriteError(u"Stream write error");
  Out.push_back(static_cast<char>(Text.size()));
  Out.append(Text);
}

void PutValue(std::string& Out, const TRecordValue& V) {
  switch (V.Kind) {
    case TRecordValueKind::List:
      Out.push_back(static_cast<char>(vaList));
      for (const TRecordValue& item : V.Items) PutValue(Out, item);
      // The list ends with a 0 byte. That is unambiguous because no item is written with vaNull as
      // its type byte.
      Out.push_back(static_cast<char>(vaNull));
      break;
    case TRecordValueKind::Integer:
      // The narrowest type that holds the number is used: 127 takes vaInt8, 128 takes vaInt16 and
      // 40000 takes vaInt32.
      if (V.Int >= -128 && V.Int <= 127) {
        Out.push_back(static_cast<char>(vaInt8));
        PutLE(Out, static_cast<std::uint64_t>(V.Int), 1);
      } else if (V.Int >= -32768 && V.Int <= 32767) {
        Out.push_back(static_cast<char>(vaInt16));
        PutLE(Out, static_cast<std::uint64_t>(V.Int), 2);
      } else {
        Out.push_back(static_cast<char>(vaInt32));
        PutLE(Out, static_cast<std::uint64_t>(V.Int), 4);
      }
      break;
    case TRecordValueKind::Extended: {
      Out.push_back(static_cast<char>(vaExtended));
      std::uint8_t bytes[10];
      DoubleToExtended(V.Float, bytes);
      Out.append(reinterpret_cast<const char*>(bytes), 10);
      break;
    }
    case TRecordValueKind::Text: {
      const std::string utf8 = StringToUtf8(V.Text);
      // UTF-8 is used only when shorter than two bytes per UTF-16 unit. "abc" needs 3 against 6
      // and goes as UTF-8; a lone "é" needs 2 against 2 and goes as vaWString. Empty text would
      // fail 0 < 0, so it is let in by name.
      if (utf8.size() < 2 * V.Text.size() || V.Text.empty()) {
        bool ascii = true;
        for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 128;
        if (ascii && utf8.size() <= 255) {
          Out.push_back(static_cast<char>(vaString));
          PutShort(Out, utf8);
        } else {
          Out.push_back(static_cast<char>(ascii ? vaLString : vaUTF8String));
          PutLE(Out, utf8.size(), 4);
          Out.append(utf8);
        }
      } else {
        Out.push_back(static_cast<char>(vaWString));
        // The count is in 16-bit units, not bytes; the reader doubles it.
        PutLE(Out, V.Text.size(), 4);
        for (char16_t u : V.Text) PutLE(Out, u, 2);
      }
      break;
    }
    case TRecordValueKind::Ident:
      Out.push_back(static_cast<char>(vaIdent));
      PutShort(Out, V.Bytes);
      break;
    case TRecordValueKind::Boolean: Out.push_back(static_cast<char>(V.Int ? vaTrue : vaFalse)); break;
    case TRecordValueKind::Binary:
      Out.push_back(static_cast<char>(vaBinary));
      PutLE(Out, V.Bytes.size(), 4);
      Out.append(V.Bytes);
      break;
    case TRecordValueKind::Set:
      Out.push_back(static_cast<char>(vaSet));
      for (const std::string& m : V.Members) PutShort(Out, m);
      // An empty name closes the set, so a member must not itself be empty.
      PutShort(Out, "");
      break;
  }
}

// Keeps a reference to the caller's position and a view of the caller's bytes, so both must
// outlive the reader, and each read moves the caller's position at once.
class TReader {
public:
  TReader(std::string_view Data, std::size_t& Pos) : D(Data), P(Pos) {}

  // The subtraction is unsigned, so P must start at or below D.size(). The reads below check
  // before they advance and keep it there.
  std::size_t Left() const { return D.size() - P; }
  std::uint8_t Byte() {
    if (Left() < 1) Malformed();
    return static_cast<std::uint8_t>(D[P++]);
  }
  std::uint64_t LE(int Bytes) {
    if (Left() < static_cast<std::size_t>(Bytes)) Malformed();
    std::uint64_t v = 0;
    // The inner cast stops a byte of 0x80 or more from being sign-extended over the higher bits
    // where char is signed.
    for (int i = 0; i < Bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(D[P + i])) << (8 * i);
    P += static_cast<std::size_t>(Bytes);
    return v;
  }
  std::string_view Take(std::uint64_t Count) {
    // Count is compared at 64 bits, before it is narrowed to size_t. The result is a view into D,
    // not a copy.
    if (Count > Left()) Malformed();
    std::string_view s = D.substr(P, static_cast<std::size_t>(Count));
    P += static_cast<std::size_t>(Count);
    return s;
  }
  std::string Short() { return std::string(Take(Byte())); }

  TRecordValue Value(int Depth) {
    TRecordValue v;
    const std::uint8_t type = Byte();
    switch (type) {
      case vaList:
        if (Depth >= kMaxListDepth) Malformed();
        v.Kind = TRecordValueKind::List;
        while (true) {
          if (Left() < 1) Malformed();
          // Only peeks at the byte: a nonzero one is the next item's type and must be left for
          // Value to read.
          if (D[P] == 0) {
            ++P;
            break;
          }
          v.Items.push_back(Value(Depth + 1));
        }
        break;
      // The signed casts restore negatives, so 0xFE becomes -2. Kind is not set because
      // TRecordValue starts as Integer.
      case vaInt8: v.Int = static_cast<std::int8_t>(LE(1)); break;
      case vaInt16: v.Int = static_cast<std::int16_t>(LE(2)); break;
      case vaInt32: v.Int = static_cast<std::int32_t>(LE(4)); break;
      case vaExtended: {
        std::string_view b = Take(10);
        v.Kind = TRecordValueKind::Extended;
        v.Float = ExtendedToDouble(reinterpret_cast<const std::uint8_t*>(b.data()));
        break;
      }
      case vaString:
        v.Kind = TRecordValueKind::Text;
        v.Text = Utf8ToString(Take(Byte()));
        break;
      case vaLString:
      case vaUTF8String:
        v.Kind = TRecordValueKind::Text;
        v.Text = Utf8ToString(Take(LE(4)));
        break;
      case vaWString: {
        const std::uint64_t n = LE(4);
        // Checked before the resize, so a huge count cannot cause a huge allocation; dividing
        // Left() also avoids overflow in doubling n.
        if (n > Left() / 2) Malformed();
        v.Kind = TRecordValueKind::Text;
        v.Text.resize(static_cast<std::size_t>(n));
        for (std::uint64_t i = 0; i < n; ++i) v.Text[static_cast<std::size_t>(i)] = static_cast<char16_t>(LE(2));
        break;
      }
      case vaIdent:
        v.Kind = TRecordValueKind::Ident;
        v.Bytes = Short();
        break;
      case vaFalse:
      case vaTrue:
        v.Kind = TRecordValueKind::Boolean;
        v.Int = type == vaTrue;
        break;
      case vaBinary:
        v.Kind = TRecordValueKind::Binary;
        v.Bytes = std::string(Take(LE(4)));
        break;
      case vaSet:
        v.Kind = TRecordValueKind::Set;
        while (true) {
          std::string m = Short();
          if (m.empty()) break;
          v.Members.push_back(std::move(m));
        }
        break;
      default: Malformed();
    }
    return v;
  }

private:
  std::string_view D;
  std::size_t& P;
};
}  // namespace

// Returns the first match, so later duplicates are not seen. The pointer is good only while
// Properties is unchanged.
const TRecordValue* TComponentRecord::Find(std::string_view Name) const {
  for (const TRecordProperty& p : Properties)
    if (p.Name == Name) return &p.Value;
  return nullptr;
}

void DoubleToExtended(double Value, std::uint8_t Out[10]) {
  std::uint64_t bits;
  std::memcpy(&bits, &Value, 8);
  const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint16_t e = 0;
  std::uint64_t mant = 0;
  if (exp == 0x7FF) {
    e = 0x7FFF;
    // The 52-bit fraction moves up 11 places to sit below the explicit leading bit 63. An infinity
    // has only that bit; a NaN keeps its fraction.
    mant = (std::uint64_t{1} << 63) | (frac << 11);
  } else if (exp == 0 && frac == 0) {
    e = 0;
    mant = 0;
  } else if (exp == 0) {
    // A subnormal double is a normal extended value.
    int shift = 0;
    // Shifts the leading 1 up to bit 52; frac is nonzero here, so the loop ends. The smallest
    // subnormal has frac 1 and shift 52, giving the exponent 15309, which is 2^-1074.
    while (!(frac & (std::uint64_t{1} << 52))) {
      frac <<= 1;
      ++shift;
    }
    e = static_cast<std::uint16_t>(1 - 1023 - shift + 16383);
    mant = frac << 11;
  } else {
    // Swaps the bias 1023 for 16383. For 1.0, exp 1023 becomes 0x3FFF and only bit 63 of mant is
    // set.
    e = static_cast<std::uint16_t>(exp - 1023 + 16383);
    mant = (std::uint64_t{1} << 63) | (frac << 11);
  }
  for (int i = 0; i < 8; ++i) Out[i] = static_cast<std::uint8_t>(mant >> (8 * i));
  const std::uint16_t se = sign | e;
  Out[8] = static_cast<std::uint8_t>(se & 0xFF);
  Out[9] = static_cast<std::uint8_t>(se >> 8);
}

double ExtendedToDouble(const std::uint8_t In[10]) {
  std::uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= static_cast<std::uint64_t>(In[i]) << (8 * i);
  const int se = In[8] | (In[9] << 8);
  const bool negative = (se & 0x8000) != 0;
  const int e = se & 0x7FFF;
  double v;
  if (e == 0x7FFF) {
    // The shift drops the explicit leading bit, so what remains tells a NaN from an infinity.
    v = (mant << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else if (mant == 0) {
    v = 0;
  } else {
    // mant is an integer scaled by 2^63, hence the extra -63. For 1.0 that is 2^63 times 2^-63.
    // Exponent 0 counts as 1, and ldexp gives infinity or zero beyond a double's range.
    v = std::ldexp(static_cast<double>(mant), (e == 0 ? 1 : e) - 16383 - 63);
  }
  // Applied last, so negative zero and negative infinity keep their sign.
  return negative ? -v : v;
}

void WriteComponentRecord(std::string& Out, const TComponentRecord& Record) {
  Out.append(kSignature, 4);
  PutShort(Out, Record.ClassName);
  PutShort(Out, "");
  for (const TRecordProperty& p : Record.Properties) {
    PutShort(Out, p.Name);
    PutValue(Out, p.Value);
  }
  // This 0 is an empty property name and ends the property list; the next one ends the empty child
  // list.
  Out.push_back(0);
  Out.push_back(0);
}

// Pos moves while reading, so after a raise it stands somewhere inside the record. A caller that
// may need to go back must pass a copy.
TComponentRecord ReadComponentRecord(std::string_view Data, std::size_t& Pos) {
  TReader r(Data, Pos);
  if (r.Take(4) != std::string_view(kSignature, 4)) Malformed();
  TComponentRecord rec;
  rec.ClassName = r.Short();
  if (!r.Short().empty()) Malformed();
  while (true) {
    std::string name = r.Short();
    if (name.empty()) break;
    rec.Properties.push_back({std::move(name), r.Value(0)});
  }
  // The child list is always empty.
  if (r.Byte() != 0) Malformed();
  return rec;
}

TRecordValue IntValue(std::int64_t Value) {
  TRecordValue v;
  v.Int = Value;
  return v;
}
TRecordValue BoolValue(bool Value) {
  TRecordValue v;
  v.Kind = TRecordValueKind::Boolean;
  v.Int = Value;
  return v;
}
TRecordValue TextValue(const String& Value) {
  TRecordValue v;
  v.Kind = TRecordValueKind::Text;
  v.Text = Value;
  return v;
}
// The name goes into Bytes and is written as a short string, so it can be at most 255 bytes.
TRecordValue IdentValue(std::string Name) {
  TRecordValue v;
  v.Kind = TRecordValueKind::Ident;
  v.Bytes = std::move(Name);
  return v;
}
TRecordValue FloatValue(double Value) {
  TRecordValue v;
  v.Kind = TRecordValueKind::Extended;
  v.Float = Value;
  return v;
}
TRecordValue BinaryValue(std::string Bytes) {
  TRecordValue v;
  v.Kind = TRecordValueKind::Binary;
  v.Bytes = std::move(Bytes);
  return v;
}
TRecordValue SetValue(std::vector<std::string> Members) {
  TRecordValue v;
  v.Kind = TRecordValueKind::Set;
  v.Members = std::move(Members);
  return v;
}
TRecordValue ListValue(std::vector<TRecordValue> Items) {
  TRecordValue v;
  v.Kind = TRecordValueKind::List;
  v.Items = std::move(Items);
  return v;
}
