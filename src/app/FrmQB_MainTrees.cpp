// The album tree (groups, albums, pages, photos) and the folder tree of the watch folders with
// the thumbnail view it fills.
#include "app/FrmQB_Main.h"

#include "app/FolderPhotos.h"
#include "app/MainTexts.h"
#include "canvas/base/Finally.h"
#include "canvas/panel/FlexPanel.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "model/Routines.h"
#include "platform/runtime/Collation.h"
#include "platform/runtime/FileSearch.h"
#include "platform/windows/TreeView.h"
#include "platform/windows/WaitCursor.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {
// A node of the album tree as the album set asks for it.
struct TAlbumTreeNode {
  String Text;
  void* Data = nullptr;
  bool Expanded = false;
  std::vector<TAlbumTreeNode> Children;
};

// Whether the node holds what Planned asks for, whatever is expanded: the same text and data,
// and the same children.
bool SameContent(const TTreeNode& Node, const TAlbumTreeNode& Planned) {
  if (Node.Text() != Planned.Text || Node.Data != Planned.Data || Node.ImageIndex() != -1 ||
      Node.Count() != int(Planned.Children.size()))
    return false;
  for (int i = 0; i < Node.Count(); ++i)
    if (!SameContent(*Node.Item(i), Planned.Children[std::size_t(i)])) return false;
  return true;
}
bool SameContent(const TTreeView& Tree, const std::vector<TAlbumTreeNode>& Planned) {
  if (Tree.RootCount() != int(Planned.size())) return false;
  for (int i = 0; i < Tree.RootCount(); ++i)
    if (!SameContent(*Tree.Root(i), Planned[std::size_t(i)])) return false;
  return true;
}

// The nodes of a new tree, added in order; each planned as expanded is expanded once its
// children are there.
void AddNodes(TTreeView& Tree, TTreeNode* Parent, const std::vector<TAlbumTreeNode>& Planned) {
  for (const TAlbumTreeNode& planned : Planned) {
    TTreeNode* node = Tree.AddChild(Parent, planned.Text);
    node->Data = planned.Data;
    AddNodes(Tree, node, planned.Children);
    if (planned.Expanded) node->SetExpanded(true);
  }
}

// The nodes of a tree that holds what is planned, expanded as AddNodes expands a new tree's, in
// the same order: a node that is expanded already says so again, as a new one would. A node
// that a new tree would show collapsed is collapsed silently, as a new tree's nodes start so.
void ExpandAsPlanned(TTreeView& Tree, TTreeNode& Node, const TAlbumTreeNode& Planned) {
  for (int i = 0; i < Node.Count(); ++i) ExpandAsPlanned(Tree, *Node.Item(i), Planned.Children[std::size_t(i)]);
  if (!Planned.Expanded) {
    if (!Node.Expanded()) return;
    auto onCollapsed = std::move(Tree.OnCollapsed);
    TFinally restore{[&Tree, &onCollapsed] { Tree.OnCollapsed = std::move(onCollapsed); }};
    Node.SetExpanded(false);
  } else if (!Node.Expanded()) {
    Node.SetExpanded(true);
  } else if (Tree.OnExpanded) {
    Tree.OnExpanded(&Tree, &Node);
  }
}
}  // namespace

