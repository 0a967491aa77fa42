// Wildcard masks of the folder search, and the listing of a folder's files.
#include "platform/runtime/FileSearch.h"

#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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

// A folder's files as the thumbnail view lists them: every entry that is not a folder, reached
// through a link or not, broken links and hidden files included.
TEST(FindFileNames, EveryEntryButFoldersThroughLinksToo) {
  TTempDir dir;
  const std::string base = StringToUtf8(dir.Path());
  WriteTestFile(dir.File(u"写真.jpg"), "x");
  WriteTestFile(dir.File(u".hidden.png"), "x");
  WriteTestFile(dir.File(u"sub/inner.jpg"), "x");
  ASSERT_EQ(symlink((base + "写真.jpg").c_str(), (base + "link.jpg").c_str()), 0);
  ASSERT_EQ(symlink((base + "sub").c_str(), (base + "folder-link.jpg").c_str()), 0);
  ASSERT_EQ(symlink((base + "missing.jpg").c_str(), (base + "broken.jpg").c_str()), 0);
  std::vector<String> names = FindFileNames(dir.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u".hidden.png", u"broken.jpg", u"link.jpg", u"写真.jpg"}));
  // Without a trailing "/" alike; a missing folder has none.
  EXPECT_EQ(FindFileNames(ExcludeTrailingPathDelimiter(dir.Path())).size(), 4u);
  EXPECT_TRUE(FindFileNames(dir.File(u"nowhere")).empty());
}

// Why a folder cannot be shown: missing, not a folder, or one that can be listed but not entered.
TEST(FolderListError, MissingNotAFolderOrNotEntered) {
  TTempDir dir;
  WriteTestFile(dir.File(u"open/a.jpg"), "x");
  WriteTestFile(dir.File(u"closed/a.jpg"), "x");
  WriteTestFile(dir.File(u"file"), "x");
  EXPECT_EQ(FolderListError(dir.File(u"open")), 0);
  EXPECT_EQ(FolderListError(dir.File(u"nowhere")), ENOENT);
  EXPECT_EQ(FolderListError(dir.File(u"file")), ENOTDIR);
  if (geteuid() == 0) GTEST_SKIP() << "the superuser enters every folder";
  const std::string closed = StringToUtf8(dir.File(u"closed"));
  ASSERT_EQ(chmod(closed.c_str(), 0444), 0);
  EXPECT_EQ(FolderListError(dir.File(u"closed")), EACCES);
  EXPECT_EQ(FindFileNames(dir.File(u"closed")).size(), 1u) << "listed all the same";
  chmod(closed.c_str(), 0755);
}
