// The page control: tab mapping, activation, user selection, keys, closing, persistence,
// docking and painting in every position and style.
#include "controls/panels/PageControl.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/HandleException.h"
#include "platform/runtime/IniFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A control with three attached sheets whose handlers write to one log, so tests can compare the
// order of events as text. Members are destroyed in reverse order, so log outlives the sheets and
// the control that write to it.
struct TPages {
  std::string log;
  TAdvTabSheet a, b, c;
  TAdvPageControl pc;
  TPages() {
    pc.SetBounds(0, 0, 300, 200);
    a.Name = u"tabA";
    b.Name = u"tabB";
    c.Name = u"tabC";
    a.SetCaption(u"Albums");
    b.SetCaption(u"Folders");
    c.SetCaption(u"Third");
    for (TAdvTabSheet* s : {&a, &b, &c}) {
      // Attaching comes before the handlers are set, so the activation of the first sheet leaves
      // no entry in the log.
      s->SetAdvPageControl(&pc);
      // Dropping the first three characters turns tabA into A, which gives entries such as showA.
      std::string n = StringToUtf8(s->Name).substr(3);
      s->OnShow = [this, n](void*) { log += "show" + n + " "; };
      s->OnHide = [this, n](void*) { log += "hide" + n + " "; };
    }
    pc.OnChange = [this](TAdvPageControl*) { log += "change "; };
    // The bool is left untouched here and in OnCanChange, so the logging handlers refuse nothing.
    // Tests that need a refusal put in their own handler.
    pc.OnChanging = [this](TAdvPageControl*, bool&) { log += "changing "; };
    pc.OnCanChange = [this](TAdvPageControl*, int, int, bool&) { log += "canchange "; };
  }
  // The point is in the control's own coordinates and holds only for the current layout, so take
  // it again after tabs move, hide or close.
  TPoint TabCentre(int page) const {
    TRect r = pc.PageTabRect(page);
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  }
};

}  // namespace

// Attaching b and c does not take the activation away from a, and of the sheets only the active
// one is visible.
TEST(PageControl, FirstAttachedSheetIsActiveAndTabsFollowPageOrder) {
  TPages f;
  EXPECT_EQ(f.pc.PageCount(), 3);
  EXPECT_EQ(f.pc.ActivePage(), &f.a);
  EXPECT_EQ(f.pc.Tabs().Count(), 3);
  EXPECT_EQ(f.c.TabIndex(), 2);
  EXPECT_TRUE(f.a.Visible());
  EXPECT_FALSE(f.b.Visible());
  EXPECT_EQ(TAdvPageControl::Version(), u"2.0.0.4");
}

// There are two index spaces: the page index counts all sheets, the tab index only those with a
// visible tab. With b hidden, c is page 2 but tab 1, and b has tab index -1.
TEST(PageControl, HiddenTabIsSkippedByTheIndexMapping) {
  TPages f;
  f.b.SetTabVisible(false);
  EXPECT_EQ(f.pc.Tabs().Count(), 2);
  EXPECT_EQ(f.b.TabIndex(), -1);
  EXPECT_EQ(f.c.TabIndex(), 1);
  EXPECT_EQ(f.b.PageIndex(), 1) << "a hidden tab keeps its page";
  TRect second = f.pc.Tabs().TabRect(1);
  // The hit test answers with a page index, so a point in the second visible tab gives 2 and not
  // 1. PageTabRect maps the other way.
  EXPECT_EQ(f.pc.IndexOfTabAtEx(second.Left + 3, second.Top + 3), 2);
  EXPECT_EQ(f.pc.PageTabRect(2), second);
}

TEST(PageControl, ActivePageIndexAndPageIndexBounds) {
  TPages f;
  // An index equal to the page count is no error here: it clears the active page and the tab
  // selection.
  f.pc.SetActivePageIndex(f.pc.PageCount());
  EXPECT_EQ(f.pc.ActivePage(), nullptr);
  EXPECT_EQ(f.pc.Tabs().TabIndex(), -1);
  EXPECT_TRUE(f.a.Visible()) << "the formerly active sheet stays shown";
  // SetPageIndex is strict, unlike SetActivePageIndex. Both the index past the end and the
  // negative one raise, and the message names the bad index and the highest valid one, 2.
  for (int bad : {3, -1}) {
    SCOPED_TRACE(bad);
    try {
      f.a.SetPageIndex(bad);
      FAIL() << "no error";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format(kSInvalidPageIndex, {IntToStr(bad), u"2"}));
    }
  }
  // Moving a to the end gives the order b, c, a, and the tab items have to follow it.
  f.a.SetPageIndex(2);
  EXPECT_EQ(f.pc.GetPage(2), &f.a);
  EXPECT_EQ(f.pc.Tabs().Object(2), &f.a);
}

TEST(PageControl, DisablingTheActiveTabRaisesAndDisabledSheetsCannotActivate) {
  TPages f;
  try {
    f.a.SetTabEnable(false);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kSCannotDisableActiveTab);
  }
  // The setter raises before it stores anything, so the active tab is still enabled.
  EXPECT_TRUE(f.a.TabEnable());
  f.b.SetTabEnable(false);
  // Activating a disabled sheet is ignored without an error, and so is a sheet that belongs to
  // another control below.
  f.pc.SetActivePage(&f.b);
  EXPECT_EQ(f.pc.ActivePage(), &f.a);
  TAdvPageControl other;
  TAdvTabSheet foreign;
  foreign.SetAdvPageControl(&other);
  f.pc.SetActivePage(&foreign);
  EXPECT_EQ(f.pc.ActivePage(), &f.a);
}

