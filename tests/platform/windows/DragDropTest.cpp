// Drags between the program's windows: a drag of ours reaches a window's drag callbacks with its
// source and payload unchanged, files from elsewhere arrive as paths, a refused drag is not dropped.
#include "platform/windows/DragDrop.h"
#include "platform/windows/ListView.h"
#include "platform/windows/ScrollWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A drop target that records what it is offered and accepts what Accepts says.
struct TTarget {
  TScrollWindow window;
  // Tests swap this at will; the callback below looks it up on each call, so a change takes effect
  // in the middle of a drag.
  std::function<bool(const TDropData&)> Accepts = [](const TDropData&) { return true; };
  std::vector<std::string> log;
  std::vector<TDropData> dropped;
  TTarget() {
    window.SetBounds(0, 0, 200, 100);
    window.OnDragOver = [this](const TDropData& d, TDragState s, int x, int y) {
      // Indexed by the drag state's value, so the order must follow the enumeration: enter, leave,
      // move.
      static const char* names[] = {"enter", "leave", "move"};
      // A leave is logged without a position.
      std::string at = s == dsDragLeave ? "" : " " + std::to_string(x) + "," + std::to_string(y);
      log.push_back(names[s] + at);
      return Accepts(d);
    };
    window.OnDragDrop = [this](const TDropData& d, int x, int y) {
      log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
      // Keeps a copy, so the tests can examine the data after the drop is over.
      dropped.push_back(d);
    };
  }
};

// Serves by its address alone: the tests check that the same object comes back as the source.
struct TSourceObject : TObject {};

class DragDropTest : public ::testing::Test {
protected:
  // The handlers set by the tests capture the fixture or its target, so they must be gone before
  // it is destroyed.
  void TearDown() override { SetDragDropHandlerForTesting(nullptr); }
  TTarget target;
  TSourceObject source;
  // One shared payload for all drags of a test, so comparing the pointers shows that it was passed
  // on and not rebuilt.
  PDragPayload files = std::make_shared<TFileDragPayload>(std::vector<String>{u"/p/a.jpg", u"/p/b.jpg"});
};

TEST_F(DragDropTest, OurDragReachesTheTargetUnchanged) {
  TDropData ours{&source, files, {}};
  EXPECT_TRUE(target.window.SimulateDragOver(ours, dsDragEnter, 10, 20));
  EXPECT_TRUE(target.window.SimulateDragOver(ours, dsDragMove, 30, 40));
  EXPECT_TRUE(target.window.SimulateDragDrop(ours, 50, 60));
  // The log has a move at 50,60 that the test did not send: a simulated drop first offers a move
  // at its own position, and drops only if that is accepted.
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 10,20", "move 30,40", "move 50,60", "drop 50,60"}));
  ASSERT_EQ(target.dropped.size(), 1u);
  EXPECT_EQ(target.dropped[0].Source, &source);
  EXPECT_EQ(target.dropped[0].Payload, files);
  EXPECT_TRUE(target.dropped[0].FileNames.empty());
}

TEST_F(DragDropTest, FilesFromElsewhereArriveAsPathsWithoutSource) {
  // Neither source nor payload, only paths; the first has a blank and Japanese letters, which must
  // arrive unaltered.
  TDropData foreign{nullptr, nullptr, {u"/home/u/写真/a b.jpg", u"/tmp/c.png"}};
  EXPECT_TRUE(target.window.SimulateDragDrop(foreign, 5, 5));
  ASSERT_EQ(target.dropped.size(), 1u);
  EXPECT_EQ(target.dropped[0].Source, nullptr);
  EXPECT_EQ(target.dropped[0].Payload, nullptr);
  EXPECT_EQ(target.dropped[0].FileNames, foreign.FileNames);
}

