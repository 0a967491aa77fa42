// Drops onto a control's window through an event filter on it.
#include "platform/windows/ControlDropTarget.h"

#include "platform/windows/Controls.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/DragDrop_p.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {
// TDropFilter declares no Q_OBJECT, so the type given to findChild matches any QObject child; this
// name is what picks out the filter.
const char kFilterName[] = "quiltbook-drop-target";

TDropEffect EffectOf(Qt::DropAction a) { return a == Qt::MoveAction ? deMove : a == Qt::CopyAction ? deCopy : deNone; }

// Turns the drag events of one window into calls on FTarget. Entering decodes the data once into
// FData, and the moves reuse it until a leave or a drop clears it. Handled events return true and
// so never reach the widget's own handlers.
class TDropFilter : public QObject {
public:
  explicit TDropFilter(TControlDropTarget* Target) : FTarget(Target) { setObjectName(kFilterName); }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::DragEnter:
        FData = DropDataOf(static_cast<QDragEnterEvent*>(e)->mimeData());
        Answer(static_cast<QDragMoveEvent*>(e), dsDragEnter);
        return true;
      case QEvent::DragMove: Answer(static_cast<QDragMoveEvent*>(e), dsDragMove); return true;
      case QEvent::DragLeave:
        // A leave event carries no position or keys, hence the zeros; the effect returned is
        // ignored.
        if (FTarget->OnDragOver) FTarget->OnDragOver(FData, dsDragLeave, 0, 0, {});
        FData = TDropData{};
        return true;
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        const QPoint p = d->position().toPoint();
        // The drop works on a local value, so FData is already clear when OnDragDrop runs.
        const TDropData data = std::move(FData);
        FData = TDropData{};
        const TDropEffect effect = FTarget->OnDragDrop ? FTarget->OnDragDrop(data, p.x(), p.y(), InfoOf(d)) : deNone;
        Accept(d, effect);
        return true;
      }
      default: return false;
    }
  }

private:
  static TDragInfo InfoOf(const QDropEvent* e) {
    return TDragInfo{(e->modifiers() & Qt::ControlModifier) != 0, (e->possibleActions() & Qt::MoveAction) != 0};
  }
  static void Accept(QDropEvent* e, TDropEffect Effect) {
    if (Effect == deNone) {
      e->ignore();
      return;
    }
    // The drop action tells the source what was done with its data: deMove is sent as a move, any
    // other accepted effect as a copy.
    e->setDropAction(Effect == deMove ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
  }
  void Answer(QDragMoveEvent* e, TDragState State) {
    const QPoint p = e->position().toPoint();
    // Without an OnDragOver handler the drag is refused, even if OnDragDrop is set.
    Accept(e, FTarget->OnDragOver ? FTarget->OnDragOver(FData, State, p.x(), p.y(), InfoOf(e)) : deNone);
  }
  TControlDropTarget* FTarget;
  TDropData FData;
};

TDropFilter* FilterOf(QWidget* w) { return w ? w->findChild<TDropFilter*>(kFilterName, Qt::FindDirectChildrenOnly) : nullptr; }

template <typename Event>
bool Send(QWidget* w, const TDropData& Data, int X, int Y, bool Ctrl) {
  TCurrentDragScope current(Data);
  std::unique_ptr<QMimeData> mime = MimeDataOf(Data);
  // The event holds only a bare pointer to the data, so mime must live until sendEvent returns.
  Event e(QPoint(X, Y), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton,
          Ctrl ? Qt::ControlModifier : Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}
}  // namespace

void RegisterDropTarget(TCustomControl& Control, TControlDropTarget* Target) {
  QWidget* w = TControlAccess::Window(Control);
  // A window has one filter at most, so an earlier registration goes first.
  RevokeDropTarget(Control);
  auto* filter = new TDropFilter(Target);
  // As a child of the window, the filter is deleted with it if nobody revokes it.
  filter->setParent(w);
  w->installEventFilter(filter);
  w->setAcceptDrops(true);
}

void RevokeDropTarget(TCustomControl& Control) {
  QWidget* w = TControlAccess::Window(Control);
  if (TDropFilter* f = FilterOf(w)) {
    w->removeEventFilter(f);
    delete f;
    w->setAcceptDrops(false);
  }
}

TDropEffect SimulateControlDrop(TCustomControl& Control, const TDropData& Data, int X, int Y, bool Ctrl) {
  QWidget* w = TControlAccess::Window(Control);
  // As in a real drag, the drop is sent only after both the enter and the move were accepted.
  if (!Send<QDragEnterEvent>(w, Data, X, Y, Ctrl) || !Send<QDragMoveEvent>(w, Data, X, Y, Ctrl)) return deNone;
  TCurrentDragScope current(Data);
  std::unique_ptr<QMimeData> mime = MimeDataOf(Data);
  QDropEvent e(QPointF(X, Y), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton,
               Ctrl ? Qt::ControlModifier : Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return e.isAccepted() ? EffectOf(e.dropAction()) : deNone;
}
