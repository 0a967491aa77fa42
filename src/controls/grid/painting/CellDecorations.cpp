// What a cell shows besides its text and graphic: the sort glyph of the sorted column's header,
// the modified-row mark, editor buttons shown without an editor, the filter-edit row's glyph and
// the tree lines of node rows.
#include "controls/foundation/CellDrawing.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

namespace {

// Width the always-visible buttons take from the cell's text.
constexpr int kEditorButtonWidth = 16;

// Slots that are not assigned below keep clNone from the initial fill, so every entry of the array
// is defined whatever the tones hold. The glyph is the only slot with a fallback: a background
// tone without a text colour gives a black glyph.
TCellButtonColors ToneButtonColors(const TColorTones& Tones) {
  TCellButtonColors c;
  c.fill(clNone);
  c[kButtonNormalFace] = Tones.Background.BrushColor;
  c[kButtonNormalBorder] = Tones.Background.BorderColor;
  c[kButtonGlyph] = Tones.Background.TextColor == clNone ? clBlack : Tones.Background.TextColor;
  c[kButtonDownFace] = Tones.Selected.BrushColor;
  c[kButtonDownBorder] = Tones.Selected.BorderColor;
  c[kButtonHotFace] = Tones.Hover.BrushColor;
  c[kButtonHotBorder] = Tones.Hover.BorderColor;
  c[kButtonDisabledFace] = Tones.Disabled.BrushColor;
  c[kButtonDisabledBorder] = Tones.Disabled.BorderColor;
  return c;
}

}  // namespace

// RealCol is a real column, so it goes through DisplColIndex before it is compared with the fixed
// columns. When the sort index is shown and its list has entries, only membership of that list
// counts and SortSettings.Column is ignored. Otherwise the single sorted column decides, with -1
// standing for none.
bool TAdvStringGrid::ShowsSortGlyph(int RealCol, int ARow) {
  if (!SortSettings.Show() || FixedRows() <= 0 || ARow != SortSettings.Row()) return false;
  if (DisplColIndex(RealCol) < FixedCols() && !SortSettings.FixedCols) return false;
  if (SortSettings.IndexShow && FSortIndexList.Count() > 0) return FSortIndexList.FindSortColumn(RealCol) >= 0;
  return RealCol == SortSettings.Column && SortSettings.Column != -1;
}

