// The root class's name and the application exception handler.
#include "platform/runtime/HandleException.h"
#include "platform/runtime/Object.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// The unnamed namespace adds a qualifier to the type's full name, which ClassName has to leave
// out.
class TSampleThing : public TObject {};
}  // namespace

TEST(Object, ClassNameIsTheUnqualifiedName) {
  TSampleThing thing;
  // Asking through the base shows that the object's dynamic type decides the name.
  const TObject& base = thing;
  EXPECT_EQ(base.ClassName(), u"TSampleThing");
}

TEST(HandleException, GoesToTheInstalledHandlerAndNeverThrows) {
  int calls = 0;
  auto previous = SetApplicationExceptionHandler([&](std::exception_ptr) {
    ++calls;
    throw std::runtime_error("handler fails too");
  });
  EXPECT_NO_THROW(ApplicationHandleException(std::make_exception_ptr(std::runtime_error("x"))));
  // A null exception pointer does not reach the handler, so the count stays 1.
  ApplicationHandleException(nullptr);
  EXPECT_EQ(calls, 1);
  SetApplicationExceptionHandler(previous);
}
