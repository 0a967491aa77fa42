// Backups of albums as ZIP archives, restoring them, and restoring the older project-file
// backups, which replace the whole album set.
#include "app/FrmQB_Main.h"

#include "app/BackupArchive.h"
#include "canvas/panel/FlexPanel.h"
#include "imaging/thumbnails/ImageListView.h"
#include "model/AppFolders.h"
#include "model/SampleAlbums.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/ProgressDialog.h"
#include "platform/windows/TreeView.h"
#include "platform/windows/WaitCursor.h"

#include <algorithm>
#include <set>

namespace {
constexpr char16_t kBackupSubfolder[] = u"バックアップ/";
constexpr char16_t kRestoreSubfolder[] = u"復元先/";
constexpr char16_t kBackupPrefix[] = u"QuiltPhotoAlbum_";
constexpr char16_t kAllAlbums[] = u"全アルバム";
constexpr char16_t kBackupExt[] = u".qbzip";
constexpr char16_t kBackupFilter[] = u"Quiltフォトアルバムバックアップファイル|*.qbzip";
constexpr char16_t kRestoreFilter[] =
    u"Quiltフォトアルバムバックアップファイル|*.qbzip|旧Quiltフォトアルバムバックアップファイル|*.qbbak";
constexpr char16_t kRestoreDefaultExt[] = u"qbzip";
constexpr char16_t kNoBackupFolder[] = u"バックアップフォルダを作成できませんでした。\r";
constexpr char16_t kNoRestoreFolder[] = u"データ復元フォルダを作成できませんでした。\r";
constexpr char16_t kMissingBackgrounds[] = u"背景画像ファイルが%d個見つかりませんでした。";
constexpr char16_t kMissingPhotos[] = u"写真ファイルが%d個見つかりませんでした。";
constexpr char16_t kMissingHeading[] = u"見つからなかったファイルは以下の通りです：";
constexpr char16_t kBackupDone[] = u"バックアップを作成しました。\r";
constexpr char16_t kBackupNothing[] =
    u"バックアップの作成に失敗しました。（サンプルアルバムのバックアップは作成されません。）";
constexpr char16_t kBackupWriteFailed[] = u"バックアップファイルを書き込めませんでした。\r";
// Albums listed whose files could not be read (they are kept as they are for a later start):
// a backup cannot hold them, and says so instead of being told as complete.
constexpr char16_t kBackupLeavesOut[] =
    u"バックアップを作成しましたが、次のアルバムはアルバムファイルを読み込めないため含まれていません：";
constexpr char16_t kBackupLeftOutFile[] = u"\r\r作成したバックアップファイル：\r";
constexpr char16_t kBackupNoneReadable[] =
    u"バックアップを作成できませんでした。次のアルバムはアルバムファイルを読み込めないため含められません：";
constexpr char16_t kAlbumNotReadable[] =
    u"このアルバムはアルバムファイルを読み込めないため、バックアップを作成できません：\r";
constexpr char16_t kNotBackedUpHeading[] =
    u"同じ名前のファイルが既にあるため、次のファイルはバックアップされませんでした：";
constexpr char16_t kCannotOpenBackup[] = u"バックアップファイルを開けませんでした。\r";
constexpr char16_t kConfirmRestore[] =
    u"バックアップからの復元を行います。この操作は元に戻せませんがよろしいですか？";
constexpr char16_t kNotRestoredHeading[] = u"次のファイルは復元されませんでした：";
constexpr char16_t kBadAlbumGUID[] = u"アルバムIDが正しくないため、復元されませんでした：";
constexpr char16_t kNotAnAlbum[] = u"アルバムファイルではないため、復元されませんでした：";
constexpr char16_t kAlbumNotRestored[] = u"アルバムを復元できませんでした：";
constexpr char16_t kAlbumCutShort[] = u"アルバムファイルが途中で終わっているため、復元されませんでした：";
constexpr char16_t kNotABackup[] = u"バックアップファイルではないため、復元できませんでした：";
// The top element of a project file.
constexpr char16_t kProjectElement[] = u"Quiltbook";
constexpr int kHelpBackup = 320;
constexpr char16_t kRestoreTooLarge[] = u"展開後の大きさの合計が上限（%dGB）を超えています。";
constexpr char16_t kRestoreWriteFailed[] = u"復元したファイルを書き込めませんでした。\r";
constexpr char16_t kRestoreNoSpace[] = u"復元先フォルダの空き容量が足りないため、復元できませんでした（必要な空き容量：%s MB、現在の空き容量：%s MB）。\r";
constexpr char16_t kRestoringFiles[] = u"バックアップからファイルを復元しています…";
constexpr char16_t kRestoringAlbums[] = u"アルバムを復元しています…";
constexpr char16_t kMoreLines[] = u"…ほか%d件";
constexpr char16_t kRestoreDone[] = u"バックアップから%d個のアルバムと%d個のファイルを復元しました。";
constexpr char16_t kOldRestoreDone[] = u"バックアップから%d個のアルバムを復元しました。";
// Entries larger than any file the program reads are not extracted.
constexpr std::uint64_t kMaxEntryBytes = kMaxFileBytes;
// A restore as a whole: a few times the photos an album can sensibly hold.
constexpr std::uint64_t kMaxRestoreBytes = std::uint64_t(32) << 30;

bool IsSampleAlbum(const TQB_Album& album) {
  return album.GUID == kSampleAlbum1GUID || album.GUID == kSampleAlbum2GUID;
}

// A file name cannot hold "/": a title with one still names one file.
String FileNamePart(const String& text) {
  String s = text;
  for (char16_t& c : s)
    if (c == u'/' || c == 0) c = u'_';
  return s;
}

// The archive's entries, each name taken once.
class TBackupEntries {
public:
  explicit TBackupEntries(TBackupZipWriter& zip) : FZip(zip) {}
  // False when another file already took the entry name.
  bool AddFile(const String& path) {
    const String name = MakeBackupEntryName(path);
    if (!FNames.insert(name).second) return false;
    FZip.AddFile(name, path);
    return true;
  }
  bool AddBytes(const String& name, std::string bytes) {
    if (!FNames.insert(name).second) return false;
    FZip.AddBytes(name, std::move(bytes));
    return true;
  }

private:
  TBackupZipWriter& FZip;
  std::set<String> FNames;
};

// The message of a restore folder without room, sizes in megabytes (what is needed rounded up).
String NoSpaceText(std::uint64_t needed, std::uint64_t available) {
  const String text = kRestoreNoSpace;
  const size_t first = text.find(u"%s"), second = text.find(u"%s", first + 2);
  return text.substr(0, first) + U(std::to_string((needed >> 20) + ((needed & 0xFFFFF) != 0))) +
         text.substr(first + 2, second - first - 2) + U(std::to_string(available >> 20)) + text.substr(second + 2);
}

// Extracts every entry into the folder: the indices extracted, the names skipped. False, with
// no file left behind, when the user cancelled or the files could not be written.
bool ExtractEntries(const TBackupZipReader& zip, const String& folder, TProgressDialog& progress,
                    std::vector<int>& extracted, std::vector<String>& skipped) {
  TBackupExtraction extraction(zip, folder);
  const int count = zip.EntryCount();
  for (int i = 0; i < count; ++i) {
    if (!progress.Step(i)) return false;
    // A folder's entry holds no file; the files in it have entries of their own.
    const String name = zip.EntryName(i);
    if (!name.empty() && name.back() == u'/') continue;
    if (extraction.Extract(i, kMaxEntryBytes)) extracted.push_back(i);
    else skipped.push_back(name);
  }
  if (!progress.Step(count)) return false;
  try {
    const std::vector<int> failed = extraction.Commit();
    for (int i : failed) skipped.push_back(zip.EntryName(i));
    const std::set<int> lost(failed.begin(), failed.end());
    std::erase_if(extracted, [&](int i) { return lost.count(i) != 0; });
  } catch (const EBackupArchiveError& e) {
    MessageDlg(kRestoreWriteFailed + folder + u"\r" + e.Message(), TMsgDlgType::mtError, kHelpBackup);
    return false;
  }
  return true;
}
}  // namespace

