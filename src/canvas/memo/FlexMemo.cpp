// TMyFlexMemo: properties, registration and painting.
#include "canvas/memo/FlexMemo.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/props/FontProp.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"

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
  TDeviceContext& dc = Canvas.RequireTextHandle();
  if (FMemoProp->Centered()) {
    TRect measured = inner;
    DrawText(dc, text, measured, format | DT_CALCRECT);
    int th = measured.Bottom - measured.Top + 1, ih = inner.Bottom - innerTop + 1;
    int top = innerTop + ih / 2 - th / 2;
    if (top >= innerTop) inner.Top = top;
  }
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(ColorToRGB(fill));
  DrawText(dc, text, inner, format);
  Canvas.Changed();

  if (!FMemoProp->ShowUnderLines() || h <= 0) return;
  int y = inner.Top + h - 1;
  while (y > innerTop) y -= h;
  y += h;
  Canvas.Pen().SetColor(FFontProp->Color());
  Canvas.Pen().SetStyle(TPenStyle::psDot);
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  for (; y < inner.Bottom; y += h) {
    Canvas.MoveTo(inner.Left + 4, y);
    Canvas.LineTo(inner.Right - 4, y);
  }
}

void RegisterMemoClass() { RegisterControlClass(FlexControlClass<TMyFlexMemo>()); }
