// The grid's style presets, colour tones, Office scheme adaptation and application-style colours.
#include "controls/foundation/StyleDetection.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/image/ResourcePictures.h"

namespace {

// A colour the style leaves as it is.
constexpr TColor kKeep = 0x7FFFFFFF;
constexpr TColor kBlack = 0, kWhite = 0xFFFFFF;

// After the common reset, kMirrorKeep leaves the mirror colours alone, kMirrorNone sets both to
// clNone, and kMirrorSet takes them from MirrorFrom and MirrorTo.
enum TMirror { kMirrorKeep, kMirrorNone, kMirrorSet };
// Both coloured modes start the search footer at FFixedGradient[0]. They differ in the end colour:
// clNone for fcFromNone, FFixedGradient[3] for fcFromMirrorTo. With fcNone the footer is not
// touched.
enum TFooterColors { fcNone, fcFromNone, fcFromMirrorTo };

// One style's colour set; a look of -1 leaves Look as it is.
struct TStyleSet {
  // A label for the reader of the table. StyleSet finds an entry by its position and does not
  // compare this field.
  TZarnicStyle Style;
  int Look = -1;
  // Only the grid's copies of the fixed colours; the control look's From and To end as clNone.
  bool CopiesOnly = false;
  // FixedFrom alone decides whether the pair is applied, so a set that gives it must give FixedTo
  // too; otherwise kKeep itself would be stored as a colour. ActiveFrom and ActiveTo follow the
  // same rule.
  TColor FixedFrom = kKeep, FixedTo = kKeep;
  TMirror Mirror = kMirrorKeep;
  // Read only when Mirror is kMirrorSet.
  TColor MirrorFrom = clNone, MirrorTo = clNone;
  TColor ActiveFrom = kKeep, ActiveTo = kKeep;
  // Selection decides for all three. SelectionTo may be left out, which clears the gradient end,
  // but SelectionText must be given along with Selection.
  TColor Selection = kKeep, SelectionTo = clNone, SelectionText = kKeep;
  // -1 keeps the style 0 that the common reset has just set.
  int SelectionStyle = -1;
  TColor GridLine = kKeep, FixedLine = kKeep;
  TFooterColors Footer = fcNone;
  // Hover and pressed colours: from, to, mirror from, mirror to, border.
  TColor Hover[5] = {kKeep, kKeep, kKeep, kKeep, kKeep};
  // Has no test of its own: Hover[0] decides for both arrays, so a set that fills Hover must fill
  // all five values here as well.
  TColor Down[5] = {kKeep, kKeep, kKeep, kKeep, kKeep};
  // When true, the hover border is written straight into FFixedHoverLook, and the control look's
  // setter is not called for it.
  bool HoverBorderCopyOnly = false;
  // From, to, mirror from, mirror to. The first value decides for all four; when it is kKeep, the
  // clNone values of the reset stand.
  TColor SortHeader[4] = {kKeep, kKeep, kKeep, kKeep};
  TColor Border = kKeep;
};

// TColor holds blue, green and red from the high byte down, so 0x94E6FB is red 0xFB, green 0xE6
// and blue 0x94.
constexpr TColor kOffice2003Active = 0x94E6FB, kOffice2003ActiveTo = 0x1595EE;

// The sets built here differ only in the fixed gradient. CopiesOnly stays false, so the control
// look receives the real From and To, and hover, pressed and sort header colours stay as the reset
// left them.
TStyleSet Office2003(TZarnicStyle Style, TColor From, TColor To) {
  return {.Style = Style, .Look = glXP, .FixedFrom = From, .FixedTo = To, .Mirror = kMirrorNone,
          .ActiveFrom = kOffice2003Active, .ActiveTo = kOffice2003ActiveTo, .Selection = kOffice2003Active,
          .SelectionTo = kOffice2003ActiveTo, .SelectionText = kBlack, .SelectionStyle = 0,
          .GridLine = 0xC0C0C0, .FixedLine = 0x808080, .Footer = fcFromNone};
}

// Fixed fills the gradient and its mirror alike, which makes the fixed cells one flat colour; Sort
// does the same for the four sort header colours.
TStyleSet Office2010(TZarnicStyle Style, TColor Fixed, TColor FixedLine, TColor Sort) {
  return {.Style = Style, .Look = glOffice2007, .CopiesOnly = true, .FixedFrom = Fixed, .FixedTo = Fixed,
          .Mirror = kMirrorSet, .MirrorFrom = Fixed, .MirrorTo = Fixed, .ActiveFrom = 0x5BD5FF, .ActiveTo = 0x71EFFF,
          .Selection = 0xFFDBB7, .SelectionText = kBlack, .SelectionStyle = 0, .GridLine = 0xC0C0C0,
          .FixedLine = FixedLine, .Footer = fcFromMirrorTo,
          .Hover = {0x6BDFFF, 0xAFEFFF, 0xAFEFFF, 0xE6FCFF, 0x3ABFE8},
          .Down = {0x5BD5FF, 0x64E0FF, 0x64E0FF, 0x71EFFF, 0x308AC2}, .SortHeader = {Sort, Sort, Sort, Sort}};
}

// Two colours carry most of the set: Fixed also serves the active cell and the sort header, and
// Line is used for grid lines, fixed lines and the border. Only the selection, hover and pressed
// colours are constants.
TStyleSet Office2013(TZarnicStyle Style, TColor Fixed, TColor Line) {
  return {.Style = Style, .Look = glOffice2007, .CopiesOnly = true, .FixedFrom = Fixed, .FixedTo = Fixed,
          .Mirror = kMirrorSet, .MirrorFrom = Fixed, .MirrorTo = Fixed, .ActiveFrom = Fixed, .ActiveTo = Fixed,
          .Selection = 0xDAA026, .SelectionText = kWhite, .SelectionStyle = 0, .GridLine = Line,
          .FixedLine = Line, .Footer = fcFromMirrorTo, .Hover = {0xFCF0E4, 0xFCF0E4, 0xFCF0E4, 0xFCF0E4, 0xEAB47E},
          .Down = {0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xE59D56}, .SortHeader = {Fixed, Fixed, Fixed, Fixed},
          .Border = Line};
}

// Returns a reference into a static table that is built on the first call, so callers may hold it
// but must not expect it to change with later system settings.
const TStyleSet& StyleSet(TZarnicStyle Style) {
  // Resolves the system colour to plain RGB once; the sets below that use it keep that value for
  // the rest of the run.
  static const TColor btnFace = static_cast<TColor>(ColorToRGB(clBtnFace));
  // The order must be that of TZarnicStyle, because the enum value is the index. A new style needs
  // its entry at the matching position.
  static const TStyleSet sets[] = {
      Office2003(tsOffice2003Blue, 0xFCE1CB, 0xE0A57D),
      Office2003(tsOffice2003Silver, 0xECE2E1, 0xB39698),
      Office2003(tsOffice2003Olive, 0xCFF0EA, 0x8CC0B1),
      {.Style = tsOffice2003Classic, .Look = glXP, .CopiesOnly = true, .FixedFrom = 0xFFFFFF, .FixedTo = 0xCCD4D8,
       .ActiveFrom = 0xD8D5D4, .ActiveTo = 0xD8D5D4, .GridLine = 0xC0C0C0, .FixedLine = 0x808080,
       .Footer = fcFromNone},
      {.Style = tsOffice2007Luna, .Look = glOffice2007, .FixedFrom = 0xFBF9F6, .FixedTo = 0xE8DBD2,
       .ActiveFrom = 0x9DD8F9, .ActiveTo = 0x5EC1F1, .Selection = 0x5EC1F1, .SelectionText = kBlack,
       .SelectionStyle = 3, .GridLine = 0xF1EDEB, .FixedLine = 0xD1BBA4, .Footer = fcFromNone,
       .Hover = {0xE4E2DF, 0xDBD3CD, 0xDBD3CD, 0xD2C5BC, 0xB79F87},
       .Down = {0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D}},
      {.Style = tsOffice2007Obsidian, .Look = glOffice2007, .FixedFrom = 0xF7F7F7, .FixedTo = 0xDEDEDE,
       .ActiveFrom = 0x9DD8F9, .ActiveTo = 0x5EC1F1, .Selection = 0x5EC1F1, .SelectionText = kBlack,
       .GridLine = 0xE5D7D0, .FixedLine = 0x808080, .Footer = fcFromMirrorTo},
      {.Style = tsWindowsXP, .Look = glXP, .CopiesOnly = true, .FixedFrom = btnFace, .FixedTo = btnFace,
       .ActiveFrom = btnFace, .ActiveTo = btnFace, .GridLine = 0xC0C0C0, .FixedLine = 0x808080,
       .Footer = fcFromNone},
      {.Style = tsWhidbey, .CopiesOnly = true, .FixedFrom = 0xFFFFFF, .FixedTo = btnFace,
       .ActiveFrom = kOffice2003Active, .ActiveTo = kOffice2003ActiveTo, .GridLine = 0xC0C0C0,
       .FixedLine = 0x808080, .Footer = fcFromNone},
      {.Style = tsCustom},
      {.Style = tsOffice2007Silver, .Look = glOffice2007, .FixedFrom = 0xF3F3F1, .FixedTo = 0xCAC9C8,
       .ActiveFrom = 0x99CCFF, .ActiveTo = 0x699CFF, .Selection = 0x95C7F5, .SelectionText = kBlack,
       .GridLine = 0xE5D7D0, .FixedLine = 0x808080, .Footer = fcFromMirrorTo},
      {.Style = tsWindowsVista, .Look = glVista, .CopiesOnly = true, .FixedFrom = 0xFFFFFF, .FixedTo = 0xFFFFFF,
       .Mirror = kMirrorSet, .MirrorFrom = 0xFAF8F7, .MirrorTo = 0xF4F2F1, .ActiveFrom = 0xFDF8F1,
       .ActiveTo = 0xFCEFD5, .Selection = 0xEACAB6, .SelectionText = kBlack, .SelectionStyle = 1,
       .GridLine = 0xECECF0, .FixedLine = 0xD4D2D1, .Footer = fcFromMirrorTo,
       .Hover = {0xFFF7E3, 0xFFF7E3, 0xFFEDBD, 0xFBE7B7, 0xE3C993},
       .Down = {0xF9E4BC, 0xF9E4BC, 0xF7D68D, 0xF5D18A, 0xAE904F}, .HoverBorderCopyOnly = true,
       .SortHeader = {0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8}},
      {.Style = tsWindows7, .Look = glWin7, .CopiesOnly = true, .FixedFrom = 0xFDFCFA, .FixedTo = 0xFAF0E6,
       .Mirror = kMirrorSet, .MirrorFrom = 0xF4E6DC, .MirrorTo = 0xF7E9DD, .ActiveFrom = 0xFCEBDC,
       .ActiveTo = 0xFCDBC1, .Selection = 0xEACAB6, .SelectionText = kBlack, .SelectionStyle = 2,
       .GridLine = 0xECECF0, .FixedLine = 0xD4D2D1, .Footer = fcFromMirrorTo,
       .Hover = {0xFEFBF8, 0xFAF2ED, 0xF4E4D7, 0xE8D2C1, 0xEEE8E3},
       .Down = {0xF1E8DD, 0xF1E4D8, 0xECDBCF, 0xEDDCCF, 0xD5BCAA}, .HoverBorderCopyOnly = true,
       .SortHeader = {0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8}},
      {.Style = tsTerminal, .Look = glStandard},
      Office2010(tsOffice2010Blue, 0xF5E7DA, 0xC7B0A0, 0xD6CEC7),
      Office2010(tsOffice2010Silver, 0xE8E3DF, 0xBAB5B1, 0xAAAAAA),
      Office2010(tsOffice2010Black, 0x6A6A6A, 0x444444, 0xBABABA),
      {.Style = tsWindows8, .Look = glOffice2007, .CopiesOnly = true, .FixedFrom = 0xF7F6F5, .FixedTo = 0xF7F6F5,
       .Mirror = kMirrorSet, .MirrorFrom = 0xF7F6F5, .MirrorTo = 0xF7F6F5, .ActiveFrom = 0xF7F6F5,
       .ActiveTo = 0xF7F6F5, .Selection = 0xDAA026, .SelectionText = kWhite, .SelectionStyle = 0,
       .GridLine = 0xDCDBDA, .FixedLine = 0xDCDBDA, .Footer = fcFromMirrorTo,
       .Hover = {0xF7EFE8, 0xF7EFE8, 0xF7EFE8, 0xF7EFE8, 0xF9CEA4},
       .Down = {0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xE4A262},
       .SortHeader = {0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5}, .Border = 0xE4E3E2},
      Office2013(tsOffice2013White, 0xEEEEEE, 0xD4D4D4),
      Office2013(tsOffice2013LightGray, 0xFAFAFA, 0xC6C6C6),
      Office2013(tsOffice2013Gray, 0xF3F3F3, 0xABABAB),
  };
  // Catches a missing or surplus entry, but not two entries in the wrong order, which would still
  // compile.
  static_assert(std::size(sets) == tsOffice2013Gray + 1);
  // There is no range check here; ApplyStylePreset turns away values outside the enum's range
  // before it calls.
  return sets[Style];
}

// The style of each Office colour scheme code.
constexpr TZarnicStyle kOfficeThemeStyles[] = {
    tsOffice2003Blue,     tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic, tsOffice2007Luna,
    tsOffice2007Silver,   tsOffice2007Obsidian, tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black};

constexpr TColor kMetroGridLine = 0xE6E6E6;
// SetColorTones picks these by index: checked, unchecked, radio off, radio on. The radio pair has
// its "off" picture first, the reverse of the check box pair.
constexpr const char16_t* kMetroGlyphs[] = {u"metrocheckon", u"metrocheckoff", u"metroradiooff", u"metroradioon"};

// Scales each colour byte by (100 - Percent) / 100, rounding down. With 20 percent, 0xE6E6E6 has
// bytes of 230, 230 * 80 / 100 is 184, and the result is 0xB8B8B8. Percent must lie within 0 to
// 100, or the bytes leave their range.
TColor Darker(TColor Color, int Percent) {
  // System colours are resolved first, since their values are codes and not bytes that could be
  // scaled.
  const TColorRef c = ColorToRGB(Color);
  TColor result = 0;
  for (int shift : {0, 8, 16}) {
    const int v = static_cast<int>((c >> shift) & 0xFF);
    result |= static_cast<TColor>(v * (100 - Percent) / 100) << shift;
  }
  return result;
}

// A glyph of the program's resources; raises when it is missing or unreadable.
void LoadGlyph(const String& Name, TBitmap& Glyph) { Glyph.SetImage(ResourcePicture(Name)); }

}  // namespace

