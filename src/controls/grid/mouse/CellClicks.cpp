// Cell targets of a press beyond text: the items of radio cells, node glyphs, always-visible
// spin and edit buttons, and the group a release on a node row selects.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/CellEditorSet.h"
#include "controls/grid/mouse/CellTargets_p.h"
#include "platform/runtime/StringList.h"

#include <algorithm>

using namespace gridmouse;

namespace {
// Width of the always-visible editor buttons at a cell's right edge.
constexpr int kCellButtonZone = 18;
}  // namespace

// DX and DY are measured from the cell's origin. The item is found by adding up item extents along
// the layout direction until one contains the point; a point past the last item changes neither
// text nor index, though the cell may already have been focused.
void TAdvStringGrid::ClickRadioCell(int ACol, int ARow, int DX, int DY) {
  if (ACol < 0 || ARow < 0) return;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType != ctRadio) return;
  // The graphic and the texts go by the real column, while focus, font and event need the
  // displayed one.
  const int displayCol = DisplColIndex(b.X);
  if (!IsFixedCell(displayCol, b.Y) && (Col() != displayCol || Row() != b.Y)) FocusCell(displayCol, b.Y, true);
  const TStringList* items = g->Object<TStringList>();
  if (!items) return;
  // The items are measured in the font the cell is painted with (its properties, OnGetCellColor,
  // the zoom).
  TCanvas& canvas = Canvas();
  TFont savedFont;
  savedFont.Assign(canvas.Font());
  TBrush brush;
  GetCellFont(displayCol, b.X, b.Y, brush, canvas.Font(), 0);
  if (ZoomOffset() != 0) canvas.Font().SetSize(canvas.Font().Size() + ZoomOffset());
  const TControlStyle style = ControlLook.ControlStyle();
  // The room each radio circle takes: the configured size for classic and flat styles, otherwise
  // 16 pixels.
  const int gap = style == csClassic || style == csFlat ? ControlLook.RadioSize() : 16;
  const bool horizontal = g->CellBoolean;
  const int step = std::max(gap, canvas.TextHeight(u"gh"));
  const int at = horizontal ? DX : DY;
  // Both ends are strict: a point on a boundary between two items takes neither.
  int chosen = -1;
  // With a gap of 16 and text widths of 30 and 40, item 0 spans 0 to 46 and item 1 spans 46 to
  // 102. DX 50 picks item 1; DX 46 picks none.
  int before = 0;
  for (int i = 0; i < items->Count() && chosen < 0; ++i) {
    const int after = before + (horizontal ? canvas.TextWidth((*items)[i]) + gap : step);
    if (at > before && at < after) chosen = i;
    before = after;
  }
  // The canvas is shared with painting, so its font is put back before the early return and before
  // any event handler runs.
  canvas.Font().Assign(savedFont);
  if (chosen < 0) return;
  SetCells(b.X, b.Y, (*items)[chosen]);
  SetRadioIndex(b.X, b.Y, chosen);
  if (OnRadioClick) OnRadioClick(this, displayCol, b.Y, chosen);
}

// Without PreciseNodeClick any X counts as a hit. Otherwise the hit range moves right by one
// indent per level: a flat node at level 2 with an indent of 10 accepts 14 < x < 24.
bool TAdvStringGrid::PtInNodeGlyph(int ARow, int X) {
  if (!MouseActions.PreciseNodeClick) return true;
  // A node put on a row by hand (a header's) has no level of its own: it sits at the first.
  const int level = std::max(1, GetNodeLevel(ARow));
  const int indent = CellNode.NodeIndent();
  int width = 4, offset = 4;
  switch (CellNode.NodeType()) {
    case cnFlat: case cnXP: break;
    case cn3D: width = 6; offset = 0; break;
    case cnGlyph:
      width = CellNode.ExpandGlyph().Empty() ? 0 : CellNode.ExpandGlyph().Width() / 2;
      offset = CellNode.ExpandGlyph().Empty() ? 0 : 2;
      break;
    case cnLeaf: width = 8; offset = 2; break;
  }
  const int x = X - CellRectEx(0, ARow).Left;
  return offset + (level - 1) * indent < x && x < width + level * indent;
}

