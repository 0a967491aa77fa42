// XML document model: elements and attributes, the writer's exact bytes, round trips, base64
// mode, the scrambled body and atomic saves.
#include "XmlTestUtil.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Utf16File(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text += std::string(line) + "\r\n";
  return EncodeText(U(text), TEncoding::Utf16LE);
}

// Every construct of the format: attributes in order, escaped texts with line breaks, empty
// elements, nested children, Japanese text and user text that looks like entities.
void FillEveryConstruct(TXMLItem* root) {
  TXMLItem* album = root->CreateChild(u"album", u"");
  album->SetElement(u"title", U("旅行 \"2024\" <夏> & 'きた'"));
  album->SetElement(u"active_page", 3);
  album->SetElement(u"last_viewed", 45123.5);
  album->SetElement(u"expanded_a", true);
  album->SetElement(u"raw", u"&quot; &lt; &ent1; &amp");
  album->SetElement(u"TITLE", u"replaced in place");
  album->CreateChild(u"AlbumComment", u"line 1\r\nline 2\nline 3\r");
  album->CreateChild(u"empty", u"");
  TXMLItem* photo = album->CreateChild(u"pages", u"")->CreateChild(u"page", u"")
                        ->CreateChild(u"photos", u"")->CreateChild(u"photo", u"");
  photo->SetElement(u"path", u"%MyPictures%/a&b.jpg");
  photo->CreateChild(u"comment", u"<![CDATA[not cdata]]> &ent2;");
  TXMLItem* tags = photo->CreateChild(u"tags", u"");
  tags->CreateChild(u"tag", U("海"));
  tags->CreateChild(u"tag", u"  blanks  ");
  album->CreateChild(u"after", u"x");
}

// The piece repeated up to at least that many bytes.
std::string Repeated(std::string_view piece, size_t bytes) {
  // As many pieces as reach bytes, made by doubling what is there.
  const size_t total = (bytes + piece.size() - 1) / piece.size() * piece.size();
  std::string s;
  s.reserve(total);
  if (total == 0) return s;
  s.append(piece);
  while (s.size() * 2 <= total) s.append(s);
  s.append(s, 0, total - s.size());
  return s;
}

}  // namespace

TEST(XmlWriter, OptionsExampleComesOutByteForByte) {
  TTempDir dir;
  TXMLProject doc(false);
  TXMLItem* options = doc.RootItem()->CreateChild(u"QuiltbookOptions", u"");
  TXMLItem* rec = options->CreateChild(u"SizeRec", u"");
  TXMLItem* form = rec->CreateChild(u"FrmQB_Main", u"");
  form->SetElement(u"T", 23);
  form->SetElement(u"L", 40);
  form->SetElement(u"W", 1024);
  form->SetElement(u"H", 700);
  form->SetElement(u"S", false);
  EXPECT_TRUE(doc.SaveToFile(dir.File(u"options.xml")));
  EXPECT_EQ(ReadFileBytes(dir.File(u"options.xml")),
            Utf16File({R"(<?xml version="1.0" encoding="Unicode"?>)", "<QuiltbookOptions>",
                       "  <SizeRec>", R"(    <FrmQB_Main T="23" L="40" W="1024" H="700" S="F" />)",
                       "  </SizeRec>", "</QuiltbookOptions>"}));
}

TEST(XmlWriter, EscapesValuesAndDropsTextOfElementsWithChildren) {
  TXMLProject doc(false);
  TXMLItem* a = doc.RootItem()->CreateChild(u"a", u"dropped");
  a->SetElement(u"v", u"<&>\"'\r\n");
  a->CreateChild(u"b", u"x&ent1;y");
  doc.SetIndented(false);
  EXPECT_EQ(doc.SaveToStringList().ToVector(),
            (std::vector<String>{u"<?xml version=\"1.0\" encoding=\"Unicode\"?>",
                                 u"<a v=\"&lt;&amp;&gt;&quot;&apos;&ent1;&ent2;\">",
                                 u"<b>x&amp;ent1;y</b>", u"</a>"}));
}

