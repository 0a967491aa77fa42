// Data resources of the program: the files of the share folder's "rcdata/" folder stand in for
// the raw-data resources of the program module.
#pragma once

#include "platform/runtime/String.h"

#include <string>

// The bytes of the resource named name (letter case ignored, as resource names are). False,
// with bytes untouched, when there is none or name is not a plain file name.
bool LoadDataResource(const String& name, std::string& bytes);
