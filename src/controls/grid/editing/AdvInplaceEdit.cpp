// The string grid's in-place text editor: key routing back to the grid, the character and paste
// rules of the text editor kinds, validation on leaving the cell, look-up completion.
#include "controls/grid/editing/AdvInplaceEdit.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/support/GridCommon_p.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Clipboard.h"

#include <algorithm>
#include <utility>

namespace {
// Edits the current cell's text for the grid and decides for each key, character and paste whether
// the editor acts, the grid acts or nothing happens. A key goes through KeyDown, which validates
// when the cell is to be left, and HandleKeyDown, which routes it; its character goes through
// KeyPress, TypeChar and HandleKeyPress; KeyUp walks to neighbouring cells and completes from the
// look-up list. The editor and the grid share the state in FEditState, whose Loading flag keeps
// Change from reporting text the code sets itself. FocusGained and FocusLost enclose one editing
// session.
bool Holds(const String& Text, char16_t C) { return Text.find(C) != String::npos; }
// The most characters a look-up completion adds.
constexpr std::size_t kMaxCompletion = 255;
}  // namespace

TAdvInplaceEdit::TAdvInplaceEdit(TAdvStringGrid& Grid) : FGrid(Grid) {
  SetBorderStyle(bsNone);
  // The grid selects the loaded text itself; a late focus event must not select typed text.
  SetAutoSelect(false);
  SetInputMethodEnabled(true);
  WordWrap = Grid.WordWrap();
}

// The flag acts on the horizontal alignment: true puts the text to the right, false to the left.
void TAdvInplaceEdit::SetVAlign(bool Value) {
  FVAlign = Value;
  SetAlignment(Value ? taRightJustify : taLeftJustify);
}

// --- loading and look ---

void TAdvInplaceEdit::LoadCellContents() {
  FGrid.FEditState.Loading = false;
  WordWrap = FGrid.WordWrap();
  // The mask must be cleared for other kinds, or a plain cell edited after a password cell would
  // still be masked.
  if (FGrid.FEditState.ActiveKind == edPassword) SetPasswordChar(FGrid.PasswordChar);
  else SetPasswordChar(0);
  ApplyCellAppearance();
  FGrid.PostGridMessage(GridEditPropMessage(), 0, 0);
}

// Starts from the grid's own font and colour, lets GetCellAppearance change them for the cell, and
// gives the result to the editor.
void TAdvInplaceEdit::ApplyCellAppearance() {
  const int col = FGrid.Col(), row = FGrid.Row();
  // The appearance calls take the real column index, while Col() and GetEditorProp work with the
  // grid's current column.
  const int rc = FGrid.RealColIndex(col);
  TFont font;
  font.Assign(FGrid.Font());
  TBrush brush;
  brush.SetColor(FGrid.Color());
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection direction = GradientVertical;
  TGridDrawState state = 0;
  TAlignment hAlign = taLeftJustify;
  TVAlignment vAlign = vtaTop;
  bool wordWrap = FGrid.WordWrap();
  FGrid.GetCellAppearance(rc, row, font, brush, colorTo, mirror, mirrorTo, hAlign, vAlign, wordWrap, direction,
                          false, true, false, state);
  SetColor(brush.Color());
  Font().Assign(font);
  SetAlignment(static_cast<TAlignment>(FGrid.GetCellAlignment(rc, row) & 0xFF));
  // The line stays where the cell showed its text.
  SetLayout(vAlign == vtaTop ? elTop : vAlign == vtaBottom ? elBottom : elCenter);
  // FocusLost reports on this cell, because the grid's current cell can have changed by the time
  // the focus goes.
  FEditedCol = col;
  FEditedRow = row;
  FGrid.GetEditorProp(col, row, nullptr);
}

// --- focus ---

void TAdvInplaceEdit::DoEnter() {
  TCustomEdit::DoEnter();
  // FFocusGained lets a session start once: a further focus event during it does not reset the
  // caret or the length limit.
  if (!FFocusGained && FGrid.EditorMode()) FocusGained();
}

void TAdvInplaceEdit::DoExit() {
  TCustomEdit::DoExit();
  if (FFocusGained) FocusLost(FGrid.Focused());
}

