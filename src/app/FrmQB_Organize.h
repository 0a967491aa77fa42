// The organise dialog: how imported photos are placed, or which pages a re-layout takes.
#pragma once

#include "app/DialogForm.h"

class TQB_PictureSize;

// The caller sets lbCaption, shows rgTargetPages (re-layout) or rgWhereToAddPhotos (import),
// and after mrOk reads the choices: rgTargetPages / rgWhereToAddPhotos ItemIndex,
// chkAutoCreateNewPage, PhotosPerPage() and PictureSize().
class TFrmOrganize : public TDialogForm {
public:
  explicit TFrmOrganize(TForm* owner = nullptr);

  TStaticText lbCaption;
  TRadioGroup rgTargetPages;
  TRadioGroup rgWhereToAddPhotos;
  TCheckBox chkAutoCreateNewPage;
  TComboBox cmbPhotoPerPage;
  TComboBox cmbPageLayout;
  TComboBox cmbPicSize;
  TButton btnOK, btnCancel, btnHelp;

  // Fills the print sizes (objects: the size entries) and selects the second.
  void FormCreate();
  // Help on importing while the import choice is shown, else on re-layout.
  void btnHelpClick();

  // 0 for "無制限", else the number before the first blank of the chosen item.
  int PhotosPerPage() const;
  // The chosen print size, or nullptr.
  TQB_PictureSize* PictureSize() const;
};
