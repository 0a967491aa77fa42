// TTreeView: the nodes are ours; a QTreeWidget filling the control's area mirrors them and turns
// the user's gestures (selecting, expanding, label editing, dragging) into the same calls as the
// test seams.
#include "platform/windows/TreeView.h"

#include "platform/image/PixelImage_p.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/InputMapping_p.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QtMath>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr char kNodeMime[] = "application/x-quiltbook-tree-node";

TTreeNode* NodeOf(QTreeWidgetItem* item) {
  return item ? static_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

}  // namespace

// The view's access to the nodes' native items.
struct TTreeViewAccess {
  static QTreeWidgetItem* Item(const TTreeNode* node) { return static_cast<QTreeWidgetItem*>(node->FItem); }
};

namespace {

class TreeWidget;

// Label editing: the typed text goes to the view's edit handling, not straight into the item.
class LabelDelegate : public QStyledItemDelegate {
public:
  explicit LabelDelegate(TreeWidget* tree);
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The view asks its first row only (every row is one height): high enough for Latin letters
  // and Japanese in the view's font, whichever that row holds.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem sample = option;
    initStyleOption(&sample, index);
    sample.text = QStringLiteral("Qg\u6F22\u3042");
    const QWidget* view = sample.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    size.setHeight(std::max(size.height(), style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), view).height()));
    return size;
  }

private:
  TreeWidget* FTree;
};

class TreeWidget : public QTreeWidget {
public:
  explicit TreeWidget(TTreeView* view) : FView(view) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setItemDelegate(new LabelDelegate(this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Every node is one line high, as in any tree view: laying out the items measures one of them,
    // not each.
    setUniformRowHeights(true);
  }
  // The height of the rows, every row being one height.
  int itemHeight() {
    QTreeWidgetItem* first = topLevelItem(0);
    return first ? rowHeight(indexFromItem(first)) : 0;
  }
  int syncing = 0;  // our own changes: no user gesture
  bool editorOpen() const { return state() == EditingState; }
  TTreeNode* dragSource = nullptr;
  // The user's hooks, set by the view.
  std::function<bool(TTreeNode*)> beginEdit;
  std::function<void(TTreeNode*, const String&)> endEdit;
  std::function<void(TTreeNode*)> cancelEdit;
  std::function<bool(TTreeNode*, TTreeNode*)> dragOver;
  std::function<bool(TTreeNode*, TTreeNode*)> drop;

protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    TTreeNode* node = NodeOf(itemFromIndex(index));
    if ((trigger & editTriggers()) && FView->Editing() != node && !beginEdit(node)) return false;
    return QTreeWidget::edit(index, trigger, event);
  }
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTreeWidget::closeEditor(editor, hint);
    if (FView->Editing()) cancelEdit(FView->Editing());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (FView->OnKeyDown) {
      TKey key = VirtualKeyOf(e->key(), e->modifiers());
      if (key != 0) {
        FView->OnKeyDown(FView, key, ShiftOf(e->modifiers()));
        if (key == 0) return;
      }
    }
    QTreeWidget::keyPressEvent(e);
    // A key the tree leaves alone goes no further up: the control's own window would hand it to
    // OnKeyDown a second time.
    e->accept();
  }
  void startDrag(Qt::DropActions) override {
    dragSource = NodeOf(currentItem());
    if (!dragSource) return;
    // Our own drag: the tree never moves items by itself.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kNodeMime, QByteArray());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    dragSource = nullptr;
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->source() == this && dragSource) e->acceptProposedAction();
    else e->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    TTreeNode* target = NodeOf(itemAt(e->position().toPoint()));
    if (e->source() == this && dragSource && dragOver(dragSource, target)) e->acceptProposedAction();
    else e->ignore();
  }
  void dropEvent(QDropEvent* e) override {
    TTreeNode* target = NodeOf(itemAt(e->position().toPoint()));
    TTreeNode* source = dragSource;
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (e->source() == this && source) drop(source, target);
  }

private:
  TTreeView* FView;
};

LabelDelegate::LabelDelegate(TreeWidget* tree) : QStyledItemDelegate(tree), FTree(tree) {}

