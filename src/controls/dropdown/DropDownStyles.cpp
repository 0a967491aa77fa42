// The style presets and colour tones of TAdvCustomDropDown: the pop-up, bar and bar-button
// colours of each style, the arrow button's tones, the selected-item looks of list descendants
// and the hover and selection colours an item selector takes for a style.
#include "controls/dropdown/AdvDropDown.h"

#include "controls/dropdown/ItemSelector.h"
#include "controls/foundation/CellDrawing.h"

#include <iterator>

namespace {
// Index 3 of the Windows system colours with the system-colour flag set. The tsWindowsXP bar
// buttons use it for their pressed face.
constexpr TColor clInactiveCaption = clSystemColor | 3;

struct TBarColors {
  // The preset rows fill these by position, so reordering the members would silently swap colours
  // in the table below.
  TColor Color, ColorTo, FontColor, BorderColor;
};

// The pop-up and its bars. KeepBorder leaves DropDownBorderColor as it is.
struct TPopupPreset {
  // The key of the row. SetComponentStyle compares it with the wanted style, so the rows of this
  // table may stand in any order, unlike those in ButtonPreset.
  TZarnicStyle Style;
  TColor DropDownColor, DropDownColorTo;
  // Needed because clNone is itself a value to assign. With false, a clNone in DropDownBorderColor
  // overwrites the drop-down's border colour; with true, the colour set before stays.
  bool KeepBorder;
  TColor DropDownBorderColor;
  TBarColors Header, Footer;
};

// There is one row per style except tsCustom. Without a row, SetComponentStyle finds no match and
// leaves the pop-up and bar colours as they were.
constexpr TPopupPreset kPopupPresets[] = {
    {tsOffice2003Blue, 0xFFFFFF, clNone, true, clNone,
     {0xFCE1CB, 0xE0A57D, 0x000000, 0x000000}, {0xFCE1CB, 0xE0A57D, 0x000000, 0x962D00}},
    {tsOffice2003Silver, 0xFFFFFF, clNone, true, clNone,
     {0xECE2E1, 0xB39698, 0x000000, 0x947C7C}, {0xECE2E1, 0xB39698, 0x000000, 0x947C7C}},
    {tsOffice2003Olive, 0xFFFFFF, clNone, false, clNone,
     {0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060}, {0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060}},
    {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, false, clNone,
     {0x808080, 0x808080, 0xFFFFFF, 0x808080}, {0x808080, 0x808080, 0xFFFFFF, 0x808080}},
    {tsOffice2007Luna, 0xF3E5DA, 0xF0DED0, false, clNone,
     {0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF}, {0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF}},
    {tsOffice2007Obsidian, 0xFFFFFF, clNone, false, clNone,
     {0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C}, {0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C}},
    {tsWindowsXP, 0xFFFFFF, clNone, true, clNone,
     {0xFFFFFF, clBtnFace, 0x000000, 0x808080}, {0xFFFFFF, clBtnFace, 0x000000, 0x808080}},
    {tsWhidbey, 0xF5F9FA, 0xF5F9FA, false, clNone,
     {0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00}, {0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00}},
    {tsOffice2007Silver, 0xF8F4F1, 0xF0E8E3, false, clNone,
     {0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F}, {0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F}},
    // The footer runs the header's gradient the other way.
    {tsWindowsVista, 0xFFFFFF, 0xFFFFFF, false, 0x979797,
     {0xFFFDF9, 0xFFFAF0, 0x000000, 0xFCF2DA}, {0xFFFAF0, 0xFFFDF9, 0x000000, 0xFCF2DA}},
    {tsWindows7, 0xFFFFFF, 0xFFFFFF, false, 0x979797,
     {0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8}, {0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8}},
    {tsTerminal, 0xFFFFFF, 0xFFFFFF, false, 0x808080,
     {clBtnFace, clBtnFace, 0x000000, clNone}, {clBtnFace, clBtnFace, 0x000000, clNone}},
    {tsOffice2010Blue, 0xFFFFFF, 0xF1EFED, false, 0xEDEDEC,
     {0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F}, {0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F}},
    {tsOffice2010Silver, 0xFFFFFF, 0xF1EFED, false, 0xEDEDEC,
     {0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8}, {0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8}},
    {tsOffice2010Black, 0xFFFFFF, 0xF1EFED, false, 0xEDEDEC,
     {0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D}, {0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D}},
};

// The bar buttons, in the order the setters take them.
struct TButtonPreset {
  // Fourteen colours filled by position from the rows and helper functions below. The disabled
  // state has no border colour, so it takes two members where the other states take three.
  TColor Color, ColorTo, BorderColor;
  TColor ColorHot, ColorHotTo, BorderColorHot;
  TColor ColorDown, ColorDownTo, BorderColorDown;
  TColor ColorDisabled, ColorDisabledTo;
  TColor ColorLatched, ColorLatchedTo, BorderColorLatched;
};

// The Office 2003 and 2007 looks share every state but the normal face.
constexpr TButtonPreset OfficeButtons(TColor color, TColor colorTo) {
  // The two arguments land in Color and ColorTo; the normal face gets no border (clNone), while
  // the hot, pressed and latched faces get one.
  return {color,    colorTo,  clNone,   0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF,
          0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B};
}

// The Office 2010 looks: flat hot, pressed and latched faces.
constexpr TButtonPreset Office2010Buttons(TColor color, TColor colorTo, TColor border) {
  // The hot, pressed and latched faces are flat because their second colour is clNone. Unlike
  // OfficeButtons, the normal face takes its border from the caller.
  return {color,    colorTo, border,   0x8AE3FD, clNone,   0x58CAF1, 0x6CD0FF,
          clNone,   0x308AC2, 0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone,   0x4FA0CE};
}

// Null for the styles that change no colour.
const TButtonPreset* ButtonPreset(TZarnicStyle style) {
  // Indexed directly by the style's numeric value, so the rows must follow the order of
  // TZarnicStyle. The empty tsCustom row keeps the later rows aligned: without it
  // tsOffice2007Silver would pick up the Vista colours. A new style needs its row at the matching
  // position.
  static const TButtonPreset presets[] = {
      OfficeButtons(0xFCE1CB, 0xE0A57D),  // tsOffice2003Blue
      OfficeButtons(0xECE2E1, 0xB39698),  // tsOffice2003Silver
      OfficeButtons(0xCFF0EA, 0x8CC0B1),  // tsOffice2003Olive
      {0xFFFFFF, 0xC9D1D5, clNone, 0xD2BDB6, 0xD2BDB6, 0x808080, 0xB59285, 0xB59285, 0x808080,
       0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0x808080},  // tsOffice2003Classic
      OfficeButtons(0xFFEFE3, 0xFFDDC4),  // tsOffice2007Luna
      OfficeButtons(0xF2F1F0, 0xC9C2BD),  // tsOffice2007Obsidian
      {0xFFFFFF, clBtnFace, clNone, 0xEFD3C6, 0xEFD3C6, clHighlight, clInactiveCaption,
       clInactiveCaption, clHighlight, 0xB6B6B6, 0xB6B6B6, 0xB9D8DC, 0xB9D8DC,
       0x000000},                         // tsWindowsXP
      OfficeButtons(0xFFFFFF, 0xDFEDF0),  // tsWhidbey
      {},                                 // tsCustom
      OfficeButtons(0xF9F8F8, 0xE4E2DF),  // tsOffice2007Silver
      // No bar button latches; its border takes the pressed border of the same look.
      {0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A,
       0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A},  // tsWindowsVista
      {0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0xCEA27D,
       0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFCDBC1, 0xCEA27D},  // tsWindows7
      {clBtnFace, clBtnFace, clNone, 0xC0C0C0, 0xC0C0C0, 0x808080, clHighlight, clHighlight,
       0x808080, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight},  // tsTerminal
      Office2010Buttons(0xFDF6EF, 0xF0DAC7, 0xC7B29F),  // tsOffice2010Blue
      Office2010Buttons(0xFFFFFF, 0xEDE5E0, 0xD2CDC8),  // tsOffice2010Silver
      Office2010Buttons(0xBFBFBF, 0x919191, 0xD7D7D6),  // tsOffice2010Black
  };
  // tsCustom is turned away first, because its row is zero-filled and would otherwise be applied
  // as real colours. The range test keeps a value beyond the table, here 16 or more, from indexing
  // past its end.
  if (style == tsCustom || style < 0 || style >= static_cast<int>(std::size(presets)))
    return nullptr;
  // The table is static, so the pointer stays valid after the return.
  return &presets[style];
}

// Only the colour of the bar's font changes; its name, size and style are left alone. Repainting
// is left to SetComponentStyle, which does it once both bars and the buttons are set.
void ApplyBar(TBarAppearance& bar, const TBarColors& c) {
  bar.Color = c.Color;
  bar.ColorTo = c.ColorTo;
  bar.Font().SetColor(c.FontColor);
  bar.BorderColor = c.BorderColor;
}

// Copies each colour of the preset, clNone included, so nothing of the previous style's button
// colours remains.
void ApplyButtons(TAdvButtonAppearance& b, const TButtonPreset& p) {
  b.Color = p.Color, b.ColorTo = p.ColorTo, b.BorderColor = p.BorderColor;
  b.ColorHot = p.ColorHot, b.ColorHotTo = p.ColorHotTo, b.BorderColorHot = p.BorderColorHot;
  b.ColorDown = p.ColorDown, b.ColorDownTo = p.ColorDownTo, b.BorderColorDown = p.BorderColorDown;
  b.ColorDisabled = p.ColorDisabled, b.ColorDisabledTo = p.ColorDisabledTo;
  b.ColorLatched = p.ColorLatched, b.ColorLatchedTo = p.ColorLatchedTo;
  b.BorderColorLatched = p.BorderColorLatched;
}

// The fixed colours of the rounded selection boxes of styles 1 to 3.
struct TSelectionLook {
  // These complete the two main colours that SetSelectionColorStyle puts in SelectionColor and
  // SelectionColorTo. Styles 2 and 3 have no lower gradient, hence clNone in their last two
  // members.
  TColor Corner, Border, BottomLine, TopLine, Lower, LowerTo;
};
// Row 0 belongs to selection style 1, so the reader subtracts one from the style.
constexpr TSelectionLook kSelectionLooks[] = {
    {0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0x58D4FC, 0xB3F1FC},
    {0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone},
    {0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone},
};

// An item selector's hover and selection colours for a style.
struct TItemPreset {
  // Besides giving a colour, Top decides the shape: the item selector's DrawItem paints a flat
  // face when the top colour is clNone and a rounded box otherwise.
  TColor Hot, HotTo, MirrorHot, MirrorHotTo;
  TColor Selected, SelectedTo, MirrorSelected, MirrorSelectedTo;
  TColor Border, Top, Bottom, Edge;
  TColor SelectedText;
};

// The Office 2003 and 2007 selectors share these faces. The three arguments make the difference:
// clNone in all of them gives flat items, real colours give rounded ones.
constexpr TItemPreset OfficeItems(TColor top, TColor bottom, TColor edge) {
  return {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
          0x7AE1FE, 0x42AEFE, top,      bottom,   edge,     0x000000};
}

// Null for the styles that bring no colours.
const TItemPreset* ItemPreset(TZarnicStyle style) {
  static const TItemPreset office2003 = OfficeItems(clNone, clNone, clNone);
  static const TItemPreset office2007 = OfficeItems(0xF4FEFF, 0xCAF8FF, 0xC3D9DF);
  static const TItemPreset classic = {0xD2BDB6, 0xD2BDB6, clNone, clNone, 0xB59285, 0xB59285,
                                      clNone,   clNone,   0x808080, clNone, clNone, clNone,
                                      0x000000};
  // The selected face is the system highlight colour, so the text has to be clHighlightText; the
  // black used by most other presets could be unreadable on it.
  static const TItemPreset xp = {0xEFD3C6, 0xEFD3C6, clNone,      clNone, clHighlight,
                                 clNone,   clNone,   clNone,      clHighlight, clNone,
                                 clNone,   clNone,   clHighlightText};
  static const TItemPreset vista = {0xFFFDF9, 0xFFFAF0, clNone,   clNone,   0xFEF9F0,
                                    0xFDF0D7, clNone,   clNone,   0xFEDF9A, 0xFDFBF6,
                                    0xFDF5E7, 0xFCEDCB, 0x000000};
  static const TItemPreset windows7 = {0xFDFBFA, 0xFDF3EB, clNone,   clNone,   0xFCEBDC,
                                       0xFCDBC1, clNone,   clNone,   0xCEA27D, 0xFDF4EB,
                                       0xFDEADB, 0xE0C5AE, 0x000000};
  static const TItemPreset terminal = {0xC0C0C0, 0xC0C0C0, clNone, clNone, clHighlight,
                                       clNone,   clNone,   clNone, 0x808080, clNone,
                                       clNone,   clNone,   clHighlightText};
  // Top is clNone, so DrawItem takes the flat path and passes just the first two colours of the
  // state to the face, for hot items 0xD9F9FD to 0x8AE3FD. The mirror colours are stored in the
  // appearance but not drawn on that path.
  static const TItemPreset office2010 = {0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF,
                                         0x6CD0FF, 0x6CD0FF, 0x7BEEFF, 0x308AC2, clNone,
                                         clNone,   clNone,   0x000000};
  // Several styles share one look. A style added to the enumeration falls into the default branch
  // and brings no item colours until it gets a case here.
  switch (style) {
    case tsOffice2003Blue:
    case tsOffice2003Silver:
    case tsOffice2003Olive:
    case tsWhidbey: return &office2003;
    case tsOffice2007Luna:
    case tsOffice2007Obsidian:
    case tsOffice2007Silver: return &office2007;
    case tsOffice2003Classic: return &classic;
    case tsWindowsXP: return &xp;
    case tsWindowsVista: return &vista;
    case tsWindows7: return &windows7;
    case tsTerminal: return &terminal;
    case tsOffice2010Blue:
    case tsOffice2010Silver:
    case tsOffice2010Black: return &office2010;
    default: return nullptr;
  }
}
}  // namespace

