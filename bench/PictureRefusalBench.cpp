// CPU time and peak memory of the work a picture file costs that the decoders refuse before it is
// read whole: TIFFs whose one directory would make libtiff copy a 256 KiB blob once for each of
// 4,000 tags (a gigabyte), the directory with its next offset, and ending the file without it.
// Each is read as a header and a full decode, built into a display picture and into an image list
// box item, each a whole process; a limit of 1 s CPU and 300 MiB stands beside them
// (limit_cpu_s, limit_MiB). ok: the process ended with status 0 (the file decoded, a display
// picture built, an item that took the size its header states). No peer reads such a file.
#include "PeerProcess.h"

#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kFiles[] = {"image-list-box-tiff-4000-tags-one-blob.bin", "image-list-box-tiff-directory-ends-file.bin"};
const char* const kWays[] = {"header and decode", "display picture", "list box item"};

// range(0): the file; range(1): the way it is read.
void BM_PictureRefusedBeforeItIsRead(benchmark::State& state) {
  const std::string name = kFiles[state.range(0)];
  const int way = int(state.range(1));
  state.SetLabel(name + ", " + kWays[way]);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quiltbook-bench-refusals";
  std::filesystem::create_directories(dir / "cache");
  // The corpus file starts with the byte that chooses the item's view.
  const std::string bytes = ReadFileBytes(Utf8ToString(std::string(QB_SOURCE_DIR) + "/fuzz/corpus/ImageListBoxLoader/" + name));
  const std::string file = (dir / "item.tif").string();
  AtomicWriteFile(Utf8ToString(file), std::string_view(bytes).substr(bytes.empty() ? 0 : 1));
  const std::vector<std::string> command =
      way == 0   ? std::vector<std::string>{BenchProgram("qb_decode_image"), file, "--full"}
      : way == 1 ? std::vector<std::string>{BenchProgram("qb_display_image"), file, (dir / "cache").string() + "/"}
                 : std::vector<std::string>{BenchProgram("qb_list_box_item"), file};
  TProcessRun run;
  for (auto _ : state) {
    run = RunProcess(command);
    state.SetIterationTime(run.seconds);
  }
  state.counters["cpu_s"] = run.cpuSeconds;
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["limit_cpu_s"] = 1;
  state.counters["limit_MiB"] = 300;
  state.counters["ok"] = run.ok ? 1 : 0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PictureRefusedBeforeItIsRead)->ArgsProduct({{0, 1}, {0, 1, 2}})->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
