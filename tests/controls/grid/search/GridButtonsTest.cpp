// The search panel's speed button and check box: grouping, the check style, the drop-down part,
// the theme's colour preset, the grey glyph and the read-only box.
#include "controls/grid/search/GridButtons.h"

#include "controls/foundation/ThemeBinding.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/ThemeParts.h"

#include <gtest/gtest.h>

namespace {

// Buttons on a shown form.
struct ButtonForm {
  TForm form;
  TCustomControl host;
  TAdvGridButton a, b;
  ButtonForm() {
    form.SetBounds(0, 0, 200, 100);
    host.SetParent(&form);
    host.SetBounds(0, 0, 200, 100);
    a.SetParent(&host);
    b.SetParent(&host);
    a.SetBounds(0, 0, 40, 22);
    b.SetBounds(50, 0, 40, 22);
    // The form is shown and its pending messages are handled before the constructor returns, so
    // the tests send their clicks to buttons already on display.
    form.Show();
    Application()->ProcessMessages();
  }
  // This body runs before the members are destroyed, so the buttons leave the host while all of
  // them are still alive.
  ~ButtonForm() {
    a.SetParent(static_cast<TCustomControl*>(nullptr));
    b.SetParent(static_cast<TCustomControl*>(nullptr));
  }
};

}  // namespace

