// The line that follows the mouse while a fixed column or row is sized: a one-pixel child of
// the grid that shows the grid's pixels beneath it inverted on every other pixel, as a dotted
// XOR line would, without drawing into the grid's own picture.
#include "controls/grid/core/AdvStringGrid.h"

namespace {
class TSizingLine : public TCustomControl {
public:
  explicit TSizingLine(TAdvStringGrid& Grid) : FGrid(Grid) { SetMouseTransparent(true); }

protected:
  void Paint() override {
    TCanvas& grid = FGrid.Canvas();
    TCanvas& c = Canvas();
    const bool vertical = Width() == 1;
    const int length = vertical ? Height() : Width();
    for (int i = 0; i < length; ++i) {
      const int gx = Left() + (vertical ? 0 : i), gy = Top() + (vertical ? i : 0);
      const TColor under = grid.Pixel(gx, gy);
      // Dotted: every other pixel is inverted, the rest shows the grid unchanged.
      c.SetPixel(vertical ? 0 : i, vertical ? i : 0, i % 2 == 0 ? under ^ 0xFFFFFF : under);
    }
  }

private:
  TAdvStringGrid& FGrid;
};
}  // namespace

void TAdvStringGrid::ShowSizingLine(bool Columns, int Pos) {
  if (!FSizingLine) FSizingLine = std::make_unique<TSizingLine>(*this);
  if (FSizingLine->Parent() != this) FSizingLine->SetParent(this);
  if (Columns) FSizingLine->SetBounds(Pos, 0, 1, Height());
  else FSizingLine->SetBounds(0, Pos, Width(), 1);
  FSizingLine->Show();
  FSizingLine->Invalidate();
}

void TAdvStringGrid::HideSizingLine() {
  if (FSizingLine) FSizingLine->Hide();
}
