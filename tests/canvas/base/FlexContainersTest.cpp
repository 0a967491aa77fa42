// Layers, schemes and groups: the default scheme, name rules, active layer upkeep, paint order
// and hit testing by layer, document settings, and group bounds, moves and resizing.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/FlexGroup.h"
#include "canvas/props/BrushProp.h"
#include "canvas/stream/FlexFiler.h"

#include <gtest/gtest.h>

namespace {
struct FlexContainersTest : ::testing::Test {
  TFlexTestOwner owner;
};
}  // namespace

TEST_F(FlexContainersTest, NewDocumentHasOneDefaultSchemeAndOneLayer) {
  EXPECT_EQ(owner.Layers()->Count(), 1);
  EXPECT_EQ(owner.Layer()->Name(), u"Layer1");
  EXPECT_EQ(owner.Layers()->Name(), u"Layers");
  ASSERT_EQ(owner.Schemes()->Count(), 1);
  EXPECT_EQ(owner.Scheme()->Name(), u"Scheme1");
  EXPECT_EQ(owner.Schemes()->Name(), u"Document");
  // The document control has a fixed identifier, which lets a search for 1 find it.
  EXPECT_EQ(owner.Schemes()->ID(), 1u);
  EXPECT_TRUE(owner.Scheme()->Default());
  EXPECT_EQ(owner.Scheme()->BrushProp()->Color(), 0xFFFFFFu);
  EXPECT_EQ(owner.Schemes()->VersionProp()->Value(), 170);
  EXPECT_EQ(owner.Schemes()->ConnectorsMinGapProp()->Value(), 8000);
}

TEST_F(FlexContainersTest, ExactlyOneSchemeIsDefault) {
  auto* second = TFlexControl::Create<TFlexScheme>(&owner, owner.Schemes());
  EXPECT_EQ(second->Name(), u"Scheme2");
  EXPECT_FALSE(second->Default());
  second->SetDefault(true);
  EXPECT_FALSE(owner.Scheme()->Default());
  // Clearing the flag on the sole default scheme is ignored. The flag moves only by setting it on
  // another scheme, which clears the old one.
  second->SetDefault(false);
  EXPECT_TRUE(second->Default()) << "no other scheme is default";
  owner.Scheme()->SetDefault(true);
  EXPECT_FALSE(second->Default());
}

TEST_F(FlexContainersTest, ContainersAcceptOnlyTheirOwnKind) {
  // Created without a parent and refused by both containers, these two stay outside the document,
  // so the test frees them itself.
  auto* scheme = TFlexControl::Create<TFlexScheme>(&owner);
  auto* layer = TFlexControl::Create<TFlexLayer>(&owner);
  // A refused Add answers -1 and leaves the count alone, whereas an index out of range throws.
  EXPECT_EQ(owner.Layers()->Add(scheme), -1);
  EXPECT_EQ(owner.Schemes()->Add(layer), -1);
  EXPECT_EQ(owner.Layers()->Count(), 1);
  EXPECT_THROW(owner.Layers()->GetLayer(3), EListError);
  EXPECT_THROW(owner.Schemes()->GetScheme(-1), EListError);
  scheme->Free();
  layer->Free();
}

TEST_F(FlexContainersTest, BadLayerAndSchemeNamesAreRefused) {
  TFlexLayer* second = owner.Layers()->New();
  EXPECT_EQ(second->Name(), u"Layer2");
  // A name in use and an empty name leave the old one in place; "Top" comes last because it is the
  // one that changes it.
  struct Case {
    const char16_t* name;
    const char16_t* result;
  } cases[] = {{u"Layer1", u"Layer2"}, {u"", u"Layer2"}, {u"Top", u"Top"}};
  for (const Case& c : cases) {
    owner.ClearNotes();
    second->SetName(c.name);
    EXPECT_EQ(second->Name(), c.result);
    // The name notification is sent for refused names too, so a listener can show the kept name
    // again.
    EXPECT_GE(owner.Count(fnName, second), 1);
  }
  auto* scheme = TFlexControl::Create<TFlexScheme>(&owner, owner.Schemes());
  scheme->SetName(u"Scheme1");
  EXPECT_EQ(scheme->Name(), u"Scheme2");
}

// The expected index counts after the deletion. Of three layers, deleting 1 moves the last layer
// into slot 1 and activates it; deleting 2, the last, falls back to slot 1 below it; deleting the
// single layer leaves none active.
TEST_F(FlexContainersTest, DeletingTheActiveLayerActivatesItsNeighbour) {
  struct Case {
    int layers, active, expected;  // expected -1: none
  } cases[] = {{3, 1, 1}, {3, 2, 1}, {1, 0, -1}};
  for (const Case& c : cases) {
    TFlexTestOwner o;
    while (o.Layers()->Count() < c.layers) o.Layers()->New();
    TFlexLayer* keep[3] = {};
    for (int i = 0; i < c.layers; ++i) keep[i] = o.Layers()->GetLayer(i);
    o.SetActiveLayer(keep[c.active]);
    o.ClearNotes();
    o.Layers()->Delete(c.active);
    TFlexLayer* expected = nullptr;
    // GetLayer throws for -1, so that case keeps the null pointer.
    if (c.expected >= 0) expected = o.Layers()->GetLayer(c.expected);
    EXPECT_EQ(o.ActiveLayer(), expected);
    EXPECT_GE(o.Count(fnLayers), 1);
  }
}

