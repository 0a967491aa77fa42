// The memo editor.
#include "app/FrmQB_MemoEdit.h"

#include "model/Memo.h"
#include "model/Page.h"
#include "model/Photo.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
// Builds the memo dialog and keeps its editor as a live preview: the constructor lays out and
// wires the controls, setValues loads them from the first selected memo, and the handlers pass
// each new colour or font size on to Memo1. Choosing a linked photo decodes a small picture of it
// into Image1. Nothing here writes to a memo; the results stay in the controls for the caller to
// read. The constructor ends by clearing FSelectedMemoList, so the list can only be filled once
// the dialog exists, and before setValues.
constexpr char16_t kMemoEditCaption[] = u"メモの設定";
constexpr char16_t kNone[] = u"なし";
constexpr char16_t kBulkText[] = u"一括編集の場合、メモ本文は入力できません。";
// Added to the memo's own size when setValues loads it, so a memo of size 10 is edited at 16.
// Memo1 and AdvSpinEdit1 both hold the raised size, which matters to code that takes the size back
// from them.
constexpr int kFontSizeIncrease = 6;
constexpr int kPreviewSide = 100;
constexpr int kMemoEditHelpContext = 310;

void SetupTrackBar(TAdvTrackBar& bar, int max) {
  bar.SetMin(0);
  bar.SetMax(max);
  bar.SetPageSize(10);
  bar.TickMark().SetShowImageAtSteps(10);  // a tick every 10
}
}  // namespace

// The picture is stretched to the client rectangle without regard to its proportions;
// cmbPhotoListChange keeps them by giving the control bounds of the photo's shape.
void TPreviewImage::Paint() {
  TCustomControl::Paint();
  if (!FPicture.Empty()) Canvas().StretchDraw(ClientRect(), FPicture);
}

TFrmMemoEdit::TFrmMemoEdit(TForm* owner) : TDialogForm(owner, u"FrmMemoEdit", kMemoEditCaption, 560, 470) {
  AddText(u"メモ：", 16, 12, 100);
  Place(Memo1, 16, 32, 528, 110);
  AddText(u"文字色：", 16, 156, 70);
  Place(AdvColorSelector1, 90, 153, 89, 22);
  AddText(u"背景色：", 190, 156, 70);
  Place(AdvColorSelector2, 264, 153, 89, 22);
  AddText(u"文字の大きさ：", 16, 192, 100);
  Place(AdvSpinEdit1, 120, 188, 60, 24);
  AddText(u"ポイント", 186, 192, 60);
  Place(lbFontName, 250, 192, 294, 20);
  AddText(u"透明度：", 16, 230, 70);
  AddText(u"不透明", 90, 230, 50);
  // Runs from 0 at the opaque end to 100 at the transparent end, the same scale as the memo's
  // Transparency, which setValues assigns unconverted.
  SetupTrackBar(TrackBar1, 100);
  Place(TrackBar1, 140, 222, 300, 36);
  AddText(u"透明", 446, 230, 50);
  chkRound.SetCaption(u"角を丸くする");
  Place(chkRound, 16, 268, 150, 22);
  AddText(u"角の丸み：", 170, 272, 80);
  SetupTrackBar(TrackBar2, 200);
  Place(TrackBar2, 250, 262, 294, 36);
  chkShowUnderline.SetCaption(u"下線を表示する");
  Place(chkShowUnderline, 16, 304, 200, 22);
  chkCenter.SetCaption(u"中央に表示");
  Place(chkCenter, 230, 304, 200, 22);
  AddText(u"このメモとリンクしている写真：", 16, 340, 220);
  cmbPhotoList.SetStyle(csDropDownList);
  Place(cmbPhotoList, 16, 360, 300, 24);
  Place(Image1, 330, 340, kPreviewSide, kPreviewSide);
  Image1.Hide();
  PlaceOkCancelHelp(btnOK, u"OK", btnCancel, btnHelp, 264, 436, [this] { btnHelpClick(); });

  // Combo faces in the blue scheme's colours; the pop-up is the colour cube. They do not follow
  // the desktop's scheme: it is never known here, and following it would turn them classic grey.
  for (TAdvColorSelector* selector : {&AdvColorSelector1, &AdvColorSelector2}) {
    selector->SetStyle(ssCombo);
    selector->SetAppearanceStyle(esOffice2003Blue);
    selector->SetSelectionStyle(csColorCube);
    selector->SetShowRGBHint(true);
  }
  AdvSpinEdit1.Font().SetName(u"Tahoma");
  AdvSpinEdit1.Font().SetHeight(-15);
  AdvSpinEdit1.SetEditAlign(eaRight);
  AdvSpinEdit1.SetMinValue(5);
  AdvSpinEdit1.SetMaxValue(50);
  // Both bounds are enforced: the size goes into the memo's font, and a typed 0 or 5000 would
  // give a memo whose text cannot be seen or cannot be placed on the page.
  AdvSpinEdit1.SetCheckMinValue(true);
  AdvSpinEdit1.SetCheckMaxValue(true);
  AdvSpinEdit1.SetValue(10);

  // The handlers are attached after the defaults are set, so the starting size of 10 does not
  // reach Memo1 through AdvSpinEdit1Change.
  AdvColorSelector1.OnSelect = [this](TAdvCustomSelector*, int, TAdvSelectorItem*) { AdvColorSelector1Select(); };
  AdvColorSelector2.OnSelect = [this](TAdvCustomSelector*, int, TAdvSelectorItem*) { AdvColorSelector2Select(); };
  AdvSpinEdit1.OnChange = [this](TCustomEdit*) { AdvSpinEdit1Change(); };
  chkRound.OnClick = [this](TCustomControl*) { chkRoundClick(); };
  cmbPhotoList.OnChange = [this](TComboBox*) { cmbPhotoListChange(); };
  FormCreate();
}

