// The panel styler's presets: the body, border, caption and status-bar values of each style.
#include "controls/panels/AdvPanelStyler.h"

#include <optional>

namespace {

// clNone counts as a value here: it is written and replaces the earlier colour. Changing from psXP
// to psFlat, for instance, sets ColorTo from 0xE3F0F2 to clNone, whereas an empty optional would
// have left it alone.
constexpr TColor N = clNone;

// One preset; an empty value is not written.
struct TPanelStyleValues {
  // The rows below fill these fields by position, so a field added, removed or moved here needs
  // the same change in each row.
  TAdvPanelStyle style;
  // body and border
  TColor color, colorTo, colorMirror, colorMirrorTo;
  // Empty in psXP, psOffice2003Classic and psWhidbey, where the body font keeps whatever colour it
  // had.
  std::optional<TColor> fontColor;
  TColor borderColor;
  bool borderShadow;
  // Raised for psClassic and psWindowsXP only; the inner bevel is bvNone for each preset and
  // therefore has no field.
  TBevelCut bevelOuter;
  TColor collapsColor;
  // caption
  TColor captionColor, captionColorTo, captionFontColor;
  TGradientDirection captionGradient;
  // Empty leaves the current size, so the result depends on the style before: psXP sets height 20,
  // and a following psOffice2003Blue keeps that 20.
  std::optional<int> captionHeight, captionIndent;
  // psZarnic shows the caption, psClassic and psWindowsXP hide it, and the other rows leave it as
  // it is. A caption hidden by psClassic therefore stays hidden after a change to
  // psOffice2003Blue.
  std::optional<bool> captionVisible;
  // status bar
  TColor barColor, barColorTo, barBorderColor;
  TBorderStyle barBorderStyle;
  // True in the same two rows that raise the outer bevel, psClassic and psWindowsXP; these also
  // take the border off the status bar.
  bool barBevelInner;
  // Where a row gives a direction it is vertical; the others keep the current one.
  std::optional<TGradientDirection> barGradient;
  TColor barFontColor;
};

// Short names that keep the table's rows narrow.
constexpr TGradientDirection V = gdVertical, H = gdHorizontal;

// clang-format off
const TPanelStyleValues kStyles[] = {
  {psXP, clWhite, 0xE3F0F2, N, N, {}, clGray, true, bvNone, clBtnFace,
   clHighlight, 0xFF0000, clHighlightText, H, 20, 2, {},
   0xE3F0F2, clWhite, clSilver, bsSingle, false, {}, clBlack},
  {psFlat, clBtnFace, N, N, N, clWindowText, clGray, false, bvNone, clBtnFace,
   clHighlight, N, clHighlightText, H, 20, 0, {},
   clBtnFace, N, clSilver, bsSingle, false, {}, clBlack},
  {psZarnic, clWhite, 0xE4E4E4, N, N, clWindowText, clGray, true, bvNone, clBtnFace,
   clWhite, N, clBlack, H, 20, 4, true,
   0xDEDEDE, 0xA9A9A9, clWhite, bsSingle, false, {}, clBlack},
  {psClassic, clBtnFace, N, N, N, clWindowText, clGray, false, bvRaised, clBtnFace,
   clWhite, N, clBlack, H, {}, {}, false,
   clBtnFace, N, N, bsNone, true, {}, clBlack},
  {psOffice2003Blue, 0xFDEADA, 0xE4AE88, N, N, clWindowText, clGray, false, bvNone, N,
   0xD68759, 0x933803, clWhite, V, {}, {}, {},
   0xE08F65, 0xF9DBC4, N, bsSingle, false, {}, clWhite},
  {psOffice2003Olive, 0xCFF0EA, 0x8CC0B1, N, N, clWindowText, clGray, false, bvNone, N,
   0xC6EFE7, 0x94BDB5, clBlack, V, {}, {}, {},
   0x80B0A1, 0xD3E4E3, N, bsSingle, false, {}, clBlack},
  {psOffice2003Silver, 0xECE2E1, 0xB39698, N, N, clWindowText, clGray, false, bvNone, N,
   0xEFE7E7, 0xAA8888, clBlack, V, {}, {}, {},
   0xBFA8A9, 0xDECFCF, N, bsSingle, false, {}, clBlack},
  {psOffice2003Classic, clWhite, 0xC9D1D5, N, N, {}, clGray, true, bvNone, clBtnFace,
   clHighlight, 0xFF0000, clHighlightText, H, 20, 2, {},
   0xE3F0F2, clWhite, clSilver, bsSingle, false, {}, clBlack},
  {psOffice2007Luna, 0xFAF1E9, 0xEDD8C7, 0xEDD8C7, 0xFFF2E7, 0x723708, 0xFFD2AF, false, bvNone, N,
   0xFFEFE3, 0xFFD2AF, clBlack, V, {}, {}, {},
   0xF7E3D3, 0xF5D0B3, 0xFFD2AF, bsSingle, false, V, 0x723708},
  {psOffice2007Obsidian, 0xCFC6C1, 0xC5BBB4, 0xC5BBB4, 0xECECE5, 0x723708, 0xFFD2AF, false, bvNone, N,
   0xB8B8B6, 0xA0A09E, clWhite, V, {}, {}, {},
   0xA19F9E, 0x534D4B, clBlack, bsSingle, false, V, clWhite},
  {psWhidbey, clWhite, 0xE3F0F2, N, N, {}, clGray, true, bvNone, clBtnFace,
   0xF3F7F8, 0xACC3C3, clBlack, V, 20, 2, {},
   0xE3F0F2, clWhite, clSilver, bsSingle, false, {}, clBlack},
  {psWindowsXP, clBtnFace, N, N, N, clWindowText, clGray, false, bvRaised, clBtnFace,
   clHighlight, N, clHighlightText, H, {}, {}, false,
   clBtnFace, N, N, bsNone, true, {}, clBlack},
  {psOffice2007Silver, 0xF9F5F3, 0xE7DCD5, 0xE7DCD5, 0xFBFAF0, 0x723708, 0xFFD2AF, false, bvNone, N,
   0xF8F7F6, 0xE8E0DB, clBlack, V, {}, {}, {},
   0xFAEEEB, 0xE5DBD7, clBlack, bsSingle, false, V, 0x723708},
  {psWindowsVista, 0xFDF8F1, 0xFCEFD5, N, N, 0x723708, 0xFDDE99, false, bvNone, N,
   0xFDF8F1, 0xFCEFD5, clBlack, V, {}, {}, {},
   0xFDF8F1, 0xFCEFD5, 0xFDDE99, bsSingle, false, V, 0x723708},
  {psWindows7, 0xFDFBFA, 0xFDF3EB, N, N, 0x723708, 0xFFD2AF, false, bvNone, N,
   0xFCEBDC, 0xFCDBC1, clBlack, V, {}, {}, {},
   0xFCEBDC, 0xFCDBC1, 0xCEA27D, bsSingle, false, V, 0x723708},
  {psTerminal, clBtnFace, N, N, N, clBlack, clGray, false, bvNone, clHighlight,
   clSilver, N, clBlack, V, {}, {}, {},
   clSilver, N, clBlack, bsSingle, false, V, clBlack},
  {psOffice2010Blue, 0xFDF6EF, 0xF0DAC7, N, N, clBlack, 0xC7B29F, false, bvNone, N,
   0xFDF6EF, 0xF0DAC7, 0x5B391E, V, {}, {}, {},
   0xFDF6EF, 0xF0DAC7, 0xFDF6EF, bsSingle, false, V, 0x5B391E},
  {psOffice2010Silver, clWhite, 0xEDE5E0, N, N, clBlack, 0xD2CDC8, false, bvNone, N,
   clWhite, 0xEDE5E0, 0x5B391E, V, {}, {}, {},
   clWhite, 0xEDE5E0, 0xF7F3F0, bsSingle, false, V, 0x5B391E},
  {psOffice2010Black, 0xBFBFBF, 0x919191, N, N, clBlack, 0x6D6D6D, false, bvNone, N,
   0xBFBFBF, 0x919191, 0xD7D7D6, V, {}, {}, {},
   0xBFBFBF, 0x919191, 0xBFBFBF, bsSingle, false, V, 0xD7D7D6},
  {psWindows8, clWhite, N, N, N, clBlack, N, false, bvNone, N,
   0xEEEEEE, N, clBlack, V, {}, {}, {},
   0xEEEEEE, N, N, bsSingle, false, V, clBlack},
  {psOffice2013White, clWhite, N, N, N, clBlack, N, false, bvNone, N,
   0xEEEEEE, N, clBlack, V, {}, {}, {},
   0xEEEEEE, N, N, bsSingle, false, V, clBlack},
  {psOffice2013LightGray, clWhite, N, N, N, clBlack, N, false, bvNone, N,
   0xF6F6F6, N, clBlack, V, {}, {}, {},
   0xF6F6F6, N, N, bsSingle, false, V, clBlack},
  {psOffice2013Gray, clWhite, N, N, N, clBlack, N, false, bvNone, N,
   0xE5E5E5, N, clBlack, V, {}, {}, {},
   0xE5E5E5, N, N, bsSingle, false, V, clBlack},
};
// clang-format on

// The presets whose caption keeps its grain and light.
bool KeepsShading(TAdvPanelStyle style) {
  // For these four a ShadeLight of 100 survives the change of style, while psClassic would put it
  // back to 255. Their shade type is still reset to stNormal.
  return style == psXP || style == psFlat || style == psOffice2003Classic || style == psWhidbey;
}

}  // namespace

