// MessageDlg over QMessageBox: OK or Yes/No by kind, a Help button that stays in the box.
#include "platform/windows/Application.h"
#include "platform/windows/DialogTexts_p.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Help.h"

#include "platform/image/PixelImage_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <utility>

namespace {

TMessageDlgHandler& MessageDlgSeam() {
  static TMessageDlgHandler handler;
  return handler;
}

// The box being shown (innermost when boxes nest), with its buttons by name.
struct TOpenBox {
  QMessageBox* box = nullptr;
  std::vector<std::pair<String, QAbstractButton*>> buttons;
  TOpenBox* outer = nullptr;
  bool withdrawn = false;  // closed by the program, not answered
};
TOpenBox* gOpenBox = nullptr;
// Set once a polite end of the program has begun (GUI thread only).
bool gEnding = false;

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::Information;
  }
}

// A standard button with its Japanese text.
QPushButton* AddButton(QMessageBox& box, QMessageBox::StandardButton kind) {
  QPushButton* button = box.addButton(kind);
  button->setText(StandardButtonText(static_cast<QDialogButtonBox::StandardButton>(kind)));
  return button;
}

// The box titled with the application's title, its text and icon.
void SetUpBox(QMessageBox& box, const String& text, TMsgDlgType type) {
  box.setWindowTitle(QString::fromStdU16String(Application() ? Application()->Title() : String()));
  box.setText(QString::fromStdU16String(text));
  box.setIcon(IconOf(type));
}

// A program started by a test may name a file in QUILTBOOK_SHOWN_BOXES: each box, once shown,
// adds its text there as one line, so that the test acts on a box it knows is open.
void RecordShownBox(const QMessageBox& box) {
  static const char* const file = std::getenv("QUILTBOOK_SHOWN_BOXES");
  if (!file || !*file) return;
  QFile shown(QString::fromLocal8Bit(file));
  if (!shown.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  QString line = box.text();
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  shown.write(line.toUtf8() + '\n');
}

// Adds the Help button for a help context (none for 0), then shows the box modally as the open
// one the seams see.
void RunBox(QMessageBox& box, TOpenBox& open, int helpContext) {
  if (helpContext != 0) {
    QPushButton* help = AddButton(box, QMessageBox::Help);
    // The box would close on any of its buttons: Help only opens the page.
    QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(help, &QAbstractButton::clicked, &box,
                     [helpContext] { ShowHelpContext(helpContext); });
    open.buttons.emplace_back(u"help", help);
  }
  gOpenBox = &open;
  QTimer::singleShot(0, &box, [&box] { RecordShownBox(box); });
  box.exec();
  gOpenBox = open.outer;
}

}  // namespace

void WithdrawOpenMessageBoxes() {
  for (TOpenBox* open = gOpenBox; open; open = open->outer) {
    open->withdrawn = true;
    open->box->reject();
  }
}

void BeginEndOnRequest() {
  gEnding = true;
  WithdrawOpenMessageBoxes();
  // The windows of the toolkit's own dialogs; a progress window is cancelled, so that its work
  // learns of it (rejected, it would only hide and show again at its next step).
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) windows.emplace_back(w);
  for (const QPointer<QWidget>& w : windows) {
    if (!w || !w->isVisible()) continue;
    if (auto* progress = qobject_cast<QProgressDialog*>(w.data())) progress->cancel();
    else if (auto* dialog = qobject_cast<QDialog*>(w.data())) dialog->reject();
    else if (auto* menu = qobject_cast<QMenu*>(w.data())) menu->close();
  }
}

void CancelEndOnRequest() { gEnding = false; }

bool EndingOnRequest() { return gEnding; }

void SetMessageDlgHandlerForTesting(TMessageDlgHandler handler) { MessageDlgSeam() = std::move(handler); }

int MessageDlg(const String& text, TMsgDlgType type, int helpContext, bool defaultNo) {
  if (gEnding) return mrNone;
  if (MessageDlgSeam()) return MessageDlgSeam()(text, type, helpContext, defaultNo);
  QMessageBox box;
  SetUpBox(box, text, type);
  TOpenBox open{&box, {}, gOpenBox};
  bool yesNo = type == TMsgDlgType::mtWarning || type == TMsgDlgType::mtConfirmation;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* ok = nullptr;
  if (yesNo) {
    yes = AddButton(box, QMessageBox::Yes);
    no = AddButton(box, QMessageBox::No);
    open.buttons = {{u"yes", yes}, {u"no", no}};
    box.setDefaultButton(defaultNo ? no : yes);
    box.setEscapeButton(no);
  } else {
    ok = AddButton(box, QMessageBox::Ok);
    open.buttons = {{u"ok", ok}};
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  }
  RunBox(box, open, helpContext);
  if (open.withdrawn || gEnding) return mrNone;
  QAbstractButton* clicked = box.clickedButton();
  if (yesNo) return clicked == yes ? mrYes : mrNo;
  return mrOk;
}

int MessageDlgOkCancel(const String& text, TMsgDlgType type, int helpContext) {
  if (gEnding) return mrCancel;
  if (MessageDlgSeam()) return MessageDlgSeam()(text, type, helpContext, false) == mrOk ? mrOk : mrCancel;
  QMessageBox box;
  SetUpBox(box, text, type);
  TOpenBox open{&box, {}, gOpenBox};
  QPushButton* ok = AddButton(box, QMessageBox::Ok);
  QPushButton* cancel = AddButton(box, QMessageBox::Cancel);
  open.buttons = {{u"ok", ok}, {u"cancel", cancel}};
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  RunBox(box, open, helpContext);
  return box.clickedButton() == ok && !open.withdrawn && !gEnding ? mrOk : mrCancel;
}

bool CloseMessageBox(const String& text) {
  const QString wanted = QString::fromStdU16String(text);
  bool closed = false;
  for (TOpenBox* open = gOpenBox; open; open = open->outer)
    if (open->box->isVisible() && open->box->text() == wanted) {
      open->box->close();
      closed = true;
    }
  return closed;
}

std::vector<String> ShownMessageBoxTextsForTesting() {
  std::vector<String> texts;
  for (TOpenBox* open = gOpenBox; open; open = open->outer)
    if (open->box->isVisible()) texts.push_back(open->box->text().toStdU16String());
  return texts;
}

bool ViewOpenMessageBoxForTesting(TMessageBoxView& view) {
  if (!gOpenBox) return false;
  QMessageBox* box = gOpenBox->box;
  view.Title = box->windowTitle().toStdU16String();
  view.Text = box->text().toStdU16String();
  view.Buttons.clear();
  view.ButtonTexts.clear();
  view.DefaultButton.clear();
  for (const auto& [name, button] : gOpenBox->buttons) {
    view.Buttons.push_back(name);
    view.ButtonTexts.push_back(button->text().toStdU16String());
    if (button == box->defaultButton()) view.DefaultButton = name;
  }
  return true;
}

bool PressOpenMessageBoxForTesting(const String& button) {
  if (!gOpenBox) return false;
  if (button == u"close") {
    gOpenBox->box->close();
    return true;
  }
  for (const auto& [name, b] : gOpenBox->buttons)
    if (name == button) {
      b->click();
      return true;
    }
  return false;
}

bool GrabOpenMessageBoxForTesting(TPixelImage& picture) {
  if (!gOpenBox) return false;
  picture = PixelImageFromQImage(gOpenBox->box->grab().toImage());
  return true;
}
