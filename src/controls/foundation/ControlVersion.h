// The published Version text of the library's controls.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>

// The four bytes of a version number, highest first, as decimal numbers joined by ".".
String VersionText(std::uint32_t version);
