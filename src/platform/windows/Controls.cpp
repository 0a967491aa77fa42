// TCustomControl: the Qt-free part (geometry, painting into images, the input calls and their
// default events). The window behind it lives in ControlsQt.cpp.
#include "platform/windows/Controls.h"

#include "platform/windows/Controls_p.h"

#include <algorithm>
#include <map>
#include <mutex>

// The canvas draws through FDC into FImage, so it can be used before the control has a window.
// PaintArea points FDC at another image for a while and then back to FImage.
TCustomControl::TCustomControl() : m(std::make_unique<Members>()) {
  FDC.SelectSurface(&FImage);
  FCanvas.SetHandle(&FDC);
  m->Create(this);
}

TCustomControl::~TCustomControl() {
  // Children are detached, not deleted. The loop walks a copy because each SetParent takes the
  // child out of FChildren; the cast picks the overload, as a plain nullptr would fit both.
  for (TCustomControl* child : std::vector<TCustomControl*>(FChildren)) child->SetParent(static_cast<TCustomControl*>(nullptr));
  if (FParent) FParent->RemoveChild(this);
  m->Destroy();
}

void TCustomControl::RemoveChild(TCustomControl* child) {
  FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), child), FChildren.end());
}

void TCustomControl::SetParent(TCustomControl* parent) {
  // A control placed directly on a form also has a null FParent, so SetParent(nullptr) must get
  // past this check to take it off the form.
  if (parent == FParent && !m->OnForm()) return;
  // Read before anything changes: CreateWnd runs only on the step from no parent to a parent, not
  // on a move between parents.
  const bool had = HasParent();
  if (FParent) FParent->RemoveChild(this);
  FParent = parent;
  if (parent) parent->FChildren.push_back(this);
  m->Reparent(parent);
  if (!had && HasParent()) CreateWnd();
}

void TCustomControl::SetParent(TForm* form) {
  const bool had = HasParent();
  if (FParent) FParent->RemoveChild(this);
  FParent = nullptr;
  m->ReparentToForm(form);
  if (!had && HasParent()) CreateWnd();
}

void TCustomControl::CreateWnd() {}

bool TCustomControl::HasParent() const { return FParent || m->OnForm(); }

void TCustomControl::SetBounds(int left, int top, int width, int height) {
  TRect r = Bounds(left, top, std::max(0, width), std::max(0, height));
  if (r == FBounds) return;
  bool resized = r.Width() != FBounds.Width() || r.Height() != FBounds.Height();
  const TRect old = FBounds;
  // FBounds is set before the window moves, so a nested call with the same rectangle returns at
  // the check above.
  FBounds = r;
  m->SetGeometry(r);
  if (!resized) return;
  Resize();
  // A child may leave or join while the others follow: walk a copy.
  const std::vector<TCustomControl*> children = FChildren;
  // The search skips a child that left during the walk; one that joined is not in the copy and is
  // not told of this resize.
  for (TCustomControl* child : children)
    if (std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end())
      child->ParentResized(old.Width(), old.Height(), r.Width(), r.Height());
}

// Spreads the parent's change in size over each axis by the anchors. If the parent grows from 200
// to 260 wide, a control anchored left and right gets 60 wider, one anchored right moves by 60,
// one with neither moves by 30, and one anchored left stays. Half of an odd change is rounded
// toward zero, so 5 moves it by 2.
void TCustomControl::ParentResized(int OldWidth, int OldHeight, int NewWidth, int NewHeight) {
  if (FAnchors == (akLeft | akTop)) return;
  // One axis: the start and the length of the control along it.
  auto follow = [](int& start, int& length, int delta, bool near, bool far) {
    if (near && far) length += delta;
    else if (far) start += delta;
    else if (!near) start += delta / 2;
  };
  int left = Left(), top = Top(), width = Width(), height = Height();
  follow(left, width, NewWidth - OldWidth, FAnchors & akLeft, FAnchors & akRight);
  follow(top, height, NewHeight - OldHeight, FAnchors & akTop, FAnchors & akBottom);
  SetBounds(left, top, width, height);
}

