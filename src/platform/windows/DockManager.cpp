// The in-process dock manager.
#include "platform/windows/DockManager.h"

#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

#include <QtGui/QGuiApplication>

#include <algorithm>

#include <cstdlib>

// Moves a control between dock sites and a floating window of its own. ManualDock first takes the
// client from its old host, then offers it to the new site or calls Float; EndDrag leads there
// too. A site accepts by calling SetHostDockSite from its DockClient, and ManualDock looks at
// FHost afterwards to see whether it did.
TDockClient::TDockClient(TCustomControl& control) : FControl(control) {}

TDockClient::~TDockClient() {
  // The host must not keep a client that goes away.
  if (TDockSite* host = FHost) {
    FHost = nullptr;
    host->UndockClient(*this);
  }
  // The control outlives this object but the floating window does not, so it is taken out before
  // FFloatWindow is destroyed.
  if (FFloatWindow) FControl.SetParent(static_cast<TCustomControl*>(nullptr));
}

void TDockClient::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  if (FFloatWindow) FFloatWindow->SetCaption(value);
  if (FHost) FHost->ClientNotice(*this, TDockNotice::CaptionChanged);
}

bool TDockClient::Visible() const {
  return FControl.Visible();
}

void TDockClient::SetVisible(bool value) {
  if (value == FControl.Visible()) return;
  FControl.SetVisible(value);
  if (FHost) FHost->ClientNotice(*this, TDockNotice::VisibleChanged);
}

void TDockClient::ManualDock(TDockSite* site) {
  if (FHost == site && site) return;
  if (FHost) {
    TDockSite* old = FHost;
    FHost = nullptr;
    old->UndockClient(*this);
  }
  if (!site) {
    Float();
    return;
  }
  TRect bounds = FControl.BoundsRect();
  site->DockClient(*this);
  // The floating window goes only after the site has become the host; otherwise it stays and the
  // control gets its former bounds back.
  if (FHost == site && FFloatWindow) {
    FFloatWindow.reset();
  } else if (FHost != site) {
    FControl.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
}

void TDockClient::Float() {
  if (FFloatWindow) return;
  FFloatWindow = std::make_unique<TForm>();
  FFloatWindow->SetCaption(FCaption);
  // The window is at least 120 by 80: a control of 50 by 200 gets 120 by 200.
  FFloatWindow->SetBounds(100, 100, std::max(FControl.Width(), 120),
                          std::max(FControl.Height(), 80));
  FControl.SetParent(FFloatWindow.get());
  FControl.SetBounds(0, 0, FControl.Width(), FControl.Height());
}

void TDockClient::BeginDrag(bool immediate) {
  FDragArmed = true;
  FDragging = immediate;
  FDragStart = {-1, -1};
}

void TDockClient::DragMove(TPoint screen) {
  if (!FDragArmed || FDragging) return;
  if (FDragStart.X < 0) {
    FDragStart = screen;
    return;
  }
  // Either axis is enough: from (100, 100), a move to (104, 104) does not start the drag, but
  // (105, 100) does.
  if (std::abs(screen.X - FDragStart.X) >= 5 || std::abs(screen.Y - FDragStart.Y) >= 5)
    FDragging = true;
}

void TDockClient::EndDrag(TDockSite* site) {
  bool dragging = FDragging;
  FDragArmed = FDragging = false;
  // A drag that was armed but never started leaves the client where it is.
  if (dragging) ManualDock(site);
}

bool TDockClient::DockingSupported() {
  return QGuiApplication::platformName() != QStringLiteral("wayland");
}