void TAdvInplaceEdit::FocusGained() {
  FFocusGained = true;
  FGrid.FEditState.Loading = false;
  // KeyPress and PasteText test this copy; 0 or less means no limit there.
  LengthLimit = FGrid.MaxEditLength;
  SetMaxLength(LengthLimit);
  if (!FGrid.Navigation.EditSelectAll) SetSelStart(static_cast<int>(Text().size()));
  TGridEditState& e = FGrid.FEditState;
  if (e.CaretAtMouse) {
    const TPoint p = CursorPos();
    // A point outside the editor moves nothing and leaves CaretAtMouse set.
    if (p.X >= 0 && p.X <= Width() && p.Y >= 0 && p.Y <= Height()) {
      // The caret goes where the press was, without the editor's own mouse event.
      auto down = std::exchange(OnMouseDown, nullptr);
      TCustomEdit::MouseDown(TMouseButton::mbLeft, 0, p.X, p.Y);
      OnMouseDown = std::move(down);
      e.CaretAtMouse = false;
    }
  }
}

// ToGrid tells that the grid itself takes the focus: the text is then not validated here and
// editor mode is not ended. Otherwise the text is validated and the edit is closed before the
// cell's text is loaded back.
void TAdvInplaceEdit::FocusLost(bool ToGrid) {
  TGridEditState& e = FGrid.FEditState;
  e.StartChar = 0;
  if (FGrid.LookupHistory) {
    bool known = false;
    for (int i = 0; i < FGrid.LookupItems.Count() && !known; ++i)
      known = FGrid.LookupItems[i] == Text();
    if (!known) FGrid.LookupItems.Add(Text());
  }
  // The look-up history above is updated even while the guard is set; validation, reloading and
  // the done notice are not run.
  if (FFocusLossGuard) return;
  if (!ToGrid && FGrid.EditorMode()) {
    try {
      FGrid.ValidateEditText(Text());
      // The result of validation is not asked for: the editor takes whatever text the cell holds
      // afterwards.
      SetText(FGrid.GetCurrentCellText());
    } catch (...) {
      // A validation that throws must not leave the grid in editor mode without focus, so the
      // state is reset before the exception goes on.
      FGrid.EndCellEdit();
      e.ValidationPending = false;
      e.Editing = false;
      e.EditorActive = false;
      throw;
    }
    FGrid.EndCellEdit();
    e.ValidationPending = false;
    e.Editing = false;
    e.EditorActive = false;
    FGrid.CanSelectCell(FEditedCol, FEditedRow);
  }
  {
    // The old value is put back instead of false, since this can run inside another load.
    const bool old = e.Loading;
    e.Loading = true;
    SetText(FGrid.GetCurrentCellText());
    e.Loading = old;
  }
  if (FFocusGained) {
    // Cleared before the notice, so a focus event raised by its handler does not report the same
    // session twice.
    FFocusGained = false;
    FGrid.NotifyEditingDone(FGrid.RealColIndex(FEditedCol), FEditedRow);
  }
}

// --- keys ---

void TAdvInplaceEdit::KeepInvalidText(const String& SavedBefore) {
  {
    // The refused text stays in the editor only: the cell keeps what validation gave it.
    TGridEditState& e = FGrid.FEditState;
    const bool loading = e.Loading;
    e.Loading = true;
    SetText(e.ValidatedText);
    e.Loading = loading;
  }
  if (FGrid.Navigation.EditSelectAll) SelectAll();
  else SetSelStart(static_cast<int>(Text().size()));
  Invalidate();
  FGrid.FEditState.TextBeforeEdit = SavedBefore;
}

// Validation may have altered the text, so the editor is brought in line with ValidatedText before
// the cell is left.
void TAdvInplaceEdit::TakeValidatedText() {
  TGridEditState& e = FGrid.FEditState;
  if (e.ValidatedText == Text()) return;
  // Validation has written the cell already.
  const bool loading = e.Loading;
  e.Loading = true;
  SetText(e.ValidatedText);
  e.Loading = loading;
}

