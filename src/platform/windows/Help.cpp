// Help contexts: local HTML pages of the share folder, opened in the browser.
#include "platform/windows/Help.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/windows/Shell.h"

String HelpFileOfContext(int context) {
  String folder = ShareFolder() + u"help/";
  if (context > 0) {
    String page = folder + IntToStr(context) + u".html";
    if (FileExists(page)) return page;
  }
  return folder + u"index.html";
}

void ShowHelpContext(int context) { ShellOpen(FileUrl(HelpFileOfContext(context))); }
