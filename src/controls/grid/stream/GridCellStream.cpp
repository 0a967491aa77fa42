// Cell stream records: property tables shared by the writer, the validator and the applier.
#include "controls/grid/stream/GridCellStream.h"

#include "controls/grid/support/FilePicture.h"
#include "controls/grid/support/GridCommon_p.h"
#include "controls/grid/support/IntList.h"
#include "platform/image/ImageCodecs.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringList.h"

#include <climits>
#include <cstring>
#include <functional>
#include <span>
#include <type_traits>

namespace {
using Names = std::span<const char* const>;

// Writes grid cells as a run of component records and reads them back. Two field tables give each
// property its name, kind, limits, setter and getter: the writers run the getters, Validated
// checks against the tables, and the Apply functions run the setters. ParseCellStream reads the
// header and then the cells, where each record tells whether another follows: the cell record
// announces properties, the properties announce a graphic, and the graphic's type decides on an
// object record. The setters trust their input, so only validated lists may reach the Apply
// functions.
constexpr const char* kBrushStyles[] = {"bsSolid",    "bsClear", "bsHorizontal", "bsVertical",
                                        "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
constexpr const char* kAlignments[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char* kVAlignments[] = {"vtaTop", "vtaCenter", "vtaBottom"};
constexpr const char* kGradients[] = {"GradientVertical", "GradientHorizontal"};
// The position of a name is its bit in FontStyle, so "fsItalic" at index 1 stands for the value 2.
constexpr const char* kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
// The index of a name is cast straight to TEditorType, so the order here must follow that
// enumeration. The same holds for the other tables used with an enumeration; inserting a name in
// the middle shifts the meaning of those after it.
constexpr const char* kEditors[] = {
    "edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox", "edDateEdit",
    "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric", "edPositiveNumeric",
    "edFloat", "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn", "edLowerCase", "edUpperCase",
    "edFloatSpinEdit", "edTimeSpinEdit", "edDateSpinEdit", "edNumericEditBtn", "edFloatEditBtn", "edCustom",
    "edRichEdit", "edNone", "edDateTimeEdit", "edValidChars", "edTrackbarDropDown", "edMemoDropDown",
    "edCalculatorDropDown", "edTimePickerDropDown", "edDetailDropDown", "edGridDropDown",
    "edColorPickerDropDown", "edImagePickerDropDown", "edAdvGridDropDown", "edPositiveFloat",
    "edNumericUnitEditBtn", "edFloatUnitEditBtn", "edMaskEditBtn"};
// Besides filling CellType, the index found here decides in ParseCellStream which object record is
// read after the graphic.
constexpr const char* kCellTypes[] = {
    "ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated", "ctDataImage",
    "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue", "ctProgress",
    "ctComment", "ctButton", "ctBitButton", "ctVirtCheckBox", "ctRowCheckBox", "ctProgressPie", "ctSummary",
    "ctRangeIndicator", "ctXPProgress", "ctInterface", "ctScrollbar", "ctRadioButton", "ctBalloon", "ctShape",
    "ctRating", "ctTriStateCheckBox", "ctExpand"};
constexpr const char* kCellVAligns[] = {"vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull"};
constexpr const char* kCellHAligns[] = {"haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull"};
constexpr const char* kCheckStates[] = {"cbUnchecked", "cbChecked", "cbGrayed"};

// Compares exactly, including case. The -1 for an unknown name must be caught by Valid before the
// result is used as an ordinal or a shift count.
int IndexOfName(Names names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// One published property: its kind, its range or names, and how it reads and writes.
template <class T>
struct TField {
  const char* Name;
  TRecordValueKind Kind;
  Names Members;  // Ident: the enumeration; Set: the members
  // Both ends are inclusive, and Valid looks at them for Integer fields only; the other kinds
  // carry placeholder values such as 0, 0.
  std::int64_t Min = INT_MIN, Max = INT_MAX;
  // Runs without any check of its own, so Valid must have accepted the value first.
  std::function<void(T&, const TRecordValue&)> Set;
  // May append nothing. FontName, CellValue and CellText use this to leave out empty or zero
  // values.
  std::function<void(const T&, std::vector<TRecordProperty>&, const char*)> Get;
};

// Expects a name that Valid has accepted; otherwise -1 would be cast to the enumeration.
int Ordinal(const TRecordValue& v, Names names) { return IndexOfName(names, v.Bytes); }

// Builds the mask by position: "fsBold" and "fsUnderline" give 1 | 4 = 5. A repeated member
// changes nothing, but an unknown one would shift by -1, so Valid must run first.
unsigned SetBits(const TRecordValue& v) {
  unsigned bits = 0;
  for (const std::string& m : v.Members) bits |= 1u << IndexOfName(kFontStyles, m);
  return bits;
}

template <class T>
bool Valid(const TField<T>& f, const TRecordValue& v) {
  // Kinds must match exactly; no conversion is tried, so a whole number stored as an integer is
  // refused for an Extended field such as CellValue.
  if (v.Kind != f.Kind) return false;
  switch (f.Kind) {
    case TRecordValueKind::Integer: return v.Int >= f.Min && v.Int <= f.Max;
    case TRecordValueKind::Ident: return IndexOfName(f.Members, v.Bytes) >= 0;
    case TRecordValueKind::Set:
      for (const std::string& m : v.Members)
        if (IndexOfName(f.Members, m) < 0) return false;
      return true;
    // The shift binds tighter than the comparison, so the limit is 1048576 units of text.
    case TRecordValueKind::Text: return v.Text.size() <= 1u << 20;
    case TRecordValueKind::Extended: return true;
    case TRecordValueKind::Boolean: return true;
    // List and Binary end here, so a table entry of either kind would be refused until it is given
    // a case of its own.
    default: return false;
  }
}

void Put(std::vector<TRecordProperty>& out, const char* name, TRecordValue v) { out.push_back({name, std::move(v)}); }

// GET and SET are pasted into the two lambdas, so the arguments must name the object o and the
// incoming value v.
#define QB_INT_FIELD(T, NAME, MIN, MAX, GET, SET)                                                         \
  TField<T> {                                                                                             \
    NAME, TRecordValueKind::Integer, {}, MIN, MAX, [](T& o, const TRecordValue& v) { SET; },             \
        [](const T& o, std::vector<TRecordProperty>& out, const char* n) { Put(out, n, IntValue(GET)); } \
  }
#define QB_BOOL_FIELD(T, NAME, GET, SET)                                                                   \
  TField<T> {                                                                                              \
    NAME, TRecordValueKind::Boolean, {}, 0, 1, [](T& o, const TRecordValue& v) { SET; },                  \
        [](const T& o, std::vector<TRecordProperty>& out, const char* n) { Put(out, n, BoolValue(GET)); } \
  }
// The getter indexes NAMES with the member's ordinal and does not check it, so the member must
// hold a value the table covers. MEMBER has to be a plain data member, because the setter assigns
// to it.
#define QB_ENUM_FIELD(T, NAME, NAMES, TYPE, MEMBER)                                                  \
  TField<T> {                                                                                        \
    NAME, TRecordValueKind::Ident, NAMES, 0, 0,                                                      \
        [](T& o, const TRecordValue& v) { o.MEMBER = static_cast<TYPE>(Ordinal(v, NAMES)); },        \
        [](const T& o, std::vector<TRecordProperty>& out, const char* n) {                           \
          Put(out, n, IdentValue(NAMES[static_cast<int>(o.MEMBER)]));                                \
        }                                                                                            \
  }

using PropField = TField<TCellProperties>;
using GraphicField = TField<TCellGraphic>;

// Colours are 32-bit values written as signed integers.
std::int64_t ColorOut(TColor c) { return static_cast<std::int32_t>(c); }
// Undoes ColorOut: 0xFFFFFFFF is written as -1, and the cast to 32 unsigned bits turns it back
// into 0xFFFFFFFF before the conversion to TColor.
TColor ColorIn(std::int64_t v) { return static_cast<TColor>(static_cast<std::uint32_t>(v)); }

// The table is built once, on the first call, and pointers into it stay good afterwards. Its order
// is the order in which WriteCellPropRecord writes the properties.
const std::vector<PropField>& PropFields() {
  static const std::vector<PropField> fields = {
      QB_ENUM_FIELD(TCellProperties, "BrushStyle", kBrushStyles, TBrushStyle, BrushStyle),
      QB_INT_FIELD(TCellProperties, "BrushColor", INT_MIN, INT_MAX, ColorOut(o.BrushColor()),
                   o.SetBrushColor(ColorIn(v.Int))),
      QB_INT_FIELD(TCellProperties, "BrushColorTo", INT_MIN, INT_MAX, ColorOut(o.BrushColorTo()),
                   o.SetBrushColorTo(ColorIn(v.Int))),
      QB_INT_FIELD(TCellProperties, "FontSize", -1000, 1000, o.FontSize, o.FontSize = static_cast<int>(v.Int)),
      QB_INT_FIELD(TCellProperties, "FontColor", INT_MIN, INT_MAX, ColorOut(o.FontColor),
                   o.FontColor = ColorIn(v.Int)),
      TField<TCellProperties>{"FontStyle", TRecordValueKind::Set, kFontStyles, 0, 0,
                              [](TCellProperties& o, const TRecordValue& v) { o.FontStyle = SetBits(v); },
                              [](const TCellProperties& o, std::vector<TRecordProperty>& out, const char* n) {
                                std::vector<std::string> m;
                                // Goes through the four bits in table order; the value 5 gives
                                // "fsBold" and "fsUnderline". No bits set still writes an empty
                                // set, so applying it clears the target's styles.
                                for (int i = 0; i < 4; ++i)
                                  if (o.FontStyle & (1u << i)) m.emplace_back(kFontStyles[i]);
                                Put(out, n, SetValue(std::move(m)));
                              }},
      QB_INT_FIELD(TCellProperties, "CellSpanY", -1, kCellStreamMaxCount, o.CellSpanY,
                   o.CellSpanY = static_cast<int>(v.Int)),
      QB_INT_FIELD(TCellProperties, "CellSpanX", -1, kCellStreamMaxCount, o.CellSpanX,
                   o.CellSpanX = static_cast<int>(v.Int)),
      QB_INT_FIELD(TCellProperties, "BorderWidth", 0, 100, o.BorderWidth, o.BorderWidth = static_cast<int>(v.Int)),
      QB_INT_FIELD(TCellProperties, "BorderColor", INT_MIN, INT_MAX, ColorOut(o.BorderColor),
                   o.BorderColor = ColorIn(v.Int)),
      QB_ENUM_FIELD(TCellProperties, "Alignment", kAlignments, TAlignment, Alignment),
      TField<TCellProperties>{"VAlignment", TRecordValueKind::Ident, kVAlignments, 0, 0,
                              [](TCellProperties& o, const TRecordValue& v) {
                                // VAlignment is reached through a setter and a getter, which
                                // QB_ENUM_FIELD cannot use, so this entry is spelled out.
                                o.SetVAlignment(static_cast<TVAlignment>(Ordinal(v, kVAlignments)));
                              },
                              [](const TCellProperties& o, std::vector<TRecordProperty>& out, const char* n) {
                                Put(out, n, IdentValue(kVAlignments[o.VAlignment()]));
                              }},
      QB_BOOL_FIELD(TCellProperties, "WordWrap", o.WordWrap(), o.SetWordWrap(v.Int != 0)),
      QB_BOOL_FIELD(TCellProperties, "IsBaseCell", o.IsBaseCell, o.IsBaseCell = v.Int != 0),
      QB_INT_FIELD(TCellProperties, "NodeLevel", 0, 1000, o.NodeLevel, o.NodeLevel = static_cast<int>(v.Int)),
      QB_ENUM_FIELD(TCellProperties, "Editor", kEditors, TEditorType, Editor),
      TField<TCellProperties>{"FontName", TRecordValueKind::Text, {}, 0, 0,
                              [](TCellProperties& o, const TRecordValue& v) { o.FontName = v.Text; },
                              [](const TCellProperties& o, std::vector<TRecordProperty>& out, const char* n) {
                                // With no name written, applying the record leaves the target's
                                // own font name alone.
                                if (!o.FontName.empty()) Put(out, n, TextValue(o.FontName));
                              }},
      QB_BOOL_FIELD(TCellProperties, "ReadOnly", o.ReadOnly, o.ReadOnly = v.Int != 0),
      QB_ENUM_FIELD(TCellProperties, "GradientDirection", kGradients, TCellGradientDirection, GradientDirection),
  };
  return fields;
}

// Covers the plain values of a graphic. The bitmap, icon, picture, file name or strings that
// belong to it travel in a separate object record.
const std::vector<GraphicField>& GraphicFields() {
  static const std::vector<GraphicField> fields = {
      QB_ENUM_FIELD(TCellGraphic, "CellType", kCellTypes, TCellType, CellType),
      QB_ENUM_FIELD(TCellGraphic, "CellVAlign", kCellVAligns, TCellVAlign, CellVAlign),
      QB_ENUM_FIELD(TCellGraphic, "CellHAlign", kCellHAligns, TCellHAlign, CellHAlign),
      QB_INT_FIELD(TCellGraphic, "CellIndex", -1, 65535, o.CellIndex, o.CellIndex = static_cast<int>(v.Int)),
      QB_BOOL_FIELD(TCellGraphic, "CellTransparent", o.CellTransparent, o.CellTransparent = v.Int != 0),
      QB_BOOL_FIELD(TCellGraphic, "CellCreated", o.CellCreated, o.CellCreated = v.Int != 0),
      QB_BOOL_FIELD(TCellGraphic, "CellBoolean", o.CellBoolean, o.CellBoolean = v.Int != 0),
      QB_ENUM_FIELD(TCellGraphic, "CellCheckBoxState", kCheckStates, TCheckBoxState, CellCheckBoxState),
      QB_INT_FIELD(TCellGraphic, "CellAngle", -3600, 3600, o.CellAngle, o.CellAngle = static_cast<int>(v.Int)),
      TField<TCellGraphic>{"CellValue", TRecordValueKind::Extended, {}, 0, 0,
                           [](TCellGraphic& o, const TRecordValue& v) { o.CellValue = v.Float; },
                           [](const TCellGraphic& o, std::vector<TRecordProperty>& out, const char* n) {
                             // Zero is left out, so a target that already has a CellValue keeps it
                             // when the field is absent.
                             if (o.CellValue != 0) Put(out, n, FloatValue(o.CellValue));
                           }},
      QB_INT_FIELD(TCellGraphic, "CellErrFrom", 0, 1 << 20, o.CellErrFrom, o.CellErrFrom = static_cast<int>(v.Int)),
      QB_INT_FIELD(TCellGraphic, "CellErrLen", 0, 1 << 20, o.CellErrLen, o.CellErrLen = static_cast<int>(v.Int)),
      TField<TCellGraphic>{"CellText", TRecordValueKind::Text, {}, 0, 0,
                           [](TCellGraphic& o, const TRecordValue& v) { o.CellText = v.Text; },
                           [](const TCellGraphic& o, std::vector<TRecordProperty>& out, const char* n) {
                             if (!o.CellText.empty()) Put(out, n, TextValue(o.CellText));
                           }},
  };
  return fields;
}

template <class T>
const TField<T>* FindField(const std::vector<TField<T>>& fields, std::string_view name) {
  // Finds the entry by exact name. The pointer refers into the static tables, so callers may keep
  // it without owning anything.
  for (const TField<T>& f : fields)
    if (name == f.Name) return &f;
  return nullptr;
}

// The properties under Prefix, validated against the table; other names or bad values raise.
template <class T>
std::vector<TRecordProperty> Validated(const TComponentRecord& rec, const std::vector<TField<T>>& fields,
                                       std::string_view prefix, std::string_view flag, bool& flagValue) {
  std::vector<TRecordProperty> out;
  bool sawFlag = false;
  for (const TRecordProperty& p : rec.Properties) {
    // The flag has no prefix, so it is picked out before the prefix test. With an empty flag this
    // never matches, because the record reader ends the list at an empty name.
    if (p.Name == flag) {
      if (p.Value.Kind != TRecordValueKind::Boolean) Malformed();
      flagValue = p.Value.Int != 0;
      sawFlag = true;
      continue;
    }
    // A name made of the prefix alone is refused too, since nothing would be left to look up.
    if (p.Name.size() <= prefix.size() || p.Name.compare(0, prefix.size(), prefix) != 0) Malformed();
    // "CellProperties.FontSize" becomes "FontSize", the form the tables and the Apply functions
    // use.
    std::string name = p.Name.substr(prefix.size());
    const TField<T>* f = FindField(fields, name);
    if (!f || !Valid(*f, p.Value)) Malformed();
    // Duplicates are kept in stream order, so the last one wins when the setters run.
    out.push_back({std::move(name), p.Value});
  }
  // A record that should carry the flag must have it, because the flag tells whether another
  // record follows. Graphic records pass an empty flag and skip this.
  if (!flag.empty() && !sawFlag) Malformed();
  return out;
}

// A null pointer, as Find returns for a missing property, counts as malformed, which makes the
// property required. The limits must lie within int, because the result is narrowed to it.
int AsInt(const TRecordValue* v, std::int64_t min, std::int64_t max) {
  if (!v || v->Kind != TRecordValueKind::Integer || v->Int < min || v->Int > max) Malformed();
  return static_cast<int>(v->Int);
}

// The property is required here as well: null or any other kind raises.
bool AsBool(const TRecordValue* v) {
  if (!v || v->Kind != TRecordValueKind::Boolean) Malformed();
  return v->Int != 0;
}

// "12,34,5": exactly Count decimal integers in 0 .. kCellStreamMaxSize.
std::vector<int> SizeList(const TRecordValue* v, int count) {
  if (!v || v->Kind != TRecordValueKind::Text) Malformed();
  std::vector<int> out;
  const String& t = v->Text;
  // Each entry takes at least two characters but the last.
  if (static_cast<std::size_t>(count) > t.size() / 2 + 1) Malformed();
  // The test above ties count to the length of the text, so this reserve stays in proportion to
  // the input. For "1,2,3", 5 / 2 + 1 allows up to 3 entries.
  out.reserve(static_cast<std::size_t>(count));
  std::size_t i = 0;
  // For "12,34,5" the entries start at 0, 3 and 6, and i ends at 8, one past the size, because the
  // step over a comma is also taken after the last entry.
  while (i <= t.size() && static_cast<int>(out.size()) < count) {
    std::int64_t n = 0;
    std::size_t start = i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9' && i - start < 8) n = n * 10 + (t[i++] - u'0');
    // At most 8 digits are taken, so n stays below 100000000. A ninth digit is left in place of
    // the comma and raises here, as does an empty entry.
    if (i == start || (i < t.size() && t[i] != u',') || n > kCellStreamMaxSize) Malformed();
    out.push_back(static_cast<int>(n));
    ++i;
  }
  // Entries beyond count raise: "1,2,3" read with count 2 stops at i = 4, short of the size 5. A
  // count of 0 passes only with empty text.
  if (static_cast<int>(out.size()) != count || i < t.size()) Malformed();
  return out;
}

// Shared by both directions: CellGraphicCarried refuses to write these two types, and
// ParseCellStream clears HasGraphic when it meets one.
bool IsCarriedType(TCellType t) { return t != ctInterface && t != ctBalloon; }

// The raster kinds a carried picture may hold.
bool CarriedPictureKind(std::string_view ClassName) {
  // A name added here also needs a branch in ReadCarriedPicture, where whatever is left at the end
  // is read as an icon.
  for (std::string_view k : {"TBitmap", "TPngImage", "TJPEGImage", "TGIFImage", "TIcon"})
    if (ClassName == k) return true;
  return false;
}

// The packed form "32-bit length, then the file's bytes" of Data at Pos; the bytes, or Malformed.
std::string_view PackedFile(std::string_view Data, std::size_t Pos) {
  // The first test must come first, because Data.size() - Pos is unsigned and would wrap if Pos
  // lay past the end.
  if (Data.size() < Pos || Data.size() - Pos < 4) Malformed();
  std::uint32_t n;
  // Copies the length instead of casting the pointer, as Pos may be unaligned. It is read in the
  // host's byte order, the way WriteGraphicRecords stores it for bitmaps.
  std::memcpy(&n, Data.data() + Pos, 4);
  // The length must match the rest exactly; both a cut-off file and extra bytes behind it raise.
  if (n != Data.size() - Pos - 4) Malformed();
  return Data.substr(Pos + 4);
}

// A bitmap file image whose pixels are all present and uncompressed, so decoding costs no more
// than the bytes hold.
bool PlausibleBitmap(const std::string& b) {
  // The two BMP headers take 14 + 40 = 54 bytes, so the fixed offsets read below, the last ending
  // at byte 33, lie inside the data.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  auto le32 = [&](std::size_t o) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + o, 4);
    return v;
  };
  auto le16 = [&](std::size_t o) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[o]) | static_cast<std::uint8_t>(b[o + 1]) << 8); };
  const std::int64_t w = static_cast<std::int32_t>(le32(18));
  std::int64_t h = static_cast<std::int32_t>(le32(22));
  // A negative height marks rows stored from the top down. The value is already 64 bits wide, so
  // even the lowest 32-bit number can be negated.
  if (h < 0) h = -h;
  const std::uint32_t bpp = le16(28), compression = le32(30);
  // In the BMP format 0 means plain pixels and 3 means pixels with colour masks. Run-length kinds
  // are refused because their byte count does not bound the number of pixels.
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || (compression != 0 && compression != 3)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which round up to 8
  // words or 32 bytes.
  const std::int64_t stride = ((w * bpp + 31) / 32) * 4;
  return stride * h <= static_cast<std::int64_t>(b.size());
}
// Whether a picture of Width x Height may be decoded from Bytes bytes of data.
bool PixelsAllowed(std::int64_t Width, std::int64_t Height, std::size_t Bytes) {
  // Limiting the sides first keeps the product below within 64 bits.
  if (Width <= 0 || Height <= 0 || Width > 65535 || Height > 65535) return false;
  const std::int64_t pixels = Width * Height;
  // Two limits apply together: a fixed ceiling for any picture, and an allowance that grows with
  // the data. A tiny file gets little more than kCellStreamFreePixels, so a few bytes cannot
  // demand a huge decode.
  return pixels <= kCellStreamMaxPixels &&
         pixels <= kCellStreamFreePixels + kCellStreamPixelsPerByte * static_cast<std::int64_t>(Bytes);
}

