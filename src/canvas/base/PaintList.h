// The canvas window's stack of saved paint states, so that a paint can start inside another
// paint and the outer paint finds the window's paint state unchanged afterwards.
#pragma once

#include "platform/gdi/Geometry.h"

#include <memory>
#include <vector>

class TCanvas;

// The part of a canvas window's state that a paint changes.
struct TFlexPaintState {
  TPoint Origin;
  int Scale = 100;
  TRect PaintRect;
  int PaintWidth = 0, PaintHeight = 0;
  bool PaintForExport = false;
  bool UseOriginalBezier = false;
  bool UseImageClipTransparent = false;
};

// The window whose paint state is saved (the canvas window implements it).
class TFlexPaintOwner {
public:
  virtual ~TFlexPaintOwner() = default;
  virtual TFlexPaintState GetPaintState() const = 0;
  virtual void SetPaintState(const TFlexPaintState& State) = 0;
};

struct TFlexPaintStruct {
  bool IsFirstPaint = false;
  TCanvas* Canvas = nullptr;
  TFlexPaintState State;
};
using PFlexPaintStruct = TFlexPaintStruct*;

class TFlexPaintList {
public:
  explicit TFlexPaintList(TFlexPaintOwner* AOwner) : FOwner(AOwner) {}
  TFlexPaintList(const TFlexPaintList&) = delete;
  TFlexPaintList& operator=(const TFlexPaintList&) = delete;

  TFlexPaintOwner* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FList.size()); }

  // Saves the owner's paint state: the first record is reused by every outermost paint, inner
  // paints get records of their own.
  PFlexPaintStruct BeginPaint(TCanvas* ACanvas);
  // Gives the owner its saved state back and releases the record; nothing for null.
  void EndPaint(PFlexPaintStruct PaintStruct);

private:
  TFlexPaintOwner* FOwner;
  std::vector<std::unique_ptr<TFlexPaintStruct>> FList;
  bool FFirstInUse = false;
};
