// Number texts with commas in each of the grid's readings: the numeric sort (the program's
// conversion, no thousand separators), the financial sort (thousand separators dropped), the
// calculations' Floats, the float format and the sign colours.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct NumberCase {
  const char16_t* text;
  int numericVs2;    // CompareCells against "2", numeric sort
  int financialVs2;  // the same, financial sort
  double floats;
  const char16_t* formatted;  // "%.2f"
};

// A failed conversion compares by the value read before the offending character: "1,000" is
// no number for the numeric sort, and reads as 1 beside one.
const NumberCase kNumberCases[] = {
    {u"1,000", -1, 1, 1000, u"1000.00"},
    {u"1,234.56", -1, 1, 1234.56, u"1234.56"},
    {u"-0", -1, -1, 0, u"-0.00"},
    {u"1e3", 1, 1, 1000, u"1000.00"},
    {u" 12 ", 1, 1, 12, u"12.00"},
    {u"12abc", 1, 1, 12, u"12abc"},
};

}  // namespace

TEST(GridNumberTexts, EachReadingOfTextsWithCommas) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    TAdvStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(3);
    g.SetCells(1, 1, c.text);
    g.SetCells(1, 2, u"2");
    g.SortSettings.AutoFormat = false;
    for (TSortStyle style : {ssNumeric, ssFinancial}) {
      g.SortSettings.DefaultFormat = style;
      const int want = style == ssNumeric ? c.numericVs2 : c.financialVs2;
      EXPECT_EQ(g.CompareCells(1, 1, 2, sdAscending), want) << style;
      // The sort reads the same numbers.
      g.SortSettings.Column = 1;
      g.SortRows();
      EXPECT_EQ(g.Cells(1, 1), want < 0 ? String(c.text) : String(u"2")) << style;
      if (g.Cells(1, 1) == u"2") g.MoveRow(2, 1);
    }
    EXPECT_DOUBLE_EQ(g.Floats(1, 1), c.floats);
    g.OnGetFloatFormat = [](TAdvStringGrid*, int, int, bool&, String& Format) { Format = u"%.2f"; };
    EXPECT_EQ(g.GetFormattedCell(1, 1), c.formatted);
  }
}

TEST(GridNumberTexts, TwoTextsWithThousandSeparatorsAreNoNumbersToTheNumericSort) {
  TAdvStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetCells(1, 1, u"2,000");
  g.SetCells(1, 2, u"1,000");
  g.SortSettings.AutoFormat = false;
  g.SortSettings.DefaultFormat = ssNumeric;
  EXPECT_EQ(g.CompareCells(1, 1, 2, sdAscending), 0);
  g.SortSettings.DefaultFormat = ssFinancial;
  EXPECT_EQ(g.CompareCells(1, 1, 2, sdAscending), 1);
  EXPECT_DOUBLE_EQ(g.ColumnSum(1, 1, 2), 3000);
}
