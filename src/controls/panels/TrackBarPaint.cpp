// TCustomTrackBar painting: background and frame, label, slider, ticks, thumb, step buttons,
// rating pictures and the focus frame.
#include "controls/panels/TrackBar.h"

#include "controls/foundation/EventGuard.h"
#include "controls/panels/TrackBarPaint_p.h"
#include "platform/gdi/DrawText.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>

using namespace trackbar;

namespace {

// Band count for the background gradient only; the thumb and the slider bring their own StepCount.
constexpr int kBackgroundBands = 80;

// Draws picture over r: stretched through a bitmap of its own size, or unscaled at r's corner.
void DrawPicture(TCanvas& canvas, TGDIPPicture& picture, const TRect& r, bool stretched) {
  if (picture.Empty()) return;
  if (stretched)
    picture.Draw(canvas, r);
  else
    DrawPictureAt(canvas, picture, r.Left, r.Top);
}

// The picture drawn at r's corner but clipped to clip.
void DrawPictureClipped(TCanvas& canvas, TGDIPPicture& picture, TPoint at, const TRect& clip) {
  if (picture.Empty() || clip.IsEmpty()) return;
  TDeviceContext& dc = canvas.RequireHandle();
  // The saved state is restored after drawing, so the clip does not affect later painting steps.
  int saved = dc.SaveDC();
  dc.IntersectClipRect(clip);
  DrawPictureAt(canvas, picture, at.X, at.Y);
  dc.RestoreDC(saved);
}

}  // namespace

// Draws from back to front: the thumb must come after the slider and the ticks, or they would
// cover it. Rating mode ends after its pictures and shows no label, buttons or focus frame.
void TCustomTrackBar::Paint() {
  // A transparent bar starts from clear pixels over its parent.
  DrawBackground();
  if (IsRateMode()) {
    DrawRates();
    return;
  }
  DrawLabel();
  DrawSlider();
  DrawTicks();
  DrawThumb();
  DrawButtons();
  if (Focused() && ShowFocus) DrawFocusFrame();
}

void TCustomTrackBar::DrawBackground() {
  TCanvas& c = Canvas();
  bool enabled = Enabled();
  // The disabled picture is used only when the bar is disabled and one is set; otherwise the
  // normal picture serves both states.
  TGDIPPicture& pic = enabled || FBackGroundDisabled.Empty() ? FBackGround : FBackGroundDisabled;
  TColor c1 = enabled ? Color() : ColorDisabled, c2 = enabled ? FColorTo : ColorDisabledTo;
  TColor frame = enabled ? FBorderColor : BorderColorDisabled;
  TRect client = ClientRect();
  if (pic.Empty()) {
    if (!Transparent() && (c1 != clNone || c2 != clNone)) {
      // With just one of the two colours set the fill is solid in that colour; a gradient needs
      // both.
      if (c1 == clNone || c2 == clNone) {
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(c1 != clNone ? c1 : c2);
        c.FillRect(client);
      } else {
        BandGradient(c, c1, c2, FDirection, client, kBackgroundBands);
      }
    }
  } else {
    // A picture replaces the colour fill altogether, so an unstretched one smaller than the bar
    // leaves the rest unpainted here.
    DrawPicture(c, pic, client, FBackGroundStretched);
  }
  if (frame != clNone && FFrameWidth >= 1) {
    c.Pen().SetColor(frame);
    c.Pen().SetWidth(FFrameWidth);
    // Rectangle also fills its inside, so the brush has to be clear or the frame would wipe out
    // the background.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Rectangle(client);
    // The pen is shared by the later steps, which set its colour but rely on a width of 1.
    c.Pen().SetWidth(1);
  }
}

void TCustomTrackBar::DrawLabel() {
  if (!FTrackLabel->Visible()) return;
  TCanvas& c = Canvas();
  String text;
  GetLabelText(text);
  c.Font().Assign(FTrackLabel->Font());
  c.Brush().SetStyle(TBrushStyle::bsClear);
  if (FOrientation == trHorizontal) {
    TRect r = GetLabelRect(false);
    TTrackBarLabel::TLabelPosition pos = FTrackLabel->Position();
    unsigned fmt = DT_SINGLELINE | DT_NOPREFIX;
    if (pos == TTrackBarLabel::lpTopLeft || pos == TTrackBarLabel::lpBottomLeft)
      fmt |= DT_LEFT;
    else if (pos == TTrackBarLabel::lpTopRight || pos == TTrackBarLabel::lpBottomRight)
      fmt |= DT_RIGHT;
    else
      fmt |= DT_CENTER;
    // Relies on the order of the label positions: those up to lpTopRight are centred vertically in
    // the label area, and later ones sit at its bottom. Reordering the enum would change the
    // layout.
    fmt |= pos <= TTrackBarLabel::lpTopRight ? DT_VCENTER : DT_BOTTOM;
    DrawText(c.RequireTextHandle(), text, r, fmt);
    c.Changed();
  } else {
    TRect r = GetLabelRect(true);
    // Font orientation is in tenths of a degree, so 900 makes the text read upwards. It is set
    // back to 0 because the tick texts use the same canvas font.
    c.Font().SetOrientation(900);
    c.TextOut(r.Left + 3, r.Top, text);
    c.Font().SetOrientation(0);
  }
}

