// A shown form holding one control, for the windows tests host in a control.
#pragma once

#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

template <class TArea = TCustomControl>
struct TShownArea {
  TForm form;
  TArea area;
  // The form is formWidth x formHeight; the control lies at areaBounds inside it.
  TShownArea(int formWidth, int formHeight, const TRect& areaBounds) {
    form.SetBounds(0, 0, formWidth, formHeight);
    area.SetParent(&form);
    area.SetBounds(areaBounds.Left, areaBounds.Top, areaBounds.Width(), areaBounds.Height());
    form.Show();
  }
};