// A change made from code skips OnCanChange, OnChanging and OnChange. The new sheet is shown
// before the old one is hidden.
TEST(PageControl, AssigningActivePageShowsThenHidesWithoutChangeEvents) {
  TPages f;
  f.log.clear();
  f.pc.SetActivePage(&f.b);
  EXPECT_EQ(f.log, "showB hideA ");
  EXPECT_EQ(f.pc.Tabs().TabIndex(), 1);
}

TEST(PageControl, ExceptionInShowHandlerDoesNotStopTheSwitch) {
  TPages f;
  f.b.OnShow = [](void*) { throw Exception(u"boom"); };
  int reported = 0;
  // An exception from a handler is passed to the application's exception handler instead of
  // leaving SetActivePage. The old handler is put back before the checks, because the lambda
  // refers to the local counter.
  TExceptionHandler old = SetApplicationExceptionHandler([&](std::exception_ptr) { ++reported; });
  f.pc.SetActivePage(&f.b);
  SetApplicationExceptionHandler(old);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(f.pc.ActivePage(), &f.b);
}

TEST(PageControl, ExceptionInOnChangeIsReportedAndThePageStillSwitches) {
  TPages f;
  f.pc.OnChange = [](TAdvPageControl*) { throw Exception(u"boom"); };
  int reported = 0;
  TExceptionHandler old = SetApplicationExceptionHandler([&](std::exception_ptr) { ++reported; });
  TPoint p = f.TabCentre(2);
  // A click is needed here, since assigning the active page would not call OnChange at all.
  SimulateClick(f.pc, TMouseButton::mbLeft, p.X, p.Y);
  SetApplicationExceptionHandler(old);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(f.pc.ActivePage(), &f.c);
}

TEST(PageControl, ShowChildControlActivatesItsSheet) {
  TPages f;
  f.pc.ShowChildControl(&f.c);
  EXPECT_EQ(f.pc.ActivePage(), &f.c);
}

// A control that is not one of the sheets is ignored in both requests, while a sheet with an index
// past the end raises.
TEST(PageControl, ChildRequestsOfOtherControlsChangeNothing) {
  TPages f;
  TCustomControl stranger;
  f.pc.ShowChildControl(&stranger);
  f.pc.ApplyChildOrder(&stranger, 0);
  EXPECT_EQ(f.pc.ActivePage(), &f.a);
  EXPECT_EQ(f.pc.GetPage(0), &f.a);

  // Moving c to the front gives c, a, b. The active page is tied to the sheet and not to its
  // index, so a stays active at index 1.
  f.pc.ApplyChildOrder(&f.c, 0);
  EXPECT_EQ(f.pc.GetPage(0), &f.c);
  EXPECT_EQ(f.pc.GetPage(1), &f.a);
  EXPECT_EQ(f.pc.Tabs().Object(0), &f.c) << "the native items follow the page order";
  EXPECT_EQ(f.pc.ActivePage(), &f.a);
  EXPECT_THROW(f.pc.ApplyChildOrder(&f.b, 3), EListError);
}

