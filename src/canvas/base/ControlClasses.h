// The registry of control classes that the canvas may create by name (streams, clipboard, undo
// records), in registration order; and the copy of one control's saved state into another.
#pragma once

#include "canvas/base/FlexControl.h"

#include <vector>

class TFlexFiler;

// Appends AClass unless it is registered already.
void RegisterControlClass(TFlexControlClass AClass);
const std::vector<TFlexControlClass>& FlexControlClasses();
// The registered class of that name, case ignored; null when none.
TFlexControlClass FindControlClass(StringView Name);
bool IsControlClassRegistered(TFlexControlClass AClass);
// Empties the registry (shut-down).
void UnregisterControlClasses();
// The base unit's classes: TFlexLayer, TFlexScheme, TFlexControl, TFlexServiceControl,
// TFlexGroup, TFlexClone. Calling it again changes nothing.
void RegisterBaseControlClasses();

// Loads Source's saved properties (and children) into Dest through Filer, or through a text
// filer over a stream of its own when Filer is null; with ChildrenOnly only Source's children
// are copied. False, with nothing done, unless both controls are given.
bool CopyControlState(TFlexControl* Source, TFlexControl* Dest, TFlexFiler* Filer, bool ChildrenOnly);
