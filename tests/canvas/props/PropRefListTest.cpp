// Deferred references: identifier aliases and resolution order.
#include "PropTestSupport.h"

#include "canvas/props/PropRefList.h"

#include <gtest/gtest.h>

// An alias maps an identifier found in the loaded data to the one used now; an equal pair means
// that it was kept.
TEST(PropRefList, IdAliases) {
  TPropRefList kept;
  EXPECT_TRUE(kept.AddIDAlias(5, 5));
  EXPECT_EQ(kept.GetIDAlias(5), 5u);
  TPropRefList moved;
  EXPECT_TRUE(moved.AddIDAlias(5, 9));
  EXPECT_EQ(moved.GetIDAlias(5), 9u);
  // The first alias of an identifier stands; a second one is refused.
  EXPECT_FALSE(moved.AddIDAlias(5, 12));
  EXPECT_EQ(moved.GetIDAlias(5), 9u);
  // Zero means that no alias is known, which is why it is refused on either side of a pair.
  EXPECT_EQ(moved.GetIDAlias(6), 0u);
  EXPECT_FALSE(moved.AddIDAlias(0, 3));
  EXPECT_FALSE(moved.AddIDAlias(3, 0));
  // Kept wins over a pair.
  EXPECT_TRUE(moved.AddIDAlias(5, 5));
  EXPECT_EQ(moved.GetIDAlias(5), 5u);
  // Only loaded identifiers match: 9 is the new identifier of the first pair.
  TPropRefList chain;
  chain.AddIDAlias(5, 9);
  chain.AddIDAlias(9, 14);
  EXPECT_EQ(chain.GetIDAlias(9), 14u);
  chain.Clear();
  EXPECT_EQ(chain.GetIDAlias(5), 0u);
}

// Items are applied from the last added to the first, so the oldest has the final say: P ends at
// 1.
TEST(PropRefList, ResolvesNewestFirstAndKeepsFailingItems) {
  TPlainOwner owner;
  TPropList list(&owner);
  auto* p = new TIntProp(&list, u"P");
  std::vector<int> order;
  list.OnPropChanged = [&](TPropList* l, TCustomProp*) {
    EXPECT_TRUE(l->Resolving());
    order.push_back(p->Value());
  };
  TPropRefList refs;
  refs.AddRef(p, u"", Variant(1));
  refs.AddRef(p, u"", Variant(2));
  refs.AddRef(p, u"", Variant(3));
  refs.ResolveAllRefs();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_FALSE(list.Resolving());
  EXPECT_EQ(list.RefList(), nullptr);

  refs.AddRef(p, u"", Variant(7));
  refs.AddRef(p, u"", Variant(u"bad"));
  // The bad item is the newest and is tried first, so 7 has not been applied either.
  EXPECT_THROW(refs.ResolveAllRefs(), EConvertError);
  EXPECT_EQ(refs.Count(), 2);  // the failing (newest) item stays pending
  EXPECT_FALSE(list.Resolving());
  // Index 1 is the bad item, as it was added second.
  refs.DeleteRef(1);
  refs.ResolveAllRefs();
  EXPECT_EQ(p->Value(), 7);
}

TEST(PropRefList, LongNamesAreCut) {
  TPlainOwner owner;
  TPropList list(&owner);
  auto* p = new TIntProp(&list, u"P");
  TPropRefList refs;
  refs.AddRef(p, String(300, u'n'), Variant(1));
  // A property name of 300 characters is shortened to 255 without an error.
  EXPECT_EQ(refs.Items(0).PropName.size(), 255u);
  refs.RemoveRef(p);
  EXPECT_EQ(refs.Count(), 0);
}
