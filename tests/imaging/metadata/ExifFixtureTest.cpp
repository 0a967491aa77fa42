// The Exif reader against exiftool's values for the shared photos and the generated files.
// The table data/exiftool_expected.csv was made once by data/make_exiftool_expected.sh:
//   exiftool -csv -n -r <tags> photos data
// and is only read here.
#include "imaging/metadata/ExifInfo.h"
#include "support/TestSupport.h"

#include "platform/runtime/Files.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

using TRow = std::map<std::string, std::string>;

// Walks the line once with a flag for being inside quotes, where commas are plain text. The result
// starts with one empty cell, so an empty line gives one cell and a trailing comma gives an empty
// last one. Each record must fit on one line, because the caller splits the table at line breaks
// first.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one quote character, and the extra increment
      // skips its second half: "a ""b"", c" is read as the single cell a "b", c.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
        out.back() += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        out.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The first line that is neither empty nor a # comment names the columns; each later one becomes a
// map from column name to cell text.
std::vector<TRow> ExpectedRows() {
  std::istringstream in(ReadFileBytes(TestsSourceDir() + u"imaging/metadata/data/exiftool_expected.csv"));
  std::vector<TRow> rows;
  std::vector<std::string> header;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = SplitCsvLine(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    TRow row;
    // A line with fewer cells than the header leaves its last columns out of the map, so looking
    // one up with at() throws instead of passing for an empty cell.
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// Rationals are compared as values; exiftool prints ten significant digits.
void ExpectNear(const std::string& expected, double actual, const char* what) {
  double e = std::stod(expected);
  // Ten significant digits mean a relative rounding error of up to 5e-10, which the factor 1e-9
  // covers. The added 1e-12 keeps the tolerance above zero when the expected value is 0.
  EXPECT_NEAR(actual, e, std::fabs(e) * 1e-9 + 1e-12) << what;
}

void CompareRow(const TRow& row, const String& path) {
  SCOPED_TRACE(row.at("SourceFile"));
  TExifInfo exif;
  std::vector<int> errors;
  // The handler has to be set before the file name, so that errors raised while the file is read
  // are collected and can be checked below.
  exif.OnError = [&](TExifInfo&, int code, bool& allow) {
    errors.push_back(code);
    allow = false;
  };
  exif.SetImageFileName(path);
  // An empty cell means that exiftool found no such tag. A misspelt column name throws from at()
  // rather than counting as absent.
  auto has = [&](const char* column) { return !row.at(column).empty(); };
  auto str = [&](const char* column) { return row.at(column); };

  EXPECT_EQ(exif.JpegWidth(), std::stoi(str("ImageWidth")));
  EXPECT_EQ(exif.JpegHeight(), std::stoi(str("ImageHeight")));
  // The picture's size has been compared by now, as it is expected even without Exif data. From
  // here on a file without a byte order must report an error and show no tags, and nothing else is
  // compared.
  if (!has("ExifByteOrder")) {
    // exiftool finds no usable Exif data: neither may we.
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(exif.TagExists(0x10F, eiTIFF));
    EXPECT_FALSE(exif.TagExists(0x829A, eiExif));
    return;
  }
  // The streamed text is evaluated only when the check fails, that is when errors has an entry, so
  // front() is not called on an empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(exif.ByteOrder(), str("ExifByteOrder") == "II" ? 0x4949 : 0x4D4D);

  struct TText {
    const char* column;
    std::uint16_t tag;
    TExifIFD ifd;
    String (TExifInfo::*get)();
  };
  for (const TText& t : {TText{"Make", 0x10F, eiTIFF, &TExifInfo::Make},
                         TText{"Model", 0x110, eiTIFF, &TExifInfo::Model},
                         TText{"Software", 0x131, eiTIFF, &TExifInfo::Software},
                         TText{"ModifyDate", 0x132, eiTIFF, &TExifInfo::DateTimeText},
                         TText{"DateTimeOriginal", 0x9003, eiExif, &TExifInfo::DateTimeOriginalText}}) {
    // Presence is compared in both directions: a tag the reader finds but the table lacks fails
    // just as a missing one does. The value is read only if the table has one.
    EXPECT_EQ(exif.TagExists(t.tag, t.ifd), has(t.column)) << t.column;
    // exiftool drops the blanks that cameras pad texts with; the reader keeps them as stored.
    if (has(t.column)) {
      EXPECT_EQ(StringToUtf8(TrimRight((exif.*t.get)())), str(t.column)) << t.column;
    }
  }

  struct TNumber {
    const char* column;
    std::uint16_t tag;
    TExifIFD ifd;
    // The getters do not share one return type, Orientation for one needing a cast to int, so each
    // is wrapped in a lambda. Without captures these convert to plain function pointers.
    int (*get)(TExifInfo&);
  };
  for (const TNumber& n :
       {TNumber{"ResolutionUnit", 0x128, eiTIFF, [](TExifInfo& e) { return e.ResolutionUnit(); }},
        TNumber{"Orientation", 0x112, eiTIFF, [](TExifInfo& e) { return int(e.Orientation()); }},
        TNumber{"ExposureProgram", 0x8822, eiExif, [](TExifInfo& e) { return e.ExposureProgram(); }},
        TNumber{"MeteringMode", 0x9207, eiExif, [](TExifInfo& e) { return e.MeteringMode(); }},
        TNumber{"Flash", 0x9209, eiExif, [](TExifInfo& e) { return e.FlashValue(); }},
        TNumber{"ExifImageWidth", 0xA002, eiExif, [](TExifInfo& e) { return e.PixelXDimension(); }},
        TNumber{"ExifImageHeight", 0xA003, eiExif, [](TExifInfo& e) { return e.PixelYDimension(); }}}) {
    EXPECT_EQ(exif.TagExists(n.tag, n.ifd), has(n.column)) << n.column;
    // A count of two values ("100 0") is compared by its first.
    if (has(n.column)) {
      // std::stoi stops at the first character that is not part of the number, so "100 0" yields
      // 100.
      EXPECT_EQ(n.get(exif), std::stoi(str(n.column))) << n.column;
    }
  }
  // Without the tag the reader must fall back to the upright orientation.
  if (!has("Orientation")) {
    EXPECT_EQ(exif.Orientation(), eoTopLeft);
  }

  struct TRationalCase {
    const char* column;
    std::uint16_t tag;
    TExifIFD ifd;
    TExifRational& (TExifInfo::*get)();
  };
  for (const TRationalCase& r : {TRationalCase{"XResolution", 0x11A, eiTIFF, &TExifInfo::XResolution},
                                 TRationalCase{"YResolution", 0x11B, eiTIFF, &TExifInfo::YResolution},
                                 TRationalCase{"ExposureTime", 0x829A, eiExif, &TExifInfo::ExposureTime},
                                 TRationalCase{"FNumber", 0x829D, eiExif, &TExifInfo::FNumber},
                                 TRationalCase{"FocalLength", 0x920A, eiExif, &TExifInfo::FocalLength}}) {
    EXPECT_EQ(exif.TagExists(r.tag, r.ifd), has(r.column)) << r.column;
    if (has(r.column)) {
      ExpectNear(str(r.column), (exif.*r.get)().Value(), r.column);
    }
  }

  // The cell may hold several numbers separated by blanks. An empty cell yields none, and the
  // reader must then report a count of 0.
  std::istringstream iso(str("ISO"));
  std::vector<int> isoValues;
  for (int v; iso >> v;) isoValues.push_back(v);
  // An ASSERT ends the comparison here on a mismatch, so the loop below does not ask the reader
  // for an index it lacks.
  ASSERT_EQ(exif.ISOSpeedRatingCount(), static_cast<int>(isoValues.size()));
  for (std::size_t i = 0; i < isoValues.size(); ++i)
    EXPECT_EQ(exif.ISOSpeedRatings(static_cast<int>(i)), isoValues[i]);

  // The thumbnail counts as present if its entry list holds tag 0x201, its offset. That offset
  // needs the TIFF header's position added: 500 in the tag with the header at byte 12 means byte
  // 512 of the file.
  bool hasThumbnail = exif.ThmEntrys().Find(0x201, eiTIFF) != nullptr;
  EXPECT_EQ(hasThumbnail, has("ThumbnailOffset"));
  if (hasThumbnail) {
    // exiftool gives the thumbnail's file offset; the tag holds it relative to the TIFF header.
    EXPECT_EQ(exif.ThmJPEGInterchangeFormat() + exif.OffsetCardinalPoint(), std::stoll(str("ThumbnailOffset")));
    EXPECT_EQ(exif.ThmJPEGInterchangeFormatLength(), std::stoul(str("ThumbnailLength")));
  }
  if (has("Compression")) {
    EXPECT_EQ(exif.ThmCompression(), std::stoi(str("Compression")));
  }
}

void CompareRows(const std::string& prefix, const String& folder) {
  int compared = 0;
  for (const TRow& row : ExpectedRows()) {
    const std::string& file = row.at("SourceFile");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The prefix is then cut off and replaced by the folder: photos/a.jpg becomes a.jpg inside it.
    if (file.rfind(prefix, 0) != 0) continue;
    CompareRow(row, folder + U(file.substr(prefix.size())));
    ++compared;
  }
  // Without this check a prefix that matches no row, or a table without rows, would let the test
  // pass with nothing compared.
  EXPECT_GT(compared, 0);
}

}  // namespace

TEST(ExifFixtures, SharedPhotosMatchExiftool) {
  QB_REQUIRE_PHOTO_FIXTURES();
  CompareRows("photos/", PhotoFixturesDir());
}

TEST(ExifFixtures, GeneratedFilesMatchExiftool) {
  // These files lie in the same folder as the table itself, so the data/ prefix maps straight back
  // to it.
  CompareRows("data/", TestsSourceDir() + u"imaging/metadata/data/");
}
