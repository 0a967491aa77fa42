// The exception classes of the platform's class library.
#pragma once

#include "platform/runtime/String.h"

#include <exception>
#include <string>

// Base of every exception the program raises; carries a UTF-16 message.
class Exception : public std::exception {
public:
  explicit Exception(String message);
  // An error the system reported: its errno, which the message's detail describes.
  Exception(String message, int systemError);
  const String& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }
  // The errno behind the exception, 0 when the system reported none.
  int SystemError() const noexcept { return FSystemError; }

private:
  String FMessage;
  std::string FUtf8;
  int FSystemError = 0;
};

#define QB_DECLARE_EXCEPTION(Name, Base)            \
  class Name : public Base {                        \
  public:                                           \
    using Base::Base;                               \
  };

QB_DECLARE_EXCEPTION(EConvertError, Exception)
QB_DECLARE_EXCEPTION(EListError, Exception)
QB_DECLARE_EXCEPTION(EStreamError, Exception)
QB_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
QB_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
QB_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
QB_DECLARE_EXCEPTION(EReadError, EStreamError)
QB_DECLARE_EXCEPTION(EWriteError, EStreamError)
QB_DECLARE_EXCEPTION(EInOutError, Exception)
QB_DECLARE_EXCEPTION(EZeroDivide, Exception)
QB_DECLARE_EXCEPTION(EAssertionFailed, Exception)
QB_DECLARE_EXCEPTION(EOutOfResources, Exception)
QB_DECLARE_EXCEPTION(ENotImplemented, Exception)
// "Resource %s not found"
QB_DECLARE_EXCEPTION(EResNotFound, Exception)
// Image data a graphic or codec cannot read.
QB_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
// An object of another class where one class is required.
QB_DECLARE_EXCEPTION(EInvalidCast, Exception)
inline constexpr char16_t kSInvalidCast[] = u"Invalid class typecast";

inline constexpr char16_t kSInvalidBitmap[] = u"Bitmap image is not valid";

// What a message box says for an exception: an error the system reported (a file that cannot
// be opened, created or written; memory; any exception not of ours) gets a Japanese lead line in
// front of the system's own detail; any other exception says its message.
String UserErrorMessage(const std::exception& error);

// "List index out of bounds (%d)"
[[noreturn]] void RaiseListIndexError(long long index);
// The text of a failed assertion.
inline constexpr char16_t kSAssertionFailed[] = u"アサートの失敗";
// Raises EAssertionFailed with "message (file, line)", the file named without its folders.
[[noreturn]] void AssertionFailed(StringView message, const char* file, int line);
// Always-on assertion: AssertionFailed with the message and the caller's position when the
// condition fails.
// (The position comes from the compiler's builtins: clang 14's library has no source_location.)
void Assert(bool condition, StringView message = kSAssertionFailed,
            const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Stream error texts of the platform.
inline constexpr char16_t kSReadError[] = u"Stream read error";
inline constexpr char16_t kSWriteError[] = u"Stream write error";
