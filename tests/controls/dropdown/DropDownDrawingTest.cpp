// The drop-down family's drawing and text routines: colour arithmetic, stepped gradients, text
// fitting and the text tests of typed editing.
#include "controls/dropdown/DropDownDrawing.h"

#include "platform/runtime/FormatSettings.h"

#include <gtest/gtest.h>

TEST(DropDownColors, ShadeColorScalesNonZeroChannelsAndLiftsZeroOnes) {
  // TColor keeps red in the low byte and blue in the high one, so 0xF5F0E1 has red 225, green 240
  // and blue 245. With -10, -10 and 0 they become 202, 216 and 245, which is 0xF5D8CA.
  struct Case { TColor color; int dr, dg, db; TColor expected; } cases[] = {
      {0xF5F0E1, -10, -10, 0, 0xF5D8CA},   // halves go to even: 202.5 -> 202
      {0xF9D2B2, -10, -10, 0, 0xF9BDA0},
      {0x000000, 20, -5, 0, 0x000014},     // a zero channel becomes max(0, delta)
      {0x808080, 30, 30, 30, 0x808080},    // lifting is capped at 100 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(ShadeColor(c.color, c.dr, c.dg, c.db), c.expected);
  }
}

TEST(DropDownColors, BlendColorsWeighsFirstColourByPercent) {
  EXPECT_EQ(BlendColors(clWhite, clWhite, 50), clWhite);
  // At 100 or 0 percent the chosen colour comes back as the same constant, so a system colour
  // stays symbolic. Between the ends the channels are mixed: 20 percent black with white gives 0.8
  // * 255 = 204, or 0xCC.
  EXPECT_EQ(BlendColors(clBtnFace, clWhite, 100), clBtnFace);  // unresolved at 100 %
  EXPECT_EQ(BlendColors(clBtnFace, clWhite, 0), clWhite);
  EXPECT_EQ(BlendColors(clBlack, clWhite, 20), 0xCCCCCC);
  EXPECT_EQ(BlendColors(0x0000FF, 0xFF0000, 50), 0x800080);  // 127.5 -> 128
}

TEST(DropDownGradient, BandsStepTowardsButShortOfTheEndColour) {
  TBitmap bmp(41, 4);
  DrawStepGradient(bmp.Canvas(), clBlack, clWhite, true, {0, 0, 41, 4}, 4);
  // Width 41 less one over 4 steps: bands of 10 pixels, each drawn 11 wide.
  const std::uint32_t grey[] = {0xFF000000, 0xFF404040, 0xFF808080, 0xFFBFBFBF};
  // Neighbouring bands share the column at each multiple of 10, so the samples at 1 and 9 past it
  // stay clear of the overlap. Band i has the grey 255 * i / 4, rounded: 0, 64, 128, 191.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bmp.Image().Pixel(10 * i + 1, 2), grey[i]);
    EXPECT_EQ(bmp.Image().Pixel(10 * i + 9, 2), grey[i]);
  }
  EXPECT_EQ(bmp.Image().Pixel(40, 2), grey[3]);  // the last band reaches the edge
}

TEST(DropDownGradient, ZeroStepsDrawsOneBandInTheStartColourTopToBottom) {
  TBitmap bmp(10, 30);
  // A step count of 0 must not end up as a divisor. Rows 0 and 29 are the outermost ones, so the
  // single band has to cover the full height.
  DrawStepGradient(bmp.Canvas(), 0x0000FF, 0xFF0000, false, {0, 0, 10, 30}, 0);
  for (int y : {0, 15, 29}) EXPECT_EQ(bmp.Image().Pixel(5, y), ColorToArgb(0x0000FF));
}

