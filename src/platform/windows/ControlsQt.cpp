// The window behind TCustomControl: a QWidget that shows the control's cached image and turns
// Qt's input events into the control's calls; the key and cursor tables; the test seams.
#include "platform/windows/Controls.h"

#include "platform/image/PixelImage_p.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/DragDrop_p.h"
#include "platform/windows/InputMapping_p.h"
#include "platform/windows/Forms_p.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// Where the test seams last put the pointer (screen coordinates).
std::optional<TPoint>& SimulatedCursor() {
  // Empty until a simulated mouse event runs. From then on CursorPos answers from it instead of
  // asking the system, so code under test sees the pointer where the test put it.
  static std::optional<TPoint> pos;
  return pos;
}

}  // namespace

// Modifiers and held buttons end up in one bit set: Shift held with the left button down gives
// ssShift | ssLeft. Buttons and modifiers without a counterpart here are dropped.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Button bits in s are ignored, so the simulating functions can hand one shift state to both this
// and ButtonsOf.
Qt::KeyboardModifiers ModifiersOf(TShiftState s) {
  Qt::KeyboardModifiers mods;
  if (s & ssShift) mods |= Qt::ShiftModifier;
  if (s & ssAlt) mods |= Qt::AltModifier;
  if (s & ssCtrl) mods |= Qt::ControlModifier;
  return mods;
}

Qt::MouseButtons ButtonsOf(TShiftState s) {
  Qt::MouseButtons b;
  if (s & ssLeft) b |= Qt::LeftButton;
  if (s & ssRight) b |= Qt::RightButton;
  if (s & ssMiddle) b |= Qt::MiddleButton;
  return b;
}

// Extra buttons, such as back and forward, give no value; the mouse handlers then report nothing
// to the control.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
  }
}

Qt::MouseButton QtButtonOf(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbRight: return Qt::RightButton;
    case TMouseButton::mbMiddle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

namespace {
// One row serves both directions: VirtualKeyOf searches by qt, QtKeyOf by vk.
struct TKeyPair {
  int qt;
  TKey vk;
};

// The order of the rows matters, as both searches stop at the first match. Several Qt keys share a
// virtual key, and the earlier row is the one QtKeyOf returns: VK_TAB gives Key_Tab, not
// Key_Backtab, and VK_RETURN gives Key_Return, not Key_Enter.
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
};
}  // namespace

namespace {
// Keys of the numeric keypad that have their own virtual-key codes.
TKey KeypadKey(int qt) {
  // Both digit ranges run without gaps, so the distance carries over: Key_7 is 7 past Key_0 and
  // gives VK_NUMPAD0 + 7.
  if (qt >= Qt::Key_0 && qt <= Qt::Key_9) return static_cast<TKey>(VK_NUMPAD0 + (qt - Qt::Key_0));
  switch (qt) {
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return VK_DIVIDE;
    // Zero sends the caller on to the ordinary table, which is how the keypad's Enter and its
    // arrows get their codes.
    default: return 0;
  }
}

}  // namespace

// The keypad is tried first, because its digits have the same Qt codes as the main row and would
// otherwise match the digit range below.
TKey VirtualKeyOf(int qt, Qt::KeyboardModifiers mods) {
  if (mods & Qt::KeypadModifier)
    if (TKey k = KeypadKey(qt)) return k;
  // For capital letters and digits the Qt code is the ASCII code, and so is the virtual key; the
  // value passes through unchanged.
  if ((qt >= Qt::Key_A && qt <= Qt::Key_Z) || (qt >= Qt::Key_0 && qt <= Qt::Key_9))
    return static_cast<TKey>(qt);
  if (qt >= Qt::Key_F1 && qt <= Qt::Key_F12) return static_cast<TKey>(VK_F1 + (qt - Qt::Key_F1));
  for (const TKeyPair& p : kKeys)
    if (p.qt == qt) return p.vk;
  // A key without a virtual key gives 0. The press still reaches the control, with whatever text
  // it carries.
  return 0;
}

// The Qt key (and keypad flag) that gives a virtual key.
std::pair<int, bool> QtKeyOf(TKey vk) {
  // The reverse of VirtualKeyOf, for simulated keys. The flag says that the event must also carry
  // KeypadModifier, or the way back would give the main keyboard's code.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return {vk, false};
  if (vk >= VK_F1 && vk <= VK_F12) return {Qt::Key_F1 + (vk - VK_F1), false};
  // VK_NUMPAD0 + 5 becomes Key_5 with the flag set, which VirtualKeyOf turns into VK_NUMPAD0 + 5
  // again; without the flag it would come back as the plain digit 5.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return {Qt::Key_0 + (vk - VK_NUMPAD0), true};
  // These share their Qt keys with the OEM codes or have no row in kKeys, so they are settled
  // before the table is searched.
  switch (vk) {
    case VK_ADD: return {Qt::Key_Plus, true};
    case VK_SUBTRACT: return {Qt::Key_Minus, true};
    case VK_DECIMAL: return {Qt::Key_Period, true};
    default: break;
  }
  for (const TKeyPair& p : kKeys)
    if (p.vk == vk) return {p.qt, false};
  // Key_unknown has no row in kKeys, so an event made from it reports virtual key 0.
  return {Qt::Key_unknown, false};
}

