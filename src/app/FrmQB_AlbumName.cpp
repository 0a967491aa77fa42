// The naming dialog of albums and pages.
#include "app/FrmQB_AlbumName.h"

namespace {
// Lays out the naming dialog with the TDialogForm helpers, one row each for group, album and page,
// and leaves filling and reading the fields to the caller.
constexpr char16_t kAlbumNameCaption[] = u"ページ／アルバム／グループ名";
constexpr char16_t kGroupLabel[] = u"グループ：";
constexpr char16_t kAlbumLabel[] = u"アルバム名：";
constexpr char16_t kPageLabel[] = u"ページ名：";
constexpr char16_t kNote[] = u"※名前はいつでも自由に変更できます。";
constexpr int kHelpPageName = 100;
constexpr int kHelpAlbumName = 210;
}  // namespace

TFrmAlbumName::TFrmAlbumName(TForm* owner) : TDialogForm(owner, u"FrmAlbumName", kAlbumNameCaption, 400, 190) {
  AddText(kGroupLabel, 16, 20, 90);
  // csDropDown lets a new group name be typed as well as picked from the list.
  cmbGroupName.SetStyle(csDropDown);
  Place(cmbGroupName, 110, 16, 270, 24);
  AddText(kAlbumLabel, 16, 56, 90);
  Place(edAlbumName, 110, 52, 270, 24);
  AddText(kPageLabel, 16, 92, 90);
  Place(edPageName, 110, 88, 270, 24);
  AddText(kNote, 16, 124, 364);
  PlaceOkCancelHelp(btnOK, u"OK", btnCancel, btnHelp, 112, 152, [this] { btnHelpClick(); });
  SetDefaultButton(btnOK);
}

// The state is read at the click, so a page field disabled after construction still selects the
// album help.
void TFrmAlbumName::btnHelpClick() { ShowHelp(edPageName.Enabled() ? kHelpPageName : kHelpAlbumName); }
