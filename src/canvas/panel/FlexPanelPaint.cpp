// TFlexPanel: painting through the cache image, PaintTo with background, frame, shadow and the
// space outside the document, and invalidation.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/Finally.h"
#include "canvas/props/FlexUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

// The window's paint: the update rectangle is painted into the cache image (which only grows)
// and copied into place in one block. An update of the whole window is painted straight into the
// window's image, through a device context as new as the cache's: the copy would be the whole
// image, and the cache the window's size for nothing.
void TFlexPanel::WMPaint(TCanvas& Canvas, const TRect& Update) {
  // DocFrameVisible reads this flag to tell a window repaint from a direct PaintTo call; the
  // TFinally resets it even if painting throws.
  FWMPaintProcessing = true;
  TFinally done{[this] { FWMPaintProcessing = false; }};
  int w = Update.Width(), h = Update.Height();
  TPixelImage* target = Canvas.Handle() ? Canvas.Handle()->Surface() : nullptr;
  const bool whole = target && Update == TRect{0, 0, target->Width(), target->Height()};
  // Each dimension grows on its own: a cache of 800 by 100 asked for 200 by 300 becomes 800 by
  // 300.
  if (!whole && (FPaintCache.Width() < w || FPaintCache.Height() < h))
    FPaintCache = TPixelImage(std::max(FPaintCache.Width(), w), std::max(FPaintCache.Height(), h));
  {
    TDeviceContext dc(whole ? target : &FPaintCache);
    TCanvas cache;
    cache.SetHandle(&dc);
    // Declared after dc and so run before dc is destroyed, which keeps the canvas from holding a
    // handle to a dead context.
    TFinally release{[&cache] { cache.SetHandle(nullptr); }};
    ++FPaintLocks;
    TFinally unlock{[this] { --FPaintLocks; }};
    // The origin is moved by the update's corner, so that pixel (0,0) of the cache shows what
    // belongs there: origin (10,20) and an update at (100,50) give (110,70).
    PaintTo(cache, {0, 0, w, h}, {FPaint.Origin.X + Update.Left, FPaint.Origin.Y + Update.Top}, FPaint.Scale);
  }
  // A whole update is already in the window's image, and without a target there is nowhere to copy
  // to.
  if (whole || !target) return;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* from = FPaintCache.ScanLine(y);
    std::uint32_t* to = target->ScanLine(Update.Top + y);
    if (!to || !from) continue;
    std::copy(from, from + w, to + Update.Left);
  }
}

bool TFlexPanel::DocFrameVisible() const {
  if (!FShowDocFrame) return false;
  // While painting, PaintTo has replaced FPaint.Origin with one shifted by the update rectangle,
  // so the origin saved by the outermost call is used. With a window origin of -20 and an update
  // at 100 the current value is 80, which would wrongly hide the frame.
  TPoint origin = FCustomPaint > 0 ? FInPaintOrigin : FPaint.Origin;
  return !FWMPaintProcessing || FHorzExtraSpace > 0 || FVertExtraSpace > 0 || origin.X < 0 || origin.Y < 0;
}

// The document's rectangle in pixels of the current paint, relative to the origin: a width of
// 100000 at scale 100 is 100 pixels, and with an origin of 10 it runs from -10 to 90.
TRect TFlexPanel::DocExtent() const {
  int W = MulDiv(FDocWidth, FPaint.Scale, 100000), H = MulDiv(FDocHeight, FPaint.Scale, 100000);
  return {-FPaint.Origin.X, -FPaint.Origin.Y, W - FPaint.Origin.X, H - FPaint.Origin.Y};
}

namespace {
// Shared by PaintedSize and PaintTo, so that a size computed ahead agrees with what is then
// painted.
constexpr int kMaxPaintScale = 50000;

// Fills Whole with the canvas's brush but for Hole: the bands above and below it, and those on
// its left and right.
void FillOutside(TCanvas& Canvas, const TRect& Whole, const TRect& Hole) {
  const TRect hole = IntersectRect(Hole, Whole);
  // A hole that is empty or misses Whole leaves nothing to spare.
  if (hole.IsEmpty()) {
    Canvas.FillRect(Whole);
    return;
  }
  // The upper and lower bands take the full width and the side bands just the hole's height, so no
  // pixel is filled twice. For a Whole of 0 to 100 and a hole of 20 to 60 both ways, the rows 0 to
  // 20 and 60 to 100 are full bands.
  for (const TRect& band : {TRect{Whole.Left, Whole.Top, Whole.Right, hole.Top},
                            TRect{Whole.Left, hole.Bottom, Whole.Right, Whole.Bottom},
                            TRect{Whole.Left, hole.Top, hole.Left, hole.Bottom},
                            TRect{hole.Right, hole.Top, Whole.Right, hole.Bottom}})
    if (!band.IsEmpty()) Canvas.FillRect(band);
}
}  // namespace

