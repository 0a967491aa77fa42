#include "model/RecoveryFiles.h"

#include "model/AlbumSet.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Threads.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char16_t kRecoverySuffix[] = u".recovery";
// The next content while it is written, and the previous one after the swap.
constexpr char16_t kStagingSuffix[] = u".recovery.new";
// The previous content where a folder cannot swap with another at once.
constexpr char16_t kPreviousSuffix[] = u".recovery.old";
constexpr char16_t kBackupInfix[] = u".before-recovery-";
constexpr char16_t kNotCreated[] = u"復元用のフォルダを作成できません：";
constexpr char16_t kNotSwapped[] = u"復元用のフォルダを置き換えられません：";

String WithoutSlash(const String& Folder) {
  return !Folder.empty() && Folder.back() == u'/' ? Folder.substr(0, Folder.size() - 1) : Folder;
}

String Beside(const String& DataFolder, StringView Suffix) { return WithoutSlash(DataFolder) + String(Suffix) + u"/"; }

// A folder name beside the data folder that is not taken yet, named by the date and time.
String FreeStampedName(const String& DataFolder, StringView Infix) {
  const String base = WithoutSlash(DataFolder) + String(Infix) + FormatDateTime(u"yyyymmdd-hhnnss", Now());
  String name = base;
  for (int n = 2; DirectoryExists(name) || FileExists(name); ++n) name = base + u"-" + IntToStr(n);
  return name + u"/";
}

// Removes a folder of files (the recovery folders hold no folders).
void RemoveFolder(const String& Folder) {
  if (!DirectoryExists(Folder)) return;
  for (const TDirEntry& entry : ListDirectory(Folder))
    if (!entry.isDirectory) DeleteFile(Folder + entry.name);
  RemoveDir(WithoutSlash(Folder));
}

