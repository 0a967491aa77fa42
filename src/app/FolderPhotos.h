// A folder's photos put into a thumbnail view that says so when the folder cannot be read.
#pragma once

#include "platform/runtime/String.h"

class TImageListView;

// Loads the photos of folder into view, replacing its items. A folder that cannot be listed, or
// can be listed but not entered (its photos could be named, not opened), leaves the view empty
// with a text that it cannot be read and the system's reason; a folder read clears that text.
// Answers the system's error number, 0 when the folder was read.
int LoadFolderPhotos(TImageListView& view, const String& folder);
