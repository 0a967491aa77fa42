// The set's photo index on a large album set: 40 albums of 3,000 photos (120,000), as the start
// reads them from the project file and the album files. Figures: the whole load (project file,
// album files, index), and the index alone built from the set's paths in the order the load
// reads them, each put in place as it comes (the peer) or all sorted at once at the end.
#include "BenchAlbums.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kAlbums = 40;
constexpr int kPagesPerAlbum = 300;

struct TLargeSetFixture : TBenchSavedSet {
  TLargeSetFixture() : TBenchSavedSet(u"qb-photo-index-bench", kAlbums, kPagesPerAlbum) {
    for (const TQB_Album* album : set)
      for (const TQB_Page* page : *album)
        for (TQB_Photo* photo : page->Photos()) photos.push_back(photo);
  }
  std::vector<TQB_Photo*> photos;  // in the order a load reads them
};

TLargeSetFixture& Fixture() {
  static TLargeSetFixture fixture;
  return fixture;
}

// The start's load of the whole set.
void BM_LargeSetLoad120000Photos(benchmark::State& state) {
  TLargeSetFixture& f = Fixture();
  LoadSavedSet(state, f);
  state.counters["photos"] = static_cast<double>(f.photos.size());
}
BENCHMARK(BM_LargeSetLoad120000Photos)->Iterations(2)->Unit(benchmark::kSecond);

// The index alone: Arg 0 puts each photo in place as it comes (the peer), Arg 1 sorts them
// together at the end, as the loads do.
void BM_PhotoIndexBuild120000Photos(benchmark::State& state) {
  TLargeSetFixture& f = Fixture();
  const bool deferred = state.range(0) != 0;
  for (auto _ : state) {
    TStringList index;
    index.SetDuplicates(TDuplicates::dupAccept);
    index.SetSorted(true);
    {
      TDeferSortScope deferSort(deferred ? &index : nullptr);
      for (TQB_Photo* photo : f.photos) index.AddObject(photo->FilePath, photo);
    }
    benchmark::DoNotOptimize(index.Count());
  }
  state.SetLabel(deferred ? "sorted at the end" : "one by one (peer)");
  state.counters["photos"] = static_cast<double>(f.photos.size());
}
BENCHMARK(BM_PhotoIndexBuild120000Photos)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
