// TAdvWatch painting: the face, marks, numbers and AM/PM label into the background cache, then
// the hands and centre point over a copy of it.
#include "controls/dropdown/AdvAnalogClock.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/foundation/AdvGdipObjects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace RidIZER;

namespace {
// Paints the clock in two layers, so that moving a hand does not redraw the face. Paint has
// PaintFace rebuild FCache only when FCacheValid is false or the control's size differs from the
// cache; PaintFace then runs DrawFace, DrawMarks, DrawNumbers and DrawAMPM, each over the one
// before. DrawHands reads the time anew on each paint and draws on a copy, so FCache never holds a
// hand. Code that changes the look or FAM must clear FCacheValid, or the old face stays visible.
// Positions are measured from GetCenter and scaled by GetRadius.
constexpr int kSmoothingAntiAlias = 4;
constexpr int kTextHintAntiAlias = 4;
constexpr int kAlignCenter = 1;

double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Angles run clockwise from 12 o'clock, and y is subtracted because it grows downward: c = (50,
// 50), d = 40, deg = 90 gives (90, 50). A negative d lands on the opposite side of the centre,
// which the hands use for their tails. ox and oy shift the result by pixels, whatever the angle.
TGPPointF Polar(TPoint c, double d, double deg, float ox = 0, float oy = 0) {
  return {static_cast<float>(c.X + d * std::sin(Rad(deg))) + ox,
          static_cast<float>(c.Y - d * std::cos(Rad(deg))) + oy};
}

// Keeps the red, green and blue of the colour but sets alpha to 80 of 255, about 31 %, so the face
// shows through the shadow.
ARGB ShadowARGB(TColor c) {
  const ARGB a = ColorToARGB(c);
  return MakeARGB(80, RedOfARGB(a), GreenOfARGB(a), BlueOfARGB(a));
}

// The corner arcs go clockwise from the top left. GDI+ joins each arc to the next with a straight
// line, which makes the top, right and bottom sides; CloseFigure adds the left one. Changing the
// arc order would cross the sides.
void AddRoundRect(TGPGraphicsPath& p, float x, float y, float w, float h, float r) {
  const float d = 2 * r;
  p.AddArc(x, y, d, d, 180, 90);
  p.AddArc(x + w - d, y, d, d, 270, 90);
  p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  p.AddArc(x, y + h - d, d, d, 90, 90);
  p.CloseFigure();
}

void Line(TGPGraphics& g, ARGB colour, float width, TGPPointF a, TGPPointF b) {
  TGPPen pen(colour, width);
  g.DrawLine(&pen, a.X, a.Y, b.X, b.Y);
}

// Text centred in r with the font, anti-aliased.
void CentredText(TGPGraphics& g, const TFont& font, const String& text, const TRect& r) {
  // The unique_ptr owns the font that MakeFont returns and frees it once the text is drawn.
  std::unique_ptr<TGPFont> f(MakeFont(font));
  TGPStringFormat format(0, 0);
  format.SetAlignment(kAlignCenter);
  format.SetLineAlignment(kAlignCenter);
  TGPSolidBrush brush(ColorToARGB(font.Color()));
  g.SetTextRenderingHint(kTextHintAntiAlias);
  // The length -1 tells GDI+ to read the text up to its terminating null.
  g.DrawString(text, -1, f.get(),
               MakeGPRectF(float(r.Left), float(r.Top), float(r.Width()), float(r.Height())),
               &format, &brush);
}
}  // namespace

void TAdvWatch::Paint() {
  if (FSettings->Auto()) {
    // The label follows the system clock.
    int h, m, s, ms;
    DecodeTime(GetCurrentTime(), h, m, s, ms);
    // When the clock passes from 11:59 to 12:00, h < 12 turns false while FAM is still true. The
    // label is part of the cached face, so the cache has to be rebuilt as well.
    if ((h < 12) != FAM) {
      FAM = h < 12;
      FCacheValid = false;
    }
  }
  if (!FCacheValid || FCache.Width() != Width() || FCache.Height() != Height()) PaintFace();
  // The hands go over a copy of the cache, which is then shown whole.
  TBitmap frame;
  frame.Assign(FCache);
  DrawHands(frame.Canvas());
  Canvas().Draw(0, 0, frame);
}

