// Peer of the program's start-up: a plain Qt main window, ended once its central widget has been
// painted for the first time. Usage: qt_main_window
#include "platform/windows/MainWindowPeer.h"

int main(int argc, char** argv) { return RunPlainMainWindow(argc, argv, 1280, 800); }
