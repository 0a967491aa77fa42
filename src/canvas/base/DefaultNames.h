// Default names of new controls: the class name without "TFlex" (or "T") followed by the
// smallest positive number that no other control of the document uses after that prefix.
#pragma once

#include "canvas/base/FlexOwner.h"

// The prefix alone when GenerateNumb is false or the owner is loading. RootControl, when
// given, limits the search to its subtree; otherwise the schemes and then the layers are
// searched.
String FlexDefaultNewName(TFlexOwner& Owner, TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb);
// The prefix and the smallest positive number after it that no sibling of Control has, also
// while the owner is loading.
String FlexFreeSiblingName(TFlexControl& Control);
// "TFlexPicture" gives "Picture", "TMyFlexMemo" gives "MyFlexMemo".
String FlexNamePrefix(StringView ClassName);
