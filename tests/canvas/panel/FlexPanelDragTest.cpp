// Carrying controls between canvas windows: the selection written as a "clipboard" stream, the
// drag object's live preview over a window, leaving it, and the drop; foreign sources reach the
// host's events unchanged; "clipboard" streams add to a document.
#include "canvas/panel/FlexDragObject.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/shapes/FlexText.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/DragDrop.h"

#include <functional>

#include <gtest/gtest.h>

namespace {
// Carries controls from one panel to another by stream, drag object and clipboard, calling the
// panels' own methods first and then sending simulated events through their windows. A drag object
// holds a group of copied controls: entering a window attaches the group to that window's scheme
// as a preview, leaving detaches it, and a drop turns it into document content. Both panels show
// their whole page at 1000 units per pixel, so window positions convert to document positions
// directly. Tests that move the mouse out of a window install a drag handler in place of the
// system's drag loop, and remove it afterwards.
struct FlexPanelDragTest : ::testing::Test {
  TScrollWindow host;
  TFlexPanel source{&host};
  TFlexPanel target{&host};
  FlexPanelDragTest() {
    // Streams name controls by class, and reading skips names that are not registered, so the box
    // class must be known before anything is loaded.
    RegisterControlClass(FlexControlClass<TFlexTestBox>());
    for (TFlexPanel* p : {&source, &target}) Page(*p);
  }
  static void Page(TFlexPanel& p) {
    p.SetBorderStyle(bsNone);  // the client area is the whole window
    // The window has the page's size at 100%, so the page starts at window point (0, 0).
    p.Window().SetBounds(0, 0, 420, 297);
    p.SetDocWidth(420000);
    p.SetDocHeight(297000);
  }
  static TFlexTestBox* Box(TFlexPanel& p, const TRect& r) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&p, p.ActiveScheme(), p.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
  static std::string Text(TMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  }
};
}  // namespace

TEST_F(FlexPanelDragTest, SelectionStreamAddsToAnotherDocument) {
  TMemoryStream empty;
  {
    // The filer ends with this scope, before the stream's size is checked.
    TFlexFiler filer(empty);
    EXPECT_FALSE(source.SaveSelectedToFiler(filer));
  }
  EXPECT_EQ(empty.Size(), 0) << "nothing, not even end";
  TFlexTestBox* a = Box(source, {0, 0, 10000, 10000});
  TFlexTestBox* b = Box(source, {20000, 0, 30000, 10000});
  Box(source, {40000, 0, 50000, 10000});
  // Selected in reverse on purpose: the stream must follow the stacking of the scheme, not the
  // order of selection. The third box stays unselected and must not appear.
  source.Select(b);
  source.Select(a);
  TMemoryStream stream;
  {
    TFlexFiler filer(stream);
    ASSERT_TRUE(source.SaveSelectedToFiler(filer));
  }
  std::string text = Text(stream);
  // rfind with position 0 can match only at the very start, so this is a "begins with" test.
  EXPECT_EQ(text.rfind("clipboard", 0), 0u);
  EXPECT_LT(text.find("Left = 0"), text.find("Left = 20000")) << "paint order";

  // Gives the target some content, so that the empty scheme after the failed load is a visible
  // change.
  Box(target, {0, 50000, 10000, 60000});
  // The stream was left at its end by writing. Each reading attempt has to rewind it, the one
  // after the exception as well.
  stream.SetPosition(0);
  {
    TFlexFiler filer(stream);
    EXPECT_THROW(target.LoadFromFiler(filer, lfNew), Exception) << "a selection is no document";
  }
  EXPECT_EQ(target.ActiveScheme()->Count(), 0) << "a failed new load leaves an empty document";
  // The failed load removed the first box, so another is placed to show that adding keeps what is
  // there: 1 + 2 = 3.
  Box(target, {0, 50000, 10000, 60000});
  stream.SetPosition(0);
  {
    TFlexFiler filer(stream);
    ASSERT_TRUE(target.LoadFromFiler(filer, lfAdd));
  }
  ASSERT_EQ(target.ActiveScheme()->Count(), 3);
  EXPECT_EQ(target.SelectedCount(), 2) << "the added controls are selected";
  // The boxes came from the source's layer; in the target they are put on whichever layer is
  // active there.
  EXPECT_EQ(target.Selected(0)->Layer(), target.ActiveLayer());
}

