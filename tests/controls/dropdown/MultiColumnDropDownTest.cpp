// The multi-column drop-down and its table: selection by index, the look-up texts, completion in
// the edit, keys, the type-ahead search in the open table, wheel, clicks, cancel, the pop-up's
// size, the table's columns and drawing, and the style presets.
#include "controls/dropdown/AdvColGrid.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// The checks count on the order of the items: Berlin 0, Munich 1, Paris 2, Bern 3, Madrid 4. The
// table keeps its header in row 0, so item i sits in row i + 1. The form is declared before the
// drop-down, so the drop-down is destroyed first, while its parent still lives.
struct MultiFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvMultiColumnDropDown dd;
  int selects = 0;

  MultiFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 200, 400, 300);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 160, 21);
    const char16_t* headers[] = {u"都市", u"国", u"人口"};
    for (const char16_t* h : headers) dd.Columns().Add()->Header = h;
    const std::vector<std::vector<String>> rows = {
        {u"Berlin", u"ドイツ", u"3.6"}, {u"Munich", u"ドイツ", u"1.5"}, {u"Paris", u"フランス", u"2.1"},
        {u"Bern", u"スイス", u"0.1"},   {u"Madrid", u"スペイン", u"3.3"}};
    for (const auto& r : rows) dd.Items().Add()->Text = r;
    // Completion and the search by text go by the look-up list, so a test that adds items and then
    // looks for them by text calls this again.
    dd.UpdateLookupList();
    dd.OnSelect = [this](TAdvMultiColumnDropDown*) { ++selects; };
    form.Show();
  }
  // Some tests end with the pop-up still open; it is closed here before the address of the area
  // member is withdrawn.
  ~MultiFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  // A letter key has the code of its capital, so 'b' (98) goes out as key 66 with "b" as its
  // character; other characters serve as their own key code.
  void Type(const char16_t* keys) {
    for (const char16_t* k = keys; *k; ++k) {
      const TKey key = *k >= u'a' && *k <= u'z' ? TKey(*k - 32) : TKey(*k);
      SimulateKey(dd, key, 0, String(1, *k));
    }
  }
  void GridKey(TKey key, const String& chars = String(), TShiftState shift = 0) {
    SimulateKey(dd.Grid(), key, shift, chars);
  }
  String Selected() const { return dd.Text().substr(dd.SelStart(), dd.SelLength()); }
};
}  // namespace

TEST_F(MultiFixture, NewDropDownHasTheLookOfItsDefaults) {
  TAdvMultiColumnDropDown fresh;
  EXPECT_EQ(fresh.ItemIndex(), -1);
  EXPECT_EQ(fresh.LineColor, 0xF1EDEB);
  EXPECT_EQ(fresh.FixedLineColor, 0xD1BBA4);
  EXPECT_EQ(fresh.HeaderColor, 0xFFFFFF);
  EXPECT_EQ(fresh.HeaderColorTo, 0x808080);
  EXPECT_EQ(fresh.HeaderFont().Color(), 0x723708);
  EXPECT_EQ(fresh.DropDownHeight(), 200);
  EXPECT_EQ(fresh.DropDownRowHeight, 22);
  EXPECT_TRUE(fresh.EditorEnabled());
}

