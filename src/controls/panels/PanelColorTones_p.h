// Colour tones written into a panel look (a panel or a settings block): a flat caption in the
// selected tone, the body in the background tone, the status bar in the foreground tone.
#pragma once

#include "controls/foundation/StyleDetection.h"
#include "controls/foundation/StyleInterfaces.h"
#include "controls/panels/PanelSettings.h"

template <typename Look>
void WriteColorTones(Look& look, const TColorTones& tones) {
  TPanelCaption& caption = look.Caption();
  caption.SetColor(tones.Selected.BrushColor);
  caption.SetColorTo(clNone);
  caption.Font().SetName(DefaultUiFontName());
  caption.Font().SetColor(tones.Selected.TextColor);
  caption.SetFlat(true);
  caption.SetShadeType(stNormal);
  caption.SetCloseColor(tones.Selected.BrushColor);
  look.SetColor(tones.Background.BrushColor);
  look.SetColorTo(clNone);
  look.Font().SetName(DefaultUiFontName());
  look.Font().SetColor(tones.Background.TextColor);
  look.SetBevelInner(bvNone);
  look.SetBevelOuter(bvNone);
  look.SetBorderStyle(bsNone);
  TPanelStatusBar& statusBar = look.StatusBar();
  statusBar.Font().SetName(DefaultUiFontName());
  statusBar.Font().SetColor(tones.Foreground.TextColor);
  statusBar.SetColor(tones.Foreground.BrushColor);
  statusBar.SetColorTo(clNone);
}
