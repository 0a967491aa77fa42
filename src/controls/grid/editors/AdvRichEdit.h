// TAdvRichEdit: the grid's rich-text control, both the rich-text cell editor and, hidden, the
// measure of rich-text cells. As the measure it keeps the size its content asks for; as the
// editor, with the grid's SizeWhileTyping.Height and not locked, it grows the current row while
// the text grows.
#pragma once

#include "platform/windows/StdControls.h"

#include <functional>

class TAdvStringGrid;

class TAdvRichEdit : public TRichEdit {
public:
  // Measuring: the grid's hidden measuring control rather than its cell editor. The grid's
  // settings (SizeWhileTyping, Multilinecells, WordWrap) are read as they are at each use.
  TAdvRichEdit(TAdvStringGrid* Grid, bool Measuring);
  TAdvStringGrid* Grid() const { return FGrid; }
  // The size the content asked for last (the measuring control).
  int ReqWidth = 0, ReqHeight = 0;
  bool Locked() const { return FLocked; }
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  // The platform's control keeps one window for its life; nothing to re-create.
  void RecreateWindow() {}
  // The grid's OnEndRowSize, after the editor grew the current row.
  std::function<void(TAdvRichEdit*, int Row)> OnEndRowSize;
  // The grid starts editing its new current cell (after Tab moved it).
  std::function<void(TAdvRichEdit*)> OnBeginCellEdit;
  // The grid ends cell editing: the focus went from the editor to the grid.
  std::function<void(TAdvRichEdit*)> OnEndCellEdit;
  // The grid's custom-editor exit flag: while it answers True a focus loss is dropped.
  std::function<bool()> CustomEditorExiting;

protected:
  // Tab (with the grid's goTabs) moves to the grid, which handles it and edits the next cell; Up
  // and Down go to the grid unless its cells take several lines.
  void KeyDown(TKey& Key, TShiftState Shift) override;
  // Focus going to the grid ends its cell editing first; dropped while the grid leaves a custom
  // editor.
  void FocusLost(TCustomControl* NewFocus) override;

private:
  void RequestResize(int Width, int Height);
  TAdvStringGrid* FGrid;
  bool FMeasuring;
  bool FLocked = false;
};
