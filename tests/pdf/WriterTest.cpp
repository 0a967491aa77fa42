// The output writer's formats, the object kinds, streams, the table and the trailer.
#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfObjects.h"
#include "pdf/objects/PdfWrite.h"

#include <gtest/gtest.h>
#include <cmath>
#include <zlib.h>

namespace {

// What the writer operation produces.
template <class F> std::string Written(F&& write, int codePage = 932) {
  // Code page 932 is the default because several tests pass Shift-JIS bytes. Tests that depend on
  // another code page pass it, such as 1252 for the euro byte.
  THeapMemoryStream stream;
  TPdfWrite w(stream, codePage);
  write(w);
  return w.ToBytes();
}

// WriteRef gives the form an object takes inside another: a direct object writes its value in
// place, while one numbered by a table writes a reference such as "1 0 R".
std::string Body(TPdfObject& object) {
  return Written([&](TPdfWrite& w) { object.WriteRef(w); });
}

}  // namespace

TEST(PdfWrite, Numbers) {
  // Reals are rounded to two decimals and lose trailing zeros, so -1190.999 becomes -1191. A value
  // that rounds to zero must lose its sign too (-0.004 gives "0", not "-0"), and NaN and infinity,
  // which have no PDF notation, become 0.
  struct {
    double value;
    const char* real;
    const char* realSp;
  } reals[] = {{3.0, "3", "3 "},          {12.5, "12.5", "12.5 "},   {1.234, "1.23", "1.23 "},
               {-0.5, "-0.5", "-0.5 "},   {0.004, "0", "0 "},        {-0.004, "0", "0 "},
               {0.01, "0.01", "0.01 "},   {595, "595", "595 "},      {-1190.999, "-1191", "-1191 "},
               {NAN, "0", "0 "},          {INFINITY, "0", "0 "},     {100.10, "100.1", "100.1 "}};
  for (const auto& c : reals) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.PutReal(c.value); }), c.real);
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.PutRealSp(c.value); }), c.realSp);
  }
  // Only the Sp forms add a space after the number, so 0 and 7 run together as "07 " and 42 and -5
  // as "42-5 ".
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutInt(0).PutIntSp(7).PutInt(42).PutIntSp(-5).PutInt(1234567); }),
            "07 42-5 1234567");
  // The second argument is the width in digits, and a negative value is written as zero.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutZeroPadded(1234, 10).PutZeroPadded(-1, 5); }),
            "0000001234 00000 ");
  // Unlike PutRealSp, PutFixedSp keeps trailing zeros up to the given number of decimals.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutFixedSp(100, 6).PutFixedSp(-0.5, 1); }),
            "100.000000 -0.5 ");
  // A TColor holds blue in its high colour byte and red in its low one, but the output runs red,
  // green, blue: 00, 80, FF gives 0, 128/255 rounded to 0.5, and 1.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutColor(0x00FF8000); }), "0 0.5 1 ");
  // The high bit marks a system colour, which has to be looked up first. Taken as plain bytes, the
  // low 8 would come out as a red of 0.03.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutColor(TColor(0x80000008)); }), "0 0 0 ");  // window text
}

TEST(PdfWrite, StringsNamesAndHex) {
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutEscaped("a(b)c\\d\r\n\t\b\f"); }),
            "a\\(b\\)c\\\\d\\r\\n\\t\\b\\f");
  // "#" has to be escaped as well, since it introduces the escapes themselves.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutName("A#B C/%()<>[]{}\x01\x7F\xE9"); }),
            "A#23B#20C#2F#25#28#29#3C#3E#5B#5D#7B#7D#01#7F#E9");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutHex4(0x00AB); }), "00AB");
  char16_t units[] = {0x3042, 0x0041};
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.PutUnicodeHex(units, 2); }), "30420041");
  // The literal is split because a hex escape takes in every hex digit after it and would swallow
  // the A. In code page 932 the first two bytes are one character, U+3042.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutAnsiAsUnicodeHex("\x82\xA0" "A"); }), "30420041");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutAnsiAsUnicodeHex("\x80"); }, 1252), "20AC");
  // With a step of 4, the fourth byte of each pixel (9 here) is skipped, and the other three are
  // turned from BGR to RGB.
  const std::uint8_t bgr[] = {1, 2, 3, 9, 4, 5, 6, 9};
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.PutBgrPixels(bgr, 4, 2); }), "\x03\x02\x01\x06\x05\x04");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.PutIsoDate(EncodeDate(2013, 5, 6) + EncodeTime(7, 8, 9, 0)); }),
            "2013-05-06T07:08:09");
}

TEST(PdfWrite, LongRunsPassTheBufferAndOffsetsCount) {
  THeapMemoryStream stream;
  stream.WriteBuffer("head", 4);
  TPdfWrite w(stream, 1252);
  std::string big(2000, 'x');
  w.PutChar('<').PutText(big);
  // Offsets count from the start of the stream, so the four bytes written before the writer
  // existed are included.
  EXPECT_EQ(w.CurrentOffset(), 4 + 1 + 2000);
  std::u16string units(700, u'\x1234');
  w.PutUnicodeHex(units.data(), units.size());
  EXPECT_EQ(w.CurrentOffset(), 4 + 2001 + 2800);
  std::string hex;
  for (int i = 0; i < 700; ++i) hex += "1234";
  // ToBytes returns only what this writer wrote: "head" is missing here but counts in the stream's
  // size below.
  EXPECT_EQ(w.ToBytes(), "<" + big + hex);
  EXPECT_EQ(stream.Size(), 4 + 2001 + 2800);
}