TEST(XmlWriter, EveryConstructReadsBackIntoTheSameTree) {
  TTempDir dir;
  TXMLProject doc(false);
  FillEveryConstruct(doc.RootItem());
  ASSERT_TRUE(doc.SaveToFile(dir.File(u"album.qbf")));

  TXMLProject loaded(false);
  ASSERT_TRUE(loaded.LoadFromFile(dir.File(u"album.qbf")));
  EXPECT_FALSE(loaded.UseBase64());
  EXPECT_EQ(DumpXml(loaded), DumpXml(doc));
  const TXMLItem* album = loaded.FindItemByNodeName(nullptr, u"ALBUM");
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->ElementNames().ToVector(),
            (std::vector<String>{u"title", u"active_page", u"last_viewed", u"expanded_a", u"raw"}));
  EXPECT_EQ(album->GetElementAsString(u"Title"), u"replaced in place");
  EXPECT_EQ(album->GetElementAsString(u"raw"), u"&quot; &lt; &ent1; &amp");
  EXPECT_DOUBLE_EQ(album->GetElementAsFloat(u"last_viewed"), 45123.5);
  EXPECT_EQ(loaded.FindItemByNodeName(album, u"AlbumComment")->GetStringValue(),
            u"line 1\r\nline 2\nline 3\r");
  EXPECT_EQ(loaded.FindItemByNodeName(album, u"comment")->GetStringValue(),
            u"<![CDATA[not cdata]]> &ent2;");

  // In memory, as undo snapshots are kept.
  TXMLProject copy(false);
  copy.loadFromStringList(doc.SaveToStringList());
  EXPECT_EQ(DumpXml(copy), DumpXml(doc));
}

TEST(XmlWriter, IndentationStopsDeepeningSoWritingStaysLinear) {
  constexpr int kDepth = 1000;
  TXMLProject doc(false);
  TXMLItem* item = doc.RootItem();
  for (int i = 0; i < kDepth; ++i) item = item->CreateChild(u"a", u"");
  item->CreateChild(u"leaf", u"x");
  TStringList lines = doc.SaveToStringList();
  ASSERT_EQ(lines.Count(), 2 * kDepth + 2);
  size_t total = 0;
  for (int i = 0; i < lines.Count(); ++i) total += lines[i].size();
  EXPECT_LT(total, size_t(2 * kDepth) * 140);
  EXPECT_EQ(lines[10], String(18, u' ') + u"<a>");
  EXPECT_EQ(lines[kDepth + 1], String(128, u' ') + u"<leaf>x</leaf>");
  TXMLProject back(false);
  back.loadFromStringList(lines);
  EXPECT_EQ(DumpXml(back), DumpXml(doc));
}

TEST(XmlWriter, FloatsUseAPointAndReadWithPointOrComma) {
  TXMLItem item(nullptr, u"x", u"", false);
  item.SetElement(u"a", 0.1);
  item.SetElement(u"b", 46000.123456789);
  item.SetElement(u"c", 1e20);
  EXPECT_EQ(item.ElementValues().ToVector(),
            (std::vector<String>{u"0.1", u"46000.123456789", u"1E20"}));
  item.SetElement(u"b", u"2,5");
  EXPECT_DOUBLE_EQ(item.GetElementAsFloat(u"b"), 2.5);
  item.SetElement(u"b", u"abc");
  EXPECT_EQ(item.GetElementAsFloat(u"b"), 0.0);
  EXPECT_EQ(item.GetElementAsFloat(u"missing"), 0.0);
}

TEST(XmlItem, AttributeAccessors) {
  TXMLItem item(nullptr, u"x", u"", false);
  item.SetElement(u"s", u"text");  // a literal is a string, not a boolean
  item.SetElement(u"n", 42);
  item.SetElement(u"bad", u"4x");
  EXPECT_EQ(item.GetElementAsString(u"S"), u"text");
  EXPECT_EQ(item.GetElementAsString(u"missing"), u"");
  EXPECT_EQ(item.GetElementAsInteger(u"N", -1), 42);
  EXPECT_EQ(item.GetElementAsInteger(u"bad", -1), -1);
  EXPECT_EQ(item.GetElementAsInteger(u"missing", 7), 7);

  struct {
    const char16_t* value;
    bool expected;
  } booleans[] = {{u"T", true}, {u"t", true}, {u"True", true},
                  {u"F", false}, {u"", false}, {u"1", false}};
  for (const auto& c : booleans) {
    item.SetElement(u"b", c.value);
    EXPECT_EQ(item.GetElementAsBoolean(u"B"), c.expected) << StringToUtf8(c.value);
  }
  EXPECT_FALSE(item.GetElementAsBoolean(u"missing"));
}

