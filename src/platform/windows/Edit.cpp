// TCustomEdit.
#include "platform/windows/Edit.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"
#include "platform/windows/Clipboard.h"

#include <algorithm>

// Keeps a line of text with a selection given by FSelStart and FSelLength, both counted in
// char16_t units of FText. Typing, deleting, cutting and pasting go through ReplaceSelection,
// which updates text, caret and modified flag before reporting the change. The caret is the start
// of an empty selection. Paint and CaretAt lay the text out by the same rules, so a change to
// alignment or measuring in one must be made in the other.
TCustomEdit::TCustomEdit() {
  SetColor(clWindow);
  SetTabStop(true);
  SetCursor(crIBeam);
  SetBounds(Left(), Top(), 121, 21);
}

// Leaves FModified as it was, unlike ReplaceSelection, which sets it.
void TCustomEdit::SetText(const String& value) {
  FText = value;
  FSelStart = static_cast<int>(FText.size());
  FSelLength = 0;
  Change();
  Invalidate();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetSelStart(int value) {
  // The clamp lets callers step past either end: Left at position 0 passes -1 and stays at 0.
  FSelStart = std::clamp(value, 0, static_cast<int>(FText.size()));
  FSelLength = 0;
  Invalidate();
}

void TCustomEdit::SetSelLength(int value) {
  // Limited to what follows the start: with 5 characters and a start of 3, a request for 10 gives
  // 2.
  FSelLength = std::clamp(value, 0, static_cast<int>(FText.size()) - FSelStart);
  Invalidate();
}

String TCustomEdit::SelText() const {
  return FText.substr(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength));
}

void TCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = static_cast<int>(FText.size());
  Invalidate();
}

void TCustomEdit::SetPasswordChar(char16_t value) {
  FPasswordChar = value;
  Invalidate();
}

String TCustomEdit::DisplayText() const {
  // One mask character for each unit of FText, so selection offsets fit the shown string too.
  return FPasswordChar ? String(FText.size(), FPasswordChar) : FText;
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value;
  Invalidate();
}

void TCustomEdit::SetAlignment(TEditAlignment value) {
  FAlignment = value;
  Invalidate();
}

void TCustomEdit::SetLayout(TEditLayout value) {
  FLayout = value;
  Invalidate();
}

TRect TCustomEdit::TextRect() const {
  if (FHasTextRect) return FTextRect;
  int b = FBorderStyle == bsSingle ? 2 : 0;
  // With a single border, 121 by 21 gives {3, 2, 118, 19}: two pixels of frame, and one more of
  // space at the left and right.
  return {b + 1, b, Width() - b - 1, Height() - b};
}

void TCustomEdit::SetTextRect(const TRect& r) {
  FTextRect = r;
  FHasTextRect = true;
  Invalidate();
}

// An empty text deletes the selection. The caret ends after the inserted text, and the selection
// is settled before Change so that a handler sees consistent state.
void TCustomEdit::ReplaceSelection(const String& text) {
  FText.replace(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength), text);
  FSelStart += static_cast<int>(text.size());
  FSelLength = 0;
  FModified = true;
  Change();
  Invalidate();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  ReplaceSelection(ClipboardText());
}

void TCustomEdit::CutToClipboard() {
  if (FReadOnly || FSelLength == 0 || FPasswordChar) return;
  SetClipboardText(SelText());
  ReplaceSelection(String());
}

void TCustomEdit::CopyToClipboard() {
  if (FSelLength > 0 && !FPasswordChar) SetClipboardText(SelText());
}

void TCustomEdit::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const int n = static_cast<int>(FText.size());
  const bool ctrl = shift & ssCtrl;
  switch (key) {
    // A selection collapses to the end the arrow points to: with 2 to 5 selected, Left goes to 2
    // and Right to 5.
    case VK_LEFT: SetSelStart(FSelLength > 0 ? FSelStart : FSelStart - 1); break;
    case VK_RIGHT: SetSelStart(FSelLength > 0 ? FSelStart + FSelLength : FSelStart + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(n); break;
    case VK_DELETE:
      if (FReadOnly) break;
      if (shift & ssShift) {
        CutToClipboard();
      } else if (FSelLength > 0) {
        ReplaceSelection(String());
      } else if (FSelStart < n) {
        // With nothing selected, the character after the caret is selected first, so that
        // ReplaceSelection removes it.
        FSelLength = 1;
        ReplaceSelection(String());
      }
      break;
    case VK_INSERT:
      if (shift & ssShift) PasteFromClipboard();
      else if (ctrl) CopyToClipboard();
      break;
    case 'V':
      if (ctrl) PasteFromClipboard();
      break;
    case 'X':
      if (ctrl) CutToClipboard();
      break;
    case 'C':
      if (ctrl) CopyToClipboard();
      break;
    case 'A':
      if (ctrl) SelectAll();
      break;
    default: break;
  }
}

