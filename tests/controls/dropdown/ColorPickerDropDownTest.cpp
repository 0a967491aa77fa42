// The colour picker drop-down: the default colours, selection by item and by colour, the value
// texts, the four pop-up styles with their sizes, choosing in each, cancelling back to the
// opening colour, wheel and keys with the incremental look-up, and the swatch in the edit.
#include "controls/dropdown/AdvColorPickerDropDown.h"

#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AdvColorPickerDropDown;

namespace {
struct PickerFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvColorPickerDropDown dd;
  std::vector<int> selects;  // ItemIndex at each OnSelect

  PickerFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 200, 400, 300);
    dd.SetParent(&form);
    dd.SetBounds(20, 30, 160, 21);
    form.Show();
    dd.OnSelect = [this](TAdvColorPickerDropDown* p) { selects.push_back(p->ItemIndex()); };
  }
  ~PickerFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  String Text() {
    String t;
    dd.GetColorValueText(t);
    return t;
  }
  void Key(TKey key, TShiftState shift = 0) { SimulateKey(dd, key, shift); }
  TRect PopupRect() { return dd.DropDownForm()->BoundsRect(); }
};
}  // namespace

TEST_F(PickerFixture, DefaultColoursAndSelectionByColour) {
  EXPECT_EQ(dd.Colors().Count(), 0);
  EXPECT_FALSE(dd.EditorEnabled());
  EXPECT_EQ(dd.DropDownHeight(), 200);
  dd.InitDefaultColors();
  ASSERT_EQ(dd.Colors().Count(), 16);
  EXPECT_EQ(dd.Colors().Items(0).Caption(), u"Black");
  EXPECT_EQ(dd.Colors().Items(15).Color(), clWhite);
  dd.SetSelectedColor(0x0000FF);
  EXPECT_EQ(dd.ItemIndex(), 9);
  EXPECT_EQ(dd.Colors().Items(9).Caption(), u"Red");
  EXPECT_EQ(selects, std::vector<int>{9});
  EXPECT_EQ(Text(), u"Red");
  dd.SetSelectedColor(0x0000FF);  // unchanged: nothing
  EXPECT_EQ(selects.size(), 1u);
  // No item has this colour: the item stays.
  dd.SetSelectedColor(0x123456);
  EXPECT_EQ(dd.ItemIndex(), 9);
  EXPECT_EQ(dd.SelectedColor(), TColor(0x123456));
  dd.ColorValueText = cvtHTML;
  dd.SetItemIndex(-1);
  EXPECT_EQ(dd.SelectedColor(), TColor(0x123456));
  EXPECT_EQ(Text(), u"#563412");
}

TEST_F(PickerFixture, ItemIndexIgnoresValuesBeyondTheColoursAndFiresEveryTime) {
  dd.InitDefaultColors();
  dd.SetItemIndex(16);
  EXPECT_EQ(dd.ItemIndex(), -1);
  EXPECT_TRUE(selects.empty());
  dd.SetItemIndex(2);
  dd.SetItemIndex(2);
  EXPECT_EQ(dd.SelectedColor(), TColor(0x008000));
  dd.SetItemIndex(-7);  // clears the item, keeps the colour
  EXPECT_EQ(dd.ItemIndex(), -1);
  EXPECT_EQ(dd.SelectedColor(), TColor(0x008000));
  EXPECT_EQ(selects, (std::vector<int>{2, 2, -1}));
}

TEST_F(PickerFixture, ValueTextsOutsideTheList) {
  dd.SetColorSelectionStyle(csDiscrete);
  struct Case {
    TColor colour;
    TColorValueText kind;
    const char16_t* text;
  } cases[] = {
      {0x0080FF, cvtRGB, u"Red:255,Green:128,Blue:0"},
      {0x0080FF, cvtHex, u"0080FF"},
      {0x0000FF, cvtHex, u"0000FF"},  // the colour value itself: blue-green-red
      {clBtnFace, cvtHex, u"8000000F"},
      {0x123456, cvtHTML, u"#563412"},
      {0x0080FF, cvtHTML, u"#FF8000"},
      {0x0000FF, cvtWebName, u"clWebRed"},
      {0xFAFAFF, cvtWebName, u"clWebSnow"},
      {0xFFFF00, cvtWebName, u"clWebAqua"},  // cyan's value answers with the first name
      {0x123456, cvtWebName, u"#563412"},
      {0x0080FF, cvtNone, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " kind " << c.kind);
    dd.SetSelectedColor(c.colour);
    dd.ColorValueText = c.kind;
    EXPECT_EQ(Text(), c.text);
  }
  EXPECT_EQ(WebColorCount(), 138);
}

