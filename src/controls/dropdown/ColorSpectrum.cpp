// The spectrum panel: the generated picture, the pointer cursor, layout, swatches and mouse.
#include "controls/dropdown/ColorSpectrum.h"

#include <cmath>

namespace AdvColorPickerDropDown {
namespace {

constexpr int kSpectrumSize = 128;

// Clamping comes before the cast because a double outside the byte's range has no defined
// conversion. With the default rounding mode, 0.5 gives 127.5 and so 128.
std::uint8_t Channel(double v) {
  return static_cast<std::uint8_t>(std::nearbyint(std::fmin(1.0, std::fmax(0.0, v)) * 255));
}

// The crosshair of the spectrum: black lines with a white edge around an open centre.
TPixelImage MakePointerImage() {
  // The odd size gives a true centre pixel, 9, which is also the hot spot passed at registration.
  constexpr int size = 19, mid = 9;
  TPixelImage image(size, size);
  for (int i = 0; i < size; ++i) {
    // Skips 7 to 11, so the arms stop short of the centre and the pixel being picked stays
    // visible.
    if (std::abs(i - mid) < 3) continue;
    for (int d = -1; d <= 1; ++d) {
      image.SetPixel(i, mid + d, 0xFFFFFFFFu);
      image.SetPixel(mid + d, i, 0xFFFFFFFFu);
    }
  }
  // The white pass also fills the middle of each arm (d = 0), so the black lines have to come
  // second.
  for (int i = 0; i < size; ++i) {
    if (std::abs(i - mid) < 3) continue;
    image.SetPixel(i, mid, 0xFF000000u);
    image.SetPixel(mid, i, 0xFF000000u);
  }
  return image;
}

void RegisterSpectrumPointer() {
  // The cursor slot is shared by the whole screen; a second panel finds it taken and builds no new
  // image.
  if (!ScreenCursorRegistered(crSpectrumPointer))
    RegisterScreenCursor(crSpectrumPointer, MakePointerImage(), 9, 9);
}

}  // namespace

TPixelImage MakeSpectrumImage() {
  TPixelImage image(kSpectrumSize, kSpectrumSize);
  // Dividing by 127 rather than 128 makes the last column and the last row reach the exact ends of
  // both scales.
  const double last = kSpectrumSize - 1;
  for (int x = 0; x < kSpectrumSize; ++x) {
    // Hue in sixths of the circle: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta, 6 red.
    const double h = 6.0 * x / last;
    const double f = h - std::floor(h);
    double pure[3];  // red, green, blue
    // At x = 127 h is exactly 6, which the remainder folds back to case 0 with f = 0, so the right
    // edge is red like the left. At x = 32 h is about 1.51, giving red 0.49, green 1, blue 0.
    switch (static_cast<int>(h) % 6) {
      case 0: pure[0] = 1, pure[1] = f, pure[2] = 0; break;
      case 1: pure[0] = 1 - f, pure[1] = 1, pure[2] = 0; break;
      case 2: pure[0] = 0, pure[1] = 1, pure[2] = f; break;
      case 3: pure[0] = 0, pure[1] = 1 - f, pure[2] = 1; break;
      case 4: pure[0] = f, pure[1] = 0, pure[2] = 1; break;
      default: pure[0] = 1, pure[1] = 0, pure[2] = 1 - f; break;
    }
    for (int y = 0; y < kSpectrumSize; ++y) {
      const double l = 1.0 - y / last;
      std::uint8_t c[3];
      // Below half lightness the pure hue is scaled towards black, above it is mixed with white.
      // Pure red at y = 32 has l = 0.748, so green and blue become 0.496 * 255, about 126, while
      // red stays 255.
      for (int i = 0; i < 3; ++i)
        c[i] = Channel(l < 0.5 ? pure[i] * 2 * l : pure[i] + (1 - pure[i]) * (2 * l - 1));
      image.SetPixel(x, y, 0xFF000000u | (std::uint32_t(c[0]) << 16) |
                               (std::uint32_t(c[1]) << 8) | c[2]);
    }
  }
  return image;
}

// The picture as a child control; the panel handles its mouse.
class TAdvColorSpectrumPanel::TSpectrumImage : public TCustomControl {
public:
  // The child takes its size from the picture here; ArrangeSpectrum reads that size back and only
  // moves the child.
  TSpectrumImage() {
    FPicture.SetImage(MakeSpectrumImage());
    SetBounds(0, 0, kSpectrumSize, kSpectrumSize);
  }
  const TPixelImage& Image() const { return FPicture.Image(); }

protected:
  void Paint() override { Canvas().Draw(0, 0, FPicture); }

private:
  TBitmap FPicture;
};

// The child must exist before the handlers are attached and before ArrangeSpectrum, which reads
// its width and height. The handlers capture this panel, so they must not outlive it.
TAdvColorSpectrumPanel::TAdvColorSpectrumPanel() : FImage(std::make_unique<TSpectrumImage>()) {
  FImage->SetParent(this);
  FImage->OnMouseMove = [this](TCustomControl*, TShiftState, int x, int y) {
    ImageMouseMove(x, y);
  };
  FImage->OnMouseDown = [this](TCustomControl*, TMouseButton, TShiftState, int x, int y) {
    ImageMouseDown(x, y);
  };
  // A release over the picture goes to the child, so the hide notice is raised here as well as in
  // the panel's own MouseUp.
  FImage->OnMouseUp = [this](TCustomControl*, TMouseButton, TShiftState, int, int) {
    DoShouldHide();
  };
  RegisterSpectrumPointer();
  FImage->SetCursor(crSpectrumPointer);
  ArrangeSpectrum();
}

// The handlers are cut before the child goes, so nothing raised during its destruction can call
// back into the panel. The child is destroyed while its parent is still whole.
TAdvColorSpectrumPanel::~TAdvColorSpectrumPanel() {
  FImage->OnMouseMove = nullptr;
  FImage->OnMouseDown = nullptr;
  FImage->OnMouseUp = nullptr;
  FImage.reset();
}

TCustomControl& TAdvColorSpectrumPanel::SpectrumImage() { return *FImage; }

// With a 128 pixel picture the left margin is (150 - 128) / 2 = 11, so the picture covers 11,10 to
// 139,138. The selected swatch is then 10,146 to 73,166 and the hot one 77,146 to 140,166: both 63
// wide with a gap of 4. The hot colour is forgotten, the selected one kept.
void TAdvColorSpectrumPanel::ArrangeSpectrum() {
  SetBounds(Left(), Top(), 150, 174);
  TCustomControl& im = *FImage;
  im.SetBounds((Width() - im.Width()) / 2, 10, im.Width(), im.Height());
  const TRect ir = im.BoundsRect();
  FSelectedSwatch = {ir.Left - 1, ir.Bottom + 8, ir.Left + ir.Width() / 2 - 2, ir.Bottom + 28};
  FHotSwatch = {FSelectedSwatch.Right + 4, FSelectedSwatch.Top, ir.Right + 1,
                FSelectedSwatch.Bottom};
  FHotColor = clNone;
  Invalidate();
}

// Draws a grey frame one pixel outside the rectangle, then a white one on it. The brush is still
// clear at the second Rectangle when there is no colour, and is left solid for the next drawing.
void TAdvColorSpectrumPanel::DrawSwatch(TCanvas& c, const TRect& r, TColor colour) {
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(0x808080);
  c.Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  c.Pen().SetColor(0xFFFFFF);
  // No colour yet: the frame alone.
  if (colour != clNone) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
  }
  c.Rectangle(r);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvColorSpectrumPanel::Paint() {
  TAdvCustomColorSelectorPanel::Paint();
  TCanvas& c = Canvas();
  const TRect ir = FImage->BoundsRect();
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(0xFFFFFF);
  c.Rectangle(ir.Left - 1, ir.Top - 1, ir.Right + 1, ir.Bottom + 1);
  c.Pen().SetColor(0x808080);
  c.Rectangle(ir.Left - 2, ir.Top - 2, ir.Right + 2, ir.Bottom + 2);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  DrawSwatch(c, FSelectedSwatch, FSelectedColor);
  DrawSwatch(c, FHotSwatch, FHotColor);
}

// While a button holds the mouse, moves reach the picture from outside it too: there the hot
// colour keeps its value.
void TAdvColorSpectrumPanel::ImageMouseMove(int X, int Y) {
  const TPixelImage& image = FImage->Image();
  // The test also protects the pixel read, which needs coordinates inside the picture.
  if (X < 0 || Y < 0 || X >= image.Width() || Y >= image.Height()) return;
  FHotColor = static_cast<TColor>(ArgbToColorRef(image.Pixel(X, Y)));
  // One pixel is added on each side because DrawSwatch puts its grey frame outside the swatch.
  InvalidateRect({FHotSwatch.Left - 1, FHotSwatch.Top - 1, FHotSwatch.Right + 1,
                  FHotSwatch.Bottom + 1});
}

// The colour under the click is taken even when no move came before it.
void TAdvColorSpectrumPanel::ImageMouseDown(int X, int Y) {
  ImageMouseMove(X, Y);
  FSelectedColor = FHotColor;
  InvalidateRect({FSelectedSwatch.Left - 1, FSelectedSwatch.Top - 1, FSelectedSwatch.Right + 1,
                  FSelectedSwatch.Bottom + 1});
  // Runs after the colour is stored, so a handler that asks SelectedColor gets the new one.
  if (OnSelect) OnSelect(this);
}

void TAdvColorSpectrumPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseUp(button, shift, x, y);
  DoShouldHide();
}

}  // namespace AdvColorPickerDropDown