TEST(PageControl, HidingATabPassesTheSelectionOnAndShowingPutsItBack) {
  // The fields active, hidden and nowActive are page indexes, while nowTab counts visible tabs
  // only. In the first case b is active and hidden, the tabs left are a and c, and tab 1 is now c,
  // which is page 2.
  struct Case {
    const char* name;
    int active, hidden, nowActive, nowTab;
  } cases[] = {
      {"active in the middle: the item now at its index", 1, 1, 2, 1},
      {"active and last: the last item", 2, 2, 1, 1},
      {"another sheet's tab: nothing moves", 0, 2, 0, 0},
      {"the tab before the active one: same page, index one less", 2, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set of pages for each case, because hiding a tab may move the selection for good.
    TPages f;
    TAdvTabSheet* pages[] = {&f.a, &f.b, &f.c};
    f.pc.SetActivePage(pages[c.active]);
    pages[c.hidden]->SetTabVisible(false);
    EXPECT_EQ(f.pc.Tabs().Count(), 2);
    EXPECT_EQ(f.pc.ActivePage(), pages[c.nowActive]);
    EXPECT_EQ(f.pc.Tabs().TabIndex(), c.nowTab);

    pages[c.hidden]->SetTabVisible(true);
    EXPECT_EQ(f.pc.Tabs().Count(), 3);
    // With all three tabs visible again, tab and page indexes agree, so the hidden page's index
    // finds its tab back in the old place.
    EXPECT_EQ(f.pc.Tabs().Object(c.hidden), pages[c.hidden]);
    EXPECT_EQ(f.pc.Tabs().Text(c.hidden), pages[c.hidden]->TabCaption());
    EXPECT_EQ(f.pc.ActivePage(), pages[c.nowActive]) << "showing a tab selects nothing new";
  }
}

// The tab's text is lengthened to make room for a wider active font, so it can be longer than the
// caption. Going back to a plain style has to remove the padding again.
TEST(PageControl, ActiveFontChangesRepadOnlyTheActiveTab) {
  TPages f;
  f.pc.ActiveFont().SetStyle(fsItalic | fsBold);
  EXPECT_GT(f.pc.Tabs().Text(0).size(), f.a.TabCaption().size());
  EXPECT_EQ(f.pc.Tabs().Text(1), f.b.TabCaption());
  f.pc.ActiveFont().SetStyle(0);
  EXPECT_EQ(f.pc.Tabs().Text(0), f.a.TabCaption()) << "a plain active font needs no blanks";
}

// Values outside 0 to 15 are brought to the nearest end without an error: 16 becomes 15 and -1
// becomes 0.
TEST(PageControl, TabOverlapStaysWithinItsRange) {
  struct Case {
    int set, stored;
  } cases[] = {{0, 0}, {7, 7}, {15, 15}, {16, 15}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    TAdvPageControl pc;
    pc.SetTabOverlap(c.set);
    EXPECT_EQ(pc.TabOverlap(), c.stored);
  }
}

TEST(PageControl, MarginChangeIsAnnouncedBeforeItIsStored) {
  TTabMargin m;
  // Each tuple holds the new value, the old value, the margin's index (0 left, 1 top, 2 right) and
  // what the getter returned during the event.
  std::vector<std::tuple<TMarginSize, TMarginSize, int, TMarginSize>> calls;
  m.OnMarginChange = [&](TMarginSize n, TMarginSize o, int i) {
    calls.emplace_back(n, o, i, i == 0 ? m.LeftMargin() : i == 1 ? m.TopMargin() : m.RightMargin());
  };
  m.SetLeftMargin(4);
  // Setting the same value again raises no event, so three calls are expected from four setters.
  // The last field of each is 0 because the new value is not stored yet, and the -2 shows that
  // negative margins are accepted.
  m.SetLeftMargin(4);
  m.SetTopMargin(-2);
  m.SetRightMargin(9);
  using Call = std::tuple<TMarginSize, TMarginSize, int, TMarginSize>;
  EXPECT_EQ(calls, (std::vector<Call>{{4, 0, 0, 0}, {-2, 0, 1, 0}, {9, 0, 2, 0}}));
  EXPECT_EQ(m.RightMargin(), 9);
}

TEST(PageControl, ClickOnATabAsksThenChangesAndRefusalKeepsEverything) {
  TPages f;
  TPoint p = f.TabCentre(1);
  f.log.clear();
  SimulateClick(f.pc, TMouseButton::mbLeft, p.X, p.Y);
  // The order for a click: the question comes first, the sheets switch in the middle, and OnChange
  // runs when the new page is already active.
  EXPECT_EQ(f.log, "canchange changing showB hideA change ");
  EXPECT_EQ(f.pc.ActivePage(), &f.b);

  // This handler replaces the logging one, so the empty log below shows that a refusal stops the
  // click before OnChanging and before any sheet is shown or hidden.
  f.pc.OnCanChange = [](TAdvPageControl*, int from, int to, bool& allow) {
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    allow = false;
  };
  p = f.TabCentre(2);
  f.log.clear();
  SimulateClick(f.pc, TMouseButton::mbLeft, p.X, p.Y);
  EXPECT_EQ(f.log, "");
  EXPECT_EQ(f.pc.ActivePage(), &f.b);
  EXPECT_EQ(f.pc.Tabs().TabIndex(), 1);
}

// From c, the last visible sheet, Ctrl+Tab wraps to a, and with Shift it wraps back to c.
TEST(PageControl, CtrlTabWrapsOverVisibleSheets) {
  TPages f;
  f.b.SetTabVisible(false);
  f.pc.SetActivePage(&f.c);
  SimulateKey(f.pc, VK_TAB, ssCtrl);
  EXPECT_EQ(f.pc.ActivePage(), &f.a);
  SimulateKey(f.pc, VK_TAB, ssCtrl | ssShift);
  EXPECT_EQ(f.pc.ActivePage(), &f.c) << "the hidden middle sheet is skipped";
  f.log.clear();
  SimulateKey(f.pc, VK_TAB, ssCtrl);
  // By keyboard OnChanging runs before OnCanChange, the reverse of the order for a click. Handlers
  // must not rely on one order for both.
  EXPECT_EQ(f.log, "changing canchange showA hideC change ");
}

TEST(PageControl, TabTextsSizeTheNativeTabs) {
  TPages f;
  f.b.SetCaption(u"Hello");
  // The tab's text stands for a width and is not the caption as painted: Hello is held as three
  // characters, and the close button adds three more.
  EXPECT_EQ(f.pc.Tabs().Text(1), u"Hel");
  f.b.SetShowClose(true);
  EXPECT_EQ(f.pc.Tabs().Text(1), u"Hello ");
  f.pc.ActiveFont().SetStyle(fsBold);
  String active = f.pc.Tabs().Text(0);
  EXPECT_GT(active.size(), f.a.TabCaption().size()) << "bold active text is padded";
  // Once a is no longer active its padding has to go, or its tab would stay too wide.
  f.pc.SetActivePage(&f.c);
  EXPECT_EQ(f.pc.Tabs().Text(0), f.a.TabCaption());
}

// A new default replaces the colour of sheets that still have the old default. A sheet given its
// own colour keeps it.
TEST(PageControl, DefaultColoursReachOnlySheetsThatKeptThem) {
  TPages f;
  f.b.SetTabColor(0x123456);
  f.pc.SetDefaultTabColor(clCream);
  EXPECT_EQ(f.a.TabColor(), clCream);
  EXPECT_EQ(f.b.TabColor(), 0x123456);
  TAdvTabSheet red;
  // The red sheet gets its colour before it is attached and the black one gets none. Both join
  // after the default has changed, so attaching must apply the default to the second and spare the
  // first.
  red.SetTextColor(0x0000FF);
  f.pc.SetDefaultTextColor(0x00FF00);
  red.SetAdvPageControl(&f.pc);
  TAdvTabSheet black;
  black.SetAdvPageControl(&f.pc);
  EXPECT_EQ(red.TextColor(), 0x0000FF);
  EXPECT_EQ(black.TextColor(), 0x00FF00);
  f.pc.SetTabStyle(tsDotNet);
  // The split line is refused under the tsDotNet style, and the property stays false after the
  // exception.
  EXPECT_THROW(f.pc.SetTabSplitLine(true), Exception);
  EXPECT_FALSE(f.pc.TabSplitLine());
}

TEST(PageControlClosing, ClosedSheetsAreListedAndReopenLastAndInactive) {
  TPages f;
  f.pc.SetShowClosedList(true);
  ASSERT_NE(f.pc.ClosedListButton(), nullptr);
  EXPECT_FALSE(f.pc.ClosedListButton()->Visible());
  // Closing detaches the sheet and puts it on the closed list, where its control is null. The
  // second call returns false because the sheet is no longer an open page.
  EXPECT_TRUE(f.pc.CloseOpenedTab(&f.a));
  EXPECT_FALSE(f.pc.CloseOpenedTab(&f.a));
  EXPECT_EQ(f.pc.ClosedTabCount(), 1);
  EXPECT_EQ(f.a.AdvPageControl(), nullptr);
  EXPECT_EQ(f.pc.ActivePage(), &f.b);
  EXPECT_TRUE(f.pc.ClosedListButton()->Visible());
  EXPECT_FALSE(f.pc.OpenClosedTab(u"nothing"));
  // Closed sheets are found by their Name without regard to case, so TABA finds tabA. The sheet
  // comes back at the end, as page 2, and b stays active.
  EXPECT_TRUE(f.pc.OpenClosedTab(u"TABA"));
  EXPECT_EQ(f.pc.GetPage(2), &f.a);
  EXPECT_EQ(f.pc.ActivePage(), &f.b);
  // The button needs both the closed list switched on and at least one closed sheet, so it goes
  // away when the list runs empty.
  EXPECT_FALSE(f.pc.ClosedListButton()->Visible());
  f.pc.CloseOpenedTab(&f.c);
  EXPECT_TRUE(f.pc.ClosedListButton()->Visible());
  f.pc.SetShowClosedList(false);
  EXPECT_FALSE(f.pc.ClosedListButton()->Visible()) << "no closed list shown: no button";
}

TEST(PageControlClosing, CloseButtonClosesOnlyAnAlreadyActiveSheet) {
  TPages f;
  for (TAdvTabSheet* s : {&f.a, &f.b, &f.c}) s->SetShowClose(true);
  int closes = 0;
  f.b.OnClose = [&](void*) { ++closes; };
  TRect r = f.pc.PageTabRect(1);
  // Five pixels in from the tab's corner lies on the close button, which the assertion below makes
  // sure of before any click is sent.
  int x = r.Left + 5, y = r.Top + 5;
  ASSERT_TRUE(f.pc.IsOverCloseButton(1, x, y));
  SimulateClick(f.pc, TMouseButton::mbLeft, x, y);
  EXPECT_EQ(f.pc.ActivePage(), &f.b) << "the first click only activates";
  EXPECT_EQ(closes, 0);
  SimulateClick(f.pc, TMouseButton::mbLeft, x, y);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(f.pc.ClosedTabCount(), 1);
  // Closing b in the middle passes the activation on to c, which now stands at its index.
  EXPECT_EQ(f.pc.ActivePage(), &f.c);
  // A refusal keeps the sheet.
  f.c.OnCanClose = [](void*, bool& can) { can = false; };
  // The rectangle is taken again because c moved from page 2 to page 1. As c is already active, a
  // single click gets as far as OnCanClose.
  r = f.pc.PageTabRect(f.c.PageIndex());
  SimulateClick(f.pc, TMouseButton::mbLeft, r.Left + 5, r.Top + 5);
  EXPECT_EQ(f.c.AdvPageControl(), &f.pc);
}

TEST(PageControlClosing, ClosingTheOnlyVisibleSheetLeavesNoActivePage) {
  TAdvPageControl pc;
  TAdvTabSheet only;
  only.Name = u"only";
  only.SetShowClose(true);
  only.SetAdvPageControl(&pc);
  // The rectangle is read once, while the tab still exists. Both clicks go to the same spot, and a
  // closed count of 1 shows that a click there after the closing does no harm.
  TRect r = pc.PageTabRect(0);
  SimulateClick(pc, TMouseButton::mbLeft, r.Left + 5, r.Top + 5);
  SimulateClick(pc, TMouseButton::mbLeft, r.Left + 5, r.Top + 5);
  EXPECT_EQ(pc.ActivePage(), nullptr);
  EXPECT_EQ(pc.ClosedTabCount(), 1);
}

TEST(PageControlClosing, ClosedListMenuReopensByItem) {
  TPages f;
  f.pc.SetShowClosedList(true);
  f.pc.CloseOpenedTab(&f.b);
  f.pc.CloseOpenedTab(&f.c);
  // The handler stands in for the user and returns the index of the chosen item. Items are listed
  // in the order of closing, so item 1 is c, and b stays closed.
  SetPopupMenuHandlerForTesting([](TPopupMenu& menu, TPoint) {
    EXPECT_EQ(menu.Count(), 2);
    EXPECT_EQ(menu.Items(1).Caption, u"Third");
    return 1;
  });
  f.pc.PopupClosedList();
  SetPopupMenuHandlerForTesting(nullptr);
  EXPECT_EQ(f.pc.ClosedTabCount(), 1);
  EXPECT_EQ(f.c.AdvPageControl(), &f.pc);
  // The start value of -1 is no possible result here, so a value of 0 or more proves that
  // OnClosedListClick ran.
  int x = -1;
  f.pc.OnClosedListClick = [&](TAdvPageControl*, int X, int) { x = X; };
  f.pc.PopupClosedList();
  EXPECT_GE(x, 0);
}

TEST(PageControlPersistence, IniFileKeepsClosedSheetsWithoutDuplicates) {
  TTempDir dir;
  String ini = dir.File(u"pages.ini");
  {
    // The inner scope ends the first control's life before the file is read, so what follows sees
    // only what was saved.
    TPages f;
    f.pc.PersistPagesState().SetLocation(plIniFile);
    f.pc.PersistPagesState().SetKey(ini);
    f.pc.PersistPagesState().SetSection(u"Pages");
    f.pc.PersistPagesState().SetEnabled(true);
    f.pc.CloseOpenedTab(&f.c);
    f.pc.CloseOpenedTab(&f.a);
  }
  TIniFile check(ini);
  EXPECT_EQ(check.ReadInteger(u"Pages", u"ClosedTabCount", -1), 2);
  // Names are numbered from 1 in the order of closing, so c comes first although a stands before
  // it among the pages. The captions are stored under the sheet's name.
  EXPECT_EQ(check.ReadString(u"Pages", u"Name1", u""), u"tabC");
  EXPECT_EQ(check.ReadString(u"Pages", u"tabA.Caption", u""), u"Albums");
  // The sheets of g are new objects that share only their names with the saved ones, and the name
  // is what the closed entries are matched by.
  TPages g;
  TPersistence p;
  p.SetLocation(plIniFile);
  p.SetKey(ini);
  p.SetSection(u"Pages");
  p.SetEnabled(true);
  // The settings have to be complete before Loaded runs, because that is where the saved state is
  // read and two of the three sheets are closed.
  g.pc.SetPersistPagesState(p);
  g.pc.Loaded();
  EXPECT_EQ(g.pc.ClosedTabCount(), 2);
  EXPECT_EQ(g.pc.PageCount(), 1);
  g.pc.LoadPagesState();
  EXPECT_EQ(g.pc.ClosedTabCount(), 2) << "a second load adds nothing";
  g.pc.PersistPagesState().SetEnabled(false);
}

// A damaged file's count is not a loop bound: the entries read are at most the sheets there are,
// so the largest count loads at once and still closes the named sheets.
TEST(PageControlPersistence, HugeClosedTabCountReadsNoMoreEntriesThanSheets) {
  TTempDir dir;
  const String ini = dir.File(u"damaged.ini");
  {
    TIniFile store(ini);
    // This is the largest 32-bit int. A loop that trusted it would make some two billion reads,
    // and a counter stepped past it would overflow.
    store.WriteInteger(u"Pages", u"ClosedTabCount", 2147483647);
    store.WriteString(u"Pages", u"Name1", u"tabB");
    // Entry 2 is absent on purpose: a gap is passed over and does not end the reading. With three
    // sheets, entries 1 to 3 are read, which closes b and c but not a.
    store.WriteString(u"Pages", u"Name3", u"tabC");
    store.WriteString(u"Pages", u"Name4", u"tabA");
    store.UpdateFile();
  }
  TPages f;
  f.pc.PersistPagesState().SetLocation(plIniFile);
  f.pc.PersistPagesState().SetKey(ini);
  f.pc.PersistPagesState().SetSection(u"Pages");
  f.pc.LoadPagesState();
  EXPECT_EQ(f.pc.ClosedTabCount(), 2);
  EXPECT_EQ(f.pc.PageCount(), 1);
  EXPECT_EQ(f.a.AdvPageControl(), &f.pc);
  EXPECT_EQ(f.pc.FindPageByName(u"tabA"), &f.a) << "entry 4 lies beyond the three sheets";
}

TEST(PageControlClosing, DestroyedClosedSheetLeavesTheList) {
  TAdvPageControl pc;
  auto sheet = std::make_unique<TAdvTabSheet>();
  sheet->Name = u"gone";
  sheet->SetAdvPageControl(&pc);
  pc.CloseOpenedTab(sheet.get());
  // The list refers to sheets it does not own, so a dying sheet has to take itself off it.
  // Otherwise the lookup below would reach a destroyed object.
  sheet.reset();
  EXPECT_EQ(pc.ClosedTabCount(), 0);
  EXPECT_FALSE(pc.OpenClosedTab(u"gone"));
}

TEST(PageControlPersistence, EmptySectionNeitherWritesNorReads) {
  TTempDir dir;
  String ini = dir.File(u"none.ini");
  TPages f;
  f.pc.PersistPagesState().SetLocation(plIniFile);
  f.pc.PersistPagesState().SetKey(ini);
  // Location and key are set but no section, so neither the closing nor the direct save may create
  // the file.
  f.pc.CloseOpenedTab(&f.a);
  f.pc.SavePagesState();
  EXPECT_FALSE(FileExists(ini));
}

TEST(PageControlDocking, DockedClientGetsASheetThatFollowsIt) {
  TAdvPageControl pc;
  pc.SetBounds(0, 0, 300, 200);
  pc.DockSite = true;
  TAdvTabSheet first;
  first.SetAdvPageControl(&pc);
  // The controls are declared before their dock clients, so they outlive the clients that refer to
  // them.
  TCustomControl panel, hidden;
  TDockClient client(panel), invisible(hidden);
  client.SetCaption(u"Tools\nsecond line");
  client.ManualDock(&pc);
  ASSERT_EQ(pc.PageCount(), 2);
  TAdvTabSheet* sheet = pc.FindDockedPage(&client);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(pc.ActivePage(), sheet);
  // The sheet keeps following its client's caption after docking. Only the first line is used, and
  // the carriage return before the line feed is cut off as well.
  client.SetCaption(u"Palette\r\nmore");
  EXPECT_EQ(sheet->Caption(), u"Palette");
  EXPECT_EQ(pc.DockClientAt({pc.PageTabRect(1).Left + 3, pc.PageTabRect(1).Top + 3}), &client);
  // The control is hidden before it docks, so its sheet is added with a hidden tab and the
  // activation stays where it was.
  hidden.SetVisible(false);
  invisible.ManualDock(&pc);
  EXPECT_EQ(pc.ActivePage(), sheet) << "an invisible client's sheet is not activated";
  EXPECT_FALSE(pc.FindDockedPage(&invisible)->TabVisible());
  client.ManualDock(nullptr);
  EXPECT_TRUE(client.Floating());
  // Undocking removes the client's own sheet. The two left are the first sheet and the one of the
  // invisible client.
  EXPECT_EQ(pc.PageCount(), 2);
  EXPECT_NE(pc.ActivePage(), nullptr);
  pc.DockSite = false;
  EXPECT_EQ(pc.DockClientAt({5, 5}), nullptr);
}

namespace {

// Does nothing unless QB_SHOT_DIR is set, so ordinary runs write no files. A failed ASSERT records
// the failure and leaves this function only; the calling test goes on.
void SaveShot(const TPixelImage& shot, const char* name) {
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/" + Utf8ToString(name), png);
  }
}

}  // namespace