TEST_F(FlexContainersTest, PaintOrderAndHitTestFollowTheLayers) {
  TFlexLayer* l1 = owner.Layer();
  TFlexLayer* l2 = owner.Layers()->New();
  auto* a = owner.NewBox({0, 0, 10000, 10000}, nullptr, l2);
  auto* b = owner.NewBox({0, 0, 10000, 10000}, nullptr, l1);
  auto* c = owner.NewBox({0, 0, 10000, 10000}, nullptr, l2);
  auto* loose = owner.NewBox({0, 0, 20000, 20000});
  loose->SetLayer(nullptr);
  // Layers come first, creation order second: b was made after a but is on the lower layer, so it
  // is painted before it. The control without a layer is not in the order at all.
  TPaintOrder order;
  ASSERT_TRUE(owner.Scheme()->CreatePaintOrder(order));
  std::vector<TFlexControl*> painted;
  // Each layer holds the index of its first entry in ControlRefs, and the entries are chained by
  // Next until a negative index.
  for (const auto& layer : order.LayerRefs)
    for (int i = layer.First; i >= 0; i = order.ControlRefs[i].Next) painted.push_back(order.ControlRefs[i].Control);
  EXPECT_EQ(painted, (std::vector<TFlexControl*>{b, a, c}));
  EXPECT_EQ(owner.Scheme()->FindControlAtPoint(5, 5), c);
  // Points are in pixels, 1000 units each. 15 is 15000 units, beyond the three boxes, so only the
  // loose control covers it.
  EXPECT_EQ(owner.Scheme()->FindControlAtPoint(15, 15), nullptr) << "a control without layer is never hit";
  l2->SetSelectable(false);
  EXPECT_EQ(owner.Scheme()->FindControlAtPoint(5, 5), b);
  b->SetSelectable(false);
  EXPECT_EQ(owner.Scheme()->FindControlAtPoint(5, 5), b) << "the control's own flag is not asked";
}

TEST_F(FlexContainersTest, UnselectableLayerDropsItsControlsFromTheSelection) {
  TFlexLayer* l2 = owner.Layers()->New();
  auto* a = owner.NewBox({0, 0, 10, 10});
  auto* b = owner.NewBox({0, 0, 10, 10}, nullptr, l2);
  owner.Select(a);
  owner.Select(b);
  // The layer's change reaches a selection that already exists: b leaves it, while a, on the first
  // layer, stays.
  l2->SetSelectable(false);
  EXPECT_EQ(owner.Selection, std::vector<TFlexControl*>{a});
}

TEST_F(FlexContainersTest, StoredRulesOfContainers) {
  auto saved = [&](TFlexControl* c) { return owner.SaveText(c); };
  // The checks look for a property's name in the saved text. Some values are left out while they
  // are at their default, such as the scheme's colour or a layer's Moveable, but Visible = True
  // and Default = True are written.
  std::string scheme = saved(owner.Scheme());
  EXPECT_EQ(scheme.find("Color"), std::string::npos) << scheme;
  EXPECT_NE(scheme.find("Default = True"), std::string::npos);
  owner.Scheme()->BrushProp()->SetColor(0x00FF00);
  EXPECT_NE(saved(owner.Scheme()).find("Color"), std::string::npos);

  std::string layer = saved(owner.Layer());
  EXPECT_EQ(layer.find("Moveable"), std::string::npos) << layer;
  EXPECT_NE(layer.find("Visible = True"), std::string::npos);
  EXPECT_EQ(layer.find("Left"), std::string::npos);
  owner.Layer()->SetMoveable(false);
  owner.Layer()->SetReadOnly(true);
  layer = saved(owner.Layer());
  EXPECT_NE(layer.find("Moveable = False"), std::string::npos);
  EXPECT_NE(layer.find("ReadOnly = True"), std::string::npos);

  std::string document = saved(owner.Schemes());
  EXPECT_NE(document.find("Width = 320000"), std::string::npos) << document;
  EXPECT_NE(document.find("Version = 170"), std::string::npos);
  EXPECT_EQ(document.find("ConnectorsMinGap"), std::string::npos);
}

TEST_F(FlexContainersTest, DocumentPropertiesDriveTheOwner) {
  // The text starts at the properties, without an opening object line, because it is read into a
  // document control that already exists.
  TMemoryStream stream(std::string("  Width = 420000\r\n  Height = 297000\r\n  ConnectorsMinGap = 0\r\nend\r\n"));
  TFlexFiler filer(stream);
  owner.Schemes()->LoadFromFiler(filer);
  EXPECT_EQ(owner.DocWidth(), 420000);
  EXPECT_EQ(owner.DocHeight(), 297000);
  EXPECT_EQ(owner.Scheme()->Width(), 420000) << "schemes read the document size";
  EXPECT_EQ(owner.Schemes()->ConnectorsMinGapProp()->Value(), 1) << "a gap of 0 or below becomes 1";
  EXPECT_EQ(owner.ConnectorsMinGap(), 1);
}

