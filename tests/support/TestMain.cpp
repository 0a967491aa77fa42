// GoogleTest entry: one application object per test binary, offscreen without a display.
#include "platform/windows/Application.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QUILTBOOK_SHARE_DIR")) setenv("QUILTBOOK_SHARE_DIR", QB_SHARE_DIR, 1);
  // Keep tests away from the user's folders.
  setenv("XDG_CACHE_HOME", "/tmp/quiltbook-test-cache", 0);
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  TestStartup();
  return RUN_ALL_TESTS();
}

// Tests of a unit without start-up steps need none.
__attribute__((weak)) void TestStartup() {}
