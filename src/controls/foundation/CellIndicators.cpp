// Value indicators and small buttons drawn inside cells.
#include "controls/foundation/CellDrawing.h"

#include "controls/foundation/CellDrawing_p.h"
#include "platform/gdi/FrameControls.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

// Also the colour at which the flood fill in DrawProgressPie stops, so the outline and the fill
// must share it.
constexpr TColor kPieBorder = 0x808080;

// Applies a printf-style format with one conversion (d, u, x, f, g, e, n or s) to a number;
// flags, width and precision are kept within sane bounds and "%%" is a percent sign.
String FormatNumber(StringView format, bool integer, std::int64_t whole, double real) {
  String out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // The conversion is rebuilt from checked pieces, so snprintf only sees known flags, capped
    // numbers and a letter that fits its argument.
    std::string conversion = "%";
    std::size_t j = i + 1;
    while (j < format.size() && StringView(u"-+ 0#").find(format[j]) != StringView::npos) conversion += static_cast<char>(format[j++]);
    // The cap applies after each digit, so the number cannot overflow: "200" reads as 2, 20, 64. A
    // precision of -1 means none was given, while a bare "." means 0.
    int width = 0, precision = -1;
    while (j < format.size() && format[j] >= u'0' && format[j] <= u'9') width = std::min(64, width * 10 + (format[j++] - u'0'));
    if (j < format.size() && format[j] == u'.') {
      precision = 0;
      ++j;
      while (j < format.size() && format[j] >= u'0' && format[j] <= u'9')
        precision = std::min(30, precision * 10 + (format[j++] - u'0'));
    }
    // A format that ends inside a conversion loses that part: "50%" gives "50".
    if (j >= format.size()) break;
    const char16_t type = static_cast<char16_t>(format[j] | 0x20);
    if (width > 0) conversion += std::to_string(width);
    if (precision >= 0) conversion += "." + std::to_string(precision);
    // snprintf cuts longer results to 159 characters, as for a huge number printed with f.
    char buffer[160];
    switch (type) {
      case u'd': case u'u': case u'x':
        conversion += type == u'x' ? "llx" : "lld";
        // A real value is rounded first, since these conversions print whole numbers.
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<long long>(integer ? whole : Round(real)));
        break;
      case u'f': case u'g': case u'e': case u'n': case u's':
        // In printf, n and s take pointers; here both print the number as f does.
        conversion += type == u'n' || type == u's' ? 'f' : static_cast<char>(type);
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), integer ? static_cast<double>(whole) : real);
        break;
      default:
        // An unknown letter prints nothing but is still consumed with its flags and digits.
        buffer[0] = 0;
        break;
    }
    out += Utf8ToString(buffer);
    i = j;
  }
  return out;
}

// A bar part: two stepped gradients across the bar (to-colour first), or a solid fill.
void FillBarPart(TCanvas& canvas, const TRect& part, TColor color, TColor colorTo,
                 const TProgressAppearanceValues& v) {
  // Small percentages can round to a part of no length.
  if (part.IsEmpty()) return;
  if (!v.ShowGradient) {
    FillRectColor(canvas, part, color);
    return;
  }
  // The halves share the middle edge, and an odd size gives the second one the extra pixel: 7
  // splits into 3 and 4.
  TRect first = part, second = part;
  if (v.Vertical) first.Right = second.Left = part.Left + part.Width() / 2;
  else first.Bottom = second.Top = part.Top + part.Height() / 2;
  DrawSteppedGradient(canvas, colorTo, color, v.Vertical, first, v.Steps);
  DrawSteppedGradient(canvas, color, colorTo, v.Vertical, second, v.Steps);
}

// The part [start, start + length) along the bar within the inset; a vertical bar grows upward.
TRect BarPart(const TRect& r, int inset, int start, int length, bool vertical) {
  // Measured from the bottom edge: with Bottom 100, inset 1, start 10 and length 20 the part runs
  // from 69 to 89.
  if (vertical) return {r.Left + inset, r.Bottom - inset - start - length, r.Right - inset, r.Bottom - inset - start};
  return {r.Left + inset + start, r.Top + inset, r.Left + inset + start + length, r.Bottom - inset};
}

