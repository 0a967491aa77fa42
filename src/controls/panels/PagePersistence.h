// TPersistence: whether and where a page control keeps the state of its closed sheets.
#pragma once

#include "platform/runtime/String.h"

#include <functional>

enum TPersistenceLocation { plRegistry, plIniFile };

class TPersistence {
 public:
  // Location, Key, Section and Enabled; OnChange follows every real change.
  TPersistenceLocation Location() const { return FLocation; }
  void SetLocation(TPersistenceLocation v) { Store(FLocation, v); }
  // Registry key path (plRegistry) or INI file name (plIniFile).
  const String& Key() const { return FKey; }
  void SetKey(const String& v) { Store(FKey, v); }
  const String& Section() const { return FSection; }
  void SetSection(const String& v) { Store(FSection, v); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { Store(FEnabled, v); }
  // Copies Location, Key, Section and Enabled.
  void Assign(const TPersistence& source);
  std::function<void(TPersistence*)> OnChange;

 private:
  template <typename T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }
  String FKey, FSection;
  TPersistenceLocation FLocation = plRegistry;
  bool FEnabled = false;
};
