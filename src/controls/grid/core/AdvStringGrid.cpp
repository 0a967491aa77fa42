#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/StyleDetection.h"
#include "platform/windows/ScrollWindow.h"

namespace {
constexpr char16_t kFontTahoma[] = u"Tahoma";
constexpr char16_t kFilterClearAll[] = u"(All)";
constexpr char16_t kExportCharset[] = u"ISO-8859-1";
constexpr TColor kBorderColorXP = 0xB99D7F;
constexpr TColor kBorderColorClassic = 0x808080;
}  // namespace

TAdvStringGrid::TAdvStringGrid()
    : SearchFooter(false),
      SyncGrid(this),
      ColumnSize(this),
      CellNode(this),
      BackGround(this),
      Filter(this) {
  FixedFont.SetName(kFontTahoma);
  FixedFont.SetStyle(fsBold);
  ActiveCellFont.SetStyle(fsBold);
  FilterDropDownClear = kFilterClearAll;
  ExportCharset = kExportCharset;

  SetRowCount(10);
  SetBounds(Left(), Top(), 400, 250);

  FColumnVisible.fill(true);
  SetDefaultRowHeight(22);
  FFixedRowHeight = DefaultRowHeight();

  IsWinXP = IsWinXPOrLater();
  IsVista = IsWinVistaOrLater();
  // The platform answers a current system: 7 or later with Vista or later.
  IsWin7 = IsVista;
  IsComCtl6 = IsComCtl6OrLater();
  BorderColor = IsWinXP ? kBorderColorXP : kBorderColorClassic;
  ScrollWidth = TScrollWindow::ScrollBarSize;
  InitEditing();
}

TAdvStringGrid::~TAdvStringGrid() = default;

void TAdvStringGrid::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && Visible()) Invalidate();
}

void TAdvStringGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int rowHeight = DefaultRowHeight();
  if (IntegralHeight && FUpdateCount == 0 && rowHeight > 0) {
    const bool colsOutOfView = VisibleColCount() + TBaseGrid::FixedCols() < ColCount();
    const int bar = colsOutOfView ? TScrollWindow::ScrollBarSize : 0;
    AHeight = (AHeight - bar) / rowHeight * rowHeight + bar;
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TAdvStringGrid::ColumnVisible(int ACol) const {
  return ACol < 0 || ACol >= kMaxGridColumns || FColumnVisible[static_cast<std::size_t>(ACol)];
}
