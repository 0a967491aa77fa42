// Special folders of the desktop, mapped onto XDG folders, and the program's own folders.
#pragma once

#include "platform/runtime/String.h"

enum class TSpecialFolder {
  MyPictures,       // XDG_PICTURES_DIR
  MyDocuments,      // XDG_DOCUMENTS_DIR
  AppData,          // XDG_DATA_HOME
  CommonAppData,    // the installed, read-only share folder
  Temp,             // XDG_CACHE_HOME/quiltbook
  Config,           // XDG_CONFIG_HOME/quiltbook (stands in for the registry)
};

// The folder with a trailing "/". Never empty: falls back to the home folder.
String GetSpecialFolder(TSpecialFolder folder);
// The folder holding the executable, with a trailing "/".
String ProgramFolder();
// The executable's full path; empty when the system does not tell.
String ProgramFileName();
// The installed share folder (data shipped with the program), with a trailing "/":
// $QUILTBOOK_SHARE_DIR when set, else <program folder>/../share/quiltbook/.
String ShareFolder();
String HomeFolder();
