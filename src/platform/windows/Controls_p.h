// Private to the platform layer: the window behind a TCustomControl.
#pragma once

#include "platform/windows/Controls.h"

#include <functional>

class QWidget;
class TControlWidget;

// Shows info's hint at its HintPos for the window w (hides the shown one when HintStr is empty);
// it goes when the mouse leaves CursorRect.
void ShowHintWindow(const THintInfo& info, QWidget* w);

// The window of a control. It is created with the control and destroyed with it; when a parent
// window destroys it first (a form going away), a new parentless one replaces it on next use.
struct TCustomControl::Members {
  TCustomControl* owner = nullptr;
  TControlWidget* widget = nullptr;
  bool onForm = false;
  bool inputMethod = false;  // takes committed input-method text
  TRect invalid;  // the area waiting for a paint, client coordinates
  // The drop target registered for the window, the forms it reads; a drag over the window now
  // (its data as the target was offered it).
  std::shared_ptr<IDropTarget> dropTarget;
  std::vector<std::string> dropFormats;
  bool dragInside = false;
  TDropFormats dragData;

  void Create(TCustomControl* control);
  void Destroy();
  TControlWidget* Widget();
  bool OnForm() const { return onForm && widget; }
  void Reparent(TCustomControl* parent);
  void ReparentToForm(TForm* form);
  void Attach(QWidget* parent);
  void SetGeometry(const TRect& r);
  void ShowWindow(bool visible);
  void EnableWindow(bool enabled);
  void InvalidateArea(const TRect& rect);
  void UpdateNow();
  void ApplyCursor(TCursor cursor);
  void ApplyTabStop(bool tabStop);
  void ApplyInputMethod(bool enabled);
};

// What the window needs of its control beyond the public interface.
struct TControlAccess {
  // Paints the control alone with its origin at At in target; its brushes' hatches keep their
  // place in the control.
  static void PaintInto(TCustomControl& c, TPixelImage& target, const TRect& clip, TPoint At) {
    const TPoint brush = c.FDC.SetBrushOrg(At);
    try {
      c.PaintArea(target, clip, At.X, At.Y, false);
    } catch (...) {
      c.FDC.SetBrushOrg(brush);
      throw;
    }
    c.FDC.SetBrushOrg(brush);
  }
  static QWidget* Window(TCustomControl& c);
  static bool DragInside(const TCustomControl& c) { return c.m->dragInside; }
  static void ParentResized(TCustomControl& c, int oldWidth, int oldHeight, int newWidth, int newHeight) {
    c.ParentResized(oldWidth, oldHeight, newWidth, newHeight);
  }
  // The control's window when it has one (none is made).
  static QWidget* ExistingWindow(const TCustomControl& c);
  static int TabKey(const TCustomControl& c) { return c.FTabKey; }
  static void SetTabKey(TCustomControl& c, int key) { c.FTabKey = key; }
};

// Registers cursor Id to be made by Make, which fills the picture or answers false for none,
// when the cursor is first asked for (or at MakeScreenCursorsNow).
void RegisterScreenCursorLater(TCursor Id, std::function<bool(TPixelImage&)> Make, int HotX, int HotY);
// Makes the cursors registered for later now.
void MakeScreenCursorsNow();

// The control whose window is w or holds it (a native widget inside a control's window);
// nullptr for none.
TCustomControl* ControlOfWindow(QWidget* w);

// Places a window owned by another object (a scroll window, a list view, a native tree) inside
// a control's window; nullptr takes it out, hidden. A hosted window is never destroyed with the
// control's window: it is taken out first.
void HostWindow(QWidget* window, TCustomControl* parent);
