// Fuzz target: filter conditions against cell values, the cell-text routines and the mini-HTML
// text functions of the grid.
// The input is "condition\nvalue" as UTF-8.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "platform/runtime/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\n');
  const String condition = Utf8ToString(bytes.substr(0, split));
  const String value = split == std::string_view::npos ? String() : Utf8ToString(bytes.substr(split + 1));

  for (bool caseSensitive : {false, true}) {
    try {
      MatchFilterExpression(condition, value, caseSensitive);
    } catch (const EConvertError& e) {
      // Groups nested too deep: the one error the matcher raises.
      if (e.Message() != kSFilterNestingTooDeep) throw;
    }
  }
  TDateTime date = 0;
  ParseLocaleDateTime(value, date);
  ParseDateUS(value);
  ParseDateEU(value);
  ClassifyNumberText(value);
  ExtractNumberText(value);
  GetTextType(value, true);
  ToMixedCase(value);
  TPoint point;
  ParseRowColRef(value, point);
  CountClosingQuotes(u'"', value);
  String result;
  InsertUrlAnchor(value, u"HTTP://", result);
  if (DecodeWideCellText(EncodeWideCellText(value)) != value) __builtin_trap();
  // Texts with a line break and none of the code characters survive the cell encoding.
  if (value.find(u"\r\n") != String::npos && value.find_first_of(u"\x01\x08\x09") == String::npos &&
      DecodeCellLineBreaks(EncodeCellLineBreaks(value), true) != value)
    __builtin_trap();
  HtmlToPlainTextEx(value);
  if (UnescapeHtmlText(EscapeHtmlText(value, true), true) != value) __builtin_trap();
  THtmlControlTag tag;
  ParseHtmlControlTag(value, tag);
  String cell = value;
  SetHtmlControlValue(cell, NextHtmlEditControlId(cell, u""), condition);
  ClearHtmlRadioControls(value);
  GetHtmlControlMaxLen(value, condition);
  const String marked = HighlightHtmlText(value, condition, u"HI", false);
  UnHighlightHtmlText(marked, u"HI");
  return 0;
}
