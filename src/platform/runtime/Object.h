// TObject: the root class of objects that are handed around by base pointer (owners, sources,
// senders), with the class name that messages and display texts show.
#pragma once

#include "platform/runtime/String.h"

class TObject {
public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // The dynamic class name, e.g. "TFontProp".
  String ClassName() const;
};
