// The two sample albums the program carries, and the project file that links them.
#pragma once

#include "platform/runtime/String.h"

inline constexpr StringView kSampleAlbumsResource = u"SampleAlbums";
inline constexpr StringView kSampleAlbum1Resource = u"SampleAlbum1";
inline constexpr StringView kSampleAlbum2Resource = u"SampleAlbum2";

// The resource's text, lines ended by CR LF; its photo paths lie in SampleImagesFolder. Empty for
// an unknown name.
String SampleResourceText(StringView Name);
// Writes the resource as UTF-16LE with byte-order mark, atomically; raises the platform's file
// errors.
void WriteSampleResource(StringView Name, const String& FileName);