void TCustomTrackBar::DrawSlider() {
  if (IsRateMode() || !SliderShown()) return;
  TCanvas& c = Canvas();
  TTrackBarSlider& s = *FSlider;
  bool en = Enabled();
  // The plain picture falls back to the enabled one when no disabled picture is set. The completed
  // picture on the next line has no such fallback.
  TGDIPPicture& pic = en || s.PictureDisabled().Empty() ? s.Picture() : s.PictureDisabled();
  TGDIPPicture& picDone = en ? s.PictureCompleted() : s.PictureCompletedDisabled();
  TColor border = en ? s.BorderColor() : s.BorderColorDisabled();
  TColor col = en ? s.Color() : s.ColorDisabled(), colTo = en ? s.ColorTo() : s.ColorDisabledTo();
  TColor done = en ? s.ColorCompleted() : s.ColorCompletedDisabled();
  TColor doneTo = en ? s.ColorCompletedTo() : s.ColorCompletedDisabledTo();
  TRect S = GetSliderRect();
  // The slider is split at the thumb into a completed part and the rest; kNullRect marks a part
  // that is not drawn. Without a completed colour or picture the rest covers the whole slider.
  TRect completed = kNullRect, rest = S;
  if (done != clNone || !picDone.Empty()) {
    TRect th = ThumbRect();
    int half = FThumb->Width() / 2;
    if (FPosition == FMin) {
      completed = kNullRect;
    } else if (FPosition == FMax) {
      completed = S;
      rest = kNullRect;
    } else if (FOrientation == trHorizontal) {
      // The parts meet at the middle of the thumb and share one pixel, so no gap can show. With
      // the thumb at 90 and 20 wide, the completed part ends at 100 and the rest starts at 99.
      int cpos = th.Left + half;
      completed = {S.Left, S.Top, cpos, S.Bottom};
      rest = {cpos - 1, S.Top, S.Right, S.Bottom};
    } else {
      // Vertically the completed part lies below the thumb, since the minimum is at the bottom.
      int cpos = th.Top + half;
      completed = {S.Left, cpos, S.Right, S.Bottom};
      rest = {S.Left, S.Top, S.Right, cpos + 1};
    }
  }
  // The offsets turn client coordinates into those of the target canvas: 0 when drawing directly,
  // and minus the slider's corner for PaintMasked, whose canvas starts at that corner. The rest is
  // filled second and owns the shared pixel.
  auto fillParts = [&](TCanvas& cv, int dx, int dy) {
    if (!(completed == kNullRect))
      TwoColourFill(cv, done, doneTo, s.Direction(), completed.Offset(dx, dy), s.StepCount());
    if (!(rest == kNullRect))
      TwoColourFill(cv, col, colTo, s.Direction(), rest.Offset(dx, dy), s.StepCount());
  };
  if (pic.Empty()) {
    if (s.Rounded()) {
      // The mask radius of 3.5 matches the corner diameter of 7 in the RoundRect border below;
      // change them together or the fill and the border will not line up.
      PaintMasked(c, S, RoundRectMask(S.Width(), S.Height(), 3.5, false),
                  [&](TCanvas& cv) { fillParts(cv, -S.Left, -S.Top); });
    } else {
      fillParts(c, 0, 0);
    }
  } else {
    if (!picDone.Empty() && !(completed == kNullRect)) {
      if (s.PictureStretched())
        DrawPicture(c, picDone, completed, true);
      else if (completed.Left > 0 && completed.Right > 0)
        DrawPictureClipped(c, picDone, S.TopLeft(), completed);
    }
    // An unstretched picture is anchored at the slider's corner and clipped to its part, so it
    // stays still while the thumb moves over it. A stretched one is scaled to its part and changes
    // size with the position.
    if (!(rest == kNullRect)) {
      if (s.PictureStretched())
        DrawPicture(c, pic, rest, true);
      else
        DrawPictureClipped(c, pic, S.TopLeft(), rest);
    }
  }
  if (border == clNone) return;
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(border);
  if (s.Rounded()) {
    c.RoundRect(S.Left, S.Top, S.Right, S.Bottom, 7, 7);
    if (s.Border3D()) {
      c.Pen().SetColor(clWhite);
      c.RoundRect(S.Left + 1, S.Top + 1, S.Right - 1, S.Bottom - 1, 7, 7);
    }
  } else if (s.Border3D()) {
    // The 3D border is two rectangles one pixel apart. The border colour takes the left and top
    // edges and the lines one pixel inside the right and bottom; the lighter colour takes the
    // outer right and bottom and the lines just inside the left and top.
    TColor light = Blend(border, clWhite, 10);
    // At a height of 2 or less the left edge has no room of its own and is left out.
    if (S.Height() > 2) {
      c.MoveTo(S.Left, S.Bottom - 1);
      c.LineTo(S.Left, S.Top);
    }
    c.MoveTo(S.Left, S.Top);
    c.LineTo(S.Right - 1, S.Top);
    c.MoveTo(S.Right - 2, S.Top);
    c.LineTo(S.Right - 2, S.Bottom - 1);
    c.MoveTo(S.Left, S.Bottom - 2);
    c.LineTo(S.Right - 1, S.Bottom - 2);
    c.Pen().SetColor(light);
    c.MoveTo(S.Left, S.Bottom - 1);
    c.LineTo(S.Right, S.Bottom - 1);
    c.MoveTo(S.Right - 1, S.Top);
    c.LineTo(S.Right - 1, S.Bottom);
    c.MoveTo(S.Left + 1, S.Top + 1);
    c.LineTo(S.Left + 1, S.Bottom - 2);
    c.MoveTo(S.Left + 1, S.Top + 1);
    c.LineTo(S.Right - 2, S.Top + 1);
  } else {
    c.Rectangle(S);
  }
}

