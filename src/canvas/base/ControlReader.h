// Reading one control of the text form of the canvas stream: the class named in its header is
// looked up in the registry, the control is made under its parent and reads its properties and
// children. The window's LoadFlexControl builds on it.
#pragma once

#include "canvas/base/FlexOwner.h"

// First is the header line "object <name>: <class>" just read. Unregistered classes, headers
// without a class, layers and schemes outside their containers and other controls without a
// parent (unless WithoutParent) are skipped to their "end": null. A failure while reading frees
// the control and passes on.
TFlexControl* ReadFlexControl(TFlexOwner& Owner, TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                              bool WithoutParent);
