// TForm over QWidget.
#include "platform/windows/Forms.h"

#include "platform/windows/Forms_p.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace {
class FormWidget : public QWidget {
public:
  explicit FormWidget(TForm* owner) : FOwner(owner) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    if (FOwner->OnClose) FOwner->OnClose();
    event->accept();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    if (FOwner->OnHide) FOwner->OnHide();
  }

private:
  TForm* FOwner;
};

QString Q(const String& s) { return QString::fromStdU16String(s); }

std::optional<TRect>& WorkAreaOverride() {
  static std::optional<TRect> area;
  return area;
}
}  // namespace

struct TForm::Members {
  std::unique_ptr<FormWidget> widget;
  QLabel* label = nullptr;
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
}

TForm::~TForm() = default;

QWidget* TFormAccess::Widget(TForm& form) { return form.m->widget.get(); }

void TForm::SetCaption(const String& caption) { m->widget->setWindowTitle(Q(caption)); }
String TForm::Caption() const { return m->widget->windowTitle().toStdU16String(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  m->widget->setGeometry(left, top, width, height);
}

TRect TForm::BoundsRect() const {
  QRect r = m->widget->geometry();
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TForm::SetClientText(const String& text) { m->label->setText(Q(text)); }
void TForm::Show() { m->widget->show(); }
void TForm::Hide() { m->widget->hide(); }
void TForm::Close() { m->widget->close(); }

void TForm::SetPopup() {
  m->widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m->label->hide();
  if (m->widget->layout()) m->widget->layout()->setContentsMargins(0, 0, 0, 0);
}
bool TForm::Visible() const { return m->widget->isVisible(); }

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
  QRect r = screen->availableGeometry();
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

TRect ScreenWorkAreaAt(TPoint point) {
  if (WorkAreaOverride()) return *WorkAreaOverride();
  QScreen* screen = QGuiApplication::screenAt(QPoint(point.X, point.Y));
  if (!screen) return ScreenWorkArea();
  QRect r = screen->availableGeometry();
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void SetScreenWorkAreaForTesting(const TRect* area) {
  if (area) WorkAreaOverride() = *area;
  else WorkAreaOverride().reset();
}
