// TGridProgressAppearance: the grid's settings of its multi-level progress bars, a value holder
// that reports every real change, and the values DrawStyledProgressBar takes from it.
#pragma once

#include "controls/foundation/CellDrawing.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Graphics.h"

#include <cstdint>
#include <functional>

class TGridProgressAppearance {
public:
  // Each setter stores a different value and then fires OnChange; an equal value does nothing.
  TColor UnCompleteFontColor() const { return FUnCompleteFontColor; }
  void SetUnCompleteFontColor(TColor v) { Set(FUnCompleteFontColor, v); }
  TColor CompleteColor() const { return FCompleteColor; }
  void SetCompleteColor(TColor v) { Set(FCompleteColor, v); }
  TColor UnCompleteColor() const { return FUnCompleteColor; }
  void SetUnCompleteColor(TColor v) { Set(FUnCompleteColor, v); }
  TColor CompleteFontColor() const { return FCompleteFontColor; }
  void SetCompleteFontColor(TColor v) { Set(FCompleteFontColor, v); }
  bool Stacked() const { return FStacked; }
  void SetStacked(bool v) { Set(FStacked, v); }
  bool ShowPercentage() const { return FShowPercentage; }
  void SetShowPercentage(bool v) { Set(FShowPercentage, v); }
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool v) { Set(FShowBorder, v); }
  bool CompletionSmooth() const { return FCompletionSmooth; }
  void SetCompletionSmooth(bool v) { Set(FCompletionSmooth, v); }
  bool ShowGradient() const { return FShowGradient; }
  void SetShowGradient(bool v) { Set(FShowGradient, v); }
  int Level1Perc() const { return FLevel1Perc; }
  void SetLevel1Perc(int v) { Set(FLevel1Perc, v); }
  int Level2Perc() const { return FLevel2Perc; }
  void SetLevel2Perc(int v) { Set(FLevel2Perc, v); }
  int Steps() const { return FSteps; }
  void SetSteps(int v) { Set(FSteps, v); }
  TColor Level0Color() const { return FLevel0Color; }
  void SetLevel0Color(TColor v) { Set(FLevel0Color, v); }
  TColor Level0ColorTo() const { return FLevel0ColorTo; }
  void SetLevel0ColorTo(TColor v) { Set(FLevel0ColorTo, v); }
  TColor Level1Color() const { return FLevel1Color; }
  void SetLevel1Color(TColor v) { Set(FLevel1Color, v); }
  TColor Level1ColorTo() const { return FLevel1ColorTo; }
  void SetLevel1ColorTo(TColor v) { Set(FLevel1ColorTo, v); }
  TColor Level2Color() const { return FLevel2Color; }
  void SetLevel2Color(TColor v) { Set(FLevel2Color, v); }
  TColor Level2ColorTo() const { return FLevel2ColorTo; }
  void SetLevel2ColorTo(TColor v) { Set(FLevel2ColorTo, v); }
  TColor Level3Color() const { return FLevel3Color; }
  void SetLevel3Color(TColor v) { Set(FLevel3Color, v); }
  TColor Level3ColorTo() const { return FLevel3ColorTo; }
  void SetLevel3ColorTo(TColor v) { Set(FLevel3ColorTo, v); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { Set(FBorderColor, v); }
  // Not published: stored without notice, copied by Assign.
  std::uint8_t Style() const { return FStyle; }
  void SetStyle(std::uint8_t v) { FStyle = v; }

  // Copies every value, the style included, then fires OnChange once.
  void Assign(const TGridProgressAppearance& source);

  // The values of one bar: these settings, font for the percentage, and as background
  // UnCompleteColor, or gridBrush when that is clNone; the bar grows left to right.
  TProgressAppearanceValues Values(const TFont& font, TColor gridBrush) const;

  std::function<void(TGridProgressAppearance*)> OnChange;

private:
  template <typename T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() {
    if (OnChange) OnChange(this);
  }

  TColor FUnCompleteFontColor = clWindowText;
  TColor FCompleteColor = 0x0000FF;
  TColor FUnCompleteColor = clNone;
  TColor FCompleteFontColor = 0xFF0000;
  bool FStacked = false;
  bool FShowPercentage = true;
  bool FShowBorder = false;
  bool FCompletionSmooth = true;
  bool FShowGradient = true;
  int FLevel2Perc = 90;
  int FLevel1Perc = 70;
  int FSteps = 11;
  TColor FLevel3Color = 0x0000FF;
  TColor FLevel1Color = 0x00FFFF;
  TColor FLevel0Color = 0x00FF00;
  TColor FLevel3ColorTo = 0xCACAFF;
  TColor FLevel2ColorTo = 0xA8D3FF;
  TColor FLevel0ColorTo = 0xE1FFE1;
  TColor FLevel1ColorTo = 0xCAFFFF;
  TColor FBorderColor = 0;
  TColor FLevel2Color = 0x53A9FF;
  std::uint8_t FStyle = 0;
};
