// The import-method dialog: folder tree, any folder or files chosen directly.
#pragma once

#include "app/DialogForm.h"

// ShowModal answers mrOk (folder tree), mrAll (any folder), mrYes (files) or mrCancel.
class TfrmSelectImportMethod : public TDialogForm {
public:
  explicit TfrmSelectImportMethod(TForm* owner = nullptr);

  TButton btnFolderTree, btnAnyFolder, btnFiles, btnCancel, btnHelp;

  void btnHelpClick();
};
