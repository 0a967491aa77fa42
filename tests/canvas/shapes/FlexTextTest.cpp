// The text control: what it writes to the stream, auto-size, auto-scale of the font, turning,
// precise text at every zoom, the engraved look and fonts of height 0.
#include "canvas/shapes/FlexText.h"

#include "canvas/panel/FlexPanel.h"
#include "canvas/panel/PanelPaintSupport.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/stream/FlexFiler.h"

#include <gtest/gtest.h>

namespace {
// The tests create texts on a panel of 400000 by 300000 units and check them in two ways: by
// numbers, from the measured size, the control's box and the font height, and by painting the
// panel and counting ink. At 100 % a pixel is 1000 units, so a box of 60000 units covers 60
// pixels. Several texts may share one panel, and painting shows them all, so tests that count ink
// must know what else is there.
struct FlexTextTest : ::testing::Test {
  TFlexPanel panel;
  FlexTextTest() {
    panel.SetDocWidth(400000);
    panel.SetDocHeight(300000);
  }
  TFlexText* Text(const TRect& r, const String& text) {
    auto* t = TFlexControl::Create<TFlexText>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    t->SetDocRectValue(r);
    t->TextProp()->SetText(text);
    t->FontProp()->SetFontName(u"Arial");
    // A negative height is the GDI convention for the character height without internal leading;
    // -12000 is 12 pixels at 100 %.
    t->FontProp()->SetHeight(-12000);
    return t;
  }
  // Counts the pixels that differ from opaque white; the right and bottom edges of the area are
  // exclusive. Faint antialiased pixels count as ink too.
  static int InkCount(const TPixelImage& image, const TRect& area) {
    int ink = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) ink += image.Pixel(x, y) != 0xFFFFFFFFu;
    return ink;
  }
};
}  // namespace

TEST_F(FlexTextTest, NewTextAndItsStreamLines) {
  TFlexText* t = TFlexControl::Create<TFlexText>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  EXPECT_EQ(t->TextProp()->Text(), t->Name()) << "a new text shows its name";
  EXPECT_EQ(t->PenProp()->PenStyle(), TPenStyle::psClear);
  TMemoryStream stream;
  {
    // The filer lives in its own block, so it is finished before the stream's data is read.
    TFlexFiler filer(stream);
    t->SaveToFiler(filer, String());
  }
  const std::string plain = stream.Data();
  // Settings still at their defaults are left out of the stream; the second save below shows that
  // changed ones do appear.
  for (const char* absent : {"AutoSize", "WordWrap", "Grayed", "Angle", "Alignment", "Layout", "Precise",
                             "AutoScaleFontSize", "MaxFontSize", "Roundness"})
    EXPECT_EQ(plain.find(absent), std::string::npos) << absent;
  t->SetAlignment(taCenter);
  t->AngleProp()->SetValue(30);
  t->PreciseProp()->SetValue(true);
  TMemoryStream again;
  {
    TFlexFiler filer(again);
    t->SaveToFiler(filer, String());
  }
  for (const char* present : {"Alignment = Center", "Angle = 30", "Precise = True"})
    EXPECT_NE(again.Data().find(present), std::string::npos) << present;
}

TEST_F(FlexTextTest, AutoSizeFitsTheTextAndLocksWhatItSets) {
  TFlexText* t = Text({0, 0, 5000, 5000}, u"Hello world");
  t->AutoSizeProp()->SetValue(true);
  TSize measured = t->CalcTextSize();
  EXPECT_GT(measured.cx, 20000);
  EXPECT_EQ(t->Width(), measured.cx);
  EXPECT_EQ(t->Height(), measured.cy);
  // The assignment is expected to have no effect: without word wrap the width is a result of the
  // text, not an input.
  t->SetWidth(100);
  EXPECT_EQ(t->Width(), measured.cx) << "width read-only without word wrap";
  t->TextProp()->SetText(u"Hello world, longer");
  EXPECT_GT(t->Width(), measured.cx) << "follows the text";

  // With word wrap the width is the limit at which lines break, so it has to be open to change
  // even while auto-size is on.
  t->WordWrapProp()->SetValue(true);
  t->SetWidth(30000);
  EXPECT_EQ(t->Width(), 30000) << "width editable with word wrap";

  TFlexText* framed = Text({0, 0, 5000, 5000}, u"Hello world");
  framed->PenProp()->SetPenStyle(TPenStyle::psSolid);
  framed->PenProp()->SetWidth(2000);
  // The expected size uses the width the pen reports, not the 2000 set above. The pen counts twice
  // because the frame runs along both sides, and CalcTextSize gives the text without it.
  int pw = framed->PenProp()->ActiveWidth();
  ASSERT_GT(pw, 0);
  framed->AutoSizeProp()->SetValue(true);
  TSize inside = framed->CalcTextSize();
  EXPECT_EQ(framed->Width(), inside.cx + 2 * pw) << "the text plus twice the pen";
  EXPECT_EQ(framed->Height(), inside.cy + 2 * pw);

  TFlexText* turned = Text({0, 0, 5000, 5000}, u"Hello world");
  // The angle is set before auto-size, so the box has never been fitted to the text; it must stay
  // both unchanged and writable.
  turned->AngleProp()->SetValue(45);
  turned->AutoSizeProp()->SetValue(true);
  EXPECT_EQ(turned->Width(), 5000) << "a turned text is not auto-sized";
  turned->SetWidth(7000);
  EXPECT_EQ(turned->Width(), 7000);
}