std::unique_ptr<TBitmap> ReadCarriedBitmap(std::string_view File) {
  const std::string file(File);
  // Has to run before the load below, which would otherwise size its pixels from an unchecked
  // header.
  if (!PlausibleBitmap(file)) Malformed();
  auto bitmap = std::make_unique<TBitmap>();
  try {
    TMemoryStream m(file);
    bitmap->LoadFromStream(m);
  } catch (const Exception&) {
    // Turns a decoder's Exception into the same error as other bad input, so callers of the parser
    // deal with one kind of failure.
    Malformed();
  }
  return bitmap;
}

// An encoded picture or icon file: its header's size is checked before a pixel is decoded.
template <class T>
std::unique_ptr<T> ReadCarriedEncoded(std::string_view File) {
  auto graphic = std::make_unique<T>();
  if constexpr (std::is_same_v<T, TIcon>) {
    // Icons are read by a bounded reader of their own; their images are at most 256 pixels a side.
    if (File.size() < 6) Malformed();
  } else {
    TImageInfo info;
    if (ReadImageInfo(File, info) != TImageCodecStatus::Ok || !PixelsAllowed(info.width, info.height, File.size()))
      Malformed();
  }
  try {
    TMemoryStream m{std::string(File)};
    graphic->LoadFromStream(m);
  } catch (const Exception&) {
    Malformed();
  }
  // Checks the decoded result again with its real size. For icons this is the first test of the
  // pixel count, as they skip the header check above.
  if (graphic->Empty() || !PixelsAllowed(graphic->Width(), graphic->Height(), File.size())) Malformed();
  return graphic;
}

