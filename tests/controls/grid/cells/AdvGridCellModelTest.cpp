// The string grid's side of the cell model: the undo store and its link, the checker's link, the
// default look of new records, fixed cells as the events see them, borders and wide texts.
#include "controls/grid/cells/GridUndoRedo.h"
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A resolved look that the defaults of a new record must take over.
struct CellModelLookGrid : TAdvStringGrid {
  // When set, the override below reports the cell as selected, which the "selected" case uses to
  // reach that branch without a real selection.
  bool selectCell = false;
  // Overwritten on each call of the override, so it holds the verdict of the last one.
  bool sawDefaultFlag = false;
  void GetCellAppearance(int, int, TFont& Font, TBrush& Brush, TColor& ColorTo, TColor&, TColor&,
                         TAlignment& HAlign, TVAlignment& VAlign, bool& WordWrap,
                         TCellGradientDirection& GradientDirection, bool ColIsDisplay, bool,
                         bool Printing, TGridDrawState& State) override {
    // True only while a default look is being computed, with the column not given as a display
    // column and no printing under way.
    sawDefaultFlag = ComputingDefaultAppearance() && !ColIsDisplay && !Printing;
    Font.SetColor(0x0000FF);
    Font.SetName(u"Arial");
    Brush.SetColor(0x112233);
    ColorTo = 0x445566;
    HAlign = taRightJustify;
    VAlign = vtaBottom;
    WordWrap = false;
    GradientDirection = GradientHorizontal;
    // State is passed by reference and may already hold other bits, so the selected bit is added
    // rather than assigned.
    if (selectCell) State |= gdSelected;
  }
};

// Markers are tested first and reduced to one word, so their cell and values never enter a
// comparison. Each char16_t is narrowed to char, so test texts must stay ASCII to compare
// correctly.
std::string Describe(const TUndoRedoItem& i) {
  if (i.SequenceStart) return "start";
  if (i.SequenceStop) return "stop";
  std::string s = std::to_string(i.Col) + "," + std::to_string(i.Row) + ":";
  for (char16_t c : i.OrigValue) s += static_cast<char>(c);
  s += ">";
  for (char16_t c : i.Value) s += static_cast<char>(c);
  return s;
}

std::vector<std::string> Records(const TAdvGridUndoRedo& store) {
  std::vector<std::string> out;
  for (int i = 0; i < store.Count(); ++i) out.push_back(Describe(store.Items(i)));
  return out;
}

}  // namespace

