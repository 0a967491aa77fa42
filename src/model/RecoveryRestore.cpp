// The restore of a recovery at a start: every recovered file read whole first, as the start
// reads the project and album files, then the data's files that it replaces kept in a backup
// folder and the recovered ones written in their place.
#include "model/RecoveryFiles.h"

#include "model/AlbumSet.h"
#include "model/RecoveryFolders.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"

#include <algorithm>
#include <vector>

namespace {

// The data's files that a restore replaced.
constexpr char16_t kBackupInfix[] = u".before-recovery-";
constexpr char16_t kNothingToRestore[] = u"復元用のフォルダがありません：";
constexpr char16_t kDataUnchanged[] =
    u"\r\rデータフォルダは変更していません。保存されていない変更は、次のフォルダに残しました：\r";
constexpr char16_t kReplacedKeptIn[] = u"\r\r置き換える前のデータは、次のフォルダに残しています：\r";

// The files of a recovery folder that a restore writes, the project file last.
std::vector<String> RecoveredNames(const String& Folder, const String& ProjectName) {
  std::vector<String> names;
  bool project = false;
  for (const TDirEntry& entry : ListDirectory(Folder)) {
    if (entry.name == ProjectName) project = true;
    // A temporary file left by a write cut short is no part of the recovery.
    else if (entry.name.ends_with(kAlbumExt) && IsRecoveryFileName(entry.name, ProjectName)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  if (project) names.push_back(ProjectName);
  return names;
}

// Reads each recovered file whole, as a start would; the reason for the user of the first that
// cannot be read, or empty.
String UnreadableRecoveredFile(const String& Folder, const std::vector<String>& Names, const String& ProjectName) {
  for (const String& name : Names) {
    try {
      if (name == ProjectName)
        TQB_Albums::checkProjectFile(Folder + name);
      else
        TQB_Albums::checkAlbumFile(Folder + name);
    } catch (const std::exception& e) {
      return UserErrorMessage(e);
    }
  }
  return String();
}

}  // namespace

String RestoreRecovery(const String& DataFolder, const String& ProjectName) {
  const String target = RecoveryFolderOf(DataFolder);
  // RecoveryWaiting has set aside what is not a recovery folder of the program's own.
  if (LookAtFolder(target, ProjectName).State != TFolderState::Own) throw EReadError(kNothingToRestore + target);
  const std::vector<String> names = RecoveredNames(target, ProjectName);
  // Nothing in the data changes unless every file can be read as the next start will read it.
  if (const String unreadable = UnreadableRecoveredFile(target, names, ProjectName); !unreadable.empty())
    throw EReadError(unreadable + kDataUnchanged + SetRecoveryAside(DataFolder, ProjectName));
  const String backup = MakeStampedFolder(DataFolder, kBackupInfix);
  try {
    for (const String& name : names)
      if (FileExists(DataFolder + name)) AtomicWriteFile(backup + name, ReadFileBytes(DataFolder + name), 0600);
    // The project file last: until it is written the data lists the albums it listed.
    for (const String& name : names) AtomicWriteFile(DataFolder + name, ReadFileBytes(target + name), 0600);
  } catch (const std::exception& e) {
    throw EWriteError(UserErrorMessage(e) + kReplacedKeptIn + backup);
  }
  RemoveRecovery(DataFolder, ProjectName);
  // Only once the restore is whole: a restore that failed and is tried again must not prune
  // the folder holding the data as it was before any of them.
  PruneStampedFolders(DataFolder, kBackupInfix, ProjectName, backup);
  return backup;
}
