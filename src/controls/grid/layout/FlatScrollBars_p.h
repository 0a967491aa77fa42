// The flat and Encarta looks of the grid's scroll bars, shared by the bars' drawing and the
// grid's paint.
#pragma once

#include "platform/gdi/Colors.h"

class TAdvStringGrid;
class TCanvas;

// The track of a flat bar without a ScrollColor.
inline constexpr TColor kFlatScrollTrack = 0xE8E8E8;

// With the flat or Encarta look and both bars shown, fills the square between them like a track.
void PaintFlatScrollCorner(TAdvStringGrid& Grid, TCanvas& Canvas);
