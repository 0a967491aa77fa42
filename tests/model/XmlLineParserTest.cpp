// XML reader: the forms and variations of lines it understands, entity decoding, files in
// every encoding, base64 mode of files without byte-order mark, and hostile input.
#include "XmlTestUtil.h"
#include "model/XmlProject.h"
#include "model/XmlProject_p.h"
#include "platform/runtime/Codecs.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Feeds text, string lists and files to the XML reader and compares the resulting tree, mostly
// through a dump that shows nesting, attributes and text. The first tests fix how tolerant the
// parser is of odd lines and how entities are decoded. The file tests then check the choice of
// encoding and of base64 mode, both of which are made while loading. The last ones load very deep,
// very long or cut-off input and try the character helpers at block boundaries.
TEST(XmlReader, FormsAndVariationsOfLines) {
  // In the expected tree each item has a line, indented two spaces per level, with attributes as
  // name=[value] and text in braces. Text lines are joined with "\r\n" whatever break the input
  // had. An end tag on a line of its own leaves such a break after the text, so
  // "<a>\nmiddle\n</a>" gives "middle\r\n".
  struct Case {
    const char* name;
    const char* input;
    const char* tree;
  } cases[] = {
      {"header and one-line element", "<?xml version=\"1.0\"?>\n<a x=\"1\">text</a>",
       "a x=[1] {text}\n"},
      {"text on the start-tag and end-tag lines", "<a>x\ny</a>", "a {x\r\ny}\n"},
      {"empty line inside text", "<a>x\n\ny</a>", "a {x\r\n\r\ny}\n"},
      {"text line inside text", "<a>\nmiddle\n</a>", "a {middle\r\n}\n"},
      {"empty element forms",
       "<r>\n<a/>\n<b />\n<c x=\"1\"/>\n<d x=\"1\" />\n<e/ y=\"2\">\n</r>",
       "r\n  a\n  b\n  c x=[1]\n  d x=[1]\n  e y=[2]\n"},
      {"empty element ends text", "<a>x\n<b/>\ny\n</a>", "a {x\r\n}\n  b\n"},
      {"cdata on one line", "<a><![CDATA[<b> &amp; ]]]></a>", "a {<b> & ]}\n"},
      {"cdata in lower case", "<a><![cdata[x]]></a>", "a {x}\n"},
      {"cdata on a line of its own", "<a>\n<![CDATA[<x>]]>\n</a>", "a {<x>\r\n}\n"},
      {"surplus end tags", "<a>\n</a>\n</b>\n</c>\n<d />", "a\nd\n"},
      {"end-tag names are not compared", "<a>\n<b>\n</x>\n<c />\n</y>\n<d />",
       "a\n  b\n  c\nd\n"},
      {"missing end tags leave elements open", "<a>\n<b>\n<c />", "a\n  b\n    c\n"},
      {"text before a start tag", "<r>\njunk <b x=\"1\" />\n</r>", "r\n"},
      {"indentation and tabs", "  \t<a\tx=\"1\">v</a>", "a x=[1] {v}\n"},
      {"several elements on one line", "<r><a>1</a><b/><c x=\"2\"/></r><d/>",
       "r\n  a {1}\n  b\n  c x=[2]\nd\n"},
      {"one-line reply with mixed end tags", "<rsp stat=\"ok\"><info><id>7</id></info></rsp>",
       "rsp stat=[ok]\n  info\n    id {7}\n"},
      {"end tag of another element", "<a>x</b>\n<c/>", "a {x}\nc\n"},
      {"one-line reply with empty elements",
       "<rsp><photos><photo id=\"1\"/><photo id=\"2\"/></photos></rsp>",
       "rsp\n  photos\n    photo id=[1]\n    photo id=[2]\n"},
      {"text and an element on one line", "<a>x<b/></a>", "a {x}\n  b\n"},
      {"missing quote drops the element", "<r>\n<a x=\"1>\n<b x=1 />\n</r>", "r\n"},
      {"value holding >", "<a x=\">\" y=\"2\" />", "a x=[>] y=[2]\n"},
      {"attribute names are kept as written", "<a b = \"1\" c=\"2\"/>", "a b =[1] c=[2]\n"},
      {"duplicate attribute replaces in place", "<a x=\"1\" y=\"2\" X=\"3\"/>", "a x=[3] y=[2]\n"},
      {"names alike but for the middle", "<a fixed_w=\"1\" fixed_h=\"2\" fixedw=\"3\"/>",
       "a fixed_w=[1] fixed_h=[2] fixedw=[3]\n"},
      {"names equal by case folding beyond ASCII", "<a ıd=\"1\" x=\"2\" ID=\"3\" dı=\"4\" DI=\"5\"/>",
       "a ıd=[3] x=[2] dı=[5]\n"},
      {"duplicate value decoded", "<a x=\"1\" X=\"&lt;&amp;\"/>", "a x=[<&]\n"},
      {"no > on the line", "<r>\n<a x=\"1\"\n</r>", "r\n"},
      {"comments and declarations", "<!DOCTYPE x>\n<!-- c --><a>1</a>\n<!-- open", "a {1}\n"},
      {"processing instruction", "<a>\n<?pi x?><b/>\n</a>", "a\n"},
      {"empty name", "<>\n< x=\"1\">", "\n x=[1]\n"},
      {"crlf in entities", "<a v=\"1&ent1;&ent2;2\">3&ENT1;&Ent2;4</a>", "a v=[1\r\n2] {3\r\n4}\n"},
  };
  // End tags close the innermost open element without a look at their name, and surplus ones do
  // nothing. A repeated attribute keeps the place and spelling of the first and takes the value of
  // the last: x, y, X gives x=[3] y=[2].
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseAndDump(c.input), c.tree);
  }
}