TEST_F(MultiFixture, ItemIndexShowsTheLookupTextOrNothing) {
  dd.Items().Add()->Text = {};  // an item without texts
  // The cases run in this order on one drop-down. With six items the last index is 5, so 6 and 9
  // are refused and leave the 2 of the first case, while a negative value becomes -1 and empties
  // the text.
  struct Case {
    int value, index;
    const char16_t* text;
  } cases[] = {{2, 2, u"Paris"}, {6, 2, u"Paris"}, {9, 2, u"Paris"}, {5, 5, u""},
               {0, 0, u"Berlin"}, {-1, -1, u""}, {-7, -1, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    dd.SetItemIndex(c.value);
    EXPECT_EQ(dd.ItemIndex(), c.index);
    EXPECT_EQ(dd.Text(), std::u16string(c.text));
  }
  dd.LookupColumn = 1;
  dd.SetItemIndex(1);
  EXPECT_EQ(dd.Text(), u"ドイツ");
}

TEST_F(MultiFixture, LookupTextsReadMissingColumnsAsEmpty) {
  dd.Items().Add()->Text = {u"Wien"};
  dd.LookupColumn = 2;
  dd.UpdateLookupList();
  EXPECT_EQ(dd.LookupList().back(), u"");
  EXPECT_EQ(dd.IndexOfLookupText(u"2.1"), 2);
  EXPECT_EQ(dd.IndexOfLookupText(u""), 5);
  EXPECT_EQ(dd.IndexOfLookupText(u"9"), -1);
  dd.ShowDropDown();
  String found;
  int index = -1;
  // Both 3.6 (item 0) and 3.3 (item 4) begin with "3."; the lower index wins.
  EXPECT_TRUE(dd.FindLookupPrefix(u"3.", found, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(dd.FindLookupPrefix(u"4", found, index));
}

// "ber" begins both Berlin (0) and Bern (3), and the first one takes it. The completion keeps the
// typed case and selects what it added, so the next letter replaces "lin" and leaves "bern", which
// fits item 3. None of this counts as a choice, so OnSelect stays silent.
TEST_F(MultiFixture, TypingCompletesFromTheLookupColumn) {
  Type(u"ber");
  EXPECT_EQ(dd.Text(), u"berlin");
  EXPECT_EQ(Selected(), u"lin");
  EXPECT_EQ(dd.ItemIndex(), 0);
  Type(u"n");
  EXPECT_EQ(dd.Text(), u"bern");
  EXPECT_EQ(dd.ItemIndex(), 3);
  dd.WriteText(u"");
  Type(u"xy");
  EXPECT_EQ(dd.Text(), u"xy");
  EXPECT_EQ(selects, 0);
}

TEST_F(MultiFixture, EnterTakesTheEntryThatTheTextIsInAnyCase) {
  // This text is also the beginning of Berlin and Bern. "BER" must end at 5 and not at Berlin's 0,
  // which shows that Enter compares whole texts and not beginnings.
  dd.Items().Add()->Text = {u"Ber"};
  dd.UpdateLookupList();
  struct Case {
    const char16_t* text;
    const char16_t* shown;
    int index;
  } cases[] = {{u"paris", u"Paris", 2}, {u"BER", u"Ber", 5}, {u"Rome", u"Rome", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index);
    dd.SetItemIndex(-1);
    SimulateKey(dd, VK_DELETE);  // completion off: the text stays as written
    dd.WriteText(c.text);
    SimulateKey(dd, VK_RETURN, 0, u"\r");
    EXPECT_EQ(dd.Text(), std::u16string(c.shown));
    EXPECT_EQ(dd.ItemIndex(), c.index);
  }
}

TEST_F(MultiFixture, KeysInTheEditStepTheItems) {
  for (int i = 0; i < 20; ++i) dd.Items().Add()->Text = {u"X" + IntToStr(i)};
  dd.UpdateLookupList();
  // The steps build on each other. There are 25 items, 0 to 24, and a page is 10: from 21 Page
  // Down would reach 31 and stops at 24, from 3 Page Up would reach -7 and stops at 0. The first
  // Down starts from -1.
  struct Step {
    TKey key;
    int index;
  } steps[] = {{VK_DOWN, 0},  {VK_DOWN, 1},  {VK_NEXT, 11}, {VK_NEXT, 21}, {VK_NEXT, 24},
               {VK_DOWN, 24}, {VK_UP, 23},   {VK_PRIOR, 13}, {VK_PRIOR, 3}, {VK_PRIOR, 0},
               {VK_UP, 0},    {VK_HOME, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.key << " -> " << s.index);
    SimulateKey(dd, s.key);
    EXPECT_EQ(dd.ItemIndex(), s.index);
  }
  // Home and End belong to the caret of an editable edit, to the items of a pure selector.
  SimulateKey(dd, VK_END);
  EXPECT_EQ(dd.ItemIndex(), 0);
  dd.SetEditorEnabled(false);
  SimulateKey(dd, VK_END);
  EXPECT_EQ(dd.ItemIndex(), 24);
  SimulateKey(dd, VK_HOME);
  EXPECT_EQ(dd.ItemIndex(), 0);
}

TEST_F(MultiFixture, ThePopupShowsWholeRowsBelowTheHeader) {
  dd.DropDownHeader().SetVisible(false);
  dd.DropDownFooter().SetVisible(false);
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  // 200 pixels hold the header and 7 whole rows.
  EXPECT_EQ(dd.DropDownForm()->BoundsRect().Height(), 25 + 7 * 22 + 2);
  const TAdvColGrid& g = dd.Grid();
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.RowHeights(0), 25);
  EXPECT_EQ(g.RowHeights(3), 22);
  // As wide as the columns and the border.
  EXPECT_EQ(dd.DropDownForm()->BoundsRect().Width(), 3 * 80 + 2);
  // The columns fill the pop-up: all rows show, so no room goes to a scroll bar.
  int sum = 0;
  for (int c = 0; c < g.ColCount(); ++c) sum += g.ColWidths(c);
  EXPECT_NEAR(sum, dd.DropDownForm()->BoundsRect().Width(), 2);
}

TEST_F(MultiFixture, AnAutoSizeColumnTakesItsLongestTextPlusSix) {
  dd.Columns().Items(0).AutoSize = true;
  // With this on, the columns are resized to fill the pop-up and would lose the measured width.
  dd.ColumnSizeWithDropDown = false;
  dd.ShowDropDown();
  TCanvas& c = dd.Grid().Canvas();
  c.Font().Assign(dd.Columns().Items(0).Font);
  int widest = 0;
  for (const char16_t* t : {u"Berlin", u"Munich", u"Paris", u"Bern", u"Madrid"})
    widest = std::max(widest, c.TextWidth(t));
  EXPECT_EQ(dd.Grid().ColWidths(0), widest + 6);
  EXPECT_EQ(dd.Grid().ColWidths(1), 80);
}

// The typed letters collect into one search text: "m" finds Munich first (item 1, row 2), "ma"
// goes on to Madrid (item 4) and leaves "drid" selected in the edit. Each hit moves ItemIndex and
// the edit's text at once but leaves the table open.
TEST_F(MultiFixture, TypeAheadInTheOpenTableJumpsToTheFirstRowThatBeginsSo) {
  dd.ShowDropDown();
  GridKey('M', u"m");
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.Grid().Row(), 2);
  EXPECT_EQ(dd.Text(), u"Munich");
  GridKey('A', u"a");
  EXPECT_EQ(dd.TypeAheadText(), u"ma");
  EXPECT_EQ(dd.ItemIndex(), 4);
  EXPECT_EQ(Selected(), u"drid");
  // No row begins with "max": the search starts again from "x", which finds nothing.
  GridKey('X', u"x");
  EXPECT_EQ(dd.TypeAheadText(), u"");
  EXPECT_EQ(dd.ItemIndex(), 4);
  // Case counts when asked to.
  dd.CaseSensitive = true;
  // Paris has a capital P, so "p" finds nothing and the index stays. The failed letter must not be
  // kept, or the next key would search for "pP".
  GridKey('P', u"p");
  EXPECT_EQ(dd.ItemIndex(), 4);
  GridKey('P', u"P");
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_TRUE(dd.DroppedDown());
}

// The arrow keys change ItemIndex while the table is still open, so Esc has to put back the index
// of the opening, here 1 after a step to 2.
TEST_F(MultiFixture, TableKeysChooseAndEscBringsBackTheItemOfTheOpening) {
  dd.SetItemIndex(1);
  dd.ShowDropDown();
  GridKey(VK_DOWN);
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_TRUE(dd.DroppedDown());
  GridKey(VK_ESCAPE, u"\x1b");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.Text(), u"Munich");
  // Enter chooses the current row.
  dd.ShowDropDown();
  GridKey(VK_DOWN);
  GridKey(VK_DOWN);
  GridKey(VK_RETURN, u"\r");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 3);
  EXPECT_EQ(dd.Text(), u"Bern");
  // Neither the Down steps nor the opening ended by Esc count; only Enter reports a choice.
  EXPECT_EQ(selects, 1);
  // Alt+Down closes from the table.
  dd.ShowDropDown();
  GridKey(VK_DOWN, String(), ssAlt);
  EXPECT_FALSE(dd.DroppedDown());
}

