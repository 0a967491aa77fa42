// The grid's paint pipeline: the paint entry with the update count, the background outside the
// cells, one cell's content in its fixed order, and the sizing lines.
#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/CellDrawing.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/layout/FlatScrollBars_p.h"
#include "controls/grid/support/GridCommon_p.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FrameControls.h"
#include "platform/gdi/Regions.h"

#include <algorithm>

namespace {

// Narrows the clip of a paint and gives the old one back on every way out.
class TClipScope {
public:
  // Takes the canvas's device context and a copy of its current clip. With no handle FDC is null
  // and the whole scope does nothing.
  explicit TClipScope(TCanvas& Canvas) : FDC(Canvas.Handle()) {
    FHad = FDC && FDC->GetClipRgn(FSaved);
  }
  // Intersects with the clip saved at construction, not with the one in force, so a second call
  // replaces the first region instead of narrowing it further. Without a saved clip the region is
  // set as it is.
  void Select(const TRegion& Region) {
    if (!FDC) return;
    if (FHad) {
      const TRegion narrowed = FSaved.Intersected(Region);
      FDC->SelectClipRgn(&narrowed);
    } else {
      FDC->SelectClipRgn(&Region);
    }
  }
  // A null region removes the clip altogether, which is the state to return to when none was set
  // at construction.
  ~TClipScope() {
    if (FDC) FDC->SelectClipRgn(FHad ? &FSaved : nullptr);
  }
  // A copy would put the clip back a second time, when its own scope ends.
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

private:
  TDeviceContext* FDC;
  TRegion FSaved;
  bool FHad = false;
};

// The looks whose fixed cells DrawCellContent fills with gradients, both for the hover state and
// for header colours.
bool GradientLook(TGridLook Look) {
  return Look == glZarnic || Look == glXP || Look == glVista || Look == glWin7 || Look == glOffice2007;
}

}  // namespace

// Draws nothing while an update is open. The check sits here alone, so a direct call of
// PaintControl paints whatever the count is.
void TAdvStringGrid::Paint() {
  if (FUpdateCount > 0) return;
  PaintControl();
}

