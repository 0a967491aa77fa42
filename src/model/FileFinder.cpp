// The recursive file finder.
#include "model/FileFinder.h"

#include "platform/runtime/FileSearch.h"

#include <vector>

// Collects the paths of files that match a mask and an attribute filter, in one folder or a whole
// tree. For a tree, a stack holds the masks still to be searched: each one taken off goes through
// FindFiles, then the subfolders from ListSubFolders are pushed with the same file-name mask. All
// folders add to the one list of the caller.
bool MatchesAttrFilter(int Filter, int Attr) {
  if (Attr & (faDirectory | faVolumeID)) return false;
  return ((Filter & ffPlain) && Attr == 0) || ((Filter & ffReadOnly) && (Attr & faReadOnly)) ||
         ((Filter & ffHidden) && (Attr & faHidden)) || ((Filter & ffSystem) && (Attr & faSysFile)) ||
         ((Filter & ffArchive) && (Attr & faArchive));
}

void FindFiles(const String& Mask, int Filter, TStringList& List, const TFindCallback& Callback) {
  List.SetSorted(true);
  List.SetDuplicates(TDuplicates::dupIgnore);
  const String folder = ExtractFilePath(Mask);
  for (const TSearchRec& rec : FindEntries(Mask)) {
    if (MatchesAttrFilter(Filter, rec.Attr)) List.Add(folder + rec.Name);
    if (Callback) Callback(rec.Name);
  }
}

void ListSubFolders(const String& Mask, TStringList& List) {
  const String folder = ExtractFilePath(Mask);
  for (const TSearchRec& rec : FindEntries(folder + u"*.*"))
    if ((rec.Attr & faDirectory) && !rec.IsSymlink) List.Add(folder + rec.Name + u"/");
}

void FindFilesRecursive(const String& Mask, int Filter, TStringList& List, const TFindCallback& Callback) {
  // Depth first without recursion: a deep tree cannot exhaust the stack.
  const String nameMask = ExtractFileName(Mask);
  std::vector<String> pending{Mask};
  while (!pending.empty()) {
    // The text is moved out first, since pop_back destroys the slot.
    String mask = std::move(pending.back());
    pending.pop_back();
    if (Callback) Callback(mask);
    FindFiles(mask, Filter, List);
    TStringList subFolders;
    ListSubFolders(mask, subFolders);
    // Pushing from last to first makes the first subfolder come off next: with a/ and b/,
    // everything below a/ is searched before b/.
    for (int i = subFolders.Count() - 1; i >= 0; --i) pending.push_back(subFolders[i] + nameMask);
  }
}