// The edges are scaled first and then subtracted, since scaling the width alone can round
// differently. With rounding to nearest, edges 4 and 8 at scale 40000 become 2 and 3, a width of
// 1, while the width 4 by itself would give 2.
TPoint TFlexPanel::PaintedSize(const TRect& ADocRect, int AScale) {
  const int scale = std::clamp(AScale, 1, kMaxPaintScale);
  return {MulDiv(ADocRect.Right, scale, 100000) - MulDiv(ADocRect.Left, scale, 100000),
          MulDiv(ADocRect.Bottom, scale, 100000) - MulDiv(ADocRect.Top, scale, 100000)};
}

void TFlexPanel::PaintTo(TCanvas& ACanvas, const TRect& APaintRect, const TPoint& AOrigin, int AScale,
                         TFlexControl* AControl, bool Clipping, bool ChildrenOnly, bool SelectedOnly, bool ForExport,
                         bool AUseOriginalBezier, bool AUseImageClipTransparent) {
  if (FDestroying) return;
  // BeginPaint hands back the state that EndPaint needs to restore, which lets a PaintTo run
  // inside another one and change FPaint freely.
  PFlexPaintStruct saved = FPaintList.BeginPaint(&ACanvas);
  bool outermost = saved->IsFirstPaint;
  TPoint brushOrg = ACanvas.Handle() ? ACanvas.Handle()->BrushOrg() : TPoint{};
  ACanvas.Lock();
  ++FCustomPaint;
  // Also runs when painting throws. The clip is restored by a TFinally declared later, hence
  // before this one, while the canvas is still locked.
  TFinally restore{[&] {
    --FCustomPaint;
    if (ACanvas.Handle()) ACanvas.Handle()->SetBrushOrg(brushOrg);
    ACanvas.Unlock();
    FPaintList.EndPaint(saved);
  }};
  // A nested call must not overwrite these, as they describe the panel's own view and not that of
  // an enclosing paint.
  if (outermost) {
    FInPaintOrigin = FPaint.Origin;
    FInPaintScale = FPaint.Scale;
  }
  FPaint.PaintForExport = ForExport;
  FPaint.PaintRect = APaintRect;
  FPaint.PaintWidth = APaintRect.Width();
  FPaint.PaintHeight = APaintRect.Height();
  FPaint.UseOriginalBezier = AUseOriginalBezier;
  FPaint.UseImageClipTransparent = AUseImageClipTransparent;
  // AOrigin is the document pixel that appears at the corner of APaintRect: with AOrigin.X 110 and
  // a left edge of 30 the origin is 80, so pixel 110 lands at x 30.
  FPaint.Origin = {AOrigin.X - APaintRect.Left, AOrigin.Y - APaintRect.Top};
  FPaint.Scale = std::clamp(AScale, 1, kMaxPaintScale);
  // Ties brush patterns to the document, so that areas repainted in separate pieces join without a
  // seam.
  if (ACanvas.Handle()) ACanvas.Handle()->SetBrushOrg({-FPaint.Origin.X, -FPaint.Origin.Y});
  // Depends on the origin and scale set above, so it cannot move up.
  TRect doc = DocExtent();
  int W = doc.Width(), H = doc.Height();
  bool clip = FDocClipping || Clipping;
  TRect clipRect = FDocClipping && Clipping ? IntersectRect(doc, FPaint.PaintRect) : FDocClipping ? doc : FPaint.PaintRect;
  if (!ForExport) {
    ACanvas.Brush().SetColor(FColor);
    ACanvas.Brush().SetStyle(TBrushStyle::bsSolid);
    // What the scheme's background overwrites whole (an opaque picture over the page) is not
    // filled first: on a page that is most of the paint.
    TRect covered;
    // In these two modes the scheme's own background is not painted, so covered stays empty and
    // the whole rectangle is filled.
    if (!ChildrenOnly && !SelectedOnly)
      if (auto* scheme = dynamic_cast<TFlexCustomScheme*>(SchemePaintTarget(AControl))) {
        const TRect at = scheme->DocRect();
        // Cut to the clip, because the picture will not be drawn beyond it and those pixels still
        // need the fill.
        covered = IntersectRect(scheme->OpaqueArea(at.Left, at.Top), clip ? clipRect : FPaint.PaintRect);
      }
    FillOutside(ACanvas, FPaint.PaintRect, covered);
  }
  std::unique_ptr<TRegion> previous;
  bool clipped = false;
  if (clip && ACanvas.Handle()) {
    previous = ClipToRegion(ACanvas, TRegion(clipRect));
    clipped = true;
  }
  // Covers an exception in the painting below; on the normal path the flag is already cleared and
  // the clip is not restored twice.
  TFinally unclip{[&] {
    if (clipped) SelectClipRgn(ACanvas.Handle(), previous.get());
  }};
  if (!ForExport && DocFrameVisible() && !FSchemeBkStretch) PaintFrameAndShadow(ACanvas, W, H);
  PaintScheme(ACanvas, AControl, ChildrenOnly, SelectedOnly);
  // The space around the document lies outside the document's clip.
  if (clipped) {
    SelectClipRgn(ACanvas.Handle(), previous.get());
    clipped = false;
  }
  if (!ForExport && FDocSpaceFill) PaintSpace(ACanvas, W, H);
}

