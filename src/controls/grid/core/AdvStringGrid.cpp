/*
 * Builds the grid in its starting state and brackets its updates. The constructor sets sizes,
 * system-dependent colours and the filter menu, then wires the settings objects back to the grid
 * through callbacks that capture it, mostly to repaint, and finally runs the init steps for
 * editing, scrolling and search. FUpdateCount is the state shared by the rest: while it is above
 * zero, EndUpdate holds back the footer recalculation and the repaint, and SetBounds leaves the
 * height unrounded.
 */
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/selection/HeaderDragButton.h"

#include "controls/foundation/StyleDetection.h"
#include "controls/grid/focus/FocusFrame.h"
#include "controls/grid/search/SearchPanel.h"
#include "platform/image/ResourcePictures.h"
#include "platform/windows/ScrollWindow.h"

namespace {
constexpr char16_t kFontTahoma[] = u"Tahoma";
constexpr char16_t kFilterClearAll[] = u"(All)";
constexpr char16_t kExportCharset[] = u"ISO-8859-1";
constexpr TColor kBorderColorXP = 0xB99D7F;
constexpr TColor kBorderColorClassic = 0x808080;
// The filter types' icons, in the order of the types, and the names the menu offers.
constexpr const char16_t* kFilterIcons[] = {u"ZARNICGRDSTARTSWITH", u"ZARNICGRDENDSWITH", u"ZARNICGRDCONTAINS",
                                            u"ZARNICGRDNOTCONTAINS", u"ZARNICGRDEQUAL", u"ZARNICGRDNOTEQUAL",
                                            u"ZARNICGRDCLEAR"};
// Entry i belongs to icon i of kFilterIcons, and its index becomes the menu item's Tag, so both
// arrays must change together.
constexpr const char16_t* kFilterTypeNames[] = {u"Starts with", u"Ends with", u"Contains", u"Not contains",
                                                u"Equal",       u"Not equal", u"Clear"};

// An icon of the program's resources; raises when it is missing or unreadable.
TPixelImage LoadIconResource(const String& Name) { return ResourcePicture(Name); }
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

  SetDefaultRowHeight(22);
  // Read back only after the default height is set, so fixed rows start at the same height.
  FFixedRowHeight = DefaultRowHeight();
  // Fixed cells start white to button face, the gradient of the glXP look the grid starts in.
  FFixedGradient = {0xFFFFFF, static_cast<TColor>(ColorToRGB(clBtnFace)), clNone, clNone};

  IsWinXP = IsWinXPOrLater();
  IsVista = IsWinVistaOrLater();
  // The platform answers a current system: 7 or later with Vista or later.
  IsWin7 = IsVista;
  IsComCtl6 = IsComCtl6OrLater();
  BorderColor = IsWinXP ? kBorderColorXP : kBorderColorClassic;
  ScrollWidth = TScrollWindow::ScrollBarSize;
  Bands.OnChange = [this](TBands*) { Invalidate(); };
  ColumnSize.OnStretchColumn = [this](int Column) { StretchColumn(Column); };
  DragDropSettings.RegisterDropTarget = [this] {
    SetOleDropTarget(true);
    return OleDropTarget();
  };
  DragDropSettings.RevokeDropTarget = [this] { SetOleDropTarget(false); };
  // Connected only now, so the font changes at the top of the constructor do not call Invalidate
  // on a half-built grid.
  FixedFont.OnChange = [this](TGraphicsObject*) { Invalidate(); };
  ActiveCellFont.OnChange = [this](TGraphicsObject*) { Invalidate(); };
  ProgressAppearance.OnChange = [this](TGridProgressAppearance*) { Invalidate(); };
  // The window timer runs once the grid has a window.
  FGridTimer.SetEnabled(false);
  for (const char16_t* name : kFilterIcons) FFilterImages.Add(LoadIconResource(name));
  FFilterTypeMenu.SetImages(&FFilterImages);
  // The count must match both filter arrays; the Tag tells the shared click handler which type was
  // picked.
  for (int i = 0; i < 7; ++i) {
    TMenuItem& item = FFilterTypeMenu.Add(kFilterTypeNames[i]);
    item.ImageIndex = i;
    item.Tag = i;
    item.OnClick = [this](TMenuItem* Item) { FilterTypeMenuClick(Item); };
  }
  FFocusWindow = std::make_unique<TGridFocusWindow>();
  for (int dir = 0; dir < 4; ++dir) FArrows[static_cast<std::size_t>(dir)] = std::make_unique<TArrowWindow>(this, dir);
  InitEditing();
  CreateCellEditors();
  InitScrolling();
  InitSearchPanel();
}

void TAdvStringGrid::EndUpdate() {
  // A surplus call leaves the count at 0 rather than negative, but still flushes and repaints.
  // With two brackets open, the first call only lowers the count to 1.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount > 0) return;
  // Runs before the repaint so that it shows the new footer values.
  FlushFooterRecalc();
  if (Visible()) Invalidate();
}

void TAdvStringGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int rowHeight = DefaultRowHeight();
  if (IntegralHeight && FUpdateCount == 0 && rowHeight > 0) {
    const bool colsOutOfView = VisibleColCount() + TBaseGrid::FixedCols() < ColCount();
    const int bar = colsOutOfView ? TScrollWindow::ScrollBarSize : 0;
    // The bar is set aside, the rest is cut to whole rows by integer division, and the bar is
    // added back. With rows of 22, a height of 250 becomes 242 without a bar; with a bar of 17 it
    // becomes 10 rows plus 17, or 237.
    AHeight = (AHeight - bar) / rowHeight * rowHeight + bar;
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TAdvStringGrid::ColumnVisible(int ACol) const {
  // An index outside the table counts as visible, so the table may be shorter than the column
  // count; the range tests must come before the lookup.
  return ACol < 0 || ACol >= static_cast<int>(FColumnVisible.size()) || FColumnVisible[static_cast<std::size_t>(ACol)];
}
