// TArrowWindow and the themed-controls probe.
#include "controls/grid/support/ArrowWindow.h"

#include "controls/foundation/StyleDetection.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/ThemeParts.h"

namespace {
// Builds a small arrow-shaped child window and moves it over the grid. The constructor turns the
// direction's polygon into a region once and parents the hidden window to the outermost control
// above the grid; ShowAt converts a grid point into that parent's coordinates, and Paint fills
// just the region.
constexpr TColor kArrowColor = 0x00FF00;

TCustomControl* TopControl(TCustomControl* c) {
  while (c && c->Parent()) c = c->Parent();
  return c;
}

TRegion PolygonRegion(const std::vector<TPoint>& points) {
  TPixelImage surface(16, 16);
  TDeviceContext dc(&surface);
  // The path becomes a region by the fill mode current at PathToRegion, so the mode is set first;
  // the surface only lends a device context.
  dc.SetPolyFillMode(WINDING);
  dc.BeginPath();
  dc.Polygon(points);
  dc.EndPath();
  return dc.PathToRegion();
}
}  // namespace

std::vector<TPoint> TArrowWindow::ShapePoints(int Dir) {
  switch (Dir) {
    case 0: return {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
    case 1: return {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}};
    case 2: return {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}};
    default: return {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}};
  }
}

TArrowWindow::TArrowWindow(TCustomControl* Grid, int Dir) : FDir(Dir), FShape(PolygonRegion(ShapePoints(Dir))) {
  SetColor(kArrowColor);
  SetTransparent(true);
  SetVisible(false);
  // The shapes use coordinates 0 to 10, hence 11 pixels each way.
  SetBounds(0, 0, 11, 11);
  if (TCustomControl* top = TopControl(Grid); top && top != this) SetParent(top);
}

void TArrowWindow::ShowAt(TCustomControl* Grid, int X, int Y) {
  TCustomControl* top = Parent();
  TPoint p{X, Y};
  if (Grid && top) p = top->ScreenToClient(Grid->ClientToScreen(p));
  SetBounds(p.X, p.Y, Width(), Height());
  Show();
}

void TArrowWindow::Paint() {
  TLogBrush brush;
  brush.Color = ColorToRGB(Color());
  Canvas().Handle()->FillRgn(FShape, brush);
}

bool IsThemedComCtl6() { return IsWinXPOrLater() && VisualStylesActive() && IsComCtl6OrLater(); }
