// The detail drop-down: selection by index, completion of typed text from the captions, Enter and
// Esc, the open list's keys, clicks and cancel, the look-up of a pure selector, and the rows.
#include "controls/dropdown/AdvDetailDropDown.h"

#include "platform/windows/Forms.h"
#include "platform/windows/Timers.h"

#include <gtest/gtest.h>

namespace {
// Drives a drop-down of three items (Apple, Apricot, Banana) with simulated keys and clicks, and
// checks the text, the selected part, the index and how often OnSelect fired. The fixture pins the
// work area before the form is placed, and closes the pop-up before it takes that area away again.
// Type feeds the edit letter by letter, so completion runs after each one, and Selected reads back
// the part that completion added. Tests open the list before they reach for its selector or panel.
// The painting tests render the panel to an image and look for pixels of a known colour.
struct DetailFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvDetailDropDown dd;
  int selects = 0;

  DetailFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 300, 300, 200);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 200, 21);
    for (const char16_t* caption : {u"Apple", u"Apricot", u"Banana"}) {
      TDetailItem* item = dd.Items().Add();
      item->SetCaption(caption);
      item->Notes = u"<i>果物</i>";
    }
    dd.OnSelect = [this](TAdvDetailDropDown*) { ++selects; };
    form.Show();
  }
  ~DetailFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  // Sends one key press per character, with the virtual key code and the character apart: 'a' (97)
  // goes as key 65 with the text "a". Backspace has its own key code, and other characters serve
  // as their own code.
  void Type(const char16_t* keys) {
    for (const char16_t* k = keys; *k; ++k) {
      const TKey key = *k == u'\b' ? TKey(VK_BACK) : TKey(*k >= u'a' && *k <= u'z' ? *k - 32 : *k);
      SimulateKey(dd, key, 0, String(1, *k));
    }
  }
  String Selected() const { return dd.Text().substr(dd.SelStart(), dd.SelLength()); }
};
}  // namespace

TEST_F(DetailFixture, ItemIndexShowsTheCaptionAndFiresOnSelectOnChangeOnly) {
  // The rows run in order on one control, so each starts from the index the last one left. Setting
  // 1 twice fires once, 5 and -2 lie outside the three items and leave Apricot standing, and -1
  // clears the text without firing.
  struct Case {
    int value;
    int index;
    const char16_t* text;
    int selects;
  } cases[] = {
      {1, 1, u"Apricot", 1}, {1, 1, u"Apricot", 0}, {5, 1, u"Apricot", 0},
      {-2, 1, u"Apricot", 0}, {-1, -1, u"", 0},    {-1, -1, u"", 0},
      {2, 2, u"Banana", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    selects = 0;
    dd.SetItemIndex(c.value);
    EXPECT_EQ(dd.ItemIndex(), c.index);
    EXPECT_EQ(dd.Text(), std::u16string(c.text));
    EXPECT_EQ(selects, c.selects);
  }
  // The whole caption is selected.
  EXPECT_EQ(Selected(), u"Banana");
}

TEST_F(DetailFixture, TypingCompletesFromTheFirstCaptionThatBeginsSo) {
  // The typed letters keep their case and only the rest comes from the caption: "ap" plus "ple".
  // That rest is selected, so the next key replaces it: r turns "ap" into "apr", which Apple no
  // longer fits and Apricot does. The index follows at once, yet OnSelect stays silent.
  Type(u"ap");
  EXPECT_EQ(dd.Text(), u"apple");
  EXPECT_EQ(Selected(), u"ple");
  EXPECT_EQ(dd.ItemIndex(), 0);
  EXPECT_EQ(selects, 0);
  Type(u"r");
  EXPECT_EQ(dd.Text(), u"apricot");
  EXPECT_EQ(Selected(), u"icot");
  EXPECT_EQ(dd.ItemIndex(), 1);
  // No caption begins with ABX: the text is what was typed.
  dd.WriteText(u"");
  Type(u"abx");
  EXPECT_EQ(dd.Text(), u"abx");
  EXPECT_EQ(dd.SelStart(), 3);
  EXPECT_EQ(selects, 0);
}

TEST_F(DetailFixture, WhatStoodAfterTheCaretGoesWhenNothingMatches) {
  // With the caret after q, the typed r gives "qr" and not "qrxyz": the old tail is dropped even
  // though no caption was found to replace it.
  dd.WriteText(u"qxyz");
  dd.SetSelStart(1);
  Type(u"r");
  EXPECT_EQ(dd.Text(), u"qr");
  EXPECT_EQ(dd.SelStart(), 2);
}

TEST_F(DetailFixture, BackspaceTurnsCompletionOffUntilTheNextLetter) {
  Type(u"a");
  EXPECT_EQ(dd.Text(), u"apple");
  // After "a" the selected part is "pple", and Backspace deletes just that. Completing again here
  // would put it straight back, and the user could never shorten the text.
  Type(u"\b");
  EXPECT_EQ(dd.Text(), u"a");
  Type(u"p");
  EXPECT_EQ(dd.Text(), u"apple");
  EXPECT_EQ(Selected(), u"ple");
}

TEST_F(DetailFixture, EnterSelectsTheItemWhoseCaptionTheTextIsExactly) {
  // The match on Enter respects case, unlike completion: "banana" selects nothing, while "Banana"
  // selects item 2 and fires once.
  struct Case {
    const char16_t* text;
    int index, selects;
  } cases[] = {{u"banana", -1, 0}, {u"Banana", 2, 1}, {u"Cherry", -1, 0}};
  for (const Case& c : cases) {
    // Copies exactly six characters, the length of every text in the table; a case of another
    // length needs a different end here.
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + 6));
    dd.SetItemIndex(-1);
    // Delete turns completion off, so the text stays as written.
    SimulateKey(dd, VK_DELETE);
    dd.WriteText(c.text);
    EXPECT_EQ(dd.ItemIndex(), -1);
    selects = 0;
    SimulateKey(dd, VK_RETURN, 0, u"\r");
    EXPECT_EQ(dd.ItemIndex(), c.index);
    EXPECT_EQ(selects, c.selects);
  }
  // Typed and completed to Banana, the index is stored already: Enter fires nothing.
  dd.WriteText(u"");
  Type(u"ban");
  EXPECT_EQ(dd.Text(), u"banana");
  EXPECT_EQ(dd.ItemIndex(), 2);
  selects = 0;
  SimulateKey(dd, VK_RETURN, 0, u"\r");
  EXPECT_EQ(selects, 0);
}

