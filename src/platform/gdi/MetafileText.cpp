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

}  // namespace

String DecodeFontBytes(std::string_view bytes, std::uint8_t charSet, const std::vector<int>* byteAdvances,
                       std::vector<int>* advances) {
  const TCharSetPage& page = PageOf(charSet);
  bool withAdvances = byteAdvances && advances && byteAdvances->size() >= bytes.size();
  if (advances) advances->clear();
  String text;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = LeadByte(page.Leads, std::uint8_t(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    String unit = DecodeCodePage(bytes.substr(i, n), page.CodePage);
    std::int64_t advance = 0;
    for (std::size_t k = 0; k < n && withAdvances; ++k) advance += (*byteAdvances)[i + k];
    for (std::size_t k = 0; k < unit.size(); ++k) {
      text.push_back(unit[k]);
      if (withAdvances)
        advances->push_back(k == 0 ? int(std::clamp<std::int64_t>(advance, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max()))
                                   : 0);
    }
    i += n;
  }
  return text;
}
