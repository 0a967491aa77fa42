// The benchmark peer over Qt's XML stream reader, for comparing album-file loads.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>

// Reads a UTF-16LE XML file and every element and attribute into strings; returns the number
// of characters kept, or -1 when the file cannot be read or is not well formed (error says why).
std::int64_t LoadWithXmlStreamReader(const String& fileName, String& error);
