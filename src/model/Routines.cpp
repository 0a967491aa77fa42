// Small routines the model and the main window share.
#include "model/Routines.h"

#include "platform/gdi/Fonts.h"
#include "platform/windows/Shell.h"

#include <array>
#include <vector>

namespace {

// In order of preference: GetPreferredFontName returns the first one installed, so moving an entry
// changes the font picked.
constexpr std::array<const char16_t*, 6> kPreferredFonts = {
    u"メイリオ", u"Meiryo", u"Meiryo UI", u"ＭＳ ゴシック", u"MS UI Gothic", u"ＭＳ Ｐゴシック"};

}  // namespace

void ShowInExplorer(const String& FileName) {
  std::vector<String> files;
  if (!FileName.empty() && FileName[0] == u'"') {
    // "a","b",...: the quoted names; separators between them are skipped.
    size_t pos = 0;
    while ((pos = FileName.find(u'"', pos)) != String::npos) {
      size_t end = FileName.find(u'"', pos + 1);
      // An opening quote without a closing one ends the scan; the names found before it are still
      // shown.
      if (end == String::npos) break;
      if (end > pos + 1) files.push_back(FileName.substr(pos + 1, end - pos - 1));
      // Steps past the closing quote, which the next search would otherwise take for an opening
      // one.
      pos = end + 1;
    }
  } else if (!FileName.empty()) {
    files.push_back(FileName);
  }
  ShellShowInFolder(files);
}

// Text after a "<" is held in run until a ">" drops it, so only closed tags vanish: "a<b<c>d"
// gives "a<bd".
String StripTags(StringView Text) {
  String out, run;
  bool inRun = false;
  for (char16_t c : Text) {
    if (c == u'\r') c = u'\n';
    if (c == u'<') {
      out += run;  // an unfinished run before a new "<" stays
      run = u"<";
      inRun = true;
    } else if (!inRun) {
      out.push_back(c);
    } else if (c == u'>') {
      run.clear();
      inRun = false;
    } else {
      run.push_back(c);
    }
  }
  // A "<" never closed is kept with what follows it: "1 < 2" comes back whole.
  return out + run;
}

// Empty when none of the fonts is installed.
String GetPreferredFontName() {
  for (const char16_t* name : kPreferredFonts)
    if (FontInstalled(name)) return name;
  return String();
}

String MakeCameraName(StringView Make, StringView Model) {
  String make = Trim(Make), model = Trim(Model);
  String lmake = LowerCase(make), lmodel = LowerCase(model);
  // The form with the final dot comes first, though the cut at either drops all that follows.
  for (StringView marker : {StringView(u"corporation"), StringView(u" co.,ltd."), StringView(u" co.,ltd")}) {
    size_t at = lmake.find(marker);
    if (at == String::npos) continue;
    make = Trim(StringView(make).substr(0, at));
    // Cut along with make, since the next marker's position and the comparisons below rely on it.
    lmake = Trim(StringView(lmake).substr(0, at));
  }
  if (lmake == u"olympus optical") make = u"OLYMPUS";
  // Avoids naming the maker twice: "NIKON CORPORATION" and "NIKON D90" give "NIKON D90". An empty
  // make also ends here, as every model starts with it.
  if (StringView(lmodel).starts_with(lmake)) return model;
  return make + u" " + model;
}

bool ListHasPathUnderFolder(const TStringList& List, StringView Folder) {
  // The trailing delimiter keeps "/a/bc" from counting as under "/a/b".
  String prefix = LowerCase(IncludeTrailingPathDelimiter(Folder));
  for (int i = 0; i < List.Count(); ++i)
    if (StringView(LowerCase(List[i])).starts_with(prefix)) return true;
  return false;
}

void RemoveListObject(TStringList& List, const void* Obj) {
  // A negative index means Obj is not listed, and the list stays as it is; one call deletes at
  // most one entry.
  int index = List.IndexOfObject(Obj);
  if (index >= 0) List.Delete(index);
}
