// Check-box, radio and control cells: kind tests, check states, toggles with their events and
// undo records, radio groups and buttons, and the geometry of buttons and boxes in a cell.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/cells/CellProperties.h"
#include "controls/grid/rows/GridItem.h"
#include "platform/runtime/StringList.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads and changes the state that a cell's TCellGraphic carries: check marks, radio choices,
// expand flags, scroll positions, button and check-box geometry. A method first fetches the
// graphic and gives up with false, a neutral value or no action when there is none. The plain
// setters change the state and repaint; ToggleCheckBox and SetCheckBoxStateNotify add the change
// event on top, and ToggleCheckBox also updates the row group and the undo store. Graphics are
// looked up by real column, while RepaintCell and CellRectEx take the displayed one, hence the
// conversions between the two.
bool IsCheckKind(TCellType k) {
  return k == ctCheckBox || k == ctDataCheckBox || k == ctVirtCheckBox || k == ctRowCheckBox ||
         k == ctTriStateCheckBox;
}

}  // namespace

// Asks the base cell's graphic, so a cell covered by a merge answers with the kind of the whole
// block. Negative coordinates and cells without a graphic give false.
bool TAdvStringGrid::IsCellTypeIn(int ACol, int ARow, std::initializer_list<TCellType> Kinds) {
  if (ACol < 0 || ARow < 0) return false;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  const TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  for (TCellType k : Kinds)
    if (g->CellType == k) return true;
  return false;
}

bool TAdvStringGrid::IsCheckBoxCell(int ACol, int ARow) {
  return IsCellTypeIn(ACol, ARow, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox});
}
bool TAdvStringGrid::IsTextCheckBoxCell(int ACol, int ARow) {
  // These kinds can take their state from the cell text, compared with the check-true text;
  // ctCheckBox and ctTriStateCheckBox keep it in the graphic and are left out.
  return IsCellTypeIn(ACol, ARow, {ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox});
}
bool TAdvStringGrid::IsButtonCell(int ACol, int ARow) { return IsCellTypeIn(ACol, ARow, {ctButton, ctBitButton}); }
bool TAdvStringGrid::IsRadioCell(int ACol, int ARow) { return IsCellTypeIn(ACol, ARow, {ctRadio}); }
bool TAdvStringGrid::IsExpandCell(int ACol, int ARow) { return IsCellTypeIn(ACol, ARow, {ctExpand}); }
bool TAdvStringGrid::IsRatingCell(int ACol, int ARow) { return IsCellTypeIn(ACol, ARow, {ctRating}); }
bool TAdvStringGrid::IsScrollBarCell(int ACol, int ARow) { return IsCellTypeIn(ACol, ARow, {ctScrollbar}); }
bool TAdvStringGrid::IsRadioButtonCell(int ACol, int ARow) { return IsCellTypeIn(ACol, ARow, {ctRadioButton}); }

bool TAdvStringGrid::IsTextCheckBoxColumn(int ACol) {
  // Samples the first two rows below the fixed ones instead of scanning the column. With a single
  // such row the answer is false, even if that row holds a text check box.
  return IsTextCheckBoxCell(ACol, FixedRows()) && FixedRows() + 1 < RowCount() &&
         IsTextCheckBoxCell(ACol, FixedRows() + 1);
}

// --- check states ---

bool TAdvStringGrid::GetCheckBoxState(int ACol, int ARow, bool& State) {
  // Cleared before the lookup, so State is defined even when the result is false. CheckGroupOf
  // depends on this for rows that have no check box.
  State = false;
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  String t;
  switch (g->CellType) {
    case ctCheckBox: State = g->CellBoolean; return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      GetCheckTrue(ACol, ARow, t);
      // Just the check-true text counts as checked; an empty or unknown text reads as unchecked,
      // not as an error.
      State = Cells(ACol, ARow) == t;
      return true;
    case ctRowCheckBox:
      // In column 0 the box mirrors the row selection and the cell text is ignored. In other
      // columns it works like a data check box.
      if (ACol == 0) {
        State = RowSelect(ARow);
      } else {
        GetCheckTrue(ACol, ARow, t);
        State = Cells(ACol, ARow) == t;
      }
      return true;
    default: return false;
  }
}

