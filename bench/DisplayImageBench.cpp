// The display image of a 6000 x 4000 JPEG photo, and ImageMagick's resize of the same file.
#include "model/DisplayImage.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A photo-like 6000 x 4000 JPEG in a scratch folder, made once per run.
struct TBenchPhoto {
  String folder;
  String photo;
  TBenchPhoto() {
    folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-bench"));
    photo = folder + u"photo.jpg";
    TPixelImage image(6000, 4000);
    std::uint32_t seed = 12345;
    for (int y = 0; y < 4000; ++y) {
      std::uint32_t* row = image.ScanLine(y);
      for (int x = 0; x < 6000; ++x) {
        seed = seed * 1664525u + 1013904223u;
        int noise = int(seed >> 28) - 8;
        int r = int(128 + 90 * std::sin(x / 350.0) + noise);
        int g = int(110 + 70 * std::cos(y / 260.0 + x / 900.0) + noise);
        int b = int(100 + 60 * std::sin((x + y) / 500.0) + noise);
        auto c = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        row[x] = 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
      }
    }
    std::string bytes;
    if (EncodeImage(image, TImageFileFormat::Jpeg, bytes, 90) == TImageCodecStatus::Ok)
      AtomicWriteFile(photo, bytes);
  }
  ~TBenchPhoto() {
    std::error_code ec;
    std::filesystem::remove_all(StringToUtf8(folder), ec);
  }
};

TBenchPhoto& Photo() {
  static TBenchPhoto photo;
  return photo;
}

// One display image built from the photo file (the cache file removed first).
double DisplayImageSeconds() {
  TQB_DisplayImageFields fields;
  fields.FilePath = Photo().photo;
  fields.GUID = u"{5A0C1E2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D}";
  fields.ShowFrame = true;
  fields.Width = 127000;
  DeleteFile(Photo().folder + fields.GUID + u".jpg");
  auto start = std::chrono::steady_clock::now();
  std::optional<TPixelImage> picture = QB_BuildDisplayImage(fields, Photo().folder);
  auto end = std::chrono::steady_clock::now();
  if (!picture || picture->Width() != 1024) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

double ConvertSeconds() {
  std::string convert = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
  std::string in = StringToUtf8(Photo().photo), out = StringToUtf8(Photo().folder + u"magick.jpg");
  std::string command = convert + " '" + in + "' -resize 1024x1024 '" + out + "'";
  auto start = std::chrono::steady_clock::now();
  int rc = std::system(command.c_str());
  auto end = std::chrono::steady_clock::now();
  if (rc != 0) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

void BM_DisplayImage6000x4000(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(DisplayImageSeconds());
}
BENCHMARK(BM_DisplayImage6000x4000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImageMagickResize6000x4000(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(ConvertSeconds());
}
BENCHMARK(BM_ImageMagickResize6000x4000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both in turn on the same file; the speed-up must be at least 4.
void BM_DisplayImageVsImageMagick(benchmark::State& state) {
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    ours += DisplayImageSeconds();
    theirs += ConvertSeconds();
  }
  double n = double(state.iterations());
  state.counters["display_ms"] = ours / n * 1000;
  state.counters["convert_ms"] = theirs / n * 1000;
  state.counters["speedup"] = theirs / ours;
}
BENCHMARK(BM_DisplayImageVsImageMagick)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
