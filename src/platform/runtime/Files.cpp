// POSIX implementation of the file routines and the atomic writer.
#include "platform/runtime/Files.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files_p.h"
#include "platform/runtime/SystemErrors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Wraps POSIX calls for files and folders, reads whole regular files under a size cap and replaces
// files atomically. Reads go through OpenRegularFile, which checks the opened descriptor. Writes
// go to a temporary file in the target's folder, which gets its permissions and is then renamed
// over the target. The test fault seam is shared by all threads: an atomic holds the stage, and a
// lock guards its counters.
std::string Path8(const String& p) { return StringToUtf8(p); }

// Set by a test's thread, taken by whichever thread writes.
std::atomic<TAtomicWriteFault> gFault{TAtomicWriteFault::None};
std::mutex gFaultLock;
int gFaultTimes = 0;  // < 0: until reset
int gFaultAfter = 0;  // writes that pass the stage first
std::atomic<int> gFaultsTaken{0};

bool TakeFault(TAtomicWriteFault stage) {
  // A cheap check without the lock for the usual case of no fault set.
  if (gFault.load(std::memory_order_relaxed) != stage) return false;
  std::lock_guard lock(gFaultLock);
  // Checked again under the lock, since another thread may have used up the fault in between.
  if (gFault != stage) return false;
  if (gFaultAfter > 0) {
    --gFaultAfter;
    return false;
  }
  // With times 1 and after 2, two writes pass, the third fails and the seam turns itself off. A
  // negative count is never lowered, so the fault stays until reset.
  if (gFaultTimes > 0 && --gFaultTimes == 0) gFault = TAtomicWriteFault::None;
  ++gFaultsTaken;
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done; a call interrupted by
    // a signal is repeated.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool FileExists(const String& path) {
  struct stat st{};
  return ::stat(Path8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& path) {
  struct stat st{};
  return ::stat(Path8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& path, unsigned mode) {
  String p = ExcludeTrailingPathDelimiter(path);
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  String parent = ExtractFileDir(p);
  // Parents are made first: for "/a/b/c" the calls go up to the nearest existing folder, then
  // create downwards. An empty parent (a relative name) or one equal to the path ends the climb.
  if (!parent.empty() && parent != p && !ForceDirectories(parent, mode)) return false;
  if (::mkdir(Path8(p).c_str(), mode) == 0) return true;
  // Another process may have made the folder since the check above; that counts as success, but a
  // file of that name does not.
  return errno == EEXIST && DirectoryExists(p);
}

bool DeleteFile(const String& path) {
  return ::unlink(Path8(path).c_str()) == 0 || errno == ENOENT;
}

bool RemoveDir(const String& path) { return ::rmdir(Path8(path).c_str()) == 0; }

bool RenameFile(const String& oldName, const String& newName) {
  return ::rename(Path8(oldName).c_str(), Path8(newName).c_str()) == 0;
}

bool CopyFile(const String& source, const String& target) {
  try {
    // The source is held in memory whole, so one above kMaxFileBytes gives false. The target is
    // replaced atomically and keeps its old permissions if it existed.
    AtomicWriteFile(target, ReadFileBytes(source));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

TDateTime FileAge(const String& path) {
  struct stat st{};
  if (::stat(Path8(path).c_str(), &st) != 0) return -1;
  return FromTimespec(st.st_mtim);
}

std::int64_t FileSize(const String& path) {
  struct stat st{};
  if (::stat(Path8(path).c_str(), &st) != 0) return -1;
  return st.st_size;
}

bool SetFileMode(const String& path, unsigned mode) {
  return ::chmod(Path8(path).c_str(), mode) == 0;
}

int OpenRegularFile(const std::string& path, int flags, struct stat& status) {
  // O_NONBLOCK makes opening a FIFO for reading return at once instead of waiting for a writer.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  int error = 0;
  // The status comes from the descriptor, not the path, so it describes the very file that was
  // opened even if the path is replaced meanwhile.
  if (::fstat(fd, &status) != 0) error = errno;
  else if (S_ISDIR(status.st_mode)) error = EISDIR;
  else if (!S_ISREG(status.st_mode)) error = ENODEV;
  if (error) {
    ::close(fd);
    // Set after close, which may itself change errno.
    errno = error;
    return -1;
  }
  // Reads of a regular file never wait; later ones should not see the flag either. The file's
  // status flags are those it was opened with (the call takes no other bits of them).
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

namespace {

[[noreturn]] void RaiseReadError(const String& path, int error) {
  throw EFOpenError(OpenErrorMessage(path, error), error);
}

// Reads until out holds limit bytes or the file ends; false with errno on a read error.
bool ReadInto(int fd, std::string& out, std::size_t limit) {
  char buffer[65536];
  while (out.size() < limit) {
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// The whole of a regular file up to limit bytes; the file's size is read first, so that the
// bytes are read into one allocation of that size.
std::string ReadRegularFile(const String& path, std::size_t limit, bool refuseLarger) {
  struct stat st{};
  int fd = OpenRegularFile(Path8(path), O_RDONLY, st);
  if (fd < 0) RaiseReadError(path, errno);
  // Only a first estimate: the file may grow or shrink while it is read, and both cases are
  // handled below.
  const std::size_t size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
  if (refuseLarger && size > limit) {
    ::close(fd);
    RaiseReadError(path, EFBIG);
  }
  // For ReadFileHead the limit cuts the read short; for ReadFileBytes a larger size has already
  // been refused.
  std::string out(std::min(size, limit), '\0');
  std::size_t got = 0;
  int error = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;  // an error, or the file shrank meanwhile
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  // A file that grew meanwhile: the rest up to one byte beyond the cap.
  if (!error && got == size && !ReadInto(fd, out, refuseLarger ? limit + 1 : limit)) error = errno;
  ::close(fd);
  if (error) RaiseReadError(path, error);
  // Catches growth past the cap. With limit 10, a file of 8 bytes that grows to 12 is read up to
  // 11 bytes, and the eleventh shows that it is too large. ReadFileHead stops at the limit and
  // never gets here with more.
  if (out.size() > limit) RaiseReadError(path, EFBIG);
  return out;
}

}  // namespace

bool FileHoldsBytes(const String& path, std::string_view bytes) {
  // Comparing sizes first spares reading a file that cannot match; the -1 of an absent file equals
  // no length.
  if (FileSize(path) != static_cast<std::int64_t>(bytes.size())) return false;
  try {
    return ReadFileBytes(path) == bytes;
  } catch (const Exception&) {
    return false;
  }
}

std::string ReadFileHead(const String& path, std::size_t limit) { return ReadRegularFile(path, limit, false); }

std::string ReadFileBytes(const String& path, std::size_t maxBytes) { return ReadRegularFile(path, maxBytes, true); }

void SetAtomicWriteFaultForTesting(TAtomicWriteFault fault, int times, int after) {
  std::lock_guard lock(gFaultLock);
  // The stage and both counters change under one lock, so TakeFault never pairs a new stage with
  // old counts. Zero times switches the seam off.
  gFault = times == 0 ? TAtomicWriteFault::None : fault;
  gFaultTimes = times;
  gFaultAfter = after;
}

int AtomicWriteFaultsTakenForTesting() { return gFaultsTaken; }

namespace {

// The pattern of the temporary file beside Path: Path's name with a suffix, the name cut short
// where the whole would be longer than a folder entry may be, so that a name the folder takes
// is not refused for its temporary one. Empty when Path's own name is too long.
std::string TemporaryPatternBeside(const std::string& path) {
  constexpr std::string_view suffix = ".tmp-XXXXXX";
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t nameLength = path.size() - start;
  if (nameLength > NAME_MAX) return {};
  std::string pattern = path;
  if (nameLength + suffix.size() > NAME_MAX) {
    // With a NAME_MAX of 255 and the 11 bytes of suffix, 244 bytes of the name are kept, fewer if
    // that would split a UTF-8 character.
    std::size_t keep = NAME_MAX - suffix.size();
    // Not within a character's bytes.
    while (keep > 0 && (static_cast<unsigned char>(path[start + keep]) & 0xC0) == 0x80) --keep;
    pattern.resize(start + keep);
  }
  return pattern.append(suffix);
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const String& path, int mode)
    : FPath(path), FTemp(TemporaryPatternBeside(Path8(path))) {
  if (FTemp.empty()) throw EFCreateError(CreateErrorMessage(path, ENAMETOOLONG), ENAMETOOLONG);
  // mkstemp replaces the X characters in FTemp itself, so FTemp then holds the real name that
  // Commit renames and the destructor removes.
  FFd = TakeFault(TAtomicWriteFault::Create) ? (errno = EACCES, -1) : ::mkstemp(FTemp.data());
  if (FFd < 0) {
    int e = errno;
    throw EFCreateError(CreateErrorMessage(path, e), e);
  }
  struct stat old{};
  // mkstemp creates the file with mode 0600, so the wanted permissions are worked out here and
  // applied in Commit.
  if (mode >= 0) {
    FPerm = static_cast<unsigned>(mode);
  } else if (::stat(Path8(path).c_str(), &old) == 0) {
    FPerm = old.st_mode & 07777;
  } else {
    // The umask can be read only by setting it, so it is put back at once. A umask of 022 gives
    // 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    FPerm = 0666 & ~mask;
  }
}

TAtomicFileWriter::~TAtomicFileWriter() {
  // A negative descriptor means that Commit or a failed Write has already closed and dealt with
  // the temporary file.
  if (FFd < 0) return;
  ::close(FFd);
  ::unlink(FTemp.c_str());
}

void TAtomicFileWriter::Write(std::string_view data) {
  if (FFd < 0) throw EWriteError(WriteErrorMessage(FPath, EBADF), EBADF);
  if (TakeFault(TAtomicWriteFault::Write) || !WriteAll(FFd, data)) {
    // Kept before close and unlink, which may overwrite errno.
    int err = errno ? errno : EIO;
    ::close(FFd);
    // Marks the writer as finished: a later Write or Commit raises EBADF, and the destructor does
    // nothing.
    FFd = -1;
    ::unlink(FTemp.c_str());
    throw EWriteError(WriteErrorMessage(FPath, err), err);
  }
  FSize += std::int64_t(data.size());
}

void TAtomicFileWriter::StartFlush() {
  // Only a hint to the disk: where the system cannot take it, Commit's flush does all the work.
  if (FFd >= 0) ::sync_file_range(FFd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TAtomicFileWriter::Commit(bool flush) {
  if (FFd < 0) throw EWriteError(WriteErrorMessage(FPath, EBADF), EBADF);
  int err = 0;
  // Permissions are set before the flush and the rename, so the target never appears under its
  // name with the temporary 0600.
  if (::fchmod(FFd, FPerm) != 0) err = errno;
  if (!err && (TakeFault(TAtomicWriteFault::Sync) || (flush && ::fsync(FFd) != 0))) err = errno ? errno : EIO;
  // Some file systems report a delayed write error only at close, so a failure here also stops the
  // rename. An earlier error is kept.
  if (::close(FFd) != 0 && !err) err = errno;
  // Cleared before anything below can raise, so the destructor cannot close the descriptor a
  // second time.
  FFd = -1;
  const std::string target = Path8(FPath);
  if (!err && (TakeFault(TAtomicWriteFault::Rename) || ::rename(FTemp.c_str(), target.c_str()) != 0))
    err = errno ? errno : EIO;
  if (err) {
    ::unlink(FTemp.c_str());
    throw EWriteError(WriteErrorMessage(FPath, err), err);
  }
  if (!flush) return;
  // The rename is durable only once the folder is flushed; systems that cannot flush a folder
  // are not an error.
  std::string dir = StringToUtf8(ExtractFileDir(FPath));
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void AtomicWriteFile(const String& path, std::string_view data, int mode, bool flush) {
  TAtomicFileWriter file(path, mode);
  file.Write(data);
  file.Commit(flush);
}

// Works relative to FolderFd throughout, so the file stays in the opened folder even if that
// folder is renamed or its path now leads elsewhere. The path built from Folder serves only the
// messages.
void AtomicWriteFileAt(int FolderFd, const String& Folder, const String& Name, std::string_view data, unsigned mode) {
  const String path = IncludeTrailingPathDelimiter(Folder) + Name;
  const std::string target = Path8(Name);
  // A slash would let the name leave the folder. The 11 is the length of ".tmp-" and six
  // characters, so a name of up to 244 bytes passes where NAME_MAX is 255.
  if (target.empty() || target.find('/') != std::string::npos || target.size() + 11 > NAME_MAX)
    throw EFCreateError(CreateErrorMessage(path, EINVAL), EINVAL);
  // The temporary name as mkstemp makes it: the target's name, ".tmp-" and six characters.
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One generator per thread, so that concurrent writers need no lock.
  thread_local std::mt19937 pick{std::random_device{}()};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".tmp-";
    for (int i = 0; i < 6; ++i) temp += kChars[pick() % (sizeof kChars - 1)];
    fd = TakeFault(TAtomicWriteFault::Create)
             ? (errno = EACCES, -1)
             : ::openat(FolderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken is worth another try; O_EXCL reports it instead of opening the
    // existing file.
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    throw EFCreateError(CreateErrorMessage(path, e), e);
  }
  // From here on the first error is kept and the later steps are skipped, except close, which runs
  // in any case.
  int err = 0;
  if (TakeFault(TAtomicWriteFault::Write) || !WriteAll(fd, data)) err = errno ? errno : EIO;
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (!err && (TakeFault(TAtomicWriteFault::Sync) || ::fsync(fd) != 0)) err = errno ? errno : EIO;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && (TakeFault(TAtomicWriteFault::Rename) ||
               ::renameat(FolderFd, temp.c_str(), FolderFd, target.c_str()) != 0))
    err = errno ? errno : EIO;
  if (err) {
    ::unlinkat(FolderFd, temp.c_str(), 0);
    throw EWriteError(WriteErrorMessage(path, err), err);
  }
  ::fsync(FolderFd);
}

TDateTime FromTimespec(const struct timespec& ts) {
  return UnixToDateTime(static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9, true);
}

std::vector<std::string> FolderNames(const std::string& base, std::vector<unsigned char>* kinds) {
  std::vector<std::string> names;
  DIR* d = ::opendir(base.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(std::move(name));
    // Pushed together with the name, so that kinds[i] belongs to names[i].
    if (kinds) kinds->push_back(e->d_type);
  }
  ::closedir(d);
  return names;
}

bool ReadEntryStatus(const std::string& path, TEntryStatus& status) {
  if (::lstat(path.c_str(), &status.own) != 0) return false;
  status.isSymlink = S_ISLNK(status.own.st_mode);
  // For a broken link stat fails and resolved stays false, so Use() falls back to the link's own
  // status. That is still a success for the caller.
  status.resolved = !status.isSymlink || ::stat(path.c_str(), &status.target) == 0;
  return true;
}

std::vector<TDirEntry> ListDirectory(const String& path) {
  std::vector<TDirEntry> out;
  std::string base = Path8(IncludeTrailingPathDelimiter(path));
  for (const std::string& name : FolderNames(base)) {
    std::string full = base + name;
    TEntryStatus status;
    if (!ReadEntryStatus(full, status)) continue;
    const struct stat& use = status.Use();
    TDirEntry entry;
    entry.name = Utf8ToString(name);
    entry.isSymlink = status.isSymlink;
    entry.isDirectory = S_ISDIR(use.st_mode);
    entry.size = use.st_size;
    entry.modified = FromTimespec(use.st_mtim);
    // Asks whether this process may write, unlike faReadOnly in FindEntries, which looks at the
    // permission bits alone.
    entry.readOnly = ::access(full.c_str(), W_OK) != 0;
    out.push_back(std::move(entry));
  }
  return out;
}

String GetCurrentDir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? Utf8ToString(buf) : String();
}

String CreateTempDirectory(StringView prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + StringToUtf8(prefix) + "-XXXXXX";
  // mkdtemp fills in the X characters in templ, which is then the path returned.
  if (!::mkdtemp(templ.data())) throw EInOutError(u"Cannot create temporary folder");
  return Utf8ToString(templ);
}
