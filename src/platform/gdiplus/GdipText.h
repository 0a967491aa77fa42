// The GDI+ flat API: font families, fonts, string formats and text. Glyph outlines come from the
// platform's fonts (the program's font mapping applies) and are filled like any shape, so the
// transform, the clip and every brush apply to text.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

struct GpFontFamily;
struct GpFontCollection;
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

// Without a collection, the installed fonts: FontFamilyNotFound for a name that no installed
// font or the program's mapping answers. With a private collection, one of its families
// (letter case ignored), drawn from the collection's file.
GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* fontCollection,
                                      GpFontFamily** family);
GpStatus GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
// The family's name, at most 31 characters and a zero (name holds 32).
GpStatus GdipGetFamilyName(const GpFontFamily* family, char16_t name[32], int language);

// Private font collections: font files of the program's own, known to the toolkit's font
// database as application fonts (through fontconfig) while the collection, or a family or font
// taken from it, lives. They are not installed fonts: a name of theirs is found through the
// collection only.
GpStatus GdipNewPrivateFontCollection(GpFontCollection** fontCollection);
// Sets *fontCollection to nullptr.
GpStatus GdipDeletePrivateFontCollection(GpFontCollection** fontCollection);
// FileNotFound for a file that is not there (Win32Error when it cannot be read), NotTrueTypeFont
// for a file that is no font.
GpStatus GdipPrivateAddFontFile(GpFontCollection* fontCollection, const char16_t* filename);
GpStatus GdipPrivateAddMemoryFont(GpFontCollection* fontCollection, const void* memory,
                                  int length);
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, int* numFound);
// The first numSought families; they belong to the collection (clone one to keep it longer).
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, int numSought,
                                         GpFontFamily* gpfamilies[], int* numFound);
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
// Trimming, in a layout rectangle of some width, of a line that does not fit it (a line that is
// not wrapped, or the last line laid out when lines follow it, which then takes the rest of its
// paragraph): None and Character (the default) leave the line to be cut at the rectangle; Word
// ends it after the last whole word that fits; EllipsisCharacter and EllipsisWord end it with
// "…" after the last character or whole word that leaves room for it; EllipsisPath keeps the
// line's last path segment (from its last "\" or "/") and puts "…" for as much of the middle
// as needed. A word wider than the room is cut at a character instead.
inline constexpr int StringTrimmingNone = 0;
inline constexpr int StringTrimmingCharacter = 1;
inline constexpr int StringTrimmingWord = 2;
inline constexpr int StringTrimmingEllipsisCharacter = 3;
inline constexpr int StringTrimmingEllipsisWord = 4;
inline constexpr int StringTrimmingEllipsisPath = 5;
// Hotkey prefixes: None draws "&" as it stands; Show draws the character after a "&" underlined
// and Hide draws it plainly, the "&" left out in both ("&&" stands for one "&"; a "&" at the end
// stays). Measuring follows what is drawn; character ranges count the text as given.
inline constexpr int HotkeyPrefixNone = 0;
inline constexpr int HotkeyPrefixShow = 1;
inline constexpr int HotkeyPrefixHide = 2;
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, int trimming);
GpStatus GdipGetStringFormatTrimming(GpStringFormat* format, int* trimming);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix);
GpStatus GdipGetStringFormatHotkeyPrefix(GpStringFormat* format, int* hotkeyPrefix);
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
// Characters (with CmapLookup) or glyph indexes of the font's file (without it) at given
// baseline positions: one each, or the first only with RealizedAdvance, the others following by
// their advances. A glyph index the font does not have draws nothing. matrix may be nullptr.
GpStatus GdipDrawDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                              const GpFont* font, const GpBrush* brush, const GpPointF* positions,
                              int flags, const GpMatrix* matrix);
GpStatus GdipMeasureDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                                 const GpFont* font, const GpPointF* positions, int flags,
                                 const GpMatrix* matrix, GpRectF* boundingBox);
