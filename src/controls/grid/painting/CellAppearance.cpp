// The cell's look: font, brush, gradient colours, word wrap and alignment, in the order of its
// colour sources (each later one overrides the earlier ones).
#include "controls/foundation/AdvUtil.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell without a graphic, or with one that is not a TCellGraphic, yields ctEmpty. The callers
// list ctEmpty among the types whose own brush colour counts, so plain cells pass their tests.
TCellType GraphicType(const TCellProperties* Properties) {
  const auto* graphic = dynamic_cast<const TCellGraphic*>(TBaseGrid::GetPropertiesGraphic(Properties));
  return graphic ? graphic->CellType : ctEmpty;
}

// clNone, zero and an empty name mean "not set" and leave the font as it is. A FontStyle of zero
// therefore cannot remove bold from the base font.
void ApplyFontOverrides(const TCellProperties& Properties, TFont& Font) {
  if (Properties.FontColor != clNone) Font.SetColor(Properties.FontColor);
  if (Properties.FontStyle != 0) Font.SetStyle(Properties.FontStyle);
  if (Properties.FontSize != 0) Font.SetSize(Properties.FontSize);
  if (!Properties.FontName.empty()) Font.SetName(Properties.FontName);
}

// Kind 5 counts as a number for alignment, but the sign colours in step 10 of GetCellAppearance
// accept only kinds 0 and 1.
bool IsNumberText(StringView Text) {
  const int kind = ClassifyNumberText(Text);
  return kind == 0 || kind == 1 || kind == 5;
}

