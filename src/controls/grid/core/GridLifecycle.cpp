// The grid's life cycle beyond its constructor: the destructor's order, the window being made,
// the after-load step, copying from another grid, resizing and the scroll bars' visibility rule.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/selection/HeaderDragButton.h"

#include "controls/grid/focus/FocusFrame.h"
#include "controls/grid/search/SearchPanel.h"

#include "platform/runtime/HandleException.h"
#include "platform/windows/ThemeParts.h"

#include <algorithm>

namespace {
// The grid window's timer: blink and hover tracking.
constexpr unsigned kGridTimerInterval = 500;
}  // namespace

TAdvStringGrid::~TAdvStringGrid() {
  // A destructor cannot raise: a failed save goes to the application's handler.
  if (ColumnSize.Save) {
    try {
      SaveColumnWidths();
    } catch (...) {
      ApplicationHandleException(std::current_exception());
    }
  }
  SetCellChecker(nullptr);
  // The window hook must not move the frame of a grid that is gone.
  if (FocusGrid() == this) SetFocusGrid(nullptr, nullptr);
  FGridTimer.SetEnabled(false);
  FGridTimer.OnTimer = nullptr;
  // Hidden rows hand their cell records back, so every record lies within the highest counts
  // ever set (hidden columns lie within them already). A grid going away calculates no footer.
  FloatingFooter.EnableCalculation = false;
  UnHideRowsAll();
  ReleaseAllCells();
  TCustomControl::SetCursor(FNormalCursor);
  for (auto& arrow : FArrows) arrow.reset();
  FFocusWindow.reset();
}

void TAdvStringGrid::ReleaseAllCells() {
  const int rows = std::max(RowCount(), FLargestRowCount);
  const int cols = std::max(ColCount(), FLargestColCount);
  FreeCellPropertiesRange(0, 0, rows - 1, cols - 1);
}

void TAdvStringGrid::CreateWnd() {
  TBaseGrid::CreateWnd();
  if (!HasParent()) return;
  FGridTimer.OnTimer = [this](TTimer*) { GridTimerTick(); };
  FGridTimer.SetInterval(kGridTimerInterval);
  FGridTimer.SetEnabled(true);
  if (!VisualStylesActive()) IsWinXP = false;
  // Lines per notch; a setting of whole pages scrolls the visible rows.
  FWheelLines = ::WheelScrollLines();
  if (FWheelLines <= 0) FWheelLines = VisibleRowCount();
  if (ColumnSize.Save) LoadColumnWidths();
  CreateMetroBars();
  FFooterPanel->SetParent(this);
  PlaceFooterPanel();
  if (OnCreatedFloatingFooter) OnCreatedFloatingFooter(this);
  PlaceSearchPanel();
}

void TAdvStringGrid::Loaded() {
  FNormalCursor = Cursor();
  FRequestedFixedRows = TBaseGrid::FixedRows();
  FRequestedFixedCols = TBaseGrid::FixedCols();
  FLargestRowCount = RowCount();
  if (Options() & goAlwaysShowEditor) {
    SetOptions(Options() & ~goAlwaysShowEditor);
    Navigation.AlwaysEdit = true;
  }
  ApplyScrollBarAlways(true);
  if (ColumnSize.Save) LoadColumnWidths();
  ResetColumnOrder();
  ApplyOleAcceptSettings();
  // A grid read from a form keeps auto-sized columns and rows from collapsing.
  MinColWidth = 10;
  MinRowHeight = DefaultRowHeight();
}

