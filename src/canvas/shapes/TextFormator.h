// TTextFormator: the canvas's own text layout. Characters are measured at the font's design size
// (its EM square), so a text breaks into the same lines at every zoom; it lays out and draws a
// text in a rectangle with alignment, vertical layout, justification and rotation.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/Object.h"

#include <memory>
#include <unordered_map>
#include <vector>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

struct TTextWordInfo {
  int WordBegin = 0;
  int WordEnd = 0;  // exclusive
  int Size = 0;
};
using TTextWordInfoArray = std::vector<TTextWordInfo>;

class TTextFormator : public TObject {
public:
  TTextFormator();
  ~TTextFormator() override;

  // Prepares the metrics of the font selected into DC, PixelSize device pixels per design unit
  // (per EM square with DivideOnEMSquare). False, leaving no prepared context, for a null DC, a
  // font without outlines or a pixel size that is not positive.
  bool Setup(TDeviceContext* DC, double PixelSize, bool DivideOnEMSquare, bool RoundHeight);
  // Size of a text: with LineBreaks broken into lines (wrapped at PaintWidth with WordWrap),
  // otherwise one line. Device pixels unless InLogicalUnits.
  TSize CharExtent(const char16_t* Text, int CharCount, bool LineBreaks, bool WordWrap, int PaintWidth,
                   bool InLogicalUnits, int* LineCount = nullptr);
  // The words of one line and the sum of their widths (design units).
  void CharWordInfos(const char16_t* Text, int CharCount, TTextWordInfoArray& WordInfos, int& WordCount,
                     int& WordWidth, bool InLogicalUnits);
  // Draws characters at a device position spaced by their design widths, rounded cumulatively.
  void CharOut(int X, int Y, const char16_t* Text, int CharCount);
  // The device advance of each character as CharOut spaces them: the design widths summed in
  // floating point and rounded at every character, so that rounding errors do not add up.
  std::vector<int> CharSpacing(const char16_t* Text, int CharCount);
  // Lays out and draws Text in a device rectangle; Rotation in degrees, counter-clockwise.
  void TextRect(const TRect& Rect, const String& Text, bool WordWrap, TAlignment Align, TTextLayout ALayout,
                bool WidthJustify, int LogicalWidth, int Rotation);

  int EMSquare() const { return FEMSquare; }
  double PixelSize() const { return FPixelSize; }
  int Height() const { return FHeight; }
  int LineSpace() const { return FLineSpace; }
  bool Prepared() const { return FDC != nullptr; }
  // Design-unit advance and bearings of the character at Text[Index] (a surrogate pair counts at
  // its first unit).
  int CharWidth(const char16_t* Text, int Index, int Count);
  TABC CharABC(const char16_t* Text, int Index, int Count);

private:
  struct TMetric {
    int Width = 0;
    TABC ABC;
  };
  const TMetric& WideMetric(char32_t CodePoint);

  // A position over one text, with the widths of its printable characters summed up to each
  // index.
  struct TReader {
    const char16_t* Text = nullptr;
    int Count = 0;
    int Pos = 0;
    std::vector<std::int64_t> Prefix;
  };
  void BeginText(TReader& R, const char16_t* Text, int Count);
  static bool SkipBlanks(TReader& R, bool& LineBreak);
  static void SkipWord(TReader& R);
  // Advances over the next unbreakable piece: up to a blank, after a hyphen, or between
  // characters of East Asian text.
  static void SkipPiece(TReader& R);
  static bool BreakBefore(const TReader& R, int Pos);
  // Width of [Begin, End); its size goes to FLineSize, its outer bearings to FLineLeftSpace and
  // FLineRightSpace.
  int MeasureRange(const TReader& R, int Begin, int End);
  bool NextLine(TReader& R, int Width, bool WordWrap, int& LineBegin, int& LineEnd);

  TLogFont FLogFont;
  bool FLogFontValid = false;
  int FCharWidth[256] = {};
  TABC FCharABC[256] = {};
  int FEMSquare = 0;
  double FPixelSize = 0;
  int FHeight = 0;
  int FLineSpace = 0;
  TDeviceContext* FDC = nullptr;
  TSize FLineSize;
  int FLineLeftSpace = 0;
  int FLineRightSpace = 0;
  // The design-size font for characters beyond the table, and their metrics.
  std::unique_ptr<TDeviceContext> FMeasureDC;
  std::unordered_map<char32_t, TMetric> FWideMetrics;
};
