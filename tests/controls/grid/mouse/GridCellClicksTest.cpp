// Presses on the grid's cell targets beyond text: radio items and radio buttons, data check
// boxes, node glyphs and groups, always-visible spin and edit buttons, the filter row, the
// scroll bar of scroll-bar cells, comment hints, the fixed sizing line and panning ended by a key.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/CellEditorSet.h"
#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 8 columns of 64 pixels, 12 rows of 22, one fixed row and column.
struct ClickGrid {
  TAdvStringGrid g;
  // Eight columns of 64 pixels take 512 and twelve rows of 22 take 264, so the whole grid fits in
  // 600 by 320 and a test can click a cell without scrolling first. Growing either count may put
  // cells out of view.
  ClickGrid() {
    g.SetColCount(8);
    g.SetRowCount(12);
    g.SetBounds(0, 0, 600, 320);
  }
  // Arguments are column first, then row, as in CellRect. The result is in the grid's own client
  // coordinates, which is what ClickAt expects.
  TPoint Centre(int c, int r) {
    const TRect rc = g.CellRect(c, r);
    return {(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  }
  void ClickAt(int x, int y) { SimulateClick(g, TMouseButton::mbLeft, x, y); }
};

// The same grid on a shown form, where cell editor controls can open.
struct ClickFormGrid : ClickGrid {
  // Being a member of the derived struct, the form is built after the grid and destroyed before
  // it, so the grid outlives its parent.
  TForm form;
  ClickFormGrid() {
    form.SetBounds(0, 0, 640, 360);
    form.Show();
    g.SetParent(&form);
    // The flag is added to the current options, so the grid's defaults stay in force. Tests on a
    // plain ClickGrid have to add it themselves when they need an editable cell.
    g.SetOptions(g.Options() | goEditing);
  }
};

// A ctRadio cell offering "A", "BB", "CCC".
TCellGraphic* AddRadioGroup(TAdvStringGrid& g, int c, int r, bool horizontal) {
  // Only the graphic's fields describe the group: the attached list holds the captions,
  // CellBoolean the direction and CellIndex the choice. The list is allocated here and not deleted
  // here; CellCreated is set along with it.
  TCellGraphic* gr = AddGraphic(g, c, r, ctRadio);
  auto* items = new TStringList;
  for (const char16_t* s : {u"A", u"BB", u"CCC"}) items->Add(s);
  gr->SetObject(items);
  gr->CellCreated = true;
  gr->CellBoolean = horizontal;
  // Minus one means that no item is chosen yet, so a test can tell a press that chose item 0 from
  // one that chose nothing.
  gr->CellIndex = -1;
  return gr;
}

}  // namespace

// Each case builds a fresh grid, presses one pixel position along the group and checks the event,
// the stored index and the cell text together. The positions sit on and next to the borders
// between items, because a border pixel belongs to neither neighbour.
TEST(GridRadioCells, APressChoosesTheItemStrictlyInsideItsSpan) {
  // This grid is never clicked. It only lends its canvas and font, so that the spans are computed
  // from the real text widths before the case table is built and don't depend on the fonts
  // installed.
  TAdvStringGrid measure;
  TCanvas& c = measure.Canvas();
  c.Font().Assign(measure.Font());
  // A horizontal item spans its text width plus 16 pixels. If "A" were 8 wide, wA would be 24: a
  // press at 23 would take item 0, at 24 nothing and at 25 item 1.
  const int wA = c.TextWidth(u"A") + 16, wB = c.TextWidth(u"BB") + 16, wC = c.TextWidth(u"CCC") + 16;
  // Vertical items are stacked at a step of the text height, but at least 16. With a step of 16
  // the last item would cover 33 to 47, so a press at 50 would fall below the group.
  const int step = std::max(16, c.TextHeight(u"gh"));
  struct Case {
    bool horizontal;
    int at;
    int chosen;  // -1: none
  };
  const Case cases[] = {
      {true, 0, -1},        {true, 1, 0},          {true, wA, -1},          {true, wA + 1, 1},
      {true, wA + wB - 1, 1}, {true, wA + wB + 1, 2}, {true, wA + wB + wC, -1}, {true, wA + wB + wC + 5, -1},
      {false, 0, -1},       {false, 3, 0},         {false, step, -1},       {false, step + 1, 1},
      {false, 3 * step - 1, 2}, {false, 3 * step + 2, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.horizontal ? "horizontal " : "vertical ") << k.at);
    ClickGrid f;
    // The column and row are enlarged to make room for three items side by side or stacked; the
    // default 64 by 22 cell would cut the later ones off.
    f.g.SetColWidths(2, 200);
    f.g.SetRowHeights(3, 80);
    TCellGraphic* gr = AddRadioGroup(f.g, 2, 3, k.horizontal);
    // This grid has no goEditing, so without this switch the press would choose nothing, as the
    // next test shows.
    f.g.ControlLook.RadioAlwaysActive = true;
    std::vector<int> clicked;
    f.g.OnRadioClick = [&](TAdvStringGrid*, int col, int row, int i) {
      EXPECT_EQ(col, 2);
      EXPECT_EQ(row, 3);
      clicked.push_back(i);
    };
    const TRect r = f.g.CellRect(2, 3);
    // The tested offset goes along the direction of the group, while the other axis stays one
    // pixel inside the cell. That way a miss can only come from the offset under test.
    f.ClickAt(r.Left + (k.horizontal ? k.at : 1), r.Top + (k.horizontal ? 1 : k.at));
    if (k.chosen < 0) {
      EXPECT_TRUE(clicked.empty());
      // Choosing an item also writes its caption into the cell, so an empty text confirms that a
      // miss stored nothing.
      EXPECT_EQ(f.g.Cells(2, 3), u"");
    } else {
      EXPECT_EQ(clicked, std::vector<int>{k.chosen});
      EXPECT_EQ(gr->CellIndex, k.chosen);
      EXPECT_EQ(f.g.Cells(2, 3), (std::vector<String>{u"A", u"BB", u"CCC"}[static_cast<size_t>(k.chosen)]));
    }
    EXPECT_EQ(f.g.Col(), 2);  // the radio cell becomes current
    EXPECT_EQ(f.g.Row(), 3);
  }
}

