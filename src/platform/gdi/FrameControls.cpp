/*
 * Draws classic buttons, check boxes, radio buttons and arrows out of one-pixel edge lines, solid
 * fills and simple shapes. DrawFrameControl picks the control from the type and the low byte of
 * the state, and the helpers read the remaining state bits for pressed, checked, flat and disabled
 * looks. Push buttons, check boxes and scroll buttons get their borders from DrawEdge, which
 * builds them from up to two nested rings; radio buttons are ellipses. Helpers that select a pen
 * or brush put the caller's back before returning.
 */
#include "platform/gdi/FrameControls.h"

#include <algorithm>

namespace {

TColorRef Sys(int index) { return ColorToRGB(clSystemColor | index); }
constexpr int kFace = 15, kShadow = 16, kGrayText = 17, kText = 18, kHighlight = 20, kDarkShadow = 21,
              kLight = 22;

void FillSolid(TDeviceContext& dc, const TRect& rect, TColorRef color) {
  dc.FillRect(rect, TLogBrush{BS_SOLID, color, 0});
}

// One ring of edge lines: top and left in one colour, bottom and right in the other.
void EdgeRing(TDeviceContext& dc, TRect& r, TColorRef topLeft, TColorRef bottomRight, unsigned flags) {
  if (r.IsEmpty()) return;
  if (flags & BF_TOP) FillSolid(dc, {r.Left, r.Top, r.Right, r.Top + 1}, topLeft);
  if (flags & BF_LEFT) FillSolid(dc, {r.Left, r.Top, r.Left + 1, r.Bottom}, topLeft);
  // Drawn after the top and left lines, so the shared top-right and bottom-left corner pixels take
  // bottomRight.
  if (flags & BF_BOTTOM) FillSolid(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
  if (flags & BF_RIGHT) FillSolid(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
  // Shrinks just the sides that were drawn, so that the next ring lies directly inside this one.
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

// A filled triangle pointing up, down, left or right, centred in rect.
void Arrow(TDeviceContext& dc, const TRect& rect, unsigned kind, TColorRef color) {
  // A 16 by 16 rect at the origin gives size 4 and centre (8, 8), so the down arrow has its
  // corners at (4, 6), (12, 6) and (8, 11).
  const int size = std::max(1, std::min(rect.Width(), rect.Height()) / 4);
  const int cx = rect.Left + rect.Width() / 2, cy = rect.Top + rect.Height() / 2;
  std::vector<TPoint> points;
  switch (kind) {
    case DFCS_SCROLLUP: points = {{cx - size, cy + size / 2}, {cx + size, cy + size / 2}, {cx, cy - size / 2 - 1}}; break;
    case DFCS_SCROLLLEFT: points = {{cx + size / 2, cy - size}, {cx + size / 2, cy + size}, {cx - size / 2 - 1, cy}}; break;
    case DFCS_SCROLLRIGHT: points = {{cx - size / 2, cy - size}, {cx - size / 2, cy + size}, {cx + size / 2 + 1, cy}}; break;
    default: points = {{cx - size, cy - size / 2}, {cx + size, cy - size / 2}, {cx, cy + size / 2 + 1}}; break;
  }
  // The outline has the colour of the fill, so the border pixels belong to the triangle.
  const TLogPen oldPen = dc.SelectPen(TLogPen{PS_SOLID, 0, color});
  const TLogBrush oldBrush = dc.SelectBrush(TLogBrush{BS_SOLID, color, 0});
  dc.Polygon(points);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void Button(TDeviceContext& dc, const TRect& rect, unsigned state) {
  TRect r = rect;
  // Flat is tested first, so a flat button looks the same pressed or not.
  if (state & DFCS_FLAT) {
    DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
  } else {
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  }
}

// A check box: a sunken (or flat) white square, with a check mark when checked.
void CheckBox(TDeviceContext& dc, const TRect& rect, unsigned state) {
  TRect r = rect;
  // BF_ADJUST leaves r as the inside of both rings, which is then filled and marked.
  DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (state & DFCS_FLAT ? unsigned(BF_FLAT) : 0u));
  FillSolid(dc, r, (state & DFCS_INACTIVE) ? Sys(kFace) : RGB(255, 255, 255));
  if (!(state & DFCS_CHECKED) || r.Width() < 5 || r.Height() < 5) return;
  const TColorRef ink = (state & DFCS_INACTIVE) ? Sys(kGrayText) : Sys(kText);
  const TLogPen old = dc.SelectPen(TLogPen{PS_SOLID, 0, ink});
  // A 13 by 13 box at the origin leaves r from 2 to 11, so x is 3, y is 6 and s is 2. The strokes
  // run (3, 5), (5, 7), (9, 3), and twice more one pixel lower each time to thicken the mark.
  const int x = r.Left + r.Width() / 5, y = r.Top + r.Height() / 2, s = std::max(1, r.Width() / 4);
  for (int d = 0; d < 3; ++d) {
    dc.MoveTo(x, y - 1 + d);
    dc.LineTo(x + s, y - 1 + s + d);
    dc.LineTo(x + 3 * s, y - 1 - s + d);
  }
  dc.SelectPen(old);
}

// A radio button: a white circle, with a dot when checked.
void RadioButton(TDeviceContext& dc, const TRect& rect, unsigned state) {
  const TLogPen oldPen = dc.SelectPen(TLogPen{PS_SOLID, 0, Sys(kShadow)});
  const TLogBrush oldBrush = dc.SelectBrush(
      TLogBrush{BS_SOLID, (state & DFCS_INACTIVE) ? Sys(kFace) : RGB(255, 255, 255), 0});
  dc.Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom);
  if (state & DFCS_CHECKED) {
    const TColorRef ink = (state & DFCS_INACTIVE) ? Sys(kGrayText) : Sys(kText);
    dc.SelectPen(TLogPen{PS_SOLID, 0, ink});
    dc.SelectBrush(TLogBrush{BS_SOLID, ink, 0});
    // The dot is inset by a third on each side: a circle 12 wide gets a dot 4 wide.
    const int dx = rect.Width() / 3, dy = rect.Height() / 3;
    dc.Ellipse(rect.Left + dx, rect.Top + dy, rect.Right - dx, rect.Bottom - dy);
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

}  // namespace

void DrawEdge(TDeviceContext& dc, TRect& rect, unsigned edge, unsigned flags) {
  // Works on a copy, so without BF_ADJUST the caller's rect stays as it was.
  TRect r = rect;
  if (flags & (BF_FLAT | BF_MONO)) {
    const TColorRef line = (flags & BF_MONO) ? Sys(kText) : Sys(kShadow);
    // The outer ring is one plain line and the inner ring takes the face colour, so a flat edge
    // shows as a single line. BF_MONO wins over BF_FLAT for the line's colour.
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) EdgeRing(dc, r, line, line, flags);
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER))
      EdgeRing(dc, r, Sys(kFace), Sys(kFace), flags);
  } else {
    // The outer ring goes first, as EdgeRing shrinks r for the inner one. If raised and sunken are
    // both set for a ring, raised wins.
    if (edge & BDR_RAISEDOUTER) EdgeRing(dc, r, Sys(kLight), Sys(kDarkShadow), flags);
    else if (edge & BDR_SUNKENOUTER) EdgeRing(dc, r, Sys(kShadow), Sys(kHighlight), flags);
    if (edge & BDR_RAISEDINNER) EdgeRing(dc, r, Sys(kHighlight), Sys(kShadow), flags);
    else if (edge & BDR_SUNKENINNER) EdgeRing(dc, r, Sys(kDarkShadow), Sys(kLight), flags);
  }
  if ((flags & BF_MIDDLE) && !r.IsEmpty()) FillSolid(dc, r, Sys(kFace));
  if (flags & BF_ADJUST) rect = r;
}

bool DrawFrameControl(TDeviceContext& dc, const TRect& rect, unsigned type, unsigned state) {
  const unsigned kind = state & 0xFF;
  if (type == DFC_BUTTON && kind == DFCS_BUTTONPUSH) {
    Button(dc, rect, state);
    return true;
  }
  if (type == DFC_BUTTON && kind == DFCS_BUTTONCHECK) {
    CheckBox(dc, rect, state);
    return true;
  }
  if (type == DFC_BUTTON && kind == DFCS_BUTTONRADIO) {
    RadioButton(dc, rect, state);
    return true;
  }
  // Kinds without a drawing are refused before anything is painted.
  if (type != DFC_SCROLL || (kind > DFCS_SCROLLRIGHT && kind != DFCS_SCROLLCOMBOBOX)) return false;
  Button(dc, rect, state);
  TRect glyph = rect;
  // A pressed button moves its arrow one pixel right and down.
  if (state & (DFCS_PUSHED | DFCS_CHECKED)) glyph = {rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
  const unsigned arrow = kind == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : kind;
  if (state & DFCS_INACTIVE) {
    // The highlight copy goes first, one pixel lower right; the grey arrow over it leaves a light
    // rim that looks engraved.
    Arrow(dc, {glyph.Left + 1, glyph.Top + 1, glyph.Right + 1, glyph.Bottom + 1}, arrow, Sys(kHighlight));
    Arrow(dc, glyph, arrow, Sys(kGrayText));
  } else {
    Arrow(dc, glyph, arrow, Sys(kText));
  }
  return true;
}
