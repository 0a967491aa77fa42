// The application object: owns the GUI toolkit, runs the message loop.
#pragma once

#include "platform/runtime/String.h"

#include <functional>
#include <memory>

class TApplication {
public:
  // Starts the toolkit. Loads the program's font mapping first, and uses the offscreen
  // platform when no display is set; then the Japanese locale and the toolkit's Japanese
  // translations (where installed). One instance per process.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  void SetTitle(const String& title);
  const String& Title() const { return FTitle; }
  // Runs the message loop until Terminate; returns the exit code.
  int Run();
  // Handles every pending message and returns.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Runs fn on the main thread from the message loop.
  void Queue(std::function<void()> fn);
  // The handler runs on the main thread, from the message loop, when the process is asked to end
  // politely: SIGTERM, SIGHUP or SIGINT, or the desktop session's request to save its work
  // before it ends. Until a handler is set (and after it is cleared) those signals end the
  // process at once.
  void SetEndRequestHandler(std::function<void()> handler);
  // Whether such a request has come since the start (set before the handler runs).
  bool EndRequested() const { return FEndRequested; }
  bool Headless() const;
  // Whether the locale's writing runs right to left (windows then lay out mirrored).
  bool RightToLeft() const;
  // Sets the direction the locale gave (tests try the other one).
  void SetRightToLeft(bool Value);

private:
  String FTitle;
  bool FTerminated = false;
  bool FEndRequested = false;
  struct Members;
  std::unique_ptr<Members> m;
};

// The application object of the process, or nullptr before it is created.
TApplication* Application();