// Each case fills a fresh store through a captureless lambda, which converts to the plain function
// pointer in Case.
TEST(GridUndoRedo, MaxLevelDropsTheOldestChangesButMarkersNever) {
  struct Case {
    const char* name;
    int maxLevel;
    void (*run)(TAdvGridUndoRedo&);
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"three changes, two kept", 2,
       [](TAdvGridUndoRedo& s) {
         s.AddChange(1, 1, u"a", u"b");
         s.AddChange(2, 1, u"c", u"d");
         s.AddChange(3, 1, u"e", u"f");
       },
       {"2,1:c>d", "3,1:e>f"}},
      {"a sequence at level one", 1,
       [](TAdvGridUndoRedo& s) {
         // Three calls leave two records at level one: the start marker is gone, while the stop
         // marker stays beside the change. Count may therefore exceed MaxLevel.
         s.StartSequence();
         s.AddChange(1, 2, u"x", u"");
         s.EndSequence();
       },
       {"1,2:x>", "stop"}},
      {"no limit", 0,
       [](TAdvGridUndoRedo& s) {
         // A MaxLevel of 0 means unlimited, not an empty store.
         for (int i = 0; i < 5; ++i) s.AddChange(i, 0, u"", u"v");
       },
       {"0,0:>v", "1,0:>v", "2,0:>v", "3,0:>v", "4,0:>v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAdvGridUndoRedo store;
    // The limit is set before the changes so that it applies while they are recorded.
    store.MaxLevel = c.maxLevel;
    c.run(store);
    EXPECT_EQ(Records(store), c.records);
    EXPECT_EQ(store.Level(), store.Count());
  }
  TAdvGridUndoRedo store;
  // An empty store has no index 0, and the bad index must raise EListError instead of returning a
  // record.
  EXPECT_THROW(store.Items(0), EListError);
}

TEST(GridUndoRedo, LinkFollowsTheGridAndTheStoreLifetimes) {
  auto grid = std::make_unique<TAdvStringGrid>();
  auto store = std::make_unique<TAdvGridUndoRedo>();
  grid->SetUndoRedo(store.get());
  EXPECT_EQ(store->Grid(), grid.get());

  // A store destroyed while linked leaves no dangling reference in its grids.
  TAdvStringGrid second;
  // One store can serve two grids, so its destruction has to clear the link in both, not just in
  // the one that Grid() returns.
  second.SetUndoRedo(store.get());
  store.reset();
  EXPECT_EQ(grid->UndoRedo(), nullptr);
  EXPECT_EQ(second.UndoRedo(), nullptr);

  // A grid destroyed first: the store keeps its records and forgets the grid.
  TAdvGridUndoRedo kept;
  grid->SetUndoRedo(&kept);
  kept.AddChange(1, 1, u"a", u"b");
  grid.reset();
  EXPECT_EQ(kept.Grid(), nullptr);
  EXPECT_EQ(kept.Count(), 1);

  // Moving a grid to another store unlinks the first one.
  TAdvGridUndoRedo other;
  second.SetUndoRedo(&kept);
  second.SetUndoRedo(&other);
  EXPECT_EQ(kept.Grid(), nullptr);
  // Locals are destroyed in reverse order, so both stores go before the second grid and the test's
  // end takes the store-first path again.
  EXPECT_EQ(other.Grid(), &second);
}

TEST(GridCellChecker, ADestroyedCheckerLeavesNoReferenceBehind) {
  TAdvStringGrid a, b;
  {
    TAdvStringGridCheck checker;
    a.SetCellChecker(&checker);
    b.SetCellChecker(&checker);
    // The base checker changes nothing: both calls hand the text back as given.
    EXPECT_EQ(checker.Correct(1, 1, u"text"), u"text");
    EXPECT_EQ(checker.MarkError(1, 1, u"text"), u"text");
  }
  EXPECT_EQ(a.CellChecker(), nullptr);
  EXPECT_EQ(b.CellChecker(), nullptr);
  // The grid destroyed first: the checker outlives it without touching it.
  TAdvStringGridCheck checker;
  {
    // The grid dies at the inner brace and the checker at the end of the test. No expectation
    // follows; the check is that both destructions run without a crash.
    TAdvStringGrid c;
    c.SetCellChecker(&checker);
  }
}

TEST(GridDefaultLook, NewRecordsTakeTheResolvedLook) {
  CellModelLookGrid g;
  // Asking for the record of an ordinary cell creates it, and that calls the override above, whose
  // values the expectations then find in the record.
  TCellProperties* p = g.CellProperties(2, 3);
  EXPECT_TRUE(g.sawDefaultFlag);
  // The flag must be down again afterwards, or later drawing would be taken for a default
  // computation.
  EXPECT_FALSE(g.ComputingDefaultAppearance());
  EXPECT_EQ(p->FontColor, TColor(0x0000FF));
  EXPECT_EQ(p->FontName, u"Arial");
  EXPECT_EQ(p->BrushColor(), TColor(0x112233));
  EXPECT_EQ(p->BrushColorTo(), TColor(0x445566));
  EXPECT_EQ(p->Alignment, taRightJustify);
  EXPECT_EQ(p->VAlignment(), vtaBottom);
  EXPECT_FALSE(p->WordWrap());
  EXPECT_EQ(p->GradientDirection, GradientHorizontal);
}

TEST(GridDefaultLook, NoOwnBackgroundWhereTheGridColoursTheCell) {
  struct Case {
    const char* name;
    void (*setup)(CellModelLookGrid&);
    int col, row;
  };
  const Case cases[] = {
      {"fixed row", [](CellModelLookGrid&) {}, 2, 0},
      {"fixed column", [](CellModelLookGrid&) {}, 0, 3},
      {"footer row", [](CellModelLookGrid& g) { g.SetFixedFooters(1); }, 2, 9},
      {"banded rows", [](CellModelLookGrid& g) { g.Bands.SetActive(true); }, 2, 3},
      {"gradient background", [](CellModelLookGrid& g) { g.BackGround.SetDisplay(TBackGround::bdGradientVert); }, 2, 3},
      {"selected", [](CellModelLookGrid& g) { g.selectCell = true; }, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellModelLookGrid g;
    // The setup has to come before CellProperties, because the look is taken over when the record
    // is created.
    c.setup(g);
    TCellProperties* p = g.CellProperties(c.col, c.row);
    // The override supplied 0x112233 and 0x445566, so clNone shows that the grid dropped both
    // colours for this cell.
    EXPECT_EQ(p->BrushColor(), clNone);
    EXPECT_EQ(p->BrushColorTo(), clNone);
    EXPECT_EQ(p->FontColor, TColor(0x0000FF));  // the rest of the look stays
  }
}

TEST(GridFixedCells, TheEventDecidesOnlyForCellsNotFixedAlready) {
  TAdvStringGrid g;
  std::vector<std::pair<int, int>> asked;
  g.OnIsFixedCell = [&](TAdvStringGrid*, int r, int c, bool& fixed) {
    // The event passes row before column; the pair is stored as column, row to match the argument
    // order of IsFixedCell.
    asked.emplace_back(c, r);
    fixed = c == 3;
  };
  EXPECT_TRUE(g.IsFixedCell(0, 4));
  EXPECT_TRUE(g.IsFixedCell(2, 0));
  // Column 0 and row 0 are fixed by the grid itself, so the handler must not have been called yet.
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(g.IsFixedCell(3, 4));
  EXPECT_FALSE(g.IsFixedCell(2, 4));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 4}, {2, 4}}));

  // A covered cell of a merged block is asked about as its base cell.
  g.MergeCells(1, 5, 2, 2);
  asked.clear();
  // The block starts at column 1, row 5 and spans two by two, so (2,6) is its far corner. The
  // handler sees column 1, which is not 3, and answers false.
  EXPECT_FALSE(g.IsFixedCell(2, 6));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 5}}));

  // A grid kept at its fixed rows only: those rows are fixed without the event.
  TAdvStringGrid h;
  h.FixedRowAlways = true;
  h.SetRowCount(1);
  bool fixed = false;
  // No handler is assigned to this grid and the variable starts false, so only the grid's own rule
  // can turn it true.
  h.IsFixedCellEvent(1, 1, fixed);
  EXPECT_TRUE(fixed);
}