// Ids without a case of their own become the arrow. CursorOf also comes here for a registered
// cursor whose picture is empty.
Qt::CursorShape ShapeOf(TCursor c) {
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

namespace {

// While Later is set, Image has not been made yet. FindCustomCursor clears Later before it runs
// it, so a picture is made at most once for each registration.
struct TCustomCursor {
  TPixelImage Image;
  int HotX, HotY;
  // Made from its picture when first asked for; a cursor without a picture then leaves the table.
  std::function<bool(TPixelImage&)> Later;
};
std::map<TCursor, TCustomCursor>& CustomCursors() {
  static std::map<TCursor, TCustomCursor> cursors;
  return cursors;
}

// The cursor Id with its picture made, or none.
std::map<TCursor, TCustomCursor>::iterator FindCustomCursor(TCursor Id) {
  // An entry without Later, or no entry at all, is answered as it stands; only a waiting one has
  // its picture made here.
  auto it = CustomCursors().find(Id);
  if (it == CustomCursors().end() || !it->second.Later) return it;
  // The function is taken out of the entry before it is called, so a lookup of the same Id from
  // inside it finds nothing waiting and does not call it a second time.
  std::function<bool(TPixelImage&)> make = std::move(it->second.Later);
  // A moved-from std::function may still hold something, so it is emptied explicitly.
  it->second.Later = nullptr;
  // When no picture can be made the entry goes, so later lookups fail at once and CursorOf falls
  // back to a standard shape.
  if (make(it->second.Image)) return it;
  CustomCursors().erase(it);
  return CustomCursors().end();
}

}  // namespace

// A second registration of an Id replaces the first, including one still waiting for its picture.
// Only the table changes: cursors already given to widgets are not set again here.
void RegisterScreenCursor(TCursor Id, const TPixelImage& Image, int HotX, int HotY) {
  CustomCursors()[Id] = {Image, HotX, HotY, nullptr};
}

// Make is only stored. It runs at the first lookup, which may come from CursorOf,
// ScreenCursorRegistered or MakeScreenCursorsNow.
void RegisterScreenCursorLater(TCursor Id, std::function<bool(TPixelImage&)> Make, int HotX, int HotY) {
  CustomCursors()[Id] = {TPixelImage(), HotX, HotY, std::move(Make)};
}

void MakeScreenCursorsNow() {
  // The ids are collected first because FindCustomCursor erases an entry whose picture fails,
  // which would break a loop still standing on it.
  std::vector<TCursor> waiting;
  for (const auto& [id, cursor] : CustomCursors())
    if (cursor.Later) waiting.push_back(id);
  for (TCursor id : waiting) FindCustomCursor(id);
}

void DestroyScreenCursor(TCursor Id) { CustomCursors().erase(Id); }

// Asking makes a waiting picture, so true means that the entry survived that step, not merely that
// it was once registered.
bool ScreenCursorRegistered(TCursor Id) { return FindCustomCursor(Id) != CustomCursors().end(); }

QCursor CursorOf(TCursor c) {
  auto it = FindCustomCursor(c);
  // An empty picture would make a useless pixmap cursor, so such an id is treated like an
  // unregistered one.
  if (it == CustomCursors().end() || it->second.Image.Width() == 0) return QCursor(ShapeOf(c));
  return QCursor(QPixmap::fromImage(QImageOf(it->second.Image)), it->second.HotX, it->second.HotY);
}

namespace {

// Also records whether an override cursor of ours is on Qt's stack: there is one exactly when this
// differs from crDefault.
TCursor gScreenCursor = crDefault;
// Name of the dynamic property that HostWindow sets on a foreign window. The widget's destructor
// looks for it to decide which children to hand back instead of deleting.
constexpr char kHostedWindow[] = "qbHostedWindow";

// Sizes are passed rather than corners, since QRect's own right and bottom lie one pixel inside
// the edge.
QRect QRectOf(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

namespace {
// The pixels that every control's paint draws into (on the GUI thread, one paint at a time),
// as many as the largest area painted so far: the controls share the memory they touch instead
// of each keeping an image of its size.
TPixelImage PaintScratch(int width, int height) {
  // Lives as long as the program and is released with free, to match calloc.
  static std::unique_ptr<std::uint32_t, decltype(&std::free)> pixels(nullptr, &std::free);
  static std::size_t capacity = 0;
  const std::size_t needed = std::size_t(width) * std::size_t(height);
  // Only the pixel count matters, not the shape. After a 200 x 100 area (20000 pixels) a 50 x 400
  // one fits in the same memory, while 300 x 100 needs 30000 and allocates anew. Old pixels are
  // not carried over, and reused ones are not cleared here: paintEvent does that.
  if (needed > capacity) {
    pixels.reset(static_cast<std::uint32_t*>(std::calloc(needed, 4)));
    // After a failed allocation the capacity is 0, so the next paint tries again; the empty image
    // returned makes paintEvent leave without drawing.
    capacity = pixels ? needed : 0;
    if (!pixels) return TPixelImage();
  }
  // The only holder of the wrapped pixels, so that writing them does not copy them.
  return PixelImageFromQImage(QImage(reinterpret_cast<uchar*>(pixels.get()), width, height,
                                     qsizetype(width) * 4, QImage::Format_ARGB32));
}
}  // namespace

// A message posted to a control's window.
class TPostedMessageEvent : public QEvent {
public:
  // The number is registered once, on first use, and kept. The constructor and
  // TControlWidget::event must see the same value for a posted message to be recognised.
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  TPostedMessageEvent(unsigned m, std::intptr_t w, std::intptr_t l)
      : QEvent(Kind()), msg(m), wParam(w), lParam(l) {}
  // Carried unchanged from PostMessage to HandleWindowMessage, which runs only when the event loop
  // delivers the event.
  unsigned msg;
  std::intptr_t wParam, lParam;
};

// The widget and its control point at each other without shared ownership, and either side may go
// first. Members::Destroy calls Release and then deletes the widget; a parent window that deletes
// it instead leads to Detach, which clears the control's pointer. The event handlers therefore
// check FOwner before using it.
class TControlWidget : public QWidget {
public:
  explicit TControlWidget(TCustomControl* owner) : FOwner(owner) {
    // Without tracking, Qt would send moves only while a button is held, and the control could not
    // follow a hovering pointer.
    setMouseTracking(true);
    // Holds only during construction: Members::Widget sets the real policy through ApplyTabStop.
    setFocusPolicy(Qt::NoFocus);
  }
  // Hosted windows are not this widget's to delete. They are unparented here, before the QWidget
  // destructor deletes the children that are left.
  ~TControlWidget() override {
    // Destroyed by a parent window: the control makes a new window when it needs one.
    if (FOwner) Detach();
    // The list is copied because HostWindow takes windows out of the parent, which changes the
    // list being walked.
    const QObjectList kids = children();
    for (QObject* child : kids)
      if (auto* w = qobject_cast<QWidget*>(child); w && w->property(kHostedWindow).toBool())
        HostWindow(w, nullptr);
  }
  // Afterwards the handlers do nothing and the destructor skips Detach, so the control is not
  // touched again through this widget.
  void Release() { FOwner = nullptr; }
  TCustomControl* Owner() const { return FOwner; }

protected:
  // The area is painted into the scratch image at its origin (the control's own origin moved
  // there), then drawn into the window.
  void paintEvent(QPaintEvent* e) override {
    if (!FOwner) return;
    TCustomControl::Members& mem = Members();
    // Cleared before painting, so that what the control invalidates from inside its Paint stays
    // recorded for the next UpdateNow.
    mem.invalid = TRect{};
    QRect area = e->rect().intersected(rect());
    if (area.isEmpty()) return;
    // A paint inside another's (a control updating another from its Paint) has pixels of its own.
    static bool painting = false;
    // An inner paint must not use the scratch pixels, since the outer one still has its unfinished
    // picture in them.
    TPixelImage image = painting ? TPixelImage(area.width(), area.height()) : PaintScratch(area.width(), area.height());
    if (image.Empty()) return;
    // exchange returns the earlier value, so outer is true only for the paint that set the flag,
    // and only that one resets it. Doing it in a destructor covers an exception from the control's
    // Paint too.
    const bool outer = !std::exchange(painting, true);
    struct TDone {
      bool outer;
      ~TDone() {
        if (outer) painting = false;
      }
    } done{outer};
    {
      // Clear pixels under a transparent control let the parent show through.
      QPainter clear(&QImageOf(image));
      // Source mode replaces pixels. With the default blending a transparent fill would change
      // nothing, and what an earlier paint left in the scratch memory would show. The block ends
      // this painter before the control draws into the image.
      clear.setCompositionMode(QPainter::CompositionMode_Source);
      clear.fillRect(QRect(0, 0, area.width(), area.height()), Qt::transparent);
    }
    // For an area of 100 x 50 at (40, 30) the origin is (-40, -30), so the control's pixel (40,
    // 30) lands on the image's (0, 0). Drawing back at the area's top left undoes the shift.
    TControlAccess::PaintInto(*FOwner, image, {0, 0, area.width(), area.height()}, {-area.left(), -area.top()});
    QPainter p(this);
    DrawPixels(p, area.topLeft(), image, QRect(0, 0, area.width(), area.height()));
  }

  void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
  // Qt sends this in place of the second press, so the control sees down, up, down with the double
  // flag, up.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }

  // Qt has already taken the released button out of buttons(), so a plain left release arrives
  // without ssLeft, while a left press arrives with it.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!FOwner) return;
    if (auto b = ButtonOf(e->button())) {
      QPoint p = e->position().toPoint();
      FOwner->HandleMouseUp(*b, ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
    }
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!FOwner) return;
    QPoint p = e->position().toPoint();
    // Sent with each move, in case Qt gave no enter event; HandleMouseEnter therefore has to cope
    // with a pointer that is already inside.
    FOwner->HandleMouseEnter();
    FOwner->HandleMouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }

  // The position goes on in screen coordinates, unlike in the other mouse handlers. An event that
  // is ignored travels on to the parent widget, so a control that does not scroll leaves the wheel
  // to what surrounds it.
  void wheelEvent(QWheelEvent* e) override {
    if (!FOwner) return;
    QPoint g = e->globalPosition().toPoint();
    int delta = e->angleDelta().y();
    // A purely horizontal turn has a delta of 0 here and is passed on without asking the control.
    if (delta != 0 &&
        FOwner->HandleMouseWheel(ShiftOf(e->modifiers(), e->buttons()), delta, {g.x(), g.y()}))
      e->accept();
    else
      e->ignore();
  }

  // Key and text travel together: a character key without a virtual key still delivers its text,
  // with 0 as the key. Auto-repeated presses are reported too.
  void keyPressEvent(QKeyEvent* e) override {
    if (!FOwner) return;
    FOwner->HandleKeyPress(VirtualKeyOf(e->key(), e->modifiers()), ShiftOf(e->modifiers()),
                           e->text().toStdU16String());
  }

  // Only finished text is passed on. Events that merely change the text being composed have an
  // empty commit string and are accepted without effect.
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (FOwner && !e->commitString().isEmpty())
      FOwner->HandleInputMethodCommit(e->commitString().toStdU16String());
    e->accept();
  }

  void keyReleaseEvent(QKeyEvent* e) override {
    // Qt sends a release with every repeat of a held key. Skipping those gives the control many
    // presses but a single key up.
    if (!FOwner || e->isAutoRepeat()) return;
    FOwner->HandleKeyUp(VirtualKeyOf(e->key(), e->modifiers()), ShiftOf(e->modifiers()));
  }

  void enterEvent(QEnterEvent*) override {
    if (FOwner) FOwner->HandleMouseEnter();
  }
  void leaveEvent(QEvent*) override {
    if (FOwner) FOwner->HandleMouseLeave();
  }
  void focusInEvent(QFocusEvent*) override {
    if (FOwner) FOwner->HandleFocusChange(true);
  }
  void focusOutEvent(QFocusEvent*) override {
    if (FOwner) FOwner->HandleFocusChange(false);
  }

  // Drags from any program, for a registered drop target. The enter is always taken so that
  // moves keep coming; each move answers whether a drop there is taken.
  void dragEnterEvent(QDragEnterEvent* e) override {
    TCustomControl::Members* mem = FOwner ? &Members() : nullptr;
    if (!mem || !mem->dropTarget) {
      e->ignore();
      return;
    }
    // Records that the target has been given its DragEnter. Moves, drops and leaves are passed on
    // only while this is set, so the target sees them in a proper sequence.
    mem->dragInside = true;
    mem->dragData = FormatsOf(e->mimeData(), mem->dropFormats);
    // Keeps Qt's copy, move and link bits (1, 2 and 4), the range in which the target's effects
    // are expressed. The effect goes in as what the source allows and is read back by Answer as
    // what was chosen.
    int effect = int(e->possibleActions()) & 7;
    const QPoint g = mapToGlobal(e->position().toPoint());
    // A copy of the pointer keeps the target alive during the call, even if it revokes its own
    // registration.
    std::shared_ptr<IDropTarget> target = mem->dropTarget;
    target->DragEnter(mem->dragData, ShiftOf(e->modifiers(), {}), g.x(), g.y(), effect);
    Answer(e, effect);
    // Comes after Answer, which may have ignored the event: a refused enter would end the moves,
    // and another spot in the control might still take the drop.
    e->accept();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    TCustomControl::Members* mem = FOwner ? &Members() : nullptr;
    // A move without an accepted enter before it, or after the registration was revoked, is
    // refused.
    if (!mem || !mem->dropTarget || !mem->dragInside) {
      e->ignore();
      return;
    }
    int effect = int(e->possibleActions()) & 7;
    const QPoint g = mapToGlobal(e->position().toPoint());
    std::shared_ptr<IDropTarget> target = mem->dropTarget;
    target->DragOver(ShiftOf(e->modifiers(), {}), g.x(), g.y(), effect);
    Answer(e, effect);
  }
  void dragLeaveEvent(QDragLeaveEvent*) override {
    TCustomControl::Members* mem = FOwner ? &Members() : nullptr;
    if (!mem || !mem->dragInside) return;
    // The drag's state is ended before the target is told, so whatever the target does from
    // DragLeave starts from a finished drag.
    mem->dragInside = false;
    mem->dragData.clear();
    if (std::shared_ptr<IDropTarget> target = mem->dropTarget) target->DragLeave();
  }
  void dropEvent(QDropEvent* e) override {
    TCustomControl::Members* mem = FOwner ? &Members() : nullptr;
    if (!mem || !mem->dropTarget || !mem->dragInside) {
      e->ignore();
      return;
    }
    // As in dragLeaveEvent the state ends first; a drop is not followed by a DragLeave to the
    // target.
    mem->dragInside = false;
    mem->dragData.clear();
    int effect = int(e->possibleActions()) & 7;
    const QPoint g = mapToGlobal(e->position().toPoint());
    std::shared_ptr<IDropTarget> target = mem->dropTarget;
    // The data is read afresh from the drop itself, not taken from what was kept at the enter,
    // which has just been cleared.
    target->Drop(FormatsOf(e->mimeData(), mem->dropFormats), ShiftOf(e->modifiers(), {}), g.x(),
                 g.y(), effect);
    Answer(e, effect);
  }

  bool event(QEvent* e) override {
    if (e->type() == TPostedMessageEvent::Kind()) {
      auto* posted = static_cast<TPostedMessageEvent*>(e);
      if (FOwner) FOwner->HandleWindowMessage(posted->msg, posted->wParam, posted->lParam);
      // Reported as handled even when the control is already gone, so the base class does not see
      // this type.
      return true;
    }
    if (e->type() == QEvent::KeyPress && FOwner) {
      // A control that wants Tab gets it as a key instead of the focus moving on.
      auto* k = static_cast<QKeyEvent*>(e);
      // Qt reports Shift+Tab as Key_Backtab, so both keys have to be tested.
      const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
      // With Ctrl or Alt held, the key is left to the base class whatever the control wants.
      if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
          (FOwner->WantTabs() || FOwner->WantsSpecialKey(VK_TAB))) {
        // Called directly, because QWidget::event would use the key to move the focus before the
        // control saw it.
        keyPressEvent(k);
        return true;
      }
    }
    if (e->type() == QEvent::ToolTip && FOwner) {
      auto* he = static_cast<QHelpEvent*>(e);
      // An empty hint from the control hides the tip that is showing, so moving to a part without
      // a hint clears the old one.
      ShowHintWindow(FOwner->HandleHintRequest(he->pos().x(), he->pos().y()), this);
      return true;
    }
    return QWidget::event(e);
  }

private:
  TCustomControl::Members& Members();
  void Detach();

  // The chosen effect as the event's answer: none refuses a drop at this point.
  static void Answer(QDropEvent* e, int effect) {
    // With several bits set, move wins over copy and copy over link: copy | move is answered as a
    // move. Enter and move events derive from QDropEvent, so one function answers all three.
    const Qt::DropAction action = effect & DROPEFFECT_MOVE   ? Qt::MoveAction
                                  : effect & DROPEFFECT_COPY ? Qt::CopyAction
                                  : effect & DROPEFFECT_LINK ? Qt::LinkAction
                                                             : Qt::IgnoreAction;
    // An action that the source did not offer counts as a refusal, even if the target chose it.
    if (action == Qt::IgnoreAction || !(e->possibleActions() & action)) {
      e->ignore();
      return;
    }
    e->setDropAction(action);
    e->accept();
  }

  void Press(QMouseEvent* e, bool dbl) {
    if (!FOwner) return;
    if (auto b = ButtonOf(e->button())) {
      QPoint p = e->position().toPoint();
      FOwner->HandleMouseDown(*b, ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y(), dbl);
    }
  }

  // Not owned. Null after Release, which can happen only just before deletion through
  // Members::Destroy.
  TCustomControl* FOwner;
};

