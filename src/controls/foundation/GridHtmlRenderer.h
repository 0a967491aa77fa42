// The grid's build of the mini-HTML renderer: DrawHtmlText's layout with the grid's own tag
// rules, form controls painted inside the text (CONTROL elements) and reported under the mouse,
// the title of the anchor hit, and process-wide "<HI>" colours.
#pragma once

#include "controls/foundation/HtmlRenderer.h"

// Background and text colour of "<HI>" for every caller of DrawHtmlTextEx in the process.
TColor HtmlHighlightColor();
TColor HtmlHighlightTextColor();
void SetHtmlHighlightColors(TColor Background, TColor Text);

// As DrawHtmlText, with these differences: no line spacing; the text keeps prefix processing
// (" & " does not turn it off); ExtentX is the widest line itself. MouseDown gives buttons their
// pressed look; AnchorTitle gets the TITLE of the anchor hit. A CONTROL element under the point
// (or, with HitTestOnly, the element whose ID is the incoming ControlID) makes the result true,
// AnchorHref "ctrl", and fills ControlRect, ControlID, ControlValue and ControlType.
// ThemeWindow is the window themed parts are drawn for.
bool DrawHtmlTextEx(TCanvas& Canvas, const String& Text, const TRect& Rect,
                    const TCustomImageList* Images, int HitX, int HitY, int FocusAnchorIndex,
                    int HoverAnchorIndex, int ShadowOffset, bool HitTestOnly, bool MeasureOnly,
                    bool PrintScaling, bool Selected, bool BlinkVisible, bool Hover,
                    bool WordWrap, bool MouseDown, double ImageScale, TColor URLColor,
                    TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                    String& AnchorHref, String& PlainText, String& FocusHref,
                    String& AnchorTitle, int& ExtentX, int& ExtentY, int& AnchorCount,
                    int& HitAnchorIndex, TRect& HitAnchorRect, TRect& ControlRect,
                    String& ControlID, String& ControlValue, String& ControlType,
                    THTMLPictureCache* ImageCache, TPictureContainer* PictureContainer,
                    const void* ThemeWindow, bool RightToLeft);
