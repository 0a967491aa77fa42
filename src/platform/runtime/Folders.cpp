// XDG folder look-up.
#include "platform/runtime/Folders.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// Finds the folders for the user's pictures and documents, for program data, settings and cache.
// The environment comes first, then the user-dirs file for pictures and documents, then a default
// below HomeFolder. Variables set to an empty string count as unset, and the folder functions
// return paths with a trailing "/", so callers can append names directly.
String Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? Utf8ToString(v) : String();
}

// Reads KEY="value" from the user-dirs file, with $HOME expanded.
String UserDir(const char* key, StringView fallbackName) {
  String fromEnv = Env(key);
  if (!fromEnv.empty()) return IncludeTrailingPathDelimiter(fromEnv);
  String configHome = Env("XDG_CONFIG_HOME");
  if (configHome.empty()) configHome = HomeFolder() + u".config";
  String file = IncludeTrailingPathDelimiter(configHome) + u"user-dirs.dirs";
  if (FileExists(file)) {
    TStringList lines;
    try {
      lines.LoadFromFile(file, TEncoding::Utf8NoBom);
    } catch (const std::exception&) {
    }
    String wanted = U(key);
    for (int i = 0; i < lines.Count(); ++i) {
      String line = Trim(lines[i]);
      if (line.empty() || line[0] == u'#' || lines.Names(i) != wanted) continue;
      String value = Trim(lines.ValueFromIndex(i));
      if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.substr(1, value.size() - 2);
      // HomeFolder ends in "/", so the slash is replaced along with the variable: with
      // HOME=/home/u, "$HOME/Photos" becomes "/home/u/Photos".
      value = StringReplace(value, u"$HOME/", HomeFolder(), rfReplaceAll);
      // A relative or empty value is passed over, and the search goes on.
      if (!value.empty() && value[0] == u'/') return IncludeTrailingPathDelimiter(value);
    }
  }
  return HomeFolder() + String(fallbackName) + u"/";
}

String XdgBase(const char* env, StringView fallback) {
  String v = Env(env);
  // A relative path in the variable is ignored as if it were unset.
  if (v.empty() || v[0] != u'/') v = HomeFolder() + String(fallback);
  return IncludeTrailingPathDelimiter(v);
}

}  // namespace

String HomeFolder() {
  String home = Env("HOME");
  if (home.empty()) home = u"/tmp";
  return IncludeTrailingPathDelimiter(home);
}

String ProgramFileName() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return String();
  // readlink writes no terminating zero, so the length comes from its result.
  return Utf8ToString(std::string_view(buf, static_cast<size_t>(n)));
}

String ProgramFolder() {
  String program = ProgramFileName();
  return program.empty() ? IncludeTrailingPathDelimiter(GetCurrentDir()) : ExtractFilePath(program);
}

String ShareFolder() {
  String env = Env("QUILTBOOK_SHARE_DIR");
  if (!env.empty()) return IncludeTrailingPathDelimiter(env);
  // Goes one folder up from the program: "/opt/x/bin/" gives "/opt/x/share/quiltbook/". The
  // trailing "/" must go first, or ExtractFilePath would return the same folder.
  String program = ExcludeTrailingPathDelimiter(ProgramFolder());
  return ExtractFilePath(program) + u"share/quiltbook/";
}

String GetSpecialFolder(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::MyPictures: return UserDir("XDG_PICTURES_DIR", u"Pictures");
    case TSpecialFolder::MyDocuments: return UserDir("XDG_DOCUMENTS_DIR", u"Documents");
    case TSpecialFolder::AppData: return XdgBase("XDG_DATA_HOME", u".local/share");
    case TSpecialFolder::CommonAppData: return ShareFolder();
    case TSpecialFolder::Temp: return XdgBase("XDG_CACHE_HOME", u".cache") + u"quiltbook/";
    case TSpecialFolder::Config: return XdgBase("XDG_CONFIG_HOME", u".config") + u"quiltbook/";
  }
  return HomeFolder();
}