// The packed picture: the graphic's class name as a short string, then its packed data.
std::unique_ptr<TPicture> ReadCarriedPicture(std::string_view Data) {
  // The empty test guards both Data[0] and the unsigned size - 1. The first byte is the length of
  // the class name, which must fit in what follows.
  if (Data.empty() || Data.size() - 1 < static_cast<std::uint8_t>(Data[0])) Malformed();
  const std::string_view kind = Data.substr(1, static_cast<std::uint8_t>(Data[0]));
  if (!CarriedPictureKind(kind)) Malformed();
  // The file part begins after the length byte and the name: for "TIcon" that is offset 6.
  const std::string_view file = PackedFile(Data, 1 + kind.size());
  std::unique_ptr<TGraphic> graphic;
  if (kind == "TBitmap") graphic = ReadCarriedBitmap(file);
  else if (kind == "TPngImage") graphic = ReadCarriedEncoded<TPngImage>(file);
  else if (kind == "TJPEGImage") graphic = ReadCarriedEncoded<TJPEGImage>(file);
  else if (kind == "TGIFImage") graphic = ReadCarriedEncoded<TGIFImage>(file);
  else graphic = ReadCarriedEncoded<TIcon>(file);
  auto picture = std::make_unique<TPicture>();
  // The unique_ptr still owns the graphic and frees it on return, so the picture must not hold on
  // to this pointer.
  picture->SetGraphic(graphic.get());
  return picture;
}

