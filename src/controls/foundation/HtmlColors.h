// Colour values of mini-HTML attributes: "#RRGGBB" and the "cl" colour names.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/runtime/String.h"

// The value of two hexadecimal digits (either case); a character that is not a digit counts 0.
int HexPairValue(char16_t high, char16_t low);
// "#RRGGBB" as a colour (red in the low byte); missing digits count 0.
TColor ParseHtmlHexColor(const String& value);
// A colour attribute: "#RRGGBB", else a "cl" name looked up without regard to case (the 16 plain
// colours first, then, when that gives black, the 24 system colours 0xFF0000nn); an unknown name
// gives black (0).
TColor LookupHtmlColorName(const String& value);
