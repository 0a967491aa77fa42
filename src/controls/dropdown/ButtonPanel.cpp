// TCustomButtonPanel: buttons, calculator grid, hot and pressed tracking and the glossy faces.
#include "controls/dropdown/ButtonPanel.h"

#include "controls/foundation/AdvGdipGraphics.h"
#include "controls/foundation/AdvGdipObjects.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>

using namespace RidIZER;

// Runs a panel of clickable buttons that can fill itself with a 28-button calculator keypad. The
// keypad is laid out from the client area, again after a resize, and the resulting rectangles
// serve both hit testing and painting. Mouse handlers turn a point into a button index, which
// passes through one shared state change into the hot or the pressed index and invalidates the
// areas of the buttons involved. A release over the pressed button raises the click event with its
// index. Painting picks colours by those two indices and leaves the glossy face and glow to a free
// function.
void TButtonItem::Assign(const TButtonItem& source) {
  Caption = source.Caption;
  CaptionColor = source.CaptionColor;
  Tag = source.Tag;
  ImageIndex = source.ImageIndex;
  Image.Assign(source.Image);
  Enabled = source.Enabled;
  Name = source.Name;
}

TButtonItem* TButtonItems::Add() {
  // The list owns the item through its own heap allocation, so the returned pointer stays valid
  // when later additions make the vector grow.
  FItems.push_back(std::make_unique<TButtonItem>());
  return FItems.back().get();
}

TButtonAppearance::TButtonAppearance() {
  FFont.SetSize(10);
  FFont.SetStyle(fsBold);
}

void TButtonAppearance::Changed() {
  if (OnChange) OnChange();
}

void TButtonAppearance::Assign(const TButtonAppearance& source) {
  if (&source == this) return;
  BorderColor = source.BorderColor;
  BorderColorHot = source.BorderColorHot;
  BorderColorDown = source.BorderColorDown;
  BorderColorDisabled = source.BorderColorDisabled;
  Color = source.Color;
  ColorTo = source.ColorTo;
  ColorDown = source.ColorDown;
  ColorDownTo = source.ColorDownTo;
  ColorHot = source.ColorHot;
  ColorHotTo = source.ColorHotTo;
  for (int i = 0; i < 4; ++i) ColorExtra[i] = source.ColorExtra[i];
  FFont.Assign(source.FFont);
  ShineColor = source.ShineColor;
  GlowColorHot = source.GlowColorHot;
  GlowColorDown = source.GlowColorDown;
  TextColor = source.TextColor;
  SpecialTextColor = source.SpecialTextColor;
  // Notifies after the last field is copied, so a listener that repaints sees the complete new
  // appearance.
  Changed();
}

TCustomButtonPanel::TCustomButtonPanel() {
  // A panel inside a drop-down repaints with the pop-up.
  FAppearance.OnChange = [this] {
    if (!DropDown) Invalidate();
  };
}

// The free notice captures this panel, so it has to be withdrawn before the panel goes away.
TCustomButtonPanel::~TCustomButtonPanel() { ReleaseImages(); }

void TCustomButtonPanel::SetImages(const TCustomImageList* value) {
  if (value == FImages) return;
  ReleaseImages();
  FImages = value;
  if (FImages) {
    // The list is const to the panel; its free notices are no change of its images.
    FImagesFreeNotice = const_cast<TCustomImageList*>(FImages)->RegisterFreeNotify([this] {
      // The list is already going away here; with the id and the pointer cleared, a later
      // ReleaseImages does not try to unregister from it.
      FImagesFreeNotice = 0;
      FImages = nullptr;
      Invalidate();
    });
  }
  Invalidate();
}

// Withdraws the notice but leaves FImages as it is; SetImages puts the new list in right
// afterwards.
void TCustomButtonPanel::ReleaseImages() {
  if (FImages && FImagesFreeNotice)
    const_cast<TCustomImageList*>(FImages)->UnRegisterFreeNotify(FImagesFreeNotice);
  FImagesFreeNotice = 0;
}

