// Font look-up through fontconfig with the program's own name mapping.
#pragma once

#include "platform/runtime/String.h"

#include <vector>

// Installs the program's fontconfig file (share folder) so that the desktop font names the
// program uses map onto installed fonts. Called by TApplication before the toolkit starts.
void InstallFontMapping();
// The family fontconfig chooses for a face name.
String ResolveFontFamily(const String& faceName);
// True when the font chosen for faceName has a glyph for every character of text.
bool FontHasGlyphs(const String& faceName, const String& text);
// True when faceName is an installed family or the program's mapping (or the desktop's own
// configuration) prefers an installed family for it; letter case is ignored. Fallbacks that
// fontconfig would pick for any unknown name do not count.
bool FontInstalled(const String& faceName);
// The families of the installed TrueType and OpenType fonts, each name once, in fontconfig's
// order.
std::vector<String> TrueTypeFontFamilies();