bool TAdvStringGrid::GetCheckBoxTriState(int ACol, int ARow, TCheckBoxState& State) {
  State = cbUnchecked;
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  if (g->CellType == ctTriStateCheckBox) {
    State = g->CellCheckBoxState;
    return true;
  }
  // A two-state box is mapped onto checked or unchecked, so cbGrayed can come from a
  // ctTriStateCheckBox alone.
  bool checked = false;
  if (!GetCheckBoxState(ACol, ARow, checked)) return false;
  State = checked ? cbChecked : cbUnchecked;
  return true;
}

// Sets the state silently: no permission check, no CheckBoxChange and no undo record. CheckGroupOf
// relies on that to set many rows without starting further group updates.
bool TAdvStringGrid::SetCheckBoxState(int ACol, int ARow, bool State) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  String t;
  switch (g->CellType) {
    case ctCheckBox: g->CellBoolean = State; break;
    // A bool cannot express the grayed state; SetTriStateCheckBoxState is the way to set that one.
    case ctTriStateCheckBox: g->CellCheckBoxState = State ? cbChecked : cbUnchecked; break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      if (State) GetCheckTrue(ACol, ARow, t);
      else GetCheckFalse(ACol, ARow, t);
      SetCells(ACol, ARow, t);
      break;
    case ctRowCheckBox:
      // The row selection is reached through column 0; a row check box elsewhere is left unchanged
      // and reported as false.
      if (ACol != 0) return false;
      SetRowSelect(ARow, State);
      break;
    default: return false;
  }
  RepaintCell(DisplColIndex(ACol), DisplRowIndex(ARow));
  return true;
}

bool TAdvStringGrid::SetTriStateCheckBoxState(int ACol, int ARow, TCheckBoxState State) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctTriStateCheckBox) return false;
  g->CellCheckBoxState = State;
  RepaintCell(DisplColIndex(ACol), DisplRowIndex(ARow));
  return true;
}

bool TAdvStringGrid::SetCheckBoxStateNotify(int ACol, int ARow, bool State) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  if (g->CellType == ctTriStateCheckBox) {
    // A tri-state box is set without the event, and the result is false although the state was
    // stored. Callers must not read false as "nothing happened".
    SetCheckBoxState(ACol, ARow, State);
    return false;
  }
  // Filters out the cases SetCheckBoxState would refuse, so that the event below follows a change
  // that was really made.
  if (!IsCheckKind(g->CellType) || (g->CellType == ctRowCheckBox && ACol != 0)) return false;
  bool old = false;
  GetCheckBoxState(ACol, ARow, old);
  // Setting the state a box already has raises no event, yet the result is still true.
  if (old != State) {
    SetCheckBoxState(ACol, ARow, State);
    CheckBoxChange(ACol, ARow, State);
  }
  return true;
}

// Flips the box, repaints, raises the event, then updates the group and the undo store.
// CheckEditable makes it ask CanEditCell first, unless CheckAlwaysActive lifts that. A tri-state
// box gets no undo record, since the record has room for two texts and not for three states.
bool TAdvStringGrid::ToggleCheckBox(int ACol, int ARow, bool CheckEditable) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !IsCheckKind(g->CellType)) return false;
  if (CheckEditable && !ControlLook.CheckAlwaysActive) {
    bool canEdit = true;
    CanEditCell(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  String checkTrue, checkFalse;
  // Both texts are fetched for a plain ctCheckBox too, because the undo record at the end
  // describes its change by them.
  GetCheckTrue(ACol, ARow, checkTrue);
  GetCheckFalse(ACol, ARow, checkFalse);
  bool state = false;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
    state = g->CellBoolean;
  } else if (g->CellType == ctTriStateCheckBox) {
    const TCellGraphic* node = GetCellGraphic(0, ARow);
    // A node in column 0 makes this the box of a group row. There a click skips grayed and goes
    // unchecked, checked, unchecked; on other rows it goes unchecked, grayed, checked, unchecked.
    const bool nodeRow = node && node->CellType == ctNode;
    switch (g->CellCheckBoxState) {
      case cbUnchecked: g->CellCheckBoxState = nodeRow ? cbChecked : cbGrayed; break;
      case cbChecked: g->CellCheckBoxState = cbUnchecked; break;
      case cbGrayed: g->CellCheckBoxState = cbChecked; break;
    }
    // Evaluated after the switch, so it reflects the new state: a node row that has just become
    // checked gives true, and its child rows are then checked as well.
    state = nodeRow && g->CellCheckBoxState == cbChecked;
  } else if (g->CellType == ctRowCheckBox && ACol == 0) {
    state = !RowSelect(ARow);
    SetRowSelect(ARow, state);
  } else {
    // A text that is neither the true nor the false text counts as unchecked, so the first toggle
    // turns it into the check-true text.
    state = Cells(ACol, ARow) != checkTrue;
    SetCells(ACol, ARow, state ? checkTrue : checkFalse);
  }
  RepaintCell(DisplColIndex(ACol), DisplRowIndex(ARow));
  CheckBoxChange(ACol, ARow, state);
  // Runs after the event, so a handler sees the clicked box changed but the rest of the group
  // still as it was. Fixed rows belong to no group and are skipped.
  if (Grouping.AutoCheckGroup && ARow >= FixedRows()) CheckGroupOf(ACol, ARow, state);
  // The record holds the texts of the old and the new state.
  if (UndoRedo() && g->CellType != ctTriStateCheckBox)
    UndoRedo()->AddChange(ACol, ARow, state ? checkFalse : checkTrue, state ? checkTrue : checkFalse);
  return true;
}

