// GoogleTest entry with one offscreen application object, for the thread tests of controls
// (built alone under ThreadSanitizer, without the test support library).
#include "platform/windows/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