// Returns true only for a node below the header, even if a handler refused the change. A header
// node returns false after it has expanded or contracted everything.
bool TAdvStringGrid::PressNodeGlyph(int ACol, int ARow, int X, TShiftState Shift) {
  if (ACol != 0 || !IsNode(ARow) || !PtInNodeGlyph(ARow, X)) return false;
  // A node in the header expands or contracts every node.
  if (ARow < FixedRows()) {
    if (MouseActions.NodeAllExpandContract) {
      TCellGraphic* g = GetCellGraphic(0, ARow);
      if (g->CellBoolean) ExpandAll();
      else ContractAll();
      // The flag records which way the next press goes, so it flips after each one.
      g->CellBoolean = !g->CellBoolean;
      RepaintCell(0, ARow);
    }
    return false;
  }
  // The qualified call goes directly to TCustomControl's handler, past any override in the classes
  // between. The Y it passes is the top of the cell, not the pointer's.
  TCustomControl::MouseDown(TMouseButton::mbLeft, SingleModifier(Shift), X, CellRectEx(0, ARow).Top);
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  const int realRow = DisplayRowToRealRow(ARow);
  bool allow = true;
  // A true state means contracted, so the press expands. The handler may clear allow; then neither
  // the change nor its after-event happens.
  if (GetNodeState(ARow)) {
    if (OnBeforeExpandNode) OnBeforeExpandNode(this, ARow, realRow, allow);
    if (allow) {
      ExpandNode(realRow);
      if (OnExpandNode) OnExpandNode(this, ARow, realRow);
    }
  } else {
    if (OnBeforeContractNode) OnBeforeContractNode(this, ARow, realRow, allow);
    if (allow) {
      ContractNode(realRow);
      if (OnContractNode) OnContractNode(this, ARow, realRow);
    }
  }
  if (MouseActions.MoveRowOnNodeClick) SetRow(ARow);
  return true;
}

// Only records which half is held. The middle itself counts as up: for a cell from 20 to 40, Y 30
// is up and Y 31 is down.
void TAdvStringGrid::PressSpinButtons(int ARow, int RealCol, const TRect& R, int X, int Y) {
  if (!ControlLook.SpinButtonsAlwaysVisible() || !HasSpinEdit(RealCol, ARow) || X <= R.Right - kCellButtonZone) return;
  if (Y > (R.Top + R.Bottom) / 2) FMouse.SpinDownPressed = true;
  else FMouse.SpinUpPressed = true;
}

void TAdvStringGrid::PressAlwaysVisibleButtons(int ACol, int ARow, int RealCol, const TRect& R, int X, int Y) {
  TGridMouseState& m = FMouse;
  const bool dataCell = ACol >= FixedCols() && ARow >= FixedRows();
  // Assigned on every call, so a press elsewhere clears an earlier one. With the right edge at 100
  // the button covers X 83 to 97.
  m.ComboButtonPressed = dataCell && ControlLook.DropDownAlwaysVisible() && HasComboBox(RealCol, ARow) &&
                         X > R.Right - kCellButtonZone && X < R.Right - 2;
  if (!dataCell || !ControlLook.DropDownAlwaysVisible() || !HasEditButton(RealCol, ARow)) return;
  if (!(X > R.Right - kCellButtonZone && X < R.Right - 2 && Y >= R.Top && Y < R.Bottom)) return;
  // The ellipsis button of a cell not yet edited: the editor opens and the button clicks at once.
  MouseEndCellEdit();
  SetCol(ACol);
  SetRow(ARow);
  MouseBeginCellEdit();
  if (!OnEllipsClick) return;
  TGridEditBtn& editor = CellEditors().EditBtnEditor();
  const String before = editor.Text();
  String s = before;
  OnEllipsClick(this, RealCol, ARow, s);
  // The editor's text is replaced only if the handler changed it, so an untouched text causes no
  // change in the editor.
  if (s != before) editor.SetText(s);
}

