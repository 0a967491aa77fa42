// Encoding text into any code page iconv knows, for writers that need more than CP932.
#pragma once

#include "platform/String.h"

// Encodes s in codePage ("ISO-2022-JP", "EUC-JP", ...); an unmappable character becomes "?".
// Raises Exception "Unsupported code page ..." when iconv does not know the code page.
std::string EncodeCodePage(StringView s, const char* codePage);
