// Picture classes by file extension.
#include "imaging/thumbnails/GraphicClassList.h"

#include "platform/gdi/Metafile.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/runtime/Exceptions.h"

namespace {
// Holds the descriptors that stand for picture classes and the list that maps file extensions to
// them. Each descriptor pairs a name with a pointer to an instance of this template, so a class
// can be handed around as a plain pointer and instantiated later through CreateGraphicOf. A caller
// finds the index of an extension first and then fetches the class at that index.
template <class T>
std::unique_ptr<TGraphic> Make() {
  return std::make_unique<T>();
}
}  // namespace

const TGraphicClassInfo kBitmapClass{"TBitmap", &Make<TBitmap>};
const TGraphicClassInfo kJPEGImageClass{"TJPEGImage", &Make<TJPEGImage>};
const TGraphicClassInfo kIconClass{"TIcon", &Make<TIcon>};
const TGraphicClassInfo kMetafileClass{"TMetafile", &Make<TMetafile>};
const TGraphicClassInfo kPngImageClass{"TPngImage", &Make<TPngImage>};
const TGraphicClassInfo kGIFImageClass{"TGIFImage", &Make<TGIFImage>};

std::unique_ptr<TGraphic> CreateGraphicOf(TGraphicClass graphicClass) {
  // A null class and a descriptor without a maker end in the same exception; the null class is
  // reported with an empty name.
  if (!graphicClass || !graphicClass->Create)
    throw EInvalidGraphic(Format(kSUnknownExtension, {Utf8ToString(graphicClass ? graphicClass->Name : "")}));
  return graphicClass->Create();
}

int TGraphicClassList::Add(const String& extension, TGraphicClass graphicClass) {
  FItems.push_back({extension, graphicClass});
  return Count() - 1;
}

int TGraphicClassList::IndexOfExtension(StringView ext) const {
  String upper = UpperCase(ext);
  // Stored extensions keep their dot, so ext needs one too: ".JPG" finds ".jpg", but "jpg" does
  // not.
  for (int i = 0; i < Count(); ++i)
    if (UpperCase(FItems[static_cast<std::size_t>(i)].Extension) == upper) return i;
  return -1;
}

TGraphicClass TGraphicClassList::GetGraphClasses(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[static_cast<std::size_t>(index)].GraphicClass;
}
