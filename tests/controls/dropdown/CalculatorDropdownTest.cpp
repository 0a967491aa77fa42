// The calculator drop-down: button sequences and their displays, memory, typed keys in the
// closed edit and in the open pop-up, and the button panel's grid, clicks and looks.
#include "controls/dropdown/AdvCalculatorDropdown.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {
// Runs the calculator drop-down through simulated mouse and key input and compares the text it
// shows. The fixture sets a fixed work area, so the pop-up's place does not depend on the display,
// and turns captions into clicks: Press splits a string, and Click finds each button with IndexOf
// and presses it. The tests reach the panel only after ShowDropDown. The destructor closes the
// pop-up and takes back the pointer to the work area, which is a fixture member and dies with it.
// The ButtonPanel tests use a bare panel without the drop-down.
struct CalculatorFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvCalculatorDropdown dd;

  CalculatorFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(400, 300, 300, 260);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 200, 21);
    form.Show();
  }
  ~CalculatorFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  TCustomButtonPanel& Panel() { return *dd.ButtonPanel(); }
  int IndexOf(const std::u16string& caption) {
    for (int i = 0; i < Panel().Buttons().Count(); ++i)
      if (Panel().Buttons().Items(i).Caption == caption) return i;
    ADD_FAILURE() << "no button";
    return -1;
  }
  // Clicks the button with the caption through the mouse, at its centre.
  void Click(const std::u16string& caption) {
    const TRect r = Panel().Buttons().Items(IndexOf(caption)).Rect();
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    // Press and release go to the same point, because a click counts only when both fall on one
    // button.
    SimulateMouseDown(Panel(), TMouseButton::mbLeft, x, y);
    SimulateMouseUp(Panel(), TMouseButton::mbLeft, x, y);
  }
  // Space-separated captions.
  void Press(const std::string& captions) {
    std::istringstream in(captions);
    for (std::string c; in >> c;) Click(std::u16string(c.begin(), c.end()));
  }
};
}  // namespace

