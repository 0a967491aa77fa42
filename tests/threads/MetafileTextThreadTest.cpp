// Right-to-left metafile text played on workers while the GUI thread plays it too (album photos
// and thumbnails of metafiles are drawn on workers): each thread shapes with fonts of its own,
// kept for the records that follow, and draws what is drawn alone. Runs under ThreadSanitizer
// (scripts/tsan.sh).
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 260, kHeight = 120;

// Lines of Hebrew and Arabic with right-to-left reading, in two fonts and sizes.
std::string RightToLeftMetafile() {
  TMetafile metafile;
  metafile.SetWidth(kWidth);
  metafile.SetHeight(kHeight);
  {
    TMetafileCanvas canvas(metafile);
    canvas.SetBkMode(TRANSPARENT);
    const String lines[] = {u"שלום (2024).", u"مرحبا بالعالم!", u"תמונה של הים", u"صورة البحر"};
    for (int i = 0; i < 8; ++i) {
      TLogFont font;
      font.Height = i % 2 ? -12 : -16;
      font.FaceName = i % 4 < 2 ? u"Liberation Sans" : u"IPAexGothic";
      canvas.SelectObject(canvas.CreateFont(font));
      const String& line = lines[std::size_t(i) % std::size(lines)];
      canvas.ExtTextOut(8 + 120 * (i / 4), 4 + 28 * (i % 4), ETO_RTLREADING, nullptr, line,
                        std::vector<int>(line.size(), 9));
    }
  }
  return metafile.Data();
}

std::vector<std::uint32_t> Played(const std::string& emf) {
  TPixelImage image(kWidth, kHeight);
  image.Fill(0xFFFFFFFFu);
  {
    TDeviceContext dc(&image);
    EXPECT_EQ(PlayEnhMetaFile(dc, emf, {0, 0, kWidth, kHeight}), TMetaPlay::Whole);
  }
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.push_back(image.Pixel(x, y));
  return pixels;
}

}  // namespace

TEST(MetafileTextThread, WorkersAndTheGuiThreadPlayRightToLeftTextAtOnce) {
  const std::string emf = RightToLeftMetafile();
  const std::vector<std::uint32_t> alone = Played(emf);
  TWorkerPool pool(2);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint32_t> first, second;
    const int a = pool.Submit([&] { first = Played(emf); });
    const int b = pool.Submit([&] { second = Played(emf); });
    EXPECT_EQ(Played(emf), alone);
    pool.Wait(a);
    pool.Wait(b);
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
  }
}
