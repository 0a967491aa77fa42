// The memo drop-down: MemoText shown on one line in the edit, the memo's working copy kept or
// dropped at closing, the keys that stay in the memo, and opening on entry.
#include "controls/dropdown/AdvMemoDropDown.h"

#include "controls/dropdown/DropDownDrawing.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct MemoFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvMemoDropDown dd;

  MemoFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 300, 360, 240);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 200, 21);
    form.Show();
  }
  ~MemoFixture() override {
    // The tests' handlers capture local variables by reference, and those are gone when this
    // destructor runs. Both handlers are cleared first because closing the pop-up can call them.
    dd.OnDropUp = nullptr;
    dd.OnMemoChange = nullptr;
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  std::vector<String> Lines() { return dd.MemoText().ToVector(); }
};

// Makes a text printable in a failure trace; characters from 128 up become question marks.
std::string Narrow(const String& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? char(c) : '?';
  return out;
}
}  // namespace

TEST_F(MemoFixture, EditShowsTheFirstLineOrTheWholeText) {
  struct Case {
    const char16_t* text;
    bool editable;
    int width;
    // A read-only edit shows the first line, with "..." added only when more lines follow. An
    // editable one shows every line, each ended by a line break, so "def" gains one too.
    const char16_t* shown;  // null: the first line cut to fit, with "..."
  } cases[] = {
      {u"abc\r\ndef", false, 200, u"abc..."},
      {u"abc", false, 200, u"abc"},
      {u"", false, 200, u""},
      {u"abc\r\ndef", true, 200, u"abc\r\ndef\r\n"},
      {u"a first line far too long for the edit\r\nnext", false, 90, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    dd.SetEditorEnabled(c.editable);
    dd.SetBounds(20, 20, c.width, 21);
    dd.MemoText().SetText(c.text);
    if (c.shown) {
      EXPECT_EQ(dd.Text(), c.shown);
      continue;
    }
    const String t = dd.Text();
    // Guards the arithmetic below: with four or more characters, size() - 3 leaves at least one
    // character of the original line before the dots.
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t.substr(t.size() - 3), u"...");
    EXPECT_EQ(String(c.text).compare(0, t.size() - 3, t, 0, t.size() - 3), 0);
    TCanvas& canvas = dd.Canvas();
    // The width depends on the font, so the canvas must carry the control's font before the shown
    // text is measured against the edit's rectangle.
    canvas.Font().Assign(dd.Font());
    EXPECT_LT(MeasureTextSize(canvas, t).cx, dd.GetEditRect().Width());
  }
}

TEST_F(MemoFixture, ClickOutsideKeepsWhatWasTypedInTheMemo) {
  dd.SetEditorEnabled(false);
  dd.MemoText().SetText(u"abc\r\ndef");
  int changes = 0;
  dd.OnMemoChange = [&](TAdvMemoDropDown*) { ++changes; };
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  EXPECT_EQ(dd.Memo().Text(), u"abc\r\ndef");
  EXPECT_EQ(dd.Memo().Parent(), &dd.DropDownForm()->Surface());
  EXPECT_EQ(dd.DropDownForm()->BoundsRect().Width(), dd.Width());
  dd.Memo().SimulateTyping(u"first\r\nsecond\r\nthird");
  // The whole typed string counts as one change, though it holds three lines.
  EXPECT_EQ(changes, 1);
  // Typing in the memo leaves MemoText until the pop-up hides.
  EXPECT_EQ(Lines(), (std::vector<String>{u"abc", u"def"}));
  // Deactivating the pop-up stands for a click outside it, which closes it accepted: the working
  // copy replaces MemoText and the edit shows its new first line.
  dd.DropDownForm()->Deactivate();
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(Lines(), (std::vector<String>{u"first", u"second", u"third"}));
  EXPECT_EQ(dd.Text(), u"first...");
  EXPECT_EQ(dd.SelLength(), 0);
}

TEST_F(MemoFixture, EscInTheMemoDropsWhatWasTyped) {
  dd.MemoText().SetText(u"abc\r\ndef");
  bool cancelled = false;
  dd.OnDropUp = [&](TAdvCustomDropDown*, bool c) { cancelled = c; };
  dd.ShowDropDown();
  dd.Memo().SimulateTyping(u"changed");
  // The key goes to the memo, not to the drop-down, so this covers the memo passing Esc on as a
  // cancelled close.
  dd.Memo().SimulateNativeKey(VK_ESCAPE, 0, u"\x1b");
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Lines(), (std::vector<String>{u"abc", u"def"}));
}