TEST_F(CalculatorFixture, ButtonSequencesShowLeftToRightResults) {
  // Results show two decimals: Back on 123.45 leaves 123.4, shown as 123.40. Percent takes the
  // pending number as its base, so 200 + 10 % shows 20 and the following = gives 220. CE clears
  // the value but keeps the decimal place being typed, so the 7 becomes 0.70, where C starts over
  // and gives 7.00. M+ adds 8 to the stored 8 for 16.
  struct Case {
    const char* keys;
    const char16_t* shown;
  } cases[] = {
      {"1 2 + 3 =", u"15.00"},
      {"1 2 + 3 = 4", u"4.00"},
      {"2 + 3 * 4 =", u"20.00"},  // no precedence
      {"2 0 0 + 1 0 %", u"20.00"},
      {"2 0 0 + 1 0 % =", u"220.00"},
      {"7 / 0 =", u"Error"},
      {"7 / 0 = 5", u"5.00"},
      {"7 / 0 = + 3 =", u"3.00"},  // "Error" counts as 0
      {"4 +/- sqrt", u"Error"},
      {"0 1/x", u"Error"},
      {"4 1/x", u"0.25"},
      {"9 sqrt", u"3.00"},
      {"5 +/-", u"-5.00"},
      {"5 +/- +/-", u"5.00"},
      {"1 2 3 . 4 5", u"123.45"},
      {"1 2 3 . 4 5 Back", u"123.40"},
      {"1 2 + 3 Back", u"3.00"},  // Back does nothing while an operation is pending
      {"1 . CE 7", u"0.70"},
      {"1 . C 7", u"7.00"},
      {"8 MS MC MR", u"0.00"},
      {"8 MS M+ C MR", u"16.00"},
      {"9 - 4 =", u"5.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The rows share one control, so each closes the pop-up, writes 0 and presses C to start
    // without leftovers. C leaves the memory alone, which is why both memory rows begin by storing
    // 8.
    dd.HideDropDown(true);
    dd.WriteText(u"0");
    dd.ShowDropDown();
    Press("C");
    Press(c.keys);
    EXPECT_EQ(dd.Text(), c.shown);
  }
}

TEST_F(CalculatorFixture, DisplayThatIsNoNumberCountsAsZero) {
  dd.ShowDropDown();
  Press("C 5 +");
  dd.SetTextDirect(u"-");
  Press("=");
  EXPECT_EQ(dd.Text(), u"5.00");
  dd.SetTextDirect(u"-Error");
  Press("MS");
  EXPECT_EQ(dd.Memory(), 0);
}

TEST_F(CalculatorFixture, FullDisplayIgnoresDigitPointAndSign) {
  dd.ShowDropDown();
  Press("C 1 2 3 4 5");
  // 12345.00 is exactly eight characters, so the display is now full. That explains the last
  // result: + holds 12345, the 1 is dropped, and = adds the 12345 still shown, giving 24690.
  dd.SetMaxLength(8);
  Press("6 . +/-");
  EXPECT_EQ(dd.Text(), u"12345.00");
  Press("+ 1 =");  // operators still act; the digit does not
  EXPECT_EQ(dd.Text(), u"24690.00");
}

TEST_F(CalculatorFixture, TypedSumAndEnterInTheOpenPopupClosesWithTheResult) {
  dd.ShowDropDown();
  // Digit characters equal their virtual key codes; the plus sign does not, so it is sent as
  // VK_ADD.
  for (char16_t ch : std::u16string(u"12+3")) SimulateFormKey(*dd.DropDownForm(), ch == u'+' ? TKey(VK_ADD) : TKey(ch), 0, String(1, ch));
  EXPECT_EQ(dd.Text(), u"3.00");  // the shown 12.00 replaced
  // The caret stands behind the 3 and before the point, where a further digit would extend the
  // whole part.
  EXPECT_EQ(dd.SelStart(), 1);
  SimulateFormKey(*dd.DropDownForm(), VK_RETURN, 0, u"\r");
  EXPECT_EQ(dd.Text(), u"15.00");
  EXPECT_FALSE(dd.DroppedDown());
}

TEST_F(CalculatorFixture, OperatorKeysTypedIntoTheClosedEditAct) {
  dd.WriteText(u"0");
  SimulateKey(dd, VK_ADD, 0, u"+");  // applies, and the next digit starts a new number
  EXPECT_EQ(dd.Text(), u"0.00");
  SimulateKey(dd, '7', 0, u"7");
  EXPECT_EQ(dd.Text(), u"7.00");
  EXPECT_EQ(dd.SelStart(), 1);
  // The second plus completes 0 + 7 and leaves 7 pending, so 2 and Enter make 9.
  SimulateKey(dd, VK_ADD, 0, u"+");
  EXPECT_EQ(dd.Text(), u"7.00");
  SimulateKey(dd, '2', 0, u"2");
  SimulateKey(dd, VK_RETURN, 0, u"\r");
  EXPECT_EQ(dd.Text(), u"9.00");
}

TEST_F(CalculatorFixture, ThousandSeparatorsShowAndStillParse) {
  dd.SetFloatValue(1234567);
  dd.SetShowThousandSeparator(true);
  EXPECT_EQ(dd.Text(), u"1,234,567.00");
  dd.ShowDropDown();
  Press("+ 1 =");
  EXPECT_EQ(dd.Text(), u"1,234,568.00");
}

TEST_F(CalculatorFixture, GridPlacesButtonsWithSharedBordersAndGaps) {
  dd.ShowDropDown();
  TCustomButtonPanel& p = Panel();
  p.SetBounds(0, 0, 230, 150);
  p.LayoutButtons();
  // Area 8..222 x 8..142: bw = 34, bh = 26.
  auto rect = [&](const char16_t* c) { return p.Buttons().Items(IndexOf(c)).Rect(); };
  // Buttons within a block overlap by one pixel to share a border, so they step by 33 across and
  // 25 down; blocks stand 4 apart. MC covers 8 to 42, 7 starts at 46, and the last column ends at
  // 150 + 33 + 34 = 217.
  EXPECT_EQ(rect(u"MC").Left, 8);
  EXPECT_EQ(rect(u"7").Left, 8 + 34 + 4);
  EXPECT_EQ(rect(u"8").Left, 46 + 33);
  EXPECT_EQ(rect(u"/").Left, 79 + 33 + 34 + 4);
  EXPECT_EQ(rect(u"sqrt").Right, 150 + 33 + 34);
  EXPECT_EQ(rect(u"7").Top, 8 + 26 + 4);
  EXPECT_EQ(rect(u"0").Top, 38 + 3 * 25);
  EXPECT_EQ(rect(u"C").Right, rect(u"sqrt").Right);
  // Back, CE and C share 46 to 217 with two gaps of 4: (171 - 8) / 3 = 54 with one pixel over, yet
  // C must still end level with sqrt.
  EXPECT_EQ(rect(u"Back").Width(), (217 - 46 - 8) / 3);
  EXPECT_EQ(rect(u"CE").Left, rect(u"Back").Right + 4);
}

TEST_F(CalculatorFixture, ReleaseOverAnotherButtonClicksNothing) {
  dd.ShowDropDown();
  Press("C 4");
  TCustomButtonPanel& p = Panel();
  const TRect a = p.Buttons().Items(IndexOf(u"5")).Rect(), b = p.Buttons().Items(IndexOf(u"6")).Rect();
  SimulateMouseDown(p, TMouseButton::mbLeft, a.Left + 5, a.Top + 5);
  // DownIndex remembers the button that took the press and is cleared on release, wherever that
  // falls. Here 6 gets the release, so neither digit is entered.
  EXPECT_EQ(p.DownIndex(), IndexOf(u"5"));
  SimulateMouseUp(p, TMouseButton::mbLeft, b.Left + 5, b.Top + 5);
  EXPECT_EQ(p.DownIndex(), -1);
  EXPECT_EQ(dd.Text(), u"4.00");
  p.Buttons().Items(IndexOf(u"6")).Enabled = false;
  SimulateMouseMove(p, b.Left + 5, b.Top + 5);
  EXPECT_EQ(p.HotIndex(), -1);
  SimulateMouseDown(p, TMouseButton::mbLeft, b.Left + 5, b.Top + 5);
  SimulateMouseUp(p, TMouseButton::mbLeft, b.Left + 5, b.Top + 5);
  EXPECT_EQ(dd.Text(), u"4.00");
}

TEST_F(CalculatorFixture, HotButtonShowsItsHaloOverTheNeighbours) {
  dd.ShowDropDown();
  TCustomButtonPanel& p = Panel();
  const TRect r = p.Buttons().Items(IndexOf(u"5")).Rect();
  const TPixelImage before = p.PaintToImage();
  SimulateMouseMove(p, r.Left + 5, r.Top + 5);
  ASSERT_EQ(p.HotIndex(), IndexOf(u"5"));
  const TPixelImage hot = p.PaintToImage();
  // The halo reaches into the gap above the digit block... and the face takes the hot colours.
  const int cx = (r.Left + r.Right) / 2, cy = r.Bottom - 4;
  EXPECT_NE(before.Pixel(cx, cy), hot.Pixel(cx, cy));
  SimulateMouseLeave(p);
  EXPECT_EQ(p.HotIndex(), -1);
  EXPECT_EQ(p.PaintToImage().Pixel(cx, cy), before.Pixel(cx, cy));
}

TEST_F(CalculatorFixture, OpenCalculatorShot) {
  dd.SetFloatValue(1234.5);
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  // The pop-up's size is checked on each run; only the pictures further down need the directory.
  const TRect pr = dd.DropDownForm()->BoundsRect();
  EXPECT_EQ(pr.Width(), 230);
  EXPECT_EQ(pr.Height(), 152);
  const char* dir = std::getenv("QB_SHOT_DIR");
  if (!dir) GTEST_SKIP() << "QB_SHOT_DIR not set";
  TPixelImage canvas(250, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 250; ++x) canvas.SetPixel(x, y, ColorToArgb(0xF0F0F0));
  // Copies without clipping, so what is placed must fit the 250 by 200 canvas: the pop-up, 230 by
  // 152 at (10, 30), ends at 240 and 182. Alpha is forced to opaque.
  auto place = [&](const TPixelImage& img, int left, int top) {
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) canvas.SetPixel(left + x, top + y, img.Pixel(x, y) | 0xFF000000u);
  };
  place(dd.PaintToImage(), 10, 10);
  place(dd.DropDownForm()->Surface().PaintToImage(), 10, 10 + dd.Height() - 1);
  std::string png;
  ASSERT_EQ(EncodeImage(canvas, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  AtomicWriteFile(Utf8ToString(dir) + u"/calculator-open.png", png);
  // The same with the mouse over 5: its hot face and halo.
  const TRect five = Panel().Buttons().Items(IndexOf(u"5")).Rect();
  SimulateMouseMove(Panel(), five.Left + 5, five.Top + 5);
  place(dd.DropDownForm()->Surface().PaintToImage(), 10, 10 + dd.Height() - 1);
  ASSERT_EQ(EncodeImage(canvas, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  AtomicWriteFile(Utf8ToString(dir) + u"/calculator-hot.png", png);
}

TEST(ButtonPanel, PictureIsDrawnAtTheLeftAndCountsInTheMeasure) {
  TCustomButtonPanel p;
  p.SetBounds(0, 0, 120, 60);
  TBitmap bmp;
  bmp.SetSize(12, 10);
  bmp.Canvas().Brush().SetColor(0x0000FF);
  bmp.Canvas().FillRect({0, 0, 12, 10});
  TButtonItem* b = p.Buttons().Add();
  b->Image.SetGraphic(&bmp);
  b->Left = 10, b->Top = 10, b->Width = 60, b->Height = 30;
  TSize s{0, 0};
  p.MeasureButtonContent(s);
  EXPECT_EQ(s.cx, 12 + 8);
  EXPECT_EQ(s.cy, 10 + 8);
  const TPixelImage img = p.PaintToImage();
  // Content from (14, 14), 22 high: the picture's top at 14 + (22 - 10) / 2.
  EXPECT_EQ(img.Pixel(14, 20), ColorToArgb(0x0000FF));
  // (25, 29) is the picture's last pixel, 14 + 12 - 1 and 20 + 10 - 1; (26, 20) is the first
  // column beyond it.
  EXPECT_EQ(img.Pixel(25, 29), ColorToArgb(0x0000FF));
  EXPECT_NE(img.Pixel(26, 20), ColorToArgb(0x0000FF));
  EXPECT_EQ(img.Pixel(0, 0), ColorToArgb(clBlack));  // a panel outside a drop-down is framed
}

TEST(ButtonPanel, ImageListImageCountsUntilTheListGoes) {
  TCustomButtonPanel p;
  TButtonItem* b = p.Buttons().Add();
  b->ImageIndex = 0;
  auto images = std::make_unique<TCustomImageList>(20, 18);
  p.SetImages(images.get());
  TSize s{0, 0};
  p.MeasureButtonContent(s);
  EXPECT_EQ(s.cx, 20 + 8);
  EXPECT_EQ(s.cy, 18 + 8);
  // The list is destroyed before the panel, which must then drop its pointer; after that only the
  // 8 pixels of padding are measured.
  images.reset();
  EXPECT_EQ(p.Images(), nullptr);
  p.MeasureButtonContent(s);
  EXPECT_EQ(s.cx, 8);
  EXPECT_EQ(s.cy, 8);
}

TEST_F(CalculatorFixture, PopupKeysEditAndClose) {
  struct Case {
    TKey key;
    TShiftState shift;
    const char16_t* chars;
    bool open;
    const char16_t* shown;
  } cases[] = {
      {VK_BACK, 0, u"\b", true, u"12.30"},  // one character goes, the rest reformatted
      {VK_TAB, 0, u"\t", false, u"12.34"},  // closes keeping the display
      {'7', ssAlt, u"&", false, u"12.34"},  // Alt+& closes cancelled
      {VK_ESCAPE, 0, u"\x1b", false, u"12.34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.chars));
    // Set anew for each row, since Back changes the text. The first row also leaves the pop-up
    // open, which the HideDropDown at the end of the loop closes.
    dd.SetTextDirect(u"12.34");
    dd.ShowDropDown();
    SimulateFormKey(*dd.DropDownForm(), c.key, c.shift, c.chars);
    EXPECT_EQ(dd.DroppedDown(), c.open);
    EXPECT_EQ(dd.Text(), c.shown);
    dd.HideDropDown(true);
  }
  dd.WriteText(u"Error");
  dd.ShowDropDown();
  SimulateFormKey(*dd.DropDownForm(), VK_BACK, 0, u"\b");
  EXPECT_EQ(dd.Text(), u"0.00");
}
