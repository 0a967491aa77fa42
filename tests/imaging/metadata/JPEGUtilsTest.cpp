// Byte-order stream routines, the segment walker and Photoshop resource blocks.
#include "imaging/metadata/JPEGUtils.h"
#include "imaging/metadata/MetadataTestData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

using namespace metadata_test;

TEST(ByteOrderStream, ReadsAndWritesBothOrders) {
  TMemoryStream out;
  WriteWord(out, 0x1234, BigEndian);
  WriteWord(out, 0x1234, SmallEndian);
  WriteLongInt(out, 0x01020304, BigEndian);
  // In two's complement -2 is FF FF FF FE, which goes out low byte first as FE FF FF FF.
  WriteLongInt(out, -2, SmallEndian);
  WriteSmallInt(out, -3, BigEndian);
  WriteByte(out, 0xAB);
  EXPECT_EQ(out.Data(), std::string("\x12\x34\x34\x12\x01\x02\x03\x04\xFE\xFF\xFF\xFF\xFF\xFD\xAB", 15));
  out.SetPosition(0);
  EXPECT_EQ(ReadWord(out, BigEndian), 0x1234);
  EXPECT_EQ(ReadWord(out, SmallEndian), 0x1234);
  EXPECT_EQ(ReadLongWord(out, BigEndian), 0x01020304u);
  EXPECT_EQ(ReadLongInt(out, SmallEndian), -2);
  EXPECT_EQ(ReadSmallInt(out, BigEndian), -3);
  std::uint16_t w = 0;
  std::uint32_t l = 0;
  EXPECT_FALSE(TryReadWord(out, BigEndian, w));  // one byte left
  // Each failing call starts again with exactly one byte left, whatever the call before it
  // consumed.
  out.SetPosition(out.Size() - 1);
  EXPECT_FALSE(TryReadLongWord(out, BigEndian, l));
  out.SetPosition(out.Size() - 1);
  EXPECT_EQ(ReadByte(out), 0xAB);
  EXPECT_THROW(ReadByte(out), EReadError);
  EXPECT_THROW(ReadLongInt(out, BigEndian), EReadError);
  EXPECT_EQ(SwapLongWord(0x11223344u), 0x44332211u);
  EXPECT_EQ(SwapLongInt(1), 0x01000000);
}

// A cursor reads every kind of stream alike, in place or through reads, without moving it; a
// short read leaves the stream where the stream routines leave it.
TEST(StreamCursor, ReadsEveryKindOfStreamAlike) {
  TTempDir dir;
  std::string bytes(70000, '\0');
  // i * 13 alone repeats every 256 bytes. Adding i / 256 shifts each block by one, so byte 0 is 0
  // and byte 256 is 1, and a read from the wrong block shows up.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + i / 256);
  WriteTestFile(dir.File(u"b.bin"), bytes);
  TMemoryStream memory(bytes);
  TFileHeadStream head(dir.File(u"b.bin"));
  TFileStream file(dir.File(u"b.bin"), fmOpenRead);
  struct TCase {
    std::int64_t position, count;
    std::string_view want;
  };
  const std::string_view all(bytes);
  for (TStream* stream : std::initializer_list<TStream*>{&memory, &head, &file}) {
    stream->SetPosition(7);
    TStreamCursor in(*stream);
    // The ranges cover the start, a stretch across offset 65536, a request for 50 bytes where 10
    // are left, the very end, a negative position and a zero count. A range past the end is cut
    // short or empty and does not raise.
    for (const TCase& c : {TCase{0, 4, all.substr(0, 4)}, TCase{65530, 100, all.substr(65530, 100)},
                           TCase{69990, 50, all.substr(69990)}, TCase{70000, 1, {}}, TCase{-1, 3, {}},
                           TCase{3, 0, {}}})
      EXPECT_EQ(in.Bytes(c.position, c.count), c.want) << c.position;
    // The cursor starts at the stream's position, and Bytes, which takes absolute positions, does
    // not move it.
    EXPECT_EQ(in.Position(), 7);
    // The word takes one byte on each side of offset 65536. The stream is positioned by hand
    // because the cursor's reads do not advance it.
    in.SetPosition(65535);
    stream->SetPosition(65535);
    EXPECT_EQ(in.ReadWord(BigEndian), ReadWord(*stream, BigEndian));
    EXPECT_EQ(in.ReadByte(), ReadByte(*stream));
    EXPECT_EQ(in.Position(), 65538);
    EXPECT_EQ(in.Read(8), all.substr(65538, 8));
    in.SetPosition(69999);
    EXPECT_THROW(in.ReadWord(BigEndian), EReadError);
    // One byte was left for a two-byte read, and the failure leaves the stream itself at its end.
    EXPECT_EQ(stream->Position(), 70000);
    std::uint8_t b = 0;
    EXPECT_FALSE(in.TryReadByte(b));
  }
}

