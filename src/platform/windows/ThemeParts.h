// Themed parts of the desktop's visual style (window caption buttons, combo-box and push
// buttons, spin arrows, check boxes and radio buttons), drawn through the platform's widget style into a raster image.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

enum class TThemePart {
  WindowCaption, WindowMinButton, WindowMaxButton, WindowCloseButton, ComboDropDown, PushButton,
  SpinUp, SpinDown, SpinUpHorz, SpinDownHorz, CheckBox, RadioButton
};
// Checked: a check box or radio button that is on (drawn as Normal by the other parts).
enum class TThemeState { Normal, Hot, Pressed, Disabled, Checked };

// True when a visual style is on (the platform's widget style draws the parts). Tests may fix
// the answer with SetVisualStylesActiveForTesting (nullptr asks the platform again).
bool VisualStylesActive();
void SetVisualStylesActiveForTesting(const bool* active);
// The colour-scheme name of the active visual style; empty: none that the desktop names. Tests
// may fix it (nullptr: the desktop's again).
String VisualStyleColorName();
void SetVisualStyleColorNameForTesting(const String* name);
// Draws the part over rect of surface (clipped to clip, in the surface's pixels).
void DrawThemePart(TPixelImage& surface, const TRect& clip, const TRect& rect, TThemePart part,
                   TThemeState state);
