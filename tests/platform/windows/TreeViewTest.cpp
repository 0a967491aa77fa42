// The tree view: nodes, selection, lazy expansion, label editing and node drags, through the
// gestures' test seams.
#include "platform/windows/TreeView.h"

#include "platform/runtime/String.h"
#include "platform/windows/Actions.h"
#include "platform/windows/Application.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TreeView : public ::testing::Test {
protected:
  TTreeView tree;
  std::vector<std::string> log;
  // groups "A" (albums "a1" with pages "p1", "p2"; "a2") and "B"
  TTreeNode *A = nullptr, *B = nullptr, *a1 = nullptr, *a2 = nullptr, *p1 = nullptr, *p2 = nullptr;
  void SetUp() override {
    A = tree.AddChild(nullptr, u"A");
    B = tree.AddChild(nullptr, u"B");
    a1 = tree.AddChild(A, u"a1");
    a2 = tree.AddChild(A, u"a2");
    p1 = tree.AddChild(a1, u"p1");
    p2 = tree.AddChild(a1, u"p2");
    tree.OnChange = [this](TTreeView*, TTreeNode* n) {
      log.push_back("change " + (n ? StringToUtf8(n->Text()) : std::string("none")));
    };
  }
};

}  // namespace

TEST_F(TreeView, NodesKnowTheirPlace) {
  EXPECT_EQ(tree.RootCount(), 2);
  EXPECT_EQ(tree.Root(1), B);
  EXPECT_EQ(tree.Root(2), nullptr);
  EXPECT_EQ(p2->Parent(), a1);
  EXPECT_EQ(p2->Index(), 1);
  EXPECT_EQ(p2->Level(), 2);
  EXPECT_EQ(A->Level(), 0);
  EXPECT_EQ(a1->Count(), 2);
  EXPECT_EQ(a1->Item(5), nullptr);
  EXPECT_EQ(p1->TreeView(), &tree);

  TTreeNode* p0 = tree.InsertBefore(p1, u"p0");
  TTreeNode* first = tree.InsertBefore(A, u"0");
  EXPECT_EQ(a1->Item(0), p0);
  EXPECT_EQ(p1->Index(), 1);
  EXPECT_EQ(tree.Root(0), first);
  EXPECT_EQ(A->Index(), 1);

  a1->Delete();  // with its pages
  EXPECT_EQ(A->Count(), 1);
  EXPECT_EQ(a2->Index(), 0);
  tree.Clear();
  EXPECT_EQ(tree.RootCount(), 0);
}

TEST_F(TreeView, SelectionReportsChangesOnlyAndDeletionClearsItQuietly) {
  tree.SimulateSelect(p2);
  tree.SimulateSelect(p2);
  EXPECT_TRUE(p2->Selected());
  EXPECT_EQ(tree.Selected(), p2);
  tree.SetSelected(a2);
  tree.SetSelected(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"change p2", "change a2", "change none"}));

  tree.SetSelected(p1);
  log.clear();
  a1->Delete();  // an ancestor of the selection
  EXPECT_EQ(tree.Selected(), nullptr);
  EXPECT_TRUE(log.empty());
  tree.SetSelected(B);
  tree.Clear();
  EXPECT_EQ(tree.Selected(), nullptr);
}

TEST_F(TreeView, LazyNodeLoadsItsChildrenWhenFirstExpanded) {
  TTreeNode* folder = tree.AddChild(B, u"写真");
  folder->SetHasChildren(true);
  EXPECT_TRUE(folder->HasChildren());
  EXPECT_EQ(folder->Count(), 0);
  int loads = 0;
  tree.OnExpanding = [&](TTreeView* t, TTreeNode* n, bool& allow) {
    if (n == a2) allow = false;
    if (n->HasChildren() && n->Count() == 0) {
      ++loads;
      t->AddChild(n, u"2024");
      t->AddChild(n, u"2025");
    }
  };
  tree.OnExpanded = [this](TTreeView*, TTreeNode* n) { log.push_back("expanded " + StringToUtf8(n->Text())); };
  tree.OnCollapsed = [this](TTreeView*, TTreeNode* n) { log.push_back("collapsed " + StringToUtf8(n->Text())); };

  tree.SimulateExpand(folder);
  EXPECT_TRUE(folder->Expanded());
  EXPECT_EQ(folder->Count(), 2);
  folder->SetExpanded(false);
  folder->SetExpanded(true);  // in code as by the user: asks too, loads nothing new
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(folder->Count(), 2);

  tree.SimulateExpand(a2);  // refused
  EXPECT_FALSE(a2->Expanded());
  EXPECT_EQ(log, (std::vector<std::string>{"expanded 写真", "collapsed 写真", "expanded 写真"}));

  // Expanded before it has children (a tree being rebuilt), it stays expanded.
  TTreeNode* album = tree.AddChild(B, u"album");
  album->SetExpanded(true);
  tree.AddChild(album, u"page");
  EXPECT_TRUE(album->Expanded());
  // MakeVisible opens the ancestors.
  tree.OnExpanding = nullptr;
  p2->MakeVisible();
  EXPECT_TRUE(A->Expanded());
  EXPECT_TRUE(a1->Expanded());
}

