// Text, number and date routines shared by the string grid and the drop-down controls, and the
// filter-expression matcher. Positions are 1-based, 0 means not found; a character is one UTF-16
// code unit. Locale values come from FormatSettings() at every call.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/GridCoords.h"

#include <cstddef>
#include <cstdint>

class TForm;

// --- Locale ---------------------------------------------------------------------------------
char16_t GetDateSeparator();
char16_t GetTimeSeparator();
char16_t GetThousandSeparator();
char16_t GetDecimalSeparator();
String GetShortDateFormat();

// --- Small functions ------------------------------------------------------------------------


int IntMax(int a, int b);
int IntMin(int a, int b);
// A limit of 0 or less is no limit; equal limits leave the value alone.
int ClampToLimits(int Value, int Min, int Max);
bool PointInGridRect(const TGridRect& Rect, int Col, int Row);
int FindPos(StringView Sub, StringView Text, int& Position);
// Sub is given upper-case; Text is upper-cased before the search.
int UpperPos(StringView Sub, StringView Text);
// Position is set only when the character is found.
int FindCharPos(char16_t Ch, StringView Text, int& Position);
int CharPos(char16_t Ch, StringView Text);
int WidePos(StringView Sub, StringView Text);
int CountCharOccurrences(char16_t Ch, StringView Text);
// Appends the parts of Text between separators, the remainder last ("a|b|" gives a, b, "").
void SplitToList(StringView Separator, StringView Text, TStringList& List);
// Field is the text before the first separator, removed from Text with the separator; without a
// separator Field is empty and Text unchanged.
void TakeFirstField(String& Text, StringView Separator, String& Field);

// Layered windows. Flags of CallSetLayeredWindowAttributes: LWA_COLORKEY cuts the pixels of the
// window that now have the colour Key (0x00BBGGRR) out of it, LWA_ALPHA gives the whole window
// the constant alpha Alpha. CallUpdateLayeredWindow shows the window's own content at the
// constant alpha Alpha. Both fail for no window. The window system shows the alpha only where it
// composes windows.
inline constexpr std::uint32_t LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;
bool CallUpdateLayeredWindow(TForm* Window, std::uint8_t Alpha);
bool CallSetLayeredWindowAttributes(TForm* Window, std::uint32_t Key, std::uint8_t Alpha,
                                    std::uint32_t Flags);

// --- Character tests ------------------------------------------------------------------------
bool CharIsNumber(char16_t Ch);
bool IsNumberChar(char16_t Ch);
bool IsDigitOrMinus(char16_t Ch);
bool IsNumberTextChar(char16_t Ch);
bool IsSignedNumberTextChar(char16_t Ch);
bool IsFloatChar(char16_t Ch);
bool IsWordBreakChar(char16_t Ch);

// --- Text kinds, numbers and dates ------------------------------------------------------------

// 0 plain, 1 HTML, 2 rich text, 3 formula, 5 wide text.
int GetTextType(StringView Text, bool AllowHtml);
// 0 integer, 1 decimal number, 5 scientific notation, 2 anything else.
int ClassifyNumberText(StringView Text);
// A formatted number ("(1,234.50)", "-$12") as plain float text ("-1234.50", "-12").
String ExtractNumberText(StringView Text);
bool LooksLikeDate(StringView Text);
// Month/day/year and day/month/year with "/", "." or "-". A year of one or two digits is taken
// as 2000 + year up to 25, else 1900 + year; three or more digits are the full year. 0 when the
// text is not such a date.
TDateTime ParseDateUS(StringView Text);
TDateTime ParseDateEU(StringView Text);
// Steps a date by the one part given (years, months or days), else by Increment days. Months
// carry into years; a day the target month lacks becomes its last day.
TDateTime IncDateByParts(int Years, int Months, int Days, int Increment, TDateTime Date);
// "R12C3" gives X 3 (column), Y 12 (row); Point is unchanged on failure.
bool ParseRowColRef(StringView Text, TPoint& Point);
String ToMixedCase(StringView Text);

// --- Cell text encodings ----------------------------------------------------------------------
String EncodeCellLineBreaks(StringView Text);
String DecodeCellLineBreaks(StringView Text, bool MultiLine);
void CutFirstLine(String& Text, bool KeepRest, String& First);
int CountTextLines(StringView Text, bool MultiLine);
String ExpandNewlineEscapes(StringView Text);
String ConvertCRToLF(StringView Text);
void QuoteCsvField(String& Text);
void RestoreCsvLineBreaks(String& Text);
void DecodeTildeLineBreaks(String& Text);
String UndoubleChar(char16_t Ch, StringView Text);
bool FindClosingQuote(char16_t Quote, StringView Text, int& Position);
int CountClosingQuotes(char16_t Quote, StringView Text);
String EncodeWideCellText(StringView WideText);
String DecodeWideCellText(StringView Text);
void MaskPasswordText(String& Text, char16_t Ch);
// Through the ANSI code page and back as OEM text; both are CP932 here, so only characters
// outside CP932 change (to "?").
void ConvertOemText(String& Text);

// --- URLs -------------------------------------------------------------------------------------
bool ContainsUrl(StringView Text);
void StripUrlScheme(String& Text);
// Prefix is given upper-case. Escapes "<" and ">" and wraps the URL starting at the prefix in an
// anchor; false when the text does not hold the prefix.
bool InsertUrlAnchor(StringView Text, StringView Prefix, String& Result);

// --- Filter expressions -----------------------------------------------------------------------

// Terms joined by "&" (and) and "|", ";" or "^" (or), evaluated left to right without
// precedence; "(...)" groups; a term is a comparison (">", ">=", "<", "<="), a negation "!" or a
// wildcard pattern ("*", "?"). Groups nested deeper than kMaxFilterNesting raise EConvertError
// with kSFilterNestingTooDeep.
inline constexpr std::size_t kMaxFilterNesting = 1000;
inline constexpr char16_t kSFilterNestingTooDeep[] =
    u"フィルター条件の括弧の入れ子が深すぎます（1000 段まで）。";
bool MatchFilterExpression(StringView Condition, StringView Value, bool CaseSensitive);
bool MatchFilterTerm(StringView Term, StringView Value, bool CaseSensitive);
bool MatchTermPattern(StringView Pattern, StringView Value);
// Date and optional time in the order of the short date format; the year as written.
bool ParseLocaleDateTime(StringView Text, TDateTime& DateTime);
