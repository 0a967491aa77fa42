// Saving and loading an album set of 5,000 photos: 10 albums of 50 pages, each page with 10
// photos, a caption and 3 memos linked to photos, through the project file and album files.
// In this process; no peer.
#include "BenchAlbums.h"
#include "model/AppFolders.h"
#include "model/XmlProject.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kAlbums = 10;
constexpr int kPagesPerAlbum = 50;

struct TSetFixture : TBenchSavedSet {
  TSetFixture() : TBenchSavedSet(u"qb-album-bench", kAlbums, kPagesPerAlbum) {}
};

TSetFixture& Fixture() {
  static TSetFixture fixture;
  return fixture;
}

// Project file, then every album file, each written atomically.
void BM_AlbumSetSave5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) f.set.saveToFile(f.project, false);
  state.SetBytesProcessed(state.iterations() * f.bytes);
  state.counters["photos"] = f.set.AllPhotos().Count();
  state.counters["file_bytes"] = static_cast<double>(f.bytes);
}
BENCHMARK(BM_AlbumSetSave5000Photos)->Unit(benchmark::kMillisecond);

// Start-up load: sample albums written, project file and album files read, index built.
void BM_AlbumSetLoad5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  LoadSavedSet(state, f);
  state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_AlbumSetLoad5000Photos)->Unit(benchmark::kMillisecond);

// The undo snapshot: the whole set into one in-memory document with inline albums, and back.
void BM_AlbumSetSnapshotRoundTrip5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) {
    TXMLProject snapshot(false);
    f.set.saveToXML(*snapshot.RootItem(), true);
    TQB_Albums restored;
    restored.loadFromXML(*snapshot.RootItem());
    benchmark::DoNotOptimize(restored.AllPhotos().Count());
    state.PauseTiming();
    restored.freeAllAlbums();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AlbumSetSnapshotRoundTrip5000Photos)->Unit(benchmark::kMillisecond);

// Freeing the set: every page takes its photos out of the shared index.
void BM_AlbumSetFree5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto loaded = std::make_unique<TQB_Albums>();
    loaded->loadFromFile(f.project);
    state.ResumeTiming();
    loaded->freeAllAlbums();
  }
}
BENCHMARK(BM_AlbumSetFree5000Photos)->Unit(benchmark::kMillisecond);

}  // namespace