void TAdvStringGrid::SetComponentStyle(TZarnicStyle AStyle) {
  ApplyStylePreset(AStyle);
  // After the preset: a look it selects records its own style on the way.
  FComponentStyle = AStyle;
  StyleDropDownEditors(AStyle);
  // SetColorTones switches the scroll bars to ssMetro; choosing a preset takes that back, while
  // tsCustom leaves them as they are.
  if (AStyle != tsCustom && ScrollType == ssMetro) SetScrollType(ssNormal);
}

// Works in layers: a reset shared by all styles, then the fields the style's set really gives. The
// set of tsCustom gives none, so that style amounts to the reset alone. A value out of range
// returns before the reset and changes nothing.
void TAdvStringGrid::ApplyStylePreset(TZarnicStyle AStyle) {
  if (AStyle < tsOffice2003Blue || AStyle > tsOffice2013Gray) return;
  // 1. the common reset
  SelectionColor = clHighlight;
  SelectionColorTo = clNone;
  SelectionTextColor = clHighlightText;
  SetSelectionStyle(0);
  SortSettings.SetHeaderColor(clNone);
  SortSettings.SetHeaderColorTo(clNone);
  SortSettings.SetHeaderMirrorColor(clNone);
  SortSettings.SetHeaderMirrorColorTo(clNone);
  ControlLook.SetDefaultColors();

  // 2. the style's set
  const TStyleSet& set = StyleSet(AStyle);
  // The look goes before the colours so that the set's own values are written last and win over
  // anything the look change sets.
  if (set.Look >= 0) SetLook(static_cast<TGridLook>(set.Look));
  if (set.FixedFrom != kKeep) {
    FFixedGradient[0] = set.FixedFrom;
    FFixedGradient[1] = set.FixedTo;
  }
  if (set.Mirror == kMirrorNone) {
    ControlLook.SetFixedGradientMirrorFrom(clNone);
    ControlLook.SetFixedGradientMirrorTo(clNone);
  } else if (set.Mirror == kMirrorSet) {
    ControlLook.SetFixedGradientMirrorFrom(set.MirrorFrom);
    ControlLook.SetFixedGradientMirrorTo(set.MirrorTo);
  }
  if (set.FixedFrom != kKeep) {
    // For tsOffice2007Luna the control look gets 0xFBF9F6 and 0xE8DBD2; for tsWindows7, which has
    // CopiesOnly, it gets clNone twice.
    ControlLook.SetFixedGradientFrom(set.CopiesOnly ? clNone : set.FixedFrom);
    ControlLook.SetFixedGradientTo(set.CopiesOnly ? clNone : set.FixedTo);
  }
  if (set.ActiveFrom != kKeep) {
    ActiveCellColor = set.ActiveFrom;
    ActiveCellColorTo = set.ActiveTo;
  }
  if (set.Selection != kKeep) {
    SelectionColor = set.Selection;
    SelectionColorTo = set.SelectionTo;
    SelectionTextColor = set.SelectionText;
  }
  if (set.SelectionStyle >= 0) SetSelectionStyle(set.SelectionStyle);
  if (set.GridLine != kKeep) SetGridLineColor(set.GridLine);
  if (set.FixedLine != kKeep) SetGridFixedLineColor(set.FixedLine);
  // This one test covers the hover and the pressed colours together.
  if (set.Hover[0] != kKeep) {
    ControlLook.SetFixedGradientHoverFrom(set.Hover[0]);
    ControlLook.SetFixedGradientHoverTo(set.Hover[1]);
    ControlLook.SetFixedGradientHoverMirrorFrom(set.Hover[2]);
    ControlLook.SetFixedGradientHoverMirrorTo(set.Hover[3]);
    if (set.HoverBorderCopyOnly)
      FFixedHoverLook.Border = set.Hover[4];
    else
      ControlLook.SetFixedGradientHoverBorder(set.Hover[4]);
    ControlLook.SetFixedGradientDownFrom(set.Down[0]);
    ControlLook.SetFixedGradientDownTo(set.Down[1]);
    ControlLook.SetFixedGradientDownMirrorFrom(set.Down[2]);
    ControlLook.SetFixedGradientDownMirrorTo(set.Down[3]);
    ControlLook.SetFixedGradientDownBorder(set.Down[4]);
  }
  if (set.SortHeader[0] != kKeep) {
    SortSettings.SetHeaderColor(set.SortHeader[0]);
    SortSettings.SetHeaderColorTo(set.SortHeader[1]);
    SortSettings.SetHeaderMirrorColor(set.SortHeader[2]);
    SortSettings.SetHeaderMirrorColorTo(set.SortHeader[3]);
  }
  // Has to follow the fixed colours above, because the footer reads them back from FFixedGradient
  // and not from the set.
  if (set.Footer != fcNone) {
    SearchFooter.SetColor(FFixedGradient[0]);
    SearchFooter.SetColorTo(set.Footer == fcFromNone ? clNone : FFixedGradient[3]);
  }
  if (set.Border != kKeep) BorderColor = set.Border;
  // 3.
  Invalidate();
}

