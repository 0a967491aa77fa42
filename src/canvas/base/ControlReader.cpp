// Reading one control from a canvas stream.
#include "canvas/base/ControlReader.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/DefaultNames.h"
#include "canvas/base/Finally.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/stream/FlexFiler.h"

namespace {
// A layer belongs in the layer container, a scheme in the scheme container, anything else under
// a parent. Answers false for a control to reject.
bool Place(TFlexOwner& Owner, TFlexControl* C, bool WithoutParent) {
  bool layer = dynamic_cast<TFlexLayer*>(C) != nullptr;
  if (!layer && !dynamic_cast<TFlexCustomScheme*>(C)) return C->Parent() || WithoutParent;
  TFlexControl* container = layer ? static_cast<TFlexControl*>(Owner.Layers()) : Owner.Schemes();
  if (!container) return false;
  if (!C->Parent()) container->Add(C);
  if (C->Parent() != container) return false;
  // Layers and schemes are found by name: one read with an empty name or a sibling's takes a
  // free one, so that what is written reads back the same.
  if (!C->IsNameValid(true, true)) C->SetName(FlexFreeSiblingName(*C));
  return true;
}
}  // namespace

TFlexControl* ReadFlexControl(TFlexOwner& Owner, TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                              bool WithoutParent) {
  if (FlexControlClasses().empty()) return nullptr;
  Owner.BeginLoading();
  TFinally loaded{[&Owner] { Owner.EndLoading(); }};
  size_t colon = First.rfind(u':');
  if (colon == String::npos || colon == 0) {
    Filer.LoadSkipToEnd();
    return nullptr;
  }
  TFlexControlClass cls = FindControlClass(Trim(StringView(First).substr(colon + 1)));
  if (!cls) {
    Filer.LoadSkipToEnd();
    return nullptr;
  }
  constexpr size_t kNameStart = 6;  // after "object"
  String name = colon > kNameStart ? Trim(StringView(First).substr(kNameStart, colon - kNameStart)) : String();
  TFlexControl* c = cls->Create(&Owner, AParent, nullptr);
  bool placed = false;
  try {
    c->SetName(name);
    placed = Place(Owner, c, WithoutParent);
    if (placed) c->LoadFromFiler(Filer);
  } catch (...) {
    c->Free();
    throw;
  }
  if (!placed) {
    c->Free();
    Filer.LoadSkipToEnd();
    return nullptr;
  }
  return c;
}
