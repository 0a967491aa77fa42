// The grid's mouse interaction state: what a left press leaves for the moves and the release,
// the hover records the moves keep, and the settings of sorting by a header click and of drags.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"
#include "platform/windows/GridCoords.h"

#include <cstdint>
#include <vector>

// HoverTarget values: what a press would select through a fixed cell.
enum TGridHoverTarget : std::uint8_t {
  htNone = 0, htColumnHeader = 1, htRowHeader = 2, htCorner = 3, htResizer = 5
};

// Sizing of a fixed column (row) by its border.
struct TFixedSizing {
  bool Armed = false, Active = false;
  int Index = -1;
  int Pos = 0;  // the press (then the last move) coordinate
};

struct TGridMouseState {
  std::uint8_t HoverTarget = htNone;
  // Three flags with the same life span: the press sets them, the release clears them.
  bool LeftDown = false, LeftDownForMove = false, LeftDownForPaint = false;
  bool PendingOleDrag = false;
  bool DeselectOnRelease = false;
  bool PlainDisjunctClick = false;
  TGridCoord PressedCell{-1, -1};
  bool FixedButtonDown = false;
  TRect FixedButtonRect;
  bool FormButtonDown = false;
  TGridCoord FormControlCell{-1, -1};
  bool FillPending = false;
  TGridRect OriginSelection{};
  // The sizing reference cell: the cell up-left of the press, its size, the press point and the
  // press point minus that cell's right and bottom edges.
  int SizingCol = -1, SizingRow = -1, SizingWidth = 0, SizingHeight = 0;
  int PressX = 0, PressY = 0, SizingOffsetX = 0, SizingOffsetY = 0;
  int PressedHeaderIndex = -1;
  int HeaderSelectAnchor = -1;
  TPoint PressOffset;
  bool TouchScrollActive = false;
  std::uint32_t TouchTick = 0;
  TPoint TouchPoint{-1, -1};
  int TouchTopRow = 0;
  bool SpinUpPressed = false, SpinDownPressed = false;
  bool ComboButtonPressed = false;  // the press fell on an always-visible drop-down button
  bool FixedDropDownPressed = false;
  bool FixedHoverFrozen = false;
  TFixedSizing FixedColSizing, FixedRowSizing;
  bool CaretToMouse = false;
  int ScrollOriginLeftCol = 0, ScrollOriginTopRow = 0;
  TGridCoord PressCell{-1, -1};
  bool PressInGrid = false;

  // --- hover records of the moves ---
  // (The hovered fixed cell is the grid's HoveredFixedCell, which the painter reads.)
  TGridCoord HoverHeaderCell{-1, -1}, HoverButtonCell{-1, -1};
  TGridCoord HoverAnchorCell{-1, -1};
  int HoverAnchorIndex = -1;
  String LastAnchor, LastAnchorHint;
  TGridRect LastHeaderSelection{}, LastSelecting{};
  TGridCoord DropTarget{-1, -1};
  bool ColSized = false, RowSized = false;
  bool SizingHintShowing = false;
  bool CursorSetByGrid = false;

  // --- what the release reads ---
  bool MovedDuringPress = false, ResizedDuringPress = false;
  bool SkipSortOnce = false;
  bool MoveEnded = false;
  bool SelectingByClick = false;
  int FilterGlyphCol = -1;
  int FilterMenuCol = -1;  // the column the filter-type menu was last opened for
  std::vector<int> DisjunctCells;  // row << 16 | column
};

