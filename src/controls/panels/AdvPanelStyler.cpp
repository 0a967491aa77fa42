// TAdvPanelStyler: styles, colour tones, component styles, the theme and the panels it styles.
#include "controls/panels/AdvPanelStyler.h"

#include "controls/foundation/StyleDetection.h"
#include "controls/foundation/ThemeBinding.h"
#include "controls/panels/AdvPanel.h"
#include "controls/panels/PanelColorTones_p.h"

#include <algorithm>

int CurrentXPColorScheme() {
  // The tests run in this order so that the theme functions are asked only once their library is
  // known to be loaded.
  if (!IsWinXPOrLater() || !UxThemeLoaded() || !IsThemeActive()) return 0;
  String name = GetCurrentThemeColorName();
  if (name == u"NormalColor") return 1;
  if (name == u"HomeStead") return 2;
  if (name == u"Metallic") return 3;
  return 0;
}

// The callback is set before the first style, so each later change of the settings reaches
// SettingsChanged; at this point the panel list is still empty.
TAdvPanelStyler::TAdvPanelStyler() {
  FSettings.OnChange = [this](TAdvPanelSettings*) { SettingsChanged(); };
  SetStyle(psXP);
}

// The callback goes first so that no change reaches a dying styler. The list is moved to a local
// one because panels keep it through their Styler property, and a removal during the walk would
// upset the loop.
TAdvPanelStyler::~TAdvPanelStyler() {
  FSettings.OnChange = nullptr;
  std::vector<TCustomAdvPanel*> panels;
  panels.swap(FPanels);
  for (TCustomAdvPanel* panel : panels) panel->SetStyler(nullptr);
}

// A panel is listed once however often it is added. The pointer is not owned, so a panel has to be
// removed before it is destroyed.
void TAdvPanelStyler::AddPanel(TCustomAdvPanel* panel) {
  if (std::find(FPanels.begin(), FPanels.end(), panel) == FPanels.end()) FPanels.push_back(panel);
}

void TAdvPanelStyler::RemovePanel(TCustomAdvPanel* panel) {
  FPanels.erase(std::remove(FPanels.begin(), FPanels.end(), panel), FPanels.end());
}

void TAdvPanelStyler::Assign(const TAdvPanelStyler& Source) {
  if (&Source == this) return;
  FAutoThemeAdapt = Source.FAutoThemeAdapt;
  FSettings.Assign(Source.FSettings);
  FComments = Source.FComments;
  // Runs last, so the preset's values overwrite the copied settings; with psCustom nothing is
  // written and the copy stands. The tag, loading flag and panel list are not taken over.
  SetStyle(Source.FStyle);
}

void TAdvPanelStyler::Loaded() {
  // Cleared first, because SettingsChanged does nothing while it is set.
  FLoading = false;
  ThemeChanged();
  SettingsChanged();
}

void TAdvPanelStyler::SettingsChanged() {
  if (FLoading) return;
  // A panel's ApplySettings cannot leave the list, but a copy keeps the walk safe anyway.
  std::vector<TCustomAdvPanel*> panels = FPanels;
  for (TCustomAdvPanel* panel : panels) panel->ApplySettings(FSettings);
}

void TAdvPanelStyler::ThemeChanged() {
  if (!FAutoThemeAdapt) return;
  switch (CurrentXPColorScheme()) {
    case 1: SetStyle(psOffice2003Blue); break;
    case 2: SetStyle(psOffice2003Olive); break;
    case 3: SetStyle(psOffice2003Silver); break;
    // Also reached without visual styles or with an unknown scheme name.
    default: SetStyle(psOffice2003Classic); break;
  }
}

void TAdvPanelStyler::SetStyle(TAdvPanelStyle value) {
  FStyle = value;
  FSettings.BeginUpdate();
  WritePanelStyle(FSettings, value);
  FSettings.EndUpdate();
}

void TAdvPanelStyler::SetColorTones(const TColorTones& ATones) {
  // psCustom writes no values; it just stops Style from naming a preset that the tones are about
  // to replace.
  SetStyle(psCustom);
  WriteColorTones(FSettings, ATones);
}

void TAdvPanelStyler::SetComponentStyle(TZarnicStyle AStyle) {
  struct Pair {
    TZarnicStyle component;
    TAdvPanelStyle panel;
  };
  // Pairs are matched by name, so the two enumerations may differ in order. A component style not
  // listed leaves the current panel style untouched.
  static constexpr Pair kStyles[] = {
      {tsOffice2003Blue, psOffice2003Blue},       {tsOffice2003Silver, psOffice2003Silver},
      {tsOffice2003Olive, psOffice2003Olive},     {tsOffice2003Classic, psOffice2003Classic},
      {tsOffice2007Luna, psOffice2007Luna},       {tsOffice2007Obsidian, psOffice2007Obsidian},
      {tsWindowsXP, psWindowsXP},                 {tsWhidbey, psWhidbey},
      {tsOffice2007Silver, psOffice2007Silver},   {tsWindowsVista, psWindowsVista},
      {tsWindows7, psWindows7},                   {tsTerminal, psTerminal},
      {tsOffice2010Blue, psOffice2010Blue},       {tsOffice2010Silver, psOffice2010Silver},
      {tsOffice2010Black, psOffice2010Black},     {tsWindows8, psWindows8},
      {tsOffice2013White, psOffice2013White},     {tsOffice2013LightGray, psOffice2013LightGray},
      {tsOffice2013Gray, psOffice2013Gray},
  };
  for (const Pair& p : kStyles)
    if (p.component == AStyle) {
      SetStyle(p.panel);
      return;
    }
}
