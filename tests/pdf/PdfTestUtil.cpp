// Helpers of the PDF writer tests.
#include "PdfTestUtil.h"

#include "pdf/document/PdfCanvas.h"
#include "pdf/images/DibBitmap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

// Produces repeatable PDF bytes, temporary files and bitmaps for the tests, and hands files to
// qpdf. A document is saved to memory with a fixed date, so its bytes can be searched for that
// date; the bytes then go to a file whose path the checker takes. The process number in file names
// keeps parallel test runs apart, but the same name used twice in one process overwrites the file.
std::string SaveToBytes(TPdfDocument& document) {
  THeapMemoryStream stream;
  document.SaveToStream(stream, EncodeDate(2013, 4, 5) + EncodeTime(14, 30, 0, 0));
  return std::string(stream.View());
}

TDibBitmap QuadrantBitmap(int width, int height, const std::uint32_t (&colors)[4]) {
  TDibBitmap bitmap(width, height, TPixelFormat::pf24bit);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // The row picks 0 or 2 and the column adds 0 or 1, so the lower right quadrant takes
      // colors[3]. The bytes are then stored blue first.
      std::uint32_t c = colors[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
      row[3 * x] = std::uint8_t(c);
      row[3 * x + 1] = std::uint8_t(c >> 8);
      row[3 * x + 2] = std::uint8_t(c >> 16);
    }
  }
  return bitmap;
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "quiltbook-" + std::to_string(getpid()) + "-" + name;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void ExpectQpdfCheck(const std::string& path) {
  QB_REQUIRE_TOOL("qpdf");
  int status = 0;
  std::string out = RunTool("qpdf --check '" + path + "'", &status);
  EXPECT_EQ(status, 0) << out;
}

std::string NewContent(TPdfCanvas* canvas, std::size_t& seen) {
  std::string all = canvas->Contents()->Writer().ToBytes();
  // The caller starts seen at 0 to get everything.
  std::string fresh = all.substr(seen);
  seen = all.size();
  return fresh;
}
