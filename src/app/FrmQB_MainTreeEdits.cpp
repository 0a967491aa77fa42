// Editing through the album tree: renaming groups, albums, pages and photos, remembering which
// nodes are expanded, and dragging pages, albums and groups onto their new places.
#include "app/FrmQB_Main.h"

#include "app/MainTexts.h"
#include "canvas/base/FlexControl.h"
#include "canvas/panel/FlexPanel.h"
#include "platform/windows/TreeView.h"

#include <utility>

namespace {
// The objects a node stands for.
struct TNodeObjects {
  String GroupName;
  TQB_Photo* Photo = nullptr;
  TQB_Page* Page = nullptr;
  TQB_Album* Album = nullptr;
};

// Deeper nodes also fill in their ancestors by climbing Parent(), so a photo node yields photo,
// page and album. The casts hold only while Data carries the object of the node's level, as
// RebuildAlbumTree stores it. A null node gives an empty result.
TNodeObjects GetTreeNodeObjects(TTreeNode* Node) {
  TNodeObjects o;
  if (!Node) return o;
  switch (Node->Level()) {
    case 0: o.GroupName = Node->Text(); break;
    case 1: o.Album = static_cast<TQB_Album*>(Node->Data); break;
    case 2:
      o.Page = static_cast<TQB_Page*>(Node->Data);
      o.Album = static_cast<TQB_Album*>(Node->Parent()->Data);
      break;
    case 3:
      o.Photo = static_cast<TQB_Photo*>(Node->Data);
      o.Page = static_cast<TQB_Page*>(Node->Parent()->Data);
      o.Album = static_cast<TQB_Album*>(Node->Parent()->Parent()->Data);
      break;
    default: break;
  }
  // Below the root the name comes from the album, because an unnamed group's root shows
  // kNoGroupName instead of its empty name.
  if (o.Album) o.GroupName = o.Album->GroupName;
  return o;
}
}  // namespace

void TfrmAlbumMain::BindAlbumTreeEvents() {
  tvAlbum->OnEditing = [](TTreeView*, TTreeNode* node, bool& allow) {
    allow = node && node->Text() != kNoGroupName;
  };
  tvAlbum->OnEdited = [this](TTreeView*, TTreeNode* node, String& text) {
    Guarded([this, node, &text] { tvAlbumEdited(node, text); });
  };
  auto expanded = [](TTreeNode* node, bool value) {
    if (!node) return;
    // Group nodes are skipped because RebuildAlbumTree plans them expanded regardless.
    if (node->Level() == 1) static_cast<TQB_Album*>(node->Data)->TreeExpanded = value;
    else if (node->Level() == 2) static_cast<TQB_Page*>(node->Data)->TreeExpanded = value;
  };
  tvAlbum->OnExpanded = [expanded](TTreeView*, TTreeNode* node) { expanded(node, true); };
  tvAlbum->OnCollapsed = [expanded](TTreeView*, TTreeNode* node) { expanded(node, false); };
  tvAlbum->OnKeyDown = [this](TCustomControl*, TKey& key, TShiftState) {
    // Function key codes are consecutive, so this is F2.
    if (key == VK_F1 + 1 && tvAlbum->Selected()) tvAlbum->Selected()->EditText();
  };
  tvAlbum->OnDragOverNode = [](TTreeView*, TTreeNode* source, TTreeNode* target) {
    return tvAlbumDragOver(source, target);
  };
  tvAlbum->OnDragDropNode = [this](TTreeView*, TTreeNode* source, TTreeNode* target) {
    Guarded([this, source, target] { tvAlbumDragDrop(source, target); });
  };
}