TEST_F(PickerFixture, ListOpensWithTheColoursAndAClickChoosesAndCloses) {
  dd.InitDefaultColors();
  dd.SetItemIndex(3);
  selects.clear();
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  TAdvCustomItemSelector* s = dd.ItemSelector();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(dd.DropDownControl(), s);
  EXPECT_EQ(s->Items().Count(), 16);
  EXPECT_EQ(s->SelectorType(), stColor);
  EXPECT_EQ(s->ItemIndex(), 3);
  EXPECT_EQ(s->Items().Items(12).Caption(), u"Blue");
  EXPECT_TRUE(selects.empty());  // showing the choice is no choice
  // The list is taller than the pop-up: a scroll bar, and the pop-up is wider by its width. The
  // list fits beside the bar, inside the border.
  TSize panel{0, 0};
  s->GetPanelSize(panel);
  EXPECT_EQ(PopupRect().Height(), 200);
  EXPECT_EQ(PopupRect().Width(), panel.cx + 17 + 2);
  EXPECT_TRUE(s->VertScrollBar().Visible());
  EXPECT_EQ(s->Width() - 17, panel.cx);
  const TRect r = s->SelectorPanel()->ItemRect(5);
  SimulateClick(*s->SelectorPanel(), TMouseButton::mbLeft, r.Left + 3, r.Top + 3);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), 5);
  EXPECT_EQ(dd.SelectedColor(), TColor(0x800080));
  EXPECT_EQ(selects, std::vector<int>{5});
}

TEST_F(PickerFixture, EachStyleShowsItsControlAtItsOwnSize) {
  dd.InitDefaultColors();
  struct Case {
    TColorSelectionStyle style;
    int width, height;
  } cases[] = {
      {csDiscrete, 165 + 2, 84 + 2},
      {csColorCube, 182 + 2, 160 + 2},
      {csSpectrum, 150 + 2, 174 + 2},
      {csDiscrete, 165 + 2, 84 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    dd.SetColorSelectionStyle(c.style);
    dd.ShowDropDown();
    ASSERT_TRUE(dd.DroppedDown());
    EXPECT_EQ(PopupRect().Width(), c.width);
    EXPECT_EQ(PopupRect().Height(), c.height);
    TCustomControl* control = dd.DropDownControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Visible());
    EXPECT_EQ(control->Width(), c.width - 2);
    int shown = 0;
    for (TCustomControl* other : {static_cast<TCustomControl*>(dd.ItemSelector()),
                                  static_cast<TCustomControl*>(dd.ColorBoxSelector()),
                                  static_cast<TCustomControl*>(dd.ColorCube()),
                                  static_cast<TCustomControl*>(dd.Spectrum())})
      if (other && other->Visible()) ++shown;
    EXPECT_EQ(shown, 1);
    dd.HideDropDown(true);
  }
  // Back to the list after the other styles: the list again, sized for its items.
  dd.SetColorSelectionStyle(csList);
  dd.ShowDropDown();
  EXPECT_EQ(dd.DropDownControl(), dd.ItemSelector());
  EXPECT_TRUE(dd.ItemSelector()->Visible());
  EXPECT_EQ(PopupRect().Height(), 200);
}

