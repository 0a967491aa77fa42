// Top-level windows.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"
#include "platform/windows/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TActionList;

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// A top-level window with a caption. Its client area holds controls (TCustomControl::SetParent)
// and, until real content arrives, a centred text.
class TForm {
public:
  TForm();
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  String Name;
  void SetCaption(const String& caption);
  String Caption() const;
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  // An empty text hides it.
  void SetClientText(const String& text);
  // The client area's colour; clBtnFace unless set.
  void SetColor(TColor color);
  // What the window shows, its controls included, at its current size (pictures, tests).
  TPixelImage Grab();
  void Show();
  void Hide();
  void Close();
  bool Visible() const;
  // Paints what is invalid now.
  void Update();
  // While held, the window and its controls paint nothing; let go, the window is painted whole at
  // the next pass of the message loop (a task that shows many states in a row lets the screen
  // follow it every so often instead of at every state).
  void HoldPaints(bool Held);
  bool PaintsHeld() const;
  // A borderless, stay-on-top pop-up without the client text. The window system hides a shown
  // pop-up when the user clicks outside it (the pop-up loses activation).
  void SetPopup();
  // Asks the window system for its drop shadow under the window (set by default) or for none.
  // Whether one shows is the window system's affair: an X11 compositor draws shadows by its own
  // rules, and without one there is none.
  void SetDropShadow(bool value);
  bool DropShadow() const;
  // A borderless, stay-on-top tip window (hints, balloons): shown without activation, and the
  // mouse goes through it to what lies beneath.
  void SetTipWindow();
  // Constant alpha of the whole window (255 opaque). The window system shows it only where it
  // composes windows (an X11 compositor, Wayland); elsewhere the window stays opaque.
  void SetWindowOpacity(std::uint8_t alpha);
  std::uint8_t WindowOpacity() const;
  // Cuts the window to the union of rects (client coordinates): the rest shows what lies beneath
  // and takes no mouse input. No rects shows the whole window again.
  void SetWindowRegion(const std::vector<TRect>& rects);
  // Whether the window has a region, and whether a client point lies in it (every point does
  // without one).
  bool HasWindowRegion() const;
  bool InWindowRegion(int x, int y) const;
  // Sizeable frame, or none (full screen, splash).
  bool HasBorder() const;
  void SetBorder(bool sizeable);
  // Whether the user may change the window's size (true by default). A dialog that is not
  // sizeable keeps the size the program gives it, and the window system shows no sizing handle
  // or maximise button on it.
  bool Sizeable() const;
  void SetSizeable(bool value);
  void SetStayOnTop(bool value);
  // The whole screen nearest to the window (not only its work area).
  TRect MonitorRect() const;
  // Restores a minimised window, raises it and gives it the focus.
  void BringToFront();

  // Shows the window modal and returns its modal result once it closes or a result is set.
  int ShowModal();
  int ModalResult() const { return FModalResult; }
  // A non-zero result ends a modal show.
  void SetModalResult(int value);
  // Asked, instead of OnCloseQuery, when the program is to end politely while the form is shown
  // modally (EndModalFormsOnRequest): ends or saves the form's work without asking the user, and
  // answers whether the form may close now.
  std::function<bool()> OnEndRequest;
  // Called at once when the program is to end politely while the form is shown modally
  // (StopModalWorkOnRequest), before anything is saved or waited for: the form takes on no new
  // work (an upload sends no further photo), without waiting for the work in hand.
  std::function<void()> OnEndRequestBegins;

  // Keys of the whole window before its controls see them: the action list's shortcuts
  // first, then OnKeyDown (a key set to 0 goes no further). A key that the focused editor takes
  // for its editing (typing, paste, copy, undo, deletion, caret moves) is no shortcut there.
  void SetActionList(TActionList* actions) { FActions = actions; }
  bool KeyPreview = false;
  // The entry of one key-down of the window; true when a shortcut or OnKeyDown consumed it.
  bool HandleKey(TKey key, TShiftState shift);

  // Called when the window is closed by the user or by Close; canClose false keeps it open.
  std::function<void(bool& canClose)> OnCloseQuery;
  // Called when the window is closed by the user or by Close.
  std::function<void()> OnClose;
  // Called when a shown window hides, whatever hid it.
  std::function<void()> OnHide;
  // Called each time the window becomes visible.
  std::function<void()> OnShow;
  std::function<void()> OnResize;
  // Mouse moves and releases that reach the window itself (not one of its controls), with the
  // pointer in screen coordinates; a pop-up receives them also outside its area.
  std::function<void(TPoint screenPos, TShiftState shift)> OnMouseMove, OnMouseUp;
  std::function<void(TKey& key, TShiftState shift)> OnKeyDown;
  // With KeyPreview: the characters of a key that the window itself receives (no control of it
  // has the keyboard), one call each, after OnKeyDown left the key alone.
  std::function<void(char16_t& key)> OnKeyPress;
  // Files dropped from the file manager (local paths); drops are taken once this is set and
  // AcceptFiles is on.
  void SetAcceptFiles(bool value);
  std::function<void(const std::vector<String>& paths)> OnDropFiles;

private:
  friend struct TFormAccess;
  TActionList* FActions = nullptr;
  int FModalResult = 0;
  struct Members;
  std::unique_ptr<Members> m;
};

// Test seam: a key press (down with the characters it types) sent to the window itself, as the
// window system delivers it when no control of the window has the keyboard.
void SimulateFormKey(TForm& form, TKey key, TShiftState shift = 0, const String& chars = String());

// Test seams: a key press, or text committed by the input method, as the window system delivers
// it to a shown window: to the control or editor of the window that has the keyboard focus (a
// view's label editor too), else to the window itself.
void SimulateWindowKey(TForm& form, TKey key, TShiftState shift = 0, const String& chars = String());
void SimulateWindowInputMethodCommit(TForm& form, const String& text);

// Test seam: while set, ShowModal calls the handler with the form (shown, not modal) instead of
// waiting for the user, and returns what it answers.
void SetModalHandlerForTesting(std::function<int(TForm& form)> handler);

// For a polite end of the program: the forms being shown modally, innermost first, are each asked
// (OnEndRequest, else OnCloseQuery) and given the result mrCancel (2). False at the first form
// that stays open, with it and the forms beneath it left as they are; true when none is shown.
bool EndModalFormsOnRequest();
// For a polite end of the program, first: each form shown modally, innermost first, is told
// through OnEndRequestBegins; nothing is waited for.
void StopModalWorkOnRequest();
// Whether a form is being shown modally.
bool AnyModalFormShown();

// The desktop work area: the primary screen without panels and docks. Right and Bottom are
// exclusive, as in every TRect.
TRect ScreenWorkArea();
// The work area of the screen that holds point (screen coordinates); the primary screen's when
// no screen does.
TRect ScreenWorkAreaAt(TPoint point);
// Test seam: a fixed work area (for every screen) while area is set; nullptr queries the screen
// again.
void SetScreenWorkAreaForTesting(const TRect* area);
// The mouse pointer in screen coordinates.
TPoint MouseCursorPos();