// States are 1 for hot, 2 for down and 3 for disabled; any other number counts as normal.
int StateFace(const TCellButtonColors& c, int state) {
  switch (state) {
    case 1: return c[kButtonHotFace];
    case 2: return c[kButtonDownFace];
    case 3: return c[kButtonDisabledFace];
    default: return c[kButtonNormalFace];
  }
}

int StateBorder(const TCellButtonColors& c, int state) {
  switch (state) {
    case 1: return c[kButtonHotBorder];
    case 2: return c[kButtonDownBorder];
    case 3: return c[kButtonDisabledBorder];
    default: return c[kButtonNormalBorder];
  }
}

// The classic frame-control state flags of a button state and look (looks 0 to 2).
unsigned FrameState(unsigned kind, int state, int look) {
  // Only the disabled state changes the flags; hot and down are drawn as normal here.
  // DrawThemedButton builds its own flags to show those two.
  unsigned flags = kind;
  if (state == 3) flags |= DFCS_INACTIVE;
  if (look == 2) flags |= DFCS_FLAT;
  return flags;
}

}  // namespace

// Draws the text twice at one position, clipped to the filled part and then to the empty part, so
// a text that crosses the boundary changes colour there. TextRect also paints each part's
// background with the current brush.
void DrawCellProgressBar(TCanvas& Canvas, const TRect& Rect, TColor FilledColor, bool TextHeightNegative,
                         TColor BorderColor, StringView Format, int Maximum, int Minimum, int VerticalMargin,
                         int HorizontalMargin, double Position, TColor EmptyTextColor, TColor EmptyColor,
                         TColor FilledTextColor) {
  // Read before the first change, because the outer frame is drawn in this colour and the brush is
  // left with it.
  const TColor remembered = Canvas.Brush().Color();
  SetPenAndBrush(Canvas, FilledColor, FilledColor);
  Canvas.Font().SetColor(FilledTextColor);

  String text;
  std::int64_t percent = 0;
  // Without a format, Position is itself the percentage, and Minimum and Maximum play no part.
  if (Format.empty()) {
    percent = Round(Position);
    text = IntToStr(percent) + u"%";
  } else {
    const bool integer = Format.find(u'd') != StringView::npos || Format.find(u'u') != StringView::npos;
    text = FormatNumber(Format, integer, Round(Position), Position);
    // An empty range shows nothing filled.
    percent = Maximum == Minimum ? 0 : Round((Position - Minimum) * 100.0 / (static_cast<double>(Maximum) - Minimum));
  }
  // Clamped only after the text is made, so a Position of 150 without a format reads "150%" over a
  // full bar. With a format, Minimum 20, Maximum 220 and Position 70 give 50 * 100 / 200 = 25.
  percent = std::clamp<std::int64_t>(percent, 0, 100);

  TRect r{Rect.Left + HorizontalMargin, Rect.Top + VerticalMargin, Rect.Right - HorizontalMargin,
          Rect.Bottom - VerticalMargin};
  const int filledRight = r.Left + static_cast<int>(Round(r.Width() * static_cast<double>(percent) / 100.0));
  const TSize extent = Canvas.TextExtent(text);
  // A negated height moves the text down by its full height: in a bar 20 high, a text 12 high
  // starts at 16 instead of 4.
  const int textHeight = TextHeightNegative ? -extent.cy : extent.cy;
  const int x = r.Left + (r.Width() - extent.cx) / 2;
  const int y = r.Top + (r.Height() - textHeight) / 2;

  Canvas.TextRect({r.Left, r.Top, filledRight, r.Bottom}, x, y, text);
  SetPenAndBrush(Canvas, EmptyColor, EmptyColor);
  Canvas.Font().SetColor(EmptyTextColor);
  Canvas.TextRect({filledRight, r.Top, r.Right, r.Bottom}, x, y, text);

  Canvas.Pen().SetColor(remembered);
  // The frames lie one and two pixels outside the bar, so margins of at least 2 keep them within
  // Rect.
  r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
  if (BorderColor != clNone) {
    Canvas.Brush().SetColor(BorderColor);
    Canvas.FrameRect(r);
  }
  r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
  Canvas.Brush().SetColor(remembered);
  Canvas.FrameRect(r);
}

