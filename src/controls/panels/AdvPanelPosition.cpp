// A panel's position kept across runs: in the registry stand-in or an INI file.
#include "controls/panels/AdvPanel.h"

#include "platform/runtime/Folders.h"
#include "platform/runtime/IniFiles.h"

namespace {

// The store of a position: the registry (sections below Key) or the INI file named Key (a name
// without a folder lies in the configuration folder).
std::unique_ptr<TIniFile> OpenStore(TPanelPosition& position) {
  if (position.Location() == clRegistry)
    return std::make_unique<TRegistryIniFile>(position.Key());
  String name = position.Key();
  if (name.empty() || name[0] != u'/') {
    auto slash = name.find_last_of(u'/');
    if (slash != String::npos) name = name.substr(slash + 1);
    name = GetSpecialFolder(TSpecialFolder::Config) + name;
  }
  return std::make_unique<TIniFile>(name);
}

}  // namespace

void TCustomAdvPanel::SavePosition() {
  // Without a key or a section there is nowhere to keep the position.
  if (FPosition.Key().empty() || FPosition.Section().empty()) return;
  std::unique_ptr<TIniFile> store = OpenStore(FPosition);
  const String& section = FPosition.Section();
  store->WriteInteger(section, u"Top", Top());
  store->WriteInteger(section, u"Left", Left());
  store->WriteInteger(section, u"Height", Height());
  store->WriteInteger(section, u"FullHeight", FFullHeight);
  store->WriteInteger(section, u"Width", Width());
  store->WriteInteger(section, u"Collaps", FCollaps ? 1 : 0);
  store->UpdateFile();
}

void TCustomAdvPanel::LoadPosition() {
  if (FPosition.Key().empty() || FPosition.Section().empty()) return;
  std::unique_ptr<TIniFile> store = OpenStore(FPosition);
  const String& section = FPosition.Section();
  int top = store->ReadInteger(section, u"Top", Top());
  int left = store->ReadInteger(section, u"Left", Left());
  TCustomControl::SetBounds(left, top, Width(), Height());
  SetHeight(store->ReadInteger(section, u"Height", Height()));
  SetWidth(store->ReadInteger(section, u"Width", Width()));
  SetCollaps(store->ReadInteger(section, u"Collaps", 0) == 1);
  FFullHeight = store->ReadInteger(section, u"FullHeight", Height());
}
