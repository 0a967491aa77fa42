// The grid unit's start-up and small routines: the format characters and strings the grid reads,
// the grid's clipboard format and its registered messages.
#pragma once

#include "platform/runtime/String.h"

class TCustomControl;

// The clipboard format of grid cells between grids; carried as application/x-quiltbook-grid-cells.
inline constexpr char16_t kGridCellsFormatName[] = u"grid-cells";

// Once per process: the focus grid cleared, the window hook that moves the focus frame with its
// grid installed, the date-time picker probed, the clipboard format and the messages registered.
// Later calls do nothing.
void GridStartup();
// Removes the window hook and forgets the focus grid.
void GridShutdown();
bool GridWindowHookInstalled();

// The numbers of the grid's clipboard format and of its messages ("GridEditDone",
// "GridEditProp", "DTPShiftFocus"), which become custom events posted to the control; 0 before
// GridStartup.
unsigned GridCellsClipboardFormat();
unsigned GridEditDoneMessage();
unsigned GridEditPropMessage();
unsigned DTPShiftFocusMessage();
// The date-time picker editor is offered (the platform's picker is always there).
bool DateTimePickerAvailable();

// The platform's RegisterWindowMessage: the same name always gives the same number, from 0xC000
// up; names compare without case.
unsigned RegisterGridMessage(const String& Name);

char16_t GridTimeSeparator();
char16_t GridDateSeparator();
char16_t GridThousandSeparator();
char16_t GridDecimalSeparator();
String GridShortDateFormat();
String GridShortTimeFormat();
String GridLongTimeFormat();

// The window lets the mouse through to what lies beneath it.
void SetWindowExTransparent(TCustomControl& Window);

// The high 32 bits of a file's version (major x 65536 + minor): the common-controls library
// ("comctl32.dll") answers as a current system's (6.16); every other file has no version
// information here and gives -1.
int GetFileVersionMS(const String& FileName);
