// TFlexGroup: a control whose children move, resize, turn and hit-test as one. Its rectangle is
// always the union of its children, which start at (0, 0) relative to it.
#pragma once

#include "canvas/base/FlexControl.h"

class TFlexGroup : public TFlexControl {
public:
  // True when any child, the topmost first, is hit.
  bool IsPointInside(int PaintX, int PaintY) override;
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;
  void Translate(const TTranslateInfo& TranslateInfo) override;
  bool EndGroupUngroup() override;
  // Makes the group's rectangle the union of its children (postponed while grouping).
  void RefreshBounds();

protected:
  void ControlCreate() override;
  bool GetIsUngroupable() override { return true; }
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  void PropBeforeChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;

private:
  bool ReplayedByHistory() const;
  // Shifts every child by (DX, DY) and answers nothing.
  void ShiftChildren(int DX, int DY);
  void MoveLinkedDescendants();
  void ResizeDescendants();

  bool FGroupResize = false;
  bool FGroupMove = false;
  bool FBoundsChanging = false;
  TRect FOldDocRect;
  bool FNeedRefreshBounds = false;
};
