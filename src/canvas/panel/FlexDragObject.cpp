// TFlexDragObject: showing and hiding the dragged group.
#include "canvas/panel/FlexDragObject.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/panel/FlexPanel.h"

namespace {
// Undo recording off in a window's history for the life of the guard.
struct TRecordingOff {
  THistory* History;
  // A null owner gives a null history and turns both ends of the guard into no-ops.
  explicit TRecordingOff(TFlexOwner* Owner) : History(Owner ? Owner->History() : nullptr) {
    if (History) History->DisableRecording();
  }
  ~TRecordingOff() {
    if (History) History->EnableRecording();
  }
  // A copy would enable recording twice for one disabling.
  TRecordingOff(const TRecordingOff&) = delete;
  TRecordingOff& operator=(const TRecordingOff&) = delete;
};
}  // namespace

TFlexDragObject::~TFlexDragObject() {
  if (FDragGroup && !FDragGroup->Parent()) {
    // The guard keeps the history, not the group, so its end still works after the group is freed.
    TRecordingOff off(FDragGroup->Owner());
    FDragGroup->Free();
  }
}

void TFlexDragObject::UpdateLink(TFlexPanel* Flex, int MouseX, int MouseY) {
  if (!Flex || !FDragGroup) return;
  TRecordingOff off(Flex);
  if (Flex->ActiveScheme()) Flex->ActiveScheme()->Add(FDragGroup);
  FDragGroup->SetLayer(Flex->ActiveLayer());
  // Pixels become document units before the grab offset, itself in document units, is taken off.
  // At scale 100 and origin 0, mouse x 50 gives 50000; with an offset of 2000 the group's left is
  // 48000.
  Flex->UnTransformPoint(MouseX, MouseY);
  FDragGroup->BeginUpdate();
  TFinally end{[this] { FDragGroup->EndUpdate(); }};
  FDragGroup->SetLeft(MouseX - FMouseDragDelta.X);
  FDragGroup->SetTop(MouseY - FMouseDragDelta.Y);
}

void TFlexDragObject::Unlink() {
  if (!FDragGroup) return;
  // The owner is read before SetOwner changes it, so the histories of both the window left and the
  // home window are silenced.
  TRecordingOff offHere(FDragGroup->Owner());
  TRecordingOff offHome(FDefaultFlex);
  if (TFlexControl* parent = FDragGroup->Parent()) parent->Extract(FDragGroup);
  FDragGroup->SetOwner(FDefaultFlex);
  FDragGroup->SetIsSelected(false);
  FDragGroup->SetLayer(nullptr);
  TPassControlRec rec;
  // Ends the walk even when SetID throws.
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  for (TFlexControl* c = PassControlsBegin(FDragGroup, rec); c; c = PassControlsNext(rec)) c->SetID(0);
  FDragGroup->SetLeft(0);
  FDragGroup->SetTop(0);
}
