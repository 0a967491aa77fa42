// Commands whose dialogs come with their own features: album creation and deletion, naming,
// photo import, the photo list and the service account.
#include "app/FrmQB_Main.h"

#include "app/FolderPhotos.h"
#include "app/FrmQB_AlbumName.h"
#include "app/FrmQB_ImportPhoto.h"
#include "app/FrmQB_Organize.h"
#include "app/FrmQB_PhotoList.h"
#include "app/FrmQB_PhotozouSettings.h"
#include "app/FrmQB_SelectImportMethod.h"
#include "app/MainTexts.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/windows/WaitCursor.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "model/PictureSize.h"
#include "model/Routines.h"
#include "platform/runtime/String.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Timers.h"
#include "platform/windows/TreeView.h"

#include <algorithm>

namespace {
constexpr char16_t kSampleGroup[] = u"サンプルアルバム";
// Caption and mask alternate, separated by bars, so a further file type needs both parts.
constexpr char16_t kImportFilter[] = u"JPEG写真|*.jpg|全てのファイル|*.*";
constexpr char16_t kImportDefaultExt[] = u"jpg";
constexpr char16_t kChooseFolderPrompt[] = u"インポートしたい写真を含むフォルダを指定してください。";
constexpr char16_t kFolderTreeHint[] =
    u"画面左のフォルダツリーからフォルダを選ぶと写真の一覧が表示されますので、アルバムに追加したい写真を"
    u"選んで右側のアルバムページにドラッグ・アンド・ドロップして下さい。（[CTRL]キーを押しながら写真を選べば、"
    u"複数の写真を一度に追加できます。）。\r\r終了したら、画面左上の「アルバム」タブをクリックすれば、"
    u"アルバムツリー表示に戻す事が出来ます。";
}  // namespace

void TfrmAlbumMain::actAlbum_CreateExecute() {
  // The smart pointer owns the album until the dialog is confirmed, so cancelling frees it.
  TQB_AlbumPtr album(new TQB_Album());
  album->AllPhotos = &FAlbums->AllPhotos();
  // A new album starts in the group of the current one, except that the sample group is not passed
  // on.
  if (FCurrentAlbum && FCurrentAlbum->GroupName != kSampleGroup) album->GroupName = FCurrentAlbum->GroupName;
  // On OK the dialog has placed the album into the set.
  if (!EditAlbumOrPageName(album.get(), nullptr)) return;
  // The set holds the album from here on; without release() it would be destroyed at the end of
  // this method while still listed.
  TQB_Album* added = album.release();
  PushUndoSnapshot();
  ShowPage(added, 0, true);
}

void TfrmAlbumMain::actAlbum_DeleteExecute() {
  // The depth of the node tells what its Data points to: 1 is an album, 2 a page, 3 a photo. Group
  // nodes at level 0 cannot be deleted here.
  TTreeNode* node = tvAlbum->Selected();
  if (!node || node->Level() == 0) return;
  auto ask = [](const String& text) {
    return MessageDlg(text + u"\rよろしいですか？", TMsgDlgType::mtConfirmation, 0) == mrYes;
  };
  if (node->Level() == 3) {
    auto* photo = static_cast<TQB_Photo*>(node->Data);
    auto* page = static_cast<TQB_Page*>(node->Parent()->Data);
    if (!ask(u"写真「" + photo->Title + u"(" + ExtractFileName(photo->FilePath) + u")」を削除します。")) return;
    // The photo leaves the page, the tree and the list of all photos before it is deleted, so none
    // of them is left pointing to freed memory when the snapshot is taken.
    page->Photos().Remove(photo);
    node->Delete();
    RemoveListObject(FAlbums->AllPhotos(), photo);
    delete photo;
    PushUndoSnapshot();
  } else if (node->Level() == 2) {
    auto* page = static_cast<TQB_Page*>(node->Data);
    auto* album = static_cast<TQB_Album*>(node->Parent()->Data);
    if (!ask(u"アルバム「" + album->Title + u"」のページ「" + album->getPageCaption(page) + u"」を削除します。"))
      return;
    album->Remove(page);
    // The canvas window is taken out of the main window first, because the page it belongs to is
    // about to go.
    if (page->FlexPanel.Get()) page->FlexPanel.Get()->Window().SetParentControl(nullptr);
    if (FCurrentPage == page) FCurrentPage = nullptr;
    // The page is destroyed at the end of this block, after the snapshot and ShowPage have run.
    std::unique_ptr<TQB_Page> removed(page);
    PushUndoSnapshot();
    ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx, true);
  } else {
    auto* album = static_cast<TQB_Album*>(node->Data);
    if (!ask(u"アルバム「" + album->Title + u"」を削除します。")) return;
    if (FCurrentPage && FCurrentAlbum == album && FCurrentPage->FlexPanel.Get())
      FCurrentPage->FlexPanel.Get()->Window().SetParentControl(nullptr);
    // Both pointers are cleared together, since the current page belongs to the album being
    // removed. Deleting another album leaves them as they are.
    if (FCurrentAlbum == album) FCurrentAlbum = nullptr, FCurrentPage = nullptr;
    FAlbums->Remove(album);
    TQB_AlbumPtr removed(album);
    // The set must hold at least one album, or GetItem(0) below would have nothing to return.
    if (FAlbums->Count() == 0) AddUntitledAlbum();
    PushUndoSnapshot();
    ShowPage(FAlbums->GetItem(0), 0, true);
  }
}