void TCustomTrackBar::DrawTicks() {
  TTrackBarTick& tk = *FTickMark;
  // Ticks are drawn only in the tsAuto style; in the other styles even OnDrawTick is not called.
  if (IsRateMode() || tk.Size() <= 0 || tk.Style() != tsAuto) return;
  TCanvas& c = Canvas();
  bool horz = FOrientation == trHorizontal;
  TRect top, bottom;
  GetTopTickRect(top);
  GetBottomTickRect(bottom);
  TRect t = GetTrackRect();
  // Ticks use the thumb's value mapping, so they line up with thumb positions.
  int span = (horz ? t.Width() : t.Height()) - FThumb->Width();
  // Distance in pixels from the minimum end. With a track of 211 and a thumb of 11 the span is
  // 200, so in the range 0 to 10 the value 3 lies at 60. An empty range puts its single tick at 0
  // instead of dividing by zero.
  auto offsetOf = [&](int v) {
    if (FMax == FMin) return 0;
    return static_cast<int>(Round(span * (static_cast<double>(v - FMin) / (FMax - FMin))));
  };
  // Keeps the full areas for placing text, as the next step takes a strip of FTickTextHeight off
  // the outer side of each tick area.
  TRect topText = top, bottomText = bottom;
  if (tk.ShowText()) {
    (horz ? top.Top : top.Left) += FTickTextHeight;
    (horz ? bottom.Bottom : bottom.Right) -= FTickTextHeight;
  }
  bool showTop = TopTicksShown(), showBottom = BottomTicksShown();
  int prev = 0;
  bool first = true;
  c.Font().Assign(tk.Font());
  for (int v = FMin; v <= FMax; ++v) {
    int o = offsetOf(v);
    // Thins out crowded ticks: a value is skipped unless it lies at least 2 pixels past the last
    // one handled. With a span of 200 for 0 to 1000, ticks land at 0, 2, 4 and so on. A handler or
    // a step filter turns this off, as both need to see each value.
    bool process = OnDrawTick || first || o > prev + 1 || tk.ShowImageAtSteps() != 1;
    if (!process) continue;
    first = false;
    prev = o;
    for (bool isTop : {true, false}) {
      if ((isTop && !showTop) || (!isTop && !showBottom)) continue;
      const TRect& r = isTop ? top : bottom;
      bool def = true;
      int length = tk.Size();
      // Length, colours and text start afresh for each tick and side, so a change made by
      // OnDrawTick does not carry over to the next.
      TColor color = Enabled() ? tk.Color() : ColorDisabled;
      TColor textColor = tk.Font().Color();
      String text;
      if (tk.ShowText()) {
        text = IntToStr(v);
        if (OnGetTickMarkText) GuardedEvent([&] { OnGetTickMarkText(this, v, text); });
      }
      TPoint loc;
      if (horz)
        loc = isTop ? TPoint{r.Left + o, r.Top} : TPoint{r.Left + o, r.Top};
      else
        loc = isTop ? TPoint{r.Left, r.Bottom - o} : TPoint{r.Right - length, r.Bottom - o};
      if (OnDrawTick)
        GuardedEvent([&] {
          OnDrawTick(this, c, loc, v, isTop ? tmTopLeft : tmBottomRight, length, color, textColor,
                     text, def);
        });
      // The filters can only narrow what OnDrawTick left switched on. A tick that fails loses its
      // text as well as its line or image.
      if (def && tk.ShowImageAtThumbOnly()) def = v == FPosition;
      // Counts from zero, not from FMin: in the range 1 to 10 with a step of 5, the ticks are at 5
      // and 10.
      if (def && tk.ShowImageAtSteps() > 1) def = v % tk.ShowImageAtSteps() == 0;
      if (!def) continue;
      int x = horz ? r.Left + o : 0, y = horz ? 0 : r.Bottom - o;
      if (FTickImages && FTickImages->Count() > 0) {
        // The value itself is the image index, and any value without an image uses image 0. With
        // four images, 2 shows image 2, while 7 and -1 show image 0.
        int index = v < FTickImages->Count() && v >= 0 ? v : 0;
        if (horz)
          FTickImages->Draw(c, x - FTickImages->Width() / 2, isTop ? top.Top : bottom.Top, index);
        else
          FTickImages->Draw(c, isTop ? top.Left : bottom.Right - length,
                            y - FTickImages->Height() / 2, index);
      } else if (color != clNone) {
        // Draws from the outer edge of the tick area towards the slider. The shift moves the line
        // towards higher values: right on a horizontal bar, up on a vertical one.
        auto line = [&](TColor col, int shift) {
          c.Pen().SetColor(col);
          if (horz) {
            int xx = x + shift;
            if (isTop) {
              c.MoveTo(xx, top.Top);
              c.LineTo(xx, top.Top + length);
            } else {
              c.MoveTo(xx, bottom.Bottom);
              c.LineTo(xx, bottom.Bottom - length);
            }
          } else {
            int yy = y - shift;
            if (isTop) {
              c.MoveTo(top.Left, yy);
              c.LineTo(top.Left + length, yy);
            } else {
              c.MoveTo(bottom.Right, yy);
              c.LineTo(bottom.Right - length, yy);
            }
          }
        };
        line(color, 0);
        if (tk.Line3D()) line(Blend(color, clWhite, 10), 1);
      }
      if (tk.ShowText() && !text.empty()) {
        c.Brush().SetStyle(TBrushStyle::bsClear);
        // Set for each tick, because OnDrawTick may have changed the colour.
        c.Font().SetColor(textColor);
        TSize ext = c.TextExtent(text);
        if (horz) {
          int ty = isTop ? topText.Top + FTickTextMargin : bottom.Bottom + FTickTextMargin;
          c.TextOut(x - ext.cx / 2, ty, text);
        } else if (tk.RotateFontVert()) {
          // Text on the left reads upwards and text on the right downwards. Upward text starts
          // half its width below the tick, which centres it there.
          c.Font().SetOrientation(isTop ? 900 : 2700);
          if (isTop)
            c.TextOut(top.Left - FTickTextHeight + 2, y + ext.cx / 2, text);
          else
            c.TextOut(bottom.Right + FTickTextHeight, y - ext.cy / 2, text);
          c.Font().SetOrientation(0);
        } else if (isTop) {
          // Upright text on the left ends 2 pixels before the ticks, so its width is taken off the
          // start point.
          c.TextOut(top.Left - ext.cx - 2, y - FTickTextHeight / 2, text);
        } else {
          c.TextOut(bottomText.Left + tk.Size() + 2, y - FTickTextHeight / 2, text);
        }
      }
    }
  }
}