// ---- backup

void TfrmAlbumMain::actProj_BackupCurrentAlbumExecute() {
  if (FCurrentAlbum) MakeBackup(FCurrentAlbum);
}

void TfrmAlbumMain::actProj_MakeBackupAllExecute() { MakeBackup(nullptr); }

void TfrmAlbumMain::MakeBackup(TQB_Album* Album) {
  // An album the set does not hold (one whose file could not be read is never read into it)
  // has nothing a backup could keep, nor has one whose GUID names no file.
  if (Album && (FAlbums->IndexOf(Album) < 0 || !IsValidGUIDString(Album->GUID))) {
    MessageDlg(kAlbumNotReadable + Album->Title, TMsgDlgType::mtError, kHelpBackup);
    return;
  }
  const String folder = AlbumDocumentsFolder + kBackupSubfolder;
  if (!ForceDirectories(folder)) {
    MessageDlg(kNoBackupFolder + folder, TMsgDlgType::mtError, kHelpBackup);
    return;
  }
  const String stamp = FormatDateTime(u"yyyy-mm-dd-hhnnss", Now());
  const String title = Album ? FileNamePart(Album->Title) : String(kAllAlbums);
  TSaveDialog sdBackupZip;
  sdBackupZip.Filter = kBackupFilter;
  sdBackupZip.DefaultExt = u"qbzip";
  sdBackupZip.OverwritePrompt = true;
  sdBackupZip.InitialDir = folder;
  sdBackupZip.FileName = folder + kBackupPrefix + title + u"_" + stamp + kBackupExt;
  if (!sdBackupZip.Execute()) return;
  const String fileName = sdBackupZip.FileName;

  std::set<String> added;
  std::vector<String> missing, notAdded;
  // The albums of the set the backup cannot hold, by title.
  std::vector<String> leftOut = Album ? std::vector<String>() : FAlbums->unreadAlbumNames();
  int missingBackgrounds = 0, missingPhotos = 0;
  bool written = false;
  try {
    TBackupZipWriter zip(fileName);
    TBackupEntries entries(zip);
    {
      TWaitCursor wait;
      // Background files, then photos: each existing file once, missing ones counted.
      auto addFile = [&](const String& path, int& missingCount) {
        if (!added.insert(path).second) return;
        if (!FileExists(path)) {
          ++missingCount;
          missing.push_back(path);
        } else if (!entries.AddFile(path)) {
          notAdded.push_back(path);
        }
      };
      for (TQB_Album* album : *FAlbums) {
        if (IsSampleAlbum(*album) || (Album && album != Album)) continue;
        // The album as saving it would write it, unsaved edits included.
        if (!IsValidGUIDString(album->GUID)) {
          leftOut.push_back(album->Title);
          continue;
        }
        if (!entries.AddBytes(album->GUID + String(kAlbumExt), album->saveToBytes())) {
          notAdded.push_back(album->Title);
          continue;
        }
        for (const TQB_Page* page : *album) {
          if (!page->BackgroundFile.empty()) addFile(page->BackgroundFile, missingBackgrounds);
          for (const TQB_Photo* photo : page->Photos()) addFile(photo->FilePath, missingPhotos);
        }
        if (missingBackgrounds > 0)
          MessageDlg(Counted(kMissingBackgrounds, missingBackgrounds), TMsgDlgType::mtError, 0);
        if (missingPhotos > 0) MessageDlg(Counted(kMissingPhotos, missingPhotos), TMsgDlgType::mtError, 0);
        if (!missing.empty()) MessageDlg(ListedLines(kMissingHeading, missing, kMoreLines), TMsgDlgType::mtError, 0);
        written = true;
      }
    }
    if (!notAdded.empty())
      MessageDlg(ListedLines(kNotBackedUpHeading, notAdded, kMoreLines), TMsgDlgType::mtError, kHelpBackup);
    if (!written) {
      // An archive without albums is no backup: none is left behind.
      zip.Discard();
      if (!leftOut.empty())
        MessageDlg(ListedLines(kBackupNoneReadable, leftOut, kMoreLines), TMsgDlgType::mtError, kHelpBackup);
      else
        MessageDlg(kBackupNothing, TMsgDlgType::mtInformation, kHelpBackup);
      return;
    }
    TWaitCursor wait;
    zip.Close();
  } catch (const EBackupArchiveError& e) {
    MessageDlg(kBackupWriteFailed + fileName + u"\r" + e.Message(), TMsgDlgType::mtError, kHelpBackup);
    return;
  }
  if (!leftOut.empty())
    MessageDlg(ListedLines(kBackupLeavesOut, leftOut, kMoreLines) + kBackupLeftOutFile + fileName,
               TMsgDlgType::mtError, kHelpBackup);
  else
    MessageDlg(kBackupDone + fileName, TMsgDlgType::mtInformation, kHelpBackup);
}