void TCustomControl::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  m->ShowWindow(value);
}

void TCustomControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  m->EnableWindow(value);
  Invalidate();
}

void TCustomControl::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Invalidate();
}

void TCustomControl::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Invalidate();
}

void TCustomControl::Invalidate() { InvalidateRect(ClientRect()); }
void TCustomControl::InvalidateRect(const TRect& rect) { m->InvalidateArea(rect); }
void TCustomControl::Update() { m->UpdateNow(); }

void TCustomControl::Repaint() {
  // Update paints only what is invalid, so the whole client area is marked first.
  Invalidate();
  Update();
}

// Paints the control with its corner at (x, y) of target, cut to clip. The moved origin lets Paint
// work in client coordinates. A 100 x 40 control at (10, 10) with a clip of (0, 0, 50, 50) paints
// the area (10, 10, 50, 50), and its child at Left 5, Top 5 is painted at (15, 15) within that
// same area, so no child shows outside its parent.
void TCustomControl::PaintArea(TPixelImage& target, const TRect& clip, int x, int y,
                               bool children) {
  TRect area = IntersectRect(clip, Bounds(x, y, Width(), Height()));
  if (area.IsEmpty()) return;
  FDC.SelectSurface(&target);
  FDC.SetViewportOrg({x, y});
  TRegion region(area);
  FDC.SelectClipRgn(&region);
  int saved = FDC.SaveDC();
  FPainting = true;
  try {
    Paint();
  } catch (...) {
    FPainting = false;
    FDC.RestoreDC(saved);
    FDC.SetViewportOrg({0, 0});
    FDC.SelectSurface(&FImage);
    throw;
  }
  FPainting = false;
  FDC.RestoreDC(saved);
  FDC.SetViewportOrg({0, 0});
  FDC.SelectSurface(&FImage);
  if (!children) return;
  // Later children paint over earlier ones. The list itself is walked, so a Paint must not add or
  // remove siblings.
  for (TCustomControl* child : FChildren)
    if (child->Visible())
      child->PaintArea(target, area, x + child->Left(), y + child->Top(), true);
}

void TCustomControl::PaintTo(TPixelImage& target, int x, int y) {
  PaintArea(target, {0, 0, target.Width(), target.Height()}, x, y, true);
}

TPixelImage TCustomControl::PaintToImage() {
  TPixelImage image(Width(), Height());
  PaintTo(image, 0, 0);
  return image;
}

void TCustomControl::Paint() {
  if (FTransparent) return;
  FCanvas.Brush().SetColor(FColor);
  FCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
  FCanvas.FillRect(ClientRect());
}

void TCustomControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  m->ApplyCursor(value);
}

void TCustomControl::SetInputMethodEnabled(bool value) {
  m->inputMethod = value;
  m->ApplyInputMethod(value);
}

void TCustomControl::SetTabStop(bool value) {
  FTabStop = value;
  m->ApplyTabStop(value);
}

// ---- input

void TCustomControl::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y,
                                     bool dbl) {
  if (!FEnabled) return;
  if (button == TMouseButton::mbLeft) {
    // The second press of a double click leaves FClicked clear, so its release raises no further
    // Click: press, release, press, release gives one Click, then one DblClick. Both come before
    // the matching MouseDown or MouseUp.
    if (dbl) {
      DblClick();
    } else {
      FClicked = true;
    }
  }
  MouseDown(button, shift | (dbl ? ssDouble : 0u), x, y);
}

void TCustomControl::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!FEnabled) return;
  if (button == TMouseButton::mbLeft && FClicked) {
    // Cleared wherever the release falls, so a press that ends outside the control is forgotten.
    FClicked = false;
    // A click is a press and release inside the control.
    if (ClientRect().Contains(x, y)) Click();
  }
  MouseUp(button, shift, x, y);
}

void TCustomControl::HandleMouseMove(TShiftState shift, int x, int y) {
  if (!FEnabled) return;
  MouseMove(shift, x, y);
}