// The same point is pressed twice and only goEditing changes in between. Two pixels from the left
// edge lies inside item 0 whatever the font, since a span is over 16 pixels wide.
TEST(GridRadioCells, AReadOnlyRadioCellChoosesOnlyWhenAlwaysActive) {
  ClickGrid f;
  TCellGraphic* gr = AddRadioGroup(f.g, 2, 3, true);
  const TRect r = f.g.CellRect(2, 3);
  f.ClickAt(r.Left + 2, r.Top + 2);
  EXPECT_EQ(gr->CellIndex, -1);  // goEditing off
  f.g.SetOptions(f.g.Options() | goEditing);
  f.ClickAt(r.Left + 2, r.Top + 2);
  EXPECT_EQ(gr->CellIndex, 0);
}

// Five buttons in rows 1 to 5 form one group. Pressing row 2 and then row 4 must clear the first
// choice again, and the click event must report just the pressed rows, not the button that was
// cleared.
TEST(GridRadioCells, RadioButtonsOfAColumnGroupLeaveOneChosen) {
  ClickGrid f;
  f.g.SetOptions(f.g.Options() | goEditing);
  std::vector<TCellGraphic*> buttons;
  for (int r = 1; r < 6; ++r) {
    buttons.push_back(AddGraphic(f.g, 3, r, ctRadioButton));
    buttons.back()->CellAngle = 1;  // grouped down the column
  }
  std::vector<int> clicked;
  f.g.OnRadioButtonClick = [&](TAdvStringGrid*, int, int row) { clicked.push_back(row); };
  for (int row : {2, 4}) {
    const TPoint p = f.Centre(3, row);
    f.ClickAt(p.X, p.Y);
  }
  // The buttons were added from row 1 on, so the one in row r is at index r - 1.
  for (int r = 1; r < 6; ++r) EXPECT_EQ(buttons[static_cast<size_t>(r - 1)]->CellBoolean, r == 4) << r;
  EXPECT_EQ(clicked, (std::vector<int>{2, 4}));
  EXPECT_EQ(f.g.Row(), 4);
}

// The cell is painted in a 36-point font: given by OnGetCellColor, or partly by the grid's zoom.
// The click falls where the items of that font and of any smaller one differ.
TEST(GridRadioCells, ItemsAreMeasuredInTheCellsFontAndTheReleaseReportsTheChoice) {
  for (int zoom : {0, 10}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    ClickGrid f;
    f.g.SetColWidths(2, 400);
    f.g.SetRowHeights(3, 60);
    TCellGraphic* gr = AddRadioGroup(f.g, 2, 3, true);
    f.g.ControlLook.RadioAlwaysActive = true;
    // This handler receives the row before the column, unlike the click handlers in these tests,
    // which get the column first.
    f.g.OnGetCellColor = [zoom](TAdvStringGrid*, int ARow, int ACol, TGridDrawState, TBrush*, TFont* Font) {
      // The handler supplies 36 less the zoom and ZoomBy adds the rest. With a zoom of 10 it sets
      // 26 and the cell is still painted at 36; with 0 it sets 36 itself.
      if (ACol == 2 && ARow == 3) Font->SetSize(36 - zoom);
    };
    f.g.ZoomBy(zoom);
    // The item at a point in a font of the given size (0: the grid's own), -1 for none.
    auto itemAt = [&](int size, int at) {
      // The lambda measures on the grid's own canvas and leaves its font changed. Assigning the
      // grid's font first keeps one call's size from leaking into the next.
      TCanvas& c = f.g.Canvas();
      c.Font().Assign(f.g.Font());
      if (size > 0) c.Font().SetSize(size);
      int before = 0;
      for (int i = 0; i < 3; ++i) {
        const int after = before + c.TextWidth((std::vector<String>{u"A", u"BB", u"CCC"})[static_cast<size_t>(i)]) + 16;
        // Both comparisons are strict, matching the grid's rule that a border pixel belongs to no
        // item.
        if (at > before && at < after) return i;
        before = after;
      }
      return -1;
    };
    // A position is useful only if measuring in the wrong font would give another answer. It must
    // hit an item at 36 points, and a different one or none in the grid's own font; with a zoom it
    // must also differ from the unzoomed 26 points.
    auto telling = [&](int at) {
      const int painted = itemAt(36, at);
      return painted >= 0 && painted != itemAt(0, at) && (zoom == 0 || painted != itemAt(36 - zoom, at));
    };
    int at = 1;
    while (at < 400 && !telling(at)) ++at;
    // If no such position exists within the 400 pixel column the test stops here. Past this line
    // expected is at least 0, so it can be used as an index below.
    ASSERT_LT(at, 400);
    const int expected = itemAt(36, at);
    std::vector<std::vector<int>> released;
    f.g.OnRadioMouseUp = [&](TAdvStringGrid*, int col, int row, int index) { released.push_back({col, row, index}); };
    const TRect r = f.g.CellRect(2, 3);
    f.ClickAt(r.Left + at, r.Top + 5);
    EXPECT_EQ(gr->CellIndex, expected);
    EXPECT_EQ(f.g.Cells(2, 3), (std::vector<String>{u"A", u"BB", u"CCC"})[static_cast<size_t>(expected)]);
    // One entry means that a full click reports the choice once on release, with column, row and
    // item index.
    EXPECT_EQ(released, (std::vector<std::vector<int>>{{2, 3, expected}}));
  }
}

