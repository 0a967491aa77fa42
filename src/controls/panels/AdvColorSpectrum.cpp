// The spectrum panel of the colour selector and its hue and lightness picture.
#include "controls/panels/AdvColorSelector.h"

#include <cmath>

// Works column by column: the pure hue is found once per x as three parts from 0 to 1, then each
// part is blended towards white or black down the rows.
void MakeSpectrumBitmap(TBitmap& bitmap) {
  bitmap.SetSize(128, 128);
  TPixelImage& img = bitmap.Image();
  for (int x = 0; x < 128; ++x) {
    // the pure hue of the column: six sectors over 128 columns, back to red at the right
    double h = x * 6.0 / 128.0;
    // In each sector one part is full, one is zero and one moves with f. Column 32 gives h = 1.5,
    // so sector 1 with f = 0.5: red 0.5, green 1, blue 0. The last column gives h of about 5.95,
    // which is nearly red again.
    int sector = static_cast<int>(h);
    double f = h - sector;
    double r = 0, g = 0, b = 0;
    switch (sector % 6) {
      case 0: r = 1, g = f; break;
      case 1: r = 1 - f, g = 1; break;
      case 2: g = 1, b = f; break;
      case 3: g = 1 - f, b = 1; break;
      case 4: r = f, b = 1; break;
      default: r = 1, b = 1 - f; break;
    }
    for (int y = 0; y < 128; ++y) {
      // white at the top, the hue at row 64, black at the bottom
      auto mix = [y](double c) {
        // A zero part at row 32 gives 0.5 and is stored as 128. Row 64 returns c itself. The lower
        // half divides by 63 because only 63 rows remain, so row 127 reaches exactly 0.
        double v = y <= 64 ? 1 + (c - 1) * (y / 64.0) : c * (1 - (y - 64) / 63.0);
        return static_cast<std::uint32_t>(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255));
      };
      // Pixels are opaque with red in the high colour byte, the reverse of TColor's order; ColorAt
      // converts them on the way back.
      img.SetPixel(x, y, 0xFF000000u | mix(r) << 16 | mix(g) << 8 | mix(b));
    }
  }
  // The pixels were written straight into the image, so the bitmap is told of the change at the
  // end.
  bitmap.Modified();
}

// The picture control: shows the spectrum and passes its mouse to the panel.
class TAdvColorSpectrumPanel::TSpectrumImage : public TCustomControl {
public:
  TSpectrumImage() {
    MakeSpectrumBitmap(FBitmap);
    SetBounds(0, 0, 128, 128);
    SetCursor(crCross);
  }
  TColor ColorAt(int x, int y) {
    std::uint32_t p = FBitmap.Image().Pixel(x, y);
    return static_cast<TColor>(ArgbToColor(p));
  }
  // Coordinates are those of the picture itself, so the panel can pass them to ColorAt unchanged.
  std::function<void(int x, int y)> OnMove, OnDown, OnUp;

protected:
  void Paint() override { Canvas().Draw(0, 0, FBitmap); }
  void MouseMove(TShiftState shift, int x, int y) override {
    TCustomControl::MouseMove(shift, x, y);
    if (OnMove) OnMove(x, y);
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    if (OnDown) OnDown(x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseUp(button, shift, x, y);
    if (OnUp) OnUp(x, y);
  }

private:
  TBitmap FBitmap;
};

TAdvColorSpectrumPanel::TAdvColorSpectrumPanel(TSelectorDropDownWindow* owner)
    : TAdvCustomSelectorPanel(owner), FSpectrumImage(std::make_unique<TSpectrumImage>()) {
  FSpectrumImage->SetParent(this);
  FSpectrumImage->OnMove = [this](int x, int y) {
    FHotColor = FSpectrumImage->ColorAt(x, y);
    // Only the preview box depends on the hot colour, so the rest of the panel is not repainted on
    // each move.
    InvalidateRect(FHotRect);
  };
  // The colour under the pointer is taken on the press too, not only on a move before it.
  FSpectrumImage->OnDown = [this](int x, int y) {
    FHotColor = FSpectrumImage->ColorAt(x, y);
    FSelectedColor = FHotColor;
    Invalidate();
    // The colour is stored before the report, since the selector's handler reads SelectedColor().
    if (OnSelect) OnSelect(this);
  };
  // The picture is a control of its own and receives the releases over it, so it has to ask for
  // closing just as the panel's MouseUp does.
  FSpectrumImage->OnUp = [this](int, int) { ShouldHide(); };
  Layout();
}

TAdvColorSpectrumPanel::~TAdvColorSpectrumPanel() {
  // The picture is taken out of the panel before its owner, the unique_ptr, destroys it. The cast
  // chooses the SetParent overload for controls.
  FSpectrumImage->SetParent(static_cast<TCustomControl*>(nullptr));
}

TCustomControl& TAdvColorSpectrumPanel::SpectrumImage() { return *FSpectrumImage; }

// Places the picture at (11, 10) and two boxes below it, each 63 pixels wide: the selected colour
// from x = 10 to 73 and the hot colour from 77 to 140, both from y = 146 to 166. The outer edges
// lie one pixel beyond the picture, in line with its white frame.
void TAdvColorSpectrumPanel::Layout() {
  SetBounds(Left(), Top(), 150, 174);
  const int left = (150 - 128) / 2, top = 10;
  FSpectrumImage->SetBounds(left, top, 128, 128);
  const int bottom = top + 128;
  FSelectedRect = {left - 1, bottom + 8, left + 128 / 2 - 2, bottom + 28};
  FHotRect = {FSelectedRect.Right + 4, FSelectedRect.Top, left + 128 + 1, FSelectedRect.Bottom};
  FHotColor = clNone;
  Invalidate();
}

void TAdvColorSpectrumPanel::Paint() {
  TAdvCustomSelectorPanel::Paint();
  TCanvas& c = Canvas();
  TRect img = FSpectrumImage->BoundsRect();
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(clWhite);
  // Both frames lie outside the picture's bounds, because the child control paints its own area.
  c.Rectangle(img.Left - 1, img.Top - 1, img.Right + 1, img.Bottom + 1);
  c.Pen().SetColor(clGray);
  c.Rectangle(img.Left - 2, img.Top - 2, img.Right + 2, img.Bottom + 2);
  auto box = [&](const TRect& r, TColor colour) {
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(clGray);
    c.Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    c.Pen().SetColor(clWhite);
    // clNone stands for no colour, so the box stays hollow with its two frames.
    if (colour == clNone) {
      c.Rectangle(r);
    } else {
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Brush().SetColor(colour);
      c.Rectangle(r);
    }
  };
  box(FSelectedRect, FSelectedColor);
  box(FHotRect, FHotColor);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvColorSpectrumPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomSelectorPanel::MouseUp(button, shift, x, y);
  ShouldHide();
}
