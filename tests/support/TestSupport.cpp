// Fixture and scratch-folder helpers for the tests.
#include "support/TestSupport.h"

#include "platform/runtime/Files.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

String TestsSourceDir() { return Utf8ToString(QB_SOURCE_DIR "/tests/"); }

String SharedFixturesDir() {
  // QB_SHARED_FIXTURES names the folder for checkouts that do not lie beside it (worktrees).
  const char* env = std::getenv("QB_SHARED_FIXTURES");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : std::filesystem::path(QB_SOURCE_DIR).parent_path() / "shared" / "fixtures";
  if (!std::filesystem::is_directory(dir)) return String();
  return Utf8ToString(dir.string() + "/");
}

String PhotoFixturesDir() {
  String base = SharedFixturesDir();
  return base.empty() ? String() : base + u"photos/";
}

TTempDir::TTempDir() : FPath(IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-test"))) {}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(StringToUtf8(FPath), ec);
}

void WriteTestFile(const String& path, std::string_view bytes) {
  ForceDirectories(ExtractFileDir(path));
  AtomicWriteFile(path, bytes);
}
