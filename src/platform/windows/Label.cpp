/*
 * Keeps a one-line label sized to its caption: setting the caption measures it and then repaints.
 * Measuring and painting share the font and prefix flags, so the drawn text matches the measured
 * bounds.
 */
#include "platform/windows/Label.h"

#include "platform/gdi/DrawText.h"

TLabel::TLabel() { SetTransparent(false); }

void TLabel::SetCaption(const String& value) {
  FCaption = value;
  AdjustBounds();
  Invalidate();
}

void TLabel::AdjustBounds() {
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  TRect r{0, 0, 1000, 255};
  DrawText(c.RequireTextHandle(), FCaption, r, DT_SINGLELINE | DT_CALCRECT | DT_HIDEPREFIX);
  SetBounds(Left(), Top(), r.Width(), r.Height());
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  if (!Transparent()) {
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  c.Font().Assign(Font());
  // Must follow Assign, which would overwrite the grey.
  if (!Enabled()) c.Font().SetColor(clGrayText);
  TRect r = ClientRect();
  TDeviceContext& dc = c.RequireTextHandle();
  int mode = dc.SetBkMode(TRANSPARENT);
  DrawText(dc, FCaption, r, DT_SINGLELINE | DT_HIDEPREFIX);
  dc.SetBkMode(mode);
  c.Changed();
}
