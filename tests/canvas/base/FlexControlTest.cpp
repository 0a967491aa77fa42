// The control base: creation and destruction, notifications and their counts, geometry through
// the properties, z-order, parents and layers, names and identifiers.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/FlexGroup.h"
#include "canvas/base/RefProps.h"

#include <gtest/gtest.h>

namespace {

struct FlexControlTest : ::testing::Test {
  TFlexTestOwner owner;

  // Reduces the recorded notes to their kinds in order of arrival, so a test can compare a whole
  // sequence at once.
  std::vector<TFlexNotify> Kinds() const {
    std::vector<TFlexNotify> kinds;
    for (const auto& n : owner.Notes) kinds.push_back(n.Notify);
    return kinds;
  }
};

}  // namespace

TEST_F(FlexControlTest, CreationNotifiesParentOrderThenCreatedAndGetsIdAndName) {
  TFlexControl* box = TFlexControl::Create<TFlexTestBox>(&owner, owner.Scheme(), owner.Layer());
  // The control is in its parent before it is named, and fnCreated comes last, so a listener that
  // waits for it sees the identifier, name and layer in place.
  std::vector<TFlexNotify> expected{fnParent, fnOrder, fnName, fnCreated};
  EXPECT_EQ(Kinds(), expected);
  EXPECT_EQ(owner.Notes[1].Control, owner.Scheme()) << "the order notification names the parent";
  EXPECT_EQ(box->Name(), u"TestBox1");
  EXPECT_NE(box->ID(), 0u);
  EXPECT_TRUE(owner.IdPool().GetUsed(box->ID()));
  EXPECT_EQ(box->Layer(), owner.Layer());
  EXPECT_TRUE(box->ShowHint());
  EXPECT_TRUE(box->Selectable());
  EXPECT_FALSE(box->State().Has(fsCreating));
  EXPECT_TRUE(box->AnchorEnabled());

  owner.ClearNotes();
  // Copied first, because Delete destroys the box and it can't be asked for its identifier
  // afterwards.
  std::uint32_t id = box->ID();
  owner.Scheme()->Delete(owner.Scheme()->IndexOf(box));
  // On the way out the order is different: fnDestroyed comes first, while the parent and order
  // notes follow as the box leaves its scheme.
  std::vector<TFlexNotify> gone{fnDestroyed, fnParent, fnOrder};
  EXPECT_EQ(Kinds(), gone);
  EXPECT_EQ(owner.Notes[2].Control, owner.Scheme());
  EXPECT_FALSE(owner.IdPool().GetUsed(id)) << "the identifier goes back to the pool";
  EXPECT_EQ(owner.Scheme()->Count(), 0);
}

TEST_F(FlexControlTest, CreatedWhileLoadingGetsNeitherIdentifierNorName) {
  // During a load the identifier stays 0 and the name empty, so that a created control takes no
  // number from the pool.
  owner.BeginLoading();
  TFlexControl* box = TFlexControl::Create<TFlexTestBox>(&owner, owner.Scheme(), owner.Layer());
  EXPECT_EQ(box->ID(), 0u);
  EXPECT_EQ(box->Name(), u"");
  owner.EndLoading();
}

TEST_F(FlexControlTest, ControlWithoutOwnerIsCompleteAndParentless) {
  // Identifiers come from an owner's pool and default names from its document, so without an owner
  // the control has neither, but it is otherwise usable.
  TFlexControlPtr box(TFlexControl::Create<TFlexTestBox>(nullptr));
  EXPECT_EQ(box->ID(), 0u);
  EXPECT_EQ(box->Name(), u"");
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(box->Parent(), nullptr);
}