// Paints the background, then the bar, then the percentage, and the border last. The level
// percentages are expected in ascending order. Percent is not clamped, so an unstacked bar relies
// on being given at most 100.
void DrawStyledProgressBar(TCanvas& Canvas, const TRect& Rect, int Percent, const TProgressAppearanceValues& Values) {
  const TProgressAppearanceValues& v = Values;
  // Without a border the outline takes the background colour, so Rectangle still covers the whole
  // area.
  const TColor border = v.ShowBorder ? v.BorderColor : v.BackgroundColor;
  SetPenAndBrush(Canvas, border, v.BackgroundColor);
  Canvas.Rectangle(Rect);
  // Leaves out one border pixel at each end, matching the inset of 1 given to BarPart.
  const int extent = (v.Vertical ? Rect.Height() : Rect.Width()) - 2;
  auto portion = [&](double percent) { return static_cast<int>(Round(percent / 100.0 * extent)); };

  if (Percent > 0 && v.Stacked) {
    // Each level reached adds a part behind the last one. With levels 50 and 80, an extent of 100
    // and Percent 90, the parts are 50, 30 and 10 long.
    const int first = Percent < v.Level1Perc ? portion(Percent) : portion(v.Level1Perc);
    FillBarPart(Canvas, BarPart(Rect, 1, 0, first, v.Vertical), v.Level0Color, v.Level0ColorTo, v);
    if (Percent >= v.Level1Perc) {
      const int second = Percent < v.Level2Perc ? portion(Percent - v.Level1Perc) : portion(v.Level2Perc - v.Level1Perc);
      FillBarPart(Canvas, BarPart(Rect, 1, first, second, v.Vertical), v.Level1Color, v.Level1ColorTo, v);
      if (Percent >= v.Level2Perc) {
        // At 100 the last part takes what is left, so rounding leaves no gap: with extent 10 and
        // levels 33 and 66, rounded parts would be 3 + 3 + 3 = 9, so the third becomes 4.
        const int third = Percent >= 100 ? extent - first - second : portion(Percent - v.Level2Perc);
        FillBarPart(Canvas, BarPart(Rect, 1, first + second, third, v.Vertical), v.Level3Color, v.Level3ColorTo, v);
      }
    }
  } else if (Percent > 0) {
    // One colour pair serves the whole bar, and a boundary belongs to the higher level: with
    // levels 50 and 80, 49 takes Level0, 50 Level1, 80 Level2 and 100 Level3.
    TColor color = v.Level3Color, colorTo = v.Level3ColorTo;
    if (Percent < v.Level1Perc) color = v.Level0Color, colorTo = v.Level0ColorTo;
    else if (Percent < v.Level2Perc) color = v.Level1Color, colorTo = v.Level1ColorTo;
    else if (Percent < 100) color = v.Level2Color, colorTo = v.Level2ColorTo;
    if (v.CompletionSmooth) {
      FillBarPart(Canvas, BarPart(Rect, 1, 0, portion(Percent), v.Vertical), color, colorTo, v);
    } else {
      const int w = portion(Percent);
      // Blocks are 7 pixels long with gaps of 2. A length of 32 gives blocks at 0, 9 and 18 and a
      // remainder of 5, drawn 4 long at 27; a remainder of 1 or 2 is dropped. Taking 1 off makes
      // up for the inset of 2, so the end matches that of a smooth bar.
      if (w > 9) {
        int at = 0;
        for (int block = 0; block < w / 9; ++block, at += 9)
          FillBarPart(Canvas, BarPart(Rect, 2, at, 7, v.Vertical), color, colorTo, v);
        if (w % 9 > 2) FillBarPart(Canvas, BarPart(Rect, 2, at, w % 9 - 1, v.Vertical), color, colorTo, v);
      } else if (w > 1) {
        FillBarPart(Canvas, BarPart(Rect, 2, 0, w - 1, v.Vertical), color, colorTo, v);
      }
    }
  }

  if (v.ShowPercentage) {
    // A clear brush keeps the text from painting a background over the bar.
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Font().SetName(v.FontName);
    Canvas.Font().SetSize(v.FontSize);
    Canvas.Font().SetStyle(v.FontStyle);
    Canvas.Font().SetColor(v.CompleteFontColor);
    const String text = IntToStr(Percent) + u"%";
    const TSize size = Canvas.TextExtent(text);
    const int cx = Rect.Left + Rect.Width() / 2, cy = Rect.Top + Rect.Height() / 2;
    if (!v.Vertical) {
      Canvas.TextOut(cx - size.cx / 2, cy - size.cy / 2, text);
    } else {
      TDeviceContext& dc = Canvas.RequireTextHandle();
      TLogFont rotated = dc.Font();
      // Escapement counts tenths of a degree, so 900 makes the text read upward.
      rotated.Escapement = 900;
      dc.SelectFont(rotated);
      dc.SetBkMode(TRANSPARENT);
      // The rotated text runs up from its origin, so it starts half its width below the centre and
      // half its height to the left.
      dc.TextOut(cx - size.cy / 2, cy + size.cx / 2, text);
      // The text went straight to the device context, so the canvas is told of the change here.
      Canvas.Changed();
    }
  }
  // Drawn again, hollow, because a large text may have run over the border.
  Canvas.Pen().SetColor(border);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.Rectangle(Rect);
}

