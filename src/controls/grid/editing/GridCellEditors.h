// The grid's side of its cell editor controls: the host that maps the editors' requests onto the
// grid's editing flow, and the editor set the grid owns.
#pragma once

#include "controls/grid/editors/CellEditorSet.h"

// Connects the cell editor controls to the grid they edit for. The editors know only the
// TCellEditorHost interface; the host behind it forwards their requests to the grid's editing
// flow, answers their questions from the grid's state and raises the grid's events. The struct at
// the end ties the host and the editor set into one lifetime and cuts the link to the grid before
// the editors are destroyed.
class TAdvStringGrid;

class TGridCellEditorHost : public TCellEditorHost {
public:
  explicit TGridCellEditorHost(TAdvStringGrid& grid) : FGrid(grid) {}
  // Once set, every request is ignored: the grid is being destroyed.
  void Detach() { FDetached = true; }

  void EndCellEdit() override;
  void EndEditAndNavigate(TKey key, TShiftState shift) override;
  void BeginCellEdit() override;
  String GetCurrentCellText() override;
  void SetCurrentCellText(const String& s) override;
  void SetCurrentEditText(const String& s) override;
  bool ValidateEditText(const String& s) override;
  String LastValidatedValue() override;
  String StartingText() override;
  void RestoreStartingText() override;
  TEditorType EditorKind() override;
  void SetEditorKind(TEditorType kind) override;
  void ClearEditing() override;
  bool CaretPositioning() override;
  void ClearCaretPositioning() override;

  void AdvanceOnTab(bool backwards) override;
  // The implementation hands these on by position to a grid method whose parameters have other
  // names, so check the order there before changing a call.
  void AdvanceToNextCell(int col, int row, bool allowEdit, bool nested, bool forward,
                         bool autoEdit, bool force) override;
  void GridKeyDown(TKey key, TShiftState shift) override;
  void GridKeyUp(TKey key, TShiftState shift) override;
  void PostTabToGrid() override;
  // With true, the grid's AlwaysEdit is switched off while the focus moves. This default serves
  // calls made through this class; calls through the base use the base's own declaration.
  void FocusGrid(bool withoutAlwaysEdit = false) override;
  void ShowGridEditor() override;

  int Col() override;
  int Row() override;
  void SetCol(int col) override;
  int RealCol() override;
  int FixedCols() override;
  int ColCount() override;
  int FixedRightCols() override;
  int CellSpanX() override;
  bool IsControlCell(int col, int row) override;
  bool TabsOption() override;
  bool WantsTabKey() override;
  const TNavigation& Navigation() override;
  bool Lookup() override;
  bool LookupCaseSensitive() override;
  bool LookupHistory() override;
  const TStringList& LookupItems() override;

  void EditChange(int col, int row, const String& text) override;
  void SpinClick(int col, int row, int value, bool up) override;
  void FloatSpinClick(int col, int row, double value, bool up) override;
  void DateSpinClick(int col, int row, double value, bool up) override;
  void TimeSpinClick(int col, int row, double value, bool up) override;
  void ComboChange(int col, int row, int index, const String& text) override;
  void ComboObjectChange(int col, int row, int index, const String& text, void* object) override;
  void GridKeyPressEvent(TCustomControl* sender, char16_t& key) override;
  void GridKeyDownEvent(TKey& key, TShiftState shift) override;
  void GridKeyUpEvent(TKey& key, TShiftState shift) override;
  void DblClickCell(int row, int col) override;
  String DoEllipsClick(const String& text) override;
  void UnitChanged(int col, int row, const String& unit) override;
  void ButtonClick(int col, int row) override;
  void ClipboardPaste(TCustomControl* editor, bool& allow) override;
  void ClipboardBeforePasteCell(TCustomControl* editor, int col, int row, String& s,
                                bool& allow) override;

private:
  // Not owned: the grid owns the host and must outlive it.
  TAdvStringGrid& FGrid;
  // Goes one way only, as nothing here sets it back to false.
  bool FDetached = false;
};

// The host and the set, made together by the grid's constructor.
struct TGridCellEditors {
  explicit TGridCellEditors(TAdvStringGrid& grid);
  ~TGridCellEditors();
  // Set is built with a reference to Host, so a copied set could go on talking to the host of the
  // original.
  TGridCellEditors(const TGridCellEditors&) = delete;
  TGridCellEditors& operator=(const TGridCellEditors&) = delete;
  // Host must stay declared before Set: it is then built first, ready to be passed to Set, and
  // destroyed last, so editors going away can still call it.
  TGridCellEditorHost Host;
  TCellEditorSet Set;
};
