// The benchmarks' application object.
#include "BenchApplication.h"

#include "platform/windows/Application.h"

// Creates the application object once, unless one exists; static storage keeps argc and argv valid
// afterwards.
void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "quiltbook_bench";
  static char* argv[] = {name, nullptr};
  static TApplication* app = Application() ? nullptr : new TApplication(argc, argv);
  (void)app;
}
