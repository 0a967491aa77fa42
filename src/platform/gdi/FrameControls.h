// Classic three-dimensional edges and frame controls (buttons, scroll and combo-box arrows),
// drawn in the classic system colours.
#pragma once

#include "platform/gdi/DeviceContext.h"

enum : unsigned {
  BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};
enum : unsigned {
  BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF,
  BF_MIDDLE = 0x800, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000,
};
enum : unsigned { DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : unsigned {
  DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2, DFCS_SCROLLRIGHT = 0x3,
  DFCS_SCROLLCOMBOBOX = 0x5, DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIO = 0x4, DFCS_BUTTONPUSH = 0x10,
  DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_HOT = 0x1000,
  DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000,
};

// Draws the edges named by flags; with BF_ADJUST rect shrinks to what lies inside them.
void DrawEdge(TDeviceContext& dc, TRect& rect, unsigned edge, unsigned flags);
// A push button, check box or radio button (DFC_BUTTON with DFCS_BUTTONPUSH, DFCS_BUTTONCHECK or
// DFCS_BUTTONRADIO; DFCS_CHECKED marks the box) or a scroll-bar or combo-box button with its
// arrow (DFC_SCROLL). False for kinds it does not draw.
bool DrawFrameControl(TDeviceContext& dc, const TRect& rect, unsigned type, unsigned state);