// Applies to expanded nodes only. The span counts the node row: for row 5 with span 4, disjunct
// selection marks rows 6 to 8, while the rectangle covers rows 5 to 8. Both stop at the last row.
void TAdvStringGrid::AutoSelectGroupOnRelease(int ACol, int ARow) {
  if (ARow < 0 || ACol <= 0 || !IsNode(ARow) || !Grouping.AutoSelectGroup || GetNodeState(ARow)) return;
  const int span = GetNodeSpan(ARow);
  if (MouseActions.DisjunctRowSelect()) {
    for (int r = ARow + 1; r < ARow + span && r < RowCount(); ++r) SetRowSelect(r, true);
    return;
  }
  const int bottom = std::min(ARow + span - 1, RowCount() - 1);
  SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, bottom});
}

void TAdvStringGrid::PressCheckBox(int ACol, int ARow, int RealCol, TShiftState Shift, int X, int Y) {
  MouseEndCellEdit();
  SetFocus();
  const bool radio = IsRadioButtonCell(RealCol, ARow);
  if (radio) {
    if (ClickRadioButtonCell(RealCol, ARow, true) && OnRadioButtonClick) OnRadioButtonClick(this, RealCol, ARow);
  } else {
    ToggleCheckBox(RealCol, ARow, true);
  }
  if (ShowModified.Enabled) {
    SetRowModified(ARow, true);
    RepaintCell(0, ARow);
  }
  // A row check box in column 0 selects its row itself.
  if (ACol == 0 && MouseActions.HotmailRowSelect() && !IsKind(*this, RealCol, ARow, {ctRowCheckBox})) {
    SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
    SetRowSelect(ARow, !RowSelect(ARow));
    // The current row has just been deselected, so the rectangle set above must not go on showing
    // it as selected.
    if (ARow == Row() && !RowSelect(ARow)) HideSelectionRect();
  }
  // Read after the toggle, so the event and the header's loop below both receive the new state.
  bool state = false;
  GetCheckBoxState(RealCol, ARow, state);
  if (!Navigation.AlwaysEdit && ACol >= FixedCols() && ARow >= FixedRows()) FocusCell(ACol, ARow, true);
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, state);
  if (HideFocusRect) RepaintCell(ACol, ARow);
  // A header check box passes its state to every row below the header, as row selection in
  // HotmailRowSelect mode and otherwise as check box state.
  if (ARow < FixedRows() && MouseActions.CheckAllCheck) {
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (MouseActions.HotmailRowSelect()) SetRowSelect(r, state);
      else SetCheckBoxState(RealCol, r, state);
    }
    Invalidate();
  }
  TCustomControl::MouseDown(TMouseButton::mbLeft, Shift, X, Y);
  GridClick();
}

bool TAdvStringGrid::PressFixedDropDown(int ACol, int ARow, int X) {
  TGridMouseState& m = FMouse;
  const TRect r = CellRectEx(ACol, ARow);
  // With column sizing on, the last two pixels are left to the sizing border: for a right edge of
  // 100 the button takes X 85 to 97, otherwise up to 99.
  const int right = (Options() & goColSizing) ? r.Right - 2 : r.Right;
  if (!(r.Right - 16 < X && X < right) || !IsHoverFixedCell(ACol, ARow) || !ControlLook.FixedDropDownButton)
    return false;
  m.FixedDropDownPressed = true;
  // With neither a menu nor a handler the press stays recorded as pressed, but false is returned.
  if (!FixedDropDownMenu && !OnFixedDropDownClick) return false;
  m.FixedHoverFrozen = true;
  TPopupMenu* menu = FixedDropDownMenu;
  bool keep = false;
  // The handler can replace the menu or set it to null to show none, and through keep it can leave
  // the hover look frozen after the return.
  if (OnFixedDropDownClick) OnFixedDropDownClick(this, ACol, ARow, menu, keep);
  if (menu) {
    // The cell keeps its hover look, not its pressed look, while the menu is up.
    m.LeftDownForPaint = FixedCellPressed = false;
    HoveredFixedCell = {ACol, ARow};
    RepaintCell(ACol, ARow);
    const TPoint p = ClientToScreen({r.Right - 16, r.Bottom});
    menu->Popup(p.X, p.Y);
    HoveredFixedCell = {-1, -1};
    RepaintCell(ACol, ARow);
  }
  m.FixedHoverFrozen = keep;
  return true;
}
