// The grid drop-down: its defaults, the pop-up's height and column widths, the item index and
// its moves, filling the inner grid, completion and look-up while typing, the keys and clicks of
// the open pop-up, sorting, and narrowing the rows.
#include "controls/grid/dropdown/AdvGridDropDown.h"

#include "controls/grid/search/SearchPanel.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

using namespace AdvCustomGridDropDown;

namespace {
// Each test gets a drop-down with two columns and the items Apple, Banana and Apricot, numbered 0
// to 2. In the open pop-up they stand in rows 1 to 3, since row 0 is the header. The counter tells
// how often a choice was confirmed through OnSelect.
struct GridDropDownFixture : ::testing::Test {
  // The work area is fixed so that the pop-up's place and size do not depend on the machine's
  // display. Its address is handed over, so it is a member and is withdrawn in the destructor.
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvGridDropDown dd;
  int selects = 0;

  GridDropDownFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 200, 400, 300);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 160, 21);
    dd.Columns().Add()->Header = u"果物";
    dd.Columns().Add()->Header = u"産地";
    SetItems({u"Apple", u"Banana", u"Apricot"});
    dd.OnSelect = [this](TCustomAdvGridDropDown*) { ++selects; };
    form.Show();
  }
  ~GridDropDownFixture() override {
    // Closes a pop-up that a test left open while the form and the drop-down still exist.
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  void SetItems(std::initializer_list<const char16_t*> names) {
    dd.Items().Clear();
    for (const char16_t* n : names) dd.Items().Add()->Text = {n, u"日本"};
    // Changing the items does not refresh the list used for completion and look-up, so it is
    // rebuilt here; a test with a stale list skips this step.
    dd.UpdateLookupList();
  }
  // Sends one key stroke per character, so completion and look-up run after each of them as they
  // do for a person typing.
  void Type(const char16_t* keys) {
    for (const char16_t* k = keys; *k; ++k) {
      // Key codes of letters are those of the capitals: 'a' is 97 and gives 65, the code of 'A'.
      // Other characters pass their own value, and the text sent along keeps the character as
      // typed.
      const TKey key = *k >= u'a' && *k <= u'z' ? TKey(*k - 32) : TKey(*k);
      SimulateKey(dd, key, 0, String(1, *k));
    }
  }
  TAdvColGrid& Grid() { return *dd.GetGrid(); }
  // Sends the key to the grid in the pop-up and not to the edit. Keys that produce a character,
  // such as Enter, need it in chars; the arrow keys leave it empty.
  void GridKey(TKey key, const String& chars = String(), TShiftState shift = 0) {
    SimulateKey(Grid(), key, shift, chars);
  }
  // The part that completion added is selected in the edit, so this returns what the user has not
  // typed.
  String Selected() const { return dd.Text().substr(dd.SelStart(), dd.SelLength()); }
  bool Open() const { return dd.DropDownForm()->IsOpen(); }
};
}  // namespace

TEST_F(GridDropDownFixture, NewDropDownHasItsDefaults) {
  // A new control is used because the fixture has already given its own one columns and items.
  TAdvGridDropDown fresh;
  EXPECT_EQ(fresh.LineColor, 0xF1EDEB);
  EXPECT_EQ(fresh.FixedLineColor, 0xD1BBA4);
  EXPECT_EQ(fresh.HeaderColor, 0xFFFFFF);
  EXPECT_EQ(fresh.HeaderColorTo, 0x808080);
  EXPECT_EQ(fresh.HeaderFont().Color(), 0x723708);
  EXPECT_EQ(fresh.SelectionColor, 0xD7FFFD);
  EXPECT_EQ(fresh.SelectionColorTo, 0x58D4FC);
  EXPECT_EQ(fresh.GetComponentStyle(), tsOffice2007Luna);
  EXPECT_EQ(fresh.DropDownHeight(), 200);
  EXPECT_EQ(fresh.DropDownRowHeight, 22);
  EXPECT_EQ(fresh.HeaderHeight, 25);
  EXPECT_EQ(fresh.ItemIndex(), -1);
  EXPECT_EQ(fresh.Version(), u"6.0.1.3");
  EXPECT_EQ(fresh.Navigation().HomeEndKey, heFirstLastRow);
  ASSERT_NE(fresh.GetGrid(), nullptr);
  EXPECT_TRUE(fresh.GetGrid()->FixedRowAlways);
}

