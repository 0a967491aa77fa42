// Backup archives over libzip (opened at the first archive).
#include "app/BackupArchive.h"

#include "model/AppFolders.h"
#include "pdf/support/Deflate.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/SystemErrors.h"
#include "platform/runtime/ZipLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string Utf8(const String& s) { return StringToUtf8(s); }

// The library, opened by the first archive; raises when it cannot be.
const TZipLibrary& Zip() {
  const TZipLibrary& zip = ZipLibrary();
  if (!zip.ok) throw EBackupArchiveError(U(zip.error));
  return zip;
}

String LibraryError(zip_t* archive) { return U(Zip().strerror(archive)); }

String OpenError(int code) {
  zip_error_t error;
  Zip().errorInitWithCode(&error, code);
  String text = U(Zip().errorStrerror(&error));
  Zip().errorFini(&error);
  return text;
}

// Closes a descriptor and removes its temporary file unless the file was kept.
struct TTempFile {
  std::string path;
  int fd = -1;
  bool kept = false;
  ~TTempFile() {
    if (fd >= 0) ::close(fd);
    if (!kept && !path.empty()) ::unlink(path.c_str());
  }
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

String MakeBackupEntryName(StringView Path) {
  String encoded = EncodeFolderMacros(Path);
  String name;
  name.reserve(encoded.size() + 16);
  for (char16_t c : encoded) {
    if (c == u':') name += u';';
    else if (c == u'\\' || c == u'/') name += u"--";
    else name += c;
  }
  return name;
}

bool IsFlatEntryName(StringView Name) {
  if (Name.empty() || Name == u"." || Name == u"..") return false;
  for (char16_t c : Name)
    if (c == u'/' || c == u'\\' || c == 0) return false;
  return true;
}

// ---- writer

struct TBackupZipWriter::TImpl {
  zip_t* archive = nullptr;
  // Buffers handed to the library stay alive until the archive is written.
  std::deque<std::string> buffers;

