// The analog clock in several looks at 10:08: with QB_SHOT_DIR set each picture is saved there as
// clock-<look>.png, for a look at what reaches the screen.
#include "controls/dropdown/AdvAnalogClock.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

TEST(ClockShot, EveryLookPaintsAFaceOfItsOwn) {
  struct Look {
    const char* name;
    std::function<void(TAdvWatch&)> apply;
  } looks[] = {
      {"default", [](TAdvWatch&) {}},
      {"classic", [](TAdvWatch& w) { w.SetStyle(wsTower), w.SetStyle(wsClassic); }},
      {"tower", [](TAdvWatch& w) { w.SetStyle(wsTower); }},
      {"fluorescent", [](TAdvWatch& w) { w.SetStyle(wsFluorescent); }},
      {"emerald", [](TAdvWatch& w) { w.SetStyle(wsEmerald); }},
      {"bluestar", [](TAdvWatch& w) { w.SetStyle(wsBlueStar); }},
      {"fuchsia", [](TAdvWatch& w) { w.SetStyle(wsFuchsia); }},
      {"black", [](TAdvWatch& w) { w.SetStyle(wsBlack); }},
      {"blackwhite", [](TAdvWatch& w) { w.SetStyle(wsBlackWhite); }},
      {"gray", [](TAdvWatch& w) { w.SetStyle(wsGray); }},
      {"supernova", [](TAdvWatch& w) { w.SetStyle(wsSuperNova); }},
      {"sports", [](TAdvWatch& w) { w.SetStyle(wsSports); }},
      {"smooth", [](TAdvWatch& w) { w.SetStyle(wsSmooth); }},
      {"obsidian", [](TAdvWatch& w) { w.SetComponentStyle(tsOffice2007Obsidian); }},
  };
  TPixelImage previous;
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    TForm form;
    form.SetBounds(100, 100, 200, 200);
    TAdvWatch clock;
    clock.SetParent(&form);
    clock.SetBounds(0, 0, 180, 180);
    clock.SetTime(EncodeTime(10, 8, 0, 0));
    look.apply(clock);
    form.Show();
    const TPixelImage shot = clock.PaintToImage();
    EXPECT_FALSE(shot == previous);
    previous = shot;
    if (const char* dir = std::getenv("QB_SHOT_DIR")) {
      std::string png;
      ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
      AtomicWriteFile(Utf8ToString(dir) + u"/clock-" + Utf8ToString(look.name) + u".png", png);
    }
  }
}
