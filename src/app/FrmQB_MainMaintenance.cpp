// Album maintenance: re-linking photos whose files moved, removing and recovering the sample
// albums, clearing the display-image cache.
#include "app/FrmQB_Main.h"

#include "model/AppFolders.h"
#include "model/FileFinder.h"
#include "model/Routines.h"
#include "model/SampleAlbums.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/WaitCursor.h"

namespace {
// Keeps the albums in FAlbums in step with the files on disk. The link repair matches photos to
// files by name alone and marks each repaired photo RefreshRequested, so that the next ShowPage
// builds its picture again. Removing or recovering the sample albums, known by their GUIDs, is
// followed by ShowPage with a tree rebuild, which brings the window in line with the changed set.
constexpr char16_t kNothingToFix[] = u"このアルバムにはリンク先の修正が必要な写真はありません。";
constexpr char16_t kAskPhotoFolder[] =
    u"このアルバム中の写真が含まれるフォルダを指定してください。（サブフォルダも検索しますので、"
    u"大元のフォルダを指定してください）";
constexpr char16_t kFixDone[] = u"写真のリンク先の修正が以下の通り完了しました。\r\n";
constexpr char16_t kFixedCount[] = u"リンク先を修正できた写真の枚数: ";
constexpr char16_t kNotFixedCount[] = u"リンク先を修正できなかった写真の枚数: ";
constexpr char16_t kSheets[] = u"枚";
constexpr char16_t kConfirmClearCache[] =
    u"イメージキャッシュを消去してもよろしいですか？\r（アルバムを高速に読み込むための縮小写真がクリアされ、"
    u"次回ページを読み込む時に再作成されます。そのため、初回のみ各ページの表示に時間がかかります。"
    u"この機能は写真が正常に表示されない場合、またはQuiltフォトアルバムのデータを消去したいときにのみお使いください）";
constexpr char16_t kCacheCleared[] = u"イメージキャッシュをクリアしました。";
constexpr int kHelpMaintenance = 320;

// The sample albums in the order the commands handle them.
constexpr StringView kSampleGUIDs[] = {kSampleAlbum2GUID, kSampleAlbum1GUID};

// The photo lists are being walked while f runs, so f may change a photo but must not add or
// remove photos or pages.
template <class F>
void ForEachPhoto(TQB_Album& album, F f) {
  for (TQB_Page* page : album)
    for (TQB_Photo* photo : page->Photos()) f(*photo);
}
}  // namespace

// With Silent set, Folder is searched without asking, and neither a message nor a page refresh
// follows: the caller has to show the page again itself.
void TfrmAlbumMain::FixPictureLinks(TQB_Album* Album, const String& Folder, bool Silent) {
  if (!Album) return;
  // Counting first spares the user the folder question and the disk a recursive search when no
  // file is missing.
  int missing = 0;
  ForEachPhoto(*Album, [&](TQB_Photo& photo) { missing += FileExists(photo.FilePath) ? 0 : 1; });
  if (missing == 0) {
    if (!Silent) MessageDlg(kNothingToFix, TMsgDlgType::mtInformation, kHelpMaintenance);
    return;
  }
  String folder = Folder;
  if (!Silent && !SelectDirectory(kAskPhotoFolder, String(), folder)) return;
  int fixed = 0, notFixed = 0;
  {
    TWaitCursor wait;
    TStringList paths;
    const String root = IncludeTrailingPathDelimiter(folder);
    FindFilesRecursive(root + u"*.jpg", ffDefaultFilter, paths);
    FindFilesRecursive(root + u"*.jpeg", ffDefaultFilter, paths);
    // Names stand at the same positions as paths, so a match at names[i] gives the file paths[i].
    std::vector<String> names;
    names.reserve(paths.Count());
    for (int i = 0; i < paths.Count(); ++i) names.push_back(ExtractFileName(paths[i]));
    TStringList& index = FAlbums->AllPhotos();
    ForEachPhoto(*Album, [&](TQB_Photo& photo) {
      if (FileExists(photo.FilePath)) return;
      const String name = ExtractFileName(photo.FilePath);
      // Case is ignored and the first hit wins: with a\IMG1.jpg and b\img1.JPG found in that
      // order, a photo named Img1.jpg is linked to a\IMG1.jpg.
      for (size_t i = 0; i < names.size(); ++i) {
        if (!SameText(names[i], name)) continue;
        // The set's photo index is by path: the photo moves with its new one.
        RemoveListObject(index, &photo);
        photo.FilePath = paths[static_cast<int>(i)];
        index.AddObject(photo.FilePath, &photo);
        photo.RefreshRequested = true;
        ++fixed;
        return;
      }
      // Photos whose file is present have returned above, so with 5 photos, 2 of them missing and
      // one found, the message reports 1 and 1.
      ++notFixed;
    });
  }
  if (Silent) return;
  if (FCurrentAlbum) ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx, true);
  MessageDlg(kFixDone + (kFixedCount + IntToStr(fixed) + kSheets + u"\r\n") +
                 (kNotFixedCount + IntToStr(notFixed) + kSheets + u"\r\n"),
             TMsgDlgType::mtInformation, kHelpMaintenance);
}

void TfrmAlbumMain::FixSampleAlbumLinks() {
  for (StringView guid : kSampleGUIDs)
    if (TQB_Album* album = FAlbums->findAlbumByGUID(guid)) FixPictureLinks(album, SampleImagesFolder, true);
}

void TfrmAlbumMain::actAlbum_FixPictureFileLinkExecute() { FixPictureLinks(FCurrentAlbum, String(), false); }

void TfrmAlbumMain::actAlbum_RecoverSampleAlbumsExecute() {
  for (StringView guid : kSampleGUIDs) FAlbums->TempAlbumLinks().Add(String(guid));
  FAlbums->loadAlbumsFromTempAlbumLinks();
  if (FCurrentAlbum) ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx, true);
}

bool TfrmAlbumMain::actAlbum_RemoveSampleAlbumsExecute() {
  // Takes over the albums that leave the set and frees them on return, after ShowPage has moved
  // the window to another page.
  std::vector<TQB_AlbumPtr> removed;
  for (StringView guid : kSampleGUIDs) {
    TQB_Album* album = FAlbums->findAlbumByGUID(guid);
    if (!album) continue;
    // The window lets go of the album before the set does.
    if (album == FCurrentAlbum) ForgetCurrentAlbum();
    FAlbums->Remove(album);
    removed.emplace_back(album);
  }
  if (removed.empty()) return false;
  // ShowPage below needs an item 0, so a set left empty gets an untitled album first.
  if (FAlbums->Count() == 0) AddUntitledAlbum();
  PushUndoSnapshot();
  ShowPage(FAlbums->GetItem(0), 0, true);
  return true;
}

void TfrmAlbumMain::actAlbum_ClearImageCacheExecute() {
  if (MessageDlg(kConfirmClearCache, TMsgDlgType::mtConfirmation, kHelpMaintenance) != mrYes) return;
  {
    TWaitCursor wait;
    TStringList files;
    FindFiles(ImageCacheFolder + u"*.jpg", ffDefaultFilter, files);
    // A file that cannot be deleted stays.
    for (int i = 0; i < files.Count(); ++i) DeleteFile(files[i]);
  }
  MessageDlg(kCacheCleared, TMsgDlgType::mtInformation, 0);
}
