// The export command end to end: a 20-page album with one 6000 x 4000 photo a page exported as
// a landscape A4 PDF, as JPEG and as BMP files (1600 px, quality 90) through the main window,
// each run in a fresh home so that the display images are built as in a first export. Ours runs
// with one worker and with all cores in the same run; the peers work on the same photos: img2pdf
// for the PDF, vipsthumbnail (reducing each photo to the same pixels) for the JPEG files; the
// BMP files have none.
// Ours runs in this process; the peers' times are their processes' less their start-up, and no
// ratio is formed against them; pdf_per_jpeg and speedup compare ours with ours.
// Each reports its time and output size, and ours the process's peak memory during the export
// above what it held before (the frames in flight are held to a budget of
// kParallelFrameBudget). Beside them, the PDF and the JPEG export of the same pages side by side
// with the display images built, for two album shapes.
#include "app/FrmQB_ExportOptions.h"
#include "app/FrmQB_Main.h"
#include "model/AppFolders.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Shell.h"

#include "BenchMainWindow.h"
#include "BenchPhotos.h"
#include "CpuClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 20;
constexpr int kWidth = 6000, kHeight = 4000;

// The twenty photos, made once per run in a scratch folder of their own.
struct TExportPhotos {
  String folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-export-bench"));
  std::vector<String> files;
  ~TExportPhotos() {
    std::error_code ignored;
    std::filesystem::remove_all(StringToUtf8(folder), ignored);
  }
  TExportPhotos() {
    for (int i = 0; i < kPages; ++i) {
      std::string bytes;
      if (EncodeImage(PhotoLikeImage(kWidth, kHeight, i), TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok)
        std::abort();
      files.push_back(folder + u"photo" + IntToStr(i) + u".jpg");
      AtomicWriteFile(files.back(), bytes);
    }
  }
};

TExportPhotos& LargePhotos() {
  static TExportPhotos photos;
  return photos;
}

struct TRun {
  double seconds = 0;
  std::int64_t bytes = -1;
  double peakMB = -1;  // the peak resident memory during the run above the memory before it
  double guiSeconds = 0;  // the CPU time of the thread that ran the export (the GUI thread)
  double cpuSeconds = 0;  // the CPU time of the process's threads
};

// The process's resident memory and its peak in kB, from /proc; the peak starts again from the
// current size after ResetPeakMemory (-1 where the system does not offer it).
std::int64_t StatusKB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  return -1;
}
bool ResetPeakMemory() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return bool(refs);
}

std::int64_t OutputBytes(const std::filesystem::path& folder) {
  std::int64_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("album", 0) == 0)
      bytes += std::int64_t(entry.file_size());
  return bytes;
}

// A window over a fresh home with the album made (not timed), then the export command.
TRun QuiltbookRun(const TExportPhotos& photos, TExportFormat format) {
  TScratchHome home;
  auto w = ShownWindowWithNewAlbum();
  for (int i = 1; i < kPages; ++i) w->AddPage();
  TQB_Album* album = w->CurrentAlbum();
  for (int i = 0; i < kPages; ++i) {
    auto* photo = new TQB_Photo();
    photo->FilePath = photos.files[i];
    photo->Left = 15000, photo->Top = 10000, photo->Width = 390000, photo->Height = 260000;
    album->GetItem(i)->Photos().Add(photo);
    w->Albums()->AllPhotos().AddObject(photo->FilePath, photo);
  }
  const char* ext = format == TExportFormat::efPdf ? ".pdf" : format == TExportFormat::efJpeg ? ".jpg" : ".bmp";
  const String target = Utf8ToString((home.path / (std::string("album") + ext)).string());
  SetExportOptionsHandlerForTesting([format](TFrmExportOptions& dialog) {
    TExportChoices choices = dialog.Choices();
    choices.Format = format;
    dialog.SetChoices(choices);
    return int(mrOk);
  });
  SetFileDialogHandlerForTesting([&](const char*, const String&, std::vector<String>& paths) {
    paths = {target};
    return true;
  });
  const std::int64_t before = StatusKB("VmRSS");
  const bool peak = ResetPeakMemory();
  auto start = std::chrono::steady_clock::now();
  w->Action(u"actPrint")->Execute();
  auto end = std::chrono::steady_clock::now();
  const std::int64_t high = StatusKB("VmHWM");
  SetExportOptionsHandlerForTesting(nullptr);
  SetFileDialogHandlerForTesting(nullptr);
  w.reset();
  return {std::chrono::duration<double>(end - start).count(), OutputBytes(home.path),
          peak && before >= 0 && high >= 0 ? double(high - before) / 1024 : -1};
}

// The seconds a command takes through the shell; -1 when it fails.
double CommandSeconds(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  int rc = std::system((command + " >/dev/null 2>&1").c_str());
  auto end = std::chrono::steady_clock::now();
  return rc != 0 ? -1 : std::chrono::duration<double>(end - start).count();
}

