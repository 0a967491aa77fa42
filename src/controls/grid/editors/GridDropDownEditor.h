// TGridDropDownEditor: a drop-down edit of the drop-down family serving as a grid cell editor.
// It ends the edit when the focus leaves, hands the navigation keys to the grid, validates the
// value on commit, restores the cell text on Escape and reports changes to the grid's events.
// A member of the family names its base and overrides the few hooks where it differs.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/grid/editors/CellEditorHost.h"

// What the grid reads of any member, whatever its drop-down.
class TGridDropDownLink {
public:
  // The text committed into the cell and reported with OnEditChange.
  virtual String ValueText() = 0;
  // Set by Escape; the grid takes the edit back without writing the cell and clears it.
  bool Escaped = false;

protected:
  ~TGridDropDownLink() = default;
};

template <class TDropDown>
class TGridDropDownEditor : public TDropDown, public TGridDropDownLink {
public:
  // host: not owned; outlives the editor.
  explicit TGridDropDownEditor(TCellEditorHost& host) : FHost(host) {}

  String ValueText() override { return this->ReadText(); }
  // Tab wants the grid's Tab rule; Return and Escape where the member asks for them.
  bool WantsSpecialKey(TKey key) const override {
    if (TDropDown::WantsSpecialKey(key)) return true;
    if (key == VK_TAB) return FHost.WantsTabKey();
    return WantsReturnEscape() && (key == VK_RETURN || key == VK_ESCAPE);
  }

  // With the grid's request and p (client coordinates) on the control, the caret goes to the
  // last character boundary left of p and the request is cleared; else nothing changes.
  void PlaceCaretAt(TPoint p) {
    if (!FHost.CaretPositioning() || p.X < 0 || p.X > this->Width() || p.Y < 0 ||
        p.Y > this->Height())
      return;
    TCanvas& c = this->Canvas();
    c.Font().Assign(this->Font());
    const String& text = this->Text();
    const int left = this->GetEditRect().Left;
    int best = 0;
    for (int i = 1; i <= static_cast<int>(text.size()); ++i)
      if (left + c.TextWidth(text.substr(0, static_cast<std::size_t>(i))) <= p.X) best = i;
    this->SetSelStart(best);
    this->SetSelLength(0);
    FHost.ClearCaretPositioning();
  }

protected:
  // --- the members' differences
  // The value Tab commits.
  virtual String TabValueText() { return ValueText(); }
  // True for the keys the grid takes instead of the drop-down.
  virtual bool GridTakesKey(TKey key, TShiftState shift) {
    // Alt with an arrow opens or closes the pop-up.
    if ((shift & ssAlt) && (key == VK_UP || key == VK_DOWN)) return false;
    switch (key) {
      case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_END:
      case VK_UP: case VK_DOWN:
        return true;
      default:
        return false;
    }
  }
  virtual bool ValidatesKey(TKey key) const {
    return key == VK_RETURN || key == VK_UP || key == VK_DOWN;
  }
  // Shows the text Escape or a refused value brings back.
  virtual void RestoreText(const String& text) { this->SetTextDirect(text); }
  // The text Escape brings back.
  virtual String EscapeText() { return FHost.GetCurrentCellText(); }
  virtual void BeforeCommit(TKey /*key*/) {}
  virtual void BeforeEscape() {}
  virtual bool WantsReturnEscape() const { return false; }
  // The grid's request to put the caret under the mouse is honoured on focus.
  virtual bool CaretOnFocus() const { return false; }

  // --- the protocol
  void KeyDown(TKey& key, TShiftState shift) override {
    if (!GridTakesKey(key, shift)) {
      TDropDown::KeyDown(key, shift);
      return;
    }
    if (key == VK_ESCAPE) {
      BeforeEscape();
      RestoreText(EscapeText());
      Escaped = true;
      FHost.EndCellEdit();
      FHost.FocusGrid();
      return;
    }
    if (ValidatesKey(key)) {
      BeforeCommit(key);
      if (!Commit(ValueText())) {
        ShowRefused(true);
        key = 0;
        return;
      }
      this->SetTextDirect(FHost.GetCurrentCellText());
    }
    if (key == VK_TAB && FHost.WantsTabKey()) {
      if (!Commit(TabValueText())) {
        ShowRefused(false);
        key = 0;
        return;
      }
      this->SetTextDirect(FHost.GetCurrentCellText());
      if (FHost.TabsOption()) {
        FHost.EndCellEdit();
        FHost.FocusGrid();
        FHost.AdvanceOnTab((shift & ssShift) != 0);
        key = 0;
        return;
      }
      FHost.PostTabToGrid();
    }
    if (this->DroppedDown()) {
      FHost.EndCellEdit();
      if (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP ||
          key == VK_RIGHT || key == VK_DOWN)
        key = 0;
    } else if (key == VK_END) {
      TDropDown::KeyDown(key, shift);
      return;
    }
    FHost.EndEditAndNavigate(key, shift);
    if (FHost.Navigation().AdvanceOnEnter && FHost.Navigation().AdvanceAutoEdit)
      FHost.BeginCellEdit();
    key = 0;
    TDropDown::KeyDown(key, shift);
  }

  void KeyPress(char16_t& key) override {
    FHost.GridKeyPressEvent(this, key);
    if (key == 27 || key == 13 || key == 9) key = 0;
    TDropDown::KeyPress(key);
  }

  void DoEnter() override {
    TDropDown::DoEnter();
    if (CaretOnFocus()) PlaceCaretAt(this->CursorPos());
  }

  void DoExit() override {
    // The pop-up taking the focus continues the edit.
    if (!this->DroppedDown()) FHost.EndCellEdit();
    TDropDown::DoExit();
  }

  void Change() override {
    TDropDown::Change();
    FHost.EditChange(FHost.Col(), FHost.Row(), ValueText());
  }

  TCellEditorHost& FHost;

private:
  // Writes value into the cell and validates it once; false keeps the edit open.
  bool Commit(const String& value) {
    FHost.SetCurrentCellText(value);
    return FHost.ValidateEditText(value);
  }

  // A refused value: the last valid one comes back, all selected or with the caret after it.
  void ShowRefused(bool selectAll) {
    RestoreText(FHost.LastValidatedValue());
    const int length = static_cast<int>(this->Text().size());
    this->SetSelStart(selectAll ? 0 : length);
    this->SetSelLength(selectAll ? length : 0);
    this->Repaint();
  }
};
