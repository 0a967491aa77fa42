// Drawing and text routines of the drop-down edits, their bars and buttons: stepped gradients,
// colour blending and shading, button faces, image-and-caption cells, mini-HTML captions, text
// measuring and fitting, and the small text tests of typed editing. They hold no state; the
// locale's separators are read from FormatSettings() at every call.
#pragma once

#include "controls/foundation/GradientDirection.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/String.h"

// Fills R with Steps bands (0 or less counts as 1) from FromColor towards ToColor, left to right
// when Horizontal, else top to bottom. Band i has the colour From + Round(i x (To - From) / Steps)
// per channel (the last band stops short of ToColor); neighbouring bands overlap by one pixel.
// Nothing when R is less than one pixel across in the gradient's direction.
void DrawStepGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Horizontal,
                      const TRect& R, int Steps);
// Percent of Color1 and the rest of Color2 per channel; Percent >= 100 gives Color1 and
// Percent <= 0 gives Color2 unchanged (system colours included).
TColor BlendColors(TColor Color1, TColor Color2, int Percent);
// Each non-zero channel scaled by min(100, 100 + delta) percent; a zero channel becomes
// max(0, delta).
TColor ShadeColor(TColor Color, int DeltaRed, int DeltaGreen, int DeltaBlue);
// A button face: an 80-band gradient FaceColor to FaceColorTo (or a solid FaceColor when
// FaceColorTo is clNone), then a frame of BorderWidth in BorderColor (none for clNone or 0).
void DrawFaceRect(TCanvas& Canvas, const TRect& R, TColor FaceColor, TGradientDirection Direction,
                  int BorderWidth, TColor BorderColor, TColor FaceColorTo);
// The image ImageIndex of Images at the left, centred vertically, and Text single-line, centred
// vertically with an end ellipsis (also horizontally when no image was drawn). Images may be null.
void DrawImageAndCaption(TCanvas& Canvas, TRect R, const String& Text, int ImageIndex,
                         const TCustomImageList* Images);
// Copies Bitmap into R with the colour of its top-left pixel shown as BackColor.
void DrawGlyphTransparent(TCanvas& Canvas, const TBitmap& Bitmap, TColor BackColor, const TRect& R);
// The single-line extent of Text in the canvas's font; (0, 0) for an empty text.
TSize MeasureTextSize(TCanvas& Canvas, const String& Text);
// Result := Text, or when Text is wider than MaxWidth its longest head (with "..." when
// AddEllipsis) that is strictly narrower than MaxWidth; the whole text when none is.
void FitTextToWidth(TCanvas& Canvas, const String& Text, int MaxWidth, String& Result,
                    bool AddEllipsis);
// Draws (Draw) or measures the mini-HTML Text in R with the grid's renderer; Size gets the
// text's width and height, (0, 0) for an empty text. Window is the window themed parts are drawn
// for; Images may be null.
void DrawHtmlCaption(TCanvas& Canvas, const String& Text, const TRect& R, TPoint& Size,
                     const void* Window, bool Draw, const TCustomImageList* Images);

// ",", "-" or ";".
bool IsRangeSeparator(char16_t C);
// 0 integer (digits and "-"), 1 decimal number (thousand separators at least three apart),
// 5 hexadecimal digits, 2 anything else: also the empty text and texts with more than one "-"
// or more than one decimal separator.
int ClassifyEditText(StringView Text);
void StripThousandSeparators(StringView Text, String& Result);
// The value of the hexadecimal digits of Text (other characters count as 0) in 32-bit
// arithmetic: longer texts wrap around.
int HexTextToInt(StringView Text);
// Result := Text when CaseSensitive, else Text upper-cased.
void CaseKey(const String& Text, bool CaseSensitive, String& Result);
