// TCustomAdvGridDropDown: the inner grid's events, hooked at each opening and passed on as the
// OnGrid... events; the choosing and sorting hooks that the drop-down keeps for itself.
#include "controls/grid/dropdown/AdvGridDropDown.h"

#include "controls/foundation/EventGuard.h"

namespace AdvCustomGridDropDown {

// A dialog opened by the handler takes the activation without closing the pop-up.
template <class F>
void TCustomAdvGridDropDown::Blocking(F&& Body) {
  TDropDownForm& form = *DropDownForm();
  // Saved rather than assumed False, so that a handler which triggers another blocking event gets
  // back to a form that still ignores activation.
  const bool old = form.IgnoreActivation;
  form.IgnoreActivation = true;
  GuardedEvent(Body);
  form.IgnoreActivation = old;
}

void TCustomAdvGridDropDown::GridMouseMove(TShiftState Shift, int X, int Y) {
  TAdvColGrid& g = *FGrid;
  // DoBeforeDropDown clears the flag, so this part runs on the first mouse move of each opening,
  // while the event below is passed on for every move.
  if (!FFirstMove) {
    FFirstMove = true;
    // Rebuilds the balloon tool tip for the grid in its pop-up.
    if (g.Balloon.Enable()) {
      // Reached only with the balloon enabled, so it ends in the state it started in.
      g.Balloon.SetEnable(false);
      g.Balloon.SetEnable(true);
    }
  }
  if (OnGridMouseMove) GuardedEvent([&] { OnGridMouseMove(&g, Shift, X, Y); });
}

// Each assignment replaces the hook of the previous opening, so repeated openings do not stack up
// calls. The hooks hold plain pointers to this object and its grid and must not outlive either;
// the destructor frees the grid first for that reason. Handlers are looked up when an event fires,
// so most of them can be assigned or cleared while the pop-up is open.
void TCustomAdvGridDropDown::HookGridEvents() {
  TAdvColGrid& g = *FGrid;
  TAdvStringGrid* grid = &g;
  // Forwards an event of the grid whose arguments pass through unchanged.
  auto pass = [this, grid](auto& Source, auto TCustomAdvGridDropDown::*Target) {
    // Drops the sender it receives and passes the inner grid instead. Target is captured by value
    // because it is a parameter of pass, which has returned long before the event fires. The other
    // arguments go on as named variables, so a reference stays a reference: a handler that sets
    // CanDelete to False in OnGridCanDeleteRow changes the grid's own variable.
    Source = [this, grid, Target](auto*, auto&&... Args) {
      if (this->*Target) GuardedEvent([&] { (this->*Target)(grid, Args...); });
    };
  };
  // Written out instead of using pass because the handler has to run inside Blocking; the button
  // and ellipsis clicks below do the same.
  g.OnAnchorClick = [this, grid](TAdvStringGrid*, int ARow, int ACol, const String& Anchor,
                                 bool& AutoHandle) {
    if (OnGridAnchorClick) Blocking([&] { OnGridAnchorClick(grid, ARow, ACol, Anchor, AutoHandle); });
  };
  pass(g.OnAnchorEnter, &TCustomAdvGridDropDown::OnGridAnchorEnter);
  pass(g.OnAnchorExit, &TCustomAdvGridDropDown::OnGridAnchorExit);
  pass(g.OnAnchorHint, &TCustomAdvGridDropDown::OnGridAnchorHint);
  g.OnButtonClick = [this, grid](TAdvStringGrid*, int ACol, int ARow) {
    if (OnGridButtonClick) Blocking([&] { OnGridButtonClick(grid, ACol, ARow); });
  };
  // The handler answers through Res. Without a handler, Res stays as the grid set it.
  pass(g.OnCustomCompare, &TCustomAdvGridDropDown::OnGridCustomCompare);
  pass(g.OnRawCompare, &TCustomAdvGridDropDown::OnGridRawCompare);
  pass(g.OnColumnSize, &TCustomAdvGridDropDown::OnGridColumnSize);
  pass(g.OnColumnSizing, &TCustomAdvGridDropDown::OnGridColumnSizing);
  pass(g.OnEndColumnSize, &TCustomAdvGridDropDown::OnGridEndColumnSize);
  pass(g.OnRowSize, &TCustomAdvGridDropDown::OnGridRowSize);
  pass(g.OnRowSizing, &TCustomAdvGridDropDown::OnGridRowSizing);
  pass(g.OnEndRowSize, &TCustomAdvGridDropDown::OnGridEndRowSize);
  pass(g.OnRowMove, &TCustomAdvGridDropDown::OnGridRowMove);
  pass(g.OnRowMoving, &TCustomAdvGridDropDown::OnGridRowMoving);
  pass(g.OnRowMoved, &TCustomAdvGridDropDown::OnGridRowMoved);
  pass(g.OnColumnMove, &TCustomAdvGridDropDown::OnGridColumnMove);
  pass(g.OnColumnMoving, &TCustomAdvGridDropDown::OnGridColumnMoving);
  pass(g.OnColumnMoved, &TCustomAdvGridDropDown::OnGridColumnMoved);
  // The two drawing hooks depend on the handler present at this moment: one assigned while the
  // pop-up is open starts working at the next opening. One cleared later leaves a hook that finds
  // no target and does nothing.
  if (OnGridCustomCellDraw) pass(g.OnCustomCellDraw, &TCustomAdvGridDropDown::OnGridCustomCellDraw);
  if (OnGridCustomCellBkgDraw)
    pass(g.OnCustomCellBkgDraw, &TCustomAdvGridDropDown::OnGridCustomCellBkgDraw);
  pass(g.OnCellBalloon, &TCustomAdvGridDropDown::OnGridCellBalloon);
  g.OnGetAlignment = [this, grid](TAdvStringGrid*, int ARow, int ACol, TAlignment& HAlign,
                                  TVAlignment& VAlign) {
    // The column's setting goes in first so that the handler can override it. The range test is
    // needed because the grid may have more columns than Columns describes. FColumns here is the
    // drop-down's own list, not the copy held by the grid.
    if (ACol >= 0 && ACol < FColumns.Count()) HAlign = FColumns.Items(ACol).Alignment;
    if (OnGridGetAlignment) GuardedEvent([&] { OnGridGetAlignment(grid, ARow, ACol, HAlign, VAlign); });
  };
  g.OnGetCellColor = [this, grid](TAdvStringGrid*, int ARow, int ACol, TGridDrawState AState,
                                  TBrush* ABrush, TFont* AFont) {
    if (ACol >= 0 && ACol < FColumns.Count()) {
      // Brush and font are each set only when the grid supplies them; the handler then receives
      // the same pointers, which may be null.
      if (ABrush) ABrush->SetColor(FColumns.Items(ACol).Color);
      if (AFont) AFont->Assign(FColumns.Items(ACol).Font());
    }
    if (OnGridGetCellColor)
      GuardedEvent([&] { OnGridGetCellColor(grid, ARow, ACol, AState, ABrush, AFont); });
  };
  pass(g.OnGetCellGradient, &TCustomAdvGridDropDown::OnGridGetCellGradient);
  g.OnGetFloatFormat = [this, grid](TAdvStringGrid*, int ACol, int ARow, bool& IsFloat,
                                    String& FloatFormat) {
    // Cleared even when no handler is assigned, so a format preset by the grid does not survive
    // this hook. IsFloat is left as it came.
    FloatFormat.clear();
    if (OnGridGetFloatFormat)
      GuardedEvent([&] { OnGridGetFloatFormat(grid, ACol, ARow, IsFloat, FloatFormat); });
  };
  pass(g.OnGetEditorType, &TCustomAdvGridDropDown::OnGridGetEditorType);
  // The event carries an edit link that OnGridGetEditorProp does not take, so the argument lists
  // differ and pass cannot be used.
  g.OnGetEditorProp = [this, grid](TAdvStringGrid*, int ACol, int ARow, TEditLink*) {
    if (OnGridGetEditorProp) GuardedEvent([&] { OnGridGetEditorProp(grid, ACol, ARow); });
  };
  pass(g.OnCanEditCell, &TCustomAdvGridDropDown::OnGridCanEditCell);
  g.OnEllipsClick = [this, grid](TAdvStringGrid*, int ACol, int ARow, String& S) {
    if (OnGridEllipsClick) Blocking([&] { OnGridEllipsClick(grid, ACol, ARow, S); });
  };
  g.OnGetDisplText = [this, grid](TBaseGrid*, int ACol, int ARow, String& Value) {
    if (OnGridGetDiplText) GuardedEvent([&] { OnGridGetDiplText(grid, ACol, ARow, Value); });
  };
  pass(g.OnGetFormat, &TCustomAdvGridDropDown::OnGridGetFormat);
  pass(g.OnGridHint, &TCustomAdvGridDropDown::OnGridHint);
  pass(g.OnOfficeHint, &TCustomAdvGridDropDown::OnGridOfficeHint);
  // Goes through GridMouseMove, which has the balloon to deal with before passing the move on.
  g.OnMouseMove = [this](TCustomControl*, TShiftState Shift, int X, int Y) {
    GridMouseMove(Shift, X, Y);
  };
  pass(g.OnMouseDown, &TCustomAdvGridDropDown::OnGridMouseDown);
  pass(g.OnMouseUp, &TCustomAdvGridDropDown::OnGridMouseUp);
  pass(g.OnRightClickCell, &TCustomAdvGridDropDown::OnGridRightClickCell);
  pass(g.OnScrollHint, &TCustomAdvGridDropDown::OnGridScrollHint);
  // The handler's sender is the drop-down here, not the inner grid, so pass would supply the wrong
  // type.
  g.OnTopLeftChanged = [this](TStringGrid*) {
    if (OnGridTopLeftChanged) GuardedEvent([&] { OnGridTopLeftChanged(this); });
  };
  pass(g.OnSearchEditChange, &TCustomAdvGridDropDown::OnGridSearchEditChange);
  pass(g.OnSpinClick, &TCustomAdvGridDropDown::OnGridSpinClick);
  pass(g.OnAutoAddRow, &TCustomAdvGridDropDown::OnGridAutoAddRow);
  // The grid's automatic insert and delete events go out under shorter names; the questions asked
  // beforehand, such as OnCanInsertRow, have hooks of their own below.
  pass(g.OnAutoInsertRow, &TCustomAdvGridDropDown::OnGridInsertRow);
  pass(g.OnAutoInsertCol, &TCustomAdvGridDropDown::OnGridInsertCol);
  pass(g.OnAutoDeleteRow, &TCustomAdvGridDropDown::OnGridDeleteRow);
  pass(g.OnCanAddRow, &TCustomAdvGridDropDown::OnGridCanAddRow);
  pass(g.OnCanInsertRow, &TCustomAdvGridDropDown::OnGridCanInsertRow);
  pass(g.OnCanDeleteRow, &TCustomAdvGridDropDown::OnGridCanDeleteRow);
  pass(g.OnCheckBoxClick, &TCustomAdvGridDropDown::OnGridCheckBoxClick);
  // The choice and the sort are the drop-down's own; the sort events are passed on after.
  g.OnSelect = [this](TAdvColGrid*) { GridSelect(); };
  // The item is noted before the handler runs, so nothing the handler does to the choice affects
  // what is restored. If the handler sets DoSort to False, the noted index is simply overwritten
  // at the next sort.
  g.OnCanSort = [this, grid](TAdvStringGrid*, int ACol, bool& DoSort) {
    InnerGridCanSort();
    if (OnGridCanSort) GuardedEvent([&] { OnGridCanSort(grid, ACol, DoSort); });
  };
  // The current row is put back on the chosen item first, so the handler already finds it there.
  g.OnClickSort = [this, grid](TAdvStringGrid*, int ACol) {
    InnerGridClickSort();
    if (OnGridClickSort) GuardedEvent([&] { OnGridClickSort(grid, ACol); });
  };
  // The grid's permission argument is left untouched, so this hook never refuses a selection.
  g.OnSelectCell = [this](TStringGrid*, int ACol, int ARow, bool&) { GridSelectCell(ACol, ARow); };
}

}  // namespace AdvCustomGridDropDown
