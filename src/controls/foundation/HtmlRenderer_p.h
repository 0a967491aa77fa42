// Private to the mini-HTML renderer: the state of one call, shared by the line loop, the line
// renderer and the tag handlers.
#pragma once

#include "controls/foundation/AdvGdipGraphics.h"
#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/HtmlRoutines.h"

class TGDIPPictureContainer;

enum class THtmlPass { Measure, Draw };
enum class THtmlAlign { Left, Right, Center };

// What one call of DrawHtmlText keeps while it lays out its lines.
struct HtmlLineState {
  // the call's inputs
  TCanvas& Canvas;
  TRect Rect;
  const TCustomImageList* Images;
  int HitX, HitY, FocusAnchorIndex, HoverAnchorIndex, ShadowOffset;
  bool PrintScaling, Selected, BlinkVisible, Hover, WordWrap;
  double ImageScale;
  TColor URLColor, HoverColor, HoverFontColor, ShadowColor;
  THTMLPictureCache* ImageCache;
  TPictureContainer* PictureContainer;
  unsigned TextFlags = 0;

  // the call's outputs
  String& AnchorHref;
  String& PlainText;
  String& FocusHref;
  int& ExtentX;
  int& HitAnchorIndex;
  TRect& HitAnchorRect;

  // fonts: the host's, and the states the two passes of the previous line ended with
  TFont HostFont{}, MeasureFont{}, DrawFont{};
  TColor EntryBrush = clNone;  // the canvas background at entry
  TColor Background = clNone;  // background of text; clNone draws it transparent

  // anchors
  bool InAnchor = false;
  String Href{}, Title{};
  int AnchorCounter = 0;
  TPoint AnchorStart{};
  int AnchorStartLine = -1;
  bool HitPending = false;
  TRect FocusRect{};
  bool FocusOpen = false;

  // flags and counters
  bool Hidden = false, Shadow = false, Sub = false, Sup = false, ErrorLine = false;
  bool ParaBackground = false;
  int ListLevel = 0;
  int ImageCounter = 0;
  int ImageUnderHit = 0;  // 0: none

  // colours remembered by tags
  TColor FontBackground = clNone, ParaPrevBackground = clNone;
  TColor HiText = clNone, HiBackground = clNone;
  TColor AnchorBackground = clNone, AnchorText = clNone;

  // paragraphs
  THtmlAlign Align = THtmlAlign::Left;
  int Indent = 0;
  int LineOffset = 0;      // of the line being laid out
  int NextLineOffset = 0;  // set by "<OF>" for the lines after
  TRotatedFont Rotated{};
  int LineIndex = 0;

  // the grid's build (DrawHtmlTextEx): its differences and its own inputs and outputs
  bool Ex = false;
  bool HitTestOnly = false, MouseDown = false, Themed = false;
  const void* ThemeWindow = nullptr;
  String IncomingControlID{};
  String* AnchorTitle = nullptr;
  TRect* ControlRect = nullptr;
  String *ControlID = nullptr, *ControlValue = nullptr, *ControlType = nullptr;
  bool ControlHit = false;

  // the GDI+ build (GDIPDrawHtmlText): its surface, on which text is measured and drawn in
  // Canvas's font (Canvas has no device context then), and its named pictures
  RidIZER::TGPGraphics* Gdip = nullptr;
  TGDIPPictureContainer* GdipPictures = nullptr;

  int GhHeight();
};

// The drawing back end: on Canvas, or on the GDI+ surface of the GDI+ build. Text is in Canvas's
// font; text is drawn over a box of the Background colour unless that is clNone.
int HtmlTextHeight(HtmlLineState& st, const String& text);
int HtmlTextWidth(HtmlLineState& st, const String& text);
// The width text takes when drawn with flags into r.
int HtmlMeasureText(HtmlLineState& st, const String& text, const TRect& r, unsigned flags);
// Text at the bottom of r.
void HtmlDrawText(HtmlLineState& st, const String& text, const TRect& r, unsigned flags);
void HtmlFillRect(HtmlLineState& st, const TRect& r, TColor color);
// A 1-pixel line; on a canvas without its end point.
void HtmlDrawLine(HtmlLineState& st, int x1, int y1, int x2, int y2, TColor color);
// A filled rectangle or ellipse in r (a canvas shape's rules).
void HtmlFillShape(HtmlLineState& st, const TRect& r, TColor color, bool ellipse);

