// Private to the grid's mouse code: what kind of target a cell is (from its cell graphic), where
// its button, check box and selection-resizer handle lie, and the press's modifier.
#pragma once

#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include <chrono>
#include <initializer_list>

namespace gridmouse {

// Text margins of a cell, in pixels.
inline constexpr int kTextMarginX = 2, kTextMarginY = 2;
inline constexpr int kCheckSize = 15;
inline constexpr int kResizerSize = 6;
// Width of one half star of a rating cell.
inline constexpr int kRatingHalfStar = 9;

inline TCellGraphic* Graphic(const TAdvStringGrid& G, int RealCol, int Row) {
  return dynamic_cast<TCellGraphic*>(G.GraphicObjects(RealCol, Row));
}

inline bool IsKind(const TAdvStringGrid& G, int RealCol, int Row, std::initializer_list<TCellType> Kinds) {
  const TCellGraphic* g = Graphic(G, RealCol, Row);
  if (!g) return false;
  for (TCellType k : Kinds)
    if (g->CellType == k) return true;
  return false;
}

inline bool IsCheckBoxCell(const TAdvStringGrid& G, int C, int R) {
  return IsKind(G, C, R, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox});
}
inline bool IsButtonCell(const TAdvStringGrid& G, int C, int R) { return IsKind(G, C, R, {ctButton, ctBitButton}); }
inline bool IsExpandCell(const TAdvStringGrid& G, int C, int R) { return IsKind(G, C, R, {ctExpand}); }
inline bool IsRatingCell(const TAdvStringGrid& G, int C, int R) { return IsKind(G, C, R, {ctRating}); }
inline bool IsRadioButtonCell(const TAdvStringGrid& G, int C, int R) { return IsKind(G, C, R, {ctRadioButton}); }
// Cells whose graphic takes the click itself.
inline bool IsControlCell(const TAdvStringGrid& G, int C, int R) {
  return IsKind(G, C, R, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox,
                          ctButton, ctBitButton, ctRadio, ctRadioButton, ctExpand, ctRating});
}

// The button a press holds down: the expand button of an expand cell, else the cell's button as
// last painted (empty for cells with neither).
inline TRect PressButtonRect(TAdvStringGrid& G, int ACol, int ARow) {
  return G.IsExpandCell(G.RealColIndex(ACol), ARow) ? G.GetExpandButtonRect(ACol, ARow) : G.GetCellButtonRect(ACol, ARow);
}
// The check box of a check-box cell: kCheckSize square at the left, centred vertically.
inline TRect CheckBoxRect(const TRect& Cell) {
  const int top = Cell.Top + (Cell.Height() - kCheckSize) / 2;
  return {Cell.Left + kTextMarginX, top, Cell.Left + kTextMarginX + kCheckSize, top + kCheckSize};
}

// The modifier of the press's OnMouseDown: at most one key, Alt over Shift over Ctrl.
inline TShiftState SingleModifier(TShiftState Shift) {
  TShiftState s = 0;
  if (Shift & ssCtrl) s = ssCtrl;
  if (Shift & ssShift) s = ssShift;
  if (Shift & ssAlt) s = ssAlt;
  return s;
}

inline bool InSelection(const TGridRect& S, int ACol, int ARow) {
  return ACol >= S.Left && ACol <= S.Right && ARow >= S.Top && ARow <= S.Bottom;
}

inline std::uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace gridmouse