// ARow is a real row index here, as the row is not on display. The state goes straight into the
// stored row record, and nothing is repainted. Row check boxes are refused.
bool TAdvStringGrid::SetHiddenCheckBoxState(int ACol, int ARow, bool State) {
  // The record is the grid's own; only its lookup is const.
  auto* item = const_cast<TGridItem*>(HiddenRowRecord(ARow));
  // A row without a hidden record, or one whose record is shorter than the column index, is
  // refused before its objects are touched.
  if (!item || ACol < 0 || ACol >= item->Items().Count()) return false;
  auto* props = static_cast<TCellProperties*>(static_cast<TObject*>(item->Items().Objects(ACol)));
  // The checked cast gives null when the graphic object is of another class, and the cell is then
  // treated as having no check box.
  auto* g = props ? dynamic_cast<TCellGraphic*>(props->GraphicObject) : nullptr;
  if (!g) return false;
  String t;
  switch (g->CellType) {
    case ctCheckBox: g->CellBoolean = State; return true;
    case ctTriStateCheckBox: g->CellCheckBoxState = State ? cbChecked : cbUnchecked; return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      if (State) GetCheckTrue(ACol, ARow, t);
      else GetCheckFalse(ACol, ARow, t);
      // The text is written into the record itself, because SetCells addresses rows of the grid
      // and this row is currently held outside them.
      item->Items().SetString(ACol, t);
      return true;
    default: return false;
  }
}

// Keeps a group consistent in both directions: a toggled node row passes its state down to its
// rows, and a toggled child row makes the box of its parent node be worked out again.
void TAdvStringGrid::CheckGroupOf(int ACol, int ARow, bool State) {
  if (IsNode(ARow)) {
    // A contracted node's rows are hidden: they are reached by their real indexes.
    const int span = GetNodeSpan(ARow);
    const bool contracted = GetNodeState(ARow);
    const int real = RealRowIndex(ARow);
    // The span counts the node row itself, so the children start at 1: a node on row 4 with span 3
    // covers rows 5 and 6.
    for (int f = 1; f < span; ++f) {
      if (contracted) SetHiddenCheckBoxState(ACol, real + f, State);
      else if (ARow + f < RowCount()) SetCheckBoxState(ACol, ARow + f, State);
    }
    return;
  }
  const int node = GetParentNode(ARow);
  if (node < 0) return;
  TCellGraphic* box = GetCellGraphic(ACol, node);
  // The parent follows its children just when it has a tri-state box in the same column, since a
  // two-state box could not show a mixed group.
  if (!box || box->CellType != ctTriStateCheckBox) return;
  const int end = std::min(node + GetNodeSpan(node), RowCount());
  bool first = false, differ = false;
  // The first child sets the reference and a later one that deviates marks the group as mixed.
  // States true, true, false give grayed. A row without a readable two-state box counts as
  // unchecked.
  for (int r = node + 1; r < end; ++r) {
    bool s = false;
    GetCheckBoxState(ACol, r, s);
    if (r == node + 1) first = s;
    else if (s != first) differ = true;
  }
  // Written straight into the graphic, so the parent's change raises no event and is not passed
  // down again. A node without children ends up unchecked.
  box->CellCheckBoxState = differ ? cbGrayed : first ? cbChecked : cbUnchecked;
  RepaintCell(DisplColIndex(ACol), node);
}

