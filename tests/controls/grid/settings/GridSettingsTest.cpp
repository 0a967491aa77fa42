// The grid's settings objects: defaults, notification rules and the fields each Assign copies,
// one table per class.
#include "controls/grid/settings/GridSettings.h"

#include "platform/windows/StringGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Checks the settings classes through tables: one of starting values and one of what Assign
// carries over. CheckDefaults builds one object and puts each DefaultRow to it; CheckAssign builds
// a new source and target for each AssignRow, changes the source, assigns and compares. The macros
// turn a member name and a value into such rows, and each test supplies the function that makes
// its objects. Separate tests count handler calls, because setters differ in when they notify and
// a table of values does not show that.
template <class T>
struct DefaultRow {
  // Goes into SCOPED_TRACE. The rows share one EXPECT line, so without the name a failure would
  // not tell which member it concerns.
  const char* name;
  // Takes the object as const, so that one row does not alter what the next one sees;
  // CheckDefaults relies on this when it reuses a single object.
  std::function<bool(const T&)> holds;
};

// Describes one member's part in Assign: how to alter the source, how to compare the two objects
// afterwards, and whether they should then agree.
template <class T>
struct AssignRow {
  const char* name;
  // Has to set something other than the default. The target starts at its defaults, so a row
  // setting the default would compare equal whether or not Assign copied it.
  std::function<void(T&)> change;
  std::function<bool(const T&, const T&)> same;
  // False pins a member that Assign leaves alone: the row passes only while source and target
  // still differ.
  bool copied;
};

// T has to be named at the call, as in CheckDefaults<T>, because a braced list of rows gives the
// compiler nothing to deduce it from. Make is deduced from the lambda.
template <class T, class Make>
void CheckDefaults(const std::vector<DefaultRow<T>>& rows, Make make) {
  auto x = make();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.holds(*x));
  }
}

template <class T, class Make>
void CheckAssign(const std::vector<AssignRow<T>>& rows, Make make) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // New objects for each row keep a change made by one row out of the comparison of the next.
    auto source = make();
    row.change(*source);
    auto target = make();
    target->Assign(*source);
    // Compares two booleans, so a member copied unexpectedly fails just like one left out. For
    // AutoSearch the source holds false and the target keeps true; same gives false, which matches
    // copied.
    EXPECT_EQ(row.same(*source, *target), row.copied);
  }
}

// #f turns the member name into the trace text. The lambda captures nothing, so v has to be a
// literal, an enumerator or another constant, not a local variable of the test.
#define DEF(T, f, v) DefaultRow<T>{#f, [](const T& x) { return x.f == (v); }}
// The same for a value read through a getter, which is called without arguments.
#define DEFG(T, g, v) DefaultRow<T>{#g, [](const T& x) { return x.g() == (v); }}
// One value v serves for the change only; the comparison reads both objects, so it also works for
// members whose expected result is to stay different.
#define FIELD(T, f, v, copied)                                                       \
  AssignRow<T>{#f, [](T& x) { x.f = (v); }, [](const T& a, const T& b) { return a.f == b.f; }, \
               copied}
// Getter and setter are separate arguments, so a row can drive one property and read another: the
// Bands table calls SetPrimaryLength and compares TotalLength.
#define ACC(T, g, s, v, copied)                                                        \
  AssignRow<T>{#g, [](T& x) { x.s(v); }, [](const T& a, const T& b) { return a.g() == b.g(); }, \
               copied}

}  // namespace