// The style is stored even when no preset exists for it. With tsCustom, therefore, the value
// changes while the colours stay as they are.
void TAdvCustomDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  FZarnicStyleValue = AStyle;
  for (const TPopupPreset& p : kPopupPresets) {
    if (p.Style != AStyle) continue;
    DropDownColor = p.DropDownColor;
    DropDownColorTo = p.DropDownColorTo;
    if (!p.KeepBorder) DropDownBorderColor = p.DropDownBorderColor;
    ApplyBar(FDropDownHeader, p.Header);
    ApplyBar(FDropDownFooter, p.Footer);
  }
  if (const TButtonPreset* b = ButtonPreset(AStyle)) ApplyButtons(FButtonAppearance, *b);
  // A visible pop-up has to rebuild its bars and repaint to show the new colours. A closed one is
  // left alone.
  if (FDropDownForm && FDropDownForm->IsOpen()) {
    FDropDownForm->UpdateBars();
    FDropDownForm->Surface().Invalidate();
  }
}

// Takes the face colours from the tones' background, hover and selected states, and both the
// button's and the edit's border from the background state. The arrow colours are not touched. The
// button must already exist, since it is dereferenced at once.
void TAdvCustomDropDown::SetColorTones(const TColorTones& ATones) {
  TDropDownEditButton& b = *FDropDownButton;
  b.FaceColor = ATones.Background.BrushColor;
  b.FaceColorHot = ATones.Hover.BrushColor;
  b.FaceColorDown = ATones.Selected.BrushColor;
  b.BorderColor = ATones.Background.BorderColor;
  b.SpeedButton().Invalidate();
  SetBorderColor(ATones.Background.BorderColor);
}

