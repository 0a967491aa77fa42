// TAdvColorPickerDropDown: the colour edit of the drop-down family. The edit shows a swatch and,
// optionally, a text for the selected colour; the pop-up offers one of four styles: a list of
// the Colors items (csList), 60 colour boxes (csDiscrete), the colour cube (csColorCube) or the
// spectrum (csSpectrum). In csList the choice is an item (ItemIndex); in the other styles any
// colour (SelectedColor, with ItemIndex -1). A cancelled pop-up gives back the colour and item
// the picker had when it opened.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/PickerItems.h"
#include "controls/dropdown/ColorBoxSelector.h"
#include "controls/dropdown/ColorCube.h"
#include "controls/dropdown/ColorSpectrum.h"
#include "controls/dropdown/ItemSelector.h"
#include "platform/windows/Timers.h"

#include <memory>
#include <vector>

namespace AdvColorPickerDropDown {

enum TColorSelectionStyle { csList, csDiscrete, csColorCube, csSpectrum };
enum TColorValueText { cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML };

// The identifier of the named web colour with the RGB value of Color ("clWebSnow"), or "#" and
// the red, green and blue bytes in upper-case hexadecimal when no name has it.
String ColorToWebColorName(TColor Color);
// The number of named web colours.
int WebColorCount();

class TColorItems;

class TColorItem {
public:
  explicit TColorItem(TColorItems* Collection) : FCollection(Collection) {}
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  String Hint;
  bool Enabled = true;
  // Caption and colour through their setters, the enabled flag and the hint.
  void Assign(const TColorItem& source);

private:
  void Changed();
  TColorItems* FCollection;
  String FCaption;
  TColor FColor = clNone;
};

// OnChange fires when an item's caption or colour changes; the picker binds nothing to it.
class TColorItems : public TPickerItems<TColorItems, TColorItem> {};

class TAdvColorPickerDropDown : public TAdvCustomDropDown {
public:
  TAdvColorPickerDropDown();
  ~TAdvColorPickerDropDown() override;

  // Columns, Layout, ColorBoxWidth and ColorBoxHeight take effect at the next opening.
  int Columns() const { return FColumns; }
  void SetColumns(int value) { FColumns = value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout value) { FLayout = value; }
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int value) { FColorBoxWidth = value; }
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int value) { FColorBoxHeight = value; }
  TColorItems& Colors() { return FColors; }
  void SetColors(const TColorItems& value) { FColors.Assign(value); }
  TItemAppearance& ItemAppearance() { return FItemAppearance; }
  void SetItemAppearance(const TItemAppearance& value) { FItemAppearance.Assign(value); }
  int ItemIndex() const { return FItemIndex; }
  // A Value at or beyond the Colors count is ignored; a negative one clears the item and keeps
  // the colour. Repaints and fires OnSelect, also when unchanged.
  void SetItemIndex(int Value);
  TColor SelectedColor() const { return FSelectedColor; }
  // Selects the first Colors item of that colour (ItemIndex stays when none has it).
  void SetSelectedColor(TColor Color);
  TColorSelectionStyle ColorSelectionStyle() const { return FColorSelectionStyle; }
  void SetColorSelectionStyle(TColorSelectionStyle Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool value);
  TColorValueText ColorValueText = cvtNone;
  // The 16 named colours from "Black" to "White".
  void InitDefaultColors();
  // The text beside the swatch: the item's caption in csList, else the colour by
  // ColorValueText.
  virtual void GetColorValueText(String& Text);

  void SelectFirstColor();
  void SelectLastColor();
  void SelectNextColor();
  void SelectPreviousColor();

  // The pop-up's controls, null until their style first needs them.
  TAdvCustomItemSelector* ItemSelector() const { return FItemSelector.get(); }
  TCustomColorSelector* ColorBoxSelector() const { return FColorBoxSelector.get(); }
  TAdvColorCubePanel* ColorCube() const { return FColorCube.get(); }
  TAdvColorSpectrumPanel* Spectrum() const { return FSpectrum.get(); }
  // The characters typed for the look-up; cleared 500 ms after the first.
  const String& LookupText() const { return FLookupText; }

  std::function<void(TAdvColorPickerDropDown*)> OnSelect;
  // Replaces the painting of the swatch and text in the edit.
  std::function<void(TAdvColorPickerDropDown* Sender, TCanvas& Canvas, const TRect& R)>
      OnDrawSelectedColor;
  // Replaces the drawing of a list item's content.
  std::function<void(TAdvColorPickerDropDown* Sender, TCanvas& Canvas, const TRect& R, int Index)>
      OnDrawColor;

  void DoHideDropDown(bool Cancelled) override;
  // The base's preset, then the list's hover and selection colours for the style.
  void SetComponentStyle(TZarnicStyle AStyle) override;
  // The base's, then the list's item look and the colour boxes' frames take the style.
  void SetSelectionColorStyle(int Value) override;

protected:
  void DoBeforeDropDown() override;
  void SizeDropDown() override;
  void SelectNext() override;
  void SelectPrevious() override;
  void PaintFocusedText() override;
  void KeyDown(TKey& key, TShiftState shift) override;

private:
  // Raised while keys or the wheel move the selection: the pop-up then stays open.
  struct TKeyboardScope;
  void PaintSelectedColor();
  void CreateItemSelector();
  void CreateColorBoxSelector();
  void CreateColorCube();
  void CreateSpectrum();
  // Creates, fills and shows the control of the current style and hides the others.
  void PrepareStyleControl();
  TCustomControl* StyleControl() const;
  void UpdateSelector();
  void FillSelectorItems();
  // A closed picker's controls follow changes made since the last opening.
  void SyncClosedControls();
  void ListItemSelected();
  void BoxColorSelected();
  void PanelColorSelected(TColor Colour);
  void SelectInList(int Index);
  void RestoreOpeningChoice();
  void ListKeyDown(TKey key, TShiftState shift, bool enterHandled);
  void DoSelect();

  std::unique_ptr<TAdvCustomItemSelector> FItemSelector;
  std::unique_ptr<TAdvColorCubePanel> FColorCube;
  std::unique_ptr<TAdvColorSpectrumPanel> FSpectrum;
  std::unique_ptr<TCustomColorSelector> FColorBoxSelector;
  int FColumns = 1;
  TItemLayout FLayout = ilCaptionRight;
  TColorItems FColors;
  int FItemIndex = -1;
  int FColorBoxWidth = 14, FColorBoxHeight = 14;
  TColorSelectionStyle FColorSelectionStyle = csList;
  TColor FSelectedColor = clNone;
  bool FShowText = true;
  TItemAppearance FItemAppearance;
  bool FKeyboard = false;
  TTimer FLookupTimer;
  String FLookupText;
  int FIndexAtDropDown = -1;
  TColor FColorAtDropDown = clNone;
};

}  // namespace AdvColorPickerDropDown
