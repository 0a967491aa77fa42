// TScrollWindow: a child window with a horizontal and a vertical scroll bar, painted from a
// backing image of its client area. Invalidation unites into one update rectangle, which Update
// hands to OnPaint. A scroll bar shows only when its range exceeds the client size.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/windows/Controls.h"
#include "platform/windows/DragDrop.h"

#include <functional>
#include <memory>

class TCanvas;
class TPixelImage;

class TScrollWindow {
public:
  // Thickness of a scroll bar in pixels.
  static constexpr int ScrollBarSize = 17;

  // A window inside Parent; a window without parent is a hidden top-level host.
  explicit TScrollWindow(TScrollWindow* Parent = nullptr);
  virtual ~TScrollWindow();
  TScrollWindow(const TScrollWindow&) = delete;
  TScrollWindow& operator=(const TScrollWindow&) = delete;

  TScrollWindow* Parent() const;
  void SetParent(TScrollWindow* Parent);
  // Hosts the window inside a control (bounds are the caller's, in the control's client
  // coordinates); nullptr takes it out to the hidden host. Replaces a parent scroll window.
  void SetParentControl(TCustomControl* Parent);
  TCustomControl* ParentControl() const;
  // The window has a parent window (it is a child, shown or hidden).
  bool HasParent() const { return Parent() != nullptr || ParentControl() != nullptr; }
  void SetBounds(int Left, int Top, int Width, int Height);
  TRect BoundsRect() const;
  void Show();
  void Hide();
  bool Visible() const;
  // Whether the window takes the focus by tabbing or clicking.
  bool TabStop() const;
  void SetTabStop(bool Value);
  bool Focused() const;
  void SetFocus();

  // bsSingle: a sunken two-pixel edge round the client area (the client edge of a bordered
  // window); a change lays the window out again and calls OnResize.
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle Value);
  // The client area: the window without its edge and its visible scroll bars.
  int ClientWidth() const;
  int ClientHeight() const;

  // Horizontal bar when Horizontal, else vertical. Positions stay within 0 .. Range - client
  // size; every change of range, position or size calls OnScroll or OnResize.
  void SetRange(bool Horizontal, int Range);
  int Range(bool Horizontal) const;
  int Position(bool Horizontal) const;
  void SetPosition(bool Horizontal, int Position);
  // A position change moves the painted pixels once and repaints only the uncovered band.
  // Single step of the bars: 10 pixels.
  int Increment(bool Horizontal) const;
  bool ScrollBarVisible(bool Horizontal) const;

  // Adds R (client pixels) to the update rectangle; Invalidate adds the whole client area.
  void InvalidateRect(const TRect& R);
  void Invalidate();
  TRect UpdateRect() const;
  // OnPaint paints every client pixel: while no scroll bar shows, whatever lies behind the
  // window is not painted under it.
  void SetOpaque(bool Value);
  bool Opaque() const;
  // Paints the update rectangle through OnPaint into the backing image and empties it.
  void Update();
  // The client area's pixels as last painted.
  const TPixelImage& BackingImage() const;

  // Canvas over the backing image, the rectangle to paint.
  std::function<void(TCanvas& Canvas, const TRect& UpdateRect)> OnPaint;
  std::function<void()> OnScroll;
  std::function<void()> OnResize;

  // Input, in client pixels. A key press gives OnKeyDown with the virtual key and then, for a
  // key that types, OnKeyPress with the character; OnMouseWheel answers whether it was used.
  std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
  std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
  std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
  std::function<void(TKey& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(TKey& Key, TShiftState Shift)> OnKeyUp;
  std::function<void(char16_t& Key)> OnKeyPress;
  std::function<bool(TShiftState Shift, int WheelDelta, int X, int Y)> OnMouseWheel;
  std::function<void(bool Focused)> OnFocusChange;
  // A hint request where the mouse rests: Info arrives with the mouse's client position, the
  // client area as CursorRect, HintPos under the mouse and no text; the window shows HintStr as
  // a tool tip when the answer is true and the text is not empty.
  std::function<bool(THintInfo& Info)> OnHintShow;

  // Drags over the window, in client pixels. OnDragOver answers whether a drop there is accepted;
  // a drag the window refuses goes on to the windows beneath it. OnDragDrop takes a drop that the
  // last OnDragOver accepted.
  std::function<bool(const TDropData& Data, TDragState State, int X, int Y)> OnDragOver;
  std::function<void(const TDropData& Data, int X, int Y)> OnDragDrop;
  // Drags Source with Payload from this window until it is dropped or cancelled (a nested message
  // loop); true when a window accepted the drop.
  bool BeginDrag(TObject* Source, PDragPayload Payload = nullptr);

  TCursor Cursor() const;
  void SetCursor(TCursor Value);

  // Test seams: input sent through the window system's event path.
  // With ssDouble: the second press of a double click.
  void SimulateMouseDown(TMouseButton Button, int X, int Y, TShiftState Shift = 0);
  void SimulateMouseMove(int X, int Y, TShiftState Shift = 0);
  void SimulateMouseUp(TMouseButton Button, int X, int Y, TShiftState Shift = 0);
  void SimulateKey(TKey Key, TShiftState Shift = 0);
  // The mouse resting at (X, Y) long enough for a hint (ShownHintText reads what shows).
  void SimulateHintRequest(int X, int Y);
  // A drag entering, moving over or leaving the window; answers whether it is accepted there.
  bool SimulateDragOver(const TDropData& Data, TDragState State, int X, int Y);
  // A drop (after a move there, as the window system does); answers whether it was taken.
  bool SimulateDragDrop(const TDropData& Data, int X, int Y);

private:
  struct Members;
  std::unique_ptr<Members> m;
  void Layout();
  void ScrollBacking(int dx, int dy);
};