// A page control with the main window's left-pane settings, 240 x 160, and its two sheets.
struct TLeftPane {
  static constexpr std::uint32_t kIconColours[2] = {0xFF6D9EEBu, 0xFFF6B26Bu};
  // Declared before the page control and so destroyed after it, because the control is given a
  // pointer to this list.
  TCustomImageList icons{16, 16};
  TAdvPageControl pc;
  TAdvTabSheet albums, folders;
  TLeftPane() {
    pc.SetBounds(0, 0, 240, 160);
    pc.SetMultiLine(true);
    pc.SetTabHeight(20);
    pc.SetDefaultTabColor(clCream);
    pc.SetActiveColor(clSkyBlue);
    pc.SetActiveColorTo(clWhite);
    pc.SetTabBackGroundColor(clWhite);
    for (TFont* f : {&pc.Font(), &pc.ActiveFont()}) {
      f->SetName(u"MS UI Gothic");
      f->SetSize(9);
    }
    for (std::uint32_t colour : kIconColours) {
      TPixelImage icon(16, 16);
      icon.Fill(0x00000000u);
      // The coloured block covers columns 1 to 14 and rows 2 to 13, inside a clear border. The two
      // solid colours let a test tell from one pixel which icon was drawn.
      for (int y = 2; y < 14; ++y)
        for (int x = 1; x < 15; ++x) icon.SetPixel(x, y, colour);
      icons.Add(icon);
    }
    pc.SetImages(&icons);
    albums.SetImageIndex(0);
    folders.SetImageIndex(1);
    albums.SetCaption(u"アルバム");
    folders.SetCaption(u"フォルダ");
    albums.SetSheetColor(clWhite);
    folders.SetSheetColor(clWhite);
    // Albums is attached first and so becomes the active page.
    albums.SetAdvPageControl(&pc);
    folders.SetAdvPageControl(&pc);
  }
};

