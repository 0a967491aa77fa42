// Style detection and the notifier stand-in.
#include "controls/foundation/StyleDetection.h"

#include "controls/foundation/ThemeBinding.h"

#include <algorithm>

namespace {
// Reports the Office or XP colour scheme by asking the settings source, newest Office first, and
// falling back to the active theme's colour name. Only the source's pointer is kept, so it must
// stay alive while it is set. Without a source the Office probes answer 0 and -1, and the theme
// alone decides.
constexpr char16_t kOffice14[] = u"Software\\Microsoft\\Office\\14.0\\Common";
constexpr char16_t kOffice12[] = u"Software\\Microsoft\\Office\\12.0\\Common";

const TThemeSettingsSource*& Source() {
  static const TThemeSettingsSource* source = nullptr;
  return source;
}

TThemeNotifier*& Instance() {
  static TThemeNotifier* instance = nullptr;
  return instance;
}
}  // namespace

bool IsComCtl6OrLater() { return true; }
bool IsWinXPOrLater() { return true; }
bool IsWinVistaOrLater() { return true; }
String DefaultUiFontName() { return IsWinVistaOrLater() ? u"Segoe UI" : u"Tahoma"; }

void SetThemeSettingsSource(const TThemeSettingsSource* source) { Source() = source; }

int InstalledOfficeVersion() {
  const TThemeSettingsSource* s = Source();
  if (!s) return 0;
  if (s->KeyExists(String(kOffice14) + u"\\General")) return 2;
  if (s->KeyExists(String(kOffice12) + u"\\General")) return 1;
  return 0;
}

int ReadOfficeThemeValue(const String& keyPath) {
  const TThemeSettingsSource* s = Source();
  int value = 0;
  if (!s || !s->KeyExists(keyPath) || !s->ReadInteger(keyPath, u"Theme", value)) return -1;
  return value;
}

int GetXPColorScheme() {
  if (!IsWinXPOrLater() || !UxThemeLoaded() || !IsThemeActive() || !IsComCtl6OrLater()) return 0;
  String colour = GetCurrentThemeColorName();
  // An empty name has to leave here, because it would be found in the first literal and return 1.
  // The search looks for the colour inside the literal, so "Normal" matches "NormalColor".
  if (colour.empty()) return 0;
  auto within = [&](std::u16string_view literal) {
    return literal.find(colour) != std::u16string_view::npos;
  };
  if (within(u"NormalColor")) return 1;
  if (within(u"HomeStead")) return 2;
  if (within(u"Metallic")) return 3;
  return 0;
}

TOfficeTheme DetectOfficeTheme() {
  int v = ReadOfficeThemeValue(kOffice14);
  // otOffice2010Blue is 7, so a Theme of 3 gives 7 + 3 - 1 = 9, otOffice2010Black. The three 2010
  // tones must stay consecutive in the enum.
  if (v >= 1 && v <= 3) return static_cast<TOfficeTheme>(otOffice2010Blue + v - 1);
  // A value that is present but outside 1 to 3 settles on blue without a look at the 2007 key.
  if (v != -1) return otXPBlue;
  v = ReadOfficeThemeValue(kOffice12);
  if (v >= 1 && v <= 3) return static_cast<TOfficeTheme>(otOffice2007Blue + v - 1);
  if (v != -1) return otXPBlue;
  switch (GetXPColorScheme()) {
    case 1: return otXPBlue;
    case 2: return otXPOlive;
    case 3: return otXPSilver;
    default: return otClassic;
  }
}

void THandleList::Delete(int index) {
  if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

// Removes the first match only; Add accepts duplicates, so HasValue can still be true afterwards.
void THandleList::DeleteValue(HWND handle) {
  auto it = std::find(FItems.begin(), FItems.end(), handle);
  if (it != FItems.end()) FItems.erase(it);
}

bool THandleList::HasValue(HWND handle) const {
  return std::find(FItems.begin(), FItems.end(), handle) != FItems.end();
}

TThemeNotifier::TThemeNotifier() = default;

TThemeNotifier::~TThemeNotifier() {
  // Another notifier going away must not clear the pointer to the shared one.
  if (Instance() == this) Instance() = nullptr;
}

TThemeNotifier& ThemeNotifierInstance() {
  if (!Instance()) {
    static TThemeNotifier notifier;
    Instance() = &notifier;
  }
  return *Instance();
}
