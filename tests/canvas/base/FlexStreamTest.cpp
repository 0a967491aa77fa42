// Controls in the text stream: the object block and its property order, reading a tree back,
// skipped and refused blocks, failed loads, and the layer and scheme references.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/ControlReader.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/base/RefProps.h"
#include "canvas/stream/FlexFiler.h"

#include <gtest/gtest.h>

namespace {
// Writes controls as text blocks and reads them back, checking the text, the resulting tree and
// what is left after a failure. Loads go through LoadText, which reads each top-level object block
// onto the active scheme and resolves references by name once the outermost load ends. One test
// makes these calls by hand to look at the state in between. The owner starts with Scheme1 and
// Layer1, and the names in the texts rely on that.
struct FlexStreamTest : ::testing::Test {
  TFlexTestOwner owner;
};

// Ends every line with CR LF, the last one too, so a comparison also covers the final line break.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}
}  // namespace

TEST_F(FlexStreamTest, ObjectBlockWritesHeaderSortedPropertiesChildrenAndEnd) {
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  auto* child = owner.NewBox({10000, 20000, 110000, 60000}, group);
  child->SetHint(u"a\r\nb");
  child->SetTransparency(40);
  child->SetTag(3);
  child->SetShowHint(false);
  // The group takes over the child's place: 110000 - 10000 = 100000 wide and 60000 - 20000 = 40000
  // high at (10000, 20000), which leaves the child at (0, 0) inside it. The IDs 4 and 5 depend on
  // what took an ID from the owner's pool before.
  EXPECT_EQ(owner.SaveText(group), Lines({
                                       "object Group1: TFlexGroup",
                                       "  Height = 40000",
                                       "  ID = 4",
                                       "  Layer = Layer1",
                                       "  Left = 10000",
                                       "  Top = 20000",
                                       "  Width = 100000",
                                       "  object TestBox1: TFlexTestBox",
                                       "    Height = 40000",
                                       "    Hint = (",
                                       "      'a'",
                                       "      'b' )",
                                       "    ID = 5",
                                       "    Layer = Layer1",
                                       "    Left = 0",
                                       "    ShowHint = False",
                                       "    Tag = 3",
                                       "    Top = 0",
                                       "    Transparency = 40",
                                       "    Width = 100000",
                                       "  end",
                                       "end",
                                   }));
}

TEST_F(FlexStreamTest, ATreeReadsBackAsItWasWritten) {
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  owner.NewBox({0, 0, 100, 100}, group)->SetHint(u"x");
  owner.NewBox({200, 0, 300, 100}, group)->SetReference(owner.Scheme());
  std::string text = owner.SaveText(group);

  // A second owner has its own scheme, layer and ID pool, so the names in the text must resolve to
  // its objects and not to those of the first owner.
  TFlexTestOwner other;
  other.LoadText(text);
  ASSERT_EQ(other.Scheme()->Count(), 1);
  TFlexControl* copy = other.Scheme()->GetControl(0);
  EXPECT_EQ(copy->Name(), u"Group1");
  EXPECT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->GetControl(1)->Reference(), other.Scheme());
  EXPECT_EQ(copy->GetControl(0)->Layer(), other.Layer());
  // Saving the copy again compares every written property at once, the IDs included.
  EXPECT_EQ(other.SaveText(copy), text);
  EXPECT_GE(other.Count(fnLoaded, copy), 1);
  EXPECT_FALSE(copy->State().Has(fsLoading));
}

TEST_F(FlexStreamTest, UnknownOrMisplacedBlocksAreSkippedAndTheLoadGoesOn) {
  owner.LoadText(Lines({
      "object A: TNoSuchClass",
      "  Left = 5",
      "  object B: TFlexGroup",
      "  end",
      "end",
      "object NoClassHere",
      "end",
      "object L: TFlexLayer",
      "end",
      "object S: TFlexScheme",
      "  Default = True",
      "end",
      "object Kept: TFlexGroup",
      "  Left = 7",
      "  Layer = NoSuchLayer",
      "end",
  }));
  // Only Kept arrives. B is a valid group, but it goes with the skipped block around it; the layer
  // and the scheme are refused as children of a scheme.
  ASSERT_EQ(owner.Scheme()->Count(), 1);
  TFlexControl* kept = owner.Scheme()->GetControl(0);
  EXPECT_EQ(kept->Name(), u"Kept");
  EXPECT_EQ(kept->Left(), 7);
  EXPECT_EQ(kept->Layer(), owner.Layer()) << "an unknown layer name lands on the active layer";
  EXPECT_EQ(owner.Layers()->Count(), 1);
  EXPECT_EQ(owner.Schemes()->Count(), 1);
}

