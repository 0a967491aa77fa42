// The track bar: value rules, geometry, keys, wheel, mouse, repeat timer, rating mode, settings
// and style presets.
#include "controls/panels/TrackBar.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/HandleException.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

namespace {

// A picture of the given size in one colour (PNG bytes).
void LoadSolid(TGDIPPicture& picture, int width, int height, std::uint32_t argb = 0xFF3366CCu) {
  // The picture is filled by encoding an image to PNG and loading it back, so the bar gets it
  // through the ordinary stream path. The argb value carries alpha in its top byte; both colours
  // used in these tests are opaque.
  TPixelImage image(width, height);
  image.Fill(argb);
  std::string png;
  // ASSERT_EQ returns from this helper alone, which is why the function must return void. After a
  // failed encode the calling test carries on with its picture not loaded.
  ASSERT_EQ(EncodeImage(image, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  TMemoryStream s(png);
  picture.LoadFromStream(s);
}

// Counts OnChange calls. The handler captures this, so a copied or moved fixture would still count
// into the old object. Setup calls count too, so tests zero changes just before the step they
// measure.
struct TBarFixture {
  TAdvTrackBar bar;
  int changes = 0;
  TBarFixture() {
    bar.OnChange = [this](TCustomTrackBar*) { ++changes; };
  }
};

}  // namespace

TEST(TrackBarValue, PositionClampsAndNotifiesOnRequestNotOnResult) {
  TBarFixture f;
  f.bar.SetMin(1);
  f.bar.SetMax(100);
  f.bar.SetPosition(90);
  f.changes = 0;
  f.bar.SetPosition(150);
  EXPECT_EQ(f.bar.Position(), 100);
  EXPECT_EQ(f.changes, 1);
  // The equality test precedes the clamp: 150 again still notifies, 100 does not.
  f.bar.SetPosition(150);
  EXPECT_EQ(f.changes, 2);
  // The stored value is already 100, so this request equals it and returns before any
  // notification.
  f.bar.SetPosition(100);
  EXPECT_EQ(f.changes, 2);
  f.bar.SetPosition(-5);
  EXPECT_EQ(f.bar.Position(), 1);
}

TEST(TrackBarValue, BoundsPushPositionAndDesignTimeIsQuiet) {
  TBarFixture f;
  // Max has to go up first: the default range ends at 10 and would cut the 15 down to 10.
  f.bar.SetMax(20);
  f.bar.SetPosition(15);
  f.changes = 0;
  // Lowering Max below the position of 15 pulls it to 10 and notifies once, just as a direct
  // position change would.
  f.bar.SetMax(10);
  EXPECT_EQ(f.bar.Position(), 10);
  EXPECT_EQ(f.changes, 1);
  f.bar.SetPosition(5);
  f.bar.SetMin(7);
  EXPECT_EQ(f.bar.Position(), 7);
  // With Max below Min every request from Min up gives Max.
  f.bar.SetMin(12);
  EXPECT_EQ(f.bar.Position(), 10);
  f.changes = 0;
  f.bar.Designing = true;
  // The position is 10 and 11 differs from it, so the equality test lets the request through and
  // it would normally notify even though the clamp gives 10 again. The zero count therefore comes
  // from Designing alone.
  f.bar.SetPosition(11);
  EXPECT_EQ(f.changes, 0);
  EXPECT_EQ(TCustomTrackBar::Version(), u"1.6.5.0");
}

// The lefts follow from the sizes. The track spans 3 to 147, and the 10 pixel thumb leaves 134
// pixels of travel, or 33.5 per value with Max 4. Halves go to the even number: value 1 gives
// 33.5, so 34 and left 37, while value 3 gives 100.5, so 100 and left 103. Rounding halves up
// would give 104 and fail the fourth row.
TEST(TrackBarGeometry, ThumbRectanglesOfTheDefaultBar) {
  TAdvTrackBar bar;
  EXPECT_EQ(bar.Width(), 150);
  EXPECT_EQ(bar.Height(), 26);
  bar.SetMax(4);
  struct {
    int position;
    TRect thumb;
  } rows[] = {{0, {3, 7, 13, 22}},
              {1, {37, 7, 47, 22}},
              {2, {70, 7, 80, 22}},
              {3, {103, 7, 113, 22}},
              {4, {137, 7, 147, 22}}};
  for (auto& row : rows) {
    SCOPED_TRACE(row.position);
    bar.SetPosition(row.position);
    EXPECT_EQ(bar.ThumbRect(), row.thumb);
  }
  EXPECT_EQ(bar.GetTrackRect(), (TRect{3, 13, 147, 23}));
  EXPECT_EQ(bar.GetSliderRect(), (TRect{3, 13, 147, 15}));
  TRect bottom;
  bar.GetBottomTickRect(bottom);
  EXPECT_EQ(bottom, (TRect{8, 22, 142, 26})) << "slider bottom - 1 + spacing, inset by width div 2";
  TRect top;
  bar.GetTopTickRect(top);
  EXPECT_EQ(top, kNullRect);
}

TEST(TrackBarGeometry, VerticalBarRunsFromTheBottomAndOrientationSwapsSize) {
  TAdvTrackBar bar;
  bar.SetOrientation(trVertical);
  EXPECT_EQ(bar.Width(), 26);
  EXPECT_EQ(bar.Height(), 150);
  bar.SetMax(4);
  bar.SetPosition(0);
  TRect at0 = bar.ThumbRect();
  // 147 is the height of 150 less the 3 pixel inset. The minimum sits at the lower end, so the
  // thumb's bottom is checked here and its top at the maximum.
  EXPECT_EQ(at0.Bottom, 147);
  bar.SetPosition(4);
  EXPECT_EQ(bar.ThumbRect().Top, 3);
  // While loading the size stays.
  TAdvTrackBar loading;
  loading.BeginLoading();
  loading.SetOrientation(trVertical);
  EXPECT_EQ(loading.Width(), 150);
}

TEST(TrackBarGeometry, LabelAndButtonsShapeTheTrack) {
  TAdvTrackBar bar;
  bar.SetBounds(0, 0, 200, 60);
  bar.TrackLabel().SetVisible(true);
  TRect label = bar.GetLabelRect(false);
  EXPECT_EQ(label.Top, 13);
  // The label's height depends on the font, so it is read from the bar instead of being written as
  // a number. The track begins one pixel below the label.
  EXPECT_EQ(bar.GetTrackRect().Top, 3 + 10 + label.Height() + 1);
  bar.Buttons().SetVisible(true);
  // Inset 3, button 20 and gap 2 put the left edge at 25; the right edge mirrors this from 197,
  // giving 175.
  EXPECT_EQ(bar.GetTrackRect().Left, 3 + 20 + 2);
  EXPECT_EQ(bar.GetTrackRect().Right, 197 - 20 - 2);
  bar.TrackLabel().SetVisible(false);
  EXPECT_EQ(bar.GetLabelRect(true), kNullRect);
}

TEST(TrackBarGeometry, NoFreeTrackLengthKeepsThePosition) {
  TAdvTrackBar bar;
  // A width of 14 less 3 pixels on each side leaves 8, less than the 10 pixel thumb, so there is
  // no travel to turn a point into a value.
  bar.SetBounds(0, 0, 14, 26);
  bar.SetMax(10);
  bar.SetPosition(4);
  EXPECT_EQ(bar.PositionAtPoint(5, 10, false), 4);
  EXPECT_EQ(bar.PositionAtPoint(5, 10, true), 4);
}

// Each row starts at 5 in the default range of 0 to 10 with a page of 3, so page up gives 8 and
// page down gives 2. Home and End go to an end of the bar, not to a value: on a vertical bar the
// top is the maximum, so Home gives 10.
TEST(TrackBarKeys, KeysFollowTheOrientationAndShiftDoesNothing) {
  struct {
    const char* name;
    TTrackBarOrientation orientation;
    TKey key;
    TShiftState shift;
    int expected;
  } rows[] = {
      {"home horizontal", trHorizontal, VK_HOME, 0, 0},
      {"end horizontal", trHorizontal, VK_END, 0, 10},
      {"home vertical", trVertical, VK_HOME, 0, 10},
      {"end vertical", trVertical, VK_END, 0, 0},
      {"page up", trHorizontal, VK_PRIOR, 0, 8},
      {"page down", trVertical, VK_NEXT, 0, 2},
      {"right", trHorizontal, VK_RIGHT, 0, 6},
      {"down", trVertical, VK_DOWN, 0, 4},
      {"shift right", trHorizontal, VK_RIGHT, ssShift, 5},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    TAdvTrackBar bar;
    bar.SetOrientation(row.orientation);
    bar.SetPageSize(3);
    bar.SetPosition(5);
    SimulateKey(bar, row.key, row.shift);
    EXPECT_EQ(bar.Position(), row.expected);
  }
}

TEST(TrackBarKeys, KeyDownHandlerThatClearsTheKeySuppressesIt) {
  TAdvTrackBar bar;
  // The key arrives by reference and the bar looks at it again after the handler. Without the
  // handler VK_RIGHT would move the position to 1.
  bar.OnKeyDown = [](TCustomControl*, TKey& key, TShiftState) { key = 0; };
  SimulateKey(bar, VK_RIGHT);
  EXPECT_EQ(bar.Position(), 0);
}

TEST(TrackBarWheel, WheelStepsAndAHandlerCanRefuse) {
  TAdvTrackBar bar;
  bar.SetPosition(5);
  SimulateMouseWheel(bar, 120, 10, 10);
  EXPECT_EQ(bar.Position(), 6);
  SimulateMouseWheel(bar, -120, 10, 10);
  EXPECT_EQ(bar.Position(), 5);
  bar.OnMouseWheelUp = [](TCustomTrackBar*, int, int&, bool& allow) { allow = false; };
  SimulateMouseWheel(bar, 120, 10, 10);
  EXPECT_EQ(bar.Position(), 5);
}

TEST(TrackBarMouse, MoveOnClickJumpsStepPagesTowardsTheClick) {
  TAdvTrackBar bar;
  bar.SetMax(10);
  bar.SetPageSize(2);
  bar.MoveOnClick = mcMove;
  // The thumb's centre travels from 8 to 142, so x = 120 lies 112/134 of the way along, a little
  // over 8 of 10.
  SimulateClick(bar, TMouseButton::mbLeft, 120, 14);
  int jumped = bar.Position();
  EXPECT_GE(jumped, 8);
  bar.SetPosition(0);
  bar.MoveOnClick = mcStep;
  SimulateMouseDown(bar, TMouseButton::mbLeft, 120, 14);
  EXPECT_EQ(bar.Position(), 2);
  // Each firing can move one page of 2, so three of them get from 2 to 8. The remaining ones check
  // that the bar does not run on past the click.
  for (int i = 0; i < 10; ++i) FireTimersForTesting();
  SimulateMouseUp(bar, TMouseButton::mbLeft, 120, 14);
  // Walks until the thumb is within one step of the click.
  EXPECT_GE(bar.Position(), jumped - 1);
  EXPECT_LE(bar.Position(), jumped + 1);
  EXPECT_FALSE(bar.RepeatTimer()->Enabled());
}

TEST(TrackBarMouse, DraggingTheThumbFollowsTheMouse) {
  TAdvTrackBar bar;
  bar.SetMax(4);
  bar.SetPosition(1);
  // At value 1 the thumb covers x 37 to 47, so x = 40 grabs it instead of clicking the track.
  SimulateMouseDown(bar, TMouseButton::mbLeft, 40, 14);
  EXPECT_TRUE(bar.Dragging());
  EXPECT_TRUE(bar.ThumbPressed());
  // One value is 33.5 pixels wide, so a 66 pixel drag is almost two values and takes 1 to 3.
  SimulateMouseMove(bar, 40 + 66, 14, ssLeft);
  EXPECT_EQ(bar.Position(), 3);
  SimulateMouseUp(bar, TMouseButton::mbLeft, 106, 14);
  EXPECT_FALSE(bar.Dragging());
  EXPECT_FALSE(bar.ThumbPressed());
}

TEST(TrackBarMouse, HeldButtonRepeatsOnTheTimerAndStepsOnceOnRelease) {
  TAdvTrackBar bar;
  bar.SetBounds(0, 0, 200, 30);
  bar.SetMax(50);
  bar.Buttons().SetVisible(true);
  // Read after the bounds and the buttons are set, since both decide where the button lies.
  TRect mx = bar.GetMaxButtonRect();
  int x = mx.Left + 5, y = mx.Top + 5;
  SimulateMouseMove(bar, x, y);
  SimulateMouseDown(bar, TMouseButton::mbLeft, x, y);
  EXPECT_TRUE(bar.MaxButtonPressed());
  EXPECT_EQ(bar.Position(), 0) << "a press alone changes nothing";
  ASSERT_NE(bar.RepeatTimer(), nullptr);
  // The first wait is 400 and later ones 100, so a short click does not start repeating. The
  // interval changes in the first firing.
  EXPECT_EQ(bar.RepeatTimer()->Interval(), 400u);
  FireTimersForTesting();
  EXPECT_EQ(bar.Position(), 1);
  EXPECT_EQ(bar.RepeatTimer()->Interval(), 100u);
  FireTimersForTesting();
  EXPECT_EQ(bar.Position(), 2);
  SimulateMouseUp(bar, TMouseButton::mbLeft, x, y);
  EXPECT_EQ(bar.Position(), 3) << "one step on release over the button";
  EXPECT_FALSE(bar.RepeatTimer()->Enabled());
  // Leaving a hot, pressed button clears both: the release steps no more.
  SimulateMouseDown(bar, TMouseButton::mbLeft, x, y);
  SimulateMouseMove(bar, 100, 15, ssLeft);
  EXPECT_FALSE(bar.MaxButtonPressed());
  // This release is over the button again, yet does not step: what counts is the pressed state
  // that the move cleared, not the release point alone.
  SimulateMouseUp(bar, TMouseButton::mbLeft, x, y);
  EXPECT_EQ(bar.Position(), 3);
}

TEST(TrackBarRating, ClickOnAPictureRatesAndLeftOfTheFirstClears) {
  TAdvTrackBar bar;
  bar.SetBounds(0, 0, 150, 40);
  bar.SetMax(5);
  LoadSolid(bar.RateActive(), 16, 16);
  LoadSolid(bar.RateInActive(), 16, 16, 0xFFCCCCCCu);
  ASSERT_TRUE(bar.IsRateMode());
  TRect first = bar.GetRateRect(1), third = bar.GetRateRect(3);
  // Pictures are numbered from 1 and stand side by side without a gap, so the third starts two
  // widths of 16 after the first.
  EXPECT_EQ(third.Left, first.Left + 32);
  SimulateClick(bar, TMouseButton::mbLeft, third.Left + 4, third.Top + 4);
  EXPECT_EQ(bar.Position(), 3);
  SimulateClick(bar, TMouseButton::mbLeft, first.Left - 2, first.Top + 4);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.GetRateRect(0), kNullRect);
}

TEST(TrackBarLabel, FormatAndHandlerMakeTheText) {
  TAdvTrackBar bar;
  bar.SetPosition(7);
  bar.TrackLabel().SetVisible(true);
  bar.TrackLabel().SetFormat(u"%d%%");
  TRect exact = bar.GetLabelRect(true);
  EXPECT_GT(exact.Width(), 5);
  bar.OnGetTrackLabelText = [](TCustomTrackBar*, int pos, String& v) { v = u"Q" + IntToStr(pos); };
  int changes = 0;
  bar.TrackLabel().OnChange = [&](TTrackBarSettings*) { ++changes; };
  bar.TrackLabel().SetFormat(u"%d%%");
  EXPECT_EQ(changes, 0) << "an equal format is no change";
}

TEST(TrackBarSettings, PicturesOverrideSizes) {
  TAdvTrackBar bar;
  LoadSolid(bar.Thumb().Picture(), 12, 20);
  EXPECT_EQ(bar.Thumb().Width(), 12);
  EXPECT_EQ(bar.Thumb().Size(), 20);
  bar.Thumb().SetWidth(30);
  EXPECT_EQ(bar.Thumb().Width(), 12) << "ignored while the picture holds an image";
  // Emptying the picture gives the width back to the setter, so the same call that was ignored
  // above now takes effect.
  bar.Thumb().Picture().Assign(nullptr);
  bar.Thumb().SetWidth(30);
  EXPECT_EQ(bar.Thumb().Width(), 30);

  LoadSolid(bar.Slider().Picture(), 40, 6);
  EXPECT_EQ(bar.Slider().Size(), 6);
  EXPECT_EQ(bar.Slider().BorderColor(), clNone);

  LoadSolid(bar.Buttons().MaxPicture(), 18, 14);
  // The button's size comes from the picture's width of 18, not its height of 14.
  EXPECT_EQ(bar.Buttons().Size(), 18);
  bar.Buttons().SetSize(5);
  EXPECT_EQ(bar.Buttons().Size(), 18);
}

TEST(TrackBarSettings, AssignCopiesItsOwnClassOnly) {
  TTrackBarThumb a, b;
  TTrackBarSlider s;
  b.SetColor(0x123456);
  b.SetShowAtMinMax(false);
  a.Assign(b);
  EXPECT_EQ(a.Color(), 0x123456);
  EXPECT_TRUE(a.ShowAtMinMax()) << "ShowAtMinMax is not copied";
  EXPECT_NO_THROW(a.Assign(s));
  // The two directions differ: a thumb accepts a slider without an exception, but a slider refuses
  // a thumb.
  EXPECT_THROW(s.Assign(a), EConvertError);
  TTrackBarLabel l1, l2;
  l2.SetSpacing(9);
  l2.SetFormat(u"x %d");
  l1.Assign(l2);
  EXPECT_EQ(l1.Format(), u"x %d");
  // The label copies its format but keeps its own spacing, 4 here and not the 9 of the source.
  EXPECT_EQ(l1.Spacing(), 4);
}

TEST(TrackBarSettings, TickChangesRecomputeTheTextHeight) {
  TAdvTrackBar bar;
  int before = bar.TickTextHeight();
  // The font is changed through the nested object, not through a setter of the bar, so the change
  // must travel up for the stored text height to be renewed.
  bar.TickMark().Font().SetSize(20);
  EXPECT_GT(bar.TickTextHeight(), before);
}

TEST(TrackBarStyles, PresetsSetColoursAndClearPictures) {
  TAdvTrackBar bar;
  LoadSolid(bar.Thumb().PictureHot(), 5, 5);
  bar.Buttons().SetSpacing(7);
  TColor before = bar.Thumb().Color();
  // Even tsCustom has effects: it drops the pictures and puts the button spacing back from 7 to 2,
  // but leaves the colours alone.
  bar.SetComponentStyle(tsCustom);
  EXPECT_TRUE(bar.Thumb().PictureHot().Empty());
  EXPECT_EQ(bar.Buttons().Spacing(), 2);
  EXPECT_EQ(bar.Thumb().Color(), before);

  bar.SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(bar.TickMark().Color(), 0xC29674);
  EXPECT_EQ(bar.Slider().BorderColor(), 0xC29674);

  bar.SetComponentStyle(tsOffice2010Blue);
  EXPECT_EQ(bar.Buttons().ColorMirror, 0xEAD9CD);
  EXPECT_EQ(bar.Buttons().ColorMirrorTo, 0xEAD9CD);
  EXPECT_EQ(bar.Thumb().ColorMirror(), clNone);
  EXPECT_EQ(bar.Thumb().BorderColorDown(), 0x2C78C2);
  EXPECT_EQ(bar.Buttons().BorderColorDown(), 0x2C78C2);

  bar.SetComponentStyle(tsOffice2003Blue);
  EXPECT_EQ(bar.Buttons().BorderColor(), 0x9C613B);
  EXPECT_EQ(bar.Thumb().ColorHot(), 0xCCF4FF);
}

TEST(TrackBarPaint, PaintsEveryShapeWithoutFault) {
  // The loop walks the enum's numeric values, so a shape declared outside tsPointer to
  // tsTriangleRight would not be painted here.
  for (int shape = tsPointer; shape <= tsTriangleRight; ++shape) {
    for (TTrackBarOrientation o : {trHorizontal, trVertical}) {
      SCOPED_TRACE(shape);
      TAdvTrackBar bar;
      bar.SetOrientation(o);
      bar.Thumb().SetShape(static_cast<TThumbShape>(shape));
      bar.TickMark().SetPosition(tmBoth);
      bar.TickMark().SetShowText(true);
      bar.Buttons().SetVisible(true);
      bar.TrackLabel().SetVisible(true);
      bar.SetMax(20);
      bar.SetPosition(7);
      TPixelImage shot = bar.PaintToImage();
      int drawn = 0;
      for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) drawn += (shot.Pixel(x, y) >> 24) != 0;
      // Counts pixels with non-zero alpha. The limit only shows that something was drawn; it does
      // not check the shape itself.
      EXPECT_GT(drawn, 100);
    }
  }
}

