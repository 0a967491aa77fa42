// Top-level windows.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <functional>
#include <memory>

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// A top-level window with a caption; its client area holds a centred text until real content
// arrives.
class TForm {
public:
  TForm();
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  void SetCaption(const String& caption);
  String Caption() const;
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  void SetClientText(const String& text);
  void Show();
  void Hide();
  void Close();
  bool Visible() const;
  // A borderless, stay-on-top pop-up without the client text. The window system hides a shown
  // pop-up when the user clicks outside it (the pop-up loses activation).
  void SetPopup();
  // Called when the window is closed by the user or by Close.
  std::function<void()> OnClose;
  // Called when a shown window hides, whatever hid it.
  std::function<void()> OnHide;

private:
  friend struct TFormAccess;
  struct Members;
  std::unique_ptr<Members> m;
};

// The desktop work area: the primary screen without panels and docks. Right and Bottom are
// exclusive, as in every TRect.
TRect ScreenWorkArea();
// The work area of the screen that holds point (screen coordinates); the primary screen's when
// no screen does.
TRect ScreenWorkAreaAt(TPoint point);
// Test seam: a fixed work area (for every screen) while area is set; nullptr queries the screen
// again.
void SetScreenWorkAreaForTesting(const TRect* area);
