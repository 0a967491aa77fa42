// Typed views on cell texts: integers, floats and dates, with their errors; the version text.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/GridTestSupport.h"
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

// Decimal texts round to the nearest integer with halves going to the even one, so 2.5 gives 2 but
// 3.5 gives 4. Blank texts and a lone minus count as 0, and markup is stripped before reading.
TEST(GridTypedCells, IntsReadsBlankSignedAndDecimalTexts) {
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {{u"", 0}, {u"-", 0}, {u" 12 ", 12}, {u"-7", -7}, {u"2.5", 2}, {u"3.5", 4}, {u"<b>42</b>", 42}};
  TAdvStringGrid g;
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    g.SetCells(1, 1, c.text);
    EXPECT_EQ(g.Ints(1, 1), c.value);
  }
}

// Ints rejects a comma, whereas Floats drops it as a thousand separator. The last text is a valid
// number but lies beyond the 32-bit range, and it raises the same message.
TEST(GridTypedCells, TextsThatAreNoNumberRaiseAndStayAsTheyWere) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {u"abc", u"Cell does not contain integer value"},
      {u"1,5", u"Cell does not contain integer value"},
      {u"99999999999.5", u"Cell does not contain integer value"},
  };
  TAdvStringGrid g;
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    g.SetCells(1, 1, c.text);
    EXPECT_EQ(ErrorOf([&] { (void)g.Ints(1, 1); }), c.message);
    EXPECT_EQ(g.Cells(1, 1), c.text);
  }
}

TEST(GridTypedCells, FloatsExtractTheNumberAndWriteThroughTheFloatFormat) {
  TAdvStringGrid g;
  g.SetCells(1, 1, u"(1,234.50)");
  // Parentheses mark a negative amount.
  EXPECT_DOUBLE_EQ(g.Floats(1, 1), -1234.5);
  g.SetCells(1, 1, u"なし");
  // A text without any number yields 0 here; Ints would raise.
  EXPECT_DOUBLE_EQ(g.Floats(1, 1), 0);
  g.SetFloats(1, 2, 3.14159);
  EXPECT_EQ(g.Cells(1, 2), u"3.14");
  g.FloatFormat = u"%.4f 円";
  g.SetFloats(1, 2, 2.5);
  EXPECT_EQ(g.Cells(1, 2), u"2.5000 円");
  // The float format with its suffix is still set, so the plain "-15" shows that integers bypass
  // it.
  g.SetInts(2, 2, -15);
  EXPECT_EQ(g.Cells(2, 2), u"-15");
}

TEST(GridTypedCells, AllFloatsReadsHiddenRows) {
  TAdvStringGrid g;
  g.SetRowCount(6);
  g.SetCells(1, 3, u"7.25");
  g.HideRow(3);
  // The index counts hidden rows too, so 3 still names the row just hidden.
  EXPECT_DOUBLE_EQ(g.AllFloats(1, 3), 7.25);
}

TEST(GridTypedCells, DatesWriteTheShortDate) {
  TAdvStringGrid g;
  g.SetDates(1, 1, EncodeDate(2026, 12, 24));
  EXPECT_EQ(g.Cells(1, 1), u"2026/12/24");
}

TEST(GridTypedCells, VersionSpellsTheVersionNumberHighestByteFirst) {
  const TAdvStringGrid g;
  EXPECT_EQ(g.GetVersionNr(), 0x07010001);
  EXPECT_EQ(g.Version(), u"7.1.0.1");
  EXPECT_EQ(g.GetVersion(), g.Version());
  EXPECT_EQ(g.GetVersionString(), u"7.1.0.1 May, 2013");
}
