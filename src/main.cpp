// quiltbook: the photo-album application.
#include "app/AppMain.h"
#include "app/AppStartup.h"

int main(int argc, char** argv) {
  QuiltbookStartup();
  const int code = RunQuiltbook(argc, argv);
  QuiltbookShutdown();
  return code;
}
