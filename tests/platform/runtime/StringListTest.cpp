// String-list behaviour: names and values, sorting with duplicates, text and encodings.
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StringList.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

TEST(StringList, NameValuePairsAreCaseInsensitive) {
  TStringList list;
  list.Add(u"Width=10");
  list.Add(u"height=20");
  list.Add(u"novalue");
  EXPECT_EQ(list.Values(u"WIDTH"), u"10");
  EXPECT_EQ(list.IndexOfName(u"Height"), 1);
  // An item without "=" has an empty name, not its whole text.
  EXPECT_EQ(list.Names(2), u"");
  list.SetValue(u"width", u"11");
  // The whole item is rewritten, so the name takes the spelling of the call: "Width=10" becomes
  // "width=11".
  EXPECT_EQ(list[0], u"width=11");
  // Setting an empty value removes the item, leaving two of three.
  list.SetValue(u"HEIGHT", u"");
  EXPECT_EQ(list.Count(), 2);
  // A name not yet in the list is added as "new=a=b"; on reading, the first "=" is the one that
  // splits.
  list.SetValue(u"new", u"a=b");
  EXPECT_EQ(list.Values(u"new"), u"a=b");
}

TEST(StringList, SortedListsKeepDuplicatesByPolicy) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupAccept);
  int objA = 1, objB = 2;
  list.AddObject(u"b", &objA);
  list.Add(u"A");
  list.AddObject(u"B", &objB);
  list.Add(u"c");
  ASSERT_EQ(list.Count(), 4);
  // The sort order ignores case, so the adds b, A, B, c end as A, b, B, c.
  EXPECT_EQ(list[0], u"A");
  EXPECT_EQ(list.Objects(1), &objA);  // equal items keep their arrival order
  EXPECT_EQ(list.Objects(2), &objB);
  int index;
  EXPECT_TRUE(list.Find(u"b", index));
  EXPECT_EQ(index, 1);  // the first of equal items
  EXPECT_FALSE(list.Find(u"bb", index));
  // When nothing matches, index is where the text would go: "bb" belongs after "B" at 2 and before
  // "c", hence 3.
  EXPECT_EQ(index, 3);

  TStringList ignore;
  ignore.SetSorted(true);
  ignore.Add(u"x");
  // Ignoring duplicates is the default policy. The add is dropped and answers with the index of
  // the item already there.
  EXPECT_EQ(ignore.Add(u"X"), 0);
  EXPECT_EQ(ignore.Count(), 1);
  ignore.SetDuplicates(TDuplicates::dupError);
  EXPECT_THROW(ignore.Add(u"x"), EListError);
  // "y" is no duplicate; Insert fails because a sorted list decides the positions itself.
  EXPECT_THROW(ignore.Insert(0, u"y"), EListError);
}

namespace {

// Each item of a list with its object, for comparing orders.
std::vector<std::pair<String, void*>> ItemsWithObjects(const TStringList& list) {
  // The object pointers tell items with equal text apart, so comparing these pairs also checks
  // arrival order.
  std::vector<std::pair<String, void*>> items;
  for (int i = 0; i < list.Count(); ++i) items.emplace_back(list[i], list.Objects(i));
  return items;
}

TStringList SortedWithDuplicates(bool caseSensitive) {
  TStringList list;
  list.SetCaseSensitive(caseSensitive);
  list.SetDuplicates(TDuplicates::dupAccept);
  list.SetSorted(true);
  return list;
}

}  // namespace

