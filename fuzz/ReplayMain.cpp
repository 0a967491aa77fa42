// Replays fuzz inputs (files, or every file of folders) through LLVMFuzzerTestOneInput, each
// under limits: in a sanitizer build the live heap may not exceed QB_REPLAY_MALLOC_LIMIT_MB
// (default 256) at any moment, and no input may run longer than QB_REPLAY_TIMEOUT_S seconds
// (default 120). An input over a limit ends the run with its name and the amount.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// The target's start-up, as the fuzzing engine calls it; targets without one leave it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

// The sanitizers' allocation hooks: present only in a sanitizer build.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

namespace {

char gInput[4096] = "";  // the input being replayed, for the messages
std::atomic<std::int64_t> gLive{0};
std::int64_t gLimit = 0;
bool gCounting = false;

void Fail(const char* what, std::int64_t amount) {
  char msg[4300];
  int n = std::snprintf(msg, sizeof msg, "replay: %s %s: %lld\n", gInput, what,
                        static_cast<long long>(amount));
  (void)!write(2, msg, std::size_t(std::clamp(n, 0, int(sizeof msg) - 1)));
  std::_Exit(1);
}

void OnMalloc(const volatile void*, std::size_t size) {
  std::int64_t live = gLive.fetch_add(std::int64_t(size)) + std::int64_t(size);
  if (gCounting && live > gLimit) Fail("exceeds the heap limit (MiB live)", live >> 20);
}

void OnFree(const volatile void* p) { gLive.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(p))); }

void OnAlarm(int) { Fail("exceeds the time limit (s)", 0); }

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

void RunFile(const std::filesystem::path& file, unsigned timeout) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::snprintf(gInput, sizeof gInput, "%s", file.string().c_str());
  std::int64_t before = gLive.load();
  gLimit = before + (EnvNumber("QB_REPLAY_MALLOC_LIMIT_MB", 256) << 20);
  alarm(timeout);
  gCounting = true;
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  gCounting = false;
  alarm(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size)
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  std::signal(SIGALRM, OnAlarm);
  unsigned timeout = unsigned(EnvNumber("QB_REPLAY_TIMEOUT_S", 120));
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(p);
    }
    for (const auto& f : files) {
      RunFile(f, timeout);
      ++count;
    }
  }
  std::printf("replayed %d inputs\n", count);
  return 0;
}