TEST(SearchFooter, DefaultsAndAssignList) {
  using T = TSearchFooter;
  // With true the constructor fills in the captions and hints of the first table; with false they
  // are empty, as the second table shows.
  auto placed = [] { return std::make_unique<T>(true); };
  CheckDefaults<T>(
      {DEFG(T, ShowFindPrev, true), DEFG(T, ShowFindNext, true),
       DEFG(T, FindNextCaption, u"Find &next"), DEFG(T, FindPrevCaption, u"Find &previous"),
       DEFG(T, ColorTo, clBtnFace), DEFG(T, Color, 0xFFFFFF), DEFG(T, Visible, false),
       DEFG(T, ThemeAdapt, false), DEFG(T, ShowClose, true), DEFG(T, ShowHighLight, true),
       DEFG(T, ShowMatchCase, true), DEFG(T, MatchCaseCaption, u"Match case"),
       DEFG(T, HintClose, u"Close"), DEFG(T, HintFindPrev, u"Find previous occurrence"),
       DEFG(T, HintHighlight, u"Highlight occurrences"),
       DEFG(T, HintFindNext, u"Find next occurrence"), DEF(T, AutoSearch, true),
       DEF(T, SearchColumn, -1), DEF(T, SearchActiveColumnOnly, false),
       DEF(T, SearchMatchStart, false), DEF(T, SearchFixedCells, false),
       DEF(T, SearchHiddenRows, false), DEFG(T, HighLightCaption, u"Highlight"),
       DEF(T, AlwaysHighLight, false), DEF(T, SearchDirection, sdTopBottom)},
      placed);
  // Created at run time: captions and hints come from the stream, or stay empty.
  CheckDefaults<T>({DEFG(T, FindNextCaption, u""), DEFG(T, FindPrevCaption, u""),
                    DEFG(T, MatchCaseCaption, u""), DEFG(T, HintClose, u""),
                    DEFG(T, HintFindPrev, u""), DEFG(T, HintHighlight, u""),
                    DEFG(T, HintFindNext, u""), DEFG(T, HighLightCaption, u"")},
                   [] { return std::make_unique<T>(false); });
  // Both footers are made by placed, so the target already holds captions such as "Find &next"
  // that Assign has to replace. Font has a written-out row because its change needs several
  // statements and its comparison goes by size. The last three rows, AutoSearch, SearchFixedCells
  // and ThemeAdapt, expect the target to keep its own value.
  CheckAssign<T>(
      {FIELD(T, AlwaysHighLight, true, true), ACC(T, Color, SetColor, 1, true),
       ACC(T, ColorTo, SetColorTo, 2, true), ACC(T, FindNextCaption, SetFindNextCaption, u"a", true),
       ACC(T, FindPrevCaption, SetFindPrevCaption, u"b", true),
       ACC(T, HighLightCaption, SetHighLightCaption, u"c", true),
       ACC(T, MatchCaseCaption, SetMatchCaseCaption, u"d", true),
       ACC(T, HintClose, SetHintClose, u"e", true), ACC(T, HintFindNext, SetHintFindNext, u"f", true),
       ACC(T, HintFindPrev, SetHintFindPrev, u"g", true),
       ACC(T, HintHighlight, SetHintHighlight, u"h", true),
       ACC(T, ShowClose, SetShowClose, false, true), ACC(T, ShowFindNext, SetShowFindNext, false, true),
       ACC(T, ShowFindPrev, SetShowFindPrev, false, true),
       ACC(T, ShowHighLight, SetShowHighLight, false, true),
       ACC(T, ShowMatchCase, SetShowMatchCase, false, true),
       FIELD(T, SearchActiveColumnOnly, true, true), FIELD(T, SearchMatchStart, true, true),
       FIELD(T, SearchColumn, 3, true), FIELD(T, SearchDirection, sdLeftRight, true),
       FIELD(T, SearchHiddenRows, true, true), ACC(T, Visible, SetVisible, true, true),
       AssignRow<T>{"Font", [](T& x) { TFont f; f.SetSize(20); x.SetFont(f); },
                    [](const T& a, const T& b) { return a.Font().Size() == b.Font().Size(); }, true},
       FIELD(T, AutoSearch, false, false), FIELD(T, SearchFixedCells, true, false),
       ACC(T, ThemeAdapt, SetThemeAdapt, true, false)},
      placed);
}

