// TAdvPageControl close buttons, the closed-sheet list and its drop-down button.
#include "controls/panels/PageControl.h"

#include "controls/foundation/EventGuard.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"

#include <algorithm>

// Places, paints and hit-tests the close buttons on tabs, takes sheets off the strip and offers
// closed ones in a drop-down for reopening. A closed sheet is detached and kept as a name and
// object pair in FClosedTabList, with FClosedIn pointing back to this control; reopening reverses
// both. Code here that changes the list then calls UpdateClosedListButton, so the drop-down button
// shows only while there is something to reopen. Painting and hit testing work out the button
// position separately from the same margins, so a change to one geometry needs the other checked.
// The button classes at the end supply the drop-down itself.
bool TAdvPageControl::CloseButtonShown(const TAdvTabSheet* page) const {
  return FClosePosition == TAdvPageControl::cpLeft || FClosePosition == TAdvPageControl::cpRight || page == FActivePage;
}

// Yields a reference point, not the box corner: DrawCloseBox adds its own offsets. With tabs at
// the top, R.Right 100 and no right margin, a right-hand button gets X = 86 and its box spans 88
// to 100.
void TAdvPageControl::CloseButtonAnchor(const TRect& R, bool useLower, int& X, int& Y) const {
  bool right = FClosePosition == TAdvPageControl::cpRight || FClosePosition == TAdvPageControl::cpRightActive;
  int LM = FTabMargin.LeftMargin(), TM = FTabMargin.TopMargin(), RM = FTabMargin.RightMargin();
  // The active tab's button moves by FLowerActive: down for top and bottom tabs, right for left
  // tabs, left for right tabs.
  int L = useLower ? FLowerActive : 0;
  switch (TabPosition()) {
    case tpTop:
    case tpBottom:
      X = right ? R.Right - RM - 14 : R.Left + LM;
      Y = R.Top + TM + L;
      break;
    case tpLeft:
      X = R.Left + LM + L;
      // For left tabs Y is the lower end of the button, which is drawn upwards from it, and the
      // "right" position is the top end of the tab.
      Y = right ? R.Top + RM + 13 : R.Bottom - TM;
      if (!FTabBackGroundActive.Empty()) Y += FTabOverlap;
      break;
    case tpRight:
      X = R.Left + LM - L + 2;
      Y = right ? R.Bottom - RM - 13 : R.Top + TM;
      break;
  }
}

