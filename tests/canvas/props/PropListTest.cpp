// Property lists: names, announcements, read-only and stored rules, the text form of every
// kind, complex blocks, malformed input and property undo records.
#include "PropTestSupport.h"

#include "canvas/base/NotifyLink.h"
#include "canvas/props/PropHistory.h"
#include "canvas/props/PropRefList.h"

#include <gtest/gtest.h>

namespace {
// The owner is declared before the list because the list takes its address while being
// constructed, and members are destroyed in reverse order. Each property registers itself in the
// list it is given, so the tests keep plain pointers and do not delete the properties.
struct PropListTest : ::testing::Test {
  TPlainOwner owner;
  TPropList list{&owner};
};
}  // namespace

// Name clashes are found without regard to case, while the reserved words are compared exactly:
// "end" is refused and "End" is accepted.
TEST_F(PropListTest, NamesAreUniqueWithoutCaseAndKeywordsAreRefused) {
  new TIntProp(&list, u"Left");
  try {
    new TIntProp(&list, u"left");
    FAIL();
  } catch (const Exception& e) {
    // The message carries the spelling that was refused, "left", and not the stored one, "Left".
    EXPECT_EQ(e.Message(), u"Property left already exist");
  }
  EXPECT_THROW(new TIntProp(&list, u"end"), Exception);
  EXPECT_THROW(new TIntProp(&list, u"object"), Exception);
  EXPECT_THROW(new TIntProp(&list, u"flexbinary"), Exception);
  EXPECT_NO_THROW(new TIntProp(&list, u"End"));
  TCustomProp* left = list.Props(u"LEFT");
  ASSERT_NE(left, nullptr);
  // Adding under a free name still fails, because the property itself is already held. The checks
  // below make sure that the failed call changed neither its name nor its owner.
  EXPECT_THROW(list.Add(left, u"Other"), Exception);  // already in the list
  // Two remain, Left and End: a constructor that throws must leave no entry behind.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(left->Name(), u"Left");
  EXPECT_EQ(left->Owner(), &list);
}

TEST_F(PropListTest, PropertiesAreWrittenInAlphabeticalOrderIgnoringCase) {
  // The names are registered out of order and in mixed case. A sort by character code would give
  // Alpha, Width, left, name instead of the expected order.
  for (const char16_t* name : {u"Width", u"left", u"Alpha", u"name"}) static_cast<TIntProp*>(new TIntProp(&list, name))->SetValue(1);
  EXPECT_EQ(SaveListText(list, u"  "), "  Alpha = 1\r\n  left = 1\r\n  name = 1\r\n  Width = 1\r\n");
  EXPECT_EQ(list.PropNames(0), u"Alpha");
}

// Each change has two phases, and in both the list's own handler runs first, then the subscribers
// of the list's link, then those of the property's link.
TEST_F(PropListTest, ChangesAreAnnouncedBeforeAndAfterInOrder) {
  auto* p = new TIntProp(&list, u"Left");
  std::vector<std::string> log;
  // Logging the value shows when the field is assigned: the first handler must still read 0 and
  // the second must already read 5.
  list.OnPropBeforeChanged = [&](TPropList*, TCustomProp* prop) { log.push_back("before " + std::to_string(static_cast<TIntProp*>(prop)->Value())); };
  list.OnPropChanged = [&](TPropList*, TCustomProp* prop) { log.push_back("after " + std::to_string(static_cast<TIntProp*>(prop)->Value())); };
  // Declared before the two links so that it outlives them.
  TPlainOwner watcherOwner;
  TNotifyLink listWatcher(&watcherOwner), propWatcher(&watcherOwner);
  listWatcher.OnNotify = [&](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo& i) {
    log.push_back(i.Code == ncPropBeforeChanged ? "list link before" : "list link after");
  };
  propWatcher.OnNotify = [&](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo& i) {
    log.push_back(i.Code == ncPropBeforeChanged ? "prop link before" : "prop link after");
  };
  list.NotifyLink()->Subscribe(&listWatcher);
  p->NotifyLink()->Subscribe(&propWatcher);
  p->SetValue(5);
  p->SetValue(5);  // unchanged: silent
  // Exactly six entries, three for each phase. A repeated write that was not silent would add
  // more.
  EXPECT_EQ(log, (std::vector<std::string>{"before 0", "list link before", "prop link before", "after 5",
                                           "list link after", "prop link after"}));
}

