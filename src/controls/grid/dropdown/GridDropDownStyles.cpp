// TCustomAdvGridDropDown: the style presets and the selection colour styles, the table
// drop-downs' shared ones.
#include "controls/grid/dropdown/AdvGridDropDown.h"

#include "controls/dropdown/TableDropDownStyles.h"

namespace AdvCustomGridDropDown {

void TCustomAdvGridDropDown::SetSelectionColorStyle(int Value) {
  SelectionStyleLineColors(Value, LineColor, FixedLineColor);
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
}

void TCustomAdvGridDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // The grid drop-down has no presets of the Office 2010 styles.
  ApplyTableStylePreset(*this, AStyle, false);
}

}  // namespace AdvCustomGridDropDown
