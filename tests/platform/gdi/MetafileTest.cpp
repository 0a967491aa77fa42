// The enhanced-metafile recorder and enumerator; font files of collections.
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Metafile.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::vector<TEmfRecord> Records(const std::string& data, bool* ok = nullptr) {
  std::vector<TEmfRecord> out;
  bool result = EnumEnhMetaFileRecords(data, [&](const TEmfRecord& r) {
    out.push_back(r);
    return true;
  });
  if (ok) *ok = result;
  return out;
}

}  // namespace

TEST(MetafileCanvas, HeaderCountsRecordsHandlesAndInclusiveBounds) {
  TMetafile metafile;
  metafile.SetWidth(200);
  metafile.SetHeight(100);
  {
    TMetafileCanvas canvas(metafile);
    int pen = canvas.CreatePen(0, 1, 0x0000FF);
    canvas.SelectObject(pen);
    canvas.Rectangle({10, 20, 30, 40});
    TPixelImage image(4, 2);
    canvas.StretchDraw({50, 5, 150, 95}, image);
  }
  bool ok = false;
  auto records = Records(metafile.Data(), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(records.size(), 6u);
  const TEmfRecord& header = records[0];
  EXPECT_EQ(header.Type, EMR_HEADER);
  // Bounds count both edges: the rectangle's last pixel is (29, 39), the picture's (149, 94).
  EXPECT_EQ(header.I32(8), 10);
  EXPECT_EQ(header.I32(12), 5);
  EXPECT_EQ(header.I32(16), 149);
  EXPECT_EQ(header.I32(20), 94);
  EXPECT_EQ(header.U32(48), metafile.Data().size());
  EXPECT_EQ(header.U32(52), 6u);
  EXPECT_EQ(header.U16(56), 2);  // entry 0 and the pen
  EXPECT_EQ(records[1].Type, EMR_CREATEPEN);
  EXPECT_EQ(records[4].Type, EMR_STRETCHDIBITS);
  // 4 x 2 pixels of 24 bits in rows of 12 bytes.
  EXPECT_EQ(records[4].U32(60), 24u);
  EXPECT_EQ(records[4].U32(72), 100u);
  EXPECT_EQ(records[5].Type, EMR_EOF);
}

// The picture's bits: rows bottom-up of blue, green and red, each padded with zeros to 4 bytes,
// for every width the row conversion treats apart (whole groups of four pixels and the rest).
// Nothing is recorded once the canvas is closed. Rows made ahead are recorded as they are.
TEST(MetafileCanvas, PictureBitsAreBottomUpBgrRowsPaddedWithZeros) {
  for (int width = 1; width <= 9; ++width) {
    SCOPED_TRACE(width);
    const int height = 3;
    TPixelImage image(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.SetPixel(x, y, 0x80000000u | std::uint32_t(y * 40 + x) * 0x010305u);
    TMetafile metafile;
    {
      TMetafileCanvas canvas(metafile);
      canvas.StretchDraw({0, 0, 20, 10}, image);
      canvas.Close();
      canvas.StretchDraw({0, 0, 20, 10}, image);
    }
    bool ok = false;
    auto records = Records(metafile.Data(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(records.size(), 3u);
    const TEmfRecord& r = records[1];
    ASSERT_EQ(r.Type, EMR_STRETCHDIBITS);
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(r.U32(56), 120u);  // the bits' offset and size
    ASSERT_EQ(r.U32(60), stride * height);
    ASSERT_EQ(r.Bytes.size(), 120 + stride * height);
    std::string expected;
    for (int y = height - 1; y >= 0; --y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = image.Pixel(x, y);
        expected += {char(p & 0xFF), char(p >> 8 & 0xFF), char(p >> 16 & 0xFF)};
      }
      expected.resize(expected.size() + stride - std::size_t(width) * 3, '\0');
    }
    EXPECT_EQ(r.Bytes.substr(120), expected);
    EXPECT_EQ(records[0].U32(48), metafile.Data().size());
  }
}

TEST(MetafileCanvas, TextRecordHoldsStringAndAdvances) {
  TMetafile metafile;
  {
    TMetafileCanvas canvas(metafile);
    canvas.ExtTextOut(5, 6, ETO_CLIPPED, nullptr, u"Hé", {7, 8});
  }
  auto records = Records(metafile.Data());
  ASSERT_EQ(records.size(), 3u);
  const TEmfRecord& text = records[1];
  EXPECT_EQ(text.Type, EMR_EXTTEXTOUTW);
  EXPECT_EQ(text.I32(36), 5);
  EXPECT_EQ(text.U32(44), 2u);
  EXPECT_EQ(text.U16(text.U32(48) + 2), u'é');
  EXPECT_EQ(text.I32(text.U32(72) + 4), 8);
}

TEST(MetafileEnumerator, RejectsMalformedData) {
  TMetafile metafile;
  { TMetafileCanvas canvas(metafile); }
  std::string good = metafile.Data();
  struct Case {
    const char* what;
    std::string data;
    std::size_t records;
  };
  std::string badSize = good;
  badSize[4] = 7;  // header size not a multiple of 4
  std::string tooLong = good;
  tooLong[108 + 5] = 0x10;  // EOF claims 4 KB
  std::string noSignature = good;
  noSignature[40] = 0;
  const Case cases[] = {{"empty", "", 0}, {"short", good.substr(0, 6), 0},
                        {"odd size", badSize, 0}, {"record past the end", tooLong, 1},
                        {"no signature", noSignature, 0}};
  for (const Case& c : cases) {
    bool ok = true;
    EXPECT_EQ(Records(c.data, &ok).size(), c.records) << c.what;
    EXPECT_FALSE(ok) << c.what;
  }
}

// A font file's bytes are shared while the file is unchanged, and read again once it is
// rewritten (even to the same length within the same second), replaced or touched.
TEST(FontFiles, ChangedFileIsReadAgain) {
  TTempDir dir;
  const std::string path = StringToUtf8(dir.File(u"face.ttf"));
  const String file = Utf8ToString(path);
  WriteTestFile(file, "first bytes");
  std::shared_ptr<const std::string> first = FontFileFace(path, 0);
  EXPECT_EQ(*first, "first bytes");
  EXPECT_EQ(FontFileFace(path, 0), first) << "an unchanged file is not read again";

  const struct {
    const char* what;
    std::string bytes;
    bool replace;  // a new file renamed over the old one
  } cases[] = {{"rewritten, same length", "other bytes", false},
               {"rewritten, longer", "longer bytes here", false},
               {"replaced", "new file", true}};
  for (const auto& c : cases) {
    if (c.replace) {
      WriteTestFile(file + u".new", c.bytes);
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
      WriteTestFile(file, c.bytes);
    }
    EXPECT_EQ(*FontFileFace(path, 0), c.bytes) << c.what;
  }
  // Rewritten to the same length and touched back to the old time: the change time still tells.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  WriteTestFile(file, "NEW FILE");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(*FontFileFace(path, 0), "NEW FILE");
  std::remove(path.c_str());
  EXPECT_EQ(*FontFileFace(path, 0), "") << "a file gone";
}

TEST(FontFiles, CollectionFaceBecomesAStandaloneFont) {
  std::string font = *GetFontData(u"Liberation Sans", false, false);
  if (font.empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  // A collection of two faces sharing the tables of one font.
  std::string ttc = "ttcf";
  ttc += std::string("\0\1\0\0\0\0\0\2\0\0\0\x14\0\0\0\x14", 16);
  std::string shifted = ExtractCollectionFace(font, 0);
  ASSERT_FALSE(shifted.empty());
  // Table offsets of the embedded face are relative to the whole collection file.
  std::size_t tables = std::uint8_t(shifted[4]) << 8 | std::uint8_t(shifted[5]);
  std::string face = shifted;
  for (std::size_t i = 0; i < tables; ++i) {
    std::size_t at = 12 + 16 * i + 8;
    std::uint32_t offset = std::uint32_t(std::uint8_t(face[at])) << 24 |
                           std::uint32_t(std::uint8_t(face[at + 1])) << 16 |
                           std::uint32_t(std::uint8_t(face[at + 2])) << 8 | std::uint8_t(face[at + 3]);
    offset += 20;
    for (int k = 0; k < 4; ++k) face[at + std::size_t(k)] = char(offset >> (24 - 8 * k));
  }
  ttc += face;
  std::string second = ExtractCollectionFace(ttc, 1);
  EXPECT_EQ(second, shifted);
  EXPECT_EQ(ExtractCollectionFace(ttc, 2), "");
  EXPECT_EQ(ExtractCollectionFace(ttc.substr(0, 200), 0), "");
}
