// Data resources as files of the share folder.
#include "platform/runtime/Resources.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSearch.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

bool LoadDataResource(const String& name, std::string& bytes) {
  if (name.empty() || name == u"." || name == u".." ||
      name.find_first_of(u"/\\*?") != String::npos)
    return false;
  String folder = ShareFolder() + u"rcdata/";
  // The mask matches names without regard to case, as resource names are found.
  String file;
  for (const TSearchRec& entry : FindEntries(folder + name))
    if (!(entry.Attr & faDirectory)) file = folder + entry.Name;
  if (file.empty()) return false;
  try {
    bytes = ReadFileBytes(file);
  } catch (const Exception&) {
    return false;
  }
  return true;
}
