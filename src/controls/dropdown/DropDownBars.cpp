// Header and footer bars, their settings and buttons.
#include "controls/dropdown/DropDownBars.h"

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/EventGuard.h"
#include "controls/foundation/GridHtmlRenderer.h"

#include <algorithm>

// ---- button items and appearances

void THeaderButton::SetCaption(const String& value) {
  // An equal value returns early, so the collection is told of real changes only.
  if (FCaption == value) return;
  FCaption = value;
  if (FCollection) FCollection->Changed();
}

void THeaderButton::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  if (FCollection) FCollection->Changed();
}

void THeaderButton::SetWidth(int value) {
  if (FWidth == value) return;
  FWidth = value;
  if (FCollection) FCollection->Changed();
}

// Going through the setters means one notice for each of caption, enabled state and width that
// differs, up to three in all. The target stays in its own collection.
void THeaderButton::Assign(const THeaderButton& source) {
  SetCaption(source.FCaption);
  SetEnabled(source.FEnabled);
  SetWidth(source.FWidth);
  SetHeight(source.FHeight);
  ImageIndex = source.ImageIndex;
}

// This hides the base Assign, which is not virtual. The footer collection calls it through the
// item type, so the modal result is copied too.
void TFooterButton::Assign(const TFooterButton& source) {
  THeaderButton::Assign(source);
  ModalResult = source.ModalResult;
}

void TBarAppearance::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  if (OnChange) OnChange();
}

// Visible is set last because its notice makes a bar read Height, which must already be the new
// one.
void TBarAppearance::AssignBar(const TBarAppearance& source) {
  Height = source.Height;
  BorderWidth = source.BorderWidth;
  ImageIndex = source.ImageIndex;
  Caption = source.Caption;
  ColorTo = source.ColorTo;
  Color = source.Color;
  BorderColor = source.BorderColor;
  FFont.Assign(source.FFont);
  GradientDirection = source.GradientDirection;
  ButtonAlignment = source.ButtonAlignment;
  SetVisible(source.FVisible);
}

THeaderAppearance::THeaderAppearance() {
  FFont.SetName(u"Tahoma");
  // The outer handler is looked up when the notice arrives, so it may be set or replaced after
  // construction.
  FButtons.OnChange = [this] {
    if (OnButtonsChange) OnButtonsChange();
  };
}

void THeaderAppearance::Assign(const THeaderAppearance& source) {
  // Assigning the collection clears it before reading the source, so assigning to itself would
  // lose all buttons.
  if (&source == this) return;
  FButtons.Assign(source.FButtons);
  AssignBar(source);
}

TFooterAppearance::TFooterAppearance() {
  FButtons.OnChange = [this] {
    if (OnButtonsChange) OnButtonsChange();
  };
}

void TFooterAppearance::Assign(const TFooterAppearance& source) {
  if (&source == this) return;
  SizeGrip = source.SizeGrip;
  FButtons.Assign(source.FButtons);
  AssignBar(source);
}

// The latched colours are worked out once from the default hot colours; changing ColorHot later
// does not move them.
TAdvButtonAppearance::TAdvButtonAppearance() {
  Font.SetName(u"Tahoma");
  ColorLatched = ShadeColor(ColorHot, -10, -10, 0);
  ColorLatchedTo = ShadeColor(ColorHotTo, -10, -10, 0);
}

// The whole struct is copied at once, font included, so the own font is set aside first and put
// back afterwards.
void TAdvButtonAppearance::Assign(const TAdvButtonAppearance& source) {
  TFont font;
  font.Assign(Font);
  *this = TAdvButtonAppearance(source);
  Font.Assign(font);
}

// ---- the button

TAdvButton::TAdvButton() {
  SetBounds(0, 0, 23, 22);
  Font().SetName(u"Tahoma");
  // The bar's background shows where the appearance leaves the face unpainted.
  SetTransparent(true);
}

// Only repaints. The size stays as it was until AutoFit is called.
void TAdvButton::SetCaption(const String& value) {
  FCaption = value;
  Invalidate();
}

// Needs the appearance, caption and image set beforehand; without an appearance the bounds stay.
// Width and height each take the larger of text and image, not the sum: a 40 x 13 text with a 16 x
// 16 image gives 48 x 20.
void TAdvButton::AutoFit() {
  if (!Appearance) return;
  TCanvas& c = Canvas();
  c.Font().Assign(Appearance->Font);
  TSize s = MeasureTextSize(c, FCaption);
  if (Images && ImageIndex >= 0) {
    s.cx = std::max(s.cx, Images->Width());
    s.cy = std::max(s.cy, Images->Height());
  }
  SetBounds(Left(), Top(), s.cx + 8, s.cy + 4);
}