TEST(PageControlPaint, LeftPaneLookOfTheMainWindow) {
  TLeftPane pane;
  TAdvPageControl& pc = pane.pc;
  TPixelImage shot = pc.PaintToImage();
  TRect active = pc.PageTabRect(0), other = pc.PageTabRect(1);
  // The probe sits near the tab's upper right corner, away from icon and caption, so it meets the
  // plain tab colour.
  EXPECT_EQ(shot.Pixel(other.Right - 2, other.Top + 3), ColorToArgb(clCream));
  // Under the border row the first bands are sky blue (16 bands over the tab height).
  std::uint32_t high = shot.Pixel(active.Right - 2, active.Top);
  // Sky blue has red 0xA6 and blue 0xF0. The tolerance of 8 allows for the gradient having moved a
  // little towards white in the band that is hit.
  EXPECT_NEAR(static_cast<int>((high >> 16) & 0xFF), 0xA6, 8) << "the active tab starts sky blue";
  EXPECT_NEAR(static_cast<int>(high & 0xFF), 0xF0, 8);
  std::uint32_t low = shot.Pixel(active.Right - 2, active.Bottom - 2);
  EXPECT_GT((low >> 16) & 0xFF, 0xF0u) << "and turns towards white";
  EXPECT_EQ(shot.Pixel(active.Left + 5, active.Bottom), ColorToArgb(clWhite))
      << "the strip edge is open under the active tab";
  // This point lies to the right of both tabs, where the strip's own background shows.
  EXPECT_EQ(shot.Pixel(pc.Width() - 5, 3), ColorToArgb(clWhite)) << "white strip";
  SaveShot(shot, "page-control-left-pane.png");
}

