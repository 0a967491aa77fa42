// TTextFormator: metrics at the design size, line breaking, measuring and drawing.
#include "canvas/shapes/TextFormator.h"

#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Lays text out in the design units of a font, so that line breaks do not depend on the zoom, and
// converts to pixels only for results and drawing. Setup must succeed first: it caches the metrics
// and sets FDC and FPixelSize. BeginText then builds running widths in a TReader, and NextLine
// takes one line at a time from it for both CharExtent and TextRect. NextLine leaves the measured
// line in FLineSize, which the next MeasureRange overwrites, so callers read it at once.
constexpr char16_t kCR = 13, kLF = 10;

// CR LF and LF CR each count as one line break, while two equal characters are two breaks.
bool IsBreakPair(char16_t A, char16_t B) { return (A == kCR && B == kLF) || (A == kLF && B == kCR); }
bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

// Ideographs, kana, Hangul, CJK punctuation and full-width forms: lines may break between them.
bool IsEastAsian(char16_t C) {
  return (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) ||
         (C >= 0xFF00 && C <= 0xFFEF);
}

// Closing marks and small kana never start a line; opening marks never end one.
bool NoBreakBefore(char16_t C) {
  static constexpr std::u16string_view marks =
      u"、。，．・：；？！ー）」』】〕〉》〙〗｝］ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々ゝゞヽヾ";
  return marks.find(C) != std::u16string_view::npos;
}
bool NoBreakAfter(char16_t C) {
  static constexpr std::u16string_view marks = u"（「『【〔〈《〘〖｛［";
  return marks.find(C) != std::u16string_view::npos;
}

// Metrics are taken at the design size, so a font that differs only in height can go on using the
// cached ones.
bool SameExceptHeight(const TLogFont& A, const TLogFont& B) {
  TLogFont a = A;
  a.Height = B.Height;
  return a == B;
}
}  // namespace

TTextFormator::TTextFormator() = default;
TTextFormator::~TTextFormator() = default;

// ---- metrics -----------------------------------------------------------------------------

bool TTextFormator::Setup(TDeviceContext* DC, double PixelSize, bool DivideOnEMSquare, bool RoundHeight) {
  // Cleared before any check, so after a failed Setup the measuring and drawing methods find no DC
  // and do nothing.
  FDC = nullptr;
  // A font of height 0 has no size to lay out at: nothing is drawn or measured.
  if (!DC || !(PixelSize > 0)) return false;
  const TLogFont& font = DC->Font();
  if (!FLogFontValid || !SameExceptHeight(font, FLogFont)) {
    FLogFont = font;
    FLogFontValid = true;
    TOutlineTextMetric outline;
    if (!DC->GetOutlineTextMetrics(outline) || outline.EMSquare == 0) {
      // Without outline metrics there is no em square to lay out on. Dropping the valid flag makes
      // the next call try again instead of trusting half-filled metrics.
      FLogFontValid = false;
      return false;
    }
    FEMSquare = static_cast<int>(outline.EMSquare);
    TLogFont design = font;
    design.Escapement = 0;
    // A negative height asks for the em height, so with EMSquare as its size one unit of the
    // measuring DC is one design unit. Escapement is cleared to measure along a level line.
    design.Height = -FEMSquare;
    design.Width = 0;
    FMeasureDC = std::make_unique<TDeviceContext>();
    FMeasureDC->SelectFont(design);
    // The first 256 characters are measured at once; others are added on demand by WideMetric,
    // whose cache belongs to the old font and is emptied below.
    for (int c = 0; c < 256; ++c) {
      FCharWidth[c] = FMeasureDC->GetCharWidth(static_cast<char16_t>(c));
      FCharABC[c] = FMeasureDC->GetCharABCWidths(static_cast<char16_t>(c));
    }
    FWideMetrics.clear();
    TOutlineTextMetric metrics;
    FMeasureDC->GetOutlineTextMetrics(metrics);
    FHeight = metrics.TextMetric.Height;
    FLineSpace = FHeight + metrics.TextMetric.ExternalLeading;
    if (RoundHeight) {
      double p = DivideOnEMSquare ? PixelSize / FEMSquare : PixelSize;
      // Raises a height to the next whole pixel and converts it back to design units. With p =
      // 0.01 a height of 1150 is 11.5 pixels, becomes 12, and is stored as 1200.
      auto up = [p](int v) { return static_cast<int>(Round(static_cast<double>(Trunc(v * p + 1)) / p)); };
      FHeight = up(FHeight);
      FLineSpace = up(FLineSpace);
    }
  }
  // From here on FPixelSize is the factor from layout units to pixels.
  FPixelSize = DivideOnEMSquare ? PixelSize / FEMSquare : PixelSize;
  FDC = DC;
  return true;
}