// The base's cancelled close writes back the text last set through the Text setter; MemoText
// must still come back as it was when the pop-up opened.
TEST_F(MemoFixture, CancelledCloseRestoresTheOpeningMemoTextNotTheSavedText) {
  dd.SetEditorEnabled(false);
  // Makes the saved text differ from the memo's. Restoring only the saved text would leave "saved"
  // in the edit and fail both checks at the end.
  dd.WriteText(u"saved");
  dd.MemoText().SetText(u"one\r\ntwo");
  ASSERT_EQ(dd.Text(), u"one...");
  dd.ShowDropDown();
  dd.Memo().SimulateTyping(u"typed");
  dd.HideDropDown(true);
  EXPECT_EQ(Lines(), (std::vector<String>{u"one", u"two"}));
  EXPECT_EQ(dd.Text(), u"one...");
}

TEST_F(MemoFixture, KeysInTheMemoStayThereUnlessTheyClose) {
  dd.MemoText().SetText(u"abc");
  dd.ShowDropDown();
  TMemoEdit& memo = dd.Memo();
  // Enter adds a line and leaves the pop-up open.
  memo.SimulateNativeKey(VK_END);
  memo.SimulateNativeKey(VK_RETURN, 0, u"\r");
  memo.SimulateNativeKey('X', 0, u"x");
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_EQ(memo.Text(), u"abc\r\nx");
  // Ctrl+A selects the whole text.
  memo.SimulateNativeKey('A', ssCtrl);
  EXPECT_EQ(memo.SelText(), u"abc\r\nx");
  // F4 closes accepted, keeping the new line.
  memo.SimulateNativeKey(VK_F1 + 3);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(Lines(), (std::vector<String>{u"abc", u"x"}));
  // Alt+Up closes accepted too.
  dd.ShowDropDown();
  memo.SimulateNativeKey(VK_UP, ssAlt);
  EXPECT_FALSE(dd.DroppedDown());
}

TEST_F(MemoFixture, MemoTakesTheSettingsAtOpeningAndHonoursMaxLength) {
  dd.MemoText().SetText(u"abc");
  // The limit equals the length of "abc", so the memo is already full and the typed d must be
  // refused. Read-only is switched off to leave the limit as the only reason for that.
  dd.SetMaxLength(3);
  dd.SetMemoReadOnly(false);
  dd.MemoScrollBars = ssVertical;
  dd.ShowDropDown();
  TMemoEdit& memo = dd.Memo();
  EXPECT_EQ(memo.MaxLength(), 3);
  EXPECT_EQ(memo.ScrollBars(), ssVertical);
  memo.SimulateNativeKey(VK_END);
  memo.SimulateNativeKey('D', 0, u"d");
  EXPECT_EQ(memo.Text(), u"abc");
  // Read-only reaches the open memo at once.
  dd.SetMemoReadOnly(true);
  EXPECT_TRUE(memo.ReadOnly());
}

TEST_F(MemoFixture, RightClickInTheMemoShowsMemoPopup) {
  TPopupMenu menu;
  menu.Add(u"挿入");
  std::vector<TPopupMenu*> shown;
  // The handler takes the place of a real menu and records which one was asked for.
  SetPopupMenuHandlerForTesting([&](TPopupMenu& m, TPoint) {
    shown.push_back(&m);
    return -1;
  });
  dd.MemoPopup = &menu;
  dd.ShowDropDown();
  dd.Memo().SimulateContextMenu(10, 10);
  EXPECT_EQ(shown, (std::vector<TPopupMenu*>{&menu}));
  dd.HideDropDown(false);
  // The handler refers to the local vector, so it is removed before that goes out of scope.
  SetPopupMenuHandlerForTesting(nullptr);
}

TEST_F(MemoFixture, TypingInTheEditRewritesMemoText) {
  dd.SetEditorEnabled(true);
  dd.MemoText().SetText(u"abc\r\ndef");
  // With an editable edit, new text replaces all the memo's lines: two lines become the single
  // one.
  dd.SetText(u"single");
  EXPECT_EQ(Lines(), (std::vector<String>{u"single"}));
  EXPECT_EQ(dd.GetEditorText(), u"single");
}

TEST_F(MemoFixture, AutoDropOpensOnEntryAndClosingDoesNotReopen) {
  dd.AutoDrop = true;
  dd.HandleFocusChange(true);
  ASSERT_TRUE(dd.DroppedDown());
  dd.HideDropDown(false);
  // Runs whatever the close has queued, so that a delayed reopening would show up before the
  // check. AutoDrop itself must stay on for the next entry.
  Application()->ProcessMessages();
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_TRUE(dd.AutoDrop);
}
