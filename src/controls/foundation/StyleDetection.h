// Platform probes, the default user-interface font and the Office / XP colour-scheme detection
// of the control library, with the process-wide theme notifier.
#pragma once

#include "controls/foundation/StyleInterfaces.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

bool IsComCtl6OrLater();
bool IsWinXPOrLater();
bool IsWinVistaOrLater();
// "Segoe UI" on Vista or later, else "Tahoma".
String DefaultUiFontName();

// Where the detection reads the Office settings (key paths below the current user's root). There
// is no Office here: without a source set every key is absent.
class TThemeSettingsSource {
public:
  virtual ~TThemeSettingsSource() = default;
  virtual bool KeyExists(const String& keyPath) const = 0;
  // False when the key or the value does not exist.
  virtual bool ReadInteger(const String& keyPath, const String& name, int& value) const = 0;
};
// The source in use (not owned); nullptr: none.
void SetThemeSettingsSource(const TThemeSettingsSource* source);

// 2 with the Office 2010 settings key, 1 with the Office 2007 one, else 0.
int InstalledOfficeVersion();
// The key's "Theme" value, -1 when the key or the value is absent.
int ReadOfficeThemeValue(const String& keyPath);
// 0 none, 1 "NormalColor", 2 "HomeStead", 3 "Metallic" (the colour name as a part of the name).
int GetXPColorScheme();
TOfficeTheme DetectOfficeTheme();

// Window handles of the notifier's receivers.
using HWND = const void*;
class THandleList {
public:
  void Add(HWND handle) { FItems.push_back(handle); }
  void Delete(int index);
  void DeleteValue(HWND handle);
  bool HasValue(HWND handle) const;
  HWND GetInteger(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  std::vector<HWND> FItems;
};

// The Office theme notifier. Nothing watches the settings here, so no change is ever reported:
// RegisterWindow and UnRegisterWindow keep no list and OnOfficeThemeChange never fires.
class TThemeNotifier {
public:
  TThemeNotifier();
  ~TThemeNotifier();
  TThemeNotifier(const TThemeNotifier&) = delete;
  TThemeNotifier& operator=(const TThemeNotifier&) = delete;
  // True while a monitor would run (never here).
  bool Monitoring() const { return false; }
  void RegisterWindow(HWND) {}
  void UnRegisterWindow(HWND) {}
  std::function<void(TThemeNotifier*)> OnOfficeThemeChange;
};
// The process-wide notifier, made on first use; the owner argument of the design has no role.
TThemeNotifier& ThemeNotifierInstance();