TFrmMemoEdit::~TFrmMemoEdit() = default;

// Only the pointers are dropped; the memos are not owned and stay alive.
void TFrmMemoEdit::FormCreate() { FSelectedMemoList.clear(); }

// With an empty list the controls keep their defaults. With several memos the first one supplies
// the formatting shown, while text and photo link are closed to editing.
void TFrmMemoEdit::setValues() {
  if (FSelectedMemoList.empty()) return;
  const TQB_Memo& memo = *FSelectedMemoList.front();
  cmbPhotoList.Items.Clear();
  if (FSelectedMemoList.size() == 1) {
    Memo1.SetText(memo.Text);
    // Item 0 carries a null object, which SelectedPhoto returns as "no photo". The page's photos
    // therefore start at item 1.
    cmbPhotoList.Items.AddObject(kNone, nullptr);
    int linked = 0;
    for (int i = 0; FPage && i < FPage->Photos().Count(); ++i) {
      TQB_Photo* photo = FPage->Photos()[i];
      cmbPhotoList.Items.AddObject(photo->getCaption(), photo);
      // Zero doubles as "not found yet", so the first matching photo wins: a match at index 2
      // selects item 3. If the linked photo is not on this page, linked stays 0 and the "none"
      // item is selected.
      if (linked == 0 && !memo.LinkedPhoto.empty() && photo->GUID == memo.LinkedPhoto) linked = i + 1;
    }
    cmbPhotoList.ItemsChanged();
    cmbPhotoList.SetItemIndex(0);
    if (!memo.LinkedPhoto.empty()) {
      cmbPhotoList.SetItemIndex(linked);
      // Called directly so that the preview matches the preselected item without relying on the
      // combo to raise OnChange.
      cmbPhotoListChange();
    }
  } else {
    cmbPhotoList.ItemsChanged();
    cmbPhotoList.SetEnabled(false);
    Memo1.SetText(kBulkText);
    Memo1.SetReadOnly(true);
    Memo1.SetTabStop(false);
  }
  // The font is copied before it is enlarged, so the memo's own font keeps its size. FontChanged
  // follows because the changes were made through the Font() reference.
  Memo1.Font().Assign(memo.Font());
  Memo1.Font().SetSize(memo.Font().Size() + kFontSizeIncrease);
  Memo1.FontChanged();
  lbFontName.SetCaption(u"(" + Memo1.Font().Name() + u")");
  AdvSpinEdit1.SetValue(Memo1.Font().Size());
  Memo1.SetFontColor(memo.Font().Color());
  AdvColorSelector1.SetSelectedColor(memo.Font().Color());
  Memo1.SetBackground(memo.BackgroundColor);
  AdvColorSelector2.SetSelectedColor(memo.BackgroundColor);
  TrackBar1.SetPosition(memo.Transparency);
  TrackBar2.SetPosition(memo.RoundValue);
  chkShowUnderline.SetChecked(memo.ShowUnderLines);
  chkCenter.SetChecked(memo.Centered);
  chkRound.SetChecked(memo.Rounded);
  TrackBar2.SetEnabled(memo.Rounded);
}

