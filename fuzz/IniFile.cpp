// Fuzz target: the INI reader behind the control library's settings files and the registry file.
// Everything it reads is read back through each call, then written to a second file and read
// again: the copy must read the same (a carriage return inside a value is written as a blank).
#include "ScratchFile.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/StringList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TValue {
  String Section, Ident, Value;
};

// Every value of the file in order, each read through the calls the programs use.
std::vector<TValue> ReadAll(const TIniFile& ini) {
  std::vector<TValue> values;
  TStringList sections, idents;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    const String& section = sections[s];
    if (!ini.SectionExists(section)) std::abort();
    ini.ReadSection(section, idents);
    for (int i = 0; i < idents.Count(); ++i) {
      const String& ident = idents[i];
      if (!ini.ValueExists(section, ident)) std::abort();
      (void)ini.ReadInteger(section, ident, -1);
      (void)ini.ReadBool(section, ident, false);
      values.push_back({section, ident, ini.ReadString(section, ident, u"")});
    }
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const String path = WriteScratchFile(u"settings.ini", data, size);
  const String copyPath = path + u".copy.ini";
  try {
    std::vector<TValue> values;
    {
      TIniFile ini(path);
      values = ReadAll(ini);
      TIniFile copy(copyPath);
      for (const TValue& v : values) copy.WriteString(v.Section, v.Ident, v.Value);
      copy.UpdateFile();
    }
    TIniFile reread(copyPath);
    for (const TValue& v : values) {
      String expected = v.Value;
      std::replace(expected.begin(), expected.end(), u'\r', u' ');
      if (reread.ReadString(v.Section, v.Ident, u"\x01missing") != expected) {
        std::fprintf(stderr, "value [%s] %s read back differently\n", StringToUtf8(v.Section).c_str(),
                     StringToUtf8(v.Ident).c_str());
        std::abort();
      }
    }
    // Erasing goes through the indexes that finding uses.
    TStringList sections;
    reread.ReadSections(sections);
    if (sections.Count() > 0) {
      TStringList idents;
      reread.ReadSection(sections[0], idents);
      if (idents.Count() > 0) reread.DeleteKey(sections[0], idents[0]);
      reread.EraseSection(sections[sections.Count() - 1]);
    }
    ReadAll(reread);
  } catch (const Exception&) {
    // A file that cannot be read or written.
  }
  std::remove(StringToUtf8(copyPath).c_str());
  return 0;
}
