// The search footer: its bar's layout and enabling, the edit's Return keys, find next and
// previous with their wrap, type-to-find with the edit's colour, highlighting and closing.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/search/SearchPanel.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// A grid on a shown form with the search footer visible; column 1 holds Texts from row 1 on.
struct FooterGrid {
  TForm form;
  TAdvStringGrid g;
  explicit FooterGrid(const std::vector<String>& Texts) {
    form.SetBounds(0, 0, 640, 300);
    g.SetParent(&form);
    g.SetBounds(0, 0, 620, 280);
    g.SetColCount(3);
    // One row more than there are texts, for the header row 0; the text at index i lands in row i
    // + 1.
    g.SetRowCount(static_cast<int>(Texts.size()) + 1);
    for (std::size_t i = 0; i < Texts.size(); ++i) g.SetCells(1, static_cast<int>(i) + 1, Texts[i]);
    g.SearchFooter.SetVisible(true);
    form.Show();
    Application()->ProcessMessages();
  }
  TSearchPanel& panel() { return g.SearchPanel(); }
  // Replaces the whole text at once instead of key by key. With AutoSearch on this already starts
  // a search, which is why tests that count searches turn it off first.
  void Type(const String& Text) { panel().Edit().SetText(Text); }
  // The row of the last search result, or -1 when that search found nothing.
  int FoundRow() const { return g.SearchLastPos().Y; }
};

}  // namespace

// The children stand in a row from the left. Each button is 90 wide with a gap of 5 after it:
// forward ends at 230, backward starts at 235, highlight at 330 and the match-case box at 425.
TEST(SearchFooter, TheBarSitsAlongTheGridsBottomWithItsChildrenInPlace) {
  FooterGrid f({u"a"});
  TSearchPanel& p = f.panel();
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.Height(), 32);
  EXPECT_EQ(p.Top() + p.Height(), f.g.ClientRect().Bottom);
  EXPECT_EQ(p.ExitButton().BoundsRect(), (TRect{5, 7, 19, 21}));
  EXPECT_EQ(p.Edit().Left(), 25);
  EXPECT_EQ(p.ForwardButton().BoundsRect(), (TRect{140, 5, 230, 28}));
  EXPECT_EQ(p.BackwardButton().Left(), 235);
  EXPECT_EQ(p.HighlightButton().Left(), 330);
  EXPECT_EQ(p.MatchCaseBox().Left(), 425);
  // A hidden highlight button leaves its place to the match-case box.
  f.g.SearchFooter.SetShowHighLight(false);
  // The box moves left by one button and its gap, from 425 to 330.
  EXPECT_EQ(p.MatchCaseBox().Left(), 330);
  f.g.SearchFooter.SetVisible(false);
  EXPECT_FALSE(p.Visible());
}

TEST(SearchFooter, ARightToLeftLocaleMirrorsEveryChild) {
  // The application-wide switch is on only while the grid and its panel are built. The panel keeps
  // the direction in RightToLeft, so the switch can go back before the checks and does not reach
  // other tests.
  Application()->SetRightToLeft(true);
  FooterGrid f({u"a"});
  Application()->SetRightToLeft(false);
  TSearchPanel& p = f.panel();
  ASSERT_TRUE(p.RightToLeft);
  const int w = p.Width();
  // A child of width n at x stands mirrored at w - n - x. The exit button is 14 wide at 5, which
  // gives w - 19; the edit is 110 wide at 25.
  EXPECT_EQ(p.ExitButton().Left(), w - 19);
  EXPECT_EQ(p.Edit().Left(), w - 110 - 25);
  EXPECT_EQ(p.ForwardButton().Left(), w - 90 - 140);
  EXPECT_EQ(p.MatchCaseBox().Left(), w - p.MatchCaseBox().Width() - 425);
}

TEST(SearchFooter, TheButtonsEnableWithTheEditsText) {
  FooterGrid f({u"a"});
  TSearchPanel& p = f.panel();
  // Reads the three states afresh on every call, so one comparison covers all the buttons.
  auto enabled = [&] {
    return std::vector<bool>{p.ForwardButton().Enabled(), p.BackwardButton().Enabled(),
                             p.HighlightButton().Enabled()};
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));
  p.Edit().SetFocus();
  // Sent as a keystroke, not set as text, so the path from the key through the edit to the buttons
  // is covered.
  SimulateKey(p.Edit(), 'X', 0, u"x");
  EXPECT_EQ(p.Edit().Text(), u"x");
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
  SimulateKey(p.Edit(), VK_BACK, 0, u"\b");
  EXPECT_EQ(p.Edit().Text(), u"");
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));
}

