// quiltbook: the photo-album application.
#include "app/AppMain.h"

int main(int argc, char** argv) { return RunQuiltbook(argc, argv); }