// A read-only radio button that a click reaches (CheckAlwaysActive) is chosen only with
// RadioAlwaysActive; an editable one always.
TEST(GridRadioCells, ARadioButtonPassesTheEditCheckUnlessRadioAlwaysActive) {
  struct Case {
    bool editing, radioAlwaysActive, chosen;
  };
  // The three cases are read-only, read-only with the switch on, and editable without it. Only the
  // first must leave the group as it was.
  for (const Case& k : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "editing " << k.editing << " always active " << k.radioAlwaysActive);
    ClickGrid f;
    if (k.editing) f.g.SetOptions(f.g.Options() | goEditing);
    // This lets the click reach the button in a read-only grid, so that in the first case it is
    // the radio setting alone that refuses the choice.
    f.g.ControlLook.CheckAlwaysActive = true;
    f.g.ControlLook.RadioAlwaysActive = k.radioAlwaysActive;
    TCellGraphic* chosen = AddGraphic(f.g, 3, 2, ctRadioButton);
    TCellGraphic* other = AddGraphic(f.g, 3, 3, ctRadioButton);
    chosen->CellAngle = other->CellAngle = 1;
    // The neighbour starts out chosen. A successful press therefore has to move the choice, and a
    // refused one has to leave it there, which makes both outcomes visible.
    other->CellBoolean = true;
    int clicks = 0;
    f.g.OnRadioButtonClick = [&](TAdvStringGrid*, int, int) { ++clicks; };
    const TPoint p = f.Centre(3, 2);
    f.ClickAt(p.X, p.Y);
    EXPECT_EQ(chosen->CellBoolean, k.chosen);
    EXPECT_EQ(other->CellBoolean, !k.chosen);
    EXPECT_EQ(clicks, k.chosen ? 1 : 0);
  }
}