TEST_F(TreeView, LabelEditingAsksFirstAndTakesTheEditedText) {
  tree.OnEditing = [](TTreeView*, TTreeNode* n, bool& allow) { allow = n->Text() != u"グループ名未設定"; };
  tree.OnEdited = [](TTreeView*, TTreeNode* n, String& s) {
    s = Trim(s);
    if (s.empty()) s = n->Text();
  };
  struct {
    TTreeNode* node;
    const char16_t* typed;
    const char16_t* label;
  } cases[] = {
      {a1, u"  旅行 ", u"旅行"},
      {a2, u"   ", u"a2"},
  };
  for (const auto& c : cases) {
    tree.SimulateEdit(c.node, c.typed);
    EXPECT_EQ(c.node->Text(), String(c.label));
    EXPECT_EQ(tree.Editing(), nullptr);
  }
  B->SetText(u"グループ名未設定");
  tree.SimulateEdit(B, u"x");
  EXPECT_EQ(B->Text(), u"グループ名未設定");

  tree.ReadOnly = true;
  tree.SimulateEdit(p1, u"x");
  EXPECT_EQ(p1->Text(), u"p1");
  p1->EditText();
  EXPECT_EQ(tree.Editing(), nullptr);

  // Editing through the native tree starts with the same question.
  tree.ReadOnly = false;
  int asked = 0;
  tree.OnEditing = [&](TTreeView*, TTreeNode*, bool&) { ++asked; };
  p1->EditText();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(tree.Editing(), p1);
}

TEST_F(TreeView, EditedHandlerThatRebuildsTheTreeIsSafe) {
  tree.OnEdited = [](TTreeView* t, TTreeNode*, String&) {
    t->Clear();
    t->AddChild(nullptr, u"new");
  };
  tree.SimulateEdit(p1, u"x");
  ASSERT_EQ(tree.RootCount(), 1);
  EXPECT_EQ(tree.Root(0)->Text(), u"new");
}

TEST_F(TreeView, DropsNeedTheHandlersConsent) {
  struct {
    TTreeNode** source;
    TTreeNode** target;
    bool accepted;
  } cases[] = {
      {&p1, &p2, true},     // a page onto a page
      {&p1, &a2, true},     // onto an album
      {&a1, &p2, false},    // refused by the handler
      {&p1, &p1, false},    // onto itself
      {&p1, nullptr, false},
  };
  std::vector<std::string> dropped;
  tree.OnDragDropNode = [&](TTreeView*, TTreeNode* s, TTreeNode* t) {
    dropped.push_back(StringToUtf8(s->Text()) + ">" + StringToUtf8(t->Text()));
  };
  EXPECT_FALSE(tree.SimulateDrop(p1, p2)) << "no drag-over handler accepts nothing";
  tree.OnDragOverNode = [](TTreeView*, TTreeNode* s, TTreeNode* t) { return s != t && s->Level() >= t->Level(); };
  for (const auto& c : cases)
    EXPECT_EQ(tree.SimulateDrop(*c.source, c.target ? *c.target : nullptr), c.accepted);
  EXPECT_EQ(dropped, (std::vector<std::string>{"p1>p2", "p1>a2"}));
}

TEST(TreeViewWindow, ImagesBoundsAndAFormThatGoesFirst) {
  TImageList images(16, 16);
  images.Add(TPixelImage(16, 16));
  TTreeView tree;
  TTreeNode* n = tree.AddChild(nullptr, u"x");
  n->SetImageIndex(0);
  tree.SetImages(&images);
  EXPECT_EQ(n->ImageIndex(), 0);
  n->SetImageIndex(7);  // beyond the list: no image, no failure
  {
    TForm form;
    tree.SetParent(&form);
    tree.SetBounds(0, 0, 120, 200);
    form.Show();
  }
  // The view keeps working after its form went, and comes back into a new window.
  tree.SetBounds(0, 0, 100, 100);
  tree.AddChild(n, u"y");
  n->SetExpanded(true);
  EXPECT_EQ(n->Count(), 1);
  TForm again;
  tree.SetParent(&again);
  tree.SetBounds(0, 0, 90, 90);
  again.Show();
}

