// The application's exception handler: where code that must go on after a failure (a
// notification loop, a worker step) hands the exception it caught.
#pragma once

#include <exception>
#include <functional>

using TExceptionHandler = std::function<void(std::exception_ptr)>;

// Hands the exception to the installed handler; without one, its message goes to stderr.
// Never throws.
void ApplicationHandleException(std::exception_ptr error) noexcept;
// Installs a handler (an empty one restores the default); returns the previous one.
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