// Pixel runs longer than the buffer, starting where it is partly full, for both pixel sizes.
TEST(PdfWrite, LongPixelRunsCrossTheBuffer) {
  for (int step : {3, 4}) {
    // Each pixel gives three output bytes whatever the step, so with the leading "ab" the totals
    // are 512, 515 and 3005 bytes.
    for (std::size_t count : {std::size_t(170), std::size_t(171), std::size_t(1001)}) {
      SCOPED_TRACE(testing::Message() << step << " bytes, " << count << " pixels");
      std::string pixels(count * std::size_t(step), '\0'), expected = "ab";
      // The i / 5 term keeps the pattern from repeating every 256 bytes, so a run resumed at the
      // wrong place shows up.
      for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = char(i * 7 + i / 5);
      for (std::size_t i = 0; i < count; ++i)
        for (int c = 2; c >= 0; --c) expected += pixels[i * std::size_t(step) + std::size_t(c)];
      EXPECT_EQ(Written([&](TPdfWrite& w) {
                  w.PutText("ab").PutBgrPixels(reinterpret_cast<const std::uint8_t*>(pixels.data()), step, count);
                }),
                expected);
    }
  }
}

TEST(PdfObjects, ValueKinds) {
  TPdfNull null;
  TPdfBoolean yes(true);
  TPdfNumber number(-12);
  TPdfReal real(2.5);
  TPdfText plain("a(b)");
  // Text beyond ASCII is written as UTF-16 hex after the byte order mark FEFF, where plain text
  // stays in parentheses.
  TPdfText sjis("\x82\xA0");
  TPdfRawText raw("<</Marked true>>");
  TPdfName name("A#B");
  TPdfName spaced("A B");
  // U+00E9 fits in one byte, so the string stays in parentheses. The euro string below goes to
  // UTF-16 as a whole, its "5" included.
  TPdfTextUTF8 latin("caf\xC3\xA9");
  TPdfTextString euro(u"\u20AC5");
  TPdfVirtualObject ref(12);
  struct {
    TPdfObject* object;
    const char* text;
  } cases[] = {{&null, "null"},           {&yes, "true"},        {&number, "-12"},
               {&real, "2.5"},            {&plain, "(a\\(b\\))"}, {&sjis, "<FEFF3042>"},
               {&raw, "<</Marked true>>"}, {&name, "/A#23B"},     {&spaced, "/A#20B"},
               {&latin, "(caf\xE9)"},     {&euro, "<FEFF20AC0035>"}, {&ref, "12 0 R"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Body(*c.object), c.text);
  }
  EXPECT_EQ(euro.ValueAsUnicode(), u"\u20AC5");
}

TEST(PdfObjects, ArraysAndDictionaries) {
  TPdfXref table;
  auto* indirect = new TPdfDictionary(&table);
  table.AddObject(indirect);
  indirect->Put("Type", new TPdfName("Pages"));

  TPdfArray box(&table, {0, 0, 595, 842});
  EXPECT_EQ(Body(box), "[0 0 595 842 ]");
  TPdfArray items(&table);
  auto* direct = new TPdfNumber(3);
  EXPECT_EQ(items.Add(direct), 0);
  EXPECT_EQ(items.Add(indirect), 1);
  // Adding an object the array already holds returns its existing index and adds nothing, for
  // direct and indirect objects alike.
  EXPECT_EQ(items.Add(direct), 0);
  EXPECT_EQ(items.Add(indirect), 1);
  EXPECT_EQ(items.ItemCount(), 2);
  EXPECT_EQ(items.ResolvedItem(1), indirect);
  EXPECT_EQ(Body(items), "[3 1 0 R ]");
  TPdfArray names(&table, {"PDF", "Text"});
  EXPECT_NE(names.NameItem("Text"), nullptr);
  EXPECT_TRUE(names.DropName("PDF"));
  EXPECT_FALSE(names.DropName("PDF"));
  EXPECT_EQ(Body(names), "[/Text ]");

  TPdfDictionary dict(&table);
  dict.Put("A", new TPdfNumber(1));
  dict.Put("Kids", indirect);
  // The third argument keeps the entry out of the written dictionary, though Find still returns
  // it.
  dict.Put("Secret", new TPdfNumber(9), true);
  dict.Put("A", new TPdfNumber(2));  // replaced, moved to the end
  EXPECT_EQ(Body(dict), "<<\n/Kids 1 0 R\n/A 2\n>>");
  // Find returns the object itself, not the reference that is written for it. Keys are
  // case-sensitive.
  EXPECT_EQ(dict.Find("Kids"), indirect);
  EXPECT_EQ(dict.FindAs<TPdfNumber>("Secret")->Value(), 9);
  EXPECT_EQ(dict.Find("kids"), nullptr);
  EXPECT_EQ(dict.FindAs<TPdfDictionary>("Kids")->TypeName(), "Pages");
  dict.Remove("A");
  EXPECT_EQ(dict.Find("A"), nullptr);
  EXPECT_THROW(dict.Put("X", nullptr), EPdfInvalidValue);
}

