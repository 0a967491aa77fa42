// Memos: a new memo, the page-title memo's visibility, selecting all memos, memos made from a
// photo's comment or shooting data, and memos linked to photos kept in line with their comments.
#include "app/FrmQB_Main.h"

#include "app/FrmQB_MemoEdit.h"
#include "app/MainTexts.h"
#include "app/ShootingData.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/panel/FlexPanel.h"
#include "platform/windows/Dialogs.h"

#include <unordered_map>

namespace {
// Carries out the memo commands on the current page and its canvas. A memo's data lives in the
// model and UpdateMemoControl builds its control from that, so an edited memo has its control
// freed and made again. Text passes both ways between memos and photos: LinkMemoToPhoto writes a
// memo's text into the photo's comment, and SyncLinkedMemos brings changed comments back to linked
// memos in all albums.
constexpr int kNewMemoWidth = 100000, kNewMemoHeight = 30000;
}  // namespace

// The page's list takes the memo over; the returned pointer is only borrowed. The page must
// already have its canvas, since UpdateMemoControl creates the control on it.
TQB_Memo* TfrmAlbumMain::AddMemoControl(TQB_Page& Page, std::unique_ptr<TQB_Memo> Memo) {
  TQB_Memo* memo = Memo.release();
  Page.MemoList().Add(memo);
  UpdateMemoControl(Page, *memo);
  memo->FlexControl()->SetName(u"MyFlexMemo");
  return memo;
}

void TfrmAlbumMain::actComment_NewExecute() {
  TQB_Page* page = FCurrentPage;
  TFlexPanel* canvas = CurrentCanvas();
  if (page && canvas && FCurrentAlbum) {
    auto memo = std::make_unique<TQB_Memo>();
    memo->Width = kNewMemoWidth;
    memo->Height = kNewMemoHeight;
    memo->Font().Assign(FCurrentAlbum->PageTitleDefault().Font());
    // The title font is copied for its face and size; style and colour are reset so that a bold or
    // coloured title does not carry over.
    memo->Font().SetStyle(0);
    memo->Font().SetColor(0x000000);
    // Centred on the page: on a canvas 420000 wide and 297000 high the memo goes to 160000,
    // 133500.
    memo->Left = (canvas->DocWidth() - kNewMemoWidth) / 2;
    memo->Top = (canvas->DocHeight() - kNewMemoHeight) / 2;
    memo->Hint = MainTexts::PageTitleHint;
    memo->Text = MainTexts::NewMemoText;
    memo->ShowUnderLines = true;
    AddMemoControl(*page, std::move(memo));
  }
  PushUndoSnapshot();
}

void TfrmAlbumMain::actComment_PageTitleToggleExecute() {
  if (TQB_Page* page = FCurrentPage) {
    TQB_Memo& title = page->PageCaption();
    const bool wasVisible = title.Visible;
    title.Visible = !wasVisible;
    if (wasVisible) {
      if (TFlexControl* c = title.FlexControl()) {
        // The memo drops its pointer before the control is freed, so it is not left pointing at a
        // freed control.
        title.SetFlexControl(nullptr);
        c->Free();
      }
    } else {
      UpdatePageTitleMemo(*page);
    }
  }
  PushUndoSnapshot();
}

void TfrmAlbumMain::actComment_SelectAllExecute() {
  TFlexPanel* canvas = CurrentCanvas();
  if (!canvas || !FCurrentPage) return;
  canvas->UnselectAll();
  for (int i = 0; i < FCurrentPage->MemoList().Count(); ++i)
    if (TFlexControl* c = FCurrentPage->MemoList().GetItem(i)->FlexControl()) canvas->Select(c);
}

void TfrmAlbumMain::CreateMemosFromPhotos(bool ShootingData) {
  TQB_Page* page = FCurrentPage;
  TFlexPanel* canvas = CurrentCanvas();
  // Read before UnselectAll below clears the selection.
  const TQB_PhotoRefs photos = GetSelectedPhotos(false);
  if (page && canvas) {
    canvas->UnselectAll();
    for (TQB_Photo* photo : photos) {
      // Holds a photo to one linked memo on the page; the other selected photos still get theirs.
      if (page->findLinkedMemo(*photo)) {
        MessageDlg(u"写真「" + photo->getCaption() + u"」には既にリンク済みのメモがあります。",
                   TMsgDlgType::mtError, 0);
        continue;
      }
      auto memo = std::make_unique<TQB_Memo>();
      memo->LinkedPhoto = photo->GUID;
      if (ShootingData) {
        memo->Text = BuildExifMemoText(photo->FilePath);
      } else {
        // An empty comment is filled in on the photo too, so memo and photo start with the same
        // text and SyncLinkedMemos finds nothing to change.
        if (photo->Comment.empty())
          photo->Comment = u"このメモは写真「" + photo->getCaption() + u"」に" +
                           u"リンクされたメモです。ダブルクリックでメモの編集が可能です。";
        memo->Text = photo->Comment;
      }
      memo->Left = photo->Left + 100;
      memo->Top = photo->Top + 100;
      memo->Width = 80000;
      memo->Height = 60000;
      memo->Font().SetSize(memo->Font().Size() - 1);
      memo->ShowUnderLines = true;
      TQB_Memo* added = AddMemoControl(*page, std::move(memo));
      canvas->Select(added->FlexControl());
    }
  }
  PushUndoSnapshot();
}