TEST(SearchFooter, SwitchesNotifyOnChangeOthersEveryTime) {
  TSearchFooter footer(false);
  int changes = 0;
  footer.OnChange = [&](TSearchFooter*) { ++changes; };
  footer.SetShowFindNext(true);  // unchanged
  footer.SetVisible(false);
  EXPECT_EQ(changes, 0);
  footer.SetColor(footer.Color());  // unchanged, yet notified
  footer.SetShowClose(true);
  // SetColor and SetShowClose account for one notification each; the two calls before them added
  // none.
  EXPECT_EQ(changes, 2);
  // Visible now goes from false to true, so the setter that was silent above notifies.
  footer.SetVisible(true);
  EXPECT_EQ(changes, 3);
}

TEST(Navigation, DefaultsAndAssignList) {
  using T = TNavigation;
  auto make = [] { return std::make_unique<T>(); };
  CheckDefaults<T>(
      {DEF(T, AllowInsertRow, false), DEF(T, AllowClipboardColGrow, true),
       DEF(T, AllowClipboardRowGrow, true), DEF(T, ClipboardPasteAction, paReplace),
       DEF(T, CopyHTMLTagsToClipboard, true), DEFG(T, AdvanceDirection, adLeftRight),
       DEFG(T, AdvanceAuto, false), DEF(T, AdvanceAutoEdit, true), DEF(T, CursorWalkAlwaysEdit, true),
       DEF(T, InsertPosition, pInsertBefore), DEF(T, HomeEndKey, heFirstLastColumn),
       DEF(T, EditSelectAll, true), DEF(T, TabAdvanceDirection, adLeftRight),
       DEF(T, SkipFixedCells, true), DEF(T, SkipDisabledRows, true), DEF(T, AllowCtrlEnter, true),
       DEF(T, LeftRightRowSelect, true), DEF(T, ComboGetUpDown, true),
       DEF(T, AdvanceOnEnterLoop, true), DEF(T, CursorAdvance, caDefault),
       DEF(T, AdvanceSkipReadOnlyCells, true), DEF(T, CursorMoveRows, false),
       DEF(T, KeepScrollOnSort, false), DEFG(T, AdvanceInsert, false)},
      make);
  // Values are chosen against the defaults: AllowClipboardColGrow starts true, so its row sets
  // false. Members missing from the table above, such as AllowDeleteRow, are set to true, which
  // shows a copy only while they start out false. Only the last row expects no copy:
  // KeepScrollOnSort stays false in the target.
  CheckAssign<T>(
      {FIELD(T, AllowInsertRow, true, true), FIELD(T, AllowDeleteRow, true, true),
       FIELD(T, AdvanceOnEnter, true, true), ACC(T, AdvanceInsert, SetAdvanceInsert, true, true),
       FIELD(T, AutoGotoWhenSorted, true, true), FIELD(T, AutoGotoIncremental, true, true),
       FIELD(T, AutoComboDropSize, true, true), FIELD(T, AllowClipboardShortCuts, true, true),
       FIELD(T, AllowRTFClipboard, true, true), FIELD(T, AllowSmartClipboard, true, true),
       FIELD(T, AllowClipboardAlways, true, true), FIELD(T, AllowClipboardColGrow, false, true),
       FIELD(T, AllowClipboardRowGrow, false, true), FIELD(T, ClipboardPasteAction, paInsert, true),
       FIELD(T, CopyHTMLTagsToClipboard, false, true),
       ACC(T, AdvanceDirection, SetAdvanceDirection, adTopBottom, true),
       ACC(T, AdvanceAuto, SetAdvanceAuto, true, true), FIELD(T, AdvanceAutoEdit, false, true),
       FIELD(T, CursorWalkEditor, true, true), FIELD(T, CursorWalkAlwaysEdit, false, true),
       FIELD(T, MoveRowOnSort, true, true), FIELD(T, ImproveMaskSel, true, true),
       FIELD(T, AlwaysEdit, true, true), FIELD(T, InsertPosition, pInsertAfter, true),
       FIELD(T, LineFeedOnEnter, true, true), FIELD(T, HomeEndKey, heFirstLastCell, true),
       FIELD(T, KeepHorizScroll, true, true), FIELD(T, AllowFmtClipboard, true, true),
       FIELD(T, TabToNextAtEnd, true, true), FIELD(T, EditSelectAll, false, true),
       FIELD(T, TabAdvanceDirection, adTopBottomInCol, true), FIELD(T, SkipFixedCells, false, true),
       FIELD(T, SkipDisabledRows, false, true), FIELD(T, AllowCtrlEnter, false, true),
       FIELD(T, AppendOnArrowDown, true, true), FIELD(T, LeftRightRowSelect, false, true),
       FIELD(T, MoveScrollOnly, true, true), FIELD(T, ComboGetUpDown, false, true),
       FIELD(T, AdvanceOnEnterLoop, false, true), FIELD(T, CursorAdvance, caLoop, true),
       FIELD(T, AdvanceSkipReadOnlyCells, false, true), FIELD(T, CursorMoveRows, true, true),
       FIELD(T, KeepScrollOnSort, true, false)},
      make);
}