TEST_F(DragDropTest, ARefusedDragIsNotDropped) {
  // Accepts drags with a source, which the foreign file below lacks.
  target.Accepts = [](const TDropData& d) { return d.Source != nullptr; };
  EXPECT_FALSE(target.window.SimulateDragDrop(TDropData{nullptr, nullptr, {u"/tmp/x.jpg"}}, 5, 5));
  EXPECT_TRUE(target.dropped.empty());
  // Accepted on entering, refused by a later move: no drop there either.
  TDropData ours{&source, nullptr, {}};
  EXPECT_TRUE(target.window.SimulateDragOver(ours, dsDragEnter, 1, 1));
  // Swapped after the enter was accepted, so the refusal comes from the move that belongs to the
  // drop.
  target.Accepts = [](const TDropData&) { return false; };
  EXPECT_FALSE(target.window.SimulateDragDrop(ours, 2, 2));
  EXPECT_TRUE(target.dropped.empty());
}

TEST_F(DragDropTest, LeavingTellsTheTargetWhatLeft) {
  TDropData ours{&source, files, {}};
  target.window.SimulateDragOver(ours, dsDragEnter, 1, 1);
  TDropData left;
  // Takes the place of the target's logging callback after the enter, to catch the data that comes
  // with the leave. Since left starts out empty, the checks fail if no leave arrives.
  target.window.OnDragOver = [&left](const TDropData& d, TDragState s, int, int) {
    if (s == dsDragLeave) left = d;
    return true;
  };
  target.window.SimulateDragOver(ours, dsDragLeave, 0, 0);
  EXPECT_EQ(left.Source, &source);
  EXPECT_EQ(left.Payload, files);
}

// A window's drag runs the drag loop (here the seam) with its source; the answer is the drop's.
TEST_F(DragDropTest, AWindowsDragIsDroppedOnAnotherWindow) {
  TScrollWindow from;
  // Plays the drag loop: it enters the target, then drops, and its result becomes what BeginDrag
  // returns.
  SetDragDropHandlerForTesting([this](const TDropData& d) {
    target.window.SimulateDragOver(d, dsDragEnter, 3, 4);
    return target.window.SimulateDragDrop(d, 7, 8);
  });
  EXPECT_TRUE(from.BeginDrag(&source, files));
  ASSERT_EQ(target.dropped.size(), 1u);
  EXPECT_EQ(target.dropped[0].Source, &source);
  target.Accepts = [](const TDropData&) { return false; };
  EXPECT_FALSE(from.BeginDrag(&source, files));
  // Still the one drop from before: the refused drag returned false and added nothing.
  EXPECT_EQ(target.dropped.size(), 1u);
}

TEST_F(DragDropTest, AListViewDragCarriesTheViewAndItsPayload) {
  // Overrides the hook from which the view gets its payload when it starts a drag by itself.
  struct TFilesView : TCustomListView {
    PDragPayload payload;
    PDragPayload MakeDragPayload() const override { return payload; }
  } view;
  view.payload = files;
  // In automatic mode the mouse calls below are enough to start the drag; the test never calls
  // BeginDrag.
  view.SetDragMode(TDragMode::dmAutomatic);
  view.SetBounds(0, 0, 300, 200);
  view.Items().Add()->SetCaption(u"a");
  SetDragDropHandlerForTesting([this](const TDropData& d) { return target.window.SimulateDragDrop(d, 9, 9); });
  TListItem* item = view.Items()[0];
  // The press is placed from the item's own icon rectangle, so that it hits the item wherever the
  // view lays it out.
  TRect r = item->DisplayRect(TDisplayCode::drIcon);
  view.HandleMouseDown(TMouseButton::mbLeft, ssLeft, r.Left + 5, r.Top + 5);
  // Moves 25 pixels each way from the press with the button held, which is enough to start the
  // drag; the handler has dropped it by the time this returns.
  view.HandleMouseMove(ssLeft, r.Left + 30, r.Top + 30);
  ASSERT_EQ(target.dropped.size(), 1u);
  EXPECT_EQ(target.dropped[0].Source, static_cast<TObject*>(&view));
  EXPECT_EQ(target.dropped[0].Payload, files);
  // The drag took the release: the next move starts nothing.
  view.HandleMouseMove(ssLeft, r.Left + 60, r.Top + 60);
  EXPECT_EQ(target.dropped.size(), 1u);
}

}  // namespace