  void Add(const String& entryName, zip_source_t* source) {
    if (!source) throw EBackupArchiveError(LibraryError(archive));
    zip_int64_t index = Zip().fileAdd(archive, Utf8(entryName).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      Zip().sourceFree(source);
      throw EBackupArchiveError(LibraryError(archive));
    }
    if (Zip().setFileCompression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
      throw EBackupArchiveError(LibraryError(archive));
  }
};

TBackupZipWriter::TBackupZipWriter(const String& FileName) : FImpl(std::make_unique<TImpl>()) {
  int code = 0;
  FImpl->archive = Zip().open(Utf8(FileName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!FImpl->archive) throw EBackupArchiveError(OpenError(code));
}

TBackupZipWriter::~TBackupZipWriter() { Discard(); }

void TBackupZipWriter::AddBytes(const String& EntryName, std::string Bytes) {
  const std::string& kept = FImpl->buffers.emplace_back(std::move(Bytes));
  FImpl->Add(EntryName, Zip().sourceBuffer(FImpl->archive, kept.data(), kept.size(), 0));
}

void TBackupZipWriter::AddFile(const String& EntryName, const String& Path) {
  FImpl->Add(EntryName, Zip().sourceFile(FImpl->archive, Utf8(Path).c_str(), 0, 0));
}

void TBackupZipWriter::Close() {
  if (!FImpl->archive) throw EBackupArchiveError(u"closed");
  zip_t* archive = FImpl->archive;
  if (Zip().close(archive) != 0) {
    // The library removes its temporary file; the target is left as it was.
    String reason = LibraryError(archive);
    Discard();
    throw EBackupArchiveError(reason);
  }
  FImpl->archive = nullptr;
  FImpl->buffers.clear();
}

void TBackupZipWriter::Discard() {
  if (FImpl->archive) Zip().discard(FImpl->archive);
  FImpl->archive = nullptr;
  FImpl->buffers.clear();
}

// ---- reader

namespace {

constexpr char16_t kBadDirectory[] = u"ファイルの目次が壊れています。";
constexpr char16_t kSharedData[] = u"複数の項目が同じ圧縮データを指しているか、データがファイルの外にあります。";

std::uint64_t LE(const char* p, int size) { return ReadUnsigned(p, size, TByteOrder::LittleEndian); }

// a + b, or UINT64_MAX when that overflows.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Reads exactly size bytes at offset; false at the end of the file or on an error.
bool ReadAt(int fd, std::uint64_t offset, char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

// One entry as the central directory describes it. Not file-local: the reader's state holds them.
namespace backup_zip {
struct TEntryLayout {
  std::uint64_t localOffset = 0;
  std::uint64_t size = 0;
  std::uint64_t compressedSize = 0;
  std::uint32_t crc = 0;
  int method = 0;
  String name;
  bool link = false;  // a symbolic link's entry: its data is the path it points at
};
}  // namespace backup_zip

namespace {
using backup_zip::TEntryLayout;

// An entry's name as text. Flagged UTF-8 is UTF-8. Without the flag, a Unicode path field
// (Info-ZIP's, beside a name in the writer's code page) gives the name while its checksum still
// matches that name; bytes that are valid UTF-8 are UTF-8, as Info-ZIP writes them on Linux;
// anything else is CP932, in which archivers on Japanese Windows write names.
String DecodeEntryName(std::string_view raw, bool utf8Flag, std::string_view unicodePath) {
  if (utf8Flag) return U(raw);
  if (unicodePath.size() >= 5 && unicodePath[0] == 1 &&
      LE(unicodePath.data() + 1, 4) == Crc32(0, raw.data(), raw.size()))
    return U(unicodePath.substr(5));
  const String utf8 = U(raw);
  if (StringToUtf8(utf8) == raw) return utf8;
  return AnsiToString(raw);
}

// The central directory at the end of an archive of fileSize bytes, read from fd.
class TDirectoryReader {
public:
  TDirectoryReader(int fd, std::uint64_t fileSize) : FFd(fd), FFileSize(fileSize) {}

  // The entries of the directory of the last end record whose numbers fit the file; false when
  // no end record fits or its directory does not read whole. Only that one directory is read:
  // a comment of end records that fit could otherwise have the directory read once for each.
  bool Read(std::vector<TEntryLayout>& entries, std::uint64_t& directoryStart) {
    const std::uint64_t tailSize = std::min<std::uint64_t>(FFileSize, 22 + 0xFFFF);
    std::string tail(tailSize, '\0');
    if (!ReadAt(FFd, FFileSize - tailSize, tail.data(), tail.size())) return false;
    for (size_t at = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; at-- > 0;) {
      if (tail.compare(at, 4, "PK\x05\x06", 4) != 0) continue;
      const TEnd end = ReadFromEnd(FFileSize - tailSize + at, tail.data() + at, entries, directoryStart);
      if (end != TEnd::NoFit) return end == TEnd::Read;
    }
    return false;
  }

private:
  enum class TEnd { NoFit, Damaged, Read };

  TEnd ReadFromEnd(std::uint64_t endAt, const char* end, std::vector<TEntryLayout>& entries,
                   std::uint64_t& directoryStart) {
    std::uint64_t count = LE(end + 10, 2), size = LE(end + 12, 4), offset = LE(end + 16, 4);
    std::uint64_t directoryEnd = endAt;
    char locator[20];
    if (endAt >= 20 && ReadAt(FFd, endAt - 20, locator, 20) && std::memcmp(locator, "PK\x06\x07", 4) == 0) {
      const std::uint64_t end64At = LE(locator + 8, 8);
      char end64[56];
      if (end64At > endAt - 20 || endAt - 20 - end64At < 56 || !ReadAt(FFd, end64At, end64, 56) ||
          std::memcmp(end64, "PK\x06\x06", 4) != 0)
        return TEnd::NoFit;
      count = LE(end64 + 32, 8);
      size = LE(end64 + 40, 8);
      offset = LE(end64 + 48, 8);
      directoryEnd = end64At;
    }
    if (offset > directoryEnd || size != directoryEnd - offset) return TEnd::NoFit;
    // Every record takes at least 46 bytes: the count cannot claim more than the bytes hold.
    if (count > size / 46) return TEnd::NoFit;
    std::string directory(size, '\0');
    if (!ReadAt(FFd, offset, directory.data(), directory.size())) return TEnd::Damaged;
    std::vector<TEntryLayout> read;
    read.reserve(count);
    size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      TEntryLayout entry;
      if (!ReadRecord(directory, at, entry)) return TEnd::Damaged;
      read.push_back(entry);
    }
    entries = std::move(read);
    directoryStart = offset;
    return TEnd::Read;
  }

  static bool ReadRecord(const std::string& directory, size_t& at, TEntryLayout& entry) {
    if (directory.size() - at < 46 || directory.compare(at, 4, "PK\x01\x02", 4) != 0) return false;
    const char* p = directory.data() + at;
    const size_t nameLength = LE(p + 28, 2), extraLength = LE(p + 30, 2), commentLength = LE(p + 32, 2);
    if (directory.size() - at - 46 < nameLength + extraLength + commentLength) return false;
    entry.method = static_cast<int>(LE(p + 10, 2));
    entry.crc = static_cast<std::uint32_t>(LE(p + 16, 4));
    entry.compressedSize = LE(p + 20, 4);
    entry.size = LE(p + 24, 4);
    entry.localOffset = LE(p + 42, 4);
    // Written on Unix, the external attributes hold the file's mode in their upper half.
    entry.link = LE(p + 5, 1) == 3 && (LE(p + 38, 4) >> 16 & 0170000) == 0120000;
    // Fields at their maximum are in the ZIP64 extra field, in this order.
    const char* extra = p + 46 + nameLength;
    std::string_view unicodePath;
    bool zip64Read = false;
    for (size_t e = 0; e + 4 <= extraLength;) {
      const size_t id = LE(extra + e, 2), length = LE(extra + e + 2, 2);
      if (length > extraLength - e - 4) break;
      if (id == 1 && !zip64Read) {
        zip64Read = true;
        const char* field = extra + e + 4;
        size_t left = length;
        for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.localOffset}) {
          if (*value != 0xFFFFFFFF) continue;
          if (left < 8) return false;
          *value = LE(field, 8);
          field += 8;
          left -= 8;
        }
      } else if (id == 0x7075 && unicodePath.empty()) {
        unicodePath = std::string_view(extra + e + 4, length);
      }
      e += 4 + length;
    }
    entry.name = DecodeEntryName(std::string_view(p + 46, nameLength), (LE(p + 8, 2) & 0x800) != 0, unicodePath);
    // "./name", as archivers write what they took from "." (bsdtar, fastjar), names the file.
    while (entry.name.size() > 2 && entry.name.starts_with(u"./")) entry.name.erase(0, 2);
    at += 46 + nameLength + extraLength + commentLength;
    return true;
  }

  int FFd;
  std::uint64_t FFileSize;
};

// True when every entry's local header and data lie before the directory and no two of them
// overlap.
bool EntriesApart(int fd, const std::vector<TEntryLayout>& entries, std::uint64_t directoryStart) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;  // [start, end)
  spans.reserve(entries.size());
  for (const TEntryLayout& entry : entries) {
    char local[30];
    if (entry.localOffset > directoryStart || directoryStart - entry.localOffset < 30 ||
        !ReadAt(fd, entry.localOffset, local, sizeof local) || std::memcmp(local, "PK\x03\x04", 4) != 0)
      return false;
    const std::uint64_t end =
        SaturatingAdd(entry.localOffset + 30 + LE(local + 26, 2) + LE(local + 28, 2), entry.compressedSize);
    if (end > directoryStart) return false;
    spans.emplace_back(entry.localOffset, end);
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].second) return false;
  return true;
}

}  // namespace

