// TExifInfo: reading, error events, the property catalogue, user comments, dates and setters.
#include "imaging/metadata/ExifInfo.h"
#include "imaging/metadata/MetadataTestData.h"
#include "support/TestSupport.h"

#include "platform/runtime/Files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

using namespace metadata_test;

namespace {

// Reads a file with every error suppressed and recorded.
struct TReadResult {
  // Codes in the order in which OnError reported them. An empty list means that the read finished
  // without an error.
  std::vector<int> errors;
  int updates = 0;
};

// Both handlers hold a reference to the local r, so they are taken off again before r is returned.
// Setting allow to false keeps SetImageFileName from throwing EExifError; other exception types
// still reach the caller.
TReadResult ReadQuietly(TExifInfo& exif, const String& path) {
  TReadResult r;
  exif.OnError = [&r](TExifInfo&, int code, bool& allow) {
    r.errors.push_back(code);
    allow = false;
  };
  exif.OnUpdate = [&r](TExifInfo&) { ++r.updates; };
  exif.SetImageFileName(path);
  exif.OnError = nullptr;
  exif.OnUpdate = nullptr;
  return r;
}

// The terminating zero is part of both value and count, as TIFF asks of type 2. "abc" therefore
// has count 4 and still fits into the four-byte value field of its entry.
TIfdEntry Ascii(std::uint16_t tag, const std::string& text) {
  std::string v = text + '\0';
  return {tag, 2, static_cast<std::uint32_t>(v.size()), v};
}

TIfdEntry Short(std::uint16_t tag, std::uint16_t v) { return {tag, 3, 1, U16(v)}; }
TIfdEntry Long(std::uint16_t tag, std::uint32_t v) { return {tag, 4, 1, U32(v)}; }
TIfdEntry Undefined(std::uint16_t tag, const std::string& v) {
  return {tag, 7, static_cast<std::uint32_t>(v.size()), v};
}

// IFD0 with an Exif pointer to IFD 1 holding exifEntries.
std::string ExifWith(std::vector<TIfdEntry> ifd0, std::vector<TIfdEntry> exifEntries) {
  TTiffBuilder b;
  // The 0 is a placeholder for the offset; b.pointers names directory 0, tag 0x8769 and target
  // directory 1. Since the pointer is appended last, ifd0 should hold only tags below 0x8769 to
  // stay in the ascending order TIFF requires, which each caller here observes.
  ifd0.push_back(Long(0x8769, 0));
  b.ifds = {ifd0, exifEntries};
  b.pointers = {{0, 0x8769, 1}};
  return ExifJpeg(b.Build());
}

class ExifInfoTest : public ::testing::Test {
protected:
  // With the default name each call replaces the file of the call before, so a test has to read
  // one file before it writes the next. The stream is closed when the function returns, so the
  // bytes are on disk before the caller opens the path.
  String Write(const std::string& bytes, const char* name = "photo.jpg") {
    String path = FTemp.File(U(name));
    std::ofstream out(StringToUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  TTempDir FTemp;
};

}  // namespace

// --- Reading and errors -------------------------------------------------------------------

TEST_F(ExifInfoTest, ErrorsRaiseWithTheirJapaneseTexts) {
  // No OnError handler is set, so each failure has to arrive as EExifError with both code and
  // text. In the third case the TIFF data is its 8-byte header alone, whose first directory offset
  // 0xF0 = 240 lies outside it. The explicit length 8 keeps the zero bytes, at which a plain
  // literal would end.
  struct TCase {
    const char* name;
    String path;
    int code;
    const char* text;
  } cases[] = {
      {"missing file", FTemp.File(u"none.jpg"), -1, "TExifInfo: ファイルが見つかりません"},
      {"no APP1", DataFile("iptc_cp932.jpg"), -2, "TExifInfo: Exif、またはDCF形式ではありません"},
      {"broken IFD offset", Write(ExifJpeg(std::string("II*\0\xF0\0\0\0", 8))), -5, "TExifInfo: 不正なストリーム"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TExifInfo exif;
    try {
      exif.SetImageFileName(c.path);
      ADD_FAILURE() << "no exception";
    } catch (const EExifError& e) {
      EXPECT_EQ(e.ErrCode(), c.code);
      EXPECT_EQ(e.Message(), U(c.text));
    }
  }
  // These codes are looked up directly, without provoking the errors. A code without a text of its
  // own, such as 42, gets the general text and not an empty one.
  EXPECT_EQ(ExifErrorText(-7), U("タグが見つかりません"));
  EXPECT_EQ(ExifErrorText(-8), U("日時は不明です"));
  EXPECT_EQ(ExifErrorText(-4), U("ASCII文字以外は書き込みできません"));
  EXPECT_EQ(ExifErrorText(42), U("不明なエラーです"));
}

// OnUpdate fires once even for a load that fails, so a handler must cope with a component that
// holds no picture: the frame width is 0 at that point.
TEST_F(ExifInfoTest, MissingFileReportsUpdateBeforeError) {
  TExifInfo exif;
  TReadResult r = ReadQuietly(exif, FTemp.File(u"none.jpg"));
  EXPECT_EQ(r.errors, std::vector<int>{-1});
  EXPECT_EQ(r.updates, 1);
  EXPECT_EQ(exif.JpegWidth(), 0);
}

TEST_F(ExifInfoTest, BrokenValueKeepsTheEntriesReadBeforeIt) {
  TTiffBuilder b;
  // Forty bytes do not fit into the entry's value field, so the reader has to follow the offset
  // 0xFFFFFF00, far outside the segment. Make comes before this entry and stays; Orientation
  // (0x112) comes after it and must not appear, which shows that reading stops at the first broken
  // value.
  b.ifds = {{Ascii(0x10F, "Maker"), {0x110, 2, 40, "", true, 0xFFFFFF00}, Short(0x112, 3)}};
  TExifInfo exif;
  TReadResult r = ReadQuietly(exif, Write(ExifJpeg(b.Build())));
  EXPECT_EQ(r.errors, std::vector<int>{-5});
  EXPECT_EQ(exif.Make(), u"Maker");
  EXPECT_FALSE(exif.TagExists(0x112, eiTIFF));
}

TEST_F(ExifInfoTest, CutShortDirectoryKeepsTheEntriesReadBeforeTheCut) {
  TTiffBuilder b;
  b.ifds = {{Short(0x112, 6), Short(0x128, 2), Short(0x213, 1)}};
  const std::string tiff = b.Build();
  // Offset 10 is where the first 12-byte entry starts. The cuts are at 10 + 24 + 5 = 39, 10 + 12 =
  // 22 and 10 + 36 + 2 = 48 bytes of a directory that needs 10 + 36 + 4 = 50. Its count field
  // still promises three entries in each case. The values are single SHORTs held inside the
  // entries, so no value is lost with the cut.
  const std::size_t table = 8 + 2;  // header and entry count
  struct TCase {
    const char* name;
    std::size_t length;
    std::vector<std::uint16_t> kept;
  } cases[] = {
      {"cut inside the third entry", table + 2 * 12 + 5, {0x112, 0x128}},
      {"cut right after the first entry", table + 12, {0x112}},
      {"cut inside the next-IFD offset", table + 3 * 12 + 2, {0x112, 0x128, 0x213}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TExifInfo exif;
    TReadResult r = ReadQuietly(exif, Write(ExifJpeg(tiff.substr(0, c.length))));
    EXPECT_EQ(r.errors, std::vector<int>{-5});
    // The exact count matters as well as the tags: a half-read third entry must not be left in the
    // list.
    EXPECT_EQ(exif.Entrys().Count(), static_cast<int>(c.kept.size()));
    for (std::uint16_t tag : c.kept) EXPECT_TRUE(exif.TagExists(tag, eiTIFF)) << tag;
  }
  // A kept entry must also have its value, not just its tag, after the error.
  TExifInfo exif;
  ReadQuietly(exif, Write(ExifJpeg(tiff.substr(0, table + 2 * 12 + 5))));
  EXPECT_EQ(exif.Orientation(), 6);
}

TEST_F(ExifInfoTest, HostileStructuresEndInTheStreamError) {
  // A SHORT takes two bytes, so the count 0x40000001 asks for 0x80000002 bytes, which is more than
  // a signed 32-bit size can hold. The size check has to survive that multiplication and must not
  // see a small or negative number.
  const std::string bigCount = ExifWith({{0x110, 3, 0x40000001, "", true, 8}}, {});
  TTiffBuilder selfLoop;  // Exif and GPS pointers and IFD1 all point back at IFD0
  // Offset 8 is the first byte after the TIFF header, where IFD0 itself starts.
  selfLoop.ifds = {{Ascii(0x10F, "Loop"), Long(0x8769, 8), Long(0x8825, 8)}};
  selfLoop.nextOffsets = {8};
  // An APP1 length counts its own two bytes, so 0 and 1 are impossible values. The entry count
  // 0xFFFF would need 65535 * 12 = 786420 bytes. The self-referencing directory is the one case
  // without an error: the reader ends the recursion quietly and keeps what it has.
  struct TCase {
    const char* name;
    std::string bytes;
    std::vector<int> errors;
  } cases[] = {
      {"count 0x40000001", bigCount, {-5}},
      {"IFD pointing to itself", ExifJpeg(selfLoop.Build()), {}},
      {"APP1 length 0", kSOI + RawSegment(0xE1, 0, "Exif\0\0II*\0") + Frame(), {-5}},
      {"APP1 length 1", kSOI + RawSegment(0xE1, 1, "Exif\0\0II*\0") + Frame(), {-5}},
      {"entry count beyond the segment", ExifJpeg(std::string("II*\0\x08\0\0\0\xFF\xFF", 10)), {-5}},
      {"no TIFF header", kSOI + Segment(0xE1, std::string("Exif\0\0II", 8)) + Frame(), {-5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TExifInfo exif;
    EXPECT_EQ(ReadQuietly(exif, Write(c.bytes)).errors, c.errors);
  }
  TExifInfo exif;
  ReadQuietly(exif, Write(ExifJpeg(selfLoop.Build())));
  // IFD0 has three entries, so following its Exif pointer once files the same three under eiExif.
  // The thumbnail side gets three for IFD1 and three for the Exif pointer found there, which makes
  // 6.
  EXPECT_EQ(exif.Entrys().IFDEntryCount(eiExif), 3);  // IFD0 read once more, no further
  EXPECT_EQ(exif.ThmEntrys().Count(), 6);  // IFD1 and its Exif pointer, both IFD0 again
}

TEST_F(ExifInfoTest, TruncatedFilesNeverReadBeyondTheData) {
  // The frame header first, so that every cut reaches the Exif parser.
  std::string le = ReadFileBytes(DataFile("exif_le.jpg"));
  // The TIFF data starts at 12: SOI 2, marker 2, length 2 and the Exif identifier 6. The "+ 2"
  // inside and outside the bracket cancel out, so the text ends where the closing Frame() begins.
  std::string tiff = le.substr(12, le.size() - 12 - (Frame().size() + 2) + 2);
  std::string full = kSOI + Frame().substr(69, 13) + Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
  TExifInfo reference;
  ASSERT_TRUE(ReadQuietly(reference, Write(full)).errors.empty());
  ASSERT_EQ(reference.Model(), u"QC-100");
  // The thumbnail's bytes are not read; every cut before them breaks the structure.
  std::size_t thumbnail = reference.ThmJPEGInterchangeFormat() + reference.OffsetCardinalPoint();
  // Each proper prefix of the file is tried, from the empty one to one byte short of the whole. A
  // cut before the thumbnail must report an error; a later one must still give the model.
  for (std::size_t len = 0; len < full.size(); ++len) {
    TExifInfo exif;
    String path = Write(full.substr(0, len));
    try {
      TReadResult r = ReadQuietly(exif, path);
      if (len < thumbnail) {
        EXPECT_FALSE(r.errors.empty()) << len;
      } else {
        EXPECT_EQ(exif.Model(), u"QC-100") << len;
      }
    } catch (const EReadError&) {  // the frame header itself is cut
      // The frame size ends at byte 11: SOI 2, marker 2, length 2, precision 1, height 2, width 2.
      // A shorter file ends inside these fields and raises EReadError, which does not pass through
      // OnError and so is not suppressed by ReadQuietly.
      EXPECT_LT(len, 11u);
    }
  }
}

TEST_F(ExifInfoTest, ErrorHandlerSuppressesAndPropertyFallsBack) {
  TExifInfo exif;
  exif.SetImageFileName(DataFile("exif_le.jpg"));
  // The file lacks these tags and no handler is set yet, so the getters throw. Once the handler
  // sets allow to false, the same kind of getter returns a fallback that depends on its type: an
  // empty text, 0 or ssReserved.
  EXPECT_THROW(exif.ImageDescription(), EExifError);
  EXPECT_THROW(exif.GPSLongitudeRef(), EExifError);
  int reported = 0;
  exif.OnError = [&](TExifInfo& sender, int code, bool& allow) {
    EXPECT_EQ(&sender, &exif);
    EXPECT_EQ(code, -7);
    ++reported;
    allow = false;
  };
  EXPECT_EQ(exif.ImageDescription(), u"");
  EXPECT_EQ(exif.SubsecTime(), 0);
  EXPECT_EQ(exif.YCbCrSubSampling(), ssReserved);
  // Three getters, three reports: a missing tag is reported once per access and is not remembered
  // from an earlier one.
  EXPECT_EQ(reported, 3);
}

TEST_F(ExifInfoTest, EmptyFileNameKeepsThePreviousFile) {
  TExifInfo exif;
  exif.SetImageFileName(DataFile("exif_be.jpg"));
  // An empty name triggers no reading, so the entries of the previous file stay, but the name
  // itself is still taken over. ImageFileName and the loaded data can therefore disagree.
  exif.SetImageFileName(u"");
  EXPECT_EQ(exif.Model(), u"QC-100");
  EXPECT_EQ(exif.ImageFileName(), u"");
}

TEST_F(ExifInfoTest, App1IsSearchedByteByByteWhenNoApplicationSegmentLeads) {
  std::string tiff = ReadFileBytes(DataFile("exif_le.jpg")).substr(12, 1000);
  std::string app1 = Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
  // After SOI comes an empty comment segment (not an application segment), then junk; the
  // scan starts at offset 4, so FF E1 lies 2 + gap bytes into it.
  auto fileWithGap = [&](std::size_t gap) {
    // SOI (2 bytes) and the empty comment segment (4 bytes) put the start of the gap at file
    // offset 6. The comment segment is needed because an application segment there would send the
    // reader on its segment walk and not into the byte search.
    return kSOI + RawSegment(0xFE, 2, "") + std::string(gap, '\x01') + app1 + Frame();
  };
  // APP1 is found when 2 + gap is at most SearchBytes. For 16 bytes a gap of 14 gives 16 and is
  // just reached, while 15 gives 17 and is missed; with no gap at all, 2 is enough and 1 is not.
  struct TCase {
    int searchBytes;
    std::size_t gap;
    bool found;
  } cases[] = {{16, 14, true}, {16, 15, false}, {2, 0, true}, {1, 0, false}, {40, 38, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.searchBytes << " " << c.gap);
    TExifInfo exif;
    exif.SetSearchBytes(c.searchBytes);
    String path = Write(fileWithGap(c.gap));
    // IsExif and a real load have to agree on each file. When the search fails, the load reports
    // -2, no Exif data, and not the stream error -5.
    EXPECT_EQ(exif.IsExif(path), c.found);
    TReadResult r = ReadQuietly(exif, path);
    EXPECT_EQ(r.errors, c.found ? std::vector<int>{} : std::vector<int>{-2});
    if (c.found) {
      EXPECT_EQ(exif.App1Position(), static_cast<std::int64_t>(6 + c.gap));
    }
  }
  TExifInfo exif;
  // Negative values are raised to 0. The limit is still 0 in the next check, where APP0 with its
  // 204 bytes puts APP1 at offset 206, so the segment walk alone must find it.
  exif.SetSearchBytes(-3);
  EXPECT_EQ(exif.SearchBytes(), 0);
  // APP0 then APP1: the segment walk finds it whatever SearchBytes says.
  EXPECT_TRUE(exif.IsExif(Write(kSOI + Segment(0xE0, std::string(200, 'x')) + app1 + Frame())));
  EXPECT_FALSE(exif.IsExif(DataFile("make_fixtures.py")));
}

TEST_F(ExifInfoTest, ExifApp1AfterAnXmpApp1IsRead) {
  std::string le = ReadFileBytes(DataFile("exif_le.jpg"));
  // The explicit length 41 keeps the zero byte between the XMP identifier and the packet. With
  // marker and length the segment has 45 bytes, so the Exif APP1 after it starts at 2 + 45 = 47.
  // Taking le from byte 2 on drops its own SOI.
  std::string xmp = Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
  TExifInfo exif;
  EXPECT_TRUE(ReadQuietly(exif, Write(kSOI + xmp + le.substr(2))).errors.empty());
  EXPECT_EQ(exif.Model(), u"QC-100");
  EXPECT_EQ(exif.App1Position(), static_cast<std::int64_t>(2 + xmp.size()));
  // Without an Exif APP1 the first APP1 is read, and fails.
  EXPECT_EQ(ReadQuietly(exif, Write(kSOI + xmp + Frame())).errors, std::vector<int>{-5});
  EXPECT_EQ(exif.App1Position(), 2);
}

// --- Properties ---------------------------------------------------------------------------

TEST_F(ExifInfoTest, BigAndLittleEndianFilesGiveTheSameValues) {
  // One list of expectations serves both byte orders, so a value that is swapped wrongly, or not
  // at all, fails for one of the two files.
  for (const char* name : {"exif_le.jpg", "exif_be.jpg"}) {
    SCOPED_TRACE(name);
    TExifInfo exif;
    exif.SetImageFileName(DataFile(name));
    EXPECT_EQ(exif.Make(), u"Quilt Camera Co.");
    EXPECT_EQ(exif.Artist(), u"abc");  // four bytes with the terminator: inside the entry
    EXPECT_EQ(exif.ExposureTime().Text(), u"1/250");
    EXPECT_EQ(exif.FNumber().Value(), 2.8);
    EXPECT_EQ(exif.FocalLength().Value(), 67.5);
    EXPECT_EQ(exif.ExposureBiasValue().Text(), u"-1/3");
    EXPECT_EQ(exif.XResolution().Text(), u"300/1");
    EXPECT_EQ(exif.ISOSpeedRatingCount(), 2);
    // The index runs from 0, so with two stored ratings the last one is at index 1.
    EXPECT_EQ(exif.ISOSpeedRatings(exif.ISOSpeedRatingCount() - 1), 400);
    EXPECT_EQ(exif.ExposureProgram(), 3);
    EXPECT_EQ(exif.ExposureProgramText(), U("露出優先"));
    EXPECT_EQ(exif.MeteringModeText(), U("分割測光"));
    EXPECT_EQ(exif.ColorSpaceText(), u"sRGB");
    EXPECT_EQ(exif.ResolutionUnitText(), U("インチ"));
    EXPECT_EQ(exif.FocalPlaneResolutionUnit(), 2);  // stored as 0
    EXPECT_EQ(exif.LightSource(), 0);
    EXPECT_EQ(exif.LightSourceText(), u"");
    EXPECT_EQ(exif.Orientation(), eoRightTop);
    EXPECT_EQ(exif.PixelXDimension(), 4000);  // LONG
    EXPECT_EQ(exif.PixelYDimension(), 3000);  // SHORT
    EXPECT_EQ(exif.ImageWidth(), 8);          // no tag: the frame size
    EXPECT_EQ(exif.ImageLength(), 8);
    EXPECT_EQ(exif.ExifVersion(), u"0230");
    EXPECT_EQ(exif.ComponentsConfigurationText(), u"YCbCr ");
    EXPECT_EQ(exif.InteroperabilityIndex(), u"R98");
    EXPECT_EQ(exif.InteroperabilityVersion(), u"0100");
    EXPECT_EQ(exif.GPSLatitudeRef(), u'N');
    EXPECT_EQ(exif.GPSAltitudeRef(), 1);
    EXPECT_EQ(exif.GPSAltitude().Text(), u"1234/10");
    EXPECT_TRUE(exif.Flash());
    EXPECT_EQ(exif.FlashReturn(), frNoDetector);
    // Exif stores shutter speed and aperture as APEX logarithms. A speed value of 8 means 2^-8 =
    // 1/256 s, close to but not the same as the 1/250 of ExposureTime; an aperture value of 3
    // means 2^(3/2) = 2.8284271. The second is compared with a tolerance since it is not a round
    // binary number.
    EXPECT_DOUBLE_EQ(exif.ShutterSpeedTime(), 1.0 / 256);
    EXPECT_NEAR(exif.MinFNumber(), 2.8284271, 1e-6);
    EXPECT_EQ(exif.SubsecTimeOriginal(), 42);
    EXPECT_EQ(exif.FileSource(), 3);
    EXPECT_EQ(exif.SceneType(), 1);  // missing
    EXPECT_EQ(exif.DateTimeOriginal(), EncodeDate(2013, 5, 4) + EncodeTime(13, 2, 58, 0));
    EXPECT_EQ(exif.UserCommentStyle(), ucAscii);
    EXPECT_EQ(exif.UserComment(), u"Hello");
    EXPECT_EQ(exif.ThmCompressionText(), u"JPEG");
    EXPECT_EQ(exif.ThmXResolution().Text(), u"72/1");
    // The two getters treat missing data differently: the date text comes back empty without an
    // error, whereas ThmMake raises although Make on the main image does not.
    EXPECT_EQ(exif.ThmDateTimeText(), u"");
    EXPECT_THROW(exif.ThmMake(), EExifError);
    EXPECT_NE(exif.GPSInfoIFDPointer(), 0u);
  }
}

TEST_F(ExifInfoTest, MissingTagsGiveTheirFallbacks) {
  TExifInfo exif;
  // The file has just the Model tag and no handler is set, so each getter checked before the loop
  // has to fall back without raising. Orientation, for instance, becomes eoTopLeft and the
  // resolution 72/1.
  exif.SetImageFileName(Write(ExifWith({Ascii(0x110, "M")}, {})));
  EXPECT_EQ(exif.Orientation(), eoTopLeft);
  EXPECT_EQ(exif.ResolutionUnit(), 2);
  EXPECT_EQ(exif.XResolution().Text(), u"72/1");
  EXPECT_EQ(exif.SamplesPerPixel(), 3);
  EXPECT_EQ(exif.PlanarConfiguration(), pcChunkey);
  EXPECT_EQ(exif.YCbCrPositioning(), epCentered);
  EXPECT_EQ(exif.GPSAltitudeRef(), 0);
  EXPECT_EQ(exif.UserCommentStyle(), ucUnknown);
  EXPECT_EQ(exif.UserComment(), u"");
  EXPECT_EQ(exif.Make(), u"");
  EXPECT_EQ(exif.ISOSpeedRatingCount(), 0);
  // The unary plus turns each lambda into a plain function pointer. Without it every lambda would
  // have its own type and the braced list could not be formed.
  for (auto property : {+[](TExifInfo& e) { e.ExposureTime(); }, +[](TExifInfo& e) { e.GPSLatitudeRef(); },
                        +[](TExifInfo& e) { e.MeteringModeText(); }, +[](TExifInfo& e) { e.ExifVersion(); },
                        +[](TExifInfo& e) { e.PixelXDimension(); }, +[](TExifInfo& e) { e.ThmYCbCrPositioning(); }}) {
    try {
      property(exif);
      ADD_FAILURE() << "no error";
    } catch (const EExifError& e) {
      EXPECT_EQ(e.ErrCode(), -7);
    }
  }
}

TEST_F(ExifInfoTest, WrongEntryTypes) {
  TExifInfo exif;
  // Here the tags exist but with another type than expected, which is not the same as a missing
  // tag. Orientation stored as LONG gives eoReserved, neither the stored 3 nor the eoTopLeft used
  // when the tag is absent.
  exif.SetImageFileName(Write(ExifWith({Ascii(0x100, "wide"), Ascii(0x101, "tall"), Long(0x112, 3)},
                                       {Ascii(0xA002, "x"), Long(0x8822, 2)})));
  EXPECT_EQ(exif.ImageLength(), 0);   // another type: 0, no error
  EXPECT_EQ(exif.ExposureProgram(), 0);  // Short of a LONG entry
  EXPECT_EQ(exif.Orientation(), eoReserved);
  // The two widths reject a text entry with the stream error -5, while ImageLength above answers 0
  // for the same mistake. Callers cannot treat width and height alike here.
  for (auto property : {+[](TExifInfo& e) { e.ImageWidth(); }, +[](TExifInfo& e) { e.PixelXDimension(); }}) {
    try {
      property(exif);
      ADD_FAILURE() << "no error";
    } catch (const EExifError& e) {
      EXPECT_EQ(e.ErrCode(), -5);
    }
  }
}

TEST(ExifRational, TextSignsAndSharedResult) {
  // The sign moves to the numerator and two minus signs cancel out: 1 over -3 prints as -1/3, -1
  // over -3 as 1/3. A zero denominator can still be printed; only Value, which has to divide,
  // raises.
  struct TCase {
    int n, d;
    const char16_t* text;
  } cases[] = {{-1, 3, u"-1/3"}, {1, -3, u"-1/3"}, {-1, -3, u"1/3"}, {5, 2, u"5/2"}, {0, 0, u"0/0"}};
  for (const TCase& c : cases) {
    TExifRational r;
    r.SetValue(c.n, c.d);
    EXPECT_EQ(r.Text(), c.text);
  }
  TExifRational zero;
  EXPECT_THROW(zero.Value(), EZeroDivide);

  TExifInfo exif;
  exif.SetImageFileName(TestsSourceDir() + u"imaging/metadata/data/exif_le.jpg");
  TExifRational& time = exif.ExposureTime();
  TExifRational& number = exif.FNumber();
  // Both getters return the same object, so the second call overwrites the first result: time held
  // 1/250 and now reads 28/10. Take the value out of the reference before calling another rational
  // getter. The text also shows that fractions are not reduced.
  EXPECT_EQ(&time, &number);
  EXPECT_EQ(time.Text(), u"28/10");
}

// --- User comment -------------------------------------------------------------------------

TEST_F(ExifInfoTest, UserCommentDecoding) {
  // The value starts with an eight-byte character code, and the text follows. JIS text ends at the
  // first zero byte, which drops "junk", while ASCII keeps its zeros. UNICODE without a byte order
  // mark is read as big-endian, so 00 41 30 42 gives U+0041 U+3042. An unknown code still yields
  // its text. The literal is split after \xFE because the following A would otherwise count as a
  // hex digit.
  struct TCase {
    const char* name;
    std::string stored;
    TExifUserCommentStyle style;
    String text;
  } cases[] = {
      {"ascii keeps zeros", std::string("ASCII\0\0\0abc\0\0", 13), ucAscii, String(u"abc\0\0", 5)},
      {"unicode, no mark: big-endian", std::string("UNICODE\0\0A\x30\x42", 12), ucUnicode, u"A\u3042"},
      {"unicode, FF FE: little-endian", std::string("UNICODE\0\xFF\xFE" "A\0\x42\x30", 14), ucUnicode, u"A\u3042"},
      {"unicode, FE FF: big-endian", std::string("UNICODE\0\xFE\xFF\0A", 12), ucUnicode, u"A"},
      {"jis", std::string("JIS\0\0\0\0\0\x1B$B$\"\x1B(B\0junk", 21), ucJIS, u"\u3042"},
      {"undefined code, CP932", std::string(8, '\0') + "\x82\xA0", ucUndefined, u"\u3042"},
      {"lower-case code", std::string("ascii\0\0\0x", 9), ucAscii, u"x"},
      {"unknown code", std::string("XYZ\0\0\0\0\0x", 9), ucUnknown, u"x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TExifInfo exif;
    exif.SetImageFileName(Write(ExifWith({}, {Undefined(0x9286, c.stored)})));
    EXPECT_EQ(exif.UserCommentStyle(), c.style);
    EXPECT_EQ(exif.UserComment(), c.text);
  }
}

TEST_F(ExifInfoTest, UserCommentStoredAsAsciiIsKeptAsRawBytes) {
  std::string stored("ASCII\0\0\0hi", 10);
  TExifInfo exif;
  // The entry claims type ASCII with 10 bytes. Handled as text it could end at the first zero
  // after the character code; kept as efUndefined it retains all ten, so the code and "hi" can
  // both be found.
  exif.SetImageFileName(Write(ExifWith({}, {{0x9286, 2, 10, stored}})));
  const TEntryItem* e = exif.Entrys().Find(0x9286, eiExif);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Format(), efUndefined);
  EXPECT_EQ(e->RawData(), stored);
  EXPECT_EQ(exif.UserComment(), u"hi");
}

TEST_F(ExifInfoTest, UserCommentWriteReadRoundTrip) {
  // The written UNICODE form carries the mark FF FE, so its text is little-endian. The character 𠮷
  // lies outside the 16-bit range and checks that a surrogate pair survives the round trip.
  struct TCase {
    TExifUserCommentStyle style;
    String text;
    std::string prefix;
  } cases[] = {
      {ucAscii, u"Hello", std::string("ASCII\0\0\0", 8)},
      {ucJIS, U("桜の下で"), std::string("JIS\0\0\0\0\0", 8)},
      {ucUnicode, U("桜 and 𠮷"), std::string("UNICODE\0\xFF\xFE", 10)},
      {ucUndefined, U("日本"), std::string(8, '\0')},
  };
  for (const TCase& c : cases) {
    TExifInfo exif;
    exif.WriteUserComment(c.text, c.style);
    EXPECT_EQ(exif.UserCommentStyle(), c.style);
    EXPECT_EQ(exif.UserComment(), c.text);
    EXPECT_EQ(exif.Entrys().Find(0x9286, eiExif)->RawData().substr(0, c.prefix.size()), c.prefix);
  }
  TExifInfo exif;
  exif.WriteUserComment(u"old", ucAscii);
  try {
    // The text is tested before the entry is touched: ASCII cannot hold it, error -4 is raised,
    // and the old comment is still there afterwards.
    exif.WriteUserComment(U("日本"), ucAscii);
    ADD_FAILURE();
  } catch (const EExifError& e) {
    EXPECT_EQ(e.ErrCode(), -4);
  }
  EXPECT_EQ(exif.UserComment(), u"old");
  exif.SetUserComment(u"new");
  EXPECT_EQ(exif.UserCommentStyle(), ucAscii);
  EXPECT_EQ(exif.UserComment(), u"new");
}

// --- Dates and setters --------------------------------------------------------------------

TEST_F(ExifInfoTest, DateTextsThatCannotBeReadRaiseDirectly) {
  TExifInfo exif;
  bool handlerCalled = false;
  // The handler would suppress any error passed to it. That the exceptions below still arrive,
  // with the flag left false, shows that unreadable dates bypass OnError.
  exif.OnError = [&](TExifInfo&, int, bool& allow) {
    handlerCalled = true;
    allow = false;
  };
  struct TCase {
    const char* text;
    bool ok;
  } cases[] = {{"2013:05:04 13:02:59", true}, {"2013: 5: 4 13: 2:59", true}, {"20130504", false},
               {"2013:xx:04 13:02:59", false}, {"", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    exif.SetDateTimeOriginalText(U(c.text));
    // For the empty text the entries are cleared, so the tag is missing altogether. The date
    // getter must still answer -8, unknown date, and not the -7 of a missing tag.
    if (std::string(c.text).empty()) exif.Entrys().Clear();
    if (c.ok) {
      EXPECT_EQ(exif.DateTimeOriginal(), EncodeDate(2013, 5, 4) + EncodeTime(13, 2, 59, 0));
    } else {
      try {
        exif.DateTimeOriginal();
        ADD_FAILURE();
      } catch (const EExifError& e) {
        EXPECT_EQ(e.ErrCode(), -8);
      }
    }
  }
  EXPECT_FALSE(handlerCalled);
  // This text has the right shape and digits, so it passes the parser, but month 0 and day 0 are
  // no date. The failure comes from the conversion as EConvertError, which a handler for
  // EExifError alone would miss.
  exif.SetDateTimeText(u"0000:00:00 00:00:00");
  EXPECT_THROW(exif.DateTime(), EConvertError);
}

TEST(ExifSetters, StoreEntriesInMemory) {
  TExifInfo exif;
  // Date texts are stored at a fixed 19 characters. This one has 16 and gets three blanks; the
  // longer one below is cut after the seconds.
  exif.SetDateTimeOriginalText(u"2013:05:04 13:02");
  EXPECT_EQ(exif.DateTimeOriginalText(), u"2013:05:04 13:02   ");
  exif.SetDateTimeDigitizedText(u"2013:05:04 13:02:59 and more");
  EXPECT_EQ(exif.DateTimeDigitizedText(), u"2013:05:04 13:02:59");
  exif.SetThmDateTime(EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0));
  EXPECT_EQ(exif.ThmDateTimeText(), u"2001:02:03 04:05:06");
  exif.SetSubsecTime(7);
  EXPECT_EQ(exif.SubsecTime(), 7);
  // The tag holds a single byte, so only the low byte of 0x102 = 258 is kept, which is 2.
  exif.SetSceneType(0x102);
  EXPECT_EQ(exif.SceneType(), 2);
  exif.SetFileSource(2);
  EXPECT_EQ(exif.FileSource(), 2);
  exif.SetMake(u"Quilt");
  EXPECT_EQ(exif.Make(), u"Quilt");
  EXPECT_EQ(exif.Entrys().Find(0x10F, eiTIFF)->Format(), efAscii);
  EXPECT_THROW(exif.SetMake(U("キルト")), EExifError);
  EXPECT_EQ(exif.Make(), u"Quilt");
  exif.SetModel(U("キルト"));  // no character test for the model
  EXPECT_EQ(exif.Model(), U("キルト"));
  // Tag 0x110 can occur once per directory, so a lookup needs the directory as well. Setting the
  // model of the main image and of the thumbnail must not make the tag appear under eiExif.
  exif.SetThmModel(u"T");
  EXPECT_EQ(exif.ThmModel(), u"T");
  EXPECT_FALSE(exif.TagExists(0x110, eiExif));
}

TEST(ExifEntries, SizesOfEntriesAndDirectories) {
  TExifInfo exif;
  exif.SetMake(u"abc");          // 4 bytes with terminator: 12
  exif.SetModel(u"abcd");        // 5 bytes: 12 + 5
  exif.SetFileSource(3);         // UNDEFINED 1 byte: 12
  TEntryItems& items = exif.Entrys();
  EXPECT_EQ(items.Items(0).EntrySize(), 12);
  EXPECT_EQ(items.Items(1).EntrySize(), 17);
  // Each directory in use adds 6 bytes, for the two-byte entry count and the four-byte offset of
  // the next one. That makes 35 for TIFF and 18 for Exif, 53 in all.
  EXPECT_EQ(items.DataSize(), (6 + 12 + 17) + (6 + 12));
  EXPECT_EQ(items.IFDEntryCount(eiTIFF), 2);
  EXPECT_EQ(items.IndexOfTag(0x110, eiTIFF), 1);
  EXPECT_EQ(items.IndexOfTag(0x110, eiExif), -1);
  TEntryItems copy;
  copy.Assign(items);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Items(1).GetStringData(), u"abcd");
  // Clear empties the value but leaves the item in the list, so the indexes of the other items do
  // not shift.
  items.Items(1).Clear();
  EXPECT_EQ(items.Items(1).DataCount(), 0);
  EXPECT_EQ(items.Items(1).GetStringData(), u"");
  EXPECT_THROW(items.Items(5), EListError);
}

TEST_F(ExifInfoTest, TextsOfEnumeratedValues) {
  using TGet = String (TExifInfo::*)();
  // Each row names the getter as a member pointer and says which directory its tag belongs to.
  // Values without a name, such as exposure program 9 or sensing method 6, must give an empty text
  // and raise no error.
  struct TCase {
    TGet get;
    std::uint16_t tag;
    bool inExif;
    std::uint16_t value;
    const char* text;
  } cases[] = {
      {&TExifInfo::ExposureProgramText, 0x8822, true, 0, "未定義"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 1, "マニュアル"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 2, "ノーマルプログラム"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 3, "露出優先"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 4, "シャッタ優先"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 5, "creativeプログラム"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 6, "actionプログラム"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 7, "ポートレイトモード"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 8, "ランドスケープモード"},
      {&TExifInfo::ExposureProgramText, 0x8822, true, 9, ""},
      {&TExifInfo::MeteringModeText, 0x9207, true, 0, ""},
      {&TExifInfo::MeteringModeText, 0x9207, true, 1, "平均"},
      {&TExifInfo::MeteringModeText, 0x9207, true, 2, "中央重点"},
      {&TExifInfo::MeteringModeText, 0x9207, true, 3, "スポット"},
      {&TExifInfo::MeteringModeText, 0x9207, true, 4, "マルチスポット"},
      {&TExifInfo::MeteringModeText, 0x9207, true, 5, "分割測光"},
      {&TExifInfo::MeteringModeText, 0x9207, true, 6, "部分測光"},
      {&TExifInfo::MeteringModeText, 0x9207, true, 255, "その他"},
      {&TExifInfo::LightSourceText, 0x9208, true, 1, "昼光"},
      {&TExifInfo::LightSourceText, 0x9208, true, 2, "蛍光灯"},
      {&TExifInfo::LightSourceText, 0x9208, true, 3, "タングステン"},
      {&TExifInfo::LightSourceText, 0x9208, true, 17, "標準光 A"},
      {&TExifInfo::LightSourceText, 0x9208, true, 18, "標準光 B"},
      {&TExifInfo::LightSourceText, 0x9208, true, 19, "標準光 C"},
      {&TExifInfo::LightSourceText, 0x9208, true, 20, "D55"},
      {&TExifInfo::LightSourceText, 0x9208, true, 21, "D65"},
      {&TExifInfo::LightSourceText, 0x9208, true, 22, "D75"},
      {&TExifInfo::LightSourceText, 0x9208, true, 255, "その他"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 1, "未定義"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 2, "単チップカラーセンサ"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 3, "2チップカラーセンサ"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 4, "3チップカラーセンサ"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 5, "色順次カラーセンサ"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 6, ""},
      {&TExifInfo::SensingMethodText, 0xA217, true, 7, "3線リニアセンサ"},
      {&TExifInfo::SensingMethodText, 0xA217, true, 8, "色順次リニアセンサ"},
      {&TExifInfo::ColorSpaceText, 0xA001, true, 65535, "Uncalibrated"},
      {&TExifInfo::CompressionText, 0x103, false, 1, "非圧縮"},
      {&TExifInfo::PhotometricText, 0x106, false, 2, "RGB"},
      {&TExifInfo::PhotometricText, 0x106, false, 6, "YCbCr"},
      {&TExifInfo::ResolutionUnitText, 0x128, false, 3, "センチメートル"},
      {&TExifInfo::FocalPlaneResolutionUnitText, 0xA210, true, 3, "センチメートル"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.tag << " " << std::dec << c.value);
    TExifInfo exif;
    std::vector<TIfdEntry> ifd0, exifIfd;
    (c.inExif ? exifIfd : ifd0).push_back(Short(c.tag, c.value));
    exif.SetImageFileName(Write(ExifWith(ifd0, exifIfd)));
    EXPECT_EQ((exif.*c.get)(), U(c.text));
  }
}

TEST(ExifRational, AFreedSharedRationalIsReplaced) {
  TExifInfo exif;
  exif.SetImageFileName(TestsSourceDir() + u"imaging/metadata/data/exif_le.jpg");
  // A rational getter hands out an object the component owns, yet a caller may delete it. The next
  // getter has to work with a new object and must not touch the old address.
  delete &exif.ExposureTime();  // the component makes itself a new shared rational
  EXPECT_EQ(exif.FNumber().Text(), u"28/10");
  // A rational created with the component as its owner reports to it too when deleted. The
  // component must compare addresses and replace its shared object only if that very one has gone.
  TExifRational* mine = new TExifRational(&exif);  // not the shared one: nothing is replaced
  TExifRational& shared = exif.FNumber();
  delete mine;
  EXPECT_EQ(&exif.FNumber(), &shared);
}

TEST(ExifEntries, ValueElementsInTheMachinesByteOrder) {
  for (const char16_t* name : {u"exif_le.jpg", u"exif_be.jpg"}) {
    TExifInfo exif;
    exif.SetImageFileName(TestsSourceDir() + u"imaging/metadata/data/" + name);
    SCOPED_TRACE(StringToUtf8(name));
    const TEntryItem* orientation = exif.Entrys().Find(0x112, eiTIFF);
    ASSERT_NE(orientation, nullptr);
    std::string element = orientation->GetDatas(0);
    ASSERT_EQ(element.size(), 2u);
    std::uint16_t value = 0;
    // GetDatas returns the raw bytes of one element in the machine's own order, so copying them
    // into an integer gives 6 for both files without any swapping.
    std::memcpy(&value, element.data(), 2);
    EXPECT_EQ(value, 6);
    const TEntryItem* time = exif.Entrys().Find(0x829A, eiExif);
    ASSERT_NE(time, nullptr);
    element = time->GetDatas(0);
    ASSERT_EQ(element.size(), 8u);
    std::int32_t pair[2] = {};
    // A rational element is eight bytes, numerator first, then denominator, both 32 bits wide.
    // GetRationalData serves as the reference for the comparison.
    std::memcpy(pair, element.data(), 8);
    std::int32_t n = 0, d = 0;
    ASSERT_TRUE(time->GetRationalData(0, n, d));
    EXPECT_EQ(pair[0], n);
    EXPECT_EQ(pair[1], d);
    // For an ASCII entry the whole text with its terminator is one element, unlike numeric
    // entries, where the index selects a single value.
    EXPECT_EQ(exif.Entrys().Find(0x10F, eiTIFF)->GetDatas(0), std::string("Quilt Camera Co.") + '\0');
    EXPECT_THROW(time->GetDatas(1), EListError);
    EXPECT_THROW(time->GetDatas(-1), EListError);
  }
  TExifInfo exif;
  exif.SetFileSource(3);
  EXPECT_EQ(exif.Entrys().Items(0).GetDatas(0), std::string(1, '\3'));
}
