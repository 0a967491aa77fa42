// Finding files by mask and attributes in a folder and in a tree.
#include "model/FileFinder.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A tree with plain, hidden, read-only, special and linked entries, and a link back to its top.
class FinderTree : public ::testing::Test {
protected:
  // The names and modes matter to the expected lists below: a leading dot makes an entry hidden
  // and mode 0444 makes it read-only. An entry added here changes the results of several tests.
  void SetUp() override {
    for (const char* f : {"a.jpg", "B.JPG", "c.txt", ".hidden.jpg", "ro.jpg", ".hro.jpg", "sub/d.jpg",
                          "sub/deeper/e.jpeg", "sub/deeper/e.jpg", ".hiddendir/f.jpg", "dir.jpg/g.jpg"})
      WriteTestFile(tmp.File(U(f)), "x");
    ASSERT_TRUE(SetFileMode(tmp.File(u"ro.jpg"), 0444));
    ASSERT_TRUE(SetFileMode(tmp.File(u".hro.jpg"), 0444));
    // The link in sub leads back to the top, so a search that followed it would go round in
    // circles.
    ASSERT_EQ(::symlink(Path8(tmp.Path()).c_str(), Path8(tmp.File(u"sub/loop")).c_str()), 0);
    // The relative target resolves against the link's own folder, so this link reaches the plain
    // a.jpg and is listed like it.
    ASSERT_EQ(::symlink("a.jpg", Path8(tmp.File(u"link.jpg")).c_str()), 0);
    ASSERT_EQ(::symlink("missing", Path8(tmp.File(u"dangling.jpg")).c_str()), 0);
    ASSERT_EQ(::mkfifo(Path8(tmp.File(u"fifo.jpg")).c_str(), 0644), 0);
  }

  static std::string Path8(const String& s) { return StringToUtf8(s); }

  // List entries relative to the tree, in list order.
  std::vector<std::string> Relative(const TStringList& list) const {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
      // A non-fatal check, because ASSERT macros need a function that returns void. The cut below
      // relies on this prefix, and tmp.Path() ends in a separator, so "sub/d.jpg" comes out
      // without a leading slash.
      EXPECT_EQ(list[i].compare(0, tmp.Path().size(), tmp.Path()), 0) << StringToUtf8(list[i]);
      out.push_back(StringToUtf8(list[i].substr(tmp.Path().size())));
    }
    return out;
  }

  // The fixture is built anew for each test, so no test sees entries left by another.
  TTempDir tmp;
};

using Names = std::vector<std::string>;

}  // namespace

