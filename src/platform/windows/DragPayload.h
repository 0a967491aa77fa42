// What a drag inside the program carries from its source to a drop target. The source makes a
// payload; the target (the page canvas, through its drag object) asks it for the forms it takes.
#pragma once

#include "platform/runtime/String.h"

#include <memory>
#include <string>
#include <vector>

// One more form of a drag for other programs: a MIME type and its bytes.
struct TDragFormat {
  String Mime;
  std::string Bytes;
};

class IDragPayload {
public:
  virtual ~IDragPayload() = default;
  // Full paths of the files the drag carries, in order; empty when it carries none.
  virtual std::vector<String> FileNames() const = 0;
  // Further forms offered to every drop target (text, rich text, private types).
  virtual std::vector<TDragFormat> Formats() const { return {}; }
};
using PDragPayload = std::shared_ptr<const IDragPayload>;

// A payload of files.
class TFileDragPayload : public IDragPayload {
public:
  explicit TFileDragPayload(std::vector<String> fileNames) : FFileNames(std::move(fileNames)) {}
  std::vector<String> FileNames() const override { return FFileNames; }

private:
  std::vector<String> FFileNames;
};
