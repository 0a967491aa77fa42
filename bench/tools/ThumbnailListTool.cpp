// Ours as a whole process: the thumbnails (120 pixels) of a folder's pictures made into a new
// cache file, as the thumbnail view lists a folder. Usage:
//   qb_list_thumbnails <folder> <cache file> draft|fine <workers> [<first cache file>]
//   qb_list_thumbnails                 (starts up and lists nothing)
// Workers 0 are as many as the cores. The workers are started as the program starts them once its
// first window is painted, and waited for, as they are up by the time a user opens a folder
// (with QB_NO_WORKERS_AHEAD set the listing starts them). With a first cache file the folder is
// listed into that one first, as a program that has run a while meets a folder (its threads'
// heaps and code warm).
// Prints the seconds of the last listing, the CPU seconds its thread spent on it and those the
// whole process spent on it (its workers too); exits 0 when every listing took every file of the
// folder.
#include "CpuClock.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/FileSearch.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StartupHeap.h"
#include "platform/runtime/Threads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

int FilesIn(const String& folder) {
  int files = 0;
  for (const TSearchRec& rec : FindEntries(IncludeTrailingPathDelimiter(folder) + u"*.*"))
    if (!(rec.Attr & faDirectory)) ++files;
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the program sets it up before its first window, and after it.
  BeginStartupHeap();
  EndStartupHeap();
  if (argc < 5) return argc == 1 ? 0 : 2;
  const String folder = Utf8ToString(argv[1]);
  const TIVThumbnailMode mode = std::strcmp(argv[3], "fine") == 0 ? TIVThumbnailMode::tmFine : TIVThumbnailMode::tmDraft;
  SetParallelWorkerLimit(std::atoi(argv[4]));
  // The program starts its workers once its first window is painted, well before the user opens
  // a folder; here they are waited for (a few milliseconds at most).
  if (const int workers = ParallelWorkerCount(0); workers > 1 && !std::getenv("QB_NO_WORKERS_AHEAD")) {
    StartWorkersAhead(workers, TThreadPriority::tpLower);
    for (int i = 0; i < 20000 && WorkersParked(TThreadPriority::tpLower) < workers; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  const int files = FilesIn(folder);
  double seconds = 0, threadCpuSeconds = 0, processCpuSeconds = 0;
  bool all = true;
  auto list = [&](const char* cacheFile) {
    TImageListView view;
    view.SetCacheFileName(Utf8ToString(cacheFile));
    view.SetThumbSize(120);
    view.SetThumbnailMode(mode);
    const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    all = view.AddImageFiles(folder, true) == files && all;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    threadCpuSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    processCpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
  };
  if (argc > 5) list(argv[5]);
  list(argv[2]);
  std::printf("%.6f %.6f %.6f\n", seconds, threadCpuSeconds, processCpuSeconds);
  return all && files > 0 ? 0 : 1;
}
