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

class TDialogForm : public TForm {
public:
  // Esc closes the dialog with Cancel; Enter clicks the default button.
  void FormKeyDown(TKey& key, TShiftState shift);

protected:
  // owner may be null (then the dialog is centred on the work area).
  TDialogForm(TForm* owner, const String& name, const String& caption, int clientWidth,
              int clientHeight);
  // Puts a control on the form in the dialog font.
  void Place(TCustomControl& control, int left, int top, int width, int height);
  void PlaceButton(TButton& button, const String& caption, int modalResult, int left, int top,
                   int width = 88);
  // The row of OK, Cancel and Help from (left, top); help runs onHelp.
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