// The method of an entry encrypted with AES; the library reports the method in its extra field.
constexpr int kAesMethod = 99;

struct TBackupZipReader::TImpl {
  zip_t* archive = nullptr;
  std::vector<TEntryLayout> entries;
};

TBackupZipReader::TBackupZipReader(const String& FileName) : FImpl(std::make_unique<TImpl>()) {
  const std::string path = Utf8(FileName);
  int code = 0;
  FImpl->archive = Zip().open(path.c_str(), ZIP_RDONLY, &code);
  if (!FImpl->archive) throw EBackupArchiveError(OpenError(code));
  // The library reads each entry where the directory says; the directory is checked first so
  // that no two entries inflate the same data.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  std::uint64_t directoryStart = 0;
  const bool read = fd >= 0 && ::fstat(fd, &st) == 0 &&
                    TDirectoryReader(fd, static_cast<std::uint64_t>(st.st_size)).Read(FImpl->entries, directoryStart);
  const bool apart = read && EntriesApart(fd, FImpl->entries, directoryStart);
  if (fd >= 0) ::close(fd);
  bool same = read && static_cast<zip_int64_t>(FImpl->entries.size()) == Zip().getNumEntries(FImpl->archive, 0);
  for (size_t i = 0; same && i < FImpl->entries.size(); ++i) {
    const TEntryLayout& e = FImpl->entries[i];
    zip_stat_t s;
    same = Zip().statIndex(FImpl->archive, i, 0, &s) == 0 && s.size == e.size && s.comp_size == e.compressedSize &&
           s.crc == e.crc && (s.comp_method == e.method || e.method == kAesMethod);
  }
  if (!read || !same || !apart) {
    Zip().discard(FImpl->archive);
    FImpl->archive = nullptr;
    throw EBackupArchiveError(read && same ? kSharedData : kBadDirectory);
  }
}

