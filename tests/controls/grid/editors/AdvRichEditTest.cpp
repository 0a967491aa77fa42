// The grid's rich-text control: measuring, and growing the row while typing.
#include "controls/grid/editors/AdvRichEdit.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdControls.h"

#include <gtest/gtest.h>

TEST(AdvRichEdit, MeasureKeepsTheRequestedSize) {
  TAdvStringGrid grid;
  TAdvRichEdit measure(&grid, true);
  measure.SetBounds(0, 0, 300, 0);
  measure.SetRtf("{\\rtf1 one\\par two\\par three}");
  EXPECT_GT(measure.ReqHeight, 0);
  EXPECT_GT(measure.ReqWidth, 0);
  EXPECT_EQ(grid.RowHeights(1), 22);  // the measure never touches the grid
}

TEST(AdvRichEdit, TypingGrowsTheRowWhileItFits) {
  TAdvStringGrid grid;
  grid.SetBounds(0, 0, 400, 300);
  grid.SetDefaultRowHeight(22);
  TAdvRichEdit editor(&grid, false);
  editor.SetBounds(64, 22, 64, 22);
  std::vector<int> sized;
  editor.OnEndRowSize = [&](TAdvRichEdit*, int row) { sized.push_back(row); };
  editor.SimulateTyping(u"one\ntwo\nthree");
  EXPECT_EQ(grid.RowHeights(1), 22);  // off: nothing grows
  grid.SizeWhileTyping.Height = true;  // read at each change, not when the editor was made
  editor.Lock();
  editor.SimulateTyping(u"\nfour");
  EXPECT_EQ(grid.RowHeights(1), 22);  // locked
  editor.Unlock();
  editor.SimulateTyping(u"\nfive");
  EXPECT_GT(grid.RowHeights(1), 22);
  EXPECT_EQ(editor.Height() + 1, grid.RowHeights(1));
  EXPECT_EQ(sized, std::vector<int>{1});
}

TEST(AdvRichEdit, TabAndArrowsGoToTheGrid) {
  TAdvStringGrid grid;
  grid.SetBounds(0, 0, 400, 300);
  TAdvRichEdit editor(&grid, false);
  int edits = 0;
  editor.OnBeginCellEdit = [&](TAdvRichEdit*) { ++edits; };
  SimulateKey(editor, VK_TAB);
  EXPECT_EQ(grid.Col(), 1);  // without goTabs the editor keeps the Tab
  EXPECT_EQ(edits, 0);
  grid.SetOptions(grid.Options() | goTabs);
  SimulateKey(editor, VK_TAB);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(edits, 1);
  SimulateKey(editor, VK_DOWN);  // the grid wraps its words: the editor keeps the arrow
  EXPECT_EQ(grid.Row(), 1);
  grid.SetWordWrap(false);
  SimulateKey(editor, VK_DOWN);
  EXPECT_EQ(grid.Row(), 2);
  grid.Multilinecells = true;
  SimulateKey(editor, VK_UP);
  EXPECT_EQ(grid.Row(), 2);
}

TEST(AdvRichEdit, FocusGoingToTheGridEndsCellEditing) {
  TForm form;
  form.SetBounds(0, 0, 500, 400);
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 400, 300);
  grid.SetTabStop(true);
  TButton other;
  other.SetParent(&form);
  other.SetBounds(410, 0, 80, 24);
  TAdvRichEdit editor(&grid, false);
  editor.SetParent(&grid);
  editor.SetBounds(64, 22, 64, 22);
  form.Show();
  form.BringToFront();
  Application()->ProcessMessages();

  int ended = 0, exits = 0;
  bool exiting = false;
  editor.OnEndCellEdit = [&](TAdvRichEdit*) { ++ended; };
  editor.OnExit = [&](TCustomControl*) { ++exits; };
  editor.CustomEditorExiting = [&] { return exiting; };
  auto focus = [](TCustomControl& c) {
    c.SetFocus();
    Application()->ProcessMessages();
  };

  focus(editor);
  ASSERT_TRUE(editor.Focused());
  focus(grid);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(exits, 1);  // then the platform's own handling

  focus(editor);
  focus(other);  // elsewhere: editing goes on
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(exits, 2);

  focus(editor);
  exiting = true;  // the grid leaves a custom editor: the loss is dropped
  focus(grid);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(exits, 2);
}