// The line loop of both builds: lays out, draws or hit-tests st's text. ExtentY, AnchorCount
// and the result as DrawHtmlText gives them.
bool LayOutHtmlText(HtmlLineState& st, const String& Text, bool HitTestOnly, bool MeasureOnly,
                    int LineSpacing, bool RightToLeft, int& ExtentY, int& AnchorCount);

// What a pass over one line reports.
struct HtmlLineMetrics {
  int Width = 0;
  int Height = 0;
  int SubH = 0, SupH = 0, DescentAdj = 0;
  bool TextHit = false, ImageHit = false;
};

// The part of the state that both passes of a line start from.
struct HtmlPassStart {
  int AnchorCounter, ListLevel, ImageCounter;
  bool InAnchor, Shadow, Hidden;
  String Href, Title;
};

// The first position at or after a start that satisfies a test, remembered for the next start,
// so that a pass whose starts only move forward scans each position once.
struct HtmlForwardSearch {
  size_t At = 0;
  bool Known = false;

  // The first i in [from, end) with test(i); end when none. from never decreases between calls.
  template <class Test>
  size_t From(size_t from, size_t end, Test test) {
    if (!Known || At < from) {
      At = from;
      while (At < end && !test(At)) ++At;
      Known = true;
    }
    return At;
  }
};

// One pass over one line: where it stands.
struct HtmlLine {
  HtmlLineState& St;
  THtmlPass Pass;
  TRect LineRect;
  HtmlLineMetrics& M;
  int X = 0;          // drawing position
  int Used = 0;       // width used (text widths count only when measuring)
  int FullUsed = 0;   // width used with text widths, in both passes
  int TrailingBlank = 0;
  int TextBottom = 0;
  bool Ended = false;   // a tag ended the line after itself
  bool Refused = false; // the line ends before the current tag, which stays
  bool HasListItem = false;
  HtmlForwardSearch NextBlank{}, NextAnchorClose{};  // the GDI+ build's underlined blanks

  bool Drawing() const { return Pass == THtmlPass::Draw; }
  // The left edge of the position, as measuring counts it.
  int Position() const { return Drawing() ? X : LineRect.Left + Used; }
};

// The grid build's CONTROL element at text[pos, tagEnd].
void HtmlControlElement(HtmlLine& line, const String& text, size_t pos, size_t tagEnd);

// The tag at text[pos, tagEnd]: acts on it. Sets line.Refused when the line ends before it.
void ApplyHtmlTag(HtmlLine& line, const String& text, size_t pos, size_t tagEnd, size_t end);

// Lays out one line of text[pos, end) in lineRect; consumes its chunks and tags (pos moves past
// them). Measure mode draws nothing. The GDI build's line (DrawHtmlText).
void RenderHtmlLine(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos,
                    size_t end, const TRect& lineRect, HtmlLineMetrics& m);
// The grid build's line (DrawHtmlTextEx; st.Ex set): chunks drawn in the line's flags into their
// own rectangles, anchor titles reported, no line offset ("<OF>"), extents without 2 more.
void RenderHtmlLineEx(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos,
                      size_t end, const TRect& lineRect, HtmlLineMetrics& m);
// The GDI+ build's line (GDIPDrawHtmlText; st.Gdip set): chunks measured and drawn on the
// surface, blanks only measured, underlines run on under the blanks of an anchor, text hits
// only on the "gh" band, no focus rectangle.
void GDIPRenderHtmlLine(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos,
                        size_t end, const TRect& lineRect, HtmlLineMetrics& m);
