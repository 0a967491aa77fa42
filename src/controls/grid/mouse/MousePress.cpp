// The left press on the grid: which target under the point takes it (resizer handle, touch
// scroll, fixed sizing, fixed buttons, rating, button and check-box cells, drag arming, anchors,
// header selections, direct edit) and the state it leaves for the moves and the release.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/mouse/CellTargets_p.h"
#include "platform/windows/Shell.h"

#include <algorithm>

using namespace gridmouse;

namespace {
// OpenAnchor looks for this prefix in an upper-cased copy of the anchor, so it has to stay in
// capitals. Its seven characters are the 7 that OpenAnchor skips; change the two together.
constexpr char16_t kCellPrefix[] = u"CELL://";

// Raises only the ASCII letters a to z and leaves other characters as they are. The length never
// changes, so an index found in the result is also valid in the original string.
String Upper(const String& S) {
  String u = S;
  for (char16_t& c : u)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return u;
}

// The schemes a press may hand to the desktop's opener.
bool IsOpenableUrl(const String& Anchor) {
  const String u = Upper(Anchor);
  for (const char16_t* scheme : {u"HTTP://", u"HTTPS://", u"MAILTO:", u"FTP://"}) {
    const String s(scheme);
    if (u.compare(0, s.size(), s) == 0) return true;
  }
  return false;
}
}  // namespace

void TAdvStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press ends a cell hint.
  if (FHintWindow && !FMouse.SizingHintShowing) FHintWindow->ReleaseHandle();
  FHintCell = {-1, -1};
  // The press is used up by ending the panning; no cell sees it, whichever button it was.
  if (FPanning) {
    // Any press ends panning.
    EndPanning();
    return;
  }
  switch (Button) {
    case TMouseButton::mbMiddle:
      // Panning needs at least one row below the fixed ones, otherwise there is nothing to scroll.
      if (FWheelLines != 0 && IntelliPan != ipNone && TBaseGrid::FixedRows() < RowCount()) StartPanning(X, Y);
      break;
    case TMouseButton::mbLeft:
      // The second press of a double click arrives here with ssDouble set and goes to its own
      // handler, so WMLButtonDown does not run for it from here.
      if (Shift & ssDouble) WMLButtonDblClk(Shift, X, Y);
      else WMLButtonDown(Shift, X, Y);
      break;
    case TMouseButton::mbRight: WMRButtonDown(Shift, X, Y); break;
  }
}

// The double click's own call runs from the double-click handler.
void TAdvStringGrid::DblClick() {}

// Takes one of two ways: an anchor holding the cell prefix moves the current cell inside the grid,
// and any other must pass IsOpenableUrl before it leaves the grid. An anchor that fits neither is
// dropped silently.
void TAdvStringGrid::OpenAnchor(const String& Anchor) {
  const String upper = Upper(Anchor);
  const auto at = upper.find(kCellPrefix);
  if (at == String::npos) {
    if (!IsOpenableUrl(Anchor)) return;
    // An assigned OpenUrl handler replaces ShellOpen; the two never both run.
    if (OpenUrl) OpenUrl(Anchor);
    else ShellOpen(Anchor);
    return;
  }
  TPoint p{-1, -1};
  // The position comes from the upper-cased copy but is used on the original text, which works
  // because Upper keeps the length. With the prefix at 0, parsing starts at index 7.
  if (!ParseRowColRef(StringView(Anchor).substr(at + 7), p)) return;
  // A reference outside the grid is ignored before SetRow and SetCol can see it.
  if (p.X < 0 || p.Y < 0 || p.X >= ColCount() || p.Y >= RowCount()) return;
  SetRow(p.Y);
  SetCol(p.X);
  ScrollCellIntoView(p.X, p.Y);
}