TEST_F(GridDropDownFixture, StylesSetHeaderAndLineColours) {
  struct Case {
    TZarnicStyle style;
    TColor header, line, fixedLine, selection;
  } cases[] = {{tsOffice2003Blue, 0xD68759, 0x962D00, 0x962D00, 0xD7FFFD},
               {tsWindowsXP, clBtnFace, 0xC0C0C0, 0x000000, clHighlight},
               {tsWindowsVista, 0xFFFDF9, 0xFCF2DA, 0xFCF2DA, dd.SelectionColor},
               {tsWindows7, 0xFDFBFA, 0xFBD6B8, 0xFBD6B8, dd.SelectionColor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    dd.SetComponentStyle(c.style);
    EXPECT_EQ(dd.HeaderColor, c.header);
    EXPECT_EQ(dd.LineColor, c.line);
    EXPECT_EQ(dd.FixedLineColor, c.fixedLine);
    // The selection colour is compared for two styles. The rows of the other two hold the colour
    // the control had when the table was built, which is not checked.
    if (c.style == tsOffice2003Blue || c.style == tsWindowsXP) {
      EXPECT_EQ(dd.SelectionColor, c.selection);
    }
  }
  dd.SetComponentStyle(tsCustom);
  // The custom style leaves the colours as they are, so the line colour is still that of the last
  // style in the table.
  EXPECT_EQ(dd.LineColor, 0xFBD6B8);
}

// The height is cut down to whole rows. The numbers fit the header's 25 pixels, 22 for each
// visible bar and 6 more. For 200 without bars, 169 pixels are left, seven rows of 22, and 31 +
// 154 = 185; with two bars 125 are left, five rows, and again 185. When no row fits, the fixed
// part remains: 31, or 75 with bars. A row height of zero must not be divided by.
TEST_F(GridDropDownFixture, AdjustedHeightHoldsHeaderAndWholeRowsNeverNegative) {
  struct Case {
    const char* name;
    int height;
    bool bars;
    int rowHeight, expected;
  } cases[] = {{"seven rows", 200, false, 22, 185},
               {"five rows under two bars", 200, true, 22, 185},
               {"too low for a row", 30, false, 22, 31},
               {"lower than the header", 10, true, 22, 75},
               {"no row height", 200, false, 0, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.DropDownHeader().SetVisible(c.bars);
    dd.DropDownFooter().SetVisible(c.bars);
    dd.DropDownHeader().Height = dd.DropDownFooter().Height = 22;
    dd.DropDownRowHeight = c.rowHeight;
    // The method changes its argument in place, so each case works on a copy.
    int h = c.height;
    dd.AdjustDropDownHeight(h);
    EXPECT_EQ(h, c.expected);
  }
}

TEST_F(GridDropDownFixture, ColumnsShareThePopupWidthWithTheRemainderCarried) {
  dd.Columns().Add()->Header = u"値段";
  // With automatic width off, the pop-up takes the width set on the next line.
  dd.DropDownAutoWidth = false;
  dd.SetDropDownWidth(200);
  dd.ShowDropDown();
  ASSERT_TRUE(Open());
  ASSERT_EQ(dd.DropDownForm()->BoundsRect().Width(), 200);
  // The three columns are equally wide, so each is due 66 and a third of the 199 pixels shared
  // out. The fractions add up and give the last column the extra pixel.
  EXPECT_EQ(Grid().ColWidths(0), 66);
  EXPECT_EQ(Grid().ColWidths(1), 66);
  EXPECT_EQ(Grid().ColWidths(2), 67);
  // The scaled width goes to the grid, while the column's own setting stays as it was, so the next
  // opening starts from the same values.
  EXPECT_EQ(dd.Columns().Items(2).Width, 80);
}

TEST_F(GridDropDownFixture, FillingMapsRowsToItemsAndLeavesMissingTextsEmpty) {
  // The item now has one text for two columns, and its second cell must come out empty instead of
  // reading past the end.
  dd.Items().Items(1).Text = {u"Banana"};
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cells(0, 0), u"果物");
  EXPECT_EQ(g.Cells(0, 2), u"Banana");
  EXPECT_EQ(g.Cells(1, 2), u"");
  EXPECT_EQ(g.Cells(1, 3), u"日本");
  // The header row belongs to no item, and the data rows lie one below their item's index.
  EXPECT_EQ(dd.ItemIndexOfRow(0), -1);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(dd.ItemIndexOfRow(r), r - 1);
}

TEST_F(GridDropDownFixture, ItemIndexOutOfRangeChangesNothing) {
  dd.SetItemIndex(1);
  // Index 5 is beyond the three items and is ignored, whereas -1 is a valid value that clears the
  // choice and the text.
  dd.SetItemIndex(5);
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.Text(), u"Banana");
  dd.SetItemIndex(-1);
  EXPECT_EQ(dd.ItemIndex(), -1);
  EXPECT_EQ(dd.Text(), u"");
}

