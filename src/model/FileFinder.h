// Lists the files matching a mask, filtered by attributes, in one folder or a whole tree.
#pragma once

#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"

#include <functional>

// Attribute filter bits.
enum : int {
  ffReadOnly = 0x01,
  ffHidden = 0x02,
  ffSystem = 0x04,
  ffArchive = 0x08,
  ffPlain = 0x10,  // files without any attribute
};
// Plain, read-only and archive files: the filter the application uses.
constexpr int ffDefaultFilter = ffPlain | ffArchive | ffReadOnly;

using TFindCallback = std::function<void(const String&)>;

// False for folders and volume labels; otherwise true when an attribute of Attr (faReadOnly,
// faHidden, ... of platform/FileSearch.h) is asked for by Filter, or Attr is 0 and Filter has
// ffPlain.
bool MatchesAttrFilter(int Filter, int Attr);

// Makes List sorted with duplicates ignored and adds the mask's folder part + name of every
// entry matching Mask that the filter accepts; Callback (when set) receives every matching
// entry's name. A missing folder adds nothing.
void FindFiles(const String& Mask, int Filter, TStringList& List, const TFindCallback& Callback = nullptr);
// Appends folder + name + "/" for every subfolder of Mask's folder. Symbolic links to folders
// are left out, so a walk over the result never loops.
void ListSubFolders(const String& Mask, TStringList& List);
// FindFiles in Mask's folder and, depth first, in every subfolder below it with the same
// file-name mask. Callback (when set) receives each folder's mask before it is searched.
void FindFilesRecursive(const String& Mask, int Filter, TStringList& List,
                        const TFindCallback& Callback = nullptr);
