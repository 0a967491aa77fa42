// The grid's settings of sorting, drag and drop, modified-row marking and the colouring of
// numbers (the progress-bar settings are the foundation's TGridProgressAppearance). Plain value
// holders; the setters named below notify or check.
#pragma once

#include "controls/grid/cells/GridTypes.h"
#include "platform/gdi/Graphics.h"

#include <functional>
#include <utility>

class TStringGrid;

enum TSortBlankPosition { blFirst, blLast };
enum TSortDirection { sdAscending, sdDescending };
enum TIndexSortKey { ikShift, ikCtrl };

class TSortSettings {
public:
  explicit TSortSettings(TStringGrid* Grid) : FGrid(Grid) {}

  bool IndexShow = false, Full = true, SingleColumn = false, IgnoreBlanks = false;
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;
  TSortDirection Direction = sdAscending;
  bool NormalCellsOnly = false, FixedCols = false;
  int Column = -1;
  bool AutoColumnMerge = false;
  TColor IndexColor = 0xFFFF;
  TSortDirection InitSortDirection = sdAscending;
  bool UndoSort = false, AutoSortForGrouping = true, SortOnVirtualCells = true, IgnoreCase = false;
  TIndexSortKey IndexSortKey = ikShift;
  TSortStyle DefaultFormat = ssAutomatic;

  // Repaints the grid on a change.
  bool Show() const { return FShow; }
  void SetShow(bool Value);
  // Must be below the grid's fixed rows: "Sort row should be smaller than number of fixed rows".
  int Row() const { return FRow; }
  void SetRow(int Value);
  // The header colours of the sorted column; a change repaints the last fixed row.
  TColor HeaderColor() const { return FHeader[0]; }
  void SetHeaderColor(TColor Value) { SetHeader(0, Value); }
  TColor HeaderColorTo() const { return FHeader[1]; }
  void SetHeaderColorTo(TColor Value) { SetHeader(1, Value); }
  TColor HeaderMirrorColor() const { return FHeader[2]; }
  void SetHeaderMirrorColor(TColor Value) { SetHeader(2, Value); }
  TColor HeaderMirrorColorTo() const { return FHeader[3]; }
  void SetHeaderMirrorColorTo(TColor Value) { SetHeader(3, Value); }
  // The header sort indicators; the setters copy.
  const TBitmap& UpGlyph() const { return FGlyphs[0]; }
  void SetUpGlyph(const TBitmap& Value) { FGlyphs[0].Assign(Value); }
  const TBitmap& DownGlyph() const { return FGlyphs[1]; }
  void SetDownGlyph(const TBitmap& Value) { FGlyphs[1].Assign(Value); }
  const TBitmap& IndexUpGlyph() const { return FGlyphs[2]; }
  void SetIndexUpGlyph(const TBitmap& Value) { FGlyphs[2].Assign(Value); }
  const TBitmap& IndexDownGlyph() const { return FGlyphs[3]; }
  void SetIndexDownGlyph(const TBitmap& Value) { FGlyphs[3].Assign(Value); }

  // Everything but IgnoreCase and SortOnVirtualCells; Row without its check.
  void Assign(const TSortSettings& Source);

private:
  void SetHeader(int Index, TColor Value);
  TStringGrid* FGrid;
  bool FShow = false;
  int FRow = 0;
  TColor FHeader[4] = {clNone, clNone, clNone, clNone};
  TBitmap FGlyphs[4];
};

// The process-wide switch of the drop target: whether rich text is accepted.
bool OleDropAcceptsRTF();
void SetOleDropAcceptsRTF(bool Value);

class TDragDropSettings {
public:
  bool OleAcceptText = true, OleEntireRows = false, OleDropSource = false, OleRemoveRows = false;
  bool OleAcceptFiles = true, OleAcceptURLs = true, OleInsertRows = false, OleAppendRows = false;
  bool OleCopyAlways = false, OleColumnDragDrop = false, OleColumnReorder = false;
  bool OleColumnsOnly = false, ShowCells = true;

  // Also sets the process-wide accept-rich-text switch.
  bool OleDropRTF() const { return FOleDropRTF; }
  void SetOleDropRTF(bool Value);
  // Stores; unless designing, registers (True) or revokes (False, after a successful
  // registration) the grid's drop target through RegisterDropTarget / RevokeDropTarget.
  bool OleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(bool Value);
  bool Designing = false;
  // Set by the drop-target code of the grid; registration answers whether it succeeded.
  std::function<bool()> RegisterDropTarget;
  std::function<void()> RevokeDropTarget;
  bool DropTargetRegistered() const { return FRegistered; }

  void Assign(const TDragDropSettings& Source);

private:
  bool FOleDropRTF = false, FOleDropTarget = false, FRegistered = false;
};

class TShowModified {
public:
  TShowModified() = default;
  explicit TShowModified(std::function<void(TShowModified*)> Handler) : OnChange(std::move(Handler)) {}
  bool Enabled = false;
  // Fires OnChange on every store, also of the same value.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  std::function<void(TShowModified*)> OnChange;
  void Assign(const TShowModified& Source);

private:
  TColor FColor = 0xFFFF;
};

class TColorSetting {
public:
  virtual ~TColorSetting() = default;
  // Store on a change and call Changed.
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  TColor BkgColor() const { return FBkgColor; }
  void SetBkgColor(TColor Value);
  std::function<void(TColorSetting*)> OnChange;
  // Both colours, without notification.
  void Assign(const TColorSetting& Source);

protected:
  virtual void Changed();

private:
  TColor FTextColor = clNone, FBkgColor = clNone;
};

class TAutoColor {
public:
  TAutoColor();
  virtual ~TAutoColor() = default;
  TAutoColor(const TAutoColor&) = delete;
  TAutoColor& operator=(const TAutoColor&) = delete;
  TColorSetting& NegativeNumber() { return FNegative; }
  void SetNegativeNumber(const TColorSetting& Value) { FNegative.Assign(Value); }
  TColorSetting& PositiveNumber() { return FPositive; }
  void SetPositiveNumber(const TColorSetting& Value) { FPositive.Assign(Value); }
  // False when both settings have neither colour.
  bool HasColors() const;
  std::function<void(TAutoColor*)> OnChange;
  void Assign(const TAutoColor& Source);

protected:
  virtual void Changed();

private:
  TColorSetting FNegative, FPositive;
};