// ---- restore

bool TfrmAlbumMain::actProj_RestoreBackupAllExecute() {
  TOpenDialog odRestore;
  odRestore.Filter = kRestoreFilter;
  odRestore.InitialDir = AlbumDocumentsFolder + kBackupSubfolder;
  odRestore.DefaultExt = kRestoreDefaultExt;
  if (!odRestore.Execute()) return false;
  if (MessageDlg(kConfirmRestore, TMsgDlgType::mtConfirmation, kHelpBackup) != mrYes) return false;
  const String fileName = odRestore.FileName;
  if (LowerCase(ExtractFileExt(fileName)) == kBackupExt) return RestoreZipBackup(fileName);
  return RestoreOldBackup(fileName);
}

String TfrmAlbumMain::RestoreAlbumFile(const String& AlbumFile, const String& RestoreFolder) {
  TXMLProject doc(false);
  doc.LoadFromFile(AlbumFile);
  // Restored, part of an album would replace the whole one in the data folder.
  if (doc.CutShort()) return kAlbumCutShort;
  const TXMLItem* node = doc.FindItemByNodeName(nullptr, kAlbum);
  if (!node) return kNotAnAlbum;
  // The GUID names the album's file in the data folder; the album keeps the archive's.
  if (!IsValidGUIDString(node->GetElementAsString(kAlbumID))) return kBadAlbumGUID;
  TQB_AlbumPtr album(new TQB_Album());
  album->AllPhotos = &FAlbums->AllPhotos();
  album->loadFromXML(*node);
  for (TQB_Page* page : *album) {
    if (!page->BackgroundFile.empty())
      page->BackgroundFile = RestoreFolder + MakeBackupEntryName(page->BackgroundFile);
    for (TQB_Photo* photo : page->Photos()) photo->FilePath = RestoreFolder + MakeBackupEntryName(photo->FilePath);
  }
  // Saved first: a failed write leaves the album in memory as it was.
  album->saveToFile(DataFolder + album->GUID + String(kAlbumExt));
  FSavedViews.Remember(*album);
  if (TQB_Album* old = FAlbums->findAlbumByGUID(album->GUID)) {
    if (old == FCurrentAlbum) ForgetCurrentAlbum();
    tvAlbum->Clear();  // its nodes stand for the album that goes; the tree is rebuilt after
    FAlbums->Remove(old);
    TQB_AlbumPtr freed(old);
  }
  FAlbums->TempAlbumLinks().Add(album->GUID);
  return String();
}

