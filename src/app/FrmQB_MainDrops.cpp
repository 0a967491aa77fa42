// Thumbnails of the folder view dropped on the page.
#include "app/FrmQB_Main.h"

#include "imaging/thumbnails/ImageListView.h"
#include "platform/windows/TreeView.h"

void TfrmAlbumMain::FlexPanel1DragDrop(TObject* Source) {
  // The canvas passes on drops of every source; only the folder view's are ours.
  if (!FlexPanel1DragOver(Source)) return;
  std::vector<String> paths;
  TImageListItems& items = ilvFolder->Items();
  for (int i = 0; i < items.Count(); ++i)
    if (TImageListItem* item = items[i]; item->Selected()) paths.push_back(item->FilePath() + item->ImageFileName());
  ImportOrRelayoutPhotos(&paths, true);
  // The folder and its ancestors below the root now hold photos of the set.
  for (TTreeNode* node = tvFolders->Selected(); node && node->Parent(); node = node->Parent())
    node->SetImageIndex(3);
  tvFolders->Repaint();
  ilvFolder->Repaint();
}
