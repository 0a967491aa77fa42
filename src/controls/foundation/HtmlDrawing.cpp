// The mini-HTML renderer's drawing back end: a canvas for the GDI builds, a GDI+ surface for the
// GDI+ build.
#include "controls/foundation/HtmlRenderer_p.h"
#include "platform/gdi/DrawText.h"

using namespace RidIZER;

namespace {

constexpr unsigned kGdipCalcRect = 0x400;

// Selects the canvas's objects with the text colour and the background mode of st.
TDeviceContext& TextHandle(HtmlLineState& st) {
  TDeviceContext& dc = st.Canvas.RequireTextHandle();
  // clNone stands for no background: the glyphs are drawn over what is already there. With any
  // other colour the text cell is filled as well.
  if (st.Background == clNone) {
    dc.SetBkMode(TRANSPARENT);
  } else {
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(ColorToRGB(st.Background));
  }
  return dc;
}

// Draws with the canvas's brush and pen in color, then leaves the brush clear.
template <class F>
void FillOnCanvas(TCanvas& canvas, TColor color, F draw) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(color);
  // The pen takes the fill colour too, because Ellipse and Rectangle draw their outline with it;
  // otherwise the edge would show the colour of the last pen used.
  canvas.Pen().SetColor(color);
  draw();
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
}

}  // namespace

int HtmlLineState::GhHeight() { return HtmlTextHeight(*this, u"gh"); }

int HtmlTextHeight(HtmlLineState& st, const String& text) {
  if (st.Gdip) return st.Gdip->TextHeight(text, st.Canvas.Font());
  return st.Canvas.TextHeight(text);
}

// On a GDI+ surface the width comes from a measuring DrawText call that writes the text's extent
// into r.
int HtmlTextWidth(HtmlLineState& st, const String& text) {
  if (!st.Gdip) return st.Canvas.TextWidth(text);
  TRect r;
  st.Gdip->DrawText(text, int(text.size()), clNone, kGdipCalcRect, st.Canvas.Font(), r);
  return r.Width();
}

int HtmlMeasureText(HtmlLineState& st, const String& text, const TRect& r, unsigned flags) {
  // Measuring changes the rectangle, so it works on a copy and the caller's r stays as it was. The
  // flags reach only the canvas branch.
  TRect m = r;
  if (st.Gdip)
    st.Gdip->DrawText(text, int(text.size()), clNone, kGdipCalcRect, st.Canvas.Font(), m);
  else
    DrawText(st.Canvas.RequireTextHandle(), text, m, flags | DT_CALCRECT);
  return m.Width();
}

void HtmlDrawText(HtmlLineState& st, const String& text, const TRect& r, unsigned flags) {
  if (!st.Gdip) {
    TRect t = r;
    DrawText(TextHandle(st), text, t, flags);
    // The text went straight to the device context, past the canvas's own methods, so the canvas
    // has to be told that its content changed.
    st.Canvas.Changed();
    return;
  }
  // The GDI+ branch sets the text on the bottom of r: with r.Bottom = 40 and a text height of 16
  // the top becomes 24, whatever r.Top is. The flags are not used here.
  const int h = HtmlTextHeight(st, text);
  TRect t{r.Left, r.Bottom - h, r.Right, r.Bottom};
  st.Gdip->DrawText(text, int(text.size()), st.Background, 0, st.Canvas.Font(), t);
}

void HtmlFillRect(HtmlLineState& st, const TRect& r, TColor color) {
  // An absent colour or an empty rectangle draws nothing, so callers may pass a background without
  // testing it first.
  if (color == clNone || r.IsEmpty()) return;
  if (st.Gdip) {
    TGPSolidBrush brush(ColorToARGB(color));
    st.Gdip->FillRectangle(&brush, float(r.Left), float(r.Top), float(r.Width()),
                           float(r.Height()));
    return;
  }
  FillOnCanvas(st.Canvas, color, [&] { st.Canvas.FillRect(r); });
}

void HtmlDrawLine(HtmlLineState& st, int x1, int y1, int x2, int y2, TColor color) {
  if (st.Gdip) {
    TGPPen pen(ColorToARGB(color), 1);
    st.Gdip->DrawLine(&pen, float(x1), float(y1), float(x2), float(y2));
    return;
  }
  TCanvas& canvas = st.Canvas;
  canvas.Pen().SetColor(color);
  // Width and style are set again for each line, since other code draws with the same canvas pen
  // and may have left it different.
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void HtmlFillShape(HtmlLineState& st, const TRect& r, TColor color, bool ellipse) {
  if (st.Gdip) {
    // A GDI+ rectangle goes through HtmlFillRect and so takes over its tests for clNone and an
    // empty r.
    if (!ellipse) return HtmlFillRect(st, r, color);
    TGPSolidBrush brush(ColorToARGB(color));
    st.Gdip->FillEllipse(&brush, r.Left, r.Top, r.Width(), r.Height());
    return;
  }
  FillOnCanvas(st.Canvas, color, [&] {
    if (ellipse) st.Canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    else st.Canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  });
}
