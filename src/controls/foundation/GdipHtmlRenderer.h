// The GDI+ build of the mini-HTML renderer: DrawHtmlText's layout drawn on a GDI+ surface, with
// the GDI+ dialect's tag rules; its tag stripping, search highlighting and point test.
#pragma once

#include "controls/foundation/AdvGdipGraphics.h"
#include "controls/foundation/GdipPictures.h"
#include "controls/foundation/HtmlPictures.h"
#include "platform/gdi/ImageList.h"

// As DrawHtmlText, on Graphics in a private copy of Font (Font is never changed), with these
// differences: no right-to-left reading and no focus rectangle; only the first "<#" placeholder
// is unwrapped; a line's start is not trimmed; the line height starts at TextHeight of "gh";
// LineSpacing is added only between lines; ExtentY gets 2 more. An anchor's href is the first
// quoted value of its tag; BODY and P only set or clear the text background; "<R>" is not
// supported; images are "IDX:" and shell sources (through the surface's device context) and
// names of PictureContainer (stretched to WIDTH x HEIGHT when both are given), not URLs;
// list items may be squares, circles or named pictures. ImageCache is not used. Without a
// surface nothing is laid out: the outputs are cleared and the result is false.
bool GDIPDrawHtmlText(RidIZER::TGPGraphics* Graphics, const TFont& Font, const String& Text,
                      const TRect& Rect, const TCustomImageList* Images, int HitX, int HitY,
                      int FocusAnchorIndex, int HoverAnchorIndex, int ShadowOffset,
                      bool HitTestOnly, bool MeasureOnly, bool PrintScaling, bool Selected,
                      bool BlinkVisible, bool Hover, bool WordWrap, double ImageScale,
                      TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                      String& AnchorHref, String& PlainText, String& FocusHref, int& ExtentX,
                      int& ExtentY, int& AnchorCount, int& HitAnchorIndex, TRect& HitAnchorRect,
                      THTMLPictureCache* ImageCache, TGDIPPictureContainer* PictureContainer,
                      int LineSpacing);

// The text without its tags: each "<" up to the next ">" goes; a "<" without a ">" after it
// stays with the rest of the text.
String GDIPStripHtmlTags(const String& text);
// Every match of search in the visible text wrapped in "<tag>" and "</tag>", placed right before
// visible characters (or at the end); without matchCase both are compared ASCII upper-cased.
String GDIPHighlightHtmlText(const String& text, const String& search, const String& tag,
                             bool matchCase);
// Edges included.
bool PtInGPRectF(const RidIZER::TGPRectF& rect, const TPoint& point);