int Channel(TColorRef c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

// Percent is the weight of the selection colour. The early returns keep clNone out of the
// arithmetic, because it is a marker with no channels to mix.
TColor TAdvStringGrid::BlendSelectionColor(TColor Selection, TColor CellColor, int Percent) const {
  if (!SelectionColorMixer || Percent >= 100) return Selection;
  if (Percent <= 0 || Selection == clNone) return CellColor;
  if (CellColor == clNone) return Selection;
  const TColorRef s = ColorToRGB(Selection), c = ColorToRGB(CellColor);
  const double f = Percent / 100.0;
  TColor result = 0;
  for (int shift : {0, 8, 16}) {
    // For a selection channel of 200 over a cell channel of 100 at 25 percent: 0.25 * 200 + 0.75 *
    // 100 = 125.
    const double v = std::nearbyint(f * Channel(s, shift) + (1 - f) * Channel(c, shift));
    result |= static_cast<TColor>(std::min(255, static_cast<int>(v))) << shift;
  }
  return result;
}

// ACol is a real column index here, as the cell text and properties are looked up by it. Later
// sources win: default, number, cell properties, the centred first column, then the event.
std::uint16_t TAdvStringGrid::GetCellAlignment(int ACol, int ARow) {
  TAlignment hAlign = DefaultAlignment;
  TVAlignment vAlign = VAlignment;
  bool formula = false;
  if (AutoNumAlign) {
    String text = Cells(ACol, ARow);
    formula = !text.empty() && text[0] == u'=';
    StringView tested = text;
    // Only the part after the formula mark is tested. Besides a leading "=", the mark may be "|\",
    // one character and "=", so "|\2=12.5" is tested as "12.5".
    if (formula) tested = tested.substr(1);
    else if (text.size() > 3 && text[0] == u'|' && text[1] == u'\\' && text[3] == u'=') {
      formula = true;
      tested = tested.substr(4);
    }
    if (IsNumberText(Trim(tested))) hAlign = taRightJustify;
  }
  // Cell properties override the right alignment of numbers, but not for formulas. The formula
  // flag is set only with AutoNumAlign on; with it off, the properties apply to formula text as
  // well.
  if (HasCellProperties(ACol, ARow) && !formula) hAlign = CellProperties(ACol, ARow)->Alignment;
  if (ACol == 0 && MouseActions.HotmailRowSelect()) hAlign = taCenter;
  if (OnGetAlignment && !ComputingDefaultAppearance()) OnGetAlignment(this, ARow, ACol, hAlign, vAlign);
  // Horizontal alignment goes in the low byte and vertical in the high byte. The end of
  // GetCellAppearance unpacks it the same way, so both places must change together.
  return static_cast<std::uint16_t>(static_cast<unsigned>(hAlign) | (static_cast<unsigned>(vAlign) << 8));
}

void TAdvStringGrid::GetCellFont(int ACol, int RealCol, int ARow, TBrush& Brush, TFont& Font,
                                 TGridDrawState State) {
  // Whether a cell is fixed depends on its displayed position (ACol), while its properties belong
  // to the real column (RealCol). The two differ when columns are hidden or moved.
  const bool fixed = IsFixedCell(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
  Font.Assign(fixed ? FixedFont : this->Font());
  if (HasCellProperties(RealCol, ARow)) ApplyFontOverrides(*CellProperties(RealCol, ARow), Font);
  CellColorStep(ACol, ARow, State, Brush, Font);
}

void TAdvStringGrid::CellColorStep(int ACol, int ARow, TGridDrawState State, TBrush& Brush, TFont& Font) {
  const int rc = RealColIndex(ACol);
  // Marks the innermost fixed cells that point at the current cell: with one fixed column and row
  // and the current cell at column 3, row 5, these are column 0 of row 5 and column 3 of row 0.
  if (ActiveCellShow &&
      ((ACol == FixedCols() - 1 && ARow == Row()) || (ARow == FixedRows() - 1 && ACol == Col()))) {
    Font.Assign(ActiveCellFont);
    Brush.SetColor(ActiveCellColor);
  }
  if (HasCellProperties(rc, ARow)) {
    TCellProperties* props = CellProperties(rc, ARow);
    const TCellType cellType = GraphicType(props);
    if ((cellType == ctIcon || cellType == ctNone || cellType == ctImageList || cellType == ctEmpty ||
         cellType == ctImages || cellType == ctComment) &&
        props->BrushColor() != clNone)
      Brush.SetColor(props->BrushColor());
    // The overrides are applied again although the callers have already done so, because assigning
    // ActiveCellFont or FixedFont replaces the whole font.
    ApplyFontOverrides(*props, Font);
  }
  if (OnGetCellColor && !ComputingDefaultAppearance()) OnGetCellColor(this, ARow, rc, State, &Brush, &Font);
}

void TAdvStringGrid::GetCellAppearance(int ACol, int ARow, TFont& Font, TBrush& Brush, TColor& ColorTo,
                                       TColor& MirrorColor, TColor& MirrorColorTo, TAlignment& HAlign,
                                       TVAlignment& VAlign, bool& WordWrap,
                                       TCellGradientDirection& GradientDirection, bool ColIsDisplay,
                                       bool AllowSelection, bool Printing, TGridDrawState& State) {
  // The three gradient colours run in the opposite order in the other overload. They share one
  // type, so a swapped pair would compile without an error.
  GetCellAppearance(ACol, ARow, GradientDirection, WordWrap, VAlign, HAlign, Font, MirrorColorTo, MirrorColor,
                    ColorTo, Brush, ColIsDisplay, AllowSelection, Printing, State);
}

// WordWrap and GradientDirection are written only when a cell property, the selection or an event
// supplies them, so the caller must initialise both. State is read as well as updated.
void TAdvStringGrid::GetCellAppearance(int ACol, int ARow, TCellGradientDirection& GradientDirection,
                                       bool& WordWrap, TVAlignment& VAlign, TAlignment& HAlign, TFont& Font,
                                       TColor& MirrorColorTo, TColor& MirrorColor, TColor& ColorTo,
                                       TBrush& Brush, bool ColIsDisplay, bool AllowSelection, bool Printing,
                                       TGridDrawState& State) {
  // From here on col serves tests of position and rc serves lookups of data. ColIsDisplay says
  // which of the two the caller passed.
  const int col = ColIsDisplay ? ACol : DisplColIndex(ACol);
  const int rc = ColIsDisplay ? RealColIndex(ACol) : ACol;
  const int fixedCols = FixedCols(), fixedRows = FixedRows();
  const bool inFixedBand = col < fixedCols || ARow < fixedRows;

  // 1. font
  if (Printing && !PrintSettings.UseDisplayFont)
    Font.Assign(inFixedBand ? PrintSettings.FixedFont : PrintSettings.Font);
  else
    Font.Assign(inFixedBand ? FixedFont : this->Font());
  const int rr = ARow;

  // 3. - 5. colours from the cell's properties
  Brush.SetColor(clNone);
  // clNone in the brush marks "no colour yet"; step 6 fills in the grid, band or fixed colour only
  // while it is still there.
  ColorTo = MirrorColor = MirrorColorTo = clNone;
  bool ownColor = false;
  TCellProperties* props = HasCellProperties(rc, ARow) ? CellProperties(rc, ARow) : nullptr;
  const TCellType cellType = props ? GraphicType(props) : ctEmpty;
  if (props) {
    if (cellType == ctNone || cellType == ctRotated || cellType == ctEmpty) {
      if (props->BrushColor() != clNone) {
        Brush.SetColor(props->BrushColor());
        ownColor = true;
      }
    } else {
      // ownColor stays false for these graphics, so in a fixed cell step 7 replaces this colour.
      // On screen, CellColorStep then sets it again for the types it lists, such as ctIcon.
      Brush.SetColor(props->BrushColor());
    }
    ApplyFontOverrides(*props, Font);
    WordWrap = props->WordWrap();
    ColorTo = props->BrushColorTo();
    GradientDirection = props->GradientDirection;
  }
  if (State & gdSelected) GradientDirection = GradientVertical;

  // 6. grid colour, bands, fixed colour
  const bool rightFixed = col >= ColCount() - FixedRightCols();
  const bool footer = ARow >= RowCount() - FixedFooters();
  if (Brush.Color() == clNone) {
    Brush.SetColor(Color());
    // With band lengths 2 and 1 and one fixed row, rows 1 and 2 are primary, row 3 is secondary
    // and row 4 is primary again. The length > 0 test below prevents a modulo by zero.
    const int length = Bands.PrimaryLength() + Bands.SecondaryLength();
    if (Bands.Active() && (!Printing || Bands.Print) && length > 0 && col >= fixedCols && !rightFixed &&
        ARow >= fixedRows && !footer)
      Brush.SetColor((ARow - fixedRows) % length < Bands.PrimaryLength() ? Bands.PrimaryColor()
                                                                          : Bands.SecondaryColor());
    if (inFixedBand || rightFixed || footer) Brush.SetColor(FixedColor());
  }

  // 7. - 8. fixed cells
  const bool fixed = IsFixedCell(col, ARow) || inFixedBand;
  // Assigning FixedFont discards the font overrides made above; CellColorStep restores them in
  // step 11.
  if (fixed && !ownColor && !Printing) {
    Brush.SetColor(FixedColor());
    Font.Assign(FixedFont);
    State |= gdFixed;
  }
  if (fixed && !ownColor && FFixedGradient[0] != clNone &&
      (Look == glZarnic || Look == glXP || Look == glVista || Look == glWin7 || Look == glOffice2007 ||
       Look == glCustom)) {
    Brush.SetColor(FFixedGradient[0]);
    ColorTo = FFixedGradient[1];
    MirrorColor = FFixedGradient[2];
    MirrorColorTo = FFixedGradient[3];
  }

  // 9. the filter-edit row (9. and 10. are looks of paint time: a new record keeps neither)
  if (!ComputingDefaultAppearance() && HasFilterEdit(col, ARow)) {
    // All four colours are made equal so that no gradient set earlier shows through in this row.
    Brush.SetColor(FilterEdit.Color());
    ColorTo = MirrorColor = MirrorColorTo = FilterEdit.Color();
  }
  // 10. numbers coloured by their sign
  if (AutoColor.HasColors() && !ComputingDefaultAppearance()) {
    String text = Trim(Cells(rc, ARow));
    const int number = ClassifyNumberText(text);
    // A decimal number may group its thousands (the classification checked where).
    std::erase(text, FormatSettings().ThousandSeparator);
    double value = 0;
    if ((number == 0 || number == 1) && TryStrToFloat(text, value)) {
      // Zero takes the positive colours, since only values below zero count as negative. Text and
      // background are set independently, and clNone leaves either one alone.
      TColorSetting& colors = value < 0 ? AutoColor.NegativeNumber() : AutoColor.PositiveNumber();
      if (colors.TextColor() != clNone) Font.SetColor(colors.TextColor());
      if (colors.BkgColor() != clNone) Brush.SetColor(colors.BkgColor());
    }
  }

  // 11. the colour step
  if (Printing) {
    // Printing bypasses CellColorStep, so the active cell marking and OnGetCellColor do not affect
    // the printout.
    if (OnGetCellPrintColor && !ComputingDefaultAppearance()) OnGetCellPrintColor(this, ARow, rc, State, &Brush, &Font);
  } else {
    CellColorStep(col, ARow, State, Brush, Font);
  }

  // 12. gradient event
  if (OnGetCellGradient && !ComputingDefaultAppearance()) {
    TColor color = Brush.Color();
    OnGetCellGradient(this, ARow, rc, color, ColorTo, MirrorColor, MirrorColorTo, GradientDirection);
    Brush.SetColor(color);
  }

  // 13. the colours before selection
  const TColor plainBrush = Brush.Color(), plainFont = Font.Color();
  const bool selectionShown = ShowSelection() && (!AutoHideSelection || Focused());
  auto selectionColors = [&](bool mixed) {
    // A cell in the grid's own colour takes the pure selection colour even when mixing is asked
    // for; only cells with a differing colour are blended.
    Brush.SetColor(!mixed || Brush.Color() == Color() ? SelectionColor
                                                      : BlendSelectionColor(SelectionColor, Brush.Color(),
                                                                            SelectionColorMixerFactor));
    ColorTo = SelectionColorTo;
    MirrorColor = SelectionMirrorColor;
    MirrorColorTo = SelectionMirrorColorTo;
    if (SelectionTextColor != clNone) Font.SetColor(SelectionTextColor);
  };
  const bool selectable = !fixed && !Printing && AllowSelection && selectionShown;

  // 14. disjunct rows
  if (MouseActions.DisjunctRowSelect() && selectable) {
    const bool flag = rr >= 0 && RowSelect(rr);
    // Without MouseSelecting the row's flag alone decides. With it, a flagged row shows selected
    // unless it is the current row, and an unflagged row shows selected if State arrived with
    // gdSelected.
    if (((MouseSelecting && ARow == Row()) || !flag) && (!MouseSelecting || flag || !(State & gdSelected))) {
      State &= ~gdSelected;
    } else {
      // This assigns instead of adding, so every other flag State came in with is dropped. Step 16
      // adds the flag and keeps the rest.
      State = gdSelected;
      selectionColors(true);
    }
  }
  // 15. disjunct columns
  if (MouseActions.DisjunctColSelect() && selectable && rc >= 0 && rc < ColCount()) {
    const bool flag = ColSelect(rc);
    // Follows the rule for disjunct rows with the current column in place of the current row, but
    // a column that is not selected keeps its State untouched.
    if (((!MouseSelecting || col != Col()) && flag) || (MouseSelecting && !flag && (State & gdSelected))) {
      State = gdSelected;
      selectionColors(false);
    }
  }
  // 16. range selection
  const TGridRect sel = Selection();
  const bool inSelection = col >= sel.Left && col <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom;
  // The second alternative covers the disjunct modes during a mouse selection, when the range test
  // is switched off for rows and columns but State already carries gdSelected.
  if ((selectable && inSelection && !MouseActions.DisjunctRowSelect() && !MouseActions.DisjunctColSelect()) ||
      ((State & gdSelected) && MouseSelecting && selectionShown)) {
    selectionColors(true);
    State |= gdSelected;
  }
  // 17. disjunct cells
  if (MouseActions.DisjunctCellSelect() && selectionShown) {
    const bool listed = FSelectedCells.HasCell(rc, ARow);
    if (listed) {
      selectionColors(false);
      State |= gdSelected;
    } else if (col == Col() && ARow == Row()) {
      // Step 16 has coloured the current cell as part of the range. If it is not in the list of
      // selected cells, that is undone here.
      State &= ~gdSelected;
      Brush.SetColor(plainBrush);
      Font.SetColor(plainFont);
    }
  }
  // 18. disabled text
  if (((FHasDisabledRows && !RowEnabled(rr)) || !Enabled()) && !ComputingDefaultAppearance())
    Font.SetColor(DisabledFontColor);
  // 19. darker rows inside a disjunct selection range
  if (inSelection && ARow != Row() && MouseActions.DisjunctRowSelect() && SelectionColorTo == clNone &&
      !Printing) {
    const TColorRef c = ColorToRGB(Brush.Color());
    TColor darker = 0;
    for (int shift : {0, 8, 16}) {
      // Ten percent is taken off in integer arithmetic: 200 becomes 180, while channels below 10
      // lose nothing.
      const int v = Channel(c, shift);
      darker |= static_cast<TColor>(std::max(0, v - 10 * v / 100)) << shift;
    }
    Brush.SetColor(darker);
  }
  // 20. word wrap and alignment
  if (OnGetWordWrap && !ComputingDefaultAppearance()) OnGetWordWrap(this, rc, ARow, WordWrap);
  const std::uint16_t align = GetCellAlignment(rc, ARow);
  HAlign = static_cast<TAlignment>(align & 0xFF);
  VAlign = static_cast<TVAlignment>(align >> 8);
}
