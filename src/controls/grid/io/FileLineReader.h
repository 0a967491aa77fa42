// TFileStringList: a text file's lines held in memory and read one by one through a cursor; and
// the decoding of text files that the grid imports.
#pragma once

#include "platform/runtime/String.h"

#include <string_view>
#include <vector>

class TStream;

// Text bytes of unknown encoding: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides; else
// bytes that are valid UTF-8 are UTF-8; anything else is CP932.
String DecodeImportedText(std::string_view Bytes);

// The lines are views into the decoded text, which is held once: a file of many short lines
// costs no allocation per line.
class TFileStringList {
public:
  // Lines end at CR, LF or CR LF; a last line without an end counts, an empty end does not.
  void SetText(String Text);
  // Replaces the lines with the stream's remaining bytes decoded by DecodeImportedText, then Reset.
  void LoadImported(TStream& Stream);
  int Count() const { return static_cast<int>(FLines.size()); }
  StringView operator[](int Index) const;
  // The cursor back to the first line.
  void Reset() { FCursor = 0; }
  // True when no line is left to read (at once for an empty list).
  bool Eof() const { return FCursor >= Count(); }
  // The line at the cursor, which then moves on; at Eof raises EListError and stays.
  StringView ReadLn();
  void ReadLn(String& Line) { Line = String(ReadLn()); }

private:
  struct TSpan {
    std::size_t Start, Length;
  };
  String FText;
  std::vector<TSpan> FLines;
  int FCursor = 0;
};