TEST(DropDownGradient, FaceRectFramesASolidFace) {
  TBitmap bmp(20, 20);
  DrawFaceRect(bmp.Canvas(), {2, 2, 18, 18}, 0x00FF00, gdVertical, 1, 0x0000FF, clNone);
  EXPECT_EQ(bmp.Image().Pixel(2, 10), ColorToArgb(0x0000FF));
  // The right edge of the rectangle is exclusive, so column 17 is the last one framed and column 1
  // lies just outside.
  EXPECT_EQ(bmp.Image().Pixel(17, 10), ColorToArgb(0x0000FF));
  EXPECT_EQ(bmp.Image().Pixel(10, 10), ColorToArgb(0x00FF00));
  EXPECT_EQ(bmp.Image().Pixel(1, 10), 0xFFFFFFFFu);
}

TEST(DropDownText, FitTextToWidthKeepsAFittingTextAndShortensStrictly) {
  TBitmap bmp(10, 10);
  TCanvas& c = bmp.Canvas();
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(-12);
  const String text = u"Dropdown caption";
  const int whole = MeasureTextSize(c, text).cx;
  String out;
  // A text exactly as wide as the limit still counts as fitting, while a shortened one must stay
  // below the limit.
  FitTextToWidth(c, text, whole, out, true);
  EXPECT_EQ(out, text);
  FitTextToWidth(c, text, whole - 1, out, true);
  ASSERT_TRUE(out.ends_with(u"..."));
  EXPECT_LT(MeasureTextSize(c, out).cx, whole - 1);
  // Only the length of the kept part matters here. One more character before the dots must reach
  // the limit, which proves that the cut was the longest possible.
  String longer = out.substr(0, out.size() - 3);
  longer = text.substr(0, longer.size() + 1) + u"...";
  EXPECT_GE(MeasureTextSize(c, longer).cx, whole - 1);
  FitTextToWidth(c, text, 1, out, true);
  EXPECT_EQ(out, text);  // even "..." is too wide: the whole text stays
  // The last argument decides what is left when not even the dots fit: true keeps the whole text,
  // false gives an empty one.
  FitTextToWidth(c, text, 1, out, false);
  EXPECT_EQ(out, String());
  EXPECT_EQ(MeasureTextSize(c, String()), (TSize{0, 0}));
}

TEST(DropDownText, ClassifyEditTextKinds) {
  // The separators are global state that other tests read too. The checks in the loop are EXPECTs,
  // which carry on after a failure, so the restore at the end is still reached.
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u'.';
  FormatSettings().ThousandSeparator = u',';
  // Kind 0 is an integer, 1 a decimal number, 5 hexadecimal text and 2 the rest, including empty
  // text and badly placed thousand groups. Plain digits are also valid hexadecimal, but the number
  // kinds win: "123" gives 0.
  struct Case { const char16_t* text; int kind; } cases[] = {
      {u"123", 0}, {u"-12", 0}, {u"1.5", 1}, {u"1,234.5", 1}, {u"12,3,456", 2}, {u"ABC", 5},
      {u"1--2", 2}, {u"", 2}, {u"1.2.3", 2}, {u"x1", 2}, {u"ff0", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(ClassifyEditText(c.text), c.kind);
  }
  FormatSettings() = saved;
}

TEST(DropDownText, HexAndSeparatorHelpers) {
  EXPECT_EQ(HexTextToInt(u"FF"), 255);
  EXPECT_EQ(HexTextToInt(u"1g"), 16);  // a non-digit counts as 0
  EXPECT_EQ(HexTextToInt(u"100000001"), 1);  // 32-bit wrap
  EXPECT_EQ(HexTextToInt(u"FFFFFFFF"), -1);
  String out;
  StripThousandSeparators(u"1,234,567.5", out);
  EXPECT_EQ(out, u"1234567.5");
  // Without case sensitivity the key is folded to upper case, so texts differing only in case get
  // equal keys.
  CaseKey(u"Abc", false, out);
  EXPECT_EQ(out, u"ABC");
  CaseKey(u"Abc", true, out);
  EXPECT_EQ(out, u"Abc");
  // Looping over a String leaves out the terminating null, which a loop over the bare literal
  // would test as a fourth character.
  for (char16_t c : String(u",-;")) EXPECT_TRUE(IsRangeSeparator(c));
  EXPECT_FALSE(IsRangeSeparator(u'.'));
}