TEST(Navigation, SettersNotifyOnChangeAndAdvanceAutoSwitchesAdvanceOnEnter) {
  TNavigation nav;
  int changes = 0;
  nav.OnChange = [&](TNavigation*) { ++changes; };
  // adLeftRight is the default, so nothing changes and nothing is reported.
  nav.SetAdvanceDirection(adLeftRight);
  EXPECT_EQ(changes, 0);
  nav.SetAdvanceDirection(adTopBottom);
  nav.SetAdvanceInsert(true);
  EXPECT_EQ(changes, 2);
  // Switches AdvanceOnEnter on as a side effect and does not call OnChange, so the count stays at
  // 2.
  nav.SetAdvanceAuto(true);
  EXPECT_TRUE(nav.AdvanceOnEnter);
  EXPECT_EQ(changes, 2);
  TNavigation copy;
  int copyChanges = 0;
  // Set before Assign, so that the checks below show two things: Assign itself does not notify,
  // and it does not replace the target's handler with the source's.
  copy.OnChange = [&](TNavigation*) { ++copyChanges; };
  copy.Assign(nav);
  EXPECT_EQ(copyChanges, 0);
  // Assign brought AdvanceInsert over as true, so false is a real change here.
  copy.SetAdvanceInsert(false);
  EXPECT_EQ(copyChanges, 1);  // keeps its own notification
  EXPECT_EQ(changes, 2);
}

