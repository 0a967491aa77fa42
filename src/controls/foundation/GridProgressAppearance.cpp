// TGridProgressAppearance: assignment and the values of one bar.
#include "controls/foundation/GridProgressAppearance.h"

void TGridProgressAppearance::Assign(const TGridProgressAppearance& source) {
  if (&source != this) {
    // The listener belongs to the target, so it is set aside here; the copy below would otherwise
    // replace it with the source's OnChange.
    auto onChange = std::move(OnChange);
    *this = source;
    OnChange = std::move(onChange);
  }
  // Fires on self-assignment too, when nothing was copied.
  Changed();
}

TProgressAppearanceValues TGridProgressAppearance::Values(const TFont& font,
                                                          TColor gridBrush) const {
  // CompleteColor, UnCompleteFontColor and Style have no part in the result, so changing one of
  // them leaves the values of the bar as they are.
  TProgressAppearanceValues v;
  v.Level0Color = FLevel0Color;
  v.Level0ColorTo = FLevel0ColorTo;
  v.Level1Color = FLevel1Color;
  v.Level1ColorTo = FLevel1ColorTo;
  v.Level2Color = FLevel2Color;
  v.Level2ColorTo = FLevel2ColorTo;
  v.Level3Color = FLevel3Color;
  v.Level3ColorTo = FLevel3ColorTo;
  v.Level1Perc = FLevel1Perc;
  v.Level2Perc = FLevel2Perc;
  v.BorderColor = FBorderColor;
  v.ShowBorder = FShowBorder;
  v.Stacked = FStacked;
  v.ShowPercentage = FShowPercentage;
  v.FontName = font.Name();
  v.FontSize = font.Size();
  v.FontStyle = font.Style();
  v.CompleteFontColor = FCompleteFontColor;
  v.CompletionSmooth = FCompletionSmooth;
  v.ShowGradient = FShowGradient;
  v.Steps = FSteps;
  v.BackgroundColor = FUnCompleteColor == clNone ? gridBrush : FUnCompleteColor;
  v.Vertical = false;
  return v;
}
