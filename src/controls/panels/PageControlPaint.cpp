// TAdvPageControl painting: the tab strip, the frame of the sheet area in the active sheet's
// colours, the hover look and focus, and the unit's drawing routines.
#include "controls/panels/PageControl.h"

#include "controls/foundation/EventGuard.h"
#include "platform/gdi/DrawText.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {

bool Vertical(TTabPosition p) {
  return p == tpLeft || p == tpRight;
}

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

}  // namespace

// Paints Steps solid bands, each a fixed fraction further from FromColor. The last band stops one
// step short of ToColor: a channel going from 0 to 160 in 16 steps rises by 10 and ends at 150.
void FillGradientSteps(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Horizontal,
                       const TRect& Rect, int Steps) {
  // Steps is a divisor below, so zero or a negative count becomes one band in FromColor.
  if (Steps <= 0) Steps = 1;
  // System colours must be resolved to real RGB values before the channels can be shifted out.
  TColorRef f = ColorToRGB(FromColor), t = ColorToRGB(ToColor);
  double e =
      static_cast<double>(Horizontal ? Rect.Right - Rect.Left : Rect.Bottom - Rect.Top) / Steps;
  auto ch = [](TColorRef c, int s) { return static_cast<int>((c >> s) & 0xFF); };
  for (int n = 0; n < Steps; ++n) {
    auto value = [&](int s) {
      // The difference is signed, so a channel that falls from 200 to 40 steps down by 10 just as
      // a rising one steps up.
      double d = static_cast<double>(ch(t, s) - ch(f, s)) / Steps;
      return ch(f, s) + static_cast<int>(Round(n * d));
    };
    TColor c = RGB(value(0), value(8), value(16));
    Canvas.Pen().SetColor(c);
    Canvas.Brush().SetColor(c);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    // Each offset is rounded from n * e rather than summed, so rounding errors do not build up.
    // Only the low 16 bits are kept, so 65536 would wrap to 0.
    auto off = static_cast<int>(static_cast<unsigned>(Round(n * e)) % 65536u);
    // One unit more than the rounded step makes neighbours overlap, which closes rounding gaps;
    // the next band covers the surplus. With 100 pixels and 16 steps, e is 6.25 and a band is 7
    // wide. The last starts at 94 and ends at 101, so it can run past Rect.
    int band = static_cast<int>(Round(e)) + 1;
    if (Horizontal)
      Canvas.Rectangle(Rect.Left + off, Rect.Top, Rect.Left + off + band, Rect.Bottom);
    else
      Canvas.Rectangle(Rect.Left, Rect.Top + off, Rect.Right, Rect.Top + off + band);
  }
}

// Takes its numbers in an unusual order: SrcY before SrcX, Height before Width, and DestY last.
// They are all plain ints, so a swapped pair still compiles.
void BlitTransparent(TDeviceContext& DestDC, const TBitmap& Bitmap, int DestX,
                     TColor TransparentColor, int SrcY, int SrcX, int Height, int Width,
                     int DestY) {
  DestDC.TransparentBlt(DestX, DestY, Width, Height, Bitmap.Image(), SrcX, SrcY, Width, Height,
                        ColorToRGB(TransparentColor));
}

// Source and destination sizes differ here, so the bitmap is scaled. The argument order is as
// irregular as in BlitTransparent, with heights before widths and DestY at the end.
void StretchBlitTransparent(TDeviceContext& DestDC, const TBitmap& Bitmap, int DestX,
                            TColor TransparentColor, int SrcHeight, int SrcWidth, int SrcY,
                            int SrcX, int DestHeight, int DestWidth, int DestY) {
  DestDC.TransparentBlt(DestX, DestY, DestWidth, DestHeight, Bitmap.Image(), SrcX, SrcY, SrcWidth,
                        SrcHeight, ColorToRGB(TransparentColor));
}

bool IsVistaOrLater() {
  // There is no kernel32 to ask: the pre-Vista placement applies.
  return false;
}

