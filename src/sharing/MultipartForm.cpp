// A multipart/form-data body built in memory.
#include "sharing/MultipartForm.h"

#include <random>

namespace {
// Names and file names go inside quotes: quotes and line breaks are replaced.
std::string Quoted(const String& text) {
  std::string s = StringToUtf8(text);
  for (char& c : s)
    if (c == '"' || c == '\r' || c == '\n') c = '_';
  return '"' + s + '"';
}

std::string RandomBoundary() {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Seeded once per thread: making a random device costs more than a whole upload on loopback.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string boundary = "--------QuiltbookBoundary";
  for (int i = 0; i < 24; ++i) boundary += kDigits[generator() % 16];
  return boundary;
}
}  // namespace

TMultipartForm::TMultipartForm() : FBoundary(RandomBoundary()) {}

void TMultipartForm::AddFormField(const String& name, const String& value, const std::string& charset,
                                  const std::string& transferEncoding) {
  FParts += "--" + FBoundary + "\r\n";
  FParts += "Content-Disposition: form-data; name=" + Quoted(name) + "\r\n";
  if (!charset.empty()) FParts += "Content-Type: text/plain; charset=" + charset + "\r\n";
  if (!transferEncoding.empty()) FParts += "Content-Transfer-Encoding: " + transferEncoding + "\r\n";
  FParts += "\r\n" + StringToUtf8(value) + "\r\n";
}

void TMultipartForm::AddFile(const String& name, const String& fileName, const std::string& contentType,
                             std::string bytes) {
  FParts += "--" + FBoundary + "\r\n";
  FParts += "Content-Disposition: form-data; name=" + Quoted(name) + "; filename=" + Quoted(fileName) + "\r\n";
  FParts += "Content-Type: " + contentType + "\r\n";
  FParts += "Content-Transfer-Encoding: binary\r\n\r\n";
  FParts += bytes;
  FParts += "\r\n";
}

std::string TMultipartForm::ContentType() const { return "multipart/form-data; boundary=" + FBoundary; }

std::string TMultipartForm::Body() const { return FParts + "--" + FBoundary + "--\r\n"; }
