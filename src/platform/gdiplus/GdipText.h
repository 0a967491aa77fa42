// The GDI+ flat API: font families, fonts, string formats and text. Glyph outlines come from the
// platform's fonts (the program's font mapping applies) and are filled like any shape, so the
// transform, the clip and every brush apply to text.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

struct GpFontFamily;
struct GpFont;
struct GpStringFormat;
struct GpRegion;
struct GpBrush;
struct GpMatrix;

inline constexpr int FontStyleRegular = 0;
inline constexpr int FontStyleBold = 1;
inline constexpr int FontStyleItalic = 2;
inline constexpr int FontStyleUnderline = 4;
inline constexpr int FontStyleStrikeout = 8;

inline constexpr int StringAlignmentNear = 0;
inline constexpr int StringAlignmentCenter = 1;
inline constexpr int StringAlignmentFar = 2;
// The text reads top to bottom, its lines follow each other from right to left.
inline constexpr int StringFormatFlagsDirectionVertical = 0x00000002;
inline constexpr int StringFormatFlagsNoWrap = 0x00001000;
inline constexpr int StringFormatFlagsNoClip = 0x00004000;

inline constexpr int DriverStringOptionsCmapLookup = 1;
inline constexpr int DriverStringOptionsRealizedAdvance = 4;

struct CharacterRange {
  int First = 0, Length = 0;
};

// FontFamilyNotFound for a name that no installed font or the program's mapping answers.
GpStatus GdipCreateFontFamilyFromName(const char16_t* name, void* fontCollection,
                                      GpFontFamily** family);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
// emSize in unit: World and Pixel are world units, Point, Inch, Document and Millimeter are
// taken at 96 dpi.
GpStatus GdipCreateFont(const GpFontFamily* family, float emSize, int style, GpUnit unit,
                        GpFont** font);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFontSize(GpFont* font, float* size);

GpStatus GdipCreateStringFormat(int flags, int language, GpStringFormat** format);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, int align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, int align);
// Trimming: None and Character (lines cut at the layout rectangle); the others are
// NotImplemented. Hotkey prefixes: None ("&" drawn as it stands); the others are NotImplemented.
inline constexpr int StringTrimmingNone = 0;
inline constexpr int StringTrimmingCharacter = 1;
inline constexpr int HotkeyPrefixNone = 0;
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, int trimming);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix);
// At most 32 ranges.
GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, int count,
                                                      const CharacterRange* ranges);
GpStatus GdipGetStringFormatMeasurableCharacterRangeCount(GpStringFormat* format, int* count);

// Lines break at line feeds and, in a layout rectangle of some width, between words (unless
// NoWrap); each line starts a sixth of an em in from the left of its room. A rectangle with both
// sides above 0 clips the text (unless NoClip); lines starting below its bottom are dropped.
// format may be nullptr; font and brush are required.
GpStatus GdipDrawString(GpGraphics* graphics, const char16_t* string, int length,
                        const GpFont* font, const GpRectF* layoutRect,
                        const GpStringFormat* format, const GpBrush* brush);
// The box the laid-out lines take; the counts may be nullptr.
GpStatus GdipMeasureString(GpGraphics* graphics, const char16_t* string, int length,
                           const GpFont* font, const GpRectF* layoutRect,
                           const GpStringFormat* format, GpRectF* boundingBox,
                           int* codepointsFitted, int* linesFilled);
// One region per measurable range of the format: the boxes of its characters.
GpStatus GdipMeasureCharacterRanges(GpGraphics* graphics, const char16_t* string, int length,
                                    const GpFont* font, const GpRectF* layoutRect,
                                    const GpStringFormat* format, int regionCount,
                                    GpRegion** regions);
// Characters at given baseline positions (one each, or the first only with RealizedAdvance);
// glyph indexes (without CmapLookup) are NotImplemented. matrix may be nullptr.
GpStatus GdipDrawDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                              const GpFont* font, const GpBrush* brush, const GpPointF* positions,
                              int flags, const GpMatrix* matrix);
GpStatus GdipMeasureDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                                 const GpFont* font, const GpPointF* positions, int flags,
                                 const GpMatrix* matrix, GpRectF* boundingBox);
