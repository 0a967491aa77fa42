// The main window benchmarks' scratch home and preparation.
#include "BenchMainWindow.h"

#include "BenchApplication.h"
#include "app/AppStartup.h"
#include "app/FrmQB_Main.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"

#include <cstdlib>
#include <utility>

TScratchHome::TScratchHome() {
  char pattern[] = "/tmp/qb-bench-XXXXXX";
  path = mkdtemp(pattern);
  setenv("HOME", path.c_str(), 1);
  for (auto [name, sub] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                           std::pair{"XDG_CACHE_HOME", "cache"}})
    setenv(name, (path / sub).c_str(), 1);
}

TScratchHome::~TScratchHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void PrepareMainWindowBench() {
  EnsureBenchApplication();
  QuiltbookStartup();
  // The tests' answers: yes to warnings and questions (overwrite a file left by an earlier
  // run), OK to other message boxes and to modal forms (the album-name dialog).
  SetMessageDlgHandlerForTesting([](const String&, TMsgDlgType type, int, bool) {
    return type == TMsgDlgType::mtWarning || type == TMsgDlgType::mtConfirmation ? int(mrYes) : int(mrOk);
  });
  SetModalHandlerForTesting([](TForm&) { return int(mrOk); });
  if (!std::getenv("QUILTBOOK_SHARE_DIR"))
    setenv("QUILTBOOK_SHARE_DIR", QB_SOURCE_DIR "/resources", 1);
}

std::unique_ptr<TfrmAlbumMain> ShownWindowWithNewAlbum() {
  auto w = std::make_unique<TfrmAlbumMain>();
  w->SetBounds(0, 0, 1280, 800);
  w->Show();
  Application()->ProcessMessages();
  w->Action(u"actAlbum_Create")->Execute();
  return w;
}