void TCustomTrackBar::DrawThumb() {
  DrawThumbShape(ThumbRect(), FThumbPressed, FThumbHot);
}

void TCustomTrackBar::RepaintThumb() {
  TRect r = ThumbRect();
  // Covers just the present thumb rectangle and one pixel round it, which suits a change of look
  // such as hot or pressed.
  InvalidateRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
}

void TCustomTrackBar::RepaintButton(bool isMax) {
  InvalidateRect(isMax ? GetMaxButtonRect() : GetMinButtonRect());
}

void TCustomTrackBar::DrawThumbShape(const TRect& R, bool pressed, bool hot) {
  TTrackBarThumb& t = *FThumb;
  if (IsRateMode() || t.Size() < 1) return;
  // With ShowAtMinMax off, the thumb vanishes at either end of the range.
  if (!t.ShowAtMinMax() && (FPosition == FMin || FPosition == FMax)) return;
  TCanvas& c = Canvas();
  TColor B, C, CT, M, MT;
  // Starts from the normal picture, and a state replaces it only if it has one of its own.
  // Disabled wins over pressed, and pressed over hot.
  TGDIPPicture* pic = &t.Picture();
  if (!Enabled()) {
    B = t.BorderColorDisabled();
    C = t.ColorDisabled();
    CT = t.ColorDisabledTo();
    M = t.ColorMirrorDisabled();
    MT = t.ColorMirrorDisabledTo();
    if (!t.PictureDisabled().Empty()) pic = &t.PictureDisabled();
  } else if (pressed) {
    B = t.BorderColorDown();
    C = t.ColorDown();
    CT = t.ColorDownTo();
    M = t.ColorMirrorDown;
    MT = t.ColorMirrorDownTo;
    if (!t.PictureDown().Empty()) pic = &t.PictureDown();
  } else if (hot) {
    B = t.BorderColorHot();
    C = t.ColorHot();
    CT = t.ColorHotTo();
    M = t.ColorMirrorHot;
    MT = t.ColorMirrorHotTo;
    if (!t.PictureHot().Empty()) pic = &t.PictureHot();
  } else {
    B = t.BorderColor();
    C = t.Color();
    CT = t.ColorTo();
    M = t.ColorMirror();
    MT = t.ColorMirrorTo();
  }
  if (!pic->Empty()) {
    // A picture stands for the whole thumb: shape, colours, outline and grip are all skipped.
    DrawPictureAt(c, *pic, R.Left, R.Top);
    return;
  }
  const TColor W = clWhite;
  bool horz = FOrientation == trHorizontal;
  int w = R.Width(), h = R.Height();
  TThumbShape shape = t.Shape();
  // Turns the thumb's gradient kind into a band direction for the two-colour fills; kinds not
  // listed run vertically in and out.
  auto bandDir = [&] {
    switch (t.Gradient()) {
      case ggRadial: return TTrackGradientDirection::gdHorizontal;
      case ggVertical: return TTrackGradientDirection::gdVertical;
      case ggDiagonalForward: return TTrackGradientDirection::gdHorizontalInOut;
      default: return TTrackGradientDirection::gdVerticalInOut;
    }
  };
  // Picks the fill by which colours are set: all four give the glossy fill, C and CT alone a
  // banded gradient, and C alone a solid colour. If C is clNone nothing is filled, even when CT is
  // set.
  auto fillMasked = [&](const TShapeMask& mask, bool round, bool rectOutline) {
    if (C != clNone && CT != clNone) {
      if (M == clNone || MT == clNone) {
        PaintMasked(c, R, mask, [&](TCanvas& cv) {
          BandGradient(cv, C, CT, bandDir(), {0, 0, w, h}, t.StepCount());
        });
      } else {
        TRect gr = rectOutline ? TRect{R.Left, R.Top, R.Right - 1, R.Bottom - 1} : R;
        if (shape == tsPointer) gr = R;
        TGlossyColors g{
            C, CT, MT, M, t.Gradient(), t.GradientMirror(), round ? B : clNone, round ? W : clNone};
        GlossyFill(c, gr, g, round ? mask : TShapeMask{}, round, horz);
        if (!round) {
          // Rectangular outlines are off here; the shape clip still applies.
          (void)mask;
        }
      }
    } else if (C != clNone) {
      PaintMasked(c, R, mask, [&](TCanvas& cv) {
        cv.Brush().SetColor(C);
        cv.FillRect({0, 0, w, h});
      });
    }
  };
  // Draws the short line through the middle of the thumb, vertical on a horizontal bar. With a
  // height of 20 and lenH of 8 it runs from 6 to 14 below the top, the last pixel left out.
  auto grip = [&](TColor col, int lenH, int lenV) {
    if (col == clNone) return;
    c.Pen().SetColor(col);
    int cx = R.Left + w / 2, cy = R.Top + h / 2;
    if (horz) {
      c.MoveTo(cx, cy - lenH / 2);
      c.LineTo(cx, cy - lenH / 2 + lenH);
    } else {
      c.MoveTo(cx - lenV / 2, cy);
      c.LineTo(cx - lenV / 2 + lenV, cy);
    }
  };
  c.Brush().SetStyle(TBrushStyle::bsClear);
  switch (shape) {
    case tsPointer: {
      // The shape has a point on each side where ticks are shown, and stays flat on the other. On
      // a vertical bar the top ticks are those on the left.
      bool topT = TopTicksShown(), botT = BottomTicksShown();
      std::vector<TPoint> pts;
      if (horz) {
        // A point is half as deep as the thumb is wide. For 10 by 20 with bottom ticks only, the
        // corners are (0,0), (10,0), (10,15), (5,20) and (0,15).
        int u = w / 2;
        pts.push_back({0, topT ? u : 0});
        if (topT) pts.push_back({u, 0});
        pts.push_back({w, topT ? u : 0});
        pts.push_back({w, botT ? h - u : h});
        if (botT) pts.push_back({u, h});
        pts.push_back({0, botT ? h - u : h});
      } else {
        int u = h / 2;
        pts.push_back({topT ? u : 0, 0});
        pts.push_back({botT ? w - u : w, 0});
        if (botT) pts.push_back({w, u});
        pts.push_back({botT ? w - u : w, h});
        pts.push_back({topT ? u : 0, h});
        if (topT) pts.push_back({0, u});
      }
      fillMasked(PolygonMask(w, h, pts), false, false);
      std::vector<TPoint> abs;
      for (TPoint p : pts) abs.push_back({R.Left + p.X, R.Top + p.Y});
      if (B != clNone) {
        // Moves each corner towards the centre by inset, leaving coordinates already on the centre
        // line alone, so a tip stays in the middle. Three nested outlines result: white, border
        // colour, white.
        auto outline = [&](TColor col, int inset) {
          std::vector<TPoint> q;
          int cx = R.Left + w / 2, cy = R.Top + h / 2;
          for (TPoint p : abs)
            q.push_back({p.X + (p.X < cx   ? inset
                                : p.X > cx ? -inset
                                           : 0),
                         p.Y + (p.Y < cy   ? inset
                                : p.Y > cy ? -inset
                                           : 0)});
          // Polyline does not close its shape, so the first point is repeated.
          q.push_back(q.front());
          c.Pen().SetColor(col);
          c.Polyline(q);
        };
        outline(W, 0);
        outline(B, 1);
        outline(W, 2);
        grip(B, h / 2 - 2, w / 2 - 3);
      }
      break;
    }
    case tsRectangle:
    case tsRoundRect: {
      // This is the corner diameter for RoundRect, while the mask takes a radius, hence the
      // halving on the next line.
      int corner = shape == tsRectangle ? 1 : 8;
      fillMasked(RoundRectMask(w, h, corner / 2.0, true), false, true);
      if (B != clNone) {
        c.Pen().SetColor(W);
        c.RoundRect(R.Left, R.Top, R.Right, R.Bottom, corner, corner);
        c.Pen().SetColor(B);
        c.RoundRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1, corner, corner);
        // Only the square shape gets a third, inner white frame.
        if (shape == tsRectangle) {
          c.Pen().SetColor(W);
          c.Rectangle(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        }
      }
      grip(B, h / 2 - 2, w / 2 - 2);
      break;
    }
    case tsRound: {
      int corner = t.Size() / 2;
      fillMasked(RoundRectMask(w, h, corner / 2.0, true), true, false);
      if (B != clNone) {
        // A dot near the centre, filled with the border colour. It needs a solid brush, because
        // the brush was cleared above for the outlines.
        int x = R.Left + w / 2 + 1, y = R.Top + h / 2 + 1;
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(B);
        c.Pen().SetColor(B);
        c.RoundRect(x - 2, y - 2, x + 2, y + 2, 5, 5);
      }
      break;
    }
    case tsLine: {
      // Four neighbouring lines, from one pixel before the middle to two after: a width of 10 uses
      // columns 4 to 7. A line whose colour is clNone is left out.
      TColor cols[4] = {CT, C, Blend(C, W, 60), Blend(C, W, 10)};
      for (int i = 0; i < 4; ++i) {
        if (cols[i] == clNone) continue;
        c.Pen().SetColor(cols[i]);
        if (horz) {
          int x = R.Left + w / 2 - 1 + i;
          c.MoveTo(x, R.Top);
          c.LineTo(x, R.Bottom);
        } else {
          int y = R.Top + h / 2 - 1 + i;
          c.MoveTo(R.Left, y);
          c.LineTo(R.Right, y);
        }
      }
      break;
    }
    default: {
      // Direction code for the shapes below: a triangle points right for 0, left for 1, up for 2
      // and down for 3, while 4 and 5 are the two-sided forms. On a horizontal bar, ticks on top
      // give 2, ticks on both sides 5 and any other setting 3.
      int d;
      TTickMark tp = FTickMark->Position();
      if (shape == tsTriangleLeft)
        d = horz ? 0 : 2;
      else if (shape == tsTriangleRight)
        d = horz ? 1 : 3;
      else if (tp == tmTopLeft)
        d = horz ? 2 : 0;
      else if (tp == tmBoth)
        d = horz ? 5 : 4;
      else
        d = horz ? 3 : 1;
      int L = 0, T = 0, Rr = w, Bb = h, hw = w / 2, hh = h / 2;
      std::vector<TPoint> p;
      bool triangle = shape == tsTriangle || shape == tsTriangleLeft || shape == tsTriangleRight;
      if (triangle) {
        switch (d) {
          case 0: p = {{L, Bb}, {L, T}, {Rr, T + hh}}; break;
          case 1: p = {{L, T + hh}, {Rr, T}, {Rr, Bb}}; break;
          case 2: p = {{L, Bb}, {L + hw, T}, {Rr, Bb}}; break;
          case 3: p = {{L, T}, {Rr, T}, {L + hw, Bb}}; break;
          // Both two-sided codes give the same diamond.
          default: p = {{L, T + hh}, {L + hw, T}, {Rr, T + hh}, {L + hw, Bb}}; break;
        }
      } else {
        // Four-cornered shapes with one edge slanted, or two for codes 4 and 5. The slant is half
        // the thumb's size across, so it changes with the thumb.
        auto rightUp = [&](int dd) -> std::vector<TPoint> {
          switch (dd) {
            case 0: return {{L, T}, {Rr, T}, {Rr, Bb}, {L + hh, Bb}};
            case 1: return {{L, T}, {Rr, T}, {Rr - hh, Bb}, {L, Bb}};
            case 2: return {{L, T + hw}, {Rr, T}, {Rr, Bb}, {L, Bb}};
            case 3: return {{L, T}, {Rr, T}, {Rr, Bb}, {L, Bb - hw}};
            case 4: return {{L, T}, {Rr, T}, {Rr - hh, Bb}, {L + hh, Bb}};
            default: return {{L, T + hw}, {Rr, T}, {Rr, Bb}, {L, Bb - hw}};
          }
        };
        if (shape == tsPointerRightUp) {
          p = rightUp(d);
        } else {
          // The mirror images of the shapes above: codes 0 and 1 simply swap, while 4 is
          // symmetrical and the same in both sets.
          switch (d) {
            case 0: p = rightUp(1); break;
            case 1: p = rightUp(0); break;
            case 2: p = {{L, T}, {Rr, T + hw}, {Rr, Bb}, {L, Bb}}; break;
            case 3: p = {{L, T}, {Rr, T}, {Rr, Bb - hw}, {L, Bb}}; break;
            case 4: p = {{L, T}, {Rr, T}, {Rr - hh, Bb}, {L + hh, Bb}}; break;
            default: p = {{L, T}, {Rr, T + hw}, {Rr, Bb - hw}, {L, Bb}}; break;
          }
        }
      }
      // These shapes use C and CT only; the mirror colours play no part.
      if (C != clNone && CT != clNone) {
        PaintMasked(c, R, PolygonMask(w, h, p), [&](TCanvas& cv) {
          BandGradient(cv, C, CT, bandDir(), {0, 0, w, h}, t.StepCount());
        });
      } else if (C != clNone) {
        PaintMasked(c, R, PolygonMask(w, h, p), [&](TCanvas& cv) {
          cv.Brush().SetColor(C);
          cv.FillRect({0, 0, w, h});
        });
      }
      // Corners on the right and bottom edges are pulled in by one pixel, since those edges are
      // exclusive: with a width of 10, x = 10 becomes 9. Otherwise the outline would fall outside
      // the thumb.
      std::vector<TPoint> abs;
      for (TPoint q : p)
        abs.push_back({R.Left + std::min(q.X, w - 1), R.Top + std::min(q.Y, h - 1)});
      abs.push_back(abs.front());
      c.Pen().SetColor(W);
      c.Polyline(abs);
      if (B != clNone) {
        c.Pen().SetColor(B);
        // The border colour runs one pixel inside the white outline, each point moved towards the
        // centre.
        std::vector<TPoint> inner;
        for (TPoint q : abs)
          inner.push_back(
              {q.X + (q.X > R.Left + w / 2 ? -1 : 1), q.Y + (q.Y > R.Top + h / 2 ? -1 : 1)});
        c.Polyline(inner);
        grip(B, h / 3, w / 3);
      }
      break;
    }
  }
}

