// TFlexText: properties, measuring and drawing in its three ways, auto-size, auto-scale of the
// font and the refresh rectangle of a text that reaches beyond its box.
#include "canvas/shapes/FlexText.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexOwner.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/PenProp.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Regions.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Draws and measures a text in three ways: through TTextFormator when precise, with one TextOut
// when turned, and with the system's DrawText otherwise. DrawTextEx holds all three, and its
// CalcOnly flag makes it measure instead of draw. PropChanged first lets the box size set the font
// where that is asked for, then measures the text and fits the box to it. FAutoSizing marks the
// control's own writes so that they do not start another round. FTextRectScale is the zoom the
// cached overflow rectangle was measured at, with 0 for none.
constexpr TColor clBtnHighlight = clSystemColor | 20;

int NormalDegrees(int Angle) { return ((Angle % 360) + 360) % 360; }
}  // namespace

void TFlexText::CreateProperties() {
  TFlexBox::CreateProperties();
  TPropList* list = Props();
  FAutoSizeProp = new TBoolProp(list, u"AutoSize");
  FTextProp = new TStrListProp(list, u"Text");
  FFontProp = new TFontProp(list, u"Font");
  FWordWrapProp = new TBoolProp(list, u"WordWrap");
  FGrayedProp = new TBoolProp(list, u"Grayed");
  FAngleProp = new TIntProp(list, u"Angle");
  FAlignmentProp = new TEnumProp(list, u"Alignment");
  for (const char16_t* item : {u"LeftJustify", u"RightJustify", u"Center"}) FAlignmentProp->AddItem(item);
  FLayoutProp = new TEnumProp(list, u"Layout");
  for (const char16_t* item : {u"Top", u"Center", u"Bottom"}) FLayoutProp->AddItem(item);
  FPreciseProp = new TBoolProp(list, u"Precise");
  FPreciseJustifyProp = new TBoolProp(list, u"PreciseJustify");
  FAutoScaleFontSizeProp = new TBoolProp(list, u"AutoScaleFontSize");
  FAutoScaleFontSizeProp->SetStyle(FAutoScaleFontSizeProp->Style().With(psScalable));
  FMaxFontSizeProp = new TIntProp(list, u"MaxFontSize");
}

void TFlexText::ControlCreate() {
  TFlexBox::ControlCreate();
  FTextProp->SetText(Name());
  // PropStored treats the clear pen as the default and stores the style only when it differs.
  PenProp()->SetPenStyle(TPenStyle::psClear);
  FAlwaysFilled = true;
}

void TFlexText::ControlDestroy() {
  TFlexBox::ControlDestroy();
  FFormator.reset();
}

TAlignment TFlexText::Alignment() const { return static_cast<TAlignment>(FAlignmentProp->EnumIndex()); }
void TFlexText::SetAlignment(TAlignment Value) { FAlignmentProp->SetEnumIndex(Value); }
TTextLayout TFlexText::Layout() const { return static_cast<TTextLayout>(FLayoutProp->EnumIndex()); }
void TFlexText::SetLayout(TTextLayout Value) { FLayoutProp->SetEnumIndex(Value); }

void TFlexText::DoTranslate(const TTranslateInfo& TranslateInfo) {
  // Only the rotation counts here, so a mirrored text keeps its angle. The result is folded into 0
  // to 359: 350 turned by 20 becomes 10.
  FAngleProp->SetValue(NormalDegrees(FAngleProp->Value() + TranslateInfo.Rotate));
  TFlexBox::DoTranslate(TranslateInfo);
}