namespace {
// Clicks under way: a button may be rebuilt by what its click runs, so retired buttons live on
// until no click is under way.
int gClickDepth = 0;
}  // namespace

// Sets the form's modal result first, then closes the pop-up if the result asks for it, and calls
// the inherited Click last. The depth count keeps this button alive if any of these steps rebuilds
// the bar.
void TAdvButton::Click() {
  ++gClickDepth;
  // The destructor lowers the count on every way out, including an exception; a count left too
  // high would keep retired buttons from being freed.
  struct Leave {
    ~Leave() { --gClickDepth; }
  } leave;
  if (ParentForm) ParentForm->SetModalResult(ModalResult);
  if (OwnerDropDown) {
    // The accepting results pass false and the refusing ones true. Other values, such as the
    // default 0, leave the pop-up open.
    switch (ModalResult) {
      case mrOk: case mrYes: case mrAll: case mrYesToAll:
        OwnerDropDown->DoHideDropDown(false);
        break;
      case mrCancel: case mrAbort: case mrIgnore: case mrNo: case mrNoToAll:
        OwnerDropDown->DoHideDropDown(true);
        break;
      default: break;
    }
  }
  // A click from the keyboard stops here: it has set the modal result and may have closed the
  // pop-up, but does not go through the inherited Click.
  if (!FKeyboardClick) TCustomControl::Click();
}

void TAdvButton::KeyboardClick() {
  FKeyboardClick = true;
  Click();
  FKeyboardClick = false;
}

void TAdvButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    FPressedInside = true;
    FPointerInside = true;
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TAdvButton::MouseMove(TShiftState shift, int x, int y) {
  if (FPressedInside) {
    const bool inside = x >= 0 && x < Width() && y >= 0 && y <= Height();
    // Repaints only when the pointer crosses the edge, not on each move of a held button.
    if (inside != FPointerInside) {
      FPointerInside = inside;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TAdvButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    FPressedInside = false;
    Invalidate();
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

// The hot face depends on whether the mouse is in the control, so entering and leaving both need a
// repaint.
void TAdvButton::MouseEnter() {
  Invalidate();
  TCustomControl::MouseEnter();
}

void TAdvButton::MouseLeave() {
  Invalidate();
  TCustomControl::MouseLeave();
}

void TAdvButton::KeyDown(TKey& key, TShiftState shift) {
  if (key == VK_RETURN || key == VK_SPACE) KeyboardClick();
  TCustomControl::KeyDown(key, shift);
}

void TAdvButton::Paint() {
  // A button disabled while held down drops its press here, so it does not look pressed when
  // enabled again.
  if (!Enabled()) FPressedInside = false;
  DrawButton();
}

// The states are tested by rank: disabled beats pressed, pressed beats hot, and keyboard focus
// looks like hot. Without an appearance nothing is drawn.
void TAdvButton::DrawButton() {
  if (!Appearance) return;
  const TAdvButtonAppearance& a = *Appearance;
  TColor face = a.Color, faceTo = a.ColorTo, border = a.BorderColor;
  if (!Enabled()) {
    face = a.ColorDisabled, faceTo = a.ColorDisabledTo, border = a.BorderColorDisabled;
  } else if (FPressedInside && FPointerInside && MouseInControl()) {
    face = faceTo = a.ColorDown, border = a.BorderColorDown;
  } else if (MouseInControl() || Focused()) {
    face = faceTo = a.ColorHot, border = a.BorderColorHot;
  }
  TCanvas& c = Canvas();
  DrawFaceRect(c, ClientRect(), face, a.Gradient, 1, border, faceTo);
  // A clear brush keeps the caption from painting a box over the face; it is set back to solid at
  // the end.
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Font().Assign(a.Font);
  if (!Enabled()) c.Font().SetColor(clGrayText);
  DrawImageAndCaption(c, ClientRect(), FCaption, ImageIndex, Images);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- the bars

TAdvDropDownBar::TAdvDropDownBar(bool footer) : FFooter(footer) {
  // Without colours the pop-up's background shows through.
  SetTransparent(true);
  // The concrete type follows the footer flag, and the casts in SetDropDown and GripShown rely on
  // that pairing.
  if (footer) FAppearance = std::make_unique<TFooterAppearance>();
  else FAppearance = std::make_unique<THeaderAppearance>();
  FAppearance->OnChange = [this] {
    SetVisible(FAppearance->Visible());
    SetHeight(FAppearance->Height);
  };
}

TAdvDropDownBar::~TAdvDropDownBar() = default;

// Copies the settings but makes no buttons; BuildButtons does that, reading the drop-down's own
// collection. The image list is taken as a pointer here, so a list set on the drop-down later
// arrives only with another call.
void TAdvDropDownBar::SetDropDown(TAdvCustomDropDown* dropDown) {
  FDropDown = dropDown;
  if (!dropDown) {
    FImages = nullptr;
    return;
  }
  FImages = dropDown->Images;
  if (FFooter)
    static_cast<TFooterAppearance&>(*FAppearance).Assign(dropDown->DropDownFooter());
  else
    static_cast<THeaderAppearance&>(*FAppearance).Assign(dropDown->DropDownHeader());
  Invalidate();
}

TAdvButton& TAdvDropDownBar::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount()) throw Exception(u"Index out of bounds in list read access");
  return *FButtons[static_cast<std::size_t>(index)];
}

// Buttons are hidden and retired, not destroyed. When a click on a button rebuilds the bar, the
// depth is 1, so the old button survives in FRetired and its Click can return into a living
// object. The next call made at depth 0 frees it. The count is shared by all bars.
void TAdvDropDownBar::ClearButtons() {
  if (gClickDepth == 0) FRetired.clear();
  while (!FButtons.empty()) {
    FButtons.back()->SetVisible(false);
    FRetired.push_back(std::move(FButtons.back()));
    FButtons.pop_back();
  }
}

bool TAdvDropDownBar::GripShown() const {
  return FFooter && static_cast<const TFooterAppearance&>(*FAppearance).SizeGrip && FDropDown &&
         FDropDown->DropDownSizeable;
}

// A 200 x 22 footer gives 2,2 to 198,20, or 2,2 to 186,20 with the grip, which keeps the buttons
// off the sizing corner. A header of that size gives 2,2 to 198,19.
TRect TAdvDropDownBar::ButtonArea() const {
  TRect r = ClientRect();
  if (FFooter) return {r.Left + 2, r.Top + 2, r.Right - (GripShown() ? 14 : 2), r.Bottom - 2};
  return {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 3};
}

TRect TAdvDropDownBar::CaptionArea() const {
  TRect r = ButtonArea();
  // With right alignment the buttons run leftwards from the right edge, so the last one is the
  // leftmost and limits the caption.
  if (!FButtons.empty()) r.Right = FButtons.back()->Left() - 2;
  return r;
}

// Replaces all buttons from the drop-down's collection. Each one gets its appearance, caption and
// image before AutoFit, which measures with them; without a drop-down the old buttons stay.
void TAdvDropDownBar::BuildButtons() {
  if (!FDropDown) return;
  ClearButtons();
  const TRect area = ButtonArea();
  const int h = area.Height();
  const TBarAppearance& source =
      FFooter ? static_cast<const TBarAppearance&>(FDropDown->DropDownFooter())
              : static_cast<const TBarAppearance&>(FDropDown->DropDownHeader());
  for (int i = 0; i < source.ButtonCount(); ++i) {
    const THeaderButton& item = source.Button(i);
    auto b = std::make_unique<TAdvButton>();
    b->SetParent(this);
    // A pointer into the drop-down, not a copy: new colours show at the next repaint, and the
    // appearance must outlive the button.
    b->Appearance = &FDropDown->ButtonAppearance();
    b->SetCaption(item.Caption());
    b->Images = FImages;
    b->ImageIndex = item.ImageIndex;
    b->SetEnabled(item.Enabled());
    b->ParentForm = FDropDown->DropDownForm();
    // Header buttons keep a null owner and result 0, so their click never closes the pop-up by
    // itself.
    if (FFooter) {
      b->OwnerDropDown = FDropDown;
      b->ModalResult = source.ButtonModalResult(i);
    }
    b->AutoFit();
    // A size above 0 in the item wins over the fitted one, but the height is capped to the button
    // area: in a 22 pixel footer that is 18, so a 20 pixel button shrinks to 18.
    int w = item.Width() > 0 ? item.Width() : b->Width();
    int bh = item.Height() > 0 ? item.Height() : b->Height();
    b->SetBounds(0, 0, w, std::min(bh, h));
    b->Tag = i;
    // Moving the unique_ptr into the list does not move the button, so the pointer held by the
    // click handler stays valid.
    TAdvButton* raw = b.get();
    b->OnClick = [this, raw](TCustomControl*) { ButtonClick(raw); };
    FButtons.push_back(std::move(b));
  }
  ArrangeButtons();
}

void TAdvDropDownBar::ArrangeButtons() {
  const TRect area = ButtonArea();
  // With right alignment the first item sits at the right edge: from 198, widths 40 and 30 put the
  // buttons at 158 and 128. With left alignment they start at 2 and 42.
  int x = FAppearance->ButtonAlignment == baRight ? area.Right : area.Left;
  for (auto& b : FButtons) {
    const int top = std::max(area.Top, (area.Bottom - b->Height()) / 2);
    if (FAppearance->ButtonAlignment == baRight) {
      x -= b->Width();
      b->SetBounds(x, top, b->Width(), b->Height());
    } else {
      b->SetBounds(x, top, b->Width(), b->Height());
      x += b->Width();
    }
  }
}

// Works on the existing buttons and neither adds nor removes any; one without a matching item
// keeps its caption and state. Use BuildButtons when the number of items has changed.
void TAdvDropDownBar::RefreshButtons() {
  if (!FDropDown) return;
  const TBarAppearance& source =
      FFooter ? static_cast<const TBarAppearance&>(FDropDown->DropDownFooter())
              : static_cast<const TBarAppearance&>(FDropDown->DropDownHeader());
  for (int i = 0; i < ButtonCount(); ++i) {
    TAdvButton& b = *FButtons[static_cast<std::size_t>(i)];
    b.Appearance = &FDropDown->ButtonAppearance();
    b.Images = FImages;
    if (i < source.ButtonCount()) {
      b.SetCaption(source.Button(i).Caption());
      b.ImageIndex = source.Button(i).ImageIndex;
      b.SetEnabled(source.Button(i).Enabled());
    }
    b.AutoFit();
  }
  ArrangeButtons();
}

void TAdvDropDownBar::Resize() {
  ArrangeButtons();
  TCustomControl::Resize();
}

void TAdvDropDownBar::ButtonClick(TAdvButton* button) {
  if (!FDropDown) return;
  auto& handler = FFooter ? FDropDown->OnDropDownFooterButtonClick
                          : FDropDown->OnDropDownHeaderButtonClick;
  // The handler gets the item's index, stored in Tag. A footer button with a closing result has
  // already closed the pop-up by then.
  if (handler) GuardedEvent([&] { handler(FDropDown, button->Tag); });
}

void TAdvDropDownBar::PaintBorder(TCanvas& c, const TRect& r) {
  const TBarAppearance& a = *FAppearance;
  if (a.BorderColor == clNone || a.BorderWidth <= 0) return;
  c.Pen().SetWidth(a.BorderWidth);
  c.Pen().SetColor(a.BorderColor);
  // The bar draws its outer edges only when the pop-up has no visible border of its own. Otherwise
  // it draws just the line towards the content: the top of a footer, the bottom of a header.
  const bool allSides = !FDropDown || FDropDown->DropDownBorderWidth <= 0 ||
                        FDropDown->DropDownBorderColor == clNone;
  if (FFooter) {
    c.MoveTo(r.Left, r.Top);
    c.LineTo(r.Right, r.Top);
    if (allSides) {
      c.MoveTo(r.Left, r.Top);
      c.LineTo(r.Left, r.Bottom - 1);
      c.LineTo(r.Right - 1, r.Bottom - 1);
      c.LineTo(r.Right - 1, r.Top);
    }
  } else {
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right, r.Bottom - 1);
    if (allSides) {
      c.MoveTo(r.Left, r.Bottom - 1);
      c.LineTo(r.Left, r.Top);
      c.LineTo(r.Right - 1, r.Top);
      c.LineTo(r.Right - 1, r.Bottom - 1);
    }
  }
  // A light inner line in 20 % of the border colour.
  c.Pen().SetWidth(1);
  c.Pen().SetColor(BlendColors(a.BorderColor, clWhite, 20));
  c.Brush().SetStyle(TBrushStyle::bsClear);
  // The inner frame starts beyond the border line, so it does not paint over it.
  if (FFooter) c.Rectangle(r.Left, r.Top + a.BorderWidth, r.Right, r.Bottom);
  else c.Rectangle(r.Left, r.Top, r.Right, r.Bottom - a.BorderWidth);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvDropDownBar::PaintGrip(TCanvas& c, const TRect& r) {
  const int bw = FAppearance->BorderWidth;
  const TRect g{r.Right - bw - 16, 1, r.Right - bw - 1, r.Bottom};
  // Offsets from the lower-left of the grip area: rows of three, two and one dots that form a
  // triangle in the corner.
  static const TPoint light[] = {{5, -4}, {9, -4}, {13, -4}, {13, -8}, {13, -12}, {9, -8}};
  auto dots = [&](TColor colour, int d) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
    for (const TPoint& p : light) {
      const int x = g.Left + p.X - d, y = g.Bottom + p.Y - d;
      c.FillRect({x, y, x + 2, y + 2});
    }
  };
  // The light dots come first and the dark ones over them, one pixel up and left, so each dot
  // keeps a light lower-right edge.
  dots(BlendColors(clWhite, clWhite, 50), 0);
  dots(FAppearance->BorderColor == clNone ? clGray : FAppearance->BorderColor, 1);
}

void TAdvDropDownBar::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  if (OnDrawBackground) {
    GuardedEvent([&] { OnDrawBackground(this, c, r); });
    return;
  }
  const TBarAppearance& a = *FAppearance;
  // ColorTo decides: with it a gradient is drawn, without it a plain fill, and with both colours
  // clNone the background stays as it is.
  if (a.ColorTo != clNone) {
    DrawStepGradient(c, a.Color, a.ColorTo, a.GradientDirection == gdHorizontal, r, 80);
  } else if (a.Color != clNone) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(a.Color);
    c.FillRect(r);
  }
  PaintBorder(c, r);
  TRect content{r.Left + a.BorderWidth, r.Top + a.BorderWidth, r.Right - a.BorderWidth,
                r.Bottom - a.BorderWidth};
  if (a.ImageIndex >= 0 && FImages) {
    FImages->Draw(c, content.Left + 4, content.Top + (content.Height() - FImages->Height()) / 2,
                  a.ImageIndex, true);
    // The image takes its width plus 4 pixels on each side, so a 16 pixel image moves the caption
    // by 24.
    content.Left += FImages->Width() + 8;
  }
  // A copy, so what the handler changes holds for this painting only.
  String text = a.Caption;
  if (OnGetText) GuardedEvent([&] { OnGetText(this, text); });
  if (!text.empty()) {
    if (!FButtons.empty()) content.Right = CaptionArea().Right;
    c.Font().Assign(a.Font());
    c.Brush().SetStyle(TBrushStyle::bsClear);
    String anchor, plain, focus, title, id, value, type;
    int ex = 0, ey = 0, count = 0, hit = -1;
    TRect hitRect, controlRect;
    auto html = [&](bool measure) {
      DrawHtmlTextEx(c, text, content, FImages, -1, -1, -1, -1, 1, false, measure, false, false,
                     true, false, false, false, 1.0, 0x808080, clNone, clNone, 0xFF0000, anchor,
                     plain, focus, title, ex, ey, count, hit, hitRect, controlRect, id, value,
                     type, nullptr, nullptr, this, false);
    };
    // The first pass only measures and leaves the text height in ey. A 14 pixel text in 20 pixels
    // of content then moves down by 3; a taller one starts at the top.
    html(true);
    if (ey < content.Height()) content.Top += (content.Height() - ey) / 2;
    html(false);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }
  if (GripShown()) PaintGrip(c, r);
}

