// A small in-process dock manager: a control is either docked into a dock site (which gives it
// a place of its own) or floats in a top-level window. Sites hear of arriving and leaving
// clients and of their caption and visibility changes. Where the window system cannot place
// top-level windows (Wayland), floating windows open where the system puts them.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <memory>

class TCustomControl;
class TForm;
class TDockClient;

enum class TDockNotice { CaptionChanged, VisibleChanged };

class TDockSite {
 public:
  // A client is dropped here: the site parents it and becomes its host.
  virtual void DockClient(TDockClient& client) = 0;
  // The host's client leaves.
  virtual void UndockClient(TDockClient& client) = 0;
  // The host's client changed its caption or visibility.
  virtual void ClientNotice(TDockClient& client, TDockNotice notice) = 0;

 protected:
  ~TDockSite() = default;
};

class TDockClient {
 public:
  // control is not owned; it must outlive the client object.
  explicit TDockClient(TCustomControl& control);
  ~TDockClient();
  TDockClient(const TDockClient&) = delete;
  TDockClient& operator=(const TDockClient&) = delete;

  TCustomControl& Control() const { return FControl; }
  const String& Caption() const { return FCaption; }
  // Tells the host dock site.
  void SetCaption(const String& value);
  bool Visible() const;
  // Tells the host dock site.
  void SetVisible(bool value);
  TDockSite* HostDockSite() const { return FHost; }
  // Called by a site that takes or releases the client.
  void SetHostDockSite(TDockSite* site) { FHost = site; }
  // Docks into site (its DockClient runs), or floats the client when site is null: the old
  // host's UndockClient runs first.
  void ManualDock(TDockSite* site);
  bool Floating() const { return FFloatWindow != nullptr; }
  // The top-level window of a floating client, null when docked.
  TForm* FloatWindow() const { return FFloatWindow.get(); }
  // Arms a drag (immediate: it starts at once; else when the mouse moves 5 pixels).
  void BeginDrag(bool immediate);
  bool DragArmed() const { return FDragArmed; }
  bool Dragging() const { return FDragging; }
  // The mouse moved to a screen point while a drag is armed.
  void DragMove(TPoint screen);
  // Ends a drag over site (null: over no site, the client floats).
  void EndDrag(TDockSite* site);
  // False where top-level windows cannot be placed by the program.
  static bool DockingSupported();

 private:
  void Float();
  TCustomControl& FControl;
  String FCaption;
  TDockSite* FHost = nullptr;
  std::unique_ptr<TForm> FFloatWindow;
  bool FDragArmed = false, FDragging = false;
  TPoint FDragStart{-1, -1};
};
