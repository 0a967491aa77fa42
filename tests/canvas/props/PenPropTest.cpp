// The pen and line-cap properties: pen data at a zoom, the pen given to the canvas, the width the
// outline takes, cap sizes and the stream form.
#include "PropTestSupport.h"

#include "canvas/props/PenProp.h"

#include <gtest/gtest.h>

namespace {
// The owner is declared before the list because the list is built with its address, and the pen
// comes last because it is created in that list.
struct PenPropTest : ::testing::Test {
  TPlainOwner owner;
  TPropList list{&owner};
  TPenProp* pen = new TPenProp(&list, u"Pen");
  // The forced probe answer is set through a free function and outlives the fixture, so clearing
  // it keeps one test's answer from deciding the next.
  void TearDown() override { SetGeometricPensAnswer(std::nullopt); }
};

struct PaintData {
  int width;
  TPenStyle style;
  bool geometric;
};

// Starts from zeroed fields and collects the three out-parameters in one value, so a case can
// compare them one by one.
PaintData DataOf(TPenProp& pen, int scale) {
  PaintData d{};
  pen.GetPaintData(d.width, d.style, d.geometric, scale);
  return d;
}
}  // namespace

TEST_F(PenPropTest, PaintDataFollowsWidthStyleCapsAndTheProbe) {
  using S = TPenStyle;
  // Widths are in thousandths of a pixel at 100 %, and scale is a percentage. So 3000 at 100 gives
  // 3 pixels, 3000 at 10 gives 0.3, which is raised to 1, and 1500 gives 1.5, which rounds to 2. A
  // styled pen that cannot be geometric reports width 0.
  struct Case {
    const char* name;
    int width;
    S style;
    TColor color;
    TPenEndCap cap;
    bool probe;
    int scale;
    PaintData want;
  } cases[] = {
      {"wide solid is inside-frame", 3000, S::psSolid, clBlack, pecRound, true, 100, {3, S::psInsideFrame, false}},
      {"thin at a small zoom is raised to one pixel", 3000, S::psSolid, clBlack, pecRound, true, 10, {1, S::psSolid, false}},
      {"wide dashed with geometric pens", 3000, S::psDash, clBlack, pecRound, true, 100, {3, S::psDash, true}},
      {"wide dashed without them is a one-pixel pen", 3000, S::psDash, clBlack, pecRound, false, 100, {0, S::psDash, false}},
      {"thin dashed is never geometric", 1000, S::psDash, clBlack, pecRound, true, 100, {0, S::psDash, false}},
      {"flat caps with geometric pens", 1000, S::psSolid, clBlack, pecFlat, true, 100, {1, S::psSolid, true}},
      {"flat caps without them", 1000, S::psSolid, clBlack, pecFlat, false, 100, {1, S::psSolid, false}},
      {"no colour is clear", 3000, S::psDash, clNone, pecFlat, true, 100, {0, S::psClear, false}},
      {"zero width is clear", 0, S::psSolid, clBlack, pecRound, true, 100, {0, S::psClear, false}},
      {"negative width is clear", -5, S::psSolid, clBlack, pecRound, true, 100, {0, S::psClear, false}},
      {"half a pixel rounds up", 1500, S::psSolid, clBlack, pecRound, true, 100, {2, S::psInsideFrame, false}},
  };
  // All the cases share one pen, so each turn writes every property that a case varies. Leaving
  // one out would let the previous row's value leak in.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGeometricPensAnswer(c.probe);
    pen->SetWidth(c.width);
    pen->SetPenStyle(c.style);
    pen->SetColor(c.color);
    pen->SetEndCap(c.cap);
    PaintData d = DataOf(*pen, c.scale);
    EXPECT_EQ(d.width, c.want.width);
    EXPECT_EQ(d.style, c.want.style);
    EXPECT_EQ(d.geometric, c.want.geometric);
  }
}

// The same width with the default setting is reported as psInsideFrame in the table above, so this
// flag alone accounts for the difference.
TEST_F(PenPropTest, SolidAsInsideOffKeepsAWideSolidPenCentred) {
  pen->SetWidth(3000);
  pen->SetSolidAsInside(false);
  EXPECT_EQ(DataOf(*pen, 100).style, TPenStyle::psSolid);
}

