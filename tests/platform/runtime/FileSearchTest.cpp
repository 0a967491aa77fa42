// Wildcard masks of the folder search.
#include "platform/runtime/FileSearch.h"

#include <gtest/gtest.h>

TEST(MatchesMask, WildcardsMatchIgnoringLetterCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.jpg", "*.jpg", true},     {"IMG_1.JPG", "*.jpg", true},  {"a.jpeg", "*.jpg", false},
      {"a.jpg.bak", "*.jpg", false}, {".jpg", "*.jpg", true},      {"abc", "a?c", true},
      {"ac", "a?c", false},         {"noext", "*.*", true},        {"x", "*", true},
      {"a.b.c", "*.c", true},       {"aXbXc", "a*b*c", true},      {"aXbX", "a*b*c", false},
      {"写真.JPG", "写*.jpg", true}, {"a", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.mask);
    EXPECT_EQ(MatchesMask(U(c.name), U(c.mask)), c.match);
  }
}
