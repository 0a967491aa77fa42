// The common frame of the small dialogs.
#include "app/DialogForm.h"

#include "platform/windows/FormFrame.h"
#include "platform/windows/Help.h"

// Sets up a fixed-size dialog centred on its owner, or on the screen's work area without one, and
// supplies helpers that fill it with controls. Every control goes through Place, which gives it
// the shared font and makes the form its parent. The form sees keys first through KeyPreview and
// passes them to DialogKeyDown, along with the default button that SetDefaultButton last stored.
TDialogForm::TDialogForm(TForm* owner, const String& name, const String& caption, int clientWidth,
                         int clientHeight) {
  Name = name;
  SetClientText(String());
  SetCaption(caption);
  KeyPreview = true;
  OnKeyDown = [this](TKey& key, TShiftState shift) { FormKeyDown(key, shift); };
  // Laid out for one size; a dialog that follows its size says so.
  SetSizeable(false);
  TRect area = owner ? owner->BoundsRect() : ScreenWorkArea();
  SetBounds(area.Left + (area.Width() - clientWidth) / 2, area.Top + (area.Height() - clientHeight) / 2,
            clientWidth, clientHeight);
  SetClientSize(clientWidth, clientHeight);
}

// Returns true only when the key was used, and then sets it to 0. Escape cancels whatever the
// shift state; Enter counts only without modifiers.
bool DialogKeyDown(TForm& form, TKey& key, TShiftState shift, TButton* defaultButton) {
  if (key == VK_ESCAPE) {
    key = 0;
    form.SetModalResult(mrCancel);
    return true;
  }
  if (key != VK_RETURN || shift != 0) return false;
  TCustomControl* focused = ActiveControl(form);
  // Multi-line editors keep Enter for themselves, so it must not press a button there.
  if (dynamic_cast<TMemoEdit*>(focused) || dynamic_cast<TRichEdit*>(focused)) return false;
  TButton* button = dynamic_cast<TButton*>(focused);
  // A focused button wins over the default one: Enter on Cancel cancels.
  if (!button) button = defaultButton;
  if (!button || !button->Enabled() || !button->Visible()) return false;
  key = 0;
  button->Click();
  return true;
}

void TDialogForm::FormKeyDown(TKey& key, TShiftState shift) { DialogKeyDown(*this, key, shift, FDefaultButton); }

void TDialogForm::SetDefaultButton(TButton& button) {
  // The old button loses its mark first, so that two never show as default.
  if (FDefaultButton) FDefaultButton->SetDefault(false);
  FDefaultButton = &button;
  button.SetDefault(true);
}

void TDialogForm::Place(TCustomControl& control, int left, int top, int width, int height) {
  control.Font().SetName(kDialogFontName);
  control.Font().SetHeight(-12);
  control.SetParent(this);
  control.SetBounds(left, top, width, height);
}

void TDialogForm::PlaceButton(TButton& button, const String& caption, int modalResult, int left, int top,
                              int width) {
  button.SetCaption(caption);
  button.ModalResult = modalResult;
  button.Cancel = modalResult == mrCancel;
  Place(button, left, top, width, 25);
}

void TDialogForm::PlaceOkCancelHelp(TButton& ok, const String& okCaption, TButton& cancel, TButton& help,
                                    int left, int top, std::function<void()> onHelp) {
  PlaceButton(ok, okCaption, mrOk, left, top);
  PlaceButton(cancel, u"キャンセル", mrCancel, left + 92, top);
  PlaceButton(help, u"ヘルプ", mrNone, left + 184, top);
  // A default button chosen before this call stays.
  if (!FDefaultButton) SetDefaultButton(ok);
  help.OnClick = [onHelp = std::move(onHelp)](TCustomControl*) { onHelp(); };
}

TStaticText& TDialogForm::AddText(const String& caption, int left, int top, int width, int height) {
  // The form owns the texts; held by pointer, they stay put when the list grows, so returned
  // references remain valid.
  FTexts.push_back(std::make_unique<TStaticText>());
  TStaticText& text = *FTexts.back();
  text.SetCaption(caption);
  text.SetWordWrap(height > 20);
  Place(text, left, top, width, height);
  return text;
}

void TDialogForm::ShowHelp(int context) { ShowHelpContext(context); }
