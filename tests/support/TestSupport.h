// Helpers shared by the tests: fixture folders and scratch folders.
#pragma once

#include "platform/runtime/String.h"

#include <string>

// ../shared/fixtures beside the project (or $QB_SHARED_FIXTURES), with a trailing "/"; empty
// when absent.
String SharedFixturesDir();
// The photo fixtures folder; GTEST_SKIP when it is absent.
#define QB_REQUIRE_PHOTO_FIXTURES()                                                   \
  do {                                                                                \
    if (SharedFixturesDir().empty()) GTEST_SKIP() << "shared photo fixtures absent";  \
  } while (0)
String PhotoFixturesDir();
// tests/ of the source tree, with a trailing "/".
String TestsSourceDir();

// Runs a shell command; returns its standard output (and error output) and sets the exit status.
std::string RunTool(const std::string& command, int* status = nullptr);
// True when the program is on the PATH.
bool HaveTool(const char* program);
#define QB_REQUIRE_TOOL(program) \
  do { \
    if (!HaveTool(program)) FAIL() << program << " is missing: run scripts/install-deps.sh"; \
  } while (0)

// A scratch folder removed with its content when the object goes.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  // The folder with a trailing "/".
  const String& Path() const { return FPath; }
  String File(StringView name) const { return FPath + String(name); }

private:
  String FPath;
};

// Writes bytes to a file (creating parent folders); fails the test on error.
void WriteTestFile(const String& path, std::string_view bytes);

// Writes the three decompression bombs of scripts/make-decompression-bombs.py (bomb.gif,
// bomb.png, bomb.tif: small files that claim 16000 x 15625 pixels) into folder; false when
// python3 or the script fails.
bool MakeDecompressionBombs(const String& folder);

// The most heap memory live at once since Start, in bytes: counted through the sanitizers'
// allocation hooks, or from the process's peak resident size where there are none.
class THeapPeak {
public:
  void Start();
  std::int64_t Bytes() const;

private:
  std::int64_t FStart = 0;
};

// The start-up of the units under test, called by the test main before any test. A test folder
// whose units have start-up steps defines it; the others get one that does nothing.
void TestStartup();