// The object record of an icon, picture or file picture, when the next record is one; a stream
// from before pictures travelled goes on with its next cell.
void ReadPictureRecord(std::string_view Data, std::size_t& Pos, TCellStreamCell& Cell) {
  // Both choices end in the file picture, so this may be called only for ctIcon, ctPicture or
  // ctFilePicture.
  const char* ioClass = Cell.GraphicType == ctIcon ? "TGridIconIO" : Cell.GraphicType == ctPicture ? "TGridPicIO" : "TGridFilePicIO";
  const char* property = Cell.GraphicType == ctIcon ? "Icon.Data" : Cell.GraphicType == ctPicture ? "Picture.Data" : "Picture.Filename";
  // With at most one byte left there is no further record, the same test that ends the loop in
  // ParseCellStream.
  if (Pos + 1 >= Data.size()) return;
  // Reads ahead on a copy of the position. If the record turns out to be of another class, Pos has
  // not moved and ParseCellStream reads the same bytes again as the next cell.
  std::size_t at = Pos;
  const TComponentRecord r = ReadComponentRecord(Data, at);
  if (r.ClassName != ioClass) return;
  Pos = at;
  const TRecordValue* v = r.Find(property);
  if (!v || r.Properties.size() != 1) Malformed();
  if (Cell.GraphicType == ctFilePicture) {
    // An empty name must raise, because ParseCellStream takes a non-empty FileName as the sign
    // that the object was read.
    if (v->Kind != TRecordValueKind::Text || v->Text.empty()) Malformed();
    Cell.FileName = v->Text;
    return;
  }
  if (v->Kind != TRecordValueKind::Binary) Malformed();
  // An icon's data starts directly with the 32-bit length, while a picture's has the class name in
  // front of it, hence the two readers.
  if (Cell.GraphicType == ctIcon)
    Cell.Icon = ReadCarriedEncoded<TIcon>(PackedFile(v->Bytes, 0));
  else
    Cell.Picture = ReadCarriedPicture(v->Bytes);
}
}  // namespace

