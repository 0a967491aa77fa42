// The colour selector, its default tools, the face swatch and the colour cube.
#include "controls/panels/AdvColorSelector.h"

#include "platform/gdi/DrawText.h"

namespace {

// The cube's 13 rows: first centre x and the colours left to right ($BBGGRR).
struct TCubeRow {
  // Centre of the leftmost cell. Each cell more than in the neighbouring row moves it 6 pixels
  // left: 7 cells start at 55, 8 at 49, 13 at 19. That keeps each row centred on x = 91, the
  // middle of the 182 pixel panel.
  int firstX;
  std::vector<TColor> colours;
};

const std::vector<TCubeRow>& CubeRows() {
  // Built on the first call and shared by all cubes afterwards. The order of rows and colours
  // fixes the cell numbers, and the row lengths must add up to 127, the range that the loops over
  // FCubeCells assume.
  static const std::vector<TCubeRow> rows = {
      {55, {0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000}},
      {49, {0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333}},
      {43, {0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333,
            0x996666}},
      {37, {0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666,
            0xFF0066, 0xCC0066}},
      {31, {0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999,
            0xFF6699, 0xFF3399, 0xFF0099}},
      {25, {0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC,
            0xFF99CC, 0xFF66CC, 0xFF00CC, 0xCC0099}},
      {19, {0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF,
            0xFF99FF, 0xFF66FF, 0xFF00FF, 0xCC00CC, 0x660066}},
      {25, {0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF,
            0xCC66FF, 0xCC33FF, 0x9900CC, 0x800080}},
      {31, {0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF,
            0x9933FF, 0x9933CC, 0x990099}},
      {37, {0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF,
            0x9300D6, 0x663399}},
      {43, {0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC,
            0x330066}},
      {49, {0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099}},
      {55, {0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5}},
  };
  return rows;
}

// Entry i becomes tool i + 1, because "Automatic" takes tool 0. At 8 buttons per row the 40
// entries fill five rows.
const TColor kDiscrete[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x353333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};

}  // namespace

// ---- the cube

TAdvColorCubePanel::TAdvColorCubePanel(TSelectorDropDownWindow* owner)
    : TAdvCustomSelectorPanel(owner) {
  // Numbering starts at 1; slot 0 of the 128 stays a default cell that no search or paint loop
  // visits.
  int index = 1;
  int y = 20;
  for (const TCubeRow& row : CubeRows()) {
    int x = row.firstX;
    for (TColor c : row.colours) {
      FCubeCells[static_cast<std::size_t>(index++)] = {x, y, c};
      // FCubeSize.X is half a cell's width, so centres lie 12 pixels apart and neighbours in a row
      // touch.
      x += 2 * FCubeSize.X;
    }
    // The 13 row centres run from y = 20 to y = 140.
    y += 10;
  }
  SetBounds(0, 0, 182, 160);
  // The setter is used because it also switches the control's own hint, which the field's default
  // alone would not do.
  SetShowRGBHint(true);
}

void TAdvColorCubePanel::SetSelectedColor(TColor value) {
  FSelectedColor = value;
  // A colour that no cell has leaves the index at -1, so no mark is drawn, while FSelectedColor
  // still keeps the value. The search stops at the first match, so a colour held by several cells
  // marks the lowest numbered one.
  FSelectedIndex = -1;
  for (int i = 1; i <= 127; ++i)
    if (FCubeCells[static_cast<std::size_t>(i)].Color == value) {
      FSelectedIndex = i;
      break;
    }
  Invalidate();
}

int TAdvColorCubePanel::CellAt(int x, int y) const {
  for (int i = 1; i <= 127; ++i) {
    const TCubeCell& c = FCubeCells[static_cast<std::size_t>(i)];
    int dx = x - c.X, dy = y - c.Y;
    // Squared distance against 6 * 6 avoids a root. Points on the limit count as hits, and the
    // lower index wins where two circles meet: (61, 20) is 6 pixels from cell 1 at x = 55 and from
    // cell 2 at x = 67, and gives 1.
    if (dx * dx + dy * dy <= 36) return i;
  }
  return -1;
}

// Draws a hexagon standing on its point: b is half the width and a is a quarter of the height.
// With a = 3 and b = 6 it spans 12 by 12 pixels around the centre. Pen and brush are the caller's,
// so the same outline serves for filled cells and for hollow marks.
void TAdvColorCubePanel::Hexagon(TCanvas& c, const TCubeCell& cell, int a, int b) {
  const int X = cell.X, Y = cell.Y;
  c.Polygon({{X - b, Y - a}, {X, Y - 2 * a}, {X + b, Y - a}, {X + b, Y + a}, {X, Y + 2 * a},
             {X - b, Y + a}});
}