// Pen and brush styles are set to solid first, since the canvas keeps what the last drawing left
// in it. The base class paints before the rest, so the editor frame, the background strips, the
// scroll thumbs and the user's OnPainted drawing land on top of its output.
void TAdvStringGrid::PaintControl() {
  TCanvas& canvas = Canvas();
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  TBaseGrid::Paint();
  if (EditorMode()) {
    // The frame around the edited cell takes the grid line colour, or the grid's own colour when
    // lines have no width or are switched off in both directions, so that it does not show as a
    // line. The clear brush leaves the cell's inside untouched.
    TColor pen = GridLineWidth() > 0 ? GridLineColor() : Color();
    if (!(Options() & (goHorzLine | goVertLine))) pen = Color();
    canvas.Pen().SetColor(pen);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(CellRectEx(Col(), Row()));
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
  canvas.Pen().SetColor(clBlack);
  if (!BackGround.Bitmap().Empty() || BackGround.ColorTo() != clNone) PaintBackGround();
  // The metro bars' thumbs, over the cells they lie on.
  for (const bool vertical : {true, false})
    if (const TScrollControl* bar = MetroBar(vertical)) bar->PaintThumb(canvas, bar->Left(), bar->Top());
  PaintFlatScrollCorner(*this, canvas);
  canvas.Pen().SetColor(clBlack);
  if (OnPainted) OnPainted(this);
}

void TAdvStringGrid::PaintBackGround() {
  // If rows remain below the view and columns remain to its right, the cells reach both far edges
  // and no strip is free. With 100 rows, TopRow 10 and 20 visible rows, 30 < 100 holds for the
  // rows; the columns must pass the same test.
  if (TopRow() + VisibleRowCount() < RowCount() && LeftCol() + VisibleColCount() < ColCount()) return;
  const bool gradient =
      BackGround.Display() == TBackGround::bdGradientHorz || BackGround.Display() == TBackGround::bdGradientVert;
  if (gradient && BackGround.ColorTo() == clNone) return;
  const TRect client = ClientRect();
  TRegion region;
  const TRect lastCol = Inflated(CellRectEx(ColCount() - 1, TopRow()), GridLineWidth());
  // The strip to the right exists when the last column ends inside the client area and is not
  // scrolled out beyond the visible columns. The row test below works the same way, and the two
  // strips may overlap in the corner because they are united.
  if (lastCol.Right < client.Right && ColCount() - 1 < VisibleColCount() + LeftCol())
    region = TRegion(TRect{lastCol.Right, 0, client.Right, client.Bottom});
  const TRect lastRow = Inflated(CellRectEx(LeftCol(), RowCount() - 1), GridLineWidth());
  if (lastRow.Bottom < client.Bottom && RowCount() - 1 < VisibleRowCount() + TopRow())
    region = region.United(TRegion(TRect{0, lastRow.Bottom, client.Right, client.Bottom}));
  if (region.Empty()) return;
  TRect r = client;
  // Keeps gradient and tiles off the bottom 32 pixels while the search footer shows.
  if (SearchFooter.Visible()) r.Bottom -= 32;

  TCanvas& canvas = Canvas();
  TClipScope clip(canvas);
  // From here on the drawing can cover the whole client area; the clip lets it through in the
  // strips alone and spares the cells already painted.
  clip.Select(region);
  // The canvas of the setting's own bitmap is only read from.
  TBitmap& picture = const_cast<TBitmap&>(BackGround.Bitmap());
  if (picture.Empty()) {
    // The gradient runs over r, not over each strip, so a colour depends on the position in the
    // client area, as it does in DrawCellBackground.
    if (gradient)
      DrawStepGradient(canvas, BackGround.Color(), BackGround.ColorTo(),
                       BackGround.Display() == TBackGround::bdGradientHorz, r, 128);
    return;
  }
  // A picture that is not tiled stands at a fixed client position in its own size.
  // DrawCellBackground uses the same position, so the parts in cells and strips join up.
  if (BackGround.Display() != TBackGround::bdTile) {
    const TRect at{BackGround.Left(), BackGround.Top(), BackGround.Left() + picture.Width(),
                   BackGround.Top() + picture.Height()};
    canvas.CopyRect(at, picture.Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
    return;
  }
  if (BackGround.Cells() == bcNormal) {
    const TRect first = CalcCellRect(FixedCols(), FixedRows());
    r.Left = first.Left;
    r.Top = first.Top;
  }
  r.Left += CellTextOffset.X;
  r.Top += CellTextOffset.Y;
  // Tiles meant for fixed cells do not continue outside the cells. This comes after the gradient
  // and single picture branches, which have returned by now.
  if (BackGround.Cells() == bcFixed) return;
  const int w = picture.Width(), h = picture.Height();
  // The last tile in each direction is cut to what is left. With r from 0 to 120 and a 50 pixel
  // wide picture, x takes -1, 49 and 99, and the last piece is 21 wide.
  for (int y = r.Top - 1; y < r.Bottom; y += h)
    for (int x = r.Left - 1; x < r.Right; x += w) {
      const int cw = std::min(w, r.Right - x), ch = std::min(h, r.Bottom - y);
      canvas.CopyRect(TRect{x, y, x + cw, y + ch}, picture.Canvas(), TRect{0, 0, cw, ch});
    }
}

void TAdvStringGrid::DrawColSizingLine(int X) {
  TCanvas& canvas = Canvas();
  // Four pen properties change below, so the whole pen is copied here and assigned back at the
  // end.
  TPen saved;
  saved.Assign(canvas.Pen());
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetStyle(TPenStyle::psDot);
  canvas.Pen().SetMode(TPenMode::pmXor);
  canvas.Pen().SetWidth(1);
  const TRect last = CalcCellRect(ColCount() - 1, RowCount() - 1);
  canvas.MoveTo(X, 0);
  // The line spans the control's height, or goes further if the last row ends lower.
  canvas.LineTo(X, std::max(Height(), last.Bottom));
  canvas.Pen().Assign(saved);
}

void TAdvStringGrid::DrawRowSizingLine(int Y) {
  TCanvas& canvas = Canvas();
  TPen saved;
  saved.Assign(canvas.Pen());
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetStyle(TPenStyle::psDot);
  canvas.Pen().SetMode(TPenMode::pmXor);
  canvas.Pen().SetWidth(1);
  const TRect last = CalcCellRect(ColCount() - 1, RowCount() - 1);
  canvas.MoveTo(0, Y);
  // Same rule as for the column line: the control's width, or the last column's right edge if that
  // lies further out.
  canvas.LineTo(std::max(Width(), last.Right), Y);
  canvas.Pen().Assign(saved);
}

// R is a copy that each look adjusts for itself. Classic draws raised edges closed by black lines,
// glZarnic, glXP and glSoft draw dark and white lines according to the fixed line options, and
// other looks get nothing.
void TAdvStringGrid::DrawFixedCellEdges(TCanvas& Canvas, TRect R) {
  if (Look == glClassic) {
    ++R.Left;
    ++R.Top;
    ++R.Bottom;
    TDeviceContext& dc = Canvas.RequireHandle();
    TRect edge = R;
    DrawEdge(dc, edge, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    edge = R;
    DrawEdge(dc, edge, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
    // Drawn after the raised edges because the black lines go over their outermost right and
    // bottom pixels.
    Canvas.Pen().SetColor(clBlack);
    Canvas.Pen().SetWidth(1);
    Canvas.MoveTo(R.Right - 1, R.Top);
    Canvas.LineTo(R.Right - 1, R.Bottom);
    Canvas.MoveTo(R.Left, R.Bottom - 1);
    Canvas.LineTo(R.Right, R.Bottom - 1);
    return;
  }
  if (Look == glZarnic || Look == glXP || Look == glSoft) {
    // glSoft also needs one more pixel on the right, for the pair of vertical lines it draws at
    // Right - 2 and Right - 1.
    if (Look == glSoft) {
      ++R.Right;
      ++R.Bottom;
    } else {
      ++R.Bottom;
    }
    Canvas.Pen().SetWidth(1);
    if (Options() & goFixedHorzLine) {
      Canvas.Pen().SetColor(HalveColor(FixedColor()));
      Canvas.MoveTo(R.Left, R.Bottom - 1);
      Canvas.LineTo(R.Right, R.Bottom - 1);
      Canvas.Pen().SetColor(clWhite);
      Canvas.MoveTo(R.Left + 1, R.Top + 1);
      Canvas.LineTo(R.Right, R.Top + 1);
      Canvas.MoveTo(R.Left + 1, R.Top + 1);
      Canvas.LineTo(R.Left + 1, R.Bottom - 1);
    }
    if (Look == glSoft && (Options() & goFixedVertLine)) {
      Canvas.Pen().SetColor(HalveColor(FixedColor()));
      Canvas.MoveTo(R.Right - 2, R.Top);
      Canvas.LineTo(R.Right - 2, R.Bottom);
      Canvas.Pen().SetColor(clWhite);
      Canvas.MoveTo(R.Right - 1, R.Top);
      Canvas.LineTo(R.Right - 1, R.Bottom);
    }
  }
}

void TAdvStringGrid::DrawCellContent(TCanvas& Canvas, int ACol, int ARow, const TRect& Rect,
                                     TGridDrawState State) {
  // The working rectangle: steps cut room from it for the drop-down button and the row indicator,
  // and later steps draw in what is left. Rect itself stays unchanged.
  TRect r = Rect;
  // Texts, graphics, sorting and the events go by the real column, while position tests such as
  // fixed or current column use the display column ACol.
  const int rc = RealColIndex(ACol);

  // 4. the cell's look for its content
  bool wordWrap = WordWrap();
  TVAlignment vAlign = vtaTop;
  TAlignment hAlign = taLeftJustify;
  // clNone stands for "not set": if the appearance call leaves colorTo and mirrorTo so, an
  // ordinary fixed cell gets no gradient below.
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection direction = GradientVertical;
  GetCellAppearance(ACol, ARow, direction, wordWrap, vAlign, hAlign, Canvas.Font(), mirrorTo, mirror, colorTo,
                    Canvas.Brush(), true, false, false, State);

  // 6. - 7.
  if ((State & gdSelected) && !(State & gdFocused) && SelectionColor == clNone)
    Canvas.Brush().SetColor(clHighlight);
  if (ZoomOffset() != 0) Canvas.Font().SetSize(Canvas.Font().Size() + ZoomOffset());
  // Taken after the selection and zoom changes, so the text step and the restore at the end use
  // the cell's final colours, whatever the drawing between them sets.
  const TColor savedBrush = Canvas.Brush().Color(), savedFont = Canvas.Font().Color();

  // 8. fixed cells; a hover row that colours fixed cells treats them as normal ones
  bool fixed = IsFixedCell(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
  // Clearing the flag also switches off the header gradients, the list-view box and the fixed
  // edges further down.
  if (fixed && HoverRow && ARow == HoverRowIndex && (HoverRowCells & hcFixed)) fixed = false;

  // 10. fixed-cell backgrounds of the gradient looks
  const bool hovered = fixed && GradientLook(Look) && IsHoverFixedCell(ACol, ARow) &&
                       HoveredFixedCell == TGridCoord{ACol, ARow};
  // Hover comes first: a hovered header shows neither the active-cell nor the sort colours.
  if (hovered) {
    TRect h = r;
    ++h.Bottom;
    auto fill = [&](const TRect& Area, const TFixedCellLook& L) {
      DrawGradientBackground(Canvas, Area, L.From, true, false, L.Border, true, L.MirrorTo, L.MirrorFrom, L.To);
    };
    const bool dropDown = ControlLook.FixedDropDownButton;
    if (!FixedCellPressed) {
      fill(h, FFixedHoverLook);
    } else if (dropDown) {
      // The pressed part takes the down look, the other part the hover look.
      const bool onButton = FMouse.FixedDropDownPressed;
      // The button takes the right 16 pixels: a cell from 0 to 100 splits into 0 to 84 and 84 to
      // 100.
      fill(TRect{h.Left, h.Top, h.Right - 16, h.Bottom}, onButton ? FFixedHoverLook : FFixedDownLook);
      fill(TRect{h.Right - 16, h.Top, h.Right, h.Bottom}, onButton ? FFixedDownLook : FFixedHoverLook);
    } else {
      fill(h, FFixedDownLook);
    }
    if (dropDown) {
      Canvas.Pen().SetWidth(1);
      Canvas.Pen().SetColor(FixedCellPressed ? FFixedDownLook.Border : FFixedHoverLook.Border);
      Canvas.MoveTo(r.Right - 16, r.Top);
      Canvas.LineTo(r.Right - 16, r.Bottom);
      Canvas.Pen().SetColor(clBlack);
      Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      Canvas.Brush().SetColor(clBlack);
      // A downward arrow centred on the button: with Right 100 and Top 0 its corners are (89, 7),
      // (95, 7) and (92, 10).
      Canvas.Polygon({{r.Right - 11, r.Top + 7}, {r.Right - 5, r.Top + 7}, {r.Right - 8, r.Top + 10}});
      r.Right -= 16;
    }
  } else if (fixed && GradientLook(Look)) {
    const bool activeHeader =
        ActiveCellShow && ((ACol == FixedCols() - 1 && ARow == Row()) || (ARow == FixedRows() - 1 && ACol == Col()));
    const bool sortHeader = SortSettings.Column != -1 && rc == SortSettings.Column && ARow == FixedRows() - 1 &&
                            (ACol >= FixedCols() || SortSettings.FixedCols) && SortSettings.HeaderColor() != clNone;
    if (activeHeader) {
      DrawGradientBackground(Canvas, r, ActiveCellColor, true, false, clNone, true, clNone, clNone,
                             ActiveCellColorTo);
    } else if (sortHeader) {
      DrawGradientBackground(Canvas, r, SortSettings.HeaderColor(), true, false, clNone, true,
                             SortSettings.HeaderMirrorColorTo(), SortSettings.HeaderMirrorColor(),
                             SortSettings.HeaderColorTo());
    } else if (!Flat && (colorTo != clNone || mirrorTo != clNone)) {
      DrawGradientBackground(Canvas, r, Canvas.Brush().Color(), true, false, clNone, true, mirrorTo, mirror,
                             colorTo);
    }
  }
  // 11. the row indicator
  int indicator = 0;
  // Shown in real column 0 of the current row if the grid has a fixed column, but not when
  // FixedRowAlways leaves a grid of fixed rows alone.
  if (rc == 0 && ARow == Row() && FixedCols() > 0 && !RowIndicator.Empty() &&
      !(RowCount() == FixedRows() && FixedRowAlways)) {
    const int w = RowIndicator.Width(), h = RowIndicator.Height();
    const int y = VAlignment == vtaCenter ? r.Top + (r.Height() - h) / 2 : VAlignment == vtaBottom ? r.Bottom - h : r.Top;
    DrawBitmapTransparent(Canvas, RowIndicator, Canvas.Brush().Color(), TRect{r.Left + 2, y, r.Left + 2 + w, y + h});
    // The bitmap starts 2 pixels in, so a 10 pixel wide one moves the content 12 to the right. The
    // amount is kept because the edges later need the full cell again.
    indicator = w + 2;
    r.Left += indicator;
  }
  // 12. list-view headers without themes
  if (fixed && Look == glListView && !Flat) {
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.Pen().SetColor(clWhite);
    Canvas.Rectangle(r);
  }
  // 13. the modified-row mark
  if (ACol == 0) DrawModifiedMark(Canvas, ARow, r);
  // 14.
  if (OnCustomCellBkgDraw) OnCustomCellBkgDraw(this, Canvas, rc, ARow, State, r, false);
  // 15. editor buttons shown without an editor
  const int buttons = DrawEditorButtons(Canvas, ACol, ARow, r);

  // 16. the text
  Canvas.Brush().SetColor(savedBrush);
  const int textWidth =
      DrawCellText(Canvas, rc, ARow, r, State, hAlign, vAlign, wordWrap, savedBrush, savedFont, fixed);
  // The editor buttons' width is added back after the text, so the graphic, borders and edges use
  // the full width.
  r.Right += buttons;
  if (TCellGraphic* graphic = GetCellGraphic(rc, ARow))
    DrawCellGraphic(Canvas, r, *graphic, rc, ARow, textWidth, hAlign, vAlign);
  if (HasCellBorders()) DrawCellBorders(Canvas, ACol, ARow, r);

  // 17. colours back, fixed-cell edges
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(savedBrush);
  Canvas.Font().SetColor(savedFont);
  // From here r is one pixel larger on each side and includes the indicator's room again; edges,
  // tree lines, events and focus rectangle all start from this rectangle.
  r = Inflated(r, 1);
  r.Left -= indicator;
  if (fixed && !Flat && !HasFilterEdit(ACol, ARow)) DrawFixedCellEdges(Canvas, r);
  // Flat grids skip the edges above, so fixed columns on the right get plain grey lines here
  // instead, unless the look is classic.
  if (fixed && FixedRightCols() > 0 && ACol >= ColCount() - FixedRightCols() && Look != glClassic && Flat) {
    Canvas.Pen().SetColor(0x808080);
    Canvas.Pen().SetWidth(1);
    if (Options() & goFixedHorzLine) {
      Canvas.MoveTo(r.Left, r.Top - 1);
      Canvas.LineTo(r.Right, r.Top - 1);
      Canvas.MoveTo(r.Left, r.Bottom);
      Canvas.LineTo(r.Right, r.Bottom);
    }
    if (Options() & goFixedVertLine) {
      Canvas.MoveTo(r.Left - 1, r.Top);
      Canvas.LineTo(r.Left - 1, r.Bottom);
      Canvas.MoveTo(r.Right, r.Top);
      Canvas.LineTo(r.Right, r.Bottom);
    }
  }

  // 18. tree lines of node rows
  if (rc == 0) DrawTreeLines(Canvas, ARow, r);

  // 20. the user's drawing after the grid's own
  if (OnDrawCell)
    OnDrawCell(this, rc, ARow, TRect{r.Left, r.Top, r.Right - GridLineWidth(), r.Bottom - GridLineWidth()},
               State);
  if (OnCustomCellDraw) OnCustomCellDraw(this, Canvas, rc, ARow, State, r, false);

  // 21. focus rectangle
  if (!HideFocusRect) {
    // The focused cell is compared by base cell in real columns, hence the conversion of Col().
    // Row selection and a current cell in the fixed area show no focus rectangle.
    const TGridCoord base = GetBaseCell(rc, ARow);
    if (base.X == RealColIndex(Col()) && base.Y == Row() && Focused() && !(Options() & goRowSelect) &&
        !(IsFixedCell(Col(), Row()) || Col() < FixedCols() || Row() < FixedRows())) {
      TRect f = Inflated(r, GridLineWidth() - 1);
      --f.Right;
      --f.Bottom;
      Canvas.DrawFocusRect(f);
    }
  }
}

// Paints one cell's share of the grid background, picture or gradient, lined up with its
// neighbours. It takes the real column, unlike DrawCellContent, and converts it where display
// positions are needed.
void TAdvStringGrid::DrawCellBackground(TCanvas& Canvas, int RealCol, int ARow, const TRect& T,
                                        TGridDrawState State, bool Fixed) {
  const TBackGroundCells cells = BackGround.Cells();
  const bool matches = Fixed ? cells == bcFixed || cells == bcAll : cells == bcNormal || cells == bcAll;
  if (!matches) return;
  const bool shownSelected = (State & gdSelected) && ShowSelection();
  const int col = DisplColIndex(RealCol);
  TBitmap& picture = const_cast<TBitmap&>(BackGround.Bitmap());
  if (!picture.Empty()) {
    // A cell's own colour or a visible selection takes precedence over the picture.
    if (Colors(RealCol, ARow) != clNone || shownSelected) return;
    const TRect r{T.Left - (GridLineWidth() - 1), T.Top - (GridLineWidth() - 1), T.Right, T.Bottom};
    TClipScope clip(Canvas);
    // Tiles and the single picture are copied whole and overhang the cell, so the clip has to cut
    // them.
    clip.Select(TRegion(r));
    const int w = picture.Width(), h = picture.Height();
    if (BackGround.Display() != TBackGround::bdTile) {
      Canvas.CopyRect(TRect{BackGround.Left(), BackGround.Top(), BackGround.Left() + w, BackGround.Top() + h},
                      picture.Canvas(), TRect{0, 0, w, h});
      return;
    }
    // The tiles' phase continues across the grid.
    const int firstCol = cells == bcNormal ? FixedCols() : 0, firstRow = cells == bcNormal ? FixedRows() : 0;
    // Summed over all rows before this one, the heights can exceed an int; only the remainder is
    // narrowed.
    long long dx = 0, dy = 0;
    for (int c = firstCol; c < col; ++c) dx += ColWidths(c) + GridLineWidth();
    for (int rr = firstRow; rr < ARow; ++rr) dy += RowHeights(rr) + GridLineWidth();
    // The remainder tells how far into a tile the cell begins. With dx 130 and a 50 pixel wide
    // picture it is 30, so the first tile starts 30 pixels left of the cell.
    const int x0 = r.Left - static_cast<int>(dx % w), y0 = r.Top - static_cast<int>(dy % h);
    for (int y = y0; y < r.Bottom; y += h)
      for (int x = x0; x < r.Right; x += w) Canvas.CopyRect(TRect{x, y, x + w, y + h}, picture.Canvas(), TRect{0, 0, w, h});
    return;
  }
  const bool horizontal = BackGround.Display() == TBackGround::bdGradientHorz;
  if (!horizontal && BackGround.Display() != TBackGround::bdGradientVert) return;
  if (BackGround.ColorTo() == clNone) return;
  // Differs from the picture case: a selected cell keeps the gradient while the grid lacks focus,
  // unless goDrawFocusSelected is set.
  if (shownSelected && (Focused() || (Options() & goDrawFocusSelected))) return;
  if (Colors(RealCol, ARow) != clNone) return;
  TRect r{T.Left - 1, T.Top - GridLineWidth(), T.Right, T.Bottom + GridLineWidth() - 1};
  if (!(Options() & goHorzLine)) ++r.Bottom;
  const TRect client = ClientRect();
  const int extent = horizontal ? client.Width() : client.Height();
  const int from = horizontal ? r.Left : r.Top, to = horizontal ? r.Right : r.Bottom;
  // The cell's two end colours come from its place in the client area: a cell from 100 to 120 in
  // an extent of 400 runs from 25% to 30% of the way. Clamping holds cells that stick out of the
  // view to the end colours.
  const TColor c1 = InterpolateColor(BackGround.Color(), BackGround.ColorTo(), 0, std::clamp(from, 0, extent), extent);
  const TColor c2 = InterpolateColor(BackGround.Color(), BackGround.ColorTo(), 0, std::clamp(to, 0, extent), extent);
  Canvas.Brush().SetColor(c2);
  Canvas.Pen().SetColor(c2);
  DrawStepGradient(Canvas, c1, c2, horizontal, r, 128);
}

namespace {
// clNone must survive as the mark for "no colour"; other values are resolved to RGB when the look
// is set.
TColor LookColor(TColor Value) { return Value == clNone ? clNone : ColorToRGB(Value); }
}  // namespace

// The colours are read during painting, so a repaint is requested to show them.
void TAdvStringGrid::SetFixedHoverLook(const TFixedCellLook& Value) {
  FFixedHoverLook = {LookColor(Value.From), LookColor(Value.To), LookColor(Value.MirrorFrom),
                     LookColor(Value.MirrorTo), LookColor(Value.Border)};
  Invalidate();
}

void TAdvStringGrid::SetFixedDownLook(const TFixedCellLook& Value) {
  FFixedDownLook = {LookColor(Value.From), LookColor(Value.To), LookColor(Value.MirrorFrom),
                    LookColor(Value.MirrorTo), LookColor(Value.Border)};
  Invalidate();
}
