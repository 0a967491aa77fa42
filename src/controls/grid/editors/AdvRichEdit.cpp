// TAdvRichEdit.
#include "controls/grid/editors/AdvRichEdit.h"

#include "controls/grid/core/AdvStringGrid.h"

TAdvRichEdit::TAdvRichEdit(TAdvStringGrid* Grid, bool Measuring) : FGrid(Grid), FMeasuring(Measuring) {
  OnRequestResize = [this](TRichEdit*, int w, int h) { RequestResize(w, h); };
}

void TAdvRichEdit::RequestResize(int Width, int Height) {
  // The measuring control only records the size and never touches the grid's rows.
  if (FMeasuring) {
    ReqWidth = Width;
    ReqHeight = Height;
    return;
  }
  if (!FGrid || !FGrid->SizeWhileTyping.Height || FLocked) return;
  const int row = FGrid->Row();
  const TRect cell = FGrid->CellRectEx(FGrid->Col(), row);
  // Grows only while the grown cell still fits in the grid.
  if (FGrid->RowHeights(row) < Height + 5 && cell.Top + Height + 5 < FGrid->Height()) {
    SetHeight(Height + 9);
    FGrid->SetRowHeights(row, Height + 10);
    if (OnEndRowSize) OnEndRowSize(this, row);
  }
}

void TAdvRichEdit::KeyDown(TKey& Key, TShiftState Shift) {
  TRichEdit::KeyDown(Key, Shift);
  if (!FGrid) return;
  // The key is copied because Key is cleared before the grid gets it, which marks it as handled
  // here.
  const TKey key = Key;
  if (key == VK_TAB && (FGrid->Options() & goTabs)) {
    Key = 0;
    FGrid->SetFocus();
    static_cast<TCustomControl*>(FGrid)->HandleKeyPress(key, Shift, String());
    if (OnBeginCellEdit) OnBeginCellEdit(this);
  } else if ((key == VK_UP || key == VK_DOWN) && !FGrid->WordWrap() && !FGrid->Multilinecells) {
    Key = 0;
    FGrid->SetFocus();
    static_cast<TCustomControl*>(FGrid)->HandleKeyPress(key, Shift, String());
  }
}

void TAdvRichEdit::FocusLost(TCustomControl* NewFocus) {
  if (CustomEditorExiting && CustomEditorExiting()) return;
  // Cell editing ends before the base class learns of the lost focus.
  if (FGrid && NewFocus == FGrid && OnEndCellEdit) OnEndCellEdit(this);
  TRichEdit::FocusLost(NewFocus);
}
