// Private to the platform layer: the class library's strings as Qt's.
#pragma once

#include "platform/runtime/String.h"

#include <QString>

inline QString Q(const String& s) { return QString::fromStdU16String(s); }
