// A form's frame as the window system is asked to show it, and its focused control.
#include "platform/windows/FormFrame.h"

#include "platform/windows/Controls_p.h"
#include "platform/windows/Forms_p.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

String FrameCaption(TForm& form) {
  // The toolkit's X11 and Wayland backends put the application's display name, once one is set,
  // after every title that does not already end with it.
  const QString title = TFormAccess::Widget(form)->windowTitle();
  const QString name = QGuiApplication::applicationDisplayName();
  if (name == QCoreApplication::applicationName() || title.endsWith(name)) return title.toStdU16String();
  return (title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name).toStdU16String();
}

int BorderIcons(TForm& form) {
  const Qt::WindowFlags flags = TFormAccess::Widget(form)->windowFlags();
  if (flags & Qt::FramelessWindowHint) return 0;
  return (flags & Qt::WindowSystemMenuHint ? biSystemMenu : 0) |
         (flags & Qt::WindowMinimizeButtonHint ? biMinimize : 0) |
         (flags & Qt::WindowMaximizeButtonHint ? biMaximize : 0);
}

TCustomControl* ActiveControl(TForm& form) { return ControlOfWindow(TFormAccess::Widget(form)->focusWidget()); }

void SimulateWindowClose(TForm& form) {
  QWidget* w = TFormAccess::Widget(form);
  QCloseEvent close;
  QCoreApplication::sendEvent(w->windowHandle() ? static_cast<QObject*>(w->windowHandle()) : w, &close);
}