void TCustomButtonPanel::GetButtonArea(TRect& R) {
  R = ClientRect();
  R.Left += FMarginX;
  R.Top += FMarginY;
  R.Right -= FMarginX;
  R.Bottom -= FMarginY;
}

// Takes the widest image and the widest caption separately, even from different buttons, so one
// size fits them all. With images 16 wide on one button and a caption 40 wide on another, the
// width is 16 + 40 + FCaptionGap + 2 * FInsetX; the gap counts only when both exist.
void TCustomButtonPanel::MeasureButtonContent(TSize& Size) {
  int iw = 0, ih = 0, tw = 0, th = 0;
  TCanvas& c = Canvas();
  // TextExtent measures with the canvas font, so the font that DrawButton uses must be set first.
  c.Font().Assign(FAppearance.Font());
  for (int i = 0; i < FButtons.Count(); ++i) {
    const TButtonItem& b = FButtons.Items(i);
    if (b.Image.Graphic() && !b.Image.Graphic()->Empty()) {
      iw = std::max(iw, b.Image.Width());
      ih = std::max(ih, b.Image.Height());
    } else if (FImages && b.ImageIndex >= 0) {
      iw = std::max(iw, FImages->Width());
      ih = std::max(ih, FImages->Height());
    }
    if (!b.Caption.empty()) {
      const TSize t = c.TextExtent(b.Caption);
      tw = std::max(tw, int(t.cx));
      th = std::max(th, int(t.cy));
    }
  }
  Size.cx = iw + tw + 2 * FInsetX + (iw > 0 && tw > 0 ? FCaptionGap : 0);
  Size.cy = std::max(ih, th) + 2 * FInsetY;
}

void TCustomButtonPanel::ResetButtons() {
  ClearButtons();
  CreateDefaultButtons();
}

