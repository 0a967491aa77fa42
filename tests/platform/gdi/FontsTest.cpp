// The program's font mapping gives Japanese glyphs to the desktop font names it uses.
#include "platform/gdi/Fonts.h"

#include <gtest/gtest.h>

TEST(FontMapping, JapaneseFaceNamesResolveToFontsWithJapaneseGlyphs) {
  for (const char16_t* face : {u"ＭＳ Ｐゴシック", u"MS UI Gothic", u"メイリオ", u"ＭＳ 明朝"}) {
    EXPECT_TRUE(FontHasGlyphs(face, u"名称未設定アルバム")) << StringToUtf8(face) << " -> "
                                                        << StringToUtf8(ResolveFontFamily(face));
  }
  EXPECT_EQ(ResolveFontFamily(u"Arial"), u"Liberation Sans");
  EXPECT_EQ(ResolveFontFamily(u"Courier New"), u"Liberation Mono");
}

TEST(FontMapping, FacesCountAsInstalledOnlyThroughARealFamily) {
  EXPECT_TRUE(FontInstalled(u"Liberation Sans"));
  EXPECT_TRUE(FontInstalled(u"liberation sans"));
  EXPECT_TRUE(FontInstalled(u"Arial"));  // mapped onto Liberation Sans
  EXPECT_TRUE(FontInstalled(u"メイリオ"));
  EXPECT_FALSE(FontInstalled(u"No Such Face Qb"));  // fontconfig's fallback does not count
  EXPECT_FALSE(FontInstalled(u""));
}
