// The application's exception handler.
#include "platform/runtime/HandleException.h"

#include <cstdio>
#include <utility>

namespace {
TExceptionHandler& Handler() {
  static TExceptionHandler handler;
  return handler;
}

void PrintException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown exception\n");
  }
}
}  // namespace

void ApplicationHandleException(std::exception_ptr error) noexcept {
  if (!error) return;
  try {
    if (Handler())
      Handler()(error);
    else
      PrintException(error);
  } catch (...) {
    // A failing handler must not take the caller's loop down with it.
    PrintException(std::current_exception());
  }
}

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
