// Owner-drawn controls: a child window that paints into a cached image through a canvas and
// receives mouse, key, wheel, enter/leave, focus and hint input as virtual calls and events.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"
#include "platform/windows/DragDrop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TForm;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state as bits.
enum TShiftStateBit : unsigned {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = unsigned;

// Virtual-key codes of the key-down and key-up calls; letters and digits are their upper-case
// ASCII codes.
using TKey = std::uint16_t;
enum : TKey {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
  VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
  VK_INSERT = 45, VK_DELETE = 46, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107,
  VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F12 = 123,
  VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190
};

// Mouse cursors by the class library's numbers.
using TCursor = int;
enum : TCursor {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
  crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22
};

// Where a control sits in its parent, its bevels and its border.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle };
// The edges of its parent's client area that a control keeps its distance to, as bits.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// The override cursor of the whole application (crDefault: none).
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();
// The screen's table of custom cursors: an image (its alpha is the mask) with its hot spot,
// shown wherever the id is used as a cursor. Registering an id again replaces its cursor.
void RegisterScreenCursor(TCursor Id, const TPixelImage& Image, int HotX, int HotY);
void DestroyScreenCursor(TCursor Id);
bool ScreenCursorRegistered(TCursor Id);

class TCustomControl;

// What a hint shows. The control may change every field in HintShow; an empty HintStr shows
// nothing.
struct THintInfo {
  TCustomControl* HintControl = nullptr;
  TPoint CursorPos;   // client coordinates of the control
  TRect CursorRect;   // the hint goes when the mouse leaves this (client coordinates)
  TPoint HintPos;     // screen coordinates of the hint window's top-left corner
  String HintStr;
};

// The number of a message name shared by every control of the program: the same name (compared
// without regard to case) always gives the same number, from 0xC000 up.
unsigned RegisterWindowMessage(const String& name);
// The desktop's lines scrolled per wheel notch (at least 1).
int WheelScrollLines();
// The desktop's tool-tip delays in milliseconds: before a tip shows, between tips shown one after
// another, and how long one stays.
struct TToolTipDelays {
  int Initial = 0, Reshow = 0, AutoPop = 0;
};
TToolTipDelays ToolTipDelays();

// The text of the hint shown now (line breaks as "\n"); empty when none is shown.
String ShownHintText();

// A child window that draws itself. Painting goes into a cached image of the control's size
// (so raster operations can read back what is drawn) that is then shown; a transparent control
// starts each paint from clear pixels and lets its parent show through them.
class TCustomControl {
public:
  TCustomControl();
  virtual ~TCustomControl();
  TCustomControl(const TCustomControl&) = delete;
  TCustomControl& operator=(const TCustomControl&) = delete;

  // parent: a form or another control (null detaches); children are painted by PaintTo too.
  void SetParent(TCustomControl* parent);
  void SetParent(TForm* form);
  TCustomControl* Parent() const { return FParent; }
  bool HasParent() const;
  const std::vector<TCustomControl*>& Controls() const { return FChildren; }
  // The control has its window in the window system once it is placed in a form or another
  // control; CreateWnd runs each time it is placed there from having no parent.
  bool HandleAllocated() const { return HasParent(); }

  // geometry, in the parent's client coordinates
  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  TRect BoundsRect() const { return FBounds; }
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  virtual TRect ClientRect() const { return {0, 0, Width(), Height()}; }
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // When the parent's client area (a control's or a form's) changes size, the control keeps its
  // distance to the anchored edges: anchored at both edges of an axis it stretches with the
  // parent, at one it keeps to that edge, at neither it keeps its place in the middle.
  // akLeft | akTop (the default) leaves it where it is.
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value) { FAnchors = value; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);