bool TCustomControl::HandleMouseWheel(TShiftState shift, int delta, TPoint screenPos) {
  if (!FEnabled) return false;
  return DoMouseWheel(shift, delta, screenPos);
}

void TCustomControl::HandleKeyPress(TKey key, TShiftState shift, const String& chars) {
  if (!FEnabled) return;
  // Handlers take the key by reference and may change it; the change ends with this copy. Key 0
  // means characters without a key-down.
  TKey k = key;
  if (k != 0) KeyDown(k, shift);
  for (char16_t c : chars) {
    char16_t ch = c;
    KeyPress(ch);
  }
}

void TCustomControl::HandleKeyUp(TKey key, TShiftState shift) {
  if (!FEnabled || key == 0) return;
  TKey k = key;
  KeyUp(k, shift);
}

void TCustomControl::HandleInputMethodCommit(const String& text) {
  if (!FEnabled || text.empty()) return;
  InputMethodCommit(text);
}

void TCustomControl::HandleMouseEnter() {
  // This check and the one in HandleMouseLeave make enter and leave strictly alternate. Neither
  // looks at FEnabled, so FMouseInControl stays right while the control is disabled.
  if (FMouseInControl) return;
  FMouseInControl = true;
  MouseEnter();
}

void TCustomControl::HandleMouseLeave() {
  if (!FMouseInControl) return;
  FMouseInControl = false;
  MouseLeave();
}

void TCustomControl::HandleWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  DispatchWindowMessage(msg, wParam, lParam);
}

void TCustomControl::DispatchWindowMessage(unsigned, std::intptr_t, std::intptr_t) {}

unsigned RegisterWindowMessage(const String& name) {
  static std::mutex lock;
  static std::map<String, unsigned> numbers;
  std::lock_guard<std::mutex> guard(lock);
  String folded = name;
  // Only A to Z are folded: "Refresh" and "REFRESH" share a number, while names differing in the
  // case of an accented letter do not.
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  // The size is read before the insertion, so the first name gets 0xC000 and the next 0xC001. For
  // a known name emplace changes nothing and gives back the old entry; as none is ever removed, no
  // number is given twice.
  auto [it, added] = numbers.emplace(folded, 0xC000u + static_cast<unsigned>(numbers.size()));
  return it->second;
}

void TCustomControl::HandleFocusChange(bool focused) {
  if (focused) DoEnter();
  else DoExit();
}

THintInfo TCustomControl::HandleHintRequest(int x, int y) {
  THintInfo info;
  if (!FShowHint || !FEnabled) return info;
  info.HintControl = this;
  info.CursorPos = {x, y};
  info.CursorRect = ClientRect();
  TPoint screen = ClientToScreen({x, y});
  // The hint opens 20 pixels below the pointer: at screen (300, 200) it goes to (300, 220).
  info.HintPos = {screen.X, screen.Y + 20};
  info.HintStr = FHint;
  // Runs last, so an override sees every field filled in and has the final word.
  HintShow(info);
  return info;
}

// This and most of the defaults below just raise the matching event, so an override that leaves
// out the base call silences it.
void TCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TCustomControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TCustomControl::Click() {
  if (OnClick) OnClick(this);
}
void TCustomControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
bool TCustomControl::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  // Without a handler the wheel counts as not handled.
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, delta, mousePos, handled);
  return handled;
}
void TCustomControl::KeyDown(TKey& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TCustomControl::KeyUp(TKey& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TCustomControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void TCustomControl::InputMethodCommit(const String& text) {
  // Goes by UTF-16 units, so a character outside the basic plane reaches KeyPress as two calls.
  for (char16_t c : text) {
    char16_t ch = c;
    KeyPress(ch);
  }
}
void TCustomControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TCustomControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
void TCustomControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TCustomControl::DoExit() {
  if (OnExit) OnExit(this);
}
void TCustomControl::Resize() {
  if (OnResize) OnResize(this);
}
void TCustomControl::HintShow(THintInfo&) {}
