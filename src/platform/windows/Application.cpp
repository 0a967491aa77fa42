// TApplication over QApplication.
#include "platform/windows/Application.h"

#include "platform/gdi/Fonts.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/WindowHook_p.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
TApplication* gApplication = nullptr;

// The end signals only write a byte into this pipe; the message loop reads it.
int gEndPipe[2] = {-1, -1};
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(gEndPipe[1], &byte, 1);
  errno = saved;
}

void SetEndSignalAction(void (*action)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = action;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
}

// The toolkit's texts that its Japanese translation file lacks: the file dialogs' type column.
class TMissingToolkitTexts : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText) return QString();
    static const std::pair<const char*, const char16_t*> kTexts[] = {
        {"Folder", u"フォルダ"}, {"Drive", u"ドライブ"}, {"Shortcut", u"ショートカット"}, {"Unknown", u"不明"}};
    for (const auto& [english, japanese] : kTexts)
      if (qstrcmp(sourceText, english) == 0) return QString::fromUtf16(japanese);
    return QString();
  }
};

// Keys come from the window system only to the window that holds its keyboard focus. A window made
// anew (its frame changed) can leave the toolkit counting no window active while the window
// manager has given the keyboard to the new one: the focus widget still gets the keys, but focus
// moves are not carried out (an in-place editor that closes takes the window's focus with it, and
// the next keys reach the window alone). Such a key makes its window the active one again.
class TKeyboardOwnerFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !e->spontaneous() || QApplication::activePopupWidget()) return false;
    auto* w = qobject_cast<QWidget*>(receiver);
    QWidget* window = w ? w->window() : nullptr;
    if (window && window->isVisible() && QApplication::activeWindow() != window &&
        !window->testAttribute(Qt::WA_ShowWithoutActivating)) {
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(window);
      QT_WARNING_POP
    }
    return false;
  }
};

// The toolkit's own texts (file dialogs, edit menus) in Japanese, from the toolkit's translation
// files where they are installed; our dialogs set their buttons' texts themselves as well.
void InstallToolkitTranslations(QApplication& app) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  auto* translator = new QTranslator(&app);
  if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
  QCoreApplication::installTranslator(new TMissingToolkitTexts(&app));
}
}  // namespace

struct TApplication::Members {
  std::unique_ptr<QApplication> app;
  std::function<void()> endRequest;
  std::unique_ptr<QSocketNotifier> endNotifier;
  QMetaObject::Connection commitData;
};

TApplication::TApplication(int& argc, char** argv) : m(std::make_unique<Members>()) {
  Assert(gApplication == nullptr, u"Only one application object may exist");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && !(display && *display) && !(wayland && *wayland))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  InstallFontMapping();
  m->app = std::make_unique<QApplication>(argc, argv);
  InstallToolkitTranslations(*m->app);
  m->app->installEventFilter(new TKeyboardOwnerFilter(m->app.get()));
  gApplication = this;
  ActivateWindowHooks();
}

TApplication::~TApplication() {
  SetEndRequestHandler(nullptr);
  m->app.reset();
  gApplication = nullptr;
}

TApplication* Application() { return gApplication; }

void TApplication::SetTitle(const String& title) {
  // Message boxes and progress windows take it as their caption. It is not the toolkit's display
  // name, which the window system would append to every dialog's own caption.
  FTitle = title;
}

int TApplication::Run() {
  if (FTerminated) return 0;
  return QApplication::exec();
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

bool TApplication::RightToLeft() const { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

void TApplication::SetRightToLeft(bool Value) {
  QGuiApplication::setLayoutDirection(Value ? Qt::RightToLeft : Qt::LeftToRight);
}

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

void TApplication::SetEndRequestHandler(std::function<void()> handler) {
  const bool had = static_cast<bool>(m->endRequest);
  m->endRequest = std::move(handler);
  if (m->endRequest && !had) {
    if (gEndPipe[0] < 0 && pipe2(gEndPipe, O_CLOEXEC | O_NONBLOCK) != 0)
      throw EOutOfResources(u"終了の合図を受け取る準備ができません。", errno);
    m->endNotifier = std::make_unique<QSocketNotifier>(gEndPipe[0], QSocketNotifier::Read);
    QObject::connect(m->endNotifier.get(), &QSocketNotifier::activated, m->app.get(), [this] {
      char bytes[16];
      while (read(gEndPipe[0], bytes, sizeof bytes) > 0) {
      }
      FEndRequested = true;
      if (m->endRequest) m->endRequest();
    });
    // The session asks for the work to be saved before it ends the program.
    m->commitData = QObject::connect(m->app.get(), &QGuiApplication::commitDataRequest, m->app.get(),
                                     [this](QSessionManager&) {
                                       FEndRequested = true;
                                       if (m->endRequest) m->endRequest();
                                     });
    SetEndSignalAction(OnEndSignal);
  } else if (!m->endRequest && had) {
    SetEndSignalAction(SIG_DFL);
    QObject::disconnect(m->commitData);
    m->endNotifier.reset();
  }
}