TEST_F(DetailFixture, ClosedEditStepsTheItemsWithUpAndDown) {
  struct Step {
    TKey key;
    int index;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_UP, 0},
               {VK_UP, 0}};
  for (const Step& s : steps) {
    SimulateKey(dd, s.key);
    EXPECT_EQ(dd.ItemIndex(), s.index);
    EXPECT_FALSE(dd.DroppedDown());
  }
  // Seven keys but five changes: the fourth Down at the last item and the last Up at the first one
  // move nothing and so fire nothing.
  EXPECT_EQ(selects, 5);
}

TEST_F(DetailFixture, OpenListKeysMoveTheSelectionAndEscBringsBackTheOpeningItem) {
  dd.SetItemIndex(0);
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  TAdvCustomItemSelector& s = *dd.ItemSelector();
  EXPECT_EQ(s.Items().Count(), 3);
  EXPECT_EQ(s.ItemIndex(), 0);
  SimulateKey(dd, VK_DOWN);
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_EQ(s.ItemIndex(), 1);
  EXPECT_EQ(dd.ItemIndex(), 1);
  EXPECT_EQ(dd.Text(), u"Apricot");
  // VK_NEXT is Page Down; from item 1 it stops at the last item, 2.
  SimulateKey(dd, VK_NEXT);
  EXPECT_EQ(dd.ItemIndex(), 2);
  SimulateKey(dd, VK_HOME);
  EXPECT_EQ(dd.ItemIndex(), 0);
  SimulateKey(dd, VK_END);
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_TRUE(dd.DroppedDown());
  // The keys before this changed the edit's own index while the list was open, so Esc has to bring
  // back item 0, stored at the opening, and not merely close.
  SimulateKey(dd, VK_ESCAPE, 0, u"\x1b");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 0);
  EXPECT_EQ(dd.Text(), u"Apple");
}

TEST_F(DetailFixture, AClickOnARowAcceptsItAndCloses) {
  dd.ShowDropDown();
  TAdvCustomItemSelector& s = *dd.ItemSelector();
  const TRect row = s.SelectorPanel()->ItemRect(2);
  // An empty rectangle would put the click below outside the row, so the test stops here instead
  // of failing later for an unclear reason.
  ASSERT_GT(row.Height(), 0);
  SimulateClick(*s.SelectorPanel(), TMouseButton::mbLeft, row.Left + 5, row.Top + 5);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_EQ(dd.Text(), u"Banana");
  EXPECT_EQ(selects, 1);
}

TEST_F(DetailFixture, RowsAreItemHeightHighAndFillTheWidth) {
  for (int height : {22, 40}) {
    SCOPED_TRACE(height);
    dd.ItemHeight = height;
    dd.ShowDropDown();
    const TCustomItemSelector& panel = *dd.ItemSelector()->SelectorPanel();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.ItemRect(i).Height(), height);
    // A lower bound only: the row may be up to 30 pixels narrower than the edit.
    EXPECT_GE(panel.ItemRect(0).Width(), dd.Width() - 30);
    dd.HideDropDown(true);
  }
}

