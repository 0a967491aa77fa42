// Layout commands on the selection of the current page: alignment, equal distribution, centring
// on the page or one half, rotation and flip, frames, print sizes, copy, cut, paste, delete and
// select all.
#include "app/FrmQB_Main.h"

#include "app/MainTexts.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/panel/FlexPanel.h"
#include "model/PictureSize.h"
#include "model/Routines.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
// Moves an object and then its control.
void MoveObject(TQB_BaseObject& o, int left, int top) {
  // The stored position and the on-screen control are set together; changing just one would leave
  // the model and the canvas disagreeing.
  o.Left = left;
  o.Top = top;
  // An object may have no control, in which case just its stored position changes.
  if (TFlexControl* c = o.FlexControl()) {
    c->SetLeft(left);
    c->SetTop(top);
  }
}
}  // namespace

// The first object of the selection is the anchor: it stays where it is and the others line up
// with its edges or its centre, so a single selected object does not move.
void TfrmAlbumMain::actAlign_TopExecute(const String& Action) {
  const TQB_BaseObjectRefs objects = GetSelectedObjects();
  if (!objects.empty()) {
    const TQB_BaseObject& first = *objects.front();
    for (size_t i = 1; i < objects.size(); ++i) {
      TQB_BaseObject& o = *objects[i];
      // Both coordinates start at the object's own values, so an alignment changes one axis and
      // leaves the other alone.
      int left = o.Left, top = o.Top;
      if (Action == u"actAlign_Top") top = first.Top;
      else if (Action == u"actAlign_Left") left = first.Left;
      else if (Action == u"actAlign_Right") left = first.Left + first.Width - o.Width;
      else if (Action == u"actAlign_Bottom") top = first.Top + first.Height - o.Height;
      else if (Action == u"actAlign_CenterH") left = first.Left + first.Width / 2 - o.Width / 2;
      else if (Action == u"actAlign_CenterV") top = first.Top + first.Height / 2 - o.Height / 2;
      MoveObject(o, left, top);
    }
  }
  PushUndoSnapshot();
}

// The outermost edges of the selection fix the span, and the space not covered by objects is
// shared out as equal gaps. Objects are placed in the order of the selection list, which is not
// sorted by position here.
void TfrmAlbumMain::DistributeEqually(bool Horizontal) {
  const TQB_BaseObjectRefs objects = GetSelectedObjects();
  const int n = static_cast<int>(objects.size());
  // The gap is divided by n - 1, so fewer than two objects must leave here; no undo snapshot is
  // pushed then.
  if (n < 2) return;
  auto pos = [Horizontal](const TQB_BaseObject* o) { return Horizontal ? o->Left : o->Top; };
  auto size = [Horizontal](const TQB_BaseObject* o) { return Horizontal ? o->Width : o->Height; };
  long long low = pos(objects.front()), high = pos(objects.front()) + size(objects.front()) - 1, sum = 0;
  for (const TQB_BaseObject* o : objects) {
    low = std::min<long long>(low, pos(o));
    // The last covered unit is inclusive, hence the - 1. The sum is widened before adding so that
    // a far-off object cannot overflow an int.
    high = std::max<long long>(high, static_cast<long long>(pos(o)) + size(o) - 1);
    sum += size(o);
  }
  // Objects 100 wide at 0, 150 and 500 give low 0, high 599 and sum 300, so gap is (600 - 300) / 2
  // = 150. Overlapping objects can make it negative.
  const double gap = static_cast<double>(high - low + 1 - sum) / (n - 1);
  long long at = low, total = 0;
  for (int i = 0; i < n; ++i) {
    TQB_BaseObject& o = *objects[static_cast<size_t>(i)];
    if (Horizontal) MoveObject(o, ClampToInt(at), o.Top);
    else MoveObject(o, o.Left, ClampToInt(at));
    total += size(&o);
    // Computed from low and the running total, not from the previous rounded position, so rounding
    // errors do not add up along the row.
    at = low + Round((i + 1) * gap + static_cast<double>(total)) - 1;
  }
  PushUndoSnapshot();
}