void TCustomTrackBar::DrawButtons() {
  if (IsRateMode() || !FButtons->Visible()) return;
  DrawOneButton(false);
  DrawOneButton(true);
}

void TCustomTrackBar::DrawOneButton(bool isMax) {
  TTrackBarButtons& b = *FButtons;
  TCanvas& c = Canvas();
  // Pressed wins over hot. Unlike the thumb, a state without its own picture does not borrow the
  // normal one but is drawn from that state's colours.
  bool pressed = isMax ? FMaxPressed : FMinPressed, hot = isMax ? FMaxHot : FMinHot;
  TRect R = isMax ? GetMaxButtonRect() : GetMinButtonRect();
  TGDIPPicture* pic;
  TColor B, C, CT, M, MT;
  if (pressed) {
    pic = isMax ? &b.MaxPictureDown() : &b.MinPictureDown();
    B = b.BorderColorDown();
    C = b.ColorDown();
    CT = b.ColorDownTo();
    M = b.ColorMirrorDown;
    MT = b.ColorMirrorDownTo;
  } else if (hot) {
    pic = isMax ? &b.MaxPictureHot() : &b.MinPictureHot();
    B = b.BorderColorHot();
    C = b.ColorHot();
    CT = b.ColorHotTo();
    M = b.ColorMirrorHot;
    MT = b.ColorMirrorHotTo;
  } else {
    pic = isMax ? &b.MaxPicture() : &b.MinPicture();
    B = b.BorderColor();
    C = b.Color();
    CT = b.ColorTo();
    M = b.ColorMirror;
    MT = b.ColorMirrorTo;
  }
  bool horz = FOrientation == trHorizontal;
  if (!pic->Empty()) {
    if (horz)
      DrawPictureClipped(c, *pic, R.TopLeft(), R);
    else
      DrawPictureAt(c, *pic, R.Left, R.Top);
    return;
  }
  int S = b.Size();
  TRect F = R;
  TGlossyColors g{C, CT, MT, M, b.Gradient(), b.GradientMirror(), B, Blend(B, clWhite, 30)};
  if (b.Shape() == bsRound) {
    if (horz) {
      F.Top = R.Top + (R.Height() - S) / 2;
      F.Bottom = F.Top + S;
    } else {
      F.Left = R.Left + (R.Width() - S) / 2;
      F.Right = F.Left + S;
    }
    // Whichever way the bar runs, a round button ends up S by S, centred across it. With a height
    // of 40 and S of 20 it starts 10 pixels down.
    F.Right = F.Left + S;
    F.Bottom = F.Top + S;
    GlossyFill(c, F, g, RoundRectMask(S, S, S / 2.0, true), true, horz);
  } else {
    GlossyFill(c, F, g, {}, false, horz);
  }
  // The length of the plus and minus signs follows from the button size: S of 20 gives 6.
  int W = F.Width(), H = F.Height(), m = S / 2 - 4;
  // Draws the horizontal stroke as a frame in C round two rows in B. For n of 6 the frame is 10 by
  // 4 pixels and each inner row 8 long.
  auto hbar = [&](int n) {
    int x = F.Left - 1 + (W - n) / 2, y = F.Top + H / 2 - 1;
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(C);
    c.Rectangle(x, y, x + n + 4, y + 4);
    c.Pen().SetColor(B);
    for (int row : {y + 1, y + 2}) {
      c.MoveTo(x + 1, row);
      c.LineTo(x + n + 3, row);
    }
  };
  if (!isMax) {
    // With rotated text on a vertical bar the minus is turned too and becomes an upright stroke.
    if (!horz && b.RotateText()) {
      int x = F.Left + W / 2 - 1, y = F.Top - 1 + (S - m) / 2;
      c.Brush().SetStyle(TBrushStyle::bsClear);
      c.Pen().SetColor(C);
      c.Rectangle(x, y, x + 4, y + m + 4);
      c.Pen().SetColor(B);
      for (int col : {x + 1, x + 2}) {
        c.MoveTo(col, y + 1);
        c.LineTo(col, y + m + 3);
      }
    } else {
      hbar(m);
    }
    return;
  }
  // An odd length is rounded up to an even one, so 7 becomes 8 and s / 2 below splits it exactly.
  int s = m + (m % 2 != 0 ? 1 : 0);
  hbar(s);
  int x = F.Left + 1 + (W - 4) / 2, y = F.Top + (H - s - 2) / 2;
  c.Pen().SetColor(C);
  // The sides of the upright stroke are broken in the middle so that they do not cut through the
  // horizontal one. With H of 20 and s of 6 they cover rows 6 to 9 and 13 to 15, while the
  // horizontal B rows are 10 and 11.
  for (int col : {x, x + 3}) {
    c.MoveTo(col, y);
    c.LineTo(col, y + s + 1 - s / 2);
    c.MoveTo(col, y + s / 2 + 4);
    c.LineTo(col, y + s + 4);
  }
  c.MoveTo(x, y);
  c.LineTo(x + 3, y);
  c.MoveTo(x, y + s + 3);
  c.LineTo(x + 3, y + s + 3);
  c.Pen().SetColor(B);
  // Drawn last, so the upright B columns cross the frame of the horizontal stroke and join the two
  // into one plus sign.
  for (int col : {x + 1, x + 2}) {
    c.MoveTo(col, y + 1);
    c.LineTo(col, y + s + 3);
  }
}

void TCustomTrackBar::DrawRates() {
  // FMin stands for no rating and has no picture, so a range of 0 to 5 shows five pictures.
  for (int v = FMin + 1; v <= FMax; ++v) DrawRate(v);
}

void TCustomTrackBar::DrawRate(int v) {
  if (!IsRateMode() || v <= FMin) return;
  TRect r = GetRateRect(v);
  if (r.Left <= 0 || r.Bottom <= 0) return;
  // Pictures up to and including the position are active: at 3 in a range of 0 to 5, the first
  // three are active and the last two are not.
  TGDIPPicture& pic = FPosition < v ? FRateInActive : FRateActive;
  DrawPictureAt(Canvas(), pic, r.Left, r.Top);
}

void TCustomTrackBar::DrawFocusFrame() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  // Sets every second pixel to give a dotted line. The right and bottom edges are exclusive, so
  // the last visible column and row are one less.
  for (int x = r.Left; x < r.Right; x += 2) {
    c.SetPixel(x, r.Top, clBlack);
    c.SetPixel(x, r.Bottom - 1, clBlack);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    c.SetPixel(r.Left, y, clBlack);
    c.SetPixel(r.Right - 1, y, clBlack);
  }
}