TEST_F(PenPropTest, SetupGivesTheCanvasASimpleOrGeometricPenAndTheMode) {
  SetGeometricPensAnswer(true);
  // The style and cap are still the defaults, so even with geometric pens allowed the canvas gets
  // a simple pen. The width is 4000 at 50 %, which is 2 pixels, and red sits in the low byte of
  // the colour.
  pen->SetColor(clRed);
  pen->SetWidth(4000);
  pen->SetMode(TPenMode::pmXor);
  TCanvas canvas;
  pen->Setup(&canvas, 50);
  EXPECT_EQ(canvas.Pen().Handle(), (TLogPen{PS_INSIDEFRAME, 2, 0x0000FF}));
  EXPECT_EQ(canvas.Pen().Mode(), TPenMode::pmXor);

  // A dotted line of 4 pixels needs a geometric pen, and only then do the cap and join appear
  // among the style bits.
  pen->SetEndCap(pecSquare);
  pen->SetJoin(pjMiter);
  pen->SetPenStyle(TPenStyle::psDot);
  pen->Setup(&canvas, 100);
  EXPECT_EQ(canvas.Pen().Handle(), (TLogPen{PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4, 0x0000FF}));

  pen->SetPenStyle(TPenStyle::psAlternate);  // drawn solid
  // The flat cap keeps the pen geometric although the line is now solid. The canvas is reused
  // throughout, so each Setup has to replace the cap, join and style bits of the one before.
  pen->SetEndCap(pecFlat);
  pen->SetJoin(pjBevel);
  pen->Setup(&canvas, 100);
  EXPECT_EQ(canvas.Pen().Handle(), (TLogPen{PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 4, 0x0000FF}));

  // No colour wins over the flat cap and bevel join that are still set: the pen becomes a null pen
  // of width 0.
  pen->SetColor(clNone);
  pen->Setup(&canvas, 100);
  EXPECT_EQ(canvas.Pen().Handle().Style, unsigned(PS_NULL));
  EXPECT_EQ(canvas.Pen().Handle().Width, 0);
}

// ActiveWidth takes no zoom and answers in thousandths of a pixel. The probe is forced to false so
// that the dashed row falls back to a one-pixel pen, 1000 instead of 3000. A width of 0 also
// counts as 1000 here, although GetPaintData reports it as clear.
TEST_F(PenPropTest, ActiveWidthIsWhatTheOutlineTakes) {
  SetGeometricPensAnswer(false);
  struct Case {
    const char* name;
    int width;
    TPenStyle style;
    TColor color;
    int want;
  } cases[] = {
      {"solid", 3000, TPenStyle::psSolid, clBlack, 3000},
      {"no colour", 3000, TPenStyle::psSolid, clNone, 0},
      {"clear style", 3000, TPenStyle::psClear, clBlack, 0},
      {"zero width draws one pixel", 0, TPenStyle::psSolid, clBlack, 1000},
      {"styled simple pen draws one pixel", 3000, TPenStyle::psDash, clBlack, 1000},
  };
  for (const Case& c : cases) {
    pen->SetWidth(c.width);
    pen->SetPenStyle(c.style);
    pen->SetColor(c.color);
    EXPECT_EQ(pen->ActiveWidth(), c.want) << c.name;
  }
}

TEST_F(PenPropTest, ProbeFindsThatTheDeviceContextDrawsStyledGeometricPens) {
  // With no forced answer the real probe runs, and the dashed pen below must then come out
  // geometric on the strength of that result.
  SetGeometricPensAnswer(std::nullopt);
  EXPECT_TRUE(ProbeGeometricPens());
  pen->SetWidth(3000);
  pen->SetPenStyle(TPenStyle::psDash);
  EXPECT_TRUE(DataOf(*pen, 100).geometric);
}

TEST_F(PenPropTest, StreamWritesOnlyWhatDiffersFromTheDefaults) {
  // An untouched pen writes no property block at all, so every line expected below comes from a
  // setter call.
  EXPECT_EQ(SaveListText(list), "");
  pen->SetColor(0x00FF00);
  pen->SetPenStyle(TPenStyle::psDashDot);
  pen->SetMode(TPenMode::pmNotXor);
  pen->SetWidth(2500);
  pen->SetEndCap(pecFlat);
  pen->SetJoin(pjMiter);
  pen->SetSolidAsInside(false);
  std::string text = SaveListText(list);
  EXPECT_EQ(text,
            "property Pen\r\n  Color = 65280\r\n  Style = psDashDot\r\n  Mode = pmNotXor\r\n  Width = 2500\r\n"
            "  EndCap = pecFlat\r\n  Join = pjMiter\r\n  SolidAsInside = False\r\nend\r\n");
  // The second list needs a property with the same name, because the text addresses its block to
  // Pen. Saving the copy again must give identical text, which also catches a value that loads but
  // is written differently.
  TPropList in(&owner);
  auto* copy = new TPenProp(&in, u"Pen");
  LoadListText(in, text);
  EXPECT_EQ(copy->Color(), 0x00FF00);
  EXPECT_EQ(copy->PenStyle(), TPenStyle::psDashDot);
  EXPECT_EQ(copy->Mode(), TPenMode::pmNotXor);
  EXPECT_EQ(copy->Width(), 2500);
  EXPECT_EQ(copy->EndCap(), pecFlat);
  EXPECT_EQ(copy->Join(), pjMiter);
  EXPECT_FALSE(copy->SolidAsInside());
  EXPECT_EQ(SaveListText(in), text);
}

