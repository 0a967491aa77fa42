// Exception base and the small raise helpers.
#include "platform/runtime/Exceptions.h"

#include <cstring>
#include <new>

// Holds an exception's text in UTF-16 and, converted once at construction, in UTF-8, so what() can
// return a pointer that lives as long as the exception. FMessage is declared before FUtf8, so it
// is filled first. A stored errno later decides whether UserErrorMessage adds a lead line.
Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(StringToUtf8(FMessage)) {}

Exception::Exception(String message, int systemError) : Exception(std::move(message)) {
  FSystemError = systemError;
}

namespace {
// The lead lines of errors the system reports.
constexpr char16_t kLeadOpen[] = u"ファイルを開けませんでした。";
constexpr char16_t kLeadCreate[] = u"ファイルを作成できませんでした。";
constexpr char16_t kLeadWrite[] = u"ファイルに書き込めませんでした。";
constexpr char16_t kLeadOther[] = u"システムでエラーが発生しました。";
constexpr char16_t kLeadMemory[] = u"メモリが不足しています。";
}  // namespace

String UserErrorMessage(const std::exception& error) {
  const auto* own = dynamic_cast<const Exception*>(&error);
  // An own exception without an errno leaves here, so the class tests below see own exceptions
  // only with a system error.
  if (own && own->SystemError() == 0) return own->Message();
  const char16_t* lead = kLeadOther;
  if (dynamic_cast<const EFOpenError*>(&error)) lead = kLeadOpen;
  else if (dynamic_cast<const EFCreateError*>(&error)) lead = kLeadCreate;
  else if (dynamic_cast<const EWriteError*>(&error)) lead = kLeadWrite;
  else if (dynamic_cast<const std::bad_alloc*>(&error)) lead = kLeadMemory;
  // A std::bad_alloc is no Exception: own is null and the detail comes from what().
  return String(lead) + u"\n" + (own ? own->Message() : Utf8ToString(error.what()));
}

void RaiseListIndexError(long long index) {
  throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

void AssertionFailed(StringView message, const char* file, int line) {
  // "src/a/B.cpp" gives "B.cpp"; a path without a slash is used whole.
  const char* name = std::strrchr(file, '/');
  throw EAssertionFailed(String(message) + u" (" + Utf8ToString(name ? name + 1 : file) + u", " + IntToStr(line) +
                         u")");
}

void Assert(bool condition, StringView message, const char* file, int line) {
  if (!condition) AssertionFailed(message, file, line);
}