// Spreads three tones over the grid: Foreground for fixed cells and footer, Background for normal
// cells, Selected for the selection. The look is set first so that the flat settings and colours
// after it have the last word.
void TAdvStringGrid::SetColorTones(const TColorTones& ATones) {
  FColorTones = ATones;
  SetLook(glClassic);
  Flat = true;
  SetScrollType(ssMetro);
  SetFixedColor(ATones.Foreground.BrushColor);
  FixedFont.SetColor(ATones.Foreground.TextColor);
  FixedFont.SetName(DefaultUiFontName());
  Font().SetName(DefaultUiFontName());
  SetColor(ATones.Background.BrushColor);
  Font().SetColor(ATones.Background.TextColor);
  SelectionColor = ATones.Selected.BrushColor;
  SelectionTextColor = ATones.Selected.TextColor;
  SelectionColorTo = clNone;
  SetGridLineColor(kMetroGridLine);
  // The fixed lines are derived from the header colour, so they stay visible on it: a white header
  // gives 255 * 80 / 100 = 204, that is 0xCCCCCC.
  SetGridFixedLineColor(Darker(ATones.Foreground.BrushColor, 20));
  // The grid draws no border of its own: nothing to switch off for bsNone.
  ControlLook.SetControlStyle(csGlyph);
  // One bitmap serves all four glyphs in turn, so each setter must run before the next load. If a
  // load raises, the colours above are already applied, while the editors, footer and node type
  // below are not.
  TBitmap glyph;
  LoadGlyph(kMetroGlyphs[0], glyph);
  ControlLook.SetCheckedGlyph(glyph);
  LoadGlyph(kMetroGlyphs[1], glyph);
  ControlLook.SetUnCheckedGlyph(glyph);
  LoadGlyph(kMetroGlyphs[2], glyph);
  ControlLook.SetRadioOffGlyph(glyph);
  LoadGlyph(kMetroGlyphs[3], glyph);
  ControlLook.SetRadioOnGlyph(glyph);
  ToneDropDownEditors(ATones);
  ControlLook.SetFlatButton(true);
  SearchFooter.SetColor(ATones.Foreground.BrushColor);
  // Equal ends give the footer a plain colour instead of a gradient.
  SearchFooter.SetColorTo(ATones.Foreground.BrushColor);
  CellNode.SetNodeType(cnFlat);
  Invalidate();
}

// Acts only when the detected scheme differs from the last one seen, so a style chosen by hand in
// between survives repeated calls. The code is an index into kOfficeThemeStyles and not a
// TZarnicStyle value: code 5 means tsOffice2007Silver.
void TAdvStringGrid::ApplyOfficeTheme() {
  const int theme = DetectOfficeTheme();
  if (theme == FLastOfficeTheme) return;
  if (theme >= 0 && theme < static_cast<int>(std::size(kOfficeThemeStyles)))
    SetComponentStyle(kOfficeThemeStyles[theme]);
  // Codes outside the table are remembered too, though they leave the style alone. Being set last,
  // the field keeps its old value if SetComponentStyle raises, and the next call tries again.
  FLastOfficeTheme = theme;
}

void TAdvStringGrid::ApplyVclStyleColors() { FStyled = false; }