TEST_F(FlexControlTest, GeometryWritesNotifyOncePerChangeOrUpdate) {
  auto* box = owner.NewBox({0, 0, 50, 50});
  owner.ClearNotes();
  box->SetLeft(7);
  EXPECT_EQ(owner.Count(fnRect, box), 1);

  owner.ClearNotes();
  // Four values change, yet one notification is sent for the whole rectangle.
  box->SetDocRectValue({10, 20, 110, 220});
  EXPECT_EQ(owner.Count(fnRect, box), 1);
  EXPECT_EQ(box->Left(), 10);
  EXPECT_EQ(box->Top(), 20);
  EXPECT_EQ(box->Width(), 100);
  EXPECT_EQ(box->Height(), 200);

  owner.ClearNotes();
  // Updates nest. Only the outermost BeginUpdate and the EndUpdate that matches it answer true,
  // and the four writes between them are reported once, by that last call.
  EXPECT_TRUE(box->BeginUpdate());
  EXPECT_FALSE(box->BeginUpdate());
  box->SetLeft(1);
  box->SetTop(2);
  box->SetWidth(3);
  box->SetHeight(4);
  EXPECT_FALSE(box->EndUpdate());
  EXPECT_EQ(owner.Count(fnRect), 0) << "held back while the update is open";
  EXPECT_TRUE(box->EndUpdate());
  EXPECT_EQ(owner.Count(fnRect, box), 1);
  EXPECT_FALSE(box->EndUpdate()) << "no update open";

  owner.ClearNotes();
  // Sizes are held at 1 or more: 0 and -5 both end as 1.
  box->SetWidth(0);
  EXPECT_EQ(box->Width(), 1);
  EXPECT_EQ(owner.Count(fnRect, box), 1);
  box->SetHeight(-5);
  EXPECT_EQ(box->Height(), 1);

  owner.ClearNotes();
  box->SetLeft(box->Left());
  EXPECT_TRUE(owner.Notes.empty()) << "an unchanged value is ignored";
}

TEST_F(FlexControlTest, ChildOfGroupIsPlacedRelativeToIt) {
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  owner.NewBox({1000, 2000, 1010, 2010}, group);  // holds the group's corner
  auto* child = owner.NewBox({1000, 2000, 1010, 2010}, group);
  EXPECT_EQ(group->DocRect().TopLeft(), (TPoint{1000, 2000}));
  // The first box keeps the group's corner at 1000, so 5 stays 5 and the document position is
  // 1005. With this child alone, the group would move along and the child would be at 0 again.
  child->SetLeft(5);
  EXPECT_EQ(child->DocRect().Left, 1005);
  child->SetDocRectValue({1005, 2000, 1100, 2100});
  EXPECT_EQ(child->Left(), 5);
  EXPECT_EQ(child->DocRect().Left, 1005);
}

TEST_F(FlexControlTest, ToFrontOfBottomOfThreeSendsOneOrderNotificationForTheParent) {
  auto* a = owner.NewBox({0, 0, 10, 10});
  auto* b = owner.NewBox({0, 0, 10, 10});
  auto* c = owner.NewBox({0, 0, 10, 10});
  owner.ClearNotes();
  // Index 0 is the bottom and the last index the top. Moving a past both others is one step for
  // listeners, not one for each place passed.
  a->ToFront();
  ASSERT_EQ(owner.Count(fnOrder), 1);
  EXPECT_EQ(owner.Notes.back().Control, owner.Scheme());
  EXPECT_EQ(owner.Scheme()->GetControl(0), b);
  EXPECT_EQ(owner.Scheme()->GetControl(1), c);
  EXPECT_EQ(owner.Scheme()->GetControl(2), a);
  owner.ClearNotes();
  a->ToFront();
  EXPECT_TRUE(owner.Notes.empty()) << "already on top";
}

TEST_F(FlexControlTest, ExtractKeepsTheControlAliveWithoutParentOrLayer) {
  auto* box = owner.NewBox({0, 0, 10, 10});
  owner.Select(box);
  // Extract takes away parent, layer and selection without destroying the box. The owner lists it
  // in WithoutParent until it is added somewhere again.
  owner.Scheme()->Extract(box);
  EXPECT_EQ(box->Parent(), nullptr);
  EXPECT_EQ(box->Layer(), nullptr);
  EXPECT_FALSE(owner.IsSelected(box));
  EXPECT_EQ(owner.WithoutParent, std::vector<TFlexControl*>{box});
  owner.Scheme()->Add(box);
  EXPECT_EQ(box->Layer(), nullptr) << "an extracted control gets no layer from a scheme";
  EXPECT_TRUE(owner.WithoutParent.empty());
}

TEST_F(FlexControlTest, MovingOutOfAGroupOntoTheSchemeKeepsTheLayer) {
  TFlexLayer* second = owner.Layers()->New();
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), second);
  auto* child = owner.NewBox({0, 0, 10, 10}, group, second);
  // Added directly, without Extract before it, the child changes its parent and keeps its layer.
  owner.Scheme()->Add(child);
  EXPECT_EQ(child->Parent(), owner.Scheme());
  EXPECT_EQ(child->Layer(), second);
}