TEST_F(FlexPanelDragTest, DragShowsThePreviewLeavesAndDrops) {
  TFlexTestBox* box = Box(source, {10000, 10000, 30000, 20000});
  source.Select(box);
  std::unique_ptr<TFlexDragObject> drag =
      source.StartDrag(nullptr, false, true, {15, 12}, {0, 0}, 100, u"DragGroup");
  ASSERT_NE(drag, nullptr);
  TFlexGroup* group = drag->DragGroup();
  ASSERT_EQ(group->Count(), 1);
  EXPECT_EQ(group->ID(), 0u);
  EXPECT_EQ(group->Name(), u"DragGroup");
  EXPECT_EQ(drag->MouseDragDelta(), (TPoint{5000, 2000})) << "grab point inside the group";
  EXPECT_EQ(group->GetControl(0)->Left(), 0) << "relative to the selection";

  bool accept = false;
  // The group's corner is the mouse position less the grab delta: (100000 - 5000, 50000 - 2000) is
  // (95000, 48000). Moving on to (120, 60) gives (115000, 58000) by the same sum.
  target.DragOver(drag.get(), 100, 50, dsDragEnter, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(group->Parent(), target.ActiveScheme());
  EXPECT_EQ(group->DocRect().TopLeft(), (TPoint{95000, 48000}));
  EXPECT_TRUE(target.IsSelected(group));
  target.DragOver(drag.get(), 120, 60, dsDragMove, accept);
  EXPECT_EQ(group->DocRect().TopLeft(), (TPoint{115000, 58000}));
  // Leaving hands the group back to the source panel without a parent. The drag object still holds
  // it, so the same drag can enter a window again, as it does below.
  target.DragOver(drag.get(), 500, 500, dsDragLeave, accept);
  EXPECT_EQ(group->Parent(), nullptr);
  EXPECT_EQ(group->Owner(), &source);
  EXPECT_EQ(target.ActiveScheme()->Count(), 0);

  target.DragOver(drag.get(), 100, 50, dsDragEnter, accept);
  target.DragDrop(drag.get(), 100, 50);
  // The drop takes the group out of the drag object. From here on the test works with the control
  // found in the scheme and no longer with the group pointer.
  EXPECT_EQ(drag->DragGroup(), nullptr);
  ASSERT_EQ(target.ActiveScheme()->Count(), 1);
  TFlexControl* dropped = target.ActiveScheme()->GetControl(0);
  EXPECT_EQ(dropped->DocRect(), (TRect{95000, 48000, 115000, 58000}));
  // The preview group carried ID 0; a control that belongs to the document needs an ID of its own.
  EXPECT_NE(dropped->ID(), 0u);
  EXPECT_TRUE(target.IsSelected(dropped));
  EXPECT_EQ(source.ActiveScheme()->Count(), 1) << "the source keeps its control";
}

TEST_F(FlexPanelDragTest, DragEndingNowhereFreesTheCopies) {
  TFlexTestBox* box = Box(source, {10000, 10000, 30000, 20000});
  source.Select(box);
  auto drag = source.CreateDragObject(nullptr, false, true);
  ASSERT_NE(drag, nullptr);
  // The drag object still holds its copies here, so destroying it must free them and leave the
  // source's box alone.
  drag.reset();  // the leak checker guards the group's fate
  EXPECT_EQ(source.ActiveScheme()->Count(), 1);
}

TEST_F(FlexPanelDragTest, ForeignSourcesReachTheHostUnchanged) {
  TObject foreign;
  TObject* seen = nullptr;
  int drops = 0;
  // The handler gets the drag's source pointer as it was passed in and decides on acceptance;
  // accept starts as false, so the true result comes from here.
  target.OnDragOver = [&](TObject*, TObject* s, int, int, TDragState, bool& accept) {
    seen = s;
    accept = true;
  };
  target.OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
  bool accept = false;
  target.DragOver(&foreign, 10, 10, dsDragEnter, accept);
  EXPECT_EQ(seen, &foreign);
  EXPECT_TRUE(accept);
  target.DragDrop(&foreign, 10, 10);
  EXPECT_EQ(drops, 1);
  // The panel adds nothing of its own for a source it does not know.
  EXPECT_EQ(target.ActiveScheme()->Count(), 0);
}

TEST_F(FlexPanelDragTest, WholeDocumentTotalCountsLayersSchemesAndControls) {
  source.Layers()->New();
  for (int i = 0; i < 3; ++i) Box(source, {i * 20000, 0, i * 20000 + 10000, 10000});
  TMemoryStream stream;
  TFlexFiler filer(stream);
  ASSERT_TRUE(source.SaveToFiler(filer));
  // The layer a document starts with, the one added here, one scheme and three boxes: 2 + 1 + 3 =
  // 6.
  EXPECT_EQ(filer.Total(), 6);
}

TEST_F(FlexPanelDragTest, PasteOfControlsAndOfAPicture) {
  SetClipboardText(u"only text");
  EXPECT_FALSE(target.PasteAvailable(true));
  // Canvas controls, one of a class nobody registered: skipped.
  std::string stream =
      "clipboard\r\n  object A: TFlexTestBox\r\n    Left = 1000\r\n    Width = 5000\r\n    Height = 5000\r\n  end\r\n"
      "  object B: TNoSuchControl\r\n    Left = 2\r\n  end\r\nend\r\n";
  // Here the text is stored under the canvas's own format, which is what makes it count as a
  // document; plain text does not.
  SetClipboardData(CF_FLEXDOC(), stream);
  EXPECT_TRUE(target.PasteAvailable(true));
  target.PasteFromClipboard(false);
  // Object B is passed over and reading goes on to the closing "end", so one unknown class does
  // not lose the rest.
  ASSERT_EQ(target.ActiveScheme()->Count(), 1);
  EXPECT_EQ(target.ActiveScheme()->GetControl(0)->Name(), u"A");
  EXPECT_EQ(target.SelectedCount(), 1);

  TPixelImage image(40, 20);
  image.Fill(0xFFFF0000);
  SetClipboardImage(image);
  // Setting the image replaces the canvas data from before. With true only canvas documents count,
  // with false pictures and text do as well.
  EXPECT_FALSE(target.PasteAvailable(true));
  EXPECT_TRUE(target.PasteAvailable(false));
  target.PasteFromClipboard(false);
  ASSERT_EQ(target.ActiveScheme()->Count(), 2);
  // Pasted controls go to the end of the scheme, on top of the others, so the newest has the
  // highest index.
  TFlexControl* picture = target.ActiveScheme()->GetControl(1);
  // The visible area is the whole 420 x 297 page: the 40 x 20 picture lands in its middle.
  EXPECT_EQ(picture->DocRect(), (TRect{190000, 138500, 230000, 158500}));
  // A width that stayed read-only could not be changed by later resizing.
  EXPECT_FALSE(picture->WidthProp()->IsReadOnly()) << "auto-size was switched off again";

  SetClipboardText(u"pasted words");
  EXPECT_FALSE(target.PasteAvailable(true)) << "text is no canvas document";
  EXPECT_TRUE(target.PasteAvailable(false));
  target.PasteFromClipboard(false);
  ASSERT_EQ(target.ActiveScheme()->Count(), 3);
  auto* text = dynamic_cast<TFlexText*>(target.ActiveScheme()->GetControl(2));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->TextProp()->Text(), u"pasted words");
  EXPECT_GT(text->Width(), 1000) << "sized to its text";
  EXPECT_FALSE(text->WidthProp()->IsReadOnly());
  TRect r = text->DocRect();
  // Left plus Right is twice the centre, so 420000 stands for the middle of the page; the
  // tolerance of 1 covers halving an odd width.
  EXPECT_NEAR(r.Left + r.Right, 420000, 1) << "centred";
  EXPECT_TRUE(target.PasteAvailable(false));
  // The text is still on the clipboard and could be pasted, but the argument limits this call to
  // canvas documents.
  target.PasteFromClipboard(true);
  EXPECT_EQ(target.ActiveScheme()->Count(), 3) << "documents only";
}

