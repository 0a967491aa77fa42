// TForm over QWidget.
#include "platform/windows/Forms.h"

#include "platform/windows/Actions.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/DragDrop_p.h"
#include "platform/windows/Forms_p.h"
#include "platform/windows/InputMapping_p.h"
#include "platform/windows/QtText_p.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QRegion>
#include <QScreen>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
class FormWidget : public QWidget {
public:
  explicit FormWidget(TForm* owner) : FOwner(owner) {}
  QEventLoop* ModalLoop = nullptr;
  TForm* Owner() const { return FOwner; }

protected:
  void closeEvent(QCloseEvent* event) override {
    bool canClose = true;
    if (FOwner->OnCloseQuery) {
      const bool was = FInCloseQuery;
      FInCloseQuery = true;
      FOwner->OnCloseQuery(canClose);
      FInCloseQuery = was;
    }
    if (!canClose) {
      event->ignore();
      return;
    }
    if (FOwner->OnClose) FOwner->OnClose();
    event->accept();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    if (ModalLoop) ModalLoop->quit();
    if (FOwner->OnHide) FOwner->OnHide();
  }
  // A close request from the window system (the frame's button, Alt+F4 again) while the form is
  // still asked whether it may close (its question or refusal shown in a message box) is
  // ignored: the toolkit would take it for the close under way and take the window away
  // without asking.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && FInCloseQuery && watched == windowHandle()) {
      event->ignore();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  void showEvent(QShowEvent* event) override {
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
    // The control holding the keyboard focus shows it (the focus frame of buttons, combo boxes
    // and check boxes) from the start, as on a desktop driven by the keyboard, not only once Tab
    // has moved the focus. (The toolkit forgets this whenever the window hides.)
    setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget::showEvent(event);
    if (!event->spontaneous() && FOwner->OnShow) FOwner->OnShow();
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (FOwner->OnDropFiles && event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (FOwner->OnDropFiles && event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::vector<String> paths = LocalFilesOf(event->mimeData());
    if (paths.empty() || !FOwner->OnDropFiles) return;
    event->acceptProposedAction();
    FOwner->OnDropFiles(paths);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    FollowSize();
    if (FOwner->OnResize) FOwner->OnResize();
  }

public:
  // The controls placed on the window follow a change of its size by their anchors. Runs when the
  // window hears of a new size and when the program sizes it (a hidden window hears of it only
  // when it shows); each change is followed once.
  void FollowSize() {
    const QSize was = FFollowed, now = size();
    FFollowed = now;
    if (was == now) return;
    std::vector<QPointer<QWidget>> windows;
    for (QObject* child : children())
      if (auto* w = qobject_cast<QWidget*>(child)) windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) {
      TCustomControl* control = w ? ControlOfWindow(w) : nullptr;
      if (control && !control->Parent() && TControlAccess::Window(*control) == w)
        TControlAccess::ParentResized(*control, was.width(), was.height(), now.width(), now.height());
    }
  }

protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    QWidget::mouseMoveEvent(event);
    const QPoint g = event->globalPosition().toPoint();
    if (FOwner->OnMouseMove) FOwner->OnMouseMove({g.x(), g.y()}, ShiftOf(event->modifiers(), event->buttons()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    const QPoint g = event->globalPosition().toPoint();
    if (FOwner->OnMouseUp) FOwner->OnMouseUp({g.x(), g.y()}, ShiftOf(event->modifiers(), event->buttons()));
  }

private:
  TForm* FOwner;
  QSize FFollowed = size();
  bool FInCloseQuery = false;
};

// Whether the widget takes the key for its own editing (an editor's typing, paste, copy, undo,
// deletion and caret moves): asked as the toolkit asks before its own shortcuts.
bool EditorTakesKey(QWidget* w, const QKeyEvent& k) {
  QKeyEvent probe(QEvent::ShortcutOverride, k.key(), k.modifiers(), k.text(), k.isAutoRepeat(),
                  static_cast<quint16>(k.count()));
  probe.ignore();
  QCoreApplication::sendEvent(w, &probe);
  return probe.isAccepted();
}

// Key-downs inside a form with key preview reach the form first, once per key: at the widget
// that receives the key first (the focus widget, or the form itself).
class KeyPreviewFilter : public QObject {
public:
  KeyPreviewFilter(TForm* form, QWidget* widget) : QObject(widget), FForm(form), FWidget(widget) {}

protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !FForm->KeyPreview) return false;
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || (w != FWidget && !FWidget->isAncestorOf(w))) return false;
    // Once per key: at the window's own focus widget, else at the window itself, as the window
    // hands its keys on. That holds whether or not the toolkit counts the window active (a window
    // manager may leave it so after the frame changed) and for a pop-up, which receives keys while
    // the application's focus widget stays in another window.
    QWidget* focus = FWidget->focusWidget();
    if (w != (focus ? focus : FWidget)) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const TKey key = VirtualKeyOf(k->key(), k->modifiers());
    // A control that takes the key itself (an editor's Return, Escape or Tab) gets it first.
    if (TCustomControl* c = ControlOfWindow(w); c && c->WantsSpecialKey(key)) return false;
    if (TFormAccess::PreviewKey(*FForm, key, ShiftOf(k->modifiers()), !EditorTakesKey(w, *k)))
      return true;
    if (w != FWidget || !FForm->OnKeyPress || k->text().isEmpty()) return false;
    for (char16_t c : k->text().toStdU16String()) {
      char16_t ch = c;
      FForm->OnKeyPress(ch);
    }
    return true;
  }

