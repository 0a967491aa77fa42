// Font look-up through fontconfig with the program's own name mapping.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
// fontconfig would pick for any unknown name do not count, nor do the program's own application
// fonts.
bool FontInstalled(const String& faceName);
// The families of the installed TrueType and OpenType fonts, each name once, in fontconfig's
// order.
std::vector<String> TrueTypeFontFamilies();

// The bytes of the TrueType-outline font file that fontconfig chooses for a family in that
// style, as a standalone font (a face of a collection is taken out of it). Empty (never null)
// when there is no such file or it is not a TrueType-outline font.
std::shared_ptr<const std::string> GetFontData(const String& family, bool bold, bool italic);
// Face index of the font file at path as a standalone font, shared with earlier callers while
// the file is unchanged (a file replaced, rewritten or touched is read again); a few of the
// latest faces are kept. Empty (never null) when the file cannot be read or is malformed.
std::shared_ptr<const std::string> FontFileFace(const std::string& path, int index);
// A subset of a TrueType font holding the glyphs of the characters and the glyph ids given;
// glyph ids are kept. Empty when subsetting fails.
std::string SubsetFontData(std::string_view font, const std::vector<char32_t>& characters,
                           const std::vector<std::uint16_t>& glyphs);
// Face index of a font collection (or 0 of a plain font file) as a font file of its own, the
// tables copied and re-aligned; "" when the file is malformed.
std::string ExtractCollectionFace(std::string_view file, int index);
