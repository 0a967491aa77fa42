// The colour picker's spectrum panel: a 128 x 128 hue and lightness picture with a "selected" and
// a "hot" swatch below it. Moving over the picture shows the colour under the mouse in the hot
// swatch; a click copies it to the selected swatch.
#pragma once

#include "controls/dropdown/ColorCube.h"

#include <memory>

namespace AdvColorPickerDropDown {

// The screen cursor slot of the spectrum's pointer.
inline constexpr TCursor crSpectrumPointer = 54;

// The spectrum picture: hue left to right once around the colour circle (red at both edges,
// then yellow, green, cyan, blue, magenta), lightness top to bottom from white through the pure
// hue at the middle row to black.
TPixelImage MakeSpectrumImage();

class TAdvColorSpectrumPanel : public TAdvCustomColorSelectorPanel {
public:
  TAdvColorSpectrumPanel();
  ~TAdvColorSpectrumPanel() override;
  // Size 150 x 174, the picture centred at the top and the two swatches below it.
  void ArrangeSpectrum();
  TColor SelectedColor() const { return FSelectedColor; }
  // Only stores.
  void SetSelectedColor(TColor value) { FSelectedColor = value; }
  // The colour last read under the mouse; clNone after ArrangeSpectrum.
  TColor HotColor() const { return FHotColor; }
  TRect SelectedSwatch() const { return FSelectedSwatch; }
  TRect HotSwatch() const { return FHotSwatch; }
  // The child control showing the picture.
  TCustomControl& SpectrumImage();
  std::function<void(TCustomControl*)> OnSelect;

protected:
  void Paint() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  class TSpectrumImage;
  void ImageMouseMove(int X, int Y);
  void ImageMouseDown(int X, int Y);
  void DrawSwatch(TCanvas& c, const TRect& r, TColor colour);
  std::unique_ptr<TSpectrumImage> FImage;
  TColor FHotColor = clNone;
  TColor FSelectedColor = clWhite;
  TRect FSelectedSwatch{}, FHotSwatch{};
};

}  // namespace AdvColorPickerDropDown