// A peer's process less its start-up (the median of 3 runs of its version command, once per
// run), so that its time compares with ours in this process.
TRun ToolRun(const std::string& command, const String& target, const std::string& versionCommand) {
  static std::map<std::string, double> starts;
  if (!starts.count(versionCommand)) {
    double runs[3] = {CommandSeconds(versionCommand), CommandSeconds(versionCommand), CommandSeconds(versionCommand)};
    std::sort(std::begin(runs), std::end(runs));
    starts[versionCommand] = std::max(0.0, runs[1]);
  }
  const double seconds = CommandSeconds(command);
  if (seconds < 0) return {-1, -1};
  return {seconds - starts[versionCommand], FileSize(target)};
}

TRun Img2PdfRun(const TExportPhotos& photos) {
  const String target = photos.folder + u"img2pdf.pdf";
  std::string command = "img2pdf --pagesize 'A4^T' -o '" + StringToUtf8(target) + "'";
  for (const String& file : photos.files) command += " '" + StringToUtf8(file) + "'";
  return ToolRun(command, target, "img2pdf --version");
}

// vipsthumbnail reduces each photo to the export's 1600 x 1067 pixels (shrinking the JPEG while
// it decodes) and writes it as JPEG of the same quality.
TRun VipsRun(const TExportPhotos& photos) {
  TRun sum{0, 0};
  for (std::size_t i = 0; i < photos.files.size(); ++i) {
    const String target = photos.folder + u"vips" + IntToStr(int(i)) + u".jpg";
    TRun run = ToolRun("vipsthumbnail '" + StringToUtf8(photos.files[i]) + "' -s 1600x1067 -o '" +
                           StringToUtf8(target) + "[Q=90]'",
                       target, "vipsthumbnail --vips-version");
    if (run.bytes < 0) return {-1, -1};
    sum.seconds += run.seconds;
    sum.bytes += run.bytes;
  }
  return sum;
}

TRun QuiltbookRunWithWorkers(const TExportPhotos& photos, TExportFormat format, int workers) {
  SetParallelWorkerLimit(workers);
  TRun run = QuiltbookRun(photos, format);
  SetParallelWorkerLimit(0);
  return run;
}

// Ours with one worker and with all cores, then the peer (one that reports -1 when missing).
void ExportBench(benchmark::State& state, TExportFormat format) {
  PrepareMainWindowBench();
  // The folder is not to be opened in a file manager.
  SetShellCommandRecorderForTesting([](const String&, const std::vector<String>&) {});
  TExportPhotos& photos = LargePhotos();
  TRun sums[3];
  for (auto _ : state) {
    TRun runs[3] = {QuiltbookRunWithWorkers(photos, format, 1), QuiltbookRunWithWorkers(photos, format, 0),
                    format == TExportFormat::efPdf    ? Img2PdfRun(photos)
                    : format == TExportFormat::efJpeg ? VipsRun(photos)
                                                      : TRun{}};
    for (int i = 0; i < 3; ++i) {
      sums[i].seconds += runs[i].seconds;
      sums[i].bytes = runs[i].bytes;
      sums[i].peakMB = std::max(sums[i].peakMB, runs[i].peakMB);
    }
  }
  SetShellCommandRecorderForTesting(nullptr);
  const double n = double(state.iterations());
  state.counters["workers"] = ParallelWorkerCount(0);
  state.counters["budget_MB"] = double(kParallelFrameBudget) / (1 << 20);
  const char* names[3] = {"quiltbook_1worker", "quiltbook", format == TExportFormat::efPdf ? "img2pdf" : "vipsthumbnail"};
  for (int i = 0; i < (format == TExportFormat::efBmp ? 2 : 3); ++i) {
    state.counters[std::string(names[i]) + "_ms"] = sums[i].bytes < 0 ? -1 : sums[i].seconds / n * 1000;
    state.counters[std::string(names[i]) + "_MB"] = sums[i].bytes < 0 ? -1 : sums[i].bytes / 1e6;
    if (i < 2) state.counters[std::string(names[i]) + "_peak_MB"] = sums[i].peakMB;
  }
  if (sums[1].seconds > 0) state.counters["speedup"] = sums[0].seconds / sums[1].seconds;
}