// The offsets are in pixels and do not grow with the zoom. For a document of 100 by 50 the frame
// lies one pixel outside it, and the shadow fills y 51 to 56 below and x 101 to 106 at the right,
// just past the frame.
void TFlexPanel::PaintFrameAndShadow(TCanvas& Canvas, int W, int H) {
  int ox = -FPaint.Origin.X, oy = -FPaint.Origin.Y;
  if (FDocShadowColor != clNone) {
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush().SetColor(FDocShadowColor);
    Canvas.FillRect(TRect{5, H + 1, W + 6, H + 6}.Offset(ox, oy));
    Canvas.FillRect(TRect{W + 1, 5, W + 6, H + 6}.Offset(ox, oy));
  }
  if (FDocFrameColor != clNone) {
    Canvas.Pen().SetStyle(TPenStyle::psSolid);
    Canvas.Pen().SetMode(TPenMode::pmCopy);
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(FDocFrameColor);
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Rectangle(ox - 1, oy - 1, ox + W + 1, oy + H + 1);
  }
}

// Four rectangles surround the document. Their right and bottom edges are one pixel larger
// because, as in GDI, a rectangle drawn with a clear pen comes out one pixel short: with the
// document starting at y 20 the upper one is given 21 and fills down to row 19.
void TFlexPanel::PaintSpace(TCanvas& Canvas, int W, int H) {
  Canvas.Brush().Assign(FDocSpaceBrush);
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  const TRect& p = FPaint.PaintRect;
  int ox = FPaint.Origin.X, oy = FPaint.Origin.Y;
  Canvas.Rectangle(p.Left, p.Top, p.Right + 1, 1 - oy);
  Canvas.Rectangle(p.Left, -oy, 1 - ox, H - oy + 1);
  Canvas.Rectangle(W - ox, -oy, p.Right + 1, H - oy + 1);
  Canvas.Rectangle(p.Left, H - oy, p.Right + 1, p.Bottom + 1);
}

void TFlexPanel::PaintOrdered(TCanvas& Canvas, TFlexCustomScheme* Scheme, bool SelectedOnly) {
  TPaintOrder order;
  Scheme->CreatePaintOrder(order);
  // Each layer's controls form a chain of indices into ControlRefs, and a negative index ends it,
  // so an empty layer is passed over.
  for (const TPaintOrder::TLayerRef& layer : order.LayerRefs)
    for (int i = layer.First; i >= 0; i = order.ControlRefs[i].Next) {
      TFlexControl* c = order.ControlRefs[i].Control;
      if (SelectedOnly && !IsSelected(c)) continue;
      TRect r = c->DocRect();
      c->PaintAll(Canvas, r.Left, r.Top);
    }
}

