// Pop-up menus over QMenu.
#include "platform/windows/Menus.h"

#include "platform/windows/Actions.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>

namespace {
std::function<int(TPopupMenu&, TPoint)>& PopupHandler() {
  static std::function<int(TPopupMenu&, TPoint)> handler;
  return handler;
}

QString Q(const String& s) { return QString::fromStdU16String(s); }

// Fills menu with the visible items of parent; a chosen item is reported through chosen.
void Fill(QMenu& menu, TMenuItem& parent, TMenuItem*& chosen) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem& item = parent.Items(i);
    if (!item.ShownVisible()) continue;
    if (item.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    if (item.Count() > 0) {
      QMenu* sub = menu.addMenu(Q(item.ShownCaption()));
      sub->setEnabled(item.ShownEnabled());
      Fill(*sub, item, chosen);
      continue;
    }
    QAction* action = menu.addAction(Q(item.ShownCaption()));
    action->setEnabled(item.ShownEnabled());
    if (item.Action) {
      String keys = ShortCutToText(item.Action->ShortCut);
      if (!keys.empty()) action->setShortcut(QKeySequence(Q(keys)));
      action->setShortcutVisibleInContextMenu(true);
    }
    QObject::connect(action, &QAction::triggered, [&chosen, &item] { chosen = &item; });
  }
}
}  // namespace

void SetPopupMenuHandlerForTesting(std::function<int(TPopupMenu&, TPoint)> handler) {
  PopupHandler() = std::move(handler);
}

void TMenuItem::Click() {
  if (!ShownEnabled()) return;
  if (OnClick) OnClick(this);
  else if (Action) Action->Execute();
}

String TMenuItem::ShownCaption() const {
  if (!Caption.empty() || !Action) return Caption;
  return Action->Caption;
}

bool TMenuItem::ShownEnabled() const { return Enabled && (!Action || Action->Enabled); }
bool TMenuItem::ShownVisible() const { return Visible && (!Action || Action->Visible); }

TMenuItem& TMenuItem::Add(const String& caption) {
  FItems.push_back(std::make_unique<TMenuItem>());
  FItems.back()->Caption = caption;
  return *FItems.back();
}

TMenuItem& TMenuItem::AddAction(TAction* action) {
  TMenuItem& item = Add(String());
  item.Action = action;
  return item;
}

TPopupMenu::TPopupMenu() = default;
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  FPopupPoint = {x, y};
  if (PopupHandler()) {
    int chosen = PopupHandler()(*this, FPopupPoint);
    if (chosen >= 0 && chosen < Count()) Items(chosen).Click();
    return;
  }
  TMenuItem* chosen = nullptr;
  {
    QMenu menu;
    Fill(menu, FRoot, chosen);
    menu.exec(QPoint(x, y));
  }
  if (chosen) chosen->Click();
}
