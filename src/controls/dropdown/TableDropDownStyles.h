// The style presets that the table drop-downs (the multi-column drop-down and the grid drop-down)
// share: header colours and font, the selection colour style, line colours and the selection's
// text colour per style.
#pragma once

#include "controls/foundation/StyleInterfaces.h"
#include "platform/gdi/Graphics.h"

struct TTableStylePreset {
  TZarnicStyle Style;
  // Font clNone keeps the header font's colour; Selection clNone keeps the selection colours.
  TColor Header, HeaderTo, Font;
  int SelStyle;
  TColor Line, FixedLine, Selection, SelectionText;
};

// The preset of AStyle; null for a style without one. The Office 2010 styles have presets only
// WithOffice2010.
const TTableStylePreset* FindTableStylePreset(TZarnicStyle AStyle, bool WithOffice2010);

// The line colours of a selection colour style: 1 the blue ones, 2 and 3 the grey ones; other
// values keep them.
void SelectionStyleLineColors(int Value, TColor& Line, TColor& FixedLine);

// Sets a table drop-down's look from the preset of AStyle; nothing for a style without one.
template <class TTableDropDown>
void ApplyTableStylePreset(TTableDropDown& D, TZarnicStyle AStyle, bool WithOffice2010) {
  const TTableStylePreset* p = FindTableStylePreset(AStyle, WithOffice2010);
  if (!p) return;
  D.HeaderColor = p->Header;
  D.HeaderColorTo = p->HeaderTo;
  if (p->Font != clNone) D.HeaderFont().SetColor(p->Font);
  D.SetSelectionColorStyle(p->SelStyle);
  D.LineColor = p->Line;
  D.FixedLineColor = p->FixedLine;
  if (p->Selection != clNone) D.SelectionColor = D.SelectionColorTo = p->Selection;
  D.SelectionTextColor = p->SelectionText;
}
