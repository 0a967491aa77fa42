// The control class registry and the state copy.
#include "canvas/base/ControlClasses.h"

#include "canvas/base/FlexClone.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/props/PropRefList.h"
#include "canvas/stream/FlexFiler.h"

#include <algorithm>

namespace {
// The list is made on first use, so a class can be registered at any point of start-up.
std::vector<TFlexControlClass>& ControlClassRegistry() {
  static std::vector<TFlexControlClass> classes;
  return classes;
}
}  // namespace

void RegisterControlClass(TFlexControlClass AClass) {
  // A null class or one already listed is ignored, so repeated registration does no harm and the
  // order stays that of first registration.
  if (AClass && !IsControlClassRegistered(AClass)) ControlClassRegistry().push_back(AClass);
}

// This is the live list, not a copy: registering a class while walking it can invalidate the
// iterators.
const std::vector<TFlexControlClass>& FlexControlClasses() { return ControlClassRegistry(); }

bool IsControlClassRegistered(TFlexControlClass AClass) {
  const auto& classes = ControlClassRegistry();
  return std::find(classes.begin(), classes.end(), AClass) != classes.end();
}

TFlexControlClass FindControlClass(StringView Name) {
  // Names are compared without regard to case, and the class registered first wins.
  for (TFlexControlClass c : ControlClassRegistry())
    if (SameText(c->ClassName, Name)) return c;
  return nullptr;
}

void UnregisterControlClasses() { ControlClassRegistry().clear(); }

void RegisterBaseControlClasses() {
  RegisterControlClass(FlexControlClass<TFlexLayer>());
  RegisterControlClass(FlexControlClass<TFlexScheme>());
  RegisterControlClass(FlexControlClass<TFlexControl>());
  RegisterControlClass(FlexControlClass<TFlexServiceControl>());
  RegisterControlClass(FlexControlClass<TFlexGroup>());
  RegisterControlClass(FlexControlClass<TFlexClone>());
}

// Copies by writing Source to a filer and loading Dest from it. A Filer passed in is rewound
// before reading, so it should hold nothing beforehand.
bool CopyControlState(TFlexControl* Source, TFlexControl* Dest, TFlexFiler* Filer, bool ChildrenOnly) {
  if (!Source || !Dest) return false;
  std::unique_ptr<TMemoryStream> stream;
  std::unique_ptr<TFlexFiler> own;
  if (!Filer) {
    stream = std::make_unique<TMemoryStream>();
    own = std::make_unique<TFlexFiler>(*stream);
    Filer = own.get();
  }
  if (ChildrenOnly)
    for (int i = 0; i < Source->Count(); ++i) Source->GetControl(i)->SaveToFiler(*Filer, String());
  else
    Source->SaveToFiler(*Filer, String());
  Filer->Rewind();
  if (!ChildrenOnly) {
    String header;
    // A whole control is saved with a heading string of its own, which is read off here so that
    // Dest loads only what follows it.
    Filer->LoadStr(header);
  }
  Dest->LoadFromFiler(*Filer);
  // References between properties are resolved only once everything has been loaded, when their
  // targets can be there.
  if (Dest->Owner())
    if (TPropRefList* refs = Dest->Owner()->PropRefList()) refs->ResolveAllRefs();
  return true;
}
