// Thumbnails (120 pixels) of the camera photos of the shared fixtures, repeated to 200 files, with
// a cold cache file (ours with all cores, with two workers and with one, the loader counted among
// the workers where there are several; run it on two cores,
// such as under `taskset -c 2,3`, for the two-core figure), against vipsthumbnail on the same
// files and exiftool extracting the Exif thumbnails. Photos with and without an Exif thumbnail are
// timed apart, and all of them as they come (the fixtures' folder itself, where a few slow photos
// lie among many fast ones). Every side runs as a whole process, ours the bench program
// qb_list_thumbnails, each with its own peak memory; the ratios compare the work with each side's
// start-up taken off (ours: the program started with nothing to list; the peers: their version
// runs). A fork of the bench is not used for ours: its every first write to one of the pages it
// shares with the bench is a copy, a cost no run of the program has (it slowed one worker's
// listing by some 7 % and two workers' by 10-16 %). Two workers against one are also timed inside
// the program around the folder's listing alone, in a fresh process (its workers started ahead
// and up, as in the program by the time a user opens a folder; their start counts in the whole
// process's time against the peers) and after a first folder (as a program running a while meets
// a folder: the code it runs is warm),
// and, after a first folder, beside another program spinning on one of the cores (a busy
// machine: one worker keeps its core, two share theirs with that program).
#include "BenchSkip.h"
#include "imaging/thumbnails/ImageListView.h"
#include "imaging/thumbnails/ThumbnailMaking.h"
#include "PeerProcess.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;

struct TRun {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the process and its threads
  double mainCpuSeconds = 0;  // of its main thread alone (ours: the loader, during the listing)
  double workSeconds = 0;  // the work the program timed itself (ours: the folder's listing)
  double workCpuSeconds = 0;  // the CPU time of all its threads during that work
  long peakKiB = 0;
  bool ok = true;  // the process exited with 0
};

// A peer as a whole process, through the launcher that reports its own peak.
TRun Command(const std::vector<std::string>& argv) {
  TProcessRun run = RunProcess(argv);
  return {run.seconds, run.cpuSeconds, 0, 0, 0, long(run.peakMiB * 1024), run.ok};
}

bool HasExifThumbnail(const std::string& file) {
  std::string command = "exiftool -b -ThumbnailImage '" + file + "' 2>/dev/null | head -c 2 | wc -c";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  int bytes = 0;
  if (fscanf(pipe, "%d", &bytes) != 1) bytes = 0;
  pclose(pipe);
  return bytes == 2;
}

// Three folders of 200 links each: photos with an Exif thumbnail, photos without, and all.
struct TBenchFolders {
  fs::path root;
  fs::path withThumb, without, all;
  std::vector<std::string> withFiles, withoutFiles, allFiles;
  TBenchFolders() {
    const char* env = std::getenv("QB_SHARED_FIXTURES");
    fs::path photos = (env && *env ? fs::path(env) : fs::path(QB_SOURCE_DIR).parent_path() / "shared" / "fixtures") / "photos";
    if (!fs::is_directory(photos)) return;
    std::vector<std::string> with, plain, both;
    for (const auto& e : fs::directory_iterator(photos)) {
      std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".jpg" && ext != ".JPG")) continue;
      (HasExifThumbnail(e.path().string()) ? with : plain).push_back(e.path().string());
      both.push_back(e.path().string());
    }
    std::sort(with.begin(), with.end());
    std::sort(plain.begin(), plain.end());
    std::sort(both.begin(), both.end());
    root = StringToUtf8(CreateTempDirectory(u"quiltbook-thumb-bench"));
    withThumb = Fill(root / "exif", with, withFiles);
    without = Fill(root / "plain", plain, withoutFiles);
    all = Fill(root / "all", both, allFiles);
  }
  ~TBenchFolders() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  static fs::path Fill(const fs::path& dir, const std::vector<std::string>& sources,
                       std::vector<std::string>& files) {
    fs::create_directories(dir);
    for (int i = 0; !sources.empty() && i < kFiles; ++i) {
      fs::path link = dir / ("p" + std::to_string(1000 + i) + ".jpg");
      fs::create_symlink(sources[std::size_t(i) % sources.size()], link);
      files.push_back(link.string());
    }
    return dir;
  }
};

TBenchFolders& Folders() {
  static TBenchFolders folders;
  return folders;
}

