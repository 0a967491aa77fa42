// Photo import and page re-layout: photos made from files, or the photos of a range of pages,
// spread over pages as the organise dialog says.
#include "app/FrmQB_Main.h"

#include "canvas/panel/FlexPanel.h"
#include "model/PictureSize.h"
#include "platform/windows/Application.h"

void TfrmAlbumMain::ImportOrRelayoutWith(const std::vector<String>* Files, bool IsImport,
                                         const TOrganizeChoice& Choice) {
  // Everything below works on this local pointer, so an import or re-layout without a current
  // album does nothing.
  TQB_Album* album = FCurrentAlbum;
  if (!album) return;
  // The album must hold a page before the next line, since std::clamp needs an upper bound that is
  // not below 0.
  if (album->Count() == 0) album->Add(new TQB_Page(&album->PageTitleDefault(), &FAlbums->AllPhotos()));
  const int k = std::clamp(album->ActivePageIdx, 0, album->Count() - 1);
  std::vector<TQB_Photo*> work;
  int first = k, last = k, cur = k, show = k;
  TQB_Page* target = nullptr;
  if (IsImport) {
    const TQB_PictureSize* size = PictureSizeList().GetItem(Choice.SizeIndex);
    for (const String& path : Files ? *Files : std::vector<String>()) {
      auto* photo = new TQB_Photo();
      photo->setDefaultSize(size->ID());
      photo->FilePath = path;
      work.push_back(photo);
      FAlbums->AllPhotos().AddObject(path, photo);
    }
    // The target stays null here, so the first photo already makes the loop below insert a page at
    // k + 1, the page shown at the end.
    if (Choice.NewPages) show = k + 1;
    else target = album->GetItem(k);
  } else {
    // 0 takes just the active page, 1 the active page up to the last, 2 the whole album.
    if (Choice.TargetPages >= 1) last = album->Count() - 1;
    if (Choice.TargetPages == 2) first = 0;
    cur = show = first;
    for (int p = first; p <= last; ++p) {
      TQB_Photos& photos = album->GetItem(p)->Photos();
      for (int i = 0; i < photos.Count(); ++i) {
        TQB_Photo* photo = photos.GetItem(i);
        photo->SetFlexControl(nullptr);  // frees its picture control
        work.push_back(photo);
      }
      while (photos.Count() > 0) photos.Remove(photos.GetItem(0));
    }
    target = album->GetItem(first);
  }
  // A single imported photo goes onto its page however full that page is.
  const bool autoNew = Choice.AutoNewPage && !(IsImport && work.size() == 1);
  for (TQB_Photo* photo : work) {
    // With PerPage 4, ten photos and the range 2 to 3, pages 2 and 3 take four each; then cur
    // becomes 4, passes last, and a new page 4 takes the remaining two.
    if (!target || (autoNew && Choice.PerPage > 0 && target->Photos().Count() >= Choice.PerPage)) {
      ++cur;
      if (cur > last) {
        album->Insert(cur, new TQB_Page(&album->PageTitleDefault(), &FAlbums->AllPhotos()));
        ++last;
      }
      target = album->GetItem(cur);
    }
    target->Photos().Add(photo);
    photo->RefreshRequested = true;
  }
  // Pages of the range that received nothing go.
  for (int p = last; p >= cur + 1; --p) {
    TQB_Page* page = album->GetItem(p);
    DetachPageCanvas(page);
    album->Remove(page);
    delete page;
  }
  // Placed before the snapshot: undoing back to it finds the photos where the page shows them.
  for (TQB_Photo* photo : work) PlacePhoto(*photo);
  PushUndoSnapshot();
  ShowPage(album, show, true);
}

void TfrmAlbumMain::ImportOrRelayoutPhotos(const std::vector<String>* Files, bool IsImport) {
  BringToFront();
  TOrganizeChoice choice;
  // One imported file skips the dialog and uses the choice as it is constructed.
  if (!(IsImport && Files && Files->size() == 1)) {
    const String caption = IsImport ? IntToStr(static_cast<std::int64_t>(Files ? Files->size() : 0)) +
                                          u"枚の写真をインポートしようとしています"
                                    : String(u"レイアウトの変更を行います");
    if (!AskOrganize(choice, caption, IsImport)) return;
  }
  ImportOrRelayoutWith(Files, IsImport, choice);
}

void TfrmAlbumMain::RelayoutPhotos() { ImportOrRelayoutPhotos(nullptr, false); }