TEST_F(PenPropTest, BadStreamValuesRaiseTheReadError) {
  // The lines cover an unknown name, numbers where an enumeration name belongs, a word that is no
  // boolean and text for an integer. Each gets a new list, so a failed load leaves nothing behind
  // for the next.
  for (std::string line : {"Style = psWavy", "EndCap = 3", "Join = -1", "SolidAsInside = Maybe", "Width = wide"}) {
    TPropList in(&owner);
    new TPenProp(&in, u"Pen");
    EXPECT_THROW(LoadListText(in, "property Pen\r\n  " + line + "\r\nend\r\n"), EReadError) << line;
  }
}

TEST_F(PenPropTest, WritesAnnounceOnlyRealChanges) {
  int announced = 0;
  list.OnPropChanged = [&](TPropList*, TCustomProp*) { ++announced; };
  // These three values are the defaults, so the writes change nothing and must stay silent.
  pen->SetWidth(1000);
  pen->SetColor(clBlack);
  pen->SetSolidAsInside(true);
  EXPECT_EQ(announced, 0);
  pen->SetWidth(2000);
  EXPECT_EQ(announced, 1);
  // A read-only property ignores the write without raising, so the width stays at 2000.
  pen->SetStyle(pen->Style().With(psReadOnly));
  pen->SetWidth(5000);
  EXPECT_EQ(pen->Width(), 2000);
}

TEST(LineCapProp, ActiveSizeFromThePenOrFixed) {
  // The cap works without a list, since GetActiveSize needs only its own settings and the two
  // arguments.
  TLineCapProp cap(nullptr, String());
  // A fixed size is scaled by pixelSize / 1000: 5001 at 500 gives 2500.5, which becomes 2501. The
  // derived rows ignore Size: a three-pixel pen gives four times its width, 3000 to 12000, and a
  // one-pixel pen eight times, 1000 to 8000. Results outside the int range stop at its limits
  // instead of wrapping.
  struct Case {
    const char* name;
    bool fixed;
    int size, penWidth, pixelSize, want;
  } cases[] = {
      {"derived, three-pixel pen", false, 8000, 3000, 1000, 12000},
      {"derived, one-pixel pen", false, 8000, 1000, 1000, 8000},
      {"derived ignores Size", false, 1234, 1000, 1000, 8000},
      {"derived at 200 %", false, 8000, 1500, 500, 6000},
      {"fixed at 100 %", true, 5000, 3000, 1000, 5000},
      {"fixed at another pixel size", true, 5000, 3000, 2000, 10000},
      {"fixed rounds halves away from zero", true, 5001, 0, 500, 2501},
      {"derived, widest pen saturates", false, 8000, 2147483647, 1000, 2147483647},
      {"derived, most negative pen saturates", false, 8000, -2147483647 - 1, 1000, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    cap.SetFixedSize(c.fixed);
    cap.SetSize(c.size);
    EXPECT_EQ(cap.GetActiveSize(c.penWidth, c.pixelSize), c.want) << c.name;
  }
}

TEST(LineCapProp, StreamRoundTrip) {
  TPlainOwner owner;
  TPropList list(&owner);
  auto* cap = new TLineCapProp(&list, u"BeginCap");
  EXPECT_EQ(SaveListText(list), "");
  // Every property is moved off its default so that the whole block is written. The fill colour of
  // 0 must appear too, as zero is a real colour here and not a sign of an unset value.
  cap->SetCapStyle(3);
  cap->SetFixedSize(true);
  cap->SetSize(6000);
  cap->SetFixedOutlineColor(true);
  cap->SetOutlineColor(0xFF);
  cap->SetFixedFillColor(true);
  cap->SetFillColor(0);
  std::string text = SaveListText(list);
  EXPECT_EQ(text,
            "property BeginCap\r\n  CapStyle = 3\r\n  FixedSize = True\r\n  Size = 6000\r\n"
            "  FixedOutlineColor = True\r\n  OutlineColor = 255\r\n  FixedFillColor = True\r\n  FillColor = 0\r\nend\r\n");
  TPropList in(&owner);
  auto* copy = new TLineCapProp(&in, u"BeginCap");
  LoadListText(in, text);
  EXPECT_EQ(SaveListText(in), text);
  EXPECT_EQ(copy->FillColor(), 0);
  EXPECT_EQ(copy->DisplayValue(), u"(LineCap)");
}
