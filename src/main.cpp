// quiltbook: the photo-album application.
#include "app/AppMain.h"
#include "app/AppStartup.h"
#include "platform/runtime/StartupHeap.h"

// Runs the application between startup and shutdown, holding its exit code until shutdown has
// finished.
int main(int argc, char** argv) {
  BeginStartupHeap();
  QuiltbookStartup();
  const int code = RunQuiltbook(argc, argv);
  QuiltbookShutdown();
  return code;
}