TEST_F(GridDropDownFixture, MovesStepTheChoiceAndTheGridRow) {
  dd.Items().Clear();
  for (int i = 0; i < 100; ++i) dd.Items().Add()->Text = {u"品目" + IntToStr(i)};
  // The first opening fills the grid.
  dd.ShowDropDown();
  dd.HideDropDown(true);
  struct Case {
    // A page is ten items: 20 goes to 30, while 95 and 4 stop at the ends, 99 and 0. The grid's
    // row is the index plus one because of the header.
    const char* name;
    int from;
    void (TCustomAdvGridDropDown::*move)();
    int index, row;
  } cases[] = {{"page down at the end", 95, &TCustomAdvGridDropDown::SelectItemPageDown, 99, 100},
               {"page down", 20, &TCustomAdvGridDropDown::SelectItemPageDown, 30, 31},
               {"page up at the start", 4, &TCustomAdvGridDropDown::SelectItemPageUp, 0, 1},
               {"next from none", -1, &TCustomAdvGridDropDown::SelectNextItem, 0, 1},
               {"next past the last", 99, &TCustomAdvGridDropDown::SelectNextItem, 99, 100},
               {"previous before the first", 0, &TCustomAdvGridDropDown::SelectPreviousItem, 0, 1},
               {"last", 3, &TCustomAdvGridDropDown::SelectLastItem, 99, 100},
               {"first", 50, &TCustomAdvGridDropDown::SelectFirstItem, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetItemIndex(c.from);
    // Puts the grid on the row that matches the starting item; without a choice that is the first
    // data row.
    Grid().SetRow(c.from < 0 ? 1 : c.from + 1);
    (dd.*c.move)();
    EXPECT_EQ(dd.ItemIndex(), c.index);
    EXPECT_EQ(Grid().Row(), c.row);
    EXPECT_EQ(dd.Text(), u"品目" + IntToStr(c.index));
  }
  dd.Items().Clear();
  dd.SetItemIndex(-1);
  // With no items there is nothing to step to, and the index must stay at -1 instead of becoming
  // 0.
  dd.SelectNextItem();
  EXPECT_EQ(dd.ItemIndex(), -1);
}

TEST_F(GridDropDownFixture, TypingCompletesAndLooksUpTheFirstMatchingItem) {
  Type(u"a");
  EXPECT_EQ(dd.Text(), u"Apple");
  EXPECT_EQ(Selected(), u"pple");
  EXPECT_EQ(dd.ItemIndex(), 0);
  // The typed "p" replaces the selected "pple" and Apple still matches; after "r" the first item
  // that begins so is Apricot, with "icot" selected.
  Type(u"pr");
  EXPECT_EQ(dd.Text(), u"Apricot");
  EXPECT_EQ(Selected(), u"icot");
  EXPECT_EQ(dd.ItemIndex(), 2);
  Type(u"x");
  // The "x" replaces "icot". The first three letters have the item's spelling from the completion
  // before, hence "Apr" with a capital. Nothing matches, and the last found item stays chosen.
  EXPECT_EQ(dd.Text(), u"Aprx");
  EXPECT_EQ(dd.ItemIndex(), 2);
}

TEST_F(GridDropDownFixture, ListStyleStartsANewSearchWithAnUnmatchedCharacter) {
  dd.SetStyle(dsDropDownList);
  Type(u"ba");
  EXPECT_EQ(dd.Text(), u"Banana");
  EXPECT_EQ(dd.ItemIndex(), 1);
  // No item begins with "bax", so the typed text is emptied while the shown choice stays. The "a"
  // that follows then starts afresh and finds Apple; added to the old text it would find nothing.
  Type(u"x");
  EXPECT_EQ(dd.Text(), u"Banana");
  EXPECT_EQ(dd.TypedLookupText(), u"");
  Type(u"a");
  EXPECT_EQ(dd.Text(), u"Apple");
  EXPECT_EQ(dd.ItemIndex(), 0);
}

TEST_F(GridDropDownFixture, BackspaceShortensTheTypedTextWithoutCompleting) {
  Type(u"ap");
  ASSERT_EQ(dd.Text(), u"Apple");
  ASSERT_EQ(Selected(), u"ple");
  // One press removes the selected completion and the last typed letter as well. Completing again
  // would bring Apple straight back, and the user could not get behind it.
  SimulateKey(dd, VK_BACK, 0, String(1, u'\b'));
  EXPECT_EQ(dd.Text(), u"a");
  EXPECT_EQ(dd.TypedLookupText(), u"a");
}

TEST_F(GridDropDownFixture, PrefixSearchFollowsCaseSensitivityButCompletionIgnoresIt) {
  String full;
  // The starting value 7 shows that a failed search also writes the index, setting it to -1.
  int index = 7;
  EXPECT_FALSE(dd.LookupPrefix(u"", full, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(dd.LookupPrefix(u"apr", full, index));
  EXPECT_EQ(full, u"Apricot");
  EXPECT_EQ(index, 2);
  // Now "ap" does not match Apple for the search. Completion still finds it, and keeps the typed
  // letters in front of the rest of the entry: "ap" and "ple" make "apple".
  dd.CaseSensitive = true;
  EXPECT_FALSE(dd.LookupPrefix(u"ap", full, index));
  dd.LookupMethod = lmNone;
  Type(u"ap");
  EXPECT_EQ(dd.Text(), u"apple");
  EXPECT_EQ(dd.ItemIndex(), 0);
}

TEST_F(GridDropDownFixture, EmptiedItemsLeaveNoLookupEntries) {
  dd.LookupMethod = lmNone;
  // An empty look-up list must leave the typing alone: the text stays as typed and no item is
  // chosen.
  SetItems({});
  EXPECT_TRUE(dd.LookupList().empty());
  Type(u"ap");
  EXPECT_EQ(dd.Text(), u"ap");
  EXPECT_EQ(dd.ItemIndex(), -1);
}

TEST_F(GridDropDownFixture, EscapeInThePopupRestoresTheChoiceAndEnterKeepsIt) {
  dd.SetItemIndex(0);
  dd.ShowDropDown();
  ASSERT_TRUE(Open());
  GridKey(VK_DOWN);
  GridKey(VK_DOWN);
  // The choice follows the grid's row while the pop-up is open, before anything is confirmed, so
  // Esc has to bring back the item that was chosen at the opening.
  EXPECT_EQ(dd.ItemIndex(), 2);
  GridKey(VK_ESCAPE);
  EXPECT_FALSE(Open());
  EXPECT_EQ(dd.ItemIndex(), 0);
  EXPECT_EQ(dd.Text(), u"Apple");
  // OnSelect belongs to a confirmed choice: moving and cancelling leave the counter at 0, and
  // Enter raises it to 1.
  EXPECT_EQ(selects, 0);

  dd.ShowDropDown();
  GridKey(VK_DOWN);
  GridKey(VK_DOWN);
  GridKey(VK_RETURN, u"\r");
  EXPECT_FALSE(Open());
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_EQ(dd.Text(), u"Apricot");
  EXPECT_EQ(selects, 1);
}

// Esc keeps the choice that the edit shows, also when the look-up list was never rebuilt for
// items set at run time (it still holds the fixture's entries) or holds the text twice.
TEST_F(GridDropDownFixture, EscapeKeepsTheChoiceWhateverTheLookupList) {
  struct {
    const char* name;
    std::initializer_list<const char16_t*> items;
    // Without the rebuild the look-up list still names Apple, Banana and Apricot. With two equal
    // texts, finding the choice again by its text would give index 0 where index 2 was chosen.
    bool rebuild, open;
    int index;
  } cases[] = {
      {"F4, Down twice, Esc with a stale list", {u"Cherry", u"Damson", u"Elder"}, false, true, 0},
      {"F4, Down twice, Esc with a rebuilt list", {u"Cherry", u"Damson", u"Elder"}, true, true, 0},
      {"Esc in the closed edit with a stale list", {u"Cherry", u"Damson", u"Elder"}, false, false, 1},
      {"Esc on the second of two equal texts", {u"Fig", u"Grape", u"Fig", u"Lime"}, true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dd.Items().Clear();
    for (const char16_t* n : c.items) dd.Items().Add()->Text = {n, u"日本"};
    if (c.rebuild) dd.UpdateLookupList();
    dd.SetItemIndex(c.index);
    const String shown = dd.Text();
    if (c.open) {
      SimulateKey(dd, VK_F1 + 3);  // F4
      ASSERT_TRUE(Open());
      GridKey(VK_DOWN);
      // Shows that the key really moved the choice; otherwise the comparison after Esc would hold
      // without anything being restored.
      EXPECT_NE(dd.ItemIndex(), c.index);
      GridKey(VK_DOWN);
      GridKey(VK_ESCAPE);
      EXPECT_FALSE(Open());
    } else {
      SimulateKey(dd, VK_ESCAPE);
    }
    EXPECT_EQ(dd.ItemIndex(), c.index);
    EXPECT_EQ(dd.Text(), shown);
  }
}

TEST_F(GridDropDownFixture, AHeaderSortKeepsTheChosenItemCurrent) {
  // Sorting reorders the grid's rows but not the items: the rows become Apple, Banana, Cherry,
  // while Cherry keeps index 0, Apple 1 and Banana 2.
  SetItems({u"Cherry", u"Apple", u"Banana"});
  dd.Sorting = gsSingleColumn;
  dd.SetItemIndex(0);
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  ASSERT_EQ(g.Row(), 1);
  const TRect header = g.CellRect(0, 0);
  SimulateClick(g, TMouseButton::mbLeft, header.Left + 5, header.Top + 5);
  ASSERT_TRUE(Open());
  ASSERT_EQ(g.Cells(0, 1), u"Apple");
  EXPECT_EQ(g.Cells(0, g.Row()), u"Cherry");
  EXPECT_EQ(dd.ItemIndex(), 0);
  // Goes from Cherry in row 3 to Banana in row 2, whose item index is 2. Taking the row less one
  // would give 1, which is Apple.
  GridKey(VK_UP);
  GridKey(VK_RETURN, u"\r");
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_EQ(dd.Text(), u"Banana");
}

TEST_F(GridDropDownFixture, ClicksChooseDataRowsOnly) {
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  const TRect header = g.CellRect(1, 0);
  SimulateClick(g, TMouseButton::mbLeft, header.Left + 5, header.Top + 5);
  EXPECT_TRUE(Open());
  EXPECT_EQ(selects, 0);
  const TRect banana = g.CellRect(1, 2);
  SimulateClick(g, TMouseButton::mbLeft, banana.Left + 5, banana.Top + 5);
  EXPECT_FALSE(Open());
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(dd.ItemIndex(), 1);

  // In an editable grid a click still chooses and fires OnSelect, so the count goes to 2, but the
  // pop-up stays open for editing.
  dd.GridEditable = true;
  dd.ShowDropDown();
  const TRect apple = Grid().CellRect(1, 1);
  SimulateClick(Grid(), TMouseButton::mbLeft, apple.Left + 5, apple.Top + 5);
  EXPECT_TRUE(Open());
  EXPECT_EQ(selects, 2);
}

TEST_F(GridDropDownFixture, TabStaysInThePopupAndAltDownClosesIt) {
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  const int row = g.Row(), col = g.Col();
  // Tab is neither to move the current cell nor to take the focus out of the pop-up.
  GridKey(VK_TAB, u"\t");
  EXPECT_TRUE(Open());
  EXPECT_TRUE(g.Focused());
  EXPECT_EQ(g.Row(), row);
  EXPECT_EQ(g.Col(), col);
  GridKey(VK_DOWN, String(), ssAlt);
  EXPECT_FALSE(Open());
}

TEST_F(GridDropDownFixture, TypingInThePopupChoosesTheRowOfTheItem) {
  dd.ShowDropDown();
  GridKey('B', u"b");
  EXPECT_EQ(Grid().Row(), 2);
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.Text(), u"Banana");
  // The key code is that of the digit, while the character is what Shift makes of it. No item
  // begins with it, so the typed text is emptied and the current row stays.
  GridKey('3', u"#", ssShift);
  EXPECT_EQ(dd.TypedLookupText(), u"");
  EXPECT_EQ(Grid().Row(), 2);
}

TEST_F(GridDropDownFixture, NarrowingLeavesTheRowsThatContainTheTypedText) {
  SetItems({u"Apple", u"Banana", u"Apricot", u"Mango"});
  dd.LookupMethod = lmNarrowDown;
  dd.ShowDropDown();
  // Narrowing looks for the text anywhere in an item: "an" is in Banana and Mango but not in Apple
  // or Apricot, which leaves the header and two rows.
  GridKey('A', u"a");
  GridKey('N', u"n");
  TAdvColGrid& g = Grid();
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cells(0, 1), u"Banana");
  EXPECT_EQ(g.Cells(0, 2), u"Mango");
  EXPECT_EQ(dd.Text(), u"Banana");
  // The selection starts after as many characters as were typed, two, although the match lies
  // inside the word; "Ba" therefore stays unselected.
  EXPECT_EQ(Selected(), u"nana");
}

TEST_F(GridDropDownFixture, NodeColumnAndCheckBoxClicksChooseNothing) {
  dd.SetItemIndex(0);
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  TCellGraphic* check = g.CreateCellGraphic(1, 3);
  check->CellType = ctCheckBox;
  const TRect box = g.CellRect(1, 3);
  // Pressing the check box makes its row current, which moves the choice to item 2, but it does
  // not confirm the choice or close the pop-up.
  SimulateClick(g, TMouseButton::mbLeft, box.Left + 4, box.Top + 4);
  EXPECT_TRUE(Open());
  EXPECT_EQ(selects, 0);

  g.AddNode(2, 1);
  // A press on the node's glyph folds the node; it chooses nothing.
  const TRect node = g.CellRect(0, 2);
  // Makes sure that the point pressed next lies on the glyph; elsewhere in the cell the click
  // would mean something else.
  ASSERT_TRUE(g.PtInNodeGlyph(2, node.Left + 6));
  SimulateClick(g, TMouseButton::mbLeft, node.Left + 6, node.Top + 4);
  EXPECT_TRUE(Open());
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(dd.ItemIndex(), 2);  // the check-box row became current
  // Closing with true cancels, so the choice goes back to the item that was current when the
  // pop-up opened.
  dd.HideDropDown(true);
  EXPECT_EQ(dd.ItemIndex(), 0);
}

TEST_F(GridDropDownFixture, WheelStepsNeverCloseThePopup) {
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  GridKey(VK_DOWN);
  // The arrow key has set the flag, which is the state the wheel has to clear.
  ASSERT_TRUE(g.Accept);
  // One notch of the wheel towards the user is -120.
  SimulateMouseWheel(g, -120, 10, 40);
  EXPECT_TRUE(Open());
  EXPECT_FALSE(g.Accept);
}

TEST_F(GridDropDownFixture, ColumnsColourAndAlignTheirCells) {
  dd.Columns().Items(1).Color = 0x00FF00;
  dd.Columns().Items(1).Alignment = taRightJustify;
  dd.Columns().Items(1).Font().SetColor(0x0000FF);
  TColor brush = clNone, font = clNone;
  TAlignment align = taLeftJustify;
  // Starts with a format that is not empty, so the check below proves that the event ran and
  // handed over an empty one.
  String format = u"%x";
  dd.OnGridGetCellColor = [&](TAdvStringGrid* s, int ARow, int ACol, TGridDrawState, TBrush* b,
                              TFont* f) {
    EXPECT_EQ(s, dd.GetGrid());
    // The brush and font arrive with the column's colours already in them, so the handler can
    // record them or change them.
    if (ARow == 2 && ACol == 1) brush = b->Color(), font = f->Color();
  };
  dd.OnGridGetAlignment = [&](TAdvStringGrid*, int ARow, int ACol, TAlignment& h, TVAlignment&) {
    if (ARow == 2 && ACol == 1) align = h;
  };
  dd.OnGridGetFloatFormat = [&](TAdvStringGrid*, int, int, bool&, String& f) { format = f; };
  dd.ShowDropDown();
  // The cell events are raised by painting, so the grid is drawn into an image after the pop-up
  // has filled it.
  Grid().PaintToImage();
  EXPECT_EQ(brush, 0x00FF00);
  EXPECT_EQ(font, 0x0000FF);
  EXPECT_EQ(align, taRightJustify);
  EXPECT_EQ(format, u"");
}

TEST_F(GridDropDownFixture, GridKeyEventsComeFromTheDropDown) {
  std::vector<TKey> downs, ups;
  std::vector<char16_t> presses;
  dd.OnGridKeyDown = [&](TCustomAdvGridDropDown* s, TKey& k, TShiftState) {
    // The sender is the drop-down and not its inner grid, so a form can tell several drop-downs
    // apart.
    EXPECT_EQ(s, &dd);
    downs.push_back(k);
  };
  dd.OnGridKeyUp = [&](TCustomAdvGridDropDown*, TKey& k, TShiftState) { ups.push_back(k); };
  dd.OnGridKeyPress = [&](TCustomAdvGridDropDown*, char16_t& k) { presses.push_back(k); };
  dd.ShowDropDown();
  GridKey(VK_DOWN);
  GridKey('M', u"m");
  EXPECT_EQ(downs, (std::vector<TKey>{VK_DOWN, TKey('M')}));
  EXPECT_EQ(ups, (std::vector<TKey>{VK_DOWN, TKey('M')}));
  // The arrow key carries no character and so appears among the key events but not among the
  // presses.
  EXPECT_EQ(presses, std::vector<char16_t>{u'm'});
}

TEST_F(GridDropDownFixture, EnterInTheEditTakesTheEntryAsStored) {
  dd.LookupMethod = lmNone;
  // The capitals differ from the entry's spelling; Enter replaces them with the text as the item
  // holds it and chooses that item.
  Type(u"BANANA");
  SimulateKey(dd, VK_RETURN, 0, u"\r");
  EXPECT_EQ(dd.Text(), u"Banana");
  EXPECT_EQ(dd.ItemIndex(), 1);
}

// In an edit End belongs to the caret and leaves the choice alone, while in a list, where no text
// is edited, Home and End go to the first and last item. Page down from 0 would pass the end and
// stops at item 2.
TEST_F(GridDropDownFixture, ClosedEditKeysMoveTheChoice) {
  struct Case {
    const char* name;
    TDropDownStyle style;
    TKey key;
    int from, expected;
  } cases[] = {{"down", dsDropDown, VK_DOWN, 0, 1},       {"up", dsDropDown, VK_UP, 2, 1},
               {"end in an edit", dsDropDown, VK_END, 0, 0}, {"end in a list", dsDropDownList, VK_END, 0, 2},
               {"home in a list", dsDropDownList, VK_HOME, 2, 0}, {"page down", dsDropDown, VK_NEXT, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetStyle(c.style);
    dd.SetItemIndex(c.from);
    SimulateKey(dd, c.key);
    EXPECT_EQ(dd.ItemIndex(), c.expected);
  }
}

TEST_F(GridDropDownFixture, AutoSizedAndWrappedColumnsMeasureTheirTexts) {
  SetItems({u"Fig", u"Watermelon", u"Kiwi"});
  TDropDownColumn& name = dd.Columns().Items(0);
  name.AutoSize = true;
  TDropDownColumn& note = *dd.Columns().Add();
  note.Wordwrap = true;
  note.Width = 60;
  // The items already have two texts, so the added one falls into the new third column, which
  // wraps at 60 pixels.
  dd.Items().Items(0).Text.push_back(u"甘い");
  dd.Items().Items(1).Text.push_back(u"夏の大きな果物で水分がとても多い");
  // Otherwise the widths would be spread over the pop-up and the measured ones could not be seen.
  dd.ColumnSizeWithDropDown = false;
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  TCanvas& c = g.Canvas();
  // The texts are measured with the column's own font, as the control does; another font would
  // give other widths.
  c.Font().Assign(name.Font());
  EXPECT_EQ(g.ColWidths(0), c.TextWidth(u"Watermelon") + 6);
  EXPECT_EQ(g.Columns().Items(0).Width, g.ColWidths(0));
  EXPECT_EQ(g.RowHeights(1), 24);   // one line, and DropDownRowHeight is 22
  EXPECT_GT(g.RowHeights(2), 40);   // wrapped over several lines
  EXPECT_EQ(g.RowHeights(3), 24);   // no text in the wrapped column
  dd.HideDropDown(true);

  // An image column counts the image of the items that have a text there.
  TCustomImageList images(20, 16);
  dd.Images = &images;
  name.ColumnType = ctImage;
  dd.Items().Items(2).ImageIndex = 0;
  dd.Items().Items(1).ImageIndex = 0;
  dd.Items().Items(1).Text.clear();
  dd.ShowDropDown();
  c.Font().Assign(name.Font());
  // Apricot's place is taken by Kiwi, which counts its image of 20 pixels, a gap of 4 and its
  // text. Fig has no image. The emptied item has an image but no text and adds nothing. The wider
  // of the two gets 6 pixels on top.
  EXPECT_EQ(Grid().ColWidths(0), std::max(c.TextWidth(u"Fig"), 20 + 4 + c.TextWidth(u"Kiwi")) + 6);
  dd.HideDropDown(true);
  // The image list is local and is destroyed before the fixture's drop-down, which must not keep
  // pointing to it.
  dd.Images = nullptr;
}

TEST_F(GridDropDownFixture, HandlersThatMayOpenDialogsKeepThePopupOpen) {
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  TDropDownForm& popup = *dd.DropDownForm();
  std::vector<bool> blocked;
  // Notes the flag at the moment the form's handler runs, when a dialog could take the activation
  // from the pop-up and so close it.
  auto seen = [&] { blocked.push_back(popup.IgnoreActivation); };
  dd.OnGridAnchorClick = [&](TAdvStringGrid*, int, int, const String&, bool&) { seen(); };
  dd.OnGridButtonClick = [&](TAdvStringGrid*, int, int) { seen(); };
  dd.OnGridEllipsClick = [&](TAdvStringGrid*, int, int, String&) { seen(); };
  dd.OnGridAnchorEnter = [&](TAdvStringGrid*, int, int, const String&) { seen(); };
  bool handle = true;
  String s;
  // Calls the handlers that the drop-down has put on its inner grid; these pass the event on to
  // the form's.
  g.OnAnchorClick(&g, 1, 0, u"a", handle);
  g.OnButtonClick(&g, 0, 1);
  g.OnEllipsClick(&g, 0, 1, s);
  g.OnAnchorEnter(&g, 1, 0, u"a");
  // The three click events run with the flag set and the enter event without it. Afterwards the
  // flag is off again, so the pop-up can close normally.
  EXPECT_EQ(blocked, (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(popup.IgnoreActivation);
}

TEST_F(GridDropDownFixture, OfficeHintAndSearchEditChangeArePassedOn) {
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  std::vector<String> seen;
  dd.OnGridOfficeHint = [&](TAdvStringGrid* s, int ACol, int ARow, TAdvHintInfo& Info) {
    EXPECT_EQ(s, &g);
    seen.push_back(IntToStr(ACol) + u"," + IntToStr(ARow) + u":" + Info.Notes().Strings(0));
  };
  dd.OnGridSearchEditChange = [&](TAdvStringGrid* s, const String& Value, bool& DefaultSearch) {
    EXPECT_EQ(s, &g);
    seen.push_back(u"search:" + Value);
    DefaultSearch = false;
  };
  String wide, hint = u"ヒント";
  // Asking for the cell's hint is enough to raise the office hint event, which receives the hint
  // text as the first line of its notes.
  g.GetCellHint(1, 2, wide, hint);
  g.SearchPanel().Edit().SetText(u"ba");
  g.SearchEditChange();
  // The search event may come more than once, from setting the text and from the call after it, so
  // the first and last entries are checked and not the exact number.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), u"1,2:ヒント");
  EXPECT_EQ(seen.back(), u"search:ba");
}

// The inner grid keeps its own cell-text and cell-property events for forms that set them, but
// its drawing is the string grid's and never fires them.
TEST_F(GridDropDownFixture, TheInnerGridsOwnCellEventsAreNeverFired) {
  int fired = 0;
  Grid().OnGetCellText = [&](TAdvColGrid*, int, int, String&) { ++fired; };
  Grid().OnGetCellProp = [&](TAdvColGrid*, int, int, TFont*, TColor&, TColor&) { ++fired; };
  dd.ShowDropDown();
  Grid().PaintToImage();
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(Grid().Cells(0, 1), u"Apple");
}

TEST_F(GridDropDownFixture, WithoutItemsTheGridsOwnRowsAreTheList) {
  dd.UseItems = false;
  dd.Items().Clear();
  dd.Columns().Clear();
  TAdvColGrid& g = Grid();
  g.SetColCount(3);
  g.SetRowCount(4);
  const char16_t* names[] = {u"見出し", u"Oak", u"Pine", u"Elm"};
  for (int r = 0; r < 4; ++r) g.SetCells(0, r, names[r]);
  // The first row is the header, so four rows make a list of three, and index 1 is "Pine" in row
  // 2.
  EXPECT_EQ(dd.GetListCount(), 3);
  dd.SetItemIndex(1);
  EXPECT_EQ(dd.Text(), u"Pine");
  // The text is only the beginning of an entry; opening goes to the first row that starts with it,
  // Elm in row 3.
  dd.WriteText(u"El");
  dd.ShowDropDown();
  ASSERT_TRUE(Open());
  EXPECT_EQ(g.Row(), 3);
  // The columns were cleared, and opening makes them again to match the grid's three.
  EXPECT_EQ(dd.Columns().Count(), 3);
  GridKey(VK_UP);
  GridKey(VK_RETURN, u"\r");
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.Text(), u"Pine");
}

TEST_F(GridDropDownFixture, ReopeningKeepsTheNarrowedRowsWithoutDuplicates) {
  SetItems({u"Apple", u"Banana", u"Apricot", u"Mango"});
  dd.LookupMethod = lmNarrowDown;
  dd.ShowDropDown();
  dd.HideDropDown(true);
  // The typing happens with the pop-up closed, after a first opening has filled the grid, so the
  // next opening has to fill and narrow rows that are already there.
  Type(u"an");
  dd.ShowDropDown();
  TAdvColGrid& g = Grid();
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cells(0, 1), u"Banana");
  EXPECT_EQ(g.Cells(0, 2), u"Mango");
  dd.HideDropDown(true);
  g.RemoveAllFilterLevels();
  // Lifting the filter shows the header and four rows, each belonging to its own item. Had the
  // second opening added to the hidden rows instead of replacing them, there would be more.
  ASSERT_EQ(g.RowCount(), 5);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(dd.ItemIndexOfRow(r), r - 1);
}
