// TPersistence and the page control's saving and loading of its closed sheets.
#include "controls/panels/PagePersistence.h"

#include "controls/panels/PageControl.h"
#include "platform/runtime/IniFiles.h"

#include <algorithm>

// Copies through the setters, so OnChange runs once for each value that differs, up to four times,
// and a handler may see a half-copied state.
void TPersistence::Assign(const TPersistence& source) {
  if (&source == this) return;
  SetLocation(source.FLocation);
  SetKey(source.FKey);
  SetSection(source.FSection);
  SetEnabled(source.FEnabled);
}

namespace {
// Both kinds of store are used through the TIniFile interface, so saving and loading need not know
// which one they have.
std::unique_ptr<TIniFile> OpenStore(const TPersistence& p) {
  if (p.Location() == plIniFile) return std::make_unique<TIniFile>(p.Key());
  return std::make_unique<TRegistryIniFile>(p.Key());
}
}  // namespace

void TAdvPageControl::SavePagesState() {
  const TPersistence& p = FPersistPagesState;
  if (p.Key().empty() || p.Section().empty() || Designing) return;
  std::unique_ptr<TIniFile> store = OpenStore(p);
  store->WriteInteger(p.Section(), u"ClosedTabCount", FClosedTabList.Count());
  // Numbered apart from i so that the names stay consecutive: a sheet, a null entry and another
  // sheet are stored as Name1 and Name2.
  int n = 1;
  for (int i = 0; i < FClosedTabList.Count(); ++i) {
    auto* sheet = static_cast<TAdvTabSheet*>(FClosedTabList.Objects(i));
    if (!sheet) continue;
    store->WriteString(p.Section(), u"Name" + IntToStr(n), sheet->Name);
    // The caption is filed under the sheet's name, which is why loading must read the name first.
    store->WriteString(p.Section(), sheet->Name + u".Caption", sheet->Caption());
    ++n;
  }
  store->UpdateFile();
}

void TAdvPageControl::LoadPagesState() {
  const TPersistence& p = FPersistPagesState;
  if (p.Key().empty() || p.Section().empty() || Designing) return;
  std::unique_ptr<TIniFile> store = OpenStore(p);
  // Each entry closes at most one sheet, so a count beyond the sheets the control has (from a
  // damaged or foreign file) reads no more entries than it could use.
  const int sheets = PageCount() + FClosedTabList.Count();
  // A stored count of 50 with 4 sheets gives 4 passes; zero or a negative count gives none.
  const int count = std::min(store->ReadInteger(p.Section(), u"ClosedTabCount", 0), sheets);
  for (int n = 1; n <= count; ++n) {
    String name = store->ReadString(p.Section(), u"Name" + IntToStr(n), Name);
    String caption = store->ReadString(p.Section(), name + u".Caption", Name);
    TAdvTabSheet* sheet = FindPageByName(name);
    // The caption is a fallback for a sheet whose name no longer matches.
    if (!sheet) sheet = FindPageByCaption(caption);
    if (sheet) CloseOpenedTab(sheet);
  }
}

// Ignores case and returns the first match in page order.
TAdvTabSheet* TAdvPageControl::FindPageByName(const String& N) const {
  for (TAdvTabSheet* s : FPages)
    if (UpperCase(s->Name) == UpperCase(N)) return s;
  return nullptr;
}

TAdvTabSheet* TAdvPageControl::FindPageByCaption(const String& C) const {
  for (TAdvTabSheet* s : FPages)
    if (UpperCase(s->Caption()) == UpperCase(C)) return s;
  return nullptr;
}