const TTextFormator::TMetric& TTextFormator::WideMetric(char32_t CodePoint) {
  auto found = FWideMetrics.find(CodePoint);
  if (found != FWideMetrics.end()) return found->second;
  TMetric m;
  if (FMeasureDC) {
    if (CodePoint <= 0xFFFF) {
      m.Width = FMeasureDC->GetCharWidth(static_cast<char16_t>(CodePoint));
      m.ABC = FMeasureDC->GetCharABCWidths(static_cast<char16_t>(CodePoint));
    } else {
      char32_t v = CodePoint - 0x10000;
      // A character beyond 0xFFFF needs two UTF-16 units, so it is measured as a string: 0x1F600
      // becomes 0xD83D 0xDE00. Its side spaces are taken as zero.
      String pair{static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
      m.Width = FMeasureDC->GetTextExtent(pair).cx;
      m.ABC = {0, static_cast<unsigned>(std::max(m.Width, 0)), 0};
    }
  }
  return FWideMetrics.emplace(CodePoint, m).first->second;
}

int TTextFormator::CharWidth(const char16_t* Text, int Index, int Count) {
  char16_t c = Text[Index];
  if (c < 256) return FCharWidth[c];
  if (IsHighSurrogate(c) && Index + 1 < Count && IsLowSurrogate(Text[Index + 1]))
    return WideMetric(0x10000 + ((char32_t(c) - 0xD800) << 10) + (Text[Index + 1] - 0xDC00)).Width;
  // The high half already returned the width of the whole pair, so the low half adds nothing and
  // sums count the character once.
  if (IsLowSurrogate(c) && Index > 0 && IsHighSurrogate(Text[Index - 1])) return 0;
  return WideMetric(c).Width;
}

TABC TTextFormator::CharABC(const char16_t* Text, int Index, int Count) {
  char16_t c = Text[Index];
  if (c < 256) return FCharABC[c];
  // Either half of a pair yields the metrics of the whole character. MeasureRange needs this
  // because the last unit of a line may be a low half.
  if (IsLowSurrogate(c) && Index > 0 && IsHighSurrogate(Text[Index - 1])) --Index;
  c = Text[Index];
  if (IsHighSurrogate(c) && Index + 1 < Count && IsLowSurrogate(Text[Index + 1]))
    return WideMetric(0x10000 + ((char32_t(c) - 0xD800) << 10) + (Text[Index + 1] - 0xDC00)).ABC;
  return WideMetric(c).ABC;
}

// ---- reading -----------------------------------------------------------------------------

void TTextFormator::BeginText(TReader& R, const char16_t* Text, int Count) {
  R.Text = Text;
  R.Count = Text ? std::max(Count, 0) : 0;
  R.Pos = 0;
  R.Prefix.assign(static_cast<size_t>(R.Count) + 1, 0);
  // Prefix[i] is the width of all characters before i, which makes the width of any range one
  // subtraction. Control characters add nothing: widths 5, 7, a line feed and 6 give 0, 5, 12, 12,
  // 18.
  for (int i = 0; i < R.Count; ++i)
    R.Prefix[i + 1] = R.Prefix[i] + (Text[i] > 31 ? CharWidth(Text, i, R.Count) : 0);
}

// Stops just after the first line break, so each call passes at most one. The result only tells
// whether text remains; at the end of the text it is false even when LineBreak is true, and
// callers must look at both.
bool TTextFormator::SkipBlanks(TReader& R, bool& LineBreak) {
  LineBreak = false;
  while (R.Pos < R.Count && R.Text[R.Pos] <= 32) {
    char16_t c = R.Text[R.Pos++];
    if (c == kCR || c == kLF) {
      LineBreak = true;
      if (R.Pos < R.Count && IsBreakPair(c, R.Text[R.Pos])) ++R.Pos;
      break;
    }
  }
  return R.Pos < R.Count;
}

// Words end only at blanks here, unlike the pieces of SkipPiece, so justifying does not pull East
// Asian text or hyphenated words apart.
void TTextFormator::SkipWord(TReader& R) {
  while (R.Pos < R.Count && R.Text[R.Pos] > 32) ++R.Pos;
}

// A line may break after a blank or hyphen, or beside an East Asian character unless the marks
// forbid it. The two halves of a surrogate pair are never separated.
bool TTextFormator::BreakBefore(const TReader& R, int Pos) {
  if (Pos <= 0 || Pos >= R.Count) return false;
  char16_t prev = R.Text[Pos - 1], cur = R.Text[Pos];
  if (prev <= 32 || prev == u'-') return true;
  if (IsLowSurrogate(cur)) return false;
  return (IsEastAsian(prev) || IsEastAsian(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev);
}

void TTextFormator::SkipPiece(TReader& R) {
  if (R.Pos >= R.Count || R.Text[R.Pos] <= 32) return;
  // The first character is taken unconditionally, so every call on a word makes progress.
  // "well-known" is read as "well-" and then "known".
  ++R.Pos;
  while (R.Pos < R.Count && R.Text[R.Pos] > 32 && !BreakBefore(R, R.Pos)) ++R.Pos;
}

// Besides returning the width, this sets FLineSize and the left and right spaces of the line. An
// empty range gives width 0 but still a full line of height.
int TTextFormator::MeasureRange(const TReader& R, int Begin, int End) {
  std::int64_t cx = R.Prefix[End] - R.Prefix[Begin];
  FLineLeftSpace = FLineRightSpace = 0;
  // Control characters at either end are passed over, so the side spaces come from characters that
  // are really drawn.
  int first = Begin, last = End - 1;
  while (first < End && R.Text[first] <= 31) ++first;
  while (last >= first && R.Text[last] <= 31) --last;
  if (first <= last) {
    FLineLeftSpace = CharABC(R.Text, first, R.Count).A;
    FLineRightSpace = CharABC(R.Text, last, R.Count).C;
  }
  cx += FLineRightSpace;
  FLineSize = {ClampToInt(cx), FLineSpace};
  return FLineSize.cx;
}

bool TTextFormator::NextLine(TReader& R, int Width, bool WordWrap, int& LineBegin, int& LineEnd) {
  // Without wrapping, a line runs to the next break and keeps its blanks. A break at the very end
  // adds no further line in this mode.
  if (!WordWrap) {
    if (R.Pos >= R.Count) return false;
    LineBegin = R.Pos;
    while (R.Pos < R.Count && R.Text[R.Pos] != kCR && R.Text[R.Pos] != kLF) ++R.Pos;
    LineEnd = R.Pos;
    if (R.Pos < R.Count) {
      char16_t c = R.Text[R.Pos++];
      if (R.Pos < R.Count && IsBreakPair(c, R.Text[R.Pos])) ++R.Pos;
    }
    MeasureRange(R, LineBegin, LineEnd);
    return true;
  }
  int start = R.Pos;
  bool lineBreak;
  if (!SkipBlanks(R, lineBreak)) {
    // Only blanks were left. If they held a break, one empty line is still due; otherwise the text
    // is finished.
    if (!lineBreak) return false;
    LineBegin = LineEnd = start;
    FLineSize = {0, FLineSpace};
    return true;
  }
  LineBegin = R.Pos;
  int width = 0;
  for (;;) {
    bool passed;
    if (!SkipBlanks(R, passed) || passed) break;
    SkipPiece(R);
    width = MeasureRange(R, LineBegin, R.Pos);
    // Pieces are added until the line is full, so the last one may reach past Width and is taken
    // back below.
    if (width >= Width) break;
  }
  // Walks back to the last break position that fits. With characters 10 wide and Width 50, "aaa
  // bbb" measures 70, so the line ends after "aaa" and reading resumes at "bbb". If no position
  // fits, the first piece stays whole and sticks out.
  if (width > Width) {
    for (int p = R.Pos - 1; p > LineBegin; --p) {
      if (!BreakBefore(R, p)) continue;
      int end = p;
      while (end > LineBegin && R.Text[end - 1] <= 32) --end;
      if (MeasureRange(R, LineBegin, end) <= Width) {
        R.Pos = p;
        break;
      }
    }
  }
  LineEnd = R.Pos;
  while (LineEnd > LineBegin && R.Text[LineEnd - 1] <= 32) --LineEnd;
  // A line break taken off the line leaves its last character to be read again, so that an
  // empty line between two breaks, and a break at the very end, make lines of their own.
  for (int i = LineEnd; i < R.Pos; ++i)
    if (R.Text[i] == kCR || R.Text[i] == kLF) {
      --R.Pos;
      break;
    }
  // Measured again because the search above may have left FLineSize for another range, or for one
  // with trailing blanks.
  MeasureRange(R, LineBegin, LineEnd);
  return true;
}

// ---- measuring and drawing ---------------------------------------------------------------

TSize TTextFormator::CharExtent(const char16_t* Text, int CharCount, bool LineBreaks, bool WordWrap, int PaintWidth,
                                bool InLogicalUnits, int* LineCount) {
  // Line breaking works in design units, so a width in pixels is converted first and the size is
  // converted back at the end.
  if (!InLogicalUnits && PaintWidth > 0 && FPixelSize > 0)
    PaintWidth = ClampToInt(Round(PaintWidth / FPixelSize));
  TSize size{0, 0};
  int lines = 0;
  if (FDC && Text && CharCount > 0) {
    TReader r;
    BeginText(r, Text, CharCount);
    if (LineBreaks) {
      int b, e;
      while (NextLine(r, PaintWidth, WordWrap, b, e)) {
        size.cx = std::max(size.cx, FLineSize.cx);
        size.cy += FLineSize.cy;
        ++lines;
      }
      // Wrapped text made only of spaces yields no line, yet it is given the height of one.
      if (lines == 0) size.cy = FLineSpace;
    } else {
      MeasureRange(r, 0, r.Count);
      size = FLineSize;
      lines = 1;
    }
    if (!InLogicalUnits)
      size = {ClampToInt(Round(size.cx * FPixelSize)), ClampToInt(Round(size.cy * FPixelSize))};
  }
  if (LineCount) *LineCount = lines;
  return size;
}

void TTextFormator::CharWordInfos(const char16_t* Text, int CharCount, TTextWordInfoArray& WordInfos, int& WordCount,
                                  int& WordWidth, bool InLogicalUnits) {
  WordCount = 0;
  WordWidth = 0;
  TReader r;
  BeginText(r, Text, CharCount);
  // The array is only ever enlarged, so a caller can reuse it from line to line; WordCount tells
  // how many entries are valid. Half the characters is a first guess, since "a b c" has five
  // characters but three words.
  if (WordInfos.size() < static_cast<size_t>(r.Count / 2)) WordInfos.resize(static_cast<size_t>(r.Count / 2));
  bool lineBreak;
  if (!SkipBlanks(r, lineBreak) || lineBreak) return;
  do {
    TTextWordInfo info;
    info.WordBegin = r.Pos;
    SkipWord(r);
    info.WordEnd = r.Pos;
    info.Size = MeasureRange(r, info.WordBegin, info.WordEnd);
    if (!InLogicalUnits) info.Size = ClampToInt(Round(info.Size * FPixelSize));
    if (static_cast<size_t>(WordCount) >= WordInfos.size()) WordInfos.resize(static_cast<size_t>(WordCount) + 1);
    WordInfos[static_cast<size_t>(WordCount++)] = info;
    // The sum leaves out the gaps between words, which is what TextRect needs to share out the
    // remaining width.
    WordWidth += info.Size;
  } while (SkipBlanks(r, lineBreak));
}

std::vector<int> TTextFormator::CharSpacing(const char16_t* Text, int CharCount) {
  std::vector<int> spacing(static_cast<size_t>(std::max(CharCount, 0)));
  double sum = 0;
  std::int64_t previous = 0;
  for (int i = 0; i < CharCount; ++i) {
    sum += CharWidth(Text, i, CharCount);
    // The running sum is rounded, not each width, so errors do not build up. Three characters of
    // 1.4 pixels end at 1, 3 and 4 and get spacings 1, 2, 1 instead of 1, 1, 1.
    std::int64_t pos = Round(sum * FPixelSize);
    spacing[static_cast<size_t>(i)] = ClampToInt(pos - previous);
    previous = pos;
  }
  return spacing;
}

void TTextFormator::CharOut(int X, int Y, const char16_t* Text, int CharCount) {
  if (!FDC || !Text || CharCount <= 0) return;
  std::vector<int> spacing = CharSpacing(Text, CharCount);
  FDC->ExtTextOut(X, Y, 0, nullptr, String(Text, static_cast<size_t>(CharCount)), &spacing);
}

void TTextFormator::TextRect(const TRect& Rect, const String& Text, bool WordWrap, TAlignment Align,
                             TTextLayout ALayout, bool WidthJustify, int LogicalWidth, int Rotation) {
  if (!FDC || Text.empty()) return;
  if (LogicalWidth < 1) LogicalWidth = ClampToInt(Round((Rect.Right - Rect.Left) / FPixelSize));
  double originX = Rect.Left, originY = Rect.Top;
  double sine = 0, cosine = 1, advanceX = 0, advanceY = FLineSpace;
  double frameX = 0, frameY = (Rect.Bottom - Rect.Top) / FPixelSize;
  if (Rotation != 0) {
    // Turns the angle's sign round and brings it into 0 to 359, for negative and large values too:
    // 90 becomes 270 and -450 becomes 90.
    int a = ((-Rotation) % 360 + 360) % 360;
    sine = std::sin(a * std::numbers::pi / 180);
    cosine = std::cos(a * std::numbers::pi / 180);
    // Lines advance at right angles to the baseline. At a = 270 the sine is -1, so each following
    // line lies to the right of the one before.
    advanceX = -FLineSpace * sine;
    advanceY = FLineSpace * cosine;
    double w = (Rect.Right - Rect.Left) / 2.0, h = (Rect.Bottom - Rect.Top) / 2.0;
    TPointF p[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (TPointF& q : p) {
      q = {q.X * cosine - q.Y * sine, q.Y * cosine + q.X * sine};
      minX = std::min(minX, q.X), maxX = std::max(maxX, q.X), minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
    }
    double k = 1;
    // Shrinks or enlarges the turned box until it fits Rect. A 200 by 100 box turned by 90 degrees
    // spans 100 by 200, so k is 0.5. An empty box keeps k = 1 and avoids a division by zero.
    if (maxX > minX && maxY > minY) k = std::min((Rect.Right - Rect.Left) / (maxX - minX), (Rect.Bottom - Rect.Top) / (maxY - minY));
    TPoint placed[4];
    for (int i = 0; i < 4; ++i)
      placed[i] = {ClampToInt(Round(p[i].X * k + w)) + Rect.Left, ClampToInt(Round(p[i].Y * k + h)) + Rect.Top};
    if (ALayout != tlCenter) {
      // Top layout pushes the turned frame to the side its upper edge faces, and bottom layout to
      // the opposite side. At a = 90 the top of the text faces right, so the frame moves to the
      // right edge.
      int a2 = ALayout == tlTop ? a : (a + 180) % 360;
      int dx, dy;
      if (a2 < 180) {
        int mx = placed[0].X, my = placed[0].Y;
        for (const TPoint& q : placed) mx = std::max(mx, q.X), my = std::max(my, q.Y);
        dx = Rect.Right - mx, dy = Rect.Bottom - my;
      } else {
        int mx = placed[0].X, my = placed[0].Y;
        for (const TPoint& q : placed) mx = std::min(mx, q.X), my = std::min(my, q.Y);
        dx = Rect.Left - mx, dy = Rect.Top - my;
      }
      for (TPoint& q : placed) q = {q.X + dx, q.Y + dy};
    }
    LogicalWidth = ClampToInt(Round(LogicalWidth * k));
    originX = placed[0].X;
    originY = placed[0].Y;
    // The vector from the frame's top-left to its bottom-left corner, in design units, used below
    // to place the text block.
    frameX = (placed[3].X - placed[0].X) / FPixelSize;
    frameY = (placed[3].Y - placed[0].Y) / FPixelSize;
  }
  double x = 0, y = 0;
  if (ALayout != tlTop) {
    double th = CharExtent(Text.data(), static_cast<int>(Text.size()), true, WordWrap, LogicalWidth, true).cy;
    // The start is moved by the frame's height less the text's height, along the turned vertical.
    // Unrotated, a frame of 100 and text of 40 start at 60 for the bottom and 30 for the centre.
    // Taller text gives a negative start.
    x = frameX + th * sine;
    y = frameY - th * cosine;
    if (ALayout == tlCenter) x /= 2, y /= 2;
  }
  auto out = [&](double px, double py, int begin, int end) {
    CharOut(ClampToInt(Round(px * FPixelSize) + static_cast<std::int64_t>(originX)),
            ClampToInt(Round(py * FPixelSize) + static_cast<std::int64_t>(originY)), Text.data() + begin, end - begin);
  };
  TReader r;
  BeginText(r, Text.data(), static_cast<int>(Text.size()));
  TTextWordInfoArray words;
  int begin, end;
  while (NextLine(r, LogicalWidth, WordWrap, begin, end)) {
    if (!WidthJustify) {
      // FLineSize still holds the line NextLine just returned, so the free width can be taken from
      // it directly.
      double shift = Align == taRightJustify ? LogicalWidth - FLineSize.cx
                     : Align == taCenter     ? (LogicalWidth - FLineSize.cx) / 2.0
                                             : 0;
      out(x + shift * cosine, y + shift * sine, begin, end);
    } else {
      int count, wordWidth;
      CharWordInfos(Text.data() + begin, end - begin, words, count, wordWidth, true);
      // The free width is divided evenly: words totalling 70 in a width of 100 leave gaps of 15
      // among three words. Every line is stretched this way, the last included, and Align has no
      // effect here.
      double gap = count >= 2 ? static_cast<double>(LogicalWidth - wordWidth) / (count - 1) : 0;
      double px = x, py = y;
      for (int i = 0; i < count; ++i) {
        const TTextWordInfo& word = words[static_cast<size_t>(i)];
        // The last word is placed back from the right end instead of by adding up gaps, so that
        // lines end flush. A lone word stays at the left.
        if (i == count - 1 && count >= 2) {
          double along = LogicalWidth - word.Size;
          px = x + along * cosine;
          py = y + along * sine;
        }
        out(px, py, begin + word.WordBegin, begin + word.WordEnd);
        px += (word.Size + gap) * cosine;
        py += (word.Size + gap) * sine;
      }
    }
    x += advanceX;
    y += advanceY;
  }
}