TEST(SearchFooter, FindNextAndPreviousWrapAsTheCaseSays) {
  struct Case {
    const char* name;
    bool matchCase, forward;
    std::vector<int> rows;  // found row per click; -1 for not found
  };
  // The range is columns 1 and 2: a search that leaves it finds nothing and the next starts
  // over, except from the range's very first (last) cell, which wraps at once.
  const Case cases[] = {
      {"next", false, true, {1, 2, 4, -1, 1}},
      {"next, match case", true, true, {2, -1, 2}},
      {"previous", false, false, {4, 2, 1, 4, 2}},
      {"previous, match case", true, false, {2, -1, 2}},
  };
  // Ignoring case, rows 1, 2 and 4 match. Going forward, column 2 still follows after row 4, so
  // the search runs out, gives -1, and the next one starts again at row 1. Going backward, the
  // match in row 1 is the first cell of the range, so the search after it wraps to row 4 at once.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FooterGrid f({u"Ab", u"ab", u"x", u"AB"});
    // Otherwise setting the text would already search and move the position the first click starts
    // from.
    f.g.SearchFooter.AutoSearch = false;
    f.panel().MatchCaseBox().SetChecked(k.matchCase);
    f.Type(u"ab");
    std::vector<int> rows;
    for (std::size_t i = 0; i < k.rows.size(); ++i) {
      if (k.forward) f.g.SearchFindNext();
      else f.g.SearchFindPrevious();
      rows.push_back(f.FoundRow());
    }
    EXPECT_EQ(rows, k.rows);
  }
}

TEST(SearchFooter, ReturnFindsNextAndControlReturnPreviousWithoutALineBreak) {
  FooterGrid f({u"ab", u"x", u"ab"});
  f.g.SearchFooter.AutoSearch = false;
  std::vector<TSearchAction> actions;
  // The handler notes each action in order and checks that the edit's text arrives unchanged; a
  // line break taken into the text would fail here as well.
  f.g.OnSearchFooterAction = [&](TAdvStringGrid*, const String& Value, int, int, TSearchAction A) {
    EXPECT_EQ(Value, u"ab");
    actions.push_back(A);
  };
  TRetEdit& edit = f.panel().Edit();
  f.Type(u"ab");
  edit.SetFocus();
  SimulateKey(edit, VK_RETURN, 0, u"\r");
  EXPECT_EQ(f.FoundRow(), 1);
  // Goes on from row 1 and passes over "x" in row 2.
  SimulateKey(edit, VK_RETURN, 0, u"\r");
  EXPECT_EQ(f.FoundRow(), 3);
  // Control turns the direction round, so the search goes back from row 3 to row 1.
  SimulateKey(edit, VK_RETURN, ssCtrl, u"\n");
  EXPECT_EQ(f.FoundRow(), 1);
  // Neither the carriage return nor the line feed sent with the keys has entered the text.
  EXPECT_EQ(edit.Text(), u"ab");
  EXPECT_EQ(actions, (std::vector<TSearchAction>{saFindNext, saFindNext, saFindPrevious}));
}

TEST(SearchFooter, TypingFindsTheFirstMatchAndColoursTheEditWhenThereIsNone) {
  FooterGrid f({u"pear", u"apple", u"plum"});
  TRetEdit& edit = f.panel().Edit();
  bool cancel = false;
  // The handler decides through its reference argument whether the grid searches. It captures
  // cancel by reference, so changing the variable later changes the answer.
  f.g.OnSearchEditChange = [&](TAdvStringGrid*, const String&, bool& Default) { Default = !cancel; };
  f.Type(u"pl");
  // The text may stand anywhere in the cell: "apple" in row 2 contains "pl" and comes before
  // "plum" in row 3.
  EXPECT_EQ(f.g.Row(), 2);
  EXPECT_EQ(edit.Color(), clWindow);
  f.Type(u"plx");
  EXPECT_EQ(f.FoundRow(), -1);
  // Red, as a TColor keeps its red part in the lowest byte.
  EXPECT_EQ(edit.Color(), 0x0000FF);
  // An empty text counts as no failure, so the edit gets its normal colour back.
  f.Type(u"");
  EXPECT_EQ(edit.Color(), clWindow);
  // OnSearchEditChange may keep the grid from searching.
  cancel = true;
  // A search would move to "plum" in row 3, so a current row still at 2 shows that none was made.
  f.Type(u"plum");
  EXPECT_EQ(f.g.Row(), 2);
  // Without AutoSearch typing does not search either.
  cancel = false;
  f.g.SearchFooter.AutoSearch = false;
  f.Type(u"plum");
  EXPECT_EQ(f.g.Row(), 2);
}