void TAdvStringGrid::Assign(TCustomControl* Source) {
  auto* grid = dynamic_cast<TAdvStringGrid*>(Source);
  if (!grid || grid == this) return;
  Font().Assign(grid->Font());
  ActiveCellColor = grid->ActiveCellColor;
  ActiveCellColorTo = grid->ActiveCellColorTo;
  ActiveCellFont.Assign(grid->ActiveCellFont);
  ActiveCellShow = grid->ActiveCellShow;
  SetActiveRowShow(grid->ActiveRowShow());
  AnchorHint = grid->AnchorHint;
  AutoNumAlign = grid->AutoNumAlign;
  AutoSize = grid->AutoSize;
  AutoThemeAdapt = grid->AutoThemeAdapt;
  AutoFilterUpdate = grid->AutoFilterUpdate;
  MouseActions.Assign(grid->MouseActions);
  Navigation.Assign(grid->Navigation);
  SearchFooter.Assign(grid->SearchFooter);
  PrintSettings.Assign(grid->PrintSettings);
  HTMLSettings.Assign(grid->HTMLSettings);
  Bands.Assign(grid->Bands);
  CellNode.Assign(grid->CellNode);
  ColumnSize.Assign(grid->ColumnSize);
  SyncGrid.Assign(grid->SyncGrid);
  FocusHelper.Assign(grid->FocusHelper);
  FixedRowAlways = grid->FixedRowAlways;

  SetColCount(grid->ColCount());
  SetRowCount(grid->RowCount());
  SetFixedRows(grid->TBaseGrid::FixedRows());
  SetFixedCols(grid->TBaseGrid::FixedCols());
  SetDefaultColWidth(grid->DefaultColWidth());
  SetDefaultRowHeight(grid->DefaultRowHeight());
  SetFixedRowHeight(grid->FixedRowHeight());
  SetFixedColWidth(grid->FixedColWidth());
  InvalidEntryTitle = grid->InvalidEntryTitle;
  InvalidEntryIcon = grid->InvalidEntryIcon;
  InvalidEntryText = grid->InvalidEntryText;
  SetOptions(grid->Options());
  for (int c = 0; c < grid->ColCount(); ++c) SetColWidths(c, grid->ColWidths(c));
  for (int r = 0; r < grid->RowCount(); ++r) SetRowHeights(r, grid->RowHeights(r));
  ScrollProportional = grid->ScrollProportional;
  ScrollSynch = grid->ScrollSynch;
  ScrollHints = grid->ScrollHints;
  ScrollBarAlways = grid->ScrollBarAlways;
  SetScrollBars(grid->ScrollBars());
  SetScrollColor(grid->ScrollColor);
  SetScrollType(grid->ScrollType);
  SetScrollWidth(grid->ScrollWidth);
  CopyFromGrid(grid);
}

// Texts of every cell within the source's counts; the target keeps its own records.
void TAdvStringGrid::CopyFromGrid(TCustomControl* Source) {
  auto* grid = dynamic_cast<TAdvStringGrid*>(Source);
  if (!grid || grid == this) return;
  BeginUpdate();
  for (int r = 0; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) {
      const String& text = grid->GridCells(c, r);
      if (!text.empty() || !GridCells(c, r).empty()) SetCells(c, r, text);
    }
  EndUpdate();
}

void TAdvStringGrid::Resize() {
  if (ResizeColumnsWithGrid()) return;
  TBaseGrid::Resize();
  if ((BackGround.Display() == TBackGround::bdGradientHorz || BackGround.Display() == TBackGround::bdGradientVert) &&
      BackGround.ColorTo() != clNone)
    Invalidate();
  ApplyScrollBarAlways(false);
  PaintFlatBorder();
  PlaceMetroBars();
  PlaceFooterPanel();
  PlaceSearchPanel();
}

void TAdvStringGrid::SetIntegralHeight(bool Value) {
  IntegralHeight = Value;
  SetBounds(Left(), Top(), Width(), Height());
}

void TAdvStringGrid::ApplyScrollBarAlways(bool HideWhenNone) {
  const bool rowsFit = VisibleRowCount() + FixedRows() >= RowCount();
  const bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
  TScrollBar& vert = VertScrollBar();
  TScrollBar& horz = HorzScrollBar();
  if (ScrollBarAlways != saNone) {
    if (rowsFit) vert.SetVisible(ScrollBarAlways == saVert || ScrollBarAlways == saBoth);
    if (colsFit) horz.SetVisible(ScrollBarAlways == saHorz || ScrollBarAlways == saBoth);
    vert.SetEnabled(!rowsFit);
    horz.SetEnabled(!colsFit);
  } else if (HideWhenNone) {
    if (rowsFit) vert.SetVisible(false);
    if (colsFit) horz.SetVisible(false);
  }
}

void TAdvStringGrid::HideSelectionRect() {
  if (FSelectionHidden) return;
  FSavedSelection = Selection();
  FSelectionHidden = true;
  SetSelection(TGridRect{ColCount(), RowCount(), ColCount(), RowCount()});
}

void TAdvStringGrid::RestoreSelectionRect() {
  if (!FSelectionHidden) return;
  FSelectionHidden = false;
  if (FSavedSelection.Top < RowCount() && FSavedSelection.Left < ColCount()) {
    SetSelection(FSavedSelection);
    return;
  }
  const int top = FixedRowAlways && FixedRows() == RowCount() ? 0 : FixedRows();
  const int left = FixedColAlways && FixedCols() == ColCount() ? 0 : FixedCols();
  SelectSingleCell(left, top);
}

String TAdvStringGrid::GetEditMask(int ACol, int ARow) {
  String mask = EditMask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}