  // appearance
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFont& Font() { return FFont; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

  // painting. The canvas draws into the cached image (outside a paint what it draws shows at
  // the next paint); text can be measured with it at any time.
  TCanvas& Canvas() { return FCanvas; }
  void Invalidate();
  // rect in client coordinates.
  void InvalidateRect(const TRect& rect);
  // Paints what is invalid now.
  void Update();
  void Repaint();
  // Paints the control and its visible children into target with the control's top-left
  // corner at (x, y); the target's pixels stay under a transparent control.
  void PaintTo(TPixelImage& target, int x, int y);
  // A new image of the control's size painted by PaintTo, over clear pixels.
  TPixelImage PaintToImage();
  // Painting in progress (the canvas then draws into the paint target).
  bool Painting() const { return FPainting; }

  // input
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  // The mouse position in client coordinates.
  TPoint CursorPos() const;
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  // Hides a hint that is shown.
  static void CancelHint();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // The control's place in its parent's tab order (0 first, -1 without a parent). Controls keep
  // the order they were placed in; setting a place moves the control there and the siblings
  // from there on one place back. A place beyond the last is the last.
  int TabOrder() const;
  void SetTabOrder(int value);
  bool Focused() const;
  void SetFocus();
  bool MouseInControl() const { return FMouseInControl; }
  // A mouse-transparent window lets the mouse through to what lies beneath it (its own children
  // included).
  bool MouseTransparent() const { return FMouseTransparent; }
  void SetMouseTransparent(bool value);
  // The control takes composed text from the platform's input method (off by default).
  void SetInputMethodEnabled(bool value);

  // drag and drop
  // Drags from any program over the control go to target, with their data in those of formats
  // (MIME types, parameters ignored) that the source offers; false when a target is registered
  // already. The registration ends with RevokeDragDrop or with the control's window.
  bool RegisterDragDrop(std::shared_ptr<IDropTarget> target, std::vector<std::string> formats);
  void RevokeDragDrop();
  bool DragDropRegistered() const;
  // Drags payload from the control until it is dropped or cancelled (a nested message loop);
  // true when a window accepted the drop.
  bool BeginDrag(PDragPayload payload);

  // events
  std::function<void(TCustomControl*)> OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  std::function<void(TCustomControl*)> OnEnter, OnExit, OnResize;
  std::function<void(TCustomControl*, TMouseButton, TShiftState, int x, int y)> OnMouseDown,
      OnMouseUp;
  std::function<void(TCustomControl*, TShiftState, int x, int y)> OnMouseMove;
  // mousePos in screen coordinates; set handled to keep the wheel from the parent.
  std::function<void(TCustomControl*, TShiftState, int delta, TPoint mousePos, bool& handled)>
      OnMouseWheel;
  std::function<void(TCustomControl*, TKey& key, TShiftState)> OnKeyDown, OnKeyUp;
  std::function<void(TCustomControl*, char16_t& key)> OnKeyPress;

  // Entry points of the window system's input (called by the platform and the test seams).
  void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl);
  void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void HandleMouseMove(TShiftState shift, int x, int y);
  bool HandleMouseWheel(TShiftState shift, int delta, TPoint screenPos);
  // One key press: key-down, then a character call for each character it types (a key-down
  // handler that sets key to 0 does not stop the characters).
  void HandleKeyPress(TKey key, TShiftState shift, const String& chars);
  void HandleKeyUp(TKey key, TShiftState shift);
  // Text the input method composed and committed (Japanese input).
  void HandleInputMethodCommit(const String& text);
  void HandleMouseEnter();
  void HandleMouseLeave();
  void HandleFocusChange(bool focused);
  // Runs the hint request at (x, y); the hint to show, or an empty HintStr.
  THintInfo HandleHintRequest(int x, int y);
  // A message posted to the control arrives: DispatchWindowMessage.
  void HandleWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);

  // True for a key the control takes itself instead of the window's dialog keys (Tab moving
  // the focus, a key preview's Return and Escape). The default takes none.
  virtual bool WantsSpecialKey(TKey /*key*/) const { return false; }

  // Posts a message (a number from RegisterWindowMessage, say) to the control's window:
  // DispatchWindowMessage runs with it from the message loop after the work running now, in
  // posting order; nothing runs when the control or its window is gone by then.
  void PostMessage(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

protected:
  // Draws the control on Canvas() over ClientRect(). By default fills it with Color unless
  // transparent.
  virtual void Paint();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  // True when the wheel was handled.
  virtual bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos);
  virtual void KeyDown(TKey& key, TShiftState shift);
  virtual void KeyUp(TKey& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);
  // Committed input-method text; by default each character goes to KeyPress as if typed.
  virtual void InputMethodCommit(const String& text);
  // Tab and Shift+Tab come to the control as keys instead of moving the focus on.
  virtual bool WantTabs() { return false; }
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void Resize();
  // The parent's client area changed size from OldWidth x OldHeight to NewWidth x NewHeight.
  // By default the control follows by its Anchors.
  virtual void ParentResized(int OldWidth, int OldHeight, int NewWidth, int NewHeight);
  // Before a hint shows; info starts with the control's Hint.
  virtual void HintShow(THintInfo& info);
  // A posted message arrives. The default does nothing.
  virtual void DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);
  // After the control got its window (see HandleAllocated).
  virtual void CreateWnd();

