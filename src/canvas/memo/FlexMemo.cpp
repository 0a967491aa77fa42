// TMyFlexMemo: properties, registration and painting.
#include "canvas/memo/FlexMemo.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/props/FontProp.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>

void TMyFlexMemo::CreateProperties() {
  TFlexControl::CreateProperties();
  FFontProp = new TFontProp(Props(), u"Font");
  FMemoProp = new TMyMemoProp(Props(), u"MyComplex");
}

void TMyFlexMemo::ControlCreate() {
  SetWidth(1);
  SetHeight(1);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TMyFlexMemo::Paint(TCanvas& Canvas, TRect& PaintRect) {
  FFontProp->Setup(&Canvas, FOwner ? FOwner->Scale() : 100);
  // Memo text is read like the window's other text: smoothed, bold from the font engine.
  Canvas.Font().SetQuality(TFontQuality::fqAntialiased);
  TColor fill = FMemoProp->BackgroundColor();
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(fill);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  Canvas.Pen().SetColor(fill);
  const TRect& r = PaintRect;
  if (FMemoProp->Rounded())
    Canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, FMemoProp->RoundValue(), FMemoProp->RoundValue());
  else
    Canvas.Rectangle(r);

  TRect inner{r.Left + kMemoTextInset, r.Top + kMemoTextInset, r.Right - kMemoTextInset,
              r.Bottom - kMemoTextInset};
  int innerTop = inner.Top;
  String text = FMemoProp->Caption().empty() ? String(u" ") : FMemoProp->Caption();
  unsigned format = DT_WORDBREAK | DT_NOPREFIX;
  if (FMemoProp->Centered()) format |= DT_CENTER;
  int h = Canvas.TextHeight(text);
  // A ruled memo spaces its lines apart and rules the gap: the glyphs fill the text cell to its
  // bottom row (the smoothed ones ink the row below it too), so a rule on the cell's own bottom
  // row would run through the descenders.
  const bool ruled = FMemoProp->ShowUnderLines() && h > 0;
  const int gap = ruled ? MemoRuleGap(h) : 0, pitch = h + gap;
  TDeviceContext& dc = Canvas.RequireTextHandle();
  if (FMemoProp->Centered()) {
    TRect measured = inner;
    DrawText(dc, text, measured, format | DT_CALCRECT, gap);
    int th = measured.Bottom - measured.Top + 1, ih = inner.Bottom - innerTop + 1;
    int top = innerTop + ih / 2 - th / 2;
    if (top >= innerTop) inner.Top = top;
  }
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(ColorToRGB(fill));
  DrawText(dc, text, inner, format, gap);
  Canvas.Changed();

  if (!ruled) return;
  int y = inner.Top + h + MemoRuleOffset(gap);
  while (y > innerTop) y -= pitch;
  y += pitch;
  Canvas.Pen().SetColor(FFontProp->Color());
  Canvas.Pen().SetStyle(TPenStyle::psDot);
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  for (; y < inner.Bottom; y += pitch) {
    Canvas.MoveTo(inner.Left + 4, y);
    Canvas.LineTo(inner.Right - 4, y);
  }
}

// The smoothed glyphs ink at most the row below their cell, and the tall ones reach the top row
// of theirs at small sizes: the rule keeps a clear row from both.
int MemoRuleGap(int lineHeight) { return std::max(4, (lineHeight + 4) / 8 + 2); }
int MemoRuleOffset(int gap) { return std::max(2, gap / 2); }

void RegisterMemoClass() { RegisterControlClass(FlexControlClass<TMyFlexMemo>()); }