TEST_F(FlexControlTest, AddRefusesCyclesAndRepeats) {
  auto* outer = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* inner = TFlexControl::Create<TFlexGroup>(&owner, outer, owner.Layer());
  // The outer group already holds the inner one, so this would make each the ancestor of the
  // other. Refusals answer -1 and leave the tree as it was.
  EXPECT_EQ(inner->Add(outer), -1);
  EXPECT_EQ(inner->Add(inner), -1);
  EXPECT_EQ(inner->Add(nullptr), -1);
  EXPECT_EQ(outer->Add(inner), 0) << "already a child: its index";
  EXPECT_EQ(inner->Parent(), outer);
}

TEST_F(FlexControlTest, ReadOnlyLayersRefuseWrites) {
  // One row for each restriction, with the writes it still lets through. The setups capture
  // nothing, so they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*setup)(TFlexLayer&);
    bool moves, resizes, renames;
  } cases[] = {
      {"read-only", [](TFlexLayer& l) { l.SetReadOnly(true); }, false, false, false},
      {"not moveable", [](TFlexLayer& l) { l.SetMoveable(false); }, false, true, true},
      {"not resizable", [](TFlexLayer& l) { l.SetResizable(false); }, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFlexTestOwner o;
    auto* box = o.NewBox({0, 0, 10, 10});
    // Applied after the box has its place and size, since the restriction would also refuse the
    // writes that set them.
    c.setup(*o.Layer());
    box->SetLeft(5);
    box->SetTop(5);
    box->SetWidth(50);
    box->SetHeight(50);
    box->SetName(u"Other");
    EXPECT_EQ(box->Left() == 5 && box->Top() == 5, c.moves);
    EXPECT_EQ(box->Width() == 50 && box->Height() == 50, c.resizes);
    EXPECT_EQ(box->Name() == u"Other", c.renames);
  }
}

TEST_F(FlexControlTest, GetControlOutOfRangeRaisesTheListError) {
  owner.NewBox({0, 0, 10, 10});
  EXPECT_THROW(owner.Scheme()->GetControl(1), EListError);
  EXPECT_THROW(owner.Scheme()->GetControl(-1), EListError);
}

TEST_F(FlexControlTest, NamesAndIdentifiersAreSearchedExactly) {
  auto* a = owner.NewBox({0, 0, 10, 10});
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* b = owner.NewBox({0, 0, 10, 10}, group);
  a->SetName(u"Box");
  EXPECT_EQ(owner.Scheme()->GetByName(u"Box"), a);
  EXPECT_EQ(owner.Scheme()->GetByName(u"box"), nullptr) << "case counts";
  // GetByName looks at direct children, so the box in the group is not found by name, while
  // FindByID below goes down the tree and finds it.
  EXPECT_EQ(owner.Scheme()->GetByName(b->Name()), nullptr) << "only direct children";
  EXPECT_EQ(owner.Schemes()->FindByID(b->ID()), b);
  EXPECT_EQ(owner.Schemes()->FindByID(1), owner.Schemes()) << "the start control itself first";
  // 0 stands for no identifier, so searching for it finds nothing even though a control now holds
  // it.
  a->SetID(0);
  EXPECT_EQ(owner.Schemes()->FindByID(0), nullptr);
}

TEST_F(FlexControlTest, DefaultNamesTakeTheSmallestMissingNumber) {
  // The first gap wins: with 1, 2 and 4 taken the next is 3, and with just 2 taken it is 1.
  // "TestBoxes" has no number and doesn't count. Numbers at or beyond the largest 32-bit int must
  // not upset the search, so TestBox2 follows there.
  struct Case {
    std::vector<const char16_t*> present;
    bool numbers;
    const char16_t* next;
  } cases[] = {
      {{u"TestBox1", u"TestBox2", u"TestBox4", u"TestBoxes"}, true, u"TestBox3"},
      {{}, true, u"TestBox1"},
      {{u"TestBox2"}, true, u"TestBox1"},
      {{u"TestBox1", u"TestBox2147483647", u"TestBox99999999999999"}, true, u"TestBox2"},
      {{u"TestBox1"}, false, u"TestBox"},
  };
  for (const Case& c : cases) {
    TFlexTestOwner o;
    // Set before a box is made, because the default name is given at creation.
    o.AutoNameNumbsValue = c.numbers;
    for (const char16_t* name : c.present) o.NewBox({0, 0, 10, 10})->SetName(name);
    EXPECT_EQ(o.NewBox({0, 0, 10, 10})->Name(), c.next);
  }
}