// The selection is centred as one block: each object gets the same shift, which keeps the
// distances between them.
void TfrmAlbumMain::CentreOnPage(const String& Action) {
  TFlexPanel* canvas = CurrentCanvas();
  const TQB_BaseObjectRefs objects = GetSelectedObjects();
  if (canvas && !objects.empty()) {
    const bool vertical = Action == u"actJustify_CenterV";
    int area = vertical ? canvas->DocHeight() : canvas->DocWidth(), base = 0;
    if (Action == u"actJustify_CenterHL") area /= 2;
    // The right half is as wide as the left one but starts at the middle of the page, which base
    // adds to the shift.
    if (Action == u"actJustify_CenterHR") area /= 2, base = canvas->DocWidth() / 2;
    long long low = vertical ? objects.front()->Top : objects.front()->Left, high = low;
    for (const TQB_BaseObject* o : objects) {
      const int p = vertical ? o->Top : o->Left, s = vertical ? o->Height : o->Width;
      low = std::min<long long>(low, p);
      high = std::max<long long>(high, static_cast<long long>(p) + s - 1);
    }
    // With a page 1000 wide and the right half chosen, area and base are 500. A block from 100 to
    // 299 gets margin (500 - 200) / 2 = 150 and moves by 500 + 150 - 100 = 550, to 650. A block
    // larger than the area gets a negative margin and sticks out on both sides.
    const long long margin = (area - (high - low + 1)) / 2;
    for (TQB_BaseObject* o : objects) {
      if (vertical) MoveObject(*o, o->Left, ClampToInt(o->Top + base + margin - low));
      else MoveObject(*o, ClampToInt(o->Left + base + margin - low), o->Top);
    }
  }
  PushUndoSnapshot();
}

void TfrmAlbumMain::actPic_RotateClockwiseExecute(const String& Action) {
  const TQB_PhotoRefs photos = GetSelectedPhotos(false);
  for (TQB_Photo* p : photos) {
    // Rotation counts quarter turns from 0 to 3. Turning back adds 3 instead of subtracting 1, so
    // 0 becomes 3 and not -1. An action matching none of the three names resets both rotation and
    // flip.
    if (Action == u"actPic_RotateClockwise") p->Rotation = (p->Rotation + 1) % 4;
    else if (Action == u"actPic_RotateCounterClockwise") p->Rotation = (p->Rotation + 3) % 4;
    else if (Action == u"actPic_FlipX") p->FlippedX = !p->FlippedX;
    else p->Rotation = 0, p->FlippedX = false;
    p->RefreshRequested = true;
  }
  PushUndoSnapshot();
  if (FCurrentPage) RefreshPageView(FCurrentAlbum, FCurrentPage);
}

void TfrmAlbumMain::actPic_ShowHideFrameExecute() {
  for (TQB_Photo* p : GetSelectedPhotos(false)) {
    // Each photo toggles on its own, so a mixed selection stays mixed with the frames swapped.
    p->ShowFrame = !p->ShowFrame;
    p->RefreshRequested = true;
  }
  PushUndoSnapshot();
  if (FCurrentPage) RefreshPageView(FCurrentAlbum, FCurrentPage);
}

void TfrmAlbumMain::BuildPictureSizeMenu() {
  miPictureSize->Clear();
  for (int i = 0; i < PictureSizeList().Count(); ++i) {
    TMenuItem& item = miPictureSize->Add(PictureSizeList().getCaption(i));
    item.Tag = i;
    // The handler finds the size again by the item's caption, not by Tag, so the caption must stay
    // exactly as the list gave it.
    item.OnClick = [this](TMenuItem* sender) { Guarded([this, sender] { actPicSize_Execute(*sender); }); };
  }
}