// The cell's text is the state of this box: a press swaps CheckFalse for CheckTrue and the next
// swaps it back, each time passing the new state to the event.
TEST(GridCheckBoxCells, ADataCheckBoxTogglesItsTextAndMarksTheRowModified) {
  ClickGrid f;
  f.g.SetOptions(f.g.Options() | goEditing);
  // Set before the first press because the test reads the row's modified mark afterwards.
  f.g.ShowModified.Enabled = true;
  AddGraphic(f.g, 2, 5, ctDataCheckBox);
  f.g.SetCells(2, 5, f.g.CheckFalse);
  std::vector<bool> states;
  f.g.OnCheckBoxClick = [&](TAdvStringGrid*, int, int, bool s) { states.push_back(s); };
  const TPoint p = f.Centre(2, 5);
  f.ClickAt(p.X, p.Y);  // anywhere in the cell without PreciseCheckBoxCheck
  EXPECT_EQ(f.g.Cells(2, 5), f.g.CheckTrue);
  EXPECT_TRUE(f.g.RowModified(5));
  f.ClickAt(p.X, p.Y);
  EXPECT_EQ(f.g.Cells(2, 5), f.g.CheckFalse);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

// The node at row 2 spans four rows, 2 to 5, so contracting hides rows 3 to 5 and the text "r6"
// moves up to row 3. GetNodeState returns true for a contracted node.
TEST(GridNodes, APressOnTheGlyphContractsAndExpandsWithItsEvents) {
  ClickGrid f;
  // Each row is given a text with its own number, which lets the test see from row 3 alone which
  // rows are hidden.
  for (int r = 1; r < 12; ++r) f.g.SetCells(1, r, u"r" + IntToStr(r));
  f.g.AddNode(2, 4);
  std::vector<String> events;
  f.g.OnBeforeContractNode = [&](TAdvStringGrid*, int r, int rr, bool&) {
    events.push_back(u"before contract " + IntToStr(r) + u"/" + IntToStr(rr));
  };
  f.g.OnContractNode = [&](TAdvStringGrid*, int r, int) { events.push_back(u"contract " + IntToStr(r)); };
  f.g.OnExpandNode = [&](TAdvStringGrid*, int r, int) { events.push_back(u"expand " + IntToStr(r)); };
  const TRect r = f.g.CellRect(0, 2);
  const int y = (r.Top + r.Bottom) / 2;
  // Thirty pixels in is still the node's cell but not its glyph, so the press must do nothing; the
  // final event list confirms that it raised no event either.
  f.ClickAt(r.Left + 30, y);  // beside the glyph
  EXPECT_FALSE(f.g.GetNodeState(2));
  f.ClickAt(r.Left + 8, y);
  EXPECT_TRUE(f.g.GetNodeState(2));
  EXPECT_EQ(f.g.Cells(1, 3), u"r6");  // the children are hidden
  f.ClickAt(r.Left + 8, y);
  EXPECT_FALSE(f.g.GetNodeState(2));
  EXPECT_EQ(f.g.Cells(1, 3), u"r3");
  // Both numbers in the first entry are 2 because no row above the node is hidden. The expansion
  // adds a single entry, as only its after event has a handler here.
  EXPECT_EQ(events, (std::vector<String>{u"before contract 2/2", u"contract 2", u"expand 2"}));
}

// Grouping turns the values of column 1 into header rows and moves the remaining columns one to
// the left, which is why the numbers written to column 2 are read from column 1 afterwards.
TEST(GridNodes, TheGlyphOfAGroupHeaderFoldsItsGroup) {
  ClickGrid f;
  const char16_t* kinds[] = {u"A", u"A", u"A", u"B", u"B"};
  for (int r = 1; r <= 5; ++r) {
    f.g.SetCells(1, r, kinds[r - 1]);
    f.g.SetCells(2, r, IntToStr(r));
  }
  // The grid is cut to the fixed row and the five filled rows before grouping, so that empty rows
  // don't take part. Two headers then bring the count from 6 to 8.
  f.g.SetRowCount(6);
  f.g.Group(1);
  ASSERT_EQ(f.g.RowCount(), 8);  // A, 1, 2, 3, B, 4, 5
  const TRect header = f.g.CellRect(0, 1);
  const int y = (header.Top + header.Bottom) / 2;
  f.ClickAt(header.Left + 8, y);
  EXPECT_TRUE(f.g.GetNodeState(1));
  // Folding "A" hides its three rows, 8 - 3 = 5.
  ASSERT_EQ(f.g.RowCount(), 5);
  EXPECT_EQ(f.g.Cells(1, 2), u"B");  // the next header moved up under the folded one
  f.ClickAt(header.Left + 8, y);
  EXPECT_FALSE(f.g.GetNodeState(1));
  ASSERT_EQ(f.g.RowCount(), 8);
  EXPECT_EQ(f.g.Cells(1, 2), u"1");
}

TEST(GridNodes, AReleaseOnAnExpandedNodeRowSelectsItsGroup) {
  ClickGrid f;
  f.g.AddNode(2, 4);
  f.g.Grouping.AutoSelectGroup = true;
  const TPoint p = f.Centre(3, 2);
  f.ClickAt(p.X, p.Y);
  // The rectangle reads left, top, right, bottom: every column but the fixed one, and rows 2 to 5,
  // the node and its three children.
  EXPECT_EQ(f.g.Selection(), (TGridRect{1, 2, 7, 5}));
  // A plain row is selected alone.
  const TPoint q = f.Centre(3, 8);
  f.ClickAt(q.X, q.Y);
  EXPECT_EQ(f.g.Selection(), (TGridRect{3, 8, 3, 8}));
}

// One press has to open the editor and step its value, without a first click to enter the cell. A
// press left of the buttons only makes the row current and opens no editor.
TEST(GridAlwaysVisibleButtons, TheSpinButtonsStepTheValueAtOnce) {
  struct Case {
    const char* where;
    int dx, dy;  // from the cell's top-right corner; dy < 0 from its bottom
    bool editing;
    const char16_t* value;
  };
  const Case cases[] = {
      {"upper half", -6, 3, true, u"6"},
      {"lower half", -6, -3, true, u"4"},
      {"left of the buttons", -40, 3, false, u"5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    ClickFormGrid f;
    f.g.ControlLook.SetSpinButtonsAlwaysVisible(true);
    f.g.DefaultEditor = edSpinEdit;
    f.g.SetCells(3, 4, u"5");
    const TRect r = f.g.CellRect(3, 4);
    // The sign of dy picks the edge it is measured from: 3 is three pixels below the top, in the
    // upper button, and -3 is three above the bottom, in the lower one.
    f.ClickAt(r.Right + k.dx, k.dy > 0 ? r.Top + k.dy : r.Bottom + k.dy);
    TGridSpin& spin = f.g.CellEditors().SpinEditor();
    EXPECT_EQ(spin.Visible(), k.editing);
    if (k.editing) {
      EXPECT_EQ(spin.Text(), k.value);
    }
    EXPECT_EQ(f.g.Row(), 4);
  }
}

TEST(GridAlwaysVisibleButtons, TheEllipsisButtonEditsAndClicksAtOnce) {
  ClickFormGrid f;
  f.g.ControlLook.SetDropDownAlwaysVisible(true);
  f.g.DefaultEditor = edEditBtn;
  f.g.SetCells(3, 4, u"old");
  std::vector<TGridCoord> clicks;
  // The text is passed by reference, so what the handler assigns ends up in the open editor in
  // place of "old".
  f.g.OnEllipsClick = [&](TAdvStringGrid*, int c, int r, String& s) {
    clicks.push_back({c, r});
    s = u"chosen";
  };
  const TRect r = f.g.CellRect(3, 4);
  f.ClickAt(r.Right - 8, r.Top + 5);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (TGridCoord{3, 4}));
  EXPECT_EQ(f.g.Col(), 3);
  EXPECT_EQ(f.g.Row(), 4);
  EXPECT_TRUE(f.g.CellEditors().EditBtnEditor().Visible());
  EXPECT_EQ(f.g.CellEditors().EditBtnEditor().Text(), u"chosen");
}

// A single press on the button has to make the combo visible and drop its list as well. The items
// are added beforehand, so the list is not empty when it opens.
TEST(GridAlwaysVisibleButtons, TheDropDownButtonOpensTheComboWithItsList) {
  ClickFormGrid f;
  f.g.ControlLook.SetDropDownAlwaysVisible(true);
  f.g.DefaultEditor = edComboList;
  for (const char16_t* s : {u"赤", u"青"}) f.g.CellEditors().ComboEditor().Items.Add(s);
  const TRect r = f.g.CellRect(3, 4);
  f.ClickAt(r.Right - 8, r.Top + 5);
  TGridCombo& combo = f.g.CellEditors().ComboEditor();
  EXPECT_TRUE(combo.Visible());
  EXPECT_TRUE(combo.DroppedDown());
}

TEST(GridFilterRow, TheDropDownButtonOpensTheValuesAndASecondPressClosesThem) {
  ClickGrid f;
  f.g.SetFilterDropDownAuto(true);
  // Odd rows hold "b" and even rows "a", so eleven cells yield two distinct values.
  for (int r = 1; r < 12; ++r) f.g.SetCells(2, r, r % 2 ? u"b" : u"a");
  std::vector<int> shown, closed;
  f.g.OnFilterShow = [&](TAdvStringGrid*, int c, bool&) { shown.push_back(c); };
  f.g.OnFilterClose = [&](TAdvStringGrid*, int c) { closed.push_back(c); };
  const TRect r = f.g.CellRect(2, 0);
  f.ClickAt(r.Right - 8, r.Top + 5);
  ASSERT_TRUE(f.g.FilterList().Visible());
  EXPECT_EQ(f.g.FilterDropDownCol, 2);
  // The clear entry comes first, followed by each value once. "a" stands before "b" although row 1
  // holds "b", so the list isn't in row order.
  ASSERT_EQ(f.g.FilterList().Items.Count(), 3);
  EXPECT_EQ(f.g.FilterList().Items[0], f.g.FilterDropDownClear);
  EXPECT_EQ(f.g.FilterList().Items[1], u"a");
  EXPECT_EQ(f.g.FilterList().ItemIndex(), 0);
  EXPECT_EQ(f.g.FilterList().Top(), r.Top + 16);
  EXPECT_EQ(f.g.FilterList().Left(), r.Right - 16);
  // The second press on the same button must close the list and not open it again; the event lists
  // at the end hold one entry each to prove it.
  f.ClickAt(r.Right - 8, r.Top + 5);
  EXPECT_FALSE(f.g.FilterList().Visible());
  // Minus one means that no column has its filter list open.
  EXPECT_EQ(f.g.FilterDropDownCol, -1);
  // The middle of the header opens nothing.
  f.ClickAt(r.Left + 10, r.Top + 5);
  EXPECT_FALSE(f.g.FilterList().Visible());
  EXPECT_EQ(shown, std::vector<int>{2});
  EXPECT_EQ(closed, std::vector<int>{2});
}

TEST(GridFilterRow, TheCheckListChecksTheValuesOfTheColumnsCondition) {
  ClickGrid f;
  f.g.SetFilterDropDownAuto(true);
  f.g.FilterDropDownCheck = true;
  const char16_t* values[] = {u"a", u"b c", u"d"};
  for (int r = 1; r < 12; ++r) f.g.SetCells(2, r, values[r % 3]);
  TFilterData& cond = f.g.Filter.GetColFilter(2);
  // The bar separates alternatives and the quotes keep the value with a space in one piece, so the
  // condition names "b c" and "d" and leaves "a" unchecked. It is set before the press because the
  // list takes its checks from it when it opens.
  cond.Condition = u"\"b c\"|d";
  const TRect r = f.g.CellRect(2, 0);
  f.ClickAt(r.Right - 8, r.Top + 5);
  TDropCheckList& list = f.g.FilterCheckList();
  ASSERT_TRUE(list.Visible());
  ASSERT_EQ(list.Items.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Checked(i), list.Items[i] != u"a") << i;
}

TEST(GridFilterRow, TheFilterGlyphOpensTheFilterTypeMenuBelowTheCell) {
  ClickGrid f;
  f.g.FilterEdit.SetEnabled(true);
  TStringList names;
  names.Add(u"で始まる");
  f.g.FilterEdit.SetTypeNames(names);
  std::vector<TPoint> popups;
  // The handler stands in for the real menu: it records where the menu would open, and its -1
  // reports that nothing was chosen.
  SetPopupMenuHandlerForTesting([&](TPopupMenu& m, TPoint p) {
    popups.push_back(p);
    EXPECT_EQ(m.Items(0).Caption, u"で始まる");
    return -1;
  });
  const TRect r = f.g.CellRect(3, 0);
  f.ClickAt(r.Left + 6, r.Top + 6);
  // The handler captures local variables by reference and stays installed until replaced, so it is
  // removed before the ASSERT below can leave the test early.
  SetPopupMenuHandlerForTesting(nullptr);
  ASSERT_EQ(popups.size(), 1u);
  // The menu opens at the cell's bottom left corner, in screen coordinates.
  EXPECT_EQ(popups[0], f.g.ClientToScreen({r.Left, r.Bottom}));
  EXPECT_EQ(f.g.MouseState().FilterMenuCol, 3);
}

// A type chosen in the filter-type menu makes the filter row's text the column's filter of that
// type; "Clear" empties the text and shows every row again.
TEST(GridFilterRow, ATypeChosenInTheMenuFiltersTheColumn) {
  ClickGrid f;
  f.g.FilterEdit.SetEnabled(true);
  // The row is asked of the grid, since enabling the filter edit decides where it lies. Data
  // starts in the row below it.
  const int filterRow = f.g.FilterEdit.Row();
  const char16_t* values[] = {u"apple", u"grape", u"apricot", u"banana"};
  for (int r = filterRow + 1; r < 12; ++r) f.g.SetCells(3, r, values[r % 4]);
  f.g.SetCells(3, filterRow, u"ap");
  const TRect r = f.g.CellRect(3, filterRow);
  int choice = 0;
  // The choice is captured by reference, so each later assignment decides what the next click on
  // the glyph picks without a new handler.
  SetPopupMenuHandlerForTesting([&](TPopupMenu&, TPoint) { return choice; });
  choice = ftStartsWith;
  f.ClickAt(r.Left + 6, r.Top + 6);
  EXPECT_EQ(f.g.Filter.GetColFilter(3).FilterType, ftStartsWith);
  EXPECT_TRUE(f.g.FilterActive);
  for (int row = filterRow + 1; row < f.g.RowCount(); ++row)
    EXPECT_EQ(f.g.Cells(3, row).substr(0, 2), u"ap") << row;
  // Kept for comparison: starting with "ap" leaves the apple and apricot rows, while containing it
  // lets the grape rows back in. "banana" matches neither.
  const int startsWith = f.g.RowCount();
  choice = ftContains;
  f.ClickAt(r.Left + 6, r.Top + 6);
  EXPECT_GT(f.g.RowCount(), startsWith) << "grape contains ap too";
  choice = ftClear;
  f.ClickAt(r.Left + 6, r.Top + 6);
  SetPopupMenuHandlerForTesting(nullptr);
  EXPECT_EQ(f.g.Cells(3, filterRow), u"");
  // Clearing must restore the hidden rows too, so the count returns to the fixture's twelve.
  EXPECT_EQ(f.g.RowCount(), 12);
}

// The bar is a control of its own that appears when the mouse enters the cell and hides when it
// leaves. The text is 120 high against a page of 40, so there is something to scroll.
TEST(GridScrollBarCells, TheBarFollowsTheMouseAndScrollsTheCell) {
  ClickGrid f;
  f.g.SetRowHeights(3, 40);
  TCellGraphic* gr = AddGraphic(f.g, 2, 3, ctScrollbar);
  gr->CellBoolean = true;
  gr->CellAngle = 40;    // page
  gr->CellErrFrom = 120;  // text height
  gr->CellIndex = 0;
  std::vector<int> scrolled;
  f.g.OnScrollCell = [&](TAdvStringGrid*, int c, int r, int pos, int, int) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 3);
    scrolled.push_back(pos);
  };
  const TRect r = f.g.CellRect(2, 3);
  SimulateMouseMove(f.g, r.Left + 5, r.Top + 5);
  // Fetched only after the mouse move, which is what puts the bar over the cell.
  const TScrollBar* bar = f.g.CellScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->BoundsRect(), (TRect{r.Right - 17 - f.g.GridLineWidth(), r.Top + f.g.GridLineWidth(),
                                      r.Right - f.g.GridLineWidth(), r.Bottom - f.g.GridLineWidth()}));
  // A press on the bar's lower arrow scrolls the cell's text.
  auto* target = const_cast<TScrollBar*>(bar);
  // The coordinates are the bar's own, not the grid's. Three pixels above its bottom lies on the
  // lower arrow.
  SimulateClick(*target, TMouseButton::mbLeft, 8, bar->Height() - 3);
  EXPECT_GT(f.g.GetCellScrollPos(2, 3), 0);
  ASSERT_FALSE(scrolled.empty());
  EXPECT_EQ(scrolled.back(), f.g.GetCellScrollPos(2, 3));
  const TPoint other = f.Centre(4, 6);
  SimulateMouseMove(f.g, other.X, other.Y);
  EXPECT_FALSE(bar->Visible());
}

