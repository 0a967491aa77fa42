// TAdvPanelStyler: one complete panel look in a settings block, taken from 24 presets, a set of
// colour tones, a component style or the desktop's visual style, and pushed into every panel
// that names the styler.
#pragma once

#include "controls/foundation/StyleInterfaces.h"
#include "controls/panels/PanelSettings.h"

#include <vector>

class TCustomAdvPanel;

enum TAdvPanelStyle {
  psXP, psFlat, psZarnic, psClassic, psOffice2003Blue, psOffice2003Olive, psOffice2003Silver,
  psOffice2003Classic, psOffice2007Luna, psOffice2007Obsidian, psWhidbey, psWindowsXP, psCustom,
  psOffice2007Silver, psWindowsVista, psWindows7, psTerminal, psOffice2010Blue,
  psOffice2010Silver, psOffice2010Black, psWindows8, psOffice2013White, psOffice2013LightGray,
  psOffice2013Gray
};

// Writes a preset's values into settings (psCustom writes nothing).
void WritePanelStyle(TAdvPanelSettings& settings, TAdvPanelStyle style);
// The XP colour scheme of the active visual style: 1 "NormalColor", 2 "HomeStead",
// 3 "Metallic", else 0 (also without visual styles).
int CurrentXPColorScheme();

class TAdvPanelStyler final : public IZarnicTones, public IZarnicStyle {
public:
  // Style psXP, applied.
  TAdvPanelStyler();
  // Panels that name the styler forget it.
  ~TAdvPanelStyler();
  TAdvPanelStyler(const TAdvPanelStyler&) = delete;
  TAdvPanelStyler& operator=(const TAdvPanelStyler&) = delete;

  // AutoThemeAdapt, the settings, Comments, then Style (applied).
  void Assign(const TAdvPanelStyler& Source);
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }
  // The end of streaming: the theme is re-read, then the settings go to the panels.
  void Loaded();

  TAdvPanelSettings& Settings() { return FSettings; }
  // Copies the values.
  void SetSettings(const TAdvPanelSettings& value) { FSettings.Assign(value); }
  const String& Comments() const { return FComments; }
  void SetComments(const String& value) { FComments = value; }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  TAdvPanelStyle Style() const { return FStyle; }
  // Writes the preset in one update of the settings, whose change then reaches the panels.
  void SetStyle(TAdvPanelStyle value);
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool value) { FAutoThemeAdapt = value; }

  // Applies the settings to every panel that names the styler (not while loading).
  void SettingsChanged();
  // The desktop's visual style changed: with AutoThemeAdapt the matching Office 2003 preset.
  void ThemeChanged();
  void SetColorTones(const TColorTones& ATones) override;
  // Component styles without a panel style (tsCustom) are ignored.
  void SetComponentStyle(TZarnicStyle AStyle) override;

  // Kept by the panels' Styler property.
  void AddPanel(TCustomAdvPanel* panel);
  void RemovePanel(TCustomAdvPanel* panel);

private:
  TAdvPanelSettings FSettings;
  String FComments;
  int FTag = 0;
  TAdvPanelStyle FStyle = psXP;
  bool FAutoThemeAdapt = false;
  bool FLoading = false;
  std::vector<TCustomAdvPanel*> FPanels;
};
