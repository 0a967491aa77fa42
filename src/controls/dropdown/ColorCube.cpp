// The colour cube: cell layout and colours, hexagon drawing, hit test, hot and selected cells.
#include "controls/dropdown/ColorCube.h"

#include <vector>

namespace AdvColorPickerDropDown {
namespace {

// The colours of the 13 rows, left to right ($BBGGRR).
const std::vector<std::vector<TColor>>& CubeRows() {
  // Built once, on the first call. Row lengths climb from 7 to 13 and fall back to 7, 127 colours
  // in all; InitCubeCells numbers them in this order, so adding or removing one shifts the later
  // indices and has to agree with kCellCount.
  static const std::vector<std::vector<TColor>> rows = {
      {0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000},
      {0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333},
      {0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666},
      {0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066,
       0xCC0066},
      {0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699,
       0xFF3399, 0xFF0099},
      {0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC,
       0xFF66CC, 0xFF00CC, 0xCC0099},
      {0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF,
       0xFF66FF, 0xFF00FF, 0xCC00CC, 0x660066},
      {0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF,
       0xCC33FF, 0x9900CC, 0x800080},
      {0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF,
       0x9933CC, 0x990099},
      {0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6,
       0x663399},
      {0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066},
      {0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099},
      {0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5},
  };
  return rows;
}

// The hexagon around (cx, cy) with half width b and quarter height a.
std::vector<TPoint> Hexagon(int cx, int cy, int b, int a) {
  // Points run clockwise from the upper left, with tips at top and bottom. For (55, 20) with b = 6
  // and a = 3 the hexagon spans x 49 to 61 and y 14 to 26.
  return {{cx - b, cy - a}, {cx, cy - 2 * a}, {cx + b, cy - a},
          {cx + b, cy + a}, {cx, cy + 2 * a}, {cx - b, cy + a}};
}

void Outline(TCanvas& c, const TCubeCell& cell, int b, int a, TColor colour) {
  // A clear brush keeps the polygon from painting over the cell's colour; solid is restored for
  // later drawing.
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(colour);
  c.Polygon(Hexagon(cell.X, cell.Y, b, a));
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

}  // namespace

TAdvColorCubePanel::TAdvColorCubePanel() {
  InitCubeCells();
  SetShowRGBHint(true);
}

// Numbers the cells from 1, row by row, leaving slot 0 unfilled.
void TAdvColorCubePanel::InitCubeCells() {
  FCubeSize = {6, 3};
  int index = 1, y = 20;
  const auto& rows = CubeRows();
  for (std::size_t r = 1; r <= rows.size(); ++r) {
    const int row = static_cast<int>(r);
    // Each row shifts by half a cell: row 1 starts at x = 55, row 7 at 19 and row 13 at 55 again.
    // Rows are 10 apart but hexagons 12 high, so the tips reach into the notches of the
    // neighbouring rows.
    int x = row <= 7 ? 55 - 6 * (row - 1) : 19 + 6 * (row - 7);
    for (TColor colour : rows[r - 1]) {
      FCells[static_cast<std::size_t>(index++)] = {x, y, colour};
      x += 2 * FCubeSize.X;
    }
    y += 10;
  }
}

void TAdvColorCubePanel::ResetHotCell() {
  FHotIndex = -1;
  // Cell hexagons span x 13 to 169 and y 14 to 146, so this size leaves equal margins on opposite
  // sides.
  SetBounds(Left(), Top(), 182, 160);
}

// Keeps the colour even when no cell has it, with index -1; among equal colours the lowest index
// wins. Neither invalidates nor fires OnSelect.
void TAdvColorCubePanel::SetSelectedColor(TColor value) {
  FSelectedColor = value;
  FSelectedIndex = -1;
  for (int i = 1; i <= kCellCount; ++i)
    if (FCells[static_cast<std::size_t>(i)].Color == value) {
      FSelectedIndex = i;
      break;
    }
}

void TAdvColorCubePanel::SetShowRGBHint(bool value) {
  FShowRGBHint = value;
  SetShowHint(value);
}

// Null for an index outside 1 to kCellCount, which lets DrawCell and InvalidateCell accept the -1
// that stands for no cell.
const TCubeCell* TAdvColorCubePanel::Cell(int Index) const {
  if (Index < 1 || Index > kCellCount) return nullptr;
  return &FCells[static_cast<std::size_t>(Index)];
}

// Tests a circle of radius 6 round each centre rather than the hexagon, so its side corners miss.
// Where circles meet, the lower index wins: (61, 20) is 6 away from both cell 1 and cell 2 and
// gives 1.
int TAdvColorCubePanel::CellAt(int X, int Y) const {
  const int r = FCubeSize.X;
  for (int i = 1; i <= kCellCount; ++i) {
    const TCubeCell& c = FCells[static_cast<std::size_t>(i)];
    const long dx = c.X - X, dy = c.Y - Y;
    if (dx * dx + dy * dy <= long(r) * r) return i;
  }
  return -1;
}

void TAdvColorCubePanel::DrawCell(int Index, TCanvas& Canvas) {
  const TCubeCell* cell = Cell(Index);
  if (!cell) return;
  Canvas.Pen().SetColor(cell->Color);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(cell->Color);
  Canvas.Polygon(Hexagon(cell->X, cell->Y, FCubeSize.X, FCubeSize.Y));
  if (Index == FHotIndex) {
    Outline(Canvas, *cell, 5, 3, 0x0000FF);
    Outline(Canvas, *cell, 4, 2, 0xFFFFFF);
  }
  // Drawn after the hot outlines and at the same sizes, so black and white replace red and white
  // on a cell that is both.
  if (Index == FSelectedIndex) {
    Outline(Canvas, *cell, 5, 3, 0x000000);
    Outline(Canvas, *cell, 4, 2, 0xFFFFFF);
  }
}

void TAdvColorCubePanel::InvalidateCell(int Index) {
  const TCubeCell* cell = Cell(Index);
  if (!cell) return;
  const int b = FCubeSize.X, a = FCubeSize.Y;
  // The polygon's outline touches the right and bottom coordinates, which a rectangle excludes,
  // hence the + 1; cell 1 gives 49, 14, 62, 27.
  InvalidateRect({cell->X - b, cell->Y - 2 * a, cell->X + b + 1, cell->Y + 2 * a + 1});
}

void TAdvColorCubePanel::Paint() {
  TAdvCustomColorSelectorPanel::Paint();
  for (int i = 1; i <= kCellCount; ++i) DrawCell(i, Canvas());
}

void TAdvColorCubePanel::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseMove(shift, x, y);
  const int i = CellAt(x, y);
  if (i < 0) {
    // The last hot cell stays highlighted.
    if (FShowRGBHint && !Hint().empty()) {
      SetHint(String());
      CancelHint();
    }
    return;
  }
  if (i != FHotIndex) {
    const int old = FHotIndex;
    // Changed before both cells are invalidated, so the old one is repainted without its hot
    // outline.
    FHotIndex = i;
    InvalidateCell(old);
    InvalidateCell(i);
  }
  if (!FShowRGBHint) return;
  // A new text replaces the shown hint; moving within the cell keeps it.
  const TColor c = FCells[static_cast<std::size_t>(i)].Color;
  const String text = Format(u"Red: %d,  Green: %d,  Blue: %d",
                             {IntToStr(c & 0xFF), IntToStr((c >> 8) & 0xFF),
                              IntToStr((c >> 16) & 0xFF)});
  if (text == Hint()) return;
  SetHint(text);
  CancelHint();
}

// A press outside the cells keeps the selection. Pressing the selected cell again still fires
// OnSelect, which comes last so that the handler sees the new colour and index.
void TAdvColorCubePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  const int i = CellAt(x, y);
  if (i < 0) return;
  if (FSelectedIndex >= 0) {
    const int old = FSelectedIndex;
    FSelectedIndex = -1;
    InvalidateCell(old);
  }
  FSelectedColor = FCells[static_cast<std::size_t>(i)].Color;
  FSelectedIndex = i;
  InvalidateCell(i);
  if (OnSelect) OnSelect(this);
}

// DoShouldHide runs on release wherever the mouse is, so a selection made by the press has already
// been reported.
void TAdvColorCubePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseUp(button, shift, x, y);
  DoShouldHide();
}

}  // namespace AdvColorPickerDropDown