TEST(PdfObjects, MisuseRaisesWithTheOperationsName) {
  TPdfXref table;
  TPdfNumber direct(1);
  try {
    // WriteValueTo writes the "1 0 obj" form, which needs an object number, so a direct object
    // raises.
    Written([&](TPdfWrite& w) { direct.WriteValueTo(w); });
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"WriteValueTo");
  }
  EXPECT_THROW(table.AddObject(nullptr), EPdfInvalidOperation);
  auto* object = new TPdfNumber(5);
  table.AddObject(object);
  EXPECT_EQ(object->ObjectNumber(), 1);
  // An object that already has a number cannot be added a second time.
  EXPECT_THROW(table.AddObject(object), EPdfInvalidOperation);
  EXPECT_EQ(table.ObjectByNumber(1), object);
  EXPECT_EQ(table.ObjectByNumber(2), nullptr);
  EXPECT_EQ(Written([&](TPdfWrite& w) { object->WriteValueTo(w); }), "1 0 obj\n5\nendobj\n");
}

TEST(PdfStream, DeflatesFromOneHundredBytes) {
  TPdfDocument document;
  // 99 and 100 lie on either side of the size at which compression starts.
  for (int size : {0, 99, 100}) {
    SCOPED_TRACE(size);
    auto* stream = new TPdfStream(&document);
    std::string data(std::size_t(size), 'z');
    stream->Writer().PutText(data);
    EXPECT_EQ(Written([&](TPdfWrite& w) { stream->WriteRef(w); }),
              std::to_string(stream->ObjectNumber()) + " 0 R");
    std::string out = Written([&](TPdfWrite& w) { stream->WriteBody(w); });
    if (size < 100) {
      EXPECT_EQ(out, "<<\n/Length " + std::to_string(size) + "\n>>\nstream\n" + data + "\nendstream");
    } else {
      std::size_t at = out.find("\nstream\n");
      ASSERT_NE(at, std::string::npos);
      // 8 is the length of "\nstream\n" and 10 that of "\nendstream"; what lies between is the
      // packed data that /Length must count.
      std::string packed = out.substr(at + 8, out.size() - at - 8 - 10);
      EXPECT_EQ(out.substr(0, at), "<<\n/Length " + std::to_string(packed.size()) +
                                       "\n/Filter [/FlateDecode ]\n>>");
      std::string back(100, '\0');
      uLongf n = 100;
      ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &n,
                           reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())), Z_OK);
      EXPECT_EQ(back, data);
    }
    // A second save writes the same bytes.
    EXPECT_EQ(Written([&](TPdfWrite& w) { stream->WriteBody(w); }), out);
  }
}

TEST(PdfXref, TwentyByteLinesAndTrailer) {
  TPdfXref table;
  table.AddObject(new TPdfNull);
  table.AddObject(new TPdfNull);
  // Items are indexed by object number. Item 0 is the head of the free list, which is why two
  // objects give "0 3".
  table.GetItem(1).ByteOffset = 9;
  table.GetItem(2).ByteOffset = 1234567;
  std::string xref = Written([&](TPdfWrite& w) { table.Emit(w); });
  EXPECT_EQ(xref,
            "xref\n0 3\n"
            "0000000000 65535 f \n"
            "0000000009 00000 n \n"
            "0001234567 00000 n \n");
  TPdfTrailer trailer(&table);
  trailer.XrefAddress = 77;
  // The trailer already has a Size entry when created. It counts entry 0 too, hence 3 for two
  // objects.
  trailer.Attributes().FindAs<TPdfNumber>("Size")->SetValue(3);
  EXPECT_EQ(Written([&](TPdfWrite& w) { trailer.Emit(w); }),
            "trailer\n<<\n/Size 3\n>>\nstartxref\n77\n%%EOF\n");
}

TEST(PdfDates, SixteenCharactersAndValidatedOnReading) {
  TDateTime t = EncodeDate(2013, 4, 5) + EncodeTime(14, 30, 0, 0);
  EXPECT_EQ(DateTimeToPdfDate(t), "D:20130405143000");
  TDateTime back = 0;
  ASSERT_TRUE(PdfDateToDateTime("D:20130405143000", back));
  // A TDateTime counts days, so the tolerance is about 0.09 milliseconds.
  EXPECT_NEAR(back, t, 1e-9);
  // In turn: a digit short, 30 February, hour 24, minute 60, a letter among the digits at the
  // right length, and a wrong prefix.
  for (const char* bad : {"D:2013040514300", "D:20130230143000", "D:20130405243000",
                          "D:20130405146000", "D:2013040514300x", "X:20130405143000"})
    EXPECT_FALSE(PdfDateToDateTime(bad, back)) << bad;
}
