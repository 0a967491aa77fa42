// TEditLink: the base through which an application plugs its own editor control into the grid
// for cells of kind edCustom, in place over the cell or in a pop-up form of the link's own.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"

#include <memory>

class TAdvStringGrid;
class TForm;

enum TEditStyle { esInplace, esPopup };

class TEditLink {
public:
  TEditLink();
  virtual ~TEditLink();
  TEditLink(const TEditLink&) = delete;
  TEditLink& operator=(const TEditLink&) = delete;

  bool WantKeyLeftRight = false, WantKeyUpDown = false, WantKeyHomeEnd = false;
  bool WantKeyPriorNext = false, WantKeyReturn = false, WantKeyEscape = false;
  bool WantTab = false;
  TEditStyle EditStyle = esInplace;
  int PopupWidth = 0, PopupHeight = 0;
  bool AutoPopupWidth = false;
  // Screen position of the pop-up; -1 in either: the cell's top-left corner.
  int PopupLeft = -1, PopupTop = -1;

  TAdvStringGrid* Grid() const { return FGrid; }
  int EditCol() const { return FEditCol; }
  int EditRow() const { return FEditRow; }
  // The pop-up form, null until the first esPopup show. Each link owns its own.
  TForm* PopupForm() const { return FPopup.get(); }

  // The key handler a descendant binds to its control's OnKeyDown.
  virtual void EditKeyDown(TCustomControl* Sender, TKey& Key, TShiftState Shift);
  // The descendant's control; null in the base, which cannot be shown by itself.
  virtual TCustomControl* GetEditControl() { return nullptr; }
  // Makes (or finds again: called at every show) the control with parent the grid or the pop-up
  // form (exactly one is non-null).
  virtual void CreateEditor(TCustomControl* /*ParentControl*/, TForm* /*ParentForm*/) {}
  // Before the pop-up form is hidden.
  virtual void DestroyEditor() {}
  virtual void SetFocus(bool Value);
  virtual void SetRect(const TRect& R);
  virtual void SetVisible(bool Value);
  virtual void SetProperties() {}
  virtual void SetCellProps(TColor /*AColor*/, const TFont& /*AFont*/) {}
  virtual String GetEditorValue() { return String(); }
  virtual void SetEditorValue(const String& /*S*/) {}

  void RestoreEditControl();
  void ClosePopup();
  void FinishEdit();
  void WriteCellValue(const String& S);
  // The pop-up went away by the user's click elsewhere.
  void PopupDeactivate();

private:
  friend class TAdvStringGrid;
  TAdvStringGrid* FGrid = nullptr;
  int FEditCol = 0, FEditRow = 0;
  bool FForcedExit = false;
  bool FClosingPopup = false;
  std::unique_ptr<TForm> FPopup;
};