void TfrmAlbumMain::actPicSize_Execute(const TMenuItem& Item) {
  const TQB_PictureSize* size = PictureSizeList().findSize(Item.Caption);
  if (!size) return;
  // The photos are collected before UnselectAll, which would otherwise leave nothing to collect.
  const TQB_PhotoRefs photos = GetSelectedPhotos(false);
  if (TFlexPanel* canvas = CurrentCanvas()) canvas->UnselectAll();
  for (TQB_Photo* p : photos) {
    int w = size->Width() * 1000, h = size->Height() * 1000;
    TFlexControl* c = p->FlexControl();
    const bool sizeLandscape = size->Height() > 0 && size->Width() >= size->Height();
    const bool controlLandscape = c && c->Height() > 0 && c->Width() >= c->Height();
    // The print size follows the photo's present orientation. A 15 by 10 size on an upright
    // control becomes 10000 by 15000. A square counts as landscape, and a photo without a control
    // counts as upright.
    if (sizeLandscape != controlLandscape) std::swap(w, h);
    p->FixedWidth = w;
    p->FixedHeight = h;
    p->RefreshRequested = true;
  }
  PushUndoSnapshot();
  if (FCurrentPage) RefreshPageView(FCurrentAlbum, FCurrentPage);
}

// ---- copy, cut, paste, delete

void TfrmAlbumMain::RemovePhotoFromPage(TQB_Page& Page, TQB_Photo* Photo) {
  // The page, the tree node and the list of all photos let go of the photo before it is deleted,
  // so none of them keeps a dangling pointer. The caller must not use Photo afterwards.
  Page.Photos().Remove(Photo);
  DeletePhotoNode(Photo);
  RemoveListObject(FAlbums->AllPhotos(), Photo);
  delete Photo;  // frees its control
}

void TfrmAlbumMain::RemoveMemoFromPage(TQB_Page& Page, TQB_Memo* Memo) {
  if (TFlexControl* c = Memo->FlexControl()) {
    // The memo drops its pointer before the control is freed, so it never refers to a dead
    // control.
    Memo->SetFlexControl(nullptr);
    c->Free();
  }
  // The caption belongs to the page itself and is not deleted like a listed memo; it is just
  // hidden.
  if (Memo == &Page.PageCaption()) {
    Memo->Visible = false;
    return;
  }
  Page.MemoList().Remove(Memo);
  delete Memo;
}

void TfrmAlbumMain::TakeSelection(TQB_PhotoRefs& Photos, TQB_MemoRefs& Memos) {
  Photos = GetSelectedPhotos(true);
  Memos = GetSelectedMemos(true);
  if (Photos.empty() && Memos.empty()) MessageDlg(MainTexts::NothingSelected, TMsgDlgType::mtError, 200);
  if (!FCurrentPage) return;
  // A memo linked to a selected photo goes along with it. One that is already selected is not
  // added twice, since cut and delete would then free it twice.
  for (TQB_Photo* p : Photos)
    if (TQB_Memo* linked = FCurrentPage->findLinkedMemo(*p))
      if (std::find(Memos.begin(), Memos.end(), linked) == Memos.end()) Memos.push_back(linked);
}

void TfrmAlbumMain::actPic_CopyExecute(bool Cut) {
  // The buffers are emptied before the selection is looked at, so copying with nothing selected
  // also discards the earlier copy.
  ClearCopyBuffers();
  TQB_PhotoRefs photos;
  TQB_MemoRefs memos;
  TakeSelection(photos, memos);
  if (TQB_Page* page = FCurrentPage) {
    if (TFlexPanel* canvas = CurrentCanvas(); canvas && Cut) canvas->UnselectAll();
    for (TQB_Photo* p : photos) {
      // The copy is made before the removal, because a cut deletes the original.
      FCopyPhotos->Add(p->createCopy().release());
      if (Cut) RemovePhotoFromPage(*page, p);
    }
    for (TQB_Memo* m : memos) {
      FCopyMemos->Add(m->createCopy().release());
      if (Cut) RemoveMemoFromPage(*page, m);
    }
  }
  PushUndoSnapshot();
}

