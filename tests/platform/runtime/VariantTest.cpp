// Variant conversions between kinds.
#include "platform/runtime/Variant.h"

#include <gtest/gtest.h>

// Reads each variant both as a 64-bit integer and as text, while the tests below cover conversions
// that raise and equality. Text keeps its own spelling when read as text: " 42" stays with its
// blank although it counts as 42. True counts as -1, and 2.5 rounds to the even 2.
TEST(Variant, ConversionsTable) {
  struct Case {
    const char* name;
    Variant v;
    std::int64_t i;
    const char16_t* s;
  } cases[] = {
      {"empty", Variant(), 0, u""},
      {"true", Variant(true), -1, u"True"},
      {"int", Variant(-5), -5, u"-5"},
      {"longword", Variant(std::uint32_t(4000000000u)), 4000000000LL, u"4000000000"},
      {"double rounds halves to even", Variant(2.5), 2, u"2.5"},
      {"decimal text", Variant(u" 42"), 42, u" 42"},
      {"hex text", Variant(u"$1F"), 31, u"$1F"},
      {"big text", Variant(u"5000000000"), 5000000000LL, u"5000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.v.AsInt64(), c.i);
    EXPECT_EQ(c.v.AsString(), c.s);
  }
}

TEST(Variant, BadConversionsRaise) {
  EXPECT_THROW(Variant(u"abc").AsInteger(), EConvertError);
  EXPECT_THROW(Variant(u"0x").AsInt64(), EConvertError);
  // This text is a well-formed number, so the failure is one of range and raises the cast error,
  // not the convert error of "abc". The table above reads the same text through AsInt64 without
  // trouble.
  EXPECT_THROW(Variant(u"5000000000").AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
  EXPECT_THROW(Variant(Bytes{1}).AsString(), EVariantTypeCastError);
  EXPECT_THROW(Variant(std::vector<Variant>{}).AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant(1e300).AsInt64(), EVariantTypeCastError);
  EXPECT_THROW(Variant(u"maybe").AsBoolean(), EVariantTypeCastError);
  EXPECT_TRUE(Variant(u"TRUE").AsBoolean());
  EXPECT_FALSE(Variant(u"0").AsBoolean());
  EXPECT_EQ(Variant(u"0").AsInt64(), 0);
  // A comma is accepted as the decimal separator here.
  EXPECT_DOUBLE_EQ(Variant(u"1,5").AsDouble(), 1.5);
}

TEST(Variant, EqualityComparesKindAndValue) {
  EXPECT_EQ(Variant(1), Variant(1));
  // The same number held as a signed and as an unsigned integer is not equal, since the kinds
  // differ.
  EXPECT_FALSE(Variant(1) == Variant(std::uint32_t(1)));
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_FALSE(Variant() == Variant::Null());
  EXPECT_EQ(Variant(Bytes{1, 2}), Variant(Bytes{1, 2}));
}
