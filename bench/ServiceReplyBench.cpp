// The service client reading a huge album list from the stand-in service on the loopback
// interface, on one line or one album per line: the time from the request to the album objects
// and the resident memory it takes beyond what the process held before, as the reply grows;
// beside curl fetching the same reply to /dev/null (the transfer alone, the floor). Ours runs in
// this process; curl as a process, whose start-up (its version run) is taken off: curl_s is the
// transfer, curl_process_s the whole run.
#include "PeerProcess.h"
#include "sharing/Photozou.h"
#include "support/FakePhotoService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TFakeRule AlbumList(int albums, bool oneLine) {
  const std::string br = oneLine ? "" : "\n";
  TFakeRule rule;
  rule.path = "/rest/photo_album";
  rule.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + br + "<rsp stat=\"ok\">" + br + "<info>" + br +
              "{repeat}<album><album_id>{n}</album_id><user_id>4711</user_id><name>夏の旅行 trip {n}</name>"
              "<description>海へ行った day {n} 晴れ</description><perm_type>allow</perm_type>"
              "<perm_type2>net</perm_type2><order_type>date</order_type><photo_num>3</photo_num>"
              "<perm_msg></perm_msg><upload_email>up{n}@example.jp</upload_email></album>" +
              br + "{/repeat}</info></rsp>" + br;
  rule.repeat = albums;
  return rule;
}

// The process's resident memory now and at its peak since the last reset, in KiB.
long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_AlbumListReply(benchmark::State& state) {
  const int albums = int(state.range(0));
  const bool oneLine = state.range(1) != 0;
  TFakePhotoService service({AlbumList(albums, oneLine)});
  setenv("QUILTBOOK_SERVICE_API", service.BaseUrl().c_str(), 1);
  TPhotozou client;
  client.Email = u"bench@example.jp";
  for (auto _ : state) {
    ResetPeak();
    const long before = StatusKiB("VmRSS:");
    if (!client.GetAlbums()) {
      state.SkipWithError("the album list was not read");
      break;
    }
    state.counters["peak_MiB"] = double(StatusKiB("VmHWM:") - before) / 1024;
  }
  unsetenv("QUILTBOOK_SERVICE_API");
  state.counters["reply_MB"] = double(StringToUtf8(client.LastAlbumListReply()).size()) / 1e6;
  state.counters["albums_taken"] = client.Albums().Count();
}
BENCHMARK(BM_AlbumListReply)
    ->ArgNames({"albums", "one_line"})
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->Args({170000, 1})
    ->Args({170000, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_AlbumListReplyCurlFloor(benchmark::State& state) {
  if (!ToolInstalled("curl")) {
    state.SkipWithError("curl is missing: run scripts/install-deps.sh --bench");
    return;
  }
  TFakePhotoService service({AlbumList(int(state.range(0)), true)});
  double seconds = 0;
  for (auto _ : state) {
    const TProcessRun run = RunProcess({"curl", "-s", "-f", "-o", "/dev/null", service.BaseUrl() + "/rest/photo_album"});
    if (!run.ok) {
      state.SkipWithError("curl failed");
      return;
    }
    seconds = run.seconds;
  }
  const double start = StartUpSeconds({"curl", "--version"});
  state.counters["curl_process_s"] = seconds;
  state.counters["curl_start_s"] = start;
  state.counters["curl_s"] = seconds - start;
}
BENCHMARK(BM_AlbumListReplyCurlFloor)->ArgName("albums")->Arg(170000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