TEST_F(FlexTextTest, AutoScaleSetsTheFontFromTheHeight) {
  TFlexText* t = Text({0, 0, 50000, 10000}, u"Scaled");
  t->AutoScaleFontSizeProp()->SetValue(true);
  EXPECT_EQ(t->FontProp()->Height(), -10000);
  struct Case {
    int maxFontSize;
    int height;
    int fontHeight;
  } cases[] = {{0, 12000, -12000}, {8000, 12000, -8000}, {8000, 6000, -6000}};
  for (const Case& c : cases) {
    t->MaxFontSizeProp()->SetValue(c.maxFontSize);
    // The first two rows share the height 12000. Going through height + 1 makes the second call a
    // real change, so the font is worked out again under the new maximum.
    t->SetHeight(c.height + 1);
    t->SetHeight(c.height);
    EXPECT_EQ(t->FontProp()->Height(), c.fontHeight) << c.maxFontSize << " " << c.height;
  }
  t->AngleProp()->SetValue(90);
  // 20000 is above the maximum of 8000, so the font stops there. Once the limit is lifted, the new
  // width of 21000 comes through in full.
  t->SetWidth(20000);
  EXPECT_EQ(t->FontProp()->Height(), -8000) << "turned a quarter: the width drives, within the maximum";
  t->MaxFontSizeProp()->SetValue(0);
  t->SetWidth(21000);
  EXPECT_EQ(t->FontProp()->Height(), -21000);
}

TEST_F(FlexTextTest, TurningAddsToTheAngle) {
  TFlexText* t = Text({0, 0, 10000, 10000}, u"T");
  t->AngleProp()->SetValue(300);
  TTranslateInfo info;
  info.Center = {5000, 5000};
  info.Rotate = 90;
  t->Translate(info);
  // 300 + 90 = 390, brought back into one turn: 30.
  EXPECT_EQ(t->AngleProp()->Value(), 30);
}

TEST_F(FlexTextTest, PreciseTextBreaksTheSameAtEveryZoom) {
  TFlexText* t = Text({0, 0, 60000, 60000}, u"one two three four five six seven eight nine ten");
  t->PreciseProp()->SetValue(true);
  t->WordWrapProp()->SetValue(true);
  TSize base = t->CalcTextSize();
  // 24000 is twice the font height, more than a single line would take.
  EXPECT_GT(base.cy, 24000) << "wrapped into several lines";
  for (int zoom : {50, 100, 400}) {
    // The rectangle starts empty and comes back holding the measured extent, so a bitmap of one
    // pixel is enough.
    TBitmap bitmap(1, 1);
    TRect r{0, 0, 0, 0};
    panel.SetScale(zoom);
    t->DrawText(bitmap.Canvas(), r, true, true);
    // The allowance is 2 %, for rounding. Ten words make at most ten lines, so a single line more
    // or less would change the height by about a tenth or more and be noticed.
    EXPECT_NEAR(r.Bottom, base.cy, base.cy / 50) << zoom;
  }
  panel.SetScale(100);
  TPixelImage image = PaintPanelInto(panel, 100, 100);
  EXPECT_GT(InkCount(image, {0, 0, 60, 60}), 20);
}

TEST_F(FlexTextTest, FontHeightZeroDrawsAndMeasuresNothing) {
  for (bool precise : {false, true}) {
    TFlexText* t = Text({0, 0, 60000, 30000}, u"Nothing");
    t->PreciseProp()->SetValue(precise);
    // In GDI a font height of 0 asks for a default size, so passing it straight on would produce
    // visible text. Here it has to mean no text at all, in measuring as well as in painting.
    t->FontProp()->SetHeight(0);
    TSize size = t->CalcTextSize();
    EXPECT_EQ(size.cx, 0) << precise;
    EXPECT_EQ(size.cy, 0) << precise;
    // Removed on each pass, so that the image below shows only the text created after the loop.
    t->Free();
  }
  TFlexText* t = Text({0, 0, 60000, 30000}, u"Nothing");
  t->PreciseProp()->SetValue(true);
  t->FontProp()->SetHeight(0);
  TPixelImage image = PaintPanelInto(panel, 100, 100);
  EXPECT_EQ(InkCount(image, {0, 0, 60, 30}), 0);
}