void TFlexText::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FAutoSizeProp || Prop == FWordWrapProp || Prop == FGrayedProp || Prop == FPreciseProp ||
      Prop == FPreciseJustifyProp || Prop == FAutoScaleFontSizeProp)
    IsStored = static_cast<TBoolProp*>(Prop)->Value();
  else if (Prop == FTextProp)
    IsStored = FTextProp->LinesCount() > 0;
  else if (Prop == FAngleProp || Prop == FMaxFontSizeProp)
    IsStored = static_cast<TIntProp*>(Prop)->Value() != 0;
  else if (Prop == FAlignmentProp || Prop == FLayoutProp)
    IsStored = static_cast<TEnumProp*>(Prop)->EnumIndex() != 0;
  else if (Prop == PenProp() && PropName == u"Style")
    IsStored = PenProp()->PenStyle() != TPenStyle::psClear;
  else
    TFlexBox::PropStored(Sender, Prop, IsStored, PropName);
}

// ---- measuring and drawing ---------------------------------------------------------------

void TFlexText::DrawText(TCanvas& Canvas, TRect& R, bool CalcOnly, bool Scaled) {
  DrawTextEx(Canvas, R, CalcOnly, Scaled, FTextProp->Text(), Alignment(), Layout(), WordWrap(), FPreciseProp->Value(),
             FPreciseJustifyProp->Value(), 0, 0);
}

bool TFlexText::Unclipped() const {
  // The text may leave its box only once GetRefreshRect has measured how far it reaches, which a
  // nonzero FTextRectScale shows. Until then it is clipped, as the refresh area would not cover
  // the rest.
  return FAutoSizeProp->Value() && FAngleProp->Value() == 0 && !FPreciseProp->Value() && !FWordWrapProp->Value() &&
         FTextRectScale != 0;
}

