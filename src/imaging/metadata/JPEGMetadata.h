// Exif and IPTC of one JPEG file, read through one open of it.
#pragma once

#include "imaging/metadata/ExifInfo.h"
#include "imaging/metadata/IPTC.h"

// As exif.SetImageFileName(fileName) followed by iptc.LoadFromJPEG(fileName), with the same
// results and errors, but the file opened once and its head read once.
void ReadJPEGMetadata(const String& fileName, TExifInfo& exif, TIPTCData& iptc);