// Renaming as the user does it on a shown window whose key preview runs shortcuts: F2 (which the
// owner turns into EditText) opens one editor, and the editor takes typing, paste, input-method
// text and the editing keys before the window's shortcuts; Return hands the text over.
TEST(TreeViewWindow, F2EditsTheLabelAndTheEditorKeepsItsKeys) {
  TForm form;
  form.KeyPreview = true;
  TActionList actions;
  std::vector<std::string> ran;
  const struct {
    const char* name;
    TShortCut key;
  } shortcuts[] = {{"paste", {'V', ssCtrl}}, {"all", {'A', ssCtrl}}, {"undo", {'Z', ssCtrl}},
                   {"delete", {VK_DELETE, 0}}, {"save", {'S', ssCtrl}}};
  for (const auto& s : shortcuts)
    actions.Add(Utf8ToString(s.name), u"", u"", s.key).OnExecute = [&ran, name = s.name](TAction*) {
      ran.push_back(name);
    };
  form.SetActionList(&actions);
  TTreeView tree;
  tree.SetParent(&form);
  tree.SetBounds(0, 0, 200, 200);
  TTreeNode* group = tree.AddChild(nullptr, u"グループ");
  TTreeNode* album = tree.AddChild(group, u"album");
  group->SetExpanded(true);
  int begun = 0, f2 = 0;
  std::vector<String> edited;
  tree.OnEditing = [&](TTreeView*, TTreeNode*, bool&) { ++begun; };
  tree.OnEdited = [&](TTreeView*, TTreeNode*, String& text) { edited.push_back(text); };
  tree.OnKeyDown = [&](TCustomControl*, TKey& key, TShiftState) {
    if (key == VK_F1 + 1 && tree.Selected()) {
      ++f2;
      tree.Selected()->EditText();
    }
  };
  form.Show();
  tree.SetSelected(group);
  tree.SetFocus();  // the keyboard reaches the tree itself: Down selects the next node
  Application()->ProcessMessages();
  SimulateWindowKey(form, VK_DOWN);
  EXPECT_EQ(tree.Selected(), album);
  SetClipboardText(u"旅行");

  SimulateWindowKey(form, VK_F1 + 1);
  EXPECT_EQ(tree.Editing(), album);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(f2, 1) << "one key-down per key";
  SimulateWindowKey(form, 'X', ssShift, u"X");  // replaces the selected label
  SimulateWindowKey(form, 'V', ssCtrl);
  SimulateWindowInputMethodCommit(form, u"写真");
  SimulateWindowKey(form, VK_BACK, 0, u"\b");
  SimulateWindowKey(form, VK_HOME);
  SimulateWindowKey(form, VK_DELETE);
  SimulateWindowKey(form, VK_END);
  SimulateWindowKey(form, 'Z', ssCtrl);  // the editor's own undo: the deleted letter back
  EXPECT_TRUE(ran.empty()) << ran.front();
  SimulateWindowKey(form, VK_RETURN, 0, u"\r");
  Application()->ProcessMessages();
  EXPECT_EQ(edited, std::vector<String>{u"X旅行写"});
  EXPECT_EQ(album->Text(), u"X旅行写");
  EXPECT_EQ(tree.Editing(), nullptr);

  // Out of the editor the shortcuts work again.
  SimulateWindowKey(form, 'S', ssCtrl);
  EXPECT_EQ(ran, std::vector<std::string>{"save"});
}

// Rows are one height, worked out from the first row alone, yet high enough for Latin letters and
// Japanese whichever the first row holds.
TEST(TreeViewRows, AreOneHeightWhicheverTextComesFirst) {
  TTreeView japanese, latin, empty;
  EXPECT_EQ(empty.ItemHeight(), 0);
  for (TTreeView* tree : {&japanese, &latin}) {
    const bool latinFirst = tree == &latin;
    tree->AddChild(nullptr, latinFirst ? u"Quilt gq" : u"\u30B5\u30F3\u30D7\u30EB");
    tree->AddChild(nullptr, latinFirst ? u"\u30B5\u30F3\u30D7\u30EB" : u"Quilt gq");
  }
  EXPECT_GT(japanese.ItemHeight(), 0);
  EXPECT_EQ(japanese.ItemHeight(), latin.ItemHeight());
}

// The rows' pictures follow what the rows show: a renamed node and the selection moving each
// change the picture, and the same rows in the same states give the same picture again.
TEST(TreeViewRows, PicturesFollowTheTextAndTheSelection) {
  TForm form;
  form.SetBounds(0, 0, 240, 160);
  TTreeView tree;
  tree.SetParent(&form);
  tree.SetBounds(0, 0, 200, 140);
  TTreeNode* first = tree.AddChild(nullptr, u"\u590F\u306E\u591C");
  TTreeNode* second = tree.AddChild(nullptr, u"Quilt");
  form.Show();
  auto picture = [&] {
    Application()->ProcessMessages();
    const TPixelImage all = form.Grab();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 200; ++x) pixels.push_back(all.Pixel(x, y));
    return pixels;
  };
  tree.SetSelected(second);
  const auto secondSelected = picture();
  tree.SetSelected(first);
  const auto firstSelected = picture();
  EXPECT_FALSE(firstSelected == secondSelected);
  first->SetText(u"\u6625\u3068\u590F");
  EXPECT_FALSE(picture() == firstSelected);
  first->SetText(u"\u590F\u306E\u591C");
  EXPECT_TRUE(picture() == firstSelected);
  tree.SetSelected(second);
  EXPECT_TRUE(picture() == secondSelected);
  form.Hide();
}
