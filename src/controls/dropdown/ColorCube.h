// The colour picker's pop-up panels share a base with a should-hide notice; the colour cube is a
// honeycomb of 127 hexagonal colour cells in 13 rows. The panel classes of this unit live in the
// namespace AdvColorPickerDropDown: the panels' colour selector has its own cube and spectrum of
// the same names.
#pragma once

#include "platform/windows/Controls.h"

#include <array>
#include <functional>

namespace AdvColorPickerDropDown {

// The base of the cube, the spectrum and the colour box selector.
class TAdvCustomColorSelectorPanel : public TCustomControl {
public:
  // Fired by the cube and the spectrum when a mouse button is released.
  std::function<void(TCustomControl*)> OnShouldHide;

protected:
  void DoShouldHide() {
    if (OnShouldHide) OnShouldHide(this);
  }
};

struct TCubeCell {
  int X = 0, Y = 0;
  TColor Color = clNone;
};

class TAdvColorCubePanel : public TAdvCustomColorSelectorPanel {
public:
  static constexpr int kCellCount = 127;
  TAdvColorCubePanel();
  // The cells' centres and colours, and the cell size.
  void InitCubeCells();
  // No hot cell; the panel takes its size, 182 x 160.
  void ResetHotCell();
  TColor SelectedColor() const { return FSelectedColor; }
  // Selects the first cell of that colour (none when no cell has it); no repaint.
  void SetSelectedColor(TColor value);
  bool ShowRGBHint() const { return FShowRGBHint; }
  // Also sets ShowHint.
  void SetShowRGBHint(bool value);
  // 1..127, or -1.
  int SelectedIndex() const { return FSelectedIndex; }
  int HotIndex() const { return FHotIndex; }
  // The first cell whose centre lies within the half width (6) of the point; -1 when none.
  int CellAt(int X, int Y) const;
  // Cell 1..127; null for another number.
  const TCubeCell* Cell(int Index) const;
  // Draws cell 1..127 with its hot and selected outlines; other numbers draw nothing.
  void DrawCell(int Index, TCanvas& Canvas);
  std::function<void(TCustomControl*)> OnSelect;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void InvalidateCell(int Index);
  std::array<TCubeCell, kCellCount + 1> FCells{};  // 1..127
  TPoint FCubeSize{6, 3};
  TColor FSelectedColor = clNone;
  int FSelectedIndex = -1, FHotIndex = -1;
  bool FShowRGBHint = true;
};

}  // namespace AdvColorPickerDropDown
