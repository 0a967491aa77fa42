// The folders the program keeps beside the data folder (the recovery's, and those that keep
// files set aside): looked at, removed and renamed without ever following a symbolic link, and
// bounded in number.
#pragma once

#include "platform/runtime/String.h"

#include <vector>

// The files such a folder may hold: the project file, album files named by a GUID, and what an
// atomic write of one of them that was cut short left (its temporary file).
bool IsRecoveryFileName(StringView Name, StringView ProjectName);

// The files of a recovery folder that a restore writes, the project file last: its album files
// (not the sample albums', which the start writes anew, nor what a write cut short left).
std::vector<String> RecoveredFileNames(const String& Folder, const String& ProjectName);

// What is at a folder's place, seen without following a link.
enum class TFolderState {
  Missing,
  Own,      // a folder holding only regular files of the names above
  Strange,  // a symbolic link, something other than a folder, or a folder holding anything else
};
struct TFolderLook {
  TFolderState State = TFolderState::Missing;
  // For a strange place: what makes it so, for the user (the entry named); else empty.
  String Reason;
};
TFolderLook LookAtFolder(const String& Folder, StringView ProjectName);

// Removes a folder that holds only the files above, deleting just those names inside the folder
// itself; false, with nothing touched, when the place is strange; true when it is gone or was
// never there. Raises EWriteError when a file or the folder cannot be removed.
bool RemoveOwnFolder(const String& Folder, StringView ProjectName);
// Test seam: RemoveOwnFolder fails (EACCES) to empty the folder now at Folder's place, wherever
// it is renamed to, as it fails to empty a folder of mode 0500 for a user without the right to
// override it (tests may run as root); an empty Folder clears the seam.
void SetFolderNotEmptiedForTesting(const String& Folder);

// Folders of a kind lie beside the data folder, named by the data folder's name, Infix, the
// date and time, and "-2", "-3"… when that name is taken.

// Renames what is at Folder's place (a link itself, never what it points to) to a free name of
// the kind; returns the new name (ending in "/"). Raises EWriteError when it cannot be renamed.
String MoveAside(const String& Folder, const String& DataFolder, StringView Infix);
// Makes a new empty folder (mode 0700) of the kind and returns it (ending in "/"). Raises
// EFCreateError when it cannot be made.
String MakeStampedFolder(const String& DataFolder, StringView Infix);
// How many folders of each kind are kept.
inline constexpr int kKeptFoldersOfAKind = 3;
// Keeps the newest kKeptFoldersOfAKind folders of the kind, Newest always among them; of the
// older ones, those that hold only the files above are removed, and so are symbolic links
// (never what they point to); anything else is left. Errors are not raised: what cannot be
// removed stays.
void PruneStampedFolders(const String& DataFolder, StringView Infix, StringView ProjectName, const String& Newest);

// Keeps a file as it is in a new folder of the kind (a second name of the same file where the
// file system allows it, else a copy), then prunes the kind; returns the folder. Raises when it
// cannot be kept.
String KeepFileAside(const String& File, const String& DataFolder, StringView Infix, StringView ProjectName);
