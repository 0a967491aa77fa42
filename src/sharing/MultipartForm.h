// A multipart/form-data body built in memory, parts in the order added.
#pragma once

#include "platform/runtime/String.h"

#include <string>
#include <vector>

class TMultipartForm {
public:
  TMultipartForm();
  // A text field as UTF-8. With a charset the part says "text/plain; charset=<charset>" and
  // the transfer encoding given; without, it has only its disposition.
  void AddFormField(const String& name, const String& value, const std::string& charset = {},
                    const std::string& transferEncoding = {});
  // A file part with the bytes as given.
  void AddFile(const String& name, const String& fileName, const std::string& contentType,
               std::string bytes);
  std::string ContentType() const;
  // The whole body with its closing boundary.
  std::string Body() const;
  const std::string& Boundary() const { return FBoundary; }

private:
  std::string FBoundary;
  std::string FParts;
};