// Styles 1 to 3 load a gradient pair. Any other value, 0 included, is stored but keeps the present
// colours, so a SelectionColor set by hand survives a switch to the flat style 0.
void TAdvCustomDropDown::SetSelectionColorStyle(int Value) {
  FSelectionColorStyle = Value;
  switch (Value) {
    case 1: SelectionColor = 0xD7FFFD, SelectionColorTo = 0x58D4FC; break;
    case 2: SelectionColor = 0xFDF8F1, SelectionColorTo = 0xFCEFD5; break;
    case 3: SelectionColor = 0xFCEBDC, SelectionColorTo = 0xFCDBC1; break;
    default: break;
  }
}

void TAdvCustomDropDown::DrawSelectionBackground(TCanvas& Canvas, const TRect& Rect, int Part,
                                                 TColor BackColor) {
  // Style 0 is a plain fill with SelectionColor alone. The pen gets the same colour and keeps it
  // after the return, as the brush does.
  if (FSelectionColorStyle == 0) {
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush().SetColor(SelectionColor);
    Canvas.Pen().SetColor(SelectionColor);
    Canvas.FillRect(Rect);
    return;
  }
  // Guards the table index below: an unknown style paints nothing. Style 3, the largest accepted,
  // reads row 2.
  if (FSelectionColorStyle < 1 || FSelectionColorStyle > 3) return;
  const TSelectionLook& l = kSelectionLooks[FSelectionColorStyle - 1];
  // The lower pair goes in as LowerTo, then Lower. The item selector's DrawItem passes its mirror
  // colours in the same reversed order, so keep the two calls alike.
  DrawRoundedSelectionRect(Canvas, SelectionColor, SelectionColorTo, Part, Rect, BackColor,
                           l.Corner, l.Border, l.BottomLine, l.TopLine, l.LowerTo, l.Lower);
}

