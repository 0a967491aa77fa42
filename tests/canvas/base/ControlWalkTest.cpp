// The pre-order control walk, the class registry and the state copy.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/ControlWalk.h"
#include "canvas/base/FlexGroup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Collects the controls in the order visited. The walk goes on until it returns null, by which
// point the record's index stack must have been emptied again.
std::vector<TFlexControl*> Walk(TFlexControl* start, TFlexControl* skipAt = nullptr) {
  std::vector<TFlexControl*> seen;
  TPassControlRec rec;
  // The second argument tells the walk to pass over the children of the control just visited;
  // skipAt itself is already in the list by then.
  for (TFlexControl* c = PassControlsBegin(start, rec); c; c = PassControlsNext(rec, c == skipAt)) seen.push_back(c);
  EXPECT_TRUE(rec.Indexes.empty());
  PassControlsEnd(rec);
  return seen;
}
}  // namespace

TEST(ControlWalk, VisitsTheSubtreeInPreOrderOnly) {
  TFlexTestOwner owner;
  auto* g = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* a = TFlexControl::Create<TFlexGroup>(&owner, g, owner.Layer());
  auto* a1 = owner.NewBox({0, 0, 10, 10}, a);
  auto* b = owner.NewBox({0, 0, 10, 10}, g);
  auto* sibling = owner.NewBox({0, 0, 10, 10});
  EXPECT_EQ(Walk(g), (std::vector<TFlexControl*>{g, a, a1, b}));
  // Skipping at a drops only a1: a stays, and the walk goes on with its sibling b.
  EXPECT_EQ(Walk(g, a), (std::vector<TFlexControl*>{g, a, b}));
  EXPECT_EQ(Walk(a1), std::vector<TFlexControl*>{a1}) << "a start without children, and no siblings";
  EXPECT_EQ(Walk(owner.Scheme()), (std::vector<TFlexControl*>{owner.Scheme(), g, a, a1, b, sibling}));
  TPassControlRec rec;
  // A null start gives an empty walk.
  EXPECT_EQ(PassControlsBegin(nullptr, rec), nullptr);
}

TEST(ControlClasses, RegistryKeepsOrderWithoutDuplicatesAndFindsByName) {
  const auto& classes = FlexControlClasses();
  std::vector<String> names;
  for (TFlexControlClass c : classes) names.push_back(c->ClassName);
  // These five must stand next to one another in this order; which classes come before or after
  // them is left open.
  std::vector<String> base{u"TFlexLayer", u"TFlexScheme", u"TFlexControl", u"TFlexServiceControl", u"TFlexGroup"};
  auto first = std::find(names.begin(), names.end(), base[0]);
  ASSERT_LE(first + 5, names.end());
  EXPECT_EQ(std::vector<String>(first, first + 5), base);
  size_t before = classes.size();
  // The class is registered already, so a second registration must leave the size as it was.
  RegisterControlClass(FlexControlClass<TFlexGroup>());
  EXPECT_EQ(classes.size(), before);
  // The lookup ignores case: the lower-case name finds the same class.
  EXPECT_EQ(FindControlClass(u"tflexgroup"), FlexControlClass<TFlexGroup>());
  EXPECT_EQ(FindControlClass(u"TFlexNothing"), nullptr);
  EXPECT_EQ(FlexControlClass<TFlexGroup>()->CursorInCreate(), 7);
  EXPECT_FALSE(FlexControlClass<TFlexGroup>()->IsConnectorControl());

  TFlexTestOwner owner;
  TFlexControl* made = FindControlClass(u"TFlexGroup")->Create(&owner, owner.Scheme(), owner.Layer());
  EXPECT_NE(dynamic_cast<TFlexGroup*>(made), nullptr);
  // A new owner has no other group, so the generated name gets number 1.
  EXPECT_EQ(made->Name(), u"Group1");
}

TEST(ControlClasses, CopyControlStateCopiesPropertiesNotNameOrIdentifier) {
  TFlexTestOwner owner;
  // Source and destination are of different classes, a box and a group, and share one owner. The
  // copy therefore has to work through the properties both have, and the source's identifier is
  // taken when the destination is offered it.
  auto* source = owner.NewBox({100, 200, 300, 500});
  source->SetTransparency(30);
  source->SetHint(u"a\r\nb");
  auto* dest = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  // Noted before the copy, to show afterwards that the destination kept its own identifier.
  std::uint32_t destId = dest->ID();
  EXPECT_TRUE(CopyControlState(source, dest, nullptr, false));
  EXPECT_EQ(dest->DocRect(), (TRect{100, 200, 300, 500}));
  EXPECT_EQ(dest->Transparency(), 30);
  EXPECT_EQ(dest->Hint(), u"a\r\nb");
  EXPECT_EQ(dest->Name(), u"Group1");
  EXPECT_EQ(dest->ID(), destId) << "the identifier in use is refused";
  // Without a source the copy reports false.
  EXPECT_FALSE(CopyControlState(nullptr, dest, nullptr, false));

  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  owner.NewBox({0, 0, 10, 10}, group);
  owner.NewBox({20, 0, 30, 10}, group);
  auto* copy = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  // The last argument decides whether children are copied too. The copy starts empty, so its count
  // of 2 comes from the group's two boxes.
  EXPECT_TRUE(CopyControlState(group, copy, nullptr, true));
  EXPECT_EQ(copy->Count(), 2);
}