// A row is drawn by the style once for each look it takes (its text, icon, size and state) and
// copied from then on: turning a page expands its node and collapses the last one, which has
// the view draw every row it shows again, and laying out each row's text anew took most of that.
// The copy is drawn over the view's own background, as the row is, so that its text is smoothed
// as the view's is.
void LabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* view = opt.widget;
  QStyle* style = view ? view->style() : QApplication::style();
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  if (opt.rect.isEmpty() || opt.backgroundBrush.style() != Qt::NoBrush ||
      painter->transform().type() > QTransform::TxTranslate) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    return;
  }
  const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (opt.state & QStyle::State_Active)  ? QPalette::Active
                                                                           : QPalette::Inactive;
  constexpr auto kLooks = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected |
                          QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Editing;
  // The key: the text, then every other part of the look packed into characters.
  QString key;
  key.reserve(opt.text.size() + 48);
  key += QStringLiteral("quiltbook-tree-row");
  key += opt.text;
  auto add = [&key](quint64 value, int words) {
    for (int k = 0; k < words; ++k, value >>= 16) key += QChar(char16_t(value & 0xFFFF));
  };
  add(quint64(opt.text.size()), 2);
  add(quint64(opt.icon.cacheKey()), 4);
  add(quint64(opt.rect.width()), 2);
  add(quint64(opt.rect.height()), 2);
  add(quint64(qRound(ratio * 100)), 2);
  add(quint64(int(opt.state & kLooks)), 2);
  add(quint64(int(opt.features)), 2);
  add(quint64(opt.palette.cacheKey()), 4);
  add(quint64(qHash(opt.font)), 4);
  add(quint64(int(opt.displayAlignment)), 2);
  add(quint64(int(opt.textElideMode)), 1);
  add(quint64(int(opt.direction)), 1);
  add(quint64(opt.decorationSize.width()), 2);
  add(quint64(opt.decorationSize.height()), 2);
  add(quint64(int(opt.viewItemPosition)), 1);
  add(quint64(quintptr(style)), 4);
  QPixmap row;
  if (!QPixmapCache::find(key, &row)) {
    row = QPixmap(QSize(qCeil(opt.rect.width() * ratio), qCeil(opt.rect.height() * ratio)));
    row.setDevicePixelRatio(ratio);
    row.fill(Qt::transparent);
    QPainter rowPainter(&row);
    const QRect at(QPoint(0, 0), opt.rect.size());
    const bool alternate = opt.features & QStyleOptionViewItem::Alternate;
    rowPainter.fillRect(at, opt.palette.brush(group, alternate ? QPalette::AlternateBase : QPalette::Base));
    QStyleOptionViewItem placed = opt;
    placed.rect = at;
    style->drawControl(QStyle::CE_ItemViewItem, &placed, &rowPainter, view);
    rowPainter.end();
    QPixmapCache::insert(key, row);
  }
  painter->drawPixmap(opt.rect.topLeft(), row);
}

void LabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  TTreeNode* node = NodeOf(FTree->itemFromIndex(index));
  if (line && node) FTree->endEdit(node, line->text().toStdU16String());
}

}  // namespace

struct TTreeView::Window {
  std::unique_ptr<TreeWidget> tree;
  // The nodes that exist, each with the number it was made under: a handler may delete a node
  // and make another at the same address, which is then not the node it was asked about.
  std::unordered_map<const TTreeNode*, std::uint64_t> live;
  std::uint64_t made = 0;
  std::uint64_t SerialOf(const TTreeNode* node) const {
    auto it = live.find(node);
    return it == live.end() ? 0 : it->second;
  }
  // Whether the node made under serial still exists.
  bool Lives(const TTreeNode* node, std::uint64_t serial) const { return serial != 0 && SerialOf(node) == serial; }
  // Counts our own changes of the native tree, so that they are not taken for gestures.
  struct TSync {
    TreeWidget* tree;
    explicit TSync(TreeWidget* t) : tree(t) { ++tree->syncing; }
    ~TSync() { --tree->syncing; }
  };
};

namespace {

QIcon IconOf(TImageList* images, int index) {
  TPixelImage image;
  if (!images || index < 0 || !images->GetImage(index, image)) return QIcon();
  return QIcon(QPixmap::fromImage(QImageOf(image)));
}

}  // namespace

// ---- TTreeNode

TTreeNode::TTreeNode(TTreeView* tree, TTreeNode* parent, const String& text)
    : FTree(tree), FParent(parent), FText(text) {}

void TTreeNode::SetText(const String& value) {
  FText = value;
  TTreeView::Window::TSync sync(FTree->FWindow->tree.get());
  TTreeViewAccess::Item(this)->setText(0, QString::fromStdU16String(value));
}

void TTreeNode::SetImageIndex(int value) {
  FImageIndex = value;
  TTreeViewAccess::Item(this)->setIcon(0, IconOf(FTree->FImages, value));
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FChildren[static_cast<std::size_t>(index)].get();
}