void TAdvCustomDropDown::ApplyItemAppearanceStyle(TItemAppearance* Appearance,
                                                  TZarnicStyle AStyle) {
  // A null appearance is accepted and ignored, and tsCustom leaves a hand-made appearance
  // untouched.
  if (!Appearance || AStyle == tsCustom) return;
  TItemAppearance& a = *Appearance;
  // Must be clNone for the rounded look: DrawItem takes a real hot or selected border as a request
  // for a flat face and then drops the top, bottom and edge colours.
  a.BorderColorHot = a.BorderColorSelected = clNone;
  a.ColorSelectedText = a.ColorHotText = 0x000000;
  const TItemPreset* p = ItemPreset(AStyle);
  if (!p) return;
  a.ColorHot = p->Hot, a.ColorHotTo = p->HotTo;
  a.ColorMirrorHot = p->MirrorHot, a.ColorMirrorHotTo = p->MirrorHotTo;
  a.ColorSelected = p->Selected, a.ColorSelectedTo = p->SelectedTo;
  a.ColorMirrorSelected = p->MirrorSelected, a.ColorMirrorSelectedTo = p->MirrorSelectedTo;
  a.BorderColor = p->Border;
  a.BorderColorTop = p->Top, a.BorderColorBottom = p->Bottom, a.EdgeColor = p->Edge;
  // Replaces the black set above, which matters for the presets with clHighlightText. The hot text
  // stays black.
  a.ColorSelectedText = p->SelectedText;
}
