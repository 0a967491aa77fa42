// The common frame of the main window's small dialogs: caption, a client size the user does not
// change (unless the dialog makes itself sizeable), centred on the owner, the dialog font, Esc
// closing with Cancel, and the labels that only decorate.
#pragma once

#include "platform/windows/Dialogs.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdControls.h"

#include <functional>
#include <memory>
#include <vector>

// The dialog keys of a form that previews its keys: Esc closes it with Cancel; Enter without
// shift keys clicks the focused button, else defaultButton (may be null), unless the focus is in
// a multi-line editor, where Enter breaks the line. True, with key set to 0, when the key was taken.
bool DialogKeyDown(TForm& form, TKey& key, TShiftState shift, TButton* defaultButton);

class TDialogForm : public TForm {
public:
  // The dialog keys (DialogKeyDown) with the default button of SetDefaultButton.
  void FormKeyDown(TKey& key, TShiftState shift);

protected:
  // owner may be null (then the dialog is centred on the work area).
  TDialogForm(TForm* owner, const String& name, const String& caption, int clientWidth,
              int clientHeight);
  // Puts a control on the form in the dialog font.
  void Place(TCustomControl& control, int left, int top, int width, int height);
  void PlaceButton(TButton& button, const String& caption, int modalResult, int left, int top,
                   int width = 88);
  // The row of OK, Cancel and Help from (left, top); help runs onHelp. OK becomes the default
  // button unless the dialog has one.
  void PlaceOkCancelHelp(TButton& ok, const String& okCaption, TButton& cancel, TButton& help, int left,
                         int top, std::function<void()> onHelp);
  // A text owned by the form; wrapped to width when height allows more than one line.
  TStaticText& AddText(const String& caption, int left, int top, int width, int height = 16);
  // Opens the help page of a context.
  static void ShowHelp(int context);
  // The button that Enter clicks (also drawn as the default).
  void SetDefaultButton(TButton& button);

private:
  TButton* FDefaultButton = nullptr;
  std::vector<std::unique_ptr<TStaticText>> FTexts;
};

// The dialogs' font.
inline constexpr char16_t kDialogFontName[] = u"MS UI Gothic";
