// The restore of a recovery at a start: every recovered file read once and checked whole, as the
// start reads the project and album files, then the data's files that it replaces kept in a
// backup folder and the checked bytes written in their place; a write that fails puts the data
// back as it was.
#include "model/RecoveryFiles.h"

#include "model/AlbumSet.h"
#include "model/RecoveryFolders.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"

#include <string>
#include <vector>

namespace {

// The data's files that a restore replaced.
constexpr char16_t kBackupInfix[] = u".before-recovery-";
constexpr char16_t kNothingToRestore[] = u"復元用のフォルダがありません：";
constexpr char16_t kDataUnchanged[] =
    u"\r\rデータフォルダは変更していません。保存されていない変更は、次のフォルダに残しました：\r";
constexpr char16_t kPartlyRestored[] =
    u"\r\rデータフォルダを元に戻せませんでした。置き換える前のデータは、次のフォルダに残しています：\r";

struct TFileBytes {
  String name;
  std::string bytes;
};

// Reads each recovered file once and checks its bytes whole, as a start reads the file: the
// bytes answered are the ones checked. A file that cannot be read sets the recovery aside, and
// EReadError names the file where it now lies.
std::vector<TFileBytes> CheckedRecoveredFiles(const String& DataFolder, const String& ProjectName) {
  const String folder = RecoveryFolderOf(DataFolder);
  std::vector<TFileBytes> files;
  for (const String& name : RecoveredFileNames(folder, ProjectName)) {
    try {
      std::string bytes = ReadDataFileBytes(folder + name);
      if (name == ProjectName)
        TQB_Albums::checkProjectBytes(bytes, folder + name);
      else
        TQB_Albums::checkAlbumBytes(bytes, folder + name);
      files.push_back({name, std::move(bytes)});
    } catch (const std::exception& e) {
      const String aside = SetRecoveryAside(DataFolder, ProjectName);
      throw EReadError(StringReplace(UserErrorMessage(e), folder + name, aside + name, rfReplaceAll) + kDataUnchanged +
                       aside);
    }
  }
  return files;
}

}  // namespace

String RestoreRecovery(const String& DataFolder, const String& ProjectName) {
  const String target = RecoveryFolderOf(DataFolder);
  // RecoveryWaiting has set aside what is not a recovery folder of the program's own.
  if (LookAtFolder(target, ProjectName).State != TFolderState::Own) throw EReadError(kNothingToRestore + target);
  // Nothing in the data changes unless every file can be read as the next start will read it.
  const std::vector<TFileBytes> recovered = CheckedRecoveredFiles(DataFolder, ProjectName);
  // The data's files that the restore replaces, as they were (those not there are removed again
  // when the restore fails).
  std::vector<std::pair<bool, std::string>> before(recovered.size());
  size_t written = 0;
  String backup;
  try {
    backup = MakeStampedFolder(DataFolder, kBackupInfix);
    for (size_t i = 0; i < recovered.size(); ++i) {
      const String file = DataFolder + recovered[i].name;
      if (!FileExists(file)) continue;
      before[i] = {true, ReadDataFileBytes(file)};
      AtomicWriteFile(backup + recovered[i].name, before[i].second, 0600);
    }
    // The project file last: until it is written the data lists the albums it listed.
    for (; written < recovered.size(); ++written)
      AtomicWriteFile(DataFolder + recovered[written].name, recovered[written].bytes, 0600);
  } catch (const std::exception& e) {
    // All or nothing: what was replaced is put back from the copy just made.
    bool putBack = true;
    for (size_t i = 0; i < written; ++i) {
      const String file = DataFolder + recovered[i].name;
      try {
        if (before[i].first)
          AtomicWriteFile(file, before[i].second, 0600);
        else if (!DeleteFile(file))
          putBack = false;
      } catch (const Exception&) {
        putBack = false;
      }
    }
    // The recovery stays for a start that can finish the restore.
    if (!putBack) throw EWriteError(UserErrorMessage(e) + kPartlyRestored + backup);
    if (!backup.empty()) {
      try {
        RemoveOwnFolder(backup, ProjectName);
      } catch (const Exception&) {
        // A copy of the data as it is stays beside it; pruned with the next restore's.
      }
    }
    // Set aside, so that the next write of this run does not replace it, nor a later start
    // fail at it again; the user hears where it is.
    throw EWriteError(UserErrorMessage(e) + kDataUnchanged + SetRecoveryAside(DataFolder, ProjectName));
  }
  // Changes to sample albums were not restored: they stay in the recovery, set aside.
  if (HoldsSampleAlbums(target))
    KeepSampleChangesAside(DataFolder, ProjectName);
  else
    RemoveRecovery(DataFolder, ProjectName);
  // Only once the restore is whole: a restore that failed and is tried again must not prune
  // the folder holding the data as it was before any of them.
  PruneStampedFolders(DataFolder, kBackupInfix, ProjectName, backup);
  return backup;
}
