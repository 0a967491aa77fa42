// The list view's window: a widget that shows the painted image and hands mouse and focus
// input to the control. A thin adapter; the control itself holds no window code.
#include "platform/windows/ListView.h"

#include "platform/image/PixelImage_p.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/DragDrop_p.h"
#include "platform/windows/InputMapping_p.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {

// Other buttons count as the left one, as the view has always taken them.
TMouseButton ViewButtonOf(Qt::MouseButton b) { return ButtonOf(b).value_or(TMouseButton::mbLeft); }

// Input and paint events go from here to the view, and the view calls back through SyncBar and
// DragBar. The widget owns the image the view paints into and the scroll bar, while FView is a
// plain pointer to the control that owns this widget.
class ListViewWidget : public QWidget {
public:
  explicit ListViewWidget(TCustomListView* view) : FView(view), FBar(Qt::Vertical, this) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is down, and HandleMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    // Qt then clears no background before a paint, so paintEvent has to cover the exposed area
    // from the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on the bar leaves the focus where it was, so the view gets no focus change from it.
    FBar.setFocusPolicy(Qt::NoFocus);
    FBar.hide();
    QObject::connect(&FBar, &QScrollBar::valueChanged, &FBar, [this](int value) {
      if (!FSyncing) FView->SetScrollTop(value);
    });
  }

  // The bar as the view says: shown while the items reach below, over the view's right edge.
  void SyncBar(int contentHeight, int page, int line) {
    // setRange and setValue can emit valueChanged. The flag keeps those echoes from going back
    // into SetScrollTop while the view is setting the bar.
    FSyncing = true;
    const bool shown = FView->ScrollBarShown();
    if (shown) {
      FBar.setGeometry(width() - TCustomListView::ScrollBarWidth, 0, TCustomListView::ScrollBarWidth, height());
      // The highest value puts the last page at the bottom: content of 1000 with a page of 300
      // gives 0 to 700. Content shorter than a page gives 0 to 0.
      FBar.setRange(0, std::max(0, contentHeight - page));
      FBar.setPageStep(std::max(1, page));
      FBar.setSingleStep(std::max(1, line));
      // Set after the range, because the bar clamps a value to the range it has at that moment.
      FBar.setValue(FView->ScrollTop());
    }
    FBar.setVisible(shown);
    FSyncing = false;
  }
  // Runs with FSyncing off, so the new value reaches SetScrollTop just as a drag by the user does.
  void DragBar(int value) { FBar.setValue(value); }

protected:
  // Only what changed is painted again; the rest of the image is as last painted.
  void paintEvent(QPaintEvent* e) override {
    // The image must be brought up to date before its size is read and its pixels are copied
    // below.
    FView->PaintChanged(FImage);
    QPainter painter(this);
    const QRect shown = e->rect() & QRect(0, 0, FImage.Width(), FImage.Height());
    DrawPixels(painter, shown.topLeft(), FImage, shown);
  }
  // Whatever changed while it was hidden is painted whole.
  void showEvent(QShowEvent*) override { FView->Invalidate(); }
  void resizeEvent(QResizeEvent*) override { FView->SetBounds(x(), y(), width(), height()); }
  void keyPressEvent(QKeyEvent* e) override {
    // An ignored key event goes on to the parent widget, so keys the view does not use still work
    // there.
    if (!FView->HandleKeyDown(VirtualKeyOf(e->key(), e->modifiers()), ShiftOf(e->modifiers()))) e->ignore();
  }
  void mousePressEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    FView->HandleMouseDown(ViewButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(),
                           p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    FView->HandleMouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    FView->HandleMouseUp(ViewButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(),
                         p.y());
  }
  void wheelEvent(QWheelEvent* e) override {
    // A usual wheel notch is 120, so it moves the view by 60. Turning the wheel up gives a
    // positive delta and lowers the scroll top.
    FView->SetScrollTop(FView->ScrollTop() - e->angleDelta().y() / 2);
  }
  void focusInEvent(QFocusEvent*) override { FView->SetFocused(true); }
  void focusOutEvent(QFocusEvent*) override { FView->SetFocused(false); }

private:
  TCustomListView* FView;
  TPixelImage FImage;
  QScrollBar FBar;
  bool FSyncing = false;
};

}  // namespace

