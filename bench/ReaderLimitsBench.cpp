// Readers of damaged files whose cost used to grow with the square of their size: an INI file
// of distinct names (one section of keys, or a section per name) and a thumbnail cache index
// of records in descending key order. Each at two sizes, so that the times show the growth; all
// in this process, the two sizes of a reader compared with each other.
#include "BenchAlbums.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Streams.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// state.range(0): KiB of names; state.range(1): 1 for a section per name.
void BM_IniDistinctNames(benchmark::State& state) {
  TBenchFolder dir(u"qb-ini-bench");
  const String file = dir.Path() + u"damaged.ini";
  const bool sections = state.range(1) != 0;
  std::string text = sections ? "" : "[S]\n";
  for (int i = 0; text.size() < std::size_t(state.range(0)) * 1024; ++i) {
    const std::string name = "key" + std::to_string(i);
    text += sections ? "[" + name + "]\n" : name + "=1\n";
  }
  AtomicWriteFile(file, text);
  for (auto _ : state) {
    TIniFile ini(file);
    benchmark::DoNotOptimize(ini.SectionExists(u"S"));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_IniDistinctNames)
    ->Args({256, 0})->Args({1024, 0})->Args({256, 1})->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);

// state.range(0): records of 20 bytes (a key and length 0), keys falling.
void BM_ThumbnailCacheIndexDescending(benchmark::State& state) {
  const auto count = std::uint32_t(state.range(0));
  std::string bytes(std::size_t(count) * 20, '\0');
  for (std::uint32_t i = 0; i < count; ++i) {
    char* record = &bytes[std::size_t(i) * 20];
    const std::uint32_t key = count - i;
    record[1] = 0x40;
    for (int k = 0; k < 4; ++k) record[2 + k] = char((key >> (8 * (3 - k))) & 0xFF);
  }
  for (auto _ : state) {
    TMemoryStream file(bytes);
    THashList index;
    index.Assign(ReadThumbnailCacheIndex(file, true));
    benchmark::DoNotOptimize(index.Count());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ThumbnailCacheIndexDescending)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