// An entry is listed when the filter covers at least one of its attributes, so .hro.jpg, hidden
// and read-only, shows up under either filter. The dangling link and the fifo count as system
// files, and nothing here gets the archive attribute. B.JPG shows that the mask ignores case, and
// dir.jpg is left out as a folder.
TEST_F(FinderTree, FiltersWorkOnTheDerivedAttributes) {
  struct Case {
    int filter;
    Names files;
  } cases[] = {
      // plain, read-only and archive: hidden files only when also read-only; no special files
      {ffDefaultFilter, {".hro.jpg", "a.jpg", "B.JPG", "link.jpg", "ro.jpg"}},
      {ffPlain, {"a.jpg", "B.JPG", "link.jpg"}},
      {ffHidden, {".hidden.jpg", ".hro.jpg"}},
      {ffReadOnly, {".hro.jpg", "ro.jpg"}},
      {ffSystem, {"dangling.jpg", "fifo.jpg"}},
      {ffArchive, {}},
      {ffHidden | ffSystem | ffPlain, {".hidden.jpg", ".hro.jpg", "a.jpg", "B.JPG", "dangling.jpg", "fifo.jpg", "link.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // A new list for each row, because a search adds to what the list already holds.
    TStringList list;
    FindFiles(tmp.File(u"*.jpg"), c.filter, list);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(Relative(list), c.files);
  }
}

// The five masks are those of the top, .hiddendir, dir.jpg, sub and sub/deeper. The attribute
// filter applies to files only: the hidden folder is entered under the default filter too.
TEST_F(FinderTree, RecursiveSearchSkipsLinkedFoldersAndReportsEachFolder) {
  TStringList list;
  Names masks;
  FindFilesRecursive(tmp.File(u"*.jpg"), ffDefaultFilter, list,
                     [&](const String& mask) { masks.push_back(StringToUtf8(mask.substr(tmp.Path().size()))); });
  EXPECT_EQ(Relative(list), (Names{".hiddendir/f.jpg", ".hro.jpg", "a.jpg", "B.JPG", "dir.jpg/g.jpg", "link.jpg",
                                   "ro.jpg", "sub/d.jpg", "sub/deeper/e.jpg"}));
  ASSERT_EQ(masks.size(), 5u);  // the loop link is not entered
  EXPECT_EQ(masks[0], "*.jpg");
  // Gives the index of a mask, or 5 when it is absent, so "less than 5" below means that the
  // folder was reported.
  auto at = [&](const char* m) { return std::find(masks.begin(), masks.end(), m) - masks.begin(); };
  EXPECT_LT(at("sub/*.jpg"), at("sub/deeper/*.jpg"));  // depth first
  // The subfolder comes directly after its parent, before any sibling. The order among siblings is
  // left open.
  EXPECT_EQ(at("sub/deeper/*.jpg"), at("sub/*.jpg") + 1);
  EXPECT_LT(at(".hiddendir/*.jpg"), 5);
  EXPECT_LT(at("dir.jpg/*.jpg"), 5);
}

// The first search gives d.jpg and e.jpg, the second adds e.jpeg, and the third finds d.jpg again
// because case is ignored. The list still holds three paths.
TEST_F(FinderTree, PathsFoundTwiceAreListedOnce) {
  TStringList list;
  FindFilesRecursive(tmp.File(u"sub/*.jpg"), ffDefaultFilter, list);
  FindFilesRecursive(tmp.File(u"sub/*.jpeg"), ffDefaultFilter, list);
  FindFiles(tmp.File(u"sub/*.JPG"), ffDefaultFilter, list);
  EXPECT_EQ(Relative(list), (Names{"sub/d.jpg", "sub/deeper/e.jpeg", "sub/deeper/e.jpg"}));
}

TEST_F(FinderTree, BothFormsAgreeInAFolderWithoutSubfoldersAndAMissingFolderGivesNothing) {
  TStringList flat, deep;
  FindFiles(tmp.File(u"sub/deeper/*"), ffDefaultFilter, flat);
  FindFilesRecursive(tmp.File(u"sub/deeper/*"), ffDefaultFilter, deep);
  EXPECT_EQ(Relative(flat), (Names{"sub/deeper/e.jpeg", "sub/deeper/e.jpg"}));
  EXPECT_EQ(Relative(deep), Relative(flat));

  TStringList none;
  // A missing folder is no error for either form: nothing is thrown and the list stays empty.
  FindFilesRecursive(tmp.File(u"nothing/*.jpg"), ffDefaultFilter, none);
  FindFiles(tmp.File(u"nothing/*.jpg"), ffDefaultFilter, none);
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(FinderTree, CallbackOfTheFlatFormSeesEveryMatchingEntry) {
  TStringList list;
  Names seen;
  // The callback runs for entries that match the mask, before attributes are looked at, so it also
  // gets the hidden file, the fifo and the folder dir.jpg. It receives bare names, not paths.
  FindFiles(tmp.File(u"*.jpg"), ffDefaultFilter, list, [&](const String& name) { seen.push_back(StringToUtf8(name)); });
  // Sorted here because the order of the calls is not part of the contract. This sort goes by
  // bytes, so B.JPG precedes a.jpg, unlike in the finder's list.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (Names{".hidden.jpg", ".hro.jpg", "B.JPG", "a.jpg", "dangling.jpg", "dir.jpg", "fifo.jpg",
                         "link.jpg", "ro.jpg"}));
  TStringList subFolders;
  // Only the folder part of the mask counts: sub is listed although it does not match *.jpg. The
  // paths end in a separator.
  ListSubFolders(tmp.File(u"*.jpg"), subFolders);
  EXPECT_EQ(subFolders.Count(), 3);  // .hiddendir, dir.jpg, sub
  EXPECT_GE(subFolders.IndexOf(tmp.File(u"sub/")), 0);
}

TEST(MatchesAttrFilter, FoldersAndVolumeLabelsNeverMatch) {
  // Even with the five low filter bits set, the folder attribute 0x10 rules an entry out, as 0x08
  // does for a volume label.
  EXPECT_FALSE(MatchesAttrFilter(0x1F, 0x10));
  EXPECT_FALSE(MatchesAttrFilter(0x1F, 0x08));
  // One matching attribute is enough; the extra hidden bit does not exclude the file.
  EXPECT_TRUE(MatchesAttrFilter(ffArchive, 0x20 | 0x02));
  EXPECT_FALSE(MatchesAttrFilter(ffDefaultFilter, 0x80));  // an attribute nobody asked for
}