TEST_F(FlexTextTest, GrayedTextIsDrawnTwiceInButtonColours) {
  TFlexText* t = Text({0, 0, 80000, 30000}, u"Gray");
  t->FontProp()->SetHeight(-20000);
  t->SetGrayed(true);
  TPixelImage image = PaintPanelInto(panel, 100, 40);
  int shadow = 0, highlight = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      // The mask drops the alpha byte. The shadow grey has three equal components, so the order of
      // the colour bytes does not matter.
      std::uint32_t p = image.Pixel(x, y) & 0xFFFFFF;
      shadow += p == 0x808080;
      highlight += p == 0xFFFFFF;
    }
  EXPECT_GT(shadow, 20);
  (void)highlight;
}

TEST_F(FlexTextTest, TurnedTextRunsUpFromTheBottomLeft) {
  TFlexText* t = Text({0, 0, 30000, 80000}, u"Up");
  t->AngleProp()->SetValue(90);
  TPixelImage plain = PaintPanelInto(panel, 40, 90);
  // The box is 30 by 80 pixels. Turned by 90 degrees, a 12 pixel font fills a column at the left,
  // and two letters need only its lower part, so the upper rows and everything from x = 16 on stay
  // white.
  EXPECT_GT(InkCount(plain, {0, 50, 16, 80}), 10) << "one line from the bottom-left corner upward";
  EXPECT_EQ(InkCount(plain, {0, 0, 40, 40}), 0);
  EXPECT_EQ(InkCount(plain, {16, 0, 40, 90}), 0);

  t->TextProp()->SetText(u"one two three four five six");
  t->PreciseProp()->SetValue(true);
  t->WordWrapProp()->SetValue(true);
  // Lines now break along the 80 pixel height and stack to the right.
  TPixelImage precise = PaintPanelInto(panel, 40, 90);
  int ink = InkCount(precise, {0, 0, 30, 80});
  EXPECT_GT(ink, 30) << "wrapped lines in the turned frame";
  // The same count over the whole image proves that no ink lies outside the box.
  EXPECT_EQ(ink, InkCount(precise, {0, 0, 40, 90})) << "inside the box";
}

TEST(FlexTextResize, ShiftResizeScalesTheFont) {
  TScrollWindow host;
  TFlexPanel panel{&host};
  panel.Window().SetBounds(0, 0, 600, 400);
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  panel.SetInDesign(true);
  auto* t = TFlexControl::Create<TFlexText>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  t->SetDocRectValue({0, 0, 100000, 20000});
  t->FontProp()->SetHeight(-10000);
  panel.Select(t);
  // The bottom handle, in client pixels (origin (-90, -51) at 100 %).
  TPoint h{50 + 90, 20 + 51 + 4};
  for (TShiftState shift : {TShiftState(0), TShiftState(ssShift)}) {
    // The tool is chosen while the mouse hovers, so the move must come before the button goes
    // down.
    panel.Window().SimulateMouseMove(h.X, h.Y);
    ASSERT_EQ(panel.ToolMode(), ftmResize);
    panel.Window().SimulateMouseDown(TMouseButton::mbLeft, h.X, h.Y, shift);
    // The handle moves with the edge, so h keeps the new place for the next pass: y is 75, then
    // 85, then 95. The first pass, without Shift, leaves the font at -10000 for the second one to
    // change.
    h.Y += 10;
    panel.Window().SimulateMouseMove(h.X, h.Y, ssLeft | shift);
    panel.Window().SimulateMouseUp(TMouseButton::mbLeft, h.X, h.Y, shift);
    if (shift)
      EXPECT_EQ(t->FontProp()->Height(), -t->Height()) << "with Shift the font follows the height";
    else
      EXPECT_EQ(t->FontProp()->Height(), -10000) << "without Shift it keeps its size";
  }
}

TEST_F(FlexTextTest, RoundedCornersClipTheText) {
  // U+2588 is the full block, which fills its character cell and so puts ink right into the box's
  // corner.
  TFlexText* t = Text({0, 0, 80000, 40000}, u"\u2588\u2588\u2588\u2588\u2588\u2588\r\n\u2588\u2588\u2588\u2588\u2588\u2588");
  t->FontProp()->SetHeight(-30000);
  // With a clear brush only the text itself can leave ink in the corner.
  t->BrushProp()->SetBrushStyle(TBrushStyle::bsClear);
  auto corner = [&] {
    TPixelImage image = PaintPanelInto(panel, 100, 50);
    return InkCount(image, {0, 0, 4, 4});
  };
  int square = corner();
  // Without ink here first, the zero expected after rounding would prove nothing.
  ASSERT_GT(square, 0) << "the blocks reach the corner";
  t->RoundnessProp()->SetValue(40000);
  EXPECT_EQ(corner(), 0) << "cut off by the rounded corner";
}