// With workers 0 all cores decode ahead, with 1 the view makes each thumbnail alone. Afterwards
// the program lists the folder after a first one (the same photos into another cache file).
enum class TStart { Fresh, AfterAFolder };
TRun Ours(const fs::path& folder, TIVThumbnailMode mode, int workers = 0, TStart start = TStart::Fresh) {
  const fs::path cache = Folders().root / "cache.tmp", first = Folders().root / "first.tmp";
  fs::remove(cache);
  fs::remove(first);
  std::vector<std::string> argv{BenchProgram("qb_list_thumbnails"), folder.string(), cache.string(),
                                mode == TIVThumbnailMode::tmFine ? "fine" : "draft", std::to_string(workers)};
  if (start == TStart::AfterAFolder) argv.push_back(first.string());
  const TProcessRun run = RunProcess(argv);
  TRun result{run.seconds, run.cpuSeconds, 0, 0, 0, long(run.peakMiB * 1024), run.ok};
  // The listing's seconds, its thread's CPU seconds and the process's, as the program printed them.
  if (std::sscanf(run.output.c_str(), "%lf %lf %lf", &result.workSeconds, &result.mainCpuSeconds,
                  &result.workCpuSeconds) != 3)
    result.ok = false;
  return result;
}

TRun Vips(const std::vector<std::string>& files) {
  fs::path out = Folders().root / "vips";
  fs::remove_all(out);
  fs::create_directories(out);
  std::vector<std::string> argv{"vipsthumbnail", "-s", "120", "-o", (out / "%s.jpg").string()};
  argv.insert(argv.end(), files.begin(), files.end());
  return Command(argv);
}

TRun Exiftool(const std::vector<std::string>& files) {
  fs::path out = Folders().root / "exiftool";
  fs::remove_all(out);
  fs::create_directories(out);
  std::vector<std::string> argv{"exiftool", "-b", "-ThumbnailImage", "-w", (out / "%f.jpg").string()};
  argv.insert(argv.end(), files.begin(), files.end());
  return Command(argv);
}

// Another program busy on the last of the cores the bench may run on, while it lives: a shell
// spinning at normal priority, as a machine running other work has.
class TBusyCore {
public:
  TBusyCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
    int last = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) last = c;
    FChild = fork();
    if (FChild == 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(last, &one);
      sched_setaffinity(0, sizeof one, &one);
      execlp("sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TBusyCore() {
    if (FChild <= 0) return;
    kill(FChild, SIGKILL);
    waitpid(FChild, nullptr, 0);
  }
  TBusyCore(const TBusyCore&) = delete;
  TBusyCore& operator=(const TBusyCore&) = delete;
  bool Busy() const { return FChild > 0; }

private:
  pid_t FChild = -1;
};

enum class TPhotoSet { WithExifThumbnail, WithoutExifThumbnail, All };

