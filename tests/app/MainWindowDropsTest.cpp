// Thumbnails dragged from the folder view onto the page: the window system's drag from the view
// to the canvas window, the import of the selected files and the folder tree's marks.
#include "MainWindowFixture.h"

#include "canvas/panel/FlexPanel.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/TreeView.h"

#include <filesystem>

namespace {
class MainWindowDrops : public MainWindowFixture {
protected:
  // A watched folder "pics" with "trip/day1" holding two photos; day1 selected in the folder tree.
  void FolderWithPhotos() {
    std::filesystem::create_directories(std::filesystem::path(FHome.File(u"pics/trip/day1")));
    std::filesystem::create_directories(std::filesystem::path(FHome.File(u"pics/other")));
    a = WriteJpeg(u"pics/trip/day1/a.jpg", 40, 30);
    b = WriteJpeg(u"pics/trip/day1/b.jpg", 30, 40);
    TfrmAlbumMain& w = Window();
    w.Albums()->WatchFolders().Add(FHome.File(u"pics"));
    w.BuildFolderTree();
    PageWith({});
    root = Folders().Root(Folders().RootCount() - 1);
    for (int i = 0; i < root->Count(); ++i)
      if (root->Item(i)->Text() == u"trip") trip = root->Item(i);
    ASSERT_NE(trip, nullptr);
    w.tvFoldersExpanding(trip);
    ASSERT_EQ(trip->Count(), 1);
    Folders().SetSelected(trip->Item(0));
    ASSERT_EQ(View().Items().Count(), 2);
    for (int i = 0; i < 2; ++i) shown.push_back(View().Items()[i]->AbsoluteName());
    dialogs = FDialogs.size();
  }
  TTreeView& Folders() { return *static_cast<TTreeView*>(Window().FindComponent(u"tvFolders")); }
  TImageListView& View() { return *static_cast<TImageListView*>(Window().FindComponent(u"ilvFolder")); }
  // Drags from the folder view, pressing on item Index; the drag ends on the page's canvas.
  void DragToPage(int Index) {
    TScrollWindow& canvas = Window().CurrentCanvas()->Window();
    SetDragDropHandlerForTesting([&canvas](const TDropData& d) { return canvas.SimulateDragDrop(d, 200, 150); });
    TRect r = View().Items()[Index]->DisplayRect(TDisplayCode::drIcon);
    // The middle of the thumbnail, away from its check box.
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    View().HandleMouseDown(TMouseButton::mbLeft, ssLeft, x, y);
    View().HandleMouseMove(ssLeft, x + 30, y + 30);
    SetDragDropHandlerForTesting(nullptr);
  }
  std::vector<String> PagePhotos() {
    std::vector<String> files;
    TQB_Page* page = Window().CurrentPage();
    for (int i = 0; i < page->Photos().Count(); ++i) files.push_back(page->Photos().GetItem(i)->FilePath);
    return files;
  }

  String a, b;
  std::vector<String> shown;  // the view's files in its order
  size_t dialogs = 0;         // dialogs shown before the drag
  TTreeNode *root = nullptr, *trip = nullptr;
};
}  // namespace

TEST_F(MainWindowDrops, SelectedThumbnailsDroppedOnThePageAreImported) {
  FolderWithPhotos();
  EXPECT_EQ(trip->ImageIndex(), 0);
  View().Items()[0]->SetSelected(true);
  View().Items()[1]->SetSelected(true);
  DragToPage(1);
  EXPECT_EQ(PagePhotos(), shown);
  EXPECT_EQ(FDialogs.size(), dialogs + 1) << "two files: the organise dialog asks how";
  EXPECT_EQ(trip->Item(0)->ImageIndex(), 3);
  EXPECT_EQ(trip->ImageIndex(), 3);
  EXPECT_EQ(root->ImageIndex(), 0) << "the watched folder itself keeps its image";
}

TEST_F(MainWindowDrops, OneThumbnailGoesWithoutAsking) {
  FolderWithPhotos();
  DragToPage(1);
  EXPECT_EQ(PagePhotos(), std::vector<String>{shown[1]});
  EXPECT_EQ(FDialogs.size(), dialogs);
}

// The page takes only the folder view's drags; files from a file manager go on to the window.
TEST_F(MainWindowDrops, OtherSourcesAreRefusedAndFilesGoToTheWindow) {
  FolderWithPhotos();
  View().Items()[0]->SetSelected(true);
  TScrollWindow& canvas = Window().CurrentCanvas()->Window();
  TObject other;
  EXPECT_FALSE(canvas.SimulateDragDrop(TDropData{&other, nullptr, {}}, 200, 150));
  Window().FlexPanel1DragDrop(&other);
  EXPECT_TRUE(PagePhotos().empty());
  EXPECT_EQ(trip->ImageIndex(), 0);
  EXPECT_TRUE(canvas.SimulateDragDrop(TDropData{nullptr, nullptr, {a}}, 200, 150));
  EXPECT_EQ(PagePhotos(), std::vector<String>{a});
}