TEST(GridHints, ACommentShowsBesideTheCellsTopRightCorner) {
  ClickGrid f;
  TCellGraphic* gr = AddGraphic(f.g, 3, 4, ctComment);
  gr->CellText = u"確認済み";
  const TRect r = f.g.CellRect(3, 4);
  // The first half asks for the hint directly and checks text and position; the second goes
  // through the hover request and checks the window that shows it.
  THintInfo info;
  info.CursorPos = {r.Left + 5, r.Top + 5};
  f.g.GetCellHint(info);
  EXPECT_EQ(info.HintStr, u"確認済み");
  EXPECT_EQ(info.HintPos, f.g.ClientToScreen({r.Right, r.Top}));
  // On hover the grid's hint window shows it.
  f.g.SetShowHint(true);
  f.g.HandleHintRequest(r.Left + 5, r.Top + 5);
  ASSERT_NE(f.g.HintWindow(), nullptr);
  EXPECT_TRUE(f.g.HintWindow()->Showing());
  EXPECT_EQ(f.g.HintWindow()->Text(), u"確認済み");
}

TEST(GridFixedSizing, ALineInvertingTheGridFollowsTheMouseUntilTheRelease) {
  ClickGrid f;
  f.g.MouseActions.SizeFixedCol = true;
  // The grid is painted up front because the pixels beneath the line are read from its canvas
  // further down.
  f.g.Repaint();
  const int border = f.g.ColWidths(0);
  SimulateMouseMove(f.g, border, 40);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, border, 40);
  const TCustomControl* line = f.g.SizingLine();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Visible());
  EXPECT_EQ(line->Left(), border);
  SimulateMouseMove(f.g, border + 30, 40, ssLeft);
  // The line is one pixel wide and as high as the grid, and moves by the same 30 pixels as the
  // mouse.
  EXPECT_EQ(line->BoundsRect(), (TRect{border + 30, 0, border + 31, f.g.Height()}));
  // Every other pixel shows the grid beneath inverted.
  auto* shown = const_cast<TCustomControl*>(line);
  const TPixelImage img = shown->PaintToImage();
  for (int y : {40, 100}) {
    const TColor under = f.g.Canvas().Pixel(border + 30, y);
    // XOR with 0xFFFFFF flips the red, green and blue bits, so black becomes white.
    const TColor expected = y % 2 == 0 ? (under ^ 0xFFFFFF) : under;
    // The mask drops the top byte, leaving only the colour to compare.
    EXPECT_EQ(img.ScanLine(y)[0] & 0xFFFFFF, ColorToArgb(expected) & 0xFFFFFF) << y;
  }
  SimulateMouseUp(f.g, TMouseButton::mbLeft, border + 30, 40);
  EXPECT_FALSE(line->Visible());
  // The column gets its new width from the drag distance: the border moved by 30, so the fixed
  // column is 30 wider.
  EXPECT_EQ(f.g.ColWidths(0), border + 30);
}