private:
  TForm* FForm;
  QWidget* FWidget;
};

TRect TRectOf(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::optional<TRect>& WorkAreaOverride() {
  static std::optional<TRect> area;
  return area;
}
}  // namespace

struct TForm::Members {
  std::unique_ptr<FormWidget> widget;
  QLabel* label = nullptr;
  bool fixedSize = false;
  // The window system learns a fixed size as equal least and greatest sizes.
  void Resize(int width, int height) {
    if (fixedSize) widget->setFixedSize(width, height);
    else widget->resize(width, height);
    widget->FollowSize();
  }
};

TForm::TForm() : m(std::make_unique<Members>()) {
  m->widget = std::make_unique<FormWidget>(this);
  auto* layout = new QVBoxLayout(m->widget.get());
  m->label = new QLabel(m->widget.get());
  m->label->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("MS UI Gothic"));
  font.setPixelSize(24);
  m->label->setFont(font);
  layout->addWidget(m->label);
  qApp->installEventFilter(new KeyPreviewFilter(this, m->widget.get()));
  // A form's colour is the button face, the colour its controls start from.
  SetColor(clBtnFace);
}

TForm::~TForm() {
  if (m->widget->ModalLoop) m->widget->ModalLoop->quit();
}

QWidget* TFormAccess::Widget(TForm& form) { return form.m->widget.get(); }

TForm* TFormAccess::FormOf(QWidget* w) {
  auto* form = w ? dynamic_cast<FormWidget*>(w->window()) : nullptr;
  return form ? form->Owner() : nullptr;
}

