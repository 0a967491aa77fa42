// TFlexGrid: the service control of a canvas window that draws the alignment grid (and a pixel
// grid at high zoom) under a scheme's controls and snaps moved or resized rectangles to it.
#pragma once

#include "canvas/base/FlexContainers.h"

// The handle of a selection being dragged; rcrNone for a move.
enum TResizeCursor {
  rcrNone, rcrTopLeft, rcrTop, rcrTopRight, rcrLeft, rcrRight, rcrBottomLeft, rcrBottom, rcrBottomRight
};

enum TFlexSnap { snLeft, snTop, snRight, snBottom, snCenter, snAll };

class TFlexSnaps {
public:
  constexpr TFlexSnaps() = default;
  constexpr TFlexSnaps(std::initializer_list<TFlexSnap> items) {
    for (auto i : items) FBits |= 1u << i;
  }
  constexpr bool Has(TFlexSnap i) const { return FBits & (1u << i); }
  void Include(TFlexSnap i) { FBits |= 1u << i; }
  void Exclude(TFlexSnap i) { FBits &= ~(1u << i); }
  constexpr bool operator==(const TFlexSnaps&) const = default;

private:
  unsigned FBits = 0;
};

enum TFlexGridStyle { gsLines, gsDots };

class TFlexGrid : public TFlexServiceControl {
public:
  bool Snap() const { return FSnap; }
  void SetSnap(bool Value) { FSnap = Value; }
  TFlexSnaps SnapTo() const { return FSnapTo; }
  void SetSnapTo(TFlexSnaps Value) { FSnapTo = Value; }
  bool ShowPixGrid() const { return FShowPixGrid; }
  void SetShowPixGrid(bool Value);
  TFlexGridStyle Style() const { return FStyle; }
  void SetStyle(TFlexGridStyle Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor PixColor() const { return FPixColor; }
  void SetPixColor(TColor Value);
  int HSize() const { return FHSize; }
  void SetHSize(int Value);
  int VSize() const { return FVSize; }
  void SetVSize(int Value);
  int HOffset() const { return FHOffset; }
  void SetHOffset(int Value);
  int VOffset() const { return FVOffset; }
  void SetVOffset(int Value);

  // Adjusts Delta so that SnapRect (document units) moved, or resized at ResizeCursor, by Delta
  // lands on the grid.
  void DoSnap(const TRect& SnapRect, TPoint& Delta, TResizeCursor ResizeCursor);
  virtual void DoCustomSnap(const TRect& SnapRect, TPoint& Delta, int HStep, int VStep, int HOffset, int VOffset,
                            TResizeCursor ResizeCursor, TFlexSnaps SnapTo);

  // The grid covers the whole document: a change repaints the window.
  void Invalidate() override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;

private:
  void Changed(bool Repaint);

  bool FSnap = false;
  TFlexSnaps FSnapTo{snLeft, snTop};
  bool FShowPixGrid = false;
  TFlexGridStyle FStyle = gsDots;
  TColor FColor = 0x808080;
  TColor FPixColor = 0xC0C0C0;
  int FHSize = 0, FVSize = 0;
  int FHOffset = 0, FVOffset = 0;
};