// Y comes before X in the parameters, and the point is the anchor around which the glyph is drawn.
// ACol is looked up in the sort index list, so it must be a real column, which is what
// DrawSortGlyph passes.
void TAdvStringGrid::DrawSortIndicator(TCanvas& Canvas, int ACol, int Y, int X) {
  const TColor savedPen = Canvas.Pen().Color();
  if (SortSettings.IndexShow && FSortIndexList.Count() > 0) {
    const int at = FSortIndexList.FindSortColumn(ACol);
    if (at < 0) return;
    const bool descending = FSortIndexList.Descending(at);
    const TBitmap& glyph = descending ? SortSettings.IndexUpGlyph() : SortSettings.IndexDownGlyph();
    if (!glyph.Empty()) {
      DrawBitmapTransparent(Canvas, glyph, FixedColor(),
                            TRect{X - 7, Y - 7, X - 7 + glyph.Width(), Y - 7 + glyph.Height()});
    } else {
      Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      Canvas.Brush().SetColor(SortSettings.IndexColor);
      Canvas.Pen().SetColor(SortSettings.IndexColor);
      if (descending)
        Canvas.Polygon({{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}});
      else
        Canvas.Polygon({{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
    }
    // The font is copied first because its colour and size are changed on the canvas itself. The
    // clear brush keeps the text background from covering the triangle or bitmap just drawn. The
    // number is the list position plus one, so the entry at index 0 shows "1".
    TFont saved;
    saved.Assign(Canvas.Font());
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Font().SetColor(clBlack);
    Canvas.Font().SetSize(6);
    Canvas.TextOut(X - 2, descending ? Y - 4 : Y - 2, IntToStr(at + 1));
    Canvas.Font().Assign(saved);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Pen().SetColor(savedPen);
    return;
  }
  const bool descending = SortSettings.Direction == sdDescending;
  const TBitmap& glyph = descending ? SortSettings.DownGlyph() : SortSettings.UpGlyph();
  if (!glyph.Empty()) {
    DrawBitmapTransparent(Canvas, glyph, FixedColor(),
                          TRect{X - 4, Y - 4, X - 4 + glyph.Width(), Y - 4 + glyph.Height()});
    Canvas.Brush().SetColor(FixedColor());
    return;
  }
  Canvas.Pen().SetWidth(1);
  // Without a bitmap the triangle is only outlined, 8 pixels each way around the point. Each
  // LineTo continues from the last end point, so the pen colour can change midway: white for some
  // edges and grey for the others gives an engraved look.
  if (descending) {
    Canvas.Pen().SetColor(clWhite);
    Canvas.MoveTo(X + 4, Y - 4);
    Canvas.LineTo(X, Y + 4);
    Canvas.Pen().SetColor(0x808080);
    Canvas.LineTo(X - 4, Y - 4);
    Canvas.LineTo(X + 4, Y - 4);
  } else {
    Canvas.Pen().SetColor(clWhite);
    Canvas.MoveTo(X - 4, Y + 4);
    Canvas.LineTo(X + 4, Y + 4);
    Canvas.LineTo(X, Y - 4);
    Canvas.Pen().SetColor(0x808080);
    Canvas.LineTo(X - 4, Y + 4);
  }
  Canvas.Pen().SetColor(clBlack);
}

void TAdvStringGrid::DrawSortGlyph(TCanvas& Canvas, int RealCol, TRect T, TAlignment HAlign, TVAlignment VAlign,
                                   const String& Text, int GraphicOffset) {
  // The text width is capped so that 16 pixels stay free for the glyph, and the outer max keeps it
  // from going negative in a cell narrower than that. In a 60 pixel cell with 80 pixel text, w is
  // 44 and a left-justified glyph is centred at Left + 54, still inside. Centred text keeps the x
  // set next, near the left edge.
  const int w = std::max(0, std::min(Canvas.TextWidth(Text), T.Width() - 16));
  int x = T.Left + 8;
  if (HAlign == taLeftJustify) x = T.Left + w + GraphicOffset + 10;
  else if (HAlign == taRightJustify) x = T.Right - w - 10;
  const int y = VAlign == vtaTop ? T.Top + 8 : VAlign == vtaBottom ? T.Bottom - 8 : T.Top + T.Height() / 2;
  DrawSortIndicator(Canvas, RealCol, y, x);
}

// ARow is a display row and is mapped to a real row before RowModified is asked. The mark is a
// strip 4 pixels wide down the right edge of R.
void TAdvStringGrid::DrawModifiedMark(TCanvas& Canvas, int ARow, const TRect& R) {
  if (!ShowModified.Enabled || !RowModified(RealRowIndex(ARow))) return;
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(ShowModified.Color());
  Canvas.FillRect(TRect{R.Right - 4, R.Top, R.Right, R.Bottom});
}

int TAdvStringGrid::DrawEditorButtons(TCanvas& Canvas, int ACol, int ARow, TRect& R) {
  const bool dropDowns = ControlLook.DropDownAlwaysVisible(), spins = ControlLook.SpinButtonsAlwaysVisible();
  if ((!dropDowns && !spins) || IsFixedCell(ACol, ARow)) return 0;
  const int rc = RealColIndex(ACol);
  TEditorType editor = DefaultEditor;
  GetEditorType(rc, ARow, editor);
  int look = ControlLook.FlatButton() ? 2 : 0;
  if (Flat && FColorTones.Background.BrushColor != clNone) look = 3;
  const int state = CellAllowsEdit(rc, ARow) ? 0 : 3;
  const TCellButtonColors colors = ToneButtonColors(FColorTones);
  int taken = 0;
  if (dropDowns) {
    // An assigned handler replaces the editor type as the source of the answer; the type counts
    // only without one. The same rule holds for the ellipsis and the spin buttons. A combo takes
    // precedence over an ellipsis, so at most one of the two is drawn.
    const bool combo = OnHasComboBox ? HasComboBox(rc, ARow) : editor == edComboEdit || editor == edComboList;
    const bool ellipsis = OnHasEditBtn ? HasEditButton(rc, ARow) : editor == edEditBtn;
    if (combo) {
      DrawThemedComboButton(Canvas, TRect{R.Left - 2, R.Top - 1, R.Right + 1, R.Bottom}, colors, state, look);
      R.Right -= kEditorButtonWidth;
      taken += kEditorButtonWidth;
    } else if (ellipsis) {
      DrawThemedButton(Canvas, TRect{R.Right - 19, R.Top - 2, R.Right - 1, R.Bottom - 1}, u"...", colors, state,
                       look);
      R.Right -= kEditorButtonWidth;
      taken += kEditorButtonWidth;
    }
  }
  if (spins && !(ACol < FixedCols() || ARow < FixedRows())) {
    const bool spin = OnHasSpinEdit ? HasSpinEdit(rc, ARow)
                                    : editor == edSpinEdit || editor == edFloatSpinEdit ||
                                          editor == edTimeSpinEdit || editor == edDateSpinEdit;
    if (spin) {
      DrawThemedSpinButtons(Canvas, R, colors, state, look);
      R.Right -= kEditorButtonWidth;
      taken += kEditorButtonWidth;
    }
  }
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  return taken;
}

// The filter type serves as index into both the images and the type names. An index outside either
// list draws nothing or gives an empty placeholder, but the returned width stays 18, so the text
// offset is the same for all columns.
int TAdvStringGrid::DrawFilterEditGlyph(TCanvas& Canvas, int RealCol, const TRect& T, String& Placeholder) {
  const int type = static_cast<int>(Filter.GetColFilterType(RealCol));
  if (type >= 0 && type < FFilterImages.Count()) FFilterImages.Draw(Canvas, T.Left, T.Top, type);
  const TStringList& names = FilterEdit.TypeNames();
  Placeholder = type >= 0 && type < names.Count() ? names[type] : String();
  return 18;
}

namespace {
// The centre column of the node glyph of a level (level 1 is the outermost).
int TreeX(const TRect& R, int Level, int Indent) { return R.Left + (Level - 1) * Indent + 8; }
}  // namespace

// Node properties are read from column 0, so nothing is drawn unless real column 0 is also
// displayed first.
void TAdvStringGrid::DrawTreeLines(TCanvas& Canvas, int ARow, const TRect& R) {
  if (!HasNodes() || !CellNode.ShowTree() || ARow < FixedRows() || RealColIndex(0) != 0) return;
  auto level = [this](int Row) {
    return Row >= 0 && Row < RowCount() && HasCellProperties(0, Row) ? CellProperties(0, Row)->NodeLevel : 0;
  };
  // The row before the footers gets a next level of 0, as does a next row without cell properties,
  // and that ends the lines there. With own level 3 and next level 1, the loop below draws the
  // line of level 1 and leaves out level 2.
  const int own = level(ARow), next = ARow + 1 < RowCount() - FixedFooters() ? level(ARow + 1) : 0;
  if (own <= 0) return;
  const int indent = CellNode.NodeIndent(), mid = R.Top + R.Height() / 2;
  const bool node = IsNode(ARow);
  Canvas.Pen().SetColor(CellNode.TreeColor());
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  // The levels outside this row's own: a line passes on while the next row still lies inside.
  for (int k = 1; k < own; ++k)
    if (next >= k) {
      Canvas.MoveTo(TreeX(R, k, indent), R.Top);
      Canvas.LineTo(TreeX(R, k, indent), R.Bottom + 1);
    }
  const int x = TreeX(R, own, indent);
  if (node) {
    // Around the glyph: up to the row above, down into the node's rows or to the next sibling.
    if (ARow > FixedRows() && level(ARow - 1) >= own) {
      // The line stops 5 pixels short of the middle, and the lower one starts 5 pixels below it,
      // which leaves room for the node glyph.
      Canvas.MoveTo(x, R.Top);
      Canvas.LineTo(x, mid - 5);
    }
    if (next >= own && !(GetNodeState(ARow) && next < own)) {
      Canvas.MoveTo(x, mid + 5);
      Canvas.LineTo(x, R.Bottom + 1);
    }
    return;
  }
  Canvas.MoveTo(x, R.Top);
  // If the next row is at this level or deeper the line runs through; otherwise it stops at the
  // middle and forms the corner of an elbow. The extra pixel is there because LineTo does not
  // paint its end point.
  Canvas.LineTo(x, next >= own ? R.Bottom + 1 : mid + 1);
  Canvas.MoveTo(x, mid);
  // A connector across the cell would strike through the row's own text.
  const bool full = CellNode.ShowTreeFull() && Cells(0, ARow).empty();
  Canvas.LineTo(full ? R.Right : R.Left + GetNodeIndent(ARow) + (Cells(0, ARow).empty() ? 4 : 0), mid);
}

// There are three cases. Without a handler, automatic mode needs an allowed column and at least
// one row between the fixed rows and the footers, and manual mode shows no button. With a handler,
// the values gathered for the column decide.
bool TAdvStringGrid::ShowsFilterButton(int RealCol) {
  const bool columnAllowed = DisplColIndex(RealCol) >= FixedCols() || FilterDropDownColumns == fdAll;
  if (FilterDropDownAuto && !OnGetColumnFilter) return columnAllowed && RowCount() - FixedFooters() > FixedRows();
  if (!FilterDropDownAuto && !OnGetColumnFilter) return false;
  if (!GetColumnFilterValues(RealCol)) return false;
  // In this mode one entry of the list is allowed for the clear item, so a list with a single
  // entry offers nothing to filter by and shows no button.
  const bool clearing = !FilterDropDownClear.empty() && !FilterDropDownCheck;
  return ColumnFilterValues.Count() > (clearing ? 1 : 0);
}

void TAdvStringGrid::DrawFilterButton(TCanvas& Canvas, int RealCol, const TRect& T) {
  const bool filtered = Filter.HasColFilter(RealCol);
  // The active glyph is used only when the column is filtered and that bitmap is set; otherwise
  // the normal one serves both states. If the chosen one is empty, the funnel is drawn and its
  // colour alone tells the states apart.
  const TBitmap& glyph = filtered && !FilterDropDown.GlyphActive().Empty() ? FilterDropDown.GlyphActive()
                                                                          : FilterDropDown.Glyph();
  const int x = T.Right - 16, y = T.Top;
  if (!glyph.Empty()) {
    DrawBitmapTransparent(Canvas, glyph, FixedColor(), TRect{x, y, x + glyph.Width(), y + glyph.Height()});
    return;
  }
  // A funnel: dark grey, blue while the column is filtered.
  const TColor color = filtered ? 0xC05000 : 0x505050;
  Canvas.Pen().SetColor(color);
  Canvas.Pen().SetWidth(1);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(color);
  Canvas.Polygon({{x + 2, y + 4}, {x + 12, y + 4}, {x + 8, y + 9}, {x + 8, y + 13}, {x + 6, y + 12}, {x + 6, y + 9}});
}