void TAdvColorCubePanel::Paint() {
  TAdvCustomSelectorPanel::Paint();
  TCanvas& c = Canvas();
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  for (int i = 1; i <= 127; ++i) {
    const TCubeCell& cell = FCubeCells[static_cast<std::size_t>(i)];
    c.Pen().SetColor(cell.Color);
    c.Brush().SetColor(cell.Color);
    Hexagon(c, cell, FCubeSize.Y, FCubeSize.X);
  }
  // Draws two nested rings just inside the cell's edge, the outer in the given colour and the
  // inner in white, so the mark shows on dark and light cells. The clear brush keeps the cell's
  // colour visible, and the solid style is put back for the next drawing. An index of -1 draws
  // nothing.
  auto mark = [&](int index, TColor outer) {
    if (index < 1 || index > 127) return;
    const TCubeCell& cell = FCubeCells[static_cast<std::size_t>(index)];
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(outer);
    Hexagon(c, cell, 3, 5);
    c.Pen().SetColor(clWhite);
    Hexagon(c, cell, 2, 4);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  };
  // The hot mark goes first, so the black selection mark covers the red one when both fall on the
  // same cell.
  mark(FHotIndex, clRed);
  mark(FSelectedIndex, clBlack);
}

void TAdvColorCubePanel::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseMove(shift, x, y);
  int index = CellAt(x, y);
  // Movement inside the hot cell meets neither branch, so repaints and hint changes happen on
  // entering another cell and not on every mouse message.
  if (index > 0 && index != FHotIndex) {
    FHotIndex = index;
    Invalidate();
    if (FShowRGBHint) {
      // The red part is the low byte: 0x663300 reads as red 0, green 51, blue 102.
      TColorRef c = ColorToRGB(FCubeCells[static_cast<std::size_t>(index)].Color);
      SetHint(u"Red: " + IntToStr(GetRValue(c)) + u",  Green: " + IntToStr(GetGValue(c)) +
              u",  Blue: " + IntToStr(GetBValue(c)));
      CancelHint();
    }
  } else if (index < 0 && FShowRGBHint) {
    SetHint(String());
    CancelHint();
  }
}

void TAdvColorCubePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseDown(button, shift, x, y);
  int index = CellAt(x, y);
  // A press in a gap between cells keeps the earlier selection and reports nothing.
  if (index < 0) return;
  FSelectedIndex = index;
  FSelectedColor = FCubeCells[static_cast<std::size_t>(index)].Color;
  Invalidate();
  // Index and colour are stored before the report, because the selector's handler reads
  // SelectedColor() from this panel.
  if (OnSelect) OnSelect(this);
}

void TAdvColorCubePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseUp(button, shift, x, y);
  // The choice was made on the press; the release only asks for the pop-up to close, even when no
  // cell was hit.
  ShouldHide();
}

// ---- the selector

TAdvCustomColorSelector::TAdvCustomColorSelector() { SetButtonsPerRow(8); }

// The cube and spectrum panels are owned here but sit on the drop-down window's form. They are
// taken off the form, and the window's pointer to its panel is cleared, before the members are
// destroyed, so the window is not left pointing at a dead panel. The casts choose the SetParent
// overload that takes a form.
TAdvCustomColorSelector::~TAdvCustomColorSelector() {
  if (FColorCubePanel) FColorCubePanel->SetParent(static_cast<TForm*>(nullptr));
  if (FSpectrumPanel) FSpectrumPanel->SetParent(static_cast<TForm*>(nullptr));
  if (DropDownWindow()) DropDownWindow()->SetSelectorPanel(nullptr);
}

// Takes over the chosen tool's colour before the base class goes on, so code reached from there
// already reads the new SelectedColor. A tool without a colour, or an index outside the tools,
// leaves the colour as it was.
void TAdvCustomColorSelector::DoSelect() {
  if (SelectedIndex() >= 0 && SelectedIndex() < Tools().Count() &&
      Tools().Items(SelectedIndex()).BackGroundColor != clNone)
    SetSelectedColor(Tools().Items(SelectedIndex()).BackGroundColor);
  TAdvCustomSelector::DoSelect();
}

