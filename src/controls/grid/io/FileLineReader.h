// TFileStringList: a text file's lines held in memory and read one by one through a cursor; and
// the decoding of text files that the grid imports.
#pragma once

#include "platform/runtime/StringList.h"

#include <string_view>

// Text bytes of unknown encoding: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides; else
// bytes that are valid UTF-8 are UTF-8; anything else is CP932.
String DecodeImportedText(std::string_view Bytes);

class TFileStringList : public TStringList {
public:
  // The cursor back to the first line.
  void Reset() { FCursor = 0; }
  // True when no line is left to read (at once for an empty list).
  bool Eof() const { return FCursor >= Count(); }
  // The line at the cursor, which then moves on; at Eof raises EListError and stays.
  void ReadLn(String& Line);
  // Replaces the lines with the stream's remaining bytes decoded by DecodeImportedText, then Reset.
  void LoadImported(TStream& Stream);

private:
  int FCursor = 0;
};