// ---- TCustomControl::Members

void TCustomControl::Members::Create(TCustomControl* control) {
  // Set before Widget(), which reads the control's bounds and state through it.
  owner = control;
  Widget();
}

// The control is going away, so the widget is cut loose first; its destructor then has no control
// to call back. Calling this again does nothing.
void TCustomControl::Members::Destroy() {
  if (!widget) return;
  widget->Release();
  delete widget;
  widget = nullptr;
}

// Makes the window on demand, both the first time and after a parent window has deleted the old
// one. The control's own state is applied again, but a new window has no parent and no drop
// registration.
TControlWidget* TCustomControl::Members::Widget() {
  if (!widget) {
    // Must be assigned before the Apply calls below: they call Widget() themselves and would
    // otherwise create windows without end.
    widget = new TControlWidget(owner);
    onForm = false;
    TRect r = owner->BoundsRect();
    widget->setGeometry(QRectOf(r));
    widget->setEnabled(owner->Enabled());
    widget->setCursor(CursorOf(owner->Cursor()));
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, owner->MouseTransparent());
    ApplyTabStop(owner->TabStop());
    ApplyInputMethod(inputMethod);
  }
  return widget;
}

void TCustomControl::Members::Attach(QWidget* parent) {
  TControlWidget* w = Widget();
  // Qt hides a widget and moves it to (0, 0) when its parent changes, so geometry and visibility
  // are set again afterwards, in that order.
  w->setParent(parent);
  w->setGeometry(QRectOf(owner->BoundsRect()));
  // A window without a parent would be a top-level window: it stays hidden.
  w->setVisible(parent && owner->Visible());
}

