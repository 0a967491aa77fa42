// Event handlers of the library's controls run through GuardedEvent: an exception escaping a
// handler goes to the program's exception handler and the control goes on.
#pragma once

#include "platform/runtime/HandleException.h"

#include <exception>

template <typename F>
void GuardedEvent(F&& call) {
  try {
    call();
  } catch (...) {
    ApplicationHandleException(std::current_exception());
  }
}