void Compare(benchmark::State& state, TPhotoSet set) {
  TBenchFolders& f = Folders();
  // exiftool only extracts Exif thumbnails: it is compared where every photo has one.
  const bool withThumbnails = set == TPhotoSet::WithExifThumbnail;
  const std::vector<std::string>& files = withThumbnails                       ? f.withFiles
                                          : set == TPhotoSet::WithoutExifThumbnail ? f.withoutFiles
                                                                                   : f.allFiles;
  if (files.size() != std::size_t(kFiles)) {
    SkipBenchmark(state, "photo fixtures absent");
    return;
  }
  std::map<std::string, TRun> sums;
  // A peer that complains about some photo (a damaged fixture) still made the others: its
  // time counts and the complaint is shown as a counter.
  auto add = [&sums](const char* name, TRun run) {
    sums[name].seconds += run.seconds;
    sums[name].cpuSeconds += run.cpuSeconds;
    sums[name].mainCpuSeconds += run.mainCpuSeconds;
    sums[name].workSeconds += run.workSeconds;
    sums[name].workCpuSeconds += run.workCpuSeconds;
    sums[name].peakKiB = std::max(sums[name].peakKiB, run.peakKiB);
    sums[name].ok = sums[name].ok && run.ok;
    return run;
  };
  const fs::path& folder = withThumbnails                       ? f.withThumb
                           : set == TPhotoSet::WithoutExifThumbnail ? f.without
                                                                    : f.all;
  for (auto _ : state) {
    state.SetIterationTime(add("ours_draft", Ours(folder, TIVThumbnailMode::tmDraft)).seconds);
    add("ours_draft_1worker", Ours(folder, TIVThumbnailMode::tmDraft, 1));
    add("ours_draft_2workers", Ours(folder, TIVThumbnailMode::tmDraft, 2));
    add("ours_draft_1worker_after_a_folder", Ours(folder, TIVThumbnailMode::tmDraft, 1, TStart::AfterAFolder));
    add("ours_draft_2workers_after_a_folder", Ours(folder, TIVThumbnailMode::tmDraft, 2, TStart::AfterAFolder));
    {
      // One worker and two beside another program busy on one of the cores (after a first
      // folder, as a program meets a folder): the workers must not give that program more of
      // the core than the caller alone would.
      const TBusyCore busy;
      if (busy.Busy()) {
        add("ours_draft_1worker_beside_a_busy_core",
            Ours(folder, TIVThumbnailMode::tmDraft, 1, TStart::AfterAFolder));
        add("ours_draft_2workers_beside_a_busy_core",
            Ours(folder, TIVThumbnailMode::tmDraft, 2, TStart::AfterAFolder));
      }
    }
    add("ours_fine", Ours(folder, TIVThumbnailMode::tmFine));
    add("vips", Vips(files));
    if (withThumbnails) add("exiftool", Exiftool(files));
  }
  // Every run of ours must have listed every photo (a peer's complaint is only shown).
  for (const auto& [name, run] : sums)
    if (name.rfind("ours", 0) == 0 && !run.ok) {
      state.SkipWithError("the thumbnail view did not list every photo");
      return;
    }
  double n = double(state.iterations());
  for (const auto& [name, run] : sums) {
    state.counters[name + "_ms"] = run.seconds / n * 1000;
    state.counters[name + "_cpu_ms"] = run.cpuSeconds / n * 1000;
    state.counters[name + "_peak_MiB"] = double(run.peakKiB) / 1024;
    if (run.workSeconds > 0) state.counters[name + "_listing_ms"] = run.workSeconds / n * 1000;
    if (!run.ok) state.counters[name + "_exit_nonzero"] = 1;
  }
  // The ratios take each side's start off: ours', the program listing nothing; the peers', their
  // version runs.
  const double oursStart = StartUpSeconds({BenchProgram("qb_list_thumbnails")}) * n,
               vipsStart = StartUpSeconds({"vipsthumbnail", "--vips-version"}) * n;
  auto work = [&](const char* name, double start) { return sums[name].seconds - start; };
  state.counters["ours_start_ms"] = oursStart / n * 1000;
  state.counters["vips_start_ms"] = vipsStart / n * 1000;
  state.counters["speedup_vs_vips"] = work("vips", vipsStart) / work("ours_draft", oursStart);
  state.counters["speedup_fine_vs_vips"] = work("vips", vipsStart) / work("ours_fine", oursStart);
  state.counters["speedup_vs_1worker"] = work("ours_draft_1worker", oursStart) / work("ours_draft", oursStart);
  state.counters["speedup_2workers_vs_1worker"] =
      work("ours_draft_1worker", oursStart) / work("ours_draft_2workers", oursStart);
  // The folder's listing alone, timed inside the program: the first folder of a fresh process,
  // and one after a first folder.
  auto listing = [&](const char* name) { return sums[name].workSeconds; };
  state.counters["speedup_2workers_vs_1worker_listing"] =
      listing("ours_draft_1worker") / listing("ours_draft_2workers");
  state.counters["speedup_2workers_vs_1worker_after_a_folder"] =
      listing("ours_draft_1worker_after_a_folder") / listing("ours_draft_2workers_after_a_folder");
  if (sums.count("ours_draft_2workers_beside_a_busy_core"))
    state.counters["speedup_2workers_vs_1worker_beside_a_busy_core"] =
        listing("ours_draft_1worker_beside_a_busy_core") / listing("ours_draft_2workers_beside_a_busy_core");
  // On a machine this busy the wall times hardly show what two free cores would give; the CPU
  // times of the listing alone (the start-up, one thread's work, left out on both sides) do: what
  // the second worker costs beyond the first (two workers' CPU time over one's), and the time two
  // free cores would take at best (the loader's thread or half the work, the longer), over one
  // worker's CPU time.
  const TRun& one = sums["ours_draft_1worker"];
  const TRun& two = sums["ours_draft_2workers"];
  state.counters["cpu_2workers_vs_1worker"] = two.workCpuSeconds / one.workCpuSeconds;
  state.counters["ours_draft_2workers_loader_cpu_ms"] = two.mainCpuSeconds / n * 1000;
  state.counters["cpu_speedup_2cores_vs_1worker"] =
      one.workCpuSeconds / std::max(two.mainCpuSeconds, two.workCpuSeconds / 2);
  state.counters["workers"] = ParallelWorkerCount(kThumbnailFrameBytes);
  if (withThumbnails) {
    const double exiftoolStart = StartUpSeconds({"exiftool", "-ver"}, 3) * n;
    state.counters["exiftool_start_ms"] = exiftoolStart / n * 1000;
    state.counters["speedup_vs_exiftool"] = work("exiftool", exiftoolStart) / work("ours_draft", oursStart);
  }
}

void BM_Thumbnails200WithExifThumbnail(benchmark::State& state) { Compare(state, TPhotoSet::WithExifThumbnail); }
BENCHMARK(BM_Thumbnails200WithExifThumbnail)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Thumbnails200WithoutExifThumbnail(benchmark::State& state) { Compare(state, TPhotoSet::WithoutExifThumbnail); }
BENCHMARK(BM_Thumbnails200WithoutExifThumbnail)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Thumbnails200AllFixtures(benchmark::State& state) { Compare(state, TPhotoSet::All); }
BENCHMARK(BM_Thumbnails200AllFixtures)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