TEST(AdvGridButton, PressingAGroupedButtonReleasesTheOtherAndADownOneStaysDown) {
  ButtonForm f;
  // A shared index other than 0 makes the two buttons exclude each other.
  f.a.GroupIndex = f.b.GroupIndex = 1;
  int clicks = 0;
  f.b.OnClick = [&](TCustomControl*) { ++clicks; };
  SimulateClick(f.a, TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(f.a.Down());
  SimulateClick(f.b, TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(f.b.Down());
  EXPECT_FALSE(f.a.Down());
  EXPECT_EQ(clicks, 1);
  // Without AllowAllUp a down button cannot be released.
  SimulateClick(f.b, TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(f.b.Down());
  // The click is reported even though the button's state did not change.
  EXPECT_EQ(clicks, 2);
  // Setting this on the pressed button alone is enough for its next click to release it, although
  // no other button of the group is down.
  f.b.AllowAllUp = true;
  SimulateClick(f.b, TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(f.b.Down());
  // Down counts only for grouped or check buttons.
  f.a.GroupIndex = 0;
  // Index 0 puts the button in no group and its style is not tasCheck, so the request to go down
  // has no effect.
  f.a.SetDown(true);
  EXPECT_FALSE(f.a.Down());
}

TEST(AdvGridButton, ACheckButtonTogglesOnEveryClickAndAReleaseOutsideDoesNotClick) {
  ButtonForm f;
  f.a.Style = tasCheck;
  int clicks = 0;
  f.a.OnClick = [&](TCustomControl*) { ++clicks; };
  SimulateClick(f.a, TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(f.a.Down());
  SimulateClick(f.a, TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(f.a.Down());
  // The press lands inside, but the release at x = 100 is well past the button's width of 40. The
  // button neither toggles nor clicks, so the count stays at the two earlier clicks.
  SimulateMouseDown(f.a, TMouseButton::mbLeft, 5, 5);
  SimulateMouseUp(f.a, TMouseButton::mbLeft, 100, 5);
  EXPECT_FALSE(f.a.Down());
  EXPECT_EQ(clicks, 2);
}

TEST(AdvGridButton, PressingTheDropDownPartDropsDownWithoutAClick) {
  ButtonForm f;
  f.a.DropDownButton = true;
  int clicks = 0, drops = 0;
  f.a.OnClick = [&](TCustomControl*) { ++clicks; };
  f.a.OnDropDown = [&](TAdvGridButton*) { ++drops; };
  // The button is 40 wide, so its drop-down part begins at x = 28: 35 falls inside it, and the 5
  // used below falls in the main part.
  SimulateClick(f.a, TMouseButton::mbLeft, 35, 5);  // the right 12 pixels
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 0);
  SimulateClick(f.a, TMouseButton::mbLeft, 5, 5);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 1);
}

// A scheme name that is not among the known ones falls back to the plain button face colour, as
// the last case shows.
TEST(AdvGridButton, ThemeAdaptionPicksThePresetOfTheColourScheme) {
  struct Case {
    const char16_t* scheme;
    TColor color;
  };
  const Case cases[] = {{u"NormalColor", 0xFDEADA}, {u"HomeStead", 0xCFF0EA}, {u"Metallic", 0xECE2E1},
                        {u"Other", clBtnFace}};
  const bool active = true;
  // The override is global and would outlast the test, so both overrides are taken back at the end
  // by passing null.
  SetVisualStylesActiveForTesting(&active);
  for (const Case& k : cases) {
    SCOPED_TRACE(StringToUtf8(k.scheme));
    const String scheme = k.scheme;
    // The scheme name has to be in place before SetAutoThemeAdapt turns adaption on for the new
    // button below.
    SetVisualStyleColorNameForTesting(&scheme);
    TAdvGridButton b;
    b.SetAutoThemeAdapt(true);
    EXPECT_EQ(b.Color(), k.color);
    EXPECT_EQ(b.Rounded, false);
  }
  SetVisualStyleColorNameForTesting(nullptr);
  SetVisualStylesActiveForTesting(nullptr);
}

TEST(AdvGridButton, TheDisabledGlyphIsGreyAndTheShadowFollowsTheShape) {
  // One opaque and one transparent pixel show both the colour conversion and that the shape is
  // kept.
  TPixelImage glyph(2, 1);
  glyph.SetPixel(0, 0, 0xFF0000FFu);  // blue: average 85
  glyph.SetPixel(1, 0, 0x00000000u);  // transparent
  TAdvGridButton b;
  b.SetGlyph(glyph);
  // The average is (255 + 0 + 0) / 3 = 85, its half is cut to 42, and 96 + 42 = 138, which is 8A
  // in each colour byte.
  EXPECT_EQ(b.GlyphDisabled.Pixel(0, 0), 0xFF8A8A8Au);  // 96 + 85 / 2 = 138
  // The shift leaves just the alpha byte; which grey lies under a transparent pixel is left open.
  EXPECT_EQ(b.GlyphDisabled.Pixel(1, 0) >> 24, 0u);
  // The shadow has one flat grey wherever the glyph is opaque and nothing elsewhere.
  EXPECT_EQ(b.ShadowGlyph().Pixel(0, 0), 0xFF808080u);
  EXPECT_EQ(b.ShadowGlyph().Pixel(1, 0), 0u);
  // Turning shading off also drops the shadow picture already made.
  b.SetShaded(false);
  EXPECT_TRUE(b.ShadowGlyph().Empty());
}

TEST(AdvCheckBox, AReadOnlyBoxDoesNotToggleButStillClicks) {
  TForm form;
  form.SetBounds(0, 0, 200, 60);
  TAdvCheckBox box;
  box.SetParent(&form);
  form.Show();
  Application()->ProcessMessages();
  int clicks = 0;
  box.OnClick = [&](TCustomControl*) { ++clicks; };
  SimulateClick(box, TMouseButton::mbLeft, 5, 8);
  EXPECT_TRUE(box.Checked());
  box.ReadOnly = true;
  // The box is checked by now, so a toggle would clear it. It stays checked, yet the handler runs
  // a second time.
  SimulateClick(box, TMouseButton::mbLeft, 5, 8);
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 2);
  box.ReadOnly = false;
  // The key goes to the box, so it takes the focus first; space then toggles it like a click.
  box.SetFocus();
  SimulateKey(box, VK_SPACE, 0, u" ");
  EXPECT_FALSE(box.Checked());
  // Takes the box off the form while both locals are still alive.
  box.SetParent(static_cast<TCustomControl*>(nullptr));
}