namespace {

// The offset is that of the FF directly before the marker byte; the size counts the data alone,
// without marker and length field.
struct TFound {
  int marker;
  std::int64_t offset;
  std::int64_t size;
};

// Copies plain values out of each segment before moving on. The stream is not handed over to the
// parser, so it is declared first and outlives it. Exceptions pass through to the caller, which
// the tests of bad input rely on.
std::vector<TFound> Walk(const std::string& bytes, TJPEGMarkers wanted) {
  TMemoryStream stream(bytes);
  std::vector<TFound> found;
  IJPEGHeaderParser parser = JPEGHeader(&stream, wanted);
  while (parser->MoveNext()) {
    const IFoundJPEGSegment& s = parser->GetCurrent();
    found.push_back({s->MarkerNum(), s->Offset(), s->Data().Size()});
  }
  return found;
}

// Comparing two vectors of TFound needs this operator.
bool operator==(const TFound& a, const TFound& b) {
  return a.marker == b.marker && a.offset == b.offset && a.size == b.size;
}

// GoogleTest finds this function by its name and signature and prints failures with it, for
// example ed@10+5. The stream is set back to decimal after the marker.
void PrintTo(const TFound& f, std::ostream* os) { *os << std::hex << f.marker << "@" << std::dec << f.offset << "+" << f.size; }

}  // namespace

TEST(JPEGHeaderParser, WalksSegmentsAndStopsSafely) {
  const std::string app1 = Segment(0xE1, "exif"), app13 = Segment(0xED, "iptc!");
  // Expected offsets follow from the segment sizes: SOI takes 2 bytes and APP1 with "exif" 8, so
  // APP13 starts at 10. In the frame the 69-byte DQT puts SOF0 at 71, and the scan header follows
  // at 128. A length field counts its own two bytes, so 0 and 1 are impossible and end the walk
  // without an exception.
  struct TCase {
    const char* name;
    std::string bytes;
    TJPEGMarkers wanted;
    std::vector<TFound> found;
  } cases[] = {
      {"APP13 after APP1", kSOI + app1 + app13 + Frame(), {0xED}, {{0xED, 10, 5}}},
      {"fill bytes before a marker", kSOI + "\xFF\xFF\xFF" + app13, {0xED}, {{0xED, 5, 5}}},
      {"stops at start-of-scan", kSOI + Frame() + app13, {0xED, 0xC0}, {{0xC0, 71, 9}}},
      {"end-of-image after the scan", kSOI + Frame() + "junk", {0xD9}, {{0xD9, 139, 0}}},
      {"start-of-scan is reported", kSOI + Frame(), {0xDA}, {{0xDA, 128, 6}}},
      {"length 0", kSOI + RawSegment(0xE1, 0, "") + app13, {0xED}, {}},
      {"length 1", kSOI + RawSegment(0xE2, 1, "") + app13, {0xED}, {}},
      {"no marker where one is expected", kSOI + "xx" + app13, {0xED}, {}},
      {"markers without length", kSOI + "\xFF\xD0\xFF\x01" + app13, {0xD0, 0x01, 0xED},
       {{0xD0, 2, 0}, {0x01, 4, 0}, {0xED, 6, 5}}},
      {"empty after SOI", kSOI, TJPEGMarkers::Any(), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Walk(c.bytes, c.wanted), c.found);
  }
}