// The parent's window is made here if it does not exist yet. Without a parent the window is
// detached and stays hidden.
void TCustomControl::Members::Reparent(TCustomControl* parent) {
  onForm = false;
  Attach(parent ? parent->m->Widget() : nullptr);
}

void TCustomControl::Members::ReparentToForm(TForm* form) {
  Attach(form ? TFormAccess::Widget(*form) : nullptr);
  // Set after Attach, because making a new window on the way resets the flag.
  onForm = form != nullptr;
}

void TCustomControl::Members::SetGeometry(const TRect& r) { Widget()->setGeometry(QRectOf(r)); }

void TCustomControl::Members::ShowWindow(bool visible) {
  TControlWidget* w = Widget();
  // Without a parent the window would open on its own on the desktop. Attach applies the control's
  // visibility once there is a parent.
  if (!w->parentWidget()) return;
  w->setVisible(visible);
  // A hidden control gives up the keyboard to its window, so that no key goes to what is hidden.
  QWidget* window = w->window();
  // The window remembers its focus widget even while inactive, so a control hidden in a background
  // window also gives it up.
  QWidget* focus = window->focusWidget();
  if (!visible && focus && (focus == w || w->isAncestorOf(focus)))
    window->setFocus(Qt::OtherFocusReason);
}

void TCustomControl::Members::EnableWindow(bool enabled) { Widget()->setEnabled(enabled); }

