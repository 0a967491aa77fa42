// TLinkPointProp: a connector end attached to a control. The link registers the attached point
// among the target's link points, so the target moves the point along with itself.
#pragma once

#include "canvas/base/RefProps.h"
#include "platform/gdi/Geometry.h"

class TLinkPointProp : public TLinkProp {
public:
  // Raises "Can't create link prop" unless the list belongs to a control.
  TLinkPointProp(TPropList* AOwner, const String& AName);
  ~TLinkPointProp() override;

  // The attached point in absolute document units.
  const TPoint& LinkPoint() const { return FLinkPoint; }
  void SetLinkPoint(const TPoint& Value);

  // Refuses the current target, the connector itself and its containers; never targets a
  // property.
  bool SetLink(TFlexControl* Control, TCustomProp* Prop) override;
  // A link-point notice that does not move this end is dropped.
  void LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) override;

private:
  TFlexControl* FConnector = nullptr;
  TPoint FLinkPoint;
  TPoint FSavedPoint;
  TRect FSavedRect;
};