void TAdvPageControl::DrawCloseBox(TCanvas& c, const TRect& TabRect, bool lowered, TColor fill,
                                   TColor border, TColor cross) {
  int X, Y;
  CloseButtonAnchor(TabRect, lowered, X, Y);
  bool left = TabPosition() == tpLeft;
  // A glyph replaces box and cross alike, so the three colours have no effect once CloseGlyph is
  // set.
  if (!FCloseGlyph.Empty()) {
    DrawCloseGlyph(c, X + 2, left ? Y - 13 : Y + 2);
    return;
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(fill);
  c.Pen().SetColor(border);
  if (left)
    c.Rectangle(X + 2, Y - 13, X + 14, Y - 2);
  else
    c.Rectangle(X + 2, Y + 2, X + 14, Y + 13);
  c.Pen().SetColor(cross);
  // Each diagonal is drawn twice, the second line starting one pixel further in, which thickens
  // the stroke.
  auto line = [&](int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  if (left) {
    line(X + 5, Y - 10, X + 11, Y - 5);
    line(X + 6, Y - 10, X + 10, Y - 5);
    line(X + 5, Y - 6, X + 11, Y - 11);
    line(X + 6, Y - 6, X + 10, Y - 11);
  } else {
    line(X + 5, Y + 5, X + 11, Y + 10);
    line(X + 6, Y + 5, X + 10, Y + 10);
    line(X + 5, Y + 9, X + 11, Y + 4);
    line(X + 6, Y + 9, X + 10, Y + 4);
  }
}

void TAdvPageControl::DrawCloseButton(TCanvas& Canvas, const TRect& TabRect, bool Active) {
  DrawCloseBox(Canvas, TabRect, Active, clWhite, 0x808080, clBlack);
}

void TAdvPageControl::DrawCloseButtonHot(TCanvas& Canvas, const TRect& TabRect) {
  DrawCloseBox(Canvas, TabRect, true, clWhite, clBlack, 0x808080);
}

void TAdvPageControl::DrawCloseButtonDown(TCanvas& Canvas, const TRect& TabRect) {
  DrawCloseBox(Canvas, TabRect, true, 0xC0C0C0, clBlack, clBlack);
}

void TAdvPageControl::DrawCloseGlyph(TCanvas& Canvas, int X, int Y) {
  if (FCloseGlyph.Empty()) return;
  TDeviceContext& dc = Canvas.RequireHandle();
  // The pixel in column 0 of the last row sets the transparent colour, so glyph pixels of that
  // colour are not painted.
  TColorRef key = ArgbToColorRef(FCloseGlyph.Image().Pixel(0, FCloseGlyph.Height() - 1));
  // Source and destination sizes are equal, so a glyph larger than 12 x 11, the size of the drawn
  // box, is cropped and not scaled.
  int w = std::min(12, FCloseGlyph.Width()), h = std::min(11, FCloseGlyph.Height());
  dc.TransparentBlt(X, Y, w, h, FCloseGlyph.Image(), 0, 0, w, h, key);
  Canvas.Changed();
}

// X and Y are client coordinates, like PageTabRect. With the two active-only positions a tab other
// than the active one has no button to hit. For a left-hand button on a top tab starting at (50,
// 0) without margins, the area runs from 52 to 64 across and from 2 to 13 down.
bool TAdvPageControl::IsOverCloseButton(int PageIndex, int X, int Y) const {
  TAdvTabSheet* page = GetPage(PageIndex);
  if (!page) return false;
  if ((FClosePosition == TAdvPageControl::cpLeftActive || FClosePosition == TAdvPageControl::cpRightActive) && page != FActivePage)
    return false;
  TRect R = PageTabRect(PageIndex);
  bool right = FClosePosition == TAdvPageControl::cpRight || FClosePosition == TAdvPageControl::cpRightActive;
  int LM = FTabMargin.LeftMargin(), TM = FTabMargin.TopMargin(), RM = FTabMargin.RightMargin();
  TRect area;
  if (TabPosition() == tpLeft) {
    int left = R.Left + LM, bottom = right ? R.Top + RM + 13 : R.Bottom - TM;
    if (!FTabBackGroundActive.Empty()) {
      left += 2;
      bottom += FTabOverlap;
    }
    area = {left + 2, bottom - 13, left + 14, bottom - 2};
  } else if (right && TabPosition() != tpRight) {
    area = Bounds(R.Right - RM - 14, R.Top + TM, 14, 13);
  } else if (right) {
    area = Bounds(R.Left + LM, R.Bottom - RM - 13, 14, 13);
  } else {
    area = {R.Left + LM + 2, R.Top + TM + 2, R.Left + LM + 14, R.Top + TM + 13};
  }
  return area.Contains(X, Y);
}

// Closes the active sheet on behalf of its button. OnCanClose may veto before anything has
// changed; without that handler the sheet closes. The successor is looked up first, while the
// sheet is still in the page list, and is selected before the sheet leaves.
void TAdvPageControl::CloseActiveFromButton() {
  TAdvTabSheet* s = FActivePage;
  if (!s) return;
  TAdvTabSheet* next = FindNextPage(s, true, true);
  bool canClose = true;
  if (s->OnCanClose) GuardedEvent([&] { s->OnCanClose(s, canClose); });
  if (!canClose) return;
  if (s->OnClose) GuardedEvent([&] { s->OnClose(s); });
  // The search can come back to the same sheet, in which case there is nothing else to select.
  if (next != s) SetActivePage(next);
  NotifyChange();
  if (FreeOnClose) {
    // Sheets in FDockSheets are owned by this control, so erasing the entry destroys the sheet.
    // The pointer is then cleared to keep the detach below from touching it, and the loop must
    // stop because the erase invalidates the iterator.
    for (auto it = FDockSheets.begin(); it != FDockSheets.end(); ++it)
      if (it->get() == s) {
        FDockSheets.erase(it);
        s = nullptr;
        break;
      }
    // A sheet owned elsewhere is detached; its owner frees it.
    if (s) s->SetAdvPageControl(nullptr);
  } else {
    FClosedTabList.AddObject(s->Name, s);
    s->SetAdvPageControl(nullptr);
    s->FClosedIn = this;
    UpdateClosedListButton();
  }
  Invalidate();
}

// Closes from code: neither OnCanClose nor OnClose is fired here and FreeOnClose is not consulted,
// so the sheet always goes to the list. A name already listed is refused, because OpenClosedTab
// finds entries by name.
bool TAdvPageControl::CloseOpenedTab(TAdvTabSheet* aTab) {
  if (!aTab || aTab->AdvPageControl() != this) return false;
  if (FClosedTabList.IndexOf(aTab->Name) >= 0) return false;
  FClosedTabList.AddObject(aTab->Name, aTab);
  aTab->SetAdvPageControl(nullptr);
  aTab->FClosedIn = this;
  UpdateClosedListButton();
  return true;
}

// The object is read before its entry is deleted, and the entry and FClosedIn are cleared before
// the sheet is attached again. An entry without an object is just removed, and the result is still
// true.
bool TAdvPageControl::OpenClosedTab(const String& TabName) {
  int i = FClosedTabList.IndexOf(TabName);
  if (i < 0) return false;
  auto* sheet = static_cast<TAdvTabSheet*>(FClosedTabList.Objects(i));
  FClosedTabList.Delete(i);
  if (sheet) {
    sheet->FClosedIn = nullptr;
    sheet->SetAdvPageControl(this);
  }
  UpdateClosedListButton();
  return true;
}

void TAdvPageControl::ForgetClosed(TAdvTabSheet* sheet) {
  // Searches by object and not by name, so a sheet renamed since it was closed is still found.
  int i = FClosedTabList.IndexOfObject(sheet);
  if (i < 0) return;
  FClosedTabList.Delete(i);
  UpdateClosedListButton();
}

void TAdvPageControl::SetShowClosedList(bool value) {
  FShowClosedList = value;
  if (value && !Designing) CreateClosedListButton();
  // Without the closed list shown its button is hidden.
  else if (!value && FClosedListButton)
    FClosedListButton->SetVisible(false);
}

// The button is built on first use and kept afterwards; hiding the list only makes it invisible.
void TAdvPageControl::CreateClosedListButton() {
  if (!FClosedListButton) {
    FClosedListButton = std::make_unique<TPCButton>();
    FClosedListButton->Button().PageControl = this;
    FClosedListButton->SetParent(this);
    FClosedListButton->OnButtonClick = [this](TPCButton*) { PopupClosedList(); };
  }
  UpdateClosedListButton();
}

// Infers scrolling from the tab rectangles. A tab that ends exactly at the control's width already
// counts: with Width 200, a right edge of 200 gives true, 199 does not. Multi-line strips never
// count as scrolled.
bool TAdvPageControl::TabsScrolled() const {
  if (MultiLine() || PageCount() == 0) return false;
  for (int i = 0; i < PageCount(); ++i) {
    if (!GetPage(i)->TabVisible()) continue;
    TRect r = PageTabRect(i);
    if (r.Left < 0 || r.Right >= Width()) return true;
  }
  return false;
}

void TAdvPageControl::UpdateClosedListButton() {
  TPCButton* b = FClosedListButton.get();
  if (!b || !FShowClosedList) return;
  // The size is read back further down because TPCButton may force its own fixed width when
  // resized.
  b->SetBounds(b->Left(), b->Top(), 18, 16);
  b->SetVisible(FClosedTabList.Count() > 0);
  if (!b->Visible()) return;
  if (!Designing) b->FocusControl = this;
  b->SetHint(FClosedListButtonHint);
  int left = 0, top = 0, bw = b->Width(), bh = b->Height();
  switch (TabPosition()) {
    case tpTop:
    case tpBottom:
      // Scrolled tabs keep 34 pixels free at the end of the strip. With Width 300 and a button 16
      // wide, left is 250 when scrolled and 284 otherwise.
      left = Width() - (TabsScrolled() ? 34 : 0) - bw;
      top = TabPosition() == tpTop ? 2 : Height() - bh;
      break;
    case tpLeft:
    case tpRight:
      left = TabPosition() == tpLeft ? 1 : Width() - bw;
      top = Height() - (!MultiLine() && TabsScrolled() ? 34 : 0) - bh;
      break;
  }
  b->SetBounds(left, top, bw, bh);
}

void TAdvPageControl::SetClosedListButtonHint(const String& value) {
  if (value == FClosedListButtonHint) return;
  FClosedListButtonHint = value;
  // A hidden button needs no update, since UpdateClosedListButton sets the hint when it shows the
  // button.
  if (!Designing && FClosedListButton && FClosedListButton->Visible())
    FClosedListButton->SetHint(value);
}

void TAdvPageControl::PopupClosedList() {
  if (Designing || FClosedTabList.Count() == 0) return;
  TPopupMenu* menu = ClosedListMenu;
  if (!menu) {
    if (!FInternalClosedListMenu) FInternalClosedListMenu = std::make_unique<TPopupMenu>();
    menu = FInternalClosedListMenu.get();
  }
  // The menu is rebuilt on each call, so items placed in an assigned ClosedListMenu are lost.
  menu->Clear();
  for (int i = 0; i < FClosedTabList.Count(); ++i) {
    auto* sheet = static_cast<TAdvTabSheet*>(FClosedTabList.Objects(i));
    TMenuItem& item = menu->Add(sheet ? sheet->Caption() : FClosedTabList[i]);
    // The tag is a position in the closed list and holds only until that list changes, hence the
    // range check in ClosedListItemClick.
    item.Tag = i;
    item.OnClick = [this](TMenuItem* m) { ClosedListItemClick(m->Tag); };
  }
  TPCButton* b = FClosedListButton.get();
  TPoint p = b ? b->ClientToScreen({0, b->Height()}) : ClientToScreen({0, 0});
  // A handler takes over the display: it receives screen coordinates, and the menu is filled but
  // not popped up.
  if (OnClosedListClick)
    GuardedEvent([&] { OnClosedListClick(this, p.X, p.Y); });
  else
    menu->Popup(p.X, p.Y);
}

void TAdvPageControl::ClosedListItemClick(int tag) {
  if (tag < 0 || tag >= FClosedTabList.Count()) return;
  auto* sheet = static_cast<TAdvTabSheet*>(FClosedTabList.Objects(tag));
  OpenClosedTab(sheet ? sheet->Name : FClosedTabList[tag]);
}

// --- TPCButton and TPCSpeedButton --------------------------------------------------------

TPCSpeedButton::TPCSpeedButton() {
  SetBounds(0, 0, 16, 16);
}

void TPCSpeedButton::SetButtonStyle(TButtonStyle v) {
  FButtonStyle = v;
  Invalidate();
}
void TPCSpeedButton::SetEtched(bool v) {
  FEtched = v;
  Invalidate();
}
void TPCSpeedButton::SetFocused(bool v) {
  FFocused = v;
  Invalidate();
}

void TPCSpeedButton::MouseEnter() {
  FHot = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TPCSpeedButton::MouseLeave() {
  FHot = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

void TPCSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) FDown = true;
  Invalidate();
  TCustomControl::MouseDown(button, shift, x, y);
}

void TPCSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Releasing any mouse button ends the pressed look, though only the left one starts it.
  FDown = false;
  Invalidate();
  TCustomControl::MouseUp(button, shift, x, y);
}

void TPCSpeedButton::Paint() {
  if (FButtonStyle == bsDropDown)
    PaintDropDownStyle();
  else
    PaintButtonStyle();
}

// Visual styles are not available here, so both styles take the classic paths.
void TPCSpeedButton::PaintDropDownStyle() {
  TCanvas& c = Canvas();
  // The enabled state is taken over from the page control at paint time, before the frame flags
  // below read it.
  if (PageControl) SetEnabled(PageControl->Enabled());
  TRect r = ClientRect();
  TDeviceContext& dc = c.RequireHandle();
  DrawFrameControl(
      dc, r, DFC_SCROLL,
      DFCS_SCROLLCOMBOBOX | (FDown ? DFCS_PUSHED : 0u) | (Enabled() ? 0u : DFCS_INACTIVE));
  c.Changed();
  c.Pen().SetColor(clBtnFace);
  c.Polyline({{Width() - 2, 0}, {0, 0}, {0, Height() - 1}});
  c.Pen().SetColor(clWhite);
  c.Polyline({{Width() - 3, 1}, {1, 1}, {1, Height() - 2}});
}

void TPCSpeedButton::PaintButtonStyle() {
  TCanvas& c = Canvas();
  if (PageControl) c.Font().Assign(PageControl->Font());
  TRect r = ClientRect();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(r);
  // One pixel larger than the client area, so the outermost right and bottom edge lines fall
  // outside it.
  TRect e{0, 0, Width() + 1, Height() + 1};
  if (!FDown) DrawEdge(c.RequireHandle(), e, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  // A pressed button has no edge and shifts its content by one pixel: at Width 20 the glyph spans
  // 3 to 17, pressed 4 to 18.
  int d = FDown ? 1 : 0;
  if (!FGlyph.Empty())
    DrawGlyphTransparent(c, FGlyph, clBtnFace, {3 + d, 3 + d, Width() - 3 + d, Height() - 3 + d});
  if (!Caption.empty()) {
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TRect t{3 + d, 1 + d, Width() - 3 + d, Height() - 1 + d};
    DrawText(c.RequireTextHandle(), Caption, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Changed();
  }
}

TPCButton::TPCButton() : FButton(std::make_unique<TPCSpeedButton>()) {
  FButton->SetParent(this);
  FButton->SetButtonStyle(bsDropDown);
  // The callback is tested at the moment of release, so OnButtonClick may be assigned after
  // construction.
  FButton->OnMouseUp = [this](TCustomControl*, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::mbLeft && OnButtonClick) OnButtonClick(this);
  };
  SetBounds(0, 0, FBWidth, 25);
}

TPCButton::~TPCButton() {
  // The inner button is a member and dies before the TCustomControl base, so it is unhooked while
  // both still exist.
  FButton->SetParent(static_cast<TCustomControl*>(nullptr));
}

void TPCButton::Resize() {
  ConstrainWidth();
  TCustomControl::Resize();
}

void TPCButton::ConstrainWidth() {
  // SetBounds can lead back here through Resize; FSizing stops that recursion. Height is free,
  // while the width always returns to FBWidth and the inner button fills the whole area.
  if (FSizing || !FButton) return;
  FSizing = true;
  if (Width() != FBWidth) SetBounds(Left(), Top(), FBWidth, Height());
  FButton->SetBounds(0, 0, FBWidth, Height());
  FSizing = false;
}
