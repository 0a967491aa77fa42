// Commands whose dialogs come with their own features: album creation and deletion, naming,
// photo import; the others say that this version does not offer them yet.
#include "app/FrmQB_Main.h"

#include "app/MainTexts.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "model/PictureSize.h"
#include "model/Routines.h"
#include "platform/runtime/String.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/TreeView.h"

namespace {
constexpr char16_t kNotYet[] = u"この機能は、このバージョンではまだ利用できません。";
constexpr char16_t kSampleGroup[] = u"サンプルアルバム";
constexpr char16_t kImportTitle[] = u"写真を追加";
constexpr char16_t kImportFilter[] = u"写真（*.jpg;*.jpeg;*.png;*.bmp;*.gif）|*.jpg;*.jpeg;*.png;*.bmp;*.gif";

void NotYet() { MessageDlg(kNotYet, TMsgDlgType::mtInformation, 0); }
}  // namespace

void TfrmAlbumMain::actAlbum_CreateExecute() {
  auto* album = new TQB_Album();
  album->Title = MainTexts::UntitledAlbum;
  if (FCurrentAlbum && FCurrentAlbum->GroupName != kSampleGroup) album->GroupName = FCurrentAlbum->GroupName;
  FAlbums->insertAlbumToAGroup(album);
  PushUndoSnapshot();
  ShowPage(album, 0, true);
}

void TfrmAlbumMain::actAlbum_DeleteExecute() {
  TTreeNode* node = tvAlbum->Selected();
  if (!node || node->Level() == 0) return;
  auto ask = [](const String& text) {
    return MessageDlg(text + u"\rよろしいですか？", TMsgDlgType::mtConfirmation, 0) == mrYes;
  };
  if (node->Level() == 3) {
    auto* photo = static_cast<TQB_Photo*>(node->Data);
    auto* page = static_cast<TQB_Page*>(node->Parent()->Data);
    if (!ask(u"写真「" + photo->Title + u"(" + ExtractFileName(photo->FilePath) + u")」を削除します。")) return;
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
    if (page->FlexPanel.Get()) page->FlexPanel.Get()->Window().SetParentControl(nullptr);
    if (FCurrentPage == page) FCurrentPage = nullptr;
    std::unique_ptr<TQB_Page> removed(page);
    PushUndoSnapshot();
    ShowPage(FCurrentAlbum, FCurrentAlbum->ActivePageIdx, true);
  } else {
    auto* album = static_cast<TQB_Album*>(node->Data);
    if (!ask(u"アルバム「" + album->Title + u"」を削除します。")) return;
    if (FCurrentPage && FCurrentAlbum == album && FCurrentPage->FlexPanel.Get())
      FCurrentPage->FlexPanel.Get()->Window().SetParentControl(nullptr);
    if (FCurrentAlbum == album) FCurrentAlbum = nullptr, FCurrentPage = nullptr;
    FAlbums->Remove(album);
    TQB_AlbumPtr removed(album);
    if (FAlbums->Count() == 0) AddUntitledAlbum();
    PushUndoSnapshot();
    ShowPage(FAlbums->GetItem(0), 0, true);
  }
}

void TfrmAlbumMain::EditAlbumName() { NotYet(); }
void TfrmAlbumMain::EditPageName() { NotYet(); }

void TfrmAlbumMain::AddPhotos() {
  if (!FCurrentAlbum) return;
  TOpenDialog dialog;
  dialog.Title = kImportTitle;
  dialog.Filter = kImportFilter;
  dialog.MultiSelect = true;
  if (!dialog.Execute()) return;
  std::vector<String> files;
  for (int i = 0; i < dialog.Files.Count(); ++i) files.push_back(dialog.Files[i]);
  ImportOrRelayoutPhotos(&files, true);
}

bool TfrmAlbumMain::AskOrganize(TOrganizeChoice& Choice, const String& Caption, bool IsImport) {
  (void)Choice, (void)Caption, (void)IsImport;
  return true;
}

void TfrmAlbumMain::AddPhotosFromFolder() { NotYet(); }
void TfrmAlbumMain::actPrintExecute() { NotYet(); }
void TfrmAlbumMain::actComment_EditExecute() { NotYet(); }
void TfrmAlbumMain::ShowPhotoList() { NotYet(); }
void TfrmAlbumMain::actProj_PhotozouSettingsExecute() { NotYet(); }
