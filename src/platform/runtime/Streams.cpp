// Memory and file streams.
#include "platform/runtime/Streams.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Files_p.h"
#include "platform/runtime/SystemErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Finds the size by seeking to the end and then back, so the position is the same afterwards. It
// relies on Seek working for the stream.
std::int64_t TStream::Size() {
  std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  std::int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A short read is an error here, but the bytes that did arrive are in the buffer and the
  // position has moved past them.
  if (count < 0 || Read(buffer, count) != count) throw EReadError(kSReadError);
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 0 || Write(buffer, count) != count) throw EWriteError(kSWriteError);
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A count of 0 means the whole source from its start; any other count copies from the source's
  // current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  char buffer[65536];
  std::int64_t left = count;
  while (left > 0) {
    // Copies block by block: 150000 bytes go as 65536, 65536 and 18928. If the source ends early,
    // ReadBuffer throws with the earlier blocks already written.
    std::int64_t n = std::min<std::int64_t>(left, sizeof buffer);
    source.ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    left -= n;
  }
  return count;
}

std::string TStream::ReadAll() {
  std::int64_t left = Size() - Position();
  // A position beyond the end makes left negative; it then counts as nothing to read.
  std::string out(static_cast<size_t>(std::max<std::int64_t>(left, 0)), '\0');
  ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  return out;
}

// --- TMemoryStream ------------------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  std::int64_t size = static_cast<std::int64_t>(FData.size());
  // Seek allows positions beyond the end, so the position is tested before the subtraction below.
  if (count <= 0 || FPosition >= size) return 0;
  std::int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  std::int64_t end = FPosition + count;
  // Writing beyond the end fills the gap with zeros: with 4 bytes stored and position 10, writing
  // 2 bytes gives size 12 and zeros at 4 to 9. Writing inside the data leaves the size alone.
  if (end > static_cast<std::int64_t>(FData.size())) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                      : origin == TSeekOrigin::soCurrent ? FPosition
                                                         : static_cast<std::int64_t>(FData.size());
  // A target before the start becomes 0; one beyond the end is kept, and the data grows only when
  // something is written there.
  FPosition = std::max<std::int64_t>(0, base + offset);
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t size) {
  // Growth adds zero bytes, a negative size counts as 0, and a position beyond the new end is
  // pulled back to it.
  FData.resize(static_cast<size_t>(std::max<std::int64_t>(size, 0)));
  FPosition = std::min<std::int64_t>(FPosition, static_cast<std::int64_t>(FData.size()));
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  // If reading throws, the old data and position are still in place.
  FData = ReadFileBytes(fileName);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const String& fileName) const { AtomicWriteFile(fileName, FData); }