TEST_F(FlexStreamTest, AFailedLoadLeavesNoDeferredReferenceBehind) {
  TMemoryStream stream(Lines({
      "object Bad: TFlexGroup",
      "  Layer = Layer1",
      "  Reference = Scheme1",
      "  object Child: TFlexGroup",
      "    Layer = Layer1",
      "  end",
      "  Left = notanumber",
      "end",
  }));
  // LoadText can't be used here: it ends the loading while the exception is on its way, and
  // EndLoading then empties the reference list itself. Calling the reader directly leaves the list
  // as the failed control left it.
  TFlexFiler filer(stream);
  String first;
  // The reader expects the object line to be read already and passed in as First.
  filer.LoadStr(first);
  owner.BeginLoading();
  EXPECT_THROW(owner.LoadFlexControl(filer, owner.Scheme(), first, false), EReadError);
  EXPECT_EQ(owner.PropRefList()->Count(), 0) << "the freed control took its references along";
  // Balances BeginLoading. The exception is already caught here, so this takes the normal path and
  // resolves an empty list.
  owner.EndLoading();
  EXPECT_EQ(owner.Scheme()->Count(), 0);
}

TEST_F(FlexStreamTest, NestingIsBounded) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "object G: TFlexGroup\r\n";
  EXPECT_THROW(owner.LoadText(text), EReadError);
  // The error passes through all the open levels, and not even the outermost group may stay on the
  // scheme.
  EXPECT_EQ(owner.Scheme()->Count(), 0);
}

TEST_F(FlexStreamTest, LayerPropertyTakesLayersByName) {
  TFlexLayer* second = owner.Layers()->New();
  second->SetName(u"Top");
  auto* box = owner.NewBox({0, 0, 10, 10});
  box->LayerProp()->SetValue(u"Top");
  EXPECT_EQ(box->Layer(), second);
  EXPECT_EQ(box->LayerProp()->Value(), u"Top");
  box->LayerProp()->SetValue(u"Missing");
  EXPECT_EQ(box->Layer(), second) << "a control with a layer keeps it";
  box->LayerProp()->SetValue(u"");
  EXPECT_EQ(box->Layer(), nullptr);
  // The same unknown name as before, but the box has no layer now, so it gets the active one.
  box->LayerProp()->SetValue(u"Missing");
  EXPECT_EQ(box->Layer(), owner.ActiveLayer());
  TStringList names;
  box->LayerProp()->GetEnumList(names);
  // Layer1 and Top; unlike the scheme list there is no blank entry for none.
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[1], u"Top");
}

TEST_F(FlexStreamTest, SchemeReferenceFollowsNamesAndForgetsDestroyedSchemes) {
  auto* other = TFlexControl::Create<TFlexScheme>(&owner, owner.Schemes());
  auto* group = TFlexControl::Create<TFlexGroup>(&owner, owner.Scheme(), owner.Layer());
  // Sits one level down, so clearing the references must descend into groups and not stop at the
  // scheme's direct children.
  auto* inner = owner.NewBox({0, 0, 10, 10}, group);
  auto* box = owner.NewBox({0, 0, 10, 10});
  box->ReferenceProp()->SetPropValue(String(), Variant(String(u"Scheme2")));
  EXPECT_EQ(box->Reference(), other);
  EXPECT_EQ(box->ReferenceProp()->DisplayValue(), u"Scheme2");
  box->ReferenceProp()->SetPropValue(String(), Variant(String(u"Nope")));
  EXPECT_EQ(box->Reference(), other) << "an unknown name changes nothing";
  inner->SetReference(other);
  TStringList names;
  box->ReferenceProp()->GetEnumList(names);
  // The blank entry, Scheme1 and Scheme2.
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names[0], u"");
  other->Free();
  EXPECT_EQ(box->Reference(), nullptr);
  EXPECT_EQ(inner->Reference(), nullptr) << "also inside a group";
  // Sets a real scheme first; otherwise the reference would already be null and clearing it by an
  // empty name would prove nothing.
  box->ReferenceProp()->SetPropValue(String(), Variant(String(u"Scheme1")));
  box->ReferenceProp()->SetPropValue(String(), Variant(String()));
  EXPECT_EQ(box->Reference(), nullptr);
}
