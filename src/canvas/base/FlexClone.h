// TFlexClone: a control that shows another control, its source, of this or another document.
// With AutoSize it keeps the source's size (Width and Height locked) and paints it unscaled;
// without, it paints the source stretched into its own rectangle.
#pragma once

#include "canvas/base/FlexControl.h"

class TLinkProp;
struct TNotifyLinkInfo;

class TFlexClone : public TFlexControl {
public:
  TLinkProp* SourceProp() const { return FSourceProp; }
  TBoolProp* AutoSizeProp() const { return FAutoSizeProp; }
  TFlexControl* Source() const;
  bool SizeLocked() const { return FSizeLock; }

  // The source's refresh margins are added, scaled to the clone's size without AutoSize.
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void ControlDestroy() override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  void SetSizeLock(bool Lock);
  void UpdateSize();
  void SourceNotify(const TNotifyLinkInfo& Info);
  // A source that would show the clone inside itself: the clone, an ancestor or another clone.
  bool RefusedSource(TFlexControl* Source) const;
  void PaintStretched(TCanvas& Canvas, const TRect& PaintRect, TFlexControl& Source);

  TLinkProp* FSourceProp = nullptr;
  TBoolProp* FAutoSizeProp = nullptr;
  bool FSizeLock = false;
  bool FPainting = false;
};
