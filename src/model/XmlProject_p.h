// Private helpers of the XML document model: escaping, base64 values, scrambling and the
// line parser.
#pragma once

#include "platform/runtime/String.h"

#include <array>
#include <cstdint>
#include <vector>

class TXMLItem;

// Equal texts when ASCII letters are compared ignoring case.

// Attribute count from which an element looks names up through a hash index.
inline constexpr int kNameIndexThreshold = 32;

// "&", "<", ">", the double quote, "'", CR and LF as entities, so a value never spans lines.
String XmlEscape(StringView s);
// A text beginning with "<![CDATA[" loses every CDATA marker; then the seven entities are
// decoded in one pass (ASCII case ignored) and anything else is kept as it is.
String XmlUnescape(StringView s);

// Base64 over the text's CP932 bytes, CR LF after every 76 characters.
String XmlBase64Encode(StringView s);
String XmlBase64Decode(StringView s);

// The scrambled-body cipher; characters above 255 do not survive it.
String XmlScramble(StringView text, const std::array<std::uint8_t, 8>& key, int seed);
String XmlDescramble(StringView text, const std::array<std::uint8_t, 8>& key, int seed);

// Decodes a data file by the result of DetectEncoding on its first bytes; base64 is set for
// files that hold their values base64-encoded (no byte-order mark).
String XmlDecodeFile(std::string_view bytes, int encoding, bool& base64);

// The first position at or after from holding c, or npos; blocks of characters are tested at
// once, as values and lines run long.
size_t XmlFindChar(StringView s, char16_t c, size_t from);

// Splits at CR LF, CR or LF; a final line break adds no empty line.
std::vector<StringView> XmlSplitLines(StringView text);

// Parses lines into children of root. Never recurses and never fails.
void ParseXmlLines(const std::vector<StringView>& lines, TXMLItem* root, bool useBase64);
