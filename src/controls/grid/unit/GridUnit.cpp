// The grid unit's start-up and small routines.
#include "controls/grid/unit/GridUnit.h"

#include "controls/grid/focus/FocusFrame.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/windows/ClipboardFormats.h"
#include "platform/windows/Controls.h"
#include "platform/windows/WindowHook.h"

#include <mutex>

namespace {
// Sets up the process-wide state of the grid: a window-position hook, the clipboard format and
// message numbers, and the picker probe. GridStartup fills these variables and small getters hand
// them out. The hook can be removed and put back, while the call_once part runs a single time and
// its values outlive GridShutdown.
unsigned gCellsFormat = 0, gEditDone = 0, gEditProp = 0, gShiftFocus = 0;
bool gPickerAvailable = false;
HHOOK gHook = 0;
// The common-controls library answers as a current system's, version 6.16.
constexpr int kComCtl32VersionMS = 6 * 65536 + 16;
// The first version with the date-time picker the editors use: 4.70 or later.
constexpr int kPickerVersionMS = 0x00040045;

// Lowers ASCII A to Z only; other letters stay as they are.
String Folded(const String& s) {
  String r = s;
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return r;
}
}  // namespace

unsigned RegisterGridMessage(const String& Name) { return RegisterWindowMessage(Name); }

void GridStartup() {
  // The hook goes with GridShutdown; a later start-up puts it back.
  if (gHook == 0) gHook = SetWindowPosHook(FocusFrameHook);
  static std::once_flag once;
  std::call_once(once, [] {
    SetFocusGrid(nullptr, nullptr);
    // 6.16 packs to 0x00060010, which is above 0x00040045 (4.69), so the probe succeeds.
    gPickerAvailable = GetFileVersionMS(u"comctl32.dll") > kPickerVersionMS;
    gCellsFormat = RegisterClipboardFormat(kGridCellsFormatName);
    gEditDone = RegisterGridMessage(u"GridEditDone");
    gEditProp = RegisterGridMessage(u"GridEditProp");
    gShiftFocus = RegisterGridMessage(u"DTPShiftFocus");
  });
}

void GridShutdown() {
  // The handle is cleared only after a successful unhook; otherwise it stays set and GridStartup
  // adds no second hook.
  if (gHook != 0 && UnhookWindowPosHook(gHook)) gHook = 0;
  SetFocusGrid(nullptr, nullptr);
}

bool GridWindowHookInstalled() { return gHook != 0; }

unsigned GridCellsClipboardFormat() { return gCellsFormat; }
unsigned GridEditDoneMessage() { return gEditDone; }
unsigned GridEditPropMessage() { return gEditProp; }
unsigned DTPShiftFocusMessage() { return gShiftFocus; }
bool DateTimePickerAvailable() { return gPickerAvailable; }

char16_t GridTimeSeparator() { return FormatSettings().TimeSeparator; }
char16_t GridDateSeparator() { return FormatSettings().DateSeparator; }
char16_t GridThousandSeparator() { return FormatSettings().ThousandSeparator; }
char16_t GridDecimalSeparator() { return FormatSettings().DecimalSeparator; }
String GridShortDateFormat() { return FormatSettings().ShortDateFormat; }
String GridShortTimeFormat() { return FormatSettings().ShortTimeFormat; }
String GridLongTimeFormat() { return FormatSettings().LongTimeFormat; }

void SetWindowExTransparent(TCustomControl& Window) { Window.SetMouseTransparent(true); }

// The whole string is compared, so a name with a path in front gives -1, even for this library.
int GetFileVersionMS(const String& FileName) {
  return Folded(FileName) == u"comctl32.dll" ? kComCtl32VersionMS : -1;
}
