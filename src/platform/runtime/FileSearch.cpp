// Folder search over POSIX directory streams.
#include "platform/runtime/FileSearch.h"

#include "platform/runtime/Files_p.h"

#include <cerrno>
#include <dirent.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Matches names against wildcard masks and lists folders on top of FolderNames and
// ReadEntryStatus. FindEntries filters by name before it reads an entry's status, while
// FindFileNames relies on the kind the listing gives and asks for a status only when that is not
// decisive.
bool MatchFrom(StringView name, StringView mask) {
  // Iterative wildcard match: remember the last "*" and retry from one character further.
  size_t n = 0, m = 0, starMask = StringView::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != StringView::npos) {
      m = starMask + 1;
      // Lets the last "*" take one more character. Mask "*b" on "abcb" first matches the "b" at 1,
      // runs out of mask at "c", retries from 2 and ends on the last "b".
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(StringView name, StringView mask) {
  // Without this, "*.*" would demand a dot and miss a name such as "README".
  if (mask == u"*" || mask == u"*.*") return true;
  return MatchFrom(AnsiUpperCase(name), AnsiUpperCase(mask));
}

std::vector<TSearchRec> FindEntries(const String& mask) {
  std::vector<TSearchRec> out;
  String folder = ExtractFilePath(mask);
  String pattern = ExtractFileName(mask);
  std::string base = StringToUtf8(folder.empty() ? String(u"./") : folder);
  for (const std::string& name8 : FolderNames(base)) {
    TSearchRec rec;
    rec.Name = Utf8ToString(name8);
    if (!MatchesMask(rec.Name, pattern)) continue;
    TEntryStatus status;
    // An entry removed since the listing is skipped.
    if (!ReadEntryStatus(base + name8, status)) continue;
    const struct stat& use = status.Use();
    rec.IsSymlink = status.isSymlink;
    // A broken link lands here too, as its target's kind is unknown.
    if (!status.resolved || !(S_ISREG(use.st_mode) || S_ISDIR(use.st_mode))) rec.Attr |= faSysFile;
    if (status.resolved && S_ISDIR(use.st_mode)) rec.Attr |= faDirectory;
    // One write bit for anybody is enough to clear faReadOnly, whether or not this process may
    // write.
    if ((use.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) rec.Attr |= faReadOnly;
    if (name8[0] == '.') rec.Attr |= faHidden;
    rec.Size = use.st_size;
    rec.Time = FromTimespec(use.st_mtim);
    out.push_back(std::move(rec));
  }
  return out;
}

std::vector<String> FindFileNames(const String& folder) {
  std::vector<String> out;
  const std::string base = StringToUtf8(IncludeTrailingPathDelimiter(folder.empty() ? String(u".") : folder));
  std::vector<unsigned char> kinds;
  const std::vector<std::string> names = FolderNames(base, &kinds);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (kinds[i] == DT_DIR) continue;
    if (kinds[i] != DT_REG) {
      struct stat target{};
      // A failed stat, as for a broken link, keeps the name in the list.
      if (::stat((base + names[i]).c_str(), &target) == 0 && S_ISDIR(target.st_mode)) continue;
    }
    out.push_back(Utf8ToString(names[i]));
  }
  return out;
}

int FolderListError(const String& folder) {
  const std::string path = StringToUtf8(folder.empty() ? String(u".") : folder);
  DIR* d = ::opendir(path.c_str());
  // The fallback keeps a failure from returning 0, which means success.
  if (!d) return errno != 0 ? errno : EIO;
  ::closedir(d);
  // Listed but not entered (no search permission): its files can be named, not opened.
  if (::access(path.c_str(), X_OK) != 0) return errno != 0 ? errno : EACCES;
  return 0;
}
