// The flat combo box: button width limits, label placement, focus colours, borders, the
// disabled flat colour and the list.
#include "controls/grid/editors/FlatCombo.h"

#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/Colors.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// Checks the flat combo box on a parent face, mostly by painting it and reading single pixels. The
// fixture nests form, face and combo and shows the form; tests then set colours, focus, mouse
// position or style and compare the pixels or properties that follow. The members are declared
// from parent to child, so they are destroyed from child to parent. The face has a grey of its
// own, which lets a test tell the parent's colour from the combo's.
struct ComboFixture : ::testing::Test {
  TForm form;
  TCustomControl face;
  TAsgComboBox combo;
  ComboFixture() {
    form.SetBounds(0, 0, 400, 300);
    face.SetParent(&form);
    face.SetBounds(0, 0, 400, 300);
    face.SetColor(0x00E0E0E0);
    combo.SetParent(&face);
    combo.SetBounds(100, 100, 120, 21);
    form.Show();
  }
  // Paints the whole combo anew on each call, so a colour can be read right after a property
  // changes, with no message loop in between. The coordinates count from the combo's own top left
  // corner.
  TColor At(int x, int y) { return ArgbToColor(combo.PaintToImage().Pixel(x, y)); }
};

TEST_F(ComboFixture, ButtonWidthAcceptsOnly14To32) {
  struct Case { int value; int result; };
  // The cases share one combo, so their order matters. A width outside the limits is ignored, not
  // clamped: 13 and 33 leave the initial 19, while 0 and -20 leave the 32 set just before them.
  const Case cases[] = {{13, 19}, {33, 19}, {14, 14}, {32, 32}, {0, 32}, {-20, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    combo.SetButtonWidth(c.value);
    EXPECT_EQ(combo.ButtonWidth(), c.result);
  }
}

TEST(FlatComboLabel, PlacementTable) {
  const TRect b{100, 50, 220, 71};  // 120 x 21
  const int tw = 30, lw = 30, lh = 13, m = 4;
  struct Case { TLabelPosition pos; int left, top; };
  // Worked from the box: left of the combo is 100 - 30 - 4 = 66, above it 50 - 13 - 4 = 33, below
  // it 71 + 4 = 75 and right of it 220 + 4 = 224. Centring gives 50 + (21 - 13) / 2 = 54 down and
  // 100 + (120 - 30) / 2 = 145 across.
  const Case cases[] = {
      {lpLeftTop, 66, 50},       {lpLeftCenter, 66, 54},      {lpLeftBottom, 66, 58},
      {lpTopLeft, 100, 33},      {lpBottomLeft, 100, 75},     {lpLeftTopLeft, 96, 50},
      {lpLeftCenterLeft, 96, 54}, {lpLeftBottomLeft, 96, 58}, {lpTopCenter, 145, 33},
      {lpBottomCenter, 145, 75}, {lpRightTop, 224, 50},       {lpRightCenter, 224, 54},
      {lpRighBottom, 224, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pos));
    EXPECT_EQ(PlaceComboLabel(c.pos, b, tw, lw, lh, m), (TPoint{c.left, c.top}));
  }
  // Halvings cut toward zero: a label taller than the combo.
  EXPECT_EQ(PlaceComboLabel(lpLeftCenter, b, tw, lw, 24, m).Y, 50 + (21 - 24) / 2);
}

TEST_F(ComboFixture, LabelFollowsTheCombo) {
  combo.SetLabelCaption(u"名前");
  ASSERT_NE(combo.Label(), nullptr);
  TLabel& label = *combo.Label();
  // The label is a child of the face, not of the combo, so the combo has to pass on its moves and
  // its visible and enabled states itself. The checks below go through these one by one.
  EXPECT_EQ(label.Parent(), &face);
  EXPECT_EQ(label.Top(), combo.Top());
  EXPECT_EQ(label.Left() + label.Width() + combo.LabelMargin(), combo.Left());
  combo.SetLabelPosition(lpTopLeft);
  combo.SetBounds(50, 60, 120, 21);
  EXPECT_EQ(label.Left(), 50);
  EXPECT_EQ(label.Top(), 60 - label.Height() - 4);
  combo.SetVisible(false);
  EXPECT_FALSE(label.Visible());
  combo.SetVisible(true);
  combo.SetEnabled(false);
  EXPECT_FALSE(label.Enabled());
  combo.SetEnabled(true);
  EXPECT_TRUE(label.Enabled());
  // Set while both are enabled, so the next SetEnabled(false) shows that the flag keeps the label
  // out of the change.
  combo.LabelAlwaysEnabled = true;
  combo.SetEnabled(false);
  EXPECT_TRUE(label.Enabled());
}

TEST_F(ComboFixture, FocusColourComesAndGoes) {
  combo.SetColor(0x00FFFFF0);
  // No form resource is read here, so Loaded is called by hand, after the combo's own colour is
  // set and before the focus swaps it.
  combo.Loaded();
  combo.FocusColor = 0x0080FFFF;
  combo.FocusLabel = true;
  combo.SetLabelCaption(u"色");
  combo.HandleFocusChange(true);
  EXPECT_EQ(combo.Color(), combo.FocusColor);
  EXPECT_TRUE(combo.Label()->Font().Style() & fsBold);
  combo.HandleFocusChange(false);
  EXPECT_EQ(combo.Color(), 0x00FFFFF0);
  EXPECT_FALSE(combo.Label()->Font().Style() & fsBold);
}

TEST_F(ComboFixture, BorderColourGivesWayToFocusBorderWhileFocused) {
  combo.BorderColor = 0x000000FF;
  combo.FocusBorderColor = 0x00FF0000;
  EXPECT_EQ(At(0, 0), combo.BorderColor);
  combo.HandleFocusChange(true);
  EXPECT_EQ(At(0, 0), combo.FocusBorderColor);
  combo.HandleFocusChange(false);
  EXPECT_EQ(At(0, 0), combo.BorderColor);
}

