// TScrollWindow over QWidget; the scroll bars are kept as numbers and laid out by the Windows
// rule, the backing image is shown by the widget's paint event.
#include "platform/windows/ScrollWindow.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphics.h"
#include "platform/image/PixelImage_p.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/DragDrop_p.h"
#include "platform/windows/InputMapping_p.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
// Turns the Qt events of one TScrollWindow into calls of its callbacks, in client pixels. Painting
// goes from the Qt paint event to TScrollWindow::Update, where OnPaint draws the pending rectangle
// into the backing image, and from that image to the screen. Layout derives the visibility of both
// bars from bounds, border and ranges; client sizes, clipping and position limits build on its
// result, so it must run after a change to those and before the client size is read. The Simulate
// methods send Qt events into the same handlers.
class ScrollWidget : public QWidget {
public:
  ScrollWidget(TScrollWindow* owner, QWidget* parent) : QWidget(parent), FOwner(owner) {
    // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
  }
  // Not owned: points at the backing image in TScrollWindow's Members, and paintEvent dereferences
  // it without a check.
  const TPixelImage* image = nullptr;
  int border = 0;  // width of the edge round the client area
  // The drag over the window: what it offers, and whether the last answer accepted it.
  bool dragInside = false, dragAccepted = false;
  // Read from the MIME data once, on entering; later moves, the leave and the drop reuse it.
  TDropData dragData;

protected:
  // The backing image is the truth: only the pending update rectangle is painted into it, the
  // exposed part is shown from it.
  void paintEvent(QPaintEvent* event) override {
    // Must come before the image is read: Update may replace it with one of the new client size
    // and paints what is still pending.
    FOwner->Update();
    QPainter painter(this);
    // Limits the exposed part to the client area, then shifts it into image coordinates. With a
    // border of 2, widget pixel (2, 2) is image pixel (0, 0).
    const QRect target = event->rect().intersected(QRect(border, border, image->Width(), image->Height()));
    DrawPixels(painter, target.topLeft(), *image, target.translated(-border, -border), FOwner->Opaque());
    if (border > 0) PaintEdge(painter);
  }
  // Qt may resize the widget by itself, so the new geometry is reported back. When SetBounds
  // caused the resize, the bounds are already equal and the call returns at once.
  void resizeEvent(QResizeEvent*) override { FOwner->SetBounds(x(), y(), width(), height()); }
  void mousePressEvent(QMouseEvent* e) override {
    // Focus moves before OnMouseDown runs, so the handler already finds the window focused if it
    // can take the focus.
    if (focusPolicy() != Qt::NoFocus) setFocus();
    auto b = ButtonOf(e->button());
    QPoint p = Client(e->position());
    if (b && FOwner->OnMouseDown) FOwner->OnMouseDown(*b, ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  // The second press of a double click arrives as a mouse-down with ssDouble.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    auto b = ButtonOf(e->button());
    QPoint p = Client(e->position());
    if (b && FOwner->OnMouseDown)
      FOwner->OnMouseDown(*b, ShiftOf(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint p = Client(e->position());
    if (FOwner->OnMouseMove) FOwner->OnMouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    auto b = ButtonOf(e->button());
    QPoint p = Client(e->position());
    if (b && FOwner->OnMouseUp) FOwner->OnMouseUp(*b, ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void wheelEvent(QWheelEvent* e) override {
    QPoint p = Client(e->position());
    // A wheel turn that nobody used is ignored, which makes Qt offer it to the parent widget.
    if (!FOwner->OnMouseWheel ||
        !FOwner->OnMouseWheel(ShiftOf(e->modifiers(), e->buttons()), e->angleDelta().y(), p.x(), p.y()))
      e->ignore();
  }
  void keyPressEvent(QKeyEvent* e) override {
    TKey key = VirtualKeyOf(e->key(), e->modifiers());
    if (key != 0 && FOwner->OnKeyDown) FOwner->OnKeyDown(key, ShiftOf(e->modifiers()));
    if (FOwner->OnKeyPress)
      for (QChar c : e->text()) {
        // One call per UTF-16 unit: a character outside the basic plane arrives as two calls, high
        // surrogate first. The handler gets a local copy, so what it writes there goes nowhere.
        char16_t ch = c.unicode();
        FOwner->OnKeyPress(ch);
      }
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    TKey key = VirtualKeyOf(e->key(), e->modifiers());
    if (key != 0 && FOwner->OnKeyUp) FOwner->OnKeyUp(key, ShiftOf(e->modifiers()));
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Set before AnswerDrag, which refuses without asking OnDragOver while this is false.
    dragInside = true;
    dragData = DropDataOf(e->mimeData());
    AnswerDrag(e, dsDragEnter);
  }
  void dragMoveEvent(QDragMoveEvent* e) override { AnswerDrag(e, dsDragMove); }
  void dragLeaveEvent(QDragLeaveEvent*) override {
    // A Qt leave event has no position, hence 0, 0. After a refused enter dragInside is already
    // false, so the handler does not hear of the leave twice.
    if (dragInside && FOwner->OnDragOver) FOwner->OnDragOver(dragData, dsDragLeave, 0, 0);
    EndDrag();
  }
  void dropEvent(QDropEvent* e) override {
    QPoint p = Client(e->position());
    // The decision and the data are taken out before EndDrag clears them, and the drag state is
    // already reset when OnDragDrop runs, even if that handler starts a message loop.
    bool take = dragInside && dragAccepted && FOwner->OnDragDrop;
    TDropData data = std::move(dragData);
    EndDrag();
    if (!take) {
      e->ignore();
      return;
    }
    e->acceptProposedAction();
    FOwner->OnDragDrop(data, p.x(), p.y());
  }
  void focusInEvent(QFocusEvent*) override {
    if (FOwner->OnFocusChange) FOwner->OnFocusChange(true);
  }
  void focusOutEvent(QFocusEvent*) override {
    if (FOwner->OnFocusChange) FOwner->OnFocusChange(false);
  }
  bool event(QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    QPoint at = static_cast<QHelpEvent*>(e)->pos();
    QPoint p = Client(at);
    THintInfo info;
    info.CursorPos = {p.x(), p.y()};
    info.CursorRect = {0, 0, FOwner->ClientWidth(), FOwner->ClientHeight()};
    QPoint screen = mapToGlobal(at);
    info.HintPos = {screen.x(), screen.y() + 20};
    // A refusal also drops any text the handler had filled in.
    if (!FOwner->OnHintShow || !FOwner->OnHintShow(info)) info.HintStr.clear();
    // The handler works in client coordinates, while the rectangle goes on together with the
    // widget: with a border of 2, {0, 0, 100, 50} becomes {2, 2, 102, 52}.
    info.CursorRect = info.CursorRect.Offset(border, border);
    ShowHintWindow(info, this);
    return true;
  }

private:
  TScrollWindow* FOwner;

  // Client coordinates of a window position, saturated: simulated positions reach the int range's
  // ends, and the edge is added to them.
  QPoint Client(QPointF p) const {
    // Points on the upper or left edge come out negative: with a border of 2, widget x 0 gives
    // client x -2.
    return QPoint(ClampToInt(Round(p.x()) - border), ClampToInt(Round(p.y()) - border));
  }
  // The sunken client edge: shadow and dark shadow above and left, light and highlight below
  // and right.
  void PaintEdge(QPainter& painter) {
    // Last pixel column and row. The dark lines stop one pixel short, so the top right and bottom
    // left corners belong to the light lines: at width 100 the top shadow covers 0 to 98 and the
    // highlight takes column 99.
    const int r = width() - 1, b = height() - 1;
    auto line = [&](QRgb colour, int x1, int y1, int x2, int y2) {
      painter.setPen(QColor(colour));
      painter.drawLine(x1, y1, x2, y2);
    };
    line(0xA0A0A0, 0, 0, r - 1, 0);
    line(0xA0A0A0, 0, 0, 0, b - 1);
    line(0xFFFFFF, 0, b, r, b);
    line(0xFFFFFF, r, 0, r, b);
    line(0x696969, 1, 1, r - 2, 1);
    line(0x696969, 1, 1, 1, b - 2);
    line(0xE3E3E3, 1, b - 1, r - 1, b - 1);
    line(0xE3E3E3, r - 1, 1, r - 1, b - 1);
  }

  void AnswerDrag(QDragMoveEvent* e, TDragState state) {
    QPoint p = Client(e->position());
    // The handler is asked only while the drag is inside. The answer is kept because dropEvent
    // takes a drop only if the latest one was yes.
    dragAccepted = dragInside && FOwner->OnDragOver && FOwner->OnDragOver(dragData, state, p.x(), p.y());
    if (dragAccepted) {
      e->acceptProposedAction();
    } else {
      e->ignore();
      // Refused on entering: the drag goes on to the windows beneath and never comes back here.
      if (state == dsDragEnter) {
        // Pairs the dsDragEnter the handler has just seen with a leave, so whatever it set up on
        // entering can be undone.
        if (FOwner->OnDragOver) FOwner->OnDragOver(dragData, dsDragLeave, p.x(), p.y());
        EndDrag();
      }
    }
  }
  void EndDrag() {
    dragInside = dragAccepted = false;
    dragData = TDropData{};
  }
};

// Range is the content's length in pixels, position its scrolled offset. The visible flag is a
// result of Layout, not a setting.
struct TBar {
  int range = 0, position = 0;
  bool visible = false;
};
}  // namespace

struct TScrollWindow::Members {
  std::unique_ptr<ScrollWidget> widget;
  TScrollWindow* parent = nullptr;
  TCustomControl* parentControl = nullptr;
  TRect bounds;
  TBar bars[2];  // 0 horizontal, 1 vertical
  TRect update;
  TPixelImage backing;
  TCursor cursor = crDefault;
  bool opaque = false;
  // The widget paints each of its pixels (the client area and the edge) only without bars.
  void ShowOpaque() {
    // The attribute stops Qt from clearing the background first. paintEvent leaves the strips of
    // visible bars untouched, so they need that clearing. Layout and SetOpaque call this after
    // changing what it depends on.
    widget->setAttribute(Qt::WA_OpaquePaintEvent, opaque && !bars[0].visible && !bars[1].visible);
  }
};

TScrollWindow::TScrollWindow(TScrollWindow* Parent) : m(std::make_unique<Members>()) {
  m->widget = std::make_unique<ScrollWidget>(this, nullptr);
  // The address stays valid for the widget's life: Members sits on the heap, and Update assigns
  // new images into this same object.
  m->widget->image = &m->backing;
  SetParent(Parent);
}

TScrollWindow::~TScrollWindow() {
  // The widget goes here in the body, while the backing image and the callbacks its handlers use
  // still exist.
  m->widget->setParent(nullptr);
  m->widget.reset();
}

TScrollWindow* TScrollWindow::Parent() const { return m->parent; }

void TScrollWindow::SetParent(TScrollWindow* Parent) {
  m->parent = Parent;
  m->parentControl = nullptr;
  // Qt hides a widget when its parent changes, so the window has to be shown again afterwards. A
  // null parent makes it a top-level widget.
  m->widget->setParent(Parent ? Parent->m->widget.get() : nullptr);
}

void TScrollWindow::SetParentControl(TCustomControl* Parent) {
  m->parent = nullptr;
  m->parentControl = Parent;
  HostWindow(m->widget.get(), Parent);
}

TCustomControl* TScrollWindow::ParentControl() const {
  // A control whose window went away (its form closed) has let the window go too.
  return m->widget->parentWidget() ? m->parentControl : nullptr;
}

void TScrollWindow::SetBounds(int Left, int Top, int Width, int Height) {
  TRect r = Bounds(Left, Top, std::max(Width, 0), std::max(Height, 0));
  if (r == m->bounds) return;
  // Stored before setGeometry, because the resize event that may follow calls SetBounds again and
  // must find the bounds equal.
  m->bounds = r;
  if (m->widget->geometry() != QRect(Left, Top, r.Width(), r.Height()))
    m->widget->setGeometry(Left, Top, r.Width(), r.Height());
  // Runs before OnResize so that the handler reads the new client size.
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
  // The vertical bar takes from the width: 200 wide with a border of 2 and that bar showing leaves
  // 200 - 4 - 17 = 179.
  return std::max(0, m->bounds.Width() - 2 * m->widget->border - (m->bars[1].visible ? ScrollBarSize : 0));
}

int TScrollWindow::ClientHeight() const {
  return std::max(0, m->bounds.Height() - 2 * m->widget->border - (m->bars[0].visible ? ScrollBarSize : 0));
}

TBorderStyle TScrollWindow::BorderStyle() const { return m->widget->border > 0 ? bsSingle : bsNone; }

void TScrollWindow::SetBorderStyle(TBorderStyle Value) {
  if (Value == BorderStyle()) return;
  m->widget->border = Value == bsSingle ? 2 : 0;
  // Comes before Invalidate, which clips to the client size that the new border has just changed.
  Layout();
  Invalidate();
  // Invalidate covers the client area only; this also redraws the edge.
  m->widget->update();
  if (OnResize) OnResize();
}

void TScrollWindow::Layout() {
  TBar& h = m->bars[0];
  TBar& v = m->bars[1];
  int w = m->bounds.Width() - 2 * m->widget->border, ht = m->bounds.Height() - 2 * m->widget->border;
  // Each bar takes room from the other, so the horizontal one is tested again once the vertical
  // one is known. In a 100 x 100 window with ranges 90 and 120, 90 fits at first, the vertical bar
  // appears, and 90 > 83 then brings up the horizontal bar too.
  h.visible = h.range > w;
  v.visible = v.range > ht - (h.visible ? ScrollBarSize : 0);
  h.visible = h.range > w - (v.visible ? ScrollBarSize : 0);
  v.visible = v.range > ht - (h.visible ? ScrollBarSize : 0);
  for (int i = 0; i < 2; ++i) {
    TBar& b = m->bars[i];
    int client = i == 0 ? ClientWidth() : ClientHeight();
    // Needs both visible flags settled, since the client size depends on them. Range 120 with a
    // client size of 83 allows positions 0 to 37; a hidden bar is held at 0. No callback is called
    // from here; that is left to the callers.
    b.position = b.visible ? std::clamp(b.position, 0, std::max(0, b.range - client)) : 0;
  }
  m->ShowOpaque();
}

void TScrollWindow::SetOpaque(bool Value) {
  m->opaque = Value;
  m->ShowOpaque();
}

bool TScrollWindow::Opaque() const { return m->opaque; }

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
  // Clamped before the comparison, so scrolling further at either end changes nothing and calls no
  // OnScroll.
  int p = b.visible ? std::clamp(Position, 0, std::max(0, b.range - client)) : 0;
  if (p == b.position) return;
  int delta = p - b.position;
  b.position = p;
  // Content moves against the position: going from 10 to 30 shifts the pixels by -20, up or to the
  // left. The new position is stored first, so painting and OnScroll both see it.
  ScrollBacking(Horizontal ? -delta : 0, Horizontal ? 0 : -delta);
  if (OnScroll) OnScroll();
}

// Moves the painted pixels by (dx, dy) in one pass and invalidates only the band uncovered.
void TScrollWindow::ScrollBacking(int dx, int dy) {
  int w = ClientWidth(), h = ClientHeight();
  // Nothing can be reused when the image does not have the current client size yet, or when the
  // shift is at least as long as the client area; everything is repainted then.
  if (m->backing.Width() != w || m->backing.Height() != h || std::abs(dx) >= w || std::abs(dy) >= h) {
    Invalidate();
    return;
  }
  if (dy != 0) {
    for (int k = 0; k < h - std::abs(dy); ++k) {
      // Rows are copied in the order that reads each source before it is overwritten. With h 100
      // and dy 20, row 99 takes row 79 first and row 20 takes row 0 last; moving up starts at the
      // top.
      int y = dy > 0 ? h - 1 - k : k;
      std::copy_n(m->backing.ScanLine(y - dy), w, m->backing.ScanLine(y));
    }
  } else {
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = m->backing.ScanLine(y);
      // The same overlap rule within a row: a shift to the right copies from the end, a shift to
      // the left from the start.
      if (dx > 0)
        std::copy_backward(row, row + w - dx, row + w);
      else
        std::copy(row - dx, row + w, row);
    }
  }
  // Pixels still waiting to be painted have moved with the rest, so their rectangle moves too.
  // Left in place, it would repaint the wrong area and keep stale pixels on screen.
  if (!m->update.IsEmpty()) m->update = IntersectRect(m->update.Offset(dx, dy), {0, 0, w, h});
  if (dx > 0) InvalidateRect({0, 0, dx, h});
  if (dx < 0) InvalidateRect({w + dx, 0, w, h});
  if (dy > 0) InvalidateRect({0, 0, w, dy});
  if (dy < 0) InvalidateRect({0, h + dy, w, h});
  // Every shown pixel may have moved, so the whole widget is redrawn from the image; OnPaint still
  // gets only the update rectangle.
  m->widget->update();
}

void TScrollWindow::InvalidateRect(const TRect& R) {
  TRect client{0, 0, ClientWidth(), ClientHeight()};
  TRect r = IntersectRect(R, client);
  if (r.IsEmpty()) return;
  m->update = UnionRect(m->update, r);
  // Only schedules a Qt paint event, shifted by the border into widget coordinates. Several calls
  // before that event end in one OnPaint.
  m->widget->update(r.Left + m->widget->border, r.Top + m->widget->border, r.Width(), r.Height());
}

void TScrollWindow::Invalidate() { InvalidateRect({0, 0, ClientWidth(), ClientHeight()}); }
TRect TScrollWindow::UpdateRect() const { return m->update; }

void TScrollWindow::Update() {
  int w = ClientWidth(), h = ClientHeight();
  // A changed client size starts a fresh image, with no old pixels carried over, and marks all of
  // it for painting.
  if (m->backing.Width() != w || m->backing.Height() != h) {
    m->backing = TPixelImage(w, h);
    m->update = {0, 0, w, h};
  }
  TRect r = m->update;
  // Emptied before OnPaint, so an area invalidated during painting stays pending for the next
  // Update.
  m->update = TRect{};
  if (r.IsEmpty() || !OnPaint) return;
  TDeviceContext dc(&m->backing);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  // Detaches the canvas from the device context on every way out, including an exception from
  // OnPaint. Declared last, it is destroyed first, while both still exist.
  struct TRelease {
    TCanvas& c;
    ~TRelease() { c.SetHandle(nullptr); }
  } release{canvas};
  OnPaint(canvas, r);
}

const TPixelImage& TScrollWindow::BackingImage() const { return m->backing; }

TCursor TScrollWindow::Cursor() const { return m->cursor; }

void TScrollWindow::SetCursor(TCursor Value) {
  if (Value == m->cursor) return;
  m->cursor = Value;
  m->widget->setCursor(CursorOf(Value));
}

namespace {
void SendMouse(ScrollWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y,
               TShiftState shift) {
  // Added as doubles, so coordinates at the ends of the int range do not overflow; the widget's
  // Client takes the border off again.
  QPointF local(double(x) + w->border, double(y) + w->border);
  QMouseEvent e(type, local, local, w->mapToGlobal(local), button, buttons, ModifiersOf(shift));
  QApplication::sendEvent(w, &e);
}
}  // namespace

void TScrollWindow::SimulateMouseDown(TMouseButton Button, int X, int Y, TShiftState Shift) {
  Qt::MouseButton b = QtButtonOf(Button);
  const QEvent::Type type = (Shift & ssDouble) ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
  // By Qt's convention the held buttons include the one being pressed, whereas a release leaves it
  // out. ssDouble is carried by the event type, and mouseDoubleClickEvent puts it back.
  SendMouse(m->widget.get(), type, b, ButtonsOf(Shift) | b, X, Y, Shift & ~TShiftState(ssDouble));
}

void TScrollWindow::SimulateMouseMove(int X, int Y, TShiftState Shift) {
  SendMouse(m->widget.get(), QEvent::MouseMove, Qt::NoButton, ButtonsOf(Shift), X, Y, Shift);
}

void TScrollWindow::SimulateMouseUp(TMouseButton Button, int X, int Y, TShiftState Shift) {
  SendMouse(m->widget.get(), QEvent::MouseButtonRelease, QtButtonOf(Button), ButtonsOf(Shift), X, Y, Shift);
}

void TScrollWindow::SimulateKey(TKey Key, TShiftState Shift) {
  auto [qt, keypad] = QtKeyOf(Key);
  Qt::KeyboardModifiers mods = ModifiersOf(Shift) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
  // The key events carry no text, so OnKeyPress is not called for them, only OnKeyDown and
  // OnKeyUp.
  QKeyEvent down(QEvent::KeyPress, qt, mods);
  QApplication::sendEvent(m->widget.get(), &down);
  QKeyEvent up(QEvent::KeyRelease, qt, mods);
  QApplication::sendEvent(m->widget.get(), &up);
}

void TScrollWindow::SimulateHintRequest(int X, int Y) {
  ScrollWidget* w = m->widget.get();
  // Summed in 64 bits and then clamped, since X at the int maximum plus a border of 2 would
  // overflow.
  const QPoint at(ClampToInt(std::int64_t{X} + w->border), ClampToInt(std::int64_t{Y} + w->border));
  QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
}

bool TScrollWindow::BeginDrag(TObject* Source, PDragPayload Payload) {
  return RunDrag(m->widget.get(), Source, std::move(Payload));
}

namespace {
// Sends a drag event made from Data's MIME form; answers whether it was accepted.
template <typename Event>
bool SendDrag(ScrollWidget* w, const TDropData& Data, int X, int Y) {
  TCurrentDragScope current(Data);
  // The event holds only a plain pointer to the MIME data, so it must live until sendEvent has
  // returned.
  std::unique_ptr<QMimeData> mime = MimeDataOf(Data);
  const QPoint at(ClampToInt(std::int64_t{X} + w->border), ClampToInt(std::int64_t{Y} + w->border));
  Event e(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}
}  // namespace

bool TScrollWindow::SimulateDragOver(const TDropData& Data, TDragState State, int X, int Y) {
  ScrollWidget* w = m->widget.get();
  if (State == dsDragLeave) {
    QDragLeaveEvent e;
    QApplication::sendEvent(w, &e);
    return false;
  }
  // A move without an accepted enter before it is sent as an enter, so a window that refused
  // earlier is asked again.
  if (State == dsDragEnter || !w->dragInside) return SendDrag<QDragEnterEvent>(w, Data, X, Y);
  return SendDrag<QDragMoveEvent>(w, Data, X, Y);
}

bool TScrollWindow::SimulateDragDrop(const TDropData& Data, int X, int Y) {
  // The move refreshes the answer that dropEvent relies on; if it is refused, no drop is sent.
  if (!SimulateDragOver(Data, dsDragMove, X, Y)) return false;
  return SendDrag<QDropEvent>(m->widget.get(), Data, X, Y);
}
