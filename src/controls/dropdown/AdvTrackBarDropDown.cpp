// TAdvTrackBarDropDown: the track bar in the pop-up, the position kept in step with the edit,
// Up and Down keys and the sideways mouse drag over the edit.
#include "controls/dropdown/AdvTrackBarDropDown.h"

#include "controls/foundation/EventGuard.h"

#include <algorithm>

TAdvTrackBarDropDown::TAdvTrackBarDropDown() : FTrackBar(std::make_unique<TTrackBar>()) {
  FTrackBar->SetBounds(0, 0, Width(), 40);
  FTrackBar->SetMin(FMin);
  FTrackBar->SetMax(FMax);
  FTrackBar->SetPageSize(FPageSize);
  FTrackBar->SetFrequency(FFrequency);
  FTrackBar->SetPosition(FPosition);
  FTrackBar->OnChange = [this](TTrackBar*) { TrackBarChanged(); };
  // The pop-up that the press opens takes the mouse; a drag goes on over the edit through it.
  DropDownForm()->OnMouseMove = [this](TPoint screenPos, TShiftState shift) {
    if (!FDragging) return;
    const TPoint p = ScreenToClient(screenPos);
    MouseMove(shift, p.X, p.Y);
  };
  DropDownForm()->OnMouseUp = [this](TPoint, TShiftState) { FDragging = false; };
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetEditType(ekInteger);
  DropDownHeader().SetVisible(false);
  DropDownFooter().SetVisible(false);
}

TAdvTrackBarDropDown::~TAdvTrackBarDropDown() {
  DropDownForm()->OnMouseMove = nullptr;
  DropDownForm()->OnMouseUp = nullptr;
  FTrackBar->OnChange = nullptr;
  SetDropDownControl(nullptr);
}

void TAdvTrackBarDropDown::SetMin(int value) {
  FTrackBar->SetMin(value);
  FMin = FTrackBar->Min();
  FMax = FTrackBar->Max();
  FollowTrackBar();
}

void TAdvTrackBarDropDown::SetMax(int value) {
  FTrackBar->SetMax(value);
  FMin = FTrackBar->Min();
  FMax = FTrackBar->Max();
  FollowTrackBar();
}

void TAdvTrackBarDropDown::FollowTrackBar() {
  if (FTrackBar->Position() != FPosition) TrackBarChanged();
}

void TAdvTrackBarDropDown::SetPosition(int value) {
  FTrackBar->SetPosition(value);
  if (FTrackBar->Position() != FPosition) TrackBarChanged();
}

void TAdvTrackBarDropDown::SetPageSize(int value) {
  FPageSize = value;
  FTrackBar->SetPageSize(value);
}

void TAdvTrackBarDropDown::SetFrequency(int value) {
  FFrequency = value;
  FTrackBar->SetFrequency(value);
}

void TAdvTrackBarDropDown::TrackBarChanged() {
  FPosition = FTrackBar->Position();
  SetTextDirect(IntToStr(FPosition));
  if (OnTrackChange) GuardedEvent([&] { OnTrackChange(this); });
}

void TAdvTrackBarDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  // A click outside keeps the position chosen in the pop-up.
  DropDownForm()->CloseCancels = false;
  FTrackBar->SetMin(FMin);
  FTrackBar->SetMax(FMax);
  FTrackBar->SetPosition(FPosition);
  FTrackBar->SetPageSize(FPageSize);
  FTrackBar->SetFrequency(FFrequency);
  FTrackBar->SetWidth(Width());
  SetDropDownControl(FTrackBar.get());
}

void TAdvTrackBarDropDown::Change() {
  TAdvCustomDropDown::Change();
  int value = 0;
  if (TryStrToInt(ReadText(), value)) SetPosition(value);
}

void TAdvTrackBarDropDown::KeyDown(TKey& key, TShiftState shift) {
  TAdvCustomDropDown::KeyDown(key, shift);
  if (EditorEnabled() || (shift & ssAlt)) return;
  // Up lowers the value and Down raises it, a Frequency at a time, never past the range.
  if (key == VK_UP) {
    if (FPosition - FFrequency >= FMin) SetPosition(FPosition - FFrequency);
    key = 0;
  } else if (key == VK_DOWN) {
    if (FPosition + FFrequency <= FMax) SetPosition(FPosition + FFrequency);
    key = 0;
  }
}

void TAdvTrackBarDropDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomDropDown::MouseDown(button, shift, x, y);
  if (!DropDownEnabled() || EditorEnabled()) return;
  FLastX = x;
  FDragging = true;
}

void TAdvTrackBarDropDown::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomDropDown::MouseMove(shift, x, y);
  if (!FDragging) return;
  // Whole PageSize steps per mouse message, toward zero; the rest of a move is lost.
  const int delta = (x - FLastX) / std::max(1, FPageSize);
  FLastX = x;
  if (delta != 0) SetPosition(FPosition + delta);
}

void TAdvTrackBarDropDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomDropDown::MouseUp(button, shift, x, y);
  FDragging = false;
}