TCellStreamHeader ParseCellStreamHeader(std::string_view Data, std::size_t& Pos) {
  const TComponentRecord rec = ReadComponentRecord(Data, Pos);
  if (rec.ClassName != "TGridPropIO") Malformed();
  TCellStreamHeader h;
  // The counts come first because SizeList needs them, and AsInt has then made sure they are not
  // negative. Properties other than the six looked up here are ignored.
  h.ColCount = AsInt(rec.Find("ColCount"), 0, kCellStreamMaxCount);
  h.RowCount = AsInt(rec.Find("RowCount"), 0, kCellStreamMaxCount);
  h.ColWidths = SizeList(rec.Find("ColWidths"), h.ColCount);
  h.RowHeights = SizeList(rec.Find("RowHeights"), h.RowCount);
  h.FullGrid = AsBool(rec.Find("FullGrid"));
  h.ID = AsInt(rec.Find("ID"), INT_MIN, INT_MAX);
  return h;
}

// Builds the complete result before anything is applied: if any record raises, the caller gets no
// partial data and no target has been changed.
TCellStreamData ParseCellStream(std::string_view Data) {
  TCellStreamData d;
  std::size_t pos = 0;
  d.Header = ParseCellStreamHeader(Data, pos);
  // A single byte left at the end is ignored; two or more must form a valid cell record.
  while (pos + 1 < Data.size()) {
    const TComponentRecord rec = ReadComponentRecord(Data, pos);
    if (rec.ClassName != "TGridCellIO") Malformed();
    TCellStreamCell c;
    // The same range that WriteCellRecord produces with its 16-bit mask.
    c.Col = AsInt(rec.Find("Col"), 0, 65535);
    c.Row = AsInt(rec.Find("Row"), 0, 65535);
    // Optional, since WriteCellRecord leaves the property out when the text is empty.
    if (const TRecordValue* t = rec.Find("Cell")) {
      if (t->Kind != TRecordValueKind::Text) Malformed();
      c.Text = t->Text;
    }
    c.HasProp = AsBool(rec.Find("HasProp"));
    if (c.HasProp) {
      const TComponentRecord prop = ReadComponentRecord(Data, pos);
      if (prop.ClassName != "TGridCellPropIO") Malformed();
      // HasGraphic is stored in the property record, so a graphic record is looked for on the
      // strength of the flag read here.
      c.Props = Validated(prop, PropFields(), "CellProperties.", "HasGraphic", c.HasGraphic);
    }
    if (c.HasGraphic) {
      const TComponentRecord g = ReadComponentRecord(Data, pos);
      if (g.ClassName != "TGridGraphicIO") Malformed();
      bool unused = false;
      c.Graphic = Validated(g, GraphicFields(), "CellGraphic.", "", unused);
      c.GraphicType = ctNone;
      // Validated has accepted the name, so the index cannot be -1. With repeated entries the last
      // one wins, as it does when ApplyCellGraphic runs the setters.
      for (const TRecordProperty& p : c.Graphic)
        if (p.Name == "CellType") c.GraphicType = static_cast<TCellType>(IndexOfName(kCellTypes, p.Value.Bytes));
      // These types must have their bitmap record; unlike the picture kinds below, a missing one
      // raises.
      if (c.GraphicType == ctBitmap || c.GraphicType == ctBitButton) {
        const TComponentRecord b = ReadComponentRecord(Data, pos);
        const TRecordValue* data = b.Find("Bitmap.Data");
        if (b.ClassName != "TGridBMPIO" || !data || data->Kind != TRecordValueKind::Binary ||
            b.Properties.size() != 1)
          Malformed();
        c.Bitmap = ReadCarriedBitmap(PackedFile(data->Bytes, 0));
      } else if (c.GraphicType == ctIcon || c.GraphicType == ctPicture || c.GraphicType == ctFilePicture) {
        ReadPictureRecord(Data, pos, c);
      } else if (c.GraphicType == ctRadio || c.GraphicType == ctImages) {
        const TComponentRecord s = ReadComponentRecord(Data, pos);
        const TRecordValue* list = s.Find("Strings.Strings");
        if (s.ClassName != "TGridSLIO" || !list || list->Kind != TRecordValueKind::List) Malformed();
        for (const TRecordValue& item : list->Items) {
          // List items have no entry in the field tables, so their kind is checked here.
          if (item.Kind != TRecordValueKind::Text) Malformed();
          c.Strings.push_back(item.Text);
        }
        if (c.GraphicType == ctImages) {
          for (const String& line : c.Strings) {
            std::size_t i = 0;
            // Splits a line such as "3,-1" into 3 and -1. An empty line adds no numbers and does
            // not raise.
            while (i < line.size()) {
              std::int64_t v = 0;
              bool neg = false;
              if (line[i] == u'-') {
                neg = true;
                ++i;
              }
              // Taken after the sign, so a lone "-" has no digits and raises below.
              const std::size_t start = i;
              while (i < line.size() && line[i] >= u'0' && line[i] <= u'9' && i - start < 9) v = v * 10 + (line[i++] - u'0');
              // At most 9 digits are taken, so the value stays under 1000000000 and fits an int
              // with either sign. A tenth digit is not a comma and raises.
              if (i == start || (i < line.size() && line[i] != u',')) Malformed();
              c.Images.push_back(static_cast<int>(neg ? -v : v));
              ++i;
            }
          }
          // For ctImages the strings were only a step towards Images, so Strings stays filled for
          // ctRadio alone.
          c.Strings.clear();
        }
      }
      // Decided only after the records have been read, so pos already stands at the next cell. The
      // cell keeps its text and properties; only the graphic is marked as absent.
      if (!IsCarriedType(c.GraphicType)) c.HasGraphic = false;
      // Streams from before pictures travelled have a picture kind's graphic without its object.
      const bool objectRead = c.Icon || c.Picture || !c.FileName.empty();
      if ((c.GraphicType == ctIcon || c.GraphicType == ctPicture || c.GraphicType == ctFilePicture) && !objectRead)
        c.HasGraphic = false;
    }
    d.Cells.push_back(std::move(c));
  }
  return d;
}

