// The import-method dialog: folder tree, any folder or files chosen directly.
#pragma once

#include "app/DialogForm.h"
#include "app/PictureBox.h"

// ShowModal answers mrOk (folder tree), mrAll (any folder), mrYes (files) or mrCancel.
class TfrmSelectImportMethod : public TDialogForm {
public:
  explicit TfrmSelectImportMethod(TForm* owner = nullptr);

  // The picture beside the question.
  TPictureBox Image1;
  TButton btnFolderTree, btnAnyFolder, btnFiles, btnCancel, btnHelp;

  void btnHelpClick();
};
