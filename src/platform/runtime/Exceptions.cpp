// Exception base and the small raise helpers.
#include "platform/runtime/Exceptions.h"

#include <cstring>

Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(StringToUtf8(FMessage)) {}

void RaiseListIndexError(long long index) {
  throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

void AssertionFailed(StringView message, const char* file, int line) {
  const char* name = std::strrchr(file, '/');
  throw EAssertionFailed(String(message) + u" (" + Utf8ToString(name ? name + 1 : file) + u", " + IntToStr(line) +
                         u")");
}

void Assert(bool condition, StringView message, const char* file, int line) {
  if (!condition) AssertionFailed(message, file, line);
}
