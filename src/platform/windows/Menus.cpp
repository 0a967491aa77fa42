// Pop-up menus over QMenu.
#include "platform/windows/Menus.h"

#include "platform/gdi/ImageList.h"
#include "platform/image/PixelImage_p.h"
#include "platform/windows/Actions.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/QtText_p.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProxyStyle>

namespace {
// Holds the test handler, built on first use. While it is empty, Popup shows the real menu.
std::function<int(TPopupMenu&, TPoint)>& PopupHandler() {
  static std::function<int(TPopupMenu&, TPoint)> handler;
  return handler;
}

QIcon IconOf(const TMenuItem& item) {
  const TPixelImage* image = item.ShownImage();
  return image ? QIcon(QPixmap::fromImage(QImageOf(*image))) : QIcon();
}

// The application's style with the pictures of a menu at their image list's size.
class TIconSizeStyle : public QProxyStyle {
public:
  explicit TIconSizeStyle(int size) : FSize(size) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_SmallIconSize) return FSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

private:
  int FSize;
};

// Fills menu with the visible items of parent; a chosen item is reported through chosen.
void Fill(QMenu& menu, TMenuItem& parent, TMenuItem*& chosen) {
  // The search starts at parent itself, since its SubMenuImages serve the items filled in here.
  // TMenuItem::ImageList finds the same holder from an item's side.
  const TMenuItem* holder = &parent;
  while (holder && !holder->SubMenuImages) holder = holder->Parent();
  // The style is replaced only for pictures taller than its icon size: with a size of 16, pictures
  // of 24 raise it to 24 and pictures of 12 leave it alone.
  if (holder && holder->SubMenuImages->Height() > menu.style()->pixelMetric(QStyle::PM_SmallIconSize)) {
    auto* style = new TIconSizeStyle(holder->SubMenuImages->Height());
    // setStyle takes no ownership, so the menu is made the parent and deletes the style.
    style->setParent(&menu);
    menu.setStyle(style);
  }
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem& item = parent.Items(i);
    if (!item.ShownVisible()) continue;
    if (item.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    if (item.Count() > 0) {
      QMenu* sub = menu.addMenu(IconOf(item), Q(item.ShownCaption()));
      sub->setEnabled(item.ShownEnabled());
      // The same chosen variable is passed down, so a pick at any depth reaches Popup.
      Fill(*sub, item, chosen);
      continue;
    }
    QAction* action = menu.addAction(IconOf(item), Q(item.ShownCaption()));
    action->setEnabled(item.ShownEnabled());
    if (item.Action) {
      String keys = ShortCutToText(item.Action->ShortCut);
      if (!keys.empty()) action->setShortcut(QKeySequence(Q(keys)));
      action->setShortcutVisibleInContextMenu(true);
    }
    // Only records the pick. Both references must outlive the QMenu, so the items may not be
    // cleared while it is open.
    QObject::connect(action, &QAction::triggered, [&chosen, &item] { chosen = &item; });
  }
}
}  // namespace

void SetPopupMenuHandlerForTesting(std::function<int(TPopupMenu&, TPoint)> handler) {
  PopupHandler() = std::move(handler);
}

void TMenuItem::Click() {
  if (!ShownEnabled()) return;
  // The item's own handler wins, and the action then does not run.
  if (OnClick) OnClick(this);
  else if (Action) Action->Execute();
}

String TMenuItem::ShownCaption() const {
  if (!Caption.empty() || !Action) return Caption;
  return Action->Caption;
}

// Item and action must both agree, so an item can be disabled while its action stays enabled
// elsewhere.
bool TMenuItem::ShownEnabled() const { return Enabled && (!Action || Action->Enabled); }
bool TMenuItem::ShownVisible() const { return Visible && (!Action || Action->Visible); }

int TMenuItem::ShownImageIndex() const {
  if (ImageIndex >= 0 || !Action) return ImageIndex;
  return Action->ImageIndex;
}

TCustomImageList* TMenuItem::ImageList() const {
  // Starts at the parent, because an item's own SubMenuImages are for its children. The root of a
  // TPopupMenu holds the menu's Images and so ends the search.
  const TMenuItem* holder = FParent;
  while (holder && !holder->SubMenuImages) holder = holder->FParent;
  return holder ? holder->SubMenuImages : nullptr;
}

const TPixelImage* TMenuItem::ShownImage() const {
  TCustomImageList* images = ImageList();
  int index = ShownImageIndex();
  // An index past the end counts as no picture: with 3 images, index 3 gives null.
  if (!images || index < 0 || index >= images->Count()) return nullptr;
  return &images->Image(index);
}

TMenuItem& TMenuItem::Add(const String& caption) {
  // Each item is allocated on its own, so references to it and the FParent pointers of its
  // children stay valid when the vector grows.
  FItems.push_back(std::make_unique<TMenuItem>());
  FItems.back()->Caption = caption;
  FItems.back()->FParent = this;
  return *FItems.back();
}

TMenuItem& TMenuItem::AddAction(TAction* action) {
  // The empty caption lets ShownCaption fall back to the action's.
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
    // The index counts separators and hidden items too, and one out of range, such as -1, clicks
    // nothing.
    if (chosen >= 0 && chosen < Count()) Items(chosen).Click();
    return;
  }
  // The program is ending: nothing is chosen.
  if (EndingOnRequest()) return;
  // Declared outside the block so that it outlives the QMenu. The click runs only after that menu
  // is destroyed, so its handler may rebuild the items.
  TMenuItem* chosen = nullptr;
  {
    QMenu menu;
    Fill(menu, FRoot, chosen);
    menu.exec(QPoint(x, y));
  }
  if (chosen) chosen->Click();
}
