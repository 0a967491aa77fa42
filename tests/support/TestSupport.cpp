// Fixture and scratch-folder helpers for the tests.
#include "support/TestSupport.h"

#include "platform/runtime/Files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>

// The sanitizers' allocation hooks: present only in a sanitizer build.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

String TestsSourceDir() { return Utf8ToString(QB_SOURCE_DIR "/tests/"); }

String SharedFixturesDir() {
  // QB_SHARED_FIXTURES names the folder for checkouts that do not lie beside it (worktrees).
  const char* env = std::getenv("QB_SHARED_FIXTURES");
  // An empty variable counts as unset. Otherwise the folder lies beside the checkout: /work/app
  // leads to /work/shared/fixtures.
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : std::filesystem::path(QB_SOURCE_DIR).parent_path() / "shared" / "fixtures";
  // An empty result means there are no fixtures; PhotoFixturesDir passes it on instead of building
  // a path from it.
  if (!std::filesystem::is_directory(dir)) return String();
  return Utf8ToString(dir.string() + "/");
}

String PhotoFixturesDir() {
  String base = SharedFixturesDir();
  return base.empty() ? String() : base + u"photos/";
}

TTempDir::TTempDir() : FPath(IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-test"))) {}

TTempDir::~TTempDir() {
  // With an error code remove_all reports a failed removal there instead of throwing it out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(StringToUtf8(FPath), ec);
}

void WriteTestFile(const String& path, std::string_view bytes) {
  ForceDirectories(ExtractFileDir(path));
  AtomicWriteFile(path, bytes);
}

bool MakeDecompressionBombs(const String& folder) {
  std::string command = "python3 '" QB_SOURCE_DIR "/scripts/make-decompression-bombs.py' '" +
                        StringToUtf8(folder) + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

namespace {

// Atomic because the hooks run on whichever thread allocates. Blocks from before the hooks were
// installed are subtracted when freed but were never added, so only differences between readings
// mean something.
std::atomic<std::int64_t> gLive{0}, gPeak{0};

void OnMalloc(const volatile void*, std::size_t size) {
  std::int64_t live = gLive.fetch_add(std::int64_t(size)) + std::int64_t(size);
  std::int64_t peak = gPeak.load();
  // A failed exchange loads the current peak into peak, so the loop ends once this thread has
  // stored its value or another has stored one at least as high.
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
}

void OnFree(const volatile void* p) { gLive.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(p))); }

bool Hooked() {
  // The weak functions have null addresses when absent, so both are tested before the call. The
  // static runs the installation once, however often this is asked.
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                             __sanitizer_get_allocated_size &&
                             __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return hooked;
}

std::int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in units of 1024 bytes.
  return std::int64_t(usage.ru_maxrss) * 1024;
}

}  // namespace

void THeapPeak::Start() {
  if (Hooked()) {
    gPeak = gLive.load();
    FStart = gPeak;
  } else {
    // The resident maximum never falls, so here Bytes shows only growth beyond the process's
    // earlier high: after 500 MB, work that reaches 300 MB counts as 0.
    FStart = PeakResidentBytes();
  }
}

std::int64_t THeapPeak::Bytes() const {
  return std::max<std::int64_t>(0, (Hooked() ? gPeak.load() : PeakResidentBytes()) - FStart);
}

std::string RunTool(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return output;
  }
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  int rc = pclose(pipe);
  // A tool ended by a signal has no exit code and gives -1, as does a pipe that could not be
  // opened.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}

bool HaveTool(const char* program) {
  int status = 0;
  // "command -v" is a shell builtin that looks the program up without running it.
  RunTool(std::string("command -v ") + program + " >/dev/null", &status);
  return status == 0;
}
