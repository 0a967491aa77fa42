// Private to the platform layer: the folder walk under ListDirectory and FindEntries.
#pragma once

#include "platform/runtime/DateTime.h"

#include <string>
#include <sys/stat.h>
#include <vector>

// The names in folder base (ending in "/") other than "." and ".."; none when it cannot be
// opened. With kinds, also each entry's kind as the listing gives it (DT_REG, DT_DIR, DT_LNK, …,
// DT_UNKNOWN where the file system does not tell).
std::vector<std::string> FolderNames(const std::string& base, std::vector<unsigned char>* kinds = nullptr);

// An entry's own status and, for a symbolic link, its target's.
struct TEntryStatus {
  struct stat own{}, target{};
  bool isSymlink = false;
  bool resolved = false;  // not a link, or a link whose target exists
  // The target's status for a resolved link, the entry's own otherwise.
  const struct stat& Use() const { return isSymlink && resolved ? target : own; }
};
// False when the entry's own status cannot be read.
bool ReadEntryStatus(const std::string& path, TEntryStatus& status);

TDateTime FromTimespec(const struct timespec& ts);

// Opens path for reading without waiting on a FIFO or device; -1 with errno set. A file that
// is not regular is closed again, with errno EISDIR for a folder and ENODEV otherwise. status
// receives the open file's status.
int OpenRegularFile(const std::string& path, int flags, struct stat& status);