// The window system's path: drag events sent to the canvas window reach the panel's drag entry
// points with the drag's source as it was.
TEST_F(FlexPanelDragTest, DropsArriveThroughTheWindow) {
  TFlexTestBox* box = Box(source, {10000, 10000, 30000, 20000});
  source.Select(box);
  std::unique_ptr<TFlexDragObject> drag = source.StartDrag(nullptr, false, true, {15, 12}, {0, 0}, 100);
  // The drop data carries the source object, an optional payload and a list of file names; the
  // canvas's own drag needs only the source.
  TDropData ours{drag.get(), nullptr, {}};
  TScrollWindow& window = target.Window();
  EXPECT_TRUE(window.SimulateDragOver(ours, dsDragEnter, 100, 50));
  EXPECT_EQ(drag->DragGroup()->Parent(), target.ActiveScheme()) << "previewed";
  window.SimulateDragOver(ours, dsDragLeave, 0, 0);
  EXPECT_EQ(target.ActiveScheme()->Count(), 0);
  // The same drag enters a second time after leaving, so the leave must not have used up its
  // group.
  EXPECT_TRUE(window.SimulateDragOver(ours, dsDragEnter, 100, 50));
  EXPECT_TRUE(window.SimulateDragDrop(ours, 120, 60));
  ASSERT_EQ(target.ActiveScheme()->Count(), 1);
  // No move event came between the enter at (100, 50) and the drop, so the drop's own point
  // counts: 120000 - 5000 is 115000 and 60000 - 2000 is 58000.
  EXPECT_EQ(target.ActiveScheme()->GetControl(0)->DocRect(), (TRect{115000, 58000, 135000, 68000}));

  // Another window's drag reaches the host as it is; the host decides.
  TObject thumbnails;
  std::vector<TObject*> over, dropped;
  target.OnDragOver = [&](TObject*, TObject* s, int, int, TDragState, bool& accept) {
    over.push_back(s);
    // Accepts one known source and refuses the rest, including a null source.
    accept = s == &thumbnails;
  };
  target.OnDragDrop = [&](TObject*, TObject* s, int, int) { dropped.push_back(s); };
  auto files = std::make_shared<TFileDragPayload>(std::vector<String>{u"/p/a.jpg"});
  // Dropped with no enter event before it: the window asks the over handler first and delivers the
  // drop only if it accepts.
  EXPECT_TRUE(window.SimulateDragDrop(TDropData{&thumbnails, files, {}}, 10, 10));
  EXPECT_EQ(dropped, std::vector<TObject*>{&thumbnails});
  // Files from a file manager: no source; refused here, so they go on to the windows beneath.
  EXPECT_FALSE(window.SimulateDragDrop(TDropData{nullptr, nullptr, {u"/tmp/b.jpg"}}, 10, 10));
  EXPECT_EQ(dropped.size(), 1u);
  // The host was asked about the files and saw a null source, so the refusal was its own.
  EXPECT_EQ(over.back(), nullptr);
  EXPECT_EQ(target.ActiveScheme()->Count(), 1);
}