void SyncFolder(const String& Folder) {
  const int fd = ::open(StringToUtf8(WithoutSlash(Folder)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool SameFileBytes(const String& File, const std::string& Bytes) {
  if (FileSize(File) != static_cast<std::int64_t>(Bytes.size())) return false;
  try {
    return ReadFileBytes(File) == Bytes;
  } catch (const Exception&) {
    return false;
  }
}

// The files a recovery folder may hold: the project file and album files named by a GUID.
bool IsRecoveryFileName(const String& Name, const String& ProjectName) {
  if (Name == ProjectName) return true;
  const std::size_t stem = Name.size() - kAlbumExt.size();
  return Name.size() > kAlbumExt.size() && StringView(Name).substr(stem) == kAlbumExt &&
         IsValidGUIDString(StringView(Name).substr(0, stem));
}

// Puts the staging folder's content in the recovery folder's place at once; the previous
// content ends in the staging folder.
void SwapIn(const String& DataFolder) {
  const String staging = Beside(DataFolder, kStagingSuffix), target = RecoveryFolderOf(DataFolder);
  const std::string from = StringToUtf8(WithoutSlash(staging)), to = StringToUtf8(WithoutSlash(target));
  if (!DirectoryExists(target)) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw EWriteError(kNotSwapped + target, errno);
    return;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) throw EWriteError(kNotSwapped + target, errno);
  // A file system without the exchange: the previous content is set aside first, and a start
  // that finds it without a recovery folder takes it back.
  const String aside = Beside(DataFolder, kPreviousSuffix);
  RemoveFolder(aside);
  if (!RenameFile(WithoutSlash(target), WithoutSlash(aside)) || ::rename(from.c_str(), to.c_str()) != 0)
    throw EWriteError(kNotSwapped + target, errno);
  RemoveFolder(aside);
}

}  // namespace

String RecoveryFolderOf(const String& DataFolder) { return Beside(DataFolder, kRecoverySuffix); }

void WriteRecoverySet(const TRecoverySet& Set, const String& DataFolder, const String& ProjectName) {
  std::vector<const std::pair<String, std::string>*> changed;
  for (const auto& album : Set.Albums)
    if (!SameFileBytes(DataFolder + album.first, album.second)) changed.push_back(&album);
  if (changed.empty() && SameFileBytes(DataFolder + ProjectName, Set.Project)) {
    RemoveRecovery(DataFolder);
    return;
  }
  const String staging = Beside(DataFolder, kStagingSuffix);
  RemoveFolder(staging);
  if (!ForceDirectories(WithoutSlash(staging), 0700)) throw EFCreateError(kNotCreated + staging, errno);
  for (const auto* album : changed) AtomicWriteFile(staging + album->first, album->second, 0600);
  AtomicWriteFile(staging + ProjectName, Set.Project, 0600);
  SwapIn(DataFolder);
  SyncFolder(ExtractFileDir(WithoutSlash(DataFolder)));
  RemoveFolder(staging);
}

void RemoveRecovery(const String& DataFolder) {
  RemoveFolder(RecoveryFolderOf(DataFolder));
  RemoveFolder(Beside(DataFolder, kStagingSuffix));
  RemoveFolder(Beside(DataFolder, kPreviousSuffix));
}

bool RecoveryWaiting(const String& DataFolder, const String& ProjectName) {
  const String target = RecoveryFolderOf(DataFolder);
  // A write cut short left its next content, or, after the swap, the previous one.
  RemoveFolder(Beside(DataFolder, kStagingSuffix));
  const String aside = Beside(DataFolder, kPreviousSuffix);
  if (!DirectoryExists(target) && DirectoryExists(aside)) RenameFile(WithoutSlash(aside), WithoutSlash(target));
  if (!DirectoryExists(target)) return false;
  const TDateTime written = FileAge(target + ProjectName), saved = FileAge(DataFolder + ProjectName);
  if (written >= 0 && (saved < 0 || written >= saved)) return true;
  SetRecoveryAside(DataFolder);
  return false;
}

String RestoreRecovery(const String& DataFolder, const String& ProjectName) {
  const String target = RecoveryFolderOf(DataFolder);
  std::vector<String> names;
  for (const TDirEntry& entry : ListDirectory(target))
    if (!entry.isDirectory && IsRecoveryFileName(entry.name, ProjectName)) names.push_back(entry.name);
  const String backup = FreeStampedName(DataFolder, kBackupInfix);
  if (!ForceDirectories(WithoutSlash(backup), 0700)) throw EFCreateError(kNotCreated + backup, errno);
  for (const String& name : names)
    if (FileExists(DataFolder + name)) AtomicWriteFile(backup + name, ReadFileBytes(DataFolder + name), 0600);
  // The project file last: until it is written the data lists the albums it listed.
  for (const String& name : names)
    if (name != ProjectName) AtomicWriteFile(DataFolder + name, ReadFileBytes(target + name), 0600);
  if (FileExists(target + ProjectName))
    AtomicWriteFile(DataFolder + ProjectName, ReadFileBytes(target + ProjectName), 0600);
  RemoveRecovery(DataFolder);
  return backup;
}

String SetRecoveryAside(const String& DataFolder) {
  const String aside = FreeStampedName(DataFolder, kRecoverySuffix + String(u"-"));
  RenameFile(WithoutSlash(RecoveryFolderOf(DataFolder)), WithoutSlash(aside));
  return aside;
}

TRecoveryWriter::TRecoveryWriter(String DataFolder, String ProjectName)
    : FDataFolder(std::move(DataFolder)), FProjectName(std::move(ProjectName)),
      FWorker(std::make_unique<TWorkerPool>(1)) {}

TRecoveryWriter::~TRecoveryWriter() {
  if (FLastJob >= 0) FWorker->Wait(FLastJob);
}

void TRecoveryWriter::Write(TRecoverySet Set) {
  FLastJob = FWorker->Submit([set = std::move(Set), data = FDataFolder, project = FProjectName] {
    try {
      WriteRecoverySet(set, data, project);
    } catch (const std::exception&) {
      // The previous recovery stays; the next change tries again.
    }
  });
}

void TRecoveryWriter::Discard() {
  if (FLastJob >= 0) FWorker->Wait(FLastJob);
  RemoveRecovery(FDataFolder);
}