TEST(MouseActions, DefaultsAndAssignList) {
  using T = TMouseActions;
  auto make = [] { return std::make_unique<T>(); };
  CheckDefaults<T>(
      {DEF(T, ColSelect, false), DEFG(T, DisjunctRowSelect, false), DEF(T, FixedRowsEdit, fceNone),
       DEF(T, FixedColsEditor, fceEdit), DEF(T, PreciseNodeClick, true), DEF(T, WheelIncrement, 0),
       DEFG(T, WheelAction, waMoveSelection), DEF(T, AutoSizeColOnDblClick, true),
       DEFG(T, EditOnDblClickOnly, false), DEF(T, WheelActive, waFocus), DEF(T, AutoFocus, false),
       DEFG(T, HotmailRowSelect, false)},
      make);
  // The last four rows, from SizeFixedRow on, expect no copy. The HotmailRowSelect row compares
  // that switch alone, although its setter also touches DisjunctRowSelect and CheckAllCheck, which
  // Assign does copy when they are set.
  CheckAssign<T>(
      {FIELD(T, ColSelect, true, true), FIELD(T, RowSelect, true, true), FIELD(T, AllSelect, true, true),
       FIELD(T, DirectEdit, true, true), FIELD(T, DirectComboDrop, true, true),
       FIELD(T, DirectComboClose, true, true), FIELD(T, DirectDateClose, true, true),
       FIELD(T, DirectDateDrop, true, true), ACC(T, DisjunctRowSelect, SetDisjunctRowSelect, true, true),
       ACC(T, DisjunctColSelect, SetDisjunctColSelect, true, true),
       ACC(T, DisjunctCellSelect, SetDisjunctCellSelect, true, true),
       FIELD(T, AllColumnSize, true, true), FIELD(T, AllRowSize, true, true),
       FIELD(T, CaretPositioning, true, true), FIELD(T, SizeFixedCol, true, true),
       FIELD(T, FixedRowsEdit, fceDblClick, true), FIELD(T, FixedColsEdit, fceRightClick, true),
       FIELD(T, FixedRowsEditor, fceComboList, true), FIELD(T, FixedColsEditor, fceComboEdit, true),
       FIELD(T, RangeSelectAndEdit, true, true), FIELD(T, NoAutoRangeScroll, true, true),
       FIELD(T, PreciseCheckBoxCheck, true, true), FIELD(T, PreciseNodeClick, false, true),
       FIELD(T, CheckAllCheck, true, true), FIELD(T, NodeAllExpandContract, true, true),
       FIELD(T, MoveRowOnNodeClick, true, true), FIELD(T, RowSelectPersistent, true, true),
       FIELD(T, SelectOnRightClick, true, true), FIELD(T, NoScrollOnPartialRow, true, true),
       FIELD(T, WheelIncrement, 3, true), ACC(T, WheelAction, SetWheelAction, waScroll, true),
       FIELD(T, AutoSizeColOnDblClick, false, true), FIELD(T, DisjunctRowSelectNoCtrl, true, true),
       FIELD(T, TouchScroll, true, true), FIELD(T, WheelActive, waMouseOver, true),
       FIELD(T, AutoFocus, true, true), FIELD(T, SizeFixedRow, true, false),
       ACC(T, HotmailRowSelect, SetHotmailRowSelect, true, false),
       ACC(T, EditOnDblClickOnly, SetEditOnDblClickOnly, true, false),
       AssignRow<T>{"FixedComboValues",
                    [](T& x) { TStringList l; l.Add(u"a"); x.SetFixedComboValues(l); },
                    [](const T& a, const T& b) {
                      // Comparing the number of entries is enough here: the source has one and the
                      // target has none, so the counts differ as long as the list is not copied.
                      return a.FixedComboValues().Count() == b.FixedComboValues().Count();
                    },
                    false}},
      make);
}

// Runs in two stages: first without a query handler, when the modes add up, then with one that
// answers true, when choosing a mode clears the others.
TEST(MouseActions, DisjunctModesExcludeOneAnotherOnlyWhenTheGridSaysSo) {
  TMouseActions m;
  m.SetDisjunctRowSelect(true);
  m.SetDisjunctCellSelect(true);
  EXPECT_TRUE(m.DisjunctRowSelect());  // at run time they combine
  bool designing = true;
  // Must be set before the next mode is chosen, as the setter asks it at that moment. Row and cell
  // selection are both still on here, so both have something to lose.
  m.OnDisjunctModeQuery = [&] { return designing; };
  m.SetDisjunctColSelect(true);
  EXPECT_FALSE(m.DisjunctRowSelect());
  EXPECT_FALSE(m.DisjunctCellSelect());
  int rowSelectChanges = 0;
  m.OnRowSelectChange = [&](TMouseActions*) { ++rowSelectChanges; };
  // Also turns on DisjunctRowSelect, which the column mode had just cleared, and CheckAllCheck.
  m.SetHotmailRowSelect(true);
  EXPECT_TRUE(m.DisjunctRowSelect());
  EXPECT_TRUE(m.CheckAllCheck);
  m.SetHotmailRowSelect(true);
  // The count covers both calls of SetHotmailRowSelect, the repeated one included.
  EXPECT_EQ(rowSelectChanges, 2);
}