// Must use the names and kinds that ParseCellStreamHeader looks up. Each list needs as many
// entries as its count says, or reading the header raises.
void WriteCellStreamHeader(std::string& Out, const TCellStreamHeader& Header) {
  auto join = [](const std::vector<int>& v) {
    String s;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The comma goes before every entry but the first, so {10, 20} gives "10,20" with nothing
      // trailing, and an empty list gives empty text.
      if (i) s += u',';
      s += Utf8ToString(std::to_string(v[i]));
    }
    return s;
  };
  TComponentRecord r{"TGridPropIO", {}};
  r.Properties.push_back({"ColCount", IntValue(Header.ColCount)});
  r.Properties.push_back({"RowCount", IntValue(Header.RowCount)});
  r.Properties.push_back({"ColWidths", TextValue(join(Header.ColWidths))});
  r.Properties.push_back({"RowHeights", TextValue(join(Header.RowHeights))});
  r.Properties.push_back({"FullGrid", BoolValue(Header.FullGrid)});
  r.Properties.push_back({"ID", IntValue(Header.ID)});
  WriteComponentRecord(Out, r);
}

void WriteCellRecord(std::string& Out, int Col, int Row, const String& Text, bool HasProp) {
  TComponentRecord r{"TGridCellIO", {}};
  // Keeps the low 16 bits, so the number always falls in the 0 to 65535 the reader accepts: 70000
  // is stored as 4464 and -1 as 65535.
  r.Properties.push_back({"Col", IntValue(Col & 0xFFFF)});
  r.Properties.push_back({"Row", IntValue(Row & 0xFFFF)});
  if (!Text.empty()) r.Properties.push_back({"Cell", TextValue(Text)});
  r.Properties.push_back({"HasProp", BoolValue(HasProp)});
  WriteComponentRecord(Out, r);
}

