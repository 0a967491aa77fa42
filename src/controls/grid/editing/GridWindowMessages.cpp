// The grid's own posted messages ("GridEditDone", "GridEditProp", a handed-on Tab), its 500 ms
// timer, focus enter and exit, proportional column widths on resize, the controls placed in
// cells and the scroll notification.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/grid/editors/AdvRichEdit.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/windows/Application.h"

#include <cmath>
#include <memory>

namespace {
// The look-up text is forgotten on this tick after the last typed character.
constexpr int kLookupIdleTicks = 4;

// Only the opening "<BLI" is looked for, so the tag matches in upper or lower case and whatever
// attributes follow it.
bool HasBlinkTag(const String& Text) { return AnsiUpperCase(Text).find(u"<BLI") != String::npos; }
}  // namespace

void TAdvStringGrid::InitEditing() {
  SetInputMethodEnabled(true);
}

// The message runs later from the application's queue, when the grid may already be destroyed. The
// lambda therefore holds only a weak reference to the alive token and drops the message once the
// token has gone. Without an application object the message is dropped at once.
void TAdvStringGrid::PostGridMessage(unsigned Msg, int WParam, int LParam) {
  TApplication* app = Application();
  if (!app) return;
  std::weak_ptr<int> alive = FAliveToken;
  app->Queue([alive, this, Msg, WParam, LParam] {
    if (alive.lock()) DispatchGridMessage(Msg, WParam, LParam);
  });
}

void TAdvStringGrid::DispatchGridMessage(unsigned Msg, int WParam, int LParam) {
  TGridEditState& e = FEditState;
  if (Msg == GridEditDoneMessage()) {
    if (OnEditCellDone) OnEditCellDone(this, WParam, LParam);
    // When only a double click may start editing, each finished edit closes the editor and takes
    // goEditing out of the options again.
    if (MouseActions.EditOnDblClickOnly()) {
      EndCellEdit();
      e.EditorActive = false;
      e.Editing = false;
      SetOptions(Options() & ~goEditing);
    }
  } else if (Msg == GridEditPropMessage()) {
    // The message was queued, so the editor may have closed in the meantime; both tests are needed
    // before it is used.
    if (EditorMode() && AdvInplaceEditor()) AdvInplaceEditor()->ApplyCellAppearance();
  } else if (Msg == kGridKeyDownMessage) {
    TKey key = static_cast<TKey>(WParam);
    KeyDown(key, 0);
  } else if (Msg == kParentTabMessage) {
    if (Parent()) Parent()->HandleKeyPress(static_cast<TKey>(WParam), 0, String());
  }
}

void TAdvStringGrid::EditorTextChanged(const String& Text) {
  const TGridEditState& e = FEditState;
  // While Loading is set the text comes from the grid itself, and writing it back to the cell
  // would treat it as the user's typing.
  if (!e.Editing || e.Loading || !e.TextEditor) return;
  SetInplaceEditText(Col(), Row(), Text);
}

void TAdvStringGrid::ShowInvalidEntryBalloon(const String&, const String&, TInvalidEntryIcon) {}

// --- the grid timer ---

void TAdvStringGrid::GridTimerTick() {
  TGridEditState& e = FEditState;
  ++e.TimerTicks;
  // The idle count advances only while AutoGotoIncremental is on. At 500 ms a tick it goes 1, 2,
  // 3, 4, and the fourth tick, about two seconds on, clears the text and restarts the count.
  if (Navigation.AutoGotoIncremental && ++e.LookupIdle >= kLookupIdleTicks) {
    e.LookupText.clear();
    e.LookupIdle = 0;
  }
  if (Hovering && MouseInControl()) {
    const TPoint p = CursorPos();
    // Both start at -1, so a position that yields no cell fails the range test below and moves
    // neither focus nor selection.
    int c = -1, r = -1;
    MouseToCell(p.X, p.Y, c, r);
    if (c >= FixedCols() && r >= FixedRows() && c < ColCount() && r < RowCount() &&
        ClientRect().Contains(p.X, p.Y)) {
      SetFocus();
      SetRow(r);
      SetCol(c);
    }
  }
  if (EnableBlink) {
    e.BlinkOn = !e.BlinkOn;
    const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount() - 1);
    // The loop below counts real columns, so the range is widened by the number of hidden ones.
    // With 10 real and 8 shown columns, LeftCol 2 and 4 visible, it ends at min(9, 2 + 4 + 2 - 1)
    // = 7.
    const int lastCol = std::min(GetAllColCount() - 1, LeftCol() + VisibleColCount() + GetAllColCount() - ColCount() - 1);
    auto blink = [this](int realCol, int r) {
      if (HasBlinkTag(GridCells(realCol, r))) RepaintCell(DisplColIndex(realCol), r);
    };
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) blink(c, r);
    // Fixed rows and fixed columns stay on screen whatever TopRow and LeftCol are, so they need
    // passes of their own.
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= std::min(ColCount() - 1, LeftCol() + VisibleColCount() - 1); ++c)
        blink(c, r);
    for (int c = 0; c < FixedCols(); ++c)
      for (int r = TopRow(); r <= lastRow; ++r) blink(c, r);
  }
}

// --- focus ---

