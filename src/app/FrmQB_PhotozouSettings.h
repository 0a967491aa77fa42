// The photo-sharing service's account dialog: e-mail address and password, confirmed by a
// sign-in before the dialog closes with OK.
#pragma once

#include "app/DialogForm.h"

#include <memory>

class THTMLabel;

// The caller fills edtEmail and edtPassword and, after mrOk, stores them back; the dialog
// stores nothing itself.
class TfrmPhotozouSettings : public TDialogForm {
public:
  explicit TfrmPhotozouSettings(TForm* owner = nullptr);
  ~TfrmPhotozouSettings() override;

  THTMLabel& HTMLabel1() { return *FHTMLabel1; }
  TCustomEdit edtEmail;
  TCustomEdit edtPassword;
  TButton btnCheck, Button2, Button1;

  // Signs in with the fields as typed: OK after an information box on success; an error box
  // on failure, and the dialog stays open.
  void btnCheckClick();
  void Button1Click();

private:
  std::unique_ptr<THTMLabel> FHTMLabel1;
};
