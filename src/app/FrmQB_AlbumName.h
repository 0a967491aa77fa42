// The naming dialog of albums and pages.
#pragma once

#include "app/DialogForm.h"

// The caller fills cmbGroupName (Items, ItemsChanged, SetText), edAlbumName and edPageName, and
// disables what is not to be changed; after mrOk it reads their texts back.
class TFrmAlbumName : public TDialogForm {
public:
  explicit TFrmAlbumName(TForm* owner = nullptr);

  TComboBox cmbGroupName;
  TCustomEdit edAlbumName;
  TCustomEdit edPageName;
  TButton btnOK, btnCancel, btnHelp;

  // Help on page naming while the page name can be edited, else on album naming.
  void btnHelpClick();
};