// Finds the target by running the HTML text routine over the cell with the mouse point and
// collecting what lies there. ACol is the displayed column, used for the rectangle; the text is
// read through the real column. True needs both a reported hit and a non-empty anchor or control
// ID.
bool TAdvStringGrid::HitTestAnchor(int ACol, int ARow, int X, int Y, THtmlHit& Hit) {
  const int rc = RealColIndex(ACol);
  const String text = Cells(rc, ARow);
  TRect r = CellRectEx(ACol, ARow);
  // The layout decides which word lies under the point, so the margins, the check-box shift and
  // the font below have to agree with how the cell is painted. A change on one side only would
  // move the hits away from the visible links.
  r = {r.Left + kTextMarginX + 1, r.Top + kTextMarginY + 1, r.Right - kTextMarginX, r.Bottom};
  if (IsCheckBoxCell(rc, ARow)) r.Left += kCheckSize;
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(IsFixedCell(ACol, ARow) ? FixedFont : Font());
  String plain, focus;
  int ex = 0, ey = 0, count = 0;
  TRect hitRect;
  Hit = THtmlHit{};
  const bool hit = DrawHtmlTextEx(canvas, text, r, nullptr, X, Y, -1, -1, 0, true, false, false, false, true, false,
                                  WordWrap(), false, 1.0, URLColor, clNone, clNone, 0x808080, Hit.Anchor, plain, focus,
                                  Hit.Title, ex, ey, count, Hit.Index, hitRect, Hit.ControlRect, Hit.ControlID,
                                  Hit.ControlValue, Hit.ControlType, nullptr, nullptr, this, false);
  return hit && (!Hit.Anchor.empty() || !Hit.ControlID.empty());
}

// True means the press is used up and WMLButtonDown stops there; false lets it go on to header
// selection, check boxes and the platform's press. Form controls are tried first, then anchors,
// then cells that merely contain control markup.
bool TAdvStringGrid::PressAnchor(int ACol, int ARow, int RealCol, int X, int Y) {
  const String text = Cells(RealCol, ARow);
  // Kind 1 is tested as HTML, with the point deciding the target. For other text the whole cell
  // text becomes the anchor as soon as it contains a URL, wherever in the cell the press lands.
  const int kind = GetTextType(text, EnableHTML);
  if (!URLShow && kind != 1) return false;
  THtmlHit hit;
  if (kind != 1 && ContainsUrl(text)) hit.Anchor = text;
  // A failed test may have left some fields filled, so the hit is emptied before the fields are
  // read below.
  if (kind == 1 && !HitTestAnchor(ACol, ARow, X, Y, hit)) hit = THtmlHit{};
  if (!hit.ControlID.empty()) {
    // Permission narrows step by step: grid options, then the cell's ReadOnly, then the event,
    // which is asked only while the answer is still yes. A refused control still uses up the
    // press, so the cell is not selected or edited instead.
    bool canEdit = (Options() & goEditing) || Navigation.AlwaysEdit;
    if (canEdit && HasCellProperties(RealCol, ARow) && CellProperties(RealCol, ARow)->ReadOnly) canEdit = false;
    if (canEdit && OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
    if (!canEdit) return true;
    const String type = Upper(hit.ControlType);
    String stored = text;
    if (type == u"BUTTON") {
      FMouse.FormControlCell = {ACol, ARow};
      // Stays set while the button is held; WMLButtonUp clears it and repaints the cell recorded
      // here.
      FMouse.FormButtonDown = true;
      RepaintCell(ACol, ARow);
    } else if (type == u"CHECK") {
      // Flips the stored value regardless of case: "true" becomes FALSE, and anything else, an
      // empty value included, becomes TRUE.
      SetHtmlControlValue(stored, hit.ControlID, Upper(hit.ControlValue) == u"TRUE" ? u"FALSE" : u"TRUE");
      SetCells(RealCol, ARow, stored);
    } else if (type == u"RADIO") {
      // Clearing comes before setting; the other way round the newly chosen radio control would be
      // cleared with the rest.
      stored = ClearHtmlRadioControls(stored);
      SetHtmlControlValue(stored, hit.ControlID, u"TRUE");
      SetCells(RealCol, ARow, stored);
    }
    if (OnControlClick) OnControlClick(this, ARow, ACol, hit.ControlID, hit.ControlType, hit.ControlValue);
    // The editor gets the updated markup in stored, not the text read at the start, so a check or
    // radio change just made is not lost.
    ShowFormControlEditor(stored, hit.ControlType, hit.ControlID, hit.ControlValue, hit.ControlRect, ACol, RealCol,
                          ARow);
    return true;
  }
  if (!hit.Anchor.empty()) {
    bool autoHandle = true;
    if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, hit.Anchor, autoHandle);
    // The event handler can set autoHandle to false to deal with the anchor itself; the press
    // counts as used either way.
    if (autoHandle) OpenAnchor(hit.Anchor);
    return true;
  }
  // The press hit a cell with form controls but none of the controls. The cell is selected and the
  // press ends here, so direct editing never opens on the markup.
  if (kind == 1 && Upper(text).find(u"<CONTROL") != String::npos) {
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    MouseEndCellEdit();
    SelectSingleCell(ACol, ARow);
    return true;
  }
  return false;
}

