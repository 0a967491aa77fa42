// The display image of a 6000 x 4000 JPEG photo against its peers (vipsthumbnail, ImageMagick)
// and its floor, a plain C program doing the same work over libjpeg-turbo, all as processes with
// their start-up taken off; and the same photo drawn to 1024 pixels through the GDI+ wrapper's
// graphics object against the display image, both in this process.
#include "PeerProcess.h"
#include "imaging/gdiplus/GdiPlus.h"
#include "model/DisplayImage.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// A photo-like 6000 x 4000 JPEG in a scratch folder, made once per run.
struct TBenchPhoto {
  String folder;
  String photo;
  TBenchPhoto() {
    GdiPlusStartup();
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

// Median of the runs' values.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_DisplayImage6000x4000(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(DisplayImageSeconds());
}
BENCHMARK(BM_DisplayImage6000x4000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Ours as a whole process (qb_display_image), the C floor (display_image_floor), vipsthumbnail and
// ImageMagick on the same file, in turn, 7 rounds, and ours in process; medians of wall time, CPU
// time and peak memory (each child's own, see PeerProcess.h). Every ratio compares processes with
// their start-up taken off on both sides: ours and the floor each have a start-only run (their
// --baseline), the peers their version run; ours_ms (in process) is given beside them but divides
// nothing.
void BM_DisplayImagePeers(benchmark::State& state) {
  const std::string in = StringToUtf8(Photo().photo), folder = StringToUtf8(Photo().folder);
  const std::string out = folder + "peer.jpg";
  struct TPeer {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> ms, cpuMs, mib;
  };
  enum { kOurs, kOursBaseline, kFloor, kFloorBaseline, kVips, kConvert };
  std::vector<TPeer> peers = {
      {"ours_process", {BenchProgram("qb_display_image"), in, folder}, {}, {}, {}},
      {"ours_baseline", {BenchProgram("qb_display_image"), in, folder, "--baseline"}, {}, {}, {}},
      {"floor", {BenchProgram("display_image_floor"), in, out}, {}, {}, {}},
      {"floor_baseline", {BenchProgram("display_image_floor"), "--baseline"}, {}, {}, {}},
      {"vipsthumbnail", {"vipsthumbnail", in, "--size", "1024", "-o", out + "[Q=75]"}, {}, {}, {}},
      {"convert", {"convert", in, "-resize", "1024x1024", "-quality", "75", out}, {}, {}, {}},
  };
  std::vector<double> inProcess;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      inProcess.push_back(DisplayImageSeconds() * 1000);
      for (TPeer& p : peers) {
        if (p.argv[0].find('/') == std::string::npos && !ToolInstalled(p.argv[0])) continue;
        DeleteFile(Photo().folder + u"{5A0C1E2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D}.jpg");
        TProcessRun run = RunProcess(p.argv);
        if (!run.ok) continue;
        p.ms.push_back(run.seconds * 1000);
        p.cpuMs.push_back(run.cpuSeconds * 1000);
        p.mib.push_back(run.peakMiB);
      }
    }
  }
  state.counters["ours_ms"] = Median(inProcess);
  for (TPeer& p : peers) {
    if (p.ms.empty()) continue;
    state.counters[std::string(p.name) + "_ms"] = Median(p.ms);
    state.counters[std::string(p.name) + "_cpu_ms"] = Median(p.cpuMs);
    state.counters[std::string(p.name) + "_MiB"] = Median(p.mib);
  }
  // The work without the start-up: a whole run less the start-only run of the same program.
  auto work = [&](int Peer, int Baseline, bool Cpu) {
    const TPeer &p = peers[std::size_t(Peer)], &b = peers[std::size_t(Baseline)];
    return Cpu ? Median(p.cpuMs) - Median(b.cpuMs) : Median(p.ms) - Median(b.ms);
  };
  const bool ours = !peers[kOurs].ms.empty() && !peers[kOursBaseline].ms.empty();
  if (ours && !peers[kFloor].ms.empty() && !peers[kFloorBaseline].ms.empty()) {
    state.counters["ours_vs_floor"] = work(kOurs, kOursBaseline, false) / work(kFloor, kFloorBaseline, false);
    state.counters["ours_vs_floor_cpu"] = work(kOurs, kOursBaseline, true) / work(kFloor, kFloorBaseline, true);
  }
  // Ours' own memory for the image (beyond start-up) against the frame as decoded at the DCT
  // scale (the 6000 x 4000 photo at 2/8: 1500 x 1000 pixels of 4 bytes).
  if (ours) {
    const double frameMiB = 1500.0 * 1000 * 4 / (1024 * 1024);
    const double imageMiB = Median(peers[kOurs].mib) - Median(peers[kOursBaseline].mib);
    state.counters["ours_image_MiB"] = imageMiB;
    state.counters["ours_image_vs_frame"] = imageMiB / frameMiB;
  }
  // The peers' start-up: their version runs.
  const double oursWork = ours ? work(kOurs, kOursBaseline, false) : 0;
  const std::pair<int, std::vector<std::string>> starts[] = {{kVips, {"vipsthumbnail", "--vips-version"}},
                                                             {kConvert, {"convert", "-version"}}};
  for (const auto& [peer, start] : starts) {
    if (oursWork <= 0 || peers[std::size_t(peer)].ms.empty()) continue;
    const double startMs = StartUpSeconds(start) * 1000;
    const std::string name = peer == kVips ? "vips" : "convert";
    state.counters[name + "_start_ms"] = startMs;
    state.counters[name + "_vs_ours"] = (Median(peers[std::size_t(peer)].ms) - startMs) / oursWork;
  }
}
BENCHMARK(BM_DisplayImagePeers)->Iterations(1)->Unit(benchmark::kMillisecond);

// The photo loaded and drawn scaled to 1024 x 683 into a new ARGB bitmap through a graphics
// object, as a caller of the wrapper would.
double GraphicsDrawSeconds() {
  auto start = std::chrono::steady_clock::now();
  IGPBitmap photo = TGPBitmap::Create(Photo().photo, false);
  IGPBitmap target = TGPBitmap::Create(1024, 683, PixelFormat32bppARGB);
  {
    IGPGraphics g = TGPGraphics::Create(target);
    g->DrawImage(photo, 0.0f, 0.0f, 1024.0f, 683.0f, 0.0f, 0.0f, float(photo->GetWidth()),
                 float(photo->GetHeight()), UnitPixel);
  }
  auto end = std::chrono::steady_clock::now();
  if (target->GetPixel(512, 340) == 0) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

// Both in this process, in turn, 9 rounds: medians and their ratio (graphics over display image).
void BM_GraphicsDrawVsDisplayImage(benchmark::State& state) {
  std::vector<double> graphics, display;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      graphics.push_back(GraphicsDrawSeconds() * 1000);
      display.push_back(DisplayImageSeconds() * 1000);
    }
  }
  state.counters["graphics_ms"] = Median(graphics);
  state.counters["display_image_ms"] = Median(display);
  state.counters["graphics_vs_display"] = Median(graphics) / Median(display);
}
BENCHMARK(BM_GraphicsDrawVsDisplayImage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
