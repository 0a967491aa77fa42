// A multipart/form-data body, parts in the order added; the bytes of a file part are read from
// its file while the body is sent, so that a photo is never held in memory whole.
#pragma once

#include "platform/runtime/String.h"
#include "sharing/HttpTransfer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFileStream;

class TMultipartForm : public THttpBodySource {
public:
  TMultipartForm();
  ~TMultipartForm() override;
  TMultipartForm(const TMultipartForm&) = delete;
  TMultipartForm& operator=(const TMultipartForm&) = delete;

  // A text field as UTF-8. With a charset the part says "text/plain; charset=<charset>" and
  // the transfer encoding given; without, it has only its disposition.
  void AddFormField(const String& name, const String& value, const std::string& charset = {},
                    const std::string& transferEncoding = {});
  // A file part with the bytes of the file at path, sent as they are. The file is opened here
  // (EFOpenError when it cannot be) and its size now is the part's; it is read as the body is
  // sent.
  void AddFile(const String& name, const String& fileName, const std::string& contentType, const String& path);
  std::string ContentType() const;
  const std::string& Boundary() const { return FBoundary; }
  // The whole body with its closing boundary, files read in.
  std::string Body();

  // THttpBodySource: the body in pieces. A file that no longer holds the bytes it held when it
  // was added raises EReadError.
  std::int64_t Size() const override;
  size_t Read(char* buffer, size_t size) override;
  void Rewind() override;

private:
  // Text, or a file's bytes when file is set.
  struct TSegment {
    std::string text;
    std::unique_ptr<TFileStream> file;
    String path;
    std::int64_t size = 0;
  };
  TSegment& TextSegment();
  void ReadFile(TSegment& segment, std::int64_t at, char* buffer, size_t count);

  std::string FBoundary;
  std::vector<TSegment> FSegments;  // the closing boundary is not among them
  std::string FClosing;
  // Where Read goes on: a segment (FSegments.size() for the closing boundary) and an offset.
  size_t FSegment = 0;
  std::int64_t FOffset = 0;
};