bool TAdvStringGrid::ClickRadioButtonCell(int ACol, int ARow, bool FromClick) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadioButton) return false;
  // The edit permission is asked for user clicks; calls with FromClick false skip it.
  if (FromClick && !ControlLook.RadioAlwaysActive) {
    bool canEdit = true;
    CanEditCell(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  // A click on the checked button leaves it checked: a radio button is released by choosing
  // another one of its group.
  if (g->CellBoolean) return true;
  g->CellBoolean = true;
  RepaintCell(DisplColIndex(ACol), DisplRowIndex(ARow));
  // The group runs on both sides up to the first cell that is no radio button.
  auto clear = [this](int c, int r) {
    TCellGraphic* o = GetCellGraphic(c, r);
    // Returning false ends the loops below, which makes the first foreign cell the border of the
    // group.
    if (!o || o->CellType != ctRadioButton) return false;
    if (o->CellBoolean) {
      o->CellBoolean = false;
      RepaintCell(DisplColIndex(c), DisplRowIndex(r));
    }
    return true;
  };
  // CellAngle picks the direction of the group: 1 runs along the column, 2 along the row, and with
  // other values no neighbour is cleared. With radio buttons on rows 3 to 6, a click on row 5
  // visits 6, then 4 and 3, and stops at row 2.
  if (g->CellAngle == 1) {
    for (int r = ARow + 1; r < RowCount() && clear(ACol, r); ++r) {}
    for (int r = ARow - 1; r >= 0 && clear(ACol, r); --r) {}
  } else if (g->CellAngle == 2) {
    // Columns are real indexes here, so the bound has to include the hidden ones; otherwise
    // buttons at the far end could stay checked.
    const int cols = ColCount() + NumHiddenColumns();
    for (int c = ACol + 1; c < cols && clear(c, ARow); ++c) {}
    for (int c = ACol - 1; c >= 0 && clear(c, ARow); --c) {}
  }
  return true;
}

// --- radio groups and radio buttons ---

bool TAdvStringGrid::GetRadioIndex(int ACol, int ARow, int& Index) {
  Index = -1;
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  // Filled in for graphics of other kinds too; the result tells whether the number is a radio
  // index.
  Index = g->CellIndex;
  return g->CellType == ctRadio;
}

bool TAdvStringGrid::SetRadioIndex(int ACol, int ARow, int Index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  g->CellIndex = Index;
  // Index -1 means no choice, so the text is emptied with it. Other indexes leave the text as it
  // is.
  if (Index == -1) SetCells(ACol, ARow, String());
  RepaintCell(DisplColIndex(ACol), DisplRowIndex(ARow));
  return g->CellType == ctRadio;
}

TStringList* TAdvStringGrid::GetRadioItems(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  const TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType == ctRadio ? g->Object<TStringList>() : nullptr;
}

// Moves to the next item and wraps after the last. The chosen item's text also becomes the cell
// text. Without items the cell stays unchanged and the result is false.
bool TAdvStringGrid::CycleCellRadio(int ACol, int ARow, bool CheckEditable) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadio) return false;
  if (CheckEditable && !ControlLook.RadioAlwaysActive) {
    bool canEdit = true;
    CanEditCell(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  const TStringList* items = g->Object<TStringList>();
  const int count = items ? items->Count() : 0;
  if (count == 0) return false;
  int next = g->CellIndex + 1;
  // With no stored index the current text gives the position: text found at 1 in a list of three
  // leads to item 2, and a result of -1 from IndexOf leads to item 0.
  if (g->CellIndex < 0) next = items->IndexOf(Cells(ACol, ARow)) + 1;
  if (next >= count) next = 0;
  // An index below -1 is kept, so such a cell goes on finding its position by its text; Value
  // receives the new position either way.
  if (g->CellIndex >= -1) g->CellIndex = next;
  g->Value = next;
  SetCells(ACol, ARow, (*items)[next]);
  return true;
}

// Changes this one button and leaves its neighbours alone; keeping a single button checked is up
// to the caller, as in SelectColumnRadioButton.
bool TAdvStringGrid::SetRadioButtonState(int ACol, int ARow, bool State) {
  if (ACol < 0 || ARow < 0) return false;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType != ctRadioButton) return false;
  if (g->CellBoolean != State) {
    g->CellBoolean = State;
    RepaintCell(DisplColIndex(ACol), ARow);
  }
  return true;
}