TEST(SearchFooter, TheHighlightButtonMarksEveryMatchAndTypingFindsThroughTheMarks) {
  FooterGrid f({u"cat", u"dog", u"concat"});
  TSearchPanel& p = f.panel();
  // Keeps typing from searching, so the first SearchFindNext below starts without an earlier
  // match.
  f.g.SearchFooter.AutoSearch = false;
  f.Type(u"cat");
  // Highlighting writes marks into the cells' own text, around the matching part only, and the row
  // without a match stays as it was.
  SimulateClick(p.HighlightButton(), TMouseButton::mbLeft, 5, 5);
  ASSERT_TRUE(p.HighlightButton().Down());
  EXPECT_EQ(f.g.Cells(1, 1), u"<hi>cat</hi>");
  EXPECT_EQ(f.g.Cells(1, 3), u"con<hi>cat</hi>");
  EXPECT_EQ(f.g.Cells(1, 2), u"dog");
  // The cells contain marks at this point, and the searches must still find "cat" in rows 1 and 3.
  f.g.SearchFindNext();
  EXPECT_EQ(f.FoundRow(), 1);
  f.g.SearchFindNext();
  EXPECT_EQ(f.FoundRow(), 3);
  // Releasing the button takes the marks out again and restores the plain text.
  SimulateClick(p.HighlightButton(), TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(p.HighlightButton().Down());
  EXPECT_EQ(f.g.Cells(1, 3), u"concat");
}

TEST(SearchFooter, FindNextInASearchColumnWithHiddenColumnsSearchesThatColumnsData) {
  FooterGrid f({u"", u"", u""});
  TAdvStringGrid& g = f.g;
  g.SetColCount(4);
  g.SetCells(3, 2, u"needle");
  // A decoy: column 2 has the same text one row higher. It would be found at row 1 if the search
  // looked in the wrong column.
  g.SetCells(2, 1, u"needle");
  g.HideColumn(2);
  // SearchColumn counts real columns. With column 2 hidden, real column 3 is shown at 2, and that
  // is the column the result below reports.
  g.SearchFooter.SearchColumn = 3;
  g.SearchFooter.AutoSearch = false;
  f.Type(u"needle");
  g.SearchFindNext();
  EXPECT_EQ(g.SearchLastPos(), (TPoint{2, 2}));
  // The column has no other match, so going back from it finds nothing; the search after that
  // starts over from the end and finds the same cell again.
  g.SearchFindPrevious();
  EXPECT_EQ(g.SearchLastPos(), (TPoint{-1, -1}));
  g.SearchFindPrevious();
  EXPECT_EQ(g.SearchLastPos(), (TPoint{2, 2}));
}

TEST(SearchFooter, TheCloseButtonReportsAndHidesTheFooter) {
  FooterGrid f({u"a"});
  int closed = 0;
  f.g.OnSearchFooterClose = [&](TAdvStringGrid*) { ++closed; };
  // The point is the middle of the 14 by 14 button. The click must call the handler once and
  // switch off both the footer setting and the panel itself.
  SimulateClick(f.panel().ExitButton(), TMouseButton::mbLeft, 7, 7);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.g.SearchFooter.Visible());
  EXPECT_FALSE(f.panel().Visible());
}

TEST(SearchFooter, ControlFInTheGridFocusesTheEdit) {
  FooterGrid f({u"a"});
  // The shortcut belongs to the grid, so the grid has the focus before the key is sent.
  f.g.SetFocus();
  SimulateKey(f.g, 'F', ssCtrl);
  EXPECT_TRUE(f.panel().Edit().Focused());
}

// The bar with Japanese captions, as the program shows it. With QB_SHOT_DIR set the picture is
// saved there as search-footer.png; with QB_SHOT_HOLD_MS set the form stays on the display.
TEST(SearchFooterShot, TheBarWithCaptionsAndAFoundCell) {
  // Rows 1 and 3 contain the text searched for below, so the first match is in row 1.
  FooterGrid f({u"海辺の夕焼け", u"山の紅葉", u"夕焼けの港"});
  TAdvStringGrid& g = f.g;
  g.SetCells(1, 0, u"題名");
  g.SetColWidths(1, 200);
  g.SearchFooter.SetFindNextCaption(u"次を検索");
  g.SearchFooter.SetFindPrevCaption(u"前を検索");
  g.SearchFooter.SetHighLightCaption(u"強調表示");
  g.SearchFooter.SetMatchCaseCaption(u"大文字と小文字を区別");
  // Only this button gets a hint, so the checks below can tell that ShowHint follows each button's
  // own hint text.
  g.SearchFooter.SetHintFindNext(u"次の一致箇所を検索します");
  f.panel().Edit().SetFocus();
  // AutoSearch has not been turned off here, so setting the text also searches and goes to the
  // found row.
  f.panel().Edit().SetText(u"夕焼け");
  Application()->ProcessMessages();
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(f.panel().ForwardButton().Caption(), u"次を検索");
  EXPECT_TRUE(f.panel().ForwardButton().ShowHint());
  EXPECT_FALSE(f.panel().BackwardButton().ShowHint());
  // Without the variable no picture is made, and the test ends with the checks above.
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    TPixelImage shot = g.PaintToImage();
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/search-footer.png", png);
  }
  // With QB_SHOT_HOLD_MS set the form stays on the display that long.
  if (const char* hold = std::getenv("QB_SHOT_HOLD_MS")) {
    // The steady clock keeps the wait independent of changes to the system time. A value that is
    // no number gives 0, and the loop ends at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(hold));
    // Handling messages keeps the form painted and responsive while it is held, and the short
    // sleep keeps the loop from using a whole processor core.
    while (std::chrono::steady_clock::now() < end) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}
