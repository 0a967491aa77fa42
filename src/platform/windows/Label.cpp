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
  if (c.Handle()) DrawText(*c.Handle(), FCaption, r, DT_SINGLELINE | DT_CALCRECT | DT_HIDEPREFIX);
  SetBounds(Left(), Top(), r.Width(), r.Height());
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  if (!Transparent()) {
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  TRect r = ClientRect();
  if (c.Handle()) DrawText(*c.Handle(), FCaption, r, DT_SINGLELINE | DT_HIDEPREFIX);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}
