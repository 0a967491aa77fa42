// TObject's class name from the run-time type.
#include "platform/runtime/Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

String TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              std::free);
  std::string_view text = status == 0 && name ? std::string_view(name.get()) : std::string_view(mangled);
  // Drop namespaces: the class names of the program are unqualified.
  auto colon = text.rfind("::");
  if (colon != std::string_view::npos) text.remove_prefix(colon + 2);
  return Utf8ToString(text);
}
