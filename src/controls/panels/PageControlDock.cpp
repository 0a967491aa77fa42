// TAdvPageControl as a dock site: each docked client gets a sheet of its own.
#include "controls/panels/PageControl.h"

// Matches by the direct parent of the client's control, so a control that sits deeper inside a
// sheet, or has been reparented elsewhere, yields null even while this object is its host site.
TAdvTabSheet* TAdvPageControl::FindDockedPage(const TDockClient* Client) const {
  if (!Client || Client->HostDockSite() != this) return nullptr;
  for (TAdvTabSheet* p : FPages)
    if (Client->Control().Parent() == p) return p;
  return nullptr;
}

// The tab index becomes a sheet by i + 1 steps of FindNextPage from null, so i = 2 takes three
// steps.
TDockClient* TAdvPageControl::DockClientAt(TPoint Point) const {
  if (!DockSite) return nullptr;
  int i = FTabs.IndexOfTabAt(Point.X, Point.Y);
  if (i < 0) return nullptr;
  TAdvTabSheet* sheet = nullptr;
  for (int k = 0; k <= i; ++k) sheet = FindNextPage(sheet, true, true);
  if (!sheet) return nullptr;
  // Only sheets held in FDockSheets qualify; a point on another tab yields null.
  for (const auto& entry : FDockSheets)
    if (entry.get() == sheet)
      for (TDockClient* c : FDockClients)
        if (c->HostDockSite() == this && c->Control().Parent() == sheet) return c;
  return nullptr;
}

bool TAdvPageControl::CanDock(const TDockClient& client) const {
  return DockSite && FindDockedPage(&client) == nullptr;
}

TRect TAdvPageControl::DockOverRect() const {
  TPoint tl = ClientToScreen({0, 0});
  return Bounds(tl.X, tl.Y, Width(), Height());
}

void TAdvPageControl::DockClient(TDockClient& client) {
  auto sheet = std::make_unique<TAdvTabSheet>();
  FNewDockSheet = sheet.get();
  try {
    sheet->SetCaption(client.Caption());
    sheet->SetAdvPageControl(this);
    client.Control().SetParent(FNewDockSheet);
    client.SetHostDockSite(this);
  } catch (...) {
    // Cleared before unwinding frees the sheet, so the pointer is not left dangling.
    FNewDockSheet = nullptr;
    throw;
  }
  // Taken before the move, which leaves the unique_ptr empty and passes ownership to FDockSheets.
  TAdvTabSheet* s = sheet.get();
  FDockSheets.push_back(std::move(sheet));
  FDockClients.push_back(&client);
  s->SetTabVisible(client.Visible());
  // A hidden client gets its sheet without taking over the active page.
  if (client.Visible()) SetActivePage(s);
  client.Control().SetBounds(0, 0, s->Width(), s->Height());
  FNewDockSheet = nullptr;
}

void TAdvPageControl::UndockClient(TDockClient& client) {
  TAdvTabSheet* sheet = nullptr;
  for (TAdvTabSheet* p : FPages)
    if (client.Control().Parent() == p) sheet = p;
  FDockClients.erase(std::remove(FDockClients.begin(), FDockClients.end(), &client),
                     FDockClients.end());
  if (!sheet) return;
  FUndockingPage = sheet;
  client.Control().SetParent(static_cast<TCustomControl*>(nullptr));
  if (FDestroying) return;
  // Another page is selected while this sheet still exists, because the erase below destroys it
  // through its unique_ptr.
  if (FActivePage == sheet) SelectNextPage(true);
  for (auto it = FDockSheets.begin(); it != FDockSheets.end(); ++it)
    if (it->get() == FUndockingPage) {
      FDockSheets.erase(it);
      break;
    }
  FUndockingPage = nullptr;
}

void TAdvPageControl::ClientNotice(TDockClient& client, TDockNotice notice) {
  TAdvTabSheet* sheet = FindDockedPage(&client);
  if (!sheet) return;
  if (notice == TDockNotice::CaptionChanged) {
    const String& text = client.Caption();
    // Only the first line fits a tab: "Log\r\nmore" becomes "Log".
    std::size_t end = text.find_first_of(u"\r\n");
    sheet->SetCaption(end == String::npos ? text : text.substr(0, end));
  } else {
    sheet->SetTabVisible(client.Visible());
  }
}

void TAdvPageControl::DblClick() {
  TCustomControl::DblClick();
  if (TDockClient* client = DockClientAt(FPressPoint)) client->ManualDock(nullptr);
}