// Only the part inside the client area counts. update() merely queues a paint, and Qt merges such
// requests; invalid remembers the area in case UpdateNow wants it painted at once.
void TCustomControl::Members::InvalidateArea(const TRect& rect) {
  TRect r = IntersectRect(rect, owner->ClientRect());
  if (r.IsEmpty()) return;
  invalid = UnionRect(invalid, r);
  Widget()->update(QRectOf(r));
}

// repaint() runs paintEvent before it returns, and that clears invalid. For a hidden window the
// area stays recorded.
void TCustomControl::Members::UpdateNow() {
  if (invalid.IsEmpty()) return;
  TControlWidget* w = Widget();
  if (w->isVisible()) w->repaint(QRectOf(invalid));
}

void TCustomControl::Members::ApplyCursor(TCursor cursor) { Widget()->setCursor(CursorOf(cursor)); }

void TCustomControl::Members::ApplyTabStop(bool tabStop) {
  // StrongFocus takes the keyboard by Tab and by click, ClickFocus by click only, so a control
  // that is no tab stop can still be clicked into.
  Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomControl::Members::ApplyInputMethod(bool enabled) {
  Widget()->setAttribute(Qt::WA_InputMethodEnabled, enabled);
}

// Needs a control: callers check FOwner first.
TCustomControl::Members& TControlWidget::Members() { return *FOwner->m; }

// Makes the window if there is none; ExistingWindow does not, and may return null.
QWidget* TControlAccess::Window(TCustomControl& c) { return c.m->Widget(); }
QWidget* TControlAccess::ExistingWindow(const TCustomControl& c) { return c.m->widget; }

// Starts at w itself and climbs, so any plain widget inside a control leads to the nearest control
// around it. Null when no control encloses it or when that control has already let go.
TCustomControl* ControlOfWindow(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* window = dynamic_cast<TControlWidget*>(w)) return window->Owner();
  return nullptr;
}

// ---- tab order

namespace {
// The controls whose windows lie directly in parent (through windows that are no controls), in
// their tab order.
std::vector<TCustomControl*> TabList(const QWidget* parent) {
  // Plain widgets are searched through, but a control's own children are left for that control's
  // list, and separate top-level windows are skipped.
  std::vector<TCustomControl*> list;
  if (!parent) return list;
  for (QObject* child : parent->children()) {
    if (auto* window = dynamic_cast<TControlWidget*>(child)) {
      if (window->Owner()) list.push_back(window->Owner());
    } else if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) {
      const std::vector<TCustomControl*> inner = TabList(widget);
      list.insert(list.end(), inner.begin(), inner.end());
    }
  }
  // Stable, so that controls with equal keys keep the order in which Qt lists the children.
  std::stable_sort(list.begin(), list.end(),
                   [](const TCustomControl* a, const TCustomControl* b) { return TControlAccess::TabKey(*a) < TControlAccess::TabKey(*b); });
  return list;
}