struct TCustomListView::Window {
  std::unique_ptr<ListViewWidget> widget;
};

// Window is a complete type only from its definition above, so the delete has to stand here.
void TCustomListView::WindowDeleter::operator()(Window* window) const { delete window; }

void TCustomListView::ShowWindow(const String& caption) {
  if (!FWindow) CreateWindowHandle();
  // An empty caption keeps the title the window already has.
  if (!caption.empty()) FWindow->widget->setWindowTitle(QString::fromStdU16String(caption));
  FWindow->widget->resize(FClientWidth, FClientHeight);
  FWindow->widget->show();
}

void TCustomListView::HideWindow() {
  if (FWindow) DestroyWindowHandle();
}

bool TCustomListView::HandleAllocated() const { return FWindow != nullptr; }

void TCustomListView::CreateWindowHandle() {
  FWindow.reset(new Window);
  FWindow->widget = std::make_unique<ListViewWidget>(this);
  FWindow->widget->resize(FClientWidth, FClientHeight);
  if (FParentControl) HostWindow(FWindow->widget.get(), FParentControl);
}

void TCustomListView::SetParentControl(TCustomControl* parent) {
  // Stored before the window is made, because CreateWindowHandle hosts the new widget in
  // FParentControl. A window that already exists is only hosted anew.
  FParentControl = parent;
  if (!FWindow) CreateWindowHandle();
  else HostWindow(FWindow->widget.get(), parent);
}

void TCustomListView::PlaceWindow(int left, int top) {
  // A window without a parent widget stands on its own, and its position is left alone.
  if (!FWindow || !FWindow->widget->parentWidget()) return;
  QRect r(left, top, FClientWidth, FClientHeight);
  if (FWindow->widget->geometry() != r) FWindow->widget->setGeometry(r);
}

void TCustomListView::DestroyWindowHandle() { FWindow.reset(); }

void TCustomListView::RunWindowDrag(const PDragPayload& Payload) {
  RunDrag(FWindow ? FWindow->widget.get() : nullptr, this, Payload);
}

void TCustomListView::RecreateWnd() {
  // Read before the old widget is destroyed, since the new one starts hidden and is shown again
  // only if the old one was visible.
  bool shown = FWindow && FWindow->widget->isVisible();
  FRecreating = true;
  DestroyWindowHandle();
  CreateWindowHandle();
  FRecreating = false;
  if (shown) FWindow->widget->show();
}

void TCustomListView::UpdateItem(const TListItem* item) {
  // Null means the whole view. It is noted before the early return, so the request is kept even
  // with no window or while FUpdateCount is above zero.
  if (!item) FDirtyAll = true;
  if (!FWindow || FUpdateCount > 0) return;
  if (item && !FDirtyAll) {
    // Only the item's cell, and nothing for a cell out of sight (a folder's thumbnails made one
    // after another below the view).
    const int index = FItems->IndexOf(item);
    if (index < 0) return;
    const TRect r = ItemBounds(index);
    // Edges that only touch count as outside: with a client height of 300, a cell whose Top is 300
    // is skipped.
    if (r.Bottom <= 0 || r.Top >= FClientHeight || r.Right <= 0 || r.Left >= FClientWidth) return;
    // Grows the dirty area to the smallest rectangle around both, or starts it with this cell when
    // it is empty. Cells spanning 0 to 100 and 200 to 300 give 0 to 300, the gap included.
    FDirty = FDirty.Right > FDirty.Left ? TRect{std::min(FDirty.Left, r.Left), std::min(FDirty.Top, r.Top),
                                                std::max(FDirty.Right, r.Right), std::max(FDirty.Bottom, r.Bottom)}
                                        : r;
    FWindow->widget->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
    return;
  }
  // The content height may have changed along with the whole view, so the bar is matched before
  // the repaint is queued.
  SyncScrollBar();
  FWindow->widget->update();
}

void TCustomListView::SyncScrollBar() {
  // One bar step is a quarter of a cell: a height of 120 gives 30, and heights below 4 still give
  // 1.
  if (FWindow) FWindow->widget->SyncBar(ContentHeight(), FClientHeight, std::max(1, CellSize().cy / 4));
}

void TCustomListView::SimulateScrollBarDrag(int position) {
  if (FWindow) FWindow->widget->DragBar(position);
}
