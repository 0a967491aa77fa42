// TForm over QWidget.
#include "platform/Forms.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
class FormWidget : public QWidget {
public:
  explicit FormWidget(TForm* owner) : FOwner(owner) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    // QWidget::close sends this event too, so the handler runs for TForm::Close as well as for the
    // user. It runs before the event is accepted, with the window still there.
    if (FOwner->OnClose) FOwner->OnClose();
    event->accept();
  }

private:
  TForm* FOwner;
};

QString Q(const String& s) { return QString::fromStdU16String(s); }
}  // namespace

struct TForm::Members {
  std::unique_ptr<FormWidget> widget;
  // Not owned here: the label is a child of the widget, which deletes it.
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

// Defined here because unique_ptr needs the complete Members type to delete it.
TForm::~TForm() = default;

void TForm::SetCaption(const String& caption) { m->widget->setWindowTitle(Q(caption)); }
String TForm::Caption() const { return m->widget->windowTitle().toStdU16String(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  // Qt's geometry leaves out the window frame, so these bounds are those of the client area.
  m->widget->setGeometry(left, top, width, height);
}

TRect TForm::BoundsRect() const {
  QRect r = m->widget->geometry();
  // QRect::right() is left + width - 1, so the far edges are added up instead: left 10 and width
  // 100 give 110, not 109.
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TForm::SetClientText(const String& text) { m->label->setText(Q(text)); }
void TForm::Show() { m->widget->show(); }
void TForm::Close() { m->widget->close(); }
bool TForm::Visible() const { return m->widget->isVisible(); }