void TForm::SetCaption(const String& caption) { m->widget->setWindowTitle(Q(caption)); }
String TForm::Caption() const { return m->widget->windowTitle().toStdU16String(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  if (m->fixedSize) m->widget->setFixedSize(width, height);
  m->widget->setGeometry(left, top, width, height);
  m->widget->FollowSize();
}

TRect TForm::BoundsRect() const { return TRectOf(m->widget->geometry()); }
int TForm::ClientWidth() const { return m->widget->width(); }
int TForm::ClientHeight() const { return m->widget->height(); }
void TForm::SetClientSize(int width, int height) { m->Resize(width, height); }

void TForm::SetClientText(const String& text) {
  m->label->setText(Q(text));
  m->label->setVisible(!text.empty());
}

void TForm::SetColor(TColor color) {
  const TColorRef rgb = ColorToRGB(color);
  QPalette p = m->widget->palette();
  p.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  m->widget->setPalette(p);
  m->widget->setAutoFillBackground(true);
}

TPixelImage TForm::Grab() { return PixelImageFromQImage(m->widget->grab().toImage()); }

void TForm::Show() { m->widget->show(); }
void TForm::Hide() { m->widget->hide(); }
void TForm::Close() { m->widget->close(); }
void TForm::Update() { m->widget->repaint(); }
void TForm::HoldPaints(bool Held) {
  // Letting go invalidates the whole window: what changed while held is painted at once.
  m->widget->setUpdatesEnabled(!Held);
}
bool TForm::PaintsHeld() const { return !m->widget->updatesEnabled(); }

void TForm::SetPopup() {
  m->widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m->label->hide();
  if (m->widget->layout()) m->widget->layout()->setContentsMargins(0, 0, 0, 0);
}
void TForm::SetDropShadow(bool value) {
  if (DropShadow() == value) return;
  // A new window flag makes a new native window: a shown one comes back shown.
  const bool shown = m->widget->isVisible();
  m->widget->setWindowFlag(Qt::NoDropShadowWindowHint, !value);
  if (shown) m->widget->show();
}
bool TForm::DropShadow() const {
  return !(m->widget->windowFlags() & Qt::NoDropShadowWindowHint);
}
void TForm::SetTipWindow() {
  m->widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m->widget->setAttribute(Qt::WA_ShowWithoutActivating);
  m->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  m->label->hide();
  if (m->widget->layout()) m->widget->layout()->setContentsMargins(0, 0, 0, 0);
}

void TForm::SetWindowOpacity(std::uint8_t alpha) { m->widget->setWindowOpacity(alpha / 255.0); }
std::uint8_t TForm::WindowOpacity() const {
  return static_cast<std::uint8_t>(std::lround(std::clamp(m->widget->windowOpacity(), 0.0, 1.0) * 255.0));
}

void TForm::SetWindowRegion(const std::vector<TRect>& rects) {
  if (rects.empty()) {
    m->widget->clearMask();
    return;
  }
  QRegion region;
  for (const TRect& r : rects)
    if (r.Right > r.Left && r.Bottom > r.Top) region += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  // A region of nothing hides every pixel; Qt takes an empty mask for "no mask".
  if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
  m->widget->setMask(region);
}
bool TForm::HasWindowRegion() const { return !m->widget->mask().isEmpty(); }
bool TForm::InWindowRegion(int x, int y) const {
  const QRegion mask = m->widget->mask();
  return mask.isEmpty() || mask.contains(QPoint(x, y));
}
bool TForm::Visible() const { return m->widget->isVisible(); }

void TForm::SetAcceptFiles(bool value) { m->widget->setAcceptDrops(value); }

bool TForm::HasBorder() const { return !(m->widget->windowFlags() & Qt::FramelessWindowHint); }

void TForm::SetBorder(bool sizeable) {
  if (HasBorder() == sizeable) return;
  bool shown = m->widget->isVisible();
  m->widget->setWindowFlag(Qt::FramelessWindowHint, !sizeable);
  // Changing the frame makes a new native window: it comes back shown and active.
  if (shown) BringToFront();
}

bool TForm::Sizeable() const { return m->widget->minimumSize() != m->widget->maximumSize(); }

void TForm::SetSizeable(bool value) {
  m->fixedSize = !value;
  if (value) {
    m->widget->setMinimumSize(0, 0);
    m->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    m->widget->setFixedSize(m->widget->size());
  }
  // A window that cannot size offers neither minimising nor maximising: it is a dialog window
  // whose frame carries the title, the system menu and the close button only (window managers
  // that keep those buttons against the hints drop them for dialogs). Pop-ups and tips keep their
  // own frames.
  const Qt::WindowType type = m->widget->windowType();
  if (type != Qt::Window && type != Qt::Dialog) return;
  const bool shown = m->widget->isVisible();
  Qt::WindowFlags flags = m->widget->windowFlags() & ~Qt::WindowType_Mask;
  if (value)
    flags = (flags & ~Qt::CustomizeWindowHint) | Qt::WindowMinMaxButtonsHint | Qt::Window;
  else
    flags = (flags & ~Qt::WindowMinMaxButtonsHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::Dialog;
  if (flags == m->widget->windowFlags()) return;
  m->widget->setWindowFlags(flags);
  if (shown) m->widget->show();
}

void TForm::SetStayOnTop(bool value) {
  bool shown = m->widget->isVisible();
  m->widget->setWindowFlag(Qt::WindowStaysOnTopHint, value);
  if (shown) m->widget->show();
}

TRect TForm::MonitorRect() const {
  QScreen* screen = m->widget->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? TRectOf(screen->geometry()) : TRect{};
}

void TForm::BringToFront() {
  if (m->widget->windowState() & Qt::WindowMinimized)
    m->widget->setWindowState(m->widget->windowState() & ~Qt::WindowMinimized);
  m->widget->show();
  m->widget->raise();
  m->widget->activateWindow();
}

namespace {
std::function<int(TForm&)>& ModalHandler() {
  static std::function<int(TForm&)> handler;
  return handler;
}
}  // namespace

void SetModalHandlerForTesting(std::function<int(TForm& form)> handler) { ModalHandler() = std::move(handler); }

namespace {
// The forms in ShowModal, outermost first.
std::vector<TForm*>& ModalForms() {
  static std::vector<TForm*> forms;
  return forms;
}
}  // namespace

bool AnyModalFormShown() { return !ModalForms().empty(); }

void StopModalWorkOnRequest() {
  // A copy: a form told may end its own modal show while it answers.
  const std::vector<TForm*> forms = ModalForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    const std::vector<TForm*>& now = ModalForms();
    if (std::find(now.begin(), now.end(), *it) == now.end()) continue;
    if ((*it)->OnEndRequestBegins) (*it)->OnEndRequestBegins();
  }
}

bool EndModalFormsOnRequest() {
  // A copy: a form asked may end its own modal show, or another, while it answers.
  const std::vector<TForm*> forms = ModalForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    const std::vector<TForm*>& now = ModalForms();
    if (std::find(now.begin(), now.end(), *it) == now.end()) continue;
    TForm& form = **it;
    bool canClose = true;
    if (form.OnEndRequest) canClose = form.OnEndRequest();
    else if (form.OnCloseQuery) form.OnCloseQuery(canClose);
    if (!canClose) return false;
    form.SetModalResult(mrCancel);
  }
  return true;
}