void TMemoryStream::LoadFromStream(TStream& stream) {
  // Takes the whole source whatever its position was, and leaves the source at its end.
  stream.SetPosition(0);
  FData = stream.ReadAll();
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const {
  // Writes all the data from its first byte, regardless of FPosition, at the target's current
  // position.
  stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

// --- TFileStream --------------------------------------------------------------------------

namespace {

[[noreturn]] void RaiseOpenError(const String& fileName) {
  // Saved first, because building the message may itself change errno.
  int e = errno;
  throw EFOpenError(OpenErrorMessage(fileName, e), e);
}

}  // namespace

TFileStream::TFileStream(const String& fileName, unsigned mode) : FFileName(fileName) {
  std::string path = StringToUtf8(fileName);
  // fmCreate is compared with the whole mode value; for other modes only the two lowest bits are
  // looked at, to choose the access.
  if (mode == fmCreate) {
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) {
      int e = errno;
      throw EFCreateError(CreateErrorMessage(fileName, e), e);
    }
    return;
  }
  int flags = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  // Only regular files: a FIFO or device named by a data file must not block or run forever.
  struct stat st{};
  FHandle = OpenRegularFile(path, flags, st);
  if (FHandle < 0) RaiseOpenError(fileName);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t total = 0;
  auto* p = static_cast<char*>(buffer);
  // read may return less than asked for, so it is repeated until the count is met. A signal only
  // causes a retry; the end of the file or an error ends the loop, and the caller sees a short
  // count, which ReadBuffer turns into an exception.
  while (total < count) {
    ssize_t n = ::read(FHandle, p + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return total;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t total = 0;
  auto* p = static_cast<const char*>(buffer);
  // Partial writes are continued in the same way; a short total tells the caller that an error
  // stopped it.
  while (total < count) {
    ssize_t n = ::write(FHandle, p + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return total;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
               : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                  : SEEK_END;
  off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  // A failed seek is reported as -1 and not thrown.
  return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

void TFileStream::SetSize(std::int64_t size) {
  // ftruncate does not move the file position, so after shrinking it may lie beyond the end,
  // unlike in TMemoryStream.
  if (::ftruncate(FHandle, static_cast<off_t>(size)) != 0) throw EWriteError(kSWriteError);
}

// --- TFileHeadStream ----------------------------------------------------------------------

namespace {

// The first read of a file; the metadata segments of most photos end within it. A read past
// the loaded bytes loads what it needs and this much more.
constexpr std::int64_t kFileHeadBytes = 16 * 1024;
constexpr std::int64_t kHeadBlockBytes = 64 * 1024;
// A freed head buffer up to this size is kept for the next head stream of the thread, so that
// reading many files in turn reuses one warm buffer instead of allocating one per file.
constexpr std::int64_t kSpareHeadBytes = 4 * kHeadBlockBytes;
// One spare buffer per thread needs no lock. Buffer and capacity change together: a capacity of 0
// means there is no spare.
thread_local std::unique_ptr<char[]> tSpareHead;
thread_local std::int64_t tSpareCapacity = 0;

// Opens a regular file for reading without waiting on a FIFO or device; -1 with errno set.
int OpenForHead(const String& fileName, std::int64_t& size) {
  struct stat st{};
  int fd = OpenRegularFile(StringToUtf8(fileName), O_RDONLY, st);
  size = fd >= 0 ? static_cast<std::int64_t>(st.st_size) : 0;
  return fd;
}

}  // namespace

// Takes over the handle, which the destructor closes. Nothing is loaded yet; OpenExisting does
// that next.
TFileHeadStream::TFileHeadStream(int handle, std::int64_t size) : FHandle(handle), FSize(size) {}

TFileHeadStream::TFileHeadStream(const String& fileName) {
  FHandle = OpenForHead(fileName, FSize);
  if (FHandle < 0) RaiseOpenError(fileName);
  if (!LoadTo(std::min(FSize, kFileHeadBytes))) {
    // The destructor does not run when a constructor throws, so the handle is closed here; close
    // may change errno, which the message still needs.
    int saved = errno;
    ::close(FHandle);
    errno = saved;
    RaiseOpenError(fileName);
  }
}

std::unique_ptr<TFileHeadStream> TFileHeadStream::OpenExisting(const String& fileName) {
  std::int64_t size = 0;
  int fd = OpenForHead(fileName, size);
  if (fd < 0) {
    int saved = errno;
    // These errors, or a name that FileExists denies, give null; any other failure is raised.
    // errno is put back first because FileExists may have changed it.
    if (saved == ENOENT || saved == ENOTDIR || saved == EISDIR || saved == ENODEV ||
        !FileExists(fileName))
      return nullptr;
    errno = saved;
    RaiseOpenError(fileName);
  }
  // From here the stream owns the handle. If the load below fails, RaiseOpenError reads errno
  // before unwinding closes the file, so it need not be saved as in the constructor.
  std::unique_ptr<TFileHeadStream> stream(new TFileHeadStream(fd, size));
  if (!stream->LoadTo(std::min(size, kFileHeadBytes))) RaiseOpenError(fileName);
  return stream;
}

TFileHeadStream::~TFileHeadStream() {
  if (FHandle >= 0) ::close(FHandle);
  // Only a buffer larger than the present spare replaces it, and one above 256 KB is freed. A
  // stream that never got a buffer has capacity 0 and fails the second test.
  if (FCapacity <= kSpareHeadBytes && FCapacity > tSpareCapacity) {
    tSpareHead = std::move(FHead);
    tSpareCapacity = FCapacity;
  }
}

// Makes the buffer hold the file from its start up to end; FLoaded is the length of that unbroken
// prefix. Returns false when the file gave fewer bytes, keeping those that came.
bool TFileHeadStream::LoadTo(std::int64_t end) {
  if (end <= FLoaded) return true;
  // The spare is taken only by a stream without a buffer. If it is too small for end it is
  // replaced just below, with nothing to copy since FLoaded is still 0.
  if (FCapacity == 0 && tSpareCapacity > 0) {
    FHead = std::move(tSpareHead);
    FCapacity = std::exchange(tSpareCapacity, 0);
  }
  if (end > FCapacity) {
    // The first head takes a whole spare-sized block, so that it can serve any later file.
    std::int64_t capacity = FCapacity == 0 ? std::max(end, kHeadBlockBytes) : end;
    auto grown = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
    if (FLoaded > 0) std::memcpy(grown.get(), FHead.get(), static_cast<std::size_t>(FLoaded));
    // The old buffer is freed here, so views returned earlier by Bytes are no longer valid.
    FHead = std::move(grown);
    FCapacity = capacity;
  }
  while (FLoaded < end) {
    // pread takes its offset as an argument, so loading does not depend on the handle's own
    // position.
    ssize_t n = ::pread(FHandle, FHead.get() + FLoaded, static_cast<std::size_t>(end - FLoaded), FLoaded);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    FLoaded += n;
  }
  FSize = std::max(FSize, FLoaded);
  return FLoaded == end;
}

std::string_view TFileHeadStream::Load(std::int64_t position, std::int64_t end) {
  if (end > FLoaded) {
    // Grows at least twofold, so a walk through a large file reads it in few steps.
    LoadTo(std::min(std::max(end + kFileHeadBytes, 2 * FLoaded), FSize));
    // If the file gave less than expected, the view is shortened, and it is empty when even
    // position was not reached.
    end = std::min(end, FLoaded);
  }
  if (end <= position) return {};
  return {FHead.get() + position, static_cast<std::size_t>(end - position)};
}

std::string_view TFileHeadStream::Bytes(std::int64_t position, std::int64_t count) {
  if (count <= 0 || position < 0 || position >= FSize) return {};
  // The count is cut to what is left before it is added, so a very large count cannot overflow the
  // sum. The view lasts until a later load replaces the buffer or the stream is destroyed.
  return Load(position, position + std::min(count, FSize - position));
}

std::int64_t TFileHeadStream::Read(void* buffer, std::int64_t count) {
  // With the position beyond the loaded bytes the difference is negative, so the test fails and
  // the slower way below is taken.
  if (count > 0 && count <= FLoaded - FPosition) {  // the common case: bytes already loaded
    std::memcpy(buffer, FHead.get() + FPosition, static_cast<std::size_t>(count));
    FPosition += count;
    return count;
  }
  std::string_view bytes = Bytes(FPosition, count);
  if (bytes.empty()) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  FPosition += static_cast<std::int64_t>(bytes.size());
  return static_cast<std::int64_t>(bytes.size());
}

// Reads straight from the file, leaving FPosition and the buffer as they are, so a distant range
// can be fetched without loading all that lies before it. Returns a short count at the end of the
// file or on an error.
std::int64_t TFileHeadStream::ReadAt(std::int64_t position, void* buffer, std::int64_t count) {
  std::int64_t total = 0;
  auto* p = static_cast<char*>(buffer);
  while (position >= 0 && total < count) {
    ssize_t n = ::pread(FHandle, p + total, static_cast<std::size_t>(count - total), position + total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return total;
}

// The stream is read-only; the 0 returned makes WriteBuffer throw for any count above 0.
std::int64_t TFileHeadStream::Write(const void*, std::int64_t) { return 0; }

std::int64_t TFileHeadStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                      : origin == TSeekOrigin::soCurrent ? FPosition
                                                         : FSize;
  // A target before the start is refused and the position kept, where TMemoryStream would go to 0.
  // Beyond the end is allowed, and Read then returns 0.
  if (base + offset < 0) return -1;
  FPosition = base + offset;
  return FPosition;
}

void TFileHeadStream::SetSize(std::int64_t) { throw EWriteError(kSWriteError); }