TEST(TrackBarValue, ExceptionInOnChangeIsReportedAndTheValueStays) {
  TAdvTrackBar bar;
  bar.OnChange = [](TCustomTrackBar*) { throw Exception(u"handler failed"); };
  int reported = 0;
  // The handler is application-wide and the lambda refers to the local counter, so the old one has
  // to be put back before this test returns.
  TExceptionHandler old = SetApplicationExceptionHandler([&](std::exception_ptr) { ++reported; });
  bar.SetPosition(4);
  SimulateKey(bar, VK_RIGHT);
  SetApplicationExceptionHandler(old);
  // One report comes from the direct SetPosition and one from the key. The exception does not
  // leave SetPosition, and 4 was kept, since the key then steps to 5.
  EXPECT_EQ(reported, 2);
  EXPECT_EQ(bar.Position(), 5);
}

TEST(TrackBarPaint, TicksLineUpWithTheThumbOnANarrowBar) {
  TAdvTrackBar bar;
  // With 44 pixels of travel for 7 values a step is about 6.29 pixels, so ticks and thumb agree at
  // each value only if both round the same way.
  bar.SetBounds(0, 0, 60, 26);
  bar.SetMax(7);
  bar.SetColor(clWhite);
  bar.SetTransparent(false);
  TRect bottom;
  bar.GetBottomTickRect(bottom);
  for (int v = 0; v <= 7; ++v) {
    SCOPED_TRACE(v);
    bar.SetPosition(v);
    TRect thumb = bar.ThumbRect();
    TPixelImage shot = bar.PaintToImage();
    int x = thumb.Left + bar.Thumb().Width() / 2;
    // This row is the lowest of the tick area, below the thumb, so the thumb cannot cover the
    // tick; the opaque white background keeps a black pixel from being anything else.
    EXPECT_EQ(shot.Pixel(x, bottom.Bottom - 1), 0xFF000000u) << "a tick under the thumb's centre";
  }
}