namespace {

// Three slices along x (or y when vertical): the first half, a 2-pixel slice stretched to
// length - bitmap extent, the second half. The transparent colour is the bottom-left pixel.
void DrawThreeSlice(TBitmap& bitmap, TCanvas& canvas, int x, int y, int length, bool vertical) {
  int w = bitmap.Width(), h = bitmap.Height();
  // With an extent of 11 and a length of 51, half is 5 and the stretch is 40. Source pixels 0 to 4
  // land at 0, the two pixels from 4 are spread over 5 to 44, and the remaining 6 pixels start at
  // 45 and end at 51.
  int extent = vertical ? h : w, half = extent / 2;
  // Leaving here also avoids the pixel read below, which needs at least one pixel along the axis.
  if (extent == 0) return;
  const TPixelImage& img = bitmap.Image();
  TColorRef key = ArgbToColorRef(img.Pixel(0, h - 1));
  TDeviceContext& dc = canvas.RequireHandle();
  // One slice: source offset and size along the axis, destination offset and size.
  auto slice = [&](int src, int srcLen, int dst, int dstLen) {
    if (vertical) dc.TransparentBlt(x, y + dst, w, dstLen, img, 0, src, w, srcLen, key);
    else dc.TransparentBlt(x + dst, y, dstLen, h, img, src, 0, srcLen, h, key);
  };
  // A length shorter than the bitmap gives no stretch, and both halves are still drawn whole:
  // length 8 with extent 11 covers 11 pixels.
  int stretch = std::max(0, length - extent);
  slice(0, half, 0, half);
  // The bound keeps the source offset at 0 when the bitmap is a single pixel long and half is 0.
  if (stretch > 0) slice(std::max(0, half - 1), 2, half, stretch);
  slice(half, extent - half, half + stretch, extent - half);
  // The slices went straight to the device context, so the canvas has to be told that its content
  // changed.
  canvas.Changed();
}

}  // namespace

// Width sits between X and Y in the argument list and is the target length along x; the bitmap's
// own height is kept.
void DrawTabBitmapHorz(TBitmap& Bitmap, TCanvas& Canvas, int X, int Width, int Y) {
  DrawThreeSlice(Bitmap, Canvas, X, Y, Width, false);
}

// Height is the target length along y, and the bitmap's own width is kept.
void DrawTabBitmapVert(TBitmap& Bitmap, TCanvas& Canvas, int X, int Height, int Y) {
  DrawThreeSlice(Bitmap, Canvas, X, Y, Height, true);
}

// The glyph is first composed over BackColor in a temporary bitmap, then copied opaquely. Its
// top-left pixel gives the transparent colour, unlike the bottom-left one used for tab bitmaps. It
// is cropped to Rect, not scaled: a 16 by 16 glyph in a 12 by 20 rectangle shows 12 by 16 pixels.
void DrawGlyphTransparent(TCanvas& Canvas, TBitmap& Glyph, TColor BackColor, const TRect& Rect) {
  if (Glyph.Empty()) return;
  TBitmap tmp(Glyph.Width(), Glyph.Height());
  tmp.Canvas().Brush().SetColor(BackColor);
  tmp.Canvas().FillRect({0, 0, Glyph.Width(), Glyph.Height()});
  TColorRef key = ArgbToColorRef(Glyph.Image().Pixel(0, 0));
  tmp.Canvas().RequireHandle().TransparentBlt(0, 0, Glyph.Width(), Glyph.Height(), Glyph.Image(), 0,
                                              0, Glyph.Width(), Glyph.Height(), key);
  Canvas.RequireHandle().BitBlt(Rect.Left, Rect.Top, std::min(Rect.Width(), Glyph.Width()),
                                std::min(Rect.Height(), Glyph.Height()), tmp.Image(), 0, 0,
                                SRCCOPY);
  Canvas.Changed();
}

