// The setters of the grid's published looks that repaint or pass the value on, the removal
// notice of components the grid refers to, and the styled answer.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/foundation/StyleDetection.h"

// Stores the grid's look settings and triggers the repaint each one needs, passing some values on
// to the search footer, the HTML renderer or the theme notifier. Some setters return early when
// nothing changes, while others store and repaint regardless. Removed components are cleared from
// the grid's references here as well.
void TAdvStringGrid::SetShowDesignHelper(bool Value) {
  if (ShowDesignHelper == Value) return;
  ShowDesignHelper = Value;
  Invalidate();
}

void TAdvStringGrid::SetRowIndicator(const TBitmap& Value) {
  RowIndicator.Assign(Value);
  // Only the cell in column 0 of the current row is repainted.
  RepaintCell(0, Row());
}

void TAdvStringGrid::SetBackGround(const TBackGround& Value) {
  BackGround.Assign(Value);
  // TBackGround::Assign does not repaint by itself.
  Invalidate();
}

void TAdvStringGrid::SetHighlightColor(TColor Value) {
  if (HighlightColor == Value) return;
  HighlightColor = Value;
  // The renderer takes both colours together, so either setter passes the pair, after storing its
  // own.
  SetHtmlHighlightColors(HighlightColor, HighlightTextColor);
  Invalidate();
}

void TAdvStringGrid::SetHighlightTextColor(TColor Value) {
  if (HighlightTextColor == Value) return;
  HighlightTextColor = Value;
  SetHtmlHighlightColors(HighlightColor, HighlightTextColor);
  Invalidate();
}

void TAdvStringGrid::SetHovering(bool Value) { Hovering = Value; }

void TAdvStringGrid::SetAutoThemeAdapt(bool Value) {
  if (AutoThemeAdapt == Value) return;
  AutoThemeAdapt = Value;
  SearchFooter.SetThemeAdapt(Value);
  if (Value) {
    ApplyOfficeTheme();
    Invalidate();
  }
  // Registration needs a window, so while loading or without a handle only the value is stored.
  if (LoadingSettings || !HandleAllocated()) return;
  if (Value) ThemeNotifierInstance().RegisterWindow(this);
  else ThemeNotifierInstance().UnRegisterWindow(this);
}

void TAdvStringGrid::SetActiveCellShow(bool Value) {
  ActiveCellShow = Value;
  Invalidate();
}

void TAdvStringGrid::SetActiveCellColor(TColor Value) {
  ActiveCellColor = Value;
  Invalidate();
}

void TAdvStringGrid::SetActiveCellColorTo(TColor Value) {
  ActiveCellColorTo = Value;
  Invalidate();
}

void TAdvStringGrid::SetActiveCellFont(const TFont& Value) {
  ActiveCellFont.Assign(Value);
  Invalidate();
}

void TAdvStringGrid::ComponentNotice(const void* Removed) {
  // Without this, a null argument would match references that are already unset. The pointer is
  // only compared, not followed.
  if (!Removed) return;
  if (Removed == GridImages) GridImages = nullptr;
  if (Removed == FCellChecker) FCellChecker = nullptr;
  if (Removed == SyncGrid.Grid()) SyncGrid.SetGrid(nullptr);
}

bool TAdvStringGrid::IsStyled() { return FStyled; }
