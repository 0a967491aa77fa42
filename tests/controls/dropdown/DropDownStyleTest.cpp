// Style presets and colour tones of the drop-down edits: the pop-up, bar and bar-button colours
// of every style, the arrow button's tones, the selected-item looks and the item selector's
// hover and selection colours.
#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/ItemSelector.h"

#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// This marker is written to the pop-up border before a preset is applied. A row that expects it
// back states that the preset leaves the border alone, unlike a row with clNone, where the preset
// clears it.
constexpr TColor kUntouched = 0x123456;
// System colours are compared as symbolic constants, not as the RGB values they resolve to, so the
// expectations don't depend on the desktop's colour scheme.
constexpr TColor clInactiveCaption = clSystemColor | 3;
}  // namespace

TEST(DropDownStyle, EveryPresetColoursPopupBarsAndBarButtons) {
  // The rows fill these fields by position, so a field added or moved here has to be added or
  // moved in each row.
  struct Case {
    TZarnicStyle style;
    TColor color, colorTo, border;                          // the pop-up
    TColor header, headerTo, headerFont, headerBorder;      // the header
    // The footer has its own columns because it can differ from the header. Windows Vista swaps
    // the two gradient ends, FFFAF0 to FFFDF9 instead of FFFDF9 to FFFAF0, and the blue Office
    // 2003 style has a black header border but 962D00 for the footer.
    TColor footer, footerTo, footerBorder;                  // the footer
    TColor button, buttonTo, buttonBorder, hot, down, latchedBorder;  // the bar buttons
  } cases[] = {
      {tsOffice2003Blue, 0xFFFFFF, clNone, kUntouched, 0xFCE1CB, 0xE0A57D, 0x000000, 0x000000,
       0xFCE1CB, 0xE0A57D, 0x962D00, 0xFCE1CB, 0xE0A57D, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsOffice2003Silver, 0xFFFFFF, clNone, kUntouched, 0xECE2E1, 0xB39698, 0x000000, 0x947C7C,
       0xECE2E1, 0xB39698, 0x947C7C, 0xECE2E1, 0xB39698, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsOffice2003Olive, 0xFFFFFF, clNone, clNone, 0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060,
       0xCFF0EA, 0x8CC0B1, 0x588060, 0xCFF0EA, 0x8CC0B1, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, clNone, 0x808080, 0x808080, 0xFFFFFF, 0x808080,
       0x808080, 0x808080, 0x808080, 0xFFFFFF, 0xC9D1D5, clNone, 0xD2BDB6, 0xB59285, 0x808080},
      {tsOffice2007Luna, 0xF3E5DA, 0xF0DED0, clNone, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF,
       0xFFEFE3, 0xFFD2AF, 0xFFD2AF, 0xFFEFE3, 0xFFDDC4, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsOffice2007Obsidian, 0xFFFFFF, clNone, clNone, 0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C,
       0xF2F1F0, 0xC9C2BD, 0x5C534C, 0xF2F1F0, 0xC9C2BD, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsWindowsXP, 0xFFFFFF, clNone, kUntouched, 0xFFFFFF, clBtnFace, 0x000000, 0x808080,
       0xFFFFFF, clBtnFace, 0x808080, 0xFFFFFF, clBtnFace, clNone, 0xEFD3C6, clInactiveCaption,
       0x000000},
      {tsWhidbey, 0xF5F9FA, 0xF5F9FA, clNone, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00, 0xEBEEEF,
       0x7E9898, 0x962D00, 0xFFFFFF, 0xDFEDF0, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsOffice2007Silver, 0xF8F4F1, 0xF0E8E3, clNone, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F,
       0xF8F7F6, 0xE8E0DB, 0x74706F, 0xF9F8F8, 0xE4E2DF, clNone, 0xEBFDFF, 0xAAD9FF, 0x45667B},
      {tsWindowsVista, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFFFDF9, 0xFFFAF0, 0x000000, 0xFCF2DA,
       0xFFFAF0, 0xFFFDF9, 0xFCF2DA, 0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFEF9F0, 0xFEDF9A},
      {tsWindows7, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8,
       0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFCEBDC, 0xCEA27D},
      {tsTerminal, 0xFFFFFF, 0xFFFFFF, 0x808080, clBtnFace, clBtnFace, 0x000000, clNone,
       clBtnFace, clBtnFace, clNone, clBtnFace, clBtnFace, clNone, 0xC0C0C0, clHighlight,
       clHighlight},
      {tsOffice2010Blue, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xFDF6EF, 0xF0DAC7, 0x5B391E, 0xC7B29F,
       0xFDF6EF, 0xF0DAC7, 0xC7B29F, 0xFDF6EF, 0xF0DAC7, 0xC7B29F, 0x8AE3FD, 0x6CD0FF, 0x4FA0CE},
      {tsOffice2010Silver, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xFFFFFF, 0xEDE5E0, 0x5B391E, 0xD2CDC8,
       0xFFFFFF, 0xEDE5E0, 0xD2CDC8, 0xFFFFFF, 0xEDE5E0, 0xD2CDC8, 0x8AE3FD, 0x6CD0FF, 0x4FA0CE},
      {tsOffice2010Black, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x6D6D6D,
       0xBFBFBF, 0x919191, 0x6D6D6D, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x8AE3FD, 0x6CD0FF, 0x4FA0CE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // A new edit for each style keeps colours of the previous row from hiding one that a preset
    // fails to set.
    TAdvCustomDropDown dd;
    dd.DropDownBorderColor = kUntouched;
    dd.SetComponentStyle(c.style);
    EXPECT_EQ(dd.GetComponentStyle(), c.style);
    EXPECT_EQ(dd.DropDownColor, c.color);
    EXPECT_EQ(dd.DropDownColorTo, c.colorTo);
    EXPECT_EQ(dd.DropDownBorderColor, c.border);
    const THeaderAppearance& h = dd.DropDownHeader();
    EXPECT_EQ(h.Color, c.header);
    EXPECT_EQ(h.ColorTo, c.headerTo);
    EXPECT_EQ(h.Font().Color(), c.headerFont);
    EXPECT_EQ(h.BorderColor, c.headerBorder);
    const TFooterAppearance& f = dd.DropDownFooter();
    EXPECT_EQ(f.Color, c.footer);
    EXPECT_EQ(f.ColorTo, c.footerTo);
    // Header and footer share one expected font colour, so the table has no separate footer column
    // for it.
    EXPECT_EQ(f.Font().Color(), c.headerFont);
    EXPECT_EQ(f.BorderColor, c.footerBorder);
    const TAdvButtonAppearance& b = dd.ButtonAppearance();
    EXPECT_EQ(b.Color, c.button);
    EXPECT_EQ(b.ColorTo, c.buttonTo);
    EXPECT_EQ(b.BorderColor, c.buttonBorder);
    EXPECT_EQ(b.ColorHot, c.hot);
    EXPECT_EQ(b.ColorDown, c.down);
    EXPECT_EQ(b.BorderColorLatched, c.latchedBorder);
  }
}

TEST(DropDownStyle, CustomAndLaterStylesOnlyRecordTheStyle) {
  for (TZarnicStyle style : {tsCustom, tsWindows8, tsOffice2013Gray}) {
    SCOPED_TRACE(static_cast<int>(style));
    TAdvCustomDropDown dd;
    // Olive is applied first because its colours differ from those a new edit starts with. The
    // header must still be CFF0EA afterwards, not Luna's FFEFE3, which shows that the second call
    // changed the recorded style alone.
    dd.SetComponentStyle(tsOffice2003Olive);
    dd.SetComponentStyle(style);
    EXPECT_EQ(dd.GetComponentStyle(), style);
    EXPECT_EQ(dd.DropDownColor, 0xFFFFFF);
    EXPECT_EQ(dd.DropDownHeader().Color, 0xCFF0EA);
    EXPECT_EQ(dd.ButtonAppearance().Color, 0xCFF0EA);
  }
}

TEST(DropDownStyle, NewDropDownStartsWithLunaAndTheFirstSelectionLook) {
  TAdvCustomDropDown dd;
  // These start values matter to other tests too: the calculator test relies on Luna being in
  // place without a call to SetComponentStyle.
  EXPECT_EQ(dd.GetComponentStyle(), tsOffice2007Luna);
  EXPECT_EQ(dd.DropDownColor, 0xF3E5DA);
  EXPECT_EQ(dd.SelectionColorStyle(), 1);
  EXPECT_EQ(dd.SelectionColor, 0xD7FFFD);
  EXPECT_EQ(dd.SelectionColorTo, 0x58D4FC);
}

TEST(DropDownStyle, StyleAppliedToAnOpenPopupRepaintsHeaderAndReversedFooter) {
  TRect area{0, 0, 1280, 800};
  // The fixed work area makes the placement of the pop-up independent of the real display. It is
  // an override outside this test's own objects, so it is taken back at the end.
  SetScreenWorkAreaForTesting(&area);
  TForm form;
  form.SetBounds(100, 100, 300, 200);
  TAdvCustomDropDown dd;
  dd.SetParent(&form);
  dd.SetBounds(10, 10, 200, 21);
  dd.SetDropDownHeight(120);
  form.Show();
  dd.ShowDropDown();
  // The style changes only after the pop-up is open, so the new colours must reach bars that
  // already exist, not just the settings read when opening.
  dd.SetComponentStyle(tsWindowsVista);
  TDropDownForm& popup = *dd.DropDownForm();
  const TPixelImage surface = popup.Surface().PaintToImage();
  const int x = surface.Width() / 2;
  // Row 0 is the pop-up's one-pixel border and the header begins at row 1. With a header height of
  // 24 it covers rows 1 to 24, and headerBottom is 22, safely inside the bar.
  const int headerTop = 1, headerBottom = dd.DropDownHeader().Height - 2;
  // The footer ends just above the bottom border. On a surface 120 rows high with a footer of 26
  // it covers rows 93 to 118, and footerTop is 94, one row into the bar.
  const int footerTop = surface.Height() - 1 - dd.DropDownFooter().Height + 1;
  // Vertical gradients: the header from FFFDF9 down to FFFAF0, the footer the other way (the
  // red channels, F9 and F0, tell the ends apart).
  auto red = [&](int y) { return int((surface.Pixel(x, y) >> 16) & 0xFF); };
  // The two ends are only nine steps of red apart, F9 and F0. Samples taken a little inside each
  // bar may therefore be off by one step and still tell which end they are near.
  EXPECT_GE(red(headerTop + 1), 0xF8);
  EXPECT_LE(red(headerBottom), 0xF1);
  EXPECT_LE(red(footerTop + 1), 0xF1);
  EXPECT_GE(red(surface.Height() - 3), 0xF8);
  // The pop-up's border takes the preset's colour.
  EXPECT_EQ(surface.Pixel(0, surface.Height() / 2), ColorToArgb(0x979797));
  // The pop-up is closed while the edit, its form and the work area still exist.
  dd.HideDropDown(true);
  SetScreenWorkAreaForTesting(nullptr);
}

TEST(DropDownStyle, ColorTonesColourTheArrowButtonAndTheEditBorder) {
  TAdvCustomDropDown dd;
  dd.SetBounds(0, 0, 120, 21);
  TColorTones tones;
  // In each tone the first colour is the face, and the three tones serve the normal, hot and
  // pressed button. The second colour of Background is the border of both the button and the edit;
  // the third colours are not checked here.
  tones.Background = {0xF0E0D0, 0x804020, 0x000000};
  tones.Hover = {0xA0FFFF, 0x00C0C0, 0x000000};
  tones.Selected = {0x40C0FF, 0x0080C0, 0xFFFFFF};
  dd.SetColorTones(tones);
  const TDropDownEditButton& b = *dd.DropDownButton();
  EXPECT_EQ(b.FaceColor, 0xF0E0D0);
  EXPECT_EQ(b.FaceColorHot, 0xA0FFFF);
  EXPECT_EQ(b.FaceColorDown, 0x40C0FF);
  EXPECT_EQ(b.BorderColor, 0x804020);
  EXPECT_EQ(dd.BorderColor(), 0x804020);
  // Painted: the edit's frame in the border colour, the arrow's face in the background tone.
  const TPixelImage edit = dd.PaintToImage();
  EXPECT_EQ(edit.Pixel(0, 10), ColorToArgb(0x804020));
  const TPixelImage arrow = dd.DropDownButton()->SpeedButton().PaintToImage();
  // Pixel 3, 2 lies inside the button's frame but near its corner, away from the arrow in the
  // middle, so it shows the plain face.
  EXPECT_EQ(arrow.Pixel(3, 2), ColorToArgb(0xF0E0D0));
}

TEST(DropDownStyle, SelectionColorStylesSetColoursAndPaintTheirLook) {
  struct Case {
    int style;
    TColor color, colorTo;
    TColor border;  // the outer border's colour, clNone for a plain fill
  } cases[] = {
      {1, 0xD7FFFD, 0x58D4FC, 0x8DD7D3},
      {2, 0xFDF8F1, 0xFCEFD5, 0xFDDE99},
      {3, 0xFCEBDC, 0xFCDBC1, 0xCEA27D},
      // 0 keeps the colours of the last preset and fills with SelectionColor alone.
      {0, 0xFCEBDC, 0xFCDBC1, clNone},
  };
  // One edit goes through all the rows, and their order counts. The row for style 0 expects the
  // colours that style 3 left behind, so it must come directly after it.
  TAdvCustomDropDown dd;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    dd.SetSelectionColorStyle(c.style);
    EXPECT_EQ(dd.SelectionColorStyle(), c.style);
    EXPECT_EQ(dd.SelectionColor, c.color);
    EXPECT_EQ(dd.SelectionColorTo, c.colorTo);
    TBitmap bmp;
    bmp.SetSize(60, 20);
    TCanvas& canvas = bmp.Canvas();
    // The white ground makes untouched pixels recognisable, which the corner check below depends
    // on.
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect({0, 0, 60, 20});
    dd.DrawSelectionBackground(canvas, {0, 0, 60, 20}, 0, clWhite);
    const TPixelImage& px = bmp.Image();
    if (c.border == clNone) {
      // The plain fill has no border and no rounding, so it must reach the two opposite corners of
      // the rectangle, 0, 0 and 59, 19.
      EXPECT_EQ(px.Pixel(0, 0), ColorToArgb(c.color));
      EXPECT_EQ(px.Pixel(59, 19), ColorToArgb(c.color));
    } else {
      // The top edge between the rounded corners is the outer border; the corner stays white.
      EXPECT_EQ(px.Pixel(30, 0), ColorToArgb(c.border));
      EXPECT_EQ(px.Pixel(0, 0), ColorToArgb(clWhite));
    }
  }
  // Other values keep the colours and draw nothing.
  dd.SetSelectionColorStyle(7);
  // The value is still the one from style 3, carried through style 0 and now through the unknown
  // style 7.
  EXPECT_EQ(dd.SelectionColor, 0xFCEBDC);
  TBitmap bmp;
  bmp.SetSize(10, 10);
  bmp.Canvas().Brush().SetColor(clWhite);
  bmp.Canvas().FillRect({0, 0, 10, 10});
  dd.DrawSelectionBackground(bmp.Canvas(), {0, 0, 10, 10}, 0, clWhite);
  // The middle pixel is inside any fill or gradient, so white there shows that no background was
  // painted.
  EXPECT_EQ(bmp.Image().Pixel(5, 5), ColorToArgb(clWhite));
}