TEST(XmlItem, ManyAttributesKeepCaseInsensitiveNamesAndOrder) {
  TXMLItem item(nullptr, u"x", u"", false);
  for (int i = 0; i < 100; ++i) item.SetElement(u"name" + IntToStr(i), i);
  item.SetElement(u"NAME5", u"five");
  item.SetElement(u"Name99", u"last");
  item.SetElement(U("ÄBC"), 1);
  item.SetElement(U("äbc"), 2);
  EXPECT_EQ(item.ElementNames().Count(), 101);
  EXPECT_EQ(item.ElementValues()[5], u"five");
  EXPECT_EQ(item.GetElementAsString(u"name99"), u"last");
  EXPECT_EQ(item.GetElementAsInteger(U("äBC"), 0), 2);
  EXPECT_EQ(item.GetElementAsInteger(u"name50", -1), 50);
}

// Values replaced after loading, longer, shorter or as long, first, middle or last, again and
// again, then a new attribute: the others keep their values and every name its place.
TEST(XmlItem, ReplacedValuesKeepOrderAndOtherValues) {
  struct Case {
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {u"A", u"a much longer first value"}, {u"b", u""},        {u"C", u"3"},
      {u"b", u"a middle value, longer"},    {u"c", u"last"},    {u"a", u"x"},
      {u"C", u"a last value longer than any before it"},        {u"B", u"yy"},
  };
  TXMLProject doc(false);
  doc.loadFromStringList(XmlLines(R"(<e a="1" b="two" c="&lt;3&gt;" />)"));
  TXMLItem& item = *doc.RootItem()->Items()[0];
  std::map<std::u16string, std::u16string> expected = {{u"a", u"1"}, {u"b", u"two"}, {u"c", u"<3>"}};
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      item.SetElement(c.name, c.value);
      expected[String(1, char16_t(AsciiLower(c.name[0])))] = c.value;
      ASSERT_EQ(item.ElementNames().ToVector(), (std::vector<String>{u"a", u"b", u"c"}));
      for (const auto& [name, value] : expected) EXPECT_EQ(item.GetElementAsString(name), value);
    }
  }
  item.SetElement(u"d", 4);
  EXPECT_EQ(StringToUtf8(doc.SaveToStringList()[1]),
            "<e a=\"x\" b=\"yy\" c=\"a last value longer than any before it\" d=\"4\" />");
}

// Names and values given as views of the element's own attributes, while their storage grows
// or moves under them.
TEST(XmlItem, AttributesSetFromViewsOfTheElementsOwnText) {
  TXMLItem item(nullptr, u"x", u"", false);
  item.SetElement(u"first", u"v");
  for (int i = 0; i < 40; ++i) item.SetElement(u"n" + IntToStr(i), item.ElementName(0));
  item.SetElement(u"FIRST", item.ElementValue(5));
  item.SetElement(item.ElementValue(0).substr(0, 3), item.ElementName(40));
  EXPECT_EQ(item.ElementCount(), 42);
  EXPECT_EQ(item.GetElementAsString(u"first"), u"first");
  EXPECT_EQ(item.GetElementAsString(u"N39"), u"first");
  EXPECT_EQ(item.GetElementAsString(u"fir"), u"n39");
}

TEST(XmlItem, TextAccessors) {
  TXMLItem item(nullptr, u"x", u" 12", false);
  EXPECT_EQ(item.GetIntegerValue(), 12);
  item.SetValue(u"twelve");
  EXPECT_EQ(item.GetStringValue(), u"twelve");
  try {
    (void)item.GetIntegerValue();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'twelve' is not a valid integer value");
  }
}

TEST(XmlItem, FindChildItemByNodeNameSearchesDepthFirstIgnoringAsciiCase) {
  TXMLProject doc(false);
  TXMLItem* album = doc.RootItem()->CreateChild(u"album", u"");
  TXMLItem* first = album->CreateChild(u"first", u"");
  TXMLItem* nested = first->CreateChild(u"x", u"")->CreateChild(u"page", u"nested");
  album->CreateChild(u"page", u"direct");
  EXPECT_EQ(album->FindChildItemByNodeName(u"PAGE"), nested);
  EXPECT_EQ(doc.FindItemByNodeName(nullptr, u"Album"), album);
  EXPECT_EQ(album->FindChildItemByNodeName(u"album"), nullptr);  // itself is not tested
  EXPECT_EQ(album->FindChildItemByNodeName(U("pägé")), nullptr);
  EXPECT_EQ(doc.FindItemByNodeName(first, u"page"), nested);
}

