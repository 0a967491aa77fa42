// Folders beside the data folder, handled without following symbolic links: what is at a
// folder's place is looked at with lstat and opened with O_NOFOLLOW, and files are removed by
// name inside the folder opened, so that a link put in a folder's place (by hand, a dotfile
// manager or a sync tool) never leads a removal into the folder it points to.
#include "model/RecoveryFolders.h"

#include "model/AlbumSet.h"
#include "model/SampleAlbums.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/SystemErrors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kIsALink[] = u"シンボリックリンクです。";
constexpr char16_t kNotAFolder[] = u"フォルダではありません。";
constexpr char16_t kCannotLook[] = u"中を調べられません：";
constexpr char16_t kForeignEntry[] = u"Quiltフォトアルバムが作ったものではないファイルまたはフォルダがあります：";
constexpr char16_t kNotAFile[] = u"通常のファイルではないものがあります：";
constexpr char16_t kNotRemoved[] = u"フォルダを削除できません：";
constexpr char16_t kNotMoved[] = u"フォルダの名前を変更できません：";
// The suffix of the atomic writer's temporary files: ".tmp-" and six characters.
constexpr StringView kTempInfix = u".tmp-";
constexpr size_t kTempTail = 6;
// The date and time in a kind's names: "yyyymmdd-hhnnss".
constexpr size_t kStampLength = 15;

// The folder that RemoveOwnFolder cannot empty, by its identity (SetFolderNotEmptiedForTesting).
std::atomic<dev_t> gNotEmptiedDevice{0};
std::atomic<ino_t> gNotEmptiedInode{0};

std::string Path8(const String& Folder) { return StringToUtf8(ExcludeTrailingPathDelimiter(Folder)); }

bool IsRecoveryDataName(StringView Name, StringView ProjectName) {
  if (Name == ProjectName) return true;
  if (Name.size() <= kAlbumExt.size() || Name.substr(Name.size() - kAlbumExt.size()) != kAlbumExt) return false;
  return IsValidGUIDString(Name.substr(0, Name.size() - kAlbumExt.size()));
}

// The folder opened itself, never through a link; -1 (errno set) when it cannot be.
int OpenFolder(const std::string& Path) { return ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// The names in an open folder, "." and ".." left out; false (errno set) when it cannot be read.
bool ListNames(int Fd, std::vector<std::string>& Names) {
  const int copy = ::dup(Fd);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return false;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") Names.push_back(name);
  }
  ::closedir(dir);
  return true;
}

// Empty when every entry of the open folder is a regular file of a name the recovery writes;
// else what is not.
String ForeignEntry(int Fd, const std::vector<std::string>& Names, StringView ProjectName) {
  for (const std::string& name : Names) {
    const String text = Utf8ToString(name);
    if (!IsRecoveryFileName(text, ProjectName)) return kForeignEntry + text;
    struct stat st{};
    if (::fstatat(Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return kCannotLook + text + u"\r" + SystemErrorMessage(errno);
    }
    if (!S_ISREG(st.st_mode)) return kNotAFile + text;
  }
  return String();
}

class TFd {
public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

String StampedName(const String& DataFolder, StringView Infix, const String& Stamp, int N) {
  return ExcludeTrailingPathDelimiter(DataFolder) + String(Infix) + Stamp + (N > 1 ? u"-" + IntToStr(N) : String());
}

// The place of a name of the kind in the order of time: its date and time and its number; false
// for a name not of the kind.
bool StampOf(StringView Rest, std::pair<String, long>& Key) {
  if (Rest.size() < kStampLength) return false;
  for (size_t i = 0; i < kStampLength; ++i)
    if (i == 8 ? Rest[i] != u'-' : (Rest[i] < u'0' || Rest[i] > u'9')) return false;
  Key = {String(Rest.substr(0, kStampLength)), 1};
  StringView number = Rest.substr(kStampLength);
  if (number.empty()) return true;
  if (number.size() < 2 || number.size() > 10 || number[0] != u'-') return false;
  long n = 0;
  for (char16_t c : number.substr(1)) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
  }
  Key.second = n;
  return true;
}

}  // namespace

bool IsRecoveryFileName(StringView Name, StringView ProjectName) {
  if (IsRecoveryDataName(Name, ProjectName)) return true;
  // What an atomic write cut short left: the target's name, ".tmp-" and six characters.
  const size_t tail = kTempInfix.size() + kTempTail;
  return Name.size() > tail && Name.substr(Name.size() - tail, kTempInfix.size()) == kTempInfix &&
         IsRecoveryDataName(Name.substr(0, Name.size() - tail), ProjectName);
}

TFolderLook LookAtFolder(const String& Folder, StringView ProjectName) {
  const std::string path = Path8(Folder);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return {TFolderState::Strange, kCannotLook + SystemErrorMessage(errno)};
  }
  if (S_ISLNK(st.st_mode)) return {TFolderState::Strange, kIsALink};
  if (!S_ISDIR(st.st_mode)) return {TFolderState::Strange, kNotAFolder};
  TFd fd(OpenFolder(path));
  std::vector<std::string> names;
  if (fd.Get() < 0 || !ListNames(fd.Get(), names)) return {TFolderState::Strange, kCannotLook + SystemErrorMessage(errno)};
  String foreign = ForeignEntry(fd.Get(), names, ProjectName);
  if (!foreign.empty()) return {TFolderState::Strange, std::move(foreign)};
  return {TFolderState::Own, String()};
}

