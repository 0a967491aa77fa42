// The simple value kinds: enumerations, Booleans, integers with sources and scaling, unsigned
// integers, strings with getters, string lists and data slots.
#include "PropTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The base fixture installs a handler that counts finished changes in announced, which the tests
// read to tell silent writes from real ones.
struct SimplePropsTest : TPropListTest {};
}  // namespace

TEST_F(SimplePropsTest, BoolTakesNamesWithoutCaseAndIgnoresOthers) {
  auto* b = new TBoolProp(&list, u"Visible");
  b->SetPropValue(u"", Variant(u"true"));
  EXPECT_TRUE(b->Value());
  // An unknown name neither raises nor changes the value.
  b->SetPropValue(u"", Variant(u"yes"));
  EXPECT_TRUE(b->Value());
  b->SetPropValue(u"", Variant(false));
  EXPECT_FALSE(b->Value());
  EXPECT_EQ(b->GetPropValue(u""), Variant(false));
  EXPECT_EQ(b->DisplayValue(), u"False");
  EXPECT_TRUE(b->IsEnum());
  // One for false to true and one for true to false; "yes" added none.
  EXPECT_EQ(announced, 2);
}

// The index is stored unchecked, and the error comes when the name has to be looked up.
TEST_F(SimplePropsTest, EnumOutsideItsNamesRaisesWhenAsked) {
  auto* e = new TEnumProp(&list, u"Mode");
  e->AddItem(u"a");
  e->AddItem(u"b");
  e->SetEnumIndex(5);  // no range check
  EXPECT_EQ(e->EnumIndex(), 5);
  EXPECT_THROW(e->DisplayValue(), EListError);
  EXPECT_THROW(e->GetPropValue(u""), EListError);
  TStringList names;
  e->GetEnumList(names);
  EXPECT_EQ(names.Count(), 2);
  e->SetPropValue(u"", Variant(u"B"));
  EXPECT_EQ(e->EnumIndex(), 1);
}

// With a source set, the external integer is what reads return and what new values are compared
// with. A write updates it and the property's own field.
TEST_F(SimplePropsTest, IntWithSourceReadsAndWritesTheExternalInteger) {
  auto* p = new TIntProp(&list, u"Left");
  int external = 10;
  p->SetSource(&external);
  EXPECT_EQ(p->Value(), 10);
  p->SetValue(20);
  EXPECT_EQ(external, 20);
  EXPECT_EQ(p->SavedValue(), 20);
  EXPECT_EQ(announced, 1);
  external = 30;  // the field still holds 20
  p->SetValue(30);
  EXPECT_EQ(announced, 1);
  // The write of 30 equalled the source and was dropped, so the field kept the older 20.
  EXPECT_EQ(p->SavedValue(), 20);
  // OnGetValue answers reads, but writes compare with the source.
  p->OnGetValue = [](TObject*, int& v) { v = 99; };
  EXPECT_EQ(p->Value(), 99);
  EXPECT_EQ(p->GetPropValue(u""), Variant(99));
}

// The handler runs between the comparison and the assignment and may replace the pending value.
TEST_F(SimplePropsTest, IntBeforeChangeHandlerMayAdjustTheValue) {
  auto* p = new TIntProp(&list, u"Width");
  list.OnPropBeforeChanged = [p](TPropList*, TCustomProp*) {
    if (p->BeforeValue() < 0) p->SetBeforeValue(0);
  };
  p->SetValue(-5);
  EXPECT_EQ(p->Value(), 0);
  // The value goes from 0 to 0, yet it is announced: -5 differed when the write was compared,
  // before the handler turned it into 0.
  EXPECT_EQ(announced, 1);
}

TEST_F(SimplePropsTest, ScalableValuesShowThousandths) {
  struct Case {
    int value;
    const char16_t* display;
  } cases[] = {{12345, u"12.345"}, {-1500, u"-1.500"}, {0, u"0.000"}, {7, u"0.007"}};
  auto* p = new TIntProp(&list, u"Left");
  p->SetStyle(p->Style().With(psScalable));
  for (const Case& c : cases) {
    p->SetValue(c.value);
    EXPECT_EQ(p->DisplayValue(), c.display);
  }
  // The text is multiplied by 1000 and rounded, with halves going to the even neighbour: 0.0005
  // gives 0.5 and becomes 0, 0.0015 gives 1.5 and becomes 2.
  struct Back {
    const char16_t* text;
    int value;
  } back[] = {{u"1.5", 1500}, {u"-2.25", -2250}, {u"0.0005", 0}, {u"0.0015", 2}, {u"3", 3000}};
  for (const Back& b : back) {
    p->SetDisplayValue(b.text);
    EXPECT_EQ(p->Value(), b.value) << StringToUtf8(b.text);
  }
  // Without psScalable the same property kind shows and reads the plain integer.
  auto* plain = new TIntProp(&list, u"Count");
  plain->SetDisplayValue(u"42");
  EXPECT_EQ(plain->DisplayValue(), u"42");
  EXPECT_THROW(plain->SetDisplayValue(u"4x"), EConvertError);
}