// Moving the selection out of the window drags it; where it ends up depends on the drop.
TEST_F(FlexPanelDragTest, AutoDragMovesTheSelectionOrPutsItBack) {
  struct TCase {
    // Each case acts out the system's part of the drag and returns whether a drop was taken. The
    // counts tell in which panel the box must end up.
    const char* name;
    std::function<bool(TFlexPanel& source, TFlexPanel& target, const TDropData&)> drag;
    int sourceCount, targetCount;
  };
  const TCase cases[] = {
      {"dropped on another window",
       [](TFlexPanel&, TFlexPanel& target, const TDropData& d) {
         target.Window().SimulateDragOver(d, dsDragEnter, 100, 50);
         return target.Window().SimulateDragDrop(d, 100, 50);
       },
       0, 1},
      {"dropped nowhere", [](TFlexPanel&, TFlexPanel&, const TDropData&) { return false; }, 1, 0},
      {"shown over its own window, then cancelled",
       [](TFlexPanel& source, TFlexPanel&, const TDropData& d) {
         // The preview places the group in the source's own scheme, so cancelling has to remove it
         // as well as bring back the original.
         source.Window().SimulateDragOver(d, dsDragEnter, 200, 100);
         return false;
       },
       1, 0},
      {"refused by the window it is over",
       [](TFlexPanel&, TFlexPanel& target, const TDropData& d) {
         target.OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = false; };
         target.Window().SimulateDragOver(d, dsDragEnter, 100, 50);
         return target.Window().SimulateDragDrop(d, 100, 50);
       },
       1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New panels for each case hide the fixture's, so an event handler set by one case cannot
    // affect the next.
    TFlexPanel source{&host}, target{&host};
    Page(source);
    Page(target);
    source.SetInDesign(true);
    source.SetAutoDragEnabled(true);
    Box(source, {10000, 10000, 30000, 20000});
    int x = 20000, y = 15000;
    // Converts the middle of the box from document units to window pixels in place: (20000, 15000)
    // becomes (20, 15).
    source.TransformPoint(x, y);
    // The handler runs inside the mouse move that leaves the window, and its result decides
    // whether the selection is gone or restored. It refers to this round's panels and case, so it
    // is removed before they go out of scope.
    SetDragDropHandlerForTesting([&](const TDropData& d) {
      EXPECT_EQ(source.ActiveScheme()->Count(), 0) << "deleted while it is dragged";
      return c.drag(source, target, d);
    });
    TScrollWindow& window = source.Window();
    // Pressing on the box takes hold of it, the small step starts an ordinary move, and the
    // position beyond the client width turns that move into a drag.
    window.SimulateMouseDown(TMouseButton::mbLeft, x, y);
    window.SimulateMouseMove(x + 5, y, ssLeft);
    window.SimulateMouseMove(source.ClientWidth() + 1, y, ssLeft);
    SetDragDropHandlerForTesting(nullptr);
    // No mouse-up is sent, so the drag itself has to end the move mode.
    EXPECT_EQ(source.ToolMode(), ftmSelect);
    ASSERT_EQ(source.ActiveScheme()->Count(), c.sourceCount);
    ASSERT_EQ(target.ActiveScheme()->Count(), c.targetCount);
    // Exactly one of the two counts is 1 in each case, and both were asserted above, so control 0
    // exists in the chosen panel.
    TFlexControl* moved = c.sourceCount ? source.ActiveScheme()->GetControl(0) : target.ActiveScheme()->GetControl(0);
    EXPECT_TRUE(moved->Owner()->IsSelected(moved));
    EXPECT_NE(moved->ID(), 0u);
    if (c.sourceCount) {
      // The 5 pixel step had already moved the box by 5000 units, so putting it back must undo
      // that too.
      EXPECT_EQ(moved->DocRect(), (TRect{10000, 10000, 30000, 20000})) << "back where it was";
    }
    EXPECT_EQ(target.DragObject(), nullptr);
    EXPECT_EQ(source.DragObject(), nullptr);
  }
}

