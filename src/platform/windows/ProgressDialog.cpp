// TProgressDialog over QProgressDialog.
#include "platform/windows/ProgressDialog.h"

#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"

#include <QProgressDialog>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr char16_t kCancel[] = u"キャンセル";
// The window appears after this long; between Steps it is updated at most this often.
constexpr int kShowAfterMs = 500;
constexpr auto kUpdateEvery = std::chrono::milliseconds(40);
// RunWork steps at least this often while its work runs.
constexpr int kWorkStepMs = 50;

TProgressHandler& ProgressSeam() {
  static TProgressHandler handler;
  return handler;
}

String AppTitle() { return Application() ? Application()->Title() : String(); }

// The open windows, innermost first.
struct TOpenProgress {
  QProgressDialog* dialog = nullptr;
  TOpenProgress* outer = nullptr;
};
TOpenProgress* gOpen = nullptr;

}  // namespace

struct TProgressDialog::TImpl {
  TProgressView view;
  std::unique_ptr<QProgressDialog> dialog;  // none while the test seam is set
  std::chrono::steady_clock::time_point lastUpdate;
  TOpenProgress open;
};

TProgressDialog::TProgressDialog(const String& Text, int Maximum) : FImpl(std::make_unique<TImpl>()) {
  FImpl->view = {AppTitle(), Text, kCancel, 0, Maximum};
  if (!ProgressSeam()) {
    auto dialog = std::make_unique<QProgressDialog>();
    dialog->setWindowTitle(QString::fromStdU16String(FImpl->view.Title));
    dialog->setLabelText(QString::fromStdU16String(Text));
    dialog->setCancelButtonText(QString::fromStdU16String(kCancel));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(kShowAfterMs);
    dialog->setRange(0, Maximum);
    dialog->setValue(0);
    FImpl->dialog = std::move(dialog);
  }
  if (FImpl->dialog) {
    FImpl->open = {FImpl->dialog.get(), gOpen};
    gOpen = &FImpl->open;
  }
}

TProgressDialog::~TProgressDialog() {
  // Windows close in the reverse order of opening.
  if (gOpen == &FImpl->open) gOpen = FImpl->open.outer;
}

void TProgressDialog::SetText(const String& Text) {
  FImpl->view.Text = Text;
  if (FImpl->dialog) FImpl->dialog->setLabelText(QString::fromStdU16String(Text));
}

void TProgressDialog::SetMaximum(int Maximum) {
  FImpl->view.Maximum = Maximum;
  if (FImpl->dialog) FImpl->dialog->setMaximum(Maximum);
}

bool TProgressDialog::Step(int Position) {
  FImpl->view.Position = Position;
  // The program is ending: the work is cancelled, and the window does not come up for it.
  if (EndingOnRequest()) {
    FCancelled = true;
    return false;
  }
  if (!FImpl->dialog) {
    if (ProgressSeam() && ProgressSeam()(FImpl->view)) FCancelled = true;
    return !FCancelled;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - FImpl->lastUpdate >= kUpdateEvery || Position >= FImpl->view.Maximum) {
    FImpl->lastUpdate = now;
    // A modal progress window handles pending input while its value is set.
    FImpl->dialog->setValue(Position);
  }
  if (FImpl->dialog->wasCanceled()) FCancelled = true;
  return !FCancelled;
}

void TProgressDialog::SetPosition(int Position) { FImpl->view.Position = Position; }

void TProgressDialog::RunWork(const std::function<void()>& Work, const std::function<void()>& OnCancel) {
  struct TShared {
    std::atomic<bool> done{false};
    std::exception_ptr error;
  };
  auto shared = std::make_shared<TShared>();
  std::thread worker([shared, &Work] {
    try {
      Work();
    } catch (...) {
      shared->error = std::current_exception();
    }
    shared->done.store(true);
    // Wakes the wait below at once.
    QueueOnMainThread([] {});
  });
  bool cancelled = false;
  auto cancel = [&] {
    if (cancelled) return;
    cancelled = true;
    if (OnCancel) OnCancel();
  };
  std::exception_ptr failure;
  try {
    while (!shared->done.load()) {
      if (!Step(FImpl->view.Position)) cancel();
      // Once the window is up it takes the input, as a modal window; before, input waits.
      ServeEvents(FImpl->dialog && FImpl->dialog->isVisible(), kWorkStepMs);
    }
  } catch (...) {
    // A call served here failed: the work is stopped and waited for before the failure goes on.
    failure = std::current_exception();
    try {
      cancel();
    } catch (...) {
    }
  }
  // The calls the work queued last may still wait: they refer to what lives only until here, so
  // they all run before it returns, even when one of them fails.
  for (;;) {
    try {
      while (!shared->done.load()) CheckSynchronize(kWorkStepMs);
      CheckSynchronize();
      break;
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  if (shared->error) std::rethrow_exception(shared->error);
}

void SetProgressHandlerForTesting(TProgressHandler handler) { ProgressSeam() = std::move(handler); }

bool ViewOpenProgressForTesting(TProgressView& view) {
  if (!gOpen) return false;
  QProgressDialog& d = *gOpen->dialog;
  view.Title = d.windowTitle().toStdU16String();
  view.Text = d.labelText().toStdU16String();
  const QPushButton* cancel = d.findChild<QPushButton*>();
  view.CancelText = cancel ? cancel->text().toStdU16String() : String();
  view.Position = d.value();
  view.Maximum = d.maximum();
  return true;
}

bool CancelOpenProgressForTesting() {
  if (!gOpen) return false;
  gOpen->dialog->cancel();
  return true;
}