TEST(XmlReader, DocumentOnOneLineReadsAsTheIndentedOne) {
  TXMLProject doc(false);
  TXMLItem* rsp = doc.RootItem()->CreateChild(u"rsp", u"");
  rsp->SetElement(u"stat", u"ok");
  TXMLItem* photos = rsp->CreateChild(u"photos", u"");
  for (int i = 1; i <= 3; ++i) {
    TXMLItem* photo = photos->CreateChild(u"photo", u"");
    photo->SetElement(u"id", i);
    // Only the second photo has a child, so empty and filled elements of one name stand side by
    // side, and the text needs escaping.
    if (i == 2) photo->CreateChild(u"title", u"<two> & \"2\"");
  }
  rsp->CreateChild(u"total", u"3");
  // A photos element inside another photos, beside an earlier one, checks that nesting survives
  // when the names are equal.
  rsp->CreateChild(u"photos", u"")->CreateChild(u"photos", u"");
  TStringList lines = doc.SaveToStringList();
  // The header on a line of its own, the document on the next.
  String oneLine;
  for (int i = 1; i < lines.Count(); ++i) oneLine += Trim(lines[i]);
  TStringList one;
  one.Add(lines[0]);
  one.Add(oneLine);
  TXMLProject flat(false);
  flat.loadFromStringList(one);
  EXPECT_EQ(DumpXml(flat), DumpXml(doc));
}

// A decoded character must not start another entity: "&amp;quot;" becomes "&quot;" and stays so,
// where a second pass would make it a quote. Names match in any case, but unknown names and those
// without a semicolon stay as written.
TEST(XmlReader, EntitiesAreDecodedInOnePass) {
  struct Case {
    const char* escaped;
    const char* text;
  } cases[] = {
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"&LT;&Amp;&QUOT;", "<&\""},
      {"&amp;quot;", "&quot;"},
      {"&amp;ent1;", "&ent1;"},
      {"&amp;lt;b&amp;gt;", "&lt;b&gt;"},
      {"&nbsp; &amp &; &", "&nbsp; &amp &; &"},
      {"&&lt;", "&<"},
      {"<![CDATA[a]]>&lt;<![CDATA[b]]>", "a<b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(StringToUtf8(XmlUnescape(U(c.escaped))), c.text);
    if (std::string_view(c.escaped).find("CDATA") == std::string_view::npos) {
      // Going back from the decoded text shows that the escaper protects a bare '&': the text
      // "&quot;" must return as itself and not as a quote.
      EXPECT_EQ(StringToUtf8(XmlUnescape(XmlEscape(U(c.text)))), c.text);
    }
  }
}