private:
  friend struct TControlAccess;
  friend class TControlWidget;
  void PaintArea(TPixelImage& target, const TRect& clip, int x, int y, bool children);
  void RemoveChild(TCustomControl* child);

  TCustomControl* FParent = nullptr;
  std::vector<TCustomControl*> FChildren;
  TRect FBounds{0, 0, 100, 40};
  TAnchors FAnchors = akLeft | akTop;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clBtnFace;
  bool FTransparent = false;
  TFont FFont;
  TCanvas FCanvas;
  TDeviceContext FDC;
  TPixelImage FImage;
  bool FPainting = false;
  TCursor FCursor = crDefault;
  String FHint;
  bool FShowHint = false;
  bool FTabStop = false;
  // Sorts the control among its siblings; the largest value for "in the order placed".
  int FTabKey = 0x7FFFFFFF;
  bool FMouseInControl = false;
  bool FMouseTransparent = false;
  bool FClicked = false;
  struct Members;
  std::unique_ptr<Members> m;
};

// The control after (forward) or before current in the tab order of its window: the window's
// controls depth first, each parent's children in their tab order, round from the last to the
// first. Only controls that can take the focus count (visible and enabled, their parents too),
// with checkTabStop only tab stops. Null when no other control counts.
TCustomControl* FindNextControl(TCustomControl* current, bool forward, bool checkTabStop);
// Gives that control the focus, as the Tab key does in a window; false when there is none.
bool SelectNextControl(TCustomControl* current, bool forward, bool checkTabStop = true);

// Test seams: input delivered through the window system's event path, as the user would give
// it. Positions are client coordinates of the control.
void SimulateMouseMove(TCustomControl& control, int x, int y, TShiftState shift = 0);
void SimulateMouseDown(TCustomControl& control, TMouseButton button, int x, int y,
                       TShiftState shift = 0);
void SimulateMouseUp(TCustomControl& control, TMouseButton button, int x, int y,
                     TShiftState shift = 0);
// Down and up at one point.
void SimulateClick(TCustomControl& control, TMouseButton button, int x, int y,
                   TShiftState shift = 0);
void SimulateDoubleClick(TCustomControl& control, int x, int y);
void SimulateMouseWheel(TCustomControl& control, int delta, int x, int y, TShiftState shift = 0);
// The pointer enters the control at (x, y) / leaves it.
void SimulateMouseEnter(TCustomControl& control, int x, int y);
void SimulateMouseLeave(TCustomControl& control);
// A key press (down with the characters it types) and its release.
void SimulateKey(TCustomControl& control, TKey key, TShiftState shift = 0,
                 const String& chars = String());
// The input method commits text to the control.
void SimulateInputMethodCommit(TCustomControl& control, const String& text);
// A drag from another program offering data (every form of it) enters the control at (x, y)
// (dsDragEnter, or dsDragMove outside a drag), moves there (dsDragMove) or leaves it
// (dsDragLeave); effects are the ones the source allows. Answers whether a drop at the point
// would be taken.
bool SimulateDragOver(TCustomControl& control, const TDropFormats& data, TDragState state, int x,
                      int y, TShiftState shift = 0,
                      int effects = DROPEFFECT_COPY | DROPEFFECT_MOVE);
// Moves such a drag to (x, y) and drops it there; answers whether the drop was taken, and gives
// the effect the target chose in *dropEffect (DROPEFFECT_NONE when it was not taken).
bool SimulateDragDrop(TCustomControl& control, const TDropFormats& data, int x, int y,
                      TShiftState shift = 0, int effects = DROPEFFECT_COPY | DROPEFFECT_MOVE,
                      int* dropEffect = nullptr);
