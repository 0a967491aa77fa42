#include "model/RecoveryFiles.h"

#include "model/RecoveryFolders.h"
#include "model/SampleAlbums.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kRecoverySuffix[] = u".recovery";
// The next content while it is written, and the previous one after the swap.
constexpr char16_t kStagingSuffix[] = u".recovery.new";
// The previous content where a folder cannot swap with another at once.
constexpr char16_t kPreviousSuffix[] = u".recovery.old";
// Recoveries set aside, and folders found in the recovery's places that it cannot use.
constexpr char16_t kAsideInfix[] = u".recovery-";
constexpr char16_t kNotCreated[] = u"復元用のフォルダを作成できません：";
constexpr char16_t kNotSwapped[] = u"復元用のフォルダを置き換えられません：";
constexpr char16_t kStrangeSetAside[] =
    u"復元用のフォルダの場所に、復元用に使えないものがありました。中身には触れずに、名前を変えて残しました。\r";
constexpr char16_t kNowAt[] = u"\r移した先：";
constexpr char16_t kNotEmptiedSetAside[] =
    u"復元用のフォルダを空にできなかったため、残っている中身はそのままに、名前を変えて残しました。\r";
constexpr char16_t kSamplesNotRestored[] =
    u"復元用のフォルダにあったサンプルアルバムへの変更は復元していません"
    u"（サンプルアルバムは起動のたびに元の内容に戻ります）。変更は、次のフォルダに残しました：\r";
constexpr char16_t kNotWritten[] =
    u"保存されていない変更を復元用のフォルダに書き込めませんでした。"
    u"このまま異常終了すると、前回の書き込みより後の変更は失われます。"
    u"書き込みは変更のたびにもう一度試みます。\r";

std::mutex gNoticesLock;
TRecoveryNotices gNotices;
// Notices given since the start, taken or not.
std::atomic<std::uint64_t> gNoticesGiven{0};

void Notify(String Text, bool Information = false) {
  std::lock_guard lock(gNoticesLock);
  (Information ? gNotices.Information : gNotices.Errors).push_back(std::move(Text));
  ++gNoticesGiven;
}

String WithoutSlash(const String& Folder) {
  return !Folder.empty() && Folder.back() == u'/' ? Folder.substr(0, Folder.size() - 1) : Folder;
}

String Beside(const String& DataFolder, StringView Suffix) { return WithoutSlash(DataFolder) + String(Suffix) + u"/"; }