void TfrmAlbumMain::actPic_PasteExecute() {
  TQB_Page* page = FCurrentPage;
  TFlexPanel* canvas = CurrentCanvas();
  if (page && canvas) {
    canvas->UnselectAll();
    // A copy whose identity is already in the set gets a new one; memos of the same paste
    // follow their photos to it.
    std::map<String, String> renamed;
    for (int i = 0; i < FCopyPhotos->Count(); ++i) {
      TQB_Photo* buffered = FCopyPhotos->GetItem(i);
      // The buffered photo itself is shifted, not just the copy, so repeated pastes step further
      // away: 10000, then 20000.
      buffered->Left += 10000;
      buffered->Top += 10000;
      std::unique_ptr<TQB_Photo> copy = buffered->createCopy();
      if (FAlbums->findPhotoByGUID(copy->GUID)) {
        const String fresh = NewGUIDString();
        // The old GUID is the key, so it has to be recorded before the copy's GUID is overwritten.
        // After a cut the GUID is normally free again and the photo keeps it.
        renamed[copy->GUID] = fresh;
        copy->GUID = fresh;
      }
      copy->RefreshRequested = true;
      // This list gets a plain pointer while copy still owns the photo; the next line hands it to
      // the page.
      FAlbums->AllPhotos().AddObject(copy->FilePath, copy.get());
      page->Photos().Add(copy.release());
    }
    for (int i = 0; i < FCopyMemos->Count(); ++i) {
      TQB_Memo* buffered = FCopyMemos->GetItem(i);
      buffered->Left += 10000;
      buffered->Top += 10000;
      std::unique_ptr<TQB_Memo> copy = buffered->createCopy();
      if (MemoGUIDInUse(copy->GUID)) copy->GUID = NewGUIDString();
      // If the photo kept its GUID there is no entry here, and the memo's link already fits.
      auto link = renamed.find(copy->LinkedPhoto);
      if (link != renamed.end()) copy->LinkedPhoto = link->second;
      TQB_Memo* memo = copy.release();
      page->MemoList().Add(memo);
      // The memo's control is brought up to date before Select is given it.
      UpdateMemoControl(*page, *memo);
      canvas->Select(memo->FlexControl());
    }
  }
  PushUndoSnapshot();
  if (page) RefreshPageView(FCurrentAlbum, page);
}

bool TfrmAlbumMain::MemoGUIDInUse(const String& GUID) const {
  for (int a = 0; a < FAlbums->Count(); ++a) {
    const TQB_Album* album = FAlbums->GetItem(a);
    for (int p = 0; p < album->Count(); ++p) {
      const TQB_Page* page = album->GetItem(p);
      // Page captions are memos outside MemoList, so they are checked separately.
      if (page->PageCaption().GUID == GUID) return true;
      for (int m = 0; m < page->MemoList().Count(); ++m)
        if (page->MemoList().GetItem(m)->GUID == GUID) return true;
    }
  }
  return false;
}

void TfrmAlbumMain::actPic_DeleteExecute() {
  TQB_PhotoRefs photos;
  TQB_MemoRefs memos;
  TakeSelection(photos, memos);
  if (TQB_Page* page = FCurrentPage) {
    // The canvas lets go of the selection before the selected controls are freed.
    if (TFlexPanel* canvas = CurrentCanvas()) canvas->UnselectAll();
    for (TQB_Photo* p : photos) RemovePhotoFromPage(*page, p);
    for (TQB_Memo* m : memos) RemoveMemoFromPage(*page, m);
  }
  PushUndoSnapshot();
}

// Selects the photos of the page that have a control; memos are left out, and any earlier
// selection is dropped first.
void TfrmAlbumMain::actPic_SelectAllExecute() {
  TFlexPanel* canvas = CurrentCanvas();
  if (!canvas || !FCurrentPage) return;
  canvas->UnselectAll();
  for (int i = 0; i < FCurrentPage->Photos().Count(); ++i)
    if (TFlexControl* c = FCurrentPage->Photos().GetItem(i)->FlexControl()) canvas->Select(c);
}