void TAdvWatch::PaintFace() {
  // The bitmap is kept at least 1 by 1 pixel, even when the control has no width or height.
  FCache.SetSize(std::max(1, Width()), std::max(1, Height()));
  TCanvas& c = FCache.Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect({0, 0, FCache.Width(), FCache.Height()});
  {
    // The GDI+ object lives only in this block, so its drawing is finished before DrawNumbers
    // writes to the same canvas with GDI.
    TGPGraphics g(c.Handle());
    g.SetSmoothingMode(kSmoothingAntiAlias);
    DrawFace(g);
    DrawMarks(g);
  }
  DrawNumbers(c);
  // FLabelScroll is -1 at rest, which makes DrawAMPM show the plain label; during a scroll it
  // picks the slice to show.
  DrawAMPM(c, GetAMPMRect(), FLabelScroll);
  FCacheValid = true;
}

void TAdvWatch::DrawFace(TGPGraphics& g) {
  const TWatchAppearance& a = *FAppearance;
  const TRect cr = ClientRect();
  const TPoint c = GetCenter();
  const int R = GetRadius();
  const float L = float(cr.Left), T = float(cr.Top), W = float(cr.Width()), H = float(cr.Height());
  TGPGraphicsPath face;
  if (a.Shape() == wsCircle) face.AddEllipse(float(c.X - R), float(c.Y - R), 2.0f * R, 2.0f * R);
  else if (a.Shape() == wsRect) face.AddPolygon(std::array<TGPPointF, 4>{{{L, T}, {L + W, T}, {L + W, T + H}, {L, T + H}}}.data(), 4);
  else AddRoundRect(face, L, T, W, H, 8);

  // Picture() has no const overload, so it is reached through FAppearance and not through the
  // const reference a.
  TGraphic* picture = FAppearance->Picture().Graphic();
  if (picture && !picture->Empty()) {
    // The picture's top-left colour shows through, stretched over the client area.
    if (picture->IsBitmap()) {
      // The transparent colour is set on a copy, which leaves the appearance's own picture as it
      // was.
      TBitmap keyed;
      keyed.Assign(static_cast<TBitmap&>(*picture));
      keyed.SetTransparentColor(keyed.Canvas().Pixel(0, 0));
      keyed.SetTransparent(true);
      FCache.Canvas().StretchDraw(cr, keyed);
    } else {
      FCache.Canvas().StretchDraw(cr, *picture);
    }
  } else {
    const TColor from = a.BackgroundColor();
    const TColor to = a.BackgroundColorTo() == clNone ? from : a.BackgroundColorTo();
    if (a.BackgroundGradient() == wgRadial) {
      // The radial gradient runs from BackgroundColor at the clock's centre to BackgroundColorTo
      // along the outline of the face path, so it follows the shape.
      TGPPathGradientBrush brush(&face);
      brush.SetCenterColor(ColorToARGB(from));
      brush.SetCenterPoint(MakeGPPoint(c.X, c.Y));
      ARGB surround = ColorToARGB(to);
      int count = 1;
      brush.SetSurroundColors(&surround, count);
      g.FillPath(&brush, &face);
    } else {
      const int mode = a.BackgroundGradient() == wgVertical          ? 1
                       : a.BackgroundGradient() == wgDiagonalForward ? 2
                                                                     : 3;
      // The gradient spans the client area, not the face: a circle smaller than the control shows
      // only the middle part of the colour range.
      TGPLinearGradientBrush brush(MakeGPRectF(L, T, W, H), ColorToARGB(from), ColorToARGB(to),
                                   mode);
      g.FillPath(&brush, &face);
    }
  }
  if (a.BorderWidth() >= 1 && a.BorderColor() != clNone) {
    TGPPen pen(ColorToARGB(a.BorderColor()), float(a.BorderWidth()));
    if (a.Shape() == wsCircle) {
      g.DrawEllipse(&pen, float(c.X - R), float(c.Y - R), 2.0f * R, 2.0f * R);
    } else if (a.Shape() == wsRect) {
      // GDI+ outlines reach the far coordinate itself, so one pixel less keeps the right and
      // bottom edges inside the client area.
      g.DrawRectangle(&pen, L, T, W - 1, H - 1);
    } else {
      TGPGraphicsPath border;
      AddRoundRect(border, L, T, W - 1, H - 1, 8);
      g.DrawPath(&pen, &border);
    }
  }
}

