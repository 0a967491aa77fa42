// Font look-up through fontconfig with the program's own name mapping.
#pragma once

#include "platform/String.h"

// Installs the program's fontconfig file (share folder) so that the desktop font names the
// program uses map onto installed fonts. Called by TApplication before the toolkit starts.
void InstallFontMapping();
// The family fontconfig chooses for a face name.
String ResolveFontFamily(const String& faceName);
// True when the font chosen for faceName has a glyph for every character of text.
bool FontHasGlyphs(const String& faceName, const String& text);