TEST_F(PickerFixture, CubeClickChoosesAColourWithoutAnItem) {
  dd.InitDefaultColors();
  dd.SetColorSelectionStyle(csColorCube);
  dd.ShowDropDown();
  TAdvColorCubePanel* cube = dd.ColorCube();
  ASSERT_NE(cube, nullptr);
  const TCubeCell* white = cube->Cell(64);
  SimulateClick(*cube, TMouseButton::mbLeft, white->X, white->Y);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.SelectedColor(), clWhite);
  EXPECT_EQ(dd.ItemIndex(), -1);  // even though "White" is one of the colours
  EXPECT_FALSE(selects.empty());
  EXPECT_EQ(selects.back(), -1);
  // The next opening shows the colour selected in the cube.
  dd.ShowDropDown();
  EXPECT_EQ(cube->SelectedIndex(), 64);
}

TEST_F(PickerFixture, SpectrumAndBoxClicksChooseTheirColours) {
  dd.SetColorSelectionStyle(csSpectrum);
  dd.ShowDropDown();
  TAdvColorSpectrumPanel* sp = dd.Spectrum();
  ASSERT_NE(sp, nullptr);
  SimulateClick(sp->SpectrumImage(), TMouseButton::mbLeft, 5, 127);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.SelectedColor(), clBlack);
  dd.SetColorSelectionStyle(csDiscrete);
  dd.ShowDropDown();
  TCustomColorSelector* boxes = dd.ColorBoxSelector();
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes->ItemIndex(), 1);  // black is the second box
  const TRect r = boxes->GetBoxRect(12);
  SimulateClick(*boxes, TMouseButton::mbLeft, r.Left + 2, r.Top + 2);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.SelectedColor(), TColor(0xC3D9DD));
}

