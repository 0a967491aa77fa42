// The canvas window's undo history: harmless while inactive; with it active, deletions, moves
// and property changes undo and redo through identifiers, with captions for an undo menu.
#include "canvas/history/PanelHistory.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/panel/FlexPanel.h"

#include <gtest/gtest.h>

namespace {
// Panel with its own history, which starts inactive. Tests build their controls first and activate
// it afterwards, so the preparation leaves no records.
struct PanelHistoryTest : ::testing::Test {
  PanelHistoryTest() { RegisterControlClass(FlexControlClass<TFlexTestBox>()); }
  TFlexPanel panel;
  // Refers to an object held by the panel, so panel has to be declared, and thus built, before it.
  TFlexPanelHistory& history = *panel.History();
  // Without a parent the box goes to the active scheme. Its rectangle is set after creation, so
  // with an active history one call both creates and resizes.
  TFlexTestBox* Box(const TRect& r, TFlexControl* parent = nullptr) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, parent ? parent : panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
};
}  // namespace

// Moving and deleting must work as usual without a history. Code that opens a group has to cope
// with the null returned here.
TEST_F(PanelHistoryTest, InactiveHistoryAnswersHarmlessly) {
  EXPECT_FALSE(history.Active());
  EXPECT_FALSE(history.RecordSelectedAsNew()) << "nothing selected";
  TFlexTestBox* box = Box({0, 0, 1000, 1000});
  ASSERT_TRUE(panel.Select(box));
  EXPECT_EQ(history.BeginPanelGroup(HistoryActionClass<TPanelSizeMoveHistoryGroup>()), nullptr);
  EXPECT_FALSE(history.EndPanelGroup(HistoryActionClass<TPanelSizeMoveHistoryGroup>()));
  // True here says that there was a selection to handle, not that something was recorded: the
  // action count is still 0 below.
  EXPECT_TRUE(history.RecordSelectedAsNew());
  panel.MoveSelected(1000, 0);
  panel.DeleteSelected();
  EXPECT_EQ(history.ActionCount(), 0);
  EXPECT_FALSE(history.Undo());
}

// Undo makes a new object, so pointers to the deleted box are of no use. Only its identifier leads
// to the control that came back.
TEST_F(PanelHistoryTest, DeletionUndoesToTheSameParentPlaceAndIdentifier) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  TFlexTestBox* b = Box({2000, 0, 3000, 1000});
  TFlexTestBox* c = Box({4000, 0, 5000, 1000});
  // The line break checks that multi-line text survives being saved and loaded again.
  b->SetHint(u"line one\r\nline two");
  // Identifier and name are copied now because b must not be touched once it has been deleted.
  std::uint32_t id = b->ID();
  String name = b->Name();
  history.SetActive(true);
  ASSERT_TRUE(panel.Select(b));
  panel.DeleteSelected();
  TFlexControl* scheme = panel.ActiveScheme();
  ASSERT_EQ(scheme->Count(), 2);
  ASSERT_EQ(history.ActionCount(), 1);
  EXPECT_EQ(history.Actions(0)->Caption(), u"Delete control(s)");

  ASSERT_TRUE(history.Undo());
  ASSERT_EQ(scheme->Count(), 3);
  // Index 1 is the old place between a and c; adding the control at the end would give 2.
  TFlexControl* back = scheme->GetControl(1);
  EXPECT_EQ(back->ID(), id);
  EXPECT_EQ(back->Name(), name);
  EXPECT_EQ(back->DocRect(), (TRect{2000, 0, 3000, 1000}));
  EXPECT_EQ(back->Layer(), panel.ActiveLayer());
  EXPECT_EQ(back->Hint(), u"line one\r\nline two");
  EXPECT_EQ(panel.FindControlByID(id), back);
  EXPECT_EQ(scheme->GetControl(0), a);
  EXPECT_EQ(scheme->GetControl(2), c);

  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(scheme->Count(), 2);
  EXPECT_EQ(panel.FindControlByID(id), nullptr);
  // The redo deletes the control that undo made, so this second undo must again have all it needs
  // to rebuild it.
  ASSERT_TRUE(history.Undo()) << "and back again";
  EXPECT_EQ(scheme->GetControl(1)->ID(), id);
}

TEST_F(PanelHistoryTest, DeletionInsideAGroupComesBackInTheGroup) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  auto* group = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  a->SetParent(group);
  TFlexTestBox* inner = Box({2000, 0, 3000, 1000}, group);
  std::uint32_t id = inner->ID();
  history.SetActive(true);
  // Freed directly and not through the panel's DeleteSelected, and still recorded.
  inner->Free();
  ASSERT_EQ(group->Count(), 1);
  ASSERT_TRUE(history.Undo());
  ASSERT_EQ(group->Count(), 2);
  EXPECT_EQ(group->GetControl(1)->ID(), id);
}

