// Load and save of an album document of 5,000 photos on 500 pages, as the model writes
// album files, against pugixml and Qt's stream reader loading the same file. Ours and pugixml
// load in this process; Qt's reader in a program of its own that times its loads itself, so
// that no side counts a start-up.
#include "BenchAlbums.h"
#include "PeerProcess.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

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

// Peer: pugixml's document load of the same UTF-16LE file.
void BM_XmlAlbumPugixmlLoad(benchmark::State& state) {
  TAlbumFixture& album = Album();
  std::string path = StringToUtf8(album.path);
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf16_le)) std::abort();
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumPugixmlLoad)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours, pugixml and Qt's stream reader (a program of its own, timing its loads) in turn, 9
// rounds of 5 loads each; medians in MB/s and the ratios.
void BM_XmlAlbumLoadPeers(benchmark::State& state) {
  TAlbumFixture& album = Album();
  std::string path = StringToUtf8(album.path);
  constexpr int kLoads = 5;
  std::vector<double> ours, pugi, qt;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      ours.push_back(Seconds([&] {
        for (int i = 0; i < kLoads; ++i) {
          TXMLProject doc(false);
          doc.LoadFromFile(album.path);
          benchmark::DoNotOptimize(doc.RootItem());
        }
      }) / kLoads);
      pugi.push_back(Seconds([&] {
        for (int i = 0; i < kLoads; ++i) {
          pugi::xml_document doc;
          if (!doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf16_le)) std::abort();
        }
      }) / kLoads);
      TProcessRun run = RunProcess({BenchProgram("qt_xml_stream_load"), path, std::to_string(kLoads)});
      if (run.ok) qt.push_back(std::atof(run.output.c_str()));
    }
  }
  double mb = double(album.size) / 1e6;
  state.counters["ours_MBps"] = mb / Median(ours);
  state.counters["pugixml_MBps"] = mb / Median(pugi);
  state.counters["ours_vs_pugixml"] = Median(pugi) / Median(ours);
  if (!qt.empty()) {
    state.counters["qt_stream_MBps"] = mb / Median(qt);
    state.counters["ours_vs_qt_stream"] = Median(qt) / Median(ours);
  }
}
BENCHMARK(BM_XmlAlbumLoadPeers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Memory per byte of file of the model loading data files of several shapes, each in a process
// of its own (qb_xml_load_peak): an album as the model writes it, and the hostile shapes of the
// most elements per byte (empty elements on lines of their own in UTF-16LE and in 8-bit text,
// and elements nested on one line).
void BM_XmlLoadMemoryPerByte(benchmark::State& state) {
  TBenchFolder dir(u"qb-xml-peak");
  std::string folder = StringToUtf8(ExcludeTrailingPathDelimiter(dir.Path()));
  for (auto _ : state) {
    for (const char* shape : {"album", "elements", "elements8", "nested"}) {
      TProcessRun run = RunProcess({BenchProgram("qb_xml_load_peak"), shape, "64", folder});
      if (!run.ok) continue;
      double file = 0, peak = 0, ratio = 0;
      if (std::sscanf(run.output.c_str(), "%lf %lf %lf", &file, &peak, &ratio) == 3)
        state.counters[std::string(shape) + "_bytes_per_byte"] = ratio;
    }
  }
}
BENCHMARK(BM_XmlLoadMemoryPerByte)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Damaged data files of 200,000 lines, each cut short before its last element closes: an album
// as the program writes it (UTF-16LE), the same album converted to UTF-8 by a tool (its
// "Unicode" declaration kept), a project of album links converted so, and elements nested on
// lines of their own in 8-bit text. Ours loads each in a program of its own (qb_xml_load_time,
// CPU seconds, median of its loads), beside pugixml reading the same bytes in this process (it
// stops at the cut as well, having read what came before). A build of another commit's
// qb_xml_load_time, named by QB_XML_LOAD_TIME_PEER, loads the very same files in the same
// rounds: ours_vs_peer below 1 is faster than that commit.
constexpr int kDamagedLines = 200000;

struct TDamagedFile {
  const char* shape;
  std::string bytes;
  pugi::xml_encoding encoding;
};

std::string Utf16LE(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  AppendUtf16LE(out, text);
  return out;
}

std::vector<TDamagedFile> DamagedFiles() {
  std::u16string album =
      u"<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<album title=\"x\" "
      u"AlbumID=\"{A0000000-0000-4000-8000-000000000001}\">\r\n  <pages>\r\n    <page title=\"p\">\r\n"
      u"      <photos>\r\n";
  for (int line = 5; line < kDamagedLines; line += 3)
    album += u"        <photo title=\"夕日\" path=\"%MyPictures%2024/夕日.jpg\" left=\"1000\" top=\"2000\" "
             u"width=\"127000\" height=\"89000\" PhotoID=\"{A0000000-0000-4000-8000-000000000201}\" ptzid=\"987654\" "
             u"rotation=\"3\" flippedx=\"T\" frame=\"F\">\r\n"
             u"          <comment>きれい</comment>\r\n        </photo>\r\n";
  std::u16string project =
      u"<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Quiltbook PTZEML=\"\" PTZPW=\"\" DataVersion=\"200\">\r\n"
      u"  <albums>\r\n";
  for (int line = 3; line < kDamagedLines; ++line) {
    String guid = IntToStr(line);
    project +=
        u"    <albumlink>{A0000000-0000-4000-8000-" + String(12 - guid.size(), u'0') + guid + u"}</albumlink>\r\n";
  }
  std::string nested;
  for (int line = 0; line < kDamagedLines; ++line) nested += "<a>\n";
  return {{"album_utf16", Utf16LE(album), pugi::encoding_utf16_le},
          {"album_utf8", StringToUtf8(album), pugi::encoding_utf8},
          {"project_utf8", StringToUtf8(project), pugi::encoding_utf8},
          {"nested_8bit", nested, pugi::encoding_utf8}};
}

double ProgramLoadSeconds(const std::string& program, const std::string& path) {
  TProcessRun run = RunProcess({program, path, "5"});
  return run.ok ? std::atof(run.output.c_str()) : 0;
}

void BM_XmlDamagedFileLoad(benchmark::State& state) {
  TBenchFolder dir(u"qb-xml-damaged");
  const char* peerEnv = std::getenv("QB_XML_LOAD_TIME_PEER");
  const std::string peer = peerEnv ? peerEnv : "";
  const std::string ours = BenchProgram("qb_xml_load_time");
  for (auto _ : state) {
    for (const TDamagedFile& file : DamagedFiles()) {
      const String path = dir.Path() + Utf8ToString(file.shape) + u".qbf";
      AtomicWriteFile(path, file.bytes, 0600);
      const std::string path8 = StringToUtf8(path);
      std::vector<double> us, them, pugiTimes;
      for (int round = 0; round < 5; ++round) {
        us.push_back(ProgramLoadSeconds(ours, path8));
        if (!peer.empty()) them.push_back(ProgramLoadSeconds(peer, path8));
        pugiTimes.push_back(Seconds([&] {
          pugi::xml_document doc;
          doc.load_file(path8.c_str(), pugi::parse_default, file.encoding);
          benchmark::DoNotOptimize(doc.first_child());
        }));
      }
      const std::string shape = file.shape;
      state.counters[shape + "_ours_ms"] = Median(us) * 1e3;
      state.counters[shape + "_pugixml_ms"] = Median(pugiTimes) * 1e3;
      if (!them.empty() && Median(them) > 0) {
        state.counters[shape + "_peer_ms"] = Median(them) * 1e3;
        state.counters[shape + "_ours_vs_peer"] = Median(us) / Median(them);
      }
    }
  }
}
BENCHMARK(BM_XmlDamagedFileLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// An album of the model made into its file's bytes (as every save and recovery write makes it),
// of 300 and of 120,000 photos: the cost a photo, the small album the peer of the large one.
void BM_AlbumSaveToBytes(benchmark::State& state) {
  TQB_Albums set;
  BuildBenchAlbums(set, 1, int(state.range(0)) / kBenchPhotosPerPage);
  const TQB_Album& album = *set[0];
  std::string bytes;
  for (auto _ : state) {
    bytes = album.saveToBytes();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["photos"] = double(state.range(0));
  state.counters["us_a_photo"] = benchmark::Counter(
      double(state.range(0)) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["file_bytes"] = double(bytes.size());
  set.freeAllAlbums();
}
BENCHMARK(BM_AlbumSaveToBytes)->Arg(300)->Arg(120000)->Unit(benchmark::kMillisecond);
