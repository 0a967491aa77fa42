// Office hint content: emptiness and assignment.
#include "controls/foundation/AdvHintInfo.h"

#include "GdipTestUtil.h"

#include <gtest/gtest.h>

TEST(AdvHintInfo, EmptinessLooksAtTitleAndNotesOnly) {
  TAdvHintInfo info;
  EXPECT_TRUE(info.IsEmpty());
  // The picture is checked to be loaded first, or the emptiness below would prove nothing about
  // pictures.
  LoadFill(info.Picture(), 2, 2, 0xFF00FF00u);
  EXPECT_FALSE(info.Picture().Empty());
  EXPECT_TRUE(info.IsEmpty()) << "a picture alone is empty";
  info.Notes().Add(u"note");
  EXPECT_FALSE(info.IsEmpty());
  // A second object is needed, because the note in the first already makes it non-empty and would
  // hide the title's effect.
  TAdvHintInfo titled;
  titled.Title = u"タイトル";
  EXPECT_FALSE(titled.IsEmpty());
}

TEST(AdvHintInfo, AssignCopiesEverything) {
  TAdvHintInfo source;
  source.Title = u"Title";
  source.Notes().Add(u"one");
  source.Notes().Add(u"two");
  source.ShowHelp = true;
  LoadFill(source.Picture(), 3, 1, 0xFF0000FFu);
  TAdvHintInfo copy;
  // The old note shows that Assign replaces the list: an append would leave three lines, not the
  // source's two.
  copy.Notes().Add(u"old");
  copy.Assign(source);
  EXPECT_EQ(copy.Title, u"Title");
  EXPECT_EQ(copy.Notes().Text(), source.Notes().Text());
  EXPECT_TRUE(copy.ShowHelp);
  EXPECT_EQ(copy.Picture().Data(), source.Picture().Data());
  EXPECT_EQ(copy.Picture().Width(), 3);
  // Setting the notes copies them: the source stays the source's.
  TStringList lines;
  lines.Add(u"x");
  copy.SetNotes(lines);
  lines.Add(u"y");
  EXPECT_EQ(copy.Notes().Count(), 1);
}
