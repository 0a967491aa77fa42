#include "platform/windows/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

String ClipboardText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return String();
  return QGuiApplication::clipboard()->text().toStdU16String();
}

void SetClipboardText(const String& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}
