// The font property: heights in document units, sizes, zoom, the stored rule and the text form.
#include "PropTestSupport.h"

#include "canvas/props/FontProp.h"

#include <gtest/gtest.h>

namespace {
struct FontPropTest : TPropListTest {
  // The base class is constructed before this member, so list already exists when its address is
  // passed. The checks below read announced, the base's count of reported changes.
  TFontProp* font = new TFontProp(&list, u"Font");
  static TFont PointFont(int points) {
    TFont f;
    // The name differs from the property's starting font, so a test can see that SetFont took the
    // name over as well as the size.
    f.SetName(u"Verdana");
    f.SetSize(points);
    return f;
  }
};
}  // namespace

TEST_F(FontPropTest, StartsAsArialBlackAtThePlatformHeight) {
  EXPECT_EQ(font->FontName(), u"Arial");
  EXPECT_EQ(font->Color(), clBlack);
  // The property keeps thousandths of a pixel, hence the factor of 1000 on the platform font's
  // height.
  EXPECT_EQ(font->Height(), TFont().Height() * 1000);
  EXPECT_TRUE(font->Style().Has(psEditForm));
  EXPECT_EQ(font->DisplayValue(), u"(Font)");
  EXPECT_EQ(font->PropType(), ptComplex);
}

TEST_F(FontPropTest, SetFontTakesTheHeightFromPoints) {
  // The height is -points * 1000 * 96 / 72. For 10 points that is -13333, not the -13000 a whole
  // pixel height would give, so the size can be read back as 10000.
  struct Case {
    int points;
    int height;
    int size;
  } cases[] = {{12, -16000, 12000}, {10, -13333, 10000}, {9, -12000, 9000}};
  for (const Case& c : cases) {
    TFont f = PointFont(c.points);
    font->SetFont(&f);
    EXPECT_EQ(font->Height(), c.height) << c.points;
    EXPECT_EQ(font->Size(), c.size) << c.points;
    EXPECT_EQ(font->FontName(), u"Verdana");
  }
  int before = announced;
  TFont same = PointFont(9);
  // The same font is set again and still announces a change, unlike the single setters. Null, by
  // contrast, is ignored without an announcement.
  font->SetFont(&same);  // no equality test
  EXPECT_EQ(announced, before + 1);
  font->SetFont(nullptr);
  EXPECT_EQ(announced, before + 1);
}

TEST_F(FontPropTest, HeightTruncatesForTheFontAndRoundsAtAZoom) {
  // Both expected heights come from the stored value, not one from the other: -999 truncates to 0
  // for the font, but on the canvas -999 * 100 / 100000 rounds to -1. At 150, -16000 gives -24.
  struct Case {
    int height;
    int scale;
    int fontHeight;
    int canvasHeight;
  } cases[] = {
      {-16000, 150, -16, -24},
      {-16000, 50, -16, -8},
      {-1500, 100, -1, -2},  // truncation toward zero, then MulDiv halves away from zero
      {1500, 100, 1, 2},
      {-999, 100, 0, -1},
  };
  for (const Case& c : cases) {
    font->SetHeight(c.height);
    EXPECT_EQ(font->Font().Height(), c.fontHeight) << c.height;
    TCanvas canvas;
    font->Setup(&canvas, c.scale);
    EXPECT_EQ(canvas.Font().Height(), c.canvasHeight) << c.height << " at " << c.scale;
    EXPECT_EQ(canvas.Font().Name(), u"Arial");
  }
}

TEST_F(FontPropTest, SizeSetsTheHeight) {
  // The size is in thousandths of a point and reaches the setter by its property name: 9000 * 96 /
  // 72 = 12000, stored as a negative height.
  font->SetPropValue(u"Size", Variant(9000));
  EXPECT_EQ(font->Height(), -12000);
  EXPECT_EQ(font->Font().Height(), -12);
  EXPECT_EQ(font->GetPropValue(u"Size"), Variant(9000));
}

TEST_F(FontPropTest, DefaultFontWritesOnlyNameAndSize) {
  font->SetSize(12000);
  // Height and resolution are not written, since the size carries the height. Charset, colour,
  // pitch and style are left out while they hold their defaults.
  EXPECT_EQ(SaveListText(list), "property Font\r\n  Name = Arial\r\n  Size = 12000\r\nend\r\n");
}

TEST_F(FontPropTest, EveryStoredPartRoundTrips) {
  font->SetFontName(u"MS UI Gothic");
  font->SetCharset(SHIFTJIS_CHARSET);
  font->SetColor(0x0000FF);
  font->SetPitch(TFontPitch::fpFixed);
  font->SetFontStyle(fsBold | fsStrikeOut);
  // 10500 * 96 / 72 is exactly 14000, so the comparison of heights after loading is not blurred by
  // rounding.
  font->SetSize(10500);
  std::string text = SaveListText(list);
  // The parts come in alphabetical order, the colour as a decimal number, and a name with spaces
  // is quoted whereas Arial is not.
  EXPECT_EQ(text,
            "property Font\r\n  Charset = 128\r\n  Color = 255\r\n  Name = 'MS UI Gothic'\r\n  Pitch = fpFixed\r\n"
            "  Size = 10500\r\n  Style = [fsBold,fsStrikeOut]\r\nend\r\n");
  TPropList in(&owner);
  auto* copy = new TFontProp(&in, u"Font");
  LoadListText(in, text);
  EXPECT_EQ(copy->FontName(), u"MS UI Gothic");
  EXPECT_EQ(copy->Charset(), SHIFTJIS_CHARSET);
  EXPECT_EQ(copy->Color(), 0x0000FF);
  EXPECT_EQ(copy->Pitch(), TFontPitch::fpFixed);
  EXPECT_EQ(copy->FontStyle(), fsBold | fsStrikeOut);
  EXPECT_EQ(copy->Height(), font->Height());
}