TBackupZipReader::~TBackupZipReader() {
  if (FImpl->archive) Zip().discard(FImpl->archive);
}

int TBackupZipReader::EntryCount() const { return static_cast<int>(FImpl->entries.size()); }

String TBackupZipReader::EntryName(int Index) const {
  return Index >= 0 && Index < EntryCount() ? FImpl->entries[static_cast<size_t>(Index)].name : String();
}

namespace {

// Files that may compress far beyond photos: uncompressed bitmaps, and album files.
bool MayCompressWell(StringView Name) {
  for (StringView ext : {u".bmp", u".tif", u".tiff", u".qbf"})
    if (Name.size() >= ext.size() && SameAsciiText(Name.substr(Name.size() - ext.size()), ext)) return true;
  return false;
}

// Whether an entry may be extracted, taking what a bitmap or album file needs beyond the
// compression limit from the allowance.
bool Admit(const TEntryLayout& entry, StringView name, std::uint64_t maxBytes, std::uint64_t& bitmapAllowance) {
  if (entry.size > maxBytes) return false;
  const std::uint64_t limit = entry.compressedSize > UINT64_MAX / kMaxCompressionRatio
                                  ? UINT64_MAX
                                  : entry.compressedSize * kMaxCompressionRatio;
  if (entry.size <= limit) return true;
  if (!MayCompressWell(name) || entry.size - limit > bitmapAllowance) return false;
  bitmapAllowance -= entry.size - limit;
  return true;
}

}  // namespace

std::uint64_t TBackupZipReader::ExtractedSize(std::uint64_t MaxBytes, std::uint64_t BitmapAllowance) const {
  std::uint64_t total = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    const TEntryLayout& entry = FImpl->entries[static_cast<size_t>(i)];
    if (Admit(entry, EntryName(i), MaxBytes, BitmapAllowance)) total = SaturatingAdd(total, entry.size);
  }
  return total;
}

std::uint64_t TBackupZipReader::TotalSize() const {
  std::uint64_t total = 0;
  for (const TEntryLayout& e : FImpl->entries) total = SaturatingAdd(total, e.size);
  return total;
}

// ---- extraction

namespace {
std::function<std::uint64_t(const String&)>& FreeBytesOverride() {
  static std::function<std::uint64_t(const String&)> freeBytes;
  return freeBytes;
}
}  // namespace

