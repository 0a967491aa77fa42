// The edit mask of the form-control edit: how a value is laid into a mask, what typing, Delete and
// Backspace do, and the value it saves.
#include "controls/grid/editors/GridMaskEdit.h"

#include <gtest/gtest.h>

TEST(GridMaskEdit, ValuesAreLaidIntoTheMask) {
  struct Case {
    const char* name;
    const char16_t* mask;
    const char16_t* value;
    const char16_t* shown;
    const char16_t* saved;
  } cases[] = {
      {"literals kept", u"00/00;1;_", u"12/3", u"12/3_", u"12/3 "},
      {"literals dropped", u"(000)000;0;*", u"12345", u"(123)45*", u"12345 "},
      {"a wrong character becomes a blank", u"LL00;1;_", u"A1B2", u"A__2", u"A  2"},
      {"upper case", u">LLL;1;_", u"abc", u"ABC", u"ABC"},
      {"escaped literal", u"\\000;1;_", u"051", u"051", u"051"},
      {"no mask", u"", u"free", u"free", u"free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridMaskEdit e;
    e.SetEditMask(c.mask);
    e.SetMaskedText(c.value);
    EXPECT_EQ(e.Text(), c.shown);
    EXPECT_EQ(e.MaskedValue(), c.saved);
  }
}

TEST(GridMaskEdit, DeleteAndBackspaceBlankAPositionAndKeepTheLiterals) {
  TGridMaskEdit e;
  e.SetEditMask(u"00:00;1;_");
  e.SetMaskedText(u"12:34");
  e.SetSelStart(2);  // before the ":"
  SimulateKey(e, VK_DELETE);
  EXPECT_EQ(e.Text(), u"12:_4");
  SimulateKey(e, VK_BACK, 0, u"\b");
  EXPECT_EQ(e.Text(), u"1_:_4");
  SimulateKey(e, TKey('9'), 0, u"9");
  EXPECT_EQ(e.Text(), u"19:_4");
}
