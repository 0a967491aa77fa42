// The GDI mini-HTML renderer: lays out a mini-HTML text in a rectangle of a canvas and, in one
// call, draws it, measures it or finds the anchor under a point.
#pragma once

#include "controls/foundation/HtmlPictures.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/String.h"

// Lays out Text in Rect on Canvas (whose font is the host font and whose brush colour the
// background of the call) and draws it, or with HitTestOnly only hit-tests it, or with
// MeasureOnly only measures it (then the whole text, also below Rect).
// - Images: the image list of "IDX:" sources; ImageCache and PictureContainer supply URL and
//   named image sources. Each may be null.
// - (HitX, HitY): the point to hit-test. FocusAnchorIndex + 1 is the anchor given a focus
//   rectangle (-1: none). With Hover only anchor HoverAnchorIndex (1-based) is underlined and
//   drawn in HoverColor / HoverFontColor; otherwise every anchor is.
// - Selected leaves out colours of tags; BlinkVisible is the visible phase of "<BLINK>";
//   WordWrap breaks lines between words (otherwise lines end in an ellipsis); PrintScaling draws
//   list images and shell icons stretched by ImageScale; LineSpacing is added to every line.
// Outputs: AnchorHref (unchanged when no anchor is hit), PlainText (the chunks laid out, once per
// pass, and a CR per "<BR>"), FocusHref, ExtentX (widest line + 2, 0 for none), ExtentY (sum of
// the line heights, at least the height of "gh"), AnchorCount, HitAnchorIndex (-1: none) and
// HitAnchorRect (unchanged when none).
// Returns true when the point lies on the text band of an anchor with an href (in hit-test
// mode), or on an image inside such an anchor. The canvas gets back its brush colour and font;
// its background mode stays transparent.
bool DrawHtmlText(TCanvas& Canvas, const String& Text, const TRect& Rect,
                  const TCustomImageList* Images, int HitX, int HitY, int FocusAnchorIndex,
                  int HoverAnchorIndex, int ShadowOffset, bool HitTestOnly, bool MeasureOnly,
                  bool PrintScaling, bool Selected, bool BlinkVisible, bool Hover, bool WordWrap,
                  double ImageScale, TColor URLColor, TColor HoverColor, TColor HoverFontColor,
                  TColor ShadowColor, String& AnchorHref, String& PlainText, String& FocusHref,
                  int& ExtentX, int& ExtentY, int& AnchorCount, int& HitAnchorIndex,
                  TRect& HitAnchorRect, THTMLPictureCache* ImageCache,
                  TPictureContainer* PictureContainer, int LineSpacing, bool RightToLeft);