// Adds held for one sort at the end give exactly the order of adding one by one: duplicates
// after their equals in arrival order, whether equal by case or not, held ones after those
// already in place; a read while held sees the list in order; an exception part-way leaves it
// sorted.
TEST(StringList, DeferredSortGivesTheOrderOfAddingOneByOne) {
  // The fixed seed makes each run use the same sequence of words.
  std::mt19937 random(123);
  // Only eleven words for 600 adds, so each comes up many times. Pairs differing only in case are
  // equal in one mode and distinct in the other.
  const std::vector<String> words = {u"a", u"A", u"b", u"B", u"ab", u"aB", u"Ab", u"", u"写真", u"a b", u"ａ"};
  // Only the addresses matter, as a distinct mark for each add. The vector must not be resized
  // while adds points into it.
  std::vector<int> objects(600);
  for (bool caseSensitive : {false, true})
    for (int placed : {0, 1, 40})
      for (bool readMidway : {false, true})
        for (bool throwMidway : {false, true}) {
          SCOPED_TRACE(testing::Message() << "caseSensitive " << caseSensitive << " placed " << placed
                                          << " readMidway " << readMidway << " throwMidway " << throwMidway);
          TStringList oneByOne = SortedWithDuplicates(caseSensitive);
          TStringList deferred = SortedWithDuplicates(caseSensitive);
          int changes = 0;
          deferred.OnChange = [&changes](TStringList*) { ++changes; };
          std::vector<std::pair<String, int*>> adds;
          for (int& object : objects) adds.emplace_back(words[random() % words.size()], &object);
          // These go in before any scope is open, so held items later have to be merged with items
          // already in place.
          for (int i = 0; i < placed; ++i) {
            oneByOne.AddObject(adds[i].first, adds[i].second);
            deferred.AddObject(adds[i].first, adds[i].second);
          }
          changes = 0;
          try {
            // Scopes nest: inner is destroyed first and must leave the sort to outer.
            TDeferSortScope outer(&deferred);
            TDeferSortScope inner(&deferred);
            for (size_t i = placed; i < adds.size(); ++i) {
              oneByOne.AddObject(adds[i].first, adds[i].second);
              // A held item has no final position yet, so the add answers -1.
              EXPECT_EQ(deferred.AddObject(adds[i].first, adds[i].second), -1);
              // Index 300 of 600. At most 40 items are placed beforehand, so the loop always
              // passes it.
              if (i == adds.size() / 2) {
                // Each of these reads has to take the held items into account. The adds that
                // follow still answer -1, so reading does not end the deferral.
                if (readMidway) {
                  int at = -1, expected = -1;
                  EXPECT_EQ(deferred.Find(u"ab", at), oneByOne.Find(u"ab", expected));
                  EXPECT_EQ(at, expected);
                  EXPECT_EQ(deferred.IndexOf(u"B"), oneByOne.IndexOf(u"B"));
                  EXPECT_EQ(ItemsWithObjects(deferred), ItemsWithObjects(oneByOne));
                }
                // Unwinding destroys both scopes, so the adds made up to here must still be sorted
                // and announced.
                if (throwMidway) throw std::runtime_error("part-way");
              }
            }
            // Both scopes are still open here, and not even the reads part-way may have announced
            // a change.
            EXPECT_EQ(changes, 0);
          } catch (const std::runtime_error&) {
          }
          // The end of the outer scope announces all held adds as one change, after an exception
          // too.
          EXPECT_EQ(changes, 1);
          EXPECT_EQ(ItemsWithObjects(deferred), ItemsWithObjects(oneByOne));
          // With the scopes gone, an add gives its real index again.
          EXPECT_EQ(deferred.AddObject(u"b", nullptr), oneByOne.AddObject(u"b", nullptr));
        }

  // A list that ignores or refuses duplicates is not held back: each add answers at once.
  TStringList ignoring;
  ignoring.SetSorted(true);
  TDeferSortScope scope(&ignoring);
  EXPECT_EQ(ignoring.Add(u"b"), 0);
  EXPECT_EQ(ignoring.Add(u"a"), 0);
  // "a" went in before "b", so "B" is answered with index 1, that of the "b" already there.
  EXPECT_EQ(ignoring.Add(u"B"), 1);
  EXPECT_EQ(ignoring.Count(), 2);
}

TEST(StringList, IndexErrorsAndText) {
  TStringList list;
  list.SetText(u"a\r\nb\rc\n\nd\r\n");
  // CR LF, CR and LF each end a line. Two LFs in a row give an empty item, but the break at the
  // very end adds none.
  EXPECT_EQ(list.ToVector(), (std::vector<String>{u"a", u"b", u"c", u"", u"d"}));
  EXPECT_EQ(list.Text(), u"a\r\nb\r\nc\r\n\r\nd\r\n");
  // The list has five items, so 5 is the first index past the end. The message names the index
  // asked for.
  try {
    (void)list[5];
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (5)");
  }
}

