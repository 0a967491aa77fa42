// Searching a folder for entries matching a wildcard mask, with file attributes in the
// desktop's sense derived from what the file system knows.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <vector>

// Attribute bits. Derived as follows: faReadOnly when nobody has write permission, faHidden
// when the name starts with ".", faSysFile for entries that are neither regular files nor
// folders (devices, pipes, sockets, links whose target is missing), faDirectory for folders
// (also when reached through a symbolic link). The file system has no archive or volume-label
// attribute, so faArchive and faVolumeID are never set.
enum : int {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
};

struct TSearchRec {
  String Name;              // the entry's name, without folder
  int Attr = 0;
  std::int64_t Size = 0;
  TDateTime Time = 0;       // modification time
  bool IsSymlink = false;   // the entry itself is a symbolic link
};

// True when name matches the mask: "*" stands for any run of characters, "?" for one
// character, letter case is ignored; "*" and "*.*" match every name.
bool MatchesMask(StringView name, StringView mask);

// The entries of the mask's folder (the part up to the last "/", the current folder when
// there is none) whose names match the mask's file-name part, in the order the file system
// lists them; "." and ".." are left out. A missing or unreadable folder gives an empty list.
std::vector<TSearchRec> FindEntries(const String& mask);

// The names of the folder's entries that are not folders (through a symbolic link neither),
// broken links included, in the order the file system lists them; a missing or unreadable folder
// gives an empty list. Reads the status only of the entries whose kind the listing leaves open (a
// link, or any entry on the rare file system that does not tell): a folder of photos is listed
// without a call for each of them.
std::vector<String> FindFileNames(const String& folder);

// 0 when the folder can be listed and entered, else the system's error number for why not (it is
// missing, not a folder, or may not be read or entered).
int FolderListError(const String& folder);