// Writes the cell first and validates second. ValidationRunning covers the write alone and returns
// to its earlier value even when the write throws; Valid then keeps what the caller gave it.
void TAdvInplaceEdit::StoreAndValidate(bool& Valid) {
  TGridEditState& e = FGrid.FEditState;
  const bool running = e.ValidationRunning;
  e.ValidationRunning = true;
  try {
    FGrid.SetCurrentCellText(Text());
  } catch (...) {
    e.ValidationRunning = running;
    throw;
  }
  e.ValidationRunning = running;
  Valid = FGrid.ValidateEditText(Text());
}

int TAdvInplaceEdit::LineOf(int) const { return 0; }

void TAdvInplaceEdit::KeyDown(TKey& Key, TShiftState Shift) {
  TGridEditState& e = FGrid.FEditState;
  // The caret before the key acts. HandleKeyUp compares it with the text length: in "abc" a Right
  // from position 2 gives 2 against 3 and stays, the next one gives 3 against 3 and leaves the
  // cell.
  FMessageCaret = SelStart();
  FMovedByUpDown = false;
  FDropEnterChar = false;
  e.LastKeyDown = Key;
  FCtrlHeld = Shift & ssCtrl;
  const bool ctrl = Shift & ssCtrl;
  const bool shift = Shift & ssShift;
  if (Key == VK_ESCAPE) {
    // The old text goes back before the key reaches the grid and the edit ends, so neither works
    // with the abandoned text.
    SetText(e.EscapeText);
    EditorKeyDown(Key, Shift);
    FGrid.EndCellEdit();
    if (Key == 0) return;
  }
  if (Key == 'A' && ctrl && !(Shift & ssAlt)) {
    SelectAll();
    Key = 0;
    return;
  }
  const bool multiLine = FGrid.WordWrap() || FGrid.Multilinecells;
  // Ctrl+Enter goes on only if AllowCtrlEnter is set and cells can have several lines. Otherwise
  // it is swallowed, but OnKeyDown still hears of it through a copy of the key, so the handler
  // cannot bring it back.
  if (Key == VK_RETURN && ctrl && !(FGrid.Navigation.AllowCtrlEnter && multiLine)) {
    Key = 0;
    if (FGrid.OnKeyDown) {
      TKey k = VK_RETURN;
      FGrid.OnKeyDown(&FGrid, k, ssCtrl);
    }
    return;
  }
  const String text = Text();
  // Must be read before any validation below, as KeepInvalidText restores it.
  const String savedBefore = e.TextBeforeEdit;
  if (Key == VK_TAB && FGrid.WantsTabKey()) {
    if (FGrid.ValidateEditText(text)) {
      TakeValidatedText();
      FGrid.EndCellEdit();
      Key = 0;
      // With goTabs the grid moves on at once; without it the Tab is posted to the grid as a
      // message.
      if (FGrid.Options() & goTabs) FGrid.AdvanceOnTab(shift);
      else FGrid.PostGridMessage(kGridKeyDownMessage, VK_TAB, 0);
    } else {
      KeepInvalidText(savedBefore);
      Key = 0;
      if (FGrid.OnKeyDown) {
        TKey k = VK_TAB;
        FGrid.OnKeyDown(&FGrid, k, shift ? ssShift : 0u);
      }
    }
    return;
  }
  const int len = static_cast<int>(text.size());
  // Shift with an arrow at the matching end of the text stops editing and gives the focus to the
  // grid. The key is used up whether or not the text is valid.
  if (((Key == VK_LEFT && SelStart() == 0) || (Key == VK_RIGHT && SelStart() == len)) && shift &&
      FGrid.Navigation.CursorWalkEditor) {
    bool valid = false;
    StoreAndValidate(valid);
    if (valid) {
      TakeValidatedText();
      FGrid.EndCellEdit();
      FGrid.SetFocus();
    } else {
      KeepInvalidText(savedBefore);
    }
    Key = 0;
    return;
  }
  // The text has to be stored and valid before EditorKeyDown hands the key to the grid, which may
  // then change the row; a refused text stops the key here.
  if ((Key == VK_UP && LineOf(SelStart()) == 0) || (Key == VK_DOWN && LineOf(SelStart()) == LineOf(len))) {
    bool valid = false;
    StoreAndValidate(valid);
    if (!valid) {
      KeepInvalidText(savedBefore);
      Key = 0;
      return;
    }
    TakeValidatedText();
    FMovedByUpDown = true;
  }
  if (Key == VK_RETURN && !ctrl && !FGrid.Navigation.LineFeedOnEnter) {
    if (!FGrid.ValidateEditText(text)) {
      KeepInvalidText(savedBefore);
      // The Enter character that follows is not another try.
      FDropEnterChar = true;
      Key = 0;
      return;
    }
    TakeValidatedText();
  }
  if (!ctrl && !shift) {
    if (Key == VK_HOME) SetSelStart(0);
    else if (Key == VK_END) SetSelStart(static_cast<int>(Text().size()));
  }
  // Reached only when the Ctrl+Enter test above let the key through. HandleKeyPress does not
  // validate here, because LineFeedOnEnter is on.
  if (Key == VK_RETURN && ctrl && FGrid.Navigation.LineFeedOnEnter) {
    char16_t c = VK_RETURN;
    HandleKeyPress(c);
    Key = 0;
    return;
  }
  EditorKeyDown(Key, Shift);
  // Must follow EditorKeyDown, so that Row() is already the row the grid has moved to.
  if (FGrid.MouseActions.DisjunctRowSelect() && FMovedByUpDown) {
    FGrid.ClearRowSelect();
    FGrid.SetRowSelect(FGrid.Row(), true);
  }
}