// Fills the background, then lets FTabBorder3D choose between PaintNative and DrawTabs. The scroll
// arrows come last so that they lie over any tab reaching beneath them.
void TAdvPageControl::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(Font());
  if (FTabBorder3D)
    PaintNative(c);
  else
    DrawTabs(c);
  if (FTabs.ScrollArrowsVisible()) {
    for (bool right : {false, true}) {
      TRect r = FTabs.ScrollArrowRect(right);
      c.Brush().SetColor(clBtnFace);
      c.Pen().SetColor(clBtnShadow);
      c.Rectangle(r);
      // The triangle is placed around the centre of the button: for a 16 by 16 button at the
      // origin, the right arrow has the points (6,4), (10,8) and (6,12).
      int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
      c.Brush().SetColor(clBlack);
      c.Pen().SetColor(clBlack);
      if (right)
        c.Polygon({{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}});
      else
        c.Polygon({{cx + 2, cy - 4}, {cx - 2, cy}, {cx + 2, cy + 4}});
    }
  }
}

// The plain tabs the native control draws when owner drawing is off.
void TAdvPageControl::PaintNative(TCanvas& c) {
  // The frame is drawn two pixels outside the display rectangle, before the tabs, so a tab that
  // touches it covers the line.
  TRect d = FTabs.DisplayRect();
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(clBtnShadow);
  c.Rectangle(d.Left - 2, d.Top - 2, d.Right + 2, d.Bottom + 2);
  for (int i = 0; i < FTabs.Count(); ++i) {
    TRect r = FTabs.TabRect(i);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clBtnFace);
    c.Rectangle(r);
    // The clear brush keeps the caption from painting its own background, and the next pass sets
    // the solid brush again.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TRect t = r;
    DrawText(c.RequireTextHandle(), FTabs.Text(i), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Changed();
  }
}

// Overlap shortens the frame at the far end of the tab. For a tab 80 by 20 at the origin the frame
// is (5,3,75,17); with an overlap of 10 on a horizontal strip its right edge moves to 65.
void TAdvPageControl::DrawTabFocus(TCanvas& Canvas, const TRect& R, bool Active, int Overlap) {
  if (Designing || !Active || !ShowFocus || !Focused()) return;
  TRect f = Vertical(TabPosition())
                ? TRect{R.Left + 5, R.Top + 3, R.Right - 5, R.Bottom - Overlap - 3}
                : TRect{R.Left + 5, R.Top + 3, R.Right - Overlap - 5, R.Bottom - 3};
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Pen().SetStyle(TPenStyle::psDot);
  Canvas.Rectangle(f);
  // The pen is shared with the drawing that follows, which expects solid lines.
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
}