TEST(XmlItem, ListIndexErrorsAndOwnership) {
  TXMLItem parent(nullptr, u"p", u"", false);
  TXMLItem* a = parent.CreateChild(u"a", u"");
  EXPECT_EQ(a->Parent(), &parent);
  EXPECT_EQ(parent.Items().Count(), 1);
  EXPECT_THROW(parent.Items().GetItem(1), EListError);
  EXPECT_THROW(parent.Items().GetItem(-1), EListError);
  EXPECT_THROW(parent.Items().SetItem(1, nullptr), EListError);

  // A standalone element added by hand is owned by the list.
  auto* b = new TXMLItem(&parent, u"b", u"v", false);
  EXPECT_EQ(parent.Items().Count(), 1);
  EXPECT_EQ(parent.Items().Add(b), 1);
  parent.Items().SetItem(0, nullptr);  // the old item becomes the caller's
  delete a;
  EXPECT_EQ(parent.Items()[1], b);
}

// Elements read from lines share memory; each must stay whole for as long as it lives,
// whatever document it moved to and in whatever order the others are freed.
TEST(XmlItem, ReadElementsOutliveTheirDocumentAndMoveBetweenDocuments) {
  TStringList lines;
  lines.Add(u"<?xml version=\"1.0\" encoding=\"Unicode\"?>");
  lines.Add(u"<set>");
  for (int i = 0; i < 3000; ++i)
    lines.Add(u"  <photo FileName=\"C:\\photos\\" + IntToStr(i) + u".jpg\" Title=\"写真 " +
              IntToStr(i) + u"\" Left=\"" + IntToStr(i * 10) + u"\" />");
  lines.Add(u"  <big text=\"" + String(20000, u'x') + u"\" />");
  lines.Add(u"</set>");

  auto first = std::make_unique<TXMLProject>(false);
  first->loadFromStringList(lines);
  TXMLItem* set = first->RootItem()->Items()[0];
  ASSERT_EQ(set->Items().Count(), 3001);

  // One element taken out of the list, the root taken out of the document, the rest freed.
  TXMLItem* kept = set->Items()[1234];
  set->Items().SetItem(1234, nullptr);
  TXMLItem* big = set->Items()[3000];
  set->Items().SetItem(3000, nullptr);
  TXMLProject second(false);
  second.RootItem()->Items().Add(kept);
  kept->SetParent(second.RootItem());
  TXMLItem* firstRoot = first->RootItem();
  first->SetRootItem(new TXMLItem(nullptr, u"ROOT", u"", false));
  first.reset();
  EXPECT_EQ(kept->GetElementAsString(u"title"), U("写真 1234"));
  EXPECT_EQ(kept->GetElementAsInteger(u"left", 0), 12340);
  EXPECT_EQ(firstRoot->Items()[0]->Items()[0]->GetElementAsString(u"FileName"), u"C:\\photos\\0.jpg");
  delete firstRoot;
  EXPECT_EQ(big->GetElementAsString(u"text").size(), 20000u);
  delete big;

  // A moved element still takes new attributes and children.
  kept->SetElement(u"Comment", String(500, u'c'));
  kept->CreateChild(u"tag", u"海");
  EXPECT_EQ(kept->GetElementAsString(u"comment").size(), 500u);
  EXPECT_EQ(kept->Items()[0]->GetStringValue(), U("海"));
}

TEST(XmlBase64Mode, StringsAreEncodedIntegersAndBooleansAreNot) {
  TXMLProject doc(true);
  TXMLItem* a = doc.RootItem()->CreateChild(u"a", U("写真"));
  a->SetElement(u"s", u"ABC");
  a->SetElement(u"n", 5);
  a->SetElement(u"b", true);
  EXPECT_EQ(a->UseBase64(), true);
  EXPECT_EQ(a->Value(), u"jsqQXg==");  // CP932 bytes of the text
  EXPECT_EQ(a->ElementValues().ToVector(), (std::vector<String>{u"QUJD", u"5", u"T"}));
  EXPECT_EQ(a->GetStringValue(), U("写真"));
  EXPECT_EQ(a->GetElementAsString(u"s"), u"ABC");
  EXPECT_EQ(a->GetElementAsInteger(u"n", 0), 5);
}