bool TfrmAlbumMain::RestoreZipBackup(const String& FileName) {
  std::unique_ptr<TBackupZipReader> opened;
  try {
    opened = std::make_unique<TBackupZipReader>(FileName);
  } catch (const EBackupArchiveError& e) {
    MessageDlg(kCannotOpenBackup + FileName + u"\r" + e.Message(), TMsgDlgType::mtError, kHelpBackup);
    return false;
  }
  TBackupZipReader& zip = *opened;
  // Refused before anything is written.
  if (zip.TotalSize() > kMaxRestoreBytes) {
    MessageDlg(kCannotOpenBackup + FileName + u"\r" + Counted(kRestoreTooLarge, int(kMaxRestoreBytes >> 30)),
               TMsgDlgType::mtError, kHelpBackup);
    return false;
  }
  const String restoreFolder = AlbumPicturesFolder + kRestoreSubfolder;
  if (!ForceDirectories(restoreFolder)) {
    MessageDlg(kNoRestoreFolder + restoreFolder, TMsgDlgType::mtError, kHelpBackup);
    return false;
  }
  // Refused before anything is written, rather than filling the disk part-way.
  const std::uint64_t needed = zip.ExtractedSize(kMaxEntryBytes);
  const std::uint64_t available = FreeBytesIn(restoreFolder);
  if (needed > available) {
    MessageDlg(NoSpaceText(needed, available) + restoreFolder, TMsgDlgType::mtError, kHelpBackup);
    return false;
  }
  std::vector<String> skipped, failures;
  int restoredAlbums = 0, restoredFiles = 0;
  {
    TWaitCursor wait;
    TProgressDialog progress(kRestoringFiles, zip.EntryCount());
    std::vector<int> extracted;
    if (!ExtractEntries(zip, restoreFolder, progress, extracted, skipped)) return false;
    std::vector<String> albumFiles;
    std::set<String> seen;
    for (int i : extracted) {
      const String name = zip.EntryName(i);
      if (LowerCase(ExtractFileExt(name)) != kAlbumExt) ++restoredFiles;
      else if (seen.insert(name).second) albumFiles.push_back(name);
    }
    progress.SetText(kRestoringAlbums);
    progress.SetMaximum(int(albumFiles.size()));
    // Each album on its own: one that fails leaves the others restored. Once cancelled, the
    // album files left are only removed.
    bool cancelled = false;
    for (size_t k = 0; k < albumFiles.size(); ++k) {
      const String& name = albumFiles[k];
      const String path = restoreFolder + name;
      cancelled = cancelled || !progress.Step(int(k));
      if (!cancelled) {
        try {
          String heading = RestoreAlbumFile(path, restoreFolder);
          if (!heading.empty()) failures.push_back(heading + name);
          else ++restoredAlbums;
        } catch (const Exception& e) {
          failures.push_back(kAlbumNotRestored + name + u"\r" + e.Message());
        }
      }
      DeleteFile(path);
    }
  }
  try {
    FAlbums->loadAlbumsFromTempAlbumLinks();
  } catch (const Exception& e) {
    failures.push_back(kAlbumNotRestored + e.Message());
    FAlbums->TempAlbumLinks().Clear();
  }
  if (FAlbums->Count() == 0) AddUntitledAlbum();
  if (restoredAlbums + restoredFiles > 0)
    MessageDlg(Counted(Counted(kRestoreDone, restoredAlbums).c_str(), restoredFiles), TMsgDlgType::mtInformation,
               kHelpBackup);
  String report = failures.empty() ? String() : ListedLines(String(), failures, kMoreLines).substr(1);
  if (!skipped.empty()) report += (report.empty() ? u"" : u"\r") + ListedLines(kNotRestoredHeading, skipped, kMoreLines);
  if (!report.empty()) MessageDlg(report, TMsgDlgType::mtError, kHelpBackup);
  PushUndoSnapshot();
  ShowPage(FAlbums->GetItem(0), 0, true);
  return true;
}

