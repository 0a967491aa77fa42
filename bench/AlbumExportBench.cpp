// The export command end to end: a 20-page album with one 6000 x 4000 photo a page exported as
// a landscape A4 PDF (1600 px, quality 90) through the main window, each run in a fresh home so
// that the display images are built as in a first export; img2pdf on the same photos as the
// peer. Ours runs with one worker and with all cores. Each reports its time and the file size.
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

struct TRun {
  double seconds = 0;
  std::int64_t bytes = -1;
};

// A window over a fresh home with the album made (not timed), then the export command.
TRun QuiltbookRun(const TExportPhotos& photos) {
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
  const String target = Utf8ToString((home.path / "album.pdf").string());
  SetExportOptionsHandlerForTesting([](TFrmExportOptions&) { return int(mrOk); });
  SetFileDialogHandlerForTesting([&](const char*, const String&, std::vector<String>& paths) {
    paths = {target};
    return true;
  });
  auto start = std::chrono::steady_clock::now();
  w->Action(u"actPrint")->Execute();
  auto end = std::chrono::steady_clock::now();
  SetExportOptionsHandlerForTesting(nullptr);
  SetFileDialogHandlerForTesting(nullptr);
  w.reset();
  return {std::chrono::duration<double>(end - start).count(), FileSize(target)};
}

TRun Img2PdfRun(const TExportPhotos& photos) {
  const String target = photos.folder + u"img2pdf.pdf";
  std::string command = "img2pdf --pagesize 'A4^T' -o '" + StringToUtf8(target) + "'";
  for (const String& file : photos.files) command += " '" + StringToUtf8(file) + "'";
  auto start = std::chrono::steady_clock::now();
  int rc = std::system((command + " >/dev/null 2>&1").c_str());
  auto end = std::chrono::steady_clock::now();
  if (rc != 0) return {-1, -1};
  return {std::chrono::duration<double>(end - start).count(), FileSize(target)};
}

TRun QuiltbookRunWithWorkers(const TExportPhotos& photos, int workers) {
  SetParallelWorkerLimit(workers);
  TRun run = QuiltbookRun(photos);
  SetParallelWorkerLimit(0);
  return run;
}

// Ours with one worker and with all cores, then the peer.
void BM_AlbumPdfExport20PagesVsImg2pdf(benchmark::State& state) {
  PrepareMainWindowBench();
  // The folder is not to be opened in a file manager.
  SetShellCommandRecorderForTesting([](const String&, const std::vector<String>&) {});
  static TExportPhotos photos;
  TRun sums[3];
  for (auto _ : state) {
    TRun runs[3] = {QuiltbookRunWithWorkers(photos, 1), QuiltbookRunWithWorkers(photos, 0), Img2PdfRun(photos)};
    for (int i = 0; i < 3; ++i) {
      sums[i].seconds += runs[i].seconds;
      sums[i].bytes = runs[i].bytes;
    }
  }
  SetShellCommandRecorderForTesting(nullptr);
  const double n = double(state.iterations());
  state.counters["workers"] = ParallelWorkerCount(0);
  const char* names[3] = {"quiltbook_1worker", "quiltbook", "img2pdf"};
  for (int i = 0; i < 3; ++i) {
    state.counters[std::string(names[i]) + "_ms"] = sums[i].bytes < 0 ? -1 : sums[i].seconds / n * 1000;
    state.counters[std::string(names[i]) + "_MB"] = sums[i].bytes < 0 ? -1 : sums[i].bytes / 1e6;
  }
}
BENCHMARK(BM_AlbumPdfExport20PagesVsImg2pdf)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