// Prepares the panel of the current style and hides the other two, since all of them share one
// window. The cube and spectrum panels are made on first use and kept; later openings only refresh
// colours, marks and layout. A changed selection style therefore takes effect at the next set-up.
void TAdvCustomColorSelector::SetupDropDownPanel() {
  TSelectorDropDownWindow* w = DropDownWindow();
  if (!w) return;
  auto hide = [](TCustomControl* c) {
    if (c) c->SetVisible(false);
  };
  TAdvCustomSelectorPanel* shown = nullptr;
  switch (FColorSelectionStyle) {
    case csDiscrete: {
      hide(FColorCubePanel.get());
      hide(FSpectrumPanel.get());
      // The base set-up comes first because SelectorPanel() is dereferenced right after it.
      TAdvCustomSelector::SetupDropDownPanel();
      TAdvSelectorPanel& p = *SelectorPanel();
      p.OnShouldHide = [this](TAdvCustomSelectorPanel*) { HideDropDown(); };
      p.OnDrawItem = [this](TAdvSelectorPanel*, int index, const TRect& r) {
        DrawColorTool(index, r);
      };
      p.SetMinButtonSize(18, 18);
      // Finds the tool for the current colour again. The first match wins: with the default tools
      // black selects "Automatic" at index 0, not the black swatch at index 1. White is found at
      // index 40.
      if (FSelectedColor != clNone)
        for (int i = 0; i < p.Items().Count(); ++i)
          if (p.Items().Items(i).BackGroundColor == FSelectedColor) {
            p.SetItemIndex(i);
            // The panel and the selector each keep an index, so both are set.
            SetSelectedIndex(i);
            break;
          }
      p.SetButtonsPerRow(ButtonsPerRow());
      p.UpdateLayout();
      shown = &p;
      break;
    }
    case csColorCube: {
      hide(SelectorPanel());
      hide(FSpectrumPanel.get());
      if (!FColorCubePanel) {
        // The handlers are attached once, together with the panel. They capture this, which is
        // sound because the selector owns the panel.
        FColorCubePanel = std::make_unique<TAdvColorCubePanel>(w);
        FColorCubePanel->SetParent(&w->Form());
        FColorCubePanel->OnShouldHide = [this](TAdvCustomSelectorPanel*) { HideDropDown(); };
        FColorCubePanel->OnSelect = [this](TAdvColorCubePanel* cube) {
          SetSelectedColor(cube->SelectedColor());
          // A cube colour belongs to no tool, hence index -1 and a null item.
          if (OnSelect) OnSelect(this, -1, nullptr);
        };
      }
      FColorCubePanel->SetWindowBorderColor(BorderDropDownColor);
      FColorCubePanel->SetShowRGBHint(FShowRGBHint);
      w->SetSelectorPanel(FColorCubePanel.get());
      // The colour may have changed since the last opening, so the selection is searched again,
      // and the hot mark left by the earlier visit is removed.
      FColorCubePanel->SetSelectedColor(FSelectedColor);
      FColorCubePanel->SetHotIndex(-1);
      FColorCubePanel->SetBounds(0, 0, 182, 160);
      shown = FColorCubePanel.get();
      break;
    }
    case csSpectrum: {
      hide(SelectorPanel());
      hide(FColorCubePanel.get());
      if (!FSpectrumPanel) {
        FSpectrumPanel = std::make_unique<TAdvColorSpectrumPanel>(w);
        FSpectrumPanel->SetParent(&w->Form());
        FSpectrumPanel->OnShouldHide = [this](TAdvCustomSelectorPanel*) { HideDropDown(); };
        FSpectrumPanel->OnSelect = [this](TAdvColorSpectrumPanel* spectrum) {
          SetSelectedColor(spectrum->SelectedColor());
          if (OnSelect) OnSelect(this, -1, nullptr);
        };
      }
      FSpectrumPanel->SetWindowBorderColor(BorderDropDownColor);
      w->SetSelectorPanel(FSpectrumPanel.get());
      FSpectrumPanel->SetSelectedColor(FSelectedColor);
      // Layout also resets the hot colour, so the preview box starts empty at each opening.
      FSpectrumPanel->Layout();
      shown = FSpectrumPanel.get();
      break;
    }
  }
  // Moves the panel to the window's corner and keeps its size. Each of the three styles has set
  // shown by now.
  shown->SetBounds(0, 0, shown->Width(), shown->Height());
  shown->SetVisible(true);
}