void TFlexText::DrawTextEx(TCanvas& Canvas, TRect& R, bool CalcOnly, bool Scaled, const String& AText,
                           TAlignment AAlignment, TTextLayout ALayout, bool AWordWrap, bool APrecise,
                           bool APreciseJustify, int LogSize, int AFontHeight) {
  if (AText.empty() && !CalcOnly) return;
  int pw = PenProp()->ActiveWidth();
  int scale = Scaled ? PaintScale() : 100;
  // Zero or more means the control's own font. A negative AFontHeight is used as it is, and the
  // canvas keeps the font the caller gave it.
  if (AFontHeight >= 0) {
    FFontProp->Setup(&Canvas, scale);
    AFontHeight = FFontProp->Height();
  }
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TDeviceContext& dc = Canvas.RequireTextHandle();
  int angle = FAngleProp->Value();
  TOutlineTextMetric outline;
  // A font without outline metrics is drawn straight, whatever the angle.
  bool rotated = angle != 0 && dc.GetOutlineTextMetrics(outline);

  TRegion savedClip;
  bool hadClip = dc.GetClipRgn(savedClip);
  bool clipped = false;
  int orientation = Canvas.Font().Orientation();
  // This runs on every way out, early returns and exceptions included. The clip is put back only
  // if it was replaced, and a canvas that had none gets none again.
  TFinally restore{[&] {
    if (clipped) dc.SelectClipRgn(hadClip ? &savedClip : nullptr);
    Canvas.Font().SetOrientation(orientation);
    Canvas.Font().SetColor(clBlack);
  }};
  // The text's clip: R, or its rounded corners, meeting the canvas's clip. False when nothing can
  // be drawn.
  auto clip = [&](bool unclipped) {
    if (unclipped) return true;
    if (R.Right <= R.Left || R.Bottom <= R.Top) return false;
    TRegion area(R);
    int roundness = RoundnessProp()->Value();
    // The inner corner shrinks by one and a half pen widths: roundness 10000 with a pen of 2000
    // gives 7000, or 7 pixels at scale 100. If the result is negative, the plain rectangle stays
    // the clip.
    int corner = ScaleValue(roundness - (3 * pw) / 2, scale);
    if (roundness != 0 && corner >= 0) {
      int grow = pw > 0 ? 1 : 0;
      dc.BeginPath();
      dc.RoundRect(R.Left, R.Top, R.Right + grow, R.Bottom + grow, corner, corner);
      dc.EndPath();
      area = dc.PathToRegion();
    }
    if (hadClip) area = area.Intersected(savedClip);
    dc.SelectClipRgn(&area);
    clipped = true;
    return true;
  };
  auto emptyResult = [&] {
    R.Right = R.Left;
    R.Bottom = R.Top;
  };

  if (APrecise) {
    if (!FFormator) FFormator = std::make_unique<TTextFormator>();
    int f = -AFontHeight;  // the em height in document units
    // The formator gets the em height in pixels: 12000 at scale 200 gives 24.
    if (!FFormator->Setup(&dc, scale * static_cast<double>(f) / 100000, true, true) || f <= 0) {
      if (CalcOnly) emptyResult();
      return;
    }
    int em = FFormator->EMSquare();
    // The line width is converted to the font's design units, which do not depend on the zoom, so
    // lines break at the same places at any scale. A width of 100000 with an em of 2048 and a font
    // height of 16000 gives 12800.
    if (LogSize == 0) LogSize = ClampToInt(Round(static_cast<double>(Width() - 2 * pw) * em / f));
    if (rotated) {
      // A turned text is not measured. The callers that fit the box read a size of 0 by 0 as a
      // sign to leave it alone.
      if (CalcOnly) {
        emptyResult();
        return;
      }
      if (!clip(false)) return;
      Canvas.Font().SetOrientation(angle * 10);
      // The orientation is in tenths of a degree. The handle is asked for again so that the turned
      // font is in the device context before the formator draws.
      Canvas.RequireTextHandle();
      FFormator->TextRect(R, AText, AWordWrap, AAlignment, ALayout, APreciseJustify, LogSize, angle);
      return;
    }
    TSize block{0, 0};
    // Drawing from the top needs no height, so the text is measured only for a size request or
    // another layout.
    if (CalcOnly || ALayout != tlTop) {
      TSize size = FFormator->CharExtent(AText.data(), static_cast<int>(AText.size()), true, AWordWrap, LogSize, true);
      block = {ClampToInt(Round(static_cast<double>(size.cx) * f / em)),
               ClampToInt(Round(static_cast<double>(size.cy) * f / em))};
    }
    if (CalcOnly) {
      R.Right = R.Left + block.cx;
      R.Bottom = R.Top + block.cy;
      return;
    }
    // The clip must be taken before R moves, because R is still the box here and afterwards is the
    // text block.
    if (!clip(false)) return;
    if (ALayout != tlTop) {
      int height = ScaleValue(block.cy, scale);
      // With R 100 high and a block of 60, the text moves down 40 for the bottom layout and 20 for
      // the centre. A block taller than R gives a negative value and moves up.
      int free = R.Height() - height;
      R = R.Offset(0, ALayout == tlBottom ? free : free / 2);
      R.Bottom = R.Top + height;
    }
    FFormator->TextRect(R, AText, AWordWrap, AAlignment, ALayout, APreciseJustify, LogSize, 0);
    return;
  }

  if (rotated) {
    double a = angle * std::numbers::pi / 180;
    int w = R.Width(), h = R.Height();
    TPoint start{R.Left, R.Top};
    // The text turns counter-clockwise about its starting point, which slides along the edges to
    // keep it in the box. At 90 degrees it starts at the bottom left, at 180 at the bottom right
    // and at 270 at the top right. At 30 degrees in a box 100 high it starts 50 below the top
    // left.
    if (angle >= 0 && angle <= 90)
      start = {R.Left, R.Top + static_cast<int>(Round(std::sin(a) * h))};
    else if (angle > 90 && angle <= 180)
      start = {R.Left + static_cast<int>(Round(std::fabs(std::cos(a)) * w)), R.Bottom};
    else if (angle > 180 && angle <= 270)
      start = {R.Right, R.Bottom + static_cast<int>(Round(std::sin(a) * h))};
    else if (angle > 270 && angle < 360)
      start = {R.Right - static_cast<int>(Round(std::fabs(std::cos(a)) * w)), R.Top};
    if (CalcOnly) {
      emptyResult();
      return;
    }
    if (!clip(false)) return;
    Canvas.Font().SetOrientation(angle * 10);
    Canvas.TextOut(start.X, start.Y, AText);
    return;
  }

  // DT_NOPREFIX shows an ampersand as a character instead of underlining the next one.
  unsigned format = DT_EXPANDTABS | DT_NOPREFIX | (AWordWrap ? DT_WORDBREAK : 0u) |
                    (AAlignment == taRightJustify ? DT_RIGHT : AAlignment == taCenter ? DT_CENTER : DT_LEFT);
  if (CalcOnly) {
    // GDI takes a height of 0 as a request for its default size, so measuring would return the
    // extent of a font nobody chose.
    if (AFontHeight == 0) {
      emptyResult();
      return;
    }
    ::DrawText(dc, AText, R, format | DT_CALCRECT);
    // The grayed look draws a second copy one pixel right and down, which needs that much more
    // room.
    if (Grayed()) {
      ++R.Right;
      ++R.Bottom;
    }
    // DrawText measures in pixels, and the callers expect 1000 units for each.
    R.Right = R.Left + (R.Right - R.Left) * 1000;
    R.Bottom = R.Top + (R.Bottom - R.Top) * 1000;
    return;
  }
  bool unclipped = Unclipped();
  if (unclipped) format |= DT_NOCLIP;
  if (!clip(unclipped)) return;
  // DrawText can centre or bottom-align only a single line, so the block is measured and R moved
  // by hand. The measuring works on a copy because DT_CALCRECT overwrites its rectangle.
  if (ALayout != tlTop) {
    TRect measured = R;
    ::DrawText(dc, AText, measured, format | DT_CALCRECT);
    int free = R.Height() - measured.Height();
    R = R.Offset(0, ALayout == tlBottom ? free : free / 2);
    R.Bottom = R.Top + measured.Height();
  }
  if (Grayed()) {
    // The light copy goes first, so the shadow-coloured text lies on top of it and looks engraved.
    TRect shifted = R.Offset(1, 1);
    dc.SetTextColor(ColorToRGB(clBtnHighlight));
    ::DrawText(dc, AText, shifted, format);
    dc.SetTextColor(ColorToRGB(clBtnShadow));
    ::DrawText(dc, AText, R, format);
  } else {
    dc.SetTextColor(ColorToRGB(FFontProp->Color()));
    ::DrawText(dc, AText, R, format);
  }
  Canvas.Changed();
}

