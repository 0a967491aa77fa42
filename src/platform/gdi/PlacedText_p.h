// Private to the platform layer: text whose characters come with their own advances, drawn
// shaped and in visual order when its script needs it.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>

#include <vector>

// Draws text with the painter's font from (x, baseline), each UTF-16 unit advancing by its dx.
// Text of a right-to-left or complex script is shaped as the painter shapes a whole text, its
// runs put in their visual order, and each cluster of glyphs placed where the advances of the
// characters before it (in that order) end; the rest is drawn a character at a time. False,
// drawing nothing, when no part of the text needs shaping or reordering: the caller draws it a
// character at a time itself.
bool DrawShapedAtAdvances(QPainter& p, const QString& text, int x, int baseline, const std::vector<int>& dx);

// The glyph runs of text laid out by the toolkit in font as one line, unwrapped: each run in the
// font (the font itself or a fallback) that draws it.
QList<QGlyphRun> OneLineGlyphRuns(const QString& text, const QFont& font);