// The PDF and the JPEG export of the same pages side by side, with the display images built by
// an export before the timed ones, so both formats do the same showing and painting and differ
// only in what they make of the pictures. Two album shapes: 20 pages of one 6000 x 4000 photo
// each, and a trip of 9 landscape pages with 4 photos of 3000 x 2000 each. All runs are ours, in
// this process, on the cores the process may run on (run it under taskset for a given number),
// so every ratio compares ours with ours; "all" workers are as many as those cores.
// A round exports the four kinds (PDF and JPEG, with one worker and with all) twice, in the order
// A B C D D C B A, so that a machine getting busier or quieter during the round weighs on each
// kind alike; each ratio is formed within the round, from the two runs of each kind, and the
// median over the rounds is reported with the lowest and highest (the spread shows how far the
// machine let the rounds differ): pdf_per_jpeg_1worker and pdf_per_jpeg (the time of the PDF
// export per the JPEG export's), jpeg_speedup and pdf_speedup (one worker's time per all
// workers'). The _ms counters are the medians of the single runs. Where the time goes, as medians
// of each run's CPU time per its time: _gui_busy for the thread running the export (the GUI
// thread), _cores_busy for the whole process (at most the number of cores); with all workers, a
// GUI thread busy well below 1 waits for the workers, and cores busy well below their number wait
// for the GUI thread or each other. jpeg_cpu_per_1worker and pdf_cpu_per_1worker: the CPU time of
// the process with all workers per its CPU time with one, per round (median, lowest, highest); a
// speed-up is the cores busy with all workers per those with one, divided by it, so that it
// shows how much of a speed-up the machine's cores take back when they all run (a core that
// runs slower while the others run too, the threads' own overhead).
// One worker is not one thread: the pages whose canvases were given up since the export before
// (the window keeps only the canvases near the page shown) have their display pictures built
// again, and with one worker those are built on a thread of their own while the page's canvas
// is made, so the one-worker runs of the PDF keep a little more than one core busy (about 1.03
// for the 20 large pages) and the speed-up of all workers is measured against that.
constexpr int kTripPages = 9, kTripPhotosPerPage = 4;
constexpr int kTripWidth = 3000, kTripHeight = 2000;

struct TTripPhotos {
  String folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-trip-bench"));
  std::vector<String> files;
  ~TTripPhotos() {
    std::error_code ignored;
    std::filesystem::remove_all(StringToUtf8(folder), ignored);
  }
  TTripPhotos() {
    for (int i = 0; i < kTripPages * kTripPhotosPerPage; ++i) {
      std::string bytes;
      if (EncodeImage(PhotoLikeImage(kTripWidth, kTripHeight, i), TImageFileFormat::Jpeg, bytes, 90) !=
          TImageCodecStatus::Ok)
        std::abort();
      files.push_back(folder + u"trip" + IntToStr(i) + u".jpg");
      AtomicWriteFile(files.back(), bytes);
    }
  }
};

// One export of the window's album in the format; its time and output size.
TRun TimedExport(TfrmAlbumMain& w, const std::filesystem::path& folder, TExportFormat format, int workers) {
  std::vector<std::filesystem::path> earlier;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("album", 0) == 0)
      earlier.push_back(entry.path());
  for (const auto& file : earlier) std::filesystem::remove(file);
  const String target = Utf8ToString((folder / (format == TExportFormat::efPdf ? "album.pdf" : "album.jpg")).string());
  SetExportOptionsHandlerForTesting([format](TFrmExportOptions& dialog) {
    TExportChoices choices = dialog.Choices();
    choices.Format = format;
    dialog.SetChoices(choices);
    return int(mrOk);
  });
  SetFileDialogHandlerForTesting([&](const char*, const String&, std::vector<String>& paths) {
    paths = {target};
    return true;
  });
  SetParallelWorkerLimit(workers);
  const double gui = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  auto start = std::chrono::steady_clock::now();
  w.Action(u"actPrint")->Execute();
  auto end = std::chrono::steady_clock::now();
  const double guiSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - gui;
  const double cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  SetParallelWorkerLimit(0);
  SetExportOptionsHandlerForTesting(nullptr);
  SetFileDialogHandlerForTesting(nullptr);
  return {std::chrono::duration<double>(end - start).count(), OutputBytes(folder), -1, guiSeconds, cpuSeconds};
}

// A photo placed on a page, in the album's units.
struct TPlacedPhoto {
  int page;
  String file;
  int left, top, width, height;
};

