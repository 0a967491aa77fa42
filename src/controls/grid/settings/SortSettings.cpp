// Settings of sorting, drag and drop, modified rows and number colours.
#include "controls/grid/settings/SortSettings.h"

#include "platform/runtime/Exceptions.h"
#include "platform/windows/StringGrid.h"

namespace {
constexpr char16_t kSortRowTooLarge[] = u"Sort row should be smaller than number of fixed rows";
bool GOleDropAcceptsRTF = false;
}  // namespace

// --- TSortSettings ---

void TSortSettings::SetShow(bool Value) {
  // The flag is stored even without a grid; only the repaint needs one.
  if (FShow == Value) return;
  FShow = Value;
  if (FGrid) FGrid->Invalidate();
}

void TSortSettings::SetRow(int Value) {
  // The check comes before the store, so a refused value leaves FRow as it was. With two fixed
  // rows, 1 is accepted and 2 throws; without a grid every value throws.
  if (!FGrid || Value >= FGrid->FixedRows()) throw Exception(kSortRowTooLarge);
  FRow = Value;
}

// Index is the slot in FHeader: 0 and 1 for the header colour pair, 2 and 3 for the mirror pair.
// It is not range-checked here; the public setters pass constants.
void TSortSettings::SetHeader(int Index, TColor Value) {
  if (FHeader[Index] == Value) return;
  FHeader[Index] = Value;
  // Rows count from 0, so three fixed rows repaint row 2. With none, the index would be -1, hence
  // the test.
  if (FGrid && FGrid->FixedRows() > 0) FGrid->InvalidateRow(FGrid->FixedRows() - 1);
}

// Writes the fields directly, so nothing is repainted, and FGrid stays that of the target.
void TSortSettings::Assign(const TSortSettings& Source) {
  AutoSortForGrouping = Source.AutoSortForGrouping;
  AutoColumnMerge = Source.AutoColumnMerge;
  DefaultFormat = Source.DefaultFormat;
  Column = Source.Column;
  FShow = Source.FShow;
  IndexShow = Source.IndexShow;
  IndexColor = Source.IndexColor;
  Full = Source.Full;
  SingleColumn = Source.SingleColumn;
  IgnoreBlanks = Source.IgnoreBlanks;
  BlankPos = Source.BlankPos;
  AutoFormat = Source.AutoFormat;
  Direction = Source.Direction;
  for (int i = 0; i < 4; ++i) FGlyphs[i].Assign(Source.FGlyphs[i]);
  IndexSortKey = Source.IndexSortKey;
  InitSortDirection = Source.InitSortDirection;
  FixedCols = Source.FixedCols;
  NormalCellsOnly = Source.NormalCellsOnly;
  FRow = Source.FRow;
  UndoSort = Source.UndoSort;
  for (int i = 0; i < 4; ++i) FHeader[i] = Source.FHeader[i];
}

// --- TDragDropSettings ---

bool OleDropAcceptsRTF() { return GOleDropAcceptsRTF; }
void SetOleDropAcceptsRTF(bool Value) { GOleDropAcceptsRTF = Value; }

// The switch is shared by the whole process, so the last call on any settings object decides for
// all, while FOleDropRTF keeps this object's own value.
void TDragDropSettings::SetOleDropRTF(bool Value) {
  SetOleDropAcceptsRTF(Value);
  FOleDropRTF = Value;
}

void TDragDropSettings::SetOleDropTarget(bool Value) {
  FOleDropTarget = Value;
  if (Designing) return;
  if (Value) {
    // A missing callback counts as a failed registration, so a later False has nothing to revoke.
    FRegistered = RegisterDropTarget && RegisterDropTarget();
  } else if (FRegistered) {
    if (RevokeDropTarget) RevokeDropTarget();
    FRegistered = false;
  }
}

// Copies the two flags without their setters: neither the process-wide switch nor the registration
// changes, and the callbacks, Designing and FRegistered stay the target's own.
void TDragDropSettings::Assign(const TDragDropSettings& Source) {
  FOleDropRTF = Source.FOleDropRTF;
  OleAcceptText = Source.OleAcceptText;
  OleEntireRows = Source.OleEntireRows;
  OleDropSource = Source.OleDropSource;
  OleRemoveRows = Source.OleRemoveRows;
  OleAcceptFiles = Source.OleAcceptFiles;
  OleAcceptURLs = Source.OleAcceptURLs;
  FOleDropTarget = Source.FOleDropTarget;
  OleInsertRows = Source.OleInsertRows;
  OleAppendRows = Source.OleAppendRows;
  OleCopyAlways = Source.OleCopyAlways;
  OleColumnDragDrop = Source.OleColumnDragDrop;
  OleColumnReorder = Source.OleColumnReorder;
  OleColumnsOnly = Source.OleColumnsOnly;
  ShowCells = Source.ShowCells;
}

// --- TShowModified ---

void TShowModified::SetColor(TColor Value) {
  FColor = Value;
  if (OnChange) OnChange(this);
}

void TShowModified::Assign(const TShowModified& Source) {
  FColor = Source.FColor;
  Enabled = Source.Enabled;
}

// --- TColorSetting, TAutoColor ---

void TColorSetting::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed();
}

void TColorSetting::SetBkgColor(TColor Value) {
  if (FBkgColor == Value) return;
  FBkgColor = Value;
  Changed();
}

// OnChange is not copied, which keeps the forwarding that TAutoColor installs on its two members
// intact.
void TColorSetting::Assign(const TColorSetting& Source) {
  FTextColor = Source.FTextColor;
  FBkgColor = Source.FBkgColor;
}

void TColorSetting::Changed() {
  if (OnChange) OnChange(this);
}

// Both handlers capture this, so the object must stay at its address; a colour change in either
// member ends in the virtual Changed.
TAutoColor::TAutoColor() {
  FNegative.OnChange = [this](TColorSetting*) { Changed(); };
  FPositive.OnChange = [this](TColorSetting*) { Changed(); };
}

// One colour other than clNone among the four is enough for True.
bool TAutoColor::HasColors() const {
  return !(FNegative.TextColor() == clNone && FNegative.BkgColor() == clNone &&
           FPositive.TextColor() == clNone && FPositive.BkgColor() == clNone);
}

void TAutoColor::Assign(const TAutoColor& Source) {
  FNegative.Assign(Source.FNegative);
  FPositive.Assign(Source.FPositive);
}

void TAutoColor::Changed() {
  if (OnChange) OnChange(this);
}