// Multi-line tabs (the main window's left pane): side by side while they fit; at a width too
// small for that, two rows instead of scroll arrows, each tab whole, painted in its colour with
// its icon, the sheet below both rows. A click on the upper row's tab selects it and moves its
// row next to the sheet.
TEST(PageControlPaint, MultiLineTabsWrapIntoRowsAtANarrowWidth) {
  TLeftPane pane;
  TAdvPageControl& pc = pane.pc;
  TAdvTabSheet* sheets[] = {&pane.albums, &pane.folders};
  const struct {
    int width, rows;
  } cases[] = {{200, 1}, {84, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    pc.SetBounds(0, 0, c.width, 200);
    pc.SetActivePage(&pane.albums);
    // The first round has albums active and its click selects the other tab, so the second round
    // checks the same layout rules with folders active.
    for (int click = 0; click < 2; ++click) {
      EXPECT_EQ(pc.Tabs().RowCount(), c.rows);
      EXPECT_FALSE(pc.Tabs().ScrollArrowsVisible());
      const TPixelImage shot = pc.PaintToImage();
      // The lowest tab edge counts as the end of the strip, which holds for one row and for two.
      int stripBottom = 0;
      for (int i = 0; i < 2; ++i) stripBottom = std::max(stripBottom, pc.PageTabRect(i).Bottom);
      EXPECT_GE(pc.ActivePage()->Top(), stripBottom) << "the sheet lies below the tabs";
      for (int i = 0; i < 2; ++i) {
        const TRect r = pc.PageTabRect(i);
        const bool active = sheets[i] == pc.ActivePage();
        EXPECT_GE(r.Left, 0);
        EXPECT_LE(r.Right, c.width) << i << " reaches beyond the control";
        EXPECT_EQ(r.Height(), 20);
        // The centre of each tab has to lead back to the same page, so the hit test must agree
        // with the rectangles after a wrap too.
        EXPECT_EQ(pc.IndexOfTabAtEx((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), i);
        // An offset of 9 across and 10 down falls inside the icon's coloured block, so a shifted
        // or missing icon shows up here.
        EXPECT_EQ(shot.Pixel(r.Left + 9, r.Top + 10), TLeftPane::kIconColours[i]) << "the icon of tab " << i;
        if (!active) EXPECT_EQ(shot.Pixel(r.Right - 3, r.Top + 3), ColorToArgb(clCream));
        if (active && c.rows == 2) EXPECT_EQ(r.Bottom, stripBottom) << "the active row is next to the sheet";
      }
      if (c.rows == 2 && click == 0) SaveShot(shot, "page-control-two-rows.png");
      // A click on the other tab (in the upper row when there are two).
      const TRect o = pc.PageTabRect(pc.ActivePage() == &pane.albums ? 1 : 0);
      TAdvTabSheet* before = pc.ActivePage();
      SimulateClick(pc, TMouseButton::mbLeft, (o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
      EXPECT_NE(pc.ActivePage(), before);
    }
  }
}

TEST(PageControlPaint, EveryPositionAndStylePaints) {
  // A grid of four positions by three styles. Each cell is 230 x 150 for a control of 220 x 140,
  // and the offset of 5 leaves an even white border.
  TPixelImage sheetShot(4 * 230, 3 * 150);
  sheetShot.Fill(0xFFFFFFFFu);
  const TTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  const TTabStyle styles[] = {tsClassic, tsDotNet, tsDelphi};
  for (int s = 0; s < 3; ++s)
    for (int p = 0; p < 4; ++p) {
      // The trace number holds both loop indexes: 21 means position 2 (left) and style 1
      // (tsDotNet).
      SCOPED_TRACE(p * 10 + s);
      TAdvPageControl pc;
      pc.SetBounds(0, 0, 220, 140);
      pc.SetTabPosition(positions[p]);
      pc.SetTabStyle(styles[s]);
      pc.SetActiveColor(clSkyBlue);
      pc.SetDefaultTabColor(clCream);
      TAdvTabSheet a, b, c;
      a.SetCaption(u"One");
      b.SetCaption(u"Two");
      c.SetCaption(u"Three");
      b.SetShowClose(true);
      for (TAdvTabSheet* t : {&a, &b, &c}) t->SetAdvPageControl(&pc);
      // With b active, tab 0 is an inactive one and should show the default colour. The scan takes
      // one matching pixel anywhere in it as proof, which works for each style's shape.
      pc.SetActivePage(&b);
      TPixelImage shot = pc.PaintToImage();
      TRect r = pc.PageTabRect(0);
      bool cream = false;
      for (int y = r.Top; y < r.Bottom && !cream; ++y)
        for (int x = r.Left; x < r.Right && !cream; ++x)
          cream = shot.Pixel(x, y) == ColorToArgb(clCream);
      EXPECT_TRUE(cream) << "an inactive tab in its own colour";
      pc.PaintTo(sheetShot, p * 230 + 5, s * 150 + 5);
    }
  SaveShot(sheetShot, "page-control-positions-styles.png");
}

namespace {

// The ink span of a caption drawn plainly in the font: the length its pixels cover.
int InkSpan(const TFont& font, const String& caption) {
  // The bitmap has to be larger than the longest caption tested, or the measured span would be cut
  // at its edge.
  TBitmap b(400, 40);
  b.Canvas().Brush().SetColor(clWhite);
  b.Canvas().FillRect({0, 0, 400, 40});
  b.Canvas().Font().Assign(font);
  // The text is drawn in pure red on white and only exact red is counted. The tab test counts the
  // same way, so blended edge pixels are left out on both sides of the comparison.
  b.Canvas().Font().SetColor(0x0000FF);
  // A clear brush keeps TextOut from filling the text's background.
  b.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
  b.Canvas().TextOut(10, 5, caption);
  int first = 400, last = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x)
      if (b.Image().Pixel(x, y) == 0xFFFF0000u) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  // Both ends count: ink from column 12 to column 40 gives 29.
  return last - first + 1;
}

}  // namespace

// Every caption and icon lies whole inside its tab, in every tab position, with icons, a close
// button and a bold active font: the tabs are as long and as wide as what is painted in them.
TEST(PageControlPaint, CaptionsAndIconsFitTheirTabsInEveryPosition) {
  TPixelImage sheetShot(4 * 330, 2 * 270);
  sheetShot.Fill(0xFFFFFFFFu);
  TCustomImageList icons(16, 16);
  TPixelImage icon(16, 16);
  icon.Fill(0xFF6D9EEBu);
  icons.Add(icon);
  const TTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  // Variant 0 has plain captions. Variant 1 adds the bold active font, an icon on each tab and a
  // close button on b, all of which need longer tabs.
  for (int variant = 0; variant < 2; ++variant)
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(p + 10 * variant);
      TAdvPageControl pc;
      pc.SetBounds(0, 0, 320, 260);
      pc.SetTabPosition(positions[p]);
      pc.SetActiveColor(clSkyBlue);
      pc.SetDefaultTabColor(clCream);
      for (TFont* f : {&pc.Font(), &pc.ActiveFont()}) {
        f->SetName(u"MS UI Gothic");
        f->SetSize(9);
        // Captions are made red in the fonts and again on each sheet, so that a caption pixel can
        // be told from the tab, the sheet and the icon by its colour alone.
        f->SetColor(0x0000FF);
      }
      if (variant == 1) {
        pc.ActiveFont().SetStyle(fsBold);
        pc.SetImages(&icons);
      }
      TAdvTabSheet a, b, c;
      a.SetCaption(u"アルバム");
      b.SetCaption(u"写真の一覧");
      c.SetCaption(u"Three");
      b.SetShowClose(variant == 1);
      for (TAdvTabSheet* t : {&a, &b, &c}) {
        t->SetTextColor(0x0000FF);
        if (variant == 1) t->SetImageIndex(0);
        t->SetAdvPageControl(&pc);
      }
      pc.SetActivePage(&b);
      TPixelImage shot = pc.PaintToImage();
      // On left and right tabs the captions run down the tab, so their length is measured along y.
      const bool vertical = p >= 2;
      std::vector<TRect> tabs;
      for (int i = 0; i < 3; ++i) {
        TRect r = pc.PageTabRect(i);
        if (p == 0) r.Top -= 1;  // top tabs are filled one pixel higher
        tabs.push_back(r);
      }
      int outside = 0, iconOutside = 0;
      // The start values lie beyond any real pixel. A tab without caption ink keeps them and gets
      // a large negative length, which fails the check at the end.
      std::vector<int> first(3, 10000), last(3, -1);
      for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
          const std::uint32_t pixel = shot.Pixel(x, y);
          // Pure red is caption and the blue is icon; all other pixels are skipped.
          if (pixel != 0xFFFF0000u && pixel != 0xFF6D9EEBu) continue;
          int in = -1;
          for (int i = 0; i < 3; ++i)
            if (x > tabs[i].Left && x < tabs[i].Right && y > tabs[i].Top && y < tabs[i].Bottom) in = i;
          if (pixel == 0xFF6D9EEBu) {
            // Icons may touch the tab's edge towards the sheet (bottom tabs start on it).
            bool on = false;
            // The edges are included here, while the caption test above excludes them: a caption
            // pixel on a tab's border already counts as outside.
            for (const TRect& t : tabs) on = on || (x >= t.Left && x <= t.Right && y >= t.Top && y <= t.Bottom);
            iconOutside += !on;
            continue;
          }
          if (in < 0) {
            ++outside;
            continue;
          }
          int along = vertical ? y : x;
          first[in] = std::min(first[in], along);
          last[in] = std::max(last[in], along);
        }
      EXPECT_EQ(outside, 0) << "caption pixels beyond their tab";
      EXPECT_EQ(iconOutside, 0) << "icon pixels beyond their tab";
      TAdvTabSheet* sheets[] = {&a, &b, &c};
      for (int i = 0; i < 3; ++i) {
        // Each caption is measured in the font it is painted with. Only b, the active one, uses
        // the active font, which is bold in variant 1.
        TFont& font = sheets[i] == pc.ActivePage() ? pc.ActiveFont() : pc.Font();
        // One pixel of difference is allowed. A larger shortfall means that the caption was
        // clipped, even if no pixel fell outside the tab.
        EXPECT_GE(last[i] - first[i] + 1, InkSpan(font, sheets[i]->Caption()) - 1)
            << StringToUtf8(sheets[i]->Caption()) << " is cut off";
      }
      pc.PaintTo(sheetShot, p * 330 + 5, variant * 270 + 5);
    }
  SaveShot(sheetShot, "page-control-tab-positions.png");
}

TEST(PageControlPaint, FillGradientStepsWithZeroStepsDrawsOneBand) {
  TBitmap bmp(10, 10);
  // Zero steps must not lead to a division by zero. The whole area becomes one band in the start
  // colour, which a point far to the right still shows.
  FillGradientSteps(bmp.Canvas(), 0x0000FF, 0xFF0000, true, {0, 0, 10, 10}, 0);
  EXPECT_EQ(bmp.Image().Pixel(8, 5), ColorToArgb(0x0000FF));
}

TEST(PageControlPaint, ThreeSliceSkinKeepsItsEnds) {
  // A 6 x 2 skin: columns red, green, blue, yellow, cyan, magenta; bottom-left is transparent,
  // so the key colour is red.
  TBitmap skin(6, 2);
  // The values have red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. Six different
  // columns make it visible where each target pixel came from.
  const TColor cols[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) skin.Canvas().SetPixel(x, y, cols[x]);
  // At width 9 the two ends take 3 columns each and leave 3 for the middle: red, green, blue, then
  // blue, blue, yellow, then yellow, cyan, magenta. At width 6 the ends meet and nothing is
  // stretched.
  struct {
    const char* name;
    int width;
    std::vector<TColor> row;  // clWhite where the key colour leaves the target
  } rows[] = {
      {"unscaled", 6, {clWhite, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, clWhite}},
      // The 2-pixel slice from column 2 (blue, yellow) stretched to 3 pixels.
      {"stretched", 9,
       {clWhite, 0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000, 0x00FFFF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
        clWhite}},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The target is wider than either row and starts out white, so a white pixel means that
    // nothing was drawn there.
    TBitmap target(12, 2);
    DrawTabBitmapHorz(skin, target.Canvas(), 0, row.width, 0);
    // Each row has one entry more than its width. That last white one checks that the drawing
    // stops at the given width.
    for (std::size_t x = 0; x < row.row.size(); ++x)
      EXPECT_EQ(target.Image().Pixel(static_cast<int>(x), 0), ColorToArgb(row.row[x])) << x;
  }
}
