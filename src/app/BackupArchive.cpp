// Backup archives over libzip.
#include "app/BackupArchive.h"

#include "model/AppFolders.h"

#include <zip.h>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Utf8(const String& s) { return StringToUtf8(s); }

String LibraryError(zip_t* archive) { return U(zip_strerror(archive)); }

String OpenError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  String text = U(zip_error_strerror(&error));
  zip_error_fini(&error);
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
    zip_int64_t index = zip_file_add(archive, Utf8(entryName).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      throw EBackupArchiveError(LibraryError(archive));
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
      throw EBackupArchiveError(LibraryError(archive));
  }
};

TBackupZipWriter::TBackupZipWriter(const String& FileName) : FImpl(std::make_unique<TImpl>()) {
  int code = 0;
  FImpl->archive = zip_open(Utf8(FileName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!FImpl->archive) throw EBackupArchiveError(OpenError(code));
}

TBackupZipWriter::~TBackupZipWriter() { Discard(); }

void TBackupZipWriter::AddBytes(const String& EntryName, std::string Bytes) {
  const std::string& kept = FImpl->buffers.emplace_back(std::move(Bytes));
  FImpl->Add(EntryName, zip_source_buffer(FImpl->archive, kept.data(), kept.size(), 0));
}

void TBackupZipWriter::AddFile(const String& EntryName, const String& Path) {
  FImpl->Add(EntryName, zip_source_file(FImpl->archive, Utf8(Path).c_str(), 0, 0));
}

void TBackupZipWriter::Close() {
  if (!FImpl->archive) throw EBackupArchiveError(u"closed");
  zip_t* archive = FImpl->archive;
  if (zip_close(archive) != 0) {
    // The library removes its temporary file; the target is left as it was.
    String reason = LibraryError(archive);
    Discard();
    throw EBackupArchiveError(reason);
  }
  FImpl->archive = nullptr;
  FImpl->buffers.clear();
}

void TBackupZipWriter::Discard() {
  if (FImpl->archive) zip_discard(FImpl->archive);
  FImpl->archive = nullptr;
  FImpl->buffers.clear();
}

// ---- reader

struct TBackupZipReader::TImpl {
  zip_t* archive = nullptr;
};

TBackupZipReader::TBackupZipReader(const String& FileName) : FImpl(std::make_unique<TImpl>()) {
  int code = 0;
  FImpl->archive = zip_open(Utf8(FileName).c_str(), ZIP_RDONLY, &code);
  if (!FImpl->archive) throw EBackupArchiveError(OpenError(code));
}

TBackupZipReader::~TBackupZipReader() {
  if (FImpl->archive) zip_discard(FImpl->archive);
}

int TBackupZipReader::EntryCount() const {
  zip_int64_t n = zip_get_num_entries(FImpl->archive, 0);
  return n < 0 ? 0 : static_cast<int>(n);
}

String TBackupZipReader::EntryName(int Index) const {
  const char* name = zip_get_name(FImpl->archive, static_cast<zip_uint64_t>(Index), ZIP_FL_ENC_GUESS);
  return name ? U(name) : String();
}

bool TBackupZipReader::Extract(int Index, const String& Folder, std::uint64_t MaxBytes) const {
  const String name = EntryName(Index);
  if (!IsFlatEntryName(name)) return false;
  const std::string target = Utf8(IncludeTrailingPathDelimiter(Folder) + name);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;

  zip_file_t* file = zip_fopen_index(FImpl->archive, static_cast<zip_uint64_t>(Index), 0);
  if (!file) return false;
  struct FileCloser {
    zip_file_t* f;
    ~FileCloser() {
      if (f) zip_fclose(f);
    }
  } closer{file};

  TTempFile temp;
  temp.path = Utf8(IncludeTrailingPathDelimiter(Folder)) + ".qbrestore-XXXXXX";
  temp.fd = ::mkstemp(temp.path.data());
  if (temp.fd < 0) {
    temp.path.clear();
    return false;
  }
  std::string buffer(1 << 16, '\0');
  std::uint64_t total = 0;
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) return false;  // damaged data or a wrong checksum
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > MaxBytes) return false;
    if (!WriteAll(temp.fd, buffer.data(), static_cast<size_t>(n))) return false;
  }
  closer.f = nullptr;
  if (zip_fclose(file) != 0) return false;
  if (::fchmod(temp.fd, 0644) != 0 || ::fsync(temp.fd) != 0) return false;
  int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return false;
  // The rename replaces a name, never writing through what it pointed at.
  if (::rename(temp.path.c_str(), target.c_str()) != 0) return false;
  temp.kept = true;
  return true;
}
