// Look presets, the control look, style presets and colour tones of the grid: the colours each
// writes, checked in tables, and fixed cells painted in each look.
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/gdi/Colors.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
// System colours such as clBtnFace are references to the current scheme. The grid holds its
// fixed-cell colours resolved, so expected values have to be resolved too; plain RGB values pass
// through unchanged.
TColor Rgb(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }
}  // namespace

TEST(GridLook, EachPresetWritesItsColours) {
  struct Case {
    TGridLook look;
    const char16_t* name;
    // TColor keeps blue in the high byte and red in the low one: 0xEACAB6 is red B6, green CA,
    // blue EA, a light blue. Fixed-cell colours are expected resolved, but selection colours as
    // the system constants themselves.
    TColor fixedFrom, fixedTo, selection, selectionText, activeCell;
    int selectionStyle;
  };
  const TColor face = Rgb(clBtnFace);
  const Case cases[] = {
      {glStandard, u"Standard", face, clNone, clHighlight, clHighlightText, 0x808080, 0},
      {glSoft, u"Soft", face, clNone, clHighlight, clHighlightText, 0x808080, 0},
      {glClassic, u"Classic", face, clNone, clHighlight, clHighlightText, 0x808080, 0},
      {glZarnic, u"Zarnic", 0xFFFFFF, 0xC0C0C0, 0xEACAB6, 0, 0xEACAB6, 0},
      {glListView, u"ListView", 0xFFFFFF, face, clHighlight, clHighlightText, 0x808080, 0},
      {glVista, u"Windows Vista", 0xFFFFFF, 0xFFFFFF, 0xEACAB6, 0, 0xFDF8F1, 1},
      {glWin7, u"Windows 7", 0xFDFCFA, 0xFAF0E6, 0xEACAB6, 0, 0xFCEBDC, 2},
      {glOffice2007, u"Office2007", 0xFBF9F6, 0xE8DBD2, 0x5EC1F1, 0, 0x9DD8F9, 3},
      {glXP, u"Windows XP", 0xFFFFFF, face, 0xEACAB6, 0, 0xEACAB6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    TAdvStringGrid grid;
    // Setting the look a grid already has does nothing, so each case first moves to a different
    // one. Without this step a look equal to the grid's initial one would never be written.
    grid.SetLook(c.look == glXP ? glStandard : glXP);
    grid.SetLook(c.look);
    EXPECT_EQ(grid.Look, c.look);
    EXPECT_EQ(grid.FixedGradientFrom(), c.fixedFrom);
    EXPECT_EQ(grid.FixedGradientTo(), c.fixedTo);
    EXPECT_EQ(grid.SelectionColor, c.selection);
    EXPECT_EQ(grid.SelectionTextColor, c.selectionText);
    EXPECT_EQ(grid.ActiveCellColor, c.activeCell);
    EXPECT_EQ(grid.SelectionStyle(), c.selectionStyle);
    // These two do not depend on the look: each preset goes back to the normal scroll bars and to
    // the same border colour.
    EXPECT_EQ(grid.ScrollType, ssNormal);
    EXPECT_EQ(grid.BorderColor, 0xB99D7Fu);
    // A marker that no look is called, to prove that GetLookName wrote the name.
    String name = u"?";
    TAdvStringGrid::GetLookName(c.look, name);
    EXPECT_EQ(name, c.name);
  }
}

TEST(GridLook, RewritingOrCustomKeepsColours) {
  TAdvStringGrid grid;
  grid.SetLook(glStandard);
  // Stands for a colour the user changed after choosing the look; it must survive the look being
  // set again.
  grid.SelectionColor = 0x123456;
  grid.SetLook(glStandard);  // the current look: nothing
  EXPECT_EQ(grid.SelectionColor, 0x123456u);
  // glCustom writes no selection colour but still resets the scroll type and the border colour, so
  // both are moved off their usual values first.
  grid.ScrollType = ssMetro;
  grid.BorderColor = 1;
  grid.SetLook(glCustom);
  EXPECT_EQ(grid.SelectionColor, 0x123456u);
  EXPECT_EQ(grid.ScrollType, ssNormal);
  EXPECT_EQ(grid.BorderColor, 0xB99D7Fu);
  String name = u"unchanged";
  // A look without a name leaves the caller's string alone, so callers need to give it a value
  // beforehand.
  TAdvStringGrid::GetLookName(glCustom, name);
  EXPECT_EQ(name, u"unchanged");
}

TEST(GridLook, LoadingKeepsColoursReadFromTheStream) {
  TAdvStringGrid grid;
  grid.SetLook(glStandard);
  grid.SetGridLineColor(0x010203);
  grid.SelectionColor = 0x040506;
  grid.SetSelectionStyle(2);
  // While settings are being loaded, a change of look must not overwrite colours that were read
  // already. The selection style is not protected: glXP turns the 2 into 0.
  grid.LoadingSettings = true;
  grid.SetLook(glXP);
  EXPECT_EQ(grid.GridLineColor(), 0x010203u);
  EXPECT_EQ(grid.SelectionColor, 0x040506u);
  EXPECT_EQ(grid.SelectionStyle(), 0);
}

TEST(ControlLook, CreationValuesAndSetters) {
  TAdvStringGrid grid;
  // A reference to the grid's own object, not a copy: the setters below must reach this grid for
  // the comparisons to mean anything.
  TControlLook& look = grid.ControlLook;
  EXPECT_EQ(look.CheckSize(), 15);
  EXPECT_EQ(look.RadioSize(), 10);
  EXPECT_EQ(look.ControlStyle(), csTheme);
  EXPECT_EQ(look.CommentColor(), 0xFFu);
  EXPECT_EQ(look.FixedGradientHoverFrom(), 0x808080u);
  EXPECT_EQ(look.FixedGradientHoverTo(), 0xFFFFFFu);
  EXPECT_EQ(look.FixedGradientDownFrom(), 0x808080u);
  EXPECT_EQ(look.FixedGradientDownTo(), 0xC0C0C0u);
  EXPECT_EQ(look.FixedGradientFrom(), clNone);
  EXPECT_EQ(look.DropDownCount, 8);

  // clNone reaches the look only; the grid keeps painting with the previous colour.
  look.SetFixedGradientFrom(0x00FF00);
  EXPECT_EQ(grid.FixedGradientFrom(), 0x00FF00u);
  // The real colour was set first, so the two outcomes can be told apart: a copied clNone would
  // have replaced 0x00FF00 in the grid.
  look.SetFixedGradientFrom(clNone);
  EXPECT_EQ(look.FixedGradientFrom(), clNone);
  EXPECT_EQ(grid.FixedGradientFrom(), 0x00FF00u);
  // Main colours reach the grid as RGB, mirrors even as clNone.
  look.SetFixedGradientTo(clBtnFace);
  EXPECT_EQ(grid.FixedGradientTo(), Rgb(clBtnFace));
  look.SetFixedGradientMirrorTo(0x111111);
  // Same two steps as for From, with the opposite outcome: a mirror colour of clNone does reach
  // the grid and so replaces 0x111111.
  look.SetFixedGradientMirrorTo(clNone);
  EXPECT_EQ(grid.FixedGradientMirrorTo(), clNone);
  // Hover and pressed colours: unconverted, clNone not copied for From, To and Border.
  look.SetFixedGradientHoverFrom(0x222222);
  look.SetFixedGradientHoverFrom(clNone);
  EXPECT_EQ(grid.FixedHoverLook().From, 0x222222u);
  look.SetFixedGradientDownMirrorFrom(0x333333);
  look.SetFixedGradientDownMirrorFrom(clNone);
  EXPECT_EQ(grid.FixedDownLook().MirrorFrom, clNone);
}

TEST(ControlLook, AssignLeavesTheUncopiedFields) {
  TAdvStringGrid a, b;
  // Each value set here differs from what a new control look holds, so the checks after Assign
  // show which fields were copied and which kept their initial state.
  a.ControlLook.SetCheckSize(20);
  a.ControlLook.SetFlatButton(true);
  a.ControlLook.SetProgressXP(true);
  a.ControlLook.FixedDropDownButton = true;
  a.ControlLook.SetFixedGradientDownBorder(0x445566);
  a.ControlLook.DropDownHeader().Color = 0x778899;
  // Assign fills the control look without going through the setters that pass colours on. After it
  // the pressed border is in b's control look, but b's painting copy still has its old one.
  b.ControlLook.Assign(a.ControlLook);
  EXPECT_EQ(b.ControlLook.CheckSize(), 20);
  EXPECT_EQ(b.ControlLook.FixedGradientDownBorder(), 0x445566u);
  EXPECT_EQ(b.ControlLook.DropDownHeader().Color, 0x778899u);
  EXPECT_FALSE(b.ControlLook.FlatButton());
  EXPECT_FALSE(b.ControlLook.ProgressXP());
  EXPECT_FALSE(b.ControlLook.FixedDropDownButton);
  // Nothing passed on to the grid.
  EXPECT_NE(b.FixedDownLook().Border, 0x445566u);
}

TEST(GridStyle, EachStyleWritesItsColours) {
  struct Case {
    TZarnicStyle style;
    TGridLook look;
    // In each row the footer repeats the first fixed colour and footerTo the mirror's end colour.
    // When adding a style, keep these pairs equal unless its footer is meant to differ from the
    // header.
    TColor fixedFrom, fixedTo, mirrorTo, active, activeTo, selection, gridLine, fixedLine, footer, footerTo;
    // Not always the value of the look beside it: the 2010 and 2013 styles and Windows 8 use
    // glOffice2007, whose preset has 3, yet end with 0. The style's own value wins over the
    // preset's.
    int selectionStyle;
  };
  const TColor face = Rgb(clBtnFace);
  const Case cases[] = {
      {tsOffice2003Blue, glXP, 0xFCE1CB, 0xE0A57D, clNone, 0x94E6FB, 0x1595EE, 0x94E6FB, 0xC0C0C0, 0x808080, 0xFCE1CB, clNone, 0},
      {tsOffice2003Silver, glXP, 0xECE2E1, 0xB39698, clNone, 0x94E6FB, 0x1595EE, 0x94E6FB, 0xC0C0C0, 0x808080, 0xECE2E1, clNone, 0},
      {tsOffice2003Olive, glXP, 0xCFF0EA, 0x8CC0B1, clNone, 0x94E6FB, 0x1595EE, 0x94E6FB, 0xC0C0C0, 0x808080, 0xCFF0EA, clNone, 0},
      {tsOffice2003Classic, glXP, 0xFFFFFF, 0xCCD4D8, clNone, 0xD8D5D4, 0xD8D5D4, 0xEACAB6, 0xC0C0C0, 0x808080, 0xFFFFFF, clNone, 0},
      {tsOffice2007Luna, glOffice2007, 0xFBF9F6, 0xE8DBD2, clNone, 0x9DD8F9, 0x5EC1F1, 0x5EC1F1, 0xF1EDEB, 0xD1BBA4, 0xFBF9F6, clNone, 3},
      {tsOffice2007Obsidian, glOffice2007, 0xF7F7F7, 0xDEDEDE, clNone, 0x9DD8F9, 0x5EC1F1, 0x5EC1F1, 0xE5D7D0, 0x808080, 0xF7F7F7, clNone, 3},
      {tsWindowsXP, glXP, face, face, clNone, face, face, 0xEACAB6, 0xC0C0C0, 0x808080, face, clNone, 0},
      {tsOffice2007Silver, glOffice2007, 0xF3F3F1, 0xCAC9C8, clNone, 0x99CCFF, 0x699CFF, 0x95C7F5, 0xE5D7D0, 0x808080, 0xF3F3F1, clNone, 3},
      {tsWindowsVista, glVista, 0xFFFFFF, 0xFFFFFF, 0xF4F2F1, 0xFDF8F1, 0xFCEFD5, 0xEACAB6, 0xECECF0, 0xD4D2D1, 0xFFFFFF, 0xF4F2F1, 1},
      {tsWindows7, glWin7, 0xFDFCFA, 0xFAF0E6, 0xF7E9DD, 0xFCEBDC, 0xFCDBC1, 0xEACAB6, 0xECECF0, 0xD4D2D1, 0xFDFCFA, 0xF7E9DD, 2},
      {tsOffice2010Blue, glOffice2007, 0xF5E7DA, 0xF5E7DA, 0xF5E7DA, 0x5BD5FF, 0x71EFFF, 0xFFDBB7, 0xC0C0C0, 0xC7B0A0, 0xF5E7DA, 0xF5E7DA, 0},
      {tsOffice2010Silver, glOffice2007, 0xE8E3DF, 0xE8E3DF, 0xE8E3DF, 0x5BD5FF, 0x71EFFF, 0xFFDBB7, 0xC0C0C0, 0xBAB5B1, 0xE8E3DF, 0xE8E3DF, 0},
      {tsOffice2010Black, glOffice2007, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x5BD5FF, 0x71EFFF, 0xFFDBB7, 0xC0C0C0, 0x444444, 0x6A6A6A, 0x6A6A6A, 0},
      {tsWindows8, glOffice2007, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xDAA026, 0xDCDBDA, 0xDCDBDA, 0xF7F6F5, 0xF7F6F5, 0},
      {tsOffice2013White, glOffice2007, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xDAA026, 0xD4D4D4, 0xD4D4D4, 0xEEEEEE, 0xEEEEEE, 0},
      {tsOffice2013LightGray, glOffice2007, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA, 0xDAA026, 0xC6C6C6, 0xC6C6C6, 0xFAFAFA, 0xFAFAFA, 0},
      {tsOffice2013Gray, glOffice2007, 0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xDAA026, 0xABABAB, 0xABABAB, 0xF3F3F3, 0xF3F3F3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    TAdvStringGrid grid;
    // The starting look matters. From an Office 2007 look the look change inside SetComponentStyle
    // would do nothing, and Obsidian would not get its selection style 3.
    grid.SetLook(glStandard);
    grid.SetComponentStyle(c.style);
    EXPECT_EQ(grid.ComponentStyle(), c.style);
    EXPECT_EQ(grid.Look, c.look);
    EXPECT_EQ(grid.FixedGradientFrom(), c.fixedFrom);
    EXPECT_EQ(grid.FixedGradientTo(), c.fixedTo);
    EXPECT_EQ(grid.FixedGradientMirrorTo(), c.mirrorTo);
    EXPECT_EQ(grid.ActiveCellColor, c.active);
    EXPECT_EQ(grid.ActiveCellColorTo, c.activeTo);
    EXPECT_EQ(grid.SelectionColor, c.selection);
    EXPECT_EQ(grid.GridLineColor(), c.gridLine);
    EXPECT_EQ(grid.GridFixedLineColor(), c.fixedLine);
    EXPECT_EQ(grid.SearchFooter.Color(), c.footer);
    EXPECT_EQ(grid.SearchFooter.ColorTo(), c.footerTo);
    EXPECT_EQ(grid.SelectionStyle(), c.selectionStyle);
  }
}

TEST(GridStyle, EdgeCases) {
  TAdvStringGrid grid;
  // tsCustom resets the selection and control-look colours only.
  grid.SetLook(glVista);
  // These three are moved off the values tsCustom could write, so that it shows which of them it
  // resets. The scroll type is the one it leaves.
  grid.SelectionColor = 0x123456;
  grid.ControlLook.SetColor(0x654321);
  grid.ScrollType = ssMetro;
  grid.SetComponentStyle(tsCustom);
  EXPECT_EQ(grid.SelectionColor, clHighlight);
  EXPECT_EQ(grid.SelectionStyle(), 0);
  EXPECT_EQ(grid.ControlLook.Color(), 0u);
  EXPECT_EQ(grid.Look, glVista);
  EXPECT_EQ(grid.ScrollType, ssMetro);
  // Any other style ends the metro scroll bars; Whidbey keeps the look.
  grid.SetComponentStyle(tsWhidbey);
  EXPECT_EQ(grid.ScrollType, ssNormal);
  // Still the look set at the start of the test: neither tsCustom nor tsWhidbey changes it.
  EXPECT_EQ(grid.Look, glVista);
  EXPECT_EQ(grid.FixedGradientTo(), Rgb(clBtnFace));
  // Copies only: the control look's From and To are clNone while the grid paints the colours.
  EXPECT_EQ(grid.ControlLook.FixedGradientFrom(), clNone);
  // The style writes the colours that are painted straight into the grid. Reading the control look
  // alone would therefore suggest that no gradient is set.
  EXPECT_EQ(grid.FixedGradientFrom(), 0xFFFFFFu);
  // The sort header colours of Vista; the hover border reaches the grid's copy only.
  grid.SetComponentStyle(tsWindowsVista);
  EXPECT_EQ(grid.SortSettings.HeaderMirrorColorTo(), 0xF6ECD8u);
  EXPECT_EQ(grid.FixedHoverLook().Border, 0xE3C993u);
  // The control look keeps its own hover border while the grid paints with 0xE3C993. The two can
  // differ after a style change, so code that needs the painted colour has to ask the grid.
  EXPECT_EQ(grid.ControlLook.FixedGradientHoverBorder(), 0xC0C0C0u);
  EXPECT_EQ(grid.FixedDownLook().MirrorTo, 0xF5D18Au);
  // Windows 8 and the 2013 styles set the border colour.
  grid.SetComponentStyle(tsOffice2013Gray);
  EXPECT_EQ(grid.BorderColor, 0xABABABu);
  // Obsidian keeps selection style 0 when the look was Office 2007 already.
  grid.SetComponentStyle(tsOffice2007Obsidian);
  EXPECT_EQ(grid.SelectionStyle(), 0);
}

TEST(GridStyle, ColorTonesMakeTheFlatMetroLook) {
  TAdvStringGrid grid;
  TColorTones tones;
  tones.Background = {0xFFFFFF, 0xD0D0D0, 0x202020};
  // The first colour fills the fixed cells and the third is their text. The fixed grid lines are
  // the fill at 80 %: C8, A0, 64 is 200, 160, 100, which gives 160, 128, 80, or A0, 80, 50.
  tones.Foreground = {0xC8A064, 0xA08050, 0xFFFFFF};
  tones.Selected = {0x8B5A1E, 0x8B5A1E, 0xFFFFFF};
  tones.Hover = {0xE8D8C0, 0xE8D8C0, 0};
  grid.SetColorTones(tones);
  EXPECT_EQ(grid.ColorTones(), tones);
  EXPECT_EQ(grid.Look, glClassic);
  EXPECT_TRUE(grid.Flat);
  EXPECT_EQ(grid.ScrollType, ssMetro);
  EXPECT_EQ(grid.FixedColor(), 0xC8A064u);
  EXPECT_EQ(grid.FixedFont.Color(), 0xFFFFFFu);
  EXPECT_EQ(grid.Color(), 0xFFFFFFu);
  EXPECT_EQ(grid.SelectionColor, 0x8B5A1Eu);
  EXPECT_EQ(grid.GridLineColor(), 0xE6E6E6u);
  // 20 % darker, channel by channel.
  EXPECT_EQ(grid.GridFixedLineColor(), 0xA08050u);
  EXPECT_EQ(grid.ControlLook.ControlStyle(), csGlyph);
  // The csGlyph style draws check boxes and radio buttons from images, so the tones have to supply
  // these as well; with empty ones there would be nothing to draw.
  EXPECT_FALSE(grid.ControlLook.CheckedGlyph().Empty());
  EXPECT_FALSE(grid.ControlLook.RadioOnGlyph().Empty());
  EXPECT_TRUE(grid.ControlLook.FlatButton());
  EXPECT_EQ(grid.SearchFooter.ColorTo(), 0xC8A064u);
  EXPECT_EQ(grid.CellNode.NodeType(), cnFlat);
  // Tones are not a lasting mode: choosing an ordinary style afterwards takes the metro scroll
  // bars away again.
  grid.SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(grid.ScrollType, ssNormal);
}

TEST(GridStyle, OfficeThemeAppliedOncePerScheme) {
  TAdvStringGrid grid;
  grid.ApplyOfficeTheme();
  const int theme = grid.LastOfficeTheme();
  ASSERT_GE(theme, 0);
  // A marker for the second call: it survives only if ApplyOfficeTheme sees that the scheme is the
  // one it applied last and writes nothing.
  grid.SelectionColor = 0x010101;
  grid.ApplyOfficeTheme();
  EXPECT_EQ(grid.SelectionColor, 0x010101u);
  grid.ApplyVclStyleColors();
  EXPECT_FALSE(grid.Styled());
}

namespace {

// A 4 x 5 grid with a header row and column, a few texts and a selected range.
struct LookGrid {
  TAdvStringGrid grid;
  LookGrid() {
    // Four columns of 70 and five rows of 24 take 280 by 120 pixels before grid lines, so all
    // cells fit and can be probed without scrolling.
    grid.SetBounds(0, 0, 300, 130);
    grid.SetColCount(4);
    grid.SetRowCount(5);
    grid.SetDefaultColWidth(70);
    grid.SetDefaultRowHeight(24);
    grid.SetColor(clWhite);
    // A named font with Japanese glyphs, for header and cells alike, keeps the pictures
    // independent of the grid's default font.
    grid.Font().SetName(u"IPAexGothic");
    grid.Font().SetSize(9);
    grid.FixedFont.SetName(u"IPAexGothic");
    const char16_t* heads[] = {u"", u"題名", u"説明", u"枚数"};
    for (int c = 0; c < 4; ++c) grid.SetCells(c, 0, heads[c]);
    const char16_t* titles[] = {u"海辺", u"山道", u"夕焼け", u"港"};
    for (int r = 1; r < 5; ++r) {
      // One character is enough as long as the number stays below 10: r ends at 4, and the doubled
      // value in column 3 at 8.
      grid.SetCells(0, r, String(1, static_cast<char16_t>(u'0' + r)));
      grid.SetCells(1, r, titles[r - 1]);
      grid.SetCells(3, r, String(1, static_cast<char16_t>(u'0' + 2 * r)));
    }
    // Left, top, right, bottom: columns 1 and 2 in rows 2 and 3. The pixel tests rely on cell (2,
    // 3) being inside and (3, 4) outside.
    grid.SetSelection(TGridRect{1, 2, 2, 3});
  }
  // A pixel of the cell at (dx, dy) from its top-left corner.
  std::uint32_t At(const TPixelImage& img, int c, int r, int dx, int dy) {
    const TRect rc = grid.CellRect(c, r);
    return img.Pixel(rc.Left + dx, rc.Top + dy);
  }
};

// Compares red, green and blue one by one and ignores alpha. The tolerance is inclusive: with 10,
// a channel that is off by 10 passes and one that is off by 11 fails.
bool Near(std::uint32_t argb, TColor c, int tolerance) {
  // Brings the colour into the image's channel order first; a TColor has red and blue the other
  // way round.
  const std::uint32_t want = ColorToArgb(c);
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

}  // namespace

// Fixed cells start their gradient at the look's colour; selected cells of the looks without
// rounded selection boxes take the selection colour.
TEST(GridLookPaint, FixedGradientAndSelectionAtPixels) {
  const TGridLook looks[] = {glStandard, glSoft,  glClassic, glZarnic,     glXP,
                             glListView, glVista, glWin7,    glOffice2007};
  for (TGridLook look : looks) {
    SCOPED_TRACE(static_cast<int>(look));
    LookGrid f;
    // As in the preset test, a detour over another look, because setting the current one writes
    // nothing.
    f.grid.SetLook(look == glXP ? glStandard : glXP);
    f.grid.SetLook(look);
    const TPixelImage img = f.grid.PaintToImage();
    // glListView is left out although it has two fixed colours; the branches below check neither
    // its gradient nor a plain face colour.
    const bool gradient = look == glZarnic || look == glXP || look == glVista || look == glWin7 || look == glOffice2007;
    // Halfway across the 70 pixels of the header cell and 3 below its top edge, where a vertical
    // gradient is still close to its first colour.
    const std::uint32_t header = f.At(img, 2, 0, 35, 3);
    // The mirrored gradients of the colour-set looks blend a little into the top.
    if (gradient) {
      EXPECT_TRUE(Near(header, f.grid.FixedGradientFrom(), 10)) << std::hex << header;
    } else if (look != glListView) {
      EXPECT_EQ(header, ColorToArgb(clBtnFace)) << std::hex << header;
    }
    // Styles 1 to 3, used by Vista, Windows 7 and Office 2007, draw their own selection box, so
    // only style 0 promises the plain selection colour at a given pixel.
    if (f.grid.SelectionStyle() == 0) {
      // Column 2 has no text below its header, so the probe cannot land on a glyph.
      EXPECT_EQ(f.At(img, 2, 3, 30, 20), ColorToArgb(f.grid.SelectionColor));
    }
    // Cells outside the selection keep the grid colour.
    EXPECT_EQ(f.At(img, 3, 4, 60, 20), ColorToArgb(clWhite));
  }
}

// QB_SHOT_DIR set: every look, a few styles and a set of colour tones painted into one sheet,
// grid-looks.png.
TEST(GridLookPaint, SheetOfLooks) {
  const char* dir = std::getenv("QB_SHOT_DIR");
  // Without the variable the test is skipped, not passed, so an ordinary run shows that no sheet
  // was made.
  if (!dir) GTEST_SKIP() << "QB_SHOT_DIR not set";
  std::vector<TPixelImage> shots;
  // Walks the looks by number, so the sheet covers whatever lies between these two enumerators. A
  // look added outside that range would not be painted.
  for (int look = glStandard; look <= glOffice2007; ++look) {
    LookGrid f;
    f.grid.SetLook(look == glXP ? glStandard : glXP);
    f.grid.SetLook(static_cast<TGridLook>(look));
    String name;
    TAdvStringGrid::GetLookName(static_cast<TGridLook>(look), name);
    // The first letters of the look's name go into the empty corner cell, as the only label on the
    // picture. A shorter name, even an empty one, is fine for substr from position 0.
    f.grid.SetCells(0, 0, name.substr(0, 3));
    shots.push_back(f.grid.PaintToImage());
  }
  for (TZarnicStyle style : {tsOffice2003Blue, tsOffice2010Black, tsOffice2013LightGray}) {
    LookGrid f;
    f.grid.SetComponentStyle(style);
    shots.push_back(f.grid.PaintToImage());
  }
  {
    LookGrid f;
    TColorTones tones;
    tones.Background = {0xFFFFFF, 0xD0D0D0, 0x202020};
    tones.Foreground = {0xC8A064, 0xA08050, 0xFFFFFF};
    tones.Selected = {0x8B5A1E, 0x8B5A1E, 0xFFFFFF};
    f.grid.SetColorTones(tones);
    shots.push_back(f.grid.PaintToImage());
  }
  // The first picture's size stands for all of them, which holds because each LookGrid sets the
  // same bounds. The copy loop reads w by h pixels from each picture.
  const int w = shots[0].Width(), h = shots[0].Height(), cols = 3, gap = 8;
  // Rounds up, so that a last row that is only partly filled still gets its space: 13 pictures in
  // 3 columns give (13 + 2) / 3 = 5 rows.
  const int rows = (static_cast<int>(shots.size()) + cols - 1) / cols;
  // One gap before each picture and one more at the end: for pictures 300 wide that is 3 * 308 + 8
  // = 932 pixels.
  TPixelImage sheet(cols * (w + gap) + gap, rows * (h + gap) + gap);
  sheet.Fill(0xFF808080);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // Fills the sheet row by row. Picture 4 goes to column 4 % 3 = 1 and row 4 / 3 = 1, so with a
    // width of 300 its left edge is at 8 + 308 = 316.
    const int x0 = gap + static_cast<int>(i % cols) * (w + gap), y0 = gap + static_cast<int>(i / cols) * (h + gap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) sheet.SetPixel(x0 + x, y0 + y, shots[i].Pixel(x, y));
  }
  std::string png;
  // A failed encoding ends the test here, before anything is written to the directory.
  ASSERT_EQ(EncodeImage(sheet, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  AtomicWriteFile(Utf8ToString(dir) + u"/grid-looks.png", png);
}

// QB_SHOT_HOLD_MS set: a form with grids in four looks (the last with colour tones and its metro
// bars) stays on the display that long, for a screenshot of the screen.
TEST(GridLookPaint, ShownOnTheDisplay) {
  const char* hold = std::getenv("QB_SHOT_HOLD_MS");
  if (!hold) GTEST_SKIP() << "QB_SHOT_HOLD_MS not set";
  TForm form;
  form.SetCaption(u"表の見た目");
  form.SetBounds(20, 20, 640, 300);
  // Declared after the form and so destroyed before it, while their parent still exists.
  LookGrid grids[4];
  // Makes sure that glXP is a change of look; it would write nothing on a grid that had it
  // already.
  grids[0].grid.SetLook(glStandard);
  grids[0].grid.SetLook(glXP);
  grids[1].grid.SetLook(glVista);
  grids[2].grid.SetComponentStyle(tsOffice2010Blue);
  TColorTones tones;
  tones.Background = {0xFFFFFF, 0xD0D0D0, 0x202020};
  tones.Foreground = {0xC8A064, 0xA08050, 0xFFFFFF};
  tones.Selected = {0x8B5A1E, 0x8B5A1E, 0xFFFFFF};
  grids[3].grid.SetColorTones(tones);
  for (int i = 0; i < 4; ++i) {
    grids[i].grid.SetParent(&form);
    // Two by two: the index's remainder picks the column and its half the row, so grid 3 stands at
    // (315, 140).
    grids[i].grid.SetBounds((i % 2) * 315, (i / 2) * 140, 305, 130);
    // Twelve rows of 24 pixels are 288, more than the 130 of the grid's height, which gives the
    // scroll bars something to do. The added rows have no texts.
    grids[i].grid.SetRowCount(12);
  }
  // The first grid's last row is a footer with the sum of the numbers.
  grids[0].grid.FloatingFooter.SetVisible(true);
  grids[0].grid.SetCells(0, 11, u"計");
  // Column 3 holds 2, 4, 6 and 8 in rows 1 to 4, so the footer should show 20.
  grids[0].grid.SetColumnCalcType(3, acSUM);
  form.Show();
  // The steady clock is not affected by changes to the system time. A value that does not start
  // with a number is read by atoi as 0, and the loop then ends at once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(hold));
  while (std::chrono::steady_clock::now() < end) {
    // The test holds the thread, so it has to handle the messages itself; otherwise the windows
    // would not be painted or react while they are shown. The short sleep keeps the loop from
    // using a whole processor.
    Application()->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Needs the parent set above: as the scrolling tests show, a grid without a window has no metro
  // bar even when its scroll type is ssMetro.
  EXPECT_NE(grids[3].grid.MetroBar(true), nullptr);
}