TEST(GridWheel, AKeyEndsPanning) {
  ClickGrid f;
  // Forty rows of 22 need 880 pixels, more than the grid's 320, so it has something to pan over.
  f.g.SetRowCount(40);
  SimulateMouseDown(f.g, TMouseButton::mbMiddle, 200, 100);
  SimulateMouseUp(f.g, TMouseButton::mbMiddle, 200, 100);
  // Panning has to outlast the release of the middle button; otherwise the key below would have
  // nothing to end.
  ASSERT_TRUE(f.g.Panning());
  SimulateKey(f.g, VK_SHIFT);
  EXPECT_FALSE(f.g.Panning());
  EXPECT_FALSE(f.g.PanMark()->Visible());
}

TEST(GridButtonCells, OnlyThePaintedButtonTakesThePress) {
  struct Case {
    const char* where;
    int dx, dy;  // from the cell's top-right corner
    bool toggles;
  };
  const Case cases[] = {{"on the expand button", -6, 6, true}, {"elsewhere in the cell", -40, 12, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    ClickGrid f;
    f.g.SetOptions(f.g.Options() | goEditing);
    TCellGraphic* gr = AddGraphic(f.g, 3, 4, ctExpand);
    gr->CellIndex = 22;  // contracted height
    gr->CellAngle = 60;  // expanded height
    std::vector<bool> clicks;
    f.g.OnExpandClick = [&](TAdvStringGrid*, int, int, bool e) { clicks.push_back(e); };
    const TRect r = f.g.CellRect(3, 4);
    f.ClickAt(r.Right + k.dx, r.Top + k.dy);
    EXPECT_EQ(clicks.size(), k.toggles ? 1u : 0u);
    // The row takes the height stored in the graphic: 60 after a press on the button, and still 22
    // after one elsewhere in the cell.
    EXPECT_EQ(f.g.RowHeights(4), k.toggles ? 60 : 22);
    EXPECT_FALSE(gr->CellBoolean);  // drawn up again
  }
}

TEST(GridRatingCells, TheChosenRatingBecomesTheCellsText) {
  ClickGrid f;
  f.g.SetOptions(f.g.Options() | goEditing);
  AddGraphic(f.g, 2, 3, ctRating);
  f.g.SetCells(2, 3, u"4");  // the painter shows the text's number first
  const TRect r = f.g.CellRect(2, 3);
  f.ClickAt(r.Left + 27, r.Top + 5);
  // A press 27 pixels in gives one and a half, so ratings can be fractional. The value is read
  // back through the cell's text, where it has replaced the 4.
  EXPECT_DOUBLE_EQ(f.g.Floats(2, 3), 1.5);
}

// Moving, pressing, releasing and leaving are checked in that order. The hovered cell stays set
// through the press and falls back to -1, -1 only once the mouse has left.
TEST(GridFixedCells, TheHoveredAndPressedFixedCellReachThePainter) {
  ClickGrid f;
  f.g.HoverFixedCells = hfAll;
  const TPoint p = f.Centre(3, 0);
  SimulateMouseMove(f.g, p.X, p.Y);
  EXPECT_EQ(f.g.HoveredFixedCell, (TGridCoord{3, 0}));
  SimulateMouseDown(f.g, TMouseButton::mbLeft, p.X, p.Y);
  EXPECT_TRUE(f.g.FixedCellPressed);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, p.X, p.Y);
  EXPECT_FALSE(f.g.FixedCellPressed);
  SimulateMouseLeave(f.g);
  EXPECT_EQ(f.g.HoveredFixedCell, (TGridCoord{-1, -1}));
}

