// The recovery folder: the albums changed since the last save and the project list, written
// beside the data folder (never over the user's files) while the program runs, so that an
// abnormal end loses little; removed after a normal save, offered for restoring at the next
// start when it is newer than the data.
#pragma once

#include "model/ServiceIdBytes.h"
#include "platform/runtime/String.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TWorkerPool;

// What a save would write now: the project file's bytes and each album file's name and bytes.
struct TRecoverySet {
  std::string Project;
  std::vector<std::pair<String, std::string>> Albums;
};

// Service ids given to photos of one album file, by the file's name, with the album's own.
struct TRecoveryIds {
  String AlbumFile;
  int AlbumID = 0;
  std::vector<TServiceIdPlace> Ids;
};

// The recovery folder of a data folder ("…/Quiltbook/" → "…/Quiltbook.recovery/").
String RecoveryFolderOf(const String& DataFolder);

// The recovery's folders are never followed through a symbolic link: one that is a link, is no
// folder, or holds anything but the files the recovery writes is renamed aside untouched
// (beside the data folder, as a recovery set aside is) instead of being written into or
// removed, and the user is told through TakeRecoveryNotices.

// A recovery folder that cannot be emptied (its permissions, a file system that refuses) is
// renamed aside the same way, with what is left in it, and the user told, so that it stops
// neither a later write nor a start.

// Writes the albums of Set whose bytes differ from their files in DataFolder, and the project
// file, as the recovery folder's new whole content: written into a folder of their own (through
// the folder opened, never by its path), then swapped in at once, so that an end at any moment
// leaves the previous content or the new one. The sample albums are left out: the start writes
// them anew. When nothing differs from the data, the recovery folder is removed instead.
// Raises when a file cannot be written; the previous content is then left.
void WriteRecoverySet(const TRecoverySet& Set, const String& DataFolder, const String& ProjectName);
// Removes the recovery folder and what a write cut short left.
void RemoveRecovery(const String& DataFolder, const String& ProjectName);

// Whether a recovery folder (a whole one) is there and was written after the data's project
// file; a recovery folder that is older is moved aside, as on SetRecoveryAside, and so is one
// that holds nothing to restore but changes to sample albums (KeepSampleChangesAside). What a write
// cut short left is removed first; when that fails, the user is told (TakeRecoveryNotices) and
// the recovery is still offered.
bool RecoveryWaiting(const String& DataFolder, const String& ProjectName);
// First reads every recovered file (the sample albums' excepted) once and checks its bytes
// whole, as a start reads the project and album files; when one cannot be read, the data folder
// is left as it is, the recovery is set aside (SetRecoveryAside) and EReadError names the file
// where it now lies, the reason and the folder set aside. Then copies the data's project file
// and album files that the recovery replaces into a backup folder beside the data folder (named
// by the date and time), writes the bytes checked into the data folder, removes the recovery
// folder (or, when it holds changes to sample albums, sets it aside: KeepSampleChangesAside)
// and keeps the newest kKeptFoldersOfAKind backup folders. Returns the backup folder.
// All or nothing: when a write fails, what was replaced is put back from the copies, the backup
// folder is removed and the recovery set aside, and EWriteError says so and where the recovery
// is; only when the data cannot be put back does it raise naming the backup folder, the
// recovery left for a later start.
String RestoreRecovery(const String& DataFolder, const String& ProjectName);
// Whether the folder holds a sample album's file (which an earlier version wrote into
// recoveries; no restore writes it, as the start writes the sample albums anew).
bool HoldsSampleAlbums(const String& Folder);
// Whether the recovery holds anything a restore would change in the data: an album file, or a
// project file whose bytes differ from the data's.
bool HoldsWorkToRestore(const String& DataFolder, const String& ProjectName);
// Sets the recovery aside and tells the user (TakeRecoveryNotices) that its changes to sample
// albums were not restored and where they are kept.
void KeepSampleChangesAside(const String& DataFolder, const String& ProjectName);
// Renames the recovery folder beside itself (named by the date and time), so that it is not
// offered again but nothing is lost, and keeps the newest kKeptFoldersOfAKind of them. Returns
// its new name.
String SetRecoveryAside(const String& DataFolder, const String& ProjectName);

