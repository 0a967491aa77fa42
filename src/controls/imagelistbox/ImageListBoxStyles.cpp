// TAdvSmoothImageListBox: the named colour schemes and the colour tones.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "controls/foundation/StyleDetection.h"

using namespace RidIZER;

namespace {

// Colours the whole list box in one call, either from a named scheme or from a set of colour
// tones. For a scheme, SetComponentStyle asks SchemeColors for a filled TSchemeColors record,
// which small builder functions derive from a few base colours, and then hands its parts to the
// background, bars, tiles, navigators and splitter. SetColorTones skips the record and writes the
// tones straight to the same targets. ToneApplied records which of the two ran last, and each
// overwrites much of what the other set.
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
// A colour a scheme leaves as it is.
constexpr TColor kKeep = 0x2FFFFFFF;

// Members left out of a braced list default to kKeep and so leave the fill's present colour alone.
// This differs from clNone, which is a value that does get written.
struct TFillColors {
  TColor Color = kKeep, ColorTo = kKeep, Mirror = kKeep, MirrorTo = kKeep, Border = kKeep;
};

// Has no defaults, so give all four. The order is normal, hovered, pressed, border, and the braced
// lists below rely on it.
struct TButtonColors {
  TColor Color, Hover, Down, Border;
};

// The schemes fill this by position, so moving or inserting a member shifts the values of each
// braced list. Those lists end at SplitBorder; the members after it keep their defaults unless a
// builder sets them by name.
struct TSchemeColors {
  TColor Back, BackTo, BackBorder;
  TColor Bar, BarTo, BarFont, BarBorder;
  TFillColors Tile, Disabled, Hover, Selected;
  TButtonColors Footer, Expander, Header;
  TColor Split, SplitTo, SplitBorder;
  // Office 2010 and the flat schemes: rounding, glows and the hover gradient.
  int Rounding = -1;
  // Here kKeep also means that no glow is switched on.
  TColor HoverGlow = kKeep, SelectedGlow = kKeep;
};

// The setter comes in as a member pointer, so one test for kKeep serves all the colour setters.
void Put(TColor v, TGDIPFill& fill, void (TGDIPFill::*set)(TColor)) {
  if (v != kKeep) (fill.*set)(v);
}

void ApplyFill(TGDIPFill& fill, const TFillColors& c) {
  Put(c.Color, fill, &TGDIPFill::SetColor);
  Put(c.ColorTo, fill, &TGDIPFill::SetColorTo);
  Put(c.Mirror, fill, &TGDIPFill::SetColorMirror);
  Put(c.MirrorTo, fill, &TGDIPFill::SetColorMirrorTo);
  Put(c.Border, fill, &TGDIPFill::SetBorderColor);
  // Set whatever the colours are, even when both mirror colours are clNone.
  fill.SetGradientMirrorType(gtVertical);
}

// The setters ignore a value equal to the current one, so reapplying the same colours causes no
// repaint. Arrow colours are left to the callers, which set them afterwards.
void ApplyButtons(TAdvSmoothImageListBoxNavigator& nav, const TButtonColors& c) {
  nav.SetColor(c.Color);
  nav.SetHoverColor(c.Hover);
  nav.SetDownColor(c.Down);
  nav.SetBorderColor(c.Border);
}

// The background colour goes in twice, which gives a plain area instead of a gradient. The dark
// colour borders the bars and all four tile states. For tsOffice2003Blue that is 0x962D00 around
// tiles running from 0xFCE1CB to 0xE0A57D.
TSchemeColors Office2003(TColor back, TColor bar, TColor barTo, TColor dark, TColor tile,
                         TColor tileTo, TColor light) {
  return {back, back, kKeep, bar, barTo, 0xFFFFFF, dark,
          {tile, tileTo, clNone, clNone, dark}, {0xF2F2F2, 0xB6B6B6, clNone, clNone, dark},
          {0xEBFDFF, 0xACECFF, clNone, kKeep, dark}, {0x94E6FB, 0x1595EE, clNone, clNone, dark},
          {light, 0x94E6FB, 0x1595EE, 0}, {light, 0x94E6FB, 0x1595EE, 0},
          {light, 0x94E6FB, 0x1595EE, 0}, 0x94E6FB, 0x1595EE, 0x962D00};
}

TSchemeColors Office2007(TColor back, TColor bar, TColor barTo, TColor font, TColor tile,
                         TColor tileTo, TColor mirror, TColor mirrorTo, TColor border) {
  // One button set serves footer, expander and header. Its normal colour is the bar's start
  // colour, so a navigator button blends with the top of the bar gradient's colours.
  const TButtonColors b{bar, 0xAAD9FF, 0x6EBBFF, 0};
  // The end colour of the bar gradient also serves as the bar border. The hover fill has a fixed
  // border, while the other three states take the border argument.
  return {back, back, kKeep, bar, barTo, font, barTo,
          {tile, tileTo, mirror, mirrorTo, border},
          {0xF2F2F2, 0xB6B6B6, 0xB6B6B6, 0xF2F2F2, border},
          {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB},
          {0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, border}, b, b, b, 0xAAD9FF, 0x6EBBFF, border};
}

// Shared by tsWindowsVista and tsWindows7, which differ only in the hover and selected fills. The
// splitter copies the selected fill: for tsWindows7 it runs from 0xFCEBDC to 0xFCDBC1 with border
// 0xCEA27D.
TSchemeColors Windows7Base(const TFillColors& hover, const TFillColors& selected) {
  const TButtonColors b{0xFDF8F1, 0xFBEDD3, 0xFAE9C6, 0xFDDE99};
  return {0xF7EED9, clNone, kKeep, 0xFCF9F2, 0xF7EED9, 0, 0xF9D996,
          {0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFCF2DA},
          {0xFBFAFA, 0xE6E6E6, clNone, clNone, 0xFCF2DA}, hover, selected, b, b, b,
          selected.Color, selected.ColorTo, selected.Border};
}

TSchemeColors Office2010(TColor back, TColor bar, TColor barTo, TColor font, TColor barBorder) {
  const TButtonColors b{bar, 0x8AE3FD, 0x6BD8FE, barBorder};
  TSchemeColors s{back, clNone, kKeep, bar, barTo, font, barBorder,
                  {0xFFFFFF, 0xF1EFED, clNone, clNone, 0xEDEDEC},
                  {0xF2F2F2, 0xB6B6B6, clNone, clNone, 0x962D00},
                  {0x8AE3FD, clNone, clNone, clNone, 0x58CAF1},
                  {0x6CD0FF, clNone, clNone, clNone, 0x308AC2}, b, b, b, 0x6CD0FF, 0x6CD0FF,
                  0x308AC2};
  // The only builder that sets a rounding and a hover glow. SetComponentStyle applies the rounding
  // to all four tile fills.
  s.Rounding = 2;
  s.HoverGlow = 0xD9F9FD;
  s.SelectedGlow = 0x7BEEFF;
  return s;
}

// The only builder that passes a border for the list box background; the other schemes hand over
// kKeep there.
TSchemeColors Flat(TColor base, TColor border, TColor split, TColor hover, TColor hoverBorder,
                   TColor selected, TColor selectedBorder) {
  const TButtonColors b{base, hover, selected, border};
  TSchemeColors s{0xFFFFFF, clNone, border, base, clNone, 0, border,
                  {0xFFFFFF, clNone, clNone, clNone, border},
                  {0xEEEEEE, 0xEEEEEE, clNone, clNone, 0xACACAC},
                  {hover, hover, clNone, clNone, hoverBorder},
                  {selected, clNone, clNone, clNone, selectedBorder}, b, b, b, split, split, split};
  // The glow has the same colour as the selected fill. HoverGlow stays kKeep, so hovered tiles get
  // no glow.
  s.SelectedGlow = selected;
  return s;
}

// Returns false for a style without a scheme and leaves s untouched, so the caller must check the
// result before reading it.
bool SchemeColors(TZarnicStyle style, TSchemeColors& s) {
  switch (style) {
    case tsOffice2003Blue:
      s = Office2003(0xFFD2AF, 0xD68759, 0x933803, 0x962D00, 0xFCE1CB, 0xE0A57D, 0xFFD2AF);
      return true;
    case tsOffice2003Silver:
      s = Office2003(0xE6D8D8, 0xBDA4A5, 0x957475, 0x947C7C, 0xECE2E1, 0xB39698, 0xE6D8D8);
      return true;
    case tsOffice2003Olive:
      s = Office2003(0xCFF0EA, 0x82C0AF, 0x447A63, 0x588060, 0xCFF0EA, 0x8CC0B1, 0xCFF0EA);
      return true;
    case tsWhidbey:
      s = Office2003(0xF5F9FA, 0xEBEEEF, 0x7E9898, 0x962D00, 0xF5F9FA, 0xA8C0C0, 0xF5F9FA);
      return true;
    // The braces are required: without them, the jump to a later case label would skip the
    // initialization of b, which C++ rejects. The same holds for the other cases that declare
    // their own button set.
    case tsOffice2003Classic: {
      const TButtonColors b{0xFFFFFF, 0xD2BDB6, 0xB59285, 0x808080};
      s = {0xFFFFFF, 0xFFFFFF, kKeep, 0x808080, 0x808080, 0xFFFFFF, 0x808080,
           {0xFFFFFF, 0xC9D1D5, clNone, clNone, 0x808080},
           {0xD8D5D4, 0xD8D5D4, clNone, clNone, 0x808080},
           {0xD2BDB6, 0xD2BDB6, clNone, clNone, 0x808080},
           {0xB59285, 0xB59285, clNone, clNone, 0x808080}, b, b, b, 0xB59285, 0xB59285,
           0x808080};
      return true;
    }
    case tsOffice2007Luna:
      s = Office2007(0xDCB698, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFEFE3, 0xFFDDC4, 0xFFD1AD,
                     0xFFDBC0, 0xFFD1AD);
      return true;
    case tsOffice2007Obsidian:
      s = Office2007(0x5C534C, 0xF2F1F0, 0xC9C2BD, 0x433C37, 0xF9F8F8, 0xE4E2DF, 0xD1CBC7,
                     0xE2DEDB, 0xD1CBC7);
      return true;
    case tsOffice2007Silver:
      s = Office2007(0xDDD4D0, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 0xFAEEEB, 0xE5DBD7, 0xE2D8D4,
                     0xD1C7C5, 0xE2D8D4);
      return true;
    // Built largely on system colour constants instead of fixed values; the selected tile, the
    // pressed button and the splitter all use clInactiveCaption.
    case tsWindowsXP: {
      const TButtonColors b{clBtnFace, clInactiveCaptionText, clInactiveCaption, 0};
      s = {0xB6B6B6, 0xB6B6B6, kKeep, clBtnFace, clBtnFace, 0, 0,
           {0xFFFFFF, clBtnFace, clNone, clNone, 0}, {0xB6B6B6, 0xB6B6B6, clNone, clNone, 0},
           {clInactiveCaptionText, clInactiveCaptionText, clNone, clNone, 0},
           {clInactiveCaption, clInactiveCaption, clNone, clNone, 0}, b, b, b,
           clInactiveCaption, clInactiveCaption, 0};
      return true;
    }
    // Hover and selected get equal colours here, so the two states look alike in this scheme.
    case tsWindowsVista:
      s = Windows7Base({0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A},
                       {0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A});
      return true;
    case tsWindows7:
      s = Windows7Base({0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xFBD6B8},
                       {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D});
      return true;
    case tsTerminal: {
      const TButtonColors b{clBtnFace, 0xC0C0C0, clHighlight, 0x808080};
      s = {0xFFFFFF, 0xFFFFFF, kKeep, clBtnFace, clBtnFace, 0, 0x808080,
           {clBtnFace, clBtnFace, clNone, clNone, 0x808080},
           {0xC0C0C0, 0xC0C0C0, clNone, clNone, 0x808080},
           {0xC0C0C0, 0xC0C0C0, clNone, clNone, 0x808080},
           {clHighlight, clHighlight, clNone, clNone, 0x808080}, b, b, b, clHighlight,
           clHighlight, 0x808080};
      return true;
    }
    // In the three Office 2010 schemes the background equals the end colour of the bar gradient,
    // here 0xF0DAC7.
    case tsOffice2010Blue: s = Office2010(0xF0DAC7, 0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F); return true;
    case tsOffice2010Silver: s = Office2010(0xEDE5E0, 0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8); return true;
    case tsOffice2010Black: s = Office2010(0x919191, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D); return true;
    case tsWindows8:
      s = Flat(0xF7F6F5, 0xE4E3E2, 0xDAA026, 0xF7EFE8, 0xF9CEA4, 0xF7E0C9, 0xE4A262);
      return true;
    // The three Office 2013 schemes share their split, hover and selected colours. Only the base
    // and border differ: 0xFFFFFF with 0xD4D4D4 here, 0xE5E5E5 with 0xABABAB for the gray one.
    case tsOffice2013White:
      s = Flat(0xFFFFFF, 0xD4D4D4, 0xFF9933, 0xFCF0E4, 0xEAB47E, 0xFCE2C8, 0xE59D56);
      return true;
    case tsOffice2013LightGray:
      s = Flat(0xF6F6F6, 0xC6C6C6, 0xFF9933, 0xFCF0E4, 0xEAB47E, 0xFCE2C8, 0xE59D56);
      return true;
    case tsOffice2013Gray:
      s = Flat(0xE5E5E5, 0xABABAB, 0xFF9933, 0xFCF0E4, 0xEAB47E, 0xFCE2C8, 0xE59D56);
      return true;
    default: return false;
  }
}

}  // namespace