void DrawProgressPie(TCanvas& Canvas, const TRect& Rect, TColor FillColor, bool SeedAbove, int Percent) {
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Pen().SetColor(kPieBorder);
  Canvas.Pen().SetWidth(1);
  Canvas.Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  const int width = Rect.Right - Rect.Left, height = Rect.Bottom - Rect.Top;
  const int cx = Rect.Left + width / 2, cy = Rect.Top + height / 2;
  Canvas.MoveTo(cx, Rect.Top);
  Canvas.LineTo(cx, cy);
  // The angle runs clockwise from twelve o'clock: 25 percent gives pi / 2, where sin is 1 and cos
  // is 0, so the line points right. The extra pixel in the size helps the line reach the outline;
  // a gap would let the flood fill leak out.
  const double theta = Percent / 100.0 * 2 * std::numbers::pi;
  Canvas.LineTo(cx + static_cast<int>(Round((width + 1) * 0.5 * std::sin(theta))),
                cy - static_cast<int>(Round((height + 1) * 0.5 * std::cos(theta))));
  // At 0 both radii coincide, and a fill from inside would colour the whole pie, as it does at
  // 100.
  if (Percent == 0) return;
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(FillColor);
  Canvas.FloodFill(cx + 1, SeedAbove ? Rect.Top - 2 : Rect.Top + 2, kPieBorder, TFillStyle::fsBorder);
}