TEST_F(ComboFixture, FlatComboFramesInParentColourUntilHot) {
  combo.SetFlat(true);
  EXPECT_EQ(combo.Color(), face.Color());  // FlatParentColor
  EXPECT_EQ(At(0, 0), face.Color());
  // Not hot: the button's ring is flattened to the face colour.
  const int ringX = combo.Width() - combo.ButtonWidth();
  // With a width of 120 and a button of 19, ringX is 101, the button's first column. clBtnFace is
  // a system colour index, so it must be resolved to RGB before it can equal a painted pixel.
  EXPECT_EQ(At(ringX, 10), TColor(ColorToRGB(clBtnFace)));
  combo.FocusBorder = true;
  SimulateMouseEnter(combo, 5, 5);
  EXPECT_TRUE(combo.MouseInside());
  EXPECT_NE(At(0, 0), face.Color());  // the sunken edge shows while hot
  SimulateMouseLeave(combo);
  EXPECT_EQ(At(0, 0), face.Color());
}

TEST_F(ComboFixture, FlatLineUnderlinesTheTextOnly) {
  combo.SetFlat(true);
  combo.FlatLineColor = 0x000000FF;
  const int bottom = combo.Height() - 1;
  EXPECT_EQ(At(0, bottom), combo.FlatLineColor);
  // At the initial button width this is x = 97, still under the text, while the check below reads
  // x = 118, inside the button.
  EXPECT_EQ(At(combo.Width() - combo.ButtonWidth() - 4, bottom), combo.FlatLineColor);
  EXPECT_NE(At(combo.Width() - 2, bottom), combo.FlatLineColor);  // not under the button
}

TEST_F(ComboFixture, DisablingAFlatComboTakesTheParentColour) {
  combo.SetColor(0x00FFFFFF);
  // Must come before SetFlat, which would otherwise replace the white with the face's colour.
  // Disabling takes the parent's colour even with this off, and enabling brings the white back.
  combo.FlatParentColor = false;
  combo.SetFlat(true);
  EXPECT_EQ(combo.Color(), 0x00FFFFFF);
  combo.SetEnabled(false);
  EXPECT_EQ(combo.Color(), face.Color());
  combo.SetEnabled(true);
  EXPECT_EQ(combo.Color(), 0x00FFFFFF);
}

TEST_F(ComboFixture, ColouredButtonShowsItsColours) {
  combo.ButtonColor = 0x00FF0000;
  combo.ButtonColorHot = 0x0000FF00;
  combo.ButtonBorderColor = 0x000000FF;
  const int cw = combo.Width(), bw = combo.ButtonWidth();
  // Gives 120 - 19 + 2 = 103, the column of the button's border; the fill is read two pixels
  // further in, at 105.
  const int left = cw - bw + 2;  // the button's fill starts one left of its rectangle
  EXPECT_EQ(At(left + 2, 5), combo.ButtonColor);
  EXPECT_EQ(At(left, 5), combo.ButtonBorderColor);
  SimulateMouseMove(combo, cw - 3, 5);
  EXPECT_TRUE(combo.ButtonHover());
  EXPECT_EQ(At(left + 2, 5), combo.ButtonColorHot);
}

TEST_F(ComboFixture, ListPicksAnItemAndReportsTheClose) {
  combo.Items.Add(u"りんご");
  combo.Items.Add(u"みかん");
  combo.Items.Add(u"ぶどう");
  int changes = 0, dropUps = 0;
  combo.OnChange = [&](TCustomEdit*) { ++changes; };
  combo.OnDropUp = [&](TCustomControl*) { ++dropUps; };
  combo.SetDropWidth(0);
  SimulateKey(combo, VK_DOWN, ssAlt);
  ASSERT_TRUE(combo.DroppedDown());
  EXPECT_EQ(combo.List()->Width(), combo.Width());  // drop width 0: the combo's width
  // From no selection the two steps go to item 0 and then item 1, and Return takes みかん. The moves
  // and the pick together raise OnChange once.
  SimulateKey(combo, VK_DOWN);
  SimulateKey(combo, VK_DOWN);
  SimulateKey(combo, VK_RETURN);
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Text(), u"みかん");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dropUps, 1);
  combo.SetDropWidth(200);
  combo.SetDroppedDown(true);
  EXPECT_EQ(combo.List()->Width(), 200);
  // The height skips one pixel and two whole rows, then goes two pixels into the third row, which
  // is item 2. Closing by a click counts as a drop-up just as closing by Return does.
  SimulateClick(*combo.List(), TMouseButton::mbLeft, 5, 1 + combo.ItemHeight() * 2 + 2);
  EXPECT_EQ(combo.Text(), u"ぶどう");
  EXPECT_EQ(dropUps, 2);
}

TEST_F(ComboFixture, ListStyleTakesOnlyItems) {
  combo.Items.Add(u"Abc");
  combo.Items.Add(u"abd");
  combo.SetStyle(csDropDownList);
  combo.SetText(u"free text");
  combo.SetStyle(csDropDownList);
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), u"");
  SimulateKey(combo, 'A', 0, u"a");
  EXPECT_EQ(combo.ItemIndex(), 0);
  // The search ignores case and goes on from the current item: the first "a" finds Abc, the second
  // moves to abd.
  SimulateKey(combo, 'A', 0, u"a");
  EXPECT_EQ(combo.ItemIndex(), 1);
  // An index past the two items clears the selection instead of stopping at the last one.
  combo.SetItemIndex(5);
  EXPECT_EQ(combo.ItemIndex(), -1);
}

}  // namespace
