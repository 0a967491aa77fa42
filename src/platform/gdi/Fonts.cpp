// The program's fontconfig mapping and font queries.
#include "platform/gdi/Fonts.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <fontconfig/fontconfig.h>

namespace {

// A fontconfig file that includes the user's own configuration and then the program's aliases.
// It is made again at each start, so it is written only when it differs, and not flushed.
String WriteWrapperConfig(const String& mapping) {
  const char* previous = std::getenv("FONTCONFIG_FILE");
  std::string base = previous && *previous ? previous : "/etc/fonts/fonts.conf";
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
      "  <include ignore_missing=\"yes\">" + base + "</include>\n"
      "  <include ignore_missing=\"yes\">" + StringToUtf8(mapping) + "</include>\n"
      "</fontconfig>\n";
  String folder = GetSpecialFolder(TSpecialFolder::Temp);
  ForceDirectories(folder, 0700);
  String file = folder + u"fonts.conf";
  bool same = false;
  try {
    same = FileExists(file) && ReadFileHead(file, xml.size() + 1) == xml;
  } catch (const std::exception&) {
    // An unreadable file is written anew.
  }
  if (!same) AtomicWriteFile(file, xml, -1, false);
  return file;
}

FcPattern* Match(const String& faceName) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(StringToUtf8(faceName).c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

// Answers of font queries by face name. Text drawing asks for every run of text, and a query
// costs far more than the drawing, so answers are kept while fontconfig's configuration and its
// set of fonts stay the same. Face names come from documents, so the answers kept are bounded.
template <class T>
class TFontAnswers {
 public:
  // The kept answer for name, else ask(config, system fonts, name) (both may be null).
  template <class Ask>
  T Get(const std::string& name, Ask ask) {
    // The configuration is held and named in the queries: a query under no configuration may
    // bring the current one up to date, which frees the set taken from it.
    FcConfig* config = FcConfigReference(nullptr);
    FcFontSet* system = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    T answer;
    {
      std::lock_guard lock(mutex_);
      int fonts = system ? system->nfont : -1;
      if (config_ != config || fonts_ != fonts || answers_.size() >= kMaxAnswers) {
        answers_.clear();
        config_ = config;
        fonts_ = fonts;
      }
      auto found = answers_.find(name);
      answer = found != answers_.end() ? found->second : (answers_[name] = ask(config, system, name));
    }
    if (config) FcConfigDestroy(config);
    return answer;
  }

 private:
  static constexpr size_t kMaxAnswers = 512;
  std::mutex mutex_;
  std::unordered_map<std::string, T> answers_;
  const void* config_ = nullptr;
  int fonts_ = -1;
};

// Whether the name, or a family the configuration prefers for it, is among the system's fonts.
bool LookUpFontInstalled(FcConfig* config, FcFontSet* system, const std::string& name) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  // Preferred aliases are inserted before the name; generic fallbacks come after it.
  std::vector<std::string> candidates;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    candidates.emplace_back(reinterpret_cast<const char*>(family));
    if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) break;
  }
  FcPatternDestroy(pattern);
  bool installed = false;
  for (size_t i = 0; !installed && system && i < candidates.size(); ++i) {
    FcPattern* query = FcPatternCreate();
    FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(candidates[i].c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontSetList(config, &system, 1, query, objects);
    installed = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(query);
  }
  return installed;
}

}  // namespace

void InstallFontMapping() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  String mapping = ShareFolder() + u"fonts/quiltbook-fonts.conf";
  if (!FileExists(mapping)) return;
  try {
    String file = WriteWrapperConfig(mapping);
    setenv("FONTCONFIG_FILE", StringToUtf8(file).c_str(), 1);
    FcInitReinitialize();
  } catch (const std::exception&) {
    // Without the mapping the desktop's own fallback fonts are used.
  }
}

String ResolveFontFamily(const String& faceName) {
  static TFontAnswers<String> answers;
  return answers.Get(StringToUtf8(faceName), [](FcConfig*, FcFontSet*, const std::string& name) {
    FcPattern* match = Match(Utf8ToString(name));
    if (!match) return String();
    FcChar8* family = nullptr;
    String out;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
      out = Utf8ToString(reinterpret_cast<const char*>(family));
    FcPatternDestroy(match);
    return out;
  });
}

bool FontHasGlyphs(const String& faceName, const String& text) {
  FcPattern* match = Match(faceName);
  if (!match) return false;
  FcCharSet* charset = nullptr;
  bool ok = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch;
  for (size_t i = 0; ok && i < text.size(); ++i) ok = FcCharSetHasChar(charset, text[i]);
  FcPatternDestroy(match);
  return ok;
}

bool FontInstalled(const String& faceName) {
  std::string name = StringToUtf8(faceName);
  if (name.empty()) return false;
  // The system's fonts only: fonts the program added for itself (application fonts) are not
  // installed.
  static TFontAnswers<bool> answers;
  return answers.Get(name, LookUpFontInstalled);
}

std::vector<String> TrueTypeFontFamilies() {
  std::vector<String> families;
  FcPattern* query = FcPatternCreate();
  FcPatternAddBool(query, FC_OUTLINE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, query, objects);
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* format = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        (FcStrCmp(format, reinterpret_cast<const FcChar8*>("TrueType")) != 0 &&
         FcStrCmp(format, reinterpret_cast<const FcChar8*>("CFF")) != 0))
      continue;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    String name = Utf8ToString(reinterpret_cast<const char*>(family));
    if (std::find(families.begin(), families.end(), name) == families.end())
      families.push_back(name);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(query);
  return families;
}
