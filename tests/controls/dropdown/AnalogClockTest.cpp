// The analog clock: face geometry, clicks and keys that set the time (with and without the hand
// animation), OnChange once per user change, the AM/PM label, the presets and colour schemes,
// and what reaches the screen.
#include "controls/dropdown/AdvAnalogClock.h"

#include "platform/runtime/Exceptions.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {
// Drives a real TAdvWatch on a small form with simulated clicks, mouse moves and keys, then checks
// its time, its notifications and its painted pixels. The fixture is built afresh for each test
// and counts OnChange calls; rows that check the count set a start time and zero it first, so they
// see only their own input. Animated moves need no real timer: the tests call AnimationTimerTick
// until Animating turns false, with a cap on the steps. Colours are written blue-green-red, while
// painted pixels come back with red in the high colour byte.
TDateTime HM(int h, int m) { return EncodeTime(h, m, 0, 0); }

int Hour(const TAdvWatch& w) {
  int h, m, s, ms;
  DecodeTime(w.Time(), h, m, s, ms);
  return h;
}
int Minute(const TAdvWatch& w) {
  int h, m, s, ms;
  DecodeTime(w.Time(), h, m, s, ms);
  return m;
}

// The clock's 180 by 180 pixels put its centre at (90, 90), and the click points and pixels in the
// tests are worked out from that, so another size here moves them all. The form is declared first
// because members are destroyed in reverse order: the child control goes before its parent.
struct ClockFixture : ::testing::Test {
  TForm form;
  TAdvWatch clock;
  int changes = 0;
  ClockFixture() {
    form.SetBounds(100, 100, 240, 240);
    clock.SetParent(&form);
    clock.SetBounds(0, 0, 180, 180);
    clock.OnChange = [this](TAdvWatch*) { ++changes; };
  }
  // Runs an animation to its end; false when it does not end.
  bool Finish() {
    for (int i = 0; i < 200 && clock.Animating(); ++i) clock.AnimationTimerTick();
    return !clock.Animating();
  }
};
}  // namespace

