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
// errors. Without Flush nothing waits for the disk: for files written again at each start.
void WriteSampleResource(StringView Name, const String& FileName, bool Flush = true);

// GUIDs of the sample albums, always taken from their album files.
inline constexpr StringView kSampleAlbum1GUID = u"{929726AD-832D-4895-92CF-C0CAF2935DA6}";
inline constexpr StringView kSampleAlbum2GUID = u"{CD26A6CE-02F8-4BB4-9FA0-4D705CF562A2}";
// Whether Guid is a sample album's.
inline bool IsSampleAlbum(StringView Guid) { return Guid == kSampleAlbum1GUID || Guid == kSampleAlbum2GUID; }
// Whether Name is the file name of a sample album ("{GUID}.qbf").
inline bool IsSampleAlbumFileName(StringView Name) {
  return Name.size() > kSampleAlbum1GUID.size() && IsSampleAlbum(Name.substr(0, kSampleAlbum1GUID.size()));
}