void TfrmAlbumMain::RebuildAlbumTree() {
  if (FUndoBusy || !FAlbums) return;
  std::vector<TAlbumTreeNode> planned;
  // The current page's node, as indexes from the roots down.
  std::vector<std::size_t> selectedPath;
  const TStringList groups = FAlbums->getGroupNames();
  for (int g = 0; g < groups.Count(); ++g) {
    const String group = groups[g];
    TAlbumTreeNode& groupNode = planned.emplace_back();
    groupNode.Text = group.empty() ? String(kNoGroupName) : group;
    groupNode.Expanded = true;
    auto albums = FAlbums->getAlbumsByGroupName(group);
    for (int a = 0; a < albums->Count(); ++a) {
      TQB_Album* album = albums->GetItem(a);
      TAlbumTreeNode& albumNode = groupNode.Children.emplace_back();
      albumNode.Text = album->Title.empty() ? String(MainTexts::UntitledAlbum) : album->Title;
      albumNode.Data = album;
      albumNode.Expanded = album->TreeExpanded;
      for (int p = 0; p < album->Count(); ++p) {
        TQB_Page* page = album->GetItem(p);
        TAlbumTreeNode& pageNode = albumNode.Children.emplace_back();
        pageNode.Text = album->getPageCaption(page);
        pageNode.Data = page;
        for (int i = 0; i < page->Photos().Count(); ++i) {
          TQB_Photo* photo = page->Photos().GetItem(i);
          pageNode.Children.push_back({photo->getCaption(), photo, false, {}});
        }
        if (album == FCurrentAlbum && p == album->ActivePageIdx) {
          pageNode.Expanded = true;
          albumNode.Expanded = true;
          selectedPath = {planned.size() - 1, groupNode.Children.size() - 1, albumNode.Children.size() - 1};
        }
      }
    }
  }

  // Only the current page has changed (paging through an album, an export): the nodes stay, and
  // what the tree shows is what a new tree would show.
  const bool same = !tvAlbum->Editing() && SameContent(*tvAlbum, planned);
  TFinally endUpdate{[this, same] {
    if (same) return;
    tvAlbum->EndUpdate();
    tvAlbum->Invalidate();
  }};
  if (same) {
    for (int i = 0; i < tvAlbum->RootCount(); ++i) ExpandAsPlanned(*tvAlbum, *tvAlbum->Root(i), planned[std::size_t(i)]);
  } else {
    tvAlbum->BeginUpdate();
    tvAlbum->Clear();
    AddNodes(*tvAlbum, nullptr, planned);
  }
  TTreeNode* selected = nullptr;
  if (!selectedPath.empty()) {
    selected = tvAlbum->Root(int(selectedPath[0]));
    for (std::size_t k = 1; k < selectedPath.size(); ++k) selected = selected->Item(int(selectedPath[k]));
  }
  // Selecting the current page shows nothing new.
  auto onChange = std::move(tvAlbum->OnChange);
  TFinally restore{[this, &onChange] { tvAlbum->OnChange = std::move(onChange); }};
  tvAlbum->SetSelected(selected);
  if (selected) selected->MakeVisible();
}

namespace {
// The first node in the tree's order for which Visit answers true; nullptr when none does.
TTreeNode* FindNode(TTreeView& tree, const std::function<bool(TTreeNode*)>& Visit) {
  std::function<TTreeNode*(TTreeNode*)> find = [&](TTreeNode* node) -> TTreeNode* {
    if (Visit(node)) return node;
    for (int i = 0; i < node->Count(); ++i)
      if (TTreeNode* hit = find(node->Item(i))) return hit;
    return nullptr;
  };
  for (int i = 0; i < tree.RootCount(); ++i)
    if (TTreeNode* hit = find(tree.Root(i))) return hit;
  return nullptr;
}
}  // namespace

void TfrmAlbumMain::DeletePhotoNode(TQB_Photo* Photo) {
  if (TTreeNode* hit = FindNode(*tvAlbum, [Photo](TTreeNode* node) { return node->Data == Photo; })) hit->Delete();
}

void TfrmAlbumMain::RefreshPhotoNodeCaptions() {
  FindNode(*tvAlbum, [](TTreeNode* node) {
    if (node->Level() == 3 && node->Data) {
      const String caption = static_cast<TQB_Photo*>(node->Data)->getCaption();
      if (node->Text() != caption) node->SetText(caption);
    }
    return false;
  });
}

void TfrmAlbumMain::tvAlbum2Change(TTreeNode* Node) {
  if (!Node) return;
  switch (Node->Level()) {
    case 1: {
      auto* album = static_cast<TQB_Album*>(Node->Data);
      if (album && album != FCurrentAlbum) {
        Node->SetExpanded(true);
        ShowPage(album, album->ActivePageIdx, false);
      }
      break;
    }
    case 2: {
      auto* page = static_cast<TQB_Page*>(Node->Data);
      auto* album = static_cast<TQB_Album*>(Node->Parent()->Data);
      if (!page || !album) break;
      const int index = album->IndexOf(page);
      if (album == FCurrentAlbum && index == album->ActivePageIdx) break;
      ShowPage(album, index, false);
      break;
    }
    case 3: {
      auto* photo = static_cast<TQB_Photo*>(Node->Data);
      auto* page = static_cast<TQB_Page*>(Node->Parent()->Data);
      auto* album = static_cast<TQB_Album*>(Node->Parent()->Parent()->Data);
      if (!photo || !page || !album) break;
      ShowPage(album, album->IndexOf(page), false);
      if (TFlexPanel* canvas = page->FlexPanel.Get()) {
        canvas->UnselectAll();
        ProcessMessages();
        if (photo->FlexControl()) canvas->Select(photo->FlexControl());
      }
      break;
    }
    default: break;
  }
}

