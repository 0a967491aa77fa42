// TEditLink and the grid's show and hide of custom cell editors.
#include "controls/grid/editors/CustomEditors.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/Forms.h"

TEditLink::TEditLink() = default;
TEditLink::~TEditLink() = default;

// Showing and enabling come before focusing, as a hidden or disabled control cannot take the
// focus. False hands the focus to the grid and leaves the control as it is.
void TEditLink::SetFocus(bool Value) {
  TCustomControl* c = GetEditControl();
  if (!c) return;
  if (Value) {
    if (!c->Visible()) c->Show();
    if (!c->Enabled()) c->SetEnabled(true);
    c->SetFocus();
  } else if (FGrid) {
    FGrid->SetFocus();
  }
}

void TEditLink::SetRect(const TRect& R) {
  TCustomControl* c = GetEditControl();
  if (!c || !FGrid) return;
  // R is expected to include the grid line, which is taken off here. ShowCustomEditor adds 1 to
  // the cell bounds for this: with a line of 1, bounds from 0 to 80 go in as 0 to 81 and give a
  // control 80 wide.
  const int line = FGrid->GridLineWidth();
  c->SetBounds(R.Left, R.Top, R.Right - R.Left - line, R.Bottom - R.Top - line);
}

void TEditLink::SetVisible(bool Value) {
  if (TCustomControl* c = GetEditControl()) c->SetVisible(Value);
}

// Only an in-place control is hidden here; a pop-up's control goes away with its form in
// ClosePopup.
void TEditLink::RestoreEditControl() {
  if (EditStyle != esInplace) return;
  if (TCustomControl* c = GetEditControl()) c->Hide();
}

void TEditLink::WriteCellValue(const String& S) {
  if (FGrid) FGrid->SetCells(FGrid->GetRealCol(), FGrid->Row(), S);
}

// The value is written while the edit is still active, then the edit ends, and the control is
// hidden last.
void TEditLink::FinishEdit() {
  WriteCellValue(GetEditorValue());
  if (FGrid) FGrid->EndCellEdit();
  RestoreEditControl();
}

void TEditLink::ClosePopup() {
  FinishEdit();
  if (EditStyle == esPopup && FPopup) {
    DestroyEditor();
    // Hiding the form fires OnHide, which leads to PopupDeactivate and from there back here. The
    // flag breaks that loop, so the edit is not finished twice.
    FClosingPopup = true;
    FPopup->Hide();
    FClosingPopup = false;
  }
}

void TEditLink::PopupDeactivate() {
  if (FClosingPopup) return;
  // EditKeyDown is moving the focus to the grid itself and will finish the edit, so only the value
  // is saved here.
  if (FForcedExit) {
    WriteCellValue(GetEditorValue());
    return;
  }
  ClosePopup();
}

void TEditLink::EditKeyDown(TCustomControl*, TKey& Key, TShiftState Shift) {
  if (!FGrid) return;
  TAdvStringGrid& g = *FGrid;
  const bool gridKey = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR ||
                       Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_UP ||
                       Key == VK_RIGHT || Key == VK_DOWN || (Shift & ssAlt);
  // The WantKey flags leave a key to the control, but Alt overrides them: with WantKeyUpDown set,
  // Down stays in the control while Alt+Down goes to the grid.
  const bool kept = !(Shift & ssAlt) &&
                    (((Key == VK_UP || Key == VK_DOWN) && WantKeyUpDown) ||
                     ((Key == VK_LEFT || Key == VK_RIGHT) && WantKeyLeftRight) ||
                     ((Key == VK_END || Key == VK_HOME) && WantKeyHomeEnd) ||
                     ((Key == VK_PRIOR || Key == VK_NEXT) && WantKeyPriorNext) ||
                     (Key == VK_RETURN && WantKeyReturn) || (Key == VK_ESCAPE && WantKeyEscape) ||
                     (Key == VK_TAB && WantTab));
  if (kept || !gridKey) return;
  const String v = GetEditorValue();
  // These keys commit, so the value is stored and validated first. On failure the control shows
  // the cell's text again, and the cleared key keeps the edit open on this cell.
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    g.SetCurrentCellText(v);
    if (!g.ValidateEditText(v)) {
      SetEditorValue(g.GetCurrentCellText());
      Key = 0;
      g.Repaint();
      return;
    }
    // The control takes over the cell's text after validation, because HideCustomEditor reads the
    // value from the control again.
    SetEditorValue(g.GetCurrentCellText());
  }
  if (Key == VK_TAB) {
    if (g.Navigation.TabToNextAtEnd) {
      FForcedExit = true;
      g.SetFocus();
      FForcedExit = false;
      g.HideCellEditor(g.Col(), g.Row());
      if (g.AdvanceOnTab((Shift & ssShift) != 0) && !g.IsControlCell(g.GetRealCol(), g.Row())) {
        // This is F2, sent to the grid for the newly reached cell; cells that hold a control are
        // left out.
        TKey f2 = VK_F1 + 1;
        static_cast<TCustomControl&>(g).HandleKeyPress(f2, 0, String());
        Key = 0;
        return;
      }
    }
    Key = 0;
  }
  // The old text goes back into the control, so the writes that follow store it in place of the
  // typed one.
  if (Key == VK_ESCAPE) SetEditorValue(g.EditState().EscapeText);
  // Taking the focus away can deactivate the pop-up; the flag makes PopupDeactivate save the value
  // only, not close the form in the middle of this method.
  FForcedExit = true;
  g.SetFocus();
  FForcedExit = false;
  g.HideCellEditor(g.Col(), g.Row());
  if (EditStyle == esPopup) {
    ClosePopup();
    WriteCellValue(GetEditorValue());
  }
  g.EndCellEdit();
  // Enter moves on only after a valid entry, and Shift turns the direction round.
  if (Key == VK_RETURN && g.EditState().EntryValid) {
    g.AdvanceToNextCell(g.Col(), g.Row(), true, false, !(Shift & ssShift), true, false);
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    Key = 0;
    return;
  }
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT) {
    // The grid gets a copy, so the caller's Key is unchanged whatever the grid does with it.
    TKey k = Key;
    g.HandleKeyDown(k, Shift);
    if (TCustomControl* c = GetEditControl()) c->SetEnabled(false);
  }
}