TEST_F(DetailFixture, APureSelectorLooksUpTheKeysTypedWithinHalfASecond) {
  dd.SetEditorEnabled(false);
  dd.ShowDropDown();
  // Keys are sent without text here, so the look-up has to work from the key code alone.
  SimulateKey(dd, 'B');
  EXPECT_EQ(dd.LookupText(), u"B");
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_TRUE(dd.DroppedDown());
  SimulateKey(dd, 'A');
  EXPECT_EQ(dd.LookupText(), u"BA");
  // The timer clears the look-up text; the next key starts afresh.
  FireTimersForTesting();
  EXPECT_EQ(dd.LookupText(), u"");
  SimulateKey(dd, 'A');
  EXPECT_EQ(dd.LookupText(), u"A");
  EXPECT_EQ(dd.ItemIndex(), 0);
  // Keys that type nothing add nothing.
  SimulateKey(dd, VK_F1);
  EXPECT_EQ(dd.LookupText(), u"A");
}

TEST_F(DetailFixture, AnEditableEditLeavesTypedLettersToTheCompletion) {
  dd.ShowDropDown();
  // The list is open, yet the letter goes to the edit's completion and not to the look-up, whose
  // text stays empty.
  Type(u"b");
  EXPECT_EQ(dd.LookupText(), u"");
  EXPECT_EQ(dd.Text(), u"banana");
  EXPECT_EQ(selects, 0);
}

TEST_F(DetailFixture, ACaptionWithoutPictureStartsFourPixelsInAndTwoDown) {
  TDetailItems& items = dd.Items();
  items.Clear();
  items.Add()->SetCaption(u"WWWW");
  dd.CaptionFont().SetColor(clBlack);
  dd.ShowDropDown();
  TCustomItemSelector& panel = *dd.ItemSelector()->SelectorPanel();
  const TRect row = panel.ItemRect(0);
  const TPixelImage image = panel.PaintToImage();
  // Both start beyond the expected range, so if no black pixel is found the upper bounds below
  // fail.
  int left = 1000, top = 1000;
  for (int y = row.Top; y < row.Bottom; ++y)
    for (int x = row.Left; x < row.Right; ++x)
      if ((image.Pixel(x, y) & 0xFFFFFF) == 0) left = std::min(left, x), top = std::min(top, y);
  // The ink of a letter may begin a little after the point where the text is placed, hence a range
  // of pixels and not one exact value.
  EXPECT_GE(left, row.Left + 4);
  EXPECT_LE(left, row.Left + 6);
  EXPECT_GE(top, row.Top + 2);
  EXPECT_LE(top, row.Top + 6);
}

TEST_F(DetailFixture, EnterKeepsTheItemWhoseCaptionOthersBeginWith) {
  // Enter used to complete its accepted text again, from the first caption beginning so.
  dd.Items().Items(0).SetCaption(u"Banana split");
  dd.SetItemIndex(2);
  SimulateKey(dd, VK_END);
  SimulateKey(dd, VK_RETURN, 0, u"\r");
  EXPECT_EQ(dd.Text(), u"Banana");
  EXPECT_EQ(dd.ItemIndex(), 2);
}

TEST_F(DetailFixture, NotesTallerThanTheRowAreCutOffAtItsBottom) {
  TDetailItems& items = dd.Items();
  items.Clear();
  items.Add()->SetCaption(u"Tall");
  items.Items(0).Notes = u"一<br>二<br>三<br>四<br>五<br>六";
  items.Add()->SetCaption(u"Next");
  // Black belongs to the notes alone: the captions get 0x0000FF, which is red because a TColor
  // holds red in its lowest byte.
  dd.NotesFont().SetColor(clBlack);
  dd.CaptionFont().SetColor(0x0000FF);
  dd.ShowDropDown();
  TCustomItemSelector& panel = *dd.ItemSelector()->SelectorPanel();
  const TRect first = panel.ItemRect(0), second = panel.ItemRect(1);
  ASSERT_GT(second.Top, first.Top);
  const TPixelImage image = panel.PaintToImage();
  // The second row holds its own caption (red) only: no black note of the first row.
  auto blackIn = [&](const TRect& r) {
    int black = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if ((image.Pixel(x, y) & 0xFFFFFF) == 0) ++black;
    return black;
  };
  // Shows that the notes are painted at all; without it the zero for the second row would prove
  // nothing.
  EXPECT_GT(blackIn(first), 0);
  EXPECT_EQ(blackIn(second), 0);
}

TEST_F(DetailFixture, AnOwnerDrawingReplacesEveryRow) {
  std::vector<TRect> drawn;
  dd.OnDrawSelectedImage = [&](TAdvDetailDropDown*, TCanvas& c, const TRect& r) {
    drawn.push_back(r);
    c.Brush().SetColor(0x00FF00);
    c.FillRect(r);
  };
  dd.ShowDropDown();
  TCustomItemSelector& panel = *dd.ItemSelector()->SelectorPanel();
  const TPixelImage image = panel.PaintToImage();
  // At least three, since a row may be drawn more than once.
  EXPECT_GE(drawn.size(), 3u);
  const TRect row = panel.ItemRect(2);
  // Green reads the same in a TColor and in a pixel, as only the middle byte is set, so no
  // conversion is needed.
  EXPECT_EQ(image.Pixel(row.Left + row.Width() / 2, row.Top + row.Height() / 2) & 0xFFFFFF,
            0x00FF00u);
}
