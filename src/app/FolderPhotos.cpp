// A folder's photos put into a thumbnail view that says so when the folder cannot be read.
#include "app/FolderPhotos.h"

#include "app/MainTexts.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/FileSearch.h"
#include "platform/runtime/SystemErrors.h"

int LoadFolderPhotos(TImageListView& view, const String& folder) {
  // A folder that can be listed but not entered names photos that cannot be opened: it says so
  // as one that cannot be read.
  int error = FolderListError(folder);
  if (error != 0) view.Clear();
  else if (view.AddImageFiles(folder, true) == 0) error = FolderListError(folder);
  view.SetEmptyText(error ? String(MainTexts::FolderUnreadable) + u"\n" + SystemErrorMessage(error) : String());
  return error;
}