// Cancelling gives back the colour and item of the opening, whatever was chosen by keys
// meanwhile, in every style, also for no colour and a colour of no box or item.
TEST_F(PickerFixture, CancelRestoresTheOpeningColourInEveryStyle) {
  dd.InitDefaultColors();
  struct Case {
    const char* name;
    TColorSelectionStyle style;
    TColor start;  // clNone or a colour; a colour of the list is taken as its item
    TKey move;     // key pressed while open before the cancel (0: none)
    bool byEsc;
  } cases[] = {
      {"list, item", csList, 0x0000FF, VK_DOWN, true},
      {"list, none", csList, clNone, VK_DOWN, true},
      {"list, no item's colour", csList, 0x123456, VK_DOWN, false},
      {"boxes, box colour", csDiscrete, 0x7F7F7F, VK_RIGHT, true},
      {"boxes, none", csDiscrete, clNone, VK_RIGHT, true},
      {"boxes, no box's colour", csDiscrete, 0x123456, VK_DOWN, false},
      {"boxes, list item", csDiscrete, 0x0000FF, VK_RIGHT, true},
      {"cube", csColorCube, 0x123456, 0, true},
      {"spectrum, none", csSpectrum, clNone, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetColorSelectionStyle(csList);
    dd.SetItemIndex(-1);
    dd.SetSelectedColor(c.start);
    if (c.start == clNone) {
      // Back to no colour: the first opening's choice is given back below.
      dd.SetItemIndex(-1);
    }
    dd.SetColorSelectionStyle(c.style);
    const int index = dd.ItemIndex();
    const TColor colour = dd.SelectedColor();
    dd.ShowDropDown();
    ASSERT_TRUE(dd.DroppedDown());
    if (c.move) {
      Key(c.move);
      EXPECT_TRUE(dd.DroppedDown());
      EXPECT_TRUE(dd.SelectedColor() != colour || dd.ItemIndex() != index);
    }
    if (c.byEsc) Key(VK_ESCAPE);
    else dd.DropDownForm()->Deactivate();  // a click outside
    EXPECT_FALSE(dd.DroppedDown());
    EXPECT_EQ(dd.SelectedColor(), colour);
    EXPECT_EQ(dd.ItemIndex(), index);
  }
}

TEST_F(PickerFixture, EscInTheListRestoresTheItemAndFiresOnSelect) {
  dd.InitDefaultColors();
  dd.SetItemIndex(4);
  dd.ShowDropDown();
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(dd.ItemIndex(), 6);
  selects.clear();
  // The close is reported with the opening's item and colour back in place.
  std::vector<std::string> log;
  dd.OnDropUp = [&](TAdvCustomDropDown*, bool cancelled) {
    log.push_back(std::string(cancelled ? "cancelled " : "accepted ") +
                  std::to_string(dd.ItemIndex()) + " " + std::to_string(dd.SelectedColor()));
  };
  Key(VK_ESCAPE);
  EXPECT_EQ(dd.ItemIndex(), 4);
  EXPECT_EQ(dd.SelectedColor(), TColor(0x800000));
  EXPECT_EQ(selects, std::vector<int>{4});
  EXPECT_EQ(log, std::vector<std::string>{"cancelled 4 " + std::to_string(0x800000)});
}

TEST_F(PickerFixture, ListKeysMoveTheSelectionOpenAndClosed) {
  dd.InitDefaultColors();
  struct Case {
    const char* name;
    bool open;
    int start;
    TKey key;
    int expected;
  } cases[] = {
      {"open down", true, 9, VK_DOWN, 10},
      {"open down at the end", true, 15, VK_DOWN, 15},
      {"open up", true, 9, VK_UP, 8},
      {"open up at the start", true, 0, VK_UP, 0},
      {"open down from none", true, -1, VK_DOWN, 0},
      {"open right", true, 9, VK_RIGHT, 10},
      {"open left", true, 9, VK_LEFT, 8},
      {"open home", true, 9, VK_HOME, 0},
      {"open end", true, 3, VK_END, 15},
      {"open page down", true, 2, VK_NEXT, 2 + 9},
      {"open page down near the end", true, 10, VK_NEXT, 15},
      {"open page up", true, 12, VK_PRIOR, 3},
      {"open page up near the start", true, 4, VK_PRIOR, 0},
      {"closed down", false, 9, VK_DOWN, 10},
      {"closed up from none", false, -1, VK_UP, 0},
      {"closed end", false, 3, VK_END, 15},
      {"closed home", false, 3, VK_HOME, 0},
      {"closed left: nothing", false, 3, VK_LEFT, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetItemIndex(c.start);
    if (c.open) dd.ShowDropDown();
    Key(c.key);
    EXPECT_EQ(dd.ItemIndex(), c.expected);
    EXPECT_EQ(dd.DroppedDown(), c.open);  // keys move without closing
    dd.HideDropDown(false);
  }
}

TEST_F(PickerFixture, EnterChoosesTheHotItemOfTheOpenList) {
  dd.InitDefaultColors();
  dd.SetItemIndex(1);
  dd.ShowDropDown();
  TAdvCustomItemSelector& s = *dd.ItemSelector();
  // The wheel over the pop-up's border moves the hot item only.
  TCustomControl& surface = dd.DropDownForm()->Surface();
  SimulateMouseWheel(surface, -120, 0, 0);
  SimulateMouseWheel(surface, -120, 0, 0);
  EXPECT_EQ(s.HotItemIndex(), 1);
  EXPECT_EQ(dd.ItemIndex(), 1);
  const int hot = s.HotItemIndex();
  ASSERT_GE(hot, 0);
  selects.clear();
  Key(VK_RETURN);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.ItemIndex(), hot);
  EXPECT_EQ(selects, std::vector<int>{hot});
}

TEST_F(PickerFixture, WheelOverTheClosedEditSteps) {
  dd.InitDefaultColors();
  dd.SetItemIndex(3);
  SimulateMouseWheel(dd, -120, 5, 5);
  EXPECT_EQ(dd.ItemIndex(), 4);
  SimulateMouseWheel(dd, 120, 5, 5);
  SimulateMouseWheel(dd, 120, 5, 5);
  EXPECT_EQ(dd.ItemIndex(), 2);
  EXPECT_FALSE(dd.DroppedDown());
  dd.SetColorSelectionStyle(csDiscrete);
  dd.SetSelectedColor(0x7F7F7F);
  SimulateMouseWheel(dd, -120, 5, 5);
  EXPECT_EQ(dd.SelectedColor(), TColor(0xC3D9DD));  // box 12, after 11
  EXPECT_EQ(dd.ItemIndex(), -1);
}

TEST_F(PickerFixture, TypedLettersLookUpCaptionsUntilAPause) {
  dd.InitDefaultColors();
  Key('G');
  EXPECT_EQ(dd.LookupText(), u"G");
  EXPECT_EQ(dd.ItemIndex(), 2);  // Green
  Key('R');
  EXPECT_EQ(dd.LookupText(), u"GR");
  EXPECT_EQ(dd.ItemIndex(), 7);  // Gray
  FireTimersForTesting();        // the pause
  EXPECT_EQ(dd.LookupText(), u"");
  Key('S');
  EXPECT_EQ(dd.ItemIndex(), 8);  // Silver
  // Keys without a printable character add nothing and choose nothing.
  FireTimersForTesting();
  selects.clear();
  for (TKey k : {TKey(VK_SHIFT), TKey(VK_F1 + 1), TKey(VK_INSERT), TKey(VK_TAB)}) Key(k);
  EXPECT_EQ(dd.LookupText(), u"");
  EXPECT_TRUE(selects.empty());
  Key('B', ssCtrl);
  EXPECT_EQ(dd.LookupText(), u"");
  // In the open list the look-up moves the selection and the pop-up stays. It searches on from
  // the selected item, then from the top.
  dd.ShowDropDown();
  Key('B');
  EXPECT_EQ(dd.ItemIndex(), 12);  // Blue, after Silver
  Key('L');
  EXPECT_EQ(dd.ItemIndex(), 0);  // Black
  Key('U');
  EXPECT_EQ(dd.ItemIndex(), 12);
  EXPECT_TRUE(dd.DroppedDown());
}

TEST_F(PickerFixture, EditShowsTheSwatchAndText) {
  dd.SetColorSelectionStyle(csDiscrete);
  dd.ColorValueText = cvtHTML;
  dd.SetColor(clWhite);
  const TPixelImage blank = dd.PaintToImage();
  dd.SetSelectedColor(0x0000FF);
  TPixelImage im = dd.PaintToImage();
  // The swatch: 14 x 14 at (5, 1 + (21 - 14) / 2) with a black edge.
  EXPECT_EQ(im.Pixel(5, 4), ColorToArgb(clBlack));
  EXPECT_EQ(im.Pixel(18, 17), ColorToArgb(clBlack));
  EXPECT_EQ(im.Pixel(10, 10), ColorToArgb(0x0000FF));
  // The text right of it.
  int dark = 0;
  for (int y = 2; y < 19; ++y)
    for (int x = 23; x < 80; ++x)
      if ((im.Pixel(x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 10);
  dd.SetShowText(false);
  im = dd.PaintToImage();
  dark = 0;
  for (int y = 2; y < 19; ++y)
    for (int x = 23; x < 80; ++x)
      if ((im.Pixel(x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_EQ(dark, 0);
  // A handler replaces the painting.
  int calls = 0;
  dd.OnDrawSelectedColor = [&](TAdvColorPickerDropDown*, TCanvas&, const TRect& r) {
    ++calls;
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Right, 160 - dd.DropDownButtonWidth() - 2);
  };
  im = dd.PaintToImage();
  EXPECT_GE(calls, 1);
  EXPECT_EQ(im.Pixel(10, 10), blank.Pixel(10, 10));
}

TEST_F(PickerFixture, ChangingTheStyleWhileOpenShowsTheNewControl) {
  dd.InitDefaultColors();
  dd.ShowDropDown();
  dd.SetColorSelectionStyle(csColorCube);
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_EQ(dd.DropDownControl(), dd.ColorCube());
  EXPECT_FALSE(dd.ItemSelector()->Visible());
  EXPECT_EQ(PopupRect().Width(), 184);
  EXPECT_EQ(PopupRect().Height(), 162);
  EXPECT_EQ(dd.ColorCube()->BoundsRect().Left, 1);
  EXPECT_EQ(dd.ColorCube()->Width(), 182);
}

TEST_F(PickerFixture, OpeningShowsTheChoiceWithoutChoosing) {
  dd.InitDefaultColors();
  dd.SetSelectedColor(0x0000FF);
  dd.SetColorSelectionStyle(csDiscrete);
  selects.clear();
  for (int i = 0; i < 2; ++i) {
    dd.ShowDropDown();
    dd.HideDropDown(false);
  }
  // The box selector shows a colour of no box; opening again leaves the item and fires nothing.
  EXPECT_TRUE(selects.empty());
  EXPECT_EQ(dd.ItemIndex(), 9);
  dd.SetSelectedColor(0x7F7F7F);
  selects.clear();
  dd.ShowDropDown();
  dd.HideDropDown(false);
  dd.ShowDropDown();
  EXPECT_EQ(dd.ColorBoxSelector()->ItemIndex(), 11);
  EXPECT_TRUE(selects.empty());
}

TEST_F(PickerFixture, ListWithoutScrollBarKeepsThePanelWidthAndDrawsThroughTheHandler) {
  dd.InitDefaultColors();
  dd.SetColumns(2);  // 8 rows: shorter than the pop-up
  std::vector<int> drawn;
  dd.OnDrawColor = [&](TAdvColorPickerDropDown*, TCanvas&, const TRect&, int index) {
    drawn.push_back(index);
  };
  dd.ShowDropDown();
  TAdvCustomItemSelector& s = *dd.ItemSelector();
  TSize panel{0, 0};
  s.GetPanelSize(panel);
  EXPECT_LT(panel.cy, 198);
  EXPECT_GT(panel.cy, 150);
  EXPECT_EQ(PopupRect().Width(), panel.cx + 2);
  EXPECT_EQ(s.Width(), panel.cx);
  EXPECT_FALSE(s.VertScrollBar().Visible());
  s.SelectorPanel()->PaintToImage();
  EXPECT_EQ(drawn.size(), 16u);
  dd.HideDropDown(false);
  dd.OnDrawColor = nullptr;
  dd.ShowDropDown();
  drawn.clear();
  s.SelectorPanel()->PaintToImage();
  EXPECT_TRUE(drawn.empty());
}

TEST_F(PickerFixture, PickersGoWhileTheirPopupIsOpen) {
  for (TColorSelectionStyle style : {csList, csDiscrete, csColorCube, csSpectrum}) {
    SCOPED_TRACE(style);
    auto picker = std::make_unique<TAdvColorPickerDropDown>();
    picker->SetParent(&form);
    picker->SetBounds(20, 80, 160, 21);
    picker->InitDefaultColors();
    picker->SetColorSelectionStyle(style);
    picker->ShowDropDown();
    ASSERT_TRUE(picker->DroppedDown());
    picker.reset();
  }
}

TEST_F(PickerFixture, StylesReachTheListAndTheColourBoxes) {
  dd.InitDefaultColors();
  EXPECT_EQ(dd.ItemAppearance().ColorStyle(), 1);
  dd.SetComponentStyle(tsOffice2003Blue);
  EXPECT_EQ(dd.ItemAppearance().ColorHot, TColor(0xEBFDFF));
  EXPECT_EQ(dd.ItemAppearance().BorderColor, TColor(0x42AEFE));
  dd.ShowDropDown();
  EXPECT_EQ(dd.ItemSelector()->ItemAppearance().ColorHot, TColor(0xEBFDFF));
  dd.HideDropDown(false);
  // A selection colour style lasts beyond the next opening.
  dd.SetSelectionColorStyle(2);
  dd.ShowDropDown();
  EXPECT_EQ(dd.ItemSelector()->ItemAppearance().ColorStyle(), 2);
  EXPECT_EQ(dd.ItemSelector()->ItemAppearance().BorderColor, TColor(0xFDDE99));
  dd.HideDropDown(false);
  dd.SetColorSelectionStyle(csDiscrete);
  dd.ShowDropDown();
  EXPECT_EQ(dd.ColorBoxSelector()->ItemColorStyle(), 2);
}