// Without a page this edits the title and group of the album; with one, just the page title, and
// the album fields are shown disabled. True means the model has been changed, and the snapshot and
// the redrawing are left to the caller.
bool TfrmAlbumMain::EditAlbumOrPageName(TQB_Album* Album, TQB_Page* Page) {
  TFrmAlbumName dialog(this);
  const TStringList groups = FAlbums->getGroupNames();
  for (int i = 0; i < groups.Count(); ++i) dialog.cmbGroupName.Items.Add(groups[i]);
  dialog.cmbGroupName.ItemsChanged();
  dialog.cmbGroupName.SetText(Album->GroupName);
  dialog.edAlbumName.SetText(Album->Title);
  if (Page) {
    dialog.edPageName.SetText(Page->Title);
    dialog.edAlbumName.SetEnabled(false);
    dialog.cmbGroupName.SetEnabled(false);
  } else {
    dialog.edPageName.SetText(u"----------");
    dialog.edPageName.SetEnabled(false);
  }
  if (dialog.ShowModal() != mrOk) return false;
  if (Page) {
    // Unlike an album title, a page title may end up empty.
    Page->Title = Trim(dialog.edPageName.Text());
    // The page is placed again by its title and stays the album's active page.
    const bool active = Album->IndexOf(Page) == Album->ActivePageIdx;
    // Whether the page is active has to be read before this removal, as IndexOf cannot find it
    // afterwards. AddWithSort then returns the new place, which may differ from the old one when
    // the title has changed.
    Album->Remove(Page);
    const int index = Album->AddWithSort(Page);
    if (active) Album->ActivePageIdx = index;
  } else {
    Album->Title = Trim(dialog.edAlbumName.Text());
    // A name of nothing but blanks is empty after Trim and gets the untitled name as well.
    if (Album->Title.empty()) Album->Title = MainTexts::UntitledAlbum;
    Album->GroupName = Trim(dialog.cmbGroupName.Text());
    // An album being renamed is taken out and put in again so that its place follows its group;
    // one from actAlbum_CreateExecute enters the set here.
    FAlbums->Remove(Album);
    FAlbums->insertAlbumToAGroup(Album);
  }
  return true;
}

void TfrmAlbumMain::EditAlbumName() { EditNameOf(false); }
void TfrmAlbumMain::EditPageName() { EditNameOf(true); }

void TfrmAlbumMain::EditNameOf(bool PageName) {
  if (!FCurrentAlbum) return;
  if (!EditAlbumOrPageName(FCurrentAlbum, PageName ? ActivePage() : nullptr)) return;
  // The menu, the title memo and the tree all show names, so they are brought up to date after
  // either kind of edit.
  UpdatePageMenu();
  if (FCurrentPage) UpdatePageTitleMemo(*FCurrentPage);
  RebuildAlbumTree();
  PushUndoSnapshot();
}

void TfrmAlbumMain::AddPhotos() {
  if (!FCurrentAlbum) return;
  TfrmSelectImportMethod method(this);
  // The dialog's result picks the way: mrOk the folder tab, mrAll a whole folder, mrYes single
  // files; anything else leaves the album unchanged.
  switch (method.ShowModal()) {
    case mrOk:
      pcMain->SetActivePage(tabFolders);
      // The tab's change handler is called directly, so it has run before the hint opens.
      pcMainChange();
      MessageDlg(kFolderTreeHint, TMsgDlgType::mtInformation, 100);
      break;
    case mrAll:
      AddPhotosFromFolder();
      break;
    case mrYes: {
      TOpenDialog dialog;
      dialog.Filter = kImportFilter;
      dialog.InitialDir = MyPicturesFolder;
      dialog.DefaultExt = kImportDefaultExt;
      dialog.MultiSelect = true;
      if (!dialog.Execute()) return;
      std::vector<String> files;
      for (int i = 0; i < dialog.Files.Count(); ++i) files.push_back(dialog.Files[i]);
      ImportOrRelayoutPhotos(&files, true);
      break;
    }
    default: break;
  }
}

