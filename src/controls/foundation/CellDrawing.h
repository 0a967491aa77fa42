// Drawing routines with which the grid and the drop-down controls paint cells: colour
// arithmetic, stepped gradients, the rounded selection box, shape glyphs, the error underline and
// transparent bitmaps; then value indicators and small buttons drawn inside cells. Each draws on
// the caller's canvas and leaves pen, brush and font as it set them. Colours are 0x00BBGGRR
// (system colours resolved first); clNone is no colour. Rectangles exclude right and bottom.
#pragma once

#include "platform/gdi/Graphics.h"

#include <array>

// --- Colours and fills ------------------------------------------------------------------------
TColor HalveColor(TColor Color);
// Each channel c becomes Round(c + Percent * c / 100), kept within 0..255.
TColor ScaleColorByPercent(TColor Color, int Percent);
// Each channel moves Position / (Maximum - Minimum) of the way to ColorTo; ColorTo clNone (or an
// empty range) gives Color.
TColor InterpolateColor(TColor Color, TColor ColorTo, int Minimum, int Position, int Maximum);
void DrawSteppedGradient(TCanvas& Canvas, TColor Color, TColor ColorTo, bool Horizontal, TRect Rect, int Steps);
void DrawGradientBackground(TCanvas& Canvas, const TRect& Rect, TColor Color, bool Fill, bool SideLinesOnly,
                            TColor BorderColor, bool Vertical, TColor SecondColorTo, TColor SecondColor,
                            TColor ColorTo);
// Part codes: 0 both ends closed, 1 left end closed, 2 right end closed, 3 both open.
void DrawRoundedSelectionRect(TCanvas& Canvas, TColor Color, TColor ColorTo, int Part, const TRect& Rect,
                              TColor BackgroundColor, TColor CornerColor, TColor BorderColor,
                              TColor LowerHighlightColor, TColor UpperHighlightColor, TColor LowerColorTo,
                              TColor LowerColor);
void FillRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color);
void DrawDownTriangle(TCanvas& Canvas, int X, int Y, TColor Color);

// --- Shapes -----------------------------------------------------------------------------------
// Codes 0 rectangle, 1 circle, 2-5 triangles (left, right, up, down), 6 diamond, 7 and 8 lines,
// 9 rounded rectangle, 10 ellipse, 11 square, 12 rounded square, 13 star, 14-17 arrows (up, down,
// left, right), 18 half star; others draw nothing.
void DrawCellShape(TCanvas& Canvas, int X, int Y, TColor PenColor, TColor BrushColor, int Code, int Height,
                   int Width);

// A red zig-zag under characters Start .. Start + Length - 1 (0-based) of Text shown single-line
// at the rectangle's top left in the canvas's font; Offset moves it down.
void DrawErrorUnderline(TCanvas& Canvas, StringView Text, int Length, int Start, int Offset, const TRect& Rect);

// Copies the bitmap at the rectangle's top left with its top-left pixel's colour replaced by
// BackgroundColor.
void DrawBitmapTransparent(TCanvas& Canvas, const TBitmap& Bitmap, TColor BackgroundColor, const TRect& Rect);
// The same for the bitmap of the program's data resource ResourceName (a PNG of that name);
// raises EResNotFound when there is none.
void DrawResourceBitmapTransparent(TCanvas& Canvas, TColor BackgroundColor, const TRect& Rect,
                                   StringView ResourceName);

// --- Value indicators -------------------------------------------------------------------------

// A bar with its value as text that changes colour where the bar ends. Format, when given, is a
// printf-style format applied to the rounded position ("%d", "%u") or the position itself.
void DrawCellProgressBar(TCanvas& Canvas, const TRect& Rect, TColor FilledColor, bool TextHeightNegative,
                         TColor BorderColor, StringView Format, int Maximum, int Minimum, int VerticalMargin,
                         int HorizontalMargin, double Position, TColor EmptyTextColor, TColor EmptyColor,
                         TColor FilledTextColor);

struct TProgressAppearanceValues {
  TColor Level0Color = 0x00C000, Level0ColorTo = 0x00FF00;
  TColor Level1Color = 0x00C0C0, Level1ColorTo = 0x00FFFF;
  TColor Level2Color = 0x0080FF, Level2ColorTo = 0x00C0FF;
  TColor Level3Color = 0x0000C0, Level3ColorTo = 0x0000FF;
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = clBlack;
  bool ShowBorder = true;
  bool Stacked = false;
  bool ShowPercentage = true;
  String FontName = u"Tahoma";
  int FontSize = 8;
  TFontStyles FontStyle = 0;
  TColor CompleteFontColor = clBlack;
  bool CompletionSmooth = true;
  bool ShowGradient = true;
  int Steps = 8;
  TColor BackgroundColor = clWhite;
  bool Vertical = false;
};

// A multi-level bar: stacked segments, or one colour for the whole bar, smooth or in blocks.
void DrawStyledProgressBar(TCanvas& Canvas, const TRect& Rect, int Percent, const TProgressAppearanceValues& Values);
// A circle filled clockwise from twelve o'clock over Percent of the disc.
void DrawProgressPie(TCanvas& Canvas, const TRect& Rect, TColor FillColor, bool SeedAbove, int Percent);
// A bar from the centre, right for positive values and left for negative ones; Value is limited
// to -Range..Range. A range of 0 draws no bar.
void DrawRangeIndicator(TCanvas& Canvas, const TRect& Rect, int Value, TColor PositiveColor, TColor NegativeColor,
                        bool ShowValue, int Range);

// --- Buttons inside cells -----------------------------------------------------------------------

// Fifteen colours; the faces and borders of each state and the glyph are read.
using TCellButtonColors = std::array<TColor, 15>;
enum : int { kButtonNormalFace = 0, kButtonNormalBorder = 1, kButtonGlyph = 2, kButtonDownFace = 6,
             kButtonDownBorder = 7, kButtonHotFace = 9, kButtonHotBorder = 10, kButtonDisabledFace = 12,
             kButtonDisabledBorder = 13 };
// States: 0 normal, 1 hot, 2 down, 3 disabled. Looks: 0 themed, 1 classic frame control, 2 flat
// frame control, 3 the colours of the record. There is no visual-styles library here, so the
// themed look draws as the classic one.
void DrawThemedComboButton(TCanvas& Canvas, const TRect& Rect, const TCellButtonColors& Colors, int State, int Look);
void DrawThemedButton(TCanvas& Canvas, const TRect& Rect, StringView Caption, const TCellButtonColors& Colors,
                      int State, int Look);
void DrawThemedSpinButtons(TCanvas& Canvas, const TRect& Rect, const TCellButtonColors& Colors, int State,
                           int Look);
