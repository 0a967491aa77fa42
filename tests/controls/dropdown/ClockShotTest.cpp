// The analog clock in several looks at 10:08, and the time picker open: with QB_SHOT_DIR set each
// picture is saved there as clock-<look>.png, for a look at what reaches the screen; with
// QB_SHOT_HOLD_MS set the time picker's pop-up also stays open on the display that long.
#include "controls/dropdown/AdvAnalogClock.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    SaveShot(shot, u"clock-" + Utf8ToString(look.name) + u".png");
  }
}

TEST(ClockShot, TimePickerOpenShowsTheClockBelowTheEdit) {
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  {
    TForm form;
    form.SetBounds(200, 150, 260, 260);
    TCustomControl face;
    face.SetParent(&form);
    face.SetBounds(0, 0, 260, 260);
    face.SetColor(clBtnFace);
    TAdvTimePickerDropDown dd;
    dd.SetParent(&face);
    dd.SetBounds(20, 20, 120, 21);
    dd.SetTime(EncodeTime(15, 42, 7, 0));
    form.Show();
    dd.ShowDropDown();
    ASSERT_TRUE(dd.DroppedDown());
    TDropDownForm& popup = *dd.DropDownForm();
    const TRect pr = popup.BoundsRect();
    // The pop-up holds the whole clock inside its border.
    EXPECT_GE(pr.Width(), 170);
    EXPECT_GE(pr.Height(), 170);
    TPixelImage canvas(260, 260);
    face.PaintTo(canvas, 0, 0);
    const TPoint origin = face.ClientToScreen({0, 0});
    popup.Surface().PaintTo(canvas, pr.Left - origin.X, pr.Top - origin.Y);
    SaveShot(canvas, u"clock-timepicker.png");
    // Inside the pop-up the clock shows what it shows alone: hands about the face's centre.
    TAdvWatch& w = *dd.Watch();
    const TPixelImage alone = w.PaintToImage();
    const TPoint surface = popup.Surface().ClientToScreen({0, 0});
    const TPoint clock = w.ClientToScreen({0, 0});
    const TPoint at{pr.Left - origin.X + clock.X - surface.X, pr.Top - origin.Y + clock.Y - surface.Y};
    int differing = 0;
    for (int y = 0; y < w.Height(); ++y)
      for (int x = 0; x < w.Width(); ++x)
        if (canvas.Pixel(at.X + x, at.Y + y) != alone.Pixel(x, y))
          ++differing;
    EXPECT_EQ(differing, 0);
    if (const char* hold = std::getenv("QB_SHOT_HOLD_MS")) {
      // What the user did in the held pop-up, for a run on a display.
      dd.OnDropUp = [](TAdvCustomDropDown* d, bool cancelled) {
        std::printf("closed %s, text %s\n", cancelled ? "cancelled" : "accepted",
                    StringToUtf8(d->Text()).c_str());
        std::fflush(stdout);
      };
      RunMessagesFor(std::atoi(hold), [&] { return !dd.DroppedDown(); });
    }
    dd.HideDropDown(true);
  }
  SetScreenWorkAreaForTesting(nullptr);
}
