// TAdvStringGrid's side of the cell model: the default look of new cell records, fixed cells as
// the events see them, the cell-border query and the checker's link.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"

#include <algorithm>

namespace {
// Tried in this order; the first one found becomes the cell's one link.
constexpr const char16_t* kUrlPrefixes[] = {u"HTTP://", u"WWW.",    u"MAILTO:", u"HTTPS://",
                                            u"NNTP://", u"FILE://", u"FTP://"};
}  // namespace

void TAdvStringGrid::GetDefaultCellAppearance(int ACol, int ARow, TFont& Font, TBrush& Brush,
                                              TColor& ColorTo, TColor& MirrorColor,
                                              TColor& MirrorColorTo, TAlignment& HAlign,
                                              TVAlignment& VAlign, bool& WordWrap,
                                              TCellGradientDirection& GradientDirection) {
  TBaseGrid::GetDefaultCellAppearance(ACol, ARow, Font, Brush, ColorTo, MirrorColor, MirrorColorTo,
                                      HAlign, VAlign, WordWrap, GradientDirection);
  TGridDrawState state = 0;
  struct TDepth {
    int& depth;
    explicit TDepth(int& d) : depth(d) { ++depth; }
    ~TDepth() { --depth; }
  } depth(FDefaultAppearanceDepth);
  GetCellAppearance(ACol, ARow, Font, Brush, ColorTo, MirrorColor, MirrorColorTo, HAlign, VAlign,
                    WordWrap, GradientDirection, false, true, false, state);
  // These looks come from the grid at paint time; a record keeping them would freeze them.
  const bool gradientBackground =
      BackGround.Display() == TBackGround::bdGradientHorz || BackGround.Display() == TBackGround::bdGradientVert;
  const int col = DisplColIndex(ACol);
  const bool fixed = IsFixedCell(col, ARow) || col < FixedCols() || ARow < FixedRows();
  if (fixed || Bands.Active() || gradientBackground ||
      (state & gdSelected)) {
    Brush.SetColor(clNone);
    ColorTo = clNone;
  }
}

void TAdvStringGrid::IsFixedCellEvent(int ACol, int ARow, bool& IsFixed) {
  const int fixedRows = TBaseGrid::FixedRows(), fixedCols = TBaseGrid::FixedCols();
  IsFixed = IsFixed || ACol < fixedCols || ARow < fixedRows ||
            (FixedRowAlways && RowCount() == FRequestedFixedRows && ARow <= FRequestedFixedRows) ||
            (FixedColAlways && ColCount() == FRequestedFixedCols && ACol < FRequestedFixedCols);
  if (!IsFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

bool TAdvStringGrid::HasCellBorders() {
  return OnGetCellBorder || Grouping.HeaderUnderline || Grouping.SummaryLine;
}

void TAdvStringGrid::SetCellChecker(TAdvStringGridCheck* Value) {
  if (FCellChecker == Value) return;
  if (FCellChecker) std::erase(FCellChecker->FReferrers, this);
  FCellChecker = Value;
  if (FCellChecker) FCellChecker->FReferrers.push_back(this);
}

void TAdvStringGrid::GetDisplText(int ACol, int ARow, String& Value) {
  TBaseGrid::GetDisplText(ACol, ARow, Value);
  if (URLShowInText) {
    for (const char16_t* prefix : kUrlPrefixes) {
      String linked;
      if (InsertUrlAnchor(Value, prefix, linked)) {
        Value = std::move(linked);
        break;
      }
    }
  }
  // A group's header row shows the number of its rows.
  if (Grouping.ShowGroupCount && ACol == 1 && IsNode(ARow)) {
    const String n = IntToStr(GetNodeSpan(ARow) - GetNodeCounter(ARow) - 1);
    Value += Grouping.GroupCountFormat.empty() ? u" (" + n + u")" : Format(Grouping.GroupCountFormat, {n});
  }
}