bool RemoveOwnFolder(const String& Folder, StringView ProjectName) {
  const std::string path = Path8(Folder);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return false;
  TFd fd(OpenFolder(path));
  if (fd.Get() < 0) {
    // Put in the folder's place since it was looked at.
    if (errno == ENOENT) return true;
    if (errno == ELOOP || errno == ENOTDIR) return false;
    throw EWriteError(kNotRemoved + Folder + u"\r" + SystemErrorMessage(errno), errno);
  }
  std::vector<std::string> names;
  if (!ListNames(fd.Get(), names) || !ForeignEntry(fd.Get(), names, ProjectName).empty()) return false;
  struct stat own{};
  const bool refused = gNotEmptiedInode != 0 && ::fstat(fd.Get(), &own) == 0 && own.st_ino == gNotEmptiedInode &&
                       own.st_dev == gNotEmptiedDevice;
  for (const std::string& name : names)
    if ((refused ? (errno = EACCES, -1) : ::unlinkat(fd.Get(), name.c_str(), 0)) != 0 && errno != ENOENT)
      throw EWriteError(kNotRemoved + Folder + u"\r" + SystemErrorMessage(errno), errno);
  if (::rmdir(path.c_str()) != 0 && errno != ENOENT)
    throw EWriteError(kNotRemoved + Folder + u"\r" + SystemErrorMessage(errno), errno);
  return true;
}

void SetFolderNotEmptiedForTesting(const String& Folder) {
  struct stat st{};
  if (Folder.empty() || ::lstat(Path8(Folder).c_str(), &st) != 0) st = {};
  gNotEmptiedDevice = st.st_dev;
  gNotEmptiedInode = st.st_ino;
}

String MoveAside(const String& Folder, const String& DataFolder, StringView Infix) {
  const std::string from = Path8(Folder);
  const String stamp = FormatDateTime(u"yyyymmdd-hhnnss", Now());
  for (int n = 1;; ++n) {
    const String name = StampedName(DataFolder, Infix, stamp, n);
    const std::string to = StringToUtf8(name);
    // rename never follows a link in the last place of either name: a link moves itself.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return name + u"/";
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) throw EWriteError(kNotMoved + Folder + u"\r" + SystemErrorMessage(errno), errno);
    // A file system that cannot refuse to replace: the name is taken when anything is there.
    struct stat st{};
    if (::lstat(to.c_str(), &st) == 0) continue;
    if (::rename(from.c_str(), to.c_str()) == 0) return name + u"/";
    throw EWriteError(kNotMoved + Folder + u"\r" + SystemErrorMessage(errno), errno);
  }
}

String MakeStampedFolder(const String& DataFolder, StringView Infix) {
  const String stamp = FormatDateTime(u"yyyymmdd-hhnnss", Now());
  for (int n = 1;; ++n) {
    const String name = StampedName(DataFolder, Infix, stamp, n);
    if (::mkdir(StringToUtf8(name).c_str(), 0700) == 0) return name + u"/";
    if (errno != EEXIST) throw EFCreateError(CreateErrorMessage(name, errno), errno);
  }
}

void PruneStampedFolders(const String& DataFolder, StringView Infix, StringView ProjectName, const String& Newest) {
  const String parent = ExtractFileDir(ExcludeTrailingPathDelimiter(DataFolder));
  const String prefix = ExtractFileName(ExcludeTrailingPathDelimiter(DataFolder)) + String(Infix);
  const String newest = ExtractFileName(ExcludeTrailingPathDelimiter(Newest));
  TFd fd(::open(StringToUtf8(parent).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> names;
  if (fd.Get() < 0 || !ListNames(fd.Get(), names)) return;
  std::vector<std::pair<std::pair<String, long>, std::string>> older;
  for (const std::string& name : names) {
    const String text = Utf8ToString(name);
    std::pair<String, long> key;
    if (text != newest && StringView(text).starts_with(prefix) && StampOf(StringView(text).substr(prefix.size()), key))
      older.push_back({std::move(key), name});
  }
  std::sort(older.begin(), older.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kKeptFoldersOfAKind - 1; i < older.size(); ++i) {
    const std::string& name = older[i].second;
    struct stat st{};
    if (::fstatat(fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      ::unlinkat(fd.Get(), name.c_str(), 0);
    } else if (S_ISDIR(st.st_mode)) {
      try {
        RemoveOwnFolder(parent + u"/" + Utf8ToString(name), ProjectName);
      } catch (const Exception&) {
        // Left for a later pruning.
      }
    }
  }
}

String KeepFileAside(const String& File, const String& DataFolder, StringView Infix, StringView ProjectName) {
  const String folder = MakeStampedFolder(DataFolder, Infix);
  const String target = folder + ExtractFileName(File);
  // A second name keeps the file as it is, at no cost whatever its size.
  if (::link(StringToUtf8(File).c_str(), StringToUtf8(target).c_str()) != 0) {
    try {
      AtomicWriteFile(target, ReadFileBytes(File), 0600);
    } catch (const Exception&) {
      try {
        RemoveOwnFolder(folder, ProjectName);
      } catch (const Exception&) {
        // The empty folder stays; the failure to keep the file is what the caller hears of.
      }
      throw;
    }
  }
  PruneStampedFolders(DataFolder, Infix, ProjectName, folder);
  return folder;
}

std::vector<String> RecoveredFileNames(const String& Folder, const String& ProjectName) {
  std::vector<String> names;
  bool project = false;
  for (const TDirEntry& entry : ListDirectory(Folder)) {
    if (entry.name == ProjectName) project = true;
    else if (entry.name.ends_with(kAlbumExt) && IsRecoveryFileName(entry.name, ProjectName) &&
             !IsSampleAlbumFileName(entry.name))
      names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  if (project) names.push_back(ProjectName);
  return names;
}