TEST(XmlBase64Mode, LongValuesStayOnOneLineAndReadBack) {
  String longText;
  for (int i = 0; i < 40; ++i) longText += U("長いテキスト");
  TXMLProject doc(true);
  TXMLItem* a = doc.RootItem()->CreateChild(u"a", u"");
  a->CreateChild(u"text", longText);
  a->SetElement(u"attr", longText);
  TStringList lines = doc.SaveToStringList();
  EXPECT_EQ(lines.Count(), 4);

  TXMLProject loaded(true);
  loaded.loadFromStringList(lines);
  TXMLItem* la = loaded.FindItemByNodeName(nullptr, u"a");
  ASSERT_NE(la, nullptr);
  EXPECT_EQ(la->GetElementAsString(u"attr"), longText);
  EXPECT_EQ(la->FindChildItemByNodeName(u"text")->GetStringValue(), longText);
}

TEST(XmlScrambledBody, PasswordRules) {
  TXMLProject doc(false);
  EXPECT_FALSE(doc.Encrypted());
  doc.SetPassword(u"  abc  ");
  EXPECT_EQ(doc.Password(), u"abc");
  EXPECT_TRUE(doc.Encrypted());
  doc.SetPassword(u" ab ");
  EXPECT_EQ(doc.Password(), u"");
  EXPECT_FALSE(doc.Encrypted());
}

TEST(XmlScrambledBody, WritesTheBlockBetweenTheOuterTags) {
  TXMLProject doc(false);
  TXMLItem* a = doc.RootItem()->CreateChild(u"a", u"");
  a->CreateChild(u"b", u"AB");
  doc.SetIndented(false);
  doc.SetPassword(u"abc");
  // The scrambled text of "<b>AB</b>" CR LF under the key of "abc".
  EXPECT_EQ(doc.SaveToStringList().ToVector(),
            (std::vector<String>{u"<?xml version=\"1.0\" encoding=\"Unicode\"?>", u"<a>",
                                 u"<EncryptedData>", u"<CipherData>", u"<CipherValue>",
                                 u"169BBC0C79C9AE3E9C7C00", u"</CipherValue>", u"</CipherData>",
                                 u"</EncryptedData>", u"</a>"}));

  TXMLProject wrong(false);
  wrong.SetPassword(u"xyz");
  wrong.loadFromStringList(doc.SaveToStringList());
  EXPECT_NE(DumpXml(wrong), DumpXml(doc));
  TXMLProject right(false);
  right.SetPassword(u"abc");
  right.loadFromStringList(doc.SaveToStringList());
  EXPECT_EQ(DumpXml(right), DumpXml(doc));
}

TEST(XmlScrambledBody, ReadsWithTheBuiltInPassword) {
  // "  <photo t="x" />" CR LF scrambled with the built-in password.
  TXMLProject doc(false);
  doc.loadFromStringList(XmlLines("<?xml version=\"1.0\" encoding=\"Unicode\"?>\n<photos>\n"
                                  "<encrypteddata>\n<CipherData>\n<CipherValue>\n"
                                  "1BFEAC44D15B1380\n  43E2D55E995EFF0895632A\n"
                                  "</CipherValue>\n</CipherData>\n</ENCRYPTEDDATA>\n</photos>"));
  EXPECT_EQ(DumpXml(doc), "photos\n  photo t=[x]\n");
  EXPECT_EQ(doc.Password(), u"vintresk");
  EXPECT_TRUE(doc.Encrypted());

  // A long body over several cipher lines, written and read back with the built-in password.
  TXMLProject big(false);
  TXMLItem* root = big.RootItem()->CreateChild(u"root", u"");
  for (int i = 0; i < 20; ++i) root->CreateChild(u"item", u"value " + IntToStr(i));
  big.SetEncrypted(true);
  TXMLProject back(false);
  back.loadFromStringList(big.SaveToStringList());
  EXPECT_EQ(DumpXml(back), DumpXml(big));
}