// --- the grid's side ---

bool TAdvStringGrid::ShowCustomEditor(int ACol, int ARow, const TRect& Bounds) {
  TEditLink* link = FEditLink;
  if (!link) return false;
  // The custom editor validates once, like the text editor.
  RememberEditCell(Col(), Row());
  FEditState.ValidationPending = true;
  // The link must know its grid before SetRect, which does nothing without one.
  link->FGrid = this;
  link->FEditCol = ACol;
  link->FEditRow = ARow;
  if (link->EditStyle == esPopup) {
    if (link->AutoPopupWidth) link->PopupWidth = Bounds.Width() + 1;
    // The form is made once and reused at later shows. Its handler may hold the bare link pointer
    // because the link owns the form.
    if (!link->FPopup) {
      link->FPopup = std::make_unique<TForm>();
      link->FPopup->SetPopup();
      link->FPopup->OnHide = [link] { link->PopupDeactivate(); };
    }
    TPoint at{link->PopupLeft, link->PopupTop};
    if (at.X == -1 || at.Y == -1) at = ClientToScreen(TPoint{Bounds.Left, Bounds.Top});
    link->FPopup->SetBounds(at.X, at.Y, link->PopupWidth, link->PopupHeight);
    link->FPopup->Show();
    link->CreateEditor(nullptr, link->FPopup.get());
    link->SetRect(TRect{0, 0, link->PopupWidth, link->PopupHeight});
  } else {
    link->CreateEditor(this, nullptr);
    link->SetRect(TRect{Bounds.Left, Bounds.Top, Bounds.Right + 1, Bounds.Bottom + 1});
  }
  link->SetVisible(true);
  link->SetCellProps(Color(), Canvas().Font());
  link->SetProperties();
  // Runs after the link's own properties are set and before the value is loaded.
  GetEditorProp(ACol, ARow, link);
  link->SetEditorValue(GetCellEditText(ACol, ARow));
  link->SetFocus(true);
  // The typed character comes last, so it acts on the loaded value and is not overwritten by it.
  if (FEditState.StartChar != 0) {
    if (TCustomControl* c = link->GetEditControl())
      c->HandleKeyPress(0, 0, String(1, FEditState.StartChar));
  }
  return true;
}

bool TAdvStringGrid::HideCustomEditor(int ACol, int ARow) {
  TEditLink* link = FEditLink;
  if (!link) return true;
  const String value = link->GetEditorValue();
  // The base grid's edit text is addressed by display column, so ACol is converted for it;
  // SetCells takes ACol as it stands.
  TBaseGrid::SetEditText(DisplColIndex(ACol), ARow, value);
  SetCells(ACol, ARow, value);
  if (link->EditStyle != esPopup) link->SetVisible(false);
  link->RestoreEditControl();
  return true;
}
