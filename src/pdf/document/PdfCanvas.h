// The content canvas: PDF content-stream operators on the current page, shapes, images, and
// the mapping of GDI device coordinates into page space.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <cstdint>

#include <string>
#include <vector>

class TPdfDictionary;
class TPdfDocument;
class TPdfFont;
class TPdfFontTrueType;
struct TLogFont;
class TPdfPage;
class TPdfStream;
class TPdfWrite;
class TMetafile;

// A box in points: x, y from the bottom left, width, height.
struct TPdfBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};
// A rectangle in points with the smaller coordinates first.
struct TPdfRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TPdfCanvas {
public:
  explicit TPdfCanvas(TPdfDocument* document);
  virtual ~TPdfCanvas() = default;

  // Targets the page's content stream and resources.
  virtual void AttachPage(TPdfPage* page);
  // The current page; raises EPdfInvalidOperation "GetPage" without one.
  TPdfPage* GetPage() const;
  TPdfPage* CurrentPage() const { return FPage; }
  TPdfStream* Contents() const { return FContents; }
  TPdfDocument* Document() const { return FDocument; }

  // --- operators (written only while the page has a content stream) ---
  void SaveState();
  void RestoreState();
  void ConcatMatrix(double a, double b, double c, double d, double e, double f, int decimals);
  void SetDashPattern(const std::vector<int>& pattern, int phase);
  void SetPenWidth(double width);
  void SetMiter(double miter);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void AppendRect(double x, double y, double w, double h);
  void ClosePath();
  // "n"; also marks the path as open.
  void EndPathNoPaint();
  void Stroke();
  void Fill();
  void FillEvenOdd();
  void FillStroke();
  void FillStrokeEvenOdd();
  void ClipNonZero();
  // Written only when w differs from the page's word spacing.
  void SetWordSpacing(double w);
  // Written only when p differs from the page's scaling, which stores p clamped to 10..300.
  void SetHorizScaling(double p);
  void SelectFont(const std::string& resourceName, double size);
  void PlaceTextMatrix(double a, double b, double c, double d, double e, double f);
  void NextLine();
  void PaintXObject(const std::string& name);
  void SetFillColor(TColor color);
  void SetStrokeColor(TColor color);

  // --- shapes ---
  void Ellipse(double x, double y, double w, double h);
  void RoundRect(double x1, double y1, double x2, double y2, double cw, double ch);

  // --- images: the XObject of that name into the box ---
  void DrawXObject(const std::string& name, double x, double y, double w, double h);
  void DrawXObjectClipped(const std::string& name, double x, double y, double w, double h,
                          double cx, double cy, double cw, double ch);

  // --- fonts and text ---
  // Makes the font current at that size ("Tf" only on a change of either).
  void UseFont(TPdfFont* font, double size);
  // style bits: 0 bold, 1 italic, 2 underline, 3 strike-out. A charset below 0 is the
  // document's. With a family index (a fallback family) the font is returned without being
  // made current. Null when no family can be found.
  TPdfFont* UseFontByName(const std::string& name, std::uint8_t style, double size,
                          int charset = -1, int familyIndex = -1, bool fixedPitch = false);
  TPdfFont* UseFontFromDescription(const TLogFont& description, double size);
  // Width in points of the text in the current font at the current size.
  double MeasureText(StringView text);
  // Shows the text in the current font: WinAnsi characters as literal strings, others as glyph
  // ids of the font's (or the fallback family's) Unicode half; shaped first when the document
  // asks for it. nextLine makes the first string move to the next line (" '").
  void EmitText(StringView text, bool nextLine);
  // Glyph ids of the current TrueType font; texts, when given, are the characters each glyph
  // stands for (its cluster), for glyphs no character maps to.
  void EmitGlyphIds(const std::uint16_t* glyphs, int count,
                    const std::vector<std::u16string>* texts = nullptr);

  // The index of a family in the document's list, desktop names (Arial, MS Gothic) resolved
  // through the platform's font mapping; -1 when none.
  int FamilyIndexOf(const std::string& name);

  // --- metafiles ---
  // Replays the metafile's records onto the current page inside "q" ... "Q"; scale 1 maps one
  // metafile pixel onto 72 / LOGPIXELSY points. A metafile played as a picture whose drawing a
  // limit cuts short raises EPdfInvalidOperation (kSPdfMetafileCut): the page would hold a part
  // of it as the whole.
  void DrawMetafile(const TMetafile& metafile, bool justify, double scale, double offsetX,
                    double offsetY, double lowerBound, double upperBound);

  // --- device coordinates ---
  double DeviceToPageX(double x) const;
  double DeviceToPageY(double y) const;
  TPdfRect DeviceRectToPage(const TRect& rect) const;
  TPdfBox DeviceRectToBox(const TRect& rect) const;
  void MoveToDevice(double x, double y);
  void LineToDevice(double x, double y);
  void CurveToDevice(double x1, double y1, double x2, double y2, double x3, double y3);
  void RoundRectDevice(int left, int top, int right, int bottom, int cw, int ch);
  void PointDevice(double x, double y);

  // The mapping state, set by the metafile renderer.
  double PageHeight = 0;
  double PointsPerPixel = 0.75;
  double ViewportScaleX = 0.75, ViewportScaleY = 0.75;
  double PageOffsetX = 0, PageOffsetY = 0;
  double WorldScaleX = 1, WorldScaleY = 1;
  double WorldTranslationX = 0, WorldTranslationY = 0;
  double Scale = 1;
  int WindowExtentX = 1, WindowExtentY = 1;
  int ViewportExtentX = 1, ViewportExtentY = 1;
  int WindowOriginX = 0, WindowOriginY = 0;
  int ViewportOriginX = 0, ViewportOriginY = 0;
  int PrinterResolutionX = 600, PrinterResolutionY = 600;
  bool PathOpen = false;
  bool RightToLeft = false;
  bool Justification = true;
  double HorizScaleLower = 99.0, HorizScaleUpper = 101.0;

private:
  // The named XObject must exist and the page must have XObject resources; puts the name
  // into them.
  void PrepareXObject(const std::string& name);
  // The content stream's writer, or null.
  TPdfWrite* Out() const;
  void Operator(const char* op);

  // Text showing.
  TPdfFontTrueType* CurrentTrueTypeFont() const;
  void EmitRuns(const char16_t* text, int length, TPdfFontTrueType* font, bool nextLine);
  void EmitGlyphOf(char16_t c, TPdfFontTrueType* font);
  bool EmitShaped(StringView text, TPdfFontTrueType* font, bool nextLine);
  void CloseRun();
  void ShowOperator();
  TPdfFontTrueType* FallbackFont(TPdfFontTrueType* font);

  TPdfDocument* FDocument;
  TPdfPage* FPage = nullptr;
  std::uint8_t FRunMode = 0;  // 0 none, 1 a hex run in the font, 2 in the fallback family
  bool FNextLine = false;
  std::string FLastFontName;
  int FLastFontIndex = -1;
  TPdfStream* FContents = nullptr;
  TPdfDictionary* FFontResources = nullptr;
};