TQB_Photo* TFrmMemoEdit::SelectedPhoto() const {
  int index = cmbPhotoList.ItemIndex();
  // The cast relies on setValues storing nothing but TQB_Photo pointers or null as item objects.
  // The photo still belongs to the page.
  return index < 0 ? nullptr : static_cast<TQB_Photo*>(cmbPhotoList.Items.Objects(index));
}

void TFrmMemoEdit::cmbPhotoListChange() {
  TQB_Photo* photo = SelectedPhoto();
  // Emptied first, so that a photo that fails to load does not leave the previous one on display.
  Image1.Picture().SetImage(TPixelImage());
  if (!photo) {
    Image1.Hide();
    return;
  }
  // A photo without a size yet previews square.
  int width = kPreviewSide, height = kPreviewSide;
  if (photo->Width > 0 && photo->Height > 0) {
    // The width starts at 100 and the height follows: 4000x3000 gives 100x75. A 3000x4000 photo
    // gives a height of 133, over the limit, so the width shrinks to 100 / 133 * 100 = 75 and the
    // height becomes 100.
    height = static_cast<int>(Round(static_cast<double>(photo->Height) / photo->Width * kPreviewSide));
    if (height > kPreviewSide) {
      width = static_cast<int>(Round(static_cast<double>(kPreviewSide) / height * width));
      height = kPreviewSide;
    }
  }
  // Very long shapes can round to zero: 10000x20 gives a height of 0.2, hence 0. One pixel keeps
  // the bounds and the requested decode size above zero.
  width = std::max(width, 1);
  height = std::max(height, 1);
  Image1.SetBounds(Image1.Left(), Image1.Top(), width, height);
  // Only as much of the file is decoded as the preview needs.
  try {
    std::string bytes = ReadPictureFile(photo->FilePath);
    TImageInfo info;
    TPixelImage image;
    // The header is read first because CoveringScale needs the image's real dimensions. A status
    // other than Ok in either step leaves the preview empty, just as an exception does.
    if (ReadImageInfo(bytes, info) == TImageCodecStatus::Ok &&
        DecodeImageScaled(bytes, CoveringScale(info, width, height), image) == TImageCodecStatus::Ok)
      Image1.Picture().SetImage(image);
  } catch (const Exception&) {
    // An unreadable file previews empty.
  }
  Image1.Show();
  // Picture() hands out the bitmap itself, so the control does not notice the new image and has to
  // be told to repaint.
  Image1.Invalidate();
}

// Only the slider's availability changes; its position survives switching rounding off and on
// again.
void TFrmMemoEdit::chkRoundClick() { TrackBar2.SetEnabled(chkRound.Checked()); }

void TFrmMemoEdit::AdvColorSelector1Select() { Memo1.SetFontColor(AdvColorSelector1.SelectedColor()); }

void TFrmMemoEdit::AdvColorSelector2Select() { Memo1.SetBackground(AdvColorSelector2.SelectedColor()); }

void TFrmMemoEdit::AdvSpinEdit1Change() {
  Memo1.Font().SetSize(AdvSpinEdit1.Value());
  Memo1.FontChanged();
}

void TFrmMemoEdit::btnHelpClick() { ShowHelp(kMemoEditHelpContext); }
