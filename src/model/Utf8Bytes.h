// Turns a string that holds UTF-8 bytes, one byte per character, into the text they encode.
#pragma once

#include "platform/runtime/String.h"

// Same as DecodeUtf8Bytes.
String Utf8BytesToText(StringView Text);
// Decodes up to the end or the first character with code 0. Continuation bytes are not
// checked (only their low 6 bits count; missing ones at the end count as 0); code points
// above U+FFFF become surrogate pairs, those beyond U+10FFFF become U+FFFD. A lead byte of
// 0x80..0xBF, 0xF8 and above, or any character above 0xFF raises Exception
// "UTF-8 Unknown code.".
String DecodeUtf8Bytes(StringView Text);
