// TAdvRichEdit: the grid's rich-text control, both the rich-text cell editor and, hidden, the
// measure of rich-text cells. As the measure it keeps the size its content asks for; as the
// editor, with GrowRowWhileTyping and not locked, it grows the current row while the text grows.
#pragma once

#include "platform/windows/StdControls.h"

#include <functional>

class TBaseGrid;

class TAdvRichEdit : public TRichEdit {
public:
  // Measuring: the grid's hidden measuring control rather than its cell editor.
  TAdvRichEdit(TBaseGrid* Grid, bool Measuring);
  TBaseGrid* Grid() const { return FGrid; }
  // The size the content asked for last (the measuring control).
  int ReqWidth = 0, ReqHeight = 0;
  // The grid's SizeWhileTyping.Height.
  bool GrowRowWhileTyping = false;
  bool Locked() const { return FLocked; }
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  // The platform's control keeps one window for its life; nothing to re-create.
  void RecreateWindow() {}
  // The grid's OnEndRowSize, after the editor grew the current row.
  std::function<void(TAdvRichEdit*, int Row)> OnEndRowSize;

private:
  void RequestResize(int Width, int Height);
  TBaseGrid* FGrid;
  bool FMeasuring;
  bool FLocked = false;
};