int TTreeNode::Index() const {
  const auto& siblings = FParent ? FParent->FChildren : FTree->FRoots;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

void TTreeNode::SetExpanded(bool value) {
  if (value) {
    FTree->UserExpand(this);
  } else if (FExpanded) {
    FExpanded = false;
    TTreeView::Window::TSync sync(FTree->FWindow->tree.get());
    TTreeViewAccess::Item(this)->setExpanded(false);
    if (FTree->OnCollapsed) FTree->OnCollapsed(FTree, this);
  }
}

void TTreeNode::SetHasChildren(bool value) {
  FHasChildren = value;
  TTreeViewAccess::Item(this)->setChildIndicatorPolicy(
      value ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TTreeNode::Selected() const { return FTree->FSelected == this; }

void TTreeNode::MakeVisible() {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) p->SetExpanded(true);
  if (FTree->FWindow->live.count(this)) FTree->FWindow->tree->scrollToItem(TTreeViewAccess::Item(this));
}

void TTreeNode::EditText() {
  if (FTree->ReadOnly) return;
  TreeWidget* tree = FTree->FWindow->tree.get();
  if (FTree->FEditing == this && tree->editorOpen()) return;  // its editor is open already
  tree->setCurrentItem(TTreeViewAccess::Item(this));
  tree->editItem(TTreeViewAccess::Item(this));
}

void TTreeNode::Delete() { FTree->DeleteNode(this); }

// ---- TTreeView

TTreeView::TTreeView() : FWindow(std::make_unique<Window>()) {
  FWindow->tree = std::make_unique<TreeWidget>(this);
  TreeWidget* tree = FWindow->tree.get();
  tree->beginEdit = [this](TTreeNode* node) { return UserBeginEdit(node); };
  tree->endEdit = [this](TTreeNode* node, const String& text) { UserEndEdit(node, text, true); };
  tree->cancelEdit = [this](TTreeNode* node) { UserEndEdit(node, String(), false); };
  tree->dragOver = [this](TTreeNode* s, TTreeNode* t) { return UserDragOver(s, t); };
  tree->drop = [this](TTreeNode* s, TTreeNode* t) { return UserDrop(s, t); };
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this, tree](QTreeWidgetItem* item) {
    if (!tree->syncing) UserSelect(NodeOf(item));
  });
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this, tree](QTreeWidgetItem* item) {
    if (tree->syncing) return;
    TTreeNode* node = NodeOf(item);
    const std::uint64_t serial = FWindow->SerialOf(node);
    if (node && !node->FExpanded && !UserExpand(node) && FWindow->Lives(node, serial)) {
      Window::TSync sync(tree);
      item->setExpanded(false);
    }
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [tree](QTreeWidgetItem* item) {
    if (TTreeNode* node = NodeOf(item); node && !tree->syncing) node->SetExpanded(false);
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this](QTreeWidgetItem* item) {
    if (OnDblClick) OnDblClick(this, NodeOf(item));
  });
  SetColor(clWindow);
  HostWindow(tree, this);
  // Focus given to the control goes to the native tree, where the user's click puts it too.
  TControlAccess::Window(*this)->setFocusProxy(tree);
  tree->setGeometry(0, 0, Width(), Height());
  tree->show();
}

TTreeView::~TTreeView() {
  FWindow->tree->syncing = 1;
  FWindow->tree.reset();
}

void TTreeView::Resize() {
  QTreeWidget* tree = FWindow->tree.get();
  // The control's window may be new (a form took the old one with it).
  if (tree->parentWidget() != TControlAccess::Window(*this)) {
    HostWindow(tree, this);
    tree->show();
    TControlAccess::Window(*this)->setFocusProxy(tree);
  }
  tree->setGeometry(0, 0, Width(), Height());
  TCustomControl::Resize();
}

TTreeNode* TTreeView::Insert(TTreeNode* parent, std::size_t position, const String& text) {
  auto& list = parent ? parent->FChildren : FRoots;
  position = std::min(position, list.size());
  std::unique_ptr<TTreeNode> node(new TTreeNode(this, parent, text));
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdU16String(text)});
  item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node.get())));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                 Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  node->FItem = item;
  TTreeNode* raw = node.get();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
  FWindow->live.emplace(raw, ++FWindow->made);
  Window::TSync sync(FWindow->tree.get());
  if (parent) {
    TTreeViewAccess::Item(parent)->insertChild(static_cast<int>(position), item);
    // A node expanded before it had children shows them expanded.
    if (parent->FExpanded) TTreeViewAccess::Item(parent)->setExpanded(true);
  } else {
    FWindow->tree->insertTopLevelItem(static_cast<int>(position), item);
  }
  return raw;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const String& text) {
  return Insert(parent, parent ? parent->FChildren.size() : FRoots.size(), text);
}

TTreeNode* TTreeView::InsertBefore(TTreeNode* sibling, const String& text) {
  if (!sibling) return AddChild(nullptr, text);
  return Insert(sibling->FParent, static_cast<std::size_t>(sibling->Index()), text);
}

