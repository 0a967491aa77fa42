// Font file bytes through fontconfig, standalone faces of collections, and subsetting through
// HarfBuzz.
#include "platform/gdi/Fonts.h"

#include <fstream>
#include <list>
#include <mutex>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <hb-subset.h>
#include <hb.h>

namespace {

// 256 MiB. ReadFile and SubsetFontData both refuse more, which also keeps the size within the
// unsigned length that hb_blob_create takes.
constexpr std::size_t kMaxFontFile = 256u << 20;

// Does no bounds check: the caller must have made sure that offset + 4 lies within data. Each byte
// passes through uint8_t, as a plain char of 0x80 or more could sign-extend and spoil the higher
// bytes.
std::uint32_t Be32(std::string_view data, std::size_t offset) {
  auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(data[offset + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::uint16_t Be16(std::string_view data, std::size_t offset) {
  return std::uint16_t(std::uint8_t(data[offset]) << 8 | std::uint8_t(data[offset + 1]));
}

// The cast to char keeps the low eight bits of each shift, so 0x00010203 appends the bytes 00 01
// 02 03.
void PutBe32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(v >> shift));
}

// Gives the whole file or an empty string; a file that cannot be opened, is empty, is too large or
// ends early all look the same to the caller.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, which the size <= 0 test below catches.
  std::streamoff size = in.tellg();
  if (size <= 0 || std::size_t(size) > kMaxFontFile) return {};
  std::string data(std::size_t(size), '\0');
  in.seekg(0);
  in.read(data.data(), size);
  if (!in) return {};
  return data;  // moved: a font file runs to megabytes
}

}  // namespace

// One face of a collection as a font file of its own; "" when the file is malformed.
std::string ExtractCollectionFace(std::string_view file, int index) {
  // Twelve bytes cover both the face count at offset 8 of a collection and the header of a plain
  // font.
  if (file.size() < 12) return {};
  std::size_t start = 0;
  if (file.substr(0, 4) == "ttcf") {
    std::uint32_t count = Be32(file, 8);
    // The list of face offsets follows the 12-byte header, four bytes each: with two faces it ends
    // at byte 20, so a shorter file is refused before the list is read.
    if (index < 0 || std::uint32_t(index) >= count || 12 + 4 * std::size_t(count) > file.size()) return {};
    start = Be32(file, 12 + 4 * std::size_t(index));
  } else if (index != 0) {
    return {};
  }
  if (start + 12 > file.size()) return {};
  std::size_t tables = Be16(file, start + 4);
  if (start + 12 + 16 * tables > file.size()) return {};
  std::string out(file.substr(start, 12));
  std::string body;
  // Where table data begins in the new file, after the header and the 16-byte records: 172 for ten
  // tables.
  std::size_t dataStart = 12 + 16 * tables;
  for (std::size_t i = 0; i < tables; ++i) {
    std::size_t record = start + 12 + 16 * i;
    std::uint32_t offset = Be32(file, record + 8), length = Be32(file, record + 12);
    // Compared by subtraction, since offset + length could wrap around in 32 bits.
    if (offset > file.size() || length > file.size() - offset) return {};
    // Tag and checksum are kept; the offset after them is replaced, as it counted from the start
    // of the old file.
    out.append(file.substr(record, 8));
    PutBe32(out, std::uint32_t(dataStart + body.size()));
    PutBe32(out, length);
    body.append(file.substr(offset, length));
    // Pads to a multiple of four, so 13 bytes become 16. The record keeps the unpadded length.
    body.resize((body.size() + 3) & ~std::size_t(3), '\0');
  }
  return out + body;
}

namespace {

// What tells a font file from the one read before under its name: a file replaced, rewritten or
// touched since differs in one of these.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  // The status-change time moves even when a rewrite sets the modification time back.
  timespec Modified{}, Changed{};
  bool operator==(const TFileIdentity& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size &&
           Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec &&
           Changed.tv_sec == o.Changed.tv_sec && Changed.tv_nsec == o.Changed.tv_nsec;
  }
};

struct TCachedFace {
  std::string Path;
  int Index = 0;
  TFileIdentity Identity;
  std::shared_ptr<const std::string> Data;
};

// The faces read lately, the latest first; a few, as each may run to megabytes.
constexpr std::size_t kCachedFaces = 8;
// Held during file reading too, so threads asking for the same face at once read it once.
std::mutex cacheLock;
std::list<TCachedFace> cachedFaces;

}  // namespace

std::shared_ptr<const std::string> FontFileFace(const std::string& path, int index) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::make_shared<const std::string>();
  // Taken before the bytes are read: if the file changes in between, the entry carries the old
  // identity and the next call reads the file again.
  TFileIdentity identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  std::lock_guard<std::mutex> lock(cacheLock);
  for (auto it = cachedFaces.begin(); it != cachedFaces.end(); ++it) {
    if (it->Path != path || it->Index != index) continue;
    if (it->Identity == identity) {
      cachedFaces.splice(cachedFaces.begin(), cachedFaces, it);
      return it->Data;
    }
    // The stale entry goes before the new one is added, which keeps one entry per path and index.
    // The loop must end here, as erasing invalidates the iterator.
    cachedFaces.erase(it);
    break;
  }
  std::string data = ReadFile(path.c_str());
  // A plain font file is used whole whatever the index. For a collection the low 16 bits of
  // fontconfig's index name the face; the upper bits name a variable-font instance.
  if (data.size() >= 4 && data.compare(0, 4, "ttcf") == 0)
    data = ExtractCollectionFace(data, index & 0xFFFF);
  auto face = std::make_shared<const std::string>(std::move(data));
  // Empty results are kept as well, so a malformed file is not parsed again until it changes.
  cachedFaces.push_front({path, index, identity, face});
  if (cachedFaces.size() > kCachedFaces) cachedFaces.pop_back();
  return face;
}

std::shared_ptr<const std::string> GetFontData(const String& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  std::string name = StringToUtf8(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::make_shared<const std::string>();
  FcChar8* file = nullptr;
  FcChar8* format = nullptr;
  int index = 0;
  std::shared_ptr<const std::string> data;
  // The strings belong to match, so it is destroyed after the file has been read.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
      FcStrCmp(format, reinterpret_cast<const FcChar8*>("TrueType")) == 0) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    data = FontFileFace(reinterpret_cast<const char*>(file), index);
  }
  FcPatternDestroy(match);
  return data ? data : std::make_shared<const std::string>();
}

std::string SubsetFontData(std::string_view font, const std::vector<char32_t>& characters,
                           const std::vector<std::uint16_t>& glyphs) {
  if (font.empty() || font.size() > kMaxFontFile) return {};
  // The blob refers to the caller's bytes without copying them, so font must stay alive until the
  // face is destroyed below.
  hb_blob_t* blob = hb_blob_create(font.data(), unsigned(font.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  // The face holds its own reference to the blob.
  hb_blob_destroy(blob);
  std::string out;
  if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (char32_t c : characters) hb_set_add(unicodes, c);
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    for (std::uint16_t g : glyphs) hb_set_add(glyphSet, g);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
      hb_blob_t* bytes = hb_face_reference_blob(subset);
      unsigned length = 0;
      const char* data = hb_blob_get_data(bytes, &length);
      // Copied out because the bytes belong to the blob released next.
      if (data && length) out.assign(data, length);
      hb_blob_destroy(bytes);
      hb_face_destroy(subset);
    }
    hb_subset_input_destroy(input);
  }
  hb_face_destroy(face);
  return out;
}
