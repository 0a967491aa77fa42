// Tree view control: nodes with labels, images and lazy children, selection, label editing and
// internal node drags, shown by a native tree inside a TCustomControl.
#pragma once

#include "platform/windows/Controls.h"
#include "platform/windows/ImageList.h"

#include <functional>
#include <memory>
#include <vector>

class TTreeView;

class TTreeNode {
public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  String Text() const { return FText; }
  void SetText(const String& value);
  void* Data = nullptr;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);  // also the selected image
  TTreeNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }  // children
  TTreeNode* Item(int index) const;
  int Index() const;  // among siblings
  int Level() const;  // 0 for roots
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value);
  // Shows an expander before the node's children are loaded (lazy trees).
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool value);
  bool Selected() const;
  void MakeVisible();
  void EditText();  // starts label editing
  void Delete();    // deletes the node and its children
  TTreeView* TreeView() const { return FTree; }

private:
  friend class TTreeView;
  friend struct TTreeViewAccess;
  TTreeNode(TTreeView* tree, TTreeNode* parent, const String& text);

  TTreeView* FTree;
  TTreeNode* FParent;
  String FText;
  int FImageIndex = -1;
  bool FExpanded = false;
  bool FHasChildren = false;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  void* FItem = nullptr;  // the native item
};

class TTreeView : public TCustomControl {
public:
  TTreeView();
  ~TTreeView() override;
  TTreeNode* AddChild(TTreeNode* parent, const String& text);  // parent nullptr: a root
  TTreeNode* InsertBefore(TTreeNode* sibling, const String& text);
  void Clear();
  int RootCount() const { return static_cast<int>(FRoots.size()); }
  TTreeNode* Root(int index) const;
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* node);  // nullptr clears
  void BeginUpdate();
  void EndUpdate();
  void SetImages(TImageList* images);  // not owned; see ImageList.h
  // The height of every row in pixels; 0 without nodes.
  int ItemHeight() const;
  TImageList* Images() const { return FImages; }
  bool ReadOnly = false;  // when false labels can be edited (F2, slow click)
  // The node whose label is being edited, or nullptr.
  TTreeNode* Editing() const { return FEditing; }

  // Selection changed, by the user or by SetSelected (deleting nodes clears it silently).
  std::function<void(TTreeView*, TTreeNode*)> OnChange;
  // Before a node expands, by the user or by SetExpanded / MakeVisible.
  std::function<void(TTreeView*, TTreeNode*, bool& allowExpansion)> OnExpanding;
  // After a node expanded or collapsed, by the user or in code.
  std::function<void(TTreeView*, TTreeNode*)> OnExpanded, OnCollapsed;
  std::function<void(TTreeView*, TTreeNode*, bool& allowEdit)> OnEditing;
  // text may be changed; an unchanged node text keeps the old label
  std::function<void(TTreeView*, TTreeNode*, String& text)> OnEdited;
  std::function<void(TTreeView*, TTreeNode*)> OnDblClick;
  // Internal drag of a node onto another: OnDragOverNode asks whether (source, target) is
  // accepted; OnDragDropNode performs it.
  std::function<bool(TTreeView*, TTreeNode* source, TTreeNode* target)> OnDragOverNode;
  std::function<void(TTreeView*, TTreeNode* source, TTreeNode* target)> OnDragDropNode;

  // Test seams: what a user's gesture would do.
  void SimulateSelect(TTreeNode* node);                     // as a click on the node
  void SimulateExpand(TTreeNode* node);                     // as a click on its expander (runs OnExpanding)
  void SimulateEdit(TTreeNode* node, const String& text);   // as label editing ended with Enter
  bool SimulateDrop(TTreeNode* source, TTreeNode* target);  // returns whether it was accepted

protected:
  void Resize() override;

private:
  friend class TTreeNode;
  friend struct TTreeViewAccess;
  TTreeNode* Insert(TTreeNode* parent, std::size_t position, const String& text);
  void DeleteNode(TTreeNode* node);
  void Forget(TTreeNode* node);
  // What the user's gestures do, shared by the window and the test seams.
  void UserSelect(TTreeNode* node);
  bool UserExpand(TTreeNode* node);
  bool UserBeginEdit(TTreeNode* node);
  void UserEndEdit(TTreeNode* node, const String& text, bool accept);
  bool UserDragOver(TTreeNode* source, TTreeNode* target);
  bool UserDrop(TTreeNode* source, TTreeNode* target);

  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FEditing = nullptr;
  TImageList* FImages = nullptr;
  int FUpdateCount = 0;
  struct Window;
  std::unique_ptr<Window> FWindow;
};
