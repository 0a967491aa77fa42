// The route of a connector between the link points of two controls: the user's polyline with
// its ends pulled onto the link points, or a new straight or orthogonal route that keeps a gap
// around both controls.
#pragma once

#include "canvas/path/FlexPath.h"

enum TRerouteMode { rmAlways, rmAsNeeded, rmNever };

// Coordinates in document units relative to the connector's top-left corner.
struct TConnectorRouteParams {
  TRect RangeA;  // the control of end A; a zero-size rectangle at LinkPointA when unlinked
  TRect RangeB;
  TRerouteMode Mode = rmAsNeeded;
  bool Ortogonal = false;
  int MinimalGap = 0;
  bool SameControl = false;  // both ends on one control, or both on none
  TPoint LinkPointA;
  TPoint LinkPointB;
};

// One open polyline from LinkPointA to LinkPointB in Points and Types. False, with the arrays
// untouched, for arrays of different lengths, a path that is not one plain polyline, an empty
// path with rmNever, or an orthogonal route without an exit side at an end.
bool RouteConnectorPath(TPointArray& Points, TPointTypeArray& Types, const TConnectorRouteParams& Params);
