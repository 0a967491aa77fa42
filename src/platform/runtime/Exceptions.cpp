// Exception base and the small raise helpers.
#include "platform/runtime/Exceptions.h"

Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(StringToUtf8(FMessage)) {}

void RaiseListIndexError(long long index) {
  throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

void Assert(bool condition, StringView message) {
  if (!condition) throw EAssertionFailed(String(message));
}
