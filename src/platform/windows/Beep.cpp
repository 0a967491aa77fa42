/*
 * Sounds the desktop beep when a QApplication exists, and counts each request either way.
 */
#include "platform/windows/Beep.h"

#include <QApplication>

namespace {
int& Count() {
  static int count = 0;
  return count;
}
}  // namespace

void MessageBeep() {
  ++Count();
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

int MessageBeepCount() { return Count(); }
