// Text and drawing helpers of the mini-HTML renderer, and mini-HTML to plain text.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

// Replaces the first occurrence of what in text, found without regard to (ASCII) case, by with.
// True when a replacement was made.
bool ReplaceFirstIgnoreCase(const String& what, const String& with, String& text);
// text with every occurrence of what, found without regard to (ASCII) case, replaced by with.
String ReplaceAllIgnoreCase(const String& text, const String& what, const String& with);
// text with the renderer's entities replaced, found without regard to (ASCII) case, until none
// is left: "&amp;" by amp (which is "&" or "&&"), "&quot;", "&sect;", "&permil;", "&reg;",
// "&copy;", "&para;", "&trade;" and "&euro;" by their characters.
String ReplaceHtmlEntities(String text, const String& amp);
// 1-based position of what in text without regard to case; 0 when absent (or what is empty).
int PosIgnoreCase(const String& what, const String& text);
// 1-based position of what in text (case-sensitive), also stored in position; 0 when absent.
int FindAt(const String& what, const String& text, int& position);
// The leading integer of text: decimal, or hexadecimal after "$" or "0x"; an optional sign and
// leading blanks are allowed. 0 when the text has no leading digits; limited to the int range.
int IntOfText(const String& text);
// For every "<#" (only the first with firstOnly): the "<" and the first ">" after it are removed
// ("a<#name>b" gives "a#nameb").
String UnwrapHtmlPlaceholders(const String& text, bool firstOnly = false);
// Every LF removed; every CR replaced by "<BR>" when toTags, else removed.
String LineBreaksToHtml(const String& text, bool toTags);
// True when path names an existing folder.
bool IsFolderPath(const String& path);

// Draws the shell icon named by source at (x, y) and gives its size. A number (a system icon
// index) has no icon here: it draws nothing but still reports the icon size. A path draws the
// desktop theme's icon for it. With draw and printScaling the icon is stretched to
// round(size x scale).
void DrawShellIcon(TCanvas& canvas, int x, int y, TSize& size, double scale, bool printScaling,
                   bool draw, bool large, const String& source);
// Fills r with `steps` bands (0 counts as 1) from one colour to the other, left to right when
// horizontal, top to bottom otherwise; then outlines r in frameColour unless it is clNone.
void FillGradientSteps(TCanvas& canvas, TColor fromColour, TColor toColour, bool horizontal,
                       const TRect& r, int steps, TColor frameColour);
// Copies the bitmap's pixels stretched into r.
void DrawBitmapStretched(TCanvas& canvas, const TRect& r, const TBitmap& bitmap);

// A font turned by SelectRotatedFont, restored by RestoreRotatedFont.
struct TRotatedFont {
  bool Active = false;
  int Orientation = 0;  // the canvas font's turn before, tenths of a degree
};
// Turns the canvas font by angle degrees (escapement and orientation angle x 10) and remembers
// the font's turn before in saved.
void SelectRotatedFont(TCanvas& canvas, int angle, TRotatedFont& saved);
// Gives the canvas font its remembered turn again; nothing when none is remembered.
void RestoreRotatedFont(TCanvas& canvas, TRotatedFont& saved);

// Text-drawing flags for right-to-left reading: only when rightToLeft and the system locale
// (LC_ALL, LC_CTYPE or LANG) is a Middle-East one (Arabic, Hebrew, Persian, Urdu): a set DT_RIGHT
// is cleared, otherwise DT_RIGHT is set unless DT_CENTER is; DT_RTLREADING is added.
unsigned ApplyBiDiFlags(unsigned flags, bool rightToLeft);

// The text of mini-HTML without its tags: "<BR>" and "<HR>" (any case) become CR LF, hidden
// blocks "<z>"..."</z>" and "<Z>"..."</Z>" go with their content, every other tag goes; a "<"
// without a ">" after it stays with the rest. Entities stay as written.
String HtmlToPlainText(const String& text);
