// Canvas events of the current page: finished moves and resizes copied into the model, linked
// memos following their photos, undo snapshots per gesture, memo links, pop-up menus and the
// selection as model objects.
#include "app/FrmQB_Main.h"

#include "app/MainTexts.h"
#include "canvas/memo/FlexMemo.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "controls/panels/AdvPanel.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Shell.h"

namespace {
// Carries what happens on the page canvas over to the page's photos and memos, matching a control
// to its model object by the control's name and then by a lookup in FCurrentPage. Rectangle
// notifications update the model and raise FCanvasChanged when a move or resize ends. A mouse
// press clears that flag and FMouseMoved, and the release pushes one undo snapshot if both were
// set in between. The same name test decides what a click, a double click or a context menu does,
// and the selection getters use it to hand the commands photos and memos.
constexpr char16_t kPictureName[] = u"Picture";
constexpr char16_t kMemoName[] = u"MyFlexMemo";

// The model's rectangle of a control (Left, Top, Width, Height): the control's document
// rectangle as the page view makes it, Right = Left + Width, so a size read back is the size
// stored.
TRect ModelRectOf(const TFlexControl& c) {
  const TRect r = c.DocRect();
  // Right and Bottom carry the width and height here, not edges: a control from 1000 to 4000
  // across comes back with Right = 3000. SameRect and StoreRect expect this form.
  return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

bool SameRect(const TQB_BaseObject& o, const TRect& m) {
  return o.Left == m.Left && o.Top == m.Top && o.Width == m.Right && o.Height == m.Bottom;
}

void StoreRect(TQB_BaseObject& o, const TRect& m) {
  o.Left = m.Left;
  o.Top = m.Top;
  o.Width = m.Right;
  o.Height = m.Bottom;
}
}  // namespace

void TfrmAlbumMain::FlexPanel1Notify(TFlexControl* Control, TFlexNotify Notify) {
  if (!FCurrentAlbum || FCurrentAlbum->ActivePageIdx >= FCurrentAlbum->Count()) return;
  TQB_Page* page = FCurrentPage;
  if (!page || !Control || Notify != fnRect) return;
  const TFlexState state = Control->State();
  if (Control->Name() == kPictureName) {
    TQB_Photo* photo = page->findPhotoByFlexPicture(Control);
    const TRect m = ModelRectOf(*Control);
    if (photo && !SameRect(*photo, m)) {
      TQB_Memo* memo = page->findLinkedMemo(*photo);
      if (memo && memo->FlexControl()) {
        TFlexControl* mc = memo->FlexControl();
        const TRect r = Control->DocRect();
        // The linked memo sits 5000 units right of and below the photo's corner: a photo at 20000,
        // 30000 puts it at 25000, 35000. The model then takes the position read back from the
        // control.
        mc->SetLeft(r.Left + 5000);
        mc->SetTop(r.Top + 5000);
        memo->Left = mc->Left();
        memo->Top = mc->Top();
      }
      photo->Left = m.Left;
      photo->Top = m.Top;
      // Compares with the old size, so it must run before Width and Height are stored. A plain
      // move keeps FixedWidth and FixedHeight; a change of either dimension clears both.
      if (photo->Width != m.Right || photo->Height != m.Bottom) photo->FixedWidth = photo->FixedHeight = 0;
      photo->Width = m.Right;
      photo->Height = m.Bottom;
      if (state.Has(fsEndUpdating)) {
        // The stacking has to be noted before the first ToFront, which alters it. The memo is
        // raised after its photo so that it lies on top of it.
        NoteStackingBeforeChange(*page);
        Control->ToFront();
        if (memo && memo->FlexControl()) memo->FlexControl()->ToFront();
        TQB_Photos& photos = page->Photos();
        // The photo moves to the end of the list as its control has come to the front, keeping
        // list order and stacking alike. The list is left alone while ViewUpdating is set.
        if (!page->ViewUpdating && photos.IndexOf(photo) != photos.Count() - 1) {
          photos.Remove(photo);
          photos.Add(photo);
        }
        FCanvasChanged = true;
      }
    }
    auto* picture = static_cast<TFlexPicture*>(Control);
    TGraphic* graphic = picture->PictureProp()->Graphic();
    if (state.Has(fsResizing) && graphic && graphic->Width() > 0) {
      // The width leads and the height follows the picture's proportions: a 400 by 300 graphic
      // made 20000 wide gets height 15000. Setting only a differing height lets a repeated
      // notification come to rest.
      const int h = static_cast<int>(
          Round(graphic->Height() * (static_cast<double>(Control->Width()) / graphic->Width())));
      if (h != Control->Height()) Control->SetHeight(h);
    } else if (state.Has(fsEndUpdating)) {
      FCanvasChanged = true;
    }
  } else if (Control->Name() == kMemoName && state.Has(fsEndUpdating)) {
    TQB_Memo* memo = page->findMemoByFlexMemo(Control);
    if (!memo) return;
    const TRect m = ModelRectOf(*Control);
    if (!SameRect(*memo, m)) {
      StoreRect(*memo, m);
      NoteStackingBeforeChange(*page);
      Control->ToFront();
    }
    FCanvasChanged = true;
  }
}

void TfrmAlbumMain::NoteStackingBeforeChange(const TQB_Page& Page) {
  // Only the first call records anything until the record is emptied, so when one gesture raises
  // several objects, the stacking from before the first of them is kept.
  if (FStackingBeforeChange.Page.empty()) FStackingBeforeChange = NotePageStacking(Page);
}

void TfrmAlbumMain::FlexPanel1MouseDown() {
  FCanvasChanged = false;
  FMouseMoved = false;
}

void TfrmAlbumMain::FlexPanel1MouseMove(int Y) {
  FMouseMoved = true;
  if (!FullScreen()) return;
  if (advpnlTopRight->Visible() && Y > 10) {
    advpnlTopRight->Hide();
    LayoutRightPane();
  } else if (!advpnlTopRight->Visible() && Y < 10) {
    advpnlTopRight->Show();
    LayoutRightPane();
  }
}

void TfrmAlbumMain::FlexPanel1MouseUp() {
  if (FMouseMoved && FCanvasChanged) PushUndoSnapshot();
}

void TfrmAlbumMain::FlexPanel1Click() {
  // A press followed by movement is a drag and must not open the memo's link.
  if (FMouseMoved) return;
  TFlexPanel* canvas = CurrentCanvas();
  if (!canvas) return;
  TFlexControl* control = canvas->MouseControl();
  if (!control || control->Name() != kMemoName) return;
  const String link = ExtractMemoLink(static_cast<TMyFlexMemo*>(control)->MemoProp()->Caption());
  if (!link.empty()) ShellOpen(link);
}

void TfrmAlbumMain::FlexPanel1MouseControlChange() {
  TFlexPanel* canvas = CurrentCanvas();
  TFlexControl* control = canvas ? canvas->MouseControl() : nullptr;
  if (!control || control->Name() != kMemoName) {
    SetScreenCursor(crDefault);
    return;
  }
  if (!ExtractMemoLink(static_cast<TMyFlexMemo*>(control)->MemoProp()->Caption()).empty())
    SetScreenCursor(crHandPoint);
}

void TfrmAlbumMain::FlexPanel1DblClick() {
  TFlexPanel* canvas = CurrentCanvas();
  if (!canvas || canvas->SelectedCount() == 0 || !FCurrentPage) return;
  TFlexControl* first = canvas->Selected(0);
  if (first->Name() == kPictureName) {
    if (TQB_Photo* photo = FCurrentPage->findPhotoByFlexPicture(first)) ShellOpen(photo->FilePath);
  } else if (first->Name() == kMemoName) {
    TQB_MemoRefs memos = GetSelectedMemos(true);
    // The page caption is a memo too, told apart by its address, and is edited as the page's name
    // instead of as a memo.
    if (memos.empty() || memos.front() != &FCurrentPage->PageCaption()) actComment_EditExecute();
    else EditPageName();
  }
}

TPopupMenu* TfrmAlbumMain::FlexPanel1ContextPopup() {
  if (TAction* paste = FActions.Find(u"actPic_Paste"))
    paste->Enabled = FCopyPhotos->Count() > 0 || FCopyMemos->Count() > 0;
  TFlexPanel* canvas = CurrentCanvas();
  if (canvas && canvas->SelectedCount() > 0) {
    // The first selected control alone picks the menu, so a photo followed by memos still gets the
    // picture menu.
    if (canvas->Selected(0)->Name() == kPictureName) {
      FCanvasPopup = pmPicture.get();
      if (TAction* rename = FActions.Find(u"actPic_RenameFile")) rename->Visible = true;
    } else {
      FCanvasPopup = pmMemo.get();
    }
  } else {
    FCanvasPopup = AdvPopupMenu1.get();
  }
  return FCanvasPopup;
}

bool TfrmAlbumMain::FlexPanel1DragOver(TObject* Source) {
  return Source && Source == ilvFolder.get();
}

TQB_BaseObjectRefs TfrmAlbumMain::GetSelectedObjects() {
  TQB_BaseObjectRefs result;
  TFlexPanel* canvas = CurrentCanvas();
  if (!canvas || !FCurrentPage) return result;
  for (int i = 0; i < canvas->SelectedCount(); ++i) {
    TFlexControl* c = canvas->Selected(i);
    if (c->Name() == kPictureName) {
      if (TQB_Photo* p = FCurrentPage->findPhotoByFlexPicture(c)) result.push_back(p);
    } else if (c->Name() == kMemoName) {
      if (TQB_Memo* m = FCurrentPage->findMemoByFlexMemo(c)) result.push_back(m);
    }
  }
  return result;
}

TQB_PhotoRefs TfrmAlbumMain::GetSelectedPhotos(bool Quiet) {
  TQB_PhotoRefs result;
  TFlexPanel* canvas = CurrentCanvas();
  if (canvas && FCurrentPage)
    for (int i = 0; i < canvas->SelectedCount(); ++i) {
      TFlexControl* c = canvas->Selected(i);
      if (c->Name() != kPictureName) continue;
      if (TQB_Photo* p = FCurrentPage->findPhotoByFlexPicture(c)) result.push_back(p);
    }
  if (result.empty() && !Quiet) MessageDlg(MainTexts::NoPhotoSelected, TMsgDlgType::mtError, 0);
  return result;
}

TQB_MemoRefs TfrmAlbumMain::GetSelectedMemos(bool Quiet) {
  TQB_MemoRefs result;
  TFlexPanel* canvas = CurrentCanvas();
  if (canvas && FCurrentPage)
    for (int i = 0; i < canvas->SelectedCount(); ++i) {
      TFlexControl* c = canvas->Selected(i);
      if (c->Name() != kMemoName) continue;
      if (TQB_Memo* m = FCurrentPage->findMemoByFlexMemo(c)) result.push_back(m);
    }
  if (result.empty() && !Quiet) MessageDlg(MainTexts::NoMemoSelected, TMsgDlgType::mtError, 0);
  return result;
}

String TfrmAlbumMain::ExtractMemoLink(const String& Text) {
  static constexpr StringView kHttp = u"http://";
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find_first_of(u"\r\n", start);
    if (end == String::npos) end = Text.size();
    String line = Trim(StringView(Text).substr(start, end - start));
    size_t at = line.find(kHttp);
    // Words ahead of the address are cut off here, and the next two lines end it at the first
    // ordinary or full-width space. Without such a space find returns npos and substr keeps the
    // whole line.
    if (at != String::npos && at > 0) line = line.substr(at);
    line = line.substr(0, line.find(u' '));
    line = line.substr(0, line.find(u'\u3000'));
    if (line.compare(0, kHttp.size(), kHttp) == 0) return line;
    if (end == Text.size()) break;
    start = end + 1;
    // A carriage return and line feed count as one break: with the pair at positions 1 and 2, the
    // next line starts at 3.
    if (start < Text.size() && Text[end] == u'\r' && Text[start] == u'\n') ++start;
  }
  return {};
}