TEST(GridCellBorders, BordersExistExactlyWhileTheirEventIsAssigned) {
  TAdvStringGrid g;
  EXPECT_FALSE(g.HasCellBorders());
  // Assigning the handler is enough to change the answer.
  g.OnGetCellBorder = [](TAdvStringGrid*, int, int, TPen*, TCellBorders& b) { b = cbTop; };
  EXPECT_TRUE(g.HasCellBorders());
}

TEST(GridWideCells, WideCellsAreTheMergeAwareCells) {
  TAdvStringGrid g;
  g.MergeCells(1, 1, 2, 2);
  // The write goes to a covered cell of the block over columns 1 to 2 and rows 1 to 2. It lands in
  // base cell (1,1), and reading any covered cell, such as (2,1), returns it.
  g.SetWideCells(2, 2, u"\u5199\u771f");
  EXPECT_EQ(g.Cells(1, 1), u"\u5199\u771f");
  EXPECT_EQ(g.WideCells(2, 1), u"\u5199\u771f");
}

TEST(GridDisplayText, URLShowInTextLinksTheFirstPrefixFoundOnly) {
  TAdvStringGrid g;
  g.SetCells(1, 1, u"see www.example.jp now");
  g.SetCells(1, 2, u"mailto:a@b.jp or http://c.jp");
  EXPECT_EQ(g.Cells(1, 1), u"see www.example.jp now");  // off: the text as stored
  g.URLShowInText = true;
  // The appended blank shows the order: it appears after "now" in the linked result, so the
  // handler's text is what gets searched for links.
  g.OnGetDisplText = [](TBaseGrid*, int, int, String& v) { v += u" "; };  // runs first
  const String first = g.Cells(1, 1);
  EXPECT_NE(first.find(u"<a href=\"www.example.jp\">www.example.jp</a> now "), String::npos)
      << StringToUtf8(first);
  const String second = g.Cells(1, 2);
  // The mailto address stands earlier in the text, yet the http one is linked. "First" thus means
  // the order in which prefixes are tried, not their position in the cell.
  EXPECT_NE(second.find(u">http://c.jp</a>"), String::npos) << StringToUtf8(second);
  EXPECT_EQ(second.find(u">mailto:a@b.jp</a>"), String::npos);
  // GridCells returns the stored text, with neither the handler's blank nor the anchor.
  EXPECT_EQ(g.GridCells(1, 1), u"see www.example.jp now");
}
