// ReadJPEGMetadata: one open of the file gives what the Exif and IPTC readers give apart.
#include "imaging/metadata/JPEGMetadata.h"
#include "support/TestSupport.h"

#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace {

// Everything the two ways of reading are compared by; the defaulted equality takes in a field
// added here without a change to the test.
struct TOutcome {
  std::vector<int> exifErrors;
  int entries = 0, thumbnailEntries = 0;
  std::int64_t app1 = 0;
  int width = 0, height = 0;
  String caption;
  std::string raised;  // the exception's type, or empty
  bool operator==(const TOutcome&) const = default;
};

// The fields are copied after the try block, so whatever the readers had taken in before an
// exception is compared too.
TOutcome Read(const String& path, bool together) {
  TOutcome o;
  TExifInfo exif;
  exif.OnError = [&](TExifInfo&, int code, bool& allow) {
    o.exifErrors.push_back(code);
    allow = false;
  };
  TIPTCData iptc;
  try {
    if (together) {
      ReadJPEGMetadata(path, exif, iptc);
    } else {
      exif.SetImageFileName(path);
      iptc.LoadFromJPEG(path);
    }
  } catch (const Exception& e) {
    // Only the type is kept, not the message. An exception not derived from Exception leaves Read
    // and fails the test.
    o.raised = typeid(e).name();
  }
  o.entries = exif.Entrys().Count();
  o.thumbnailEntries = exif.ThmEntrys().Count();
  o.app1 = exif.App1Position();
  o.width = exif.JpegWidth();
  o.height = exif.JpegHeight();
  o.caption = iptc.CaptionOrAbstract();
  return o;
}

}  // namespace

TEST(JPEGMetadata, OneOpenReadsWhatTheTwoReadersRead) {
  const String data = TestsSourceDir() + u"imaging/metadata/data/";
  // The last four names are a script, a missing file, a folder and an empty path, so failed reads
  // are compared as well.
  std::vector<String> files = {data + u"exif_le.jpg",    data + u"exif_be.jpg",
                               data + u"iptc_utf8.jpg",  data + u"iptc_cp932.jpg",
                               data + u"make_fixtures.py", data + u"no-such.jpg",
                               data, u""};
  if (DirectoryExists(PhotoFixturesDir()))
    for (const TDirEntry& e : ListDirectory(PhotoFixturesDir() + u"invalid/"))
      files.push_back(PhotoFixturesDir() + u"invalid/" + e.name);
  for (const String& f : files) {
    SCOPED_TRACE(StringToUtf8(f));
    TOutcome apart = Read(f, false), together = Read(f, true);
    // Both fields are also part of the equality below; comparing them apart makes a failure print
    // their values.
    EXPECT_EQ(together.exifErrors, apart.exifErrors);
    EXPECT_EQ(together.raised, apart.raised);
    EXPECT_TRUE(together == apart);
  }
  // Two empty outcomes would also be equal, so the last two checks show that something was read.
  EXPECT_GT(Read(data + u"exif_le.jpg", true).entries, 0);
  EXPECT_NE(Read(data + u"iptc_utf8.jpg", true).caption, u"");
}