TEST(JPEGHeaderParser, RejectsOtherStreamsAndTruncatedSegments) {
  TMemoryStream notJpeg(std::string("\x89PNG", 4));
  // A try block instead of EXPECT_THROW, because the message is checked too.
  try {
    JPEGHeader(&notJpeg, {0xED});
    ADD_FAILURE();
  } catch (const EInvalidJPEGHeader& e) {
    EXPECT_EQ(e.Message(), u"JPEG header is not valid");
  }
  // An owned stream is freed with the parser, also when the header is refused.
  EXPECT_THROW(JPEGHeader(new TMemoryStream("xx"), {0xED}, TStreamOwnership::soOwned), EInvalidJPEGHeader);
  EXPECT_FALSE(JPEGHeader(new TMemoryStream(kSOI), {0xED}, TStreamOwnership::soOwned)->MoveNext());
  // A wanted segment longer than the stream raises before allocating its data.
  EXPECT_THROW(Walk(kSOI + RawSegment(0xED, 0xFFFF, "short"), {0xED}), EReadError);
  // A lone FF promises a marker byte that never comes, so it raises, while a stream that ends
  // right after SOI just ends the walk.
  EXPECT_THROW(Walk(kSOI + "\xFF", {0xED}), EReadError);
}

TEST(JPEGHeaderParser, FoundSegmentOffsets) {
  TMemoryStream stream("pre" + kSOI + Segment(0xED, "abc"));
  stream.SetPosition(3);
  IJPEGHeaderParser parser = JPEGHeader(&stream, {0xED});
  ASSERT_TRUE(parser->MoveNext());
  // Offsets count from the start of the stream, not from where parsing began: 3 bytes of prefix
  // and 2 of SOI give 5. Marker and length take 4 more, so the data is at 9 and the whole segment
  // is 4 + 3 = 7 bytes.
  EXPECT_EQ(parser->GetCurrent()->Offset(), 5);
  EXPECT_EQ(parser->GetCurrent()->DataOffset(), 9);
  EXPECT_EQ(parser->GetCurrent()->TotalSize(), 7);
  EXPECT_EQ(parser->GetCurrent()->Data().Data(), "abc");
  EXPECT_FALSE(parser->MoveNext());
  // Asking again after the end keeps giving false.
  EXPECT_FALSE(parser->MoveNext());
}