TTreeNode* TTreeView::Root(int index) const {
  if (index < 0 || index >= RootCount()) return nullptr;
  return FRoots[static_cast<std::size_t>(index)].get();
}

void TTreeView::Forget(TTreeNode* node) {
  FWindow->live.erase(node);
  if (FSelected == node) FSelected = nullptr;
  if (FEditing == node) FEditing = nullptr;
  for (auto& child : node->FChildren) Forget(child.get());
}

void TTreeView::DeleteNode(TTreeNode* node) {
  if (!node || !FWindow->live.count(node)) return;
  Window::TSync sync(FWindow->tree.get());
  bool hadSelection = FSelected != nullptr;
  Forget(node);
  delete TTreeViewAccess::Item(node);  // the native children go with it
  if (hadSelection && !FSelected) FWindow->tree->setCurrentItem(nullptr);
  auto& list = node->FParent ? node->FParent->FChildren : FRoots;
  auto it = std::find_if(list.begin(), list.end(), [node](const auto& p) { return p.get() == node; });
  if (it != list.end()) list.erase(it);
}

void TTreeView::Clear() {
  Window::TSync sync(FWindow->tree.get());
  FWindow->tree->clear();
  FWindow->live.clear();
  FSelected = nullptr;
  FEditing = nullptr;
  FRoots.clear();
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (node && !FWindow->live.count(node)) return;
  if (node == FSelected) return;
  FSelected = node;
  {
    Window::TSync sync(FWindow->tree.get());
    FWindow->tree->setCurrentItem(node ? TTreeViewAccess::Item(node) : nullptr);
    if (!node) FWindow->tree->clearSelection();
  }
  if (OnChange) OnChange(this, node);
}

void TTreeView::BeginUpdate() {
  if (FUpdateCount++ == 0) FWindow->tree->setUpdatesEnabled(false);
}

void TTreeView::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) FWindow->tree->setUpdatesEnabled(true);
}

void TTreeView::SetImages(TImageList* images) {
  FImages = images;
  QTreeWidget* tree = FWindow->tree.get();
  if (images) tree->setIconSize(QSize(images->Width(), images->Height()));
  for (const auto& [node, serial] : FWindow->live)
    TTreeViewAccess::Item(node)->setIcon(0, IconOf(images, node->FImageIndex));
}

int TTreeView::ItemHeight() const { return FWindow->tree->itemHeight(); }

// ---- gestures

void TTreeView::UserSelect(TTreeNode* node) { SetSelected(node); }

bool TTreeView::UserExpand(TTreeNode* node) {
  if (!node || !FWindow->live.count(node)) return false;
  if (node->FExpanded) return true;
  const std::uint64_t serial = FWindow->SerialOf(node);
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  if (!allow || !FWindow->Lives(node, serial)) return false;
  node->FExpanded = true;
  {
    Window::TSync sync(FWindow->tree.get());
    TTreeViewAccess::Item(node)->setExpanded(true);
  }
  if (OnExpanded) OnExpanded(this, node);
  return true;
}

bool TTreeView::UserBeginEdit(TTreeNode* node) {
  if (ReadOnly || !node || !FWindow->live.count(node)) return false;
  const std::uint64_t serial = FWindow->SerialOf(node);
  bool allow = true;
  if (OnEditing) OnEditing(this, node, allow);
  if (!allow || !FWindow->Lives(node, serial)) return false;
  FEditing = node;
  return true;
}

void TTreeView::UserEndEdit(TTreeNode* node, const String& text, bool accept) {
  if (FEditing == node) FEditing = nullptr;
  if (!accept || !FWindow->live.count(node)) return;
  const std::uint64_t serial = FWindow->SerialOf(node);
  String s = text;
  if (OnEdited) OnEdited(this, node, s);
  if (FWindow->Lives(node, serial)) node->SetText(s);
}

bool TTreeView::UserDragOver(TTreeNode* source, TTreeNode* target) {
  if (!source || !target || !FWindow->live.count(source) || !FWindow->live.count(target))
    return false;
  return OnDragOverNode && OnDragOverNode(this, source, target);
}

bool TTreeView::UserDrop(TTreeNode* source, TTreeNode* target) {
  if (!UserDragOver(source, target)) return false;
  if (OnDragDropNode) OnDragDropNode(this, source, target);
  return true;
}

// ---- test seams

void TTreeView::SimulateSelect(TTreeNode* node) { UserSelect(node); }
void TTreeView::SimulateExpand(TTreeNode* node) { UserExpand(node); }

void TTreeView::SimulateEdit(TTreeNode* node, const String& text) {
  if (FEditing != node && !UserBeginEdit(node)) return;
  UserEndEdit(node, text, true);
}

bool TTreeView::SimulateDrop(TTreeNode* source, TTreeNode* target) { return UserDrop(source, target); }
