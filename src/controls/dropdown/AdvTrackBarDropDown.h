// TAdvTrackBarDropDown: an integer drop-down edit whose pop-up holds the platform's track bar.
// The edit shows the position; the user picks it by dragging the track bar, by Up and Down in
// the edit, or by dragging the mouse sideways over the non-editable edit.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "platform/windows/StdControls.h"

class TAdvTrackBarDropDown : public TAdvCustomDropDown {
public:
  TAdvTrackBarDropDown();
  ~TAdvTrackBarDropDown() override;

  int Min() const { return FMin; }
  // The track bar's resulting Min (a Min above Max raises Max); a position left outside the
  // range moves into it.
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  // Kept inside [Min, Max]; a change shows the new position in the edit and fires
  // OnTrackChange.
  void SetPosition(int value);
  // The track bar's page step and the pixels of a sideways drag per step; values below 1 count
  // as 1 while dragging.
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value);
  // The step of Up and Down and the distance between tick marks.
  int Frequency() const { return FFrequency; }
  void SetFrequency(int value);
  TTrackBar& TrackBar() { return *FTrackBar; }
  // After every change of the position, once the edit shows it.
  std::function<void(TAdvTrackBarDropDown*)> OnTrackChange;

protected:
  void DoBeforeDropDown() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // A text that is an integer moves the position to it; any other text leaves it.
  void Change() override;

private:
  void TrackBarChanged();
  // The track bar's position after a range change, taken over when it moved.
  void FollowTrackBar();
  std::unique_ptr<TTrackBar> FTrackBar;
  int FMin = 0, FFrequency = 1, FPageSize = 2, FMax = 10, FPosition = 0;
  bool FDragging = false;
  int FLastX = 0;
};
