// A static text label: one line of text in the label's font, sized to its text.
#pragma once

#include "platform/windows/Controls.h"

class TLabel : public TCustomControl {
public:
  TLabel();
  const String& Caption() const { return FCaption; }
  // Sizes the label to the text (with prefixes hidden).
  void SetCaption(const String& value);
  TCustomControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TCustomControl* value) { FFocusControl = value; }
  // Re-measures the text in the current font.
  void AdjustBounds();

protected:
  void Paint() override;

private:
  String FCaption;
  TCustomControl* FFocusControl = nullptr;
};