TEST_F(PanelHistoryTest, MovesUndoAndRedoThroughTheSavedRectangles) {
  TFlexTestBox* box = Box({10000, 10000, 20000, 15000});
  history.SetActive(true);
  ASSERT_TRUE(panel.Select(box));
  // The shift is added to both corners: 10000 + 5000 = 15000 for left and 10000 + 2000 = 12000 for
  // top, which is the rectangle that redo must restore.
  panel.MoveSelected(5000, 2000);
  ASSERT_EQ(history.ActionCount(), 1);
  EXPECT_EQ(history.Actions(0)->Caption(), u"Size/move control(s)");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(box->DocRect(), (TRect{10000, 10000, 20000, 15000}));
  EXPECT_EQ(panel.SelectedRange(), box->DocRect()) << "the selection follows";
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(box->DocRect(), (TRect{15000, 12000, 25000, 17000}));
}

TEST_F(PanelHistoryTest, PropertyRecordsAreCaptionedAndRefusedWhereTheyMakeNoSense) {
  TFlexTestBox* box = Box({0, 0, 1000, 1000});
  box->SetName(u"Box1");
  history.SetActive(true);
  box->SetWidth(3000);
  ASSERT_EQ(history.ActionCount(), 1);
  EXPECT_EQ(history.Actions(0)->Caption(), u"Change Box1.Width property");
  // Without a name the caption falls back to the class name in angle brackets. Changing the name
  // may leave a record too, so the check reads the last action and not a fixed index.
  box->SetName(u"");
  box->SetHeight(3000);
  EXPECT_EQ(history.Actions(history.ActionCount() - 1)->Caption(), u"Change <TFlexTestBox>.Height property");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(box->Height(), 1000);

  THistoryActionClass propClass = HistoryActionClass<TPropHistoryAction>();
  TObject* left = box->LeftProp();
  // Inside an update, geometry properties are not recorded one by one, while others such as the
  // tag still are. The same property is accepted again as soon as the update has ended.
  box->BeginUpdate();
  EXPECT_FALSE(history.DoIsRecordable(propClass, left, nullptr)) << "geometry inside an update";
  box->EndUpdate();
  EXPECT_TRUE(history.DoIsRecordable(propClass, left, nullptr));
  TObject* tag = box->TagProp();
  box->BeginUpdate();
  EXPECT_TRUE(history.DoIsRecordable(propClass, tag, nullptr));
  box->EndUpdate();
}

TEST_F(PanelHistoryTest, CreationIsRecordedAndUndone) {
  history.SetActive(true);
  TFlexTestBox* box = Box({0, 0, 1000, 1000});
  std::uint32_t id = box->ID();
  ASSERT_EQ(history.ActionCount(), 1) << "placing a new control leaves no rectangle record";
  EXPECT_EQ(history.Actions(0)->Caption(), u"Create " + box->Name() + u" control");
  // Undoes and redoes until nothing is left, so the check does not depend on the number of
  // records.
  while (history.Undo()) {}
  EXPECT_EQ(panel.FindControlByID(id), nullptr);
  while (history.Redo()) {}
  ASSERT_NE(panel.FindControlByID(id), nullptr);
  EXPECT_EQ(panel.FindControlByID(id)->DocRect(), (TRect{0, 0, 1000, 1000}));
}

TEST_F(PanelHistoryTest, RecordSelectedAsNewRecordsOneGroup) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  TFlexTestBox* b = Box({2000, 0, 3000, 1000});
  history.SetActive(true);
  // Selected in the order b, a on purpose: the group must list its children in paint order, with a
  // first, and not in selection order.
  panel.Select(b);
  panel.Select(a);
  ASSERT_TRUE(history.RecordSelectedAsNew());
  ASSERT_EQ(history.ActionCount(), 1);
  auto* group = dynamic_cast<THistoryGroup*>(history.Actions(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Caption(), u"Create control(s)");
  ASSERT_EQ(group->ActionCount(), 2);
  EXPECT_EQ(dynamic_cast<TCreateDestroyHistoryGroup*>(group->Actions(0))->SourceId(), a->ID()) << "paint order";
  // One undo removes both controls, as they were recorded as the children of a single group.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(panel.ActiveScheme()->Count(), 0);
}

