// Backup archives: entry names of backed-up files, writing a ZIP archive, and extracting one
// entry by entry into a single folder.
#pragma once

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A failure of the ZIP library, with its reason.
class EBackupArchiveError : public Exception {
public:
  using Exception::Exception;
};

// The entry name of a backed-up file: folder macros applied, then ":" becomes ";" and every
// path delimiter ("\" or "/") becomes "--", so that every entry lies at the archive's top level.
String MakeBackupEntryName(StringView Path);

// True for a name that can only name a file directly inside the restore folder: not empty, not
// "." or "..", without "/", "\" or NUL.
bool IsFlatEntryName(StringView Name);

// A new archive. Entries are deflated and carry UTF-8 names. Nothing is written before Close;
// an archive never closed (or whose Close failed) leaves no file behind.
class TBackupZipWriter {
public:
  // Raises EBackupArchiveError when the archive cannot be started.
  explicit TBackupZipWriter(const String& FileName);
  ~TBackupZipWriter();
  TBackupZipWriter(const TBackupZipWriter&) = delete;
  TBackupZipWriter& operator=(const TBackupZipWriter&) = delete;

  void AddBytes(const String& EntryName, std::string Bytes);
  // The file is read when the archive closes.
  void AddFile(const String& EntryName, const String& Path);
  // Writes the archive; raises EBackupArchiveError (and leaves no new file) when anything fails.
  void Close();
  // Drops the archive without writing it.
  void Discard();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Every entry inflates to at most this many times its compressed size: photos hardly compress,
// so what a restore writes stays within a fixed multiple of the archive's size.
inline constexpr std::uint64_t kMaxCompressionRatio = 100;
// But a plain-coloured bitmap, as a page exported by the program is, compresses about a
// thousand to one, and so does an album file of many alike pages: such entries (".bmp", ".tif",
// ".tiff", ".qbf") of one restore may together go beyond the ratio by the size of the largest
// bitmap the program writes (8192 pixels square at 32 bits).
inline constexpr std::uint64_t kBitmapAllowanceBytes = std::uint64_t(256) << 20;

// An archive opened for reading.
class TBackupZipReader {
public:
  // Raises EBackupArchiveError when the file is not a readable archive, or when its directory
  // lets entries share compressed data or places data outside the file.
  explicit TBackupZipReader(const String& FileName);
  ~TBackupZipReader();
  TBackupZipReader(const TBackupZipReader&) = delete;
  TBackupZipReader& operator=(const TBackupZipReader&) = delete;

  int EntryCount() const;
  // The entry's name as text: UTF-8 when the archive says so, Info-ZIP's Unicode path field
  // when it still matches the name, UTF-8 when the bytes are valid UTF-8, otherwise CP932;
  // without leading "./".
  String EntryName(int Index) const;
  // The size of all entries once extracted, as the archive declares them.
  std::uint64_t TotalSize() const;
  // What extracting every entry can write at most: the declared sizes of the entries that
  // TBackupExtraction::Extract would take with the same limits.
  std::uint64_t ExtractedSize(std::uint64_t MaxBytes, std::uint64_t BitmapAllowance = kBitmapAllowanceBytes) const;

private:
  friend class TBackupExtraction;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Entries of an archive extracted into one folder together. Each is written to a temporary file
// there; Commit makes them all durable with one sync, then renames each over its name and syncs
// the folder. Files never committed are removed.
class TBackupExtraction {
public:
  // Bitmaps and album files together may go beyond the compression limit by BitmapAllowance
  // bytes.
  TBackupExtraction(const TBackupZipReader& Zip, const String& Folder,
                    std::uint64_t BitmapAllowance = kBitmapAllowanceBytes);
  ~TBackupExtraction();
  TBackupExtraction(const TBackupExtraction&) = delete;
  TBackupExtraction& operator=(const TBackupExtraction&) = delete;

  // Extracts the entry to a temporary file. False, with nothing left behind, when the name is
  // not flat, the entry is a symbolic link's, the target is a symbolic link or a folder, the
  // declared size exceeds MaxBytes or is more than the compression limit allows for the entry's
  // compressed size (what a bitmap or album file takes beyond it comes from the allowance while
  // that lasts), the content is damaged or not of its declared size, or writing fails.
  // Inflating never goes beyond the declared size.
  bool Extract(int Index, std::uint64_t MaxBytes);
  // Gives every extracted file its name and returns the indices of those that could not be
  // renamed (their temporary files are removed). Raises EBackupArchiveError, with nothing
  // renamed, when the files cannot be made durable.
  std::vector<int> Commit();

private:
  struct TPending {
    std::string temp, target;
    int index;
  };
  void Discard();

  const TBackupZipReader& FZip;
  String FFolder;
  std::uint64_t FBitmapAllowance;
  std::vector<TPending> FPending;
};

// The bytes free to the user in the file system of the folder; UINT64_MAX when that cannot be
// told.
std::uint64_t FreeBytesIn(const String& Folder);
// Replaces what FreeBytesIn reports; nullptr restores it.
void SetFreeBytesForTesting(std::function<std::uint64_t(const String&)> FreeBytes);
