// The flat looks' one-pixel border, drawn by strips along the grid's edges, and the focus glow
// around the current cell while its editor is open.
#include "controls/grid/core/AdvStringGrid.h"

// Draws the flat border through an overlay and the focus glow through a window of its own. The
// border needs one of the looks below, a border colour and Flat off; otherwise an empty line list
// hides the strips. While the glow shows, the grid is registered as the focus grid with a callback
// that moves the window.
bool TAdvStringGrid::FlatBorderShown() const {
  switch (Look) {
    case glSoft: case glZarnic: case glXP: case glListView: case glVista: case glWin7: case glOffice2007: break;
    default: return false;
  }
  return BorderColor != clNone && !Flat;
}

void TAdvStringGrid::PaintFlatBorder() {
  if (UpdateCount() > 0) return;
  if (!FBorder) FBorder = std::make_unique<TBorderOverlay>();
  if (!FlatBorderShown()) {
    FBorder->Apply(this, {});
    return;
  }
  const TColor parent = Parent() ? Parent()->Color() : clNone;
  FBorder->Apply(this, FlatBorderLines(Width(), Height(), BorderColor, parent));
}

void TAdvStringGrid::ShowFocusWindow(const TRect& R) {
  if (!FFocusWindow) FFocusWindow = std::make_unique<TGridFocusWindow>();
  FFocusWindow->Hide();
  FFocusWindow->ShowFor(this, R);
  SetFocusGrid(this, [this] { MoveFocusWindow(); });
}

void TAdvStringGrid::MoveFocusWindow() {
  if (!FFocusWindow || !FFocusWindow->Visible()) return;
  FFocusWindow->ShowFor(this, CellRectEx(Col(), Row()));
}

void TAdvStringGrid::HideFocusWindow() {
  // Another grid may have registered since, and its registration must stay.
  if (FocusGrid() == this) SetFocusGrid(nullptr, {});
  if (FFocusWindow) FFocusWindow->Hide();
}

TAdvStringGrid::TFocusRelease::~TFocusRelease() {
  // The registered callback captures the grid's pointer, so it must not outlive the grid.
  if (FocusGrid() == Grid) SetFocusGrid(nullptr, {});
}