// Looks up the row of the style and passes its values through the setters. It opens no update of
// its own: SetStyle wraps the call in BeginUpdate and EndUpdate, and a direct caller has to do the
// same to group the changes. A new preset needs its row in kStyles, otherwise it writes nothing,
// just like psCustom.
void WritePanelStyle(TAdvPanelSettings& s, TAdvPanelStyle style) {
  const TPanelStyleValues* v = nullptr;
  for (const TPanelStyleValues& row : kStyles)
    if (row.style == style) v = &row;
  if (!v) return;  // psCustom
  s.SetColor(v->color);
  s.SetColorTo(v->colorTo);
  s.SetColorMirror(v->colorMirror);
  s.SetColorMirrorTo(v->colorMirrorTo);
  // Optional values are tested before they are read, here and for the caption and status bar
  // below.
  if (v->fontColor) s.Font().SetColor(*v->fontColor);
  s.SetBorderColor(v->borderColor);
  s.SetBorderShadow(v->borderShadow);
  // The inner bevel and the border style are the same for each preset, so they are written as
  // constants; this clears what the user or an earlier setting had put there.
  s.SetBevelInner(bvNone);
  s.SetBevelOuter(v->bevelOuter);
  s.SetBorderStyle(bsNone);
  s.SetCollapsColor(v->collapsColor);

  TPanelCaption& c = s.Caption();
  c.SetColor(v->captionColor);
  c.SetColorTo(v->captionColorTo);
  c.Font().SetColor(v->captionFontColor);
  c.SetGradientDirection(v->captionGradient);
  // Written for each preset, so leaving psZarnic also ends its metal shading.
  c.SetShadeType(style == psZarnic ? stRMetal : stNormal);
  // Grain and light return to 32 and 255 except for the four styles that keep them.
  if (!KeepsShading(style)) {
    c.SetShadeGrain(32);
    c.SetShadeLight(255);
  }
  if (v->captionHeight) c.SetHeight(*v->captionHeight);
  if (v->captionIndent) c.SetIndent(*v->captionIndent);
  if (v->captionVisible) c.SetVisible(*v->captionVisible);

  TPanelStatusBar& b = s.StatusBar();
  b.SetColor(v->barColor);
  b.SetColorTo(v->barColorTo);
  b.SetBorderColor(v->barBorderColor);
  b.SetBorderStyle(v->barBorderStyle);
  // The status bar's bevel is a plain flag, unlike the panel's bevel above, which takes a
  // TBevelCut.
  b.SetBevelInner(v->barBevelInner);
  if (v->barGradient) b.SetGradientDirection(*v->barGradient);
  b.Font().SetColor(v->barFontColor);
}