TEST(XmlFiles, SaveFailureRaisesAndKeepsTheOldFile) {
  TTempDir dir;
  String path = dir.File(u"album.qbf");
  TXMLProject doc(false);
  doc.RootItem()->CreateChild(u"album", u"old");
  ASSERT_TRUE(doc.SaveToFile(path));
  std::string before = ReadFileBytes(path);

  doc.FindItemByNodeName(nullptr, u"album")->SetValue(u"new");
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Create, TAtomicWriteFault::Write,
                                  TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
    SetAtomicWriteFaultForTesting(fault);
    EXPECT_THROW(doc.SaveToFile(path), EStreamError);
    EXPECT_EQ(ReadFileBytes(path), before);
  }
  SetAtomicWriteFaultForTesting(TAtomicWriteFault::None);
  EXPECT_THROW(doc.SaveToFile(dir.File(u"missing/album.qbf")), EFCreateError);
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);  // no temporary file left behind
}

TEST(XmlFiles, MissingFileRaisesAndKeepsTheDocument) {
  TTempDir dir;
  TXMLProject doc(false);
  doc.RootItem()->CreateChild(u"kept", u"");
  EXPECT_THROW(doc.LoadFromFile(dir.File(u"nothing.qbf")), EFOpenError);
  EXPECT_EQ(DumpXml(doc), "kept\n");
}

TEST(XmlFiles, ATextEndingInsideAnElementIsCutShort) {
  struct Case {
    const char* text;
    bool cutShort;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<album a=\"1\">\n<pages>\n<page />\n</pages>\n</album>", false},
      {"<album />", false},
      {"<a><b>x</b></a>", false},
      {"", false},
      {"<album a=\"1\">\n<pages>\n<page />\n</pages>", true},
      {"<album a=\"1\">\n<pages>\n<page ti", true},
      {"<album a=\"1\">\n</album", true},
      {"<a><b>x</b>", true},
  };
  TXMLProject doc(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    doc.loadFromStringList(XmlLines(c.text));
    EXPECT_EQ(doc.CutShort(), c.cutShort);
  }
  // Files read the same way.
  TTempDir dir;
  WriteTestFile(dir.File(u"cut.qbf"), EncodeText(u"<album>\r\n<pages>\r\n", TEncoding::Utf16LE));
  doc.LoadFromFile(dir.File(u"cut.qbf"));
  EXPECT_TRUE(doc.CutShort());
  EXPECT_NE(doc.FindItemByNodeName(nullptr, u"pages"), nullptr) << "what was read is kept";
}