// Works from back to front: measure the visible tabs, fill the strip, colour and frame the sheet
// area, draw the tabs, then the postponed active tab and the hover border. Each stage paints over
// the one before, so the order decides what stays visible.
void TAdvPageControl::DrawTabs(TCanvas& c) {
  // During an update Paint has already filled the client area, so the control shows plain
  // background until the count returns to zero.
  if (FUpdateCount > 0) return;
  const TTabPosition pos = TabPosition();
  const int W = Width(), H = Height();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Parent() ? Parent()->Color() : clBtnFace);
  c.Font().Assign(Font());
  // extents of the visible tabs
  int maxBottom = 0, minTop = PageTabRect(0).Top, minLeft = W, maxRight = 0;
  bool anyVisible = false;
  for (int i = PageCount() - 1; i >= 0; --i) {
    if (!GetPage(i)->TabVisible()) continue;
    anyVisible = true;
    TRect r = PageTabRect(i);
    // The extents use the tab rectangle before the switch below enlarges it; the extra pixels are
    // erased but must not move the edge of the sheet area.
    maxBottom = std::max(maxBottom, r.Bottom);
    minTop = std::min(minTop, r.Top);
    minLeft = std::min(minLeft, r.Left);
    maxRight = std::max(maxRight, r.Right);
    switch (pos) {
      case tpTop:
        r.Right += 2;
        r.Left -= 2;
        r.Top -= 2;
        break;
      case tpBottom:
        r.Left -= 2;
        r.Bottom += 2;
        break;
      case tpLeft:
        r.Left -= 2;
        r.Bottom += 2;
        r.Right -= 2;
        r.Top -= 2;
        break;
      case tpRight:
        r.Bottom += 2;
        r.Top -= 2;
        break;
    }
    c.FillRect(r);
  }
  if (Designing && !anyVisible) {
    c.Brush().SetStyle(TBrushStyle::bsClear);
    int th = c.TextHeight(u"gh");
    c.TextOut(10, H / 2, u"Right-click and choose \"New Page\"");
    c.TextOut(10, H / 2 + th, u"to insert a new tabsheet");
    c.Font().SetStyle(fsItalic);
    c.TextOut(10, H / 2 + 3 * th, u"If no such right-click menu option appears");
    c.TextOut(10, H / 2 + 4 * th, u"please install designtime package!");
    // The italic style was set on the canvas font, so the control's font is put back before any
    // caption is drawn.
    c.Font().Assign(Font());
  }
  // Without tabs the extents hold only their starting values, so a strip two pixels deep is
  // assumed: with H = 200 and tabs at the bottom, the sheet area ends at 198.
  if (!anyVisible) {
    if (pos == tpTop)
      maxBottom = 2;
    else if (pos == tpBottom)
      minTop = H - 2;
    else if (pos == tpLeft)
      maxRight = 2;
    else
      minLeft = W - 2;
  }
  // The line is drawn at maxBottom, or at minTop - 1 for bottom tabs, just outside the strip that
  // is filled next, so it survives that fill. For top tabs it starts no further left than maxRight
  // and so does not run under them.
  if (!MultiLine() && pos == tpTop) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect({W - 35, 0, W, maxBottom});
    c.Pen().SetColor(clWhite);
    Line(c, std::max(maxRight, W - 35), maxBottom, W, maxBottom);
  } else if (!MultiLine() && pos == tpBottom) {
    c.Brush().SetColor(Color());
    c.FillRect({W - 35, minTop, W, H});
    c.Pen().SetColor(clSystemColor | 21);
    Line(c, W - 35, minTop - 1, W, minTop - 1);
  }
  // the strip behind the tabs
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(FTabBackGroundColor);
  switch (pos) {
    case tpTop: c.FillRect({0, 0, W, maxBottom}); break;
    case tpBottom: c.FillRect({0, minTop, W, H}); break;
    case tpLeft: c.FillRect({0, 0, maxRight, H}); break;
    case tpRight: c.FillRect({minLeft, 0, W, H}); break;
  }
  // The sheet area as a rectangle (x0, y0, x1, y1) whose edge at the tabs is "edge".
  TRect area{0, 0, W, H};
  // The sheet area is what the strip leaves over: with W = 300, H = 200 and top tabs ending at 22,
  // it is (0,22,300,200).
  switch (pos) {
    case tpTop: area.Top = maxBottom; break;
    case tpBottom: area.Bottom = minTop; break;
    case tpLeft: area.Left = maxRight; break;
    case tpRight: area.Right = minLeft; break;
  }
  TAdvTabSheet* act = FActivePage;
  // One colour is enough to count as coloured; ColorTo alone also selects the gradient branch
  // below.
  bool coloured = act && (act->Color() != clNone || act->ColorTo() != clNone);
  if (coloured) {
    int inset = FTabSheet3D ? 1 : 0;
    // A band 3 pixels wide inside the outer pixel; at the tab edge it starts at the edge
    // (plus the 3-D inset) and ends 4 pixels in.
    TRect outer{area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1};
    switch (pos) {
      case tpTop: outer.Top = area.Top + inset; break;
      case tpBottom: outer.Bottom = area.Bottom - inset; break;
      case tpLeft: outer.Left = area.Left + inset; break;
      case tpRight: outer.Right = area.Right - inset; break;
    }
    // For the area (0,22,300,200) without the 3-D inset, the outer rectangle is (1,22,299,199) and
    // the inner one (4,26,296,196). What remains is a border three pixels wide at the sides and
    // bottom and four at the tab edge.
    TRegion band = TRegion(outer).Subtracted(
        TRegion(TRect{area.Left + 4, area.Top + 4, area.Right - 4, area.Bottom - 4}));
    TDeviceContext& dc = c.RequireHandle();
    int saved = dc.SaveDC();
    TRegion clip = band;
    // Clip regions are in device coordinates while the band was computed in logical ones, so it is
    // shifted by the viewport origin.
    clip.Offset(dc.ViewportOrg().X, dc.ViewportOrg().Y);
    // Intersecting keeps whatever clipping was already in force; replacing it could let this
    // drawing reach outside the area being painted.
    dc.ExtSelectClipRgn(clip, TRegionOp::And);
    if (act->ColorTo() == clNone) {
      c.Pen().SetColor(act->Color());
      c.Brush().SetColor(act->Color());
      c.Rectangle(ClientRect());
    } else {
      // The gradient spans the whole client height although only the band shows, so each part of
      // the band gets the colour that belongs to its height.
      FillGradientSteps(c, act->Color(), act->ColorTo(), false, ClientRect(), 16);
      c.Brush().SetColor(act->Color());
      c.Pen().SetColor(act->Color());
      // The rows just below top tabs are set back to the start colour, because a gradient begun at
      // y = 0 has already moved on by the time it reaches them.
      if (pos == tpTop) c.Rectangle(1, maxBottom + 1, W - 1, maxBottom + 4);
    }
    // Without this the tabs and the frame would still be clipped to the band.
    dc.RestoreDC(saved);
  }
  // Number of pixels by which inactive classic tabs are lengthened towards the sheet. It becomes 1
  // when there is no split line, so that those tabs reach over the frame line.
  int extend = 0;
  if (!FTabSheet3D) {
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(FTabSheetBorderColor);
    c.Rectangle(area);
    if (!coloured) {
      c.Pen().SetColor(Color());
      Line(c, area.Left + 1, area.Bottom - 2, area.Right - 1, area.Bottom - 2);
      Line(c, area.Right - 2, area.Bottom - 2, area.Right - 2, area.Top);
    }
    // The square bottom corners are painted out in the control colour, then short border strokes
    // one pixel further in suggest a curve.
    if (FRoundEdges && pos == tpTop) {
      c.Pen().SetColor(Color());
      c.Polyline({{0, H - 4}, {0, H - 1}, {4, H - 1}});
      c.Polyline({{W - 4, H - 1}, {W - 1, H - 1}, {W - 1, H - 5}});
      c.Pen().SetColor(FTabSheetBorderColor);
      Line(c, 1, H - 4, 1, H - 2);
      Line(c, 2, H - 2, 4, H - 2);
      Line(c, W - 4, H - 2, W - 2, H - 2);
      Line(c, W - 2, H - 3, W - 2, H - 5);
    }
    // Without a split line, the frame edge under the tabs is overdrawn in the sheet's colour, so
    // that tab and sheet join. With a gradient, top tabs meet its start colour and the other
    // positions use ColorTo.
    if (!FTabSplitLine && PageCount() > 0 && anyVisible) {
      extend = 1;
      TColor edge =
          coloured ? (pos == tpTop ? act->Color()
                                   : (act->ColorTo() != clNone ? act->ColorTo() : act->Color()))
                   : Color();
      c.Pen().SetColor(edge);
      switch (pos) {
        case tpTop: Line(c, 3, maxBottom, maxRight + FTabOverlap, maxBottom); break;
        case tpBottom: Line(c, 3, minTop - 1, maxRight + FTabOverlap, minTop - 1); break;
        case tpLeft: Line(c, maxRight, 3, maxRight, maxBottom + FTabOverlap); break;
        case tpRight: Line(c, minLeft - 1, 3, minLeft - 1, maxBottom + FTabOverlap); break;
      }
    }
  }
  // the tabs, last to first
  TRect deferredRect;
  // The loop runs from last to first, so where tabs overlap the lower index ends up in front. An
  // active tab with its own bitmap is recorded here and drawn after the loop, in front of both
  // neighbours.
  int deferred = -1, defX = 0, defY = 0;
  for (int i = PageCount() - 1; i >= 0; --i) {
    TAdvTabSheet* page = GetPage(i);
    if (!page->TabVisible()) continue;
    TRect R = PageTabRect(i);
    bool active = page == FActivePage;
    // The handler runs before the built-in drawing. While one is set, the fill, bitmap, image and
    // caption are skipped, but the close button, the focus frame and, without a background bitmap,
    // the borders are still drawn on top of its work.
    if (OnDrawTab) GuardedEvent([&] { OnDrawTab(this, i, R, active); });
    TColor c1, c2;
    TGradientDirection dir;
    // The active colour wins over the hover colour, and the page's own colours come last. An
    // active tab with FActiveColor at clNone falls through to the later cases.
    if (active && FActiveColor != clNone) {
      c1 = FActiveColor;
      c2 = FActiveColorTo;
      dir = page->TabGradientDirection();
    } else if (i == FHoverTab && (TabHoverColor != clNone || TabHoverColorTo != clNone)) {
      c1 = TabHoverColor;
      c2 = TabHoverColorTo;
      dir = page->HoverGradientDirection;
    } else {
      c1 = page->TabColor();
      c2 = page->TabColorTo();
      dir = page->TabGradientDirection();
    }
    bool closeHere = page->ShowClose() && CloseButtonShown(page);
    bool closeLeft = FClosePosition == TAdvPageControl::cpLeft || FClosePosition == TAdvPageControl::cpLeftActive;
    // X and Y are where the image and caption start. A close button on the left moves them on:
    // with R.Left = 50, a top tab starts at 68 instead of 54. On the left side text runs upwards,
    // so the start is measured from R.Bottom.
    int X, Y;
    switch (pos) {
      case tpTop:
        X = R.Left + (closeHere && closeLeft ? 18 : 4);
        Y = R.Top + 1 + (active ? FLowerActive : 0);
        break;
      case tpBottom:
        X = R.Left + (closeHere && closeLeft ? 18 : 4);
        Y = R.Top + (active ? FLowerActive + 1 : 0);
        break;
      case tpLeft:
        X = R.Left + 1 + (active ? FLowerActive : 0);
        Y = closeHere && closeLeft ? R.Bottom - 17 : R.Bottom - 4;
        break;
      default:
        X = R.Right - 1 - (active ? FLowerActive : 0);
        Y = closeHere && closeLeft ? R.Top + 17 : R.Top + 4;
        break;
    }
    if (FTabBackGround.Empty()) {
      // This changes the local copy only, but the fill, the border and the focus frame below all
      // use the raised edge.
      if (pos == tpTop) R.Top -= 1;
      if (!OnDrawTab) {
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        // A second colour of clNone means a flat fill.
        if (c2 == clNone) {
          c.Brush().SetColor(c1);
          c.FillRect(R);
        } else {
          bool horz = dir == gdHorizontal;
          TRect g{R.Left, R.Top, horz ? R.Right - 1 : R.Right, R.Bottom - 1};
          FillGradientSteps(c, c1, c2, horz, g, 16);
        }
      }
      c.Brush().SetStyle(TBrushStyle::bsClear);
      c.Pen().SetColor(FTabBorderColor);
      // Borders drawn for tabs on top; the other positions mirror them towards the sheet.
      auto open3 = [&] {
        switch (pos) {
          case tpTop:
            c.Polyline(
                {{R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}});
            break;
          case tpBottom:
            c.Polyline(
                {{R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top - 1}});
            break;
          case tpLeft:
            c.Polyline(
                {{R.Right, R.Top}, {R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}});
            break;
          case tpRight:
            c.Polyline(
                {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left - 1, R.Bottom}});
            break;
        }
      };
      // A tolerance of three pixels decides which tab closes the row: with maxRight = 200, a right
      // edge of 198 or more counts as last.
      bool lastTab = Vertical(pos) ? maxBottom - 3 < R.Bottom : R.Right > maxRight - 3;
      TAdvTabSheet* next = FindNextPage(page, true, true);
      // A separator is left out where the following tab is the active one, whose own border
      // already divides them; the last tab gets one regardless.
      bool separator = (next && next->TabIndex() != ActivePageIndex()) || lastTab;
      if (FTabStyle == tsClassic) {
        if (active) {
          open3();
        } else {
          // In a multi-line strip, a tab whose bottom lies above maxBottom does not touch the
          // sheet, so it must not be lengthened. The value is set again after each inactive tab
          // for the next one.
          if (extend == 1 && pos == tpTop && R.Bottom < maxBottom) extend = 0;
          TRect o = R;
          bool atEnd = Vertical(pos) ? R.Bottom > H - 5 : R.Right > W - 5;
          // One extra pixel makes neighbouring tabs share a border line. Tabs within five pixels
          // of the control's edge are left as they are, so that the line is not pushed outside.
          if (!atEnd) (Vertical(pos) ? o.Bottom : o.Right) += 1;
          switch (pos) {
            case tpTop: o.Bottom += extend; break;
            case tpBottom: o.Top -= extend; break;
            case tpLeft: o.Right += extend; break;
            case tpRight: o.Left -= extend; break;
          }
          c.Rectangle(o);
          if (!FTabSheet3D && !FTabSplitLine) extend = 1;
        }
      } else if (active) {
        if (FTabStyle == tsDotNet)
          open3();
        else if (!Vertical(pos)) {
          Line(c, R.Left, R.Bottom, R.Left, R.Top);
          Line(c, R.Right, R.Top, R.Right, R.Bottom);
        } else {
          Line(c, R.Left, R.Top, R.Right, R.Top);
          Line(c, R.Left, R.Bottom, R.Right, R.Bottom);
        }
      } else {
        // The inactive tab draws the line on its sheet side itself. The active tab omits it, which
        // leaves it open towards the sheet.
        if (!Vertical(pos))
          Line(c, R.Left, pos == tpTop ? R.Bottom : R.Top, R.Right,
               pos == tpTop ? R.Bottom : R.Top);
        else
          Line(c, pos == tpLeft ? R.Right : R.Left, R.Top, pos == tpLeft ? R.Right : R.Left,
               R.Bottom);
        if (separator) {
          if (FTabStyle == tsDotNet) {
            c.Pen().SetColor(FActiveColor);
            if (!Vertical(pos)) {
              Line(c, R.Right - 2, R.Bottom - 3, R.Right - 2, R.Top + 2);
              Line(c, R.Right - 3, R.Bottom - 3, R.Right - 3, R.Top + 2);
            } else {
              Line(c, R.Right - 3, R.Bottom - 2, R.Left + 2, R.Bottom - 2);
              Line(c, R.Right - 3, R.Bottom - 3, R.Left + 2, R.Bottom - 3);
            }
          } else {
            if (!Vertical(pos))
              Line(c, R.Right - 2, R.Bottom, R.Right - 2, R.Top);
            else
              Line(c, R.Right, R.Bottom - 2, R.Left, R.Bottom - 2);
          }
        }
      }
    } else if (!OnDrawTab) {
      TBitmap work;
      // Only the index and rectangle are kept here. If the active bitmap is empty, the active tab
      // takes the ordinary bitmap like the others.
      if (active && !FTabBackGroundActive.Empty()) {
        deferred = i;
        deferredRect = R;
      } else {
        work.Assign(FTabBackGround);
        if (!Vertical(pos))
          DrawTabBitmapHorz(work, c, R.Left - 1, R.Width() + FTabOverlap + 2, R.Top - 2);
        else
          DrawTabBitmapVert(work, c, R.Left, R.Height() + FTabOverlap + 3, R.Top);
      }
    }
    X += FTabMargin.LeftMargin();
    // Text on left tabs runs from bottom to top, so a margin before the text means a smaller Y.
    Y += pos == tpLeft ? -FTabMargin.TopMargin() : FTabMargin.TopMargin();
    // The postponed tab skips everything below, so its text origin has to be saved now for the
    // pass after the loop.
    if (i == deferred) {
      defX = X;
      defY = Y;
      continue;
    }
    // The rectangle is read afresh because R may have been raised by a pixel above.
    if (closeHere) DrawCloseButton(c, PageTabRect(i), active);
    if (FImages && page->ImageIndex() >= 0 && !OnDrawTab) {
      switch (pos) {
        case tpLeft:
          FImages->Draw(c, X + 1, Y - 14, page->ImageIndex());
          // The caption start moves past the image in reading direction: up for left tabs, down
          // for right tabs, and along x otherwise.
          Y -= FImages->Height();
          break;
        case tpRight:
          FImages->Draw(c, X - 18, Y, page->ImageIndex());
          Y += FImages->Height();
          break;
        default:
          FImages->Draw(c, X - 2, Y, page->ImageIndex());
          X += FImages->Width();
          break;
      }
    }
    if (!OnDrawTab) {
      if (active)
        c.Font().Assign(FActiveFont);
      else {
        c.Font().Assign(Font());
        c.Font().SetColor(page->TextColor());
      }
      // Later settings win: the page's text colour gives way to grey for a disabled tab, and that
      // to clGrayText for a disabled page.
      if (!page->TabEnable()) c.Font().SetColor(0x808080);
      if (!page->Enabled()) c.Font().SetColor(clGrayText);
      c.Brush().SetStyle(TBrushStyle::bsClear);
      if (!Vertical(pos)) {
        TRect t{X, Y, R.Right, R.Bottom};
        DrawText(c.RequireTextHandle(), page->Caption(), t, DT_SINGLELINE | DT_NOCLIP);
        c.Changed();
      } else {
        // Orientation is in tenths of a degree counter-clockwise, so 900 reads upwards and 2700
        // downwards. It is reset after the text because the canvas font is reused.
        c.Font().SetOrientation(pos == tpLeft ? 900 : 2700);
        c.TextOut(X, Y, page->Caption());
        c.Font().SetOrientation(0);
      }
      c.Font().Assign(Font());
    }
    DrawTabFocus(c, R, active, 0);
  }
  // Draws the postponed active tab with the text origin saved in the loop, now that all its
  // neighbours are on the canvas.
  if (deferred >= 0 && !OnDrawTab) {
    TAdvTabSheet* page = GetPage(deferred);
    TRect R = deferredRect;
    TBitmap work;
    work.Assign(FTabBackGroundActive);
    if (!Vertical(pos))
      DrawTabBitmapHorz(work, c, R.Left - 2, R.Width() + FTabOverlap + 2,
                        FLowerActive >= 1 ? R.Top - 1 : R.Top - 2);
    else
      DrawTabBitmapVert(work, c, R.Left, R.Height() + FTabOverlap + 3, R.Top);
    if (page->ShowClose()) DrawCloseButton(c, R, true);
    if (FImages && page->ImageIndex() >= 0) {
      FImages->Draw(c, defX - 2, defY, page->ImageIndex());
      defX += FImages->Width();
    }
    c.Font().Assign(FActiveFont);
    if (!page->Enabled()) c.Font().SetColor(clGrayText);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TRect t{defX, defY, R.Right, R.Bottom};
    DrawText(c.RequireTextHandle(), page->Caption(), t, DT_SINGLELINE | DT_NOCLIP);
    c.Changed();
    c.Font().Assign(Font());
    DrawTabFocus(c, R, true, FTabOverlap);
  }
  // Comes last so that no neighbouring tab covers the outline. A negative FHoverTab means no tab
  // is hovered and must be ruled out before GetPage is called.
  if (FHoverTab >= 0 && GetPage(FHoverTab) != FActivePage && TabHoverBorder != clNone) {
    TRect R = PageTabRect(FHoverTab);
    c.Pen().SetColor(TabHoverBorder);
    if (pos == tpTop) {
      R.Top -= 1;
      if (R.Right > W - 5) R.Right -= 1;
      c.Polyline(
          {{R.Left, R.Bottom - 2}, {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom - 1}});
    } else if (pos == tpBottom) {
      c.Polyline({{R.Left, R.Top + 1}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top}});
    } else if (pos == tpLeft) {
      c.Polyline(
          {{R.Right - 1, R.Top + 2}, {R.Left, R.Top + 2}, {R.Left, R.Bottom}, {R.Right, R.Bottom}});
    } else {
      c.Polyline({{R.Left + 1, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
    }
  }
}