// A control of another panel is not accepted and falls back to the active scheme, then to the
// first one; null means there are no schemes. PaintTo relies on this same choice to predict which
// background will be painted.
TFlexControl* TFlexPanel::SchemePaintTarget(TFlexControl* AControl) const {
  TFlexControl* target = AControl && AControl->Owner() == this ? AControl : FActiveScheme;
  if (!target && FSchemes->Count() > 0) target = FSchemes->GetScheme(0);
  return target;
}

void TFlexPanel::PaintScheme(TCanvas& ACanvas, TFlexControl* AControl, bool ChildrenOnly, bool SelectedOnly) {
  if (OnPaintScheme) OnPaintScheme(ACanvas, AControl, ChildrenOnly, SelectedOnly);
  // Selected controls are painted in their scheme's order, and the return leaves out the selection
  // handles and other editing marks.
  if (SelectedOnly) {
    auto* scheme = dynamic_cast<TFlexCustomScheme*>(AControl);
    if (!scheme && AControl) scheme = AControl->ParentScheme();
    if (!scheme) scheme = FActiveScheme;
    if (scheme) PaintOrdered(ACanvas, scheme, true);
    if (OnPaintOver) OnPaintOver(ACanvas, AControl, ChildrenOnly, SelectedOnly);
    return;
  }
  TFlexControl* target = SchemePaintTarget(AControl);
  if (!target) return;
  TRect doc = target->DocRect();
  if (!ChildrenOnly)
    target->PaintAll(ACanvas, doc.Left, doc.Top);
  else if (auto* scheme = dynamic_cast<TFlexCustomScheme*>(target))
    PaintOrdered(ACanvas, scheme, false);
  else
    for (int i = 0; i < target->Count(); ++i) {
      // A child's position is relative to its parent, so the parent's document corner is added.
      TFlexControl* c = target->GetControl(i);
      c->PaintAll(ACanvas, c->Left() + doc.Left, c->Top() + doc.Top);
    }
  // The marks come after the controls so that they lie on top, and an export leaves them out. The
  // marquee is drawn outside design mode too, where zooming can use it.
  if (!FPaint.PaintForExport) {
    if (FInDesign) {
      PaintEditPoints(ACanvas);
      PaintDefaultLinkPoint(ACanvas);
      PaintSelection(ACanvas);
    }
    PaintMarquee(ACanvas);
  }
  if (OnPaintOver) OnPaintOver(ACanvas, target, ChildrenOnly, SelectedOnly);
}

// ---- editing marks ----------------------------------------------------------------------

void TFlexPanel::PaintSelection(TCanvas& Canvas) {
  std::unique_ptr<TRegion> handles = CreateSelectionRgn();
  if (handles && Canvas.Handle()) {
    // Inverting keeps the handles visible on most backgrounds. It goes straight to the device
    // context, past the canvas, which is why Changed is called by hand.
    Canvas.Handle()->InvertRgn(*handles);
    Canvas.Changed();
  }
}

void TFlexPanel::PaintMarquee(TCanvas& Canvas) {
  // A press without movement yields a rectangle one unit wide, since ProcessMouseMove adds 1 to
  // the far edge, and so draws nothing.
  if (FMarqueeRect.Width() < 2 || FMarqueeRect.Height() < 2) return;
  TRect r = FMarqueeRect;
  TransformRect(r);
  TBrush previous;
  previous.Assign(Canvas.Brush());
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(clWhite);
  if (Canvas.Handle()) Canvas.Handle()->SetBkColor(clWhite);
  Canvas.DrawFocusRect(r);
  Canvas.Brush().Assign(previous);
}

namespace {
// The state every editing mark starts from and leaves behind: the stock black pen, no brush.
void ResetMarkTools(TCanvas& Canvas) {
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
}
}  // namespace

// The edit-point control's point marks, or else the selected controls' anchor squares.
void TFlexPanel::PaintEditPoints(TCanvas& Canvas) {
  TFinally reset{[&Canvas] { ResetMarkTools(Canvas); }};
  ResetMarkTools(Canvas);
  // In this mode a black pen inverts the pixels beneath it, so the marks show on light and dark
  // alike. The TFinally above puts the tools back on the early return as well.
  Canvas.Pen().SetMode(TPenMode::pmNotXor);
  if (Canvas.Handle()) {
    Canvas.Handle()->SetBkMode(TRANSPARENT);
    Canvas.Handle()->SetBkColor(clWhite);
  }
  if (IsEditPointsVisible()) {
    PaintPointMarks(Canvas);
    return;
  }
  for (TFlexControl* c : FSelList) {
    if (!c->AnchorEnabled()) continue;
    TPoint a = c->AnchorPoint();
    // Five pixels each way, the same area that UpdateMouseState tests for the mouse.
    Canvas.Rectangle(a.X - 2, a.Y - 2, a.X + 3, a.Y + 3);
  }
}

