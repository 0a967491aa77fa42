// Settings of the scrolling while something is dragged near the grid's edges.
#pragma once

struct TDragScrollDelays {
  int InitialDelay = 1000;  // milliseconds until the first step
  int RepeatDelay = 250;    // milliseconds between further steps
  void Assign(const TDragScrollDelays& Source) { *this = Source; }
};

struct TDragScrollMargins {
  int TopMargin = 50, BottomMargin = 50, LeftMargin = 50, RightMargin = 50;
  void Assign(const TDragScrollMargins& Source) { *this = Source; }
};

struct TDragScrollOptions {
  bool Active = false;
  TDragScrollDelays Delays;
  TDragScrollMargins Margins;
  void Assign(const TDragScrollOptions& Source) { *this = Source; }
};

// The directions of one drag-scroll step, as bits.
enum TDragScrollDirections : unsigned { dsdUp = 1, dsdDown = 2, dsdLeft = 4, dsdRight = 8 };
using TDragScrollDirection = unsigned;
