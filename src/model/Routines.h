// Small routines the model and the main window share.
#pragma once

#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"

// Opens the file manager with the file selected. FileName is one path, or several paths each
// in double quotes, separated by ",". Failures are not reported.
void ShowInExplorer(const String& FileName);
// CR becomes LF; every run from "<" to the next ">" is deleted (a "<" inside a run restarts it).
String StripTags(StringView Text);
// The first installed of the memo fonts the program prefers; empty when none is.
String GetPreferredFontName();
// One camera name from Exif make and model, e.g. "NIKON CORPORATION" + "NIKON D90" gives
// "NIKON D90".
String MakeCameraName(StringView Make, StringView Model);
// True when an entry of List begins with Folder plus "/", ASCII letter case ignored.
bool ListHasPathUnderFolder(const TStringList& List, StringView Folder);
// Deletes the first entry whose object is Obj; nothing when there is none.
void RemoveListObject(TStringList& List, const void* Obj);
