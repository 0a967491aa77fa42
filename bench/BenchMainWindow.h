// What the main window's benchmarks share: a scratch home for the program's folders and the
// start-up of the units with message boxes answered.
#pragma once

#include <filesystem>
#include <memory>

class TfrmAlbumMain;

// A scratch home (HOME and the XDG folders under it), removed afterwards.
struct TScratchHome {
  std::filesystem::path path;
  TScratchHome();
  ~TScratchHome();
  TScratchHome(const TScratchHome&) = delete;
  TScratchHome& operator=(const TScratchHome&) = delete;
};

// The application object, the units' start-up, message boxes and modal forms answered as the
// tests answer them, and the share folder of the source tree unless one is given.
void PrepareMainWindowBench();

// A main window shown at 1280 x 800 with a new album made and shown.
std::unique_ptr<TfrmAlbumMain> ShownWindowWithNewAlbum();
