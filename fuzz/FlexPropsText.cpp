// Reads arbitrary text through the canvas stream filer into a property list holding every
// property kind, resolves deferred references, then checks that what was loaded writes and
// reads back unchanged. The same text is then read as control blocks into a document (groups,
// layer and scheme references), which must also write and read back unchanged. Only the
// stream's read error may leave the readers.
#include "canvas/base/CanvasStartup.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/FlexProps.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/PictureProp.h"
#include "canvas/props/PropRefList.h"
#include "canvas/props/SimpleProps.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
struct TFuzzOwner : TObject {};

void MakeProps(TPropList& list) {
  new TBoolProp(&list, u"Visible");
  new TIntProp(&list, u"Left");
  auto* scaled = new TIntProp(&list, u"Width");
  scaled->SetStyle(scaled->Style().With(psScalable));
  new TLongWordProp(&list, u"ID");
  auto* layer = new TLongWordProp(&list, u"Layer");
  layer->SetStyle(layer->Style().With(psRef));
  auto* mode = new TEnumProp(&list, u"Mode");
  mode->AddItem(u"bmNone");
  mode->AddItem(u"bmBitmap");
  new TStrProp(&list, u"Name");
  new TFontProp(&list, u"Font");
  new TBrushProp(&list, u"Brush");
  new TPictureProp(&list, u"Picture");
  new TStrListProp(&list, u"Hint");
  new TUserDataProp(&list, u"UserData");
  auto* data = new TDataProp(&list, u"Data");
  auto held = std::make_shared<Variant>();
  data->OnGetPropData = [held](TObject*, Variant& v) { v = *held; };
  data->OnSetPropData = [held](TObject*, Variant& v) { *held = v; };
}

// Loads like a control: value lines and property blocks go to the list, other blocks are
// skipped, "end" (or an empty line) stops.
void Load(TPropList& list, const std::string& text, TPropRefList& refs) {
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  String line;
  for (;;) {
    bool more = filer.LoadStrCheck(line);
    if (SameLeadingText(line, FlexKeyword(fkEnd))) {
      if (!more) break;
      continue;
    }
    if (SameLeadingText(line, FlexKeyword(fkProperty)) || !filer.CheckLoadSkipToEnd(line))
      list.LoadFromFiler(filer, line, &refs);
    if (!more || filer.Binary()) break;
  }
}

std::string Save(TPropList& list) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  list.SaveToFiler(filer, u"  ");
  return stream.Data();
}

// The controls of the active scheme, written one after the other.
std::string SaveControls(TFlexTestOwner& owner) {
  std::string text;
  for (int i = 0; i < owner.Scheme()->Count(); ++i) text += owner.SaveText(owner.Scheme()->GetControl(i));
  return text;
}

void LoadControls(const std::string& text) {
  TFlexTestOwner owner;
  try {
    owner.LoadText(text);
  } catch (const Exception&) {
    return;  // a failed load (a read error, a reference its property cannot take)
  }
  std::string first = SaveControls(owner);
  TFlexTestOwner copy;
  copy.LoadText(first);  // must not raise: it is our own output
  if (SaveControls(copy) != first) std::abort();
}

void LoadProps(const std::uint8_t* data, std::size_t size) {
  TFuzzOwner owner;
  TPropList list(&owner);
  MakeProps(list);
  TPropRefList refs;
  try {
    Load(list, std::string(reinterpret_cast<const char*>(data), size), refs);
  } catch (const EReadError&) {
    return;
  }
  try {
    refs.ResolveAllRefs();
  } catch (const Exception&) {
    return;  // a deferred value the property refuses: the caller's error, not a crash
  }
  std::string first = Save(list);
  TPropList copy(&owner);
  MakeProps(copy);
  TPropRefList refs2;
  Load(copy, first, refs2);  // must not raise: it is our own output
  refs2.ResolveAllRefs();
  if (Save(copy) != first) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LoadProps(data, size);
  LoadControls(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CanvasStartup();
  return 0;
}
