// A scroll bar control: two arrow buttons, a track and a thumb in the classic look. Arrow clicks
// step by SmallChange, track clicks by LargeChange, the thumb can be dragged; every step is a
// scroll with its code, and releasing the mouse ends the scroll (scEndScroll). A held arrow or
// track repeats its step (first after 400 ms, then every 100 ms) while the mouse stays on it.
#pragma once

#include "platform/windows/Controls.h"
#include "platform/windows/Timers.h"

#include <functional>

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode {
  scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
};

class TScrollBar : public TCustomControl {
public:
  TScrollBar();

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  // Where the parent places the bar (the parent lays it out).
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value) { FAlign = value; }
  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  // Kept within [Min, Max].
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value) { FSmallChange = value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value) { FLargeChange = value; }

  // One scroll as the user's input makes it: the code's new position (pos for scPosition and
  // scTrack) within [Min, Max], OnScroll, which may change it, then Position.
  void Scroll(TScrollCode code, int pos = 0);

  std::function<void(TScrollBar*, TScrollCode, int& ScrollPos)> OnScroll;
  std::function<void(TScrollBar*)> OnChange;

  // The parts of the bar.
  enum class TPart { None, Back, Forward, TrackBefore, TrackAfter, Thumb };
  // Lengths along the bar: the arrow buttons (Arrow long at each end), the track between them
  // and the thumb on it (ThumbLength 0: no thumb).
  struct TLayout {
    int arrow;
    int trackStart;
    int trackEnd;
    int thumbStart;
    int thumbLength;  // 0: no thumb
  };
  TLayout Layout() const;
  // The rectangle of the span [start, end) along the bar, across its whole breadth.
  TRect SpanRect(int start, int end) const;
  // The part held down by the left button, and the part under the mouse (None outside the bar).
  TPart PressedPart() const { return FPressed; }
  TPart HotPart() const { return FHot; }
  // When set, draws the bar on Canvas over its client area instead of the classic look.
  std::function<void(TScrollBar* Bar, TCanvas& Canvas)> OnDrawBar;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;

private:
  // The step of the pressed arrow or track part, when the mouse is still on it.
  void RepeatStep();
  TPart PartAt(int x, int y) const;
  int Along(int x, int y) const { return FKind == sbVertical ? y : x; }
  // Positions the thumb can take beyond Min (the last page starts at Max - PageSize + 1).
  long long Scrollable() const;

  TScrollBarKind FKind = sbHorizontal;
  TAlign FAlign = alNone;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
  TPart FPressed = TPart::None;
  TPart FHot = TPart::None;
  int FDragOffset = 0;
  int FTrackPos = 0;
  TPoint FMouse;
  TRepeatTimer FRepeat;
};