TEST_F(PropListTest, ReadOnlyWritesAreIgnoredUnlessAnUndoLoadsThem) {
  auto* p = new TStrProp(&list, u"Name");
  // With returns a changed style, which takes effect when it is handed back to SetStyle.
  p->SetStyle(p->Style().With(psReadOnly));
  // A refused write raises nothing; the value simply stays as it was.
  p->SetValue(u"x");
  EXPECT_EQ(p->Value(), u"");
  bool ro = true;
  auto* q = new TIntProp(&list, u"Top");
  // The handler overwrites the flag for whichever property it is asked about, so for p it answers
  // false. The later writes to p are refused all the same, so this answer does not lift
  // psReadOnly. It captures ro by reference, which lets the test switch q between refused and
  // allowed.
  list.OnPropReadOnly = [&](TPropList*, TCustomProp* prop, bool& readOnly) { readOnly = prop == q && ro; };
  q->SetValue(3);
  EXPECT_EQ(q->Value(), 0);
  ro = false;
  q->SetValue(3);
  EXPECT_EQ(q->Value(), 3);
  // Loading during undo with a history: allowed.
  THistory history;
  list.SetHistory(&history);
  // The undo state is what opens the read-only property to loading. Once it is back at hsIdle, the
  // same kind of load further down leaves "loaded" in place.
  list.SetHistoryStateForList(hsUndo);
  LoadListText(list, "Name = loaded\r\n");
  EXPECT_EQ(p->Value(), u"loaded");
  // The same write outside a load stays refused.
  p->SetValue(u"direct");
  EXPECT_EQ(p->Value(), u"loaded");
  list.SetHistoryStateForList(hsIdle);
  LoadListText(list, "Name = again\r\n");
  EXPECT_EQ(p->Value(), u"loaded");
}

// Two independent rules can keep a property out of the text, the psDontStore style and the
// OnPropStored handler, and a forced save overrides both.
TEST_F(PropListTest, StoredRulesDecideWhatIsWritten) {
  auto* a = new TIntProp(&list, u"A");
  auto* b = new TIntProp(&list, u"B");
  auto* c = new TIntProp(&list, u"C");
  a->SetValue(1), b->SetValue(2), c->SetValue(3);
  b->SetStyle(b->Style().With(psDontStore));
  // The handler answers true for b, yet B is missing from the normal save, so a positive answer
  // does not cancel psDontStore. C is dropped by the handler alone.
  list.OnPropStored = [&](TPropList*, TCustomProp* prop, bool& stored, const String&) { stored = prop != c; };
  EXPECT_EQ(SaveListText(list), "A = 1\r\n");
  EXPECT_EQ(SaveListText(list, u"", true), "A = 1\r\nB = 2\r\nC = 3\r\n");
}