// What the user is to be told about recovery folders set aside and recovery writes that failed
// since the last call, from any thread; each text about a folder names it and where it is now.
// Information: what went as it should and is only told (a sample album's changes set aside);
// Errors: the rest.
struct TRecoveryNotices {
  std::vector<String> Errors;
  std::vector<String> Information;
};
TRecoveryNotices TakeRecoveryNoticesByKind();
// Both kinds, the errors first.
std::vector<String> TakeRecoveryNotices();

// Writes recovery sets on a worker of its own, one after another in the order given; a set that
// a newer one follows before its write has begun is skipped (the newer one holds all it would
// have written, or takes the albums it would have written). A write that fails leaves the
// previous recovery; the first failure of a run of them is told through TakeRecoveryNotices.
// The worker keeps the bytes of the albums written that differ from their files in the data
// folder, so that a change to a few albums of a large set hands over only those.
class TRecoveryWriter {
public:
  TRecoveryWriter(String DataFolder, String ProjectName);
  // Waits for the writes handed over.
  ~TRecoveryWriter();
  TRecoveryWriter(const TRecoveryWriter&) = delete;
  TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

  // Hands the worker a set to write, every album of the set in it; does not wait.
  void Write(TRecoverySet Set);
  // Hands the worker the project file and the albums changed since the last set handed over;
  // the recovery keeps the other albums as the sets before gave them. Does not wait.
  void WriteAlbums(TRecoverySet Part);
  // Hands the worker the project file and service ids given to photos of albums that have not
  // changed otherwise since the bytes the worker holds for them (or their files in the data
  // folder, where it holds none) were made: each id is placed into those bytes (PlaceServiceIds)
  // and the album taken in as WriteAlbums takes its albums, so that an album of many photos is not
  // made again for each id. Does not wait. An album whose ids cannot be placed is named to
  // OnIdsNotPlaced, on the worker, its ids left out.
  void WriteIds(std::string Project, std::vector<TRecoveryIds> Ids);
  std::function<void(const String& AlbumFile)> OnIdsNotPlaced;
  // Drops the sets handed over that no write has begun, without waiting for the write under way
  // (a polite end writes the data itself); whether one was dropped.
  bool DropPending();
  // Drops the sets handed over that no write has begun and waits for the write under way, then
  // removes the recovery folder (after a normal save);
  // a removal that fails is told through TakeRecoveryNotices, never raised.
  void Discard();
  // What the GUI thread has handed over so far: the sets, the album files in them (the cost of a
  // set on a large album set is in its albums) and the ids to place.
  struct THandedOver {
    int Sets = 0;
    int Albums = 0;
    int Ids = 0;  // handed over to be placed (WriteIds)
  };
  THandedOver HandedOver() const { return FHandedOver; }
  // Called (on the writer's worker, or in Discard) when a write or Discard gave something to
  // TakeRecoveryNotices; set before the first Write.
  std::function<void()> OnNotice;

private:
  struct TPendingSet {
    TRecoverySet Set;
    bool Whole = true;              // every album of the set is in it
    std::vector<TRecoveryIds> Ids;  // placed once the set's albums are taken in
  };
  void Hand(TRecoverySet Set, bool Whole, std::vector<TRecoveryIds> Ids = {});
  // On the worker: takes the set into what the recovery holds and writes that.
  void WriteHeld(TPendingSet Pending);

  String FDataFolder, FProjectName;
  bool FFailing = false;  // on the worker: the last write failed
  // On the worker (and in Discard, once it has waited): the albums handed over that differ from
  // their files in the data folder, by file name.
  std::vector<std::pair<String, std::string>> FDiffering;
  // The newest set handed over that no write has taken yet; a job is queued for it.
  std::mutex FPendingLock;
  std::optional<TPendingSet> FPending;
  std::unique_ptr<TWorkerPool> FWorker;
  int FLastJob = -1;
  THandedOver FHandedOver;  // the GUI thread's
};
