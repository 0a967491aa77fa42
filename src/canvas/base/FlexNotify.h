// The canvas's change notifications, shared by the control base, the panel and notify links.
#pragma once

enum TFlexNotify {
  fnName, fnID, fnRect, fnAnchorPoints, fnEditPoints, fnLinkPoints, fnOrder, fnParent, fnLoaded,
  fnLayers, fnSchemes, fnCreated, fnDestroyed, fnSelect, fnSelectPoint, fnScale, fnPan, fnChange
};