TEST(GridFixedCells, TheDropDownButtonOpensItsMenuBelowTheButtonAndDoesNotSort) {
  struct Case {
    bool keep;
  };
  for (Case k : {Case{false}, Case{true}}) {
    ClickGrid f;
    f.g.HoverFixedCells = hfAll;
    f.g.ControlLook.FixedDropDownButton = true;
    f.g.SortSettings.SetShow(true);
    // The values run down from 11 to 1, so row 1 shows "11" while unsorted and "1" after an
    // ascending sort.
    for (int r = 1; r < 12; ++r) f.g.SetCells(3, r, IntToStr(12 - r));
    TPopupMenu menu;
    menu.Add(u"項目");
    f.g.FixedDropDownMenu = &menu;
    std::vector<TGridCoord> clicks;
    // The menu arrives by reference already set to the assigned one, and keep is the handler's
    // answer. The test runs with both answers and expects FixedHoverFrozen to match.
    f.g.OnFixedDropDownClick = [&](TAdvStringGrid*, int c, int r, TPopupMenu*& m, bool& keep) {
      clicks.push_back({c, r});
      EXPECT_EQ(m, &menu);
      keep = k.keep;
    };
    std::vector<TPoint> popups;
    SetPopupMenuHandlerForTesting([&](TPopupMenu&, TPoint at) {
      popups.push_back(at);
      return -1;
    });
    const TRect r = f.g.CellRect(3, 0);
    SimulateMouseMove(f.g, r.Right - 8, r.Top + 5);
    f.ClickAt(r.Right - 8, r.Top + 5);
    SetPopupMenuHandlerForTesting(nullptr);
    EXPECT_EQ(clicks, (std::vector<TGridCoord>{{3, 0}}));
    ASSERT_EQ(popups.size(), 1u);
    // The button takes the last 16 pixels of the cell, so its left edge is at Right - 16 and the
    // menu hangs from there at the cell's bottom.
    EXPECT_EQ(popups[0], f.g.ClientToScreen({r.Right - 16, r.Bottom}));
    EXPECT_EQ(f.g.MouseState().FixedHoverFrozen, k.keep);
    EXPECT_EQ(f.g.Cells(3, 1), u"11");  // not sorted
    // The middle of the header sorts.
    f.ClickAt(r.Left + 20, r.Top + 5);
    // The sort must work in both runs, so a frozen hover does not block a later click on the
    // header.
    EXPECT_EQ(f.g.Cells(3, 1), u"1");
  }
}