// Background colours the control, the normal tiles and the idle buttons; Selected colours the
// bars, selected tiles and pressed buttons. Hover and Disabled cover their own states, and
// Foreground is used only for the expander.
void TAdvSmoothImageListBox::SetColorTones(const TColorTones& tones) {
  const TColorTone &B = tones.Background, &F = tones.Foreground, &S = tones.Selected,
                   &H = tones.Hover, &D = tones.Disabled;
  ToneApplied = true;
  FFill.SetColor(B.BrushColor);
  FFill.SetColorTo(B.BrushColor);
  // The casts give both pointers the common base type, which the braced list needs to have a
  // single element type.
  for (TAdvSmoothImageListBoxBar* bar : {static_cast<TAdvSmoothImageListBoxBar*>(FHeader.get()),
                                         static_cast<TAdvSmoothImageListBoxBar*>(FFooter.get())}) {
    bar->Fill().SetColor(S.BrushColor);
    bar->Fill().SetColorTo(S.BrushColor);
    bar->Font().SetColor(S.TextColor);
    bar->Font().SetName(DefaultUiFontName());
    bar->Fill().SetBorderColor(S.BorderColor);
  }
  TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  // Giving all four gradient colours the same value makes the tile one solid colour. Unlike
  // ApplyFill there is no kKeep test, so each value is written.
  const auto four = [](TGDIPFill& fill, TColor c, TColor border) {
    fill.SetColor(c);
    fill.SetColorTo(c);
    fill.SetColorMirror(c);
    fill.SetColorMirrorTo(c);
    fill.SetBorderColor(border);
    fill.SetRounding(0);
  };
  four(look.Fill(), B.BrushColor, B.BorderColor);
  four(look.DisabledFill(), D.BrushColor, D.BorderColor);
  four(look.HoverFill(), H.BrushColor, H.BorderColor);
  // Removes a glow colour left by an earlier scheme. Only the hover and selected fills ever
  // receive one from SetComponentStyle.
  look.HoverFill().SetGlowGradientColor(clNone);
  four(look.SelectedFill(), S.BrushColor, S.BorderColor);
  look.SelectedFill().SetGlowGradientColor(clNone);
  ApplyButtons(FFooter->Navigator(), {B.BrushColor, H.BrushColor, S.BrushColor, B.BorderColor});
  TAdvSmoothImageListBoxSplitter& sp = look.Splitter();
  sp.SetExpanderColor(F.BrushColor);
  sp.SetExpanderHoverColor(H.BrushColor);
  sp.SetExpanderDownColor(S.BrushColor);
  sp.SetExpanderBorderColor(F.BorderColor);
  // Must follow the colouring of the selected fill above, or the group bars would take over its
  // previous colours.
  sp.Fill().Assign(look.SelectedFill());
  ApplyButtons(FHeader->Navigator(), {B.BrushColor, H.BrushColor, S.BrushColor, B.BorderColor});
  for (TAdvSmoothImageListBoxNavigator* nav : {&FHeader->Navigator(), &FFooter->Navigator()}) {
    // Each arrow uses the text colour of the tone whose brush fills the button in that state, such
    // as Selected for a pressed button.
    nav->SetArrowColor(B.TextColor);
    nav->SetArrowColorDown(S.TextColor);
    nav->SetArrowColorHover(H.TextColor);
    nav->SetArrowColorDisabled(D.TextColor);
  }
}

