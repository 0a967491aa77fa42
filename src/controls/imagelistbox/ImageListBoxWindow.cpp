// TAdvSmoothImageListBox and the window system: window creation, the drop registration and its
// reports, and the write accessors of the published properties.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

// --- window ------------------------------------------------------------------------------------

void TAdvSmoothImageListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  if (BothFlows()) return;
  // The loader is stopped first and FLoaderDone is cleared before the restart, so the new thread
  // begins with the flag false. A window that is created again therefore starts a fresh load.
  StopLoaderThread();
  FLoaderDone = false;
  StartLoaderThread();
}

void TAdvSmoothImageListBox::SetOleDragDrop(bool v) {
  if (v == FOleDragDrop) return;
  if (v) {
    FOleDragDrop = true;
    FDropTarget = std::make_shared<TAdvSmoothImageListBoxDropTarget>(this);
    // The target exists before registration because it is handed over in the call. When
    // registration fails only the target is released; FOleDragDrop stays true.
    if (!RegisterDragDrop(FDropTarget, DropReaderMimeTypes())) FDropTarget.reset();
  } else if (DragDropRegistered()) {
    FOleDragDrop = false;
    // Registration is revoked while FDropTarget still holds the target; the reference is given up
    // afterwards.
    RevokeDragDrop();
    FDropTarget.reset();
  }
}

void TAdvSmoothImageListBox::DoOleDragDrop(const TOleDragSource& source, int x, int y) {
  // A drop ends any press in progress, whether or not a handler is assigned.
  FMouseDown = false;
  if (OnOleDragDrop) OnOleDragDrop(this, source, x, y);
}

void TAdvSmoothImageListBox::DoOleDragOver(const TOleDragSource& source, int x, int y,
                                           TDragState state, bool& accept) {
  if (OnOleDragOver) OnOleDragOver(this, source, x, y, state, accept);
}

// --- write accessors ---------------------------------------------------------------------------

void TAdvSmoothImageListBox::SetSelectedItemIndex(int v) {
  if (v == FSelectedItemIndex) return;
  SelectItem(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetItems(const TAdvSmoothImageListBoxItems& v) {
  // Assign fills the existing object instead of replacing it, so pointers to FItems stay valid.
  // The setters for the other parts below work the same way.
  FItems->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetTopLayerItems(const TAdvSmoothImageListBoxTopLayerItems& v) {
  FTopLayerItems->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetItemAppearance(const TAdvSmoothImageListBoxItemAppearance& v) {
  FItemAppearance->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetHeader(const TAdvSmoothImageListBoxHeader& v) {
  FHeader->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetFooter(const TAdvSmoothImageListBoxFooter& v) {
  FFooter->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetDefaultHTMLText(const TAdvSmoothImageListBoxHTMLText& v) {
  FDefaultHTMLText->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetScrollIndicator(const TAdvSmoothImageListBoxIndicator& v) {
  FScrollIndicator->Assign(v);
  Invalidate();
}

void TAdvSmoothImageListBox::SetThreadLoading(TAdvSmoothImageThreadLoading v) {
  if (v == FThreadLoading) return;
  FThreadLoading = v;
  // The new mode is stored before the wake-up, so a loader that wakes finds the current value.
  WakeLoader();
  Invalidate();
}

void TAdvSmoothImageListBox::SetKeyBoardLookUp(bool v) {
  if (v == FKeyBoardLookUp) return;
  FKeyBoardLookUp = v;
  // Text typed so far is dropped on switching either way, so an old prefix can't join the next
  // search.
  LookUpText.clear();
  Invalidate();
}

void TAdvSmoothImageListBox::SetSorted(bool v) {
  if (v == FSorted) return;
  FSorted = v;
  // Sorting runs on switching on only; switching off leaves the items in their present order.
  if (v) FItems->SortItems();
  Invalidate();
}