TEST(GridSelectionResizer, DraggingTheHandleContinuesTheSelectedSeries) {
  ClickGrid f;
  f.g.SelectionResizer = f.g.SelectionRectangle = true;
  f.g.Navigation.AllowSmartClipboard = true;
  f.g.Navigation.AllowClipboardAlways = true;
  f.g.SetCells(2, 2, u"1");
  f.g.SetCells(2, 3, u"2");
  f.g.SetSelection({2, 2, 2, 3});
  const TRect r = f.g.CellRect(2, 3);
  // Two pixels inside the bottom right corner of the last selected cell is where the drag handle
  // is grabbed.
  SimulateMouseDown(f.g, TMouseButton::mbLeft, r.Right - 2, r.Bottom - 2);
  const TPoint to = f.Centre(2, 6);
  SimulateMouseMove(f.g, to.X, to.Y, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, to.X, to.Y);
  EXPECT_EQ(f.g.Selection(), (TGridRect{2, 2, 2, 6}));
  std::vector<String> column;
  for (int row = 2; row <= 6; ++row) column.push_back(f.g.Cells(2, row));
  // The selected 1 and 2 set a step of one, so dragging to row 6 fills rows 4 to 6 with 3, 4 and 5
  // instead of repeating the pair.
  EXPECT_EQ(column, (std::vector<String>{u"1", u"2", u"3", u"4", u"5"}));
}

TEST(GridNodes, TheHeaderNodeContractsAndExpandsEveryNode) {
  ClickGrid f;
  // This makes the node in the corner cell act on all nodes at once.
  f.g.MouseActions.NodeAllExpandContract = true;
  f.g.AddNode(2, 3);
  f.g.AddNode(7, 3);
  AddGraphic(f.g, 0, 0, ctNode);  // the header's node, expanded
  const TRect r = f.g.CellRect(0, 0);
  const int y = (r.Top + r.Bottom) / 2;
  f.ClickAt(r.Left + 8, y);
  EXPECT_TRUE(f.g.GetNodeState(2));
  EXPECT_TRUE(f.g.GetNodeState(5));  // the second node, moved up by the first one's two rows
  f.ClickAt(r.Left + 8, y);
  EXPECT_FALSE(f.g.GetNodeState(2));
  // After expanding, the second node is looked up at row 7 again, because the two rows hidden
  // above it are back.
  EXPECT_FALSE(f.g.GetNodeState(7));
}