// Plain text is written bare. Blanks, quotes, opening brackets and equals signs bring quotes
// around the value, and a line break turns it into hexadecimal UTF-8 bytes.
TEST_F(PropListTest, StringsRoundTripThroughTheTextForm) {
  // Inner quotes are not doubled, so a lone quote becomes three in a row. In the line break case
  // "one" gives 6F6E65, the break 0D0A and "two" 74776F. Cases with an empty line still go through
  // the round trip.
  struct Case {
    const char* name;
    String value;
    std::string line;  // expected text, "" when not checked
  } cases[] = {
      {"plain", u"abc", "S = abc\r\n"},
      {"empty", u"", "S = \r\n"},
      {"space inside", u"a b", "S = 'a b'\r\n"},
      {"single quote", u"it's", "S = 'it's'\r\n"},
      {"lone quote", u"'", "S = '''\r\n"},
      {"quoted text", u"'q'", "S = ''q''\r\n"},
      {"opening paren", u"(x", "S = '(x'\r\n"},
      {"opening brace", u"{y}", "S = '{y}'\r\n"},
      {"equals sign", u"a = b", "S = 'a = b'\r\n"},
      {"edge spaces", u"  pad  ", "S = '  pad  '\r\n"},
      {"tab", u"a\tb", ""},
      {"japanese", u"\u65E5\u672C\u8A9E", "S = \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"},
      {"keyword-like", u"end", "S = end\r\n"},
      {"line breaks", u"one\r\ntwo", "S = {\r\n  6F6E650D0A74776F }\r\n"},
      {"empty lines and end", u"a\r\n\r\nend\r\n", ""},
      {"lone cr and lf", u"\r", ""},
      {"long multi-line", String(40, u'x') + u"\n" + String(40, u'y'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPropList out(&owner), in(&owner);
    (new TStrProp(&out, u"S"))->SetValue(c.value);
    auto* target = new TStrProp(&in, u"S");
    // A value other than the expected one, so that the empty case passes only if loading really
    // assigns the empty string.
    target->SetValue(u"old");
    std::string text = SaveListText(out);
    if (!c.line.empty()) {
      EXPECT_EQ(text, c.line);
    }
    // The added "end" line stops the loader. Values that contain "end" themselves must not be
    // mistaken for it.
    LoadListText(in, text + "end\r\n");
    EXPECT_EQ(target->Value(), c.value);
  }
}

// The reader accepts more than the writer produces: missing or extra blanks around the equals
// sign, unquoted text with blanks, and names in another case.
TEST_F(PropListTest, ValueLinesAsOtherWritersMayHaveWrittenThem) {
  // In the first case the split is at the first equals sign, so the one inside the quotes stays in
  // the value.
  struct Case {
    std::string line;
    String value;
  } cases[] = {
      {"S = 'a = b'", u"a = b"},
      {"S = a b", u"a b"},
      {"S=tight", u"tight"},
      {"  S   =   spaced   ", u"spaced"},
      {"S = 'x", u"'x"},  // no closing quote: the text as it is
      {"S = ''", u""},
      {"s = lower name", u"lower name"},
  };
  for (const Case& c : cases) {
    TPropList in(&owner);
    auto* s = new TStrProp(&in, u"S");
    // There is no "end" line here, so loading runs to the end of the stream.
    LoadListText(in, c.line + "\r\n");
    EXPECT_EQ(s->Value(), c.value) << c.line;
  }
}

// A list puts each element on its own line, and the closing parenthesis follows the last element
// on the same line.
TEST_F(PropListTest, StringListsRoundTrip) {
  // An element with a line break is written as bytes in braces, since it could not stay on one
  // line: "a", two breaks and "b" give 61, 0D0A0D0A and 62. The accented letter of the last case
  // takes two bytes, C3A9.
  struct Case {
    const char* name;
    std::vector<String> lines;
    std::string text;
  } cases[] = {
      {"empty", {}, "H = ( )\r\n"},
      {"one", {u"only"}, "H = (\r\n  'only' )\r\n"},
      {"two with quote", {u"it's", u"b c"}, "H = (\r\n  'it's'\r\n  'b c' )\r\n"},
      {"empty element", {u"", u"x"}, "H = (\r\n  ''\r\n  'x' )\r\n"},
      {"element ending in a paren", {u"a )", u"(b)"}, ""},
      {"elements with line breaks as bytes", {u"a\r\n\r\nb", u"c"}, "H = (\r\n  {610D0A0D0A62}\r\n  'c' )\r\n"},
      {"last element with a line break", {u"x", u"\n\u00E9"}, "H = (\r\n  'x'\r\n  {0AC3A9} )\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPropList out(&owner), in(&owner);
    // The property takes its lines as an array of variants; no lines at all are passed as an empty
    // variant.
    std::vector<Variant> items(c.lines.begin(), c.lines.end());
    (new TStrListProp(&out, u"H"))->SetPropValue(u"", items.empty() ? Variant() : Variant(items));
    auto* target = new TStrListProp(&in, u"H");
    // Loading must replace the lines, not append to them. With the empty case this line would
    // otherwise survive and the count would be 1.
    target->SetText(u"stale");
    std::string text = SaveListText(out);
    if (!c.text.empty()) {
      EXPECT_EQ(text, c.text);
    }
    LoadListText(in, text);
    // An assertion that ends the test, because the loop below indexes Lines by the expected count.
    ASSERT_EQ(target->LinesCount(), static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(target->Lines()[i], c.lines[i]);
  }
}

TEST_F(PropListTest, BytesRoundTripIn32ByteLines) {
  Bytes data;
  // Seventy bytes fill two lines of 32 and leave 6 for a third. The cast wraps the product, so i =
  // 7 gives 259 - 256 = 3, and the bytes vary in both hexadecimal digits.
  for (int i = 0; i < 70; ++i) data.push_back(static_cast<std::uint8_t>(i * 37));
  Variant stored(data);
  TPropList out(&owner), in(&owner);
  auto* d = new TDataProp(&out, u"D");
  // A data property gets its value from this handler on saving and passes it to OnSetPropData on
  // loading. Since stored is captured by reference, emptying it later changes what the next save
  // writes.
  d->OnGetPropData = [&](TObject*, Variant& v) { v = stored; };
  Variant got;
  auto* e = new TDataProp(&in, u"D");
  e->OnSetPropData = [&](TObject*, Variant& v) { got = v; };
  std::string hex;
  for (std::uint8_t byte : data) {
    static const char digits[] = "0123456789ABCDEF";
    // The expected digits are worked out here without the library: high half first, in upper case,
    // so 37 becomes "25".
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  std::string text = SaveListText(out, u"  ");
  // Lines of 32 bytes indented two more than the value line, " }" after the last byte.
  EXPECT_EQ(text, "  D = {\r\n    " + hex.substr(0, 64) + "\r\n    " + hex.substr(64, 64) + "\r\n    " +
                      hex.substr(128) + " }\r\n");
  LoadListText(in, text);
  EXPECT_EQ(got, stored);
  stored = Variant();
  EXPECT_EQ(SaveListText(out), "D = { }\r\n");
  // Something other than empty, so that the check below proves the handler was called with an
  // empty value.
  got = Variant(1);
  LoadListText(in, "D = { }\r\n");
  EXPECT_TRUE(got.IsEmpty());
  // An odd last digit is ignored.
  LoadListText(in, "D = {\r\n  0102A }\r\n");
  EXPECT_EQ(got, Variant(Bytes{1, 2}));
}

TEST_F(PropListTest, EveryValueKindRoundTrips) {
  // One property of each value kind, in a list.
  struct TKinds {
    explicit TKinds(TPropList& l)
        : b(new TBoolProp(&l, u"Visible")), i(new TIntProp(&l, u"Left")),
          w(new TLongWordProp(&l, u"ID")), e(new TEnumProp(&l, u"Mode")),
          u(new TUserDataProp(&l, u"UserData")) {
      // The third name contains a blank, which makes the writer quote it.
      for (auto n : {u"bmNone", u"bmBitmap", u"bm Space"}) e->AddItem(n);
    }
    TBoolProp* b;
    TIntProp* i;
    TLongWordProp* w;
    TEnumProp* e;
    TUserDataProp* u;
  };
  TPropList out(&owner), in(&owner);
  TKinds saved(out);
  saved.b->SetValue(true);
  saved.i->SetValue(-123456);
  // Above 2147483647, the largest signed 32-bit value. Written as signed it would come out as
  // -294967296.
  saved.w->SetValue(4000000000u);
  // The index is saved as its name, so the loading side needs the same items before it can turn
  // 'bm Space' back into 2.
  saved.e->SetEnumIndex(2);
  saved.u->SetText(u"k=v\r\nx=y");
  std::string text = SaveListText(out);
  EXPECT_EQ(text,
            "ID = 4000000000\r\nLeft = -123456\r\nMode = 'bm Space'\r\nUserData = (\r\n  'k=v'\r\n  'x=y' )\r\n"
            "Visible = True\r\n");
  TKinds loaded(in);
  LoadListText(in, text);
  EXPECT_TRUE(loaded.b->Value());
  EXPECT_EQ(loaded.i->Value(), -123456);
  EXPECT_EQ(loaded.w->Value(), 4000000000u);
  EXPECT_EQ(loaded.e->EnumIndex(), 2);
  EXPECT_EQ(loaded.u->Text(), u"k=v\r\nx=y");
}

TEST_F(PropListTest, LoadingTheSameValueAnnouncesNothing) {
  auto* p = new TIntProp(&list, u"Left");
  // Set before the handler is installed, so this change is not counted.
  p->SetValue(7);
  int announced = 0;
  list.OnPropChanged = [&](TPropList*, TCustomProp*) { ++announced; };
  LoadListText(list, "Left = 7\r\n");
  EXPECT_EQ(announced, 0);
  LoadListText(list, "Left = 8\r\n");
  EXPECT_EQ(announced, 1);
}

// A complex property is saved as a block from "property" to "end" that holds just the
// sub-properties differing from their defaults, with nested blocks indented two further.
TEST_F(PropListTest, ComplexPropertiesWriteBlocksOfWhatDiffersFromDefaults) {
  auto* c = new TTestComplexProp(&list, u"Font");
  EXPECT_EQ(SaveListText(list), "");  // all defaults: no "property" line at all
  c->SetPropValue(u"Caption", Variant(u"a b"));
  // Each name stands for one bit by its position in the table: tfBold is 1, tfUnderline is 4, so
  // the field becomes 5.
  c->SetPropValue(u"Flags", Variant(u"[tfBold, tfUnderline]"));
  c->SetPropValue(u"Ratio", Variant(0.5));
  // Enumeration names are matched without case on reading; the text below has the spelling from
  // the table.
  c->FInner->SetPropValue(u"Mode", Variant(u"TMSECOND"));
  std::string text = SaveListText(list, u"  ");
  // Sub-properties follow the order of the Published table, not the alphabet: Ratio comes before
  // Flags. Count and the outer Mode are at their defaults and are left out.
  EXPECT_EQ(text,
            "  property Font\r\n"
            "    Caption = 'a b'\r\n"
            "    Ratio = 0.5\r\n"
            "    Flags = [tfBold,tfUnderline]\r\n"
            "    property Inner\r\n"
            "      Mode = tmSecond\r\n"
            "    end\r\n"
            "  end\r\n");
  TPropList in(&owner);
  auto* d = new TTestComplexProp(&in, u"Font");
  // A property after the block shows that reading stops right behind the outer "end", neither too
  // early nor one line too far.
  new TIntProp(&in, u"After");
  LoadListText(in, text + "  After = 9\r\n");
  EXPECT_EQ(d->Caption, u"a b");
  EXPECT_EQ(d->Flags, 5);
  EXPECT_DOUBLE_EQ(d->Ratio, 0.5);
  EXPECT_EQ(d->FInner->Mode, 2);
  EXPECT_EQ(static_cast<TIntProp*>(in.Props(u"After"))->Value(), 9);
}

// Names are combined as bits, with blanks trimmed and brackets optional, until an empty field ends
// the reading. What follows that field is dropped without an error.
TEST_F(PropListTest, SetTextsReadUpToTheFirstEmptyField) {
  auto* c = new TTestComplexProp(&list, u"C", false);
  struct Case {
    const char* name;
    const char16_t* text;
    int flags;
  } cases[] = {
      {"brackets and blanks", u" [ tfBold , tfUnderline ] ", 5},
      {"without brackets", u"tfItalic,tfBold", 3},
      {"empty set", u"[]", 0},
      {"empty fields end the set", u"[tfBold,,,tfItalic]", 1},
      {"a trailing comma", u"[tfUnderline,]", 4},
      {"a leading comma gives nothing", u"[,tfBold]", 0},
  };
  for (const Case& c0 : cases) {
    SCOPED_TRACE(c0.name);
    // All three bits are set directly in the field, so even an expected 0 is a real change.
    c->Flags = 7;
    c->SetPropValue(u"Flags", Variant(String(c0.text)));
    EXPECT_EQ(c->Flags, c0.flags);
  }
  // A megabyte of repeated names reads in one pass (it used to rescan from the start per field).
  String many = u"[";
  // 150000 names of nine characters each make 1350000 characters. The closing tfBold adds bit 1 to
  // tfItalic's 2, so the result 3 shows that the text was read to its end.
  for (int i = 0; i < 150000; ++i) many += u"tfItalic,";
  c->SetPropValue(u"Flags", Variant(many + u"tfBold]"));
  EXPECT_EQ(c->Flags, 3);
}

// Forced saving ignores the defaults, so a block appears even for an untouched property, with an
// empty Caption and an empty set.
TEST_F(PropListTest, ForceSaveWritesEverySubProperty) {
  new TTestComplexProp(&list, u"C", false);
  EXPECT_EQ(SaveListText(list, u"", true),
            "property C\r\n  Caption = \r\n  Count = 0\r\n  Ratio = 0\r\n  Mode = tmNone\r\n  Flags = []\r\nend\r\n");
}

TEST_F(PropListTest, UnknownLinesAndBlocksArePassedOver) {
  auto* p = new TIntProp(&list, u"Left");
  auto* c = new TTestComplexProp(&list, u"C");
  // Skipping a block has to count nested ones. If Missing ended at Deeper's "end", the next "end"
  // would stop the loader and Left would stay 0. Within C, the Count inside the unknown Nope block
  // must not reach C, and the Count after it must.
  LoadListText(list,
               "Unknown = 5\r\n"
               "no equals sign here\r\n"
               "property Missing\r\n  X = 1\r\n  property Deeper\r\n  end\r\nend\r\n"
               "property C\r\n  property Nope\r\n    Count = 3\r\n  end\r\n  Count = 4\r\nend\r\n"
               "Left = 2\r\n");
  EXPECT_EQ(p->Value(), 2);
  EXPECT_EQ(c->Count, 4);
}

// Whatever goes wrong while a value is converted, the loader reports it as EReadError.
TEST_F(PropListTest, MalformedValuesRaiseTheReadError) {
  // An unknown simple line inside a complex block is an error, although an unknown name at list
  // level is passed over. The last case lies below -2147483648, so it fits neither the signed nor
  // the unsigned 32-bit range.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"not a number", "Left = abc\r\n"},
      {"out of range", "Left = 99999999999\r\n"},
      {"bad hex digits", "D = {\r\n  0G }\r\n"},
      {"lowercase hex", "D = {\r\n  ab }\r\n"},
      {"unknown sub-property", "property C\r\n  Bogus = 1\r\nend\r\n"},
      {"bad enumeration name", "property C\r\n  Mode = tmNine\r\nend\r\n"},
      {"bad set element", "property C\r\n  Flags = [tfBold,tfNo]\r\nend\r\n"},
      {"bad float", "property C\r\n  Ratio = 1.2.3\r\nend\r\n"},
      {"negative id beyond 32 bits", "ID = -3000000000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPropList in(&owner);
    new TIntProp(&in, u"Left");
    new TDataProp(&in, u"D");
    new TTestComplexProp(&in, u"C");
    new TLongWordProp(&in, u"ID");
    EXPECT_THROW(LoadListText(in, c.text), EReadError);
    // The loading mode must be left even when an exception passes through, or the list would
    // refuse to save afterwards.
    EXPECT_EQ(in.DataMode(), plmNone);
  }
}

// The stream is driven by hand here because the test is about the position at which the failed
// load leaves it.
TEST_F(PropListTest, NestedBlockFailureSkipsToItsEndFirst) {
  auto* c = new TTestComplexProp(&list, u"C");
  TMemoryStream stream(std::string("property C\r\n  property Inner\r\n    Count = x\r\n    Mode = tmFirst\r\n  end\r\n"
                                   "  Count = 1\r\nend\r\nnext\r\n"));
  TFlexFiler filer(stream);
  String line;
  filer.LoadStr(line);
  EXPECT_THROW(list.LoadProperty(filer, line), EReadError);
  filer.LoadStr(line);
  EXPECT_EQ(line, u"Count = 1");  // the inner block was skipped, the outer one left where it stopped
  // The line after the faulty one was skipped and not applied, so Mode keeps its 0.
  EXPECT_EQ(c->FInner->Mode, 0);
}

// Loading and saving exclude each other, while calls of the same mode nest: two BeginLoading calls
// need two EndLoadSave calls.
TEST_F(PropListTest, DataModesDoNotMix) {
  list.BeginLoading();
  list.BeginLoading();
  try {
    list.BeginSaving();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Can't switch to saving mode");
  }
  list.EndLoadSave();
  // Still loading after one end. The refused BeginSaving must not have changed the mode or the
  // nesting.
  EXPECT_EQ(list.DataMode(), plmLoading);
  list.EndLoadSave();
  EXPECT_EQ(list.DataMode(), plmNone);
  list.EndLoadSave();  // unbalanced: harmless
  // Works again after the surplus end, so that call did not upset the nesting count.
  list.BeginSaving();
  EXPECT_THROW(list.BeginLoading(), Exception);
  list.EndLoadSave();
}

// With psRef set and a reference list given, loading stores the value as a pending item and leaves
// the property alone until ResolveAllRefs.
TEST_F(PropListTest, ReferenceValuesWaitForResolution) {
  auto* r = new TIntProp(&list, u"Layer");
  r->SetStyle(r->Style().With(psRef));
  TPropRefList refs;
  LoadListText(list, "Layer = 4\r\n", &refs);
  EXPECT_EQ(r->Value(), 0);
  ASSERT_EQ(refs.Count(), 1);
  // The list is connected to refs for the duration of the load and must not keep the pointer,
  // since refs belongs to the caller.
  EXPECT_EQ(list.RefList(), nullptr);
  refs.ResolveAllRefs();
  EXPECT_EQ(r->Value(), 4);
  EXPECT_EQ(refs.Count(), 0);
  // Without a reference list the value applies at once.
  LoadListText(list, "Layer = 5\r\n");
  EXPECT_EQ(r->Value(), 5);
}

TEST_F(PropListTest, DestroyedPropertyLeavesNoPendingReference) {
  auto* a = new TIntProp(&list, u"A");
  auto* b = new TIntProp(&list, u"B");
  a->SetStyle(a->Style().With(psRef));
  b->SetStyle(b->Style().With(psRef));
  TPropRefList refs;
  TMemoryStream stream(std::string("A = 1\r\nB = 2\r\n"));
  TFlexFiler filer(stream);
  // Set by hand because a finished load disconnects the list again, and the deletion below has to
  // happen while it is still connected.
  list.SetRefList(&refs);  // a load in progress
  String line;
  filer.LoadStr(line);
  list.LoadProperty(filer, line);
  filer.LoadStr(line);
  list.LoadProperty(filer, line);
  ASSERT_EQ(refs.Count(), 2);
  // Deleting the property must also drop its pending item; otherwise resolving would write through
  // a pointer to a destroyed object.
  list.Delete(list.IndexOf(a));
  ASSERT_EQ(refs.Count(), 1);
  EXPECT_EQ(refs.Items(0).Prop, b);
  list.SetRefList(nullptr);
  refs.ResolveAllRefs();
  EXPECT_EQ(b->Value(), 2);
}

// Recording depends on the action being given a source identifier. The record also keeps the
// property name, by which undo and redo find the property again.
TEST_F(PropListTest, PropertyChangesBecomeUndoRecordsWhenTheSourceHasAnId) {
  THistory history;
  history.SetActive(true);
  list.SetHistory(&history);
  auto* p = new TStrProp(&list, u"Caption");
  auto* ro = new TIntProp(&list, u"Fixed");
  ro->SetStyle(ro->Style().With(psReadOnly));
  p->SetValue(u"one");
  EXPECT_EQ(history.ActionCount(), 0);  // no identifier: nothing recorded
  // Stands in for a document that identifies its objects: it gives the action an identifier and
  // the name of the changed property.
  history.OnSetActionSource = [](THistory*, THistoryAction* a, TObject* source) {
    if (auto* ida = dynamic_cast<TIdHistoryAction*>(a)) {
      ida->SetSourceId(1);
      ida->SetSourcePropName(static_cast<TCustomProp*>(source)->Name());
    }
  };
  // The way back from a record to its property, looked up by name in the list when an undo or redo
  // needs it.
  history.OnGetActionSource = [&](THistory*, THistoryAction* a, TObject*& source, bool&) {
    source = list.Props(static_cast<TIdHistoryAction*>(a)->SourcePropName());
  };
  p->SetValue(u"two words");
  ASSERT_EQ(history.ActionCount(), 1);
  EXPECT_EQ(static_cast<TIdHistoryAction*>(history.Actions(0))->SourcePropName(), u"Caption");
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(p->Value(), u"one");
  EXPECT_TRUE(history.Redo());
  EXPECT_EQ(p->Value(), u"two words");
  // A read-only property takes the value an undo record loads.
  ro->SetStyle(ro->Style().Without(psReadOnly));
  ro->SetValue(5);
  ro->SetStyle(ro->Style().With(psReadOnly));
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(ro->Value(), 0);
  // The state has to return to idle, or later loads would keep getting past read-only properties.
  EXPECT_EQ(list.HistoryStateForList(), hsIdle);
  // A handler may veto the record.
  list.OnPropHistoryAction = [](TPropList*, TCustomProp*, THistoryActionClass& cls) { cls = nullptr; };
  int before = history.ActionCount();
  p->SetValue(u"three");
  EXPECT_EQ(history.ActionCount(), before);
}

// Cuts the text after every possible number of characters. A cut may load in part or raise
// EReadError; another exception would fail the test.
TEST_F(PropListTest, EveryTruncationLoadsOrRaisesTheReadError) {
  const std::string text =
      "Caption = 'a b'\r\nHint = (\r\n  'x'\r\n  'y' )\r\nData = {\r\n  00FF10 }\r\n"
      "property C\r\n  Count = 12\r\n  Flags = [tfBold]\r\n  property Inner\r\n    Mode = tmFirst\r\n  end\r\nend\r\n"
      "Note = {\r\n  410D0A42 }\r\nend\r\n";
  // The upper limit is included, so both the empty text and the complete one are tried.
  for (size_t n = 0; n <= text.size(); ++n) {
    // A new list for each length, so that no state left by one cut can influence the next.
    TPropList in(&owner);
    new TStrProp(&in, u"Caption");
    new TStrProp(&in, u"Note");
    new TStrListProp(&in, u"Hint");
    auto* d = new TDataProp(&in, u"Data");
    d->OnSetPropData = [](TObject*, Variant&) {};
    new TTestComplexProp(&in, u"C");
    try {
      LoadListText(in, text.substr(0, n));
    } catch (const EReadError&) {
      // a value cut inside a hexadecimal pair or number
    }
    EXPECT_EQ(in.DataMode(), plmNone) << n;
  }
}