void TFlexText::Paint(TCanvas& Canvas, TRect& PaintRect) {
  TFlexBox::Paint(Canvas, PaintRect);
  // DrawText may move its rectangle for the layout, so it gets a copy.
  TRect r = PaintRect;
  int pw = PenProp()->ActiveWidth();
  if (pw > 0) {
    int inset = ScaleValue(pw, PaintScale());
    r = {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
  } else if (RoundnessProp()->Value() == 0) {
    --r.Right;
    --r.Bottom;
  }
  DrawText(Canvas, r, false, true);
}

TSize TFlexText::CalcTextSize() {
  int pw = PenProp()->ActiveWidth();
  // Only the width matters on entry, as the limit for wrapping plain text: 200000 with a pen of
  // 1000 leaves 198 pixels. The precise way takes its limit from Width() itself. The one-pixel
  // bitmap merely supplies a device context, and the result leaves out the pen.
  TRect r{0, 0, (Width() - 2 * pw) / 1000, 0};
  TBitmap bitmap(1, 1);
  DrawText(bitmap.Canvas(), r, true, false);
  return {r.Right, r.Bottom};
}

// ---- auto-size and auto-scale ------------------------------------------------------------

void TFlexText::SetSizeReadOnly(TIntProp* Prop, bool ReadOnly) {
  Prop->SetStyle(ReadOnly ? Prop->Style().With(psReadOnly) : Prop->Style().Without(psReadOnly));
}

void TFlexText::ApplyAutoSize(const TSize& Size, int PenWidth) {
  // The old value is restored rather than cleared, so a call made while sizing is already under
  // way does not end that state early.
  bool wasSizing = FAutoSizing;
  FAutoSizing = true;
  TFinally done{[&] { FAutoSizing = wasSizing; }};
  // A wrapped text needs a width that is given from outside, and only its height follows. While
  // loading, the width is left alone too.
  bool widthFree = WordWrap() || IsLoadingInOwner();
  SetSizeReadOnly(FWidthProp, false);
  SetSizeReadOnly(FHeightProp, false);
  BeginUpdate();
  {
    TFinally end{[this] { EndUpdate(); }};
    SetHeight(std::max(Size.cy + 2 * PenWidth, 1));
    if (!widthFree) SetWidth(std::max(Size.cx + 2 * PenWidth, 1));
  }
  SetSizeReadOnly(FWidthProp, !widthFree);
  // With font scaling on, the height is what sets the font, so it stays editable.
  SetSizeReadOnly(FHeightProp, !FAutoScaleFontSizeProp->Value());
}

void TFlexText::DoAutoSize() {
  if (!FAutoSizeProp->Value() || FAngleProp->Value() != 0) {
    SetSizeReadOnly(FWidthProp, false);
    SetSizeReadOnly(FHeightProp, false);
    return;
  }
  FTextRectScale = 0;
  TSize size = CalcTextSize();
  // Nothing could be measured, and fitting to it would shrink the box to almost nothing.
  if (size.cx == 0 && size.cy == 0) return;
  ApplyAutoSize(size, PenProp()->ActiveWidth());
}

void TFlexText::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFlexBox::PropChanged(Sender, Prop);
  // Moving the control does not change how far the text reaches, but any other property might, so
  // the cached rectangle is dropped.
  if (Prop != FLeftProp && Prop != FTopProp) FTextRectScale = 0;
  int angle = FAngleProp->Value();
  // The side across the lines sets the font: the height for an upright or upside-down text, the
  // width for a quarter turn. At other angles no side does.
  TIntProp* driving = angle == 0 || angle == 180 ? FHeightProp : angle == 90 || angle == 270 ? FWidthProp : nullptr;
  bool shiftResizing = FOwner && FOwner->ShiftResizing();
  if (!FAutoSizing && ((Prop == FAutoScaleFontSizeProp && FAutoScaleFontSizeProp->Value()) ||
                       (Prop == driving && (FAutoScaleFontSizeProp->Value() || shiftResizing)))) {
    // The new font reports back to this handler, and the flag keeps the fitting below from
    // changing the side that is just setting it.
    FAutoSizing = true;
    TFinally done{[this] { FAutoSizing = false; }};
    // The limit holds for the size that drives the font (the width of a text turned a quarter).
    int maxSize = FMaxFontSizeProp->Value();
    int size = driving ? driving->Value() : Height();
    // With a limit of 20000, a height of 30000 gives a font of 20000 and a height of 15000 gives
    // 15000. A limit of 0 means none. At a slanted angle the height is only checked against the
    // limit, and the font is otherwise left alone. The minus sign makes it an em height.
    if (maxSize > 0 && size > maxSize)
      FFontProp->SetHeight(-maxSize);
    else if (driving)
      FFontProp->SetHeight(-driving->Value());
  }
  if (Prop == FAutoSizeProp && angle == 0) DoAutoSize();
  if (!FAutoSizeProp->Value() || FAutoSizing || Prop == FLeftProp || Prop == FTopProp) return;
  if (angle != 0) {
    SetSizeReadOnly(FWidthProp, false);
    SetSizeReadOnly(FHeightProp, false);
    return;
  }
  int pw = PenProp()->ActiveWidth();
  TSize size = CalcTextSize();
  if (size.cx == 0 && size.cy == 0) return;
  int w = std::max(size.cx + 2 * pw, 1), h = std::max(size.cy + 2 * pw, 1);
  // The box is written only when it differs from the measured size, so an edit that changes no
  // extent causes no size changes.
  if (h != Height() || (!WordWrap() && !IsLoadingInOwner() && w != Width())) ApplyAutoSize(size, pw);
  // Turning on wrapping must free the width even when the height already fits and ApplyAutoSize
  // was not called.
  if (WordWrap()) SetSizeReadOnly(FWidthProp, false);
}