void TFlexPanel::PaintDefaultLinkPoint(TCanvas& Canvas) {
  // A negative index means that no link point is highlighted.
  if (FDefaultLinkPoint.Index < 0) return;
  TFinally reset{[&Canvas] { ResetMarkTools(Canvas); }};
  ResetMarkTools(Canvas);
  Canvas.Pen().SetMode(TPenMode::pmNotXor);
  Canvas.Pen().SetColor(0xFF0000);
  TPoint p = FDefaultLinkPoint.DocPos;
  TransformPoint(p.X, p.Y);
  int S = FDefaultLinkPoint.Size, x = p.X - S / 2, y = p.Y - S / 2;
  auto line = [&Canvas](int x1, int y1, int x2, int y2) {
    Canvas.MoveTo(x1, y1);
    Canvas.LineTo(x2, y2);
  };
  // LineTo leaves out its end pixel, so the four sides stop short of the corners and never cross.
  // In this pen mode a pixel drawn twice would return to its old color. With S 6 the upper side
  // covers x+1 to x+4.
  line(x + 1, y, x + S - 1, y);
  line(x + S - 1, y + 1, x + S - 1, y + S - 1);
  line(x + 1, y + S - 1, x + S - 1, y + S - 1);
  line(x, y + 1, x, y + S - 1);
}

void TFlexPanel::PaintEmptyPicture(TCanvas& ACanvas, TFlexControl* APicture) {
  if (!APicture) return;
  ResetMarkTools(ACanvas);
  TRect r = APicture->PaintRect();
  ACanvas.Rectangle(r);
  // A box this thin has no room for the diagonals.
  if (r.Width() < 2 || r.Height() < 2) return;
  ACanvas.MoveTo(r.Left, r.Top);
  ACanvas.LineTo(r.Right - 1, r.Bottom - 1);
  ACanvas.MoveTo(r.Right - 1, r.Top);
  ACanvas.LineTo(r.Left, r.Bottom - 1);
}

void TFlexPanel::SetMarqueeRect(const TRect& Value) {
  if (Value == FMarqueeRect) return;
  // Used for the old rectangle before it is replaced and for the new one after, so the old outline
  // is erased and the new one drawn. The extra pixel takes in the far edges.
  auto invalidate = [this](const TRect& doc) {
    if (!HasParentWindow() || doc.IsEmpty()) return;
    TRect r = doc;
    TransformRect(r);
    FWindow->InvalidateRect({r.Left, r.Top, r.Right + 1, r.Bottom + 1});
  };
  invalidate(FMarqueeRect);
  FMarqueeRect = Value;
  invalidate(FMarqueeRect);
}

// ---- invalidation ------------------------------------------------------------------------

void TFlexPanel::Invalidate() {
  if (HasParentWindow()) FWindow->Invalidate();
}

void TFlexPanel::InvalidateDocRect(const TRect& DocRect) {
  if (!HasParentWindow() || DocRect.IsEmpty()) return;
  TRect r = DocRect;
  TransformRect(r);
  FWindow->InvalidateRect(r);
}

// False means the control was not eligible: no window, an update still in progress, or a place
// outside the active scheme. True does not promise a repaint, as a control that is not visual
// passes without invalidating anything.
bool TFlexPanel::InvalidateControl(TFlexControl* AControl) {
  if (!HasParentWindow() || !AControl || AControl->UpdateCounter() > 0) return false;
  // A scheme sits directly under FSchemes and is accepted even when it is not the active one;
  // other controls must belong to the active scheme.
  bool inDocument = AControl->Parent() == FSchemes || (FActiveScheme && AControl->ParentScheme() == FActiveScheme);
  if (!inDocument) return false;
  if (AControl->Visual()) {
    TRect doc = AControl->DocRect();
    InvalidateDocRect(AControl->GetRefreshRect(doc.Left, doc.Top));
  }
  return true;
}