// Passing true for HasGraphic promises that WriteGraphicRecords comes next on the same Out; the
// reader expects that record straight after this one.
void WriteCellPropRecord(std::string& Out, const TCellProperties& Props, bool HasGraphic) {
  std::vector<TRecordProperty> fields;
  // The getters append in table order under the bare names; the prefix that Validated requires is
  // added in the loop below.
  for (const PropField& f : PropFields()) f.Get(Props, fields, f.Name);
  TComponentRecord r{"TGridCellPropIO", {}};
  for (TRecordProperty& p : fields) r.Properties.push_back({"CellProperties." + p.Name, std::move(p.Value)});
  r.Properties.push_back({"HasGraphic", BoolValue(HasGraphic)});
  WriteComponentRecord(Out, r);
}

// Answers whether WriteGraphicRecords may be called. That function uses the objects without
// testing them, so a false here must be passed on as HasGraphic false and the call left out.
bool CellGraphicCarried(const TCellGraphic& Graphic) {
  switch (Graphic.CellType) {
    case ctEmpty: return false;
    case ctBitmap:
    case ctBitButton: return Graphic.CellCreated && Graphic.Object<TBitmap>();
    case ctRadio: return Graphic.CellCreated && Graphic.Object<TStringList>();
    // An icon without file data would be written but then refused, because ReadCarriedEncoded
    // wants at least 6 bytes.
    case ctIcon: return Graphic.CellCreated && Graphic.Icon<TIcon>() && !Graphic.Icon<TIcon>()->FileData().empty();
    case ctPicture: {
      const TPicture* p = Graphic.Object<TPicture>();
      // The class is held to the same list that ReadCarriedPicture accepts, so a picture of
      // another kind is dropped here instead of making the whole stream unreadable.
      return Graphic.CellCreated && p && p->Graphic() && !p->Graphic()->Empty() &&
             CarriedPictureKind(p->Graphic()->ClassName());
    }
    case ctFilePicture:
      // An empty file name is refused by ReadPictureRecord, so it is not written either.
      return Graphic.CellCreated && Graphic.Object<TFilePicture>() && !Graphic.Object<TFilePicture>()->Filename().empty();
    case ctImages: return Graphic.Object<TIntList>() != nullptr;
    // The remaining types have no object of their own to test; their graphic record is enough.
    default: return IsCarriedType(Graphic.CellType);
  }
}

