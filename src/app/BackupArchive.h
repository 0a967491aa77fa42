// Backup archives: entry names of backed-up files, writing a ZIP archive, and extracting one
// entry by entry into a single folder.
#pragma once

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <memory>
#include <string>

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

// An archive opened for reading.
class TBackupZipReader {
public:
  // Raises EBackupArchiveError when the file is not a readable archive.
  explicit TBackupZipReader(const String& FileName);
  ~TBackupZipReader();
  TBackupZipReader(const TBackupZipReader&) = delete;
  TBackupZipReader& operator=(const TBackupZipReader&) = delete;

  int EntryCount() const;
  // The entry's name as text (UTF-8, or the archive's legacy code page guessed).
  String EntryName(int Index) const;
  // Writes the entry's content to Folder + its name through a temporary file renamed into
  // place. False, with nothing left behind, when the name is not flat, the target is a
  // symbolic link or a folder, the content is damaged or larger than MaxBytes, or writing fails.
  bool Extract(int Index, const String& Folder, std::uint64_t MaxBytes) const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