// Glow and arrow colours are reset for any style, even one that SchemeColors does not know; such a
// style leaves the other colours as they are.
void TAdvSmoothImageListBox::SetComponentStyle(TZarnicStyle style) {
  ToneApplied = false;
  TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  TAdvSmoothImageListBoxSplitter& sp = look.Splitter();
  // The group bar gradient follows the layout direction: vertical when FRows is 0, horizontal
  // otherwise. When BothFlows is true the present direction stays.
  if (!BothFlows()) sp.Fill().SetGradientType(FRows == 0 ? gtVertical : gtHorizontal);
  // Glow is switched off before the scheme is applied, because the code below only ever turns it
  // on. Without this, the glow of an Office 2010 scheme would survive a change to an Office 2003
  // one.
  for (TGDIPFill* fill : {&look.Fill(), &look.DisabledFill(), &look.HoverFill(),
                          &look.SelectedFill()})
    fill->SetGlow(gmNone);
  TSchemeColors s{};
  if (SchemeColors(style, s)) {
    FFill.SetColor(s.Back);
    FFill.SetColorTo(s.BackTo);
    Put(s.BackBorder, FFill, &TGDIPFill::SetBorderColor);
    for (TAdvSmoothImageListBoxBar* bar :
         {static_cast<TAdvSmoothImageListBoxBar*>(FHeader.get()),
          static_cast<TAdvSmoothImageListBoxBar*>(FFooter.get())}) {
      bar->Fill().SetColor(s.Bar);
      bar->Fill().SetColorTo(s.BarTo);
      bar->Font().SetColor(s.BarFont);
      bar->Fill().SetBorderColor(s.BarBorder);
    }
    ApplyFill(look.Fill(), s.Tile);
    ApplyFill(look.DisabledFill(), s.Disabled);
    ApplyFill(look.HoverFill(), s.Hover);
    ApplyFill(look.SelectedFill(), s.Selected);
    // The default of -1 means no opinion and keeps the current rounding, while 0 would be applied
    // as square corners.
    if (s.Rounding >= 0)
      for (TGDIPFill* fill : {&look.Fill(), &look.DisabledFill(), &look.HoverFill(),
                              &look.SelectedFill()})
        fill->SetRounding(s.Rounding);
    // A hover glow also sets the gradient direction of the fill; the selected glow below leaves it
    // alone.
    if (s.HoverGlow != kKeep) {
      look.HoverFill().SetGradientType(gtVertical);
      look.HoverFill().SetGlow(gmGradient);
      look.HoverFill().SetGlowGradientColor(s.HoverGlow);
    }
    if (s.SelectedGlow != kKeep) {
      look.SelectedFill().SetGlow(gmGradient);
      look.SelectedFill().SetGlowGradientColor(s.SelectedGlow);
    }
    ApplyButtons(FFooter->Navigator(), s.Footer);
    // The expander belongs to the splitter and not to a navigator, so ApplyButtons cannot take it
    // and its four colours are set one by one.
    sp.SetExpanderColor(s.Expander.Color);
    sp.SetExpanderHoverColor(s.Expander.Hover);
    sp.SetExpanderDownColor(s.Expander.Down);
    sp.SetExpanderBorderColor(s.Expander.Border);
    ApplyButtons(FHeader->Navigator(), s.Header);
    sp.Fill().SetColor(s.Split);
    sp.Fill().SetColorTo(s.SplitTo);
    sp.Fill().SetBorderColor(s.SplitBorder);
  }
  // Stands outside the scheme test so that arrow colours from an earlier SetColorTones always
  // return to 0, the default a navigator starts with.
  for (TAdvSmoothImageListBoxNavigator* nav : {&FHeader->Navigator(), &FFooter->Navigator()}) {
    nav->SetArrowColor(0);
    nav->SetArrowColorDown(0);
    nav->SetArrowColorHover(0);
    nav->SetArrowColorDisabled(0);
  }
}