void TfrmAlbumMain::tvAlbumEdited(TTreeNode* Node, String& Text) {
  if (!Node) return;
  Text = Trim(Text);
  if (Text.empty()) {
    Text = Node->Text();  // an empty name changes nothing
    return;
  }
  const TNodeObjects o = GetTreeNodeObjects(Node);
  // A name that stays is no change for the recovery.
  auto renameTo = [&Text](String& name) { return std::exchange(name, Text) != Text; };
  bool renamed = false;
  switch (Node->Level()) {
    case 0: {
      // The node still carries its old text here. A group exists in the albums only as their
      // GroupName, so renaming it means rewriting that field in every album that matches.
      const String old = Node->Text();
      // The |= evaluates renameTo for each match; a short-circuiting || would stop renaming after
      // the first album.
      for (int i = 0; i < FAlbums->Count(); ++i)
        if (FAlbums->GetItem(i)->GroupName == old) renamed |= renameTo(FAlbums->GetItem(i)->GroupName);
      break;
    }
    case 1:
      renamed = renameTo(o.Album->Title);
      if (FCurrentPage && FCurrentPage->PageCaption().Visible) UpdatePageTitleMemo(*FCurrentPage);
      break;
    case 2:
      renamed = renameTo(o.Page->Title);
      if (o.Page->PageCaption().Visible && o.Page->FlexPanel.Get()) UpdatePageTitleMemo(*o.Page);
      break;
    case 3:
      renamed = renameTo(o.Photo->Title);
      if (TFlexControl* c = o.Photo->FlexControl()) c->SetHint(Text);
      break;
    default: break;
  }
  UpdatePageMenu();
  if (renamed) ChangedWithoutSnapshot();
}

// Groups go onto groups, albums onto groups or albums, and pages onto albums, pages or photos;
// photos cannot be dragged. A node over itself can pass here, and tvAlbumDragDrop turns it away.
bool TfrmAlbumMain::tvAlbumDragOver(TTreeNode* Source, TTreeNode* Target) {
  if (!Source || !Target) return false;
  const int from = Source->Level(), to = Target->Level();
  if (from == 0) return to == 0;
  if (from == 1) return to == 0 || to == 1;
  if (from == 2) return to >= 1;
  return false;
}

void TfrmAlbumMain::tvAlbumDragDrop(TTreeNode* Source, TTreeNode* Target) {
  if (!Source || !Target || Source == Target || !tvAlbumDragOver(Source, Target)) return;
  const TNodeObjects src = GetTreeNodeObjects(Source), dst = GetTreeNodeObjects(Target);
  switch (Source->Level()) {
    case 2: {
      TQB_Page* page = src.Page;
      int index;
      // A photo as target also sets dst.Page, so dropping on it means dropping on its page.
      if (dst.Page) {
        // Read before the removal below, which touches only the other album and so cannot shift
        // it.
        index = dst.Album->IndexOf(dst.Page);
        if (src.Album == dst.Album) {
          src.Album->Move(src.Album->IndexOf(page), index);
        } else {
          src.Album->Remove(page);
          DetachPageCanvas(page);
          dst.Album->Insert(index, page);
        }
      } else {
        // Also taken when the page is dropped on its own album: it leaves and comes back where
        // AddWithSort puts it.
        src.Album->Remove(page);
        DetachPageCanvas(page);
        index = dst.Album->AddWithSort(page);
      }
      // Comes before the snapshot and ShowPage so that neither meets an index past the end of the
      // shortened album.
      ClampActivePage(src.Album);
      PushUndoSnapshot();
      ShowPage(dst.Album, dst.Album->IndexOf(page), true);
      break;
    }
    case 1: {
      TQB_Album* album = src.Album;
      if (dst.Album) {
        FAlbums->insertAlbumBeforeAnAlbum(album, dst.Album);
      } else {
        // Must precede insertAlbumToAGroup, which receives just the album and no target group.
        album->GroupName = Target->Text();
        FAlbums->insertAlbumToAGroup(album);
      }
      PushUndoSnapshot();
      ShowPage(album, album->ActivePageIdx, true);
      break;
    }
    case 0:
      // The names are read before the rebuild, which may clear the tree; neither node may be used
      // after it.
      FAlbums->moveGroup(Source->Text(), Target->Text());
      RebuildAlbumTree();
      PushUndoSnapshot();
      break;
    default: break;
  }
}

// Acts only on the current page. Its canvas loses its parent window but stays with the page, and
// FCurrentPage is null until a page is shown again.
void TfrmAlbumMain::DetachPageCanvas(TQB_Page* Page) {
  if (Page != FCurrentPage) return;
  if (Page->FlexPanel.Get()) Page->FlexPanel.Get()->Window().SetParentControl(nullptr);
  FCurrentPage = nullptr;
}

void TfrmAlbumMain::ClampActivePage(TQB_Album* Album) {
  // With index 2 and two pages left, the index becomes 1. An empty album gets 0, so callers must
  // still check Count() before using it.
  if (Album->ActivePageIdx >= Album->Count()) Album->ActivePageIdx = std::max(0, Album->Count() - 1);
}
