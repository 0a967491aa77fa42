// Camera names, tag stripping, path-list queries, the memo font and the file-manager call.
#include "model/Routines.h"
#include "platform/gdi/Fonts.h"
#include "platform/windows/Shell.h"

#include <gtest/gtest.h>

// Checks free functions from the model and platform layers, mostly by running tables of inputs
// against expected results. Table strings are UTF-8 and pass through U() before the call. The
// camera, tag and path tests look only at return values, while the list test looks at what is left
// in the list. The file-manager test installs a recorder in place of the real launch and reads
// back the arguments.
TEST(MakeCameraName, JoinsMakeAndModelWithoutRepeatingTheMaker) {
  struct Case {
    const char* make;
    const char* model;
    const char* name;
  } cases[] = {
      {"Canon", "Canon EOS 5D", "Canon EOS 5D"},
      {"NIKON CORPORATION", "NIKON D90", "NIKON D90"},
      {"PENTAX Corporation", "PENTAX K10D", "PENTAX K10D"},
      {"OLYMPUS OPTICAL CO.,LTD", "C750UZ", "OLYMPUS C750UZ"},
      {"OLYMPUS IMAGING CORP.  ", "E-M5", "OLYMPUS IMAGING CORP. E-M5"},
      {"FUJIFILM", "X100", "FUJIFILM X100"},
      {"", "X100", "X100"},
      {"  SONY ", " sony DSC-RX100 ", "sony DSC-RX100"},
      {"Panasonic Co.,Ltd.", "DMC-FZ1000", "Panasonic DMC-FZ1000"},
      {"SAMSUNG TECHWIN CO.,LTD", "SAMSUNG Digimax", "SAMSUNG TECHWIN SAMSUNG Digimax"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.make);
    EXPECT_EQ(MakeCameraName(U(c.make), U(c.model)), U(c.name));
  }
}

TEST(StripTags, DeletesTagRunsAndTurnsCarriageReturnsIntoLineFeeds) {
  // A tag starts at the last '<' before a '>', so "a<x<b>c" loses only "<b>" and keeps "<x". Each
  // carriage return is replaced on its own, which is why "\r\n" comes out as two line feeds.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<b>c</b>d", "acd"},
      {"1 < 2", "1 < 2"},
      {"a<x<b>c", "a<xc"},
      {"a>b", "a>b"},
      {"<>", ""},
      {"x<a href=\"u\">写真</a>", "x写真"},
      {"a\r\nb\rc", "a\n\nb\nc"},
      {"a<\r>b", "ab"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StripTags(U(c.in)), U(c.out));
  }
}

TEST(ListHasPathUnderFolder, MatchesWholeFolderPrefixesIgnoringAsciiCase) {
  TStringList list;
  list.Add(u"/Photos/2012/a.jpg");
  // A folder matches only at a separator: "/Pho" is a prefix of the text but not a folder of it,
  // and a file's own path is not under itself.
  struct Case {
    const char* folder;
    bool under;
  } cases[] = {
      {"/Photos", true}, {"/photos/2012/", true}, {"/Pho", false}, {"/Photos/2012/a.jpg", false}, {"/Other", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(ListHasPathUnderFolder(list, U(c.folder)), c.under);
  }
  EXPECT_FALSE(ListHasPathUnderFolder(TStringList(), u"/Photos"));
}

TEST(RemoveListObject, RemovesOnlyTheFirstEntryOfTheObject) {
  int photo = 0, other = 0;
  TStringList list;
  list.AddObject(u"a", &other);
  list.AddObject(u"b", &photo);
  list.AddObject(u"c", &photo);
  RemoveListObject(list, &photo);
  ASSERT_EQ(list.Count(), 2);
  // Entry "b" at index 1 was the first with this object, so "c", which holds the same object,
  // moves down into its place.
  EXPECT_EQ(list[1], u"c");
  int absent = 0;
  RemoveListObject(list, &absent);
  EXPECT_EQ(list.Count(), 2);
}

TEST(GetPreferredFontName, TakesTheFirstFaceTheFontMappingProvides) {
  if (!FontInstalled(u"IPAexGothic") && !FontInstalled(u"IPAGothic")) GTEST_SKIP() << "no Japanese font";
  // The program's mapping sends メイリオ onto the installed IPA fonts.
  EXPECT_EQ(GetPreferredFontName(), U("メイリオ"));
}

TEST(ShowInExplorer, SelectsOneFileOrAQuotedList) {
  std::vector<std::vector<String>> calls;
  SetShellCommandRecorderForTesting(
      [&](const String&, const std::vector<String>& args) { calls.push_back(args); });
  ShowInExplorer(U("/home/u/写真/a b.jpg"));
  ShowInExplorer(u"\"/x/p_001.jpg\",\"/x/p,2.jpg\"");
  ShowInExplorer(u"");
  // The recorder holds a reference to the local calls, so it must be removed before the test
  // returns.
  SetShellCommandRecorderForTesting(nullptr);

  ASSERT_EQ(calls.size(), 2u);  // nothing for an empty name
  ASSERT_EQ(calls[0].size(), 5u);
  EXPECT_EQ(calls[0][3], u"file:///home/u/%E5%86%99%E7%9C%9F/a%20b.jpg");
  EXPECT_EQ(calls[0][4], U("/home/u/写真"));
  // The comma separates the URIs, so a comma inside a file name has to arrive as %2C.
  EXPECT_EQ(calls[1][3], u"file:///x/p_001.jpg,file:///x/p%2C2.jpg");
  EXPECT_EQ(calls[1][4], u"/x");
}
