// Byte text of metafiles: the code page of the font's character set, split into characters by
// that page's lead bytes.
#include "platform/gdi/MetafilePlayer_p.h"

#include <algorithm>
#include <limits>

namespace {

// Which bytes start a two-byte character.
enum class TLeads { None, ShiftJis, High };

struct TCharSetPage {
  std::uint8_t CharSet;
  const char* CodePage;
  TLeads Leads;
};

// The character sets a font names and the code pages their bytes are in; any other set (the
// default one included) takes the program's ANSI code page.
constexpr TCharSetPage kAnsiPage{DEFAULT_CHARSET, "CP932", TLeads::ShiftJis};
constexpr TCharSetPage kPages[] = {
    {0, "CP1252", TLeads::None},   {128, "CP932", TLeads::ShiftJis}, {129, "CP949", TLeads::High},
    {134, "CP936", TLeads::High},  {136, "CP950", TLeads::High},     {161, "CP1253", TLeads::None},
    {162, "CP1254", TLeads::None}, {177, "CP1255", TLeads::None},    {178, "CP1256", TLeads::None},
    {186, "CP1257", TLeads::None}, {204, "CP1251", TLeads::None},    {222, "CP874", TLeads::None},
    {238, "CP1250", TLeads::None},
};

const TCharSetPage& PageOf(std::uint8_t charSet) {
  for (const TCharSetPage& p : kPages)
    if (p.CharSet == charSet) return p;
  return kAnsiPage;
}

bool LeadByte(TLeads leads, std::uint8_t b) {
  switch (leads) {
    case TLeads::ShiftJis: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case TLeads::High: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

thread_local std::uint64_t tConversions = 0;

// Decodes the characters of bytes (starting at starts, the end last) onto text, each
// character's UTF-16 units counted in units. The text is converted whole; when that gives other
// than one unit a character, or a broken character, the converter has joined or split characters
// (a base and its point, an invalid lead byte taking its neighbour along), and each character is
// converted apart, as it stands in the text. Text of sound characters thus costs one conversion,
// and any text at most one more than it has characters.
void DecodeCharacters(std::string_view bytes, const std::vector<std::size_t>& starts, const char* codePage,
                      String& text, std::vector<std::uint32_t>& units) {
  if (units.empty()) return;
  ++tConversions;
  String whole = DecodeCodePage(bytes, codePage);
  if (whole.size() == units.size() && whole.find(u'\uFFFD') == String::npos) {
    std::fill(units.begin(), units.end(), 1u);
    text += whole;
    return;
  }
  for (std::size_t c = 0; c < units.size(); ++c) {
    ++tConversions;
    const String part = DecodeCodePage(bytes.substr(starts[c], starts[c + 1] - starts[c]), codePage);
    units[c] = std::uint32_t(part.size());
    text += part;
  }
}

}  // namespace

std::uint64_t FontByteConversions() { return tConversions; }

String DecodeFontBytes(std::string_view bytes, std::uint8_t charSet, const std::vector<int>* byteAdvances,
                       std::vector<int>* advances) {
  const TCharSetPage& page = PageOf(charSet);
  // Where each character starts, and the end.
  std::vector<std::size_t> starts;
  starts.reserve(bytes.size() + 1);
  for (std::size_t i = 0; i < bytes.size();) {
    starts.push_back(i);
    i += LeadByte(page.Leads, std::uint8_t(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
  }
  starts.push_back(bytes.size());
  String text;
  std::vector<std::uint32_t> units(starts.size() - 1, 0);
  DecodeCharacters(bytes, starts, page.CodePage, text, units);
  bool withAdvances = byteAdvances && advances && byteAdvances->size() >= bytes.size();
  if (advances) advances->clear();
  if (!withAdvances) return text;
  advances->reserve(text.size());
  for (std::size_t c = 0; c < units.size(); ++c) {
    std::int64_t advance = 0;
    for (std::size_t i = starts[c]; i < starts[c + 1]; ++i) advance += (*byteAdvances)[i];
    for (std::uint32_t k = 0; k < units[c]; ++k)
      advances->push_back(k == 0 ? int(std::clamp<std::int64_t>(advance, std::numeric_limits<int>::min(),
                                                                 std::numeric_limits<int>::max()))
                                 : 0);
  }
  return text;
}
