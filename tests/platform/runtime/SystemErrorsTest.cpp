// System error texts: lookups in a compiled message catalogue, and the C library's Japanese
// descriptions whatever the locale.
#include "platform/runtime/SystemErrors.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <libintl.h>
#include <utility>
#include <vector>

namespace {

using TPairs = std::vector<std::pair<std::string, std::string>>;

// A compiled catalogue of the pairs (originals in byte order, as the tools write them).
std::string MakeCatalogue(const TPairs& pairs, bool bigEndian = false) {
  // The catalogue is built as seven header words, then the two tables, then the strings. Offsets
  // inside it count from its first byte, so each part's place follows from the sizes of those
  // before it.
  std::string out;
  auto word = [&](std::uint32_t v) {
    // Shifts run 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for little-endian, and the cast to
    // char keeps the low eight bits. The magic number thus starts with byte 0x95 in one order and
    // 0xde in the other, which is how a reader can tell them apart.
    for (int i = 0; i < 4; ++i) out.push_back(char(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i)));
  };
  const std::uint32_t n = std::uint32_t(pairs.size());
  // Seven header words take 28 bytes, and a table entry takes 8: a length and an offset. With
  // three pairs the translations' table starts at 52 and the strings at 76.
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  std::uint32_t text = translations + 8 * n;
  std::string strings;
  std::vector<std::uint32_t> table;
  // Both tables go into one vector, originals first, so written out in sequence they land at the
  // two offsets computed above.
  for (int side = 0; side < 2; ++side)
    for (const auto& p : pairs) {
      const std::string& s = side == 0 ? p.first : p.second;
      table.push_back(std::uint32_t(s.size()));
      // The offset has to be taken before the string is appended. The length entered just before
      // leaves out the terminating zero byte, which still takes up room in the file.
      table.push_back(text + std::uint32_t(strings.size()));
      strings += s;
      strings.push_back('\0');
    }
  for (std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u}) word(v);
  for (std::uint32_t v : table) word(v);
  return out + strings;
}

const std::string kHeader = "Content-Type: text/plain; charset=UTF-8\n";

}  // namespace

TEST(CatalogueTranslation, FindsTranslationsInEitherByteOrderAndNothingElse) {
  // MakeCatalogue does not sort, so the pairs must already stand in byte order here: the empty
  // original, then "I", then "U".
  const TPairs pairs = {{"", kHeader}, {"Is a directory", "ディレクトリです"}, {"Untranslated", ""}};
  struct TCase {
    const char* name;
    std::string catalogue;
    std::string original;
    std::optional<std::string> expected;
  };
  // "Is a director" is a prefix of an original that is held, so a lookup comparing just the
  // shorter length would wrongly find it.
  const TCase cases[] = {
      {"little-endian", MakeCatalogue(pairs), "Is a directory", "ディレクトリです"},
      {"big-endian", MakeCatalogue(pairs, true), "Is a directory", "ディレクトリです"},
      {"not held", MakeCatalogue(pairs), "Is a director", std::nullopt},
      {"translated to nothing", MakeCatalogue(pairs), "Untranslated", std::nullopt},
      {"not UTF-8", MakeCatalogue({{"", "Content-Type: text/plain; charset=EUC-JP\n"}, {"Is a directory", "x"}}),
       "Is a directory", std::nullopt},
      {"no header", MakeCatalogue({{"Is a directory", "x"}}), "Is a directory", std::nullopt},
      {"not a catalogue", std::string(64, 'x'), "Is a directory", std::nullopt},
      {"empty", std::string(), "", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CatalogueTranslation(c.catalogue, c.original), c.expected);
  }
}

TEST(CatalogueTranslation, ACatalogueCutShortAnywhereNeverReadsPastItsEnd) {
  const std::string whole = MakeCatalogue({{"", kHeader}, {"Is a directory", "ディレクトリです"}});
  for (std::size_t n = 0; n < whole.size(); ++n) {
    // A copy of exactly n bytes, so that the sanitizer sees any read beyond them.
    std::vector<char> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    EXPECT_EQ(CatalogueTranslation(std::string_view(cut.data(), n), "Is a directory"), std::nullopt) << n;
  }
  // The uncut catalogue does translate, which shows that the empty results above come from the
  // cutting and not from a catalogue that never worked.
  EXPECT_EQ(CatalogueTranslation(whole, "Is a directory"), "ディレクトリです");
}

TEST(SystemErrorMessage, TheCLibrarysJapaneseTextsWhateverTheLocale) {
  // A null folder asks for the current binding without changing it. Should that give null, the
  // usual locale folder is tried.
  const char* folder = bindtextdomain("libc", nullptr);
  if (!FileExists(Utf8ToString(std::string(folder ? folder : "/usr/share/locale") + "/ja/LC_MESSAGES/libc.mo")))
    GTEST_SKIP() << "the C library's Japanese messages (libc-l10n) are not installed";
  // The tests run in the C locale, where the C library itself answers in English.
  EXPECT_EQ(SystemErrorMessage(EROFS), u"読み込み専用ファイルシステムです");
  EXPECT_EQ(SystemErrorMessage(ENOENT), u"そのようなファイルやディレクトリはありません");
  EXPECT_EQ(SystemErrorMessage(EACCES), u"許可がありません");
  // The wording for an unknown number is left open; just its not being empty is required.
  EXPECT_FALSE(SystemErrorMessage(123456).empty()) << "an unknown error still says something";
}
