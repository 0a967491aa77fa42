// The visual-styles binding of the control library: loaded once at start-up, read by every
// control family. Themes are opened by class name ("window", "button", "combobox", "spin") and
// parts drawn by the class's part and state numbers.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

// An open theme: the class it was opened for; null when none.
struct TThemeData {
  String ClassName;
};
using HTHEME = TThemeData*;

// Part and state numbers of the classes the controls draw.
enum : int { WP_CAPTION = 1, WP_MINBUTTON = 15, WP_MAXBUTTON = 17, WP_CLOSEBUTTON = 18 };
enum : int { CP_DROPDOWNBUTTON = 1, BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3 };
// States of check boxes and radio buttons: off, or on (CBS_CHECKEDNORMAL, RBS_CHECKEDNORMAL).
enum : int { CBS_UNCHECKEDNORMAL = 1, CBS_CHECKEDNORMAL = 5 };
enum : int { SPNP_UP = 1, SPNP_DOWN = 2, SPNP_UPHORZ = 3, SPNP_DOWNHORZ = 4 };
enum : int { TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4 };

// The binding's state: Loaded while the library is held.
bool UxThemeLoaded();
// Binds the library (again only after UnloadUxThemeApi); UnloadUxThemeApi releases it.
void LoadUxThemeApi();
void UnloadUxThemeApi();

// The bound entries. Without the binding: IsThemeActive false, OpenThemeData null, the
// drawing does nothing.
bool IsThemeActive();
HTHEME OpenThemeData(const void* window, const String& classList);
void CloseThemeData(HTHEME theme);
// Draws the part into rect of the canvas's device (the canvas's clip applies).
void DrawThemeBackground(HTHEME theme, TCanvas& canvas, int part, int state, const TRect& rect);
// The colour-scheme name of the active style ("NormalColor", "HomeStead", "Metallic", ...);
// empty when the entry has nothing to report.
String GetCurrentThemeColorName();