TEST_F(ClockFixture, FaceFitsTheControlOrTakesTheSizeClippedToIt) {
  // Zero or less means automatic: the face keeps 10 pixels clear of the control's edge. A positive
  // size is centred, so 100 gives 90 - 50 = 40 to 140, and one larger than the control is cut to
  // 180, radius 90.
  struct Case {
    int size;
    TRect face;
    int radius;
  } cases[] = {
      {0, {10, 10, 170, 170}, 80},
      {-5, {10, 10, 170, 170}, 80},
      {100, {40, 40, 140, 140}, 50},
      {300, {0, 0, 180, 180}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    clock.Appearance().SetSize(c.size);
    EXPECT_EQ(clock.GetFaceRect(), c.face);
    EXPECT_EQ(clock.GetCenter(), (TPoint{90, 90}));
    EXPECT_EQ(clock.GetRadius(), c.radius);
  }
}

TEST_F(ClockFixture, PointsMapToMinutesAroundTheDial) {
  // The angle runs clockwise from 12 o'clock at 6 degrees a minute. (130, 120) is 40 right and 30
  // down, 126.9 degrees, and 126.9 / 6 = 21.1 gives 21. (84, 40) comes to 58.9 and rounds up to
  // 59.
  struct Case {
    int x, y, minute;
  } cases[] = {
      {130, 90, 15}, {90, 130, 30}, {50, 90, 45}, {91, 40, 0},
      // Straight up from just left of the centre rounds to 60, which is 0.
      {89, 40, 0},   {130, 120, 21}, {50, 60, 51}, {84, 40, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(clock.PointToMinute(c.x, c.y), c.minute);
  }
}

TEST_F(ClockFixture, ClicksInsideTheFaceSetTheHourInTheHalfOfTheDayShown) {
  clock.SetAnimation(false);
  // An hour takes 30 degrees, and 12 is added when the start time is in the afternoon: (50, 90) is
  // 270 degrees, hour 9, and from 14:00 becomes 21. (86, 40) is 355.4 degrees, 11.8 steps, which
  // rounds to 12 and must wrap to the start of the same half.
  struct Case {
    TDateTime start;
    int x, y, hour;
  } cases[] = {
      {HM(0, 0), 130, 90, 3},    {HM(13, 0), 130, 90, 15}, {HM(1, 0), 90, 140, 6},
      {HM(14, 0), 50, 90, 21},
      // Either side of 12 o'clock: the first hour of the half shown.
      {HM(5, 0), 95, 40, 0},     {HM(17, 0), 95, 40, 12},  {HM(5, 0), 86, 40, 0},
      {HM(17, 0), 86, 40, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << Hour(clock));
    clock.SetTime(c.start);
    changes = 0;
    SimulateClick(clock, TMouseButton::mbLeft, c.x, c.y);
    EXPECT_EQ(Hour(clock), c.hour);
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(ClockFixture, ClicksOutsideTheFaceSetTheMinute) {
  clock.SetAnimation(false);
  clock.SetTime(HM(4, 20));
  // Both click points lie 87 pixels from the centre, beyond the radius of 80 but still on the
  // control. There a click picks the minute and leaves the hour at 4.
  SimulateClick(clock, TMouseButton::mbLeft, 90, 3);
  EXPECT_EQ(Minute(clock), 0);
  EXPECT_EQ(Hour(clock), 4);
  SimulateClick(clock, TMouseButton::mbLeft, 177, 90);
  EXPECT_EQ(Minute(clock), 15);
  EXPECT_EQ(changes, 2);
  // A click on the minute already shown changes nothing.
  SimulateClick(clock, TMouseButton::mbLeft, 177, 90);
  EXPECT_EQ(changes, 2);
}

TEST_F(ClockFixture, KeysStepHourAndMinuteAndFireOnceAtOnceWithoutAnimation) {
  clock.SetAnimation(false);
  // End times stay within one day: PageUp at 23:10 must give 0:10 with no day carried over. End
  // goes to the nearer full hour, so 3:10 drops to 3:00 and 3:50 rises to 4:00. A and P act only
  // when the other half is set, hence no OnChange for A at 3:00. The two Left rows that cross an
  // hour expect the new time with a count of zero.
  struct Case {
    const char* name;
    TDateTime start;
    TKey key;
    TDateTime end;
    int changes;
  } cases[] = {
      {"PageUp", HM(10, 5), VK_PRIOR, HM(11, 5), 1},
      {"PageUp at 23", HM(23, 10), VK_PRIOR, HM(0, 10), 1},
      {"PageDown", HM(10, 5), VK_NEXT, HM(9, 5), 1},
      {"PageDown at 0", HM(0, 10), VK_NEXT, HM(23, 10), 1},
      {"Home", HM(3, 7), VK_HOME, HM(12, 7), 1},
      {"End in the lower half", HM(3, 10), VK_END, HM(3, 0), 1},
      {"End in the upper half", HM(3, 50), VK_END, HM(4, 0), 1},
      {"Left", HM(3, 10), VK_LEFT, HM(3, 9), 1},
      {"Left at 0:00", HM(0, 0), VK_LEFT, HM(23, 59), 0},
      {"Left at 5:00", HM(5, 0), VK_LEFT, HM(4, 59), 0},
      {"Right", HM(3, 10), VK_RIGHT, HM(3, 11), 1},
      {"Right at 59", HM(3, 59), VK_RIGHT, HM(4, 0), 1},
      {"Right at 23:59", HM(23, 59), VK_RIGHT, HM(0, 0), 1},
      {"A in the afternoon", HM(15, 0), 'A', HM(3, 0), 1},
      {"A in the morning", HM(3, 0), 'A', HM(3, 0), 0},
      {"P in the morning", HM(3, 0), 'P', HM(15, 0), 1},
      {"P in the afternoon", HM(15, 0), 'P', HM(15, 0), 0},
      {"Up", HM(3, 0), VK_UP, HM(3, 0), 0},
      {"Down", HM(3, 0), VK_DOWN, HM(3, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.SetTime(c.start);
    changes = 0;
    clock.WatchKeyDown(c.key);
    // Times are floating-point fractions of a day, so they are compared within 1e-9 day, under a
    // tenth of a millisecond; one minute is about 7e-4.
    EXPECT_NEAR(clock.Time(), c.end, 1e-9);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(clock.IsAM(), Hour(clock) < 12);
  }
}

TEST_F(ClockFixture, AnimatedMovesReachTheirTargetAndFireOnceThere) {
  struct Case {
    const char* name;
    TDateTime start;
    TKey key;
    TDateTime end;
  } cases[] = {
      {"End from 50 runs forward into the next hour", HM(7, 50), VK_END, HM(8, 0)},
      {"End from 10 runs back", HM(7, 10), VK_END, HM(7, 0)},
      {"PageDown", HM(7, 10), VK_NEXT, HM(6, 10)},
      {"Right", HM(7, 10), VK_RIGHT, HM(7, 11)},
      {"PageUp at 23 is at once", HM(23, 10), VK_PRIOR, HM(0, 10)},
  };
  // Factors of 0 and -3 are there to show that even these let each move reach its target within
  // 200 ticks.
  for (int factor : {10, 1, 0, -3}) {
    clock.SetAnimationFactor(factor);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " factor " << factor);
      clock.SetTime(c.start);
      changes = 0;
      int steps = 0;
      // Takes the place of the fixture's counter: besides counting, it checks that the time
      // already equals the target when OnChange arrives, which a call at the start or midway would
      // fail.
      clock.OnChange = [&](TAdvWatch*) {
        ++changes;
        EXPECT_NEAR(clock.Time(), c.end, 1e-9);
      };
      clock.WatchKeyDown(c.key);
      while (clock.Animating() && steps < 200) {
        clock.AnimationTimerTick();
        ++steps;
      }
      EXPECT_FALSE(clock.Animating());
      EXPECT_NEAR(clock.Time(), c.end, 1e-9);
      EXPECT_EQ(changes, 1);
    }
  }
}

TEST_F(ClockFixture, TheMinuteHandPassesThroughFiftyNineOnItsWayToZero) {
  clock.SetTime(HM(7, 50));
  // Holds the minute after each tick. From 7:50 the values must stay above 50 until the last one,
  // which is 0; a hand running backwards would leave readings below 50 on its way.
  std::vector<int> minutes;
  clock.WatchKeyDown(VK_END);
  while (clock.Animating() && minutes.size() < 100) {
    clock.AnimationTimerTick();
    minutes.push_back(Minute(clock));
  }
  // Three readings show that the move was animated and not one jump; the assert also keeps back()
  // below from meeting an empty vector.
  ASSERT_GE(minutes.size(), 3u);
  for (std::size_t i = 0; i + 1 < minutes.size(); ++i) EXPECT_GT(minutes[i], 50);
  EXPECT_EQ(minutes.back(), 0);
  EXPECT_EQ(Hour(clock), 8);
}

TEST_F(ClockFixture, TheLabelTogglesTheHalfOfTheDay) {
  for (bool animation : {false, true}) {
    SCOPED_TRACE(animation);
    clock.SetAnimation(animation);
    // No colour: the label switches without rolling.
    clock.Appearance().AMPMColor = clNone;
    clock.SetTime(HM(9, 30));
    changes = 0;
    const TRect label = clock.GetAMPMRect();
    ASSERT_GT(label.Width(), 0);
    SimulateClick(clock, TMouseButton::mbLeft, label.Left + 2, label.Top + 2);
    EXPECT_EQ(Hour(clock), 21);
    EXPECT_FALSE(clock.IsAM());
    EXPECT_EQ(changes, 1);
    SimulateClick(clock, TMouseButton::mbLeft, label.Left + 2, label.Top + 2);
    EXPECT_EQ(Hour(clock), 9);
    EXPECT_TRUE(clock.IsAM());
    EXPECT_EQ(changes, 2);
  }
  clock.SetShowAMPM(false);
  EXPECT_EQ(clock.GetAMPMRect(), (TRect{-1, -1, -1, -1}));
}

TEST_F(ClockFixture, AutomaticModeFollowsTheSystemClockAndIgnoresTheUser) {
  clock.SetTime(HM(3, 0));
  clock.Settings().SetAuto(true);
  const TDateTime now = Now();
  // One second of slack, 1/86400 of a day, covers the time between the clock's own reading and the
  // call to Now.
  EXPECT_NEAR(clock.Time(), now, 1.0 / 86400);
  const TDateTime shown = clock.Time();
  clock.WatchKeyDown(VK_PRIOR);
  SimulateClick(clock, TMouseButton::mbLeft, 130, 90);
  EXPECT_EQ(clock.Time(), shown);
  EXPECT_EQ(changes, 0);
  // Assigning settings switches the mode through the setter.
  TWatchSettings manual;
  manual.SetTimeOffset(30);
  clock.SetSettings(manual);
  EXPECT_FALSE(clock.Settings().Auto());
  EXPECT_EQ(clock.Settings().TimeOffset(), 30);
}

TEST_F(ClockFixture, AppearanceNotifiesRealChangesOnly) {
  int notices = 0;
  TWatchAppearance a;
  a.OnChange = [&] { ++notices; };
  a.SetBorderWidth(4);
  a.SetHourPointer(0);
  EXPECT_EQ(notices, 0);
  a.SetBorderWidth(2);
  // This also prepares the Assign check below: a keeps tmHours while b has its default, which is
  // what makes the tick marks count as changed there.
  a.SetTickMarks(tmHours);
  EXPECT_EQ(notices, 2);
  a.AMPMColor = 0x123456;
  EXPECT_EQ(notices, 2);
  a.HourFont().SetName(u"Arial");
  EXPECT_EQ(notices, 3);
  // Assign copies everything and notifies only through its last three setters.
  TWatchAppearance b;
  b.SetShape(wsRoundRect);
  b.AMPMColor = clNone;
  b.SetCenterPointOuterBorderColor(0x00FF00);
  notices = 0;
  a.Assign(b);
  EXPECT_EQ(a.Shape(), wsRoundRect);
  EXPECT_EQ(a.AMPMColor, clNone);
  // The defaults of b overwrite what was set on a: the border returns from 2 to 4 and the font
  // from Arial to Tahoma.
  EXPECT_EQ(a.BorderWidth(), 4);
  EXPECT_EQ(a.HourFont().Name(), u"Tahoma");
  EXPECT_EQ(notices, 2);  // outer border colour and tick marks changed; mark style did not
}

TEST_F(ClockFixture, PresetsApplyOnceWhenTheStyleChanges) {
  // A new clock's style is Classic without its preset: setting it changes nothing.
  clock.SetStyle(wsClassic);
  EXPECT_EQ(clock.Appearance().HourMarkLength(), 0);
  clock.SetStyle(wsSuperNova);
  EXPECT_EQ(clock.Appearance().HourMarkLength(), 40);
  EXPECT_EQ(clock.Appearance().MinuteMarkLength(), 60);
  EXPECT_FALSE(clock.ShowAMPM());
  // A value set by hand has to survive setting the style that is already active, but not a real
  // change of style: Sports puts the 3 back to 0.
  clock.Appearance().SetHourMarkLength(3);
  clock.SetStyle(wsSuperNova);
  EXPECT_EQ(clock.Appearance().HourMarkLength(), 3);
  clock.SetStyle(wsSports);
  EXPECT_EQ(clock.Appearance().CenterPointSize(), 50);
  EXPECT_EQ(clock.Appearance().HourMarkLength(), 0);
  EXPECT_EQ(clock.Appearance().TickMarks(), tmQuartHours);
  // Tower leaves the label as it was.
  clock.SetShowAMPM(true);
  clock.SetStyle(wsTower);
  EXPECT_TRUE(clock.ShowAMPM());
  EXPECT_FALSE(clock.ShowNumbers());
  EXPECT_EQ(clock.Appearance().AMPMColor, 0xB1F0FE);
  EXPECT_EQ(clock.Appearance().Shape(), wsRect);
  clock.SetStyle(wsClassic);
  EXPECT_EQ(clock.Appearance().HourFont().Name(), u"Comic Sans MS");
  EXPECT_EQ(clock.Appearance().HourFont().Size(), 10);
  EXPECT_EQ(clock.Appearance().HourPointerSize(), 5);
  EXPECT_TRUE(clock.ShowNumbers());
}

TEST_F(ClockFixture, ColourSchemesRecolourWithoutTouchingTheStyle) {
  // Vista is the one row whose two background colours differ, and Obsidian the one whose fonts are
  // not black, so these rows show that the second background and the fonts get values of their
  // own.
  struct Case {
    TZarnicStyle style;
    TColor background, backgroundTo, border, hourPointer, centre, fonts;
  } cases[] = {
      {tsOffice2003Blue, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0},
      {tsOffice2007Luna, 0xFFEFE3, 0xFFEFE3, 0xF0DED0, 0x723708, 0xFFEFE3, 0},
      {tsOffice2007Obsidian, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xF2F1F0, 0xFFEFE3, 0xF2F1F0},
      {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0},
      {tsOffice2007Silver, 0xF8F4F1, 0xF8F4F1, 0xE8E0DB, 0x74706F, 0x74706F, 0},
  };
  clock.SetStyle(wsGray);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    clock.SetComponentStyle(c.style);
    const TWatchAppearance& a = clock.Appearance();
    EXPECT_EQ(a.BackgroundColor(), c.background);
    EXPECT_EQ(a.BackgroundColorTo(), c.backgroundTo);
    EXPECT_EQ(a.BorderColor(), c.border);
    EXPECT_EQ(a.HourPointer(), c.hourPointer);
    EXPECT_EQ(a.CenterPointColor(), c.centre);
    EXPECT_EQ(a.HourFont().Color(), c.fonts);
    EXPECT_EQ(a.AMPMFont().Color(), c.fonts);
    EXPECT_EQ(a.CenterPointOuterBorderColor(), 0);
    EXPECT_EQ(clock.Style(), wsGray);
  }
  // Windows 8 and custom set only the three black values.
  for (TZarnicStyle s : {tsWindows8, tsCustom}) {
    SCOPED_TRACE(s);
    clock.Appearance().SetBackgroundColor(0x010203);
    clock.Appearance().HourFont().SetColor(0xFF);
    clock.SetComponentStyle(s);
    EXPECT_EQ(clock.Appearance().BackgroundColor(), 0x010203);
    EXPECT_EQ(clock.Appearance().HourFont().Color(), 0);
  }
}

TEST_F(ClockFixture, FaceShapeAndSecondsHandOnScreen) {
  form.Show();
  clock.Appearance().SetBackgroundColor(0x0000FF);
  clock.Appearance().SetBackgroundColorTo(clNone);
  clock.SetColor(0x00FF00);
  clock.SetTime(HM(10, 10));
  const TPixelImage circle = clock.PaintToImage();
  // The corner lies outside the round face; the face is red inside the border.
  EXPECT_EQ(circle.Pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
  // This pixel is 30 left of and 30 below the centre, about 42 pixels out: inside the radius of 80
  // and away from both hands, which point upwards at 10:10.
  EXPECT_EQ(circle.Pixel(60, 120) & 0xFFFFFF, 0xFF0000u);
  clock.Appearance().SetShape(wsRect);
  const TPixelImage rect = clock.PaintToImage();
  EXPECT_EQ(rect.Pixel(6, 6) & 0xFFFFFF, 0xFF0000u);
  // The seconds hand belongs to the automatic mode only.
  clock.Settings().SetSecond(false);
  const TPixelImage without = clock.PaintToImage();
  clock.Settings().SetSecond(true);
  EXPECT_TRUE(clock.PaintToImage() == without);
}

TEST_F(ClockFixture, APictureReplacesTheGradientWithItsCornerColourClear) {
  form.Show();
  clock.SetColor(0x00FF00);
  TBitmap picture(20, 20);
  picture.Canvas().Brush().SetColor(clWhite);
  picture.Canvas().FillRect({0, 0, 20, 20});
  picture.Canvas().Brush().SetColor(0x0000FF);
  // Stretched from 20 to 180 pixels the picture grows nine times, so this red square covers 45 to
  // 135. That puts (60, 60) in the red and (20, 140) in the white margin.
  picture.Canvas().FillRect({5, 5, 15, 15});
  TPicture p;
  p.SetGraphic(&picture);
  clock.Appearance().SetPicture(p);
  clock.Appearance().SetBackgroundColor(0xFF0000);
  const TPixelImage image = clock.PaintToImage();
  // The picture's middle stretched over the client area; its white corner lets the control show.
  EXPECT_EQ(image.Pixel(60, 60) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.Pixel(20, 140) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(ClockFixture, TheColouredLabelRollsToTheOtherHalfOnScreen) {
  form.Show();
  clock.SetTime(HM(9, 30));
  // The label keeps its default colour here, unlike in the toggle test, and the new half is
  // expected straight after the click without any ticks from the test.
  const TRect label = clock.GetAMPMRect();
  SimulateClick(clock, TMouseButton::mbLeft, label.Left + 2, label.Top + 2);
  EXPECT_FALSE(clock.IsAM());
  EXPECT_EQ(Hour(clock), 21);
  EXPECT_EQ(changes, 1);
}

TEST_F(ClockFixture, FinishingAnAnimationJumpsToItsTargetOrStopsWhereItIs) {
  clock.SetTime(HM(7, 50));
  clock.WatchKeyDown(VK_END);
  // One tick leaves the move under way, so the jump to 8:00 is the work of FinishAnimation, and it
  // still reports the change once.
  clock.AnimationTimerTick();
  clock.FinishAnimation(true);
  EXPECT_FALSE(clock.Animating());
  EXPECT_NEAR(clock.Time(), HM(8, 0), 1e-9);
  EXPECT_EQ(changes, 1);
  // This move is started but never ticked: dropping it leaves 8:00 and adds nothing to the count.
  clock.WatchKeyDown(VK_PRIOR);
  clock.FinishAnimation(false);
  EXPECT_FALSE(clock.Animating());
  EXPECT_NEAR(clock.Time(), HM(8, 0), 1e-9);
  EXPECT_EQ(changes, 1);
}

TEST_F(ClockFixture, TheHandPointsOverTheLabelOnly) {
  const TRect label = clock.GetAMPMRect();
  SimulateMouseMove(clock, label.Left + 1, label.Top + 1);
  EXPECT_EQ(clock.Cursor(), crHandPoint);
  SimulateMouseMove(clock, 90, 40);
  EXPECT_EQ(clock.Cursor(), crDefault);
  clock.SetShowAMPM(false);
  SimulateMouseMove(clock, label.Left + 1, label.Top + 1);
  EXPECT_EQ(clock.Cursor(), crDefault);
}