void PdfVsJpegBench(benchmark::State& state, const std::vector<TPlacedPhoto>& placed, int pages) {
  PrepareMainWindowBench();
  SetShellCommandRecorderForTesting([](const String&, const std::vector<String>&) {});
  TScratchHome home;
  {
    auto w = ShownWindowWithNewAlbum();
    for (int i = 1; i < pages; ++i) w->AddPage();
    TQB_Album* album = w->CurrentAlbum();
    for (const TPlacedPhoto& p : placed) {
      auto* photo = new TQB_Photo();
      photo->FilePath = p.file;
      photo->Left = p.left, photo->Top = p.top, photo->Width = p.width, photo->Height = p.height;
      album->GetItem(p.page)->Photos().Add(photo);
      w->Albums()->AllPhotos().AddObject(photo->FilePath, photo);
    }
    (void)TimedExport(*w, home.path, TExportFormat::efJpeg, 0);  // builds the display images
    // The kinds: pdf_1worker, jpeg_1worker, pdf, jpeg.
    const char* names[4] = {"pdf_1worker", "jpeg_1worker", "pdf", "jpeg"};
    std::vector<double> seconds[4], guiBusy[4], coresBusy[4];
    std::int64_t bytes[4] = {0, 0, 0, 0};
    // The ratios of each round: PDF per JPEG with one worker and with all; one worker per all
    // for JPEG and for PDF.
    const char* ratioNames[6] = {"pdf_per_jpeg_1worker", "pdf_per_jpeg", "jpeg_speedup", "pdf_speedup",
                                 "jpeg_cpu_per_1worker", "pdf_cpu_per_1worker"};
    std::vector<double> ratios[6];
    for (auto _ : state) {
      double round[4] = {0, 0, 0, 0}, cpu[4] = {0, 0, 0, 0};
      for (int k : {0, 1, 2, 3, 3, 2, 1, 0}) {
        const bool pdf = k % 2 == 0;
        const TRun run = TimedExport(*w, home.path, pdf ? TExportFormat::efPdf : TExportFormat::efJpeg, k < 2 ? 1 : 0);
        seconds[k].push_back(run.seconds);
        guiBusy[k].push_back(run.guiSeconds / run.seconds);
        coresBusy[k].push_back(run.cpuSeconds / run.seconds);
        bytes[k] = run.bytes;
        round[k] += run.seconds;
        cpu[k] += run.cpuSeconds;
      }
      ratios[0].push_back(round[0] / round[1]);
      ratios[1].push_back(round[2] / round[3]);
      ratios[2].push_back(round[1] / round[3]);
      ratios[3].push_back(round[0] / round[2]);
      ratios[4].push_back(cpu[3] / cpu[1]);
      ratios[5].push_back(cpu[2] / cpu[0]);
    }
    auto median = [](std::vector<double> values) {
      std::sort(values.begin(), values.end());
      const std::size_t n = values.size();
      return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    for (int i = 0; i < 6; ++i) {
      if (i < 4) {
        state.counters[std::string(names[i]) + "_ms"] = median(seconds[i]) * 1000;
        state.counters[std::string(names[i]) + "_MB"] = double(bytes[i]) / 1e6;
        state.counters[std::string(names[i]) + "_gui_busy"] = median(guiBusy[i]);
        state.counters[std::string(names[i]) + "_cores_busy"] = median(coresBusy[i]);
      }
      state.counters[ratioNames[i]] = median(ratios[i]);
      state.counters[std::string(ratioNames[i]) + "_lo"] = *std::min_element(ratios[i].begin(), ratios[i].end());
      state.counters[std::string(ratioNames[i]) + "_hi"] = *std::max_element(ratios[i].begin(), ratios[i].end());
    }
    state.counters["workers"] = ParallelWorkerCount(0);
  }
  SetShellCommandRecorderForTesting(nullptr);
}

void BM_AlbumPdfVsJpegExport9Pages(benchmark::State& state) {
  static TTripPhotos photos;
  std::vector<TPlacedPhoto> placed;
  for (int page = 0; page < kTripPages; ++page)
    for (int k = 0; k < kTripPhotosPerPage; ++k)
      // Two by two on the page, each 3:2.
      placed.push_back({page, photos.files[std::size_t(page * kTripPhotosPerPage + k)], 15000 + (k % 2) * 200000,
                        10000 + (k / 2) * 135000, 180000, 120000});
  PdfVsJpegBench(state, placed, kTripPages);
}
BENCHMARK(BM_AlbumPdfVsJpegExport9Pages)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_AlbumPdfVsJpegExport20LargePages(benchmark::State& state) {
  std::vector<TPlacedPhoto> placed;
  for (int page = 0; page < kPages; ++page)
    placed.push_back({page, LargePhotos().files[std::size_t(page)], 15000, 10000, 390000, 260000});
  PdfVsJpegBench(state, placed, kPages);
}
BENCHMARK(BM_AlbumPdfVsJpegExport20LargePages)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_AlbumPdfExport20PagesVsImg2pdf(benchmark::State& state) { ExportBench(state, TExportFormat::efPdf); }
BENCHMARK(BM_AlbumPdfExport20PagesVsImg2pdf)->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_AlbumJpegExport20PagesVsVips(benchmark::State& state) { ExportBench(state, TExportFormat::efJpeg); }
BENCHMARK(BM_AlbumJpegExport20PagesVsVips)->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_AlbumBmpExport20Pages(benchmark::State& state) { ExportBench(state, TExportFormat::efBmp); }
BENCHMARK(BM_AlbumBmpExport20Pages)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