// ---- refresh rectangle -------------------------------------------------------------------

TRect TFlexText::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect box = TFlexBox::GetRefreshRect(RefreshX, RefreshY);
  if (!FAutoSizeProp->Value() || FAngleProp->Value() != 0 || FPreciseProp->Value() || !FOwner ||
      FOwner->PaintForExport())
    return box;
  int scale = FOwner->Scale();
  // Measuring is costly and depends on the zoom, so it is done once per scale. It waits while the
  // box is being resized.
  if (FTextRectScale != scale && !FAutoSizing) {
    int pw = PenProp()->ActiveWidth();
    TBitmap bitmap(1, 1);
    TRect r{0, 0, ScaleValue(Width() - 2 * pw, scale), 0};
    DrawText(bitmap.Canvas(), r, true, true);
    // The size measured at the current zoom goes back to document units: without a pen, 300 pixels
    // at scale 200 arrive as 300000 and become 150000. One more pixel's worth is then added as a
    // margin.
    r.Right = ClampToInt(Round(static_cast<double>(r.Right + 2 * pw) * 100 / scale));
    r.Bottom = ClampToInt(Round(static_cast<double>(r.Bottom + 2 * pw) * 100 / scale));
    if (r.Right > 0) r.Right += 1000;
    if (r.Bottom > 0) r.Bottom += 1000;
    // Glyphs that reach beyond their advance.
    TDeviceContext& dc = bitmap.Canvas().RequireTextHandle();
    int overhangA = 0, overhangC = 0;
    for (int c = 32; c < 256; ++c) {
      TABC abc = dc.GetCharABCWidths(static_cast<char16_t>(c));
      // A negative A means the glyph starts left of its position, and a negative C that it ends
      // beyond its advance. The worst of each is kept: A = -2 moves the left edge to -2000, and C
      // = -1 moves the right edge out by 1000.
      overhangA = std::min(overhangA, abc.A);
      overhangC = std::min(overhangC, abc.C);
    }
    r.Left += 1000 * overhangA;
    r.Right -= 1000 * overhangC;
    FTextRect = r;
    FTextRectScale = scale;
  }
  TRect r = FTextRect;
  int w = Width(), h = Height();
  // The overflow falls on the side the alignment leaves open. For a box 100000 wide and a text
  // from 0 to 130000, right alignment moves the left edge to -30000, and centring gives -15000 to
  // 115000. Left-aligned text already reaches out to the right.
  if (r.Right > w) {
    if (Alignment() == taRightJustify)
      r.Left = w + 2 * r.Left - r.Right;
    else if (Alignment() == taCenter) {
      int half = (r.Right - w) / 2;
      r.Left -= half;
      r.Right -= half;
    }
  }
  if (r.Bottom > h) {
    if (Layout() == tlCenter) {
      int half = (r.Bottom - h) / 2;
      r.Top -= half;
      r.Bottom -= half;
    } else if (Layout() == tlBottom) {
      r.Top = h + 2 * r.Top - r.Bottom;
    }
  }
  // A text smaller than the box must not shrink the area, so it covers at least the box and is
  // then joined with the base class's rectangle.
  r.Right = std::max(r.Right, w);
  r.Bottom = std::max(r.Bottom, h);
  r = r.Offset(RefreshX, RefreshY);
  return {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
          std::max(box.Bottom, r.Bottom)};
}
