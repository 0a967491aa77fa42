// Load and save of an album document of 5,000 photos on 500 pages, as the model writes
// album files.
#include "BenchAlbums.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 500;

struct TAlbumFixture {
  TAlbumFixture() : doc(false), path(dir.Path() + u"album.qbf") {
    TQB_Albums set;
    BuildBenchAlbums(set, 1, kPages);
    set[0]->saveToXML(*doc.RootItem()->CreateChild(u"album", u""));
    set.freeAllAlbums();
    doc.SaveToFile(path);
    size = FileSize(path);
  }
  TXMLProject doc;
  TBenchFolder dir{u"qb-xml-bench"};
  String path;
  std::int64_t size = 0;
};

TAlbumFixture& Album() {
  static TAlbumFixture fixture;
  return fixture;
}

void BM_XmlAlbumSaveToFile(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state) album.doc.SaveToFile(album.path);
  state.SetBytesProcessed(state.iterations() * album.size);
  state.counters["file_bytes"] = static_cast<double>(album.size);
}
BENCHMARK(BM_XmlAlbumSaveToFile)->Unit(benchmark::kMillisecond);

void BM_XmlAlbumLoadFromFile(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state) {
    TXMLProject doc(false);
    doc.LoadFromFile(album.path);
    benchmark::DoNotOptimize(doc.RootItem());
  }
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumLoadFromFile)->Unit(benchmark::kMillisecond);

// The in-memory round trip of an undo snapshot: lines out, lines back into a tree.
void BM_XmlAlbumSnapshotRoundTrip(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state) {
    TStringList lines = album.doc.SaveToStringList();
    TXMLProject copy(false);
    copy.loadFromStringList(lines);
    benchmark::DoNotOptimize(copy.RootItem());
  }
}
BENCHMARK(BM_XmlAlbumSnapshotRoundTrip)->Unit(benchmark::kMillisecond);

// Lower bounds: the same bytes read and decoded, or written atomically, without the model.
void BM_XmlAlbumBaselineReadDecode(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodeText(ReadFileBytes(album.path), TEncoding::Utf16LE));
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumBaselineReadDecode)->Unit(benchmark::kMillisecond);

void BM_XmlAlbumBaselineAtomicWrite(benchmark::State& state) {
  TAlbumFixture& album = Album();
  std::string bytes = ReadFileBytes(album.path);
  for (auto _ : state) AtomicWriteFile(album.path, bytes, 0600);
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumBaselineAtomicWrite)->Unit(benchmark::kMillisecond);

}  // namespace