// Each control is followed by everything inside it before its next sibling: with A holding A1 and
// A2, next to B, the result is A, A1, A2, B.
void AddTabTree(const QWidget* parent, std::vector<TCustomControl*>& out) {
  for (TCustomControl* c : TabList(parent)) {
    out.push_back(c);
    AddTabTree(TControlAccess::ExistingWindow(*c), out);
  }
}

// A control inside a hidden or disabled parent cannot take the focus, whatever its own flags say,
// so the whole chain is checked.
bool CanTakeFocus(const TCustomControl* c) {
  for (; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}
}  // namespace

int TCustomControl::TabOrder() const {
  if (!m->widget || !m->widget->parentWidget() || !HasParent()) return -1;
  // A control that lies directly on a form has no FParent; its siblings are then found through the
  // parent of its window.
  const std::vector<TCustomControl*> list = TabList(FParent ? FParent->m->widget : m->widget->parentWidget());
  const auto at = std::find(list.begin(), list.end(), this);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

void TCustomControl::SetTabOrder(int value) {
  if (!m->widget || !m->widget->parentWidget() || !HasParent()) return;
  std::vector<TCustomControl*> list = TabList(FParent ? FParent->m->widget : m->widget->parentWidget());
  // Taken out first, so value counts places among the others. In A, B, C, moving C to 0 gives C,
  // A, B; a value of 9 is clamped to 2 and puts it last.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  const auto place = static_cast<std::size_t>(std::clamp(value, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), this);
  // All siblings are renumbered from 0, which removes ties and gaps left by earlier keys.
  for (std::size_t i = 0; i < list.size(); ++i) TControlAccess::SetTabKey(*list[i], static_cast<int>(i));
}

TCustomControl* FindNextControl(TCustomControl* current, bool forward, bool checkTabStop) {
  const QWidget* window = current ? TControlAccess::ExistingWindow(*current) : nullptr;
  if (!window) return nullptr;
  std::vector<TCustomControl*> all;
  // The order spans the whole top-level window, so the search can leave the current control's
  // parent and enter another.
  AddTabTree(window->window(), all);
  const auto at = std::find(all.begin(), all.end(), current);
  if (at == all.end()) return nullptr;
  const std::size_t n = all.size(), start = static_cast<std::size_t>(at - all.begin());
  for (std::size_t step = 1; step < n; ++step) {
    // Wraps round at both ends. With n = 4 and start = 1, forward visits 2, 3, 0 and backward 0,
    // 3, 2. Adding n before subtracting keeps the unsigned value from dropping below zero.
    TCustomControl* c = all[forward ? (start + step) % n : (start + n - step) % n];
    if ((!checkTabStop || c->TabStop()) && CanTakeFocus(c)) return c;
  }
  // The current control is not a candidate, so null also means that it alone could take the focus.
  return nullptr;
}

bool SelectNextControl(TCustomControl* current, bool forward, bool checkTabStop) {
  TCustomControl* next = FindNextControl(current, forward, checkTabStop);
  if (!next) return false;
  next->SetFocus();
  return true;
}

void HostWindow(QWidget* window, TCustomControl* parent) {
  // The mark stays on the window; it is what saves it when the widget of a parent control is
  // destroyed.
  window->setProperty(kHostedWindow, true);
  if (parent) {
    // Qt hides a window that gets a new parent, and it is not shown again here.
    window->setParent(TControlAccess::Window(*parent));
  } else {
    // Hidden before it loses its parent, so that it does not turn into a visible top-level window.
    // From then on no Qt parent will delete it.
    window->hide();
    window->setParent(nullptr);
  }
}

void TControlWidget::Detach() {
  // Runs from the widget's destructor while the control lives on. With the pointer cleared, the
  // next Widget() call makes a new window instead of using the dying one.
  FOwner->m->widget = nullptr;
  FOwner->m->onForm = false;
  // The registration ends with the window.
  FOwner->m->dropTarget.reset();
  FOwner->m->dropFormats.clear();
  FOwner->m->dragInside = false;
  FOwner->m->dragData.clear();
}

// ---- TCustomControl, drag and drop

bool TCustomControl::RegisterDragDrop(std::shared_ptr<IDropTarget> target,
                                      std::vector<std::string> formats) {
  // One target at a time: a second registration fails until RevokeDragDrop or the end of the
  // window clears the first.
  if (!target || m->dropTarget) return false;
  m->dropTarget = std::move(target);
  m->dropFormats = std::move(formats);
  m->Widget()->setAcceptDrops(true);
  return true;
}

void TCustomControl::RevokeDragDrop() {
  if (!m->dropTarget) return;
  // Uses the existing window only, as there is no reason to make one just to turn drops off.
  if (m->widget) m->widget->setAcceptDrops(false);
  m->dropTarget.reset();
  m->dropFormats.clear();
  m->dragInside = false;
  m->dragData.clear();
}

bool TCustomControl::DragDropRegistered() const { return m->dropTarget != nullptr; }

bool TCustomControl::BeginDrag(PDragPayload payload) {
  return RunDrag(m->Widget(), nullptr, std::move(payload));
}

// ---- TCustomControl, window parts

TPoint TCustomControl::ClientToScreen(TPoint p) const {
  QPoint g = m->Widget()->mapToGlobal(QPoint(p.X, p.Y));
  return {g.x(), g.y()};
}

TPoint TCustomControl::ScreenToClient(TPoint p) const {
  QPoint c = m->Widget()->mapFromGlobal(QPoint(p.X, p.Y));
  return {c.x(), c.y()};
}

TPoint TCustomControl::CursorPos() const {
  // The simulated place is kept in screen coordinates, so each control converts it to its own.
  if (SimulatedCursor()) return ScreenToClient(*SimulatedCursor());
  QPoint g = QCursor::pos();
  return ScreenToClient({g.x(), g.y()});
}

void TCustomControl::PostMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  // Qt drops the events still queued for a window that is destroyed.
  QCoreApplication::postEvent(m->Widget(), new TPostedMessageEvent(msg, wParam, lParam));
}