TEST_F(PanelHistoryTest, ResizeAndOrderUndoAndRedo) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  TFlexTestBox* b = Box({2000, 0, 3000, 1000});
  TFlexTestBox* c = Box({4000, 0, 5000, 1000});
  TFlexControl* scheme = panel.ActiveScheme();
  history.SetActive(true);

  // This resize becomes record 0 and the reordering record 1, so the undos below first bring a
  // back to index 0 and then restore b's rectangle.
  b->SetDocRectValue({2000, 0, 6000, 3000});
  // The front is the end of the child list, so a moves from index 0 to index 2.
  a->ToFront();
  ASSERT_EQ(scheme->GetControl(2), a);
  ASSERT_EQ(history.ActionCount(), 2);
  EXPECT_EQ(history.Actions(1)->Caption(), u"Change " + a->Name() + u" order");

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(scheme->GetControl(0), a);
  EXPECT_EQ(scheme->GetControl(2), c);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(b->DocRect(), (TRect{2000, 0, 3000, 1000}));
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(b->DocRect(), (TRect{2000, 0, 6000, 3000}));
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(scheme->GetControl(2), a);

  // Everything has been redone by now, so this record goes on top of the other two and is the one
  // that the next undo takes back.
  c->SetTag(7);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(c->Tag(), 0);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(c->Tag(), 7) << "a property change redoes too";
}

// The scheme starts as a, b, group, and ToBack moves b from index 1 to 0. The record keeps the
// parent as well as the index, so undo works even after b has moved to another parent.
TEST_F(PanelHistoryTest, OrderUndoReturnsToTheRecordedParent) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  TFlexTestBox* b = Box({2000, 0, 3000, 1000});
  auto* group = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  history.SetActive(true);
  b->ToBack();
  ASSERT_EQ(panel.ActiveScheme()->GetControl(0), b);
  // Recording is off during the move into the group, which keeps the order change as the last
  // record, the one that Undo takes.
  history.DisableRecording();
  b->SetParent(group);
  history.EnableRecording();
  ASSERT_EQ(b->Parent(), group);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(b->Parent(), panel.ActiveScheme());
  // With b away the scheme holds a and group. Putting b in at 1 restores the order a, b, group.
  EXPECT_EQ(panel.ActiveScheme()->IndexOf(b), 1);
  EXPECT_EQ(panel.ActiveScheme()->GetControl(0), a);
}

TEST_F(PanelHistoryTest, GroupingUndoesAndRedoesWithTheSameIdentifier) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  TFlexTestBox* b = Box({2000, 0, 3000, 1000});
  TFlexControl* scheme = panel.ActiveScheme();
  history.SetActive(true);
  panel.Select(a);
  panel.Select(b);
  TFlexGroup* group = panel.Group();
  ASSERT_NE(group, nullptr);
  // The group object is destroyed by undo and made anew by redo, so from here on only its
  // identifier is used to find it.
  std::uint32_t groupId = group->ID();
  ASSERT_EQ(history.ActionCount(), 1);
  EXPECT_EQ(history.Actions(0)->Caption(), u"Group controls");

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(panel.FindControlByID(groupId), nullptr);
  EXPECT_EQ(a->Parent(), scheme);
  EXPECT_EQ(b->Parent(), scheme);
  EXPECT_EQ(a->DocRect(), (TRect{0, 0, 1000, 1000}));

  ASSERT_TRUE(history.Redo());
  auto* again = dynamic_cast<TFlexGroup*>(panel.FindControlByID(groupId));
  ASSERT_NE(again, nullptr);
  // a and b are moved between parents and not rebuilt, so their pointers stay valid throughout.
  EXPECT_EQ(a->Parent(), again);
  EXPECT_EQ(b->Parent(), again);
  ASSERT_TRUE(history.Undo()) << "the record finds the re-made group by its identifier";
  EXPECT_EQ(a->Parent(), scheme);
}

TEST_F(PanelHistoryTest, UngroupingUndoesAndRedoes) {
  TFlexTestBox* a = Box({0, 0, 1000, 1000});
  TFlexTestBox* b = Box({2000, 0, 3000, 1000});
  panel.Select(a);
  panel.Select(b);
  TFlexGroup* group = panel.Group();
  ASSERT_NE(group, nullptr);
  std::uint32_t groupId = group->ID();
  // Activated only after grouping, so that ungrouping is the sole record.
  history.SetActive(true);
  panel.UnselectAll();
  panel.Select(group);
  ASSERT_TRUE(panel.Ungroup());
  ASSERT_EQ(panel.FindControlByID(groupId), nullptr);
  ASSERT_EQ(history.ActionCount(), 1);
  EXPECT_EQ(history.Actions(0)->Caption(), u"Ungroup control(s)");

  // Undo has to build a new group under the old identifier and move both boxes into it, without
  // changing their document rectangles.
  ASSERT_TRUE(history.Undo());
  auto* back = dynamic_cast<TFlexGroup*>(panel.FindControlByID(groupId));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(a->Parent(), back);
  EXPECT_EQ(b->Parent(), back);
  EXPECT_EQ(b->DocRect(), (TRect{2000, 0, 3000, 1000}));
  // Redo has to find the rebuilt group by its identifier, since the one that was ungrouped first
  // no longer exists.
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(panel.FindControlByID(groupId), nullptr);
  EXPECT_EQ(a->Parent(), panel.ActiveScheme());
}
