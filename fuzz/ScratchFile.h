// For fuzz targets whose reader takes a file name: the input written to a scratch file, one per
// process, in a folder removed at exit.
#pragma once

#include "platform/runtime/Files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

// Writes the input to the scratch file and returns its name (name inside the folder).
inline String WriteScratchFile(const char16_t* name, const std::uint8_t* data, std::size_t size) {
  struct TScratch {
    String dir = CreateTempDirectory(u"fuzz-scratch");
    ~TScratch() { std::filesystem::remove_all(StringToUtf8(dir)); }
  };
  static const TScratch scratch;
  String path = scratch.dir + u"/" + name;
  std::ofstream out(StringToUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}