TEST(XmlReader, FilesInEveryEncodingReadTheSameTree) {
  TTempDir dir;
  const std::string text = "<album title=\"写真\">\r\n  <c>あいう</c>\r\n</album>\r\n";
  const std::string expected = "album title=[写真]\n  c {あいう}\n";
  std::string utf16le = EncodeText(U(text), TEncoding::Utf16LE);
  // The length is given because the mark contains zero bytes. Its first two bytes are also the
  // UTF-16LE mark, so the reader has to test for the longer one first.
  std::string utf32le("\xFF\xFE\x00\x00", 4);
  // Each character is written as four bytes, low byte first: U+5199 becomes 99 51 00 00. This
  // holds only for characters that need no surrogate pair, as here.
  for (char16_t c : U(text)) utf32le += std::string{char(c & 0xFF), char(c >> 8), 0, 0};
  struct Case {
    const char* name;
    std::string bytes;
    bool base64;
  } cases[] = {
      {"utf-16le", utf16le, false},
      {"utf-16be", EncodeText(U(text), TEncoding::Utf16BE), false},
      {"utf-8 with mark", EncodeText(U(text), TEncoding::Utf8), false},
      {"utf-8", EncodeText(U(text), TEncoding::Utf8NoBom), false},
      {"utf-32le", utf32le, false},
      {"euc-jp", "<album title=\"\xBC\xCC\xBF\xBF\">\r\n  <c>\xA4\xA2\xA4\xA4\xA4\xA6</c>\r\n"
                 "</album>\r\n", false},
      {"iso-2022-jp", "<album title=\"\x1B$B<L??\x1B(B\">\r\n  <c>\x1B$B$\"$$$&\x1B(B</c>\r\n"
                      "</album>\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(dir.File(u"f.qbf"), c.bytes);
    TXMLProject doc(false);
    ASSERT_TRUE(doc.LoadFromFile(dir.File(u"f.qbf")));
    EXPECT_EQ(DumpXml(doc), expected);
    EXPECT_EQ(doc.UseBase64(), c.base64);
  }
}

// Old files held their string values base64-encoded, every byte ASCII: such a file, one of its
// values the base64 of a GUID or a path, switches base64 mode on. A file of 8-bit text otherwise
// holds its values as they are, whatever its declaration: one with characters beyond ASCII,
// values base64 lacks (a GUID, a path), or values that fit base64 but show nothing of it (words
// of four or eight letters, numbers, an account's attributes, which are base64 in either mode).
TEST(XmlReader, OldFilesOfBase64ValuesSwitchBase64On) {
  TTempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool base64;
    // Expected attribute and element text. "QUJD" shows the mode: it reads as "ABC" when base64 is
    // on and as itself when it is off. In the first case the element's value spans two lines, and
    // the break between them is not part of the decoded text.
    std::string t, value;
  } cases[] = {
      {"ascii base64 values",
       "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<a t=\"QUJD\" n=\"12.5\" "
       "id=\"e0EwMDAwMDAwLTAwMDAtNDAwMC04MDAwLTAwMDAwMDAwMDAwMX0=\">QUJD\r\nREVG</a>",
       true, "ABC", "ABCDEF"},
      {"ascii base64 values, a macro's path", "<a t=\"QUJD\" f=\"JU15UGljdHVyZXMldHJpcFw=\">QUJD</a>", true, "ABC",
       "ABC"},
      {"shift_jis", "<a t=\"QUJD\">\x8E\xCA\x90\x5E</a>", false, "QUJD", "\xE5\x86\x99\xE7\x9C\x9F"},
      {"ascii with a GUID", "<a t=\"QUJD\" id=\"{A0000000-0000-4000-8000-000000000001}\">x</a>", false, "QUJD", "x"},
      {"ascii with a macro", "<a t=\"QUJD\">%MyPictures%</a>", false, "QUJD", "%MyPictures%"},
      {"ascii with a path", "<a t=\"QUJD\">/mnt/photos/</a>", false, "QUJD", "/mnt/photos/"},
      {"ascii with a word of four letters", "<a t=\"QUJD\" b=\"T\">Trip</a>", false, "QUJD", "Trip"},
      {"ascii with a word of eight letters", "<a t=\"QUJD\" n=\"3\">Birthday</a>", false, "QUJD", "Birthday"},
      {"ascii with an account and numbers only",
       "<a t=\"QUJD\" PTZEML=\"YUBleGFtcGxlLmpw\" PTZPW=\"e0EwMDAwMDAwLTAwMDAtNDAwMC04MDAwLTAwMDAwMDAwMDAwMX0=\" "
       "n=\"200\">12</a>",
       false, "QUJD", "12"},
      {"empty", "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(dir.File(u"f.xml"), c.bytes);
    TXMLProject doc(false);
    ASSERT_TRUE(doc.LoadFromFile(dir.File(u"f.xml")));
    EXPECT_EQ(doc.UseBase64(), c.base64);
    TXMLItem* a = doc.FindItemByNodeName(nullptr, u"a");
    // An empty file loads successfully but has no element, so the checks below would have nothing
    // to read.
    if (c.bytes.empty()) {
      EXPECT_EQ(a, nullptr);
      continue;
    }
    ASSERT_NE(a, nullptr);
    // The mode is also kept on the item, which uses it to decode its own values.
    EXPECT_EQ(a->UseBase64(), c.base64);
    EXPECT_EQ(StringToUtf8(a->GetElementAsString(u"t")), c.t);
    EXPECT_EQ(StringToUtf8(a->GetStringValue()), c.value);
  }
}

TEST(XmlReader, ShiftJisFileIsDecodedAsCodePage932) {
  TTempDir dir;
  // The bytes form two pairs, 8E CA and 90 5E. The last byte is '^' in ASCII, so a decoder that
  // does not work in pairs would split the second character.
  WriteTestFile(dir.File(u"f.xml"), "<a>\x8E\xCA\x90\x5E</a>");
  TXMLProject doc(false);
  doc.LoadFromFile(dir.File(u"f.xml"));
  EXPECT_EQ(doc.FindItemByNodeName(nullptr, u"a")->Value(), U("写真"));
}

// A UTF-16LE file is read straight into its characters, with nothing after the last one: a
// file cut off anywhere inside a tag reads what came before it and nothing beyond its end.
TEST(XmlReader, FilesCutOffInsideATagReadOnlyTheirOwnCharacters) {
  TTempDir dir;
  const StringView tails[] = {u"<b", u"<b c", u"<b c=", u"<b c=\"", u"<b c=\"x", u"<b c=\"&amp",
                              u"<b c=\"v\"", u"<b c=\"v\" /", u"<", u"</", u"<!", u"<![CDATA["};
  for (StringView tail : tails) {
    SCOPED_TRACE(StringToUtf8(String(tail)));
    WriteTestFile(dir.File(u"f.qbf"), EncodeText(u"<a x=\"1\" />\r\n" + String(tail), TEncoding::Utf16LE));
    TXMLProject doc(false);
    ASSERT_TRUE(doc.LoadFromFile(dir.File(u"f.qbf")));
    // Some tails may still yield an element of their own, so only the first item is fixed.
    ASSERT_GE(doc.RootItem()->Items().Count(), 1);
    EXPECT_EQ(doc.RootItem()->Items()[0]->GetElementAsInteger(u"x", 0), 1);
  }
}

TEST(XmlReader, LoadingReplacesTheContent) {
  TXMLProject doc(false);
  doc.loadFromStringList(XmlLines("<a/>\n<b/>"));
  doc.loadFromStringList(XmlLines("<c/>"));
  EXPECT_EQ(DumpXml(doc), "c\n");
}

TEST(XmlReader, DeepUnclosedNestingCostsNoStack) {
  // Deep enough that one stack frame per level would be likely to overflow the stack, whether in
  // parsing, searching, writing or freeing.
  constexpr int kDepth = 200000;
  TStringList lines;
  for (int i = 0; i < kDepth; ++i) lines.Add(u"<a>");
  lines.Add(u"<leaf/>");
  auto doc = std::make_unique<TXMLProject>(false);
  doc->loadFromStringList(lines);
  // A name that does not occur makes the search walk the whole tree.
  EXPECT_EQ(doc->FindItemByNodeName(nullptr, u"missing"), nullptr);
  const TXMLItem* leaf = doc->FindItemByNodeName(nullptr, u"leaf");
  ASSERT_NE(leaf, nullptr);
  int depth = 0;
  // Climbing from the leaf to the root counts its ancestors, so a single element closed by mistake
  // would show.
  for (const TXMLItem* p = leaf->Parent(); p != doc->RootItem(); p = p->Parent()) ++depth;
  EXPECT_EQ(depth, kDepth);

  // Indentation grows by two spaces per level. At this depth it would add about 80 billion
  // characters, so it is switched off.
  doc->SetIndented(false);
  TStringList written = doc->SaveToStringList();
  EXPECT_EQ(written.Count(), 2 * kDepth + 2);
  EXPECT_EQ(written[kDepth + 1], u"<leaf />");
  // Frees the deep tree here, so that destruction is part of the test.
  doc.reset();

  // The same on one line.
  String line;
  for (int i = 0; i < kDepth; ++i) line += u"<a>";
  TStringList one;
  // The one end tag closes only the innermost element; the others are still open when the input
  // ends.
  one.Add(line + u"x</b>");
  TXMLProject flat(false);
  flat.loadFromStringList(one);
  EXPECT_NE(flat.FindItemByNodeName(nullptr, u"a"), nullptr);
}

TEST(XmlReader, LongTagsWithManyAttributesAndEndTagsStayLinear) {
  String line = u"<a";
  // The names run through n0 to n49999 twice, so the second half replaces values. Comparing each
  // new attribute with those before it would take billions of steps.
  for (int i = 0; i < 100000; ++i)
    line += u" n" + IntToStr(i % 50000) + u"=\"" + IntToStr(i) + u"\"";
  line += u" />";
  for (int i = 0; i < 100000; ++i) line += u"<b></c>";
  TStringList lines;
  lines.Add(line);
  TXMLProject doc(false);
  doc.loadFromStringList(lines);
  const TXMLItem* a = doc.FindItemByNodeName(nullptr, u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ElementNames().Count(), 50000);
  // n7 was first 7 and then 50007. The upper-case name also shows that the lookup ignores case.
  EXPECT_EQ(a->GetElementAsInteger(u"N7", 0), 50007);
  // Each "</c>" closes the "<b>" before it, so the 100000 b elements are siblings of a and not
  // nested.
  EXPECT_EQ(doc.RootItem()->Items().Count(), 100001);
}

// Names and values are copied in blocks of eight with a stepped rest: every length copies
// exactly its characters and writes nothing beyond them.
TEST(XmlReader, CharacterCopyOfEveryLength) {
  // Up to 37 covers no block to four full blocks of eight, and every rest from 0 to 7.
  for (size_t length = 0; length <= 37; ++length) {
    String in;
    for (size_t i = 0; i < length; ++i) in += char16_t(u'a' + i % 26);
    // The eight '#' after the target area show whether a block copy wrote past the requested
    // length.
    String out(length + 8, u'#');
    XmlCopyChars(out.data(), in.data(), length);
    EXPECT_EQ(out, in + String(8, u'#')) << length;
  }
}

// Searches test several characters at once: a hit must be found at every position of a block,
// and characters sharing one byte with the wanted one must not match.
TEST(XmlReader, CharacterSearchAndLineSplitAtEveryPosition) {
  // '<' is 0x3C: U+013C has that value as its low byte and U+3C3C in both bytes, so a search by
  // bytes would stop at them. U+0D0A holds the two line-break values the same way.
  const char16_t fillers[] = {u'x', u'\u013C', u'\u3C3C', u'\u0D0A', u'\u3044'};
  for (char16_t filler : fillers) {
    for (size_t length = 0; length <= 37; ++length) {
      String text(length, filler);
      EXPECT_EQ(XmlFindChar(text, u'<', 0), StringView::npos) << length;
      for (size_t at = 0; at < length; ++at) {
        String hit = text;
        hit[at] = u'<';
        // Runs to one past the end: a start beyond the hit, or beyond the text itself, must give
        // npos.
        for (size_t from = 0; from <= length + 1; ++from)
          EXPECT_EQ(XmlFindChar(hit, u'<', from), from <= at ? at : StringView::npos)
              << length << " " << at << " " << from;
      }
    }
  }
  const StringView breaks[] = {u"\r\n", u"\r", u"\n"};
  for (StringView lineBreak : breaks) {
    // Moves the first break through the positions of a block of eight and just past it.
    for (size_t first = 0; first <= 9; ++first) {
      String text = String(first, u'a') + String(lineBreak) + u"bc" + String(lineBreak);
      std::vector<StringView> lines = XmlSplitLines(text);
      // The break at the end of the text closes "bc" and does not add an empty third line.
      ASSERT_EQ(lines.size(), 2u) << first;
      EXPECT_EQ(lines[0], String(first, u'a'));
      EXPECT_EQ(lines[1], u"bc");
    }
  }
  // Only "\r\n" in this order is one break. "\n\r" counts as two, with an empty line between them,
  // and so does the "\r" before "\r\n", which makes five lines in all.
  std::vector<StringView> mixed = XmlSplitLines(u"a\n\rb\r\r\nc");
  std::vector<StringView> expected = {u"a", u"", u"b", u"", u"c"};
  EXPECT_EQ(mixed, expected);
}
