// Picture classes by file extension: which graphic kind reads a picture file, and which one
// holds a thumbnail in the cache file.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <memory>
#include <vector>

// A picture class: its name and a maker of empty instances (null for a kind this system cannot
// decode, such as metafiles).
struct TGraphicClassInfo {
  const char* Name;
  std::unique_ptr<TGraphic> (*Create)();
};
using TGraphicClass = const TGraphicClassInfo*;

extern const TGraphicClassInfo kBitmapClass;
extern const TGraphicClassInfo kJPEGImageClass;
extern const TGraphicClassInfo kIconClass;
extern const TGraphicClassInfo kMetafileClass;
extern const TGraphicClassInfo kPngImageClass;
extern const TGraphicClassInfo kGIFImageClass;

// A new instance of the class; raises EInvalidGraphic for a class without a maker.
std::unique_ptr<TGraphic> CreateGraphicOf(TGraphicClass graphicClass);

struct TGraphicClassListItem {
  String Extension;  // with its dot
  TGraphicClass GraphicClass = nullptr;
};

class TGraphicClassList {
public:
  int Add(const String& extension, TGraphicClass graphicClass);
  // The first record whose extension equals ext ignoring ASCII case, or -1.
  int IndexOfExtension(StringView ext) const;
  // Index out of range raises EListError.
  TGraphicClass GetGraphClasses(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::vector<TGraphicClassListItem> FItems;
};