void TAdvWatch::DrawMarks(TGPGraphics& g) {
  const TWatchAppearance& a = *FAppearance;
  if (a.TickMarks() == tmNone) return;
  const TPoint c = GetCenter();
  // The border line is centred on the radius, so half its width lies inside it and the marks start
  // at its inner edge. With radius 100 and border 4, Ro is 98; default lengths then put Ri at 88.2
  // and, further down, Rm at 93.1.
  const double Ro = GetRadius() - a.BorderWidth() / 2;
  const double Ri = a.HourMarkLength() > 0 ? Ro - a.HourMarkLength() : 0.9 * Ro;
  const ARGB hourColour = ColorToARGB(a.HourColor());
  const float hourWidth = a.HourMarkWidth();
  // The four quarter marks are drawn for every TickMarks value except tmNone. The loops below skip
  // these positions: i % 3 leaves out the quarters and i % 5 leaves out all hours.
  for (int q = 0; q < 4; ++q) {
    const double deg = q * 90.0;
    if (a.HourMarkStyle() == hmsQuartDblLine) {
      // Two lines beside the mark: left and right of 12 and 6, above and below 3 and 9.
      const bool vertical = q % 2 == 0;
      for (float off : {-2.0f, 2.0f}) {
        // The shift must be across the line, not along it: sideways for the upright marks at 12
        // and 6, up and down for 3 and 9.
        const float ox = vertical ? off : 0, oy = vertical ? 0 : off;
        Line(g, hourColour, hourWidth, Polar(c, Ri, deg, ox, oy), Polar(c, Ro, deg, ox, oy));
      }
    } else {
      Line(g, hourColour, hourWidth, Polar(c, Ri, deg), Polar(c, Ro, deg));
    }
  }
  if (a.TickMarks() == tmAll || a.TickMarks() == tmHours)
    for (int i = 1; i < 12; ++i)
      if (i % 3 != 0) Line(g, hourColour, hourWidth, Polar(c, Ri, i * 30.0), Polar(c, Ro, i * 30.0));
  if (a.TickMarks() != tmAll) return;
  const double Rm = a.MinuteMarkLength() > 0 ? Ro - a.MinuteMarkLength() : 0.95 * Ro;
  const ARGB minuteColour = ColorToARGB(a.MinuteColor());
  for (int i = 0; i < 60; ++i)
    if (i % 5 != 0)
      Line(g, minuteColour, a.MinuteMarkWidth(), Polar(c, Rm, i * 6.0), Polar(c, Ro, i * 6.0));
}