TEST_F(FlexControlTest, ADuplicateIdentifierIsRefusedButStillReported) {
  auto* a = owner.NewBox({0, 0, 10, 10});
  auto* b = owner.NewBox({0, 0, 10, 10});
  std::uint32_t old = b->ID();
  owner.ClearNotes();
  // The identifier is taken, so b keeps its own, but fnID is sent all the same and whoever shows
  // the value can restore it.
  b->SetID(a->ID());
  EXPECT_EQ(b->ID(), old);
  EXPECT_EQ(owner.Count(fnID, b), 1);
}

TEST_F(FlexControlTest, ParentSelectabilityAndLayerDecideIsSelectable) {
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* child = owner.NewBox({0, 0, 10, 10}, group);
  EXPECT_TRUE(child->IsSelectable());
  group->SetSelectable(false);
  EXPECT_FALSE(child->IsSelectable());
  // Restored so that the last check depends on the layer alone.
  group->SetSelectable(true);
  owner.Layer()->SetSelectable(false);
  EXPECT_FALSE(child->IsSelectable());
}

TEST_F(FlexControlTest, UnselectableOrHiddenChildrenAreNotFoundAtAPoint) {
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* a = owner.NewBox({0, 0, 10000, 10000}, group);
  auto* b = owner.NewBox({0, 0, 10000, 10000}, group);
  // The control on top is asked first, and b was added last. Once it is hidden the search goes on
  // to a. Here a child's own Selectable flag counts, unlike in a scheme's search, which goes by
  // the layer.
  EXPECT_EQ(group->FindControlAtPoint(5, 5), b);
  EXPECT_EQ(group->FindControlAtPoint(10, 5), nullptr) << "the right edge is outside";
  b->SetVisible(false);
  EXPECT_EQ(group->FindControlAtPoint(5, 5), a);
  a->SetSelectable(false);
  EXPECT_EQ(group->FindControlAtPoint(5, 5), nullptr);
}

TEST_F(FlexControlTest, MovingToAnotherOwnerTakesTheSubtreeAndRenumbersTakenIdentifiers) {
  TFlexTestOwner other;
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* child = owner.NewBox({0, 0, 10, 10}, group);
  std::uint32_t childId = child->ID();
  // The other pool must already have numbers in use, so that the arriving controls can clash with
  // them.
  other.NewBox({0, 0, 10, 10});  // takes some identifiers in the other pool
  // Adding to a scheme of another owner moves the whole subtree: the old pool gets its numbers
  // back and the new one marks those the controls now hold.
  other.Scheme()->Add(group);
  EXPECT_EQ(group->Owner(), &other);
  EXPECT_EQ(child->Owner(), &other);
  EXPECT_FALSE(owner.IdPool().GetUsed(childId));
  EXPECT_TRUE(other.IdPool().GetUsed(child->ID()));
  EXPECT_NE(group->ID(), child->ID());
  EXPECT_EQ(group->Layer(), nullptr) << "a layer of the old document does not travel";
}

TEST_F(FlexControlTest, DestroyingALayerDestroysItsControls) {
  TFlexLayer* second = owner.Layers()->New();
  auto* keep = owner.NewBox({0, 0, 10, 10});
  owner.NewBox({0, 0, 10, 10}, nullptr, second);
  // Index 1 is the second layer. Its box goes with it, while the box made without a layer argument
  // is on the first one and stays.
  owner.Layers()->Delete(1);
  ASSERT_EQ(owner.Scheme()->Count(), 1);
  EXPECT_EQ(owner.Scheme()->GetControl(0), keep);
}

TEST_F(FlexControlTest, UpdateHoldsInvalidationBack) {
  auto* box = owner.NewBox({0, 0, 10, 10});
  box->BeginUpdate();
  // Taken after BeginUpdate, so that the move alone is measured. The final check asks for more
  // than before, not for an exact number of invalidations.
  int before = owner.Invalidations;
  box->SetLeft(100);
  EXPECT_EQ(owner.Invalidations, before);
  box->EndUpdate();
  EXPECT_GT(owner.Invalidations, before);
}
