#include "platform/automation/CompoundFile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

// Numbers read past the end of the bytes (a file whose last sector is cut short) read as all
// ones: as a sector number that is no sector, as a size more than any limit.
std::uint32_t Le32OrAllOnes(const std::string& b, std::size_t at) {
  if (at > b.size() || b.size() - at < 4) return 0xFFFFFFFF;
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::uint16_t Le16OrAllOnes(const std::string& b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return 0xFFFF;
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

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

bool TCompoundFile::Open() {
  if (FBytes.size() < 512 || FBytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
  const std::uint16_t shift = Le16OrAllOnes(FBytes, 30);
  if (shift != 9 && shift != 12) return false;
  FSector = std::size_t(1) << shift;
  FMiniSector = std::size_t(1) << std::min<std::uint16_t>(Le16OrAllOnes(FBytes, 32), 12);
  FSectors = FBytes.size() > FSector ? (FBytes.size() - FSector + FSector - 1) / FSector : 0;
  const std::uint32_t fatSectors = Le32OrAllOnes(FBytes, 44);
  FDirStart = Le32OrAllOnes(FBytes, 48);
  FMiniCutoff = Le32OrAllOnes(FBytes, 56);
  FMiniFatStart = Le32OrAllOnes(FBytes, 60);
  std::uint32_t difat = Le32OrAllOnes(FBytes, 68);
  if (fatSectors > FSectors) return false;
  std::vector<std::uint32_t> fatIds;
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatSectors, 109); ++i)
    fatIds.push_back(Le32OrAllOnes(FBytes, 76 + 4 * i));
  for (std::size_t hops = 0; fatIds.size() < fatSectors && difat < FSectors; ++hops) {
    if (hops > FSectors) return false;
    const std::size_t base = Offset(difat);
    const std::size_t per = FSector / 4 - 1;
    for (std::size_t i = 0; i < per && fatIds.size() < fatSectors; ++i)
      fatIds.push_back(Le32OrAllOnes(FBytes, base + 4 * i));
    difat = Le32OrAllOnes(FBytes, base + 4 * per);
  }
  if (fatIds.size() < fatSectors) return false;
  FFat.reserve(fatIds.size() * (FSector / 4));
  for (std::uint32_t id : fatIds) {
    if (id >= FSectors) return false;
    const std::size_t base = Offset(id);
    for (std::size_t i = 0; i < FSector / 4; ++i) FFat.push_back(Le32OrAllOnes(FBytes, base + 4 * i));
  }
  return true;
}

// A chain's bytes, at most Limit of them; false for a chain that leaves the file or comes back
// to a sector it passed (which would repeat its bytes).
bool TCompoundFile::ReadChain(std::uint32_t Start, std::size_t Limit, std::string& Out) const {
  Out.clear();
  Out.reserve(std::min(Limit, FSectors * FSector));
  std::vector<bool> passed(FSectors, false);
  for (std::uint32_t s = Start; s != kEndOfChain && Out.size() < Limit; s = FFat[s]) {
    if (s >= FSectors || s >= FFat.size() || passed[s]) return false;
    passed[s] = true;
    const std::size_t at = Offset(s);
    if (at >= FBytes.size()) return false;
    Out.append(FBytes, at, std::min(FSector, Limit - Out.size()));
  }
  return true;
}

// A small stream's bytes, kept in the mini stream (the root entry's chain) in mini sectors.
bool TCompoundFile::ReadMini(std::uint32_t Start, std::size_t Limit, std::string& Out) const {
  std::string dir, mini, miniFat;
  if (!ReadChain(FDirStart, 128, dir) || dir.size() < 128) return false;
  const std::size_t rootSize = Le32OrAllOnes(dir, 120);
  if (rootSize > FBytes.size() || !ReadChain(Le32OrAllOnes(dir, 116), rootSize, mini)) return false;
  if (!ReadChain(FMiniFatStart, FBytes.size(), miniFat)) return false;
  Out.clear();
  std::vector<bool> passed(mini.size() / FMiniSector, false);
  for (std::uint32_t s = Start; s != kEndOfChain && Out.size() < Limit;) {
    const std::size_t at = std::size_t(s) * FMiniSector;
    if (at + FMiniSector > mini.size() || std::size_t(s) * 4 + 4 > miniFat.size() || passed[s]) return false;
    passed[s] = true;
    Out.append(mini, at, FMiniSector);
    s = Le32OrAllOnes(miniFat, std::size_t(s) * 4);
  }
  return true;
}

bool TCompoundFile::FindStream(StringView Name, std::string& Dir, std::size_t& At) const {
  if (!ReadChain(FDirStart, FBytes.size(), Dir)) return false;
  for (At = 0; At + 128 <= Dir.size(); At += 128) {
    const std::uint16_t nameBytes = Le16OrAllOnes(Dir, At + 64);
    if (static_cast<std::uint8_t>(Dir[At + 66]) != 2) continue;  // not a stream
    String name;
    for (std::size_t i = 0; i + 1 < std::min<std::size_t>(nameBytes, 64); i += 2) {
      const char16_t c = Le16OrAllOnes(Dir, At + i);
      if (!c) break;
      name += c;
    }
    if (SameTextNoCase(name, Name)) return true;
  }
  return false;
}

bool TCompoundFile::HasStream(StringView Name) const {
  std::string dir;
  std::size_t at = 0;
  return FindStream(Name, dir, at);
}

bool TCompoundFile::StreamView(StringView Name, std::string& Copy, std::string_view& Stream) const {
  std::string dir;
  std::size_t at = 0;
  if (!FindStream(Name, dir, at)) return false;
  const std::uint32_t start = Le32OrAllOnes(dir, at + 116);
  const std::size_t size = Le32OrAllOnes(dir, at + 120);
  if (size >= FMiniCutoff && start < FSectors) {
    // Consecutive sectors to the stream's end, within the file: no copy. A chain that ends
    // early or turns elsewhere is read sector by sector below.
    std::size_t sectors = 0;
    for (std::uint32_t s = start; sectors * FSector < size; ++sectors, ++s) {
      if (s >= FFat.size() || s >= FSectors) break;
      const bool last = (sectors + 1) * FSector >= size;
      if (!last && FFat[s] != s + 1) break;
      if (last && Offset(s) + (size - sectors * FSector) <= FBytes.size()) {
        Stream = std::string_view(FBytes).substr(Offset(start), size);
        return true;
      }
    }
  }
  if (!ReadStream(Name, Copy)) return false;
  Stream = Copy;
  return true;
}

bool TCompoundFile::ReadStream(StringView Name, std::string& Out) const {
  std::string dir;
  std::size_t at = 0;
  if (!FindStream(Name, dir, at)) return false;
  const std::uint32_t start = Le32OrAllOnes(dir, at + 116);
  const std::size_t size = Le32OrAllOnes(dir, at + 120);
  const bool read = size >= FMiniCutoff ? ReadChain(start, size, Out) : ReadMini(start, size, Out);
  if (!read) return false;
  if (Out.size() > size) Out.resize(size);
  return true;
}