void TCustomControl::SetMouseTransparent(bool value) {
  FMouseTransparent = value;
  // Hit tests skip the window and everything inside it.
  m->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents, value);
}

bool TCustomControl::Focused() const { return m->widget && m->widget->hasFocus(); }
void TCustomControl::SetFocus() { m->Widget()->setFocus(Qt::OtherFocusReason); }
namespace {
// The tip last shown; the tool tip fades out a little after it is hidden.
QString gShownTip;
}  // namespace

void TCustomControl::CancelHint() {
  // Forgetting the text makes ShownHintText answer empty at once, even while Qt is still fading
  // the tip out.
  gShownTip.clear();
  QToolTip::hideText();
}

// The cursor rectangle is relative to w; Qt hides the tip by itself once the pointer leaves it.
void ShowHintWindow(const THintInfo& info, QWidget* w) {
  if (info.HintStr.empty()) {
    TCustomControl::CancelHint();
    return;
  }
  QString text = QString::fromStdU16String(info.HintStr);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A hint is plain text (a photo's Exif comment may look like markup).
  if (Qt::mightBeRichText(text)) text = Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
  // Qt places a tip 2 pixels right of and 16 below the point it is given.
  QToolTip::showText(QPoint(info.HintPos.X - 2, info.HintPos.Y - 16), text, w, QRectOf(info.CursorRect));
  // Kept in the form given to Qt, after any conversion, because ShownHintText compares it with
  // QToolTip::text().
  gShownTip = text;
}

int WheelScrollLines() {
  // The setting belongs to the application object; without one a fixed value is given.
  if (!QCoreApplication::instance()) return 3;
  // A setting of 0 becomes 1, so a turn of the wheel still scrolls.
  return std::max(1, QApplication::wheelScrollLines());
}

// With a wake-up delay of 700 and a fall-asleep delay of 5000, Initial is 700, Reshow 140 and
// AutoPop 7000, the larger of the two candidates.
TToolTipDelays ToolTipDelays() {
  TToolTipDelays d;
  d.Initial = std::max(0, QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
  d.Reshow = d.Initial / 5;
  // The tool tip's own time to stay: ten times the wake-up delay, as the desktop's tips.
  d.AutoPop = std::max(d.Initial * 10, QApplication::style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay));
  return d;
}

String ShownHintText() {
  // A tip put up by other code does not match the remembered text and is not reported.
  if (!QToolTip::isVisible() || QToolTip::text() != gShownTip) return String();
  if (!Qt::mightBeRichText(gShownTip)) return gShownTip.toStdU16String();
  // What the rich text shows.
  QString shown = QTextDocumentFragment::fromHtml(gShownTip).toPlainText();
  // Undoes what the conversion to rich text did to line breaks and spaces, so the caller gets text
  // like the hint it set.
  shown.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n').replace(QChar::Nbsp, u' ');
  return shown.toStdU16String();
}

void SetScreenCursor(TCursor cursor) {
  if (cursor == gScreenCursor) return;
  // Qt stacks override cursors. Removing ours before setting the next keeps at most one from here,
  // so going back to crDefault takes a single restore.
  if (gScreenCursor != crDefault) QGuiApplication::restoreOverrideCursor();
  gScreenCursor = cursor;
  if (cursor != crDefault) QGuiApplication::setOverrideCursor(CursorOf(cursor));
}

TCursor ScreenCursor() { return gScreenCursor; }

// ---- test seams

namespace {

QWidget* WindowOf(TCustomControl& c) { return TControlAccess::Window(c); }

// The screen position of a simulated one: saturated, as the window's place is added to
// coordinates that may reach the int range's ends.
TPoint ScreenPointOf(QPointF global) { return {ClampToInt(Trunc(global.x())), ClampToInt(Trunc(global.y()))}; }

void SendMouse(TCustomControl& control, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons buttons, int x, int y, TShiftState shift) {
  QWidget* w = WindowOf(control);
  QPointF local(x, y);
  QPointF global = w->mapToGlobal(local);
  // Set before the event is sent, so that a handler asking CursorPos already gets the new place.
  // sendEvent returns only after the handlers have run.
  SimulatedCursor() = ScreenPointOf(global);
  QMouseEvent e(type, local, local, global, button, buttons, ModifiersOf(shift));
  QApplication::sendEvent(w, &e);
}

}  // namespace

void SimulateMouseEnter(TCustomControl& control, int x, int y) {
  QWidget* w = WindowOf(control);
  QPointF local(x, y);
  QPointF global = w->mapToGlobal(local);
  SimulatedCursor() = ScreenPointOf(global);
  QEnterEvent e(local, local, global);
  QApplication::sendEvent(w, &e);
}

void SimulateMouseLeave(TCustomControl& control) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(WindowOf(control), &e);
  // Moved only after the event, to a point far off the screen, so that CursorPos no longer falls
  // on the control.
  SimulatedCursor() = TPoint{-100000, -100000};
}

void SimulateMouseMove(TCustomControl& control, int x, int y, TShiftState shift) {
  // A real pointer enters before it moves, so the enter is sent first when the control does not
  // have the pointer yet.
  if (!control.MouseInControl()) SimulateMouseEnter(control, x, y);
  SendMouse(control, QEvent::MouseMove, Qt::NoButton, ButtonsOf(shift), x, y, shift);
}

