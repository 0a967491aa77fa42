// TCellProperties: the record a grid cell gets on first use of its properties, kept in the
// cell's object slot. It carries the user's object, the cell graphic, the look, the merge data
// and the editor kind.
#pragma once

#include "controls/grid/cells/GridTypes.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Object.h"
#include "platform/windows/StringGrid.h"

#include <memory>
#include <utility>

class TBaseGrid;
class TCellProperties;

// A row's cell of the column its grid is grouped on, while that cell has no place in the grid:
// its text and record, given back when the grid is ungrouped. The record is owned: released
// through its grid unless taken (set to nullptr) first.
struct TGroupedCell {
  TGroupedCell(String AText, TCellProperties* ARecord) : Text(std::move(AText)), Record(ARecord) {}
  ~TGroupedCell();
  TGroupedCell(const TGroupedCell&) = delete;
  TGroupedCell& operator=(const TGroupedCell&) = delete;
  String Text;
  TCellProperties* Record = nullptr;
};

class TCellProperties : public TObject {
public:
  // Sets the grid's has-cell-properties flag.
  TCellProperties(TBaseGrid* Grid, int ACol, int ARow);

  TBaseGrid* Grid() const { return FGrid; }
  int OwnerCol = 0;
  int OwnerRow = 0;
  // The user's object (Objects); never freed by the grid.
  TObject* CellObject = nullptr;
  // The cell graphic (a TCellGraphic as a rule); freed with the record only by the range release.
  TObject* GraphicObject = nullptr;
  TBrushStyle BrushStyle = TBrushStyle::bsSolid;
  int FontSize = 0;
  TColor FontColor = clNone;
  TFontStyles FontStyle = 0;
  // Merge data: (True, -1, -1) not merged; a base cell (True, W - 1, H - 1); a covered cell
  // (False, dx, dy) from its base.
  int CellSpanY = -1;
  int CellSpanX = -1;
  bool IsBaseCell = true;
  int BorderWidth = 0;
  TColor BorderColor = 0;
  TAlignment Alignment = taLeftJustify;
  // The pass in which the merged block of this base cell was last painted.
  int PaintId = 0;
  TColumnCalcType CalcType = acNONE;
  TObject* CalcObject = nullptr;
  int NodeLevel = 0;
  TEditorType Editor = edNormal;
  String FontName;
  bool ReadOnly = false;
  TCellGradientDirection GradientDirection = GradientVertical;
  // A control placed in the cell; not owned.
  TCustomControl* Control = nullptr;
  // Held by a row's record of the first column: the row's grouped cell, which so goes wherever
  // the row goes, shown or hidden. Released with this record; never copied by Assign.
  std::unique_ptr<TGroupedCell> GroupedCell;

  // These setters repaint the owner cell.
  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor Value);
  TColor BrushColorTo() const { return FBrushColorTo; }
  void SetBrushColorTo(TColor Value);
  TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  // The base cell of (ACol, ARow) when that is a covered cell of a block; else the cell itself.
  TGridCoord GetBaseCell(int ACol, int ARow) const;

  // Copies the merge data, owner, object, look, editor, node level and control; not the graphic,
  // BrushColorTo, GradientDirection, the calc fields or the paint id.
  void Assign(const TCellProperties& Source);

private:
  friend class TBaseGrid;
  void RepaintOwner();
  TBaseGrid* FGrid;
  TColor FBrushColor = clNone;
  TColor FBrushColorTo = clNone;
  TVAlignment FVAlignment = vtaTop;
  bool FWordWrap = true;
};