// Tries the targets one after another, and the first that takes the press returns. The order is
// therefore the priority: moving a block changes which target wins where two overlap. What is
// stored in FMouse on the way is read later by the move handler and WMLButtonUp.
void TAdvStringGrid::WMLButtonDown(TShiftState Shift, int X, int Y) {
  TGridMouseState& m = FMouse;
  m.LeftDown = m.LeftDownForMove = m.LeftDownForPaint = FixedCellPressed = true;
  // Cleared for each press because the direct-edit decision near the end reads them; a flag left
  // from an earlier press would open an editor on an ordinary click.
  m.SpinUpPressed = m.SpinDownPressed = m.ComboButtonPressed = false;
  m.PressInGrid = true;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  // Taken before anything below can change the selection. The resizer and all the Shift extensions
  // measure from this rectangle.
  const TGridRect oldSel = Selection();

  // The selection-resizer handle: the selection stays, and moves extend it.
  auto onResizer = [&] {
    if (!SelectionResizer || !SelectionRectangle) return false;
    // The handle is the kResizerSize square in the bottom right corner of the selection's last
    // cell.
    TRect r = CellRectEx(oldSel.Right, oldSel.Bottom);
    return TRect{r.Right - kResizerSize, r.Bottom - kResizerSize, r.Right, r.Bottom}.Contains(X, Y);
  };
  auto pressResizer = [&](bool setSelecting) {
    m.OriginSelection = oldSel;
    // The release fills the grown selection from the cells copied now.
    CopySelectionToClipboard();
    m.FillPending = true;
    // The platform's press can move the current cell, which is why the old selection is put back
    // right after it.
    if (!(Options() & goEditing) && !MouseActions.RangeSelectAndEdit) HandleMouseDown(TMouseButton::mbLeft, Shift, X, Y);
    // The selection, and with it the current cell, stay as they were.
    SetSelection(oldSel);
    if (setSelecting) SetGridState(gsSelecting);
    HandleMouseMove(0, X, Y);
  };
  if (onResizer()) {
    pressResizer(true);
    return;
  }

  // Touch scroll: the release decides between a tap and a flick.
  if (MouseActions.TouchScroll && !(ACol == Col() && ARow == Row())) {
    // Only the time, the point and the top row are noted; selecting waits for the release. A press
    // on the current cell does not come here and is handled as a normal press, so it can still
    // edit.
    m.TouchTick = TickCount();
    m.TouchPoint = {X, Y};
    m.TouchTopRow = TopRow();
    m.TouchScrollActive = true;
    // Stops a flick still running: the timer handler switches itself off at the next tick that
    // finds no speed left.
    FFlickSpeed = 0;
    return;
  }

  if ((Options() & goEditing) && MouseActions.RangeSelectAndEdit &&
      !(ACol >= oldSel.Left && ACol < oldSel.Right && ARow >= oldSel.Top && ARow < oldSel.Bottom))
    SetOptions(Options() & ~goEditing);

  if (OnCanClickCell) {
    // The event comes before the range check, so its handler can receive -1 for row and column
    // when the point is on no cell.
    bool allow = true;
    OnCanClickCell(this, ARow, ACol, allow);
    if (!allow) return;
  }

  if (m.HoverTarget == htResizer) {
    // The hover state set by earlier moves also starts a resize, but after the click event has had
    // its say and without forcing the selecting state.
    pressResizer(false);
    return;
  }

  const TShiftState mod = SingleModifier(Shift);
  // A press without Ctrl on a data cell starts the list of separate cells afresh; HandleMouseUp
  // puts the cell in on release. With Ctrl the list is kept so that the release can toggle one
  // cell in it.
  if (MouseActions.DisjunctCellSelect() && mod != ssCtrl && ACol >= 0 && ARow >= 0 && !IsFixedCell(ACol, ARow)) {
    m.DisjunctCells.clear();
    Invalidate();
  }

  FEditState.LookupText.clear();
  m.HoverAnchorCell = {-1, -1};
  m.PendingOleDrag = false;
  m.PressedCell = {-1, -1};
  m.ScrollOriginLeftCol = LeftCol();
  m.ScrollOriginTopRow = TopRow();

  // The sizing reference cell, up-left of the press.
  if (ARow == 0) MouseToCell(X - 5, Y, m.SizingCol, m.SizingRow);
  else if (ACol == 0) MouseToCell(X, Y - 4, m.SizingCol, m.SizingRow);
  else MouseToCell(X - 5, Y - 4, m.SizingCol, m.SizingRow);
  if (Look == glListView && m.HoverHeaderCell.X >= 0 &&
      (m.HoverHeaderCell.X < FixedCols() || m.HoverHeaderCell.Y < FixedRows()))
    RepaintCell(m.HoverHeaderCell.X, m.HoverHeaderCell.Y);
  if (m.SizingCol >= 0 && m.SizingRow >= 0) {
    // The sizes before any drag. WMLButtonUp hands them to UserSizedColumn and UserSizedRow as the
    // old size once the sizing has ended.
    m.SizingWidth = ColWidths(m.SizingCol);
    m.SizingHeight = RowHeights(m.SizingRow);
  }
  m.PressX = X;
  m.PressY = Y;

  // Worked out from the cell really under the point, before a merged cell is replaced by its base
  // cell below.
  const bool fixedPress = ACol >= 0 && ARow >= 0 && (ACol < FixedCols() || ARow < FixedRows());

  if (ACol < 0 || ARow < 0) {
    MouseEndCellEdit();
    if (!FixedRowAlways) HandleMouseDown(TMouseButton::mbLeft, Shift, X, Y);
    return;
  }

  // PressCell keeps the cell under the point, while ACol and ARow become the base cell of a merged
  // range. Everything from here on, the rectangle R included, refers to the base cell.
  m.PressCell = {ACol, ARow};
  const TGridCoord base = GetBaseCell(ACol, ARow);
  ACol = base.X;
  ARow = base.Y;
  const TRect R = CellRectEx(ACol, ARow);
  // Cell contents and cell kinds are looked up by the real column, rectangles and events by the
  // displayed one. Mixing them up goes wrong as soon as the two differ.
  const int rc = RealColIndex(ACol);

  if (FixedRowAlways && RowCount() == FixedRows() && ARow == RowCount() - 1) {
    HandleMouseDown(TMouseButton::mbLeft, Shift, X, Y);
    return;
  }

  // The filter row stays the filter row when a filter left no data row: its edit and its type
  // menu are the way back.
  if (IsDisplacedFilterCell(ACol, ARow)) {
    MouseEndCellEdit();
    FMouse.FilterGlyphCol = -1;
    PressFilterCell(ACol, ARow, X, Y);
    return;
  }

  if (MouseActions.CaretPositioning) m.CaretToMouse = true;

  // Fixed column (row) sizing armed by the move handler.
  auto startFixedSizing = [&](TFixedSizing& s, bool cols, int pos) {
    // Adds up the sizes plus one pixel of grid line each and takes the border less than 3 pixels
    // from the press. With widths 20 and 30 the borders are at 21 and 52, so a press at 51 gives
    // Index 1. If two borders are near enough, the later one wins.
    s.Active = true;
    s.Pos = pos;
    ShowSizingLine(cols, pos);
    int sum = 0;
    const int n = cols ? FixedCols() : FixedRows();
    for (int i = 0; i < n; ++i) {
      sum += (cols ? ColWidths(i) : RowHeights(i)) + 1;
      if (std::abs(sum - pos) < 3) s.Index = i;
    }
  };
  if (m.FixedColSizing.Armed) {
    startFixedSizing(m.FixedColSizing, true, X);
    return;
  }
  if (m.FixedRowSizing.Armed) {
    startFixedSizing(m.FixedRowSizing, false, Y);
    return;
  }

  if (fixedPress || IsFixedCell(ACol, ARow)) MouseEndCellEdit();

  // A cell can be fixed without lying in the fixed rows or columns. Such a cell shares the button
  // look below, but later it only reports its click and returns before the platform's press.
  const bool eventFixed = !fixedPress && IsFixedCell(ACol, ARow);
  bool node = IsNode(ARow);
  if ((fixedPress || eventFixed) && FixedAsButtons && (Options() & goFixedVertLine) &&
      (Options() & goFixedHorzLine) && !(node && ACol == 0 && PtInNodeGlyph(ARow, X))) {
    m.FixedButtonRect = R;
    // WMLButtonUp recognises the pending button by PressedCell and clicks it. Clearing node below
    // keeps the same press from also working the node glyph.
    m.PressedCell = {ACol, ARow};
    m.FixedButtonDown = true;
    RepaintCell(ACol, ARow);
    node = false;
  }

  PressSpinButtons(ARow, rc, R, X, Y);
  if (node && PressNodeGlyph(ACol, ARow, X, Shift)) return;

  // Column 0 of a tree's data rows only reports the click.
  if (ACol == 0 && ARow >= FixedRows() && HasNodes() && !MouseActions.RowSelect && !(Options() & goRowSizing)) {
    // Calls TCustomControl directly and so steps over TBaseGrid's press: selection and current
    // cell stay where they are.
    TCustomControl::MouseDown(TMouseButton::mbLeft, mod, X, Y);
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    return;
  }

  // Radio items: the press chooses the item under it.
  if (IsRadioCell(rc, ARow) && (CellCanEdit(rc, ARow) || ControlLook.RadioAlwaysActive)) {
    MouseEndCellEdit();
    // The item is found from a point relative to the cell's top left corner, not to the grid.
    ClickRadioCell(rc, ARow, X - R.Left, Y - R.Top);
    SetFocus();
    return;
  }

  // A press on a selection arms a drag (the move handler starts it).
  if ((InSelection(Selection(), ACol, ARow) || (ARow < FixedRows() && !EnhRowColMove)) && !(Options() & goEditing) &&
      !IsButtonCell(rc, ARow) && !IsCheckBoxCell(rc, ARow) && DragDropSettings.OleDropSource &&
      !(ARow < FixedRows() && (MouseActions.ColSelect || MouseActions.AllSelect)) && ACol >= FixedCols() &&
      (X - R.Left >= 4 || !(Options() & goColSizing))) {
    SetFocus();
    TCustomControl::MouseDown(TMouseButton::mbLeft, mod, X, Y);
    // If this is still set at the release, no drag was started, and WMLButtonUp then makes the
    // selection that this press leaves out.
    m.PendingOleDrag = true;
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    return;
  }

  // RangeSelectAndEdit counts as permission on its own, because goEditing may just have been
  // switched off further up for this same press.
  const bool editablePermit = (Options() & goEditing) || MouseActions.RangeSelectAndEdit;
  // Takes the displayed column and converts it itself. Each call can fire OnCanEditCell, so the
  // answer needed later is stored once in editable.
  auto canEdit = [&](int c, int r) {
    if (!editablePermit) return false;
    TCellProperties* p = HasCellProperties(RealColIndex(c), r) ? CellProperties(RealColIndex(c), r) : nullptr;
    if (p && p->ReadOnly) return false;
    bool allow = true;
    if (OnCanEditCell) OnCanEditCell(this, r, c, allow);
    return allow;
  };

  // Rating: half stars of 9 pixels.
  if (IsRatingCell(rc, ARow) && canEdit(ACol, ARow)) {
    MouseEndCellEdit();
    // Whole half stars are counted, then halved: 40 pixels into the cell gives 40 / 9 = 4, so a
    // rate of 2.0. The first 9 pixels give 0, which lets the user clear the rating.
    double rate = static_cast<int>((X - R.Left) / kRatingHalfStar) / 2.0;
    if (RatingChange(rc, ARow, rate)) {
      // The cell's text is what the rating shows; the graphic keeps the value for empty cells.
      SetFloats(rc, ARow, rate);
      if (TCellGraphic* g = Graphic(*this, rc, ARow)) g->CellValue = rate;
      RepaintCell(ACol, ARow);
    }
    return;
  }

  // Button and expand cells: held down until the release.
  if (IsButtonCell(rc, ARow) || IsExpandCell(rc, ARow)) {
    MouseEndCellEdit();
    if (PressButtonRect(*this, ACol, ARow).Contains(X, Y)) {
      // Shows the button as held until WMLButtonUp lets it up. A press beside the button rectangle
      // does not return and continues as an ordinary press on the cell.
      if (TCellGraphic* g = Graphic(*this, rc, ARow)) g->CellBoolean = true;
      m.PressedCell = {ACol, ARow};
      RepaintCell(ACol, ARow);
      if (OnClickCell) OnClickCell(this, ARow, ACol);
      return;
    }
  }

  // A merged cell selects its base cell.
  int px = X, py = Y;
  if (IsMergedCell(ACol, ARow) && !IsFixedCell(ACol, ARow) && !OnMouseDown) {
    // A point 2 pixels inside the base cell makes the platform's press resolve to that cell. With
    // an OnMouseDown handler assigned the real point is kept, and the hit tests below use X and Y
    // in any case.
    px = R.Left + 2;
    py = R.Top + 2;
  }

  if (ACol >= ColCount() || ARow >= RowCount()) {
    HandleMouseDown(TMouseButton::mbLeft, Shift, px, py);
    return;
  }

  if (m.SizingCol >= 0 && m.SizingRow >= 0) {
    const TRect sr = CellRectEx(m.SizingCol, m.SizingRow);
    // Distance from the press to the border being sized: a border at 120 pressed at 118 gives -2.
    m.SizingOffsetX = X - sr.Right;
    m.SizingOffsetY = Y - sr.Bottom;
  } else {
    m.SizingOffsetX = X;
    m.SizingOffsetY = Y;
  }

  // Disjunct rows and columns.
  if (MouseActions.DisjunctRowSelect() && ARow >= FixedRows() && (ACol != 0 || !MouseActions.HotmailRowSelect())) {
    if (Shift & ssShift) {
      HandleMouseDown(TMouseButton::mbLeft, Shift, px, py);
      // Set after the platform's press so that it overrides the selection made there. The old top
      // left cell is the pivot: with old top row 5, pressing row 9 selects 5 to 9 and pressing row
      // 2 selects 2 to 5.
      SetSelection(TGridRect{std::min(ACol, oldSel.Left), std::min(ARow, oldSel.Top), std::max(ACol, oldSel.Left),
                             std::max(ARow, oldSel.Top)});
      return;
    }
    if ((Shift & ssCtrl) || MouseActions.DisjunctRowSelectNoCtrl) {
      // A row that is already selected is dropped only on release, leaving the selection intact
      // while the button is down.
      if (RowSelect(ARow)) m.DeselectOnRelease = true;
    } else {
      m.PlainDisjunctClick = true;
      // Alt keeps the rows selected so far.
      if (!(Shift & ssAlt)) ClearRowSelect();
    }
  }
  if (MouseActions.DisjunctColSelect() && ACol >= FixedCols()) {
    if (Shift & ssCtrl) {
      if (ColSelect(ACol)) m.DeselectOnRelease = true;
    } else {
      m.PlainDisjunctClick = true;
      ClearColSelect();
    }
  }

  if (PressAnchor(ACol, ARow, rc, X, Y)) return;

  // Header selections: the corner selects all, a row or column header its row or column.
  m.PressedHeaderIndex = -1;
  const bool fixedCol = ACol < FixedCols(), fixedRow = ARow < FixedRows();
  if (fixedCol && fixedRow && MouseActions.AllSelect && (Options() & goRangeSelect) && m.HoverTarget == htCorner) {
    SetFocus();
    TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
    BeforeSelectAll(all);
    SetSelection(all);
    MouseEndCellEdit();
  } else if (fixedCol && !fixedRow && MouseActions.RowSelect && m.HoverTarget == htRowHeader) {
    if (EditorMode()) SetFocus();
    if (MouseActions.DisjunctCellSelect()) m.DisjunctCells.clear();
    // Shift extends from the old top row, whatever the old bottom was: selection 5 to 8 and a
    // press on row 2 gives 2 to 5.
    const int top = (Shift & ssShift) ? std::min(ARow, oldSel.Top) : ARow;
    const int bottom = (Shift & ssShift) ? std::max(ARow, oldSel.Top) : ARow;
    SetSelection(TGridRect{FixedCols(), top, ColCount() - 1, bottom});
    MouseEndCellEdit();
    m.HeaderSelectAnchor = ARow;
    RepaintCol(0);
  } else if (!fixedCol && fixedRow && MouseActions.ColSelect && (Options() & goRangeSelect) &&
             m.HoverTarget == htColumnHeader) {
    SetFocus();
    if (MouseActions.DisjunctCellSelect()) m.DisjunctCells.clear();
    int left = ACol, right = ACol;
    if (Shift & ssShift) {
      // Columns keep the far edge of the old selection instead: with columns 3 to 5 selected,
      // pressing 1 gives 1 to 5 and pressing 7 gives 3 to 7.
      if (ACol < oldSel.Left) right = oldSel.Right;
      else left = oldSel.Left;
    }
    SetSelection(TGridRect{left, FixedRows(), right, RowCount() - 1});
    MouseEndCellEdit();
    m.HeaderSelectAnchor = ACol;
  }
  // Source index for MoveColumn or MoveRow when an enhanced move ends. It stays -1 for data cells
  // and the corner, and WMLButtonUp then moves nothing.
  if (fixedRow && !fixedCol) m.PressedHeaderIndex = ACol;
  else if (fixedCol && !fixedRow) m.PressedHeaderIndex = ARow;

  m.PressOffset = {X - R.Left, Y - R.Top};

  const bool editable = canEdit(ACol, ARow);

  // Check boxes and radio buttons toggle at once.
  if (ACol < ColCount() && ARow < RowCount() &&
      (editable || ControlLook.CheckAlwaysActive || (ACol == 0 && MouseActions.HotmailRowSelect())) &&
      (IsCheckBoxCell(rc, ARow) || IsRadioButtonCell(rc, ARow)) && PtInCellCheckBox(ACol, ARow, X, Y)) {
    PressCheckBox(ACol, ARow, rc, Shift, X, Y);
    return;
  }

  // Has to run before buttonEdit is worked out, since that reads the pressed flags.
  PressAlwaysVisibleButtons(ACol, ARow, rc, R, X, Y);
  const bool dataCell = !fixedCol && !fixedRow;
  const bool combo = dataCell && ControlLook.DropDownAlwaysVisible() && HasComboBox(rc, ARow);
  // A press on an always-visible spin or drop-down button edits at once.
  const bool buttonEdit = (m.SpinUpPressed || m.SpinDownPressed || m.ComboButtonPressed) && editable;
  const bool directEdit = MouseActions.DirectEdit || (combo && editable) || buttonEdit;
  if (dataCell && (editable || (combo && MouseActions.EditOnDblClickOnly())) && directEdit) {
    MouseEndCellEdit();
    SetFocus();
  }

  const TGridRect sel = Selection();
  const bool onCurrent = R.Contains(X, Y) && sel.Left == ACol && sel.Right == ACol && sel.Top == ARow &&
                         sel.Bottom == ARow;
  bool restartSelecting = false;
  // The press begins a range here instead of an edit. The selecting state is set again at the very
  // end because the steps in between can reset it.
  if (!onCurrent && MouseActions.RangeSelectAndEdit && !IsFixedCell(ACol, ARow) && !editable) {
    restartSelecting = true;
    SetOptions(Options() & ~goEditing);
  }

  if (eventFixed) {
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    return;
  }

  // The platform's press: focus, current cell, selecting, sizing or moving.
  const bool partialCell = ARow == TopRow() + VisibleRowCount() || ACol == LeftCol() + VisibleColCount() ||
                           (ACol == LeftCol() && LeftCol() > FixedCols());
  const int keepLeft = LeftCol();
  const bool keepHorz = (Options() & goRowSelect) && Navigation.KeepHorizScroll;
  // The platform's press may scroll sideways; holding back updates until the old left column is
  // restored hides that jump.
  if (keepHorz) BeginUpdate();
  const int oldTop = TopRow();
  const bool alwaysEdit = Navigation.AlwaysEdit;
  // Off only for the length of the platform's press. The catch path restores it as well and
  // balances BeginUpdate, so an exception from an event handler leaves neither changed.
  Navigation.AlwaysEdit = false;
  try {
    HandleMouseDown(TMouseButton::mbLeft, Shift, px, py);
  } catch (...) {
    Navigation.AlwaysEdit = alwaysEdit;
    if (keepHorz) {
      SetLeftCol(keepLeft);
      EndUpdate();
    }
    throw;
  }
  Navigation.AlwaysEdit = alwaysEdit;
  if (keepHorz) {
    SetLeftCol(keepLeft);
    EndUpdate();
  }
  // The cell counts as partly visible when it follows the fully visible ones: top row 1 with 10
  // visible rows makes row 11 partial. Ending the selecting state there keeps the grid from
  // scrolling on while the button is held.
  if (GridState() == gsSelecting && partialCell && MouseActions.NoAutoRangeScroll) SetGridState(gsNormal);
  if (TopRow() != oldTop && MouseActions.NoScrollOnPartialRow) {
    SetTopRow(oldTop);
    SetGridState(gsNormal);
  }
  // Within 4 pixels of either side of a header the press belongs to sizing and reports no click:
  // for a header from 100 to 180, 103 is sizing and 104 is a click.
  const bool sizingPress =
      fixedRow && (Options() & goColSizing) && (X - R.Left < 4 || R.Right - X < 4);
  if (!sizingPress && OnClickCell) OnClickCell(this, ARow, ACol);
  if (OnCellValidate) RememberEditCell(Col(), Row());

  // Direct edit: a press well inside an editable data cell opens its editor.
  if (X - R.Left >= 4 && dataCell && (editable || (combo && MouseActions.EditOnDblClickOnly())) && directEdit &&
      !gridmouse::IsControlCell(*this, rc, ARow) && !EditorMode()) {
    if (combo && MouseActions.EditOnDblClickOnly() && !(Options() & goEditing)) {
      SetOptions(Options() | goEditing);
      SetFocus();
    }
    bool allow = true;
    // The changing events are asked only when the platform's press has not already made this cell
    // current. A refusal leaves the editor closed.
    if (Row() != ARow && OnRowChanging) OnRowChanging(this, Row(), ARow, allow);
    if (Col() != ACol && OnColChanging) OnColChanging(this, Col(), ACol, allow);
    if ((Row() != ARow || Col() != ACol) && OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, allow);
    if (allow) {
      if (Col() != ACol || Row() != ARow) FocusCell(ACol, ARow, true);
      SetGridState(gsNormal);
      MouseBeginCellEdit();
    }
  }
  if (restartSelecting) SetGridState(gsSelecting);
}

