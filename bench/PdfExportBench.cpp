// A 20-page A4 document, one 3000 x 2000 photo a page, written by the PDF writer (as JPEG at
// quality 80 and losslessly) and by img2pdf and ImageMagick's convert from the same photos.
// Each reports its time and the file size; the writer runs in this process, the peers' times are
// their processes' less their start-up.
#include "BenchPhotos.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/images/PdfImage.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 20;
constexpr int kWidth = 3000, kHeight = 2000;

// Twenty different photo-like JPEGs in a scratch folder, made once per run.
struct TBenchPhotos {
  String folder;
  std::vector<String> photos;
  TBenchPhotos() {
    folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-pdf-bench"));
    for (int i = 0; i < kPages; ++i) {
      TPixelImage image = PhotoLikeImage(kWidth, kHeight, i);
      std::string bytes;
      if (EncodeImage(image, TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok) std::abort();
      photos.push_back(folder + u"photo" + IntToStr(i) + u".jpg");
      AtomicWriteFile(photos.back(), bytes);
    }
  }
  ~TBenchPhotos() {
    std::error_code ec;
    std::filesystem::remove_all(StringToUtf8(folder), ec);
  }
};

TBenchPhotos& Photos() {
  static TBenchPhotos photos;
  return photos;
}

struct TRun {
  double seconds = 0;
  std::int64_t bytes = 0;
};

// Decodes each photo, draws it over a whole A4 page and saves the document.
TRun WriterRun(int jpegQuality) {
  String target = Photos().folder + u"writer.pdf";
  auto start = std::chrono::steady_clock::now();
  TPdfDocument document;
  document.JpegQuality = jpegQuality;
  for (const String& photo : Photos().photos) {
    TPixelImage pixels;
    if (DecodeImage(ReadFileBytes(photo), pixels) != TImageCodecStatus::Ok) std::abort();
    TDibBitmap bitmap(pixels, TPixelFormat::pf24bit);
    document.AddPage();
    // The photo fitted into the page, as the export stretches a page picture over it.
    TPdfBox box{0, 421 - 595.0 * kHeight / kWidth / 2, 595, 595.0 * kHeight / kWidth};
    DrawBitmap(&document, &bitmap, &box);
  }
  if (!document.SaveToFile(target)) std::abort();
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), FileSize(target)};
}

TRun ToolRun(const std::string& command, const String& target) {
  DeleteFile(target);
  auto start = std::chrono::steady_clock::now();
  int rc = std::system((command + " >/dev/null 2>&1").c_str());
  auto end = std::chrono::steady_clock::now();
  if (rc != 0 || !FileExists(target)) return {-1, -1};
  return {std::chrono::duration<double>(end - start).count(), FileSize(target)};
}

std::string PhotoList() {
  std::string list;
  for (const String& photo : Photos().photos) list += " '" + StringToUtf8(photo) + "'";
  return list;
}

TRun Img2PdfRun() {
  String target = Photos().folder + u"img2pdf.pdf";
  return ToolRun("img2pdf --pagesize A4 -o '" + StringToUtf8(target) + "'" + PhotoList(), target);
}

TRun ConvertRun() {
  String target = Photos().folder + u"convert.pdf";
  std::string convert = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
  // Debian's ImageMagick policy refuses the "PDF" coder; its PDF/A coder writes the same kind of
  // file and is allowed.
  return ToolRun(convert + PhotoList() + " -quality 80 -page A4 'PDFA:" + StringToUtf8(target) + "'",
                 target);
}

// A tool's start-up through the same shell: the median of 3 runs of its version command.
double StartSeconds(const std::string& command) {
  std::vector<double> seconds;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return 0;
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[1];
}

// All four in turn on the same photos; a peer that is missing or fails reports -1. The writer
// runs in this process, the peers as processes: their times are given with their start-up (the
// version run of each, <peer>_start_ms) taken off, so that all four compare the work alone.
void BM_PdfExport20PagesVsPeers(benchmark::State& state) {
  TRun sums[4];
  for (auto _ : state) {
    TRun runs[4] = {WriterRun(80), WriterRun(0), Img2PdfRun(), ConvertRun()};
    for (int i = 0; i < 4; ++i) {
      sums[i].seconds += runs[i].seconds;
      sums[i].bytes = runs[i].bytes;
    }
  }
  double n = double(state.iterations());
  const char* names[4] = {"writer_q80", "writer_lossless", "img2pdf", "convert"};
  const double starts[4] = {0, 0, StartSeconds("img2pdf --version"),
                            StartSeconds(access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert -version" : "convert -version")};
  for (int i = 0; i < 4; ++i) {
    state.counters[std::string(names[i]) + "_ms"] = sums[i].bytes < 0 ? -1 : (sums[i].seconds / n - starts[i]) * 1000;
    state.counters[std::string(names[i]) + "_MB"] = sums[i].bytes < 0 ? -1 : sums[i].bytes / 1e6;
    if (i >= 2 && sums[i].bytes >= 0) state.counters[std::string(names[i]) + "_start_ms"] = starts[i] * 1000;
  }
}
BENCHMARK(BM_PdfExport20PagesVsPeers)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
