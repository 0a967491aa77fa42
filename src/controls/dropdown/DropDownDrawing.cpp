// Drawing and text routines of the drop-down edits.
#include "controls/dropdown/DropDownDrawing.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/CellDrawing.h"
#include "controls/foundation/GridHtmlRenderer.h"
#include "platform/gdi/DrawText.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cstdint>

namespace {
// Shift 0 reads red, 8 green and 16 blue, the byte order that RGB() packs: 0x102030 has red 0x30
// and blue 0x10.
int Channel(TColorRef c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// The clamp matters to ShadeColor, whose results can leave the byte range: a delta of 300 on a
// zero channel gives 255, and a delta below -100 on a non-zero channel gives 0.
TColor MakeColor(int r, int g, int b) {
  return static_cast<TColor>(RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
}
}  // namespace

void DrawStepGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Horizontal,
                      const TRect& R, int Steps) {
  if (Steps <= 0) Steps = 1;
  const TColorRef from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  // The far edge is trimmed by one pixel; each band is one pixel wider than its step.
  const int extent = Horizontal ? R.Width() - 1 : R.Height() - 1;
  // An R of exactly one pixel passes with extent 0: the bands then all land on that pixel and the
  // last colour stays.
  if (extent < 0) return;
  const double step = static_cast<double>(extent) / Steps;
  // The extra pixel closes the gaps that rounding the offsets could leave. For 100 pixels and 80
  // steps the extent is 99, step 1.2375 and width 2; band 79 starts at Round(97.76) = 98 and ends
  // at 100, the edge of R.
  const int width = static_cast<int>(Round(step)) + 1;
  for (int i = 0; i < Steps; ++i) {
    auto channel = [&](int shift) {
      // The difference is signed, so a channel may fall as well as rise: from 200 to 100 in 80
      // steps, band 79 gets 200 - 99 = 101.
      const int a = Channel(from, shift), d = Channel(to, shift) - a;
      return a + static_cast<int>(Round(static_cast<double>(i) * d / Steps));
    };
    const TColor band = MakeColor(channel(0), channel(8), channel(16));
    // Rectangle outlines with the pen, so the pen needs the band's colour too. Both keep the last
    // band's colour on return.
    Canvas.Pen().SetColor(band);
    Canvas.Brush().SetColor(band);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    const int offset = static_cast<int>(Round(i * step));
    if (Horizontal) Canvas.Rectangle(R.Left + offset, R.Top, R.Left + offset + width, R.Bottom);
    else Canvas.Rectangle(R.Left, R.Top + offset, R.Right, R.Top + offset + width);
  }
}

TColor BlendColors(TColor Color1, TColor Color2, int Percent) {
  if (Percent >= 100) return Color1;
  if (Percent <= 0) return Color2;
  const double x = Percent / 100.0;
  const TColorRef a = ColorToRGB(Color1), b = ColorToRGB(Color2);
  auto mix = [&](int shift) {
    // With Percent 25, channels of 200 and 100 mix to 50 + 75 = 125.
    return static_cast<int>(Round(x * Channel(a, shift) + (1 - x) * Channel(b, shift)));
  };
  return MakeColor(mix(0), mix(8), mix(16));
}

TColor ShadeColor(TColor Color, int DeltaRed, int DeltaGreen, int DeltaBlue) {
  const TColorRef c = ColorToRGB(Color);
  auto shade = [&](int shift, int delta) {
    const int v = Channel(c, shift);
    if (v == 0) return std::max(0, delta);
    // The factor is capped at 100, so a positive delta leaves a non-zero channel as it is, while
    // -30 turns 200 into 140.
    return static_cast<int>(Round(v * static_cast<double>(std::min(100, 100 + delta)) / 100));
  };
  return MakeColor(shade(0, DeltaRed), shade(8, DeltaGreen), shade(16, DeltaBlue));
}

void DrawFaceRect(TCanvas& Canvas, const TRect& R, TColor FaceColor, TGradientDirection Direction,
                  int BorderWidth, TColor BorderColor, TColor FaceColorTo) {
  if (FaceColorTo != clNone) {
    DrawStepGradient(Canvas, FaceColor, FaceColorTo, Direction == gdHorizontal, R, 80);
  } else if (FaceColor != clNone) {
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush().SetColor(FaceColor);
    Canvas.FillRect(R);
  }
  if (BorderColor != clNone && BorderWidth > 0) {
    // The clear brush keeps the frame from filling over the face. It stays set on return, and
    // DrawImageAndCaption, if called next on this canvas, then writes its text transparently.
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Pen().SetWidth(BorderWidth);
    Canvas.Pen().SetColor(BorderColor);
    Canvas.Rectangle(R);
    Canvas.Pen().SetWidth(1);
  }
}

void DrawImageAndCaption(TCanvas& Canvas, TRect R, const String& Text, int ImageIndex,
                         const TCustomImageList* Images) {
  bool image = false;
  if (ImageIndex >= 0 && Images) {
    Images->Draw(Canvas, R.Left + 4, R.Top + (R.Height() - Images->Height()) / 2, ImageIndex, true);
    // Leaves 4 pixels on both sides of the image, so a 16 pixel image starts the text 24 pixels
    // in. R is a copy; the caller's rectangle does not move.
    R.Left += Images->Width() + 8;
    image = true;
  }
  if (Text.empty()) return;
  TDeviceContext& dc = Canvas.RequireTextHandle();
  // The brush style decides whether the text paints its own background. The previous mode is put
  // back below because the device context belongs to the canvas.
  const int mode = dc.SetBkMode(Canvas.Brush().Style() == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
  DrawText(dc, Text, R, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (image ? 0u : DT_CENTER));
  dc.SetBkMode(mode);
  // The text went straight to the device context, past the canvas's own drawing methods, so the
  // canvas is told of the change here.
  Canvas.Changed();
}

void DrawGlyphTransparent(TCanvas& Canvas, const TBitmap& Bitmap, TColor BackColor, const TRect& R) {
  DrawBitmapTransparent(Canvas, Bitmap, BackColor, R);
}

TSize MeasureTextSize(TCanvas& Canvas, const String& Text) {
  if (Text.empty()) return {};
  TRect r{0, 0, 1000, 500};
  // Without DT_NOPREFIX an ampersand counts as a prefix, as it does when DrawImageAndCaption
  // draws; TableTextWidth measures it as a character.
  DrawText(Canvas.RequireTextHandle(), Text, r, DT_CALCRECT | DT_SINGLELINE);
  return {r.Right, r.Bottom};
}

void FitTextToWidth(TCanvas& Canvas, const String& Text, int MaxWidth, String& Result,
                    bool AddEllipsis) {
  Result = Text;
  if (MeasureTextSize(Canvas, Text).cx <= MaxWidth) return;
  // Tries ever shorter heads, from one character less than the whole down to none, measuring each
  // one, so a long text costs many measurements. If even the last candidate is too wide, Result
  // still holds the whole text.
  for (std::size_t keep = Text.size(); keep-- > 0;) {
    String candidate = Text.substr(0, keep);
    if (AddEllipsis) candidate += u"...";
    if (MeasureTextSize(Canvas, candidate).cx < MaxWidth) {
      Result = candidate;
      return;
    }
  }
}

void DrawHtmlCaption(TCanvas& Canvas, const String& Text, const TRect& R, TPoint& Size,
                     const void* Window, bool Draw, const TCustomImageList* Images) {
  Size = {};
  if (Text.empty()) return;
  String anchor, plain, focus, title, id, value, type;
  int ax = 0, ay = 0, count = 0, hit = -1;
  TRect hitRect, controlRect;
  // Only ax and ay are used from the call's results; the other variables just receive what the
  // renderer hands back.
  DrawHtmlTextEx(Canvas, Text, R, Images, -1, -1, -1, -1, 1, false, !Draw, false, false, true,
                 false, false, false, 1.0, clBlue, clNone, clNone, clGray, anchor, plain, focus,
                 title, ax, ay, count, hit, hitRect, controlRect, id, value, type, nullptr,
                 nullptr, Window, false);
  Size = {ax, ay};
}

bool IsRangeSeparator(char16_t C) { return C == u',' || C == u'-' || C == u';'; }

// Each flag starts true and falls at the first character its class does not allow. The order of
// the tests at the end picks the narrowest class: "12" fits all three and gives 0, "1A" gives 5. A
// single "-" counts wherever it stands, so "3-5" is 0.
int ClassifyEditText(StringView Text) {
  if (Text.empty()) return 2;
  const char16_t thousand = GetThousandSeparator(), decimal = GetDecimalSeparator();
  bool hex = true, integer = true, dec = true;
  int minus = 0, decimals = 0, lastThousand = -1;
  for (int k = 1; k <= static_cast<int>(Text.size()); ++k) {
    const char16_t c = Text[static_cast<std::size_t>(k - 1)];
    const bool digit = c >= u'0' && c <= u'9';
    if (!digit && c != u'-' && HexDigitValue(c) < 0) hex = false;
    if (!digit && c != u'-') integer = false;
    if (!digit && c != u',' && c != u'-' && c != u'.') dec = false;
    if (c == thousand) {
      // Positions count from 1 and lastThousand starts at -1, so a separator in first place has
      // distance 2 and rules the number out, while one in second place has 3 and passes. In
      // "1,2,3" the second comma has distance 4 - 2 = 2 and fails.
      if (k - lastThousand <= 2) dec = false;
      lastThousand = k;
    }
    if (c == u'-') ++minus;
    if (c == decimal) ++decimals;
  }
  if (minus > 1 || decimals > 1) return 2;
  if (integer) return 0;
  if (dec) return 1;
  if (hex) return 5;
  return 2;
}

void StripThousandSeparators(StringView Text, String& Result) {
  const char16_t thousand = GetThousandSeparator();
  // Text must not view Result itself, since Result is emptied before Text is read.
  Result.clear();
  for (char16_t c : Text)
    if (c != thousand) Result += c;
}

int HexTextToInt(StringView Text) {
  std::uint32_t value = 0;
  // Unsigned arithmetic keeps the wrap-around well defined: "1F" gives 1 x 16 + 15 = 31 and
  // "FFFFFFFF" comes out as -1.
  for (char16_t c : Text) value = value * 16u + static_cast<std::uint32_t>(std::max(0, HexDigitValue(c)));
  return static_cast<int>(value);
}

void CaseKey(const String& Text, bool CaseSensitive, String& Result) {
  Result = CaseSensitive ? Text : AnsiUpperCase(Text);
}
