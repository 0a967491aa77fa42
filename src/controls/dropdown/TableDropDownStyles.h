// The settings and style presets that the table drop-downs (the multi-column drop-down and the
// grid drop-down) share: the look-up column, the header row, the lines, the selection's text
// colour and the table's sizing, and their values per style.
#pragma once

#include "controls/foundation/StyleInterfaces.h"
#include "platform/gdi/Graphics.h"

// A base of each table drop-down beside its edit base.
class TTableDropDownSettings {
public:
  // The column whose text the edit shows and the look-up searches.
  int LookupColumn = 0;
  // Case of the typed-key look-up (the edit's completion always ignores case).
  bool CaseSensitive = false;
  TColor HeaderColor = 0xFFFFFF, HeaderColorTo = 0x808080;
  int HeaderHeight = 25;
  TFont& HeaderFont() { return FHeaderFont; }
  void SetHeaderFont(const TFont& Value) { FHeaderFont.Assign(Value); }
  TColor LineColor = 0xF1EDEB, FixedLineColor = 0xD1BBA4;
  TColor SelectionTextColor = 0x000000;
  bool ColumnSizing = false;
  // Columns are scaled to the pop-up's width when it opens or is resized.
  bool ColumnSizeWithDropDown = true;
  // The pop-up is as wide as the table's columns.
  bool DropDownAutoWidth = true;
  int DropDownRowHeight = 22;
  // Copies all of the above.
  void AssignTableSettings(const TTableDropDownSettings& Source);

protected:
  TFont FHeaderFont;
};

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
