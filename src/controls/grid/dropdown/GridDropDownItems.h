// The grid drop-down's column descriptions and rows: TDropDownColumn(s) say how each column of the
// pop-up looks and sizes, TDropDownItem(s) hold a text per column and an image index per row.
// They live in the namespace AdvCustomGridDropDown, since the multi-column drop-down has
// classes of the same names; both are built on the table drop-downs' shared pieces.
#pragma once

#include "controls/dropdown/DropDownColumns.h"

namespace AdvCustomGridDropDown {

using ::TColumnType;
using ::ctImage;
using ::ctText;

class TDropDownColumn : public TDropDownColumnLook {
public:
  // Cell font of the column, and the font its texts are measured with.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(Value); }
  void Assign(const TDropDownColumn& Source) {
    TDropDownColumnLook::Assign(Source);
    FFont.Assign(Source.FFont);
  }

private:
  TFont FFont;
};

using TDropDownColumns = TDropDownList<TDropDownColumn>;
using TDropDownItem = TDropDownRow;
using TDropDownItems = TDropDownList<TDropDownItem>;

}  // namespace AdvCustomGridDropDown