void TCustomEdit::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  if (key == 0 || FReadOnly) return;
  // Handled before the control character test below, which would drop it. Without a selection, the
  // character before the caret becomes the selection.
  if (key == VK_BACK) {
    if (FSelLength == 0 && FSelStart > 0) {
      --FSelStart;
      FSelLength = 1;
    }
    if (FSelLength > 0) ReplaceSelection(String());
    return;
  }
  if (key < 32) return;
  // The selection is about to be replaced, so its length does not count: at a limit of 5, a full
  // text with 2 selected still accepts a character. A limit of 0 means none.
  if (FMaxLength > 0 && static_cast<int>(FText.size()) - FSelLength >= FMaxLength) return;
  ReplaceSelection(String(1, key));
}

// Returns the last character boundary at or left of x, not the nearest: with boundaries at 0, 10
// and 20, x = 19 gives 1. A click left of the text gives 0.
int TCustomEdit::CaretAt(int x) {
  TRect r = TextRect();
  Canvas().Font().Assign(Font());
  const String shown = DisplayText();
  int w = Canvas().TextWidth(shown);
  int start = r.Left;
  if (FAlignment == taRightJustify) start = r.Right - w;
  else if (FAlignment == taCenter) start = r.Left + (r.Width() - w) / 2;
  int best = 0;
  for (int i = 0; i <= static_cast<int>(FText.size()); ++i) {
    int cx = start + Canvas().TextWidth(shown.substr(0, static_cast<std::size_t>(i)));
    if (cx <= x) best = i;
  }
  return best;
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (TabStop() && !Focused()) SetFocus();
  // Comes after SetFocus, so that the click's caret position replaces a selection DoEnter may have
  // made by then.
  if (button == TMouseButton::mbLeft) SetSelStart(CaretAt(x));
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::DoEnter() {
  if (FAutoSelect) SelectAll();
  TCustomControl::DoEnter();
}

void TCustomEdit::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  if (!Transparent()) {
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  c.Font().Assign(Font());
  TRect r = TextRect();
  const String shown = DisplayText();
  int w = c.TextWidth(shown);
  int x = r.Left;
  if (FAlignment == taRightJustify) x = r.Right - w;
  else if (FAlignment == taCenter) x = r.Left + (r.Width() - w) / 2;
  // Never negative, so text taller than the rectangle starts at its top. A height of 17 with text
  // of 13 leaves 4, and centring moves it down by 2.
  const int free = std::max(0, r.Height() - c.TextHeight(u"Wg"));
  const int y = r.Top + (FLayout == elTop ? 0 : FLayout == elBottom ? free : free / 2);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  if (!Enabled()) c.Font().SetColor(clGrayText);
  c.TextRect(r, x, y, shown);
  const String selected = shown.substr(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength));
  // The selected part is drawn a second time over its highlight, placed by the width of the text
  // before it.
  if (Focused() && FSelLength > 0) {
    int sx = x + c.TextWidth(shown.substr(0, static_cast<std::size_t>(FSelStart)));
    int sw = c.TextWidth(selected);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clHighlight);
    c.FillRect({sx, y, sx + sw, y + c.TextHeight(u"Wg")});
    c.Font().SetColor(clHighlightText);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(sx, y, selected);
  } else if (Focused()) {
    int cx = x + c.TextWidth(shown.substr(0, static_cast<std::size_t>(FSelStart)));
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    c.MoveTo(cx, y);
    c.LineTo(cx, y + c.TextHeight(u"Wg"));
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  PaintFrame();
}

void TCustomEdit::PaintFrame() {
  // The handle is tested here because it is dereferenced below.
  if (FBorderStyle != bsSingle || !Canvas().Handle()) return;
  TRect r = ClientRect();
  DrawEdge(*Canvas().Handle(), r, EDGE_SUNKEN, BF_RECT);
}
