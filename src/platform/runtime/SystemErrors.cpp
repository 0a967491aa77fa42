// System error texts from the C library's Japanese message catalogue, read straight from its
// compiled file, so that they do not depend on a Japanese locale being installed.
#include "platform/runtime/SystemErrors.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <libintl.h>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// libc's catalogue is about 140 KiB; anything far larger is not what we look for.
constexpr std::streamsize kMaxCatalogueBytes = 4 << 20;

std::uint32_t Swap(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

// A compiled catalogue: a header of 32-bit words, then two tables of (length, offset) pairs
// for the originals and the translations, the strings each ending in a NUL byte.
class TCatalogue {
public:
  explicit TCatalogue(std::string_view bytes) : FBytes(bytes) {
    std::uint32_t magic = 0;
    if (!Raw(0, magic)) return;
    if (magic == kSwappedMagic) FSwapped = true;
    else if (magic != kMagic) return;
    FValid = Word(8, FCount) && Word(12, FOriginals) && Word(16, FTranslations);
  }

  std::optional<std::string_view> Find(std::string_view original) const {
    if (!FValid) return std::nullopt;
    for (std::uint32_t i = 0; i < FCount; ++i) {
      std::optional<std::string_view> o = Entry(FOriginals, i);
      if (!o) return std::nullopt;  // a damaged table: trust nothing after it
      if (*o == original) return Entry(FTranslations, i);
    }
    return std::nullopt;
  }

private:
  bool Raw(std::uint64_t at, std::uint32_t& out) const {
    if (at > FBytes.size() || FBytes.size() - at < 4) return false;
    std::memcpy(&out, FBytes.data() + at, 4);
    return true;
  }
  bool Word(std::uint64_t at, std::uint32_t& out) const {
    if (!Raw(at, out)) return false;
    if (FSwapped) out = Swap(out);
    return true;
  }
  // String i of the table at `table`, checked to lie within the bytes with its NUL.
  std::optional<std::string_view> Entry(std::uint32_t table, std::uint32_t i) const {
    std::uint32_t length = 0, offset = 0;
    const std::uint64_t at = std::uint64_t(table) + std::uint64_t(i) * 8;
    if (!Word(at, length) || !Word(at + 4, offset)) return std::nullopt;
    if (offset > FBytes.size() || FBytes.size() - offset <= length) return std::nullopt;
    if (FBytes[offset + length] != '\0') return std::nullopt;
    return FBytes.substr(offset, length);
  }

  std::string_view FBytes;
  bool FValid = false;
  bool FSwapped = false;
  std::uint32_t FCount = 0, FOriginals = 0, FTranslations = 0;
};

// The C library's Japanese catalogue where the C library looks for its catalogues; empty
// when it is not installed or cannot be read.
std::string ReadLibraryCatalogue() {
  const char* folder = bindtextdomain("libc", nullptr);
  std::string path = std::string(folder && *folder ? folder : "/usr/share/locale") + "/ja/LC_MESSAGES/libc.mo";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() > std::size_t(kMaxCatalogueBytes)) return std::string();
  return bytes;
}

}  // namespace

String OpenErrorMessage(const String& path, int error) {
  return u"ファイル「" + path + u"」を開けません。" + SystemErrorMessage(error);
}

String CreateErrorMessage(const String& path, int error) {
  return u"ファイル「" + path + u"」を作成できません。" + SystemErrorMessage(error);
}

String WriteErrorMessage(const String& path, int error) {
  return u"ファイル「" + path + u"」に書き込めません。" + SystemErrorMessage(error);
}

std::optional<std::string> CatalogueTranslation(std::string_view catalogue, std::string_view original) {
  TCatalogue c(catalogue);
  // The header, the translation of the empty original, names the character set.
  std::optional<std::string_view> header = c.Find(std::string_view("", 0));
  if (!header) return std::nullopt;
  std::string lower(*header);
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (lower.find("charset=utf-8") == std::string::npos) return std::nullopt;
  std::optional<std::string_view> text = c.Find(original);
  if (!text || text->empty()) return std::nullopt;
  return std::string(*text);
}

String SystemErrorMessage(int error) {
  // Read once: errors are reported from worker threads too.
  static const std::string catalogue = ReadLibraryCatalogue();
  // The untranslated description, whatever the locale: the catalogue's key.
  const char* english = strerrordesc_np(error);
  if (english)
    if (std::optional<std::string> japanese = CatalogueTranslation(catalogue, english)) return U(*japanese);
  char buffer[256];
  return U(strerror_r(error, buffer, sizeof buffer));
}
