// The edit with a button and the unit edit: clicks and F4, the disabled editor, the unit
// split and pop-up, the button's colours and the layout of text, unit and button.
#include "controls/grid/editors/EditBtn.h"

#include "controls/grid/GridTestSupport.h"
#include "platform/gdi/Colors.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"

#include <gtest/gtest.h>

namespace {

// Drives the button edit and the unit edit with simulated mouse and key input, then checks their
// text, events, rectangles and painted pixels. The form belongs to the fixture, so it outlives the
// edits, which are locals of each test placed on it. A test may set a handler that answers the
// pop-up menu at once; it captures locals of that test, so the destructor removes it. The unit
// split needs no form and runs without the fixture.
struct EditBtnFixture : ::testing::Test {
  TForm form;
  EditBtnFixture() {
    form.SetBounds(0, 0, 300, 200);
    form.Show();
  }
  ~EditBtnFixture() override { SetPopupMenuHandlerForTesting(nullptr); }
};

TEST_F(EditBtnFixture, ButtonAndF4FireOnClickBtnWithTheirSender) {
  TAsgEditBtn edit;
  edit.SetParent(&form);
  edit.SetBounds(10, 10, 120, 22);
  std::vector<TCustomControl*> senders;
  edit.OnClickBtn = [&](TCustomControl* s) { senders.push_back(s); };
  TAdvSpeedButton& sb = edit.Button().SpeedButton();
  SimulateMouseDown(sb, TMouseButton::mbLeft, 3, 3);
  EXPECT_TRUE(sb.Down());
  SimulateMouseUp(sb, TMouseButton::mbLeft, 40, 40);  // released off the button: still a click
  SimulateKey(edit, kF4);
  SimulateKey(edit, kF4, ssCtrl);  // not with Ctrl or Alt
  SimulateKey(edit, kF4, ssAlt);
  ASSERT_EQ(senders.size(), 2u);
  // A click reports the button part and F4 reports the edit, so a handler cannot count on one
  // sender.
  EXPECT_EQ(senders[0], &edit.Button());
  EXPECT_EQ(senders[1], &edit);
}

TEST_F(EditBtnFixture, DisabledEditorIgnoresTypingPasteAndCut) {
  TAsgEditBtn edit;
  edit.SetParent(&form);
  int clicks = 0;
  edit.OnClickBtn = [&](TCustomControl*) { ++clicks; };
  edit.EditorEnabled = false;
  // Setting the text from code still works while the editor is disabled; only the user's changes
  // are refused.
  edit.SetText(u"abc");
  SimulateKey(edit, 'X', 0, u"x");
  SetClipboardText(u"pasted");
  edit.PasteFromClipboard();
  // Gives the cut something to remove, so that unchanged text proves it was refused.
  edit.SelectAll();
  edit.CutToClipboard();
  EXPECT_EQ(edit.Text(), u"abc");
  // The button's action stays available by key although the text cannot be edited.
  SimulateKey(edit, kF4);
  EXPECT_EQ(clicks, 1);
  edit.EditorEnabled = true;
  edit.SetSelStart(3);
  SimulateKey(edit, 'D', 0, u"d");
  EXPECT_EQ(edit.Text(), u"abcd");
}

TEST(UnitEditBtn, ValueWithUnitSplitsOnTheFirstMatchingUnit) {
  struct Case { std::vector<const char16_t*> units; const char16_t* input; const char16_t* text; const char16_t* unit; };
  const Case cases[] = {
      {{u"kg", u"g"}, u"5kg", u"5", u"kg"},
      {{u"kg", u"g"}, u"5 lb", u"0", u""},  // no unit: nothing changes
      {{u"g", u"kg"}, u"5kg", u"5k", u"g"},  // the first entry that ends the text wins
      {{u"kg"}, u"kg", u"", u"kg"},
      {{u"kg"}, u"5kgx", u"0", u""},  // inside the text, not at its end
      {{}, u"5kg", u"0", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.input));
    // A new edit for each case, starting with the text 0 and no unit. These are the values the
    // cases without a match expect to find again.
    TAsgUnitEditBtn edit;
    for (const char16_t* u : c.units) edit.UnitsRef().Add(u);
    edit.SetValueWithUnit(c.input);
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.UnitID(), c.unit);
    // Text and unit are simply joined: "5k" and "g" give "5kg" again, while an input that did not
    // match gives "0".
    EXPECT_EQ(edit.GetValueWithUnit(), String(c.text) + c.unit);
  }
}

