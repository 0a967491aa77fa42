// GUIDs in the 38-character registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include "platform/runtime/String.h"

#include <array>
#include <cstdint>

struct TGUID {
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const TGUID&) const = default;
};

// A random (version 4) GUID.
TGUID CreateGUID();
// Upper-case hex digits with braces.
String GUIDToString(const TGUID& guid);
// A new GUID in registry form.
String NewGUIDString();
// True for exactly "{8-4-4-4-12}" hex digits of either case; nothing else may become part of
// a file name.
bool IsValidGUIDString(StringView s);
