/*
 * Finds named streams in a compound file and serves their bytes on demand. TCompoundFile::Open has
 * to succeed first, since it takes the sector sizes, the directory's start and the allocation
 * table from the header, and the other methods work from these. OpenStream looks the name up in
 * the directory chain, then either copies a small stream at once or records the sector list of a
 * larger one, which TCompoundStream later reads through a window. All reads go through TFileBytes,
 * which appends what it gets, so callers detect a short file by how far the output grew.
 */
#include "platform/automation/CompoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// Bytes a stream's window reads at least: a walk of records reads the stream in pieces this size.
constexpr std::size_t kWindow = 32768;

// Numbers read past the end of the bytes (a file whose last sector is cut short) read as all
// ones: as a sector number that is no sector, as a size more than any limit.
std::uint32_t Le32OrAllOnes(const std::string& b, std::size_t at) {
  // Testing at against the size first keeps the subtraction from wrapping around.
  if (at > b.size() || b.size() - at < 4) return 0xFFFFFFFF;
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::uint16_t Le16OrAllOnes(const std::string& b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return 0xFFFF;
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// Only the letters a to z are folded; other characters have to be equal.
bool SameTextNoCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<TFileBytes> TFileBytes::Open(const String& FileName) {
  const int fd = ::open(StringToUtf8(FileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The check is made on the open descriptor, so it holds for the very file that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TFileBytes>(new TFileBytes(fd, static_cast<std::uint64_t>(st.st_size)));
}

TFileBytes::~TFileBytes() { ::close(FFd); }

void TFileBytes::Read(std::uint64_t At, std::size_t Count, std::string& Out) const {
  if (At >= FSize) return;
  Count = static_cast<std::size_t>(std::min<std::uint64_t>(Count, FSize - At));
  const std::size_t old = Out.size();
  Out.resize(old + Count);
  std::size_t got = 0;
  while (got < Count) {
    const ssize_t n = ::pread(FFd, Out.data() + old + got, Count - got, static_cast<off_t>(At + got));
    // An interrupted read is repeated. End of file and other errors both end the loop, and the
    // caller sees only fewer bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  Out.resize(old + got);
}

std::string_view TCompoundStream::ReadBytes(std::size_t At, std::size_t Count) {
  if (At >= FSize) return {};
  Count = std::min(Count, FSize - At);
  // Without sectors the stream is held whole in FSmall, either a small one or one given to
  // Replace.
  if (FSectors.empty()) return std::string_view(FSmall).substr(At, Count);
  if (At >= FBase && At - FBase <= FWindow.size() && FWindow.size() - (At - FBase) >= Count)
    return std::string_view(FWindow).substr(At - FBase, Count);
  // A new window from At: runs of consecutive sectors in one read each.
  const std::size_t end = At + std::min(std::max(Count, kWindow), FSize - At);
  FWindow.clear();
  FBase = At;
  for (std::size_t pos = At; pos < end;) {
    std::size_t index = pos / FSectorSize;
    const std::size_t within = pos % FSectorSize;
    std::size_t n = std::min(FSectorSize - within, end - pos);
    // With 512-byte sectors 5, 6, 7 and 20, the first three make one read of 1536 bytes and sector
    // 20 takes a second one.
    while (pos + n < end && index + 1 < FSectors.size() && FSectors[index + 1] == FSectors[index] + 1) {
      ++index;
      n = std::min(n + FSectorSize, end - pos);
    }
    const std::size_t before = FWindow.size();
    const std::size_t first = pos / FSectorSize;
    // Sector numbers start after the header, which takes up the place of one sector, hence the +
    // 1.
    FFile->Read((std::uint64_t(FSectors[first]) + 1) * FSectorSize + within, n, FWindow);
    // A file cut since it was opened ends the stream here.
    if (FWindow.size() - before < n) break;
    pos += n;
  }
  return std::string_view(FWindow).substr(0, std::min(Count, FWindow.size()));
}

bool TCompoundFile::Open() {
  std::string header;
  FFile.Read(0, 512, header);
  if (header.size() < 512 || header.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
  const std::uint16_t shift = Le16OrAllOnes(header, 30);
  if (shift != 9 && shift != 12) return false;
  FSector = std::size_t(1) << shift;
  // The exponent comes from the file; the cap keeps the shift within the type and a mini sector at
  // 4096 bytes or less.
  FMiniSector = std::size_t(1) << std::min<std::uint16_t>(Le16OrAllOnes(header, 32), 12);
  const std::uint64_t size = FFile.Size();
  // Rounded up so that a last sector cut short still counts: 1600 bytes in 512-byte sectors leave
  // 1088 after the header, which makes 3 sectors.
  FSectors = size > FSector ? static_cast<std::size_t>((size - FSector + FSector - 1) / FSector) : 0;
  const std::uint32_t fatSectors = Le32OrAllOnes(header, 44);
  FDirStart = Le32OrAllOnes(header, 48);
  FMiniCutoff = Le32OrAllOnes(header, 56);
  FMiniFatStart = Le32OrAllOnes(header, 60);
  std::uint32_t difat = Le32OrAllOnes(header, 68);
  // The table cannot fill more sectors than the file has, and this also bounds the memory reserved
  // below.
  if (fatSectors > FSectors) return false;
  std::vector<std::uint32_t> fatIds;
  // The header has room for 109 table sector numbers. Further ones come from a chain of sectors,
  // each ending in the number of the next: with 512 bytes, 127 numbers and the link at byte 508.
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatSectors, 109); ++i)
    fatIds.push_back(Le32OrAllOnes(header, 76 + 4 * i));
  std::string sector;
  for (std::size_t hops = 0; fatIds.size() < fatSectors && difat < FSectors; ++hops) {
    if (hops > FSectors) return false;
    sector.clear();
    FFile.Read(Offset(difat), FSector, sector);
    const std::size_t per = FSector / 4 - 1;
    for (std::size_t i = 0; i < per && fatIds.size() < fatSectors; ++i) fatIds.push_back(Le32OrAllOnes(sector, 4 * i));
    difat = Le32OrAllOnes(sector, 4 * per);
  }
  if (fatIds.size() < fatSectors) return false;
  FFat.reserve(fatIds.size() * (FSector / 4));
  for (std::uint32_t id : fatIds) {
    if (id >= FSectors) return false;
    sector.clear();
    FFile.Read(Offset(id), FSector, sector);
    for (std::size_t i = 0; i < FSector / 4; ++i) FFat.push_back(Le32OrAllOnes(sector, 4 * i));
  }
  return true;
}

bool TCompoundFile::Chain(std::uint32_t Start, std::size_t Limit, std::vector<std::uint32_t>& Sectors) const {
  Sectors.clear();
  std::vector<bool> passed(FSectors, false);
  // The step to FFat[s] runs only after the body has checked s. Reaching Limit ends the walk
  // without an end mark: for 1000 bytes in 512-byte sectors it stops after two.
  for (std::uint32_t s = Start; s != kEndOfChain && Sectors.size() * FSector < Limit; s = FFat[s]) {
    if (s >= FSectors || s >= FFat.size() || passed[s]) return false;
    passed[s] = true;
    Sectors.push_back(s);
  }
  return true;
}

// A chain's bytes, at most Limit of them.
bool TCompoundFile::ReadChain(std::uint32_t Start, std::size_t Limit, std::string& Out) const {
  Out.clear();
  std::vector<std::uint32_t> sectors;
  if (!Chain(Start, Limit, sectors)) return false;
  for (std::uint32_t s : sectors) {
    const std::size_t before = Out.size();
    FFile.Read(Offset(s), std::min(FSector, Limit - Out.size()), Out);
    // A sector that yields nothing lies past the file's present end, so the chain fails instead of
    // returning with a gap.
    if (Out.size() == before) return false;
  }
  return true;
}

// A small stream's bytes, kept in the mini stream (the root entry's chain) in mini sectors.
bool TCompoundFile::ReadMini(std::uint32_t Start, std::size_t Limit, std::string& Out) const {
  std::string dir, mini, miniFat;
  // The first directory entry is the root; its start and size fields locate the mini stream.
  if (!ReadChain(FDirStart, 128, dir) || dir.size() < 128) return false;
  const std::size_t rootSize = Le32OrAllOnes(dir, 120);
  if (rootSize > FFile.Size() || !ReadChain(Le32OrAllOnes(dir, 116), rootSize, mini)) return false;
  if (!ReadChain(FMiniFatStart, static_cast<std::size_t>(FFile.Size()), miniFat)) return false;
  Out.clear();
  std::vector<bool> passed(mini.size() / FMiniSector, false);
  for (std::uint32_t s = Start; s != kEndOfChain && Out.size() < Limit;) {
    const std::size_t at = std::size_t(s) * FMiniSector;
    // The range tests have to come before passed[s], which has one flag for each whole mini
    // sector.
    if (at + FMiniSector > mini.size() || std::size_t(s) * 4 + 4 > miniFat.size() || passed[s]) return false;
    passed[s] = true;
    // Whole mini sectors are added, so Out can exceed Limit: 100 bytes in 64-byte units give 128,
    // and OpenStream trims them.
    Out.append(mini, at, FMiniSector);
    s = Le32OrAllOnes(miniFat, std::size_t(s) * 4);
  }
  return true;
}

bool TCompoundFile::FindStream(StringView Name, std::string& Dir, std::size_t& At) const {
  if (!ReadChain(FDirStart, static_cast<std::size_t>(FFile.Size()), Dir)) return false;
  for (At = 0; At + 128 <= Dir.size(); At += 128) {
    const std::uint16_t nameBytes = Le16OrAllOnes(Dir, At + 64);
    if (static_cast<std::uint8_t>(Dir[At + 66]) != 2) continue;  // not a stream
    String name;
    // The name field is 64 bytes long, so a larger stated length is cut to that; a null character
    // ends the name earlier.
    for (std::size_t i = 0; i + 1 < std::min<std::size_t>(nameBytes, 64); i += 2) {
      const char16_t c = Le16OrAllOnes(Dir, At + i);
      if (!c) break;
      name += c;
    }
    if (SameTextNoCase(name, Name)) return true;
  }
  return false;
}

// The stream's chain is not followed, so OpenStream can still fail for a name found here.
bool TCompoundFile::HasStream(StringView Name) const {
  std::string dir;
  std::size_t at = 0;
  return FindStream(Name, dir, at);
}

bool TCompoundFile::OpenStream(StringView Name, TCompoundStream& Stream) const {
  std::string dir;
  std::size_t at = 0;
  if (!FindStream(Name, dir, at)) return false;
  const std::uint32_t start = Le32OrAllOnes(dir, at + 116);
  const std::size_t size = Le32OrAllOnes(dir, at + 120);
  // Starting from a fresh object drops the window and sectors of a stream opened in it before.
  Stream = TCompoundStream();
  Stream.FFile = &FFile;
  Stream.FSectorSize = FSector;
  // The size alone decides where the bytes are kept: below the cutoff, start counts mini sectors,
  // otherwise ordinary ones.
  if (size < FMiniCutoff) {
    if (!ReadMini(start, size, Stream.FSmall)) return false;
    if (Stream.FSmall.size() > size) Stream.FSmall.resize(size);
    Stream.FSize = Stream.FSmall.size();
    return true;
  }
  if (!Chain(start, size, Stream.FSectors)) return false;
  // A chain that ends early, or a last sector that the file cuts short, ends the stream there.
  Stream.FSize = std::min(size, Stream.FSectors.size() * FSector);
  if (!Stream.FSectors.empty()) {
    const std::uint64_t fileEnd = Offset(Stream.FSectors.back()) + FSector;
    if (fileEnd > FFile.Size()) Stream.FSize -= std::min<std::size_t>(Stream.FSize, static_cast<std::size_t>(fileEnd - FFile.Size()));
  }
  return true;
}