TEST(DropDownStyle, ItemSelectorAppearanceTakesTheStylesHoverAndSelectionColours) {
  struct Case {
    TZarnicStyle style;
    // Equal start and end colours describe a flat fill, as in the classic style with D2BDB6 twice,
    // and clNone stands for a part that the style doesn't use. The Office 2007 silver row repeats
    // the blue Office 2003 colours and differs only in top and edge.
    TColor hot, hotTo, mirrorHot, selected, selectedTo, mirrorSelected, border, top, edge,
        selectedText;
  } cases[] = {
      {tsOffice2003Blue, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x42AEFE,
       clNone, clNone, 0x000000},
      {tsWhidbey, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x42AEFE, clNone,
       clNone, 0x000000},
      {tsOffice2007Silver, 0xEBFDFF, 0xACECFF, 0x59DAFF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x42AEFE,
       0xF4FEFF, 0xC3D9DF, 0x000000},
      {tsOffice2003Classic, 0xD2BDB6, 0xD2BDB6, clNone, 0xB59285, 0xB59285, clNone, 0x808080,
       clNone, clNone, 0x000000},
      {tsWindowsXP, 0xEFD3C6, 0xEFD3C6, clNone, clHighlight, clNone, clNone, clHighlight, clNone,
       clNone, clHighlightText},
      {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clNone, 0xFEF9F0, 0xFDF0D7, clNone, 0xFEDF9A,
       0xFDFBF6, 0xFCEDCB, 0x000000},
      {tsWindows7, 0xFDFBFA, 0xFDF3EB, clNone, 0xFCEBDC, 0xFCDBC1, clNone, 0xCEA27D, 0xFDF4EB,
       0xE0C5AE, 0x000000},
      {tsTerminal, 0xC0C0C0, 0xC0C0C0, clNone, clHighlight, clNone, clNone, 0x808080, clNone,
       clNone, clHighlightText},
      {tsOffice2010Black, 0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x308AC2,
       clNone, clNone, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    TItemAppearance a;
    // The borders and the hover text get colours that no style here assigns to them. The checks
    // for clNone and black then prove that the style wrote these fields, and that they didn't
    // merely keep a default.
    a.BorderColorHot = a.BorderColorSelected = 0x00FF00;
    a.ColorHotText = 0x0000FF;
    TAdvCustomDropDown::ApplyItemAppearanceStyle(&a, c.style);
    EXPECT_EQ(a.ColorHot, c.hot);
    EXPECT_EQ(a.ColorHotTo, c.hotTo);
    EXPECT_EQ(a.ColorMirrorHot, c.mirrorHot);
    EXPECT_EQ(a.ColorSelected, c.selected);
    EXPECT_EQ(a.ColorSelectedTo, c.selectedTo);
    EXPECT_EQ(a.ColorMirrorSelected, c.mirrorSelected);
    EXPECT_EQ(a.BorderColor, c.border);
    EXPECT_EQ(a.BorderColorTop, c.top);
    EXPECT_EQ(a.EdgeColor, c.edge);
    EXPECT_EQ(a.ColorSelectedText, c.selectedText);
    // Hover text is black in each of these styles, even in Windows XP and Terminal, where the
    // selected text takes clHighlightText.
    EXPECT_EQ(a.ColorHotText, 0x000000);
    EXPECT_EQ(a.BorderColorHot, clNone);
    EXPECT_EQ(a.BorderColorSelected, clNone);
  }
  // tsCustom leaves everything; a null appearance is no fault.
  TItemAppearance a;
  a.BorderColorHot = 0x00FF00;
  // The default hover colour is remembered before the call, so the test needs no fixed value for
  // it.
  const TColor hot = a.ColorHot;
  TAdvCustomDropDown::ApplyItemAppearanceStyle(&a, tsCustom);
  EXPECT_EQ(a.BorderColorHot, 0x00FF00);
  EXPECT_EQ(a.ColorHot, hot);
  // There is nothing to compare after this call; it passes by returning normally.
  TAdvCustomDropDown::ApplyItemAppearanceStyle(nullptr, tsOffice2003Blue);
}

TEST(DropDownStyle, CalculatorButtonsFollowTheStyleWithItsGlow) {
  struct Case {
    TZarnicStyle style;
    // Face and hover colour are those the same style gives the bar buttons in the preset table,
    // while the glow is particular to the calculator. For blue Office 2010 both glows equal the
    // hover colour 8AE3FD; the other two rows share D5C244 for the pressed glow.
    TColor color, hot, glowHot, glowDown;
  } cases[] = {
      {tsOffice2007Luna, 0xFFEFE3, 0xEBFDFF, 0x6EBBFF, 0xD5C244},
      {tsOffice2003Classic, 0xFFFFFF, 0xD2BDB6, 0xB59285, 0xD5C244},
      {tsOffice2010Blue, 0xFDF6EF, 0x8AE3FD, 0x8AE3FD, 0x8AE3FD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    TAdvCalculatorDropdown calc;
    // Luna is the starting style, so skipping the call checks that a new calculator already has
    // matching button colours. The other rows check the change by SetComponentStyle.
    if (c.style != tsOffice2007Luna) calc.SetComponentStyle(c.style);
    const TButtonAppearance& a = calc.CalcButtonAppearance();
    EXPECT_EQ(a.Color, c.color);
    EXPECT_EQ(a.ColorHot, c.hot);
    EXPECT_EQ(a.GlowColorHot, c.glowHot);
    EXPECT_EQ(a.GlowColorDown, c.glowDown);
  }
}
