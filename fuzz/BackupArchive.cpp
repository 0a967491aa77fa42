// Fuzz target: a backup archive opened and extracted entry by entry into a folder; nothing may
// appear outside that folder, and only flat names inside it.
#include "ScratchFile.h"
#include "app/BackupArchive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const String archive = WriteScratchFile(u"in.qbzip", data, size);
  const std::filesystem::path scratch = std::filesystem::path(StringToUtf8(archive)).parent_path();
  const std::filesystem::path target = scratch / "out";
  std::filesystem::remove_all(target);
  std::filesystem::create_directory(target);
  std::uint64_t planned = 0;
  try {
    TBackupZipReader reader(archive);
    planned = reader.ExtractedSize(1 << 20);
    TBackupExtraction extraction(reader, U(target.string()));
    for (int i = 0; i < reader.EntryCount(); ++i) extraction.Extract(i, 1 << 20);
    extraction.Commit();
  } catch (const EBackupArchiveError&) {
    // not an archive, or its files could not be made durable
  }
  // What was written stays within what was planned, and that within the compression limit of
  // the archive's size and the bitmaps' allowance.
  std::uint64_t written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch))
    if (entry.path() != target && entry.path().filename() != "in.qbzip") std::abort();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(target)) {
    if (!entry.is_regular_file() || entry.path().parent_path() != target) std::abort();
    if (!IsFlatEntryName(U(entry.path().filename().string()))) std::abort();
    written += entry.file_size();
  }
  if (written > planned || planned > kMaxCompressionRatio * size + kBitmapAllowanceBytes) std::abort();
  return 0;
}
