// TApplication over QApplication.
#include "platform/windows/Application.h"

#include "platform/gdi/Fonts.h"
#include "platform/runtime/Exceptions.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>

namespace {
TApplication* gApplication = nullptr;
}

struct TApplication::Members {
  std::unique_ptr<QApplication> app;
};

TApplication::TApplication(int& argc, char** argv) : m(std::make_unique<Members>()) {
  Assert(gApplication == nullptr, u"Only one application object may exist");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && !(display && *display) && !(wayland && *wayland))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  InstallFontMapping();
  m->app = std::make_unique<QApplication>(argc, argv);
  gApplication = this;
}

TApplication::~TApplication() {
  m->app.reset();
  gApplication = nullptr;
}

TApplication* Application() { return gApplication; }

void TApplication::SetTitle(const String& title) {
  FTitle = title;
  QApplication::setApplicationDisplayName(QString::fromStdU16String(title));
}

int TApplication::Run() {
  if (FTerminated) return 0;
  return QApplication::exec();
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

void TApplication::Terminate() {
  FTerminated = true;
  QApplication::quit();
}

void TApplication::Queue(std::function<void()> fn) {
  QTimer::singleShot(0, m->app.get(), std::move(fn));
}

bool TApplication::Headless() const {
  return QGuiApplication::platformName() == QLatin1String("offscreen");
}