bool TAdvStringGrid::SelectColumnRadioButton(int ACol, int ARow) {
  if (!IsRadioButtonCell(ACol, ARow)) return false;
  // Goes through the whole column below the fixed rows, so unlike ClickRadioButtonCell it also
  // clears buttons beyond a gap.
  for (int r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(ACol, r, r == ARow);
  return true;
}

// --- expand, button, scroll-bar and other cells ---

bool TAdvStringGrid::ToggleExpandCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return false;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  // Flips the flag and returns the new one, so false can mean collapsed or no graphic. The row
  // height is not changed here; GetExpandRowHeight supplies the value for either state.
  g->Value = g->Value ? 0 : 1;
  return g->Value != 0;
}

int TAdvStringGrid::GetExpandRowHeight(int ACol, int ARow, bool Expanded) {
  const TGridCoord b = ACol >= 0 && ARow >= 0 ? GetBaseCell(ACol, ARow) : TGridCoord{ACol, ARow};
  const TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GetCellGraphic(b.X, b.Y) : nullptr;
  if (!g) return DefaultRowHeight();
  // The graphic stores both heights: CellAngle the expanded one, CellIndex the collapsed one.
  return Expanded ? g->CellAngle : g->CellIndex;
}

TRect TAdvStringGrid::GetExpandButtonRect(int ACol, int ARow) {
  if (!IsExpandCell(ACol, ARow)) return TRect{0, 0, 0, 0};
  const TRect r = CellRectEx(ACol, ARow);
  // An 11 by 11 box in the upper right corner: a cell with right edge 100 and top 20 gives 87, 22,
  // 98, 33.
  return TRect{r.Right - 13, r.Top + 2, r.Right - 2, r.Top + 13};
}

TRect TAdvStringGrid::GetCellButtonRect(int ACol, int ARow) {
  const int rc = RealColIndex(ACol);
  const TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GetCellGraphic(rc, ARow) : nullptr;
  if (!g) return TRect{0, 0, 0, 0};
  const TRect r = CellRectEx(ACol, ARow);
  // CellValue packs the button's offset in the cell, left in the low 16 bits and top above them;
  // CellIndex packs width and height the same way. 196612 is 3 * 65536 + 4, so 4 right and 3 down;
  // 1310800 is 20 * 65536 + 80, so 80 wide and 20 high.
  const auto v = static_cast<long long>(std::nearbyint(g->CellValue));
  TRect b;
  b.Left = r.Left + static_cast<int>(v & 0xFFFF);
  b.Top = r.Top + static_cast<int>(v / 0x10000);
  b.Right = b.Left + (g->CellIndex & 0xFFFF);
  b.Bottom = b.Top + g->CellIndex / 0x10000;
  // Full alignment overrides the packed numbers in its direction and stretches the button over the
  // cell.
  if (g->CellVAlign == vaFull) {
    b.Top = r.Top;
    b.Bottom = r.Bottom;
  }
  if (g->CellHAlign == haFull) {
    b.Left = r.Left;
    b.Right = r.Right;
  }
  return b;
}

void TAdvStringGrid::SetCellGraphicDown(int ACol, int ARow, bool Down) {
  TCellGraphic* g = GetCellGraphic(RealColIndex(ACol), ARow);
  if (!g || g->CellType == ctNode) return;
  g->CellBoolean = Down;
  // ACol is a displayed column already, so it goes in unconverted; just the graphic lookup needs
  // the real one.
  RepaintCell(ACol, ARow);
}

bool TAdvStringGrid::IsScrollBarCellActive(int ACol, int ARow) {
  if (!IsScrollBarCell(ACol, ARow)) return false;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  // IsScrollBarCell has already found a graphic on this base cell, so the pointer needs no null
  // test. The two position methods below rely on the same check.
  return GetCellGraphic(b.X, b.Y)->CellBoolean;
}

