// Pop-up menus over QMenu.
#include "platform/windows/Menus.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

namespace {
std::function<int(TPopupMenu&, TPoint)>& PopupHandler() {
  static std::function<int(TPopupMenu&, TPoint)> handler;
  return handler;
}
}  // namespace

void SetPopupMenuHandlerForTesting(std::function<int(TPopupMenu&, TPoint)> handler) {
  PopupHandler() = std::move(handler);
}

TPopupMenu::TPopupMenu() = default;
TPopupMenu::~TPopupMenu() = default;

TMenuItem& TPopupMenu::Add(const String& caption) {
  FItems.push_back(std::make_unique<TMenuItem>());
  FItems.back()->Caption = caption;
  return *FItems.back();
}

void TPopupMenu::Popup(int x, int y) {
  FPopupPoint = {x, y};
  int chosen = -1;
  if (PopupHandler()) {
    chosen = PopupHandler()(*this, FPopupPoint);
  } else {
    QMenu menu;
    for (int i = 0; i < Count(); ++i) {
      QAction* action =
          menu.addAction(QString::fromStdU16String(FItems[static_cast<std::size_t>(i)]->Caption));
      action->setData(i);
    }
    if (QAction* picked = menu.exec(QPoint(x, y))) chosen = picked->data().toInt();
  }
  if (chosen >= 0 && chosen < Count()) FItems[static_cast<std::size_t>(chosen)]->Click();
}