TEST(AdobeApp13, RecognisesHeadersAndReadsBlocks) {
  // The literal is split before A because \x01A would be read as a single hex escape.
  std::string block = AdobeBlock(0x0404, "", std::string("\x1C\x02\x78\x00\x01" "A", 6));
  // The 12 bytes are signature 4, type 2, name length 1, pad 1 and data size 4.
  EXPECT_EQ(block.size(), 12u + 6u);  // empty name: length byte and pad byte
  // A recognised header does not promise a block: 14 + 5 = 19 bytes are refused outright, while 14
  // + 12 are accepted but yield none.
  struct TCase {
    const char* name;
    std::string data;
    bool adobe;
    int blocks;
  } cases[] = {
      {"Photoshop 3.0", std::string("Photoshop 3.0\0", 14) + block + AdobeBlock(0x0409, "thumb", "xyz"), true, 2},
      {"Photoshop 2.5", "Adobe_Photoshop2.5:" + block, true, 1},
      {"19 data bytes", std::string("Photoshop 3.0\0", 14) + "12345", false, 0},
      {"only 12 bytes of blocks", std::string("Photoshop 3.0\0", 14) + std::string(12, '\0'), true, 0},
      {"other identifier", "Photoshop 4.0" + block, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUserJPEGSegment segment(0xED, c.data);
    EXPECT_EQ(segment.IsAdobeApp13(), c.adobe);
    TAdobeApp13Enumerator blocks = segment.GetAdobeBlocks();
    int n = 0;
    while (blocks.MoveNext()) {
      // The first block of a case is the IPTC one; only the first case has a second, whose name
      // and type differ.
      if (n++ == 0) {
        EXPECT_TRUE(blocks.Current()->HasIPTCData());
        EXPECT_EQ(blocks.Current()->GetSignature(), "8BIM");
        EXPECT_EQ(blocks.Current()->GetBlockData().Size(), 6);
      } else {
        EXPECT_EQ(blocks.Current()->GetName(), "thumb");
        EXPECT_FALSE(blocks.Current()->HasIPTCData());
      }
    }
    EXPECT_EQ(n, c.blocks);
  }
  // The marker counts as well as the content: the same data under 0xEC is not taken for
  // Photoshop's.
  EXPECT_FALSE(TUserJPEGSegment(0xEC, std::string("Photoshop 3.0\0", 14) + block).IsAdobeApp13());
}

TEST(AdobeApp13, BlockSizesAreCheckedBeforeAllocating) {
  std::string header("Photoshop 3.0\0", 14);
  // Both sizes, 0x7FFFFFFF and 256, exceed the 9 bytes that follow. The second literal needs its
  // explicit length because it begins with zero bytes.
  for (std::string size : {std::string("\x7F\xFF\xFF\xFF"), std::string("\x00\x00\x01\x00", 4)}) {
    TUserJPEGSegment segment(0xED, header + "8BIM\x04\x04" + std::string(2, '\0') + size + "tiny data");
    TAdobeApp13Enumerator blocks = segment.GetAdobeBlocks();
    // Getting the enumerator does not raise; the size is met only when MoveNext reads the block.
    EXPECT_THROW(blocks.MoveNext(), EReadError);
  }
  // A negative size counts as 0.
  TUserJPEGSegment negative(0xED, header + "8BIM\x04\x04" + std::string(2, '\0') + "\xFF\xFF\xFF\xFE" + "rest");
  TAdobeApp13Enumerator blocks = negative.GetAdobeBlocks();
  ASSERT_TRUE(blocks.MoveNext());
  // FF FF FF FE is -2 as a signed big-endian number.
  EXPECT_EQ(blocks.Current()->GetBlockData().Size(), 0);
}

TEST(AdobeBlock, SaveAndLoadRoundTrip) {
  TAdobeBlock block;
  block.SetSignature("AB");
  // A signature is kept at four bytes: "AB" gains a NUL and a space, and "8BIMX" below loses its
  // last letter.
  EXPECT_EQ(block.GetSignature(), std::string("AB\0 ", 4));
  block.SetSignature("8BIMX");
  EXPECT_EQ(block.GetSignature(), "8BIM");
  block.SetTypeID(0x0404);
  // Three letters and the length byte make 4, so this name needs no pad byte, while the 5 data
  // bytes do.
  block.SetName("odd");
  block.GetBlockData().WriteBuffer("\x1C\x02\x78\x00\x00", 5);
  TMemoryStream out;
  block.SaveToStream(out);
  EXPECT_EQ(out.Data(), AdobeBlock(0x0404, "odd", std::string("\x1C\x02\x78\x00\x00", 5)));
  out.SetPosition(0);
  TAdobeBlock copy(&out);
  EXPECT_EQ(copy.GetName(), "odd");
  EXPECT_EQ(copy.GetTypeID(), 0x0404);
  EXPECT_TRUE(copy.HasIPTCData());
  // Loading has to consume the pad byte after the odd-sized data too, or a following block would
  // be read one byte early.
  EXPECT_EQ(out.Position(), out.Size());
}

TEST(JPEGHeaderParser, IsItsOwnEnumerator) {
  const std::string bytes = kSOI + Segment(0xE1, "exif") + Segment(0xED, "iptc!") + Frame();
  TMemoryStream stream(bytes);
  IJPEGHeaderParser parser = JPEGHeader(&stream, {0xE1, 0xED});
  // The enumerator is the parser itself and not a fresh walk, so the loop below and MoveNext share
  // one position.
  EXPECT_EQ(&parser->GetEnumerator(), parser.get());
  std::vector<int> markers;
  for (const IFoundJPEGSegment& s : parser->GetEnumerator()) markers.push_back(s->MarkerNum());
  EXPECT_EQ(markers, (std::vector<int>{0xE1, 0xED}));
  EXPECT_FALSE(parser->MoveNext());  // the walk is used up
}