void DrawRangeIndicator(TCanvas& Canvas, const TRect& Rect, int Value, TColor PositiveColor, TColor NegativeColor,
                        bool ShowValue, int Range) {
  const TRect r{Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
  const int c = r.Width() / 2;
  // std::clamp needs its lower bound first, so the sign of Range is dropped.
  const int range = std::abs(Range);
  const int value = std::clamp(Value, -range, range);
  if (range != 0 && value != 0) {
    // The bar starts at the centre: with an inner width of 100, range 200 and value -40, the end
    // is 50 - 10 = 40 pixels from the left.
    const int end = r.Left + c + static_cast<int>(Round(static_cast<double>(c) * value / range));
    const TColor color = value < 0 ? NegativeColor : PositiveColor;
    SetPenAndBrush(Canvas, color, color);
    if (value < 0) Canvas.Rectangle(end, r.Top, r.Left + c, r.Bottom);
    else Canvas.Rectangle(r.Left + c, r.Top, end, r.Bottom);
  }
  if (ShowValue) {
    // Shows the clamped value: 300 in a range of 200 reads "200", and a range of 0 reads "0".
    const String text = IntToStr(value);
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.TextOut(r.Left + (r.Width() - Canvas.TextWidth(text)) / 2, r.Top, text);
  }
}

// Look 3 is painted here from Colors; the other looks use the system's frame control and ignore
// Colors.
void DrawThemedComboButton(TCanvas& Canvas, const TRect& Rect, const TCellButtonColors& Colors, int State, int Look) {
  TRect r{Rect.Right - 17 - 2, Rect.Top + 1, Rect.Right - 2, Rect.Bottom - 1};
  if (Look != 3) {
    DrawFrameControl(Canvas.RequireHandle(), r, DFC_SCROLL, FrameState(DFCS_SCROLLCOMBOBOX, State, Look));
    Canvas.Changed();
    return;
  }
  // Narrows the button from 17 to 14 pixels for this look only.
  r.Left += 3;
  const TColor face = StateFace(Colors, State);
  SetPenAndBrush(Canvas, face, face);
  Canvas.Rectangle(r);
  Canvas.Pen().SetColor(Colors[kButtonNormalBorder]);
  Canvas.MoveTo(r.Left + 1, r.Top);
  Canvas.LineTo(r.Left + 1, r.Bottom);
  SetPenAndBrush(Canvas, Colors[kButtonGlyph], Colors[kButtonGlyph]);
  // The arrow sits at a fixed distance from the top, so it does not follow the cell's height.
  Canvas.Polygon({{r.Left + 5, r.Top + 8}, {r.Left + 11, r.Top + 8}, {r.Left + 8, r.Top + 11}});
}

void DrawThemedButton(TCanvas& Canvas, const TRect& Rect, StringView Caption, const TCellButtonColors& Colors,
                      int State, int Look) {
  if (Look != 3) {
    unsigned flags = DFCS_BUTTONPUSH;
    if (State == 1) flags |= DFCS_HOT;
    if (State == 2) flags |= DFCS_PUSHED;
    if (State == 3) flags |= DFCS_INACTIVE;
    if (Look == 2) flags |= DFCS_FLAT;
    DrawFrameControl(Canvas.RequireHandle(), Rect, DFC_BUTTON, flags);
    Canvas.Changed();
  } else {
    SetPenAndBrush(Canvas, StateBorder(Colors, State), StateFace(Colors, State));
    Canvas.Rectangle(Rect);
  }
  if (Caption.empty()) return;
  const String caption(Caption);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // Centred across the button, but always 4 pixels below its top whatever the height.
  Canvas.TextOut(Rect.Left + (Rect.Width() - Canvas.TextWidth(caption)) / 2, Rect.Top + 4, caption);
}

void DrawThemedSpinButtons(TCanvas& Canvas, const TRect& Rect, const TCellButtonColors& Colors, int State, int Look) {
  const TRect r{Rect.Right - 15 - 1, Rect.Top - 1, Rect.Right - 1, Rect.Bottom - 1};
  const int mid = r.Top + r.Height() / 2;
  const TRect up{r.Left, r.Top, r.Right, mid};
  // Only look 0 lets the halves touch; other looks leave one row between them. With a height of
  // 20, the lower half starts at 10 or 11.
  const TRect down{r.Left, Look == 0 ? mid : mid + 1, r.Right, r.Bottom};
  if (Look != 3) {
    TDeviceContext& dc = Canvas.RequireHandle();
    DrawFrameControl(dc, up, DFC_SCROLL, FrameState(DFCS_SCROLLUP, State, Look));
    DrawFrameControl(dc, down, DFC_SCROLL, FrameState(DFCS_SCROLLDOWN, State, Look));
    Canvas.Changed();
    return;
  }
  // One state serves both halves, so they always share a face colour.
  const TColor face = StateFace(Colors, State);
  SetPenAndBrush(Canvas, face, face);
  Canvas.Rectangle(up);
  Canvas.Rectangle(down);
  SetPenAndBrush(Canvas, clBlack, clBlack);
  Canvas.Polygon({{r.Left + 5, r.Top + 5}, {r.Left + 9, r.Top + 5}, {r.Left + 7, r.Top + 3}});
  // Placed from the middle, while the up arrow is placed from the top, so each stays in its own
  // half.
  Canvas.Polygon({{r.Left + 5, mid + 2}, {r.Left + 9, mid + 2}, {r.Left + 7, mid + 4}});
}
