// Formatted text in a rectangle, with the desktop's DrawText flags.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

// Format flags. DT_TOP and DT_LEFT are 0.
enum : unsigned {
  DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
  DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
  DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000,
  DT_WORD_ELLIPSIS = 0x40000, DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};

// Draws text into rect with the context's font, text colour and background mode.
// - Lines break at CR, LF and CR LF unless DT_SINGLELINE; DT_WORDBREAK also breaks between
//   words that pass the right edge (a word wider than the rectangle stays whole).
// - Unless DT_NOPREFIX, "&x" underlines x and "&&" shows one "&" (DT_HIDEPREFIX: no underline;
//   DT_PREFIXONLY: only the underline).
// - DT_EXPANDTABS: tab stops every 8 average character widths (with DT_TABSTOP, bits 8..15 of
//   format give the number of characters).
// - DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS: a line wider than the rectangle ends
//   in "..." inside it.
// - DT_VCENTER and DT_BOTTOM place a DT_SINGLELINE text; DT_CENTER and DT_RIGHT place each line.
// - DT_EXTERNALLEADING adds the font's external leading to the line height; lineGap adds that
//   many pixels more below every line.
// - Without DT_NOCLIP nothing is drawn outside rect.
// - DT_CALCRECT draws nothing: rect's right edge becomes the end of the widest line (one line
//   with an ellipsis flag keeps within rect) and its bottom the end of the last line.
// - A font with an escapement turns the glyphs around the start of each line.
// - Drawing lays out lines only down to the bottom of what can be painted (the clip box, and
//   rect unless DT_NOCLIP) and draws none wholly above it; under a font with an escapement every
//   line is drawn.
// Returns the height of the text; with DT_VCENTER or DT_BOTTOM on a single line, the distance
// from rect's top to the text's bottom. When drawing stopped at the bottom of what can be
// painted, the height of the lines laid out, which reach past that bottom.
int DrawText(TDeviceContext& dc, const String& text, TRect& rect, unsigned format, int lineGap = 0);

// Whether a wrapped line may end before s[i]: at a blank, or between two characters of which one
// is Japanese or Chinese (never before a closing mark such as "。" or "」", nor after an opening
// one such as "「"). Latin words are never cut.
bool CanBreakLineAt(const String& s, size_t i);