namespace {
// Tag identifies the key and differs from its place in the list: "0" has tag 0 but index 8. A
// click reports the index, so a handler has to go through the item to get the tag.
struct TCalcButton {
  const char16_t* caption;
  const char16_t* name;
  int tag;
  bool special;
};
// The order is tied to the layout: the first four entries form the top row and entry i from 4 on
// takes cell kCells[i - 4]. Moving, adding or removing an entry needs the same change there and in
// LayoutButtons.
constexpr TCalcButton kCalcButtons[] = {
    {u"", u"BTN_ON", 30, false},     {u"Back", u"BTN_BACK", 31, true},
    {u"CE", u"BTN_CE", 32, true},     {u"C", u"BTN_C", 16, true},
    {u"MC", u"BTN_MC", 33, true},     {u"MR", u"BTN_MR", 34, true},
    {u"MS", u"BTN_MS", 35, true},     {u"M+", u"BTN_M+", 36, true},
    {u"0", u"BTN_0", 0, false},       {u"1", u"BTN_1", 1, false},
    {u"4", u"BTN_4", 4, false},       {u"7", u"BTN_7", 7, false},
    {u"8", u"BTN_8", 8, false},       {u"5", u"BTN_5", 5, false},
    {u"2", u"BTN_2", 2, false},       {u"+/-", u"BTN_+/-", 14, false},
    {u".", u"BTN_.", 15, false},      {u"3", u"BTN_3", 3, false},
    {u"6", u"BTN_6", 6, false},       {u"9", u"BTN_9", 9, false},
    {u"/", u"BTN_/", 13, true},       {u"*", u"BTN_*", 12, true},
    {u"-", u"BTN_-", 11, true},       {u"+", u"BTN_+", 10, true},
    {u"=", u"BTN_=", 17, true},       {u"1/x", u"BTN_1/x", 38, false},
    {u"%", u"BTN_%", 18, false},      {u"sqrt", u"BTN_sqrt", 37, true},
};
// Grid cells (column, row) of the buttons from index 4 on; the top row is placed apart.
constexpr int kCells[][2] = {
    {0, 1}, {0, 2}, {0, 3}, {0, 4},                  // MC MR MS M+
    {1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {2, 2},  // 0 1 4 7 8 5
    {2, 3}, {2, 4}, {3, 4}, {3, 3}, {3, 2}, {3, 1},  // 2 +/- . 3 6 9
    {4, 1}, {4, 2}, {4, 3}, {4, 4}, {5, 4}, {5, 3},  // / * - + = 1/x
    {5, 2}, {5, 1},                                  // % sqrt
};
}  // namespace

void TCustomButtonPanel::CreateDefaultButtons() {
  // Fills only an empty list, so a repeated call keeps the existing buttons and just lays them out
  // again; ResetButtons clears first for that reason.
  if (FButtons.Count() == 0) {
    for (const TCalcButton& b : kCalcButtons) {
      TButtonItem* item = FButtons.Add();
      item->Caption = b.caption;
      item->Name = b.name;
      item->Tag = b.tag;
      item->Special = b.special;
      if (b.special) item->CaptionColor = 128;
    }
  }
  LayoutButtons();
}

void TCustomButtonPanel::LayoutButtons() {
  // The cell table fits exactly 28 buttons; with any other count the positions are left untouched.
  if (FButtons.Count() != 28) return;
  TRect a;
  GetButtonArea(a);
  // The 8 is two column gaps of 4 and the other 4 the gap under the top row. An area of 188 by 154
  // gives buttons of 30 by 30.
  const int bw = (a.Right - a.Left - 8) / 6, bh = (a.Bottom - a.Top - 4) / 5;
  int x[6], y[5];
  // Columns fall into three blocks: 0, then 1 to 3, then 4 and 5. Steps of bw + 4 leave a gap
  // between blocks, steps of bw - 1 overlap neighbours by one pixel. With bw 30 and a left edge of
  // 0 the columns start at 0, 34, 63, 92, 126 and 155, and e is 185.
  x[0] = a.Left;
  x[1] = x[0] + bw + 4;
  x[2] = x[1] + bw - 1;
  x[3] = x[2] + bw - 1;
  x[4] = x[3] + bw + 4;
  x[5] = x[4] + bw - 1;
  const int e = x[5] + bw;
  y[0] = a.Top;
  y[1] = y[0] + bh + 4;
  for (int i = 2; i < 5; ++i) y[i] = y[i - 1] + bh - 1;
  auto place = [&](int index, int left, int top, int width) {
    TButtonItem& b = FButtons.Items(index);
    b.Left = left, b.Top = top, b.Width = width, b.Height = bh;
  };
  place(0, x[0], y[0], bw);
  const int w3 = (e - x[1] - 8) / 3;
  place(1, x[1], y[0], w3);
  place(2, x[1] + w3 + 4, y[0], w3);
  // The last wide button takes what the division by 3 left over, so it ends exactly at e: with e
  // 185 and x[1] 34, w3 is 47 and this one is 49 wide.
  place(3, x[1] + 2 * (w3 + 4), y[0], e - (x[1] + 2 * (w3 + 4)));
  // For example, button 10 ("4") reads kCells[6], which is {1, 2}, and goes to x[1], y[2].
  for (int i = 4; i < 28; ++i) place(i, x[kCells[i - 4][0]], y[kCells[i - 4][1]], bw);
}

void TCustomButtonPanel::InvalidateButton(int Index) {
  if (Index < 0 || Index >= FButtons.Count()) return;
  TRect r = FButtons.Items(Index).Rect();
  // The glow reaches up to 8 pixels outside the button, so the margin is needed to draw and erase
  // it fully.
  InvalidateRect({r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8});
}

void TCustomButtonPanel::DoButtonClick(int Index) {
  if (OnButtonClick) OnButtonClick(this, Index);
}

int TCustomButtonPanel::ButtonAt(int x, int y) const {
  for (int i = 0; i < FButtons.Count(); ++i) {
    const TRect r = FButtons.Items(i).Rect();
    // Right and bottom edges are exclusive. Where neighbours overlap by a pixel, the lower index
    // wins.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

// Current is FHotIndex or FDownIndex itself, changed in place. A disabled button is refused and
// the old state stays; -1 skips that test, so a state can always be cleared.
void TCustomButtonPanel::ChangeState(int& Current, int Index) {
  if (Index == Current) return;
  if (Index >= 0 && Index < FButtons.Count() && !FButtons.Items(Index).Enabled) return;
  const int old = Current;
  Current = Index;
  if (old >= 0) InvalidateButton(old);
  if (Index >= 0) InvalidateButton(Index);
}

void TCustomButtonPanel::SetHotButton(int Index) { ChangeState(FHotIndex, Index); }
void TCustomButtonPanel::SetDownButton(int Index) { ChangeState(FDownIndex, Index); }

void TCustomButtonPanel::Resize() {
  TCustomControl::Resize();
  LayoutButtons();
}

void TCustomButtonPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const int i = ButtonAt(x, y);
  if (i >= 0 && FButtons.Items(i).Enabled) SetDownButton(i);
}

void TCustomButtonPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  const int i = ButtonAt(x, y);
  // Leaving for a gap or a disabled button clears the hot state, as ChangeState alone would keep
  // the previous button hot.
  if (i < 0) SetHotButton(-1);
  else if (i != FHotIndex) SetHotButton(FButtons.Items(i).Enabled ? i : -1);
}

void TCustomButtonPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FDownIndex < 0) return;
  // The index is saved because the pressed state is cleared before the click event, so a handler
  // already finds the button released. Releasing elsewhere clears the state without a click.
  const int pressed = FDownIndex;
  const bool counts = ButtonAt(x, y) == pressed;
  SetDownButton(-1);
  if (counts) DoButtonClick(pressed);
}