// Wraps the platform's press with the work that comes before and after it, for left and right
// button alike. It finds the cell from the point again, so a caller that shifts the point, as for
// merged cells, also decides which cell is meant.
void TAdvStringGrid::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouse.FilterGlyphCol = -1;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (MouseActions.RangeSelectAndEdit && Button == TMouseButton::mbLeft && !MouseActions.EditOnDblClickOnly()) {
    const bool current = ACol == Col() && ARow == Row();
    if (current && !(Options() & goEditing) && ACol >= FixedCols() && ARow >= FixedRows()) {
      // A press on the cell that is already current switches editing on and opens the editor at
      // once; the first press on a cell only makes it current.
      SetOptions(Options() | goEditing);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      MouseBeginCellEdit();
      return;
    }
    if (!current && (Options() & goEditing) && (Shift & ssShift)) {
      // With Shift the press is meant to extend the selection, so editing is switched off before
      // the platform sees it.
      SetOptions(Options() & ~goEditing);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  if (ACol >= 0 && ARow >= 0) {
    if (PressFixedDropDown(ACol, ARow, X)) return;
    if (IsHoverFixedCell(ACol, ARow) && ControlLook.FixedGradientDownFrom() != clNone && ARow == FixedRows() - 1)
      RepaintCell(ACol, ARow);
  }
  TBaseGrid::MouseDown(Button, Shift, X, Y);
  if (Shift & ssShift && SelectionRectangle) RepaintCellRange(Selection());
  // Fixed cells edited by a click.
  if (ACol >= 0 && ARow >= 0 && (ACol < FixedCols() || ARow < FixedRows())) {
    if (PressFilterCell(ACol, ARow, X, Y)) return;
    const bool left = Button == TMouseButton::mbLeft, right = Button == TMouseButton::mbRight;
    const TRect r = CellRectEx(ACol, ARow);
    // The 4 pixels at each border are left to sizing, but only while the matching sizing option is
    // on. The press is used up even where no editor opens.
    const bool inside = X - r.Left >= 4 && r.Right - X >= 4;
    const bool inside_v = Y - r.Top >= 4 && r.Bottom - Y >= 4;
    if (ARow < FixedRows() && left && MouseActions.FixedRowsEdit == fceLeftClick) {
      if (!(Options() & goColSizing) || inside) ShowFixedCellEditor(ACol, ARow, false);
      return;
    }
    if (ACol < FixedCols() && left && MouseActions.FixedColsEdit == fceLeftClick) {
      if (!(Options() & goRowSizing) || inside_v) ShowFixedCellEditor(ACol, ARow, false);
      return;
    }
    if ((ARow < FixedRows() && right && MouseActions.FixedRowsEdit == fceRightClick) ||
        (ACol < FixedCols() && right && MouseActions.FixedColsEdit == fceRightClick)) {
      ShowFixedCellEditor(ACol, ARow, false);
      return;
    }
  }
  // The cast gives null when no grid is linked or the linked one is another kind. The early
  // returns above skip this step, so a press taken by a fixed cell's editor leaves the partner
  // alone.
  if (auto* partner = dynamic_cast<TAdvStringGrid*>(SyncGrid.Grid())) {
    if (SyncGrid.SelectionColumn) partner->SetCol(Col());
    if (SyncGrid.SelectionRow) partner->SetRow(Row());
  }
}