// OnStartDrag makes the drag object of a selection moved out of the window.
TEST_F(FlexPanelDragTest, OnStartDragMakesTheDragObject) {
  struct TOtherDrag : TObject {};
  struct TCase {
    const char* name;
    std::function<std::unique_ptr<TObject>(TFlexPanel&)> make;
    // True when the host returns the canvas's own kind of drag object, which takes the controls
    // along; otherwise they stay in the document during the drag.
    bool carriesCopies;
  };
  const TCase cases[] = {
      {"an object of the host: the controls stay", [](TFlexPanel&) { return std::make_unique<TOtherDrag>(); }, false},
      {"a drag object of the window's own, named by the host",
       [](TFlexPanel& p) -> std::unique_ptr<TObject> {
         // Origin and scale are the panel's current ones, so the mouse point is converted as the
         // window shows it.
         return p.StartDrag(nullptr, false, true, {0, 0}, p.Origin(), p.Scale(), u"Photos");
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFlexPanel panel{&host};
    Page(panel);
    panel.SetInDesign(true);
    panel.SetAutoDragEnabled(true);
    Box(panel, {10000, 10000, 30000, 20000});
    int starts = 0;
    TObject* made = nullptr;
    panel.OnStartDrag = [&](TObject* sender, std::unique_ptr<TObject>& drag) {
      EXPECT_EQ(sender, &panel);
      ++starts;
      drag = c.make(panel);
      // Kept only to compare identities later: ownership passes to the panel, and the object may
      // be gone by then.
      made = drag.get();
    };
    std::vector<TObject*> dragged;
    SetDragDropHandlerForTesting([&](const TDropData& d) {
      dragged.push_back(d.Source);
      EXPECT_EQ(panel.ActiveScheme()->Count(), c.carriesCopies ? 0 : 1);
      // Null for the host's own object, which has no group to look at.
      if (auto* flex = dynamic_cast<TFlexDragObject*>(d.Source)) {
        EXPECT_EQ(flex->DragGroup()->Name(), u"Photos");
      }
      return false;
    });
    int x = 20000, y = 15000;
    panel.TransformPoint(x, y);
    TScrollWindow& window = panel.Window();
    window.SimulateMouseDown(TMouseButton::mbLeft, x, y);
    window.SimulateMouseMove(x + 5, y, ssLeft);
    window.SimulateMouseMove(panel.ClientWidth() + 1, y, ssLeft);
    SetDragDropHandlerForTesting(nullptr);
    EXPECT_EQ(starts, 1);
    // The drag ran once, with the very object the host made and not a replacement.
    EXPECT_EQ(dragged, std::vector<TObject*>{made});
    EXPECT_EQ(panel.ToolMode(), ftmSelect);
    ASSERT_EQ(panel.ActiveScheme()->Count(), 1) << "dropped nowhere: the controls are here";
  }
}