void SimulateMouseDown(TCustomControl& control, TMouseButton button, int x, int y,
                       TShiftState shift) {
  Qt::MouseButton b = QtButtonOf(button);
  // Qt counts the pressed button among those held, so it is added here; SimulateMouseUp passes
  // only those in shift.
  SendMouse(control, QEvent::MouseButtonPress, b, ButtonsOf(shift) | b, x, y, shift);
}

void SimulateMouseUp(TCustomControl& control, TMouseButton button, int x, int y,
                     TShiftState shift) {
  SendMouse(control, QEvent::MouseButtonRelease, QtButtonOf(button), ButtonsOf(shift), x, y,
            shift);
}

void SimulateClick(TCustomControl& control, TMouseButton button, int x, int y,
                   TShiftState shift) {
  SimulateMouseDown(control, button, x, y, shift);
  SimulateMouseUp(control, button, x, y, shift);
}

void SimulateDoubleClick(TCustomControl& control, int x, int y) {
  SimulateClick(control, TMouseButton::mbLeft, x, y);
  // Follows Qt's real sequence: a full click, then the double-click event in place of a second
  // press, then the release.
  SendMouse(control, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, x, y, 0);
  SimulateMouseUp(control, TMouseButton::mbLeft, x, y);
}

void SimulateMouseWheel(TCustomControl& control, int delta, int x, int y, TShiftState shift) {
  QWidget* w = WindowOf(control);
  QPointF local(x, y);
  QPointF global = w->mapToGlobal(local);
  // Only the vertical angle is filled in, which is what wheelEvent reads. Unlike the mouse
  // functions, this leaves the simulated pointer where it was.
  QWheelEvent e(local, global, QPoint(), QPoint(0, delta), ButtonsOf(shift), ModifiersOf(shift),
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

void SimulateInputMethodCommit(TCustomControl& control, const String& text) {
  QInputMethodEvent e;
  e.setCommitString(QString::fromStdU16String(text));
  QApplication::sendEvent(WindowOf(control), &e);
}

namespace {

std::unique_ptr<QMimeData> MimeOf(const TDropFormats& data) {
  auto mime = std::make_unique<QMimeData>();
  for (const TDropFormat& f : data)
    mime->setData(QString::fromStdString(f.MimeType),
                  QByteArray(f.Bytes.data(), qsizetype(f.Bytes.size())));
  return mime;
}

template <typename Event>
bool SendDropEvent(TCustomControl& control, const TDropFormats& data, int x, int y,
                   TShiftState shift, int effects, int* dropEffect = nullptr) {
  // The event only points to this data, so it has to stay alive until sendEvent has returned.
  std::unique_ptr<QMimeData> mime = MimeOf(data);
  Event e(QPoint(x, y), Qt::DropActions(effects & 7), mime.get(), Qt::LeftButton,
          ModifiersOf(shift));
  QApplication::sendEvent(WindowOf(control), &e);
  if (dropEffect) {
    // The action counts only if the event was accepted; otherwise the effect is none, whatever
    // action was proposed.
    const Qt::DropAction a = e.dropAction();
    *dropEffect = !e.isAccepted()          ? DROPEFFECT_NONE
                  : a == Qt::MoveAction ? DROPEFFECT_MOVE
                  : a == Qt::LinkAction ? DROPEFFECT_LINK
                                        : DROPEFFECT_COPY;
  }
  return e.isAccepted();
}

}  // namespace

bool SimulateDragOver(TCustomControl& control, const TDropFormats& data, TDragState state, int x,
                      int y, TShiftState shift, int effects) {
  // A leave has no answer, so the result is false: nothing would be dropped.
  if (state == dsDragLeave) {
    QDragLeaveEvent e;
    QApplication::sendEvent(WindowOf(control), &e);
    return false;
  }
  // A caller may start with a move: if the target has not had its enter yet, one is sent first. A
  // refused enter ends the call without a move.
  if (state == dsDragEnter || !TControlAccess::DragInside(control)) {
    // As the window system does: a move follows every enter that was taken.
    if (!SendDropEvent<QDragEnterEvent>(control, data, x, y, shift, effects)) return false;
  }
  return SendDropEvent<QDragMoveEvent>(control, data, x, y, shift, effects);
}

bool SimulateDragDrop(TCustomControl& control, const TDropFormats& data, int x, int y,
                      TShiftState shift, int effects, int* dropEffect) {
  // Set at once, so that a drag refused before the drop also leaves a defined value.
  if (dropEffect) *dropEffect = DROPEFFECT_NONE;
  // A drop needs an accepted move before it, as with a real drag. This also sends the enter if it
  // is still due.
  if (!SimulateDragOver(control, data, dsDragMove, x, y, shift, effects)) {
    // A drag refused here ends as the window system ends it: the pointer leaves.
    SimulateDragOver(control, data, dsDragLeave, x, y, shift, effects);
    return false;
  }
  return SendDropEvent<QDropEvent>(control, data, x, y, shift, effects, dropEffect);
}

void SimulateKey(TCustomControl& control, TKey key, TShiftState shift, const String& chars) {
  auto [qt, keypad] = QtKeyOf(key);
  // Without the keypad flag a numeric keypad key would reach the control as its main keyboard
  // twin.
  Qt::KeyboardModifiers mods = ModifiersOf(shift) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
  QString text = QString::fromStdU16String(chars);
  QKeyEvent down(QEvent::KeyPress, qt, mods, text);
  QApplication::sendEvent(WindowOf(control), &down);
  QKeyEvent up(QEvent::KeyRelease, qt, mods, text);
  // The window is asked for again rather than kept from the press, whose handler may have replaced
  // it.
  QApplication::sendEvent(WindowOf(control), &up);
}

