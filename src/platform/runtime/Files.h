// Files and folders, and the atomic writer every data file goes through.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <string>
#include <vector>

bool FileExists(const String& path);        // a regular file (symbolic links followed)
bool DirectoryExists(const String& path);
// Creates the folder and its missing parents; true when the folder exists afterwards.
bool ForceDirectories(const String& path, unsigned mode = 0777);
// "Delete if present": false only when the file exists and could not be removed.
bool DeleteFile(const String& path);
bool RemoveDir(const String& path);
bool RenameFile(const String& oldName, const String& newName);
bool CopyFile(const String& source, const String& target);
// Modification time, or -1 when the file does not exist.
TDateTime FileAge(const String& path);
std::int64_t FileSize(const String& path);  // -1 when absent
bool SetFileMode(const String& path, unsigned mode);

// Files larger than this are refused by ReadFileBytes unless a caller allows more.
inline constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;
// Picture files (photos, backgrounds, pictures named in texts) larger than this are not read.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t(256) << 20;
// Whole file as bytes. Only a regular file is read, and opening never waits (a FIFO or device
// is refused at once). Raises EFOpenError when it cannot be opened or read, is no regular file,
// or holds more than maxBytes.
std::string ReadFileBytes(const String& path, std::size_t maxBytes = kMaxFileBytes);
// ReadFileBytes with the picture cap.
inline std::string ReadPictureFile(const String& path) { return ReadFileBytes(path, kMaxPictureFileBytes); }
// Whether the file is a regular file holding exactly bytes (false when it cannot be read).
bool FileHoldsBytes(const String& path, std::string_view bytes);
// Reads at most limit bytes from the start of a regular file, opened as ReadFileBytes does.
std::string ReadFileHead(const String& path, std::size_t limit);

// Writes the file atomically: a temporary file in the same folder, flushed, then renamed over
// the target, and the folder flushed. Raises EFCreateError or EWriteError when anything fails;
// the old file is then left whole. mode < 0 keeps the old file's permissions (0666 & ~umask
// for a new file). Without flush nothing waits for the disk (the rename is still atomic): for
// files the program writes again from its own data before each use, never for data.
void AtomicWriteFile(const String& path, std::string_view data, int mode = -1, bool flush = true);
// The same inside a folder opened (FolderFd), for a folder whose path may not lead to it any
// more: the file named Name (a name, no path) in that folder itself, its temporary file named
// as AtomicWriteFile names it, but never cut short: a Name too long for that raises
// EFCreateError. Folder is the folder's path for the messages. Flushed.
void AtomicWriteFileAt(int FolderFd, const String& Folder, const String& Name, std::string_view data, unsigned mode);

// A file written atomically in pieces, as they are made: they go into the temporary file at
// once, so that the disk can take them meanwhile, and Commit flushes it and renames it over the
// target as AtomicWriteFile does (which writes through one). The constructor raises
// EFCreateError, Write and Commit EWriteError; a writer not committed, or whose write failed,
// removes its temporary file and leaves the old file whole.
class TAtomicFileWriter {
public:
  explicit TAtomicFileWriter(const String& path, int mode = -1);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(std::string_view data);
  // Starts the disk writing what was written so far, without waiting for it.
  void StartFlush();
  // The bytes written so far.
  std::int64_t Size() const { return FSize; }
  void Commit(bool flush = true);

private:
  String FPath;
  std::string FTemp;
  int FFd = -1;
  unsigned FPerm = 0;
  std::int64_t FSize = 0;
};

// Test seam: makes the next atomic write fail at the given stage, or the next times writes
// (every write until the seam is reset when times < 0), after the first `after` writes have
// passed that stage.
enum class TAtomicWriteFault { None, Create, Write, Sync, Rename };
void SetAtomicWriteFaultForTesting(TAtomicWriteFault fault, int times = 1, int after = 0);
// How many writes the seam has failed since the program began, from any thread.
int AtomicWriteFaultsTakenForTesting();

// Folder listing: names (not paths) of the entries, "." and ".." left out.
struct TDirEntry {
  String name;
  bool isDirectory = false;
  bool isSymlink = false;
  std::int64_t size = 0;
  TDateTime modified = 0;
  bool readOnly = false;
};
std::vector<TDirEntry> ListDirectory(const String& path);

String GetCurrentDir();
// A fresh, empty folder under the temporary folder, for tests and scratch work.
String CreateTempDirectory(StringView prefix);
