// TScrollWindow over QWidget; the scroll bars are kept as numbers and laid out by the Windows
// rule, the backing image is shown by the widget's paint event.
#include "platform/windows/ScrollWindow.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphics.h"
#include "platform/image/PixelImage_p.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

namespace {
class ScrollWidget : public QWidget {
public:
  ScrollWidget(TScrollWindow* owner, QWidget* parent) : QWidget(parent), FOwner(owner) {}
  const TPixelImage* image = nullptr;

protected:
  void paintEvent(QPaintEvent* event) override {
    FOwner->InvalidateRect({event->rect().left(), event->rect().top(), event->rect().right() + 1,
                            event->rect().bottom() + 1});
    FOwner->Update();
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), QImageOf(*image), event->rect());
  }
  void resizeEvent(QResizeEvent*) override { FOwner->SetBounds(x(), y(), width(), height()); }

private:
  TScrollWindow* FOwner;
};

struct TBar {
  int range = 0, position = 0;
  bool visible = false;
};
}  // namespace

struct TScrollWindow::Members {
  std::unique_ptr<ScrollWidget> widget;
  TScrollWindow* parent = nullptr;
  TRect bounds;
  TBar bars[2];  // 0 horizontal, 1 vertical
  TRect update;
  TPixelImage backing;
};

TScrollWindow::TScrollWindow(TScrollWindow* Parent) : m(std::make_unique<Members>()) {
  m->widget = std::make_unique<ScrollWidget>(this, nullptr);
  m->widget->image = &m->backing;
  SetParent(Parent);
}

TScrollWindow::~TScrollWindow() {
  m->widget->setParent(nullptr);
  m->widget.reset();
}

TScrollWindow* TScrollWindow::Parent() const { return m->parent; }

void TScrollWindow::SetParent(TScrollWindow* Parent) {
  m->parent = Parent;
  m->widget->setParent(Parent ? Parent->m->widget.get() : nullptr);
}

void TScrollWindow::SetBounds(int Left, int Top, int Width, int Height) {
  TRect r = Bounds(Left, Top, std::max(Width, 0), std::max(Height, 0));
  if (r == m->bounds) return;
  m->bounds = r;
  if (m->widget->geometry() != QRect(Left, Top, r.Width(), r.Height()))
    m->widget->setGeometry(Left, Top, r.Width(), r.Height());
  Layout();
  if (OnResize) OnResize();
}

TRect TScrollWindow::BoundsRect() const { return m->bounds; }
void TScrollWindow::Show() { m->widget->show(); }
void TScrollWindow::Hide() { m->widget->hide(); }
bool TScrollWindow::Visible() const { return m->widget->isVisible(); }
bool TScrollWindow::TabStop() const { return m->widget->focusPolicy() != Qt::NoFocus; }
void TScrollWindow::SetTabStop(bool Value) { m->widget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }
bool TScrollWindow::Focused() const { return m->widget->hasFocus(); }
void TScrollWindow::SetFocus() { m->widget->setFocus(); }

int TScrollWindow::ClientWidth() const {
  return std::max(0, m->bounds.Width() - (m->bars[1].visible ? ScrollBarSize : 0));
}

int TScrollWindow::ClientHeight() const {
  return std::max(0, m->bounds.Height() - (m->bars[0].visible ? ScrollBarSize : 0));
}

void TScrollWindow::Layout() {
  TBar& h = m->bars[0];
  TBar& v = m->bars[1];
  int w = m->bounds.Width(), ht = m->bounds.Height();
  h.visible = h.range > w;
  v.visible = v.range > ht - (h.visible ? ScrollBarSize : 0);
  h.visible = h.range > w - (v.visible ? ScrollBarSize : 0);
  v.visible = v.range > ht - (h.visible ? ScrollBarSize : 0);
  for (int i = 0; i < 2; ++i) {
    TBar& b = m->bars[i];
    int client = i == 0 ? ClientWidth() : ClientHeight();
    b.position = b.visible ? std::clamp(b.position, 0, std::max(0, b.range - client)) : 0;
  }
}

void TScrollWindow::SetRange(bool Horizontal, int Range) {
  TBar& b = m->bars[Horizontal ? 0 : 1];
  if (b.range == Range) return;
  b.range = std::max(Range, 0);
  Layout();
  if (OnScroll) OnScroll();
}

int TScrollWindow::Range(bool Horizontal) const { return m->bars[Horizontal ? 0 : 1].range; }
int TScrollWindow::Position(bool Horizontal) const { return m->bars[Horizontal ? 0 : 1].position; }
int TScrollWindow::Increment(bool) const { return 10; }
bool TScrollWindow::ScrollBarVisible(bool Horizontal) const { return m->bars[Horizontal ? 0 : 1].visible; }

void TScrollWindow::SetPosition(bool Horizontal, int Position) {
  TBar& b = m->bars[Horizontal ? 0 : 1];
  int client = Horizontal ? ClientWidth() : ClientHeight();
  int p = b.visible ? std::clamp(Position, 0, std::max(0, b.range - client)) : 0;
  if (p == b.position) return;
  b.position = p;
  Invalidate();
  if (OnScroll) OnScroll();
}

void TScrollWindow::InvalidateRect(const TRect& R) {
  TRect client{0, 0, ClientWidth(), ClientHeight()};
  m->update = UnionRect(m->update, IntersectRect(R, client));
  if (!m->update.IsEmpty()) m->widget->update();
}

void TScrollWindow::Invalidate() { InvalidateRect({0, 0, ClientWidth(), ClientHeight()}); }
TRect TScrollWindow::UpdateRect() const { return m->update; }

void TScrollWindow::Update() {
  int w = ClientWidth(), h = ClientHeight();
  if (m->backing.Width() != w || m->backing.Height() != h) {
    m->backing = TPixelImage(w, h);
    m->update = {0, 0, w, h};
  }
  TRect r = m->update;
  m->update = TRect{};
  if (r.IsEmpty() || !OnPaint) return;
  TDeviceContext dc(&m->backing);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  struct TRelease {
    TCanvas& c;
    ~TRelease() { c.SetHandle(nullptr); }
  } release{canvas};
  OnPaint(canvas, r);
}

const TPixelImage& TScrollWindow::BackingImage() const { return m->backing; }
