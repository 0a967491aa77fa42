// The table drop-downs' shared settings, and their style presets as one table.
#include "controls/dropdown/TableDropDownStyles.h"

namespace {
// This is the same value as clNone, so whoever reads a row cannot tell the two apart, and a row
// cannot ask for clNone as something different from keep.
constexpr TColor keep = clNone;
// The rows are filled by position, so their values must stay in the order of the fields of
// TTableStylePreset. The system colours among them, such as clBtnFace, follow the Windows colour
// scheme, while the literals are fixed.
const TTableStylePreset kPresets[] = {
    {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 1, 0x962D00, 0x962D00, keep, 0},
    {tsOffice2003Silver, 0xBDA4A5, 0x957475, keep, 1, 0x947C7C, 0x947C7C, keep, 0},
    {tsOffice2003Olive, 0x82C0AF, 0x447A63, keep, 1, 0x588060, 0x588060, keep, 0},
    {tsOffice2003Classic, 0x808080, 0x808080, keep, 1, 0x808080, 0x808080, keep, 0},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, 1, 0xFFD2AF, 0xFFD2AF, keep, 0},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, 1, 0x5C534C, 0x5C534C, keep, 0},
    {tsWindowsXP, clBtnFace, clBtnFace, 0, 0, 0xC0C0C0, 0, clHighlight, clHighlightText},
    {tsWhidbey, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 1, 0x962D00, 0x962D00, keep, 0},
    {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 1, 0x74706F, 0x74706F, keep, 0},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0, 2, 0xFCF2DA, 0xFCF2DA, keep, 0},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0, 3, 0xFBD6B8, 0xFBD6B8, keep, 0},
    {tsTerminal, clBtnFace, clBtnFace, 0, 0, 0x808080, 0x808080, clHighlight, clHighlightText},
};
// These rows stand apart from kPresets so that a caller gets them only by asking for them.
const TTableStylePreset kOffice2010Presets[] = {
    {tsOffice2010Blue, 0xEDDBCD, clNone, 0x5B391E, 0, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, 0},
    {tsOffice2010Silver, 0xEDE9E5, clNone, 0x5B391E, 0, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, 0},
    {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, 0, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, 0},
};
}  // namespace

// The result points into the constant tables, so it stays valid for the whole run and must not be
// freed. A style without a row gives nullptr, and so does tsOffice2010Blue when WithOffice2010 is
// false; callers have to test for it.
const TTableStylePreset* FindTableStylePreset(TZarnicStyle AStyle, bool WithOffice2010) {
  for (const TTableStylePreset& p : kPresets)
    if (p.Style == AStyle) return &p;
  if (WithOffice2010)
    for (const TTableStylePreset& p : kOffice2010Presets)
      if (p.Style == AStyle) return &p;
  return nullptr;
}

// For a Value other than 1, 2 or 3 both colours are left as they came in, so the caller must have
// set them before. The commas make each pair of assignments a single statement, which the if and
// else without braces depend on.
void SelectionStyleLineColors(int Value, TColor& Line, TColor& FixedLine) {
  if (Value == 1) Line = 0xF1EDEB, FixedLine = 0xD1BBA4;
  else if (Value == 2 || Value == 3) Line = 0xECECF0, FixedLine = 0xD4D2D1;
}

// Each setting is copied by hand, so a new one has to be added here or copies will silently lack
// it. The header font is copied through its Assign, the others by plain assignment.
void TTableDropDownSettings::AssignTableSettings(const TTableDropDownSettings& s) {
  LookupColumn = s.LookupColumn;
  CaseSensitive = s.CaseSensitive;
  HeaderColor = s.HeaderColor;
  HeaderColorTo = s.HeaderColorTo;
  HeaderHeight = s.HeaderHeight;
  FHeaderFont.Assign(s.FHeaderFont);
  LineColor = s.LineColor;
  FixedLineColor = s.FixedLineColor;
  SelectionTextColor = s.SelectionTextColor;
  ColumnSizing = s.ColumnSizing;
  ColumnSizeWithDropDown = s.ColumnSizeWithDropDown;
  DropDownAutoWidth = s.DropDownAutoWidth;
  DropDownRowHeight = s.DropDownRowHeight;
}