bool TfrmAlbumMain::RestoreOldBackup(const String& FileName) {
  // The new set is complete before the current one goes.
  auto fresh = std::make_unique<TQB_Albums>();
  try {
    TXMLProject doc(false);
    doc.LoadFromFile(FileName);
    if (!doc.RootItem()->FindChildItemByNodeName(kProjectElement))
      throw EReadError(kNotABackup + FileName);
    fresh->loadFromXML(*doc.RootItem());
    fresh->loadAlbumsFromTempAlbumLinks();
  } catch (...) {
    fresh->freeAllAlbums();
    throw;
  }
  if (fresh->WatchFolders().Count() == 0) fresh->WatchFolders().Assign(FAlbums->WatchFolders());
  const int restored = int(std::count_if(fresh->begin(), fresh->end(), [](const TQB_Album* a) { return !IsSampleAlbum(*a); }));
  ReplaceAlbumSet(std::move(fresh));
  if (FAlbums->Count() == 0) AddUntitledAlbum();
  TQB_Album* album = FAlbums->getLastViewedAlbum();
  ShowPage(album, album->ActivePageIdx, true);
  PushUndoSnapshot();
  MessageDlg(Counted(kOldRestoreDone, restored), TMsgDlgType::mtInformation, kHelpBackup);
  return true;
}
