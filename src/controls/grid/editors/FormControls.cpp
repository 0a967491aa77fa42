// Return and Tab in the editors of form controls.
#include "controls/grid/editors/FormControls.h"

#include "controls/grid/core/AdvStringGrid.h"

// Lets a form-control editor hand Return and Tab to the grid it sits on: Key is copied and zeroed
// before the grid acts, while other keys, or another kind of parent, leave it to the base class.
bool FormControlKey(TCustomControl& Editor, char16_t& Key) {
  auto* grid = dynamic_cast<TAdvStringGrid*>(Editor.Parent());
  if (!grid || (Key != u'\r' && Key != u'\t')) return false;
  const char16_t key = Key;
  Key = 0;
  grid->FormControlKeyed(key == u'\t');
  return true;
}

void TControlEdit::KeyPress(char16_t& Key) {
  if (!FormControlKey(*this, Key)) TCustomEdit::KeyPress(Key);
}

TControlCombo::TControlCombo() { RouteWidgetKeys(); }

void TControlCombo::KeyPress(char16_t& Key) {
  if (!FormControlKey(*this, Key)) TComboBox::KeyPress(Key);
}
