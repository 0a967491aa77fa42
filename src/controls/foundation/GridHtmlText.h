// Text functions of the grid's mini-HTML: plain text, escaping, the CONTROL elements of form
// cells and search highlighting. Pure functions on UTF-16 strings.
#pragma once

#include "platform/runtime/String.h"

#include <array>
#include <utility>

// The named entities the grid writes, with their characters, in the order they are applied.
extern const std::array<std::pair<char16_t, const char16_t*>, 55> HtmlEntityTable;

// "<BR>" and "<HR>" become CR LF and every other tag is dropped; entities and hidden text stay.
String HtmlToPlainTextEx(StringView Text);
// "&", double quote, "<" and ">" as entities in one left-to-right pass; with WithEntities also the
// characters of HtmlEntityTable by name.
String EscapeHtmlText(StringView Text, bool WithEntities);
// The reverse, also in one pass, so that "&amp;lt;" gives "&lt;".
String UnescapeHtmlText(StringView Text, bool WithEntities);

struct THtmlControlTag {
  String Type;  // upper-cased
  String ID, MaxLen, Prop, Height, Width, Value;
};

// Reads the attributes of one "<CONTROL ...>" element; VALUE and PROP are unescaped.
void ParseHtmlControlTag(StringView Element, THtmlControlTag& Tag);
bool HasHtmlControl(StringView Text);
// The ID of the next text field (not a button, check box or radio button) after the element
// whose ID is Current (the first one when Current is empty); empty when there is none.
String NextHtmlEditControlId(StringView Text, StringView Current);
String ClearHtmlRadioControls(StringView Text);
String GetHtmlControlProp(StringView Text, StringView ID);
// 0 when MAXLEN is absent or not a number.
int GetHtmlControlMaxLen(StringView Text, StringView ID);
// Rewrites the element with that ID holding the new value; 1 when done, 0 (text unchanged) when
// no element has the ID.
int SetHtmlControlValue(String& Text, StringView ID, StringView Value);

// Wraps each match of Search in the visible text in "<Tag>" ... "</Tag>".
String HighlightHtmlText(StringView Text, StringView Search, StringView Tag, bool MatchCase);
String UnHighlightHtmlText(StringView Text, StringView Tag);
