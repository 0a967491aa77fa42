// The list view's window: a widget that shows the painted image and hands mouse and focus
// input to the control. A thin adapter; the control itself holds no window code.
#include "platform/windows/ListView.h"

#include "platform/image/PixelImage_p.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? TMouseButton::mbRight
         : b == Qt::MiddleButton ? TMouseButton::mbMiddle
                                 : TMouseButton::mbLeft;
}

class ListViewWidget : public QWidget {
public:
  explicit ListViewWidget(TCustomListView* view) : FView(view) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    FView->PaintTo(FImage);
    QPainter painter(this);
    painter.drawImage(0, 0, QImageOf(FImage));
  }
  void resizeEvent(QResizeEvent*) override { FView->SetBounds(0, 0, width(), height()); }
  void mousePressEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    FView->HandleMouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(),
                           p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    FView->HandleMouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    FView->HandleMouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(),
                         p.y());
  }
  void wheelEvent(QWheelEvent* e) override {
    FView->SetScrollTop(FView->ScrollTop() - e->angleDelta().y() / 2);
  }
  void focusInEvent(QFocusEvent*) override { FView->SetFocused(true); }
  void focusOutEvent(QFocusEvent*) override { FView->SetFocused(false); }

private:
  TCustomListView* FView;
  TPixelImage FImage;
};

}  // namespace

struct TCustomListView::Window {
  std::unique_ptr<ListViewWidget> widget;
};

void TCustomListView::WindowDeleter::operator()(Window* window) const { delete window; }

void TCustomListView::ShowWindow(const String& caption) {
  if (!FWindow) CreateWindowHandle();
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
}

void TCustomListView::DestroyWindowHandle() { FWindow.reset(); }

void TCustomListView::RecreateWnd() {
  bool shown = FWindow && FWindow->widget->isVisible();
  FRecreating = true;
  DestroyWindowHandle();
  CreateWindowHandle();
  FRecreating = false;
  if (shown) FWindow->widget->show();
}

void TCustomListView::UpdateItem(const TListItem*) {
  if (FWindow && FUpdateCount == 0) FWindow->widget->update();
}