void TfrmAlbumMain::AddPhotosFromFolder() {
  String folder = ExcludeTrailingPathDelimiter(MyPicturesFolder);
  // Cancelling the import dialog leads back to the folder choice; cancelling the folder choice
  // ends the loop.
  for (;;) {
    if (!SelectDirectory(kChooseFolderPrompt, String(), folder)) return;
    if (ShowImportPhotoDialog(folder)) return;
  }
}

// True means that this dialog was confirmed, even if the organise dialog after it is cancelled.
// AddPhotosFromFolder asks for a folder again just on false.
bool TfrmAlbumMain::ShowImportPhotoDialog(const String& Folder) {
  TFrmImportPhoto dialog(this);
  {
    // The inner block ends the wait cursor before the dialog opens.
    TWaitCursor wait;
    dialog.ilvSrc.SetAllPhotos(&FAlbums->AllPhotos());
    dialog.ilvSrc.SetCacheFileName(String());
    dialog.ilvSrc.SetThumbSize(120);
    LoadFolderPhotos(dialog.ilvSrc, IncludeTrailingPathDelimiter(Folder));
  }
  if (dialog.ShowModal() != mrOk) return false;
  std::vector<String> files;
  for (int i = 0; i < dialog.FFiles.Count(); ++i) files.push_back(dialog.FFiles[i]);
  ImportOrRelayoutPhotos(&files, true);
  return true;
}

// One dialog serves both cases: re-layout shows the range of pages, import the place for the new
// photos. Choice is written on OK alone, so a cancelled dialog leaves it untouched.
bool TfrmAlbumMain::AskOrganize(TOrganizeChoice& Choice, const String& Caption, bool IsImport) {
  TFrmOrganize dialog(this);
  dialog.lbCaption.SetCaption(Caption);
  dialog.rgTargetPages.SetVisible(!IsImport);
  dialog.rgWhereToAddPhotos.SetVisible(IsImport);
  if (dialog.ShowModal() != mrOk) return false;
  // The order of the items in the radio group is the meaning of the number: ImportOrRelayoutWith
  // reads 0, 1 and 2 as ever wider ranges.
  Choice.TargetPages = dialog.rgTargetPages.ItemIndex();
  Choice.NewPages = dialog.rgWhereToAddPhotos.ItemIndex() == 1;
  Choice.AutoNewPage = dialog.chkAutoCreateNewPage.Checked();
  Choice.PerPage = dialog.PhotosPerPage();
  // The dialog gives the size as a pointer, while the choice keeps its index in PictureSizeList,
  // with which the import looks it up again. Without a chosen size the index stays as it was.
  if (const TQB_PictureSize* size = dialog.PictureSize())
    for (int i = 0; i < PictureSizeList().Count(); ++i)
      if (PictureSizeList().GetItem(i) == size) Choice.SizeIndex = i;
  return true;
}

void TfrmAlbumMain::ShowPhotoList() {
  std::vector<const TQB_Album*> changed;
  {
    TfrmPhotoList dialog(this);
    dialog.SetAlbumSet(FAlbums.get(), FCurrentAlbum);
    // Its edits, and the ids its uploads are given, reach the model while it is open; an id goes
    // to the disk as soon as it comes. Only the albums it showed can change.
    dialog.OnServiceIdStored = [this](const TQB_Album& album, const TQB_Photo& photo) {
      Guarded([this, &album, &photo] { ServiceIdStored(album, photo); });
    };
    // Declared after the dialog, the watch is destroyed before it, so its callback cannot outlive
    // the dialog it refers to.
    const std::unique_ptr<TTimer> watch = RecoveryWatch([&dialog] { return dialog.AlbumsShown(); });
    dialog.ShowModal();
    // The list is taken while the dialog still exists, as it is needed after this block.
    changed = dialog.AlbumsShown();
  }
  // The program ended meanwhile: the window saved and closed.
  if (FClosed) return;
  RefreshPhotoNodeCaptions();
  // A memo linked to a photo follows its comment, wherever the memo is.
  for (const TQB_Album* album : SyncLinkedMemos())
    if (std::find(changed.begin(), changed.end(), album) == changed.end()) changed.push_back(album);
  AlbumsChangedWithoutSnapshot(changed);
}

void TfrmAlbumMain::actProj_PhotozouSettingsExecute() {
  TfrmPhotozouSettings dialog(this);
  dialog.edtEmail.SetText(FAlbums->Photozou_Email);
  dialog.edtPassword.SetText(FAlbums->Photozou_PW);
  if (dialog.ShowModal() != mrOk) return;
  // Confirming without an edit does not mark the album set as changed.
  if (dialog.edtEmail.Text() == FAlbums->Photozou_Email && dialog.edtPassword.Text() == FAlbums->Photozou_PW) return;
  // Kept with the project file when it is saved.
  FAlbums->Photozou_Email = dialog.edtEmail.Text();
  FAlbums->Photozou_PW = dialog.edtPassword.Text();
  ChangedWithoutSnapshot();
}