// Writes the graphic record and then, for types that need one, the object record. The order is
// fixed, as the reader learns from CellType in the first what to expect in the second.
void WriteGraphicRecords(std::string& Out, const TCellGraphic& Graphic) {
  std::vector<TRecordProperty> fields;
  for (const GraphicField& f : GraphicFields()) f.Get(Graphic, fields, f.Name);
  TComponentRecord r{"TGridGraphicIO", {}};
  for (TRecordProperty& p : fields) r.Properties.push_back({"CellGraphic." + p.Name, std::move(p.Value)});
  WriteComponentRecord(Out, r);
  if (Graphic.CellType == ctBitmap || Graphic.CellType == ctBitButton) {
    TMemoryStream m;
    Graphic.Object<TBitmap>()->SaveToStream(m);
    std::string packed;
    // The length goes in front of the file's bytes, so a file of 58 bytes becomes 62. PackedFile
    // demands that the two agree exactly.
    const std::uint32_t n = static_cast<std::uint32_t>(m.Data().size());
    packed.append(reinterpret_cast<const char*>(&n), 4);
    packed += m.Data();
    WriteComponentRecord(Out, {"TGridBMPIO", {{"Bitmap.Data", BinaryValue(std::move(packed))}}});
  } else if (Graphic.CellType == ctIcon) {
    TMemoryStream m;
    Graphic.Icon<TIcon>()->WriteData(m);
    // No length is added here. The reader passes this value to PackedFile, so WriteData must
    // supply the leading 32-bit length itself.
    WriteComponentRecord(Out, {"TGridIconIO", {{"Icon.Data", BinaryValue(m.Data())}}});
  } else if (Graphic.CellType == ctPicture) {
    TMemoryStream m;
    Graphic.Object<TPicture>()->WriteData(m);
    // ReadCarriedPicture expects the class name, the length and the file in this value, all of
    // which have to come from WriteData.
    WriteComponentRecord(Out, {"TGridPicIO", {{"Picture.Data", BinaryValue(m.Data())}}});
  } else if (Graphic.CellType == ctFilePicture) {
    WriteComponentRecord(Out, {"TGridFilePicIO", {{"Picture.Filename", TextValue(Graphic.Object<TFilePicture>()->Filename())}}});
  } else if (Graphic.CellType == ctRadio || Graphic.CellType == ctImages) {
    std::vector<TRecordValue> items;
    if (Graphic.CellType == ctRadio) {
      const TStringList& s = *Graphic.Object<TStringList>();
      // Each string becomes an item of its own, so text containing commas comes back unchanged.
      for (int i = 0; i < s.Count(); ++i) items.push_back(TextValue(s[i]));
    } else {
      // The whole list goes into one item such as "3,7", which ParseCellStream splits into numbers
      // again.
      items.push_back(TextValue(Graphic.Object<TIntList>()->GetAsCommaText()));
    }
    WriteComponentRecord(Out, {"TGridSLIO", {{"Strings.Strings", ListValue(std::move(items))}}});
  }
}

// Runs the setters in list order, so a later duplicate wins and properties not in the list keep
// the target's values. Nothing is validated here: the list must come from Validated.
void ApplyCellProps(TCellProperties& Target, const std::vector<TRecordProperty>& Props) {
  for (const TRecordProperty& p : Props)
    if (const PropField* f = FindField(PropFields(), p.Name)) f->Set(Target, p.Value);
}

// Sets the plain fields, CellType included. The bitmap, icon, picture, file name, strings and
// image numbers of the parsed cell are not touched here and remain for the caller to attach.
void ApplyCellGraphic(TCellGraphic& Target, const std::vector<TRecordProperty>& Fields) {
  for (const TRecordProperty& p : Fields)
    if (const GraphicField* f = FindField(GraphicFields(), p.Name)) f->Set(Target, p.Value);
}

#undef QB_INT_FIELD
#undef QB_BOOL_FIELD
#undef QB_ENUM_FIELD
