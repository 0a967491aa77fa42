// The identifier pool: ranges of used identifiers, smallest free first.
#include "canvas/base/IdPool.h"

#include <gtest/gtest.h>

using Ranges = std::vector<std::uint32_t>;

// PoolList gives inclusive pairs in one flat vector, so {1, 3, 5, 5} means 1 to 3 and the lone 5.
// The steps share one pool, and each expectation depends on all the calls above it.
TEST(IdPool, GenerateUseReleaseKeepRangesSeparated) {
  TIdPool pool;
  EXPECT_EQ(pool.Generate(), 1u);
  EXPECT_EQ(pool.Generate(), 2u);
  EXPECT_EQ(pool.Generate(), 3u);
  EXPECT_TRUE(pool.Use(5));
  EXPECT_EQ(pool.PoolList(), (Ranges{1, 3, 5, 5}));
  // 4 is the only free value between 1..3 and 5, so taking it must fuse both ranges into the
  // single pair {1, 5}.
  EXPECT_EQ(pool.Generate(), 4u);
  EXPECT_EQ(pool.PoolList(), (Ranges{1, 5}));
  EXPECT_TRUE(pool.Release(3));
  EXPECT_EQ(pool.PoolList(), (Ranges{1, 2, 4, 5}));
  EXPECT_FALSE(pool.GetUsed(3));
  EXPECT_TRUE(pool.GetUsed(4));
  // Zero is not a usable identifier: using, releasing and querying it are all refused.
  EXPECT_FALSE(pool.Use(0));
  EXPECT_FALSE(pool.Release(0));
  EXPECT_FALSE(pool.GetUsed(0));
}

// A refused call must leave the ranges as they were, which is why the rows with result false
// repeat before in after.
TEST(IdPool, UseAndReleaseTable) {
  struct Case {
    const char* name;
    // Ascending pairs that neither overlap nor touch. Touching ones such as {1, 3, 4, 6} would
    // merge to {1, 6} while being built and fail the check ahead of the tested call.
    Ranges before;
    bool use;  // else release
    std::uint32_t value;
    bool result;
    Ranges after;
  } cases[] = {
      {"use on empty", {}, true, 7, true, {7, 7}},
      {"use extends last", {1, 3}, true, 4, true, {1, 4}},
      {"use appends", {1, 3}, true, 9, true, {1, 3, 9, 9}},
      {"use inside range", {1, 5}, true, 3, false, {1, 5}},
      {"use first of range", {1, 5}, true, 1, false, {1, 5}},
      {"use last of range", {1, 5, 9, 9}, true, 5, false, {1, 5, 9, 9}},
      {"use merges gap", {1, 3, 5, 6}, true, 4, true, {1, 6}},
      {"use joins next", {1, 2, 6, 7}, true, 5, true, {1, 2, 5, 7}},
      {"use joins previous", {1, 2, 6, 7}, true, 3, true, {1, 3, 6, 7}},
      {"use inserts alone", {1, 2, 8, 9}, true, 5, true, {1, 2, 5, 5, 8, 9}},
      {"use before first", {5, 6}, true, 2, true, {2, 2, 5, 6}},
      {"release free", {1, 3}, false, 5, false, {1, 3}},
      {"release in gap", {1, 3, 6, 7}, false, 4, false, {1, 3, 6, 7}},
      {"release single", {1, 3, 5, 5}, false, 5, true, {1, 3}},
      {"release first", {1, 3}, false, 1, true, {2, 3}},
      {"release last", {1, 3}, false, 3, true, {1, 2}},
      {"release splits", {1, 9}, false, 4, true, {1, 3, 5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIdPool pool;
    for (size_t i = 0; i < c.before.size(); i += 2)
      for (std::uint32_t v = c.before[i]; v <= c.before[i + 1]; ++v) ASSERT_TRUE(pool.Use(v));
    // Confirms the starting state, so a later mismatch can only come from the one call under test.
    ASSERT_EQ(pool.PoolList(), c.before);
    EXPECT_EQ(c.use ? pool.Use(c.value) : pool.Release(c.value), c.result);
    EXPECT_EQ(pool.PoolList(), c.after);
  }
}

// With {3, 4} used, 1 is free but does not touch 3, so it becomes its own pair {1, 1}. With {2, 4}
// used it does touch, and the range grows downwards to {1, 4}.
TEST(IdPool, GenerateFillsTheLowestGap) {
  struct Case {
    Ranges before;
    std::uint32_t id;
    Ranges after;
  } cases[] = {
      {{2, 4}, 1, {1, 4}},
      {{3, 4}, 1, {1, 1, 3, 4}},
      {{1, 1, 3, 4}, 2, {1, 4}},
      {{1, 2, 5, 5}, 3, {1, 3, 5, 5}},
  };
  for (const Case& c : cases) {
    TIdPool pool;
    for (size_t i = 0; i < c.before.size(); i += 2)
      for (std::uint32_t v = c.before[i]; v <= c.before[i + 1]; ++v) pool.Use(v);
    EXPECT_EQ(pool.Generate(), c.id);
    EXPECT_EQ(pool.PoolList(), c.after);
  }
}