// Data files beyond the cap are refused with a message for the user before anything is read
// (a sparse file takes no disk space); a FIFO is refused at once. Each leaves the document.
// Such files used to be read whole, costing several times their size in memory.
TEST(XmlFiles, FilesBeyondTheCapOrNotRegularAreRefusedUnread) {
  TTempDir dir;
  const String fifo = dir.File(u"pipe.qbf");
  ASSERT_EQ(::mkfifo(StringToUtf8(fifo).c_str(), 0600), 0);
  struct TCase {
    const char* name;
    std::string head;  // written, then the file is extended past the cap
    bool tooLarge;
  } cases[] = {
      {"UTF-16LE", Utf16File({"<album>"}), true},
      {"8-bit", "<album>\r\n", true},
      {"FIFO", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    String path = fifo;
    if (c.tooLarge) {
      path = dir.File(u"huge.qbf");
      WriteTestFile(path, c.head);
      ASSERT_EQ(::truncate(StringToUtf8(path).c_str(), off_t(kMaxDataFileBytes) + 1), 0);
    }
    TXMLProject doc(false);
    doc.RootItem()->CreateChild(u"kept", u"");
    THeapPeak peak;
    peak.Start();
    try {
      doc.LoadFromFile(path);
      ADD_FAILURE() << "read";
    } catch (const EFOpenError& e) {
      if (c.tooLarge) {
        EXPECT_TRUE(e.Message().starts_with(u"ファイルが大きすぎるため開けませんでした")) << StringToUtf8(e.Message());
        EXPECT_TRUE(e.Message().ends_with(path));
      }
    }
    EXPECT_LT(peak.Bytes(), 1 << 20);
    EXPECT_EQ(DumpXml(doc), "kept\n");
  }
}

// The program never writes an element without a name, and "<>" is the shortest markup: a file
// of them cost 150 bytes of memory for every 2 bytes of file. Such a file is refused whole, in
// every form of the empty name and every encoding, and the document keeps what it held.
TEST(XmlFiles, ElementsWithoutANameAreRefusedAndLeaveTheDocument) {
  TTempDir dir;
  const String path = dir.File(u"nameless.qbf");
  // The writer's form of an empty name, in a block scrambled with the built-in password.
  TXMLProject scrambled(false);
  scrambled.SetPassword(u"vintresk");
  TXMLItem* album = scrambled.RootItem()->CreateChild(u"album", u"");
  album->CreateChild(u"page", u"");
  album->CreateChild(u"", u"");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"<> in an 8-bit file", "<album>\n<>\n</album>\n"},
      {"<> after many elements", "<album>\n" + Repeated("<a/>", 2000) + "<>"},
      {"a blank before />", "<album>\n< />\n</album>\n"},
      {"attributes only", "<album>\n< x=\"1\"/>\n</album>\n"},
      {"UTF-16LE as the program writes", Utf16File({"<album>", "  <>", "</album>"})},
      {"inside a scrambled block", scrambled.SaveToBytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(path, c.bytes);
    TXMLProject doc(false);
    doc.RootItem()->CreateChild(u"kept", u"");
    try {
      doc.LoadFromFile(path);
      ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), u"ファイルの形式が正しくないため開けませんでした（名前のない要素があります）：\r" + path);
    }
    EXPECT_EQ(DumpXml(doc), "kept\n");
    EXPECT_FALSE(doc.UseBase64()) << "the mode of files without byte-order mark is not taken";
    EXPECT_FALSE(doc.Encrypted());
  }
}

// An element costs about 150 bytes of memory and "<a/>" takes 4 bytes of file: a file may hold
// one element for every 32 of its bytes beyond a floor that small files never reach, a long tag
// counting more. A file with more is refused once it reaches the bound, having taken memory in
// proportion to its size.
TEST(XmlFiles, ElementsBeyondWhatTheFileSizeAllowsAreRefusedInBoundedMemory) {
  TTempDir dir;
  const String path = dir.File(u"dense.qbf");
  const size_t size = 4 << 20;
  // The densest lines the program writes: an element without attributes at depth 3.
  const std::string written = Repeated("      <MemoList />\r\n", size / 2);
  const struct {
    const char* name;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"8-bit <a/>", "<album>\n" + Repeated("<a/>\n", size), true},
      {"nested <a>", "<album>\n" + Repeated("<a>", size), true},
      // 29 bytes, but the tag takes memory of its own.
      {"8-bit long tags", "<album>\n" + Repeated("<abcdefghijklmnopqrstuvwxyz/>", size), true},
      {"UTF-16LE <a/>", EncodeText(u"<album>\r\n" + U(Repeated("<a/>", size / 2)), TEncoding::Utf16LE), true},
      {"UTF-16LE lines of 40 bytes", EncodeText(u"<album>\r\n" + U(written), TEncoding::Utf16LE), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(path, c.bytes);
    TXMLProject doc(false);
    doc.RootItem()->CreateChild(u"kept", u"");
    THeapPeak peak;
    peak.Start();
    bool refused = false;
    try {
      doc.LoadFromFile(path);
    } catch (const EReadError& e) {
      refused = true;
      EXPECT_EQ(e.Message(), u"ファイルの形式が正しくないため開けませんでした（ファイルの大きさに比べて要素が多すぎます）：\r" + path);
    }
    EXPECT_EQ(refused, c.refused);
    // The text in memory, two bytes a character, and the elements the bound lets through.
    const std::int64_t elements = kDataFileFreeElements + std::int64_t(c.bytes.size()) / kDataFileBytesPerElement;
    EXPECT_LT(peak.Bytes(), 3 * std::int64_t(c.bytes.size()) + elements * 200);
    ASSERT_EQ(doc.RootItem()->Items().Count(), 1);
    const TXMLItem& top = *doc.RootItem()->Items()[0];
    EXPECT_EQ(top.Tag(), c.refused ? u"kept" : u"album");
    if (!c.refused) {
      EXPECT_EQ(top.Items().Count(), int(written.size() / 20));
    }
  }
}
