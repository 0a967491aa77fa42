// The colour selector: a selector whose pop-up offers 40 colour swatches between "Automatic"
// and "More Colors..." (csDiscrete), a honeycomb of 127 colour cells (csColorCube) or a hue and
// lightness spectrum (csSpectrum). The chosen colour is SelectedColor.
#pragma once

#include "controls/panels/AdvSelector.h"

#include <array>

enum TColorSelectionStyle { csDiscrete, csColorCube, csSpectrum };

struct TCubeCell {
  int X = 0, Y = 0;
  TColor Color = clNone;
};

class TAdvColorCubePanel : public TAdvCustomSelectorPanel {
public:
  explicit TAdvColorCubePanel(TSelectorDropDownWindow* owner);
  TColor SelectedColor() const { return FSelectedColor; }
  // Selects the first cell of that colour, or none.
  void SetSelectedColor(TColor value);
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool value) {
    FShowRGBHint = value;
    SetShowHint(value);
  }
  int SelectedIndex() const { return FSelectedIndex; }
  int HotIndex() const { return FHotIndex; }
  void SetHotIndex(int value) { FHotIndex = value; Invalidate(); }
  // Cell 1..127 under the point; -1 when none lies within 6 pixels of it.
  int CellAt(int x, int y) const;
  const TCubeCell& Cell(int index) const { return FCubeCells[static_cast<std::size_t>(index)]; }

  std::function<void(TAdvColorCubePanel*)> OnSelect;

protected:
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void Hexagon(TCanvas& c, const TCubeCell& cell, int a, int b);
  std::array<TCubeCell, 128> FCubeCells;  // 1..127
  TPoint FCubeSize{6, 3};
  TColor FSelectedColor = clNone;
  int FSelectedIndex = -1, FHotIndex = -1;
  bool FShowRGBHint = true;
};

// A 128 x 128 hue and lightness picture: hue left to right (red, yellow, green, cyan, blue,
// magenta, red), white at the top row, the pure hues at row 64, black at the bottom.
void MakeSpectrumBitmap(TBitmap& bitmap);

class TAdvColorSpectrumPanel : public TAdvCustomSelectorPanel {
public:
  explicit TAdvColorSpectrumPanel(TSelectorDropDownWindow* owner);
  ~TAdvColorSpectrumPanel() override;
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value) { FSelectedColor = value; Invalidate(); }
  TColor HotColor() const { return FHotColor; }
  TRect SelectedRect() const { return FSelectedRect; }
  TRect HotRect() const { return FHotRect; }
  TCustomControl& SpectrumImage();
  void Layout();

  std::function<void(TAdvColorSpectrumPanel*)> OnSelect;

protected:
  void Paint() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  class TSpectrumImage;
  std::unique_ptr<TSpectrumImage> FSpectrumImage;
  TColor FHotColor = clNone, FSelectedColor = clWhite;
  TRect FHotRect{}, FSelectedRect{};
};

class TAdvCustomColorSelector : public TAdvCustomSelector {
public:
  TAdvCustomColorSelector();
  ~TAdvCustomColorSelector() override;
  TColorSelectionStyle SelectionStyle() const { return FColorSelectionStyle; }
  void SetSelectionStyle(TColorSelectionStyle value) { FColorSelectionStyle = value; }
  bool ShowSelectedColor() const { return FShowSelectedColor; }
  void SetShowSelectedColor(bool value) { FShowSelectedColor = value; Invalidate(); }
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value) { FSelectedColor = value; Invalidate(); }
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool value) { FShowRGBHint = value; }
  TAdvColorCubePanel* ColorCubePanel() const { return FColorCubePanel.get(); }
  TAdvColorSpectrumPanel* SpectrumPanel() const { return FSpectrumPanel.get(); }
  virtual void InitializeTools() {}

protected:
  void DoSelect() override;
  void DrawContent(TBitmap& glyph, const TRect& r) override;
  void SetupDropDownPanel() override;

private:
  void DrawColorTool(int index, const TRect& r);
  std::unique_ptr<TAdvColorCubePanel> FColorCubePanel;
  std::unique_ptr<TAdvColorSpectrumPanel> FSpectrumPanel;
  TColorSelectionStyle FColorSelectionStyle = csDiscrete;
  bool FShowSelectedColor = true;
  TColor FSelectedColor = clNone;
  bool FShowRGBHint = true;
};

class TAdvColorSelector : public TAdvCustomColorSelector {
public:
  TAdvColorSelector();
  void InitializeTools() override;
};
