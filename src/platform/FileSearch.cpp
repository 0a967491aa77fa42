// Folder search over POSIX directory streams.
#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool MatchFrom(StringView name, StringView mask) {
  // Iterative wildcard match: remember the last "*" and retry from one character further.
  size_t n = 0, m = 0, starMask = StringView::npos, starName = 0;
  while (n < name.size()) {
    // A question mark stands for one UTF-16 unit, so a character stored as a surrogate pair needs
    // two of them.
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != StringView::npos) {
      // With mask "*.TXT" and name "A.B.TXT", the first dot matches but "T" fails against "B". The
      // star then takes in one more character at a time until the second dot lines up.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // The name is used up here, so only trailing stars may be left in the mask.
  return m == mask.size();
}

TDateTime FromTimespec(const struct timespec& ts) {
  return UnixToDateTime(static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9, true);
}

}  // namespace

bool MatchesMask(StringView name, StringView mask) {
  // "*.*" also has to accept names without a dot, which the matcher would refuse.
  if (mask == u"*" || mask == u"*.*") return true;
  return MatchFrom(AnsiUpperCase(name), AnsiUpperCase(mask));
}

std::vector<TSearchRec> FindEntries(const String& mask) {
  std::vector<TSearchRec> out;
  String folder = ExtractFilePath(mask);
  String pattern = ExtractFileName(mask);
  // Entry names are appended to this directly, so it has to end in a slash.
  std::string base = StringToUtf8(folder.empty() ? String(u"./") : folder);
  DIR* dir = ::opendir(base.c_str());
  // A folder that cannot be opened gives the same empty result as one without matches.
  if (!dir) return out;
  while (dirent* e = ::readdir(dir)) {
    std::string name8 = e->d_name;
    if (name8 == "." || name8 == "..") continue;
    TSearchRec rec;
    rec.Name = Utf8ToString(name8);
    if (!MatchesMask(rec.Name, pattern)) continue;
    std::string full = base + name8;
    struct stat lst{}, st{};
    // An entry removed since readdir returned it is left out.
    if (::lstat(full.c_str(), &lst) != 0) continue;
    rec.IsSymlink = S_ISLNK(lst.st_mode);
    // A link is described by its target. One whose target cannot be reached stays in the result
    // with the link's own size and time, marked faSysFile.
    bool resolved = !rec.IsSymlink || ::stat(full.c_str(), &st) == 0;
    const struct stat& use = rec.IsSymlink && resolved ? st : lst;
    if (!resolved || !(S_ISREG(use.st_mode) || S_ISDIR(use.st_mode))) rec.Attr |= faSysFile;
    if (resolved && S_ISDIR(use.st_mode)) rec.Attr |= faDirectory;
    // Set only when owner, group and others all lack the write bit; it does not tell whether this
    // process may write.
    if ((use.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) rec.Attr |= faReadOnly;
    if (name8[0] == '.') rec.Attr |= faHidden;
    rec.Size = use.st_size;
    rec.Time = FromTimespec(use.st_mtim);
    out.push_back(std::move(rec));
  }
  ::closedir(dir);
  return out;
}