void SyncFolder(const String& Folder) {
  const int fd = ::open(StringToUtf8(WithoutSlash(Folder)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames what is at a recovery folder's place, and that the recovery cannot use, aside
// untouched, and tells the user.
void SetStrangeAside(const String& Folder, const TFolderLook& Look, const String& DataFolder, const String& ProjectName) {
  const String aside = MoveAside(Folder, DataFolder, kAsideInfix);
  PruneStampedFolders(DataFolder, kAsideInfix, ProjectName, aside);
  Notify(kStrangeSetAside + Folder + u"\r" + Look.Reason + kNowAt + aside);
}

// What is at a recovery folder's place once a strange thing there has been set aside: Missing
// or Own.
TFolderState Usable(const String& Folder, const String& DataFolder, const String& ProjectName) {
  const TFolderLook look = LookAtFolder(Folder, ProjectName);
  if (look.State != TFolderState::Strange) return look.State;
  SetStrangeAside(Folder, look, DataFolder, ProjectName);
  return TFolderState::Missing;
}

// Removes a recovery folder, or sets aside what is at its place when it is not one. A folder
// that cannot be emptied (its permissions, a file system that refuses) would stop every later
// write and start at it: it is set aside too, as much of it as is left, and the user told.
// Raises only when it cannot be set aside either, naming first why it could not be emptied.
void ClearFolder(const String& Folder, const String& DataFolder, const String& ProjectName) {
  try {
    if (RemoveOwnFolder(Folder, ProjectName)) return;
    if (Usable(Folder, DataFolder, ProjectName) == TFolderState::Own) RemoveOwnFolder(Folder, ProjectName);
  } catch (const Exception& e) {
    String aside;
    try {
      aside = MoveAside(Folder, DataFolder, kAsideInfix);
    } catch (const Exception& notMoved) {
      throw EWriteError(e.Message() + u"\r" + notMoved.Message(), e.SystemError() ? e.SystemError() : notMoved.SystemError());
    }
    PruneStampedFolders(DataFolder, kAsideInfix, ProjectName, aside);
    Notify(kNotEmptiedSetAside + e.Message() + kNowAt + aside);
  }
}

// Puts the staging folder's content in the recovery folder's place at once; the previous
// content ends in the staging folder.
void SwapIn(const String& DataFolder, const String& ProjectName) {
  const String staging = Beside(DataFolder, kStagingSuffix), target = RecoveryFolderOf(DataFolder);
  const std::string from = StringToUtf8(WithoutSlash(staging)), to = StringToUtf8(WithoutSlash(target));
  if (Usable(target, DataFolder, ProjectName) == TFolderState::Missing) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw EWriteError(kNotSwapped + target, errno);
    return;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) throw EWriteError(kNotSwapped + target, errno);
  // A file system without the exchange: the previous content is set aside first, and a start
  // that finds it without a recovery folder takes it back.
  const String aside = Beside(DataFolder, kPreviousSuffix);
  ClearFolder(aside, DataFolder, ProjectName);
  if (!RenameFile(WithoutSlash(target), WithoutSlash(aside)) || ::rename(from.c_str(), to.c_str()) != 0)
    throw EWriteError(kNotSwapped + target, errno);
  ClearFolder(aside, DataFolder, ProjectName);
}

}  // namespace

String RecoveryFolderOf(const String& DataFolder) { return Beside(DataFolder, kRecoverySuffix); }

namespace {

using TAlbumBytes = std::pair<String, std::string>;

std::vector<TAlbumBytes>::iterator FindAlbum(std::vector<TAlbumBytes>& Albums, const String& Name) {
  return std::find_if(Albums.begin(), Albums.end(), [&Name](const TAlbumBytes& album) { return album.first == Name; });
}

// Whether an album of a set differs from its file in the data folder. The start writes the
// sample albums anew: a change to one is not kept by a restart, so none is offered as work to
// restore.
bool DiffersFromData(const TAlbumBytes& Album, const String& DataFolder) {
  return !IsSampleAlbumFileName(Album.first) && !FileHoldsBytes(DataFolder + Album.first, Album.second);
}

// The albums that differ from their files and the project file, as the recovery folder's whole
// content; the folder removed when the project file is the data's too and no album differs.
void WriteRecoveryContent(const std::vector<const TAlbumBytes*>& Changed, const std::string& Project,
                          const String& DataFolder, const String& ProjectName) {
  if (Changed.empty() && FileHoldsBytes(DataFolder + ProjectName, Project)) {
    RemoveRecovery(DataFolder, ProjectName);
    return;
  }
  const String staging = Beside(DataFolder, kStagingSuffix);
  ClearFolder(staging, DataFolder, ProjectName);
  // Made here, never found: a folder or link put in its place since is not written into.
  const std::string staging8 = StringToUtf8(WithoutSlash(staging));
  if (::mkdir(staging8.c_str(), 0700) != 0) throw EFCreateError(kNotCreated + staging, errno);
  // Its files go in through the folder itself: a link swapped into its place meanwhile never
  // leads them elsewhere.
  const int folder = ::open(staging8.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) throw EFCreateError(kNotCreated + staging, errno);
  try {
    for (const auto* album : Changed) AtomicWriteFileAt(folder, staging, album->first, album->second, 0600);
    AtomicWriteFileAt(folder, staging, ProjectName, Project, 0600);
  } catch (...) {
    ::close(folder);
    throw;
  }
  ::close(folder);
  SwapIn(DataFolder, ProjectName);
  SyncFolder(ExtractFileDir(WithoutSlash(DataFolder)));
  ClearFolder(staging, DataFolder, ProjectName);
}

}  // namespace

void WriteRecoverySet(const TRecoverySet& Set, const String& DataFolder, const String& ProjectName) {
  std::vector<const TAlbumBytes*> changed;
  for (const auto& album : Set.Albums)
    if (DiffersFromData(album, DataFolder)) changed.push_back(&album);
  WriteRecoveryContent(changed, Set.Project, DataFolder, ProjectName);
}

void RemoveRecovery(const String& DataFolder, const String& ProjectName) {
  for (StringView suffix : {kRecoverySuffix, kStagingSuffix, kPreviousSuffix})
    ClearFolder(Beside(DataFolder, suffix), DataFolder, ProjectName);
}

bool RecoveryWaiting(const String& DataFolder, const String& ProjectName) {
  const String target = RecoveryFolderOf(DataFolder);
  // A write cut short left its next content, or, after the swap, the previous one. What keeps
  // it from going is told, and never keeps the recovery from being offered.
  try {
    ClearFolder(Beside(DataFolder, kStagingSuffix), DataFolder, ProjectName);
  } catch (const Exception& e) {
    Notify(e.Message());
  }
  const String aside = Beside(DataFolder, kPreviousSuffix);
  if (Usable(target, DataFolder, ProjectName) == TFolderState::Missing) {
    if (Usable(aside, DataFolder, ProjectName) == TFolderState::Missing) return false;
    if (!RenameFile(WithoutSlash(aside), WithoutSlash(target))) return false;
  }
  const TDateTime written = FileAge(target + ProjectName), saved = FileAge(DataFolder + ProjectName);
  if (written < 0 || (saved >= 0 && written < saved)) {
    SetRecoveryAside(DataFolder, ProjectName);
    return false;
  }
  // A recovery of an earlier version may hold changes to sample albums, which no restore keeps:
  // one that holds nothing else is no work to offer. It is set aside and the user told where.
  if (!HoldsSampleAlbums(target) || HoldsWorkToRestore(DataFolder, ProjectName)) return true;
  KeepSampleChangesAside(DataFolder, ProjectName);
  return false;
}

bool HoldsSampleAlbums(const String& Folder) {
  for (const TDirEntry& entry : ListDirectory(Folder))
    if (IsSampleAlbumFileName(entry.name)) return true;
  return false;
}

bool HoldsWorkToRestore(const String& DataFolder, const String& ProjectName) {
  const String folder = RecoveryFolderOf(DataFolder);
  for (const String& name : RecoveredFileNames(folder, ProjectName)) {
    if (name != ProjectName) return true;
    try {
      if (!FileHoldsBytes(DataFolder + name, ReadFileBytes(folder + name))) return true;
    } catch (const Exception&) {
      // What cannot be compared is offered: the restore's check says what is wrong with it.
      return true;
    }
  }
  return false;
}

void KeepSampleChangesAside(const String& DataFolder, const String& ProjectName) {
  // Nothing of the user's went wrong: the samples are written anew at every start.
  Notify(kSamplesNotRestored + SetRecoveryAside(DataFolder, ProjectName), true);
}

String SetRecoveryAside(const String& DataFolder, const String& ProjectName) {
  const String aside = MoveAside(RecoveryFolderOf(DataFolder), DataFolder, kAsideInfix);
  PruneStampedFolders(DataFolder, kAsideInfix, ProjectName, aside);
  return aside;
}

TRecoveryNotices TakeRecoveryNoticesByKind() {
  std::lock_guard lock(gNoticesLock);
  return std::exchange(gNotices, {});
}

std::vector<String> TakeRecoveryNotices() {
  TRecoveryNotices taken = TakeRecoveryNoticesByKind();
  taken.Errors.insert(taken.Errors.end(), taken.Information.begin(), taken.Information.end());
  return std::move(taken.Errors);
}

TRecoveryWriter::TRecoveryWriter(String DataFolder, String ProjectName)
    : FDataFolder(std::move(DataFolder)), FProjectName(std::move(ProjectName)),
      FWorker(std::make_unique<TWorkerPool>(1)) {}

TRecoveryWriter::~TRecoveryWriter() {
  if (FLastJob >= 0) FWorker->Wait(FLastJob);
}

void TRecoveryWriter::Write(TRecoverySet Set) { Hand(std::move(Set), true); }

void TRecoveryWriter::WriteAlbums(TRecoverySet Part) { Hand(std::move(Part), false); }

void TRecoveryWriter::WriteIds(std::string Project, std::vector<TRecoveryIds> Ids) {
  TRecoverySet part;
  part.Project = std::move(Project);
  Hand(std::move(part), false, std::move(Ids));
}

void TRecoveryWriter::Hand(TRecoverySet Set, bool Whole, std::vector<TRecoveryIds> Ids) {
  ++FHandedOver.Sets;
  FHandedOver.Albums += int(Set.Albums.size());
  for (const TRecoveryIds& ids : Ids) FHandedOver.Ids += int(ids.Ids.size());
  {
    std::lock_guard lock(FPendingLock);
    const bool queued = FPending.has_value();
    if (!queued || Whole) {
      // A whole set holds every id given before it.
      FPending = TPendingSet{std::move(Set), Whole, std::move(Ids)};
    } else {
      for (TRecoveryIds& ids : Ids) FPending->Ids.push_back(std::move(ids));
      // The set waiting takes this one's albums in place of its own, and its project file.
      TRecoverySet& pending = FPending->Set;
      for (auto& album : Set.Albums) {
        auto same = FindAlbum(pending.Albums, album.first);
        if (same != pending.Albums.end()) same->second = std::move(album.second);
        else pending.Albums.push_back(std::move(album));
      }
      pending.Project = std::move(Set.Project);
    }
    // The job queued for the set replaced has not begun: it takes this one instead.
    if (queued) return;
  }
  FLastJob = FWorker->Submit([this] {
    std::optional<TPendingSet> pending;
    {
      std::lock_guard lock(FPendingLock);
      pending.swap(FPending);
    }
    if (!pending) return;
    const std::uint64_t given = gNoticesGiven;
    try {
      WriteHeld(std::move(*pending));
      FFailing = false;
    } catch (const std::exception& e) {
      // The previous recovery stays; the next change tries again. The user hears of the first
      // failure of a run of them, not of each.
      if (!std::exchange(FFailing, true)) Notify(kNotWritten + UserErrorMessage(e));
    }
    if (OnNotice && gNoticesGiven != given) OnNotice();
  });
}

void TRecoveryWriter::WriteHeld(TPendingSet Pending) {
  // What the recovery is to hold is settled before the write: one that fails is tried again whole
  // by the next.
  if (Pending.Whole) FDiffering.clear();
  auto takeIn = [this](TAlbumBytes& album) {
    auto held = FindAlbum(FDiffering, album.first);
    if (!DiffersFromData(album, FDataFolder)) {
      if (held != FDiffering.end()) FDiffering.erase(held);
    } else if (held != FDiffering.end()) {
      held->second = std::move(album.second);
    } else {
      FDiffering.push_back(std::move(album));
    }
  };
  for (auto& album : Pending.Set.Albums) takeIn(album);
  // Ids placed into the bytes held for their album, or into its file's: all of an album's in one
  // pass over its bytes (a large album's bytes are costly to go through, let alone to copy).
  std::vector<TRecoveryIds> albumIds;
  for (TRecoveryIds& ids : Pending.Ids) {
    auto same = std::find_if(albumIds.begin(), albumIds.end(),
                             [&ids](const TRecoveryIds& a) { return a.AlbumFile == ids.AlbumFile; });
    if (same == albumIds.end()) {
      albumIds.push_back(std::move(ids));
    } else {
      same->AlbumID = ids.AlbumID;
      same->Ids.insert(same->Ids.end(), ids.Ids.begin(), ids.Ids.end());
    }
  }
  std::vector<String> notPlaced;
  for (TRecoveryIds& ids : albumIds) {
    if (auto held = FindAlbum(FDiffering, ids.AlbumFile); held != FDiffering.end()) {
      if (!PlaceServiceIds(held->second, ids.AlbumID, std::move(ids.Ids)))
        notPlaced.push_back(ids.AlbumFile);
      else if (!DiffersFromData(*held, FDataFolder)) FDiffering.erase(held);
      continue;
    }
    TAlbumBytes album{ids.AlbumFile, std::string()};
    try {
      album.second = ReadFileBytes(FDataFolder + ids.AlbumFile);
    } catch (const Exception&) {
      notPlaced.push_back(ids.AlbumFile);
      continue;
    }
    if (PlaceServiceIds(album.second, ids.AlbumID, std::move(ids.Ids))) takeIn(album);
    else notPlaced.push_back(ids.AlbumFile);
  }
  if (OnIdsNotPlaced)
    for (const String& file : notPlaced) OnIdsNotPlaced(file);
  std::vector<const TAlbumBytes*> changed;
  changed.reserve(FDiffering.size());
  for (const TAlbumBytes& album : FDiffering) changed.push_back(&album);
  WriteRecoveryContent(changed, Pending.Set.Project, FDataFolder, FProjectName);
}

bool TRecoveryWriter::DropPending() {
  std::lock_guard lock(FPendingLock);
  const bool pending = FPending.has_value();
  FPending.reset();
  return pending;
}

void TRecoveryWriter::Discard() {
  // A set not begun is not written: the data holds it by now. The write under way is waited for.
  DropPending();
  if (FLastJob >= 0) FWorker->Wait(FLastJob);
  FFailing = false;
  // The data holds every album as saved now.
  FDiffering.clear();
  const std::uint64_t given = gNoticesGiven;
  try {
    RemoveRecovery(FDataFolder, FProjectName);
  } catch (const Exception& e) {
    // What was saved stays saved; a recovery left behind is older than the data at the next
    // start, which sets it aside.
    Notify(e.Message());
  }
  if (OnNotice && gNoticesGiven != given) OnNotice();
}