TEST(SyncGrid, DefaultsAssignAndNeverItself) {
  // Declared ahead of make and the rows, which hold references to them, so both grids outlive
  // every TSyncGrid built in this test.
  TStringGrid owner, other;
  using T = TSyncGrid;
  auto make = [&] { return std::make_unique<T>(&owner); };
  CheckDefaults<T>({DEF(T, ScrollHorizontal, false), DEFG(T, Grid, nullptr), DEF(T, ScrollVertical, false),
                    DEF(T, SelectionRow, false), DEF(T, SelectionColumn, false), DEF(T, MoveRow, false),
                    DEF(T, MoveColumn, false)},
                   make);
  // The Grid row is written out because its change captures the local other, which the macros
  // cannot do. Equal pointers mean that source and target refer to the same grid, not to a copy of
  // it.
  CheckAssign<T>({FIELD(T, ScrollHorizontal, true, true), FIELD(T, ScrollVertical, true, true),
                  FIELD(T, SelectionRow, true, true), FIELD(T, SelectionColumn, true, true),
                  FIELD(T, MoveRow, true, true), FIELD(T, MoveColumn, true, true),
                  AssignRow<T>{"Grid", [&](T& x) { x.SetGrid(&other); },
                               [](const T& a, const T& b) { return a.Grid() == b.Grid(); }, true}},
                 make);
  TSyncGrid sync(&owner);
  // Passing the owner is not an error: no exception is expected, and Grid simply stays null.
  sync.SetGrid(&owner);
  EXPECT_EQ(sync.Grid(), nullptr);
}

TEST(Bands, DefaultsAssignAndNotificationsOnlyWhileActive) {
  using T = TBands;
  auto make = [] { return std::make_unique<T>(); };
  CheckDefaults<T>({DEF(T, Print, false), DEFG(T, Active, false), DEFG(T, TotalLength, 2),
                    DEFG(T, SecondaryLength, 1), DEFG(T, PrimaryLength, 1),
                    DEFG(T, SecondaryColor, clWindow), DEFG(T, PrimaryColor, clInfoBk)},
                   make);
  // The TotalLength row sets the primary length to 7. With the secondary length at 1 the source's
  // total is 8, and the target must reach 8 from its default of 2.
  CheckAssign<T>({ACC(T, Active, SetActive, true, true), ACC(T, PrimaryColor, SetPrimaryColor, 1, true),
                  ACC(T, PrimaryLength, SetPrimaryLength, 4, true),
                  ACC(T, SecondaryColor, SetSecondaryColor, 2, true),
                  ACC(T, SecondaryLength, SetSecondaryLength, 5, true), FIELD(T, Print, true, true),
                  ACC(T, TotalLength, SetPrimaryLength, 7, true)},
                 make);
  TBands bands;
  int changes = 0;
  bands.OnChange = [&](TBands*) { ++changes; };
  bands.SetPrimaryLength(3);
  // The total is the sum of both lengths: 3 primary plus the default 1 secondary gives 4. It is
  // kept up to date while the bands are inactive, though no notification is sent.
  EXPECT_EQ(bands.TotalLength(), 4);
  EXPECT_EQ(changes, 0);
  bands.SetActive(true);
  bands.SetPrimaryColor(0x123456);
  bands.SetPrimaryColor(0x123456);
  // Three calls since the last check bring two notifications, because setting the same colour
  // again changes nothing.
  EXPECT_EQ(changes, 2);
}

TEST(FocusHelper, DefaultsAndAssignList) {
  using T = TFocusHelper;
  auto make = [] { return std::make_unique<T>(); };
  CheckDefaults<T>({DEF(T, Enabled, false)}, make);
  // Enabled is the only member in either table, so true against the default false is all that
  // Assign has to show.
  CheckAssign<T>({FIELD(T, Enabled, true, true)}, make);
}

#undef DEF
#undef DEFG
#undef FIELD
#undef ACC