int TAdvStringGrid::GetCellScrollPos(int ACol, int ARow) {
  if (!IsScrollBarCell(ACol, ARow)) return -1;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  return GetCellGraphic(b.X, b.Y)->CellIndex;
}

void TAdvStringGrid::SetCellScrollPos(int ACol, int ARow, int Pos) {
  if (!IsScrollBarCell(ACol, ARow)) return;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  // The position is stored as given, with no clamping to a range.
  GetCellGraphic(b.X, b.Y)->CellIndex = Pos;
  RepaintCell(DisplColIndex(ACol), ARow);
}

bool TAdvStringGrid::GetCommentText(int ACol, int ARow, String& Text) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctComment) return false;
  Text = g->CellText;
  return true;
}

TColor TAdvStringGrid::GetShapeColor(int ACol, int ARow) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // A shape has no use for an index, so CellIndex carries its colour; clNone stands for "no shape
  // here".
  return g && g->CellType == ctShape ? static_cast<TColor>(g->CellIndex) : clNone;
}

void TAdvStringGrid::SetShapeColor(int ACol, int ARow, TColor Color) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctShape) return;
  g->CellIndex = static_cast<int>(Color);
  RepaintCell(DisplColIndex(ACol), ARow);
}

bool TAdvStringGrid::GetImageIndex(int ACol, int ARow, int& Index) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Without an image list the index would refer to nothing, so the call fails and Index keeps the
  // caller's value.
  if (!g || g->CellType != ctImageList || !GetGridImageList()) return false;
  Index = g->CellIndex;
  return true;
}

void TAdvStringGrid::SetImageIndex(int ACol, int ARow, int Index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctImageList || !GetGridImageList()) return;
  g->CellIndex = Index;
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TAdvStringGrid::GetCellErrorRange(int ACol, int ARow, int& From, int& Len) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  From = g ? g->CellErrFrom : 0;
  Len = g ? g->CellErrLen : 0;
}

bool TAdvStringGrid::GetCellBalloonInfo(int ACol, int ARow, String& Title, String& Text, int& Icon) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  // Besides real balloon cells, check boxes and radio buttons can carry a balloon, marked by
  // CellAngle 1.
  const bool balloon = g->CellType == ctBalloon ||
                       (g->CellAngle == 1 && (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox ||
                                              g->CellType == ctRadioButton));
  if (!balloon) return false;
  // The first string is the title, the second the text. A missing one leaves the caller's variable
  // untouched, so callers should initialise both.
  if (const TStringList* l = g->Object<TStringList>()) {
    if (l->Count() > 0) Title = (*l)[0];
    if (l->Count() > 1) Text = (*l)[1];
  }
  Icon = g->CellIndex & 0xFF;
  return true;
}

bool TAdvStringGrid::PtInCellCheckBox(int ACol, int ARow, int X, int Y) {
  const int rc = RealColIndex(ACol);
  if (!IsCellTypeIn(rc, ARow, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctRadioButton,
                               ctTriStateCheckBox}))
    return false;
  // Without precise checking a hit anywhere in the cell counts, and the geometry below is not
  // needed.
  if (!MouseActions.PreciseCheckBoxCheck) return true;
  const TGridCoord b = GetBaseCell(rc, ARow);
  const TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  const TRect r = CellRectEx(ACol, ARow);
  const int s = ControlLook.CheckSize();
  int top = 0, left = r.Left + 2;
  switch (g->CellVAlign) {
    case vaTop: top = r.Top + 2; break;
    case vaBottom: top = r.Bottom - s - 2; break;
    // Centres the box by halving the free space: height 22 and box size 14 leave 8, so the box
    // starts 4 below the top.
    case vaCenter: top = r.Top + (r.Height() - s) / 2; break;
    default: break;
  }
  if (g->CellHAlign == haRight) {
    left = r.Right - s - 2;
    const String t = Cells(rc, ARow);
    // A right-aligned box stands to the left of its text, so it moves over by the text width as
    // measured with the canvas's current font.
    if (!t.empty()) left -= Canvas().TextWidth(t);
  } else if (g->CellHAlign == haCenter) {
    left = r.Left + (r.Width() - s) / 2;
  }
  // The right and bottom edges are exclusive, so exactly s pixels count in each direction.
  return X >= left && X < left + s && Y >= top && Y < top + s;
}