TEST(StringList, DelimitedTextJoinsAndSplits) {
  struct Case {
    char16_t delimiter;
    bool strict;
    std::vector<String> items;
    const char16_t* text;
  } joins[] = {
      {u',', false, {u"a", u"b c", u"", u"d\"e", u"f,g"}, u"a,\"b c\",,\"d\"\"e\",\"f,g\""},
      {u',', false, {u""}, u"\"\""},
      {u',', false, {u"tab\there"}, u"\"tab\there\""},
      {u',', true, {u"b c", u"x;y"}, u"b c,x;y"},
      {u' ', false, {u"海", u"夏 休み", u"a,b"}, u"海 \"夏 休み\" a,b"},
      {u';', false, {}, u""},
  };
  // Joins the items and splits the text again, and both directions must agree. Items with blanks,
  // delimiters or quotes are quoted, with inner quotes doubled, unless the delimiter is strict. A
  // single empty item is written as two quotes, because empty text means a list without items.
  for (const Case& c : joins) {
    TStringList list;
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    for (const String& s : c.items) list.Add(s);
    EXPECT_EQ(list.DelimitedText(), c.text);
    TStringList back;
    back.SetDelimiter(c.delimiter);
    back.SetStrictDelimiter(c.strict);
    back.SetDelimitedText(c.text);
    EXPECT_EQ(back.ToVector(), c.items) << StringToUtf8(c.text);
  }

  // Texts the joining side would not write, checked only in the splitting direction. Without
  // strict, blanks round an item are dropped, and a run of blanks as delimiter counts once, so "
  // tag1   tag2 " has no empty items.
  struct Split {
    char16_t delimiter;
    bool strict;
    const char16_t* text;
    std::vector<String> items;
  } splits[] = {
      {u',', false, u"  a , b  ,c", {u"a", u"b", u"c"}},
      {u',', false, u"a b,c", {u"a", u"b", u"c"}},          // blanks also end an item
      {u',', true, u" a b ,c", {u" a b ", u"c"}},
      {u',', false, u"a,", {u"a", u""}},                     // a delimiter at the end
      {u',', false, u"\"open, ended", {u"open, ended"}},    // no closing quote
      {u',', false, u"\"a\"b,c", {u"a", u"b", u"c"}},
      {u' ', false, u"  tag1   tag2 ", {u"tag1", u"tag2"}},
  };
  for (const Split& c : splits) {
    TStringList list;
    // Must be gone afterwards: setting the text replaces the content and does not append.
    list.Add(u"old");
    // Delimiter and strictness have to be set before the text, which is split by the settings in
    // force at that moment.
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.text);
    EXPECT_EQ(list.ToVector(), c.items) << StringToUtf8(c.text);
  }

  // CommaText keeps to "," whatever the delimiter; Assign carries the delimiter over.
  TStringList blank;
  blank.SetDelimiter(u' ');
  blank.SetCommaText(u"a b,c");
  EXPECT_EQ(blank.ToVector(), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(blank.CommaText(), u"a,b,c");
  EXPECT_EQ(blank.DelimitedText(), u"a b c");
  TStringList copy;
  copy.Assign(blank);
  EXPECT_EQ(copy.Delimiter(), u' ');
}

TEST(TextEncodings, ByteOrderMarksAndDefaultRule) {
  // The length is given because the text contains a zero byte. The literal is split so that "a" is
  // not read as another hex digit of \xFE.
  EXPECT_EQ(DecodeText(std::string("\xFF\xFE" "a\0", 4), TEncoding::Default), u"a");
  EXPECT_EQ(DecodeText(std::string("\xFE\xFF\0a", 4), TEncoding::Default), u"a");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xE3\x81\x82", TEncoding::Default), u"あ");
  // No byte order mark, and 82 A0 is not valid UTF-8, so the default rule reads it as code page
  // 932.
  EXPECT_EQ(DecodeText("\x82\xA0", TEncoding::Default), u"あ");
  EXPECT_EQ(EncodeText(u"a", TEncoding::Utf16LE), std::string("\xFF\xFE" "a\0", 4));
}

TEST(StringList, OnChangeFollowsEveryChangeAndUpdatesAnnounceOnce) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TStringList*) { ++changes; };
  struct Step {
    const char* name;
    std::function<void()> change;
    // The steps share one list and run in this order, each building on the last: "exchange" and
    // "move" need the two items left by "insert". By "sort" the list is already a, c, and the call
    // is announced all the same.
    int announced;
  } steps[] = {
      {"add", [&] { list.Add(u"b"); }, 1},
      {"insert", [&] { list.Insert(0, u"a"); }, 1},
      {"set", [&] { list.SetString(1, u"c"); }, 1},
      {"exchange", [&] { list.Exchange(0, 1); }, 1},
      {"move", [&] { list.Move(0, 1); }, 1},
      {"sort", [&] { list.Sort(); }, 1},
      {"value", [&] { list.SetValue(u"k", u"v"); }, 1},
      {"delete", [&] { list.Delete(0); }, 1},
      {"text in one update", [&] { list.SetText(u"x\r\ny\r\nz"); }, 1},
      {"clear", [&] { list.Clear(); }, 1},
      {"clear when empty", [&] { list.Clear(); }, 0},
      {"nested updates", [&] {
         list.BeginUpdate();
         list.BeginUpdate();
         list.Add(u"p");
         // Closes only the inner update, so nothing is announced yet and the next add is held as
         // well.
         list.EndUpdate();
         list.Add(u"q");
         list.EndUpdate();
       }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    changes = 0;
    s.change();
    EXPECT_EQ(changes, s.announced);
  }
}