TEST_F(MultiFixture, AWheelMoveIsNoChoice) {
  dd.SetItemIndex(0);
  dd.ShowDropDown();
  TAdvColGrid& g = dd.Grid();
  // One notch down moves the current row from 1 to 2, which is item 1, while ItemIndex stays 0:
  // row and item may differ until something is chosen.
  SimulateMouseWheel(g, -120, 10, 40);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(dd.ItemIndex(), 0);
  dd.DropDownForm()->Deactivate();
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 0);
  EXPECT_EQ(selects, 0);
}

TEST_F(MultiFixture, AClickOnARowChoosesItAndCloses) {
  dd.ShowDropDown();
  TAdvColGrid& g = dd.Grid();
  // Row 4 is item 3. The click falls in column 1, yet the edit shows the look-up column's text;
  // the 3 pixels keep it off the cell's edge.
  const TRect cell = g.CellRect(1, 4);
  SimulateClick(g, TMouseButton::mbLeft, cell.Left + 3, cell.Top + 3);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 3);
  EXPECT_EQ(dd.Text(), u"Bern");
  EXPECT_EQ(selects, 1);
}

// The styles are set one after another on the same drop-down, so each must write every value
// checked here, or one from the style before would show through.
TEST_F(MultiFixture, StylesColourHeaderLinesAndSelection) {
  struct Case {
    TZarnicStyle style;
    TColor header, headerTo, font, line, fixedLine, selectionText;
  } cases[] = {
      {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 0x962D00, 0x962D00, 0},
      {tsWindowsXP, clBtnFace, clBtnFace, 0, 0xC0C0C0, 0, clHighlightText},
      {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0, 0xFBD6B8, 0xFBD6B8, 0},
      {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, 0xEEDDCF, 0xEEDDCF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    dd.SetComponentStyle(c.style);
    EXPECT_EQ(dd.HeaderColor, c.header);
    EXPECT_EQ(dd.HeaderColorTo, c.headerTo);
    EXPECT_EQ(dd.HeaderFont().Color(), c.font);
    EXPECT_EQ(dd.LineColor, c.line);
    EXPECT_EQ(dd.FixedLineColor, c.fixedLine);
    EXPECT_EQ(dd.SelectionTextColor, c.selectionText);
  }
  EXPECT_EQ(dd.SelectionColor, 0x6CD0FF);
  // Custom changes nothing of the table's look.
  dd.SetComponentStyle(tsCustom);
  EXPECT_EQ(dd.HeaderColor, 0x828282);
}

TEST_F(MultiFixture, AFlatHeaderAndTheOpenTableOnScreen) {
  dd.HeaderColor = 0x00FFFF;
  dd.HeaderColorTo = clNone;
  dd.SetItemIndex(2);
  dd.ShowDropDown();
  TAdvColGrid& g = dd.Grid();
  const TPixelImage image = g.PaintToImage();
  // The header is one flat colour ($BBGGRR yellow), away from its text and lines.
  EXPECT_EQ(image.Pixel(2, 2) & 0xFFFFFF, 0xFFFF00u);
  // Yellow is 0x00FFFF as a TColor but 0xFFFF00 in the picture, whose pixels hold red in the high
  // byte; the mask drops the alpha. Heights 2 and 20 both lie in the 25-pixel header, so a
  // gradient would give two different colours.
  EXPECT_EQ(image.Pixel(2, 20) & 0xFFFFFF, 0xFFFF00u);
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    dd.HeaderColor = 0xFFFFFF;
    dd.HeaderColorTo = 0xD0A080;
    dd.HideDropDown(true);
    dd.ShowDropDown();
    TDropDownForm& popup = *dd.DropDownForm();
    const TRect pr = popup.BoundsRect();
    TPixelImage canvas(400, 300);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) canvas.SetPixel(x, y, 0xFFD4D0C8);
    dd.PaintTo(canvas, 20, 20);
    const TPoint edit = dd.ClientToScreen({0, 0});
    // Both positions are screen coordinates; their difference, plus the 20 at which the edit was
    // painted, puts the pop-up in its true place relative to the edit.
    popup.Surface().PaintTo(canvas, pr.Left - edit.X + 20, pr.Top - edit.Y + 20);
    std::string png;
    ASSERT_EQ(EncodeImage(canvas, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/multicolumn.png", png);
  }
}

TEST_F(MultiFixture, AnOwnerDrawingReplacesEveryCell) {
  int cells = 0;
  dd.OnDropDownDrawItem = [&](TAdvMultiColumnDropDown* sender, int, int, TCanvas& c,
                              const TRect& r) {
    EXPECT_EQ(sender, &dd);
    ++cells;
    c.Brush().SetColor(0x00FF00);
    c.FillRect(r);
  };
  dd.ShowDropDown();
  const TPixelImage image = dd.Grid().PaintToImage();
  EXPECT_GE(cells, 18);  // 3 columns by a header and 5 rows
  const TRect cell = dd.Grid().CellRect(1, 3);
  EXPECT_EQ(image.Pixel(cell.Left + 5, cell.Top + 5) & 0xFFFFFF, 0x00FF00u);
}

// The table asks its drop-down for each cell's text; the item-property event of the drop-down
// and the table's own cell events are kept for forms that set them but never fired.
TEST_F(MultiFixture, DrawingAsksForItemTextsButNeverForItemProperties) {
  // One counter serves the three events that must stay silent, so a single check for zero covers
  // them together.
  int texts = 0, others = 0;
  dd.OnDropDownGetItemText = [&](TAdvMultiColumnDropDown* sender, int, int, String&) {
    EXPECT_EQ(sender, &dd);
    ++texts;
  };
  dd.OnDropDownGetItemProp = [&](TAdvMultiColumnDropDown*, int, int, TFont*, TColor&, TColor&) { ++others; };
  dd.Grid().OnGetCellText = [&](TAdvColGrid*, int, int, String&) { ++others; };
  dd.Grid().OnGetCellProp = [&](TAdvColGrid*, int, int, TFont*, TColor&, TColor&) { ++others; };
  dd.ShowDropDown();
  dd.Grid().PaintToImage();
  EXPECT_GE(texts, 18);  // 3 columns by a header and 5 rows
  EXPECT_EQ(others, 0);
}

// Without items the table has only its header row, so Down, a search letter and Enter find no row
// to act on. Enter still closes, and the written "Rome" stays because no item replaces it.
TEST_F(MultiFixture, AnEmptyTableOpensAndClosesWithoutChoosing) {
  dd.Items().Clear();
  dd.UpdateLookupList();
  dd.WriteText(u"Rome");
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  EXPECT_EQ(dd.Grid().RowCount(), 1);
  dd.Grid().PaintToImage();
  GridKey(VK_DOWN);
  GridKey('R', u"r");
  GridKey(VK_RETURN, u"\r");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), -1);
  EXPECT_EQ(dd.Text(), u"Rome");
  EXPECT_EQ(selects, 0);
}