void TfrmAlbumMain::StartEditingSelectedNode() {
  if (TTreeNode* node = tvAlbum->Selected()) node->EditText();
}

// ---- folder tree

void TfrmAlbumMain::InitFolderTree() { tvFolders->Clear(); }

void TfrmAlbumMain::BuildFolderTree() {
  tvFolders->BeginUpdate();
  TFinally endUpdate{[this] { tvFolders->EndUpdate(); }};
  tvFolders->Clear();
  const TStringList& folders = FAlbums->WatchFolders();
  for (int i = 0; i < folders.Count(); ++i) {
    TTreeNode* root = tvFolders->AddChild(nullptr, ExtractFileName(ExcludeTrailingPathDelimiter(folders[i])));
    root->SetImageIndex(0);
    {
      TWaitCursor wait;
      AddSubfolderNodes(IncludeTrailingPathDelimiter(folders[i]), root, true);
    }
    root->SetExpanded(true);
  }
}

void TfrmAlbumMain::AddSubfolderNodes(const String& Folder, TTreeNode* Node, bool AddMode) {
  std::vector<TSearchRec> entries = FindEntries(Folder + u"*");
  std::erase_if(entries, [](const TSearchRec& entry) { return !(entry.Attr & faDirectory); });
  // In the order of the photos in the folder view (and the file manager's), not the file system's.
  if (AddMode)
    std::sort(entries.begin(), entries.end(),
              [](const TSearchRec& a, const TSearchRec& b) { return CompareFileNames(a.Name, b.Name) < 0; });
  for (const TSearchRec& entry : entries) {
    if (!AddMode) {
      Node->SetHasChildren(true);
      return;
    }
    TTreeNode* child = tvFolders->AddChild(Node, entry.Name);
    const bool holdsPhotos = ListHasPathUnderFolder(FAlbums->AllPhotos(), Folder + entry.Name);
    child->SetImageIndex(holdsPhotos ? 3 : 0);
    AddSubfolderNodes(Folder + entry.Name + u"/", child, false);
  }
}

String TfrmAlbumMain::GetFolderNodePath(TTreeNode* Node) const {
  if (!Node) return {};
  String tail;
  TTreeNode* n = Node;
  while (n->Parent()) {
    tail = n->Text() + u"/" + tail;
    n = n->Parent();
  }
  const int root = GetFolderRootIndex(Node);
  const TStringList& folders = FAlbums->WatchFolders();
  if (root < 0 || root >= folders.Count()) return {};
  return IncludeTrailingPathDelimiter(folders[root]) + tail;
}

int TfrmAlbumMain::GetFolderRootIndex(TTreeNode* Node) const {
  if (!Node) return -1;
  while (Node->Parent()) Node = Node->Parent();
  return Node->Index();
}

void TfrmAlbumMain::tvFoldersExpanding(TTreeNode* Node) {
  if (!Node || Node->Count() > 0 || !Node->HasChildren()) return;
  tvFolders->BeginUpdate();
  TFinally endUpdate{[this] { tvFolders->EndUpdate(); }};
  TWaitCursor wait;
  AddSubfolderNodes(GetFolderNodePath(Node), Node, true);
}

void TfrmAlbumMain::tvFoldersChange(TTreeNode* Node) {
  if (!Node) return;
  TWaitCursor wait;
  LoadFolderPhotos(*ilvFolder, GetFolderNodePath(Node));
}

void TfrmAlbumMain::pcMainChange() {
  if (pcMain->ActivePage() == tabFolders) {
    ilvFolder->SetAllPhotos(&FAlbums->AllPhotos());
    SetFolderViewVisible(true);
  } else {
    SetFolderViewVisible(false);
  }
  ProcessMessages();
}
