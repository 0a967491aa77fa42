// The dialogs' status bar and progress bar.
#include "app/StatusBar.h"

#include <algorithm>
#include <cstdint>

TStatusBar::TStatusBar() {
  SetColor(clBtnFace);
  Font().SetName(u"MS UI Gothic");
  Font().SetHeight(-12);
}

void TStatusBar::SetSimpleText(const String& value) {
  FSimpleText = value;
  Invalidate();
}

void TStatusBar::AddPanel(int width) {
  FPanels.push_back(TPanel{width, String(), false});
  Invalidate();
}

void TStatusBar::SetPanelText(int index, const String& value) {
  // An index outside the panels makes at() throw, before anything is repainted.
  FPanels.at(size_t(index)).text = value;
  Invalidate();
}

void TStatusBar::Paint() {
  TCanvas& canvas = Canvas();
  const TRect all = ClientRect();
  canvas.Brush().SetColor(Color());
  canvas.FillRect(all);
  canvas.Font().Assign(Font());
  // With a clear brush the text is drawn without a background box of its own; the solid style is
  // put back at the end for later fills.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // Text taller than the bar starts at the top edge instead of above it.
  const int textTop = std::max(0, (all.Height() - canvas.TextHeight(u"Ag")) / 2);
  // Draws only the left and top edges, which gives the panel its sunken look.
  auto frame = [&](const TRect& r) {
    canvas.Pen().SetColor(clBtnShadow);
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
  };
  if (SimplePanel) {
    const TRect r{all.Left, all.Top + 2, all.Right, all.Bottom};
    frame(r);
    canvas.TextRect(r, r.Left + 2, textTop + 1, FSimpleText);
  } else {
    int left = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
      // Widths 50, 80 and 30 in a bar 200 wide end at 50, 130 and 200: the last panel's own width
      // is ignored. Each frame stops 2 pixels short of that, leaving a gap.
      const int right = i + 1 == FPanels.size() ? all.Right : left + FPanels[i].width;
      const TRect r{left, all.Top + 2, right - 2, all.Bottom};
      frame(r);
      if (!FPanels[i].ownerDrawn) canvas.TextRect(r, r.Left + 2, textTop + 1, FPanels[i].text);
      left = right;
    }
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

TProgressBar::TProgressBar() { SetColor(clBtnFace); }

void TProgressBar::SetMin(int value) {
  FMin = value;
  // Clamps the position again, as the new limit may have left it outside the range.
  SetPosition(FPosition);
  Invalidate();
}

void TProgressBar::SetMax(int value) {
  FMax = value;
  SetPosition(FPosition);
  Invalidate();
}

void TProgressBar::SetPosition(int value) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With Min 120 and Max 100 the position becomes 120, and Paint draws no filling.
  FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
  Invalidate();
}

void TProgressBar::Paint() {
  TCanvas& canvas = Canvas();
  const TRect all = ClientRect();
  canvas.Brush().SetColor(Color());
  canvas.FillRect(all);
  canvas.Pen().SetColor(clBtnShadow);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Rectangle(all);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  const int span = FMax - FMin;
  if (span <= 0 || all.Width() <= 2) return;
  const int inner = all.Width() - 2;
  // The product is taken in 64 bits so that large ranges do not overflow. A bar 202 wide at 25 of
  // 0 to 100 fills 200 * 25 / 100 = 50 pixels.
  const int filled = int(std::int64_t(inner) * (FPosition - FMin) / span);
  canvas.Brush().SetColor(clHighlight);
  canvas.FillRect(TRect{all.Left + 1, all.Top + 1, all.Left + 1 + filled, all.Bottom - 1});
}