int TForm::ShowModal() {
  // The program is ending: the form is not shown, as though closed at once.
  if (EndingOnRequest()) return FModalResult = mrCancel;
  FModalResult = 0;
  ModalForms().push_back(this);
  struct TShownModally {
    TForm* form;
    ~TShownModally() { std::erase(ModalForms(), form); }
  } shown{this};
  if (ModalHandler()) {
    m->widget->show();
    FModalResult = ModalHandler()(*this);
    m->widget->hide();
    return FModalResult;
  }
  QPointer<FormWidget> w = m->widget.get();
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  QEventLoop loop;
  w->ModalLoop = &loop;
  if (w->isVisible() && FModalResult == 0) loop.exec();
  if (w) {
    w->ModalLoop = nullptr;
    w->hide();
    w->setWindowModality(Qt::NonModal);
  }
  return FModalResult == 0 ? 2 : FModalResult;  // closed without a result: cancel
}

void TForm::SetModalResult(int value) {
  FModalResult = value;
  if (value != 0 && m->widget->ModalLoop) m->widget->hide();
}

void SimulateFormKey(TForm& form, TKey key, TShiftState shift, const String& chars) {
  auto [qt, keypad] = QtKeyOf(key);
  Qt::KeyboardModifiers mods = ModifiersOf(shift) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
  QString text = QString::fromStdU16String(chars);
  QKeyEvent down(QEvent::KeyPress, qt, mods, text);
  QApplication::sendEvent(TFormAccess::Widget(form), &down);
  QKeyEvent up(QEvent::KeyRelease, qt, mods, text);
  QApplication::sendEvent(TFormAccess::Widget(form), &up);
}

bool TForm::HandleKey(TKey key, TShiftState shift) { return TFormAccess::PreviewKey(*this, key, shift, true); }

bool TFormAccess::PreviewKey(TForm& form, TKey key, TShiftState shift, bool shortcuts) {
  if (shortcuts && form.FActions && form.FActions->IsShortCut(key, shift)) return true;
  if (!form.OnKeyDown) return false;
  TKey k = key;
  form.OnKeyDown(k, shift);
  return k == 0;
}

void SimulateWindowKey(TForm& form, TKey key, TShiftState shift, const String& chars) {
  auto [qt, keypad] = QtKeyOf(key);
  Qt::KeyboardModifiers mods = ModifiersOf(shift) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
  QString text = QString::fromStdU16String(chars);
  // The window's own path hands the key to its focus widget.
  QWidget* w = TFormAccess::Widget(form);
  QObject* target = w->windowHandle() ? static_cast<QObject*>(w->windowHandle()) : w;
  QKeyEvent down(QEvent::KeyPress, qt, mods, text);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, qt, mods, text);
  QCoreApplication::sendEvent(target, &up);
}

void SimulateWindowInputMethodCommit(TForm& form, const String& text) {
  QWidget* w = TFormAccess::Widget(form);
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QInputMethodEvent e;
  e.setCommitString(QString::fromStdU16String(text));
  QCoreApplication::sendEvent(target, &e);
}

TWindowState TForm::WindowState() const {
  Qt::WindowStates s = m->widget->windowState();
  if (s & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (s & Qt::WindowMaximized) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  Qt::WindowStates s = m->widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == TWindowState::wsMinimized) s |= Qt::WindowMinimized;
  if (state == TWindowState::wsMaximized) s |= Qt::WindowMaximized;
  m->widget->setWindowState(s);
}

TRect ScreenWorkArea() {
  if (WorkAreaOverride()) return *WorkAreaOverride();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return TRect{};
  return TRectOf(screen->availableGeometry());
}

TRect ScreenWorkAreaAt(TPoint point) {
  if (WorkAreaOverride()) return *WorkAreaOverride();
  QScreen* screen = QGuiApplication::screenAt(QPoint(point.X, point.Y));
  if (!screen) return ScreenWorkArea();
  return TRectOf(screen->availableGeometry());
}

void SetScreenWorkAreaForTesting(const TRect* area) {
  if (area) WorkAreaOverride() = *area;
  else WorkAreaOverride().reset();
}

TPoint MouseCursorPos() {
  QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}
