// The plain main-window peer over Qt Widgets.
#include "platform/windows/MainWindowPeer.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>

namespace {
class TPage : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::darkGray);
    // The page keeps a grey margin of 20 on each side, so an area of 800 x 600 shows a page of 760
    // x 560.
    painter.fillRect(rect().adjusted(20, 20, -20, -20), Qt::white);
    // Ends once this paint has reached the window.
    if (!FPainted) QTimer::singleShot(0, [] { std::_Exit(0); });
    FPainted = true;
  }

private:
  // Set by the first paint, so that later paints start no further timer.
  bool FPainted = false;
};
}  // namespace

int RunPlainMainWindow(int argc, char** argv, int Width, int Height) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Main window"));
  for (const char* title : {"File", "Edit", "View", "Help"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
    for (const char* item : {"First", "Second", "Third"}) menu->addAction(QString::fromLatin1(item));
  }
  QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
  for (const char* item : {"New", "Open", "Save"}) tools->addAction(QString::fromLatin1(item));
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  // The main window takes ownership of the page and deletes it.
  window.setCentralWidget(new TPage);
  window.resize(Width, Height);
  window.show();
  return app.exec();
}
