// The window-position hook over an application-wide event filter: move and resize events of
// every widget stand for the desktop's window-position messages.
#include "platform/windows/WindowHook.h"

#include "platform/windows/WindowHook_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct THook {
  HHOOK handle;
  TWindowHookProc proc;
};

std::vector<THook>& Hooks() {
  static std::vector<THook> hooks;
  return hooks;
}

HHOOK gNextHandle = 0;
bool gRunning = false;

class TWindowPosFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType()) RunWindowPosHooks();
    return QObject::eventFilter(watched, event);
  }
};

QPointer<TWindowPosFilter> gFilter;

void EnsureFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || gFilter || Hooks().empty()) return;
  gFilter = new TWindowPosFilter(app);
  app->installEventFilter(gFilter);
}

}  // namespace

void RunWindowPosHooks() {
  // A hook that moves a window (the focus frame following its grid) must not run itself again.
  if (gRunning) return;
  gRunning = true;
  // A copy: a hook may install or remove hooks.
  const std::vector<THook> hooks = Hooks();
  try {
    for (const THook& hook : hooks) hook.proc(WM_WINDOWPOSCHANGED);
  } catch (...) {
    gRunning = false;
    throw;
  }
  gRunning = false;
}

void ActivateWindowHooks() { EnsureFilter(); }

HHOOK SetWindowPosHook(TWindowHookProc Proc) {
  Hooks().push_back({++gNextHandle, std::move(Proc)});
  EnsureFilter();
  return gNextHandle;
}

bool UnhookWindowPosHook(HHOOK Hook) {
  auto& hooks = Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [Hook](const THook& h) { return h.handle == Hook; });
  if (it == hooks.end()) return false;
  hooks.erase(it);
  if (hooks.empty() && gFilter) delete gFilter.data();
  return true;
}