std::uint64_t FreeBytesIn(const String& Folder) {
  if (FreeBytesOverride()) return FreeBytesOverride()(Folder);
  struct statvfs fs {};
  if (::statvfs(Utf8(Folder).c_str(), &fs) != 0) return UINT64_MAX;
  const std::uint64_t blocks = fs.f_bavail, size = fs.f_frsize;
  return size != 0 && blocks > UINT64_MAX / size ? UINT64_MAX : blocks * size;
}

void SetFreeBytesForTesting(std::function<std::uint64_t(const String&)> FreeBytes) {
  FreeBytesOverride() = std::move(FreeBytes);
}

TBackupExtraction::TBackupExtraction(const TBackupZipReader& Zip, const String& Folder, std::uint64_t BitmapAllowance)
    : FZip(Zip), FFolder(IncludeTrailingPathDelimiter(Folder)), FBitmapAllowance(BitmapAllowance) {}

TBackupExtraction::~TBackupExtraction() { Discard(); }

void TBackupExtraction::Discard() {
  for (const TPending& p : FPending) ::unlink(p.temp.c_str());
  FPending.clear();
}

bool TBackupExtraction::Extract(int Index, std::uint64_t MaxBytes) {
  if (Index < 0 || Index >= FZip.EntryCount()) return false;
  const TEntryLayout& layout = FZip.FImpl->entries[static_cast<size_t>(Index)];
  const String name = FZip.EntryName(Index);
  if (!Admit(layout, name, MaxBytes, FBitmapAllowance)) return false;
  if (!IsFlatEntryName(name) || layout.link) return false;
  std::string target = Utf8(FFolder + name);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;

  zip_file_t* file = Zip().fopenIndex(FZip.FImpl->archive, static_cast<zip_uint64_t>(Index), 0);
  if (!file) return false;
  struct FileCloser {
    zip_file_t* f;
    ~FileCloser() {
      if (f) Zip().fclose(f);
    }
  } closer{file};

  TTempFile temp;
  temp.path = Utf8(FFolder) + ".qbrestore-XXXXXX";
  temp.fd = ::mkstemp(temp.path.data());
  if (temp.fd < 0) {
    temp.path.clear();
    return false;
  }
  std::string buffer(static_cast<size_t>(std::min<std::uint64_t>(1 << 16, layout.size + 1)), '\0');
  std::uint64_t total = 0;
  for (;;) {
    // Never asks for more than one byte beyond the declared size.
    const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), layout.size - total + 1);
    zip_int64_t n = Zip().fread(file, buffer.data(), wanted);
    if (n < 0) return false;  // damaged data or a wrong checksum
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > layout.size) return false;
    if (!WriteAll(temp.fd, buffer.data(), static_cast<size_t>(n))) return false;
  }
  if (total != layout.size) return false;
  closer.f = nullptr;
  if (Zip().fclose(file) != 0) return false;
  if (::fchmod(temp.fd, 0644) != 0) return false;
  int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return false;
  FPending.push_back({temp.path, std::move(target), Index});
  temp.kept = true;
  return true;
}

std::vector<int> TBackupExtraction::Commit() {
  std::vector<int> failed;
  if (FPending.empty()) return failed;
  const std::string folder = Utf8(FFolder);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // One sync makes every file's data durable before any of them takes its name.
  if (dir < 0 || ::syncfs(dir) != 0) {
    const int e = errno;
    if (dir >= 0) ::close(dir);
    Discard();
    throw EBackupArchiveError(SystemErrorMessage(e));
  }
  for (const TPending& p : FPending) {
    // The rename replaces a name, never writing through what it pointed at.
    if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
      ::unlink(p.temp.c_str());
      failed.push_back(p.index);
    }
  }
  FPending.clear();
  const bool synced = ::fsync(dir) == 0;
  const int e = errno;
  ::close(dir);
  if (!synced) throw EBackupArchiveError(SystemErrorMessage(e));
  return failed;
}
