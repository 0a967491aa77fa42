// TArrowWindow: the green arrow shown beside a column header while the column is dragged. It is
// a child overlay of the grid's top-level window (so it works where pop-ups cannot be placed),
// shaped by the polygon of its direction; outside the shape it shows what lies beneath.
#pragma once

#include "platform/gdi/Regions.h"
#include "platform/windows/Controls.h"

#include <vector>

class TArrowWindow : public TCustomControl {
public:
  // Dir: 0 up, 1 down, 2 right, 3 left. Hidden at creation, in the top-level window of Grid.
  TArrowWindow(TCustomControl* Grid, int Dir);
  int Dir() const { return FDir; }
  // The seven points of the direction's shape, in pixels.
  static std::vector<TPoint> ShapePoints(int Dir);
  // The pixels of the shape (the polygon filled with the winding rule).
  const TRegion& Shape() const { return FShape; }
  // Places the arrow at a point of the grid's client area.
  void ShowAt(TCustomControl* Grid, int X, int Y);

protected:
  void Paint() override;

private:
  int FDir;
  TRegion FShape;
};

// The probe of the grid's button and check-box controls: a current system (the foundation's
// IsWinXPOrLater) with visual styles (common controls 6) when the platform style draws themed
// parts.
bool IsThemedComCtl6();