// The size grip: a drag from the lower-right corner sizes the pop-up.
void TAdvDropDownBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !GripShown() || !FDropDown || !FDropDown->DropDownForm())
    return;
  if (x > Width() - 12 && y > Height() - 15) {
    const TRect b = FDropDown->DropDownForm()->BoundsRect();
    FSizing = true;
    // Kept in screen coordinates, because the bar itself moves and grows with the pop-up during
    // the drag.
    FSizeStart = ClientToScreen({x, y});
    FSizeStartExtent = {b.Width(), b.Height()};
  }
}

void TAdvDropDownBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (FSizing && FDropDown && FDropDown->DropDownForm()) {
    const TPoint p = ClientToScreen({x, y});
    // Counts from the size at the start, not from the last move, so rounding or limits do not add
    // up. From 200 x 150, a pointer 30 right and 10 up asks for 230 x 140.
    FDropDown->DropDownForm()->UserResize(FSizeStartExtent.cx + p.X - FSizeStart.X,
                                          FSizeStartExtent.cy + p.Y - FSizeStart.Y);
    return;
  }
  SetCursor(GripShown() && x > Width() - 12 && y > Height() - 15 ? crSizeNWSE : crDefault);
}

void TAdvDropDownBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FSizing = false;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TAdvDropDownBar::MouseLeave() {
  // During a drag the pointer may run ahead of the pop-up's edge; the sizing cursor stays until
  // the button is released.
  if (!FSizing) SetCursor(crDefault);
  TCustomControl::MouseLeave();
}
