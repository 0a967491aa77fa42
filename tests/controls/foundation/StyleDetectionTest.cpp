// Office / XP colour-scheme detection over a settings source, the visual-styles binding and the
// notifier's handle list.
#include "controls/foundation/StyleDetection.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/windows/ThemeParts.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs the theme detection against inputs the tests control: a fake settings source, a forced
// visual-styles state and a forced colour name. Office settings are tried through the source, and
// without one the colour name decides. These overrides are set through free functions and outlast
// a single call, so each test puts them back to null, partly through TSourceScope. The last two
// tests cover the handle list, the notifier and loading and unloading the theme binding.
const String k14 = u"Software\\Microsoft\\Office\\14.0\\Common";
const String k12 = u"Software\\Microsoft\\Office\\12.0\\Common";

// Keys with their "Theme" values (absent value: no entry in values).
struct TFakeSource : TThemeSettingsSource {
  // A key can be listed in keys yet have no entry here, which is how a test models an Office key
  // without a theme value.
  std::map<String, int> values;
  std::vector<String> keys;
  bool KeyExists(const String& key) const override {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  bool ReadInteger(const String& key, const String& name, int& value) const override {
    auto it = values.find(key);
    // Fails for any other value name and leaves the caller's variable untouched.
    if (name != u"Theme" || it == values.end()) return false;
    value = it->second;
    return true;
  }
};

// Installs a source for one block and, on leaving it, clears both the source and the forced colour
// name, even when an assertion ends the test early.
struct TSourceScope {
  explicit TSourceScope(const TThemeSettingsSource* s) { SetThemeSettingsSource(s); }
  ~TSourceScope() {
    SetThemeSettingsSource(nullptr);
    SetVisualStyleColorNameForTesting(nullptr);
  }
};

}  // namespace

TEST(StyleDetection, OfficeSettingsDecideTheScheme) {
  struct Case {
    std::vector<String> keys;
    std::map<String, int> values;
    TOfficeTheme expected;
  };
  // Values 1, 2 and 3 select blue, silver and black for either version. A key whose value is
  // outside that range ends in otXPBlue, while no key at all gives otClassic.
  const Case cases[] = {
      {{k14, k12}, {{k14, 1}, {k12, 3}}, otOffice2010Blue},
      {{k14}, {{k14, 2}}, otOffice2010Silver},
      {{k14}, {{k14, 3}}, otOffice2010Black},
      {{k14, k12}, {{k14, 4}, {k12, 1}}, otXPBlue},  // 14.0 decides even when unknown
      {{k14, k12}, {{k12, 2}}, otOffice2007Silver},  // 14.0 without a value: 12.0 next
      {{k12}, {{k12, 1}}, otOffice2007Blue},
      {{k12}, {{k12, 3}}, otOffice2007Black},
      {{k12}, {{k12, 0}}, otXPBlue},
      {{}, {}, otClassic},
  };
  LoadUxThemeApi();
  for (const Case& c : cases) {
    TFakeSource source;
    source.keys = c.keys;
    source.values = c.values;
    // Declared after source, so it is destroyed first and the pointer is withdrawn while source
    // still exists.
    TSourceScope scope(&source);
    EXPECT_EQ(DetectOfficeTheme(), c.expected);
  }
  EXPECT_EQ(DetectOfficeTheme(), otClassic);  // no source at all
}

TEST(StyleDetection, XPColourNamesAndInstalledVersion) {
  LoadUxThemeApi();
  bool active = true;
  SetVisualStylesActiveForTesting(&active);
  // With no settings source the Office lookup finds nothing, so the colour name alone decides the
  // theme below.
  TSourceScope scope(nullptr);
  struct Case { String name; int scheme; TOfficeTheme theme; };
  for (const Case& c : {Case{u"NormalColor", 1, otXPBlue}, Case{u"Normal", 1, otXPBlue},
                        Case{u"HomeStead", 2, otXPOlive}, Case{u"Metallic", 3, otXPSilver},
                        Case{u"", 0, otClassic}, Case{u"Royale", 0, otClassic}}) {
    SetVisualStyleColorNameForTesting(&c.name);
    EXPECT_EQ(GetXPColorScheme(), c.scheme);
    EXPECT_EQ(DetectOfficeTheme(), c.theme);
  }
  active = false;
  SetVisualStylesActiveForTesting(&active);
  String normal = u"NormalColor";
  SetVisualStyleColorNameForTesting(&normal);
  // A recognised name counts for nothing while visual styles are inactive.
  EXPECT_EQ(GetXPColorScheme(), 0);
  SetVisualStylesActiveForTesting(nullptr);

  TFakeSource source;
  SetThemeSettingsSource(&source);
  EXPECT_EQ(InstalledOfficeVersion(), 0);
  // The version follows from the General subkey alone: 12.0 gives 1, and 14.0 gives 2 even with
  // 12.0 present.
  source.keys = {k12 + u"\\General"};
  EXPECT_EQ(InstalledOfficeVersion(), 1);
  source.keys.push_back(k14 + u"\\General");
  EXPECT_EQ(InstalledOfficeVersion(), 2);
  // No theme value is stored, which reads as -1 and so stays distinct from a stored 0.
  EXPECT_EQ(ReadOfficeThemeValue(k14), -1);
}

TEST(StyleDetection, FontProbesHandlesAndNotifier) {
  EXPECT_EQ(DefaultUiFontName(), u"Segoe UI");
  THandleList list;
  int a = 0, b = 0;
  list.Add(&a);
  list.Add(&b);
  EXPECT_TRUE(list.HasValue(&b));
  list.DeleteValue(&a);
  list.DeleteValue(&a);  // absent: nothing
  EXPECT_EQ(list.Count(), 1);
  // Removing the first handle moves the second down to index 0.
  EXPECT_EQ(list.GetInteger(0), &b);
  EXPECT_EQ(&ThemeNotifierInstance(), &ThemeNotifierInstance());
  EXPECT_FALSE(ThemeNotifierInstance().Monitoring());
}

TEST(ThemeBinding, LoadAndUnload) {
  // Earlier tests may have loaded the binding, so this one starts by unloading it.
  UnloadUxThemeApi();
  UnloadUxThemeApi();  // without a load: nothing
  EXPECT_FALSE(UxThemeLoaded());
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, u"window"), nullptr);
  LoadUxThemeApi();
  LoadUxThemeApi();
  EXPECT_TRUE(UxThemeLoaded());
  bool active = true;
  SetVisualStylesActiveForTesting(&active);
  EXPECT_TRUE(IsThemeActive());
  // a themed push button draws into the canvas's bitmap
  TBitmap bmp(40, 20);
  // The red ground makes the button visible to the check: the centre pixel must no longer be red
  // after drawing.
  bmp.Canvas().Brush().SetColor(clRed);
  bmp.Canvas().FillRect({0, 0, 40, 20});
  HTHEME theme = OpenThemeData(nullptr, u"button");
  DrawThemeBackground(theme, bmp.Canvas(), BP_PUSHBUTTON, TS_NORMAL, {0, 0, 40, 20});
  CloseThemeData(theme);
  EXPECT_NE(bmp.Image().Pixel(20, 10), 0xFFFF0000u);
  SetVisualStylesActiveForTesting(nullptr);
}
