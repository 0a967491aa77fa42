// The filter collection and the hidden-row record.
#include "controls/grid/filter/Filter.h"
#include "controls/grid/rows/GridItem.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

// Checks how the filter finds, adds, counts and removes its per-column items, and that a row
// record keeps a usable text list. GetColFilter adds an item when the column has none, while Add
// appends without looking, so a column can own several.
TEST(Filter, ColumnItemsAndOperations) {
  TFilter filter(nullptr);
  TFilterData& first = filter.GetColFilter(2);
  EXPECT_EQ(first.Column, 2);
  EXPECT_EQ(first.Operation, foNONE);
  EXPECT_TRUE(first.CaseSensitive);
  EXPECT_TRUE(first.Enabled);
  EXPECT_EQ(first.Data, fcVirtual);
  EXPECT_EQ(&filter.GetColFilter(2), &first);  // found, not added
  EXPECT_EQ(filter.GetColFilter(3).Operation, foAND);
  filter.Add().Column = 2;
  EXPECT_EQ(filter.Count(), 3);
  EXPECT_EQ(filter.GetColFilterType(7), ftContains);
  filter.Items(1).FilterType = ftEqual;
  EXPECT_EQ(filter.GetColFilterType(3), ftEqual);
  // Both items of column 2 go, the one found first and the one added later, which leaves column 3
  // at index 0.
  filter.RemoveColFilter(2);
  EXPECT_EQ(filter.Count(), 1);
  EXPECT_FALSE(filter.HasColFilter(2));
  EXPECT_TRUE(filter.HasColFilter(3));
  EXPECT_THROW(filter.Items(1), EListError);
}

TEST(GridItem, OwnsItsCellTexts) {
  TGridItem item;
  item.Items().Add(u"a");
  auto list = std::make_unique<TStringList>();
  list->Add(u"b");
  list->Add(u"c");
  item.SetItems(std::move(list));
  EXPECT_EQ(item.Items().Count(), 2);
  item.SetItems(nullptr);
  EXPECT_EQ(item.Items().Count(), 0);
}

TEST(Filter, AColumnBeyondSixteenBitsIsFoundAgain) {
  TFilter filter(nullptr);
  TFilterData& item = filter.GetColFilter(40000);
  EXPECT_EQ(&filter.GetColFilter(40000), &item);
  EXPECT_EQ(filter.Count(), 1);
  EXPECT_TRUE(filter.HasColFilter(40000));
  // 40000 - 65536 is -25536, the value a signed 16-bit column would have wrapped to.
  EXPECT_FALSE(filter.HasColFilter(40000 - 65536));
}
