// TCustomAdvGridDropDown: the style presets and the selection colour styles.
#include "controls/grid/dropdown/AdvGridDropDown.h"

namespace AdvCustomGridDropDown {

void TCustomAdvGridDropDown::SetSelectionColorStyle(int Value) {
  if (Value == 1) LineColor = 0xF1EDEB, FixedLineColor = 0xD1BBA4;
  else if (Value == 2 || Value == 3) LineColor = 0xECECF0, FixedLineColor = 0xD4D2D1;
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
}

void TCustomAdvGridDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  struct TPreset {
    TZarnicStyle Style;
    TColor Header, HeaderTo, Font;
    int SelStyle;
    TColor Line, FixedLine;
    bool SystemSelection;
  };
  constexpr TColor keep = clNone;
  static const TPreset presets[] = {
      {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 1, 0x962D00, 0x962D00, false},
      {tsOffice2003Silver, 0xBDA4A5, 0x957475, keep, 1, 0x947C7C, 0x947C7C, false},
      {tsOffice2003Olive, 0x82C0AF, 0x447A63, keep, 1, 0x588060, 0x588060, false},
      {tsOffice2003Classic, 0x808080, 0x808080, keep, 1, 0x808080, 0x808080, false},
      {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, 1, 0xFFD2AF, 0xFFD2AF, false},
      {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, 1, 0x5C534C, 0x5C534C, false},
      {tsWindowsXP, clBtnFace, clBtnFace, 0x000000, 0, 0xC0C0C0, 0x000000, true},
      {tsWhidbey, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 1, 0x962D00, 0x962D00, false},
      {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 1, 0x74706F, 0x74706F, false},
      {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0x000000, 2, 0xFCF2DA, 0xFCF2DA, false},
      {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0x000000, 3, 0xFBD6B8, 0xFBD6B8, false},
      {tsTerminal, clBtnFace, clBtnFace, 0x000000, 0, 0x808080, 0x808080, true},
  };
  for (const TPreset& p : presets) {
    if (p.Style != AStyle) continue;
    HeaderColor = p.Header;
    HeaderColorTo = p.HeaderTo;
    if (p.Font != keep) FHeaderFont.SetColor(p.Font);
    SetSelectionColorStyle(p.SelStyle);
    if (p.SystemSelection) SelectionColor = SelectionColorTo = clHighlight;
    LineColor = p.Line;
    FixedLineColor = p.FixedLine;
    SelectionTextColor = p.SystemSelection ? clHighlightText : 0x000000;
    return;
  }
}

}  // namespace AdvCustomGridDropDown