void TAdvInplaceEdit::EditorKeyDown(TKey& Key, TShiftState Shift) { HandleKeyDown(Key, Shift); }

// Splits keys between grid and editor. A key for the grid is cleared afterwards, so the platform
// edit does not act on it too.
void TAdvInplaceEdit::HandleKeyDown(TKey& Key, TShiftState Shift) {
  TGridEditState& e = FGrid.FEditState;
  // HandleKeyUp needs this to tell a Left pressed at position 0 from one that has just arrived
  // there.
  FKeyDownCaret = SelStart();
  // Deleting switches completion off, or LookupComplete would add the removed text again on key
  // release. Enter, Up and Down leave the setting as it was.
  if (Key == VK_BACK || Key == VK_DELETE) FLookupWork = false;
  else if (Key != VK_RETURN && Key != VK_UP && Key != VK_DOWN) FLookupWork = true;
  if (Key == VK_RETURN && !FGrid.Navigation.AllowCtrlEnter && (FGrid.WordWrap() || FGrid.Multilinecells))
    e.ValidationPending = false;
  // Single-line text: Up and Down always leave it.
  // The platform editor's key-down: navigation keys go to the grid.
  const bool ctrl = Shift & ssCtrl;
  const int len = static_cast<int>(Text().size());
  bool toGrid = false;
  switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: toGrid = true; break;
    case VK_INSERT: toGrid = Shift == 0; break;
    case VK_TAB: toGrid = !(Shift & ssAlt); break;
    case VK_DELETE: toGrid = ctrl; break;
    case VK_LEFT: case VK_HOME:
      // Cursor keys leave the text only while the editor is permanently shown, and then with Ctrl
      // or from the edge of the text with nothing selected.
      toGrid = (FGrid.Options() & goAlwaysShowEditor) && (ctrl || (SelStart() == 0 && SelLength() == 0));
      break;
    case VK_RIGHT: case VK_END:
      toGrid = (FGrid.Options() & goAlwaysShowEditor) && (ctrl || (SelStart() == len && SelLength() == 0));
      break;
    default: break;
  }
  if (toGrid) {
    FGrid.HandleKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (Key == 0) return;
  // Keys that stay in the editor are reported as the grid's own; a handler that sets Key to 0
  // stops the editor from acting.
  if (FGrid.OnKeyDown) FGrid.OnKeyDown(&FGrid, Key, Shift);
  if (Key == 0) return;
  if (ctrl && (Key == 'C' || Key == VK_INSERT)) {
    bool allow = true;
    if (FGrid.OnClipboardCopy) FGrid.OnClipboardCopy(this, allow);
    if (!allow) {
      Key = 0;
      return;
    }
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TAdvInplaceEdit::KeyPress(char16_t& Key) {
  if (!FGrid.EditorMode()) {
    Key = 0;
    return;
  }
  TGridEditState& e = FGrid.FEditState;
  // The flag is read and cleared in one step, so it drops a single Enter character.
  if (Key == VK_RETURN && std::exchange(FDropEnterChar, false)) {
    Key = 0;
    return;
  }
  char16_t c = Key;
  // LastKeyDown tells the keypad's decimal key from the full stop key. With a comma as separator,
  // 1 . 5 on the keypad gives "1,5".
  if (c == u'.' && e.LastKeyDown == VK_DECIMAL && FGrid.ExcelStyleDecimalSeparator)
    c = GridDecimalSeparator();
  const bool multiLine = FGrid.WordWrap() || FGrid.Multilinecells;
  // Character 1 comes from Ctrl+A, which KeyDown has already handled; 10 comes from Ctrl+Enter and
  // passes only where it may break a line.
  if (c == 1 || (c == 10 && !(FGrid.Navigation.AllowCtrlEnter && multiLine))) {
    Key = 0;
    return;
  }
  // With a limit of 5 and five characters present, a letter is dropped unless it replaces a
  // selection; Backspace, Esc and Enter still pass.
  if (LengthLimit > 0 && static_cast<int>(Text().size()) >= LengthLimit && SelLength() == 0 &&
      c != VK_BACK && c != VK_ESCAPE && c != VK_RETURN) {
    Key = 0;
    return;
  }
  const TEditorType kind = e.ActiveKind;
  if (c == VK_RETURN && FGrid.Navigation.LineFeedOnEnter &&
      (kind == edNormal || kind == edCapital || kind == edMixedCase || kind == edLowerCase ||
       kind == edUpperCase || kind == edValidChars)) {
    // Goes straight to the platform edit, because HandleKeyPress on the usual path clears Enter
    // and no line break would be added.
    TCustomEdit::KeyPress(c);
    Key = 0;
    return;
  }
  bool endHandling = false;
  TypeChar(c, endHandling);
  // PassChar has already given an accepted character to the platform edit, so it must not be
  // handled again.
  Key = 0;
  if (!endHandling) AutoAdvance();
}

// Acts as if Enter had been pressed once the text is full: with MaxEditLength 3, typing the last
// digit of "123" sends Enter to the grid. The caret must be at the end with nothing selected.
void TAdvInplaceEdit::AutoAdvance() {
  const TNavigation& n = FGrid.Navigation;
  const int len = static_cast<int>(Text().size());
  if (n.AdvanceAuto() && n.AdvanceOnEnter && FGrid.MaxEditLength > 0 && len == FGrid.MaxEditLength &&
      SelLength() == 0 && SelStart() == len) {
    char16_t enter = VK_RETURN;
    FGrid.HandleKeyPress(enter);
  }
}

void TAdvInplaceEdit::PassChar(char16_t C) {
  HandleKeyPress(C);
  // The grid's key-press stage can clear or replace the character or close the editor, so both are
  // checked again before it is inserted.
  if (C != 0 && FGrid.EditorMode()) TCustomEdit::KeyPress(C);
}

// Applies the rules of the active editor kind to one character and returns whether it was passed
// on. EndHandling is set for refused separators and signs in the float kinds, and makes KeyPress
// skip AutoAdvance.
bool TAdvInplaceEdit::TypeChar(char16_t C, bool& EndHandling) {
  const TEditorType kind = FGrid.FEditState.ActiveKind;
  const bool control = C == VK_BACK || C == VK_TAB || C == VK_RETURN || C == VK_ESCAPE;
  const String& text = Text();
  auto beep = [] {
    MessageBeep();
    return false;
  };
  switch (kind) {
    case edNormal:
    case edPassword: PassChar(C); return true;
    case edNumeric:
      if (C == u'-') {
        if (Holds(text, u'-') || SelStart() != 0) return beep();
        PassChar(C);
        return true;
      }
      if (IsDigit(C) || control) {
        PassChar(C);
        return true;
      }
      return beep();
    case edPositiveNumeric:
      if (IsDigit(C) || control) {
        PassChar(C);
        return true;
      }
      return beep();
    case edFloat:
    case edPositiveFloat: {
      const bool minusCandidate = kind == edFloat;
      const bool candidate = IsDigit(C) || control || C == u',' || C == u'.' || (C == u'-' && minusCandidate);
      if (!candidate) {
        // With Ctrl held the character is a shortcut's control code, such as that of Ctrl+C, and
        // must reach the platform edit.
        if (FCtrlHeld) {
          PassChar(C);
          return true;
        }
        return false;
      }
      const String sel = SelText();
      // A second decimal separator is dropped unless the selection holds the first: in "1.5" a
      // further point is refused, but with ".5" selected it replaces the old one.
      if (C == GridDecimalSeparator() && Holds(text, C) && !Holds(sel, C)) {
        EndHandling = true;
        return false;
      }
      if (C == GridThousandSeparator()) {
        EndHandling = true;
        return false;
      }
      // A minus needs the start of a text without one, or a selection that contains the present
      // one.
      if (C == u'-' && !((SelStart() == 0 && !Holds(text, u'-')) || Holds(sel, u'-'))) {
        EndHandling = true;
        return beep();
      }
      PassChar(C);
      return true;
    }
    case edCapital:
    case edUpperCase: {
      const String up = AnsiUpperCase(String(1, C));
      // A conversion that does not give exactly one character leaves the typed one as it is.
      PassChar(up.size() == 1 ? up[0] : C);
      return true;
    }
    case edLowerCase: {
      const String low = AnsiLowerCase(String(1, C));
      PassChar(low.size() == 1 ? low[0] : C);
      return true;
    }
    case edMixedCase: {
      const int start = SelStart();
      PassChar(C);
      // The grid can end the edit while it handles the character; there is then no editor text to
      // convert.
      if (!FGrid.EditorMode()) return true;
      // The whole text is converted, not just the new character, and the caret is set after it
      // because the text was replaced.
      StoreText(ToMixedCase(Text()));
      SetSelStart(start + 1);
      Change();
      return true;
    }
    case edValidChars: {
      bool ok = C == VK_BACK || C == 10 || C == VK_RETURN;
      // A filled ValidChars decides alone. AllowedCharSet is asked only when it is empty, and only
      // for codes up to 255, which keeps the test inside the set.
      if (!ok && !FGrid.ValidChars.empty()) ok = Holds(FGrid.ValidChars, C);
      else if (!ok) ok = C <= 255 && FGrid.AllowedCharSet.test(C);
      if (!ok) return beep();
      PassChar(C);
      return true;
    }
    default: return false;
  }
}

void TAdvInplaceEdit::HandleKeyPress(char16_t& Key) {
  if (Key == VK_RETURN && !FGrid.Navigation.LineFeedOnEnter) {
    // A refused Enter puts the cell's text back and goes no further, so the grid's key-press stage
    // does not see it.
    if (!FGrid.ValidateEditText(Text())) {
      SetText(FGrid.GetCurrentCellText());
      Key = 0;
      return;
    }
  }
  // The platform editor's key press: the grid's key-press stage first (not for the character
  // that opened the editor, which the grid has had already).
  if (!FGrid.FEditState.ReplayingStartChar) FGrid.HandleKeyPress(Key);
  switch (Key) {
    case VK_TAB: case VK_ESCAPE: Key = 0; break;
    case VK_RETURN:
      // Enter switches the selection: a fully selected text is reduced to a caret, anything else
      // becomes fully selected.
      if (SelStart() == 0 && SelLength() == static_cast<int>(Text().size())) SetSelStart(SelStart());
      else SelectAll();
      Key = 0;
      break;
    default: break;
  }
}

void TAdvInplaceEdit::KeyUp(TKey& Key, TShiftState Shift) {
  // The key press may have ended the edit, in which case its release is no longer the editor's
  // business.
  if (!FGrid.EditorMode()) return;
  HandleKeyUp(Key, Shift);
}

void TAdvInplaceEdit::HandleKeyUp(TKey& Key, TShiftState Shift) {
  TNavigation& n = FGrid.Navigation;
  const bool noShift = (Shift & (ssShift | ssCtrl | ssAlt)) == 0;
  // Walking with the arrows goes sideways whatever direction Enter is set to advance in, so the
  // direction is changed for this one call and restored even if it throws.
  auto advance = [&](bool forward) {
    const TAdvanceDirection old = n.AdvanceDirection();
    n.SetAdvanceDirection(adLeftRight);
    try {
      FGrid.AdvanceToNextCell(FGrid.Col(), FGrid.Row(), true, true, forward, false, false);
    } catch (...) {
      n.SetAdvanceDirection(old);
      throw;
    }
    n.SetAdvanceDirection(old);
    if (n.CursorWalkAlwaysEdit) {
      // This Enter reaches the grid's HandleKeyUp below in place of the arrow; the other branch
      // clears the key, so nothing is passed on.
      Key = VK_RETURN;
    } else {
      FGrid.EndCellEdit();
      Key = 0;
    }
  };
  if (Key == VK_LEFT && SelLength() == 0 && FKeyDownCaret == 0 && SelStart() == 0 && noShift &&
      n.CursorWalkEditor) {
    Key = 0;
    const int col = FGrid.Col();
    // A neighbour that holds a control is made current directly instead of through
    // AdvanceToNextCell.
    if (col > FGrid.FixedCols() && FGrid.IsControlCell(FGrid.RealColIndex(col - 1), FGrid.Row())) {
      if (FGrid.ValidateEditText(Text())) {
        FGrid.EndCellEdit();
        FGrid.SetCol(col - 1);
      }
    } else {
      if (FGrid.ValidateEditText(Text())) FGrid.EndCellEdit();
      advance(false);
    }
  } else if (Key == VK_RIGHT && SelLength() == 0 && static_cast<int>(Text().size()) == FMessageCaret &&
             noShift && n.CursorWalkEditor) {
    Key = 0;
    const int col = FGrid.Col();
    // Counts the columns merged beyond the first: from column 2 with a span of 1, the next cell is
    // column 4.
    const int span = FGrid.GetCellSpan(FGrid.RealColIndex(col), FGrid.Row()).X;
    if (col < FGrid.ColCount() - FGrid.FixedRightCols() - 1 &&
        FGrid.IsControlCell(FGrid.RealColIndex(col + span + 1), FGrid.Row())) {
      if (FGrid.ValidateEditText(Text())) {
        FGrid.EndCellEdit();
        FGrid.SetCol(col + span + 1);
      }
    } else if (FGrid.ValidateEditText(Text())) {
      advance(true);
    }
  }
  // Arrows that only moved the caret end here, without reaching the grid or starting a completion.
  if (Key == VK_LEFT || Key == VK_RIGHT) return;
  if (Key != 0) {
    FGrid.HandleKeyUp(Key, Shift);
    TCustomEdit::KeyUp(Key, Shift);
  }
  if (SelStart() > 0) FGrid.DoInplaceEditKeyUp(Text(), TPoint{SelStart(), 0}, SelStart());
  LookupComplete();
}

// Completes from the first item that begins with the text before the caret and selects the added
// part, so further typing replaces it. With the item "London", typing "lo" gives "london" with
// "ndon" selected when case is ignored: the typed letters stay as they are. Text behind the caret
// is replaced.
void TAdvInplaceEdit::LookupComplete() {
  if (!FLookupWork || SelLength() != 0 || FGrid.LookupItems.Count() == 0 || !FGrid.Lookup) return;
  const bool cs = FGrid.LookupCaseSensitive;
  const String& text = Text();
  const std::size_t n = static_cast<std::size_t>(SelStart());
  String prefix = text.substr(0, n);
  if (!cs) prefix = AnsiUpperCase(prefix);
  if (prefix.empty()) return;
  for (int i = 0; i < FGrid.LookupItems.Count(); ++i) {
    const String& item = FGrid.LookupItems[i];
    const String cmp = cs ? item : AnsiUpperCase(item);
    if (cmp.size() < prefix.size() || cmp.compare(0, prefix.size(), prefix) != 0) continue;
    const String added = item.substr(prefix.size(), kMaxCompletion);
    SetText(text.substr(0, prefix.size()) + added);
    SetSelStart(static_cast<int>(prefix.size()));
    SetSelLength(static_cast<int>(added.size()));
    return;
  }
}

// --- clipboard ---

void TAdvInplaceEdit::PasteFromClipboard() {
  bool allowed = ClipboardHasText();
  String paste = allowed ? ClipboardText() : String();
  // Asked even when the clipboard has no text, with allowed false at that point.
  if (FGrid.OnClipboardPaste) FGrid.OnClipboardPaste(this, allowed);
  if (allowed && FGrid.OnClipboardBeforePasteCell)
    FGrid.OnClipboardBeforePasteCell(this, FGrid.Col(), FGrid.Row(), paste, allowed);
  if (!allowed) return;
  PasteText(paste);
}

void TAdvInplaceEdit::PasteText(const String& Text_) {
  String paste = Text_;
  if (LengthLimit > 0 && static_cast<int>(paste.size()) > LengthLimit) return;
  const std::size_t crlf = paste.find(u"\r\n");
  // One line break at the very end is cut off: "abc" plus a break becomes "abc". A text with an
  // earlier break keeps all of them, since only the first one found is tested.
  if (crlf != String::npos && crlf + 2 == paste.size()) paste.resize(crlf);
  const String old = Text();
  const int start = SelStart(), length = SelLength();
  String merged = old;
  // The kinds below judge the whole resulting text, as a valid piece can spoil it: "-5" pasted in
  // the middle of "12" would give "1-52".
  merged.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), paste);
  // A result over the limit is refused as a whole, not shortened.
  if (LengthLimit > 0 && static_cast<int>(merged.size()) > LengthLimit) return;
  const int pasted = static_cast<int>(paste.size());
  bool set = true;
  switch (FGrid.FEditState.ActiveKind) {
    case edNumeric: set = ClassifyNumberText(merged) == 0; break;
    case edPositiveNumeric: set = ClassifyNumberText(merged) == 0 && !Holds(merged, u'-'); break;
    case edFloat: {
      const int k = ClassifyNumberText(merged);
      set = k == 0 || k == 1;
      break;
    }
    case edPositiveFloat: {
      const int k = ClassifyNumberText(merged);
      set = (k == 0 || k == 1) && !Holds(merged, u'-');
      break;
    }
    case edUpperCase: merged = AnsiUpperCase(merged); break;
    case edLowerCase: merged = AnsiLowerCase(merged); break;
    case edMixedCase: merged = ToMixedCase(merged); break;
    case edValidChars:
      set = std::all_of(merged.begin(), merged.end(),
                        [this](char16_t c) { return Holds(FGrid.ValidChars, c); });
      break;
    default: break;
  }
  if (set) SetText(merged);
  FGrid.SetCurrentEditText(Text());
  if (set) {
    // A replaced selection leaves the pasted text selected; otherwise the caret goes behind it, so
    // three characters pasted at 2 put it at 5.
    if (length > 0) {
      SetSelStart(start);
      SetSelLength(pasted);
    } else {
      SetSelStart(start + pasted);
    }
  }
  if (FGrid.OnClipboardAfterPasteCell)
    FGrid.OnClipboardAfterPasteCell(this, FGrid.Col(), FGrid.Row(), paste);
}

void TAdvInplaceEdit::CutToClipboard() {
  bool allow = true;
  if (FGrid.OnClipboardCut) FGrid.OnClipboardCut(this, allow);
  if (allow) TCustomEdit::CutToClipboard();
}

// --- changes and clicks ---

void TAdvInplaceEdit::Change() {
  TCustomEdit::Change();
  // Text set by the code itself under Loading is not reported as the user's edit.
  if (FGrid.FEditState.Loading) return;
  if (FGrid.OnEditChange) FGrid.OnEditChange(&FGrid, FGrid.Col(), FGrid.Row(), Text());
  FGrid.EditorTextChanged(Text());
}

void TAdvInplaceEdit::DblClick() {
  TCustomEdit::DblClick();
  // The handler gets the row before the column, unlike OnEditChange.
  if (FGrid.OnDblClickCell) FGrid.OnDblClickCell(&FGrid, FGrid.Row(), FGrid.Col());
}

// Follows the grid, so that Tab comes to KeyDown when the grid uses it.
bool TAdvInplaceEdit::WantTabs() { return FGrid.WantsTabKey(); }
