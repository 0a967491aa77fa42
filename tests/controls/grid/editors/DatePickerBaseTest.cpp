// The flat look of the library's date pickers: which frame colour shows when.
#include "controls/grid/editors/DatePickerBase.h"

#include "platform/windows/ThemeParts.h"

#include <gtest/gtest.h>

namespace {
// Paints a picker off screen and compares the pixel at (0, 0), which lies on the frame, with the
// colour expected for a mix of border colour, focus colour, focus, enabled state and flat look.
// Colours are set as TColor values, whose low byte is red, and go through ColorToArgb before they
// are compared with image pixels.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00;

// Passes a pointer to its own flag, so it is declared before the picker and destroyed after it.
// The destructor passes null, so the setting does not leak into later tests.
struct ThemedScope {
  bool on = true;
  ThemedScope() { SetVisualStylesActiveForTesting(&on); }
  ~ThemedScope() { SetVisualStylesActiveForTesting(nullptr); }
};

std::uint32_t Corner(TCustomControl& c) { return c.PaintToImage().Pixel(0, 0); }
}  // namespace

TEST(DatePickerBase, TheFrameTakesTheFocusColourOnlyWhileFocused) {
  struct Case { const char* name; TColor border, focus; bool focused; TColor expected; };
  const Case cases[] = {
      {"border colour", kRed, clNone, false, kRed},
      {"focus colour wins while focused", kRed, kGreen, true, kGreen},
      {"border colour while not focused", kRed, kGreen, false, kRed},
      {"focus colour alone, focused", clNone, kGreen, true, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAsgDateTimePicker p;
    p.SetBounds(0, 0, 120, 22);
    p.SetFlatLook(true);
    p.SetBorderColor(c.border);
    p.FocusBorderColor = c.focus;
    // Called directly, as the picker has no form here to give it real focus.
    if (c.focused) p.HandleFocusChange(true);
    EXPECT_EQ(Corner(p), ColorToArgb(c.expected));
  }
}

TEST(DatePickerBase, ADisabledThemedPickerShowsTheThemedFrameUnlessDisabledBorderIsOn) {
  ThemedScope themed;
  TAsgDateTimePicker p;
  p.SetBounds(0, 0, 120, 22);
  p.SetFlatLook(true);
  p.SetBorderColor(kRed);
  p.SetEnabled(false);
  EXPECT_EQ(Corner(p), ColorToArgb(0xB99D7F));
  p.DisabledBorder = true;
  EXPECT_EQ(Corner(p), ColorToArgb(kRed));
}

TEST(DatePickerBase, WithoutTheFlatLookTheBorderColourIsNotDrawn) {
  TAsgDateTimePicker p;
  p.SetBounds(0, 0, 120, 22);
  p.SetBorderColor(kRed);
  EXPECT_NE(Corner(p), ColorToArgb(kRed));
  TCustomDateTimePicker c;  // its flat look stays off: only the outline of Ctl3D off
  c.SetBounds(0, 0, 120, 22);
  EXPECT_FALSE(c.IsFlatLook());
  EXPECT_FALSE(c.Ctl3D());
}