TEST_F(FontPropTest, StreamValuesOtherWritersMayHold) {
  // The resolution stands before the size because the size is converted with the resolution known
  // at that moment: at 72, 12000 gives -12000, at 96 it gives -16000. Zero and negative
  // resolutions leave the 96 in place.
  struct Case {
    const char* name;
    std::string lines;
    int ppi;
    int height;
  } cases[] = {
      {"resolution then size", "  PixelsPerInch = 72\r\n  Size = 12000\r\n", 72, -12000},
      {"zero resolution ignored", "  PixelsPerInch = 0\r\n  Size = 12000\r\n", 96, -16000},
      {"negative resolution ignored", "  PixelsPerInch = -96\r\n  Size = 9000\r\n", 96, -12000},
      {"height directly", "  Height = -20000\r\n", 96, -20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPropList in(&owner);
    auto* f = new TFontProp(&in, u"Font");
    LoadListText(in, "property Font\r\n" + c.lines + "end\r\n");
    EXPECT_EQ(f->PixelsPerInch(), c.ppi);
    EXPECT_EQ(f->Height(), c.height);
  }
}

TEST_F(FontPropTest, BadPartsRaiseTheReadError) {
  // The lines cover a number beyond the byte range, unknown names in an enumeration and a set,
  // text for a number and a number for a name. Each gets a fresh list, so one failed load cannot
  // affect the next.
  for (std::string line : {"Charset = 300", "Pitch = fpWide", "Style = [fsShadow]", "Size = big", "Pitch = 7"}) {
    TPropList in(&owner);
    new TFontProp(&in, u"Font");
    EXPECT_THROW(LoadListText(in, "property Font\r\n  " + line + "\r\nend\r\n"), EReadError) << line;
  }
}

TEST_F(FontPropTest, HandleChangesAnnounceAndResetTheHeight) {
  TLogFont lf = font->Handle();
  // Setting an unchanged handle must stay silent, unlike SetFont with an equal font.
  font->SetHandle(lf);
  EXPECT_EQ(announced, 0);
  lf.Height = -20;
  lf.Weight = FW_BOLD;
  font->SetHandle(lf);
  EXPECT_EQ(announced, 1);
  // The handle's height is in whole pixels, so -20 replaces the stored value as -20000 and any
  // earlier fraction is lost.
  EXPECT_EQ(font->Height(), -20000);
  EXPECT_EQ(font->FontStyle(), fsBold);
}

TEST_F(FontPropTest, UnchangedPartsAnnounceNothing) {
  font->SetFontName(u"Arial");
  font->SetColor(clBlack);
  font->SetHeight(font->Height());
  // 96 is the resolution a new property already has, so this is also a call without a change.
  font->SetPixelsPerInch(96);
  EXPECT_EQ(announced, 0);
  font->SetFontName(u"arial");  // exact comparison
  EXPECT_EQ(announced, 1);
}

// Values of -2147483648 used to be negated out of range.
TEST_F(FontPropTest, ExtremeHeightsAndSizesFromAStream) {
  // For refused entries the height and size are not looked at. Otherwise the size is -height * 72
  // / ppi, held at the int limit: 2147483648 * 72 / 96 = 1610612736 fits, while at 72 ppi the
  // result is one too large and becomes 2147483647.
  struct Case {
    const char* name;
    const char* lines;
    bool refused;
    int height, size;
  } cases[] = {
      {"most negative height", "  Height = -2147483648\r\n", false, -2147483647 - 1, 1610612736},
      {"most negative height at 72 ppi", "  PixelsPerInch = 72\r\n  Height = -2147483648\r\n", false,
       -2147483647 - 1, 2147483647},
      {"most negative size", "  Size = -2147483648\r\n", true, 0, 0},
      {"most negative size at 72 ppi", "  PixelsPerInch = 72\r\n  Size = -2147483648\r\n", true, 0, 0},
      {"largest size that fits", "  PixelsPerInch = 72\r\n  Size = 2147483647\r\n", false, -2147483647,
       2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The owner is declared before the list that points to it, so the list is destroyed first.
    TPlainOwner o;
    TPropList l(&o);
    auto* f = new TFontProp(&l, u"Font");
    std::string text = std::string("property Font\r\n") + c.lines + "end\r\n";
    if (c.refused) {
      // Negating -2147483648 gives 2147483648 even at 72 ppi, and more at 96, which no int height
      // can hold; the load therefore fails instead of storing a changed value.
      EXPECT_THROW(LoadListText(l, text), EReadError);
      continue;
    }
    LoadListText(l, text);
    EXPECT_EQ(f->Height(), c.height);
    EXPECT_EQ(f->Size(), c.size);
    TBitmap b(4, 4);
    // No value is checked here; the call only has to get through the scaling of an extreme height
    // without failing.
    f->Setup(&b.Canvas(), 100);
  }
}