void TCustomButtonPanel::MouseLeave() {
  TCustomControl::MouseLeave();
  SetHotButton(-1);
}

void TCustomButtonPanel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  if (!DropDown) {
    c.Pen().SetColor(clBlack);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Rectangle(ClientRect());
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }
  for (int i = 0; i < FButtons.Count(); ++i)
    if (i != FHotIndex) DrawButton(i, c);
  // The hot button comes last so that its glow lies over its neighbours instead of being painted
  // over by them.
  if (FHotIndex >= 0) DrawButton(FHotIndex, c);
}

void TCustomButtonPanel::DrawButton(int Index, TCanvas& Canvas) {
  if (Index < 0 || Index >= FButtons.Count()) return;
  const TButtonItem& b = FButtons.Items(Index);
  const TRect r = b.Rect();
  if (r.Left < 0 && r.Right < 0) return;
  const TButtonAppearance& a = FAppearance;
  // Pressed is tested before hot, since a button under the mouse is usually both.
  if (Index == FDownIndex)
    DrawGlossyButton(Canvas, r, a.ColorDown, a.ColorDownTo, a.BorderColorDown, a.ShineColor,
                     a.GlowColorDown);
  else if (Index == FHotIndex)
    DrawGlossyButton(Canvas, r, a.ColorHot, a.ColorHotTo, a.BorderColorHot, a.ShineColor,
                     a.GlowColorHot);
  else
    DrawGlossyButton(Canvas, r, a.Color, a.ColorTo, a.BorderColor, a.ShineColor, clNone);
  // An image moves the left edge of content past itself and the gap; the caption then starts
  // there, while a caption without an image is centred.
  TRect content{r.Left + FInsetX, r.Top + FInsetY, r.Right - FInsetX, r.Bottom - FInsetY};
  bool image = false;
  if (TGraphic* g = b.Image.Graphic(); g && !g->Empty()) {
    const int top = content.Top + (content.Height() - g->Height()) / 2;
    Canvas.Draw(content.Left, top, *g);
    content.Left += g->Width() + FCaptionGap;
    image = true;
  } else if (FImages && b.ImageIndex >= 0) {
    FImages->Draw(Canvas, content.Left, content.Top + (content.Height() - FImages->Height()) / 2,
                 b.ImageIndex, b.Enabled);
    content.Left += FImages->Width() + FCaptionGap;
    image = true;
  }
  if (b.Caption.empty()) return;
  Canvas.Font().Assign(a.Font());
  Canvas.Font().SetColor(b.Special ? a.SpecialTextColor : a.TextColor);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  DrawText(Canvas.RequireTextHandle(), b.Caption, content,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (image ? 0u : unsigned(DT_CENTER)));
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void DrawGlossyButton(TCanvas& Canvas, const TRect& R, TColor Face, TColor FaceTo, TColor Border,
                      TColor Shine, TColor Glow) {
  TGPGraphics g(Canvas.Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const float L = float(R.Left), T = float(R.Top), Rt = float(R.Right), B = float(R.Bottom);
  const int mid = R.Top + (R.Bottom - R.Top) / 2;
  const float w = Rt - L - 1, M = float(mid);
  auto vertical = [&](float top, float h, ARGB c1, ARGB c2) {
    // A gradient brush needs a rectangle with some height, so an empty half is skipped.
    if (h <= 0) return;
    TGPLinearGradientBrush brush(MakeGPRectF(L, top, w, h), c1, c2, LinearGradientModeVertical);
    g.FillRectangle(&brush, L, top, w, h);
  };
  vertical(M, B - M - 1, ColorToARGB(Face), ColorToARGB(FaceTo));
  TGPSolidBrush solid(ColorToARGB(Face));
  g.FillRectangle(&solid, L, T, w, M - T);
  // The shine is translucent, fading from alpha 160 at the top to 90 at the middle, so the solid
  // Face must be painted beneath it first.
  vertical(T, M - T, MakeARGBFromColor(160, Shine), MakeARGBFromColor(90, Shine));
  TGPPen white(MakeARGB(255, 255, 255, 255));
  g.DrawLine(&white, L, T + 1, Rt, T + 1);
  TGPPen inner(ColorToARGB(0xE7E0C7));
  g.DrawLine(&inner, L + 1, T + 2, L + 1, B - 2);
  g.DrawLine(&inner, L + 1, B - 2, Rt - 1, B - 2);
  g.DrawLine(&inner, Rt - 1, B - 2, Rt - 1, T + 1);
  TGPPen border(ColorToARGB(Border));
  g.DrawRectangle(&border, L, T, Rt - L, B - T - 1);
  if (Glow == clNone) return;
  TGPPen glowPen(MakeARGBFromColor(100, Glow));
  g.DrawRectangle(&glowPen, L, T, Rt - L, B - T - 1);
  const ARGB on = MakeARGBFromColor(130, Glow), off = MakeARGBFromColor(0, Glow);
  struct TArea {
    float l, t, r, b;
    int mode;
    bool outward;  // 130 next to the button at the gradient's start
  };
  // Four strips along the sides and four corner patches make up the halo. The flag keeps the
  // strong end at the button: the left strip runs left to right, so it starts transparent, while
  // the right strip starts at 130.
  const TArea areas[] = {
      {L - 8, T, L, B, LinearGradientModeHorizontal, false},
      {Rt - 1, T, Rt + 8, B, LinearGradientModeHorizontal, true},
      {L, T - 8, Rt, T, LinearGradientModeVertical, false},
      {L, B - 1, Rt, B + 7, LinearGradientModeVertical, true},
      {L - 6, B - 1, L, B + 5, LinearGradientModeBackwardDiagonal, true},
      {Rt, B, Rt + 5, B + 5, LinearGradientModeForwardDiagonal, true},
      {L - 6, T - 6, L, T, LinearGradientModeForwardDiagonal, false},
      {Rt, T - 6, Rt + 5, T, LinearGradientModeBackwardDiagonal, false},
  };
  for (const TArea& a : areas) {
    const TGPRectF rect = MakeGPRectF(a.l, a.t, a.r - a.l, a.b - a.t);
    TGPLinearGradientBrush brush(rect, a.outward ? on : off, a.outward ? off : on, a.mode);
    g.FillRectangle(&brush, rect);
  }
}
