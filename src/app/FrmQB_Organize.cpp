// The organise dialog.
#include "app/FrmQB_Organize.h"

#include "model/PictureSize.h"

namespace {
// Builds the organise dialog from fixed item lists and turns the chosen items back into values.
// The two radio groups share one place, and which of them is visible also decides the help topic.
// The print sizes come from the shared PictureSizeList(), loaded by FormCreate as the
// constructor's last step. PhotosPerPage works from the text of the chosen item, whereas
// PictureSize returns the object stored with it.
constexpr char16_t kOrganizeCaption[] = u"写真の整理";
constexpr char16_t kTargetPages[] = u"整理するページ";
constexpr const char16_t* kTargetPageItems[] = {u"このページの写真のみを整理", u"このページ以降の写真を整理",
                                                u"このアルバムの全て写真を整理"};
constexpr char16_t kWhereToAdd[] = u"写真の追加先";
constexpr const char16_t* kWhereToAddItems[] = {u"このページに追加", u"新しいページに追加"};
constexpr char16_t kAutoCreate[] = u"ページ中の写真が以下の枚数を超える場合、自動的に次のページを作成する。";
constexpr char16_t kPerPageLabel[] = u"1ページあたりの写真の枚数：";
constexpr char16_t kUnlimited[] = u"無制限";
// PhotosPerPage parses these texts, so each numbered item needs plain digits followed by a blank,
// and the unlimited item must stay identical to kUnlimited.
constexpr const char16_t* kPerPageItems[] = {kUnlimited, u"1 枚", u"2 枚", u"3 枚", u"4 枚", u"6 枚",
                                             u"8 枚", u"9 枚", u"12 枚", u"16 枚"};
// A position in kPerPageItems, not a photo count; inserting an item ahead of it would change the
// default.
constexpr int kDefaultPerPage = 5;  // "6 枚"
constexpr char16_t kLayoutLabel[] = u"ページレイアウト：";
constexpr const char16_t* kLayoutItems[] = {u"フリーレイアウト"};
constexpr char16_t kOrganizeSizeLabel[] = u"写真のサイズ：";
constexpr int kDefaultSize = 1;  // "Ｌ版"
constexpr int kHelpImport = 220;
constexpr int kHelpRelayout = 230;

// N is deduced from the array, so adding an item to a table needs no separate count to be updated.
template <std::size_t N>
void FillItems(TStringList& list, const char16_t* const (&items)[N]) {
  for (const char16_t* item : items) list.Add(item);
}

// A radio group of the items in one row, the first chosen.
template <std::size_t N>
void SetUpGroup(TRadioGroup& group, const String& caption, const char16_t* const (&items)[N]) {
  group.SetCaption(caption);
  FillItems(group.Items, items);
  group.SetColumns(static_cast<int>(N));
  // The items were added straight to the list, so the control is told about them before one is
  // selected.
  group.ItemsChanged();
  group.SetItemIndex(0);
}

// A fixed list of the items with one chosen.
template <std::size_t N>
void SetUpList(TComboBox& combo, const char16_t* const (&items)[N], int index) {
  FillItems(combo.Items, items);
  combo.SetStyle(csDropDownList);
  combo.ItemsChanged();
  combo.SetItemIndex(index);
}
}  // namespace

TFrmOrganize::TFrmOrganize(TForm* owner) : TDialogForm(owner, u"FrmOrganize", kOrganizeCaption, 600, 300) {
  Place(lbCaption, 16, 12, 568, 20);
  SetUpGroup(rgTargetPages, kTargetPages, kTargetPageItems);
  Place(rgTargetPages, 16, 40, 568, 52);
  // Only one of the two groups is shown at a time, in the same place.
  SetUpGroup(rgWhereToAddPhotos, kWhereToAdd, kWhereToAddItems);
  Place(rgWhereToAddPhotos, 16, 40, 568, 52);
  chkAutoCreateNewPage.SetCaption(kAutoCreate);
  Place(chkAutoCreateNewPage, 16, 104, 568, 22);
  AddText(kPerPageLabel, 32, 138, 200);
  SetUpList(cmbPhotoPerPage, kPerPageItems, kDefaultPerPage);
  Place(cmbPhotoPerPage, 240, 134, 140, 24);
  AddText(kLayoutLabel, 32, 174, 200);
  SetUpList(cmbPageLayout, kLayoutItems, 0);
  Place(cmbPageLayout, 240, 170, 200, 24);
  AddText(kOrganizeSizeLabel, 32, 210, 200);
  cmbPicSize.SetStyle(csDropDownList);
  Place(cmbPicSize, 240, 206, 200, 24);
  PlaceOkCancelHelp(btnOK, u"実行", btnCancel, btnHelp, 312, 256, [this] { btnHelpClick(); });
  FormCreate();
}

void TFrmOrganize::FormCreate() {
  TQB_PictureSizeList& sizes = PictureSizeList();
  // Clearing first lets the method run again without doubling the entries, though it also resets
  // the choice to the default.
  cmbPicSize.Items.Clear();
  // Each item keeps a pointer to its size entry, which PictureSize later casts back. The list
  // retains ownership, so the entries must outlive their use here.
  for (int i = 0; i < sizes.Count(); ++i) cmbPicSize.Items.AddObject(sizes.getCaption(i), sizes.GetItem(i));
  cmbPicSize.ItemsChanged();
  cmbPicSize.SetItemIndex(kDefaultSize);
}

void TFrmOrganize::btnHelpClick() { ShowHelp(rgWhereToAddPhotos.Visible() ? kHelpImport : kHelpRelayout); }

int TFrmOrganize::PhotosPerPage() const {
  String text = cmbPhotoPerPage.Text();
  if (text == kUnlimited) return 0;
  // For "12 枚" the blank is at index 2, so "12" is parsed and 12 returned. Text without a blank is
  // parsed whole, and anything that is not a number yields 0, which callers read as unlimited.
  return StrToIntDef(text.substr(0, text.find(u' ')), 0);
}

TQB_PictureSize* TFrmOrganize::PictureSize() const {
  int index = cmbPicSize.ItemIndex();
  // The index is negative when nothing is selected, so it is checked before the object is looked
  // up.
  return index < 0 ? nullptr : static_cast<TQB_PictureSize*>(cmbPicSize.Items.Objects(index));
}