// Paints one tool of the discrete panel over its button. Full-width tools get a small swatch if
// they have a colour, and a caption if they have one; other tools get a 12 pixel swatch, or
// nothing when an automatically sized button has no colour.
void TAdvCustomColorSelector::DrawColorTool(int index, const TRect& r) {
  TAdvSelectorPanel* p = SelectorPanel();
  if (!p || index < 0 || index >= p->Items().Count()) return;
  const TAdvSelectorItem& it = p->Items().Items(index);
  TCanvas& c = p->Canvas();
  if (it.BackGroundColor == clNone && it.ItemType == itAutoSizeButton) return;
  if (it.ItemType == itFullWidthButton) {
    if (it.BackGroundColor != clNone) {
      c.Pen().SetColor(clGray);
      c.Brush().SetColor(it.BackGroundColor);
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Rectangle(r.Left + 4, r.Top + 4, r.Left + 16, r.Top + 16);
    }
    if (!it.Caption.empty()) {
      c.Brush().SetStyle(TBrushStyle::bsClear);
      TRect tr = r;
      unsigned format = DT_SINGLELINE | DT_VCENTER;
      // A left aligned caption starts at 21, clear of the swatch that ends at 16. The other
      // alignments use the whole button.
      if (it.CaptionAlignment == taLeftJustify) tr.Left = r.Left + 21;
      else format |= it.CaptionAlignment == taCenter ? DT_CENTER : DT_RIGHT;
      CanvasDrawText(c, it.Caption, tr, format);
    }
  } else {
    c.Pen().SetColor(clGray);
    c.Brush().SetColor(it.BackGroundColor);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Rectangle(r.Left + 3, r.Top + 3, r.Left + 15, r.Top + 15);
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvCustomColorSelector::DrawContent(TBitmap& glyph, const TRect& r) {
  TCanvas& c = Canvas();
  TColor savedPen = c.Pen().Color();
  // This switch governs the glyph and plain faces. The combo face below ignores it and shows the
  // colour whenever the caption is empty.
  const bool colour = FShowSelectedColor && FSelectedColor != clNone;
  TRect textRect = r;
  if (Style() == ssCombo) {
    if (Caption().empty() && FSelectedColor != clNone) {
      c.Pen().SetColor(clBlack);
      c.Brush().SetColor(FSelectedColor);
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Rectangle(r.Left + 4, r.Top + 3, r.Right - 4, r.Bottom - 3);
    }
  } else if (!glyph.Empty()) {
    if (colour) {
      // The glyph gets 5 pixels less height, leaving room for the colour bar beneath it.
      // DrawGlyph's result becomes the left edge of the caption.
      TRect gr{r.Left, r.Top, r.Right, r.Bottom - 5};
      textRect.Left = DrawGlyph(glyph, gr);
      c.Pen().SetColor(FSelectedColor);
      c.Brush().SetColor(FSelectedColor);
      c.Rectangle(r.Left + 3, r.Bottom - 6, r.Right - 3, r.Bottom - 2);
    } else {
      textRect.Left = DrawGlyph(glyph, r);
    }
  } else if (colour) {
    c.Pen().SetColor(FSelectedColor);
    c.Brush().SetColor(FSelectedColor);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    // With a caption the colour shrinks to a 3 pixel bar and the text moves up to clear it;
    // without one it fills the face.
    if (!Caption().empty()) {
      c.Rectangle(r.Left + 4, r.Bottom - 6, r.Right - 4, r.Bottom - 3);
      textRect.Bottom -= 5;
    } else {
      c.Rectangle(r.Left + 4, r.Top + 3, r.Right - 4, r.Bottom - 3);
    }
  }
  if (!Caption().empty()) {
    c.Font().Assign(Font());
    CanvasDrawText(c, Caption(), textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Pen().SetColor(savedPen);
}

// A virtual call made in a constructor reaches this class's version, not an override in a class
// derived from it. Such a class has to set up its own tools.
TAdvColorSelector::TAdvColorSelector() { InitializeTools(); }

void TAdvColorSelector::InitializeTools() {
  // Clearing first lets the method run again without doubling the tools. The order of adding fixes
  // the indexes: 0 is "Automatic", 1 to 40 are the swatches and 41 is "More Colors...".
  Tools().Clear();
  TAdvSelectorItem* automatic = Tools().Add();
  automatic->ItemType = itFullWidthButton;
  automatic->Caption = u"Automatic";
  automatic->Hint = u"Automatic";
  automatic->BackGroundColor = clBlack;
  for (TColor c : kDiscrete) Tools().Add()->BackGroundColor = c;
  TAdvSelectorItem* more = Tools().Add();
  more->ItemType = itFullWidthButton;
  more->Caption = u"More Colors...";
  more->Hint = u"More Color";
}