void TAdvStringGrid::DoEnter() {
  // Focus that returns while the user navigates out of an editor is not a real entry; none of the
  // steps below may run for it.
  if (FEditState.NavigatingFromEditor) return;
  try {
    TBaseGrid::DoEnter();
    if ((Options() & goEditing) || MouseActions.RangeSelectAndEdit) SelectCell(Col(), Row());
  } catch (...) {
    // An exception from the base class or from SelectCell still leaves the current cell remembered
    // before it travels on.
    RememberEditCell(Col(), Row());
    throw;
  }
  RememberEditCell(Col(), Row());
  if (FRichEditor && FRichEditor->Visible()) EndCellEdit();
  if (FEditState.SetFocusSuppressed || !Navigation.AlwaysEdit || EditorMode()) return;
  if (IsControlCell(GetRealCol(), Row())) return;
  const TEditorType k = FEditState.ActiveKind;
  const bool textKind = k == edNormal || k == edCapital || k == edMixedCase || k == edLowerCase ||
                        k == edUpperCase || k == edValidChars;
  // An existing in-place editor is reopened on entry only if its last kind was one of the plain
  // text kinds.
  if (InplaceEditor() && !textKind) return;
  bool allow = true;
  QueryCanEditCell(GetRealCol(), Row(), allow);
  // The editor opens only for a cell on screen: with LeftCol 3 and 5 visible columns, columns 3 to
  // 7 qualify.
  const bool inView = LeftCol() <= Col() && Col() < LeftCol() + VisibleColCount() &&
                      TopRow() <= Row() && Row() < TopRow() + VisibleRowCount();
  if (!InplaceEditor() && (MouseActions.DirectEdit || HasComboBox(GetRealCol(), Row()))) return;
  if (inView && allow) BeginCellEdit();
}

void TAdvStringGrid::DoExit() {
  // Suppressed exits return before the base class, so the selection flag also survives until the
  // next real exit.
  if (FEditState.FocusSuppressed) return;
  if (FEditState.SelectionChangedFlag && MouseActions.DisjunctRowSelect()) SelectionToRowSelect(false);
  FEditState.SelectionChangedFlag = false;
  TBaseGrid::DoExit();
}

// --- size ---

void TAdvStringGrid::RememberColWidths() {
  // Widths and grid width are taken together because ResizeColumnsWithGrid scales the one by the
  // change in the other.
  TGridEditState& e = FEditState;
  e.RememberedColWidths.Clear();
  for (int c = 0; c < ColCount(); ++c) e.RememberedColWidths.Add(ColWidths(c));
  e.RememberedGridWidth = Width();
}

// Returns true only when the stretch handler ran with no scroll bars, in which case OnResize has
// already been fired here.
bool TAdvStringGrid::ResizeColumnsWithGrid() {
  TGridEditState& e = FEditState;
  if (e.RememberedGridWidth > 0 && ColumnSize.SynchWithGrid) {
    EndCellEdit();
    // Scaling starts from the remembered widths, not the present ones, so rounding does not build
    // up over many resizes. Remembered at 400 and now 500 wide, the factor is 1.25 and a column of
    // 65 becomes 81. Columns beyond the remembered list keep their width.
    const double factor = static_cast<double>(Width()) / e.RememberedGridWidth;
    const int from = ColumnSize.SynchNormalCellsOnly ? FixedCols() : 0;
    const int to = ColumnSize.SynchNormalCellsOnly ? ColCount() - FixedRightCols() - 1 : ColCount() - 1;
    for (int c = from; c <= to; ++c)
      if (c < e.RememberedColWidths.Count())
        SetColWidths(c, static_cast<int>(std::trunc(e.RememberedColWidths.Items(c) * factor)));
  }
  if (ColumnSize.Stretch() && (ScrollBarAlways == saNone || ScrollBarAlways == saVert)) {
    const int stretch = ColumnSize.StretchColumn < 0 ? ColCount() - 1 : ColumnSize.StretchColumn;
    long long others = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != stretch) others += ColWidths(c);
    if (others < Width() && ColumnSize.OnStretchColumn) {
      ColumnSize.OnStretchColumn(ColumnSize.StretchColumn);
      if (ScrollBarAlways == saNone) {
        if (OnResize) OnResize(this);
        return true;
      }
    }
  }
  return false;
}

// --- controls in cells and scrolling ---

void TAdvStringGrid::UpdateCellControls(bool Rebuild) {
  // Scrolling calls this with false, which leaves the list alone; only a rebuild empties it and
  // collects the controls again.
  if (!Rebuild) return;
  while (ControlList.Count() > 0) ControlList.DeleteControlItem(ControlList.Count() - 1);
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < GetAllColCount(); ++c)
      if (HasCellProperties(c, r))
        if (TCustomControl* control = CellProperties(c, r)->Control) ControlList.AddControl(c, r, control);
}

void TAdvStringGrid::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  TGridEditState& e = FEditState;
  const TGridRect s = Selection();
  if (SelectionRectangle && s.Top != s.Bottom) Invalidate();
  const TEditorType k = e.ActiveKind;
  // Editor kinds outside this list are closed by scrolling; the listed ones stay open.
  if (e.EditorActive && k != edNormal && k != edCapital && k != edLowerCase && k != edUpperCase &&
      k != edValidChars)
    EndCellEdit();
  UpdateCellControls(false);
  e.PrevLeftCol = LeftCol();
  e.PrevTopRow = TopRow();
  if (TStringGrid* sync = SyncGrid.Grid()) {
    if (SyncGrid.ScrollVertical) sync->SetTopRow(TopRow());
    if (SyncGrid.ScrollHorizontal) sync->SetLeftCol(LeftCol());
  }
}