namespace {
// Members are initialised in the order they are declared: the group needs the owner, and the boxes
// need the group. The boxes lie at (0, 0) and (20, 5) within the group, which makes it 30 by 15.
struct GroupFixture : ::testing::Test {
  TFlexTestOwner owner;
  TFlexGroup* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  TFlexTestBox* first = owner.NewBox({1000, 1000, 1010, 1010}, group);
  TFlexTestBox* second = owner.NewBox({1020, 1005, 1030, 1015}, group);
};
}  // namespace

TEST_F(GroupFixture, BoundsEncloseTheChildrenFromZero) {
  EXPECT_EQ(group->DocRect(), (TRect{1000, 1000, 1030, 1015}));
  EXPECT_EQ(second->Left(), 20);
  EXPECT_EQ(second->Top(), 5);
  // The first box now starts at 1000 - 5 = 995, so the group's corner moves there and its width
  // becomes 1030 - 995 = 35. The children are then counted from the new corner: the first is at 0
  // again, the second at 1020 - 995 = 25.
  first->SetLeft(-5);
  EXPECT_EQ(group->Left(), 995);
  EXPECT_EQ(group->Width(), 35);
  EXPECT_EQ(first->Left(), 0);
  EXPECT_EQ(second->Left(), 25);
  EXPECT_EQ(second->DocRect().Left, 1020) << "the other child stays where it was";
  EXPECT_TRUE(group->IsUngroupable());
}

TEST_F(GroupFixture, ResizingTheGroupScalesItsDescendants) {
  // The width goes from 30 to 60, so horizontal offsets and widths double: 0..10 becomes 0..20,
  // and 20..30 becomes 40..60. Heights stay. The resizing state must be gone afterwards from group
  // and child alike.
  group->SetWidth(60);
  EXPECT_EQ(first->DocRect(), (TRect{1000, 1000, 1020, 1010}));
  EXPECT_EQ(second->DocRect(), (TRect{1040, 1005, 1060, 1015}));
  EXPECT_EQ(group->Width(), 60);
  EXPECT_FALSE(group->State().Has(fsResizing));
  EXPECT_FALSE(first->State().Has(fsResizing));
}

TEST_F(GroupFixture, GroupingDefersTheBoundsToTheEnd) {
  EXPECT_TRUE(group->BeginGroupUngroup());
  // While grouping is open the box may lie at -10 without the group adjusting. The closing call
  // does it once, moving the corner to 990, and a further close answers false because none is
  // open.
  first->SetLeft(-10);
  EXPECT_EQ(group->Left(), 1000) << "postponed";
  EXPECT_TRUE(group->EndGroupUngroup());
  EXPECT_EQ(group->Left(), 990);
  EXPECT_FALSE(group->EndGroupUngroup());
}

TEST_F(GroupFixture, HitTestAndRefreshRectCoverTheChildren) {
  EXPECT_FALSE(group->IsPointInside(0, 0));
  // This box stretches the group to 0..5000 on both axes. Pixel 4 is 4000 units and inside, pixel
  // 5 is 5000, the excluded edge.
  auto* big = owner.NewBox({0, 0, 5000, 5000}, group);
  EXPECT_TRUE(group->IsPointInside(4, 4));
  EXPECT_FALSE(group->IsPointInside(5, 5));
  EXPECT_EQ(group->GetRefreshRect(0, 0), (TRect{0, 0, 5000, 5000}));
  (void)big;
}

TEST_F(GroupFixture, LinkPointsFollowTheGroupsMove) {
  TPoint end{1025, 1010};
  // The box keeps the address of the point and writes to it when it moves, here by the group's 100
  // units: 1025 becomes 1125.
  second->AddLinkPoint(&end);
  group->SetLeft(group->Left() + 100);
  EXPECT_EQ(end, (TPoint{1125, 1010}));
  // The box is a fixture member and outlives this local point, so the address has to be taken back
  // before the test ends.
  second->RemoveLinkPoint(&end);
  EXPECT_EQ(second->LinkPointCount(), 0);
}

TEST_F(GroupFixture, TurningTheGroupTurnsItsChildrenAndKeepsThemFromZero) {
  owner.ClearNotes();
  TTranslateInfo turn{{1015, 1010}, 90, false};
  // Seen from the centre, the group spans -15..15 across and -10..5 down. The quarter turn swaps
  // the axes, giving 1005..1020 across and 995..1025 down, reported as one change of the group.
  group->Translate(turn);
  // (1000, 1000, 1030, 1015) turned a quarter about (1015, 1010).
  EXPECT_EQ(group->DocRect(), (TRect{1005, 995, 1020, 1025}));
  EXPECT_EQ(first->Left(), 0) << "children keep starting at the group's corner";
  EXPECT_EQ(owner.Count(fnRect, group), 1);
}