TEST_F(SimplePropsTest, LongWordTakesTheUnsignedBitPattern) {
  auto* id = new TLongWordProp(&list, u"ID");
  // A negative number is taken by its 32-bit pattern, so -1 becomes 4294967295.
  id->SetPropValue(u"", Variant(-1));
  EXPECT_EQ(id->Value(), 0xFFFFFFFFu);
  id->SetPropValue(u"", Variant(u"4294967294"));
  EXPECT_EQ(id->Value(), 0xFFFFFFFEu);
  EXPECT_EQ(id->DisplayValue(), u"4294967294");
  // 4294967296 needs a 33rd bit, so it raises instead of being cut to 0.
  EXPECT_THROW(id->SetPropValue(u"", Variant(std::int64_t(1) << 32)), EVariantError);
}

TEST_F(SimplePropsTest, StrCompareWithTheStoredFieldAndGetterShowsItsText) {
  auto* s = new TStrProp(&list, u"Name");
  s->SetValue(u"a");
  s->SetValue(u"A");  // case counts
  EXPECT_EQ(announced, 2);
  // The getter starts from an empty text, not from the stored one, and has to supply all that is
  // shown.
  s->OnGetString = [](TObject*, String& text) {
    EXPECT_TRUE(text.empty());
    text = u"shown";
  };
  EXPECT_EQ(s->DisplayValue(), u"shown");
  // Compared with the field, which holds "A", and not with the getter's "shown".
  s->SetValue(u"A");  // equals the field: silent
  EXPECT_EQ(announced, 2);
  // Sets the field directly and bypasses the announcement.
  s->SetSavedValue(u"quiet");
  EXPECT_EQ(s->SavedValue(), u"quiet");
  EXPECT_EQ(announced, 2);
  // Bytes read for a string become its UTF-8 text.
  s->SetPropValue(u"", Variant(Bytes{0xE3, 0x81, 0x82, 0x0D, 0x0A}));
  EXPECT_EQ(s->SavedValue(), u"\u3042\r\n");
}

// Unlike the single values, a string list does not compare the new text with the old, so setting
// the same text twice counts twice.
TEST_F(SimplePropsTest, StrListTextAlwaysAnnounces) {
  auto* l = new TStrListProp(&list, u"Hint");
  l->SetText(u"a\r\nb");
  EXPECT_EQ(l->Text(), u"a\r\nb");
  EXPECT_EQ(l->LinesCount(), 2);
  l->SetText(u"a\r\nb");
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(l->DisplayValue(), u"(Text)");
  l->SetDisplayValue(u"ignored");  // a plain string is no list value
  EXPECT_EQ(l->LinesCount(), 2);
  // An empty variant clears the lines, and an empty list is read back as an empty variant.
  l->SetPropValue(u"", Variant());
  EXPECT_EQ(l->LinesCount(), 0);
  EXPECT_TRUE(l->GetPropValue(u"").IsEmpty());
  l->SetStyle(l->Style().With(psReadOnly));
  l->SetText(u"x");
  EXPECT_EQ(l->LinesCount(), 0);
}

// The value lives with the handlers, so without them reads are empty and writes vanish
// unannounced.
TEST_F(SimplePropsTest, DataPropHoldsNothingOfItsOwn) {
  auto* d = new TDataProp(&list, u"Data");
  EXPECT_FALSE(d->Style().Has(psVisible));
  EXPECT_EQ(list.VisibleCount(), 0);
  EXPECT_TRUE(d->GetPropValue(u"").IsEmpty());
  d->SetPropValue(u"", Variant(1));  // no handler: nothing
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(d->DisplayValue(), u"(Data)");
  EXPECT_EQ(d->PropType(), ptHexData);
}

TEST_F(SimplePropsTest, BaseDisplayValueNamesTheClass) {
  auto* c = new TTestComplexProp(&list, u"C");
  // The qualified call bypasses the override, which would answer "(Test)", and reaches the base
  // version.
  EXPECT_EQ(c->TCustomProp::GetDisplayValue(), u"(TTestComplexProp)");
  EXPECT_THROW(c->GetPropValue(u"Nothing"), EPropertyError);
  // The empty name addresses the property as a whole, which has no single value here; an unknown
  // name raises.
  EXPECT_TRUE(c->GetPropValue(u"").IsEmpty());
  TStringList names;
  c->GetPropNames(names);
  EXPECT_EQ(names.CommaText(), u"Caption,Count,Ratio,Mode,Flags,Inner");
  EXPECT_EQ(c->GetPropType(u"Inner"), ptComplex);
  EXPECT_EQ(c->GetPropType(u"Count"), ptSimple);
  // The inner property was constructed without an owner; its parent and list were assigned
  // afterwards by InitPublished.
  EXPECT_EQ(c->FInner->Parent(), c);
  EXPECT_EQ(c->FInner->Owner(), &list);
  // It has no name of its own: "Inner" is its entry in the parent's table.
  EXPECT_EQ(c->FInner->Name(), u"");
}
