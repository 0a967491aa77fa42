// A progress window for long work on the GUI thread, with a test seam in place of the window.
#pragma once

#include "platform/runtime/String.h"

#include <functional>
#include <memory>

// A modal window titled with the application's title: a text, a bar and a "キャンセル" button.
// It appears only once the work has lasted about half a second; input is handled at each Step.
class TProgressDialog {
public:
  TProgressDialog(const String& Text, int Maximum);
  ~TProgressDialog();
  TProgressDialog(const TProgressDialog&) = delete;
  TProgressDialog& operator=(const TProgressDialog&) = delete;

  void SetText(const String& Text);
  void SetMaximum(int Maximum);
  // Moves the bar to Position (0 to Maximum) and handles pending input; false once the user
  // has cancelled.
  bool Step(int Position);
  bool Cancelled() const { return FCancelled; }
  // The position the next Step of RunWork shows, set without handling input (from calls that
  // the work queued for this thread).
  void SetPosition(int Position);

  // Runs Work on a thread of its own and returns once it has ended and every call it queued for
  // this thread has run. Meanwhile this (the GUI) thread keeps serving repaints, timers, the
  // calls of workers and this window's Cancel button, stepping about every 50 ms; other input
  // waits until the work is over. OnCancel runs here once, when the user cancels: Work should
  // then end soon. An exception that escaped Work is raised here again.
  void RunWork(const std::function<void()>& Work, const std::function<void()>& OnCancel);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  bool FCancelled = false;
};

// What a progress window shows.
struct TProgressView {
  String Title;
  String Text;
  String CancelText;
  int Position = 0;
  int Maximum = 0;
};

// Test seam: while set, no window is made and every Step calls the handler, which returns true
// to cancel as the user would.
using TProgressHandler = std::function<bool(const TProgressView& view)>;
void SetProgressHandlerForTesting(TProgressHandler handler);

// Test seams of the real window: what the innermost open one shows (false when none is open),
// and a press of its Cancel button.
bool ViewOpenProgressForTesting(TProgressView& view);
bool CancelOpenProgressForTesting();
