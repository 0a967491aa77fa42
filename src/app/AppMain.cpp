// The program's entry: one instance per user, the splash while the main window is made, the
// message loop.
#include "app/AppMain.h"

#include "app/FrmQB_About.h"
#include "app/FrmQB_Main.h"
#include "app/MainTexts.h"
#include "platform/runtime/StartupHeap.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/SingleInstance.h"

#include <cstdlib>

namespace {
// For start-up measurements: with QUILTBOOK_EXIT_AFTER_FIRST_PAINT set, the program ends at once,
// saving nothing, when the first page has been painted (before the work left until then), or
// once shown when it shows no page.
bool ExitAfterFirstPaint() { return std::getenv("QUILTBOOK_EXIT_AFTER_FIRST_PAINT") != nullptr; }
}  // namespace

int RunQuiltbook(int argc, char** argv) {
  // The splash's picture is decoded while the toolkit starts.
  TAboutPictureAhead splashPicture;
  TApplication app(argc, argv);
  // A logout, a shutdown or a polite kill ends the program as closing its window does, with
  // everything saved; one that comes while the window is being made is taken once it is shown
  // (unless start-up asks a question: the start then ends, changing nothing), and one that comes
  // once it has closed changes nothing.
  std::unique_ptr<TfrmAlbumMain> main;
  bool endRequested = false;
  app.SetEndRequestHandler([&main, &endRequested] {
    if (main) {
      main->CloseOnRequest();
    } else {
      endRequested = true;
      // Start-up's question is taken back unanswered: the start ends (StartEnded).
      WithdrawOpenMessageBoxes();
    }
  });
  TSingleInstance instance(u"quiltbook");
  // A running instance has been brought forward: this start ends without a window.
  if (!instance.Claim()) return 0;

  auto about = std::make_unique<TfrmAbout>(splashPicture.Take());
  SetAboutForm(about.get());
  about->ShowAsSplash();
  app.ProcessMessages();
  app.SetTitle(MainTexts::AppTitle);
  app.ProcessMessages();

  main = std::make_unique<TfrmAlbumMain>();
  if (main->StartEnded()) {
    main.reset();
    SetAboutForm(nullptr);
    return 0;
  }
  instance.OnHandOver = [&main] { main->BringToFront(); };
  main->OnClose = [&app] { app.Terminate(); };
  main->SetTitleWidthAtFirstPaint(true);
  if (ExitAfterFirstPaint()) main->AfterFirstPagePaint([] { std::_Exit(0); });
  main->AfterFirstPagePaint([] {
    EndStartupHeap();
    // The workers of the thumbnails and the exports (below the GUI thread) come up while the user
    // looks at the first page, not within the first folder or export they wait for.
    if (const int workers = ParallelWorkerCount(0); workers > 1) StartWorkersAhead(workers, TThreadPriority::tpLower);
  });
  main->Show();
  if (ExitAfterFirstPaint() && !main->CurrentCanvas()) app.Queue([] { std::_Exit(0); });
  if (endRequested) app.Queue([&main] { main->CloseOnRequest(); });
  const int code = app.Run();
  instance.OnHandOver = nullptr;
  main.reset();
  SetAboutForm(nullptr);
  return code;
}
