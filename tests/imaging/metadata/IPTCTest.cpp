// TIPTCData: reading captions from JPEG files, dataset parsing, the property families, writing.
#include "imaging/metadata/IPTC.h"
#include "imaging/metadata/MetadataTestData.h"
#include "support/TestSupport.h"

#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace metadata_test;

namespace {

// Record 2, dataset 120 is what CaptionOrAbstract reads.
std::string Caption(const std::string& bytes) { return IptcDataset(2, 120, bytes); }

void LoadJpeg(TIPTCData& iptc, const std::string& bytes) {
  TMemoryStream stream(bytes);
  iptc.LoadFromJPEG(stream);
}

std::string JpegWithIptc(const std::string& datasets) {
  // The datasets sit in resource block 0x0404 of an APP13 segment. That segment has to come before
  // Frame(), since the search does not go on past the picture data.
  return kSOI + App13(AdobeBlock(0x0404, "", datasets)) + Frame();
}

}  // namespace

TEST(IPTCData, JapaneseCaptionsComeOutAsText) {
  const String caption = U("桜の下で 家族写真");
  // The same caption is stored as declared UTF-8, as UTF-8 without a declaration and as CP932. A
  // caller must not notice the difference.
  for (const char* name : {"iptc_utf8.jpg", "iptc_utf8_undeclared.jpg", "iptc_cp932.jpg"}) {
    SCOPED_TRACE(name);
    TIPTCData iptc;
    iptc.LoadFromJPEG(DataFile(name));
    EXPECT_EQ(iptc.CaptionOrAbstract(), caption);
    EXPECT_EQ(iptc.RecordVersion(), 4);
  }
  TIPTCData iptc;
  iptc.LoadFromJPEG(DataFile("iptc_utf8.jpg"));
  EXPECT_TRUE(iptc.UTF8Encoded());
  EXPECT_EQ(iptc.Keywords(), (std::vector<String>{U("花"), u"tree", U("春")}));
  TStringList keywords;
  iptc.GetKeywords(keywords);
  EXPECT_EQ(keywords.Count(), 3);
  // Loading into the same object again must also reset the encoding flag, which the UTF-8 file had
  // set.
  iptc.LoadFromJPEG(DataFile("iptc_cp932.jpg"));
  EXPECT_FALSE(iptc.UTF8Encoded());
}