void TAdvWatch::DrawNumbers(TCanvas& canvas) {
  const TWatchAppearance& a = *FAppearance;
  if (!FShowNumbers || a.TickMarks() == tmNone || a.TickMarks() == tmHours) return;
  const TPoint c = GetCenter();
  const double Ro = GetRadius() - a.BorderWidth() / 2;
  // With Ro = 98 the default mark is 9.8 long, so Lm = 10 + 2 = 12, D = 98 - 24 - 2 = 72, and a
  // number's centre lies at 72 + 6 = 78, inside the marks that start at 88.2.
  const int Lm = a.HourMarkLength() > 0 ? a.HourMarkLength() : RoundHalfEven(Ro - 0.9 * Ro) + 2;
  const double D = Ro - 2 * Lm - 2;
  canvas.Font().Assign(a.HourFont());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  for (int i = 1; i <= 12; ++i) {
    if (a.TickMarks() == tmQuartHours && i % 3 != 0) continue;
    const String text = IntToStr(i);
    const TSize ext = canvas.TextExtent(text);
    // 10 and 11 are pulled toward the centre by a share of the text height: at 16 pixels high, 10
    // moves by 3 and 11 by 2.
    const int e = i == 10 ? RoundHalfEven(0.2 * ext.cy) : i == 11 ? RoundHalfEven(0.15 * ext.cy) : 0;
    const double d = D - e + Lm / 2;
    const double th = Rad(i * 30.0);
    canvas.TextOut(c.X + RoundHalfEven(d * std::sin(th)) - ext.cx / 2,
                   c.Y - RoundHalfEven(d * std::cos(th)) - ext.cy / 2, text);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvWatch::DrawAMPM(TCanvas& canvas, const TRect& r, int labelOffset) {
  if (!FShowAMPM) return;
  const TWatchAppearance& a = *FAppearance;
  if (a.AMPMColor != clNone || a.AMPMBorderColor != clNone) {
    if (a.AMPMColor == clNone) {
      canvas.Brush().SetStyle(TBrushStyle::bsClear);
    } else {
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(a.AMPMColor);
    }
    // Without a border colour the outline takes the fill colour, so no separate edge is visible.
    canvas.Pen().SetColor(a.AMPMBorderColor == clNone ? a.AMPMColor : a.AMPMBorderColor);
    canvas.Pen().SetStyle(a.AMPMBorderColor == clNone && a.AMPMColor == clNone
                              ? TPenStyle::psClear
                              : TPenStyle::psSolid);
    if (a.AMPMFrame() == apRect) canvas.Rectangle(r);
    else canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 5, 5);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  TGPGraphics g(canvas.Handle());
  // A negative offset means the label is at rest and FAM chooses the text. The scrolling branch
  // ignores FAM and draws both texts.
  if (labelOffset < 0) {
    CentredText(g, a.AMPMFont(), FAM ? u"AM" : u"PM", r);
    return;
  }
  // A frame of the roll: "AM" above "PM", the inner rectangle showing rows from labelOffset.
  const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  TGPRegion clip(MakeGPRectF(float(inner.Left), float(inner.Top), float(inner.Width()),
                             float(inner.Height())));
  g.SetClip(&clip);
  const int h = inner.Height();
  TRect am = inner, pm = inner;
  // Offset 0 shows all of "AM" and offset h all of "PM". With h = 16 and offset 4, "AM" moves up 4
  // and "PM" starts 12 below the top, so 12 rows of the first and 4 of the second are visible; the
  // clip keeps both off the frame.
  am.Top -= labelOffset, am.Bottom -= labelOffset;
  pm.Top += h - labelOffset, pm.Bottom += h - labelOffset;
  CentredText(g, a.AMPMFont(), u"AM", am);
  CentredText(g, a.AMPMFont(), u"PM", pm);
  g.ResetClip();
}

void TAdvWatch::DrawHands(TCanvas& canvas) {
  const TWatchAppearance& a = *FAppearance;
  int h, m, s, ms;
  DecodeTime(GetCurrentTime(), h, m, s, ms);
  const TPoint c = GetCenter();
  const double R = GetRadius();
  // The hour hand creeps half a degree per minute: 3:30 and 15:30 both give 90 + 15 = 105 degrees,
  // with the minute hand at 180.
  const double th = (h % 12) * 30.0 + m * 0.5, tm = m * 6.0, ts = s * 6.0;
  TGPGraphics g(canvas.Handle());
  g.SetSmoothingMode(kSmoothingAntiAlias);
  // Fills a four-cornered hand. With R = 100 the hour hand reaches 10 behind the centre and 50
  // ahead, and is 10 wide at the centre. The points must go around the outline in this order, or
  // the shape crosses itself. The pointer size properties play no part here.
  auto pointer = [&](double deg, double tail, double tip, ARGB colour, float ox, float oy) {
    const TGPPointF pts[4] = {Polar(c, -tail, deg, ox, oy), Polar(c, -0.05 * R, deg + 90, ox, oy),
                              Polar(c, tip, deg, ox, oy), Polar(c, -0.05 * R, deg - 90, ox, oy)};
    TGPGraphicsPath path;
    path.AddPolygon(pts, 4);
    TGPSolidBrush brush(colour);
    g.FillPath(&brush, &path);
  };
  if (a.PointerStyle() == psLine) {
    // Each shadow goes down before its own hand, so the hand covers it. The minute hand follows
    // the hour hand and therefore lies on top.
    if (a.HourPointerShadow() != clNone)
      Line(g, ShadowARGB(a.HourPointerShadow()), a.HourPointerSize(),
           Polar(c, -0.1 * R, th, -1, 3), Polar(c, 0.46 * R, th, -1, 3));
    Line(g, ColorToARGB(a.HourPointer()), a.HourPointerSize(), Polar(c, -0.1 * R, th),
         Polar(c, 0.5 * R, th));
    if (a.MinutePointerShadow() != clNone)
      Line(g, ShadowARGB(a.MinutePointerShadow()), a.MinutePointerSize(),
           Polar(c, -0.1 * R, tm, 0, 3), Polar(c, 0.65 * R, tm, 0, 3));
    Line(g, ColorToARGB(a.MinutePointer()), a.MinutePointerSize(), Polar(c, -0.1 * R, tm),
         Polar(c, 0.7 * R, tm));
  } else if (a.PointerStyle() == psPointer) {
    if (a.HourPointerShadow() != clNone)
      pointer(th, 0.1 * R, 0.5 * R, ShadowARGB(a.HourPointerShadow()), 1, 3);
    pointer(th, 0.1 * R, 0.5 * R, ColorToARGB(a.HourPointer()), 0, 0);
    if (a.MinutePointerShadow() != clNone)
      pointer(tm, 0.1 * R, 0.7 * R, ShadowARGB(a.MinutePointerShadow()), 1, 3);
    pointer(tm, 0.1 * R, 0.7 * R, ColorToARGB(a.MinutePointer()), 0, 0);
  }
  // psShortLine and psLineArrow draw no hands.
  if (FSettings->Auto() && FSettings->Second() &&
      (a.PointerStyle() == psLine || a.PointerStyle() == psPointer))
    Line(g, ColorToARGB(a.SecondPointer()), a.SecondPointerSize(), Polar(c, -0.2 * R, ts),
         Polar(c, 0.9 * R, ts));
  const int size = a.CenterPointSize();
  if (size <= 0) return;
  const float x = c.X - size / 2.0f, y = c.Y - size / 2.0f;
  if (a.CenterPointColor() != clNone) {
    TGPSolidBrush brush(ColorToARGB(a.CenterPointColor()));
    g.FillEllipse(&brush, x, y, float(size), float(size));
  }
  int w = 0;
  if (a.CenterPointOuterBorderColor() != clNone) {
    // The outer ring takes a fifth of the size and the inner ring shrinks by that width. Size 20
    // gives an outer pen of 4 on diameter 20, and an inner pen of 2 on diameter 16. Without an
    // outer ring w stays 0 and the inner ring uses the full size.
    w = RoundHalfEven(0.2 * size);
    TGPPen pen(ColorToARGB(a.CenterPointOuterBorderColor()), float(w));
    g.DrawEllipse(&pen, x, y, float(size), float(size));
  }
  if (a.CenterPointBorderColor() != clNone) {
    const float d = float(size - w);
    TGPPen pen(ColorToARGB(a.CenterPointBorderColor()), float(RoundHalfEven(0.1 * size)));
    g.DrawEllipse(&pen, c.X - d / 2, c.Y - d / 2, d, d);
  }
}
