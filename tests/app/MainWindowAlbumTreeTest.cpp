// The album tree while pages are shown one after another (paging, an export): the nodes stay
// when only the current page changes, and the tree shows what a tree made anew would show.
#include "MainWindowFixture.h"
#include "platform/runtime/Guid.h"
#include "platform/windows/TreeView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MainWindowAlbumTree : public MainWindowFixture {};

// The album shown first, grown to the given number of pages with two photos (of missing files)
// on each new page; nothing is saved.
TQB_Album& AlbumOfPages(TfrmAlbumMain& w, int pages) {
  TQB_Album& album = *w.CurrentAlbum();
  for (int i = album.Count(); i < pages; ++i) {
    album.Add(new TQB_Page(&album.PageTitleDefault(), &w.Albums()->AllPhotos()));
    for (int k = 0; k < 2; ++k) {
      auto* photo = new TQB_Photo();
      photo->FilePath = u"/nonexistent/photo" + IntToStr(i) + u"_" + IntToStr(k) + u".jpg";
      photo->GUID = NewGUIDString();
      photo->Left = 10000, photo->Top = 20000, photo->Width = 64000, photo->Height = 48000;
      album.GetItem(i)->Photos().Add(photo);
      w.Albums()->AllPhotos().AddObject(photo->FilePath, photo);
    }
  }
  w.ShowPage(&album, 0, true);
  return album;
}

TTreeView& AlbumTreeOf(TfrmAlbumMain& w) { return *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum")); }

// The tree's pixels in the window as shown.
TPixelImage TreePixels(TfrmAlbumMain& w) {
  TTreeView& tree = AlbumTreeOf(w);
  const TPixelImage shot = w.Grab();
  TPoint origin{0, 0};
  for (const TCustomControl* c = &tree; c; c = c->Parent()) origin = TPoint{origin.X + c->Left(), origin.Y + c->Top()};

  TPixelImage pixels(tree.Width(), tree.Height());
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) pixels.SetPixel(x, y, shot.Pixel(origin.X + x, origin.Y + y));
  return pixels;
}

// Every node of the tree, in its order.
void Collect(TTreeNode* node, std::vector<TTreeNode*>& nodes) {
  nodes.push_back(node);
  for (int i = 0; i < node->Count(); ++i) Collect(node->Item(i), nodes);
}
std::vector<TTreeNode*> NodesOf(TTreeView& tree) {
  std::vector<TTreeNode*> nodes;
  for (int i = 0; i < tree.RootCount(); ++i) Collect(tree.Root(i), nodes);
  return nodes;
}

TTreeNode* NodeOf(TTreeView& tree, const void* data) {
  for (TTreeNode* node : NodesOf(tree))
    if (node->Data == data) return node;
  return nullptr;
}

}  // namespace

TEST_F(MainWindowAlbumTree, ShowingAnotherPageKeepsTheNodesAndMovesTheSelection) {
  TfrmAlbumMain& w = Window();
  TQB_Album& album = AlbumOfPages(w, 3);
  TTreeView& tree = AlbumTreeOf(w);
  const std::vector<TTreeNode*> before = NodesOf(tree);
  TTreeNode* first = NodeOf(tree, album.GetItem(0));
  TTreeNode* last = NodeOf(tree, album.GetItem(2));
  ASSERT_TRUE(first && last);
  EXPECT_EQ(tree.Selected(), first);

  w.ShowPage(&album, 2, true);
  ASSERT_EQ(NodesOf(tree), before) << "the same nodes";
  EXPECT_EQ(tree.Selected(), last);
  EXPECT_TRUE(last->Expanded());
  EXPECT_FALSE(first->Expanded()) << "as in a tree made anew, only the current page is expanded";
  EXPECT_TRUE(album.GetItem(2)->TreeExpanded);
  EXPECT_TRUE(album.GetItem(0)->TreeExpanded) << "collapsed by the rebuild, not by the user";
  EXPECT_EQ(w.CurrentPage(), album.GetItem(2));

  // Content that changes makes the tree anew.
  album.GetItem(1)->Title = u"旅行";
  w.ShowPage(&album, 1, true);
  TTreeNode* renamed = NodeOf(tree, album.GetItem(1));
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->Text(), album.getPageCaption(album.GetItem(1)));
  EXPECT_EQ(tree.Selected(), renamed);
  EXPECT_TRUE(renamed->Expanded());
}

// Paging to and fro in an album longer than the tree's window, and the user scrolling the
// tree to its end (-1): after each step the tree looks the same as in a second window whose
// tree is made anew at each page (each starts where the one before left the tree scrolled).
TEST_F(MainWindowAlbumTree, PagingShowsTheTreeAsATreeMadeAnewWould) {
  const int steps[] = {60, 119, -1, 118, 0, -1, 61, 60, 3, 117};
  std::vector<TPixelImage> kept, anew;
  for (bool clear : {false, true}) {
    TfrmAlbumMain& w = Window();
    TQB_Album& album = AlbumOfPages(w, 120);
    TTreeView& tree = AlbumTreeOf(w);
    for (int step : steps) {
      if (step < 0) {
        TQB_Page* last = album.GetItem(album.Count() - 1);
        NodeOf(tree, last->Photos().GetItem(last->Photos().Count() - 1))->MakeVisible();
      } else {
        if (clear) tree.Clear();
        w.ShowPage(&album, step, true);
      }
      (clear ? anew : kept).push_back(TreePixels(w));
    }
    FreeWindow();
  }
  ASSERT_EQ(kept.size(), anew.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i] == anew[i]) << "step " << i;
}
