// Opening files and folders in the desktop.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

#include <functional>
#include <vector>

// Opens a file, folder or URL with the desktop's default application (xdg-open). Returns at
// once; when the opener cannot start or fails (a desktop without an opener), an error box
// later tells the user what could not be opened.
void ShellOpen(const String& pathOrUrl);
// Opens the file manager on the folder of the files with the files selected (the file
// manager's D-Bus interface; when that is not answered, the folder of the first file is opened
// with xdg-open). Returns at once; a failure is told as ShellOpen's. Nothing for an empty list.
void ShellShowInFolder(const std::vector<String>& files);

// Side of the desktop's small (16) and large (32) file icons.
int ShellIconSize(bool large);
// The desktop icon theme's icon for a file or folder (for a path that does not exist, the icon
// of its file type), ShellIconSize pixels square; an empty image when the theme has none.
TPixelImage ShellFileIcon(const String& path, bool large);

// The desktop's stand-in for the system image list: the icon of one of the shell's stock icon
// numbers (0 a document, 3 a closed folder, 4 an open one, 8 a hard disk, 15 the computer, 31
// and 32 the recycle bin, ...), from the icon theme or else the toolkit's own pictures,
// ShellIconSize pixels square; an empty image for a number with no such icon.
TPixelImage ShellStockIcon(int index, bool large);

// "file://" URL of an absolute path, percent-encoded (UTF-8; "," is encoded too).
String FileUrl(const String& path);

// Test seam: while a recorder is set, commands are handed to it instead of being started.
using TShellCommandRecorder =
    std::function<void(const String& program, const std::vector<String>& args)>;
void SetShellCommandRecorderForTesting(TShellCommandRecorder recorder);
