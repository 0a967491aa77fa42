// Starts the application object and the main window.
#include "app/AppMain.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

namespace {
constexpr char16_t kAppTitle[] = u"Quiltフォトアルバム";
}

int RunQuiltbook(int argc, char** argv) {
  TApplication app(argc, argv);
  app.SetTitle(kAppTitle);
  TForm mainForm;
  mainForm.SetCaption(kAppTitle);
  mainForm.SetClientText(u"アルバムを開いています…");
  mainForm.SetBounds(40, 23, 1024, 700);
  mainForm.OnClose = [&app] { app.Terminate(); };
  mainForm.Show();
  return app.Run();
}
