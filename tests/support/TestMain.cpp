// GoogleTest entry: one application object per test binary, offscreen without a display.
#include "platform/windows/Application.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QUILTBOOK_SHARE_DIR")) setenv("QUILTBOOK_SHARE_DIR", QB_SHARE_DIR, 1);
  // Keep tests away from the user's folders, and each test process away from the others (shards
  // and other test runs on the machine run at the same time).
  TTempDir cache;
  setenv("XDG_CACHE_HOME", StringToUtf8(cache.Path()).c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  TestStartup();
  return RUN_ALL_TESTS();
}

// Tests of a unit without start-up steps need none.
__attribute__((weak)) void TestStartup() {}