TEST_F(EditBtnFixture, UnitPopupChangesTheUnitAndReportsRealChangesOnly) {
  TAsgUnitEditBtn edit;
  edit.SetParent(&form);
  edit.SetBounds(10, 10, 120, 22);
  edit.UnitsRef().Add(u"kg");
  edit.UnitsRef().Add(u"g");
  edit.SetUnitID(u"kg");
  std::vector<String> changes;
  edit.OnUnitChanged = [&](TCustomControl* s, const String& u) {
    EXPECT_EQ(s, &edit);
    changes.push_back(u);
  };
  TCustomControl* clickSender = nullptr;
  edit.OnClickBtn = [&](TCustomControl* s) { clickSender = s; };
  // The index of the menu entry the handler chooses: 0 is kg, 1 is g.
  int pick = 0;
  std::vector<String> shown;
  TPoint at;
  SetPopupMenuHandlerForTesting([&](TPopupMenu& m, TPoint p) {
    shown.clear();
    for (int i = 0; i < m.Count(); ++i) shown.push_back(m.Items(i).Caption);
    at = p;
    return pick;
  });
  SimulateClick(edit.Button().SpeedButton(), TMouseButton::mbLeft, 2, 2);
  EXPECT_EQ(shown, (std::vector<String>{u"kg", u"g"}));
  // The unit edit reports itself as the sender of a button click, unlike the plain edit, which
  // reports its button part.
  EXPECT_EQ(clickSender, &edit);
  EXPECT_TRUE(changes.empty());  // the current unit again
  // The edit is 120 wide with 2 of border on each side, which leaves 116 inside. The menu opens 15
  // back from the inner right edge, at x = 103, and at the inner bottom edge, y = 20.
  EXPECT_EQ(at, edit.ClientToScreen({2 + 116 - 15, 22 - 2}));
  pick = 1;
  SimulateKey(edit, kF4);
  EXPECT_EQ(edit.UnitID(), u"g");
  EXPECT_EQ(changes, std::vector<String>{u"g"});
  // Command numbers count from 1, so with two units only 1 and 2 are in the list. Others change
  // nothing and raise no event.
  for (int id : {0, 3, -1}) edit.UnitCommand(id);  // outside the list
  EXPECT_EQ(edit.UnitID(), u"g");
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(EditBtnFixture, UnitSpaceLaysOutTextUnitAndButton) {
  TAsgUnitEditBtn edit;
  edit.SetParent(&form);
  // Without a border the client area is the full 120, so the sums below need no border offset.
  edit.SetBorderStyle(bsNone);
  edit.SetBounds(10, 10, 120, 22);
  const int buttonLeft = 120 - edit.ButtonPartWidth();
  EXPECT_EQ(edit.Button().Left(), buttonLeft - 1);
  // 28 is made up of the 3 between unit and button, the 20 of the unit and the 5 kept free after
  // the text.
  EXPECT_EQ(edit.TextRect().Right, buttonLeft - 28);
  EXPECT_EQ(edit.UnitRect().Right, buttonLeft - 3);
  EXPECT_EQ(edit.UnitRect().Width(), 20);
  EXPECT_EQ(edit.Alignment(), taRightJustify);
  TAsgEditBtn plain;
  plain.SetParent(&form);
  plain.SetBorderStyle(bsNone);
  plain.SetBounds(10, 40, 120, 22);
  // Without a unit only the gap of 5 remains between text and button.
  EXPECT_EQ(plain.TextRect().Right, 120 - plain.ButtonPartWidth() - 5);
  plain.SetButtonWidth(30);
  EXPECT_EQ(plain.ButtonPartWidth(), 30);
  EXPECT_EQ(plain.TextRect().Right, 120 - 30 - 5);
}

TEST_F(EditBtnFixture, ColouredButtonShowsHotAndDownColours) {
  TAsgEditBtn edit;
  edit.SetParent(&form);
  edit.SetBounds(10, 10, 120, 22);
  edit.SetButtonCaption(u"...");
  TAsgEditButton& part = edit.Button();
  part.ButtonColor = 0x00FF0000;      // blue
  part.ButtonColorHot = 0x0000FF00;   // green
  part.ButtonColorDown = 0x000000FF;  // red
  TAdvSpeedButton& sb = part.SpeedButton();
  // Paints the button anew on each call, so it reads the colour of the current state.
  auto corner = [&] { return ArgbToColor(sb.PaintToImage().Pixel(0, 0)); };
  EXPECT_EQ(corner(), part.ButtonColor);
  SimulateMouseEnter(sb, 2, 2);
  EXPECT_EQ(corner(), part.ButtonColorHot);
  SimulateMouseDown(sb, TMouseButton::mbLeft, 2, 2);
  EXPECT_EQ(corner(), part.ButtonColorDown);
  // The caption is black and moves one pixel right and down while pressed.
  auto inkLeft = [&] {
    // Scans column by column from the left and gives the first x that holds a black pixel, or -1
    // when there is none.
    TPixelImage img = sb.PaintToImage();
    for (int x = 0; x < img.Width(); ++x)
      for (int y = 0; y < img.Height(); ++y)
        if (ArgbToColor(img.Pixel(x, y)) == clBlack) return x;
    return -1;
  };
  const int downLeft = inkLeft();
  SimulateMouseUp(sb, TMouseButton::mbLeft, 2, 2);
  const int upLeft = inkLeft();
  // Makes sure a caption was found at all before the two positions are compared.
  ASSERT_GE(upLeft, 0);
  EXPECT_EQ(downLeft, upLeft + 1);
}

}  // namespace
