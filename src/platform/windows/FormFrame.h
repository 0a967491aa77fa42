// What the window system shows of a form's frame, and the control that holds a form's focus.
#pragma once

#include "platform/runtime/String.h"
#include "platform/windows/Forms.h"

// The title on the form's frame: its caption alone.
String FrameCaption(TForm& form);

// The buttons the form asks the window system for on its frame (none for a frameless one).
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
int BorderIcons(TForm& form);

// The control of ours that holds the form's focus; nullptr for none.
TCustomControl* ActiveControl(TForm& form);

// Test seam: the window system asks the form's window to close (the frame's close button, Alt+F4).
void SimulateWindowClose(TForm& form);
