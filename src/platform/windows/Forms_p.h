// Private to the platform layer: the window behind a form, for the controls placed on it.
#pragma once

#include "platform/windows/Forms.h"

class QWidget;

struct TFormAccess {
  static QWidget* Widget(TForm& form);
  // The form whose window holds w, or nullptr.
  static TForm* FormOf(QWidget* w);
  // One key-down under key preview: the shortcuts (unless the focused editor takes the key),
  // then OnKeyDown; true when consumed.
  static bool PreviewKey(TForm& form, TKey key, TShiftState shift, bool shortcuts);
};