// Returns each changed album once, in the set's order. A memo whose photo is not found keeps its
// text, while an emptied comment empties the memo.
std::vector<const TQB_Album*> TfrmAlbumMain::SyncLinkedMemos() {
  // Every photo by GUID, looked up once per memo: the first in the set's order, as
  // findPhotoByGUID finds it.
  std::unordered_map<String, const TQB_Photo*> photos;
  for (const TQB_Album* album : *FAlbums)
    for (const TQB_Page* page : *album)
      for (const TQB_Photo* photo : page->Photos()) photos.emplace(photo->GUID, photo);
  std::vector<const TQB_Album*> changed;
  for (TQB_Album* album : *FAlbums) {
    bool albumChanged = false;
    for (TQB_Page* page : *album) {
      for (int m = 0; m < page->MemoList().Count(); ++m) {
        TQB_Memo* memo = page->MemoList().GetItem(m);
        if (memo->LinkedPhoto.empty()) continue;
        const auto photo = photos.find(memo->LinkedPhoto);
        if (photo == photos.end() || photo->second->Comment == memo->Text) continue;
        memo->Text = photo->second->Comment;
        albumChanged = true;
        // A memo without a control needs only its new text: the control is built from it when the
        // page is shown.
        if (TFlexControl* c = memo->FlexControl()) {
          memo->SetFlexControl(nullptr);
          c->Free();
          UpdateMemoControl(*page, *memo);
        }
      }
    }
    if (albumChanged) changed.push_back(album);
  }
  return changed;
}

void TfrmAlbumMain::actComment_EditExecute() {
  TQB_Page* page = FCurrentPage;
  const TQB_MemoRefs memos = GetSelectedMemos(false);
  if (page && !memos.empty()) {
    TFrmMemoEdit dialog(this);
    dialog.FSelectedMemoList.assign(memos.begin(), memos.end());
    dialog.FPage = page;
    dialog.setValues();
    if (dialog.ShowModal() != mrOk) return;
    TFlexPanel* canvas = CurrentCanvas();
    if (canvas) canvas->UnselectAll();
    for (TQB_Memo* memo : memos) {
      memo->BackgroundColor = dialog.Memo1.Color();
      memo->Transparency = dialog.TrackBar1.Position();
      // With several memos selected each keeps its own text; only the look is shared.
      if (memos.size() == 1) memo->Text = dialog.Memo1.Text();
      const TFont& font = dialog.Memo1.Font();
      memo->Font().SetName(font.Name());
      memo->Font().SetColor(font.Color());
      memo->Font().SetCharset(font.Charset());
      // The dialog's font runs 6 sizes above the memo's: 18 there is stored as 12.
      memo->Font().SetSize(font.Size() - 6);
      memo->ShowUnderLines = dialog.chkShowUnderline.Checked();
      memo->Rounded = dialog.chkRound.Checked();
      memo->RoundValue = dialog.TrackBar2.Position();
      memo->Centered = dialog.chkCenter.Checked();
      if (TFlexControl* c = memo->FlexControl()) {
        memo->SetFlexControl(nullptr);
        c->Free();
      }
      UpdateMemoControl(*page, *memo);
      memo->FlexControl()->SetName(u"MyFlexMemo");
      if (canvas) canvas->Select(memo->FlexControl());
    }
    if (memos.size() == 1) LinkMemoToPhoto(*page, *memos.front(), dialog.SelectedPhoto());
  }
  PushUndoSnapshot();
}

// Pairs one memo with one photo on the page. If M moves from photo A to photo B, which N held, A's
// comment is cleared, N loses its link but keeps its text, and B's comment becomes M's text.
// Without a Photo only the link goes, and the old photo keeps its comment.
void TfrmAlbumMain::LinkMemoToPhoto(TQB_Page& Page, TQB_Memo& Memo, TQB_Photo* Photo) {
  if (!Photo) {
    Memo.LinkedPhoto.clear();
    return;
  }
  if (Memo.LinkedPhoto != Photo->GUID) {
    if (TQB_Photo* old = Page.findPhotoByGUID(Memo.LinkedPhoto); old && !Memo.LinkedPhoto.empty())
      old->Comment.clear();
    // Must come before Memo takes the new GUID, or findLinkedMemo could return Memo itself and
    // hide the other holder.
    if (TQB_Memo* other = Page.findLinkedMemo(*Photo); other && other != &Memo) other->LinkedPhoto.clear();
    Memo.LinkedPhoto = Photo->GUID;
  }
  Photo->Comment = Memo.Text;
}