TEST(IPTCData, EncodingOfTextDatasets) {
  const std::string cp932 = "\x82\xA0";  // あ
  const std::string latin1 = "caf\xE9";   // not UTF-8, taken as CP932
  // The rows follow the order of decision: a declaration in dataset 1:90 wins, then bytes that
  // form valid UTF-8 are taken as such, and the rest is read as CP932. The bytes 82 A0 are not
  // valid UTF-8 and so become あ, unless the switch forces UTF-8 on them.
  struct TCase {
    const char* name;
    std::string datasets;
    bool assumeUTF8;
    String caption;
  } cases[] = {
      {"declared UTF-8", IptcDataset(1, 90, "\x1B%G") + Caption("\xE3\x81\x82"), false, u"\u3042"},
      {"undeclared valid UTF-8", Caption("\xE3\x81\x82"), false, u"\u3042"},
      {"CP932", Caption(cp932), false, u"\u3042"},
      {"ASCII", Caption("plain"), false, u"plain"},
      {"other 8-bit text", Caption(latin1), false, AnsiToString(latin1)},
      {"always UTF-8", Caption(cp932), true, Utf8ToString(cp932)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TIPTCData iptc;
    // The switch is set before loading, so it is in force whether the texts are decoded during the
    // load or later.
    iptc.SetAlwaysAssumeUTF8Encoding(c.assumeUTF8);
    LoadJpeg(iptc, JpegWithIptc(c.datasets));
    EXPECT_EQ(iptc.CaptionOrAbstract(), c.caption);
  }
}

TEST(IPTCData, FindsTheFirstIptcBlockOfTheApp13Segments) {
  const std::string first = AdobeBlock(0x0404, "", Caption("first"));
  const std::string second = AdobeBlock(0x0404, "", Caption("second"));
  const std::string other = AdobeBlock(0x03ED, "res", "12345678");
  struct TCase {
    const char* name;
    std::string bytes;
    String caption;
  } cases[] = {
      {"after APP1 and another block", kSOI + Segment(0xE1, "Exif") + App13(other + first) + Frame(), u"first"},
      {"two APP13 segments", kSOI + App13(first) + App13(second) + Frame(), u"first"},
      {"first APP13 without IPTC", kSOI + App13(other) + App13(second) + Frame(), u"second"},
      {"no IPTC", kSOI + Segment(0xE1, "Exif") + Frame(), u""},
      {"APP13 after the scan is not read", kSOI + Frame() + App13(first), u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TIPTCData iptc;
    // Dataset 5 is the object name. Putting in an old one first shows that a load clears the
    // previous data, even for the files in which no IPTC block is found.
    iptc.ApplicationSection().Add(5).WriteString(u"old");
    LoadJpeg(iptc, c.bytes);
    EXPECT_EQ(iptc.CaptionOrAbstract(), c.caption);
    EXPECT_EQ(iptc.ObjectName(), u"");  // the previous data is gone
  }
  TIPTCData iptc;
  TMemoryStream png(std::string("\x89PNG....", 8));
  EXPECT_THROW(iptc.LoadFromJPEG(png), EInvalidJPEGHeader);
  EXPECT_THROW(iptc.LoadFromJPEG(TestsSourceDir() + u"no/such.jpg"), EFOpenError);
}

TEST(IPTCData, BrokenDatasetsRaiseCleanErrors) {
  // A dataset is 1C, record, number and a two-byte length. If the top bit of the length is set,
  // the other bits say how many bytes hold the real length; 3 is refused. A length beyond the
  // data, be it 0x100 = 256 or 0x7FFFFFFF with three bytes left, must end in EReadError.
  struct TCase {
    const char* name;
    std::string data;
    const char* message;  // empty: EReadError
  } cases[] = {
      {"record number 0", std::string("\x1C\x00\x78\x00\x01" "a", 6), "Invalid IPTC record number (0)"},
      {"record number 10", std::string("\x1C\x0A\x78\x00\x01" "a", 6), "Invalid IPTC record number (10)"},
      {"size field of 3 bytes", std::string("\x1C\x02\x78\x80\x03\x00\x00\x01" "a", 9), "Invalid IPTC tag size field (3)"},
      {"extended length 0x7FFFFFFF", std::string("\x1C\x02\x78\x80\x04\x7F\xFF\xFF\xFF" "abc", 12), ""},
      {"length past the end", std::string("\x1C\x02\x78\x01\x00" "abc", 8), ""},
      {"cut size field", std::string("\x1C\x02\x78\x80\x04\x00", 6), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TIPTCData iptc;
    TMemoryStream stream(c.data);
    try {
      iptc.LoadFromStream(stream);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidIPTCData& e) {
      EXPECT_EQ(e.Message(), U(c.message));
    } catch (const EReadError&) {
      EXPECT_STREQ(c.message, "");
    }
  }
}

TEST(IPTCData, ReadsExtendedLengthsAndStopsAtForeignData) {
  std::string big(40000, 'x');
  // A plain length field reaches 32767, so 40000 needs the extended form, here with four length
  // bytes. The headline (0x69 = 105) uses the same form with a single length byte.
  std::string data = std::string("\x1C\x02\x78\x80\x04", 5) + U32(40000, true) + big +
                     std::string("\x1C\x02\x69\x80\x01\x02", 6) + "hi" + IptcDataset(2, 5, "name") + "trailing";
  TIPTCData iptc;
  TMemoryStream stream(data);
  iptc.LoadFromStream(stream);
  EXPECT_EQ(iptc.CaptionOrAbstract().size(), 40000u);
  EXPECT_EQ(iptc.Headline(), u"hi");
  EXPECT_EQ(iptc.ObjectName(), u"name");
  // "trailing" has 8 bytes. The reader must stop in front of them and give back the byte it looked
  // at to see that no further dataset starts there.
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(data.size() - 8));
  EXPECT_FALSE(iptc.Modified());
  EXPECT_FALSE(iptc.ApplicationSection().Sorted());  // 120 came before 105
}

TEST(IPTCData, SaveAndLoadRoundTrip) {
  TIPTCData source;
  // The caption takes 33006 bytes in UTF-8 and 33004 in CP932, both above 32767, so saving has to
  // write the extended length in either encoding.
  source.SetCaptionOrAbstract(U("説明") + String(33000, u'a'));
  source.SetKeywords({u"one", u"two"});
  source.SetUrgency(TIPTCPriority::ipHigh);
  source.SetDateCreated(EncodeDate(2013, 5, 4));
  source.SetModelVersion(4);
  TMemoryStream stream;
  source.SaveToStream(stream);
  // The first dataset is 1:0 with length 2 and value 4, the model version. It shows that the
  // envelope record is written before the application record.
  EXPECT_EQ(stream.Data().substr(0, 8), std::string("\x1C\x01\x00\x00\x02\x00\x04\x1C", 8));
  // Saving leaves the position at the end; without the rewind the load would find nothing.
  stream.SetPosition(0);
  TIPTCData copy;
  copy.LoadFromStream(stream);
  EXPECT_TRUE(copy.UTF8Encoded());
  EXPECT_EQ(copy.CaptionOrAbstract(), source.CaptionOrAbstract());
  EXPECT_EQ(copy.Keywords(), (std::vector<String>{u"one", u"two"}));
  EXPECT_EQ(copy.Urgency(), TIPTCPriority::ipHigh);
  EXPECT_EQ(copy.DateCreated(), EncodeDate(2013, 5, 4));
  EXPECT_EQ(copy.ModelVersion(), 4);
  EXPECT_EQ(copy.EnvelopeSection().Find(90)->Data(), "\x1B%G");

  // Without UTF-8 the marker is dropped and texts are stored in CP932.
  copy.SetUTF8Encoded(false);
  EXPECT_EQ(copy.CaptionOrAbstract(), source.CaptionOrAbstract());
  // The bytes 90 E0 96 BE are 説明 in CP932. Changing the flag converts the stored bytes, and does
  // not merely change how they are read.
  EXPECT_EQ(copy.ApplicationSection().Find(120)->Data().substr(0, 4), "\x90\xE0\x96\xBE");
  TMemoryStream ansi;
  copy.SaveToStream(ansi);
  EXPECT_EQ(copy.EnvelopeSection().Find(90), nullptr);
  TIPTCData assigned;
  assigned.Assign(&copy);
  EXPECT_EQ(assigned.CaptionOrAbstract(), source.CaptionOrAbstract());
  assigned.Assign(nullptr);
  EXPECT_TRUE(assigned.Empty());
}

TEST(IPTCData, PropertyFamilies) {
  TIPTCData iptc;
  // A version is a 16-bit number, so 65536 lies just outside its range and cannot be mistaken for
  // a stored value.
  EXPECT_EQ(iptc.RecordVersion(), 65536);  // missing
  EXPECT_EQ(iptc.DateSent(), 0);
  EXPECT_EQ(iptc.Urgency(), TIPTCPriority::ipTagMissing);
  EXPECT_EQ(iptc.ActionAdvised(), TIPTCActionAdvised::iaTagMissing);

  iptc.SetFileFormat(0x10000);  // bits above 15 remove the tag
  EXPECT_EQ(iptc.EnvelopeSection().Count(), 0);
  iptc.SetFileFormat(0x0102);
  // Numbers are stored high byte first: 01 02 is 1 * 256 + 2 = 258.
  EXPECT_EQ(iptc.EnvelopeSection().Find(20)->Data(), "\x01\x02");
  EXPECT_EQ(iptc.EnvelopeSection().Find(20)->AsString(), u"258");

  // The priority is stored as an ASCII digit, not as a number, so ipHighest is the character '1'.
  // Setting ipTagMissing removes the dataset and does not write a digit for it.
  struct TPriority {
    TIPTCPriority value;
    char byte;
  } priorities[] = {{TIPTCPriority::ipHighest, '1'}, {TIPTCPriority::ipLowest, '8'},
                    {TIPTCPriority::ipUserDefined, '9'}, {TIPTCPriority::ipReserved, '0'}};
  for (const TPriority& p : priorities) {
    iptc.SetEnvelopePriority(p.value);
    EXPECT_EQ(iptc.EnvelopeSection().Find(60)->Data(), std::string(1, p.byte));
    EXPECT_EQ(iptc.EnvelopePriority(), p.value);
  }
  iptc.SetEnvelopePriority(TIPTCPriority::ipTagMissing);
  EXPECT_EQ(iptc.EnvelopeSection().Find(60), nullptr);

  iptc.SetActionAdvised(TIPTCActionAdvised::iaObjectAppend);
  EXPECT_EQ(iptc.ApplicationSection().Find(42)->Data(), "03");
  EXPECT_EQ(iptc.ActionAdvised(), TIPTCActionAdvised::iaObjectAppend);

  // AddOrUpdate stores the text unchecked; the getter finds that 30 February does not exist and
  // returns 0, the same answer as for a missing date. Setting 0 removes the tag.
  iptc.ApplicationSection().AddOrUpdate(55, "20130230");  // no such day
  EXPECT_EQ(iptc.DateCreated(), 0);
  iptc.SetDateCreated(EncodeDate(2001, 2, 3));
  EXPECT_EQ(iptc.ApplicationSection().Find(55)->Data(), "20010203");
  iptc.SetDateCreated(0);
  EXPECT_EQ(iptc.ApplicationSection().Find(55), nullptr);

  TStringList bylines;
  // Names and titles are kept as two separate lists. Bob has no title, so the title list is one
  // shorter, and reading the pairs back gives "Bob=" with the sign added.
  bylines.Add(u"Ann=Photographer");
  bylines.Add(u"Bob");
  iptc.SetBylineValues(bylines);
  EXPECT_EQ(iptc.Bylines(), (std::vector<String>{u"Ann", u"Bob"}));
  EXPECT_EQ(iptc.BylineTitles(), std::vector<String>{u"Photographer"});
  TStringList back;
  iptc.GetBylineValues(back);
  EXPECT_EQ(back[0], u"Ann=Photographer");
  EXPECT_EQ(back[1], u"Bob=");

  iptc.SetCity(u"Kyoto");
  iptc.SetCity(u"");
  // The empty text removes the tag. Number 90 is the city in this record, while in the envelope
  // record it is the character set marker.
  EXPECT_EQ(iptc.ApplicationSection().Find(90), nullptr);
}

TEST(IPTCSection, OrderAndSortedFlag) {
  TIPTCData iptc;
  TIPTCSection& s = iptc.ApplicationSection();
  // Add puts a tag at its place by ID, so 120, 5, 25 come out as 5, 25, 120. The 0 at the end
  // breaks the ascending order, which is why Sorted is false.
  s.Add(120);
  s.Add(5);
  s.Add(25);
  s.Add(0);  // ID 0 is appended
  auto ids = [&] {
    std::vector<int> out;
    for (const auto& tag : s) out.push_back(tag->ID());
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int>{5, 25, 120, 0}));
  EXPECT_FALSE(s.Sorted());
  EXPECT_TRUE(s.Modified());
  // The result is the index at which a removed tag stood, 0 for ID 5 here, or -1 if no tag has the
  // ID.
  EXPECT_EQ(s.Remove({5, 0}), 0);
  EXPECT_EQ(ids(), (std::vector<int>{25, 120}));
  EXPECT_EQ(s.Remove(77), -1);
  // Move does not restore the order, so the section counts as unsorted until the deletion below
  // leaves one tag.
  s.Move(1, 0);
  EXPECT_EQ(ids(), (std::vector<int>{120, 25}));
  EXPECT_FALSE(s.Sorted());
  s.Delete(0);
  EXPECT_TRUE(s.Sorted());  // one tag left
  EXPECT_THROW(s.GetTag(3), EListError);
  EXPECT_EQ(s.GetTag(0).Index(), 0);
}

TEST(IPTCData, SharedPhotosHaveNoCaption) {
  QB_REQUIRE_PHOTO_FIXTURES();
  // exiftool finds no IPTC caption in any of them; one carries only a coded character set.
  int files = 0;
  for (const char* folder : {"", "orientation/", "invalid/"}) {
    for (const TDirEntry& e : ListDirectory(PhotoFixturesDir() + U(folder))) {
      if (ExtractFileExt(e.name) != u".jpg") continue;
      SCOPED_TRACE(StringToUtf8(e.name));
      TIPTCData iptc;
      iptc.LoadFromJPEG(PhotoFixturesDir() + U(folder) + e.name);
      EXPECT_EQ(iptc.CaptionOrAbstract(), u"");
      ++files;
    }
  }
  // Without this count the test would also pass if the folders were empty and the loop never ran.
  EXPECT_EQ(files, 44);
  TIPTCData iptc;
  iptc.LoadFromJPEG(PhotoFixturesDir() + u"orientation/landscape_1.jpg");
  EXPECT_TRUE(iptc.UTF8Encoded());
  EXPECT_FALSE(iptc.Empty());
}

TEST(IPTCData, DataIsAStreamedProperty) {
  // A filer keeping each property's bytes by name, as a form file would.
  struct TFiler : TBinaryPropertyFiler {
    std::map<String, std::string> stored;
    bool writing = true;
    void DefineBinaryProperty(const String& name, const std::function<void(TStream&)>& readData,
                              const std::function<void(TStream&)>& writeData,
                              bool hasData) override {
      if (writing) {
        // The component reports hasData as false for empty data; the filer then stores nothing and
        // never calls writeData.
        if (!hasData) return;
        TMemoryStream out;
        writeData(out);
        stored[name] = out.Data();
      } else if (stored.count(name)) {
        TMemoryStream in(stored[name]);
        readData(in);
      }
    }
  } filer;
  TIPTCData empty;
  empty.DefineProperties(filer);
  EXPECT_TRUE(filer.stored.empty());  // nothing stored for empty data

  TIPTCData source;
  source.SetCaptionOrAbstract(u"caption");
  source.SetCity(u"Kyoto");
  source.DefineProperties(filer);
  ASSERT_EQ(filer.stored.count(u"Data"), 1u);
  TMemoryStream direct;
  source.SaveToStream(direct);
  // The property holds exactly the bytes of SaveToStream, without a length or header of its own,
  // so what one writes the other can read.
  EXPECT_EQ(filer.stored[u"Data"], direct.Data());
  filer.writing = false;
  TIPTCData target;
  target.DefineProperties(filer);
  EXPECT_EQ(target.CaptionOrAbstract(), u"caption");
  EXPECT_EQ(target.City(), u"Kyoto");
}
